/*
 * Drives a customer display by sending short escape-coded messages over a replaceable line.
 * PosLedOpen turns the port name into a device and opens the line; PosLedShow checks the model and
 * leaves the sending to PosLedSend. The line sits in one process-wide slot, filled with a serial
 * port on first need unless another line was installed.
 */
#include "PosLed.h"

#include "common/IniFile.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSerialPort>

namespace devices {

namespace {

Q_LOGGING_CATEGORY(lcPosLed, "zur.posled")

constexpr int kBaudRate = 2400;
constexpr char kEsc = 27;
constexpr char kCr = 13;
// A message is a dozen bytes: at 2400 baud it leaves in well under this.
constexpr int kSendTimeoutMs = 1000;

// Sends on a real serial port. An open port here is always a configured one, because open closes
// it again when a setting is refused.
class SerialLine : public PosLedLine {
public:
    bool open(const QString &device, int baudRate) override
    {
        // QSerialPort cannot be opened while it is open, so a second call starts from a closed
        // port.
        close();
        m_port.setPortName(device);
        if (!m_port.open(QIODevice::WriteOnly)) {
            qCWarning(lcPosLed) << "cannot open" << device << m_port.errorString();
            return false;
        }
        const bool configured = m_port.setBaudRate(baudRate) && m_port.setDataBits(QSerialPort::Data8)
            && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
            && m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!configured) {
            qCWarning(lcPosLed) << "cannot configure" << device << m_port.errorString();
            m_port.close();
        }
        return configured;
    }

    bool send(const QByteArray &bytes) override
    {
        // write only queues the bytes; the loop below waits until they have left.
        if (!m_port.isOpen() || m_port.write(bytes) != bytes.size())
            return false;
        // One wait may cover just part of the queue, so the timeout applies to each wait and not
        // to the whole message.
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(kSendTimeoutMs)) {
                qCWarning(lcPosLed) << "sending failed" << m_port.errorString();
                // Drops the unsent rest, which would otherwise go out in front of the next
                // message.
                m_port.clear(QSerialPort::Output);
                return false;
            }
        return true;
    }

    void close() override
    {
        if (m_port.isOpen())
            m_port.close();
    }

private:
    QSerialPort m_port;
};

// An empty slot means that no line is in use yet, or that setPosLedLine was given nullptr; line()
// then makes a serial one.
std::unique_ptr<PosLedLine> &lineSlot()
{
    static std::unique_ptr<PosLedLine> line;
    return line;
}

// The serial port goes before the application object does.
void releaseLine()
{
    lineSlot().reset();
}

PosLedLine &line()
{
    std::unique_ptr<PosLedLine> &slot = lineSlot();
    if (!slot) {
        slot = std::make_unique<SerialLine>();
        // The static registers the clean-up once, even when the slot is emptied and filled again
        // later.
        static const bool released = (qAddPostRoutine(releaseLine), true);
        Q_UNUSED(released);
    }
    return *slot;
}

bool isDriven(const QString &model)
{
    return model == QLatin1String("1");
}

} // namespace

std::unique_ptr<PosLedLine> setPosLedLine(std::unique_ptr<PosLedLine> replacement)
{
    std::unique_ptr<PosLedLine> previous = std::exchange(lineSlot(), std::move(replacement));
    if (previous)
        previous->close();
    return previous;
}

QString serialDeviceOf(const QString &portName)
{
    static const QRegularExpression comN(QStringLiteral("^COM([1-9])$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comN.match(portName);
    // The pattern takes one digit from 1 to 9, so COM0 and COM10 end here.
    if (!m.hasMatch())
        return {};
    // The key is looked up in capitals, so "com3" finds the entry COM3.
    const QString configured = common::readUserSetValue(QStringLiteral("SerialPorts"), portName.toUpper()).trimmed();
    if (!configured.isEmpty())
        return configured;
    // COM ports count from 1 and ttyS devices from 0: COM1 gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

PosLedResult PosLedOpen(const QString &portName, const QString &model)
{
    // Runs before the checks, so a refused model or port also leaves the earlier display closed.
    // It looks at the slot directly because line() would create a port just to close it.
    if (lineSlot())
        lineSlot()->close();
    if (!isDriven(model)) {
        qCWarning(lcPosLed) << "customer display model" << model << "is not supported";
        return PosLedResult::UnsupportedModel;
    }
    const QString device = serialDeviceOf(portName);
    if (device.isEmpty()) {
        qCWarning(lcPosLed) << "unknown customer display port" << portName;
        return PosLedResult::UnknownPort;
    }
    return line().open(device, kBaudRate) ? PosLedResult::Ok : PosLedResult::Failed;
}

PosLedResult PosLedShow(const QString &model, const QString &indicator, const QString &value)
{
    if (!isDriven(model))
        return PosLedResult::UnsupportedModel;
    return PosLedSend(indicator, value) ? PosLedResult::Ok : PosLedResult::Failed;
}

bool PosLedSend(const QString &indicator, const QString &value)
{
    // Indicator "2" gives three bytes: ESC, 's', '2'.
    const QByteArray indicatorMessage = QByteArray(1, kEsc) + 's' + indicator.toLatin1();
    if (!line().send(indicatorMessage))
        return false;
    // Value "128.50" gives ten bytes: ESC, "QA", the six characters and CR.
    const QByteArray valueMessage = QByteArray(1, kEsc) + "QA" + value.toLatin1() + kCr;
    return line().send(valueMessage);
}

} // namespace devices
