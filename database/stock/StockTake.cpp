// The stock-take: copying the book stock into its lines, booking the counted differences,
// and the lock of a taken stock-take; the month-end.
#include "Stock.h"

#include "Ledger.h"
#include "database/Transaction.h"

namespace db::stock {

using proc::ResultSet;

namespace {

// Trims first, then takes only the exact yyyy-MM-dd form; an empty or malformed text raises, so no
// invalid date reaches a statement's parameters.
QDate stockTakeDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw ProcedureError(QStringLiteral("'%1' is no stock-take date (yyyy-MM-dd)").arg(text));
    return date;
}

// A text that does not parse raises instead of counting as 0, since a zero difference would be
// skipped silently by pro_TakeStock; what only names the figure in the message.
Money number(const QString &text, const char *what)
{
    const std::optional<Money> v = Money::parse(text);
    if (!v)
        throw ProcedureError(QStringLiteral("the %1 '%2' is not a number").arg(QLatin1String(what), text));
    return *v;
}

// The book stock into the lines of one stock-take, read under lock: the stock items with a
// stock row in the place (only itemCode when given; then also without a row), and every line
// already there, whose book figures are refreshed while its counted ones stay.
void copyBookStock(const Database &db, const QDate &date, const QString &store, const QString &space, const QString &itemCode)
{
    Transaction tx(db);
    // Both selects below alias their table as s, so this one condition fits either of them; its
    // parameter comes last in both, after store and space.
    const QString onlyItem = itemCode.isEmpty() ? QString() : QStringLiteral(" AND s.ItemCode = ?");
    Params params{store, space};
    if (!itemCode.isEmpty())
        params << itemCode;
    QList<StockKey> keys;
    QSqlQuery rows = db.run(QStringLiteral("SELECT s.ItemCode FROM Sp_stock s JOIN Sp_ItemDetail i ON i.ItemCode = s.ItemCode"
                                           " WHERE i.isJRKC = 'y' AND s.storeCode = ? AND s.StoreSpaceCode = ?") + onlyItem,
                            params);
    while (rows.next())
        keys << StockKey{value::text(rows.value(0)), store, space};
    QSqlQuery lines = db.run(QStringLiteral("SELECT ItemCode FROM Sp_TakeStockDetail s WHERE tkDate = ? AND storeCode = ?"
                                            " AND StoreSpaceCode = ?") + onlyItem,
                             Params{date} + params);
    while (lines.next())
        keys << StockKey{value::text(lines.value(0)), store, space};
    // A stock item asked for by code gets a key even when it has neither a stock row nor a line
    // yet, so it can be counted where the books show nothing.
    if (!itemCode.isEmpty()
        && db.hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ? AND isJRKC = 'y'"), {itemCode}))
        keys << StockKey{itemCode, store, space};
    // An item can come from the stock, from the lines and from itemCode. std::unique drops only
    // neighbouring equals, so the keys must be sorted first.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // The selects above only collect keys. The figures come from the locked rows, so a posting
    // that commits in between is still reflected, and the rows stay as read until the transaction
    // ends.
    const QMap<StockKey, StockLevel> levels = Ledger(db).lock(keys);
    Statement refresh = db.prepare(QStringLiteral(
        "UPDATE Sp_TakeStockDetail SET bookKcNumber = ?, bookKcMoney = ?"
        " WHERE tkDate = ? AND storeCode = ? AND StoreSpaceCode = ? AND ItemCode = ?"));
    std::optional<Statement> insert;
    for (const StockKey &k : std::as_const(keys)) {
        // lock() leaves out keys without a stock row; value() then gives a default StockLevel, so
        // the line books 0 and no stock row is created.
        const StockLevel level = levels.value(k);
        const QVariant quantity = QVariant::fromValue(level.quantity);
        const QVariant value = QVariant::fromValue(level.value);
        // Update first, insert only when no line matched. PostgreSQL and SQLite count a matched
        // row even if its values stay the same, so an unchanged line is not inserted again.
        // tkNumber and tkMoney are left out of the SET to keep what was counted.
        if (refresh.run({quantity, value, date, store, space, k.item}).numRowsAffected() > 0)
            continue;
        if (!insert)
            insert = db.prepare(QStringLiteral(
                "INSERT INTO Sp_TakeStockDetail (tkDate, storeCode, StoreSpaceCode, ItemCode, bookKcNumber, tkNumber,"
                " bookKcMoney, tkMoney) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // Quantity and value are each bound twice, as booked and as counted, so a new line starts
        // with no difference and books nothing until someone changes its count.
        insert->run({date, store, space, k.item, quantity, quantity, value, value});
    }
    tx.commit();
}

// Signed as counted minus book: a gain is positive, a loss negative.
struct Difference {
    QString item;
    Money quantity;
    Money value;
};

// The lines of one stock-take place whose counted figures differ from the book (both
// differences rounded to 2 decimals; a figure left empty counts as 0), in item order.
QList<Difference> countedDifferences(const Database &db, const QDate &date, const QString &store, const QString &space)
{
    QList<Difference> differences;
    QSqlQuery lines = db.run(QStringLiteral("SELECT ItemCode, bookKcNumber, tkNumber, bookKcMoney, tkMoney FROM Sp_TakeStockDetail"
                                            " WHERE tkDate = ? AND storeCode = ? AND StoreSpaceCode = ? ORDER BY ItemCode"),
                             {date, store, space});
    while (lines.next()) {
        // Book 10 worth 100, counted 8 worth 80, gives -2 and -20. A count of 3.004 against 3
        // rounds to 0.00 and is no difference. A line differing only in value is still kept.
        const Difference d{value::text(lines.value(0)),
                           (value::money(lines.value(2)) - value::money(lines.value(1))).rounded(2),
                           (value::money(lines.value(4)) - value::money(lines.value(3))).rounded(2)};
        if (!d.quantity.isZero() || !d.value.isZero())
            differences << d;
    }
    return differences;
}

} // namespace

void leaveStockTakePlace(const Database &db, const QDate &tkDate, const QString &rawStore, const QString &rawSpace)
{
    if (!Transaction::isActive(db))
        throw ProcedureError(QStringLiteral("leaveStockTakePlace runs inside the caller's transaction"));
    const QString store = codeText(rawStore);
    const QString space = codeText(rawSpace);
    // This check has to precede the delete, which removes the counted figures along with the book
    // ones.
    if (!countedDifferences(db, tkDate, store, space).isEmpty())
        throw StockRefusal(QStringLiteral("已有实盘数据,不能更改仓位!"));
    db.execute(QStringLiteral("DELETE FROM Sp_TakeStockDetail WHERE tkDate = ? AND storeCode = ? AND StoreSpaceCode = ?"),
               {tkDate, store, space});
}

void requireEditable(const Database &db, const QDate &tkDate, const QString &storeCode, Change change)
{
    if (!Transaction::isActive(db))
        throw ProcedureError(QStringLiteral("requireEditable runs inside the caller's transaction"));
    const QVariant taker = db.scalar(QStringLiteral("SELECT shUser FROM Sp_TakeStock WHERE tkDate = ? AND storeCode = ?")
                                         + db.dialect().forUpdate(),
                                     {tkDate, storeCode.trimmed()});
    // A missing header reads as empty text too, so it passes like one not yet taken.
    if (value::trimmed(taker).isEmpty())
        return;
    throw StockRefusal(change == Change::Delete ? QStringLiteral("已盘点不能删除") : QStringLiteral("已盘点不能编辑"));
}

QString bookStockTake(const Database &db, const QDate &tkDate, const QString &rawStore, const QString &rawSpace,
                      const QString &userId)
{
    const QString store = codeText(rawStore);
    const QString space = codeText(rawSpace);
    const QString taken = QStringLiteral("已作盘点");
    Transaction tx(db);
    const QVariant taker = db.scalar(QStringLiteral("SELECT COALESCE(shUser, '') FROM Sp_TakeStock WHERE tkDate = ? AND storeCode = ?")
                                         + db.dialect().forUpdate(),
                                     {tkDate, store});
    // COALESCE turns a NULL shUser into an empty text, so an invalid result stands for a header
    // that does not exist; both cases get the same refusal.
    if (!taker.isValid() || !value::trimmed(taker).isEmpty()) {
        tx.commit();
        return taken;
    }
    const QString refusal = placeRefusal(db, store, space);
    if (!refusal.isEmpty()) {
        tx.commit();
        return refusal;
    }
    const int stamped = db.execute(QStringLiteral("UPDATE Sp_TakeStock SET shUser = ?, shdate = ") + db.dialect().now()
                                       + QStringLiteral(" WHERE tkDate = ? AND storeCode = ? AND COALESCE(shUser, '') = ''"),
                                   {userId.trimmed(), tkDate, store});
    if (stamped != 1) {
        tx.commit();
        return taken;
    }

    // Differences must be taken against the stock of this moment. If a line was copied at 10 and
    // counted as 8, and 1 was sold since, the book becomes 9 and only -1 is booked, ending at the
    // counted 8. The stock rows stay locked from here to the commit.
    copyBookStock(db, tkDate, store, space, QString());
    const QList<Difference> differences = countedDifferences(db, tkDate, store, space);
    const QString date = canonicalDate(tkDate);
    // The differences are already rounded to 2 decimals, so passing them as text with 2 decimals
    // loses nothing.
    for (const Difference &d : std::as_const(differences))
        proc::pro_TakeStock(db, date, store, space, d.item, d.quantity.toString(2), d.value.toString(2), userId);
    // Copied again after the booking so that the lines' book figures show the stock as it now
    // stands, beside the counted ones.
    copyBookStock(db, tkDate, store, space, QString());
    tx.commit();
    return QString();
}

} // namespace db::stock

namespace db::proc {

ResultSet pro_GetBookStock(const Database &db, const QString &tkDate, const QString &storeCode, const QString &spaceCode,
                           const QString &itemCode)
{
    // codeText turns a null space into an empty text, which matches rows kept without a space; a
    // bound NULL would equal no row. An empty itemCode selects the whole place.
    stock::copyBookStock(db, stock::stockTakeDate(tkDate), stock::codeText(storeCode), stock::codeText(spaceCode),
                         stock::codeText(itemCode));
    return {};
}

ResultSet pro_TakeStock(const Database &db, const QString &tkDate, const QString &storeCode, const QString &spaceCode,
                        const QString &itemCode, const QString &quantityDiff, const QString &valueDiff, const QString &userId)
{
    using namespace stock;
    const QDate date = stockTakeDate(tkDate);
    Movement m;
    m.key = {codeText(itemCode), codeText(storeCode), codeText(spaceCode)};
    m.quantity = number(quantityDiff, "quantity difference");
    m.value = number(valueDiff, "value difference");
    // Nothing to book: returns before the item and place are checked, and no journal row is
    // written.
    if (m.quantity.isZero() && m.value.isZero())
        return {};
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ? AND isJRKC = 'y'"), {m.key.item}))
        throw ProcedureError(QStringLiteral("%1 is no stock item").arg(m.key.item));
    // A stock row is made only for a place that exists: a store and a space of it.
    const QString place = placeRefusal(db, m.key.store, m.key.space);
    if (!place.isEmpty())
        throw ProcedureError(QStringLiteral("%1/%2 is no place for stock: %3").arg(m.key.store, m.key.space, place));
    const Money zero;
    // The quantity's sign decides, and the value's only when the quantity is 0: +2 is In, -2 with
    // value +5 is Out, 0 with value -5 is Out.
    m.direction = m.quantity > zero || (m.quantity.isZero() && m.value > zero) ? Direction::In : Direction::Out;
    // The valuation stays at its default, Given, so the counted value difference itself is applied
    // rather than one worked out from the unit cost.
    Ledger(db).post({QStringLiteral("TK"), canonicalDate(date), userId.trimmed()}, {m});
    return {};
}

ResultSet pro_MonthStock(const Database &db, const QString &yyMM, const QString &, const QString &flag)
{
    if (flag.trimmed() != u"1")
        throw ProcedureError(QStringLiteral("pro_MonthStock takes the flag 1, not '%1'").arg(flag));
    // "2403" becomes "20240301", the first of March 2024; "2413" has no such month and raises
    // below.
    const QDate first = QDate::fromString(QStringLiteral("20") + yyMM.trimmed() + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    if (yyMM.trimmed().size() != 4 || !first.isValid())
        throw ProcedureError(QStringLiteral("'%1' is no month (yyMM)").arg(yyMM));
    const QString month = first.toString(QStringLiteral("yyyy-MM"));
    // Today is read from the database server, so a workstation's wrong clock cannot open a future
    // month.
    const QDate today = db.serverNow().date();
    // The running month may be closed: on 2024-03-15 "2403" passes and "2404" is refused.
    if (first > QDate(today.year(), today.month(), 1))
        return ResultSet{{QStringLiteral("Msg")}, {{QStringLiteral("不能月结未来的月份!")}}};
    // The end is exclusive: December 2024 runs from 2024-12-01 up to before 2025-01-01.
    stock::Ledger(db).closeMonth(month, first, first.addMonths(1));
    const QString done = QStringLiteral("[") + month + QStringLiteral("]月结成功!");
    return ResultSet{{QStringLiteral("Msg")}, {{done}}};
}

} // namespace db::proc
