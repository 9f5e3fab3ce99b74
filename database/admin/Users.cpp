/*
 * Overwrites one user's stored password inside a transaction that commits only when exactly one
 * row was updated; otherwise QueryError leaves it uncommitted.
 */
#include "Users.h"

#include "database/Errors.h"
#include "database/Transaction.h"

namespace db::admin {

void setUserPassword(const Database &db, const QString &userId, const QString &stored)
{
    Transaction tx(db);
    if (db.execute(QStringLiteral("UPDATE Sys_user SET SU_PS = ? WHERE SU_ID = ?"), {stored, userId}) != 1)
        throw QueryError(QStringLiteral("no user %1").arg(userId));
    tx.commit();
}

} // namespace db::admin
