/*
 * Inserts one commission rule with rate and sum 0; a failed insert that throws leaves before the
 * commit is reached.
 */
#include "SparringCommissions.h"

#include "database/Transaction.h"

namespace db::services {

void addZeroCommission(const Database &db, const QString &levelCode, const QString &itemCode)
{
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO HY_PeiLianItemTc (plTypeCode, ItemCode, TcRate, TcMoney) VALUES (?, ?, 0, 0)"),
               {levelCode, itemCode});
    tx.commit();
}

} // namespace db::services
