#include "Ledger.h"

#include "database/RowList.h"
#include "database/Transaction.h"

#include <algorithm>

namespace db::stock {

namespace {

QVariant bindable(Money v) { return QVariant::fromValue(v); }

Params keyParams(const StockKey &k) { return {codeText(k.item), codeText(k.store), codeText(k.space)}; }

QString directionCode(Direction d) { return d == Direction::In ? QStringLiteral("I") : QStringLiteral("O"); }

// The value a movement valued at cost moves: a share of the row's value while the row holds
// a positive quantity (the whole value when an issue takes the whole quantity, so no value is
// left on an empty row). Without one, goods coming in enter at the unit cost the row kept
// when it was emptied (so that what was issued and comes back restores the row as it was),
// or at the item's cost price when the row has no cost yet; goods going out leave at the
// item's cost price.
Money valueAtCost(const StockLevel &row, const Movement &m)
{
    const Money taken = m.direction == Direction::Out ? -m.quantity : m.quantity;
    if (row.quantity > Money()) {
        if (m.direction == Direction::Out && taken == row.quantity)
            return -row.value;
        const Money share = taken.timesRatio(row.value, row.quantity);
        return m.direction == Direction::Out ? -share : share;
    }
    if (m.direction == Direction::In)
        return taken.times(row.price > Money() ? row.price : m.costPrice);
    return -taken.times(m.costPrice);
}

// The rows of keys as one bound list: ItemCode, storeCode, StoreSpaceCode.
RowList keyRows(const Database &db, const QList<StockKey> &keys)
{
    RowList rows(db, {{QStringLiteral("ItemCode")}, {QStringLiteral("storeCode")}, {QStringLiteral("StoreSpaceCode")}});
    for (const StockKey &k : keys)
        rows.add(keyParams(k));
    return rows;
}

QList<StockKey> distinctKeys(const QList<Movement> &movements)
{
    QList<StockKey> keys;
    for (const Movement &m : movements)
        keys << m.key;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

const QString kSameKey = QStringLiteral("%1.ItemCode = %2.ItemCode AND %1.storeCode = %2.storeCode AND %1.StoreSpaceCode = %2.StoreSpaceCode");

StockKey keyOf(const QSqlQuery &q)
{
    return {value::text(q.value(0)), value::text(q.value(1)), value::text(q.value(2))};
}

StockLevel levelOf(const QSqlQuery &q)
{
    return {value::money(q.value(3)), value::money(q.value(4)), value::money(q.value(5))};
}

// For each of the keys with one, the quantity (positive) and value (positive) of the row's
// latest issue that is not taken back. One that took no value (from a row without cost) gives
// no cost to come back at.
QMap<StockKey, std::pair<Money, Money>> latestIssues(const Database &db, const QList<StockKey> &keys)
{
    const RowList rows = keyRows(db, keys);
    QSqlQuery q = db.run(QStringLiteral("SELECT m.ItemCode, m.storeCode, m.StoreSpaceCode, m.qtyDelta, m.moneyDelta FROM Sp_stockMove m"
                                        " WHERE m.MoveID IN (SELECT (SELECT x.MoveID FROM Sp_stockMove x WHERE ")
                             + kSameKey.arg(QStringLiteral("x"), QStringLiteral("k"))
                             + QStringLiteral(" AND x.direction = 'O' AND x.qtyDelta < 0 AND x.reverseOf IS NULL"
                                              " AND NOT EXISTS (SELECT 1 FROM Sp_stockMove r WHERE r.reverseOf = x.MoveID)"
                                              " ORDER BY x.MoveID DESC LIMIT 1) FROM %1 k)")
                                   .arg(rows.table()),
                         {rows.param()});
    QMap<StockKey, std::pair<Money, Money>> issues;
    while (q.next())
        issues.insert(keyOf(q), {-value::money(q.value(3)), -value::money(q.value(4))});
    return issues;
}

} // namespace

// Each statement below covers every row of the call. The rows are locked in the order of
// their keys as the database sorts them, by lock() and post() alike.
QMap<StockKey, StockLevel> Ledger::lock(QList<StockKey> keys) const
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QMap<StockKey, StockLevel> rows;
    if (keys.isEmpty())
        return rows;
    const RowList list = keyRows(m_db, keys);
    QSqlQuery q = m_db.run(QStringLiteral("SELECT s.ItemCode, s.storeCode, s.StoreSpaceCode, s.kcNumber, s.kcMoney, s.kcPrice FROM Sp_stock s"
                                          " WHERE (s.ItemCode, s.storeCode, s.StoreSpaceCode) IN"
                                          " (SELECT k.ItemCode, k.storeCode, k.StoreSpaceCode FROM %1 k)"
                                          " ORDER BY s.ItemCode, s.storeCode, s.StoreSpaceCode")
                               .arg(list.table())
                               + m_db.dialect().forUpdate(),
                           {list.param()});
    while (q.next())
        rows.insert(keyOf(q), levelOf(q));
    return rows;
}

QList<Money> Ledger::post(const Source &source, const QList<Movement> &movements) const
{
    Transaction tx(m_db);
    const QList<StockKey> keys = distinctKeys(movements);
    QList<Money> applied;
    if (keys.isEmpty()) {
        tx.commit();
        return applied;
    }

    // Every row locked in the fixed order, a missing one created where it comes (a desk
    // creating the same row at once makes this wait and find it): the update that does
    // nothing takes the row's lock as FOR UPDATE would.
    QMap<StockKey, StockLevel> rows;
    {
        const RowList list = keyRows(m_db, keys);
        QSqlQuery q = m_db.run(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber, kcMoney, kcPrice)"
                                              " SELECT k.ItemCode, k.storeCode, k.StoreSpaceCode, 0, 0, 0 FROM %1 k WHERE 1 = 1"
                                              " ORDER BY k.ItemCode, k.storeCode, k.StoreSpaceCode"
                                              " ON CONFLICT (ItemCode, storeCode, StoreSpaceCode) DO UPDATE SET kcNumber = Sp_stock.kcNumber"
                                              " RETURNING ItemCode, storeCode, StoreSpaceCode, kcNumber, kcMoney, kcPrice")
                                   .arg(list.table()),
                               {list.param()});
        while (q.next())
            rows.insert(keyOf(q), levelOf(q));
    }
    for (const StockKey &k : keys) {
        if (!rows.contains(k))
            throw ProcedureError(QStringLiteral("stock row %1/%2/%3 could not be created").arg(k.item, k.store, k.space));
    }

    // What goods coming back are valued at is read before anything of this posting is journaled.
    QMap<StockKey, std::pair<Money, Money>> issues;
    {
        QList<StockKey> returning;
        for (const Movement &m : movements)
            if (m.valuation == Movement::Valuation::AsIssued)
                returning << m.key;
        if (!returning.isEmpty())
            issues = latestIssues(m_db, returning);
    }

    applied.reserve(movements.size());
    for (const Movement &m : movements) {
        StockLevel &row = rows[m.key];
        Money change;
        switch (m.valuation) {
        case Movement::Valuation::Given:
            change = m.value;
            break;
        case Movement::Valuation::AtCost:
            change = valueAtCost(row, m);
            break;
        case Movement::Valuation::AsIssued:
            if (const auto issue = issues.constFind(m.key); issue != issues.cend() && !issue->second.isZero()) {
                const auto [quantity, value] = *issue;
                change = m.quantity == quantity ? value : m.quantity.timesRatio(value, quantity);
            } else {
                change = valueAtCost(row, m);
            }
            break;
        case Movement::Valuation::SameAsRow:
            if (m.valueOf < 0 || m.valueOf >= applied.size())
                throw ProcedureError(QStringLiteral("a movement takes its value from movement %1, which is not before it").arg(m.valueOf));
            change = -applied[m.valueOf];
            break;
        }
        row.quantity += m.quantity;
        row.value += change;
        if (!row.quantity.isZero())
            row.price = row.value.dividedBy(row.quantity); // at 0 the unit cost keeps its last value
        applied << change;
    }

    using Type = RowColumn::Type;
    RowList levels(m_db, {{QStringLiteral("ItemCode")}, {QStringLiteral("storeCode")}, {QStringLiteral("StoreSpaceCode")},
                          {QStringLiteral("kcNumber"), Type::Number}, {QStringLiteral("kcMoney"), Type::Number},
                          {QStringLiteral("kcPrice"), Type::Number}});
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        levels.add(keyParams(it.key()) + Params{bindable(it->quantity), bindable(it->value), bindable(it->price)});
    m_db.run(QStringLiteral("UPDATE Sp_stock SET kcNumber = v.kcNumber, kcMoney = v.kcMoney, kcPrice = v.kcPrice FROM %1 v WHERE %2")
                 .arg(levels.table(), kSameKey.arg(QStringLiteral("Sp_stock"), QStringLiteral("v"))),
             {levels.param()});

    // The journal rows in the order of the movements, which their MoveIDs keep.
    RowList journal(m_db, {{QStringLiteral("ItemCode")}, {QStringLiteral("storeCode")}, {QStringLiteral("StoreSpaceCode")},
                           {QStringLiteral("direction")}, {QStringLiteral("qtyDelta"), Type::Number},
                           {QStringLiteral("moneyDelta"), Type::Number}, {QStringLiteral("isReverse")},
                           {QStringLiteral("reverseOf"), Type::Integer}});
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const Movement &m = movements[i];
        journal.add(keyParams(m.key) + Params{directionCode(m.direction), bindable(m.quantity), bindable(applied[i]),
                                              m.reverses ? QStringLiteral("y") : QStringLiteral("n"),
                                              m.reverses ? QVariant(m.reverses) : QVariant(QMetaType::fromType<qlonglong>())});
    }
    m_db.run(QStringLiteral("INSERT INTO Sp_stockMove (moveTime, ItemCode, storeCode, StoreSpaceCode, direction, qtyDelta, moneyDelta,"
                            " srcKind, srcCode, SU_ID, isReverse, reverseOf)"
                            " SELECT %1, v.ItemCode, v.storeCode, v.StoreSpaceCode, v.direction, v.qtyDelta, v.moneyDelta,"
                            " CAST(? AS VARCHAR), CAST(? AS VARCHAR), CAST(? AS VARCHAR), v.isReverse, v.reverseOf"
                            " FROM %2 v ORDER BY v.ord")
                 .arg(m_db.dialect().now(), journal.table()),
             {codeText(source.kind), codeText(source.code), codeText(source.userId), journal.param()});
    tx.commit();
    return applied;
}

int Ledger::reverse(const Source &source) const
{
    Transaction tx(m_db);
    QSqlQuery q = m_db.run(QStringLiteral(
        "SELECT m.MoveID, m.ItemCode, m.storeCode, m.StoreSpaceCode, m.direction, m.qtyDelta, m.moneyDelta FROM Sp_stockMove m"
        " WHERE m.srcCode = ? AND m.srcKind = ? AND m.reverseOf IS NULL"
        " AND NOT EXISTS (SELECT 1 FROM Sp_stockMove r WHERE r.reverseOf = m.MoveID) ORDER BY m.MoveID"),
        {source.code, source.kind});
    QList<Movement> movements;
    while (q.next()) {
        Movement m;
        m.reverses = q.value(0).toLongLong();
        m.key = {value::text(q.value(1)), value::text(q.value(2)), value::text(q.value(3))};
        m.direction = value::trimmed(q.value(4)) == u"O" ? Direction::Out : Direction::In;
        m.quantity = -value::money(q.value(5));
        m.value = -value::money(q.value(6));
        movements << m;
    }
    q.finish();
    if (!movements.isEmpty())
        post(source, movements);
    tx.commit();
    return int(movements.size());
}

int Ledger::closeMonth(const QString &yymm, const QDate &first, const QDate &next) const
{
    Transaction tx(m_db);
    m_db.run(QStringLiteral("DELETE FROM Sp_MonthStock WHERE yymm = ?"), {yymm});
    // Summed in whole ten-thousandths, so that the sums are exact on both engines.
    const auto price = [](const QString &quantity, const QString &value) {
        return QStringLiteral("CASE WHEN %1 = 0 THEN 0 ELSE ROUND(%2 * 1.0 / %1, 4) END").arg(quantity, value);
    };
    const QString closingQuantity = QStringLiteral("(lq + iq - oq)");
    const QString closingValue = QStringLiteral("(lm + im - om)");
    const QString sql = QStringLiteral(
        "INSERT INTO Sp_MonthStock (yymm, storeCode, StoreSpaceCode, ItemCode, lNumber, lMoney, lprice, iNumber, iMoney, iprice,"
        " oNumber, oMoney, oprice, sNumber, sMoney, sprice)"
        " SELECT CAST(? AS VARCHAR(7)), storeCode, StoreSpaceCode, ItemCode,"
        " lq / 10000.0, lm / 10000.0, %1, iq / 10000.0, im / 10000.0, %2, oq / 10000.0, om / 10000.0, %3,"
        " %5 / 10000.0, %6 / 10000.0, %4"
        " FROM (SELECT storeCode, StoreSpaceCode, ItemCode,"
        "   SUM(CASE WHEN day < ? THEN q ELSE 0 END) AS lq,"
        "   SUM(CASE WHEN day < ? THEN v ELSE 0 END) AS lm,"
        "   SUM(CASE WHEN day >= ? AND direction = 'I' THEN q ELSE 0 END) AS iq,"
        "   SUM(CASE WHEN day >= ? AND direction = 'I' THEN v ELSE 0 END) AS im,"
        "   SUM(CASE WHEN day >= ? AND direction = 'O' THEN -q ELSE 0 END) AS oq,"
        "   SUM(CASE WHEN day >= ? AND direction = 'O' THEN -v ELSE 0 END) AS om,"
        "   SUM(CASE WHEN day >= ? THEN 1 ELSE 0 END) AS moves"
        "   FROM (SELECT m.storeCode, m.StoreSpaceCode, m.ItemCode, m.direction,"
        "     CAST(ROUND(m.qtyDelta * 10000) AS BIGINT) AS q, CAST(ROUND(m.moneyDelta * 10000) AS BIGINT) AS v,"
        "     COALESCE(%7, CASE WHEN m.srcKind = 'TK' THEN %8 END, %9) AS day"
        "     FROM Sp_stockMove m LEFT JOIN Sp_mio d ON d.vouCode = m.srcCode) u"
        "   WHERE day < ?"
        "   GROUP BY storeCode, StoreSpaceCode, ItemCode) t"
        " WHERE lq <> 0 OR lm <> 0 OR moves > 0")
        .arg(price(QStringLiteral("lq"), QStringLiteral("lm")), price(QStringLiteral("iq"), QStringLiteral("im")),
             price(QStringLiteral("oq"), QStringLiteral("om")), price(closingQuantity, closingValue), closingQuantity,
             closingValue)
        .arg(m_db.dialect().dateOf(QStringLiteral("d.vouDate")), m_db.dialect().dateOf(QStringLiteral("m.srcCode")),
             m_db.dialect().dateOf(QStringLiteral("m.moveTime")));
    const int written = m_db.execute(sql, {yymm, first, first, first, first, first, first, first, next});
    tx.commit();
    return written;
}

} // namespace db::stock
