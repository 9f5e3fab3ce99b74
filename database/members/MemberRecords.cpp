/*
 * Saves what belongs to a member beside the card row, and deletes a member once the card holds
 * nothing. Each function wraps its steps in one db::Transaction, so an exception partway leaves
 * none of them written; savePictures opens its own inside and joins it. deleteMember locks the
 * card first, and both of its refusals come before pro_DelMember runs.
 */
#include "MemberRecords.h"

#include "CardOperations.h"

#include "database/CardAccount.h"
#include "database/SysLog.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

namespace db::members {

void saveCardDetails(const db::Database &db, const CardDetails &d)
{
    const QString card = d.cardCode.trimmed();
    db::Transaction tx(db);
    if (!d.passwordHash.isEmpty())
        db.execute(QStringLiteral("UPDATE HY_Member SET CardPwd = ? WHERE CardCode = ?"), {d.passwordHash, card});
    for (auto it = d.fingerTemplates.cbegin(); it != d.fingerTemplates.cend(); ++it) {
        // The key becomes part of the SQL text, so it is checked first; a refusal also undoes the
        // password update above.
        refuseUnknownColumn(it.key(), {QStringLiteral("ZhiWen1"), QStringLiteral("ZhiWen2")});
        db.execute(QStringLiteral("UPDATE HY_Member SET %1 = ? WHERE CardCode = ?").arg(it.key()), {it.value(), card});
    }
    savePictures(db, card, d.pictures);
    // Clearing first drops the hobbies no longer ticked; an empty list leaves none.
    db.execute(QStringLiteral("DELETE FROM HY_AiHao WHERE CardCode = ?"), {card});
    for (const auto &[type, hobby] : d.hobbies)
        db.execute(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) VALUES (?, ?, ?)"), {card, type, hobby});
    tx.commit();
}

QString deleteMember(const db::Database &db, const QString &cardCode, const QString &userId, const QString &operation)
{
    db::Transaction tx(db);
    // What the card holds is read under its lock: a top-up at another desk is not lost.
    const std::optional<db::cards::CardValues> values = db::cards::lockCard(db, cardCode);
    // Any nonzero value refuses, a negative balance too; a card that is not found skips this test.
    if (values && (!values->balance.isZero() || !values->time.isZero() || !values->points.isZero())) {
        tx.commit(); // nothing written
        return QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]还有余额、次数或积分,不能删除,请先退卡!");
    }
    if (const QString held = cardops::holdingsRefusal(db, cardCode, QStringLiteral("删除")); !held.isEmpty()) {
        tx.commit(); // nothing written
        return held;
    }
    db::proc::call(db, QStringLiteral("pro_DelMember"), {cardCode});
    WriteSysLogFor(db, userId, operation, QStringLiteral("5"), QStringLiteral("删除会员相关资料"));
    tx.commit();
    return {};
}

} // namespace db::members
