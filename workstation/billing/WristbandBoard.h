#pragma once

#include "TileBoardPattern.h"

#include "database/Database.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The rules of the wristband billing board that are not about widgets: its tile set-up, the
// freeing of wristbands left occupied, the card box's lookups, the tile menu's entries and
// the bill cancel. The board window (TSY_ShouPaiKaiDan) shows their messages.
namespace workstation::wristbandboard {

// The wristband board's tiles: wristbands by type, the open bills by wristband, the state
// colours "KX", "ZY", "XP", "TY" and the opening time with the member's name.
tiles::BoardSpec boardSpec();

// Frees ("KX") every wristband "ZY" or "XP" that no bill holds that is neither cancelled nor
// settled. One statement; another desk running it at the same time changes nothing more.
// Kept prepared, for the board runs it on every refresh.
class OrphanedBands {
public:
    OrphanedBands();
    // The number of wristbands freed.
    int free(const db::Database &db);

private:
    db::KeptStatement m_update;
};

// A code typed or swiped into the card box: a member card (card or chip number) first, then a
// wristband (code or chip code).
struct Resolved {
    enum class Kind { None, Card, Wristband };
    Kind kind = Kind::None;
    QString code;      // the card's CardCode or the wristband's ShouPaiCode; the typed text for None
    bool stopped = false; // a wristband with isStop "y"
};
Resolved resolveCode(const db::Database &db, const QString &typed);

// An open bill as the board acts on it.
struct OpenBill {
    QString vouCode;
    QString mergeCode;
    bool locked = false;
    QString locker;    // ChuWuGuiCode
};
// The first open bill whose member card or wristband is code.
std::optional<OpenBill> openBillOf(const db::Database &db, const QString &code);
// The open bill of that number.
std::optional<OpenBill> openBill(const db::Database &db, const QString &vouCode);

// The tile menu's entries a right click shows.
struct MenuEntries {
    bool open = false, order = false, checkout = false, deposit = false, cancel = false, rent = false,
         changeBand = false, changeLocker = false;
    bool any() const { return open || order || checkout || deposit || cancel || rent || changeBand || changeLocker; }
};
// By the wristband's stored state: missing or "TY" nothing; "ZY"/"XP" everything but the
// opening, the locker change only when the bill holds a locker; any other state the opening.
MenuEntries menuEntries(const db::Database &db, const QString &bandCode, const QString &billCode);

// ---- bill cancel ----
// Why a bill cannot be cancelled: an unpaid line, a deposit no checkout has offset; "" when it can.
QString cancelRefusal(const db::Database &db, const QString &vouCode);
// A cancelled bill's running short rentals end (shUser, shDate) and their lockers are free
// again; in the caller's transaction.
void endCancelledRentals(const db::Database &db, const QString &vouCode, const QString &user, const QDateTime &now);
struct Cancel {
    QString vouCode;
    QString bandCode;  // the selected wristband, freed
    QString reason;    // CancelReasonCode, may be empty
    QString user;      // SU_ID
    QDateTime now;
};
// In one transaction: the log row (through log, inside the transaction), the bill's cancel
// columns, its running short rental ended with its locker freed, and the wristband freed.
// The tests of cancelRefusal are made again inside; a refusal comes back as its message
// (nothing written), "" when the bill was cancelled. A database error is raised.
QString cancelBill(const db::Database &db, const Cancel &cancel, const std::function<void(const QString &memo)> &log);

} // namespace workstation::wristbandboard
