/*
 * Removes a card type's count deduction rows; a type that has none still commits, without an
 * error.
 */
#include "CardTypeRules.h"

#include "database/Transaction.h"

namespace db::members {

void deleteCountDeductions(const db::Database &db, const QString &cardTypeCode)
{
    db::Transaction tx(db);
    db.run(QStringLiteral("DELETE FROM HY_CardTypeKouCiXF WHERE CardTypeCode = ?"), {cardTypeCode});
    tx.commit();
}

} // namespace db::members
