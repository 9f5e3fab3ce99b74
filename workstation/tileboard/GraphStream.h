#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QIODevice;

namespace workstation {

// The self-describing property stream of the board's object records: names and typed values,
// little-endian. Every length and count read is checked against the bytes left in the stream
// before anything is allocated, so a damaged stream is refused with EGraphStreamError.
class TGraphPropertyWriter {
public:
    // Every name written by Write is prefixed with namePrefix.
    explicit TGraphPropertyWriter(QIODevice &device, const QString &namePrefix = QString())
        : device(device), prefix(namePrefix)
    {
    }

    // A named property; the value's type goes with it.
    void Write(const QString &name, const QVariant &value);

    void WriteRaw(const QByteArray &bytes);
    void WriteInt32(qint32 value);
    void WriteUInt32(quint32 value);
    void WriteString(const QString &text);

private:
    void writeValue(const QVariant &value);

    QIODevice &device;
    QString prefix;
};

class TGraphPropertyReader {
public:
    explicit TGraphPropertyReader(QIODevice &device) : device(device) {}

    QByteArray ReadRaw(qint64 size);
    qint32 ReadInt32();
    quint32 ReadUInt32();
    QString ReadString();
    QVariant ReadValue();
    qint64 BytesLeft() const;

    [[noreturn]] static void Fail(const QString &why);

private:
    QIODevice &device;
};

// Coordinates and sizes read from a stream must lie within this range, so that sums of a
// position and a size, or midpoints, stay within 32 bits.
inline constexpr qint32 MaxStreamCoordinate = 1 << 29;
// The value, or EGraphStreamError when it lies outside the range (or is negative for a size).
qint32 CheckedCoordinate(const QVariant &value, bool isSize = false);

// The four-byte little-endian integers of the object streams and binary blocks.
QByteArray int32Bytes(qint32 value);
qint32 int32From(const char *bytes);

} // namespace workstation
