#pragma once

// The contact IC-card reader and writer. Only SLE4442 memory cards are read or written; the
// other chip types are recognised by name and refused.
#include <QByteArray>
#include <QString>

namespace devices {

// A field of the SLE4442 memory map: its text as 16-bit little-endian characters, padded
// with zero bytes to the field's length; "CardCode" at 48 (16 bytes, 8 characters),
// "CardClient" at 64 (64 bytes), "CardMoney" at 128 (16 bytes). Any other name uses the
// "CardCode" place.
struct Sle4442Field {
    int offset;
    int length;
    int characters() const { return length / 2; }
};
Sle4442Field sle4442Field(const QString &fieldName);
// The bytes of a text in a field of the given length (the text must fit).
QByteArray sle4442FieldBytes(const QString &text, int length);
// The text of a field: its characters up to the first zero character.
QString sle4442FieldText(const QByteArray &bytes);
// The name of a chip-type code of chk_card, "未知卡型" for a code not in the table.
QString chipTypeName(int code);

// Opens the reader (port 0, 9600 baud) and keeps its handle.
bool MwrdInit();
// True when the reader answers (whether a card is in it or not).
bool MwrdGetStatus();
// Examines the card in the reader and keeps its chip-type name: true for an SLE4442 card.
bool MwrdCheckCard();
// The field's text on an SLE4442 card, "读卡失败" when the card cannot be read; "未知卡型"
// when the kept chip type is unknown, empty for any other type.
QString MwrdReadField(const QString &fieldName);
// Writes the field on an SLE4442 card after presenting the club's security code once. A
// text longer than the field, a missing code and a refused code are told in a message;
// false for every failure.
bool MwrdWriteField(const QString &fieldName, const QString &text);
// Closes the reader.
bool MwrdExit();

} // namespace devices
