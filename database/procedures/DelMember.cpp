#include "Procedures.h"

#include "../Transaction.h"

namespace db::proc {

ResultSet pro_DelMember(const Database &db, const QString &cardCode)
{
    const QString card = cardCode.trimmed();
    if (card.isEmpty())
        throw ProcedureError(QStringLiteral("pro_DelMember: no card number"));
    Transaction tx(db);
    for (const char *table : {"HY_AiHao", "HY_Photo", "HY_Cardleave"})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE CardCode = ?").arg(QLatin1StringView(table)), {card});
    // The members this card introduced no longer name a card that is gone.
    db.execute(QStringLiteral("UPDATE HY_Member SET JSRCardNumber = NULL WHERE JSRCardNumber = ?"), {card});
    tx.commit();
    return {};
}

} // namespace db::proc
