/*
 * Writes a member card type's discounts into order lines and takes them off again. checkoutBills
 * yields the bill list that apply and reset accept. apply leaves one of three texts in
 * DiscountMemo and reset finds its lines by the same texts, so that column links the two. Both
 * gather their target lines first, update them one at a time, have orderlines::writeMoneyTotal
 * renew the total, and commit at the end.
 */
#include "MemberDiscounts.h"

#include "Bills.h"
#include "InList.h"
#include "OrderLines.h"
#include "Transaction.h"

#include <QHash>

namespace db::memberdiscounts {

namespace {

// These three texts are stored data: after a change of wording, reset would no longer find lines
// marked with the old one.
const QString kCardRate = QStringLiteral("卡折扣");
const QString kTypeRate = QStringLiteral("卡项目类型折扣");
const QString kMemberPrice = QStringLiteral("会员价");

// A NULL rate counts as 1, the full price; read as 0 it would make the line free.
Money rateOrOne(const QVariant &v)
{
    return v.isNull() ? Money::fromWhole(1) : value::money(v);
}

} // namespace

QStringList checkoutBills(const Database &db, const QString &billCode, const QString &mergeCode)
{
    // A merge code of blanks counts as not set. With both codes blank the list is empty, and reset
    // answers that with 0.
    if (!mergeCode.trimmed().isEmpty())
        return bills::groupBills(db, mergeCode);
    return billCode.trimmed().isEmpty() ? QStringList() : QStringList{billCode};
}

bool isCardDiscount(const QString &memo)
{
    const QString m = memo.trimmed();
    return m == kCardRate || m == kTypeRate || m == kMemberPrice;
}

bool apply(const Database &db, const QStringList &bills, const QString &cardTypeCode)
{
    Transaction tx(db);
    QSqlQuery type = db.run(QStringLiteral("SELECT DiscountRate, isItemTypeDiscount, isItemPrice FROM HY_CardType WHERE CardTypeCode = ?"),
                            {cardTypeCode});
    if (!type.next())
        return false;
    const Money cardRate = rateOrOne(type.value(0));
    const bool byType = value::trimmed(type.value(1)) == u"y";
    const bool byPrice = value::trimmed(type.value(2)) == u"y";
    // The card type is known to exist by now, so an empty bill list is a success with nothing to
    // write.
    if (bills.isEmpty()) {
        tx.commit();
        return true;
    }
    // Keys are trimmed here and in the target list, so codes padded with blanks still match.
    QHash<QString, Money> typeRates, memberPrices;
    if (byType) {
        QSqlQuery q = db.run(QStringLiteral("SELECT ItemTypeCode, DiscountRate FROM HY_CardTypeItemTypeDiscount WHERE CardTypeCode = ?"),
                             {cardTypeCode});
        while (q.next())
            typeRates.insert(value::trimmed(q.value(0)), rateOrOne(q.value(1)));
    }
    if (byPrice) {
        QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, Price FROM HY_CardTypeItemSalePrice WHERE CardTypeCode = ?"), {cardTypeCode});
        while (q.next())
            memberPrices.insert(value::trimmed(q.value(0)), value::money(q.value(1)));
    }
    struct Target {
        QString line, item, itemType;
    };
    // The lines are collected before the first update, so the loop below does not write to the
    // table while stepping through a query on it.
    QList<Target> targets;
    const InList billList = inList(bills);
    QSqlQuery q = db.run(QStringLiteral("SELECT d.kvouCode, d.ItemCode, i.ItemTypeCode FROM SY_OrderDetail d "
                                        "JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                        "WHERE d.vouCode IN (%1) AND i.isDiscount = 'y' AND COALESCE(d.isGive, 'n') = 'n' "
                                        "AND COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n' ORDER BY d.kvouCode")
                             .arg(billList.marks),
                         billList.params);
    while (q.next())
        targets.append({value::text(q.value(0)), value::trimmed(q.value(1)), value::trimmed(q.value(2))});
    for (const Target &t : targets) {
        // Precedence is settled by looking up the strongest discount first, so a line gets a
        // single discount update.
        if (memberPrices.contains(t.item)) {
            db.run(QStringLiteral("UPDATE SY_OrderDetail SET Discount = 1, price = ?, DiscountMemo = ? WHERE kvouCode = ?"),
                   {QVariant::fromValue(memberPrices.value(t.item)), kMemberPrice, t.line});
        } else {
            // A type row with a NULL rate still counts: with a card rate of 0.9 such a line gets
            // Discount 1, not 0.9.
            const bool typed = typeRates.contains(t.itemType);
            db.run(QStringLiteral("UPDATE SY_OrderDetail SET Discount = ?, DiscountMemo = ? WHERE kvouCode = ?"),
                   {QVariant::fromValue(typed ? typeRates.value(t.itemType) : cardRate), typed ? kTypeRate : kCardRate, t.line});
        }
        // The call receives just the line's code, so it must follow the update to see the new
        // figures.
        orderlines::writeMoneyTotal(db, t.line);
    }
    tx.commit();
    return true;
}

int reset(const Database &db, const QStringList &bills)
{
    if (bills.isEmpty())
        return 0;
    Transaction tx(db);
    struct Target {
        QString line, item;
        Money itemPrice;
        bool special;
        std::optional<QDateTime> created;
    };
    QList<Target> targets;
    const InList billList = inList(bills);
    Params params = billList.params;
    // Parameters bind by position: the bill codes fill the first IN list, the three memo texts the
    // second.
    params << kCardRate << kTypeRate << kMemberPrice;
    // The LEFT JOIN keeps a line whose item has no Sp_ItemDetail row, so its discount can still be
    // removed.
    QSqlQuery q = db.run(QStringLiteral("SELECT d.kvouCode, d.ItemCode, d.ItemPrice, i.isSpecialPrice, d.CreateDateTime FROM SY_OrderDetail d "
                                        "LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                        "WHERE d.vouCode IN (%1) AND COALESCE(d.isCheckOut, 'n') = 'n' AND d.DiscountMemo IN (?, ?, ?) "
                                        "ORDER BY d.kvouCode")
                             .arg(billList.marks),
                         params);
    while (q.next())
        targets.append({value::text(q.value(0)), value::trimmed(q.value(1)), value::money(q.value(2)),
                        value::trimmed(q.value(3)) == u"y", value::dateTime(q.value(4))});
    for (const Target &t : targets) {
        Money price = t.itemPrice;
        // With an ItemPrice of 50 and a special price of 40 at the ordering time, the line returns
        // to 40; with none at that time, to 50.
        if (t.special && t.created)
            price = orderlines::specialPrice(db, t.item, *t.created).value_or(t.itemPrice);
        // Emptying the memo also takes the line out of the query above, so a second reset does not
        // count it again.
        db.run(QStringLiteral("UPDATE SY_OrderDetail SET price = ?, Discount = 1, DiscountMemo = NULL WHERE kvouCode = ?"),
               {QVariant::fromValue(price), t.line});
        orderlines::writeMoneyTotal(db, t.line);
    }
    tx.commit();
    return int(targets.size());
}

} // namespace db::memberdiscounts
