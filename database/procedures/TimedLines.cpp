/*
 * Reprices timed order lines in two passes inside one transaction. The first pass lists the
 * matching lines with their billing rules; the second locks each line, rereads its times, has
 * pricerule compute the charge, stores it and then has orderlines write the line's total. The
 * commit comes only after the last line.
 */
#include "TimedLines.h"

#include "../OrderLines.h"
#include "../PriceRule.h"
#include "../Transaction.h"

namespace db::proc {

ResultSet pro_CalPriceRuleItemMoney(const Database &db, const QString &billCode, const QString &mergeCode,
                                    std::optional<QDateTime> now)
{
    Transaction tx(db);
    // One moment serves every line, so the running lines of a group are charged up to the same
    // time.
    const QDateTime callTime = now.value_or(db.serverNow());
    const bool group = !mergeCode.trimmed().isEmpty();
    // Either form has exactly one placeholder, so a single bound code fits both.
    const QString bills = group ? QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? "
                                                 "AND COALESCE(isCancel, 'n') = 'n'")
                                : QStringLiteral("?");
    struct Timed {
        QString line, rule;
        std::optional<QDateTime> begin, end;
    };
    QList<Timed> lines;
    QSqlQuery q = db.run(QStringLiteral("SELECT d.kvouCode, i.PriceRuleCode, d.BegDateTime, d.EndDateTime FROM SY_OrderDetail d "
                                        "JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                        "WHERE d.vouCode IN (%1) AND i.isPriceRule = 'y' AND d.Status = '1' "
                                        "AND COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'n' "
                                        "ORDER BY d.kvouCode")
                             .arg(bills),
                         {group ? mergeCode : billCode});
    while (q.next())
        lines.append({value::text(q.value(0)), value::trimmed(q.value(1)), value::dateTime(q.value(2)), value::dateTime(q.value(3))});
    // The list is ordered by kvouCode, so concurrent calls lock shared lines in the same order
    // instead of waiting on each other in a circle.
    for (const Timed &l : lines) {
        // Lock the line, then price it from what the row holds now.
        QSqlQuery row = db.run(QStringLiteral("SELECT BegDateTime, EndDateTime FROM SY_OrderDetail WHERE kvouCode = ?") +
                                   db.dialect().forUpdate(),
                               {l.line});
        // The line may have been deleted between listing and locking.
        if (!row.next())
            continue;
        const std::optional<QDateTime> begin = value::dateTime(row.value(0));
        // Without a start time there is no span to price, so the line keeps its old figures.
        if (!begin)
            continue;
        const pricerule::Charge charge = pricerule::priceTimedUse(db, l.rule, *begin, value::dateTime(row.value(1)), callTime);
        db.run(QStringLiteral("UPDATE SY_OrderDetail SET number = 1, price = ?, ItemPrice = ?, MinsTotal = ? WHERE kvouCode = ?"),
               {QVariant::fromValue(charge.money), QVariant::fromValue(charge.money), charge.minutes, l.line});
        orderlines::writeMoneyTotal(db, l.line);
    }
    tx.commit();
    return {};
}

} // namespace db::proc
