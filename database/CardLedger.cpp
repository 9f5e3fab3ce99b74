/*
 * Posts a card movement as a journal row through cards::post, and maps journal kinds to number
 * codes.
 */
#include "CardLedger.h"

#include "CardAccount.h"

namespace db {

QString journalNumberCode(const QString &kind)
{
    const QString k = kind.trimmed();
    // " TK " gives "CZ"; an unlisted kind comes back trimmed.
    return k == u"ZZ" || k == u"TK" ? QStringLiteral("CZ") : k;
}

bool writeCardLedger(const db::Database &db, const CardLedgerEntry &e, const QString &userId)
{
    if (e.memberType.trimmed() == u"0")
        return false;
    // The row through the card account, without touching the balances.
    cards::Movement row;
    row.kind = e.kind;
    row.cardCode = e.cardCode;
    row.sourceNumber = e.sourceNumber;
    row.memberType = e.memberType;
    row.cardTypeCode = e.cardTypeCode;
    row.money = e.money;
    row.time = e.time;
    row.points = e.points;
    row.shiftCode = e.shiftCode;
    row.memo = e.memo;
    // The caller moves the balances afterwards; applying them here too would count the change
    // twice.
    row.applyToCard = false;
    row.stampLastUse = true;
    cards::post(db, row, userId);
    return true;
}

} // namespace db
