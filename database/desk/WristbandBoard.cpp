/*
 * Keeps wristbands and bills in step: it frees wristbands that no open bill holds, and cancels a
 * bill together with what the bill occupies. cancelBill is the central path. It marks the bill,
 * runs cancelRefusal, calls the log callback, then ends the rentals and releases the wristband,
 * venues, partners and class before it commits. cancelRefusal only reads, and endCancelledRentals
 * relies on the caller's transaction.
 */
#include "database/desk/WristbandBoard.h"

#include "database/Bills.h"
#include "database/desk/EntryWrites.h"
#include "database/Transaction.h"

#include <QSqlQuery>

namespace db::wristbandboard {

OrphanedBands::OrphanedBands()
    : m_update(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'KX' WHERE Status IN ('ZY', 'XP') AND NOT EXISTS "
                              "(SELECT 1 FROM SY_OpenOrder o WHERE o.ShouPaiCode = Bas_ShouPai.ShouPaiCode AND ")
               + db::bills::boardBill(QStringLiteral("o")) + QStringLiteral(")"))
{
}

int OrphanedBands::free(const db::Database &db)
{
    return m_update.run(db).numRowsAffected();
}

QString cancelRefusal(const db::Database &db, const QString &vouCode)
{
    // An unpaid line is enough to refuse; one that is cancelled or paid does not count. A NULL in
    // either column counts as 'n', so a line without marks blocks the cancel too.
    if (db.hasRows(QStringLiteral("SELECT 1 FROM SY_OrderDetail WHERE vouCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                                  "AND COALESCE(isCheckOut, 'n') = 'n'"),
                   {vouCode}))
        return QStringLiteral("单号[") + vouCode + QStringLiteral("]已产生了消费,不允许取消!");
    // A deposit is given back at checkout; a cancelled bill has none, so the money would stay
    // with the desk without a record of its return.
    if (db.hasRows(QStringLiteral("SELECT 1 FROM SY_OrderDeposita WHERE opvouCode = ? AND COALESCE(isCheckout, 'n') <> 'y'"),
                   {vouCode}))
        return QStringLiteral("此单已收押金,请先结账退押金!");
    return QString();
}

void endCancelledRentals(const db::Database &db, const QString &vouCode, const QString &user, const QDateTime &now)
{
    // Only 'LZ' rentals without a shUser are picked up: other hire types outlive the bill, and a
    // rental already ended keeps its first user and date.
    QSqlQuery rentals = db.run(QStringLiteral("SELECT vouCode, ChuWuGuiCode FROM SY_ChuWu WHERE opvouCode = ? AND HireType = 'LZ' "
                                              "AND COALESCE(shUser, '') = ''"),
                               {vouCode});
    // The rows are copied out first, so that no update or release runs while the select is still
    // being read.
    QList<std::pair<QString, QString>> running;
    while (rentals.next())
        running.append({db::value::trimmed(rentals.value(0)), db::value::trimmed(rentals.value(1))});
    for (const auto &[rental, locker] : running) {
        db.execute(QStringLiteral("UPDATE SY_ChuWu SET shUser = ?, shDate = ? WHERE vouCode = ?"), {user, now, rental});
        db::bills::release(db, db::bills::Resource::Locker, locker, vouCode);
    }
}

QString cancelBill(const db::Database &db, const Cancel &cancel, const std::function<void(const QString &memo)> &log)
{
    db::Transaction tx(db);
    // The bill is taken first (its row locked on PostgreSQL), so the tests below hold until
    // the commit: another desk cannot order on it or take a deposit in between.
    if (db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y', CancelUser = ?, CancelDateTime = ?, CancelReasonCode = ? "
                                  "WHERE vouCode = ? AND ")
                       + db::bills::boardBill(),
                   {cancel.user, cancel.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), cancel.reason, cancel.vouCode})
        != 1)
        return QStringLiteral("操作失败!");
    // The tests read order lines and deposits, not the bill row, so the cancel mark just written
    // does not influence them. It disappears again when this return leaves the transaction
    // uncommitted.
    if (const QString refusal = cancelRefusal(db, cancel.vouCode); !refusal.isEmpty())
        return refusal; // the transaction rolls back
    if (log)
        log(QStringLiteral("单号[") + cancel.vouCode + QStringLiteral("]") + QStringLiteral("取消原因[") + cancel.reason
            + QStringLiteral("]"));
    endCancelledRentals(db, cancel.vouCode, cancel.user, cancel.now);
    db::bills::releaseWristband(db, cancel.bandCode, cancel.vouCode);
    db::bills::releaseVenuesAndPartners(db, cancel.vouCode);
    db::checkin::giveBackClass(db, cancel.vouCode);
    tx.commit();
    return QString();
}

} // namespace db::wristbandboard
