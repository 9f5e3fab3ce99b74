#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The customer (pole) display on a serial port, which shows the customer the amount to pay.
// The checkout opens it when it is shown (PosLedOpen) and shows the amount due (PosLedShow);
// when the opening fails it says "固显初始化失败!" and goes on without the display.
namespace devices {

// The serial line the display hangs on. The program drives a serial port; a test installs a
// line of its own to see what would be sent, or to make the line fail.
class PosLedLine {
public:
    virtual ~PosLedLine() = default;
    // Opens the serial device (8 data bits, no parity, one stop bit) at the baud rate.
    virtual bool open(const QString &device, int baudRate) = 0;
    // Sends the bytes; true once all of them are on the line.
    virtual bool send(const QByteArray &bytes) = 0;
    virtual void close() = 0;
};

// Puts a line in place of the serial port (nullptr brings the serial port back); the line in
// use before is closed and handed back.
std::unique_ptr<PosLedLine> setPosLedLine(std::unique_ptr<PosLedLine> line);

enum class PosLedResult {
    Ok,
    UnsupportedModel, // a display model the program cannot drive: nothing was opened or sent
    UnknownPort,      // not one of "COM1" to "COM9"
    Failed,           // the port did not open, or the display is not open, or sending failed
};

// The serial device of a port name "COM1" to "COM9" (letters in any case): the value of that
// key in section SerialPorts of UserSet.ini, for USB adapters ("COM3=/dev/ttyUSB0"), else
// /dev/ttyS0 to /dev/ttyS8. Any other name gives "".
QString serialDeviceOf(const QString &portName);

// The model is the workstation's CustomerDisplayModel: "1" (川田科技DIY-POS PD-LED8) is driven;
// "2" (中科英泰CD109/110) and any other value give UnsupportedModel.
//
// Opens the display of a model on a port at 2400 baud, closing the one open before.
PosLedResult PosLedOpen(const QString &portName, const QString &model);
// Shows a value (the amount as displayed, for example 128.50) with an indicator digit (the
// checkout passes "2") on the open display of a model.
PosLedResult PosLedShow(const QString &model, const QString &indicator, const QString &value);
// Sends the indicator message ESC "s" digit and, only when that went out, the value message
// ESC "QA" value CR; true when both were sent.
bool PosLedSend(const QString &indicator, const QString &value);

} // namespace devices
