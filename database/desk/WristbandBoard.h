#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The writes of the wristband billing board: the freeing of wristbands left occupied and the
// bill cancel with the rentals it ends. The board window (TSY_ShouPaiKaiDan) shows their
// messages; the entry cancel shares the cancel's tests and its rentals' end.
namespace db::wristbandboard {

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
// columns, its running short rental ended with its locker freed, the wristband freed (unless
// another bill on the board holds it), the venues and sparring partners the bill holds freed and
// a lesson entry's class given back (checkin::giveBackClass).
// The tests of cancelRefusal are made again inside; a refusal comes back as its message
// (nothing written), "" when the bill was cancelled. A database error is raised.
QString cancelBill(const db::Database &db, const Cancel &cancel, const std::function<void(const QString &memo)> &log);

} // namespace db::wristbandboard
