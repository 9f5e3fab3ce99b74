#pragma once

// The rewritable visual-card device: a card that carries a number and shows a printed text
// on its face. The desk drives it through a small control with numbered operations, one
// command operation and two properties; what a command does inside the device is the
// device's business. A call the device cannot carry out throws.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace devices {

class TVisualCard {
public:
    // The operations by their dispatch numbers.
    enum Operation { OpOpen = 12, OpClose = 13, OpStart = 14, OpStop = 15, OpCommand = 16 };
    // The commands the desk sends (operation 16).
    enum Command {
        CmdReset = 95,      // before a read or a write
        CmdRead = 34,       // read the card's number into RxString
        CmdEjectRead = 71,  // "1": hand the card back after a read
        CmdNumber = 57,     // the number to write
        CmdMode = 49,       // "2": rewrite the face
        CmdPrint = 65,      // the printed text
        CmdEjectWrite = 70, // "1": write, then hand the card back
    };
    // State while the device is busy with the last command.
    static constexpr int Busy = 3;

    virtual ~TVisualCard() = default;
    // 12: opens the device on a serial port (COM number) with the line settings.
    virtual void Open(int port, int a, int b, int c) = 0;
    // 14, with 0: readies the opened device.
    virtual void Start(int mode) = 0;
    // 16: one command with its text.
    virtual void SendCommand(int command, const QString &text, int reserved, bool wait) = 0;
    // 15: ends the use begun by Start.
    virtual void Stop() = 0;
    // 13: closes the device.
    virtual void Close() = 0;
    // Property 4: Busy while the last command runs.
    virtual int State() = 0;
    // Property 11: the card number after a read command.
    virtual QString RxString() = 0;
};

// The port of sys_Parameter VisualCardCom: the number after "COM" ("COM3" → 3); 1 when the
// setting is empty or what follows is no number.
int visualCardPort(const QString &setting);

// Polls State while it reads Busy, keeping the windows painted (user input waits, so neither
// a second press nor closing the dialog acts meanwhile). Throws VisualCardTimeout once the
// limit has passed.
void waitForVisualCard(TVisualCard &card);
struct VisualCardTimeout : std::runtime_error {
    VisualCardTimeout() : std::runtime_error("visual-card device does not answer") {}
};
// The limit of one wait, 10 s unless a test sets another; returns the old one.
int setVisualCardWaitLimit(int milliseconds);

// The bound device (see bindCardReaderLibraries); throws when there is none.
TVisualCard &boundVisualCard();

// One use of the bound device on a port: opened (12 with the port and 2, 1, 1, then 14 with
// 0), the body's commands (16, each waited for), closed (15, then 13). A failure closes the
// device again and is rethrown.
using VisualCardCommand = std::function<void(int command, const QString &text)>;
void useVisualCard(int port, const std::function<void(TVisualCard &card, const VisualCardCommand &send)> &body);

} // namespace devices
