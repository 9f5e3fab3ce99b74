#include "Procedures.h"

#include "../CardNumberColumns.h"
#include "../Transaction.h"

namespace db::proc {

// Moves a card's history from its old number to its new one: every declared card-number
// column (CardNumberColumns.h). The card row itself is re-keyed by the caller before the call,
// or here when it still carries the old number; the new card type, when given, is set on it.
ResultSet pro_MemberBk(const Database &db, const QString &oldCardCode, const QString &newCardCode,
                       const QString &newCardTypeCode)
{
    const QString oldCode = oldCardCode.trimmed();
    const QString newCode = newCardCode.trimmed();
    if (oldCode.isEmpty() || newCode.isEmpty() || oldCode == newCode)
        throw ProcedureError(QStringLiteral("pro_MemberBk: no old or new card number"));
    Transaction tx(db);
    if (db.hasRows(QStringLiteral("SELECT 1 FROM HY_Member WHERE CardCode = ?"), {oldCode})) {
        if (db.hasRows(QStringLiteral("SELECT 1 FROM HY_Member WHERE CardCode = ?"), {newCode}))
            throw ProcedureError(QStringLiteral("pro_MemberBk: the new card number is taken"));
        db.execute(QStringLiteral("UPDATE HY_Member SET CardCode = ? WHERE CardCode = ?"), {newCode, oldCode});
    } else if (!db.hasRows(QStringLiteral("SELECT 1 FROM HY_Member WHERE CardCode = ?"), {newCode})) {
        throw ProcedureError(QStringLiteral("pro_MemberBk: the old card does not exist"));
    }
    if (!newCardTypeCode.trimmed().isEmpty())
        db.execute(QStringLiteral("UPDATE HY_Member SET CardTypeCode = ? WHERE CardCode = ?"),
                   {newCardTypeCode.trimmed(), newCode});
    // Table and column names come from the schema's own declarations, never from input.
    for (const cardnumbers::Column &c : cardnumbers::columns())
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.table, c.column), {newCode, oldCode});
    tx.commit();
    return {};
}

} // namespace db::proc
