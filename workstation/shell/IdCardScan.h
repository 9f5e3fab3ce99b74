#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace common {
class DataSet;
}

// The identity-card scanner: an outside program in the program's folder that reads a card and
// hands the result back through UserSet.ini section CardScan (vouCode "n" when it has ended,
// isComplete "y" when a card was read, ClientName, Sex, IDNumber, Birthday, HJAddress) and
// leaves the holder's photo as CardScan/<IDNumber>.jpg. The member and staff registers scan
// through scanIdCard; tests answer the program start and the wait through the seams below.
namespace workstation::idcardscan {

// What a read card gives, as the scanner wrote it.
struct Card {
    QString name;
    QString sex;
    QString idNumber;
    QString birthday;
    QString address;
    // The scanner's photo of the holder, "" when there is none (or the number is no identity
    // card number, so that no file outside the scanner's folder is ever named from it).
    QString photoFile;
};

enum class Outcome {
    Read,        // a card was read: the card holds it
    NotRead,     // the scanner ended without a card
    Refused,     // nothing started: the program is missing, a scan already waits, or the
                 // hand-over could not be reset (the message has been shown)
    TimedOut,    // "扫描证件超时!" has been shown
    Abandoned,   // the window that asked was closed or hidden meanwhile
};

struct Result {
    Outcome outcome = Outcome::Refused;
    Card card;
};

// How long a scan is waited for, in seconds, read once a second.
constexpr int kTimeoutSeconds = 60;

// The scanner program: CardScan/扫描证件 in the program's folder (or in the folder set below).
QString scannerProgram();

// Runs one scan for a window: refuses while another scan waits; shows
// "扫描证件的程序[" + path + "]不存在!" when the program is missing; resets vouCode to "y" and
// isComplete to "n"; starts the program; reads vouCode once a second until it reads "n"
// (keeping the windows responsive), at most kTimeoutSeconds times; then takes the card when
// isComplete reads "y". The window's being closed ends the wait with Abandoned.
Result scanIdCard(QWidget *window);

// True while a scan waits (its button stays disabled).
bool isScanning();

// Puts a read card into the record in edit: the holder's name into nameField, Sex, IDNumber,
// MZ_Code "01", Birthday (as the scanner wrote it, or yyyyMMdd) and HJAddress.
void applyCard(common::DataSet &record, const Card &card, const QString &nameField);

// ---- seams ----
// Starts the program (without a shell); false when it could not be started.
using Starter = std::function<bool(const QString &program)>;
Starter setStarter(Starter starter);
// Waits the given milliseconds while the windows keep working.
using Waiter = std::function<void(int milliseconds)>;
Waiter setWaiter(Waiter waiter);
// The folder in place of the program's folder ("" the program's own); tests give each run its
// own scanner there.
void setProgramFolder(const QString &folder);

} // namespace workstation::idcardscan
