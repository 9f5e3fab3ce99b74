/*
 * Keeps the charged money of order lines in step with their quantities, and supplies the item data
 * and prices from which lines are built. An item is looked up first, its flags choose the kind of
 * line, its price may be replaced by a special one, and the finished values go into one insert.
 * Later changes to a stored line end in writeMoneyTotal(), which recomputes from the row rather
 * than from values a caller passes. The functions keep no state between calls; the ones that
 * change existing rows open a Transaction around their statements.
 */
#include "OrderLines.h"

#include "Bills.h"
#include "PriceCalendar.h"
#include "Transaction.h"

namespace db::orderlines {

namespace {

// Narrows a stored flag to exactly "y" or "n", so later comparisons need no third case. NULL,
// blank and an upper-case "Y" all become "n".
QString flag(const QVariant &v)
{
    return value::trimmed(v) == u"y" ? QStringLiteral("y") : QStringLiteral("n");
}

// The column order is fixed by readItem(), which reads by position. The left joins keep an item
// whose unit or rule row is missing. The text ends inside its WHERE clause so that findStockItem()
// can append a further AND.
const char *const kItemSelect =
    "SELECT d.ItemCode, d.ItemName, d.UnitCode, u.UnitName, d.price, d.isPriceRule, d.PriceRuleCode, r.PriceRuleName, "
    "d.isJRKC, d.isSpecialPrice, d.isSaleTc, d.isChangDi, d.isGive, d.isPeiL, d.isBinding, d.SaleTcRate, d.SaleTcMoney "
    "FROM Sp_ItemDetail d LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
    "LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = d.PriceRuleCode "
    "WHERE d.ItemCode = ? AND d.isStop = 'n'";

// Works for any statement that starts with the columns of kItemSelect, and reads the first row
// only. A new column belongs at the end of the list, or the indexes below shift.
std::optional<Item> readItem(const Database &db, const QString &sql, const Params &params)
{
    QSqlQuery q = db.run(sql, params);
    if (!q.next())
        return std::nullopt;
    Item i;
    i.code = value::text(q.value(0));
    i.name = value::text(q.value(1));
    i.unitCode = value::text(q.value(2));
    i.unitName = value::text(q.value(3));
    i.price = value::money(q.value(4));
    i.isPriceRule = flag(q.value(5));
    i.priceRuleCode = value::text(q.value(6));
    i.priceRuleName = value::text(q.value(7));
    i.isJRKC = flag(q.value(8));
    i.isSpecialPrice = flag(q.value(9));
    i.isSaleTc = flag(q.value(10));
    i.isChangDi = flag(q.value(11));
    i.isGive = flag(q.value(12));
    i.isPeiL = flag(q.value(13));
    i.isBinding = flag(q.value(14));
    i.saleTcRate = value::money(q.value(15));
    i.saleTcMoney = value::money(q.value(16));
    return i;
}

// An empty QVariant is bound as SQL NULL, so an unset time is stored as missing.
QVariant dateTimeOrNull(const QDateTime &dt)
{
    return dt.isValid() ? QVariant(dt) : QVariant();
}

} // namespace

// Deducted units come off before the discount applies: price 10, number 5, 2 units by count card,
// 1 by period card and discount 0.8 give 10 x (5 - 2 - 1) x 0.8 = 16.
Money moneyTotal(Money price, Money number, Money jiCiNumber, Money shiDuanNumber, Money discount)
{
    return price.times(number - jiCiNumber - shiDuanNumber).times(discount);
}

// The read and the update share one transaction, so the row lock holds until the new total is
// written and no other writer can change the factors in between. An unknown line code writes
// nothing and still commits.
void writeMoneyTotal(const Database &db, const QString &lineCode)
{
    Transaction tx(db);
    QSqlQuery q = db.run(QStringLiteral("SELECT price, number, JiCiNumber, ShiDuanNumber, Discount FROM SY_OrderDetail "
                                        "WHERE kvouCode = ?") + db.dialect().forUpdate(),
                         {lineCode});
    if (q.next()) {
        const Money total = moneyTotal(value::money(q.value(0)), value::money(q.value(1)), value::money(q.value(2)),
                                       value::money(q.value(3)), value::money(q.value(4)));
        db.run(QStringLiteral("UPDATE SY_OrderDetail SET MoneyTotal = ? WHERE kvouCode = ?"), {QVariant::fromValue(total), lineCode});
    }
    tx.commit();
}

void writeMoneyTotals(const Database &db, const QString &billCode)
{
    Transaction tx(db);
    // The codes are collected before any line is recomputed, because writeMoneyTotal() runs
    // statements of its own on the same connection while this result would still be open.
    QStringList lines;
    QSqlQuery q = db.run(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode = ?"), {billCode});
    while (q.next())
        lines << value::text(q.value(0));
    for (const QString &line : lines)
        writeMoneyTotal(db, line);
    tx.commit();
}

void writeDeducted(const Database &db, const QString &lineCode, DeductedBy by, Money quantity)
{
    Transaction tx(db);
    // A column name cannot be a bound value, so it is chosen from two fixed names and put into the
    // text. A NULL isCheckOut counts as unsettled.
    db.run(QStringLiteral("UPDATE SY_OrderDetail SET %1 = ? WHERE kvouCode = ? AND COALESCE(isCheckOut, 'n') = 'n'")
               .arg(by == DeductedBy::CountCard ? QStringLiteral("JiCiNumber") : QStringLiteral("ShiDuanNumber")),
           {QVariant::fromValue(quantity), lineCode});
    writeMoneyTotal(db, lineCode);
    tx.commit();
}

std::optional<Item> findItem(const Database &db, const QString &itemCode)
{
    return readItem(db, QString::fromLatin1(kItemSelect), {itemCode});
}

// EXISTS only tests for a stock row, so several matching rows still yield the item once. The
// values are bound in the order item, store, space. A null QString would be bound as NULL, which
// equals nothing in SQL, hence the replacement by "".
std::optional<Item> findStockItem(const Database &db, const QString &itemCode, const QString &storeCode,
                                  const QString &storeSpaceCode)
{
    return readItem(db,
                    QString::fromLatin1(kItemSelect)
                        + QStringLiteral(" AND EXISTS (SELECT 1 FROM Sp_stock s WHERE s.ItemCode = d.ItemCode "
                                         "AND s.storeCode = ? AND s.StoreSpaceCode = ?)"),
                    // A desk without a storage space sells from the store's rows without one ("").
                    {itemCode, QString(storeCode.isNull() ? QStringLiteral("") : storeCode),
                     QString(storeSpaceCode.isNull() ? QStringLiteral("") : storeSpaceCode)});
}

// The order of the tests matters: an item with both flags "y" is Timed, not Stock.
LineKind kindOf(const QString &isPriceRule, const QString &isJRKC)
{
    if (isPriceRule.trimmed() == u"y")
        return LineKind::Timed;
    if (isJRKC.trimmed() == u"y")
        return LineKind::Stock;
    return LineKind::Plain;
}

int applyingWindow(const QList<SpecialWindow> &windows, const QString &time)
{
    int best = -1;
    for (int i = 0; i < windows.size(); ++i) {
        const SpecialWindow &w = windows.at(i);
        if (!pricecalendar::covers(w.start, w.end, time))
            continue;
        // Starts and ends compare as text, which matches time order because covers() has already
        // rejected anything but zero-padded "HH:mm". With 08:00-18:00 and 12:00-14:00 at 13:00,
        // the second wins by its later start. At 01:00 a 22:00-02:00 window beats 00:00-06:00,
        // since "22:00" is the greater text. On a full tie the earlier index stays.
        if (best < 0 || w.start > windows.at(best).start || (w.start == windows.at(best).start && w.end > windows.at(best).end))
            best = i;
    }
    return best;
}

std::optional<Money> specialPrice(const Database &db, const QString &itemCode, const QDateTime &at)
{
    QList<SpecialWindow> windows;
    QSqlQuery q = db.run(QStringLiteral("SELECT StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, Price6, Price7, Price8 "
                                        "FROM Sp_SpecialPrice WHERE ItemCode = ? AND COALESCE(isStop, 'n') = 'n'"),
                         {itemCode});
    while (q.next()) {
        SpecialWindow w{value::trimmed(q.value(0)), value::trimmed(q.value(1)), {}};
        // Result columns 2 to 9 are Price1 to Price8, so they land at indexes 0 to 7.
        for (int c = 2; c < 10; ++c)
            w.prices << value::money(q.value(c));
        windows << w;
    }
    const int chosen = applyingWindow(windows, at.toString(QStringLiteral("HH:mm")));
    if (chosen < 0)
        return std::nullopt;
    // The price follows the date of the moment itself, not the day the window opened: 01:00 on
    // Sunday within 22:00-02:00 takes the Sunday price.
    const int column = pricecalendar::priceColumn(db, at.date());
    return windows.at(chosen).prices.at(column - 1);
}

// With SaleTcMoney 2, list price 100 and rate 0.05 this is 2 + 5 = 7. It reads the item's own
// price, so a special price or a discount does not change it.
Money commission(const Item &item)
{
    return item.saleTcMoney + item.price.times(item.saleTcRate);
}

// The deductions enter as zero, so the total is price x number x discount, for example 20 x 3 x
// 0.9 = 54; itemPrice is stored but not charged. Values are matched to columns by position, so the
// column list, the VALUES list and the bound list must change together. Without a valid end
// MinsTotal is NULL, which keeps it distinct from a use of 0 minutes.
void insertLine(const Database &db, const NewLine &l)
{
    const Money total = moneyTotal(l.price, l.number, Money(), Money(), l.discount);
    db.run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, number, ItemPrice, price, CbPrice, "
                          "Discount, MoneyTotal, isGive, GiveNum, isCancel, isCheckOut, Status, BegDateTime, EndDateTime, MinsTotal, "
                          "ChangDiCode, SalePnl, TcMoney, PeiLPnl, Memo, MC_NM, BanCiCode, CreateUser, CreateDateTime) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'n', 0, 'n', 'n', ?, ?, ?, ?, ?, '', ?, '', '', ?, ?, ?, ?)"),
           {l.lineCode, l.billCode, l.itemCode, l.unitCode, QVariant::fromValue(l.number), QVariant::fromValue(l.itemPrice),
            QVariant::fromValue(l.price), QVariant::fromValue(l.cbPrice), QVariant::fromValue(l.discount),
            QVariant::fromValue(total), l.status, dateTimeOrNull(l.begin), dateTimeOrNull(l.end),
            l.end.isValid() ? QVariant(l.minutes) : QVariant(), l.venueCode, QVariant::fromValue(l.tcMoney), l.machine,
            l.shift, l.user, dateTimeOrNull(l.created)});
}

// The venue is claimed first and the booking is touched only if that succeeded, so a failed claim
// leaves the booking open. Matching on both booking and venue leaves the booking's other venues as
// they were.
bool takeVenue(const Database &db, const QString &venueCode, const QString &billCode, const QString &bookingCode)
{
    Transaction tx(db);
    const bool taken = bills::occupyIfFree(db, bills::Resource::Venue, venueCode, QStringLiteral("ZY"), billCode, true);
    if (taken && !bookingCode.isEmpty())
        db.run(QStringLiteral("UPDATE SY_ChangDiOrder SET Status = '1' WHERE vouCode = ? AND ChangDiCode = ?"), {bookingCode, venueCode});
    tx.commit();
    return taken;
}

} // namespace db::orderlines
