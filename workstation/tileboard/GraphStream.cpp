/*
 * Turns names and variant values into bytes and back. On the way out, Write emits a
 * length-prefixed name, then writeValue emits one tag byte and the payload for that type. On the
 * way in, the caller takes the name with ReadString and the value with ReadValue, in that order,
 * because nothing in the stream marks where a property begins. Both sides work straight on the
 * device's current position, and failures surface as EGraphStreamError, after which that position
 * is wherever the last read or write left it.
 */
#include "GraphStream.h"

#include "GraphErrors.h"

#include <QBuffer>
#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QtEndian>

namespace workstation {

namespace {

// These numbers are stored in the stream, so changing one makes existing data unreadable. A new
// kind needs a case in both writeValue and ReadValue.
enum ValueTag : quint8 {
    tagInt = 1,
    tagUInt = 2,
    tagBool = 3,
    tagString = 4,
    tagBytes = 5,
    tagImage = 6,
    tagFont = 7,
    tagIntList = 8,
};

} // namespace

qint32 CheckedCoordinate(const QVariant &value, bool isSize)
{
    bool ok = false;
    const qint32 v = value.toInt(&ok);
    // A value that does not convert to an integer is refused too. The limit of 536870912 keeps the
    // sum of two accepted values at or below 1073741824, well inside 32 bits.
    if (!ok || v > MaxStreamCoordinate || v < (isSize ? 0 : -MaxStreamCoordinate))
        TGraphPropertyReader::Fail(QStringLiteral("The object stream holds a position or size out of range"));
    return v;
}

QByteArray int32Bytes(qint32 value)
{
    // The byte order is fixed whatever the machine: 258 becomes 02 01 00 00.
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

qint32 int32From(const char *bytes)
{
    return qFromLittleEndian<qint32>(bytes);
}

// ---- writing ------------------------------------------------------------------------------

void TGraphPropertyWriter::WriteRaw(const QByteArray &bytes)
{
    // A partial write counts as a failure, but the bytes already accepted stay in the device.
    if (device.write(bytes) != bytes.size())
        throw EGraphStreamError(QStringLiteral("The object stream could not be written"));
}

void TGraphPropertyWriter::WriteInt32(qint32 value)
{
    WriteRaw(int32Bytes(value));
}

void TGraphPropertyWriter::WriteUInt32(quint32 value)
{
    // The cast keeps the bit pattern, and ReadUInt32 casts back, so values above 2147483647
    // survive the round trip.
    WriteRaw(int32Bytes(qint32(value)));
}

void TGraphPropertyWriter::WriteString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The length counts UTF-8 bytes, not characters: a single "é" is announced as 2.
    WriteUInt32(quint32(utf8.size()));
    WriteRaw(utf8);
}

void TGraphPropertyWriter::writeValue(const QVariant &value)
{
    const auto tag = [this](ValueTag t) { WriteRaw(QByteArray(1, char(t))); };
    switch (value.typeId()) {
    case QMetaType::Int:
        tag(tagInt);
        WriteInt32(value.toInt());
        break;
    case QMetaType::UInt:
        tag(tagUInt);
        WriteUInt32(value.toUInt());
        break;
    case QMetaType::Bool:
        tag(tagBool);
        WriteRaw(QByteArray(1, value.toBool() ? '\1' : '\0'));
        break;
    case QMetaType::QString:
        tag(tagString);
        WriteString(value.toString());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        tag(tagBytes);
        WriteUInt32(quint32(bytes.size()));
        WriteRaw(bytes);
        break;
    }
    case QMetaType::QImage: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded into memory first because its length must precede it. A null
        // image yields no bytes, and the reader turns length 0 back into a null image.
        value.value<QImage>().save(&buffer, "PNG");
        tag(tagImage);
        WriteUInt32(quint32(png.size()));
        WriteRaw(png);
        break;
    }
    case QMetaType::QFont:
        tag(tagFont);
        WriteString(value.value<QFont>().toString());
        break;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        tag(tagIntList);
        WriteUInt32(quint32(list.size()));
        // Elements carry no tag of their own; each is converted to an integer and takes exactly
        // four bytes, which the reader's size check relies on.
        for (const QVariant &v : list)
            WriteInt32(v.toInt());
        break;
    }
    default:
        throw EGraphStreamError(QStringLiteral("A property of type %1 cannot be written").arg(value.typeName()));
    }
}

void TGraphPropertyWriter::Write(const QString &name, const QVariant &value)
{
    // With no prefix, name "A" and the integer 5 take ten bytes: 01 00 00 00 41 for the name, 01
    // for the tag, 05 00 00 00 for the value.
    WriteString(prefix + name);
    writeValue(value);
}

// ---- reading ------------------------------------------------------------------------------

void TGraphPropertyReader::Fail(const QString &why)
{
    throw EGraphStreamError(why);
}

qint64 TGraphPropertyReader::BytesLeft() const
{
    return device.bytesAvailable();
}

QByteArray TGraphPropertyReader::ReadRaw(qint64 size)
{
    // Callers widen unsigned lengths to 64 bits, so an announced 4294967295 arrives as a large
    // positive number and fails here instead of turning negative.
    if (size < 0 || size > BytesLeft())
        Fail(QStringLiteral("The object stream ends before the data it announces"));
    const QByteArray bytes = device.read(size);
    if (bytes.size() != size)
        Fail(QStringLiteral("The object stream could not be read"));
    return bytes;
}

qint32 TGraphPropertyReader::ReadInt32()
{
    return int32From(ReadRaw(4).constData());
}

quint32 TGraphPropertyReader::ReadUInt32()
{
    return quint32(ReadInt32());
}

QString TGraphPropertyReader::ReadString()
{
    const quint32 size = ReadUInt32();
    return QString::fromUtf8(ReadRaw(qint64(size)));
}

QVariant TGraphPropertyReader::ReadValue()
{
    const quint8 tag = quint8(ReadRaw(1).at(0));
    switch (tag) {
    case tagInt:
        return ReadInt32();
    case tagUInt:
        return ReadUInt32();
    case tagBool:
        return ReadRaw(1).at(0) != '\0';
    case tagString:
        return ReadString();
    case tagBytes:
        return ReadRaw(qint64(ReadUInt32()));
    case tagImage: {
        const QByteArray png = ReadRaw(qint64(ReadUInt32()));
        QImage image;
        // Length 0 is a valid null picture, so decoding is tried just for non-empty data.
        if (!png.isEmpty() && !image.loadFromData(png, "PNG"))
            Fail(QStringLiteral("The object stream holds a damaged picture"));
        return image;
    }
    case tagFont: {
        QFont font;
        if (!font.fromString(ReadString()))
            Fail(QStringLiteral("The object stream holds a damaged font"));
        return font;
    }
    case tagIntList: {
        const quint32 count = ReadUInt32();
        // The product is formed in 64 bits: a count of 1073741824 times 4 would wrap to 0 in 32
        // bits and pass the check. Testing before reserve keeps a false count from claiming
        // memory.
        if (qint64(count) * 4 > BytesLeft())
            Fail(QStringLiteral("The object stream ends before the data it announces"));
        QVariantList list;
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i)
            list.append(ReadInt32());
        return list;
    }
    default:
        // Fail does not return, so this branch needs no value. An unknown tag cannot be skipped,
        // because its payload length is unknown.
        Fail(QStringLiteral("The object stream holds a value of unknown kind %1").arg(tag));
    }
}

} // namespace workstation
