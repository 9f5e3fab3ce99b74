#include "database/desk/LockerHire.h"

#include "database/Bills.h"
#include "database/Transaction.h"

#include <QSqlQuery>

namespace db::lockerboard {

namespace {

// Only a hire the board or a bill put on the locker is stopped from the board.
const QString kHeld = QStringLiteral(" AND Status IN ('CZ', 'LZ')");

} // namespace

StopResult stopHire(const db::Database &db, const QString &lockerCode, const QString &hireCode, const QString &user,
                    const QDateTime &now)
{
    db::Transaction tx(db);
    QSqlQuery hire = db.run(QStringLiteral("SELECT COALESCE(opvouCode, '') FROM SY_ChuWu WHERE vouCode = ? AND ChuWuGuiCode = ?"),
                            {hireCode, lockerCode});
    if (hire.next()) {
        const QString bill = db::value::trimmed(hire.value(0));
        hire.finish();
        // A hire another desk ended (and perhaps followed by a new one) stays as it is.
        if (db.execute(QStringLiteral("UPDATE SY_ChuWu SET shUser = ?, shDate = ? WHERE vouCode = ? AND COALESCE(shUser, '') = ''"),
                       {user, QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())), hireCode})
            != 1)
            return StopResult::Changed;
        if (db.execute(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'KX', vouCode = '' WHERE ChuWuGuiCode = ? "
                                      "AND COALESCE(vouCode, '') = ?")
                           + kHeld,
                       {lockerCode, bill})
            != 1)
            return StopResult::Changed; // the hire's stamp rolls back
    } else {
        hire.finish();
        // No hire was found when the board was drawn: the locker alone is freed, and only
        // while no desk has hired it since.
        if (db.execute(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'KX', vouCode = '' WHERE ChuWuGuiCode = ? "
                                      "AND COALESCE(vouCode, '') = ?")
                           + kHeld
                           + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SY_ChuWu h WHERE h.ChuWuGuiCode = Bas_ChuWuGui.ChuWuGuiCode "
                                            "AND COALESCE(h.shUser, '') = '')"),
                       {lockerCode, hireCode})
            != 1)
            return StopResult::Changed;
    }
    // The locker is free now: no unsettled bill keeps naming it, so none of them frees it later
    // (by its checkout or a locker change) while another member hires it.
    db.execute(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = '' WHERE ChuWuGuiCode = ? AND ") + db::bills::boardBill(),
               {lockerCode});
    tx.commit();
    return StopResult::Stopped;
}

} // namespace db::lockerboard
