/*
 * Runs a conditional DELETE in a Transaction; table, field and condition become part of the SQL
 * text, and only the code is bound.
 */
#include "Resources.h"

#include "database/Transaction.h"

namespace db::admin {

int deleteFreeResource(const Database &db, const QString &table, const QString &codeField, const QString &freeCondition,
                       const QString &code)
{
    Transaction tx(db);
    const int deleted = db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3").arg(table, codeField, freeCondition), {code});
    tx.commit();
    return deleted;
}

} // namespace db::admin
