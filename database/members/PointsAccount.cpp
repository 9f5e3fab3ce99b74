/*
 * Takes points off a card for gifts, or adjusts them by hand, and returns a PointsOutcome for the
 * dialog. Both paths lock the card, test its state and then its points, and only then change it. A
 * return before tx.commit() rolls back what was written so far; broken preconditions throw
 * db::ProcedureError. redeemPoints leaves the journal row and the card change to db::cards::post,
 * while adjustPoints writes the journal with writeCardLedger and then changes the card with
 * db::cards::apply.
 */
#include "PointsAccount.h"

#include "CardLookupPolicy.h"

#include "database/CardAccount.h"
#include "database/CardLedger.h"
#include "database/Errors.h"
#include "database/Transaction.h"
#include "database/procedures/PointsGiftStock.h"

namespace db::members {

namespace {

// The journal's kind; adjustPoints also draws its source number under this code and finds the
// journal row by it.
const QString kJournalKind = QStringLiteral("JF");

PointsOutcome saved(const QString &number, db::Money points)
{
    PointsOutcome out;
    out.result = PointsOutcome::Result::Saved;
    out.number = number;
    out.points = points;
    return out;
}

PointsOutcome refusal(const QString &message, bool warning = false)
{
    PointsOutcome out;
    out.message = message;
    out.warning = warning;
    return out;
}

// The dialog's lookup rules again on the card as stored under its lock: a card frozen, reported
// lost or refunded (or expired) at another desk since the lookup is refused with the lookup's
// message. "" accepts it.
QString stateRefusal(const CardLookupPolicy &policy, const db::cards::CardValues &card, const QDate &today)
{
    return policyRefusal(policy, card.cardStatus, card.endDate, card.cardCode, today);
}

// `wanted` is text because the callers show different things: a redemption the formatted sum, an
// adjustment what was typed.
QString shortOf(db::Money stored, const QString &wanted)
{
    return QStringLiteral("卡积分[") + pointsText(stored) + QStringLiteral("]不足[") + wanted + QStringLiteral("],请查证!");
}

// A line of the document: one per gift.
struct DocumentLine {
    QString itemCode;
    db::Money points;
    int number = 0;
    db::Money total;
};

} // namespace

QString pointsText(db::Money points)
{
    QString text = points.toString(4);
    // 12.5000 becomes 12.5, and 230.0000 loses its zeros and then the bare point. Without the test
    // for a point, a whole 100 would shrink to 1.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

PointsOutcome redeemPoints(const db::Database &db, const Redemption &r)
{
    // Checked before the transaction opens. A quantity of -2 at 50 points would otherwise make the
    // sum -100 and credit the card.
    for (const GiftLine &line : r.lines) {
        if (line.number <= 0)
            throw db::ProcedureError(QStringLiteral("a redemption line of %1 has the quantity %2").arg(line.itemCode).arg(line.number));
    }
    const QString cardCode = r.card.cardCode.trimmed();
    db::Transaction tx(db);
    const QString number = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("DH"));
    db.run(QStringLiteral("INSERT INTO HY_PointRedemption (vouCode, vouDate, CardCode, MemberType, CardTypeCode, JiFenTotal,"
                          " CreateUser, CreateDateTime) VALUES (?, ?, ?, ?, ?, 0, ?, ")
               + db.dialect().now() + u')',
           {number, r.date, cardCode, r.card.memberType, r.card.cardTypeCode, r.userId});

    QList<DocumentLine> document;
    db::Money taken;
    db::Money cashBack;
    const QString storeCode = r.storeCode.trimmed();
    for (const GiftLine &line : r.lines) {
        const QString item = line.itemCode.trimmed();
        // A gift added twice becomes one document line: 2 and 1 units at 50 points give number 3
        // and total 150. The points per unit stay those of the first line, while the total adds up
        // each line's own.
        auto same = std::find_if(document.begin(), document.end(), [&](const DocumentLine &d) { return d.itemCode == item; });
        if (same == document.end()) {
            document << DocumentLine{item, line.points, line.number, line.linePoints()};
        } else {
            same->number += line.number;
            same->total += line.linePoints();
        }
        taken += line.linePoints();

        // A gift marked y adds its price times the quantity to the cash-back: price 5 and 3 units
        // give 15.
        QSqlQuery gift = db.run(QStringLiteral("SELECT isFanXian, price FROM HY_Points WHERE ItemCode = ?"), {item});
        if (gift.next() && db::value::trimmed(gift.value(0)) == u"y")
            cashBack += db::value::money(gift.value(1)) * line.number;
        gift.finish();

        QSqlQuery goods = db.run(QStringLiteral("SELECT isJRKC, Price FROM Sp_ItemDetail WHERE ItemCode = ?"), {item});
        // A gift with no goods row, or one not marked y, takes nothing from stock, so it needs no
        // store either.
        if (!goods.next() || db::value::trimmed(goods.value(0)) != u"y")
            continue;
        const db::Money listPrice = db::value::money(goods.value(1));
        goods.finish();
        if (storeCode.isEmpty())
            return refusal(QStringLiteral("[本机参数]界面中未设置[本机对应仓库],请查证"));
        // Stock goes out per redemption line, not per merged document line, with the list price
        // times the quantity as the amount. An answer other than OK is itself the message to show,
        // and returning it undoes the document and the stock taken for earlier lines.
        const db::proc::ResultSet answer = db::proc::pro_JFTakeStock(
            db, r.date.toString(QStringLiteral("yyyy-MM-dd")), storeCode, r.spaceCode.trimmed(), item,
            QVariant::fromValue(db::Money::fromWhole(line.number)), QVariant::fromValue(listPrice * line.number), r.userId);
        const QString first = db::value::text(answer.first());
        if (first != u"OK")
            return refusal(first);
    }

    db::Statement insertLine = db.prepare(QStringLiteral(
        "INSERT INTO HY_PointRedemptionDetail (vouCode, ItemCode, JiFen, number, JiFenTotal) VALUES (?, ?, ?, ?, ?)"));
    for (const DocumentLine &d : std::as_const(document))
        insertLine.run({number, d.itemCode, QVariant::fromValue(d.points), d.number, QVariant::fromValue(d.total)});
    // The document was inserted with a total of 0, because the sum is known only after the loop.
    db.execute(QStringLiteral("UPDATE HY_PointRedemption SET JiFenTotal = ? WHERE vouCode = ?"), {QVariant::fromValue(taken), number});

    // The points test on the card as stored now, under its lock.
    const std::optional<db::cards::CardValues> card = db::cards::lockCard(db, cardCode);
    if (!card)
        throw db::ProcedureError(QStringLiteral("the card %1 no longer exists").arg(cardCode));
    if (const QString why = stateRefusal(CardLookupPolicy::pointsRedemption(), *card, r.date); !why.isEmpty())
        return refusal(why);
    // Holding exactly the sum is enough: 100 points stored and 100 taken leave 0.
    if (card->points < taken) {
        PointsOutcome out = refusal(shortOf(card->points, pointsText(taken)));
        out.refusedOnPoints = true;
        return out;
    }
    db::cards::Movement m;
    m.kind = kJournalKind;
    m.cardCode = cardCode;
    m.memberType = r.card.memberType;
    m.cardTypeCode = r.card.cardTypeCode;
    m.money = cashBack;
    m.points = -taken;
    m.shiftCode = r.shiftCode;
    m.businessDate = r.date;
    m.memo = QStringLiteral("兑换礼品,扣减积分,兑换单号[") + number + u']';
    db::cards::post(db, m, r.userId);
    tx.commit();

    PointsOutcome out = saved(number, taken);
    out.cashBack = cashBack;
    return out;
}

PointsOutcome adjustPoints(const db::Database &db, const Adjustment &a)
{
    if (a.points == 0)
        throw db::ProcedureError(QStringLiteral("an adjustment of 0 points"));
    const QString cardCode = a.card.cardCode.trimmed();
    const db::Money change = db::Money::fromWhole(a.points);
    db::Transaction tx(db);
    const std::optional<db::cards::CardValues> card = db::cards::lockCard(db, cardCode);
    if (!card)
        throw db::ProcedureError(QStringLiteral("the card %1 no longer exists").arg(cardCode));
    const QDate today = a.today.isValid() ? a.today : db.serverNow().date();
    if (const QString why = stateRefusal(CardLookupPolicy::pointsAdjustment(), *card, today); !why.isEmpty())
        return refusal(why);
    // The change carries its sign: 20 points stored and -30 give -10, which is refused, while -20
    // empties the card.
    if (card->points + change < db::Money()) {
        PointsOutcome out = refusal(shortOf(card->points, a.typed.trimmed()), true);
        out.refusedOnPoints = true;
        return out;
    }
    // This number goes into the journal row as its source; the row's own number, vouCode, is read
    // back by it below.
    const QString source = db::proc::Pro_Sys_GetBillNo(db, kJournalKind);
    const db::CardLedgerEntry entry{source, cardCode, a.card.memberType, a.card.cardTypeCode, kJournalKind, db::Money(),
                                    db::Money(), change, a.shiftCode,
                                    a.points < 0 ? QStringLiteral("手工扣减积分") : QStringLiteral("手工增加积分")};
    if (!db::writeCardLedger(db, entry, a.userId))
        throw db::ProcedureError(QStringLiteral("the card %1 has no card kind").arg(cardCode));
    db::cards::Movement m;
    m.cardCode = cardCode;
    m.points = change;
    // The total takes the change with its sign, so a deduction lowers the points earned too.
    m.totals = {{db::cards::Total::PointsEarned, change}};
    db::cards::apply(db, m);
    const QString number = db::value::text(db.scalar(
        QStringLiteral("SELECT vouCode FROM HY_Cardio WHERE lvouCode = ? AND bill_no = ?"), {source, kJournalKind}));
    tx.commit();

    PointsOutcome out = saved(number, change);
    out.sourceNumber = source;
    return out;
}

} // namespace db::members
