#include "Ledger.h"

#include "database/Transaction.h"

#include <algorithm>
#include <optional>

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

// The quantity (positive) and value (positive) of the row's latest issue that is not taken
// back, if any. One that took no value (from a row without cost) gives no cost to come back at.
std::optional<std::pair<Money, Money>> latestIssue(const Database &db, const StockKey &k)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT m.qtyDelta, m.moneyDelta FROM Sp_stockMove m WHERE m.ItemCode = ? AND m.storeCode = ?"
                                        " AND m.StoreSpaceCode = ? AND m.direction = 'O' AND m.qtyDelta < 0 AND m.reverseOf IS NULL"
                                        " AND NOT EXISTS (SELECT 1 FROM Sp_stockMove r WHERE r.reverseOf = m.MoveID)"
                                        " ORDER BY m.MoveID DESC LIMIT 1"),
                         keyParams(k));
    if (!q.next())
        return std::nullopt;
    return std::pair{-value::money(q.value(0)), -value::money(q.value(1))};
}

} // namespace

QMap<StockKey, StockLevel> Ledger::lock(QList<StockKey> keys) const
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    Statement select = m_db.prepare(
        QStringLiteral("SELECT kcNumber, kcMoney, kcPrice FROM Sp_stock WHERE ItemCode = ? AND storeCode = ? AND StoreSpaceCode = ?")
        + m_db.dialect().forUpdate());
    QMap<StockKey, StockLevel> rows;
    for (const StockKey &k : std::as_const(keys)) {
        QSqlQuery &q = select.run(keyParams(k));
        if (q.next())
            rows.insert(k, {value::money(q.value(0)), value::money(q.value(1)), value::money(q.value(2))});
    }
    return rows;
}

QList<Money> Ledger::post(const Source &source, const QList<Movement> &movements) const
{
    Transaction tx(m_db);
    QList<StockKey> keys;
    for (const Movement &m : movements)
        keys << m.key;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // Lock every row in the fixed order; a missing row is created first (a desk creating the
    // same row at once makes this insert wait and do nothing) and then locked like the others.
    Statement select = m_db.prepare(
        QStringLiteral("SELECT kcNumber, kcMoney, kcPrice FROM Sp_stock WHERE ItemCode = ? AND storeCode = ? AND StoreSpaceCode = ?")
        + m_db.dialect().forUpdate());
    std::optional<Statement> create;
    QMap<StockKey, StockLevel> rows;
    for (const StockKey &k : std::as_const(keys)) {
        const Params key = keyParams(k);
        QSqlQuery *q = &select.run(key);
        if (!q->next()) {
            if (!create)
                create = m_db.prepare(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber, kcMoney, kcPrice)"
                                                     " VALUES (?, ?, ?, 0, 0, 0) ON CONFLICT DO NOTHING"));
            create->run(key);
            q = &select.run(key);
            if (!q->next())
                throw ProcedureError(QStringLiteral("stock row %1/%2/%3 could not be created").arg(k.item, k.store, k.space));
        }
        rows.insert(k, {value::money(q->value(0)), value::money(q->value(1)), value::money(q->value(2))});
    }

    QList<Money> applied;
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
            if (const auto issue = latestIssue(m_db, m.key); issue && !issue->second.isZero()) {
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

    Statement update = m_db.prepare(QStringLiteral(
        "UPDATE Sp_stock SET kcNumber = ?, kcMoney = ?, kcPrice = ? WHERE ItemCode = ? AND storeCode = ? AND StoreSpaceCode = ?"));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        update.run(Params{bindable(it->quantity), bindable(it->value), bindable(it->price)} + keyParams(it.key()));

    Statement journal = m_db.prepare(
        QStringLiteral("INSERT INTO Sp_stockMove (moveTime, ItemCode, storeCode, StoreSpaceCode, direction, qtyDelta, moneyDelta,"
                       " srcKind, srcCode, SU_ID, isReverse, reverseOf) VALUES (")
        + m_db.dialect().now() + QStringLiteral(", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const Movement &m = movements[i];
        journal.run(keyParams(m.key) + Params{directionCode(m.direction), bindable(m.quantity), bindable(applied[i]),
                     codeText(source.kind), codeText(source.code), codeText(source.userId),
                     m.reverses ? QStringLiteral("y") : QStringLiteral("n"),
                     m.reverses ? QVariant(m.reverses) : QVariant(QMetaType::fromType<qlonglong>())});
    }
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
