/*
 * Computes the takings reports of a day range: income by heading, payments by method, item sales,
 * top-ups, card type movements and spending per member. Helpers at the top run a statement and
 * turn its rows into Money; the takings functions build the shared sums and SQL texts; the
 * procedures below arrange these into a ResultSet whose cells match its columns by position. A
 * procedure with several statements opens a ReadSnapshot first, so its figures agree with each
 * other, and storeClosedPeriods, where used, runs before that snapshot. Placeholders are
 * positional throughout, so values must be bound in the order their question marks stand in the
 * text.
 */
#include "Takings.h"

#include "DayFigures.h"
#include "ReadSnapshot.h"

#include "../Errors.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>
#include <tuple>

namespace db::proc {

using db::reports::Conditions;
using db::reports::DayColumn;
using db::reports::ProcedureCondition;

namespace {

// Reads the whole result into memory and lets the query go out of scope before returning, so a
// caller may run its next statement while it walks the rows. Cells are addressed by their position
// in the SELECT list.
QList<QVariantList> fetch(const Database &db, const QString &sql, const Params &params)
{
    QSqlQuery q = db.run(sql, params);
    QList<QVariantList> out;
    // The width comes from the result's record, not from a row, so it is known before the first
    // next() and also for an empty result.
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

Money money(const QVariant &v) { return Money::fromVariantOrZero(v); }
// Keeps the Money type inside the QVariant, the same type amountsFrom declares for columns that
// may have no rows.
QVariant cell(Money m) { return QVariant::fromValue(m); }

// The day key of a date or date-time value.
QString dayKey(const QVariant &v) { return value::dateText(v); }

// A scope as conditions: the day range on a column, the shift and user columns equal to the
// trimmed arguments when those are not empty.
Conditions scoped(const takings::Scope &s, const QString &dayColumn, DayColumn kind, const QString &shiftColumn,
                  const QString &userColumn)
{
    // Both ends carry the column's kind: a date-time value of the last day lies after that day's
    // midnight, so a plain comparison with the date would drop it. The two column names are given
    // by the caller because tables name the shift and the user differently.
    Conditions c;
    c.fromDay(dayColumn, s.from, kind).toDay(dayColumn, s.to, kind);
    c.exact(shiftColumn, s.shift).exact(userColumn, s.user);
    return c;
}

// One row of sums under a scope.
QList<Money> sums(const Database &db, const QStringList &expressions, const QString &from, const Conditions &where)
{
    // Returns exactly one Money for each expression, in the same order, so callers may index the
    // result without checking its size. The expressions and the condition must use the aliases
    // declared in from.
    QStringList columns;
    for (const QString &e : expressions)
        columns << db.dialect().moneySum(e);
    // Without GROUP BY an aggregate gives one row even when nothing matches; the isEmpty test
    // below still fills the list with zeros should no row arrive.
    const QList<QVariantList> rows =
        fetch(db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + u' ' + where.where(),
              where.params());
    QList<Money> out;
    for (int i = 0; i < expressions.size(); ++i)
        out << (rows.isEmpty() ? Money() : money(rows.first().value(i)));
    return out;
}

// Both texts expect the checkout row under the alias c. A missing flag counts as not settled.
const QString kSettled = QStringLiteral("COALESCE(c.isCheckOut, 'n') = 'y'");
const QString kAmountDue = QStringLiteral("COALESCE(c.TotalMoney, 0) - COALESCE(c.TotalMoneyTotalDiscountMoney, 0) - COALESCE(c.LtGiveMoney, 0)");

// The payment method codes of the numbered columns; other codes fall under the "other" column.
struct PaymentColumn {
    // The name of the result column; the codes beside it are compared exactly, with case, after
    // the row's code has been trimmed.
    const char *field;
    const char *code;
};

// Keeps the order of the values, so the list can be joined to the leading key cells of a row with
// the + operator.
QVariantList moneyRow(const QList<Money> &values)
{
    QVariantList row;
    for (Money m : values)
        row << cell(m);
    return row;
}

// A percentage of a base with two decimals, 0 for a base of 0.
Money percent(qlonglong part, qlonglong base)
{
    // Guards the division below. With a base, 3 of 8 becomes 3 × 100 / 8 = 37.50; a card type with
    // no cards in the base shows 0 instead.
    if (base == 0)
        return Money();
    return Money::fromWhole(part).timesRatio(Money::fromWhole(100), Money::fromWhole(base)).rounded(2);
}

// The first date present decides: FkDate, then CardStartDate, then the day the row was created.
// The text needs the card under the alias m. It can still be NULL when all three are missing, so
// callers test for that and treat such a card as an old one.
QString issueDay(const Database &db)
{
    return QStringLiteral("COALESCE(m.FkDate, m.CardStartDate, %1)").arg(db.dialect().dateOf(QStringLiteral("m.CreateDateTime")));
}

// A card without an end date (SQLite may hold an empty text).
QString noEndDate(const Database &db)
{
    // The empty text is compared on SQLite alone, since PostgreSQL refuses '' as a date value and
    // would fail the statement.
    return db.engine() == Engine::SQLite ? QStringLiteral("(m.CardEndDate IS NULL OR m.CardEndDate = '')")
                                         : QStringLiteral("m.CardEndDate IS NULL");
}

// The card types (OrderID, CardTypeCode, CardTypeName) with a card under the card condition
// (its text for the card rows m and its values), in their order.
QList<QVariantList> cardTypesWithCards(const Database &db, const QString &cards, const Params &params)
{
    // The condition text lands inside the EXISTS, right after the join term, so it must be empty
    // or bring its own leading " AND". The params are the values of that text alone, not the
    // longer lists the callers bind to their sums.
    return fetch(db, QStringLiteral("SELECT t.OrderID, t.CardTypeCode, t.CardTypeName FROM HY_CardType t"
                                    " WHERE EXISTS (SELECT 1 FROM HY_Member m WHERE m.CardTypeCode = t.CardTypeCode%1)"
                                    " ORDER BY t.OrderID, t.CardTypeCode")
                         .arg(cards),
                 params);
}

// The names and types of the items in item sums, joined in the program as the reports joined
// them in SQL: the type an item has now; an item that no longer exists has no type and no name.
class ItemNames {
public:
    // Loads the items and units with two statements when constructed. Create it inside the
    // snapshot that reads the figures, or an item changed in between could be listed under a type
    // that does not belong to those figures.
    explicit ItemNames(const Database &db) : m_nullsLast(db.engine() == Engine::PostgreSQL)
    {
        // The LEFT JOIN keeps an item whose type row is gone: it still has its type code and item
        // name, with an empty type name.
        QSqlQuery q = db.run(QStringLiteral("SELECT i.ItemCode, i.ItemTypeCode, t.ItemTypeName, i.ItemName FROM Sp_ItemDetail i"
                                            " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"));
        // A NULL type code stays nullopt and is kept apart from an empty text, because the two
        // sort differently. The item code is stored untrimmed, and the lookups below must pass it
        // in the same form.
        while (q.next())
            m_items.insert(value::text(q.value(0)), {q.value(1).isNull() ? std::nullopt : std::optional(value::text(q.value(1))),
                                                     value::text(q.value(2)), value::text(q.value(3))});
        QSqlQuery u = db.run(QStringLiteral("SELECT UnitCode, UnitName FROM Sp_Unit"));
        while (u.next())
            m_units.insert(value::text(u.value(0)), value::text(u.value(1)));
    }
    // An item type in the order of ORDER BY: PostgreSQL puts a missing code last, SQLite first.
    struct TypeKey {
        // No value stands both for an item without a type and for an item that does not exist, so
        // the two fall into one group.
        std::optional<QString> code;
        bool nullsLast = false;
        // Gives QMap the strict order it needs. Keys compared with each other must share the same
        // nullsLast, which holds when they come from one ItemNames.
        bool operator<(const TypeKey &o) const
        {
            // Reached when just one side has a code. With nullsLast true the side that has the
            // code is the smaller one and comes first; with false the comparison turns round and
            // the missing code comes first.
            if (code.has_value() != o.code.has_value())
                return code.has_value() == nullsLast;
            // Here both have a code or both lack one. Two missing codes are equal, so neither is
            // smaller, and the dereference happens only when both are present.
            return code && *code < *o.code;
        }
    };
    // Never fails: an unknown item code yields the key without a code, so its sums are still
    // reported.
    TypeKey typeOf(const QString &itemCode) const
    {
        const auto it = m_items.constFind(itemCode);
        return {it == m_items.cend() ? std::nullopt : it->typeCode, m_nullsLast};
    }
    // For an unknown code value() returns a default Item, hence an empty name; this lookup, like
    // the two below, adds nothing to the maps.
    QString typeName(const QString &itemCode) const { return m_items.value(itemCode).typeName; }
    QString itemName(const QString &itemCode) const { return m_items.value(itemCode).name; }
    QString unitName(const QString &unitCode) const { return m_units.value(unitCode); }

private:
    struct Item {
        std::optional<QString> typeCode;
        QString typeName, name;
    };
    bool m_nullsLast;
    QHash<QString, Item> m_items;
    QHash<QString, QString> m_units;
};

} // namespace

namespace takings {

// The position of a heading is its link to incomeFigures: heading i names figure i, seventeen of
// each. A heading added, removed or moved here needs the same change there, or the amounts appear
// under the wrong names. The list is built once, on the first call.
const QList<Heading> &incomeHeadings()
{
    static const QList<Heading> headings = [] {
        const char *names[] = {"项目金额", "赠送金额", "项目折扣", "服务费",   "总金额",     "总额折扣",     "抹零金额",
                               "应收金额", "收押金",   "已结押金", "未结押金", "储物柜租金", "私教购买",     "钱包充值金额",
                               "会费充值金额", "退卡金额", "损益金额"};
        QList<Heading> list;
        // Codes run 10, 20 and so on up to 170, so 抹零金额 in seventh place gets "70". A name
        // inserted in the middle shifts the codes after it, and with them the Field columns of
        // pro_SYJB.
        int code = 10;
        for (const char *n : names) {
            list.append({QString::number(code), QString::fromUtf8(n)});
            code += 10;
        }
        return list;
    }();
    return headings;
}

// Appends the seventeen figures block by block: eight from checkouts, three from deposits, then
// rent, coaching, two for top-ups and two for refunds. Each block dates its rows by its own
// columns, so the same scope picks a checkout by when it was settled and a journal row by its
// vouDate.
QList<Money> incomeFigures(const Database &db, const Scope &s)
{
    // When a report calls this for several periods, its own snapshot is already open and this one
    // merely joins it.
    ReadSnapshot snapshot(db);
    QList<Money> out;
    {
        // A checkout belongs to the day, shift and user of its settlement.
        Conditions c = scoped(s, QStringLiteral("c.CheckOutDateTime"), DayColumn::DateTime, QStringLiteral("c.BanCiCode"),
                              QStringLiteral("c.CheckOutUser"));
        c.clause(kSettled);
        // Fills headings 10 to 80, ending with the amount due, which is computed for each row and
        // then summed.
        out << sums(db,
                    {QStringLiteral("c.ItemMoney"), QStringLiteral("c.ItemMoneyisGive"), QStringLiteral("c.ItemDiscountMoney"),
                     QStringLiteral("c.HWFTotal"), QStringLiteral("c.TotalMoney"), QStringLiteral("c.TotalMoneyTotalDiscountMoney"),
                     QStringLiteral("c.LtGiveMoney"), kAmountDue},
                    QStringLiteral("SY_CheckOrder c"), c);
    }
    {
        // Deposits are read twice because taking and settling one are separate events. This first
        // pass counts a deposit on the day, shift and user that took it.
        const Conditions c = scoped(s, QStringLiteral("d.vouDate"), DayColumn::Date, QStringLiteral("d.BanCiCode"),
                                    QStringLiteral("d.CreateUser"));
        // The second sum is the part of these same deposits that is still unsettled now, whatever
        // the scope's last day: a settled one contributes 0.
        const QList<Money> taken = sums(
            db, {QStringLiteral("d.CheckoutMoney"), QStringLiteral("CASE WHEN COALESCE(d.isCheckout, 'n') = 'y' THEN 0 ELSE d.CheckoutMoney END")},
            QStringLiteral("SY_OrderDeposita d"), c);
        // Settled deposits count where they were settled, through the columns of the settlement. A
        // deposit of 300 taken on Monday and settled on Tuesday gives Monday 300 taken and 0
        // settled, Tuesday 0 taken and 300 settled, so within one day settled plus unsettled need
        // not equal taken.
        Conditions settled = scoped(s, QStringLiteral("d.CheckOutDateTime"), DayColumn::DateTime, QStringLiteral("d.CheckBanCiCode"),
                                    QStringLiteral("d.CheckOutUser"));
        settled.clause(QStringLiteral("COALESCE(d.isCheckout, 'n') = 'y'"));
        // The order is taken, settled, unsettled, as headings 90, 100 and 110 stand; the two sums
        // of the first pass are therefore split around the settled one.
        out << taken.at(0) << sums(db, {QStringLiteral("d.CheckoutMoney")}, QStringLiteral("SY_OrderDeposita d"), settled).at(0)
            << taken.at(1);
    }
    // from names the journal row j.
    const auto journal = [&](const QString &from, const QStringList &expressions, const QString &kindClause) {
        // Shared by the four blocks below, which differ in table, expressions and kind but name
        // the day, shift and user columns alike.
        Conditions c = scoped(s, QStringLiteral("j.vouDate"), DayColumn::Date, QStringLiteral("j.BanCiCode"), QStringLiteral("j.CreateUser"));
        // Coaching purchases pass no kind, so each row in scope counts there; the other blocks
        // read tables that hold several kinds and must filter.
        if (!kindClause.isEmpty())
            c.clause(kindClause);
        return sums(db, expressions, from, c);
    };
    // Each rent on the day, shift and desk that charged it: a renewal's on the renewal's.
    out << journal(takings::lockerRentFrom(), {QStringLiteral("-j.AddMoney")}, QStringLiteral("j.bill_no = 'XF'"));
    out << journal(QStringLiteral("SY_PrivateTeach j"), {QStringLiteral("j.MoneyTotal")}, QString());
    // The bonus is part of AddMoney and is taken out here, so that the wallet figure is what the
    // member paid: 600 added with a bonus of 100 counts as 500. The fee is a figure of its own.
    out << journal(QStringLiteral("HY_Cardio j"), {QStringLiteral("j.AddMoney - COALESCE(j.ZsMoney, 0)"), QStringLiteral("j.AddShipFree")},
                   QStringLiteral("j.bill_no = 'CZ'"));
    // One call gives the last two headings, the refunded money and the gain or loss booked with
    // it.
    out << journal(QStringLiteral("HY_CardWeiHu j"), {QStringLiteral("j.TkMoney"), QStringLiteral("j.SyMoney")},
                   QStringLiteral("j.bill_no = '06'"));
    return out;
}

// Returns the text alone; the caller binds the values of its own WHERE. That WHERE stands inside
// the inner query, so it may use the aliases of itemLineFrom, or those of the from text given
// instead. A replacement must start with a space and FROM and must name the line d.
QString itemSalesStatement(const Database &db, const QString &where, const QString &from)
{
    QStringList figures;
    // The figures are named in the inner query by itemFigures and picked up below by the names in
    // itemSalesColumns, so a name missing from one of the two lists makes the statement fail.
    for (const ItemFigure &f : itemFigures())
        figures << db.dialect().moneySum(f.expression) + QStringLiteral(" AS ") + QLatin1String(f.name);
    // The lines are summed by item and unit (each names one item type, item and unit), and
    // the names are joined to the sums, not to every line.
    QStringList sums;
    // The first six columns are the codes and names written out below; the figures start at index
    // 6 with "number".
    for (qsizetype i = 6; i < itemSalesColumns().size(); ++i)
        sums << QStringLiteral("s.") + itemSalesColumns().at(i);
    // The outer joins are LEFT JOINs, so the sales of an item deleted since stay in the list
    // without a name. An item sold in two units gives two rows. ItemNames repeats this ORDER BY in
    // the program, so a change of order here belongs there as well.
    return QStringLiteral("SELECT i.ItemTypeCode, t.ItemTypeName, s.ItemCode, i.ItemName, s.UnitCode, u.UnitName, ")
           + sums.join(QStringLiteral(", "))
           + QStringLiteral(" FROM (SELECT d.ItemCode, d.UnitCode, ") + figures.join(QStringLiteral(", "))
           + (from.isEmpty() ? itemLineFrom() : from) + u' ' + where
           + QStringLiteral(" GROUP BY d.ItemCode, d.UnitCode) s"
                            " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = s.ItemCode"
                            " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                            " LEFT JOIN Sp_Unit u ON u.UnitCode = s.UnitCode"
                            " ORDER BY i.ItemTypeCode, s.ItemCode, s.UnitCode");
}

// Groups the payment lines of one source by method. In each source p is the payment line and h its
// document; the scope applies to the document, since the day, shift and user are taken from there.
Statement paymentTotals(const Database &db, PaymentSource source, const Scope &scope)
{
    Conditions c;
    QString from;
    // The sources differ in what dates a payment: the settlement's date-time for checkouts, the
    // document date for top-ups and deposits. Only checkouts need a further test, because an order
    // can have its row before it is settled.
    switch (source) {
    case PaymentSource::Checkouts:
        c = scoped(scope, QStringLiteral("h.CheckOutDateTime"), DayColumn::DateTime, QStringLiteral("h.BanCiCode"),
                   QStringLiteral("h.CheckOutUser"));
        c.clause(QStringLiteral("COALESCE(h.isCheckOut, 'n') = 'y'"));
        from = QStringLiteral("SY_CheckDetail p JOIN SY_CheckOrder h ON h.vouCode = p.vouCode");
        break;
    case PaymentSource::TopUps:
        c = scoped(scope, QStringLiteral("h.vouDate"), DayColumn::Date, QStringLiteral("h.BanCiCode"), QStringLiteral("h.CreateUser"));
        // The inner join limits the journal to rows that have payment lines, so no test of the
        // kind is made here.
        from = QStringLiteral("HY_CardioDetail p JOIN HY_Cardio h ON h.vouCode = p.vouCode");
        break;
    case PaymentSource::Deposits:
        c = scoped(scope, QStringLiteral("h.vouDate"), DayColumn::Date, QStringLiteral("h.BanCiCode"), QStringLiteral("h.CreateUser"));
        from = QStringLiteral("SY_OrderDepositaDetail p JOIN SY_OrderDeposita h ON h.vouCode = p.vouCode");
        break;
    }
    // The WHERE text stands directly before GROUP BY and must end with a space of its own. A
    // method no longer in Sys_CheckoutType keeps its total and has a NULL name. The three texts
    // are put in by one arg call, so a percent sign in one of them is not taken for a marker.
    return {QStringLiteral("SELECT p.CheckoutTypeCode, x.CheckoutTypeName, %1 AS CheckoutMoney FROM %2"
                           " LEFT JOIN Sys_CheckoutType x ON x.CheckoutTypeCode = p.CheckoutTypeCode %3"
                           "GROUP BY p.CheckoutTypeCode, x.CheckoutTypeName ORDER BY p.CheckoutTypeCode")
                .arg(db.dialect().moneySum(QStringLiteral("p.CheckoutMoney")), from, c.where()),
            c.params()};
}

// Joins more than the figures need so that a caller's condition can name the item, its type, the
// unit, the order, the member or the card type. LEFT JOINs keep lines without a member or with a
// deleted item. The joined codes must be unique: a second match would count the line twice.
QString itemLineFrom()
{
    return QStringLiteral(" FROM SY_OrderDetail d"
                          " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode"
                          " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                          " LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode"
                          " LEFT JOIN SY_OpenOrder o ON o.vouCode = d.vouCode"
                          " LEFT JOIN HY_Member m ON m.CardCode = o.CardCode"
                          " LEFT JOIN HY_CardType ct ON ct.CardTypeCode = m.CardTypeCode");
}

// The order is a contract with two users: itemSalesStatement takes the names from index 6 on as
// its figures, and Pro_XmShiShouFenXi puts six codes and names before the stored figures.
// ItemMoney, second among the figures, is also what Pro_CWSSPH reads at index 1 of a Lines row.
QStringList itemSalesColumns()
{
    return {QStringLiteral("ItemTypeCode"), QStringLiteral("ItemTypeName"), QStringLiteral("ItemCode"), QStringLiteral("ItemName"),
            QStringLiteral("UnitCode"), QStringLiteral("UnitName"), QStringLiteral("number"), QStringLiteral("ItemMoney"),
            QStringLiteral("GiveMoney"), QStringLiteral("zkMoney"), QStringLiteral("PriceMoney"), QStringLiteral("MoneyTotal"),
            QStringLiteral("JiCinumber"), QStringLiteral("JCKMoneyTotal"), QStringLiteral("ShiDuannumber"), QStringLiteral("SDKMoneyTotal"),
            QStringLiteral("XsMoneyTotal"), QStringLiteral("SsMoneyTotal")};
}

// Written without an alias; the card type reports put "m." in front when they turn the condition
// into SQL.
QStringList cardConditionColumns() { return {QStringLiteral("MemberType"), QStringLiteral("CardTypeCode")}; }

// These names carry their aliases, so a statement that uses such a condition must call the top-up
// journal a and the member b, as those of pro_CzShouRuTotal do.
QStringList topUpConditionColumns()
{
    return {QStringLiteral("a.bill_no"), QStringLiteral("a.vouDate"), QStringLiteral("a.CardCode"), QStringLiteral("b.MemberName"),
            QStringLiteral("a.MemberType"), QStringLiteral("a.CreateUser"), QStringLiteral("a.SalePnl"), QStringLiteral("a.CardTypeCode")};
}

} // namespace takings

// Gives one row for each heading, also when its figure is zero, numbered from 1: the first row has
// OrderID 1 and code "10". The range is summed as a whole, not day by day.
ResultSet pro_YYRiShouRu(const Database &db, const QDate &from, const QDate &to, const QString &shift, const QString &user)
{
    const QList<Money> figures = takings::incomeFigures(db, {from, to, shift, user});
    ResultSet rs;
    rs.columns = {QStringLiteral("OrderID"), QStringLiteral("ItemCode"), QStringLiteral("ItemName"), QStringLiteral("ItemMoney")};
    const QList<takings::Heading> &headings = takings::incomeHeadings();
    for (int i = 0; i < headings.size(); ++i)
        rs.rows << QVariantList{qlonglong(i + 1), headings.at(i).code, headings.at(i).name, cell(figures.at(i))};
    return rs;
}

// The same figures turned sideways: one row for one day, with a column for each heading.
ResultSet pro_SYJB(const Database &db, const QDate &day, const QString &shift, const QString &user)
{
    // The day is both ends of the scope, which includes its last day.
    const QList<Money> figures = takings::incomeFigures(db, {day, day, shift, user});
    ResultSet rs;
    rs.columns << QStringLiteral("CheckDate");
    // Column names come from the heading codes, Field10 to Field170, in the order in which
    // moneyRow puts the figures below.
    for (const takings::Heading &h : takings::incomeHeadings())
        rs.columns << QStringLiteral("Field") + h.code;
    rs.rows << (QVariantList{day} + moneyRow(figures));
    return rs;
}

// Lists one row for each day that has a checkout figure: nine checkout sums, ten payment methods,
// the other methods together, and the total paid. Days without checkouts are left out, not shown
// as zeros.
ResultSet pro_YYShouRuHz(const Database &db, const QDate &from, const QDate &to)
{
    // The order here is the order of the columns after Field100. A method added to the list gets
    // its own column and leaves the "other" one, because the counts below follow the array's size.
    static const PaymentColumn payments[] = {
        {"Field110", "Cash"},       {"Field120", "BankCard"}, {"Field130", "CreditCard"}, {"Field140", "CzCard"},
        {"Field150", "GuaZhang"},   {"Field151", "CashCoupon"}, {"Field152", "Cheque"},   {"Field153", "QianDan"},
        {"Field154", "JiCiCard"},   {"Field155", "ShiDuanCard"},
    };
    // Field10 .. Field100 are the first nine checkout sums (RealMoney is not shown).
    const int checkoutColumns = 9;
    using takings::Grain;
    using takings::Source;
    // Must stay ahead of the snapshot: while one is open on the connection, a write of its own may
    // not begin, and on PostgreSQL the snapshot is read only.
    takings::storeClosedPeriods(db, {Source::Checkouts, Source::CheckoutPayments}, from, to, Grain::Day);
    ReadSnapshot snapshot(db);
    QMap<QDate, QList<Money>> days; // day -> checkout sums, then the payment columns
    // One more than the named methods, for the rest: 10 + 1 = 11.
    const int paymentCount = int(std::size(payments)) + 1;
    // Each day starts with its nine sums followed by eleven zeros, twenty values in all, so the
    // payment loop can add by index. The map also puts the days in order.
    for (const takings::FigureRow &r : takings::figures(db, Source::Checkouts, from, to, Grain::Day))
        days.insert(r.day, r.values.mid(0, checkoutColumns) + QList<Money>(paymentCount));
    for (const takings::FigureRow &r : takings::figures(db, Source::CheckoutPayments, from, to, Grain::Day)) {
        auto it = days.find(r.day);
        // Payments are added only to days that have a checkout row; nothing else creates a row
        // here.
        if (it == days.end())
            continue;
        const QString code = r.key1.trimmed();
        // Assumes the last column and replaces it when a named code matches. "BankCard" is entry
        // 1, so it is added at index 9 + 1 = 10 of the day's list.
        int column = paymentCount - 1; // other methods
        for (int i = 0; i < int(std::size(payments)); ++i)
            if (code == QLatin1String(payments[i].code))
                column = i;
        (*it)[checkoutColumns + column] += r.values.at(0);
    }
    ResultSet rs;
    rs.columns = {QStringLiteral("CheckDate"), QStringLiteral("Field10"), QStringLiteral("Field20"), QStringLiteral("Field30"),
                  QStringLiteral("Field40"), QStringLiteral("Field60"), QStringLiteral("Field70"), QStringLiteral("Field80"),
                  QStringLiteral("Field90"), QStringLiteral("Field100")};
    for (const PaymentColumn &p : payments)
        rs.columns << QLatin1String(p.field);
    rs.columns << QStringLiteral("Field160") << QStringLiteral("Field170");
    // The payment columns begin at index 9, so the inner loop sums what was paid and leaves out
    // the checkout sums before it. With the date in front and this total behind, a row has 1 + 20
    // + 1 = 22 cells, as many as the columns.
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        Money paid;
        for (int i = checkoutColumns; i < it->size(); ++i)
            paid += it->at(i);
        rs.rows << (QVariantList{it.key()} + moneyRow(*it) + QVariantList{cell(paid)});
    }
    return rs;
}

// Compares day, month to date and year to date with the same three periods one year earlier,
// heading by heading.
ResultSet pro_YYJCFX(const Database &db, const QDate &day)
{
    // Going back a year from 29 February lands on 28 February, as QDate has no such day in a
    // common year.
    QDate lastDay = day.addYears(-1);
    // A month's last day is compared with the last day of that month a year ago. For 28 February
    // 2025 the step back gives 28 February 2024, and this moves it to the 29th, so that two
    // complete months are compared.
    if (day.day() == day.daysInMonth())
        lastDay = QDate(lastDay.year(), lastDay.month(), lastDay.daysInMonth());
    const auto monthStart = [](const QDate &d) { return QDate(d.year(), d.month(), 1); };
    const auto yearStart = [](const QDate &d) { return QDate(d.year(), 1, 1); };
    // Holds the six periods to one state of the data. Without it a checkout settled between two
    // calls could be in the year's figure and missing from the day's.
    ReadSnapshot snapshot(db);
    // Stands in the order of the six amount columns; the growth rate below relies on index 2 being
    // this year to date and index 5 last year to date.
    const QList<QList<Money>> periods{
        takings::incomeFigures(db, {day, day, {}, {}}),
        takings::incomeFigures(db, {monthStart(day), day, {}, {}}),
        takings::incomeFigures(db, {yearStart(day), day, {}, {}}),
        takings::incomeFigures(db, {lastDay, lastDay, {}, {}}),
        takings::incomeFigures(db, {monthStart(lastDay), lastDay, {}, {}}),
        takings::incomeFigures(db, {yearStart(lastDay), lastDay, {}, {}}),
    };
    ResultSet rs;
    rs.columns = {QStringLiteral("OrderID"),         QStringLiteral("ItemCode"),          QStringLiteral("ItemName"),
                  QStringLiteral("ItemMoney"),       QStringLiteral("MonthItemMoney"),    QStringLiteral("YearItemMoney"),
                  QStringLiteral("LastItemMoney"),   QStringLiteral("LastMonthItemMoney"), QStringLiteral("LastYearItemMoney"),
                  QStringLiteral("YearGrowthRate")};
    const QList<takings::Heading> &headings = takings::incomeHeadings();
    for (int i = 0; i < headings.size(); ++i) {
        QVariantList row{qlonglong(i + 1), headings.at(i).code, headings.at(i).name};
        for (const QList<Money> &p : periods)
            row << cell(p.at(i));
        const Money year = periods.at(2).at(i), last = periods.at(5).at(i);
        // Growth is a text. From 100000 to 120000 it is 20000 × 100 / 100000 = 20 percent, written
        // with two decimals. A zero last year leaves the cell empty, since no rate can be formed
        // from it.
        row << (last.isZero() ? QString() : (year - last).timesRatio(Money::fromWhole(100), last).toString(2) + u'%');
        rs.rows << row;
    }
    return rs;
}

// Sets what was received, by payment method, against what it was received for: item revenue with
// its adjustments, top-ups, deposits, rent and coaching. The two sides are independent lists laid
// next to each other, so a debit and a credit in the same row are not related; what should
// correspond are the two totals.
ResultSet Pro_CWSSPH(const Database &db, const QDate &from, const QDate &to)
{
    using takings::Grain;
    using takings::Source;
    // Names each source read through figures below, and runs before the snapshot for the same
    // reason as in pro_YYShouRuHz. A source added to the report belongs in this list too.
    takings::storeClosedPeriods(db,
                                {Source::CheckoutPayments, Source::TopUpPayments, Source::DepositPayments, Source::LockerHire, Source::Coaching,
                                 Source::Lines, Source::Checkouts, Source::TopUps, Source::Deposits},
                                from, to, Grain::Range);
    ReadSnapshot snapshot(db);
    // One entry of either side; the debit and credit halves of a row are both filled from it.
    struct Line {
        QString code, name;
        Money amount;
    };
    // The range's sums of a source without a key.
    const auto totals = [&](Source source, int count) {
        // Adds up whatever rows the range yields, so an empty range gives zeros. The count may not
        // exceed the number of values in a row of that source.
        QList<Money> out(count);
        for (const takings::FigureRow &r : takings::figures(db, source, from, to, Grain::Range))
            for (int i = 0; i < count; ++i)
                out[i] += r.values.at(i);
        return out;
    };
    // Debits: receipts by payment method, in the methods' order.
    QMap<QString, Money> receipts;
    // The three sources are merged by method: cash of 100 from checkouts, 200 from top-ups and 50
    // from deposits becomes one line of 350.
    for (Source source : {Source::CheckoutPayments, Source::TopUpPayments, Source::DepositPayments})
        for (const takings::FigureRow &r : takings::figures(db, source, from, to, Grain::Range))
            receipts[r.key1.trimmed()] += r.values.at(0);
    // Locker hire and coaching purchases are charged to the member's stored-value card, on
    // the days and with the totals the income headings count them.
    const Money lockerHire = totals(Source::LockerHire, 1).at(0);
    const Money coaching = totals(Source::Coaching, 1).at(0);
    // The test avoids a stored-value line of zero in a range with neither rent nor coaching. Both
    // amounts appear again among the credits, so they raise the two sides equally.
    if (!lockerHire.isZero() || !coaching.isZero())
        receipts[QStringLiteral("CzCard")] += lockerHire + coaching;
    // The money paid back at refunds leaves the takings as 收银交班 counts it: on both sides,
    // as what was received and as the stored value and fees given back. Few rows: read as
    // they are.
    const Money refunds = [&] {
        // Reads the journal directly, with the same kind and day column as the refund heading of
        // incomeFigures but for any shift and user.
        Conditions c;
        c.clause(QStringLiteral("j.bill_no = '06'"));
        c.fromDay(QStringLiteral("j.vouDate"), from, DayColumn::Date).toDay(QStringLiteral("j.vouDate"), to, DayColumn::Date);
        return sums(db, {QStringLiteral("j.TkMoney")}, QStringLiteral("HY_CardWeiHu j"), c).at(0);
    }();
    QList<Line> debits;
    QHash<QString, QString> names;
    // A hash has no order of its own, so the sequence of the methods is kept in a list beside it.
    QStringList order;
    for (const QVariantList &r : fetch(db, QStringLiteral("SELECT CheckoutTypeCode, CheckoutTypeName FROM Sys_CheckoutType ORDER BY OrderID, CheckoutTypeCode"), {})) {
        names.insert(value::trimmed(r.at(0)), value::text(r.at(1)));
        order << value::trimmed(r.at(0));
    }
    for (const QString &code : receipts.keys())
        if (!order.contains(code))
            order << code; // a method deleted since: its total stays, with an empty name
    // Methods that received nothing in the range get no line, while one whose receipts cancel out
    // to zero still does.
    for (const QString &code : order)
        if (receipts.contains(code))
            debits.append({code, names.value(code), receipts.value(code)});
    // Entered as a negative debit, and again with the same sign and amount among the credits, so a
    // refund lowers both totals alike.
    if (!refunds.isZero())
        debits.append({QStringLiteral("TK"), QStringLiteral("退卡金额"), -refunds});

    // Credits: revenue by the item type the items have now, then the checkouts' adjustments,
    // top-ups and deposits.
    QList<Line> credits;
    {
        const ItemNames items(db);
        // The key sorts the types as the database would. Items without a type and items deleted
        // since share one line with an empty code and name, so their revenue is still part of the
        // total.
        QMap<ItemNames::TypeKey, Line> byType;
        for (const takings::FigureRow &r : takings::figures(db, Source::Lines, from, to, Grain::Range)) {
            const ItemNames::TypeKey type = items.typeOf(r.key1);
            Line &line = byType[type];
            line.code = type.code.value_or(QString());
            // Set again for each item of the type, which does no harm: the name belongs to the
            // type, and only the amount accumulates.
            line.name = items.typeName(r.key1);
            line.amount += r.values.at(1); // ItemMoney: Σ ItemPrice × number
        }
        credits = byType.values();
    }
    // Eleven sums are needed because the last one used, the rounding to cents, is at index 10.
    const QList<Money> checkout = totals(Source::Checkouts, 11);
    // HWFTotal, ItemMoneyisGive, ItemDiscountMoney, TotalMoneyTotalDiscountMoney, LtGiveMoney,
    // YaJiMoney, RealMoney
    const QList<Money> adjustments{checkout.at(3), checkout.at(1), checkout.at(2), checkout.at(5), checkout.at(6), checkout.at(8), checkout.at(9)};
    // Taken before the adjustments are appended, while the credits hold item revenue alone; later
    // it would count them twice.
    Money revenue;
    for (const Line &l : std::as_const(credits))
        revenue += l.amount;
    // The checkout computes exact figures (the lines' money, a rate's service fee and bill
    // discount to four decimals) but the customer pays its amount due to the cent
    // (RealMoney, with the deduction money). What rounding to cents leaves is at most half a
    // cent for the item money and half a cent for the amount due of each checkout; anything
    // else between what was paid and the lines is a checkout whose figures disagree with its
    // lines, shown as a difference of its own.
    const Money exact = revenue + adjustments.at(0) - adjustments.at(1) - adjustments.at(2) - adjustments.at(3)
                        - adjustments.at(4) - adjustments.at(5);
    const Money centRounding = checkout.at(10);
    // Whatever the lines, the adjustments and the rounding do not explain. With exact 105.125,
    // paid 105.13 and a rounding of 0.005 the difference is 0. By this definition exact, rounding
    // and difference always add up to the amount really paid, which is how the checkout part of
    // the credits is made to meet it.
    const Money difference = adjustments.at(6) - exact - centRounding;
    const QList<Money> topUpSums = totals(Source::TopUps, 2);
    const Money deposits = totals(Source::Deposits, 1).at(0);
    // The service fee is added, while the five lines after it are entered as negatives, so the
    // credit column can be summed as it stands. The signs must match those used for the exact
    // amount above.
    credits.append({QStringLiteral("HWF"), QStringLiteral("服务费"), adjustments.at(0)});
    credits.append({QStringLiteral("ZS"), QStringLiteral("赠送金额"), -adjustments.at(1)});
    credits.append({QStringLiteral("ZK"), QStringLiteral("项目折扣"), -adjustments.at(2)});
    credits.append({QStringLiteral("ZEZK"), QStringLiteral("总额折扣"), -adjustments.at(3)});
    credits.append({QStringLiteral("ML"), QStringLiteral("抹零金额"), -adjustments.at(4)});
    credits.append({QStringLiteral("YJCD"), QStringLiteral("押金冲抵"), -adjustments.at(5)});
    credits.append({QStringLiteral("FW"), QStringLiteral("分位舍入"), centRounding});
    // Appears only when there is something to explain; the other adjustment lines are shown even
    // at zero.
    if (!difference.isZero())
        credits.append({QStringLiteral("JZCY"), QStringLiteral("结账差额"), difference});
    credits.append({QStringLiteral("CZ"), QStringLiteral("钱包充值"), topUpSums.at(0)});
    credits.append({QStringLiteral("HF"), QStringLiteral("会费充值"), topUpSums.at(1)});
    credits.append({QStringLiteral("YJ"), QStringLiteral("收押金"), deposits});
    credits.append({QStringLiteral("CWG"), QStringLiteral("储物柜租金"), lockerHire});
    credits.append({QStringLiteral("SJ"), QStringLiteral("私教购买"), coaching});
    if (!refunds.isZero())
        credits.append({QStringLiteral("TK"), QStringLiteral("退卡金额"), -refunds});

    ResultSet rs;
    rs.columns = {QStringLiteral("ID"),    QStringLiteral("ItemCode"),    QStringLiteral("ItemName"),    QStringLiteral("ItemMoney"),
                  QStringLiteral("DF_ID"), QStringLiteral("DF_ItemCode"), QStringLiteral("DF_ItemName"), QStringLiteral("DF_ItemMoney")};
    // The longer side sets the number of rows.
    const int n = int(std::max(debits.size(), credits.size()));
    for (int i = 0; i < n; ++i) {
        QVariantList row;
        // The debit goes first, as in the column names. A side that has run out still adds four
        // empty cells, or the credit cells would slide into the debit columns; empty is used
        // rather than 0 so that no line seems to exist.
        for (const QList<Line> *side : {&debits, &credits}) {
            if (i < side->size())
                row << qlonglong(i + 1) << side->at(i).code << side->at(i).name << cell(side->at(i).amount);
            else
                row << QVariant() << QVariant() << QVariant() << QVariant();
        }
        rs.rows << row;
    }
    return rs;
}

// Lists top-ups, their payments and refunds by day. Three statements each give a part of a day and
// meet in one map, so a day with nothing but a refund also gets its row. The days are limited by
// the terms of the condition.
ResultSet pro_CzShouRuTotal(const Database &db, const QDate &, const QDate &, const ProcedureCondition &condition)
{
    // The condition's terms but its journal kind: the top-up rows, then the refund rows.
    const auto terms = [&](const QString &kind, Params &params) -> QString {
        // Rebuilds the condition for one journal kind. A kind chosen by the caller is dropped, in
        // any letter case, because combined with the fixed one it could leave the top-up part or
        // the refund part without rows. The other terms are kept, and their values go to params in
        // the order of the text.
        ProcedureCondition c(takings::topUpConditionColumns());
        c.add(QStringLiteral("a.bill_no"), ProcedureCondition::Op::Equal, kind);
        for (const ProcedureCondition::Term &t : condition.terms())
            if (t.column.compare(QLatin1String("a.bill_no"), Qt::CaseInsensitive) != 0)
                c.add(t.column, t.op, t.value);
        return QStringLiteral("WHERE 1 = 1") + c.sql(params) + u' ';
    };
    static const PaymentColumn payments[] = {{"Cash", "Cash"},         {"BankCard", "BankCard"}, {"CreditCard", "CreditCard"},
                                             {"CashCoupon", "CashCoupon"}, {"Cheque", "Cheque"},   {"QianDan", "QianDan"}};
    const int paymentCount = int(std::size(payments)) + 1;
    // The member is joined only so that the condition can test the name. As a LEFT JOIN it keeps
    // the top-ups of cards that have been deleted.
    const QString journal = QStringLiteral("HY_Cardio a LEFT JOIN HY_Member b ON b.CardCode = a.CardCode");
    ReadSnapshot snapshot(db);

    // Collects one day's part of each of the three statements; what a statement does not deliver
    // stays zero.
    struct Day {
        QVariant date;
        Money add, bonus, fee, refund, gain;
        QList<Money> paid;
    };
    QMap<QString, Day> days;
    // Finds a day or creates it, so the three blocks do not depend on which of them meets the day
    // first.
    const auto dayOf = [&](const QVariant &v) -> Day & {
        Day &d = days[dayKey(v)];
        // An invalid date marks an entry just made. A QVariant that holds a QDate is valid even
        // when that date is null, so the payment columns are added once and do not grow on later
        // visits.
        if (!d.date.isValid()) {
            d.date = value::date(v).value_or(QDate());
            for (int i = 0; i < paymentCount; ++i)
                d.paid << Money();
        }
        return d;
    };
    {
        Params params;
        const QString where = terms(QStringLiteral("CZ"), params);
        for (const QVariantList &r : fetch(db, QStringLiteral("SELECT a.vouDate, %1, %2, %3 FROM %4 %5GROUP BY 1")
                                                   .arg(db.dialect().moneySum(QStringLiteral("a.AddMoney")),
                                                        db.dialect().moneySum(QStringLiteral("a.ZsMoney")),
                                                        db.dialect().moneySum(QStringLiteral("a.AddShipFree")), journal, where),
                                           params)) {
            // Assigned rather than added: the statement groups by the date, so a day arrives once.
            Day &d = dayOf(r.at(0));
            d.add = money(r.at(1));
            d.bonus = money(r.at(2));
            d.fee = money(r.at(3));
        }
    }
    {
        Params params;
        const QString where = terms(QStringLiteral("CZ"), params);
        for (const QVariantList &r : fetch(db, QStringLiteral("SELECT a.vouDate, p.CheckoutTypeCode, %1 FROM HY_CardioDetail p"
                                                              " JOIN HY_Cardio a ON a.vouCode = p.vouCode"
                                                              " LEFT JOIN HY_Member b ON b.CardCode = a.CardCode %2GROUP BY 1, 2")
                                                   .arg(db.dialect().moneySum(QStringLiteral("p.CheckoutMoney")), where),
                                           params)) {
            Day &d = dayOf(r.at(0));
            const QString code = value::trimmed(r.at(1));
            // Unlike the sums above, this one accumulates, because several methods without a
            // column of their own can fall into the last one on the same day.
            int column = paymentCount - 1;
            for (int i = 0; i < int(std::size(payments)); ++i)
                if (code == QLatin1String(payments[i].code))
                    column = i;
            d.paid[column] += money(r.at(2));
        }
    }
    {
        Params params;
        const QString where = terms(QStringLiteral("TK"), params);
        // The amounts come from the maintenance row that the journal row points to through
        // lvouCode. The inner join leaves out a refund without such a row. The condition still
        // applies to the journal and the member.
        for (const QVariantList &r : fetch(db, QStringLiteral("SELECT a.vouDate, %1, %2 FROM %3 JOIN HY_CardWeiHu w ON w.vouCode = a.lvouCode"
                                                              " %4GROUP BY 1")
                                                   .arg(db.dialect().moneySum(QStringLiteral("w.TkMoney")),
                                                        db.dialect().moneySum(QStringLiteral("w.SyMoney")), journal, where),
                                           params)) {
            Day &d = dayOf(r.at(0));
            d.refund = money(r.at(1));
            d.gain = money(r.at(2));
        }
    }
    ResultSet rs;
    rs.columns = {QStringLiteral("vouDate"), QStringLiteral("AddMoney"), QStringLiteral("ZsMoney"), QStringLiteral("ScMoney"),
                  QStringLiteral("AddShipFree"), QStringLiteral("ScTotalMoney")};
    for (const PaymentColumn &p : payments)
        rs.columns << QLatin1String(p.field);
    rs.columns << QStringLiteral("QiTa") << QStringLiteral("JzTotalMoney") << QStringLiteral("TkMoney") << QStringLiteral("SyMoney");
    for (const Day &d : days) {
        // The total adds the seven payment columns, the other methods included. It is computed
        // from the payment lines, independently of the received amount next to it, so the two can
        // be compared.
        Money total;
        for (Money m : d.paid)
            total += m;
        // With 600 added, a bonus of 100 and a fee of 20, received is 500 and the total with the
        // fee is 520.
        const Money received = d.add - d.bonus;
        rs.rows << (QVariantList{d.date, cell(d.add), cell(d.bonus), cell(received), cell(d.fee), cell(received + d.fee)}
                    + moneyRow(d.paid) + QVariantList{cell(total), cell(d.refund), cell(d.gain)});
    }
    return rs;
}

// Splits each card type into cards issued from the first day on and older ones, and gives both the
// paid, bonus, spent and closing amounts; the older side also gets its opening balance. The sums,
// the count of new cards and the list of types share one condition text and bind its values each
// time.
ResultSet pro_CardTypeCzXf(const Database &db, const QDate &from, const QDate &to, const ProcedureCondition &condition)
{
    ReadSnapshot snapshot(db);
    Params params;
    const QString issue = issueDay(db);
    const QString cards = condition.sql(params, QStringLiteral("m."));
    // Per card type and side (1 new, 0 old): the journal sums up to the range's end.
    const QString inRange = QStringLiteral("j.vouDate >= ?");
    // Five sums in the order in which Side is filled: balance before the range, paid, bonus,
    // spent, balance at its end. Spending is stored as a negative amount and is negated to show it
    // as positive. The last sum needs no test of its own, as the WHERE clause already ends with
    // the range.
    const QStringList figures{
        QStringLiteral("CASE WHEN j.vouDate < ? THEN j.AddMoney ELSE 0 END"),
        // Paid as 充值收入汇总 counts it: the stored value bought and the fee of every card kind.
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'CZ' THEN COALESCE(j.AddMoney, 0) - COALESCE(j.ZsMoney, 0) + COALESCE(j.AddShipFree, 0)"
                       " ELSE 0 END")
            .arg(inRange),
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'CZ' THEN j.ZsMoney ELSE 0 END").arg(inRange),
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'XF' THEN -j.AddMoney ELSE 0 END").arg(inRange),
        QStringLiteral("j.AddMoney"),
    };
    QStringList select;
    for (const QString &f : figures)
        select << db.dialect().moneySum(f);
    // For a card without any issue day the comparison is NULL, which falls to ELSE, so the card
    // counts as old.
    const QString side = QStringLiteral("CASE WHEN %1 >= ? THEN 1 ELSE 0 END").arg(issue);
    // Bound in the order they stand: the side's day, the figures' days, the condition, the range's end.
    Params bound{from, from, from, from, from};
    // The issue day is compared with the last day itself, the journal with the day after it: for a
    // range ending on 31 March the values are 31 March and 1 April.
    bound << params << to << QDate(to.addDays(1));
    // Card by card, each card's rows through the journal's card index: SQLite (which has no
    // statistics) otherwise walks the journal's day index over all of its rows and looks each
    // card up, several times slower; its CROSS JOIN keeps the order, PostgreSQL plans it as
    // any join.
    const QString sumSql = QStringLiteral("SELECT m.CardTypeCode, %1 AS side, %2 FROM HY_Member m"
                                          " CROSS JOIN HY_Cardio j"
                                          " WHERE j.CardCode = m.CardCode%3 AND (%4 IS NULL OR %4 <= ?) AND j.vouDate < ?"
                                          " GROUP BY 1, 2")
                               .arg(side, select.join(QStringLiteral(", ")), cards, issue);
    // Money starts at zero, so a side without journal rows needs no special case.
    struct Side {
        Money last, received, bonus, spent, balance;
    };
    QHash<QString, std::array<Side, 2>> byType;
    for (const QVariantList &r : fetch(db, sumSql, bound)) {
        // Index 1 is the new side and 0 the old, as the statement numbers them. The type code is
        // trimmed here and again at the lookup below; both must be done alike or the type would
        // show zeros.
        Side &s = byType[value::trimmed(r.at(0))][value::integer(r.at(1)) == 1 ? 1 : 0];
        s.last = money(r.at(2));
        s.received = money(r.at(3));
        s.bonus = money(r.at(4));
        s.spent = money(r.at(5));
        s.balance = money(r.at(6));
    }
    // Counted apart from the sums because a card without a single journal row is missing from
    // those and must still count as new. The two days come before the condition's values, as in
    // the text.
    Params newParams{from, QDate(to.addDays(1))};
    newParams << params;
    QHash<QString, qlonglong> newCards;
    for (const QVariantList &r : fetch(db, QStringLiteral("SELECT m.CardTypeCode, COUNT(*) FROM HY_Member m WHERE %1 >= ? AND %1 < ?%2"
                                                          " GROUP BY m.CardTypeCode")
                                               .arg(issue, cards),
                                       newParams))
        newCards.insert(value::trimmed(r.at(0)), value::integer(r.at(1)));

    ResultSet rs;
    rs.columns = {QStringLiteral("OrderID"),          QStringLiteral("CardTypeCode"),     QStringLiteral("CardTypeName"),
                  QStringLiteral("NewCardNumber"),    QStringLiteral("NewCardSsMoney"),   QStringLiteral("NewCardZsMoney"),
                  QStringLiteral("NewCardScMoney"),   QStringLiteral("NewCardXfMoney"),   QStringLiteral("NewCardYuE"),
                  QStringLiteral("OldCardLastYuE"),   QStringLiteral("OldCardSsMoney"),   QStringLiteral("OldCardZsMoney"),
                  QStringLiteral("OldCardScMoney"),   QStringLiteral("OldCardXfMoney"),   QStringLiteral("OldCardYuE"),
                  QStringLiteral("CardSsMoneyTotal"), QStringLiteral("CardZsMoneyTotal"), QStringLiteral("CardScMoneyTotal"),
                  QStringLiteral("CardXfMoneyTotal"), QStringLiteral("CardYueETotal")};
    // The list of types drives the rows, so a type that has cards but no movement appears with
    // zeros, and one without a matching card is left out.
    for (const QVariantList &t : cardTypesWithCards(db, cards, params)) {
        const QString code = value::trimmed(t.at(1));
        const std::array<Side, 2> s = byType.value(code);
        const Side &nw = s[1], &old = s[0];
        // Four leading cells, five for the new cards, six for the old ones, which have the opening
        // balance in addition, and five totals: 20 cells for 20 columns. The third amount of each
        // group is paid plus bonus.
        rs.rows << (QVariantList{t.at(0), code, value::text(t.at(2)), newCards.value(code)}
                    + moneyRow({nw.received, nw.bonus, nw.received + nw.bonus, nw.spent, nw.balance, old.last, old.received,
                                old.bonus, old.received + old.bonus, old.spent, old.balance, nw.received + old.received,
                                nw.bonus + old.bonus, nw.received + nw.bonus + old.received + old.bonus, nw.spent + old.spent,
                                nw.balance + old.balance}));
    }
    return rs;
}

// Counts the cards of each type in six ways with one pass over the card rows and derives three
// rates from them. A card can be in several counts at once.
ResultSet pro_CardTypeSanLv(const Database &db, const QDate &from, const QDate &to, const ProcedureCondition &condition)
{
    ReadSnapshot snapshot(db);
    Params condParams;
    const QString cards = condition.sql(condParams, QStringLiteral("m."));
    const QString issue = issueDay(db);
    const QString noEnd = noEndDate(db);
    // The exclusive end of the range: journal rows are tested with "< after", which also covers
    // the last day.
    const QDate after = to.addDays(1);
    // Each measure a CASE over the card rows, its days bound in order.
    struct Measure {
        // Clause and values are kept together because the clauses repeat the same fragments with
        // different days. A question mark added to a clause needs its value at the same place in
        // its list.
        QString clause;
        Params params;
    };
    // A card's rows of one kind, found through the card's index: the kind is compared as a
    // text made from the column (bill_no || ''), which no index serves, because SQLite
    // (without statistics) would otherwise take the index by kind and day and walk every row
    // of the kind for each card.
    const QString refundedBefore = QStringLiteral("EXISTS (SELECT 1 FROM HY_CardWeiHu w WHERE w.CardCode = m.CardCode AND w.bill_no || '' = '06' AND w.vouDate < ?)");
    const QString journalIn = QStringLiteral("EXISTS (SELECT 1 FROM HY_Cardio j WHERE j.CardCode = m.CardCode AND j.bill_no || '' = '%1' AND j.vouDate >= ? AND j.vouDate < ?)");
    const QString upkeepIn = QStringLiteral("EXISTS (SELECT 1 FROM HY_CardWeiHu w WHERE w.CardCode = m.CardCode AND w.bill_no || '' = '%1' AND w.vouDate >= ? AND w.vouDate < ?)");
    // Alive before the first day: issued earlier or without an issue day, not refunded by then,
    // and without an end date or ending no sooner than that day. Its three values are the issue
    // limit, the refund limit and the end date limit.
    const QString aliveAtStart = QStringLiteral("(%1 IS NULL OR %1 < ?) AND NOT %2 AND (%3 OR m.CardEndDate >= ?)").arg(issue, refundedBefore, noEnd);
    // The same test with other days bound: the first two limits are the day after the range and
    // the last is its final day, so a card that ends on that final day is still alive.
    const QString aliveAtEnd = QStringLiteral("(%1 IS NULL OR %1 < ?) AND NOT %2 AND (%3 OR m.CardEndDate >= ?)").arg(issue, refundedBefore, noEnd);
    // The order is that in which the counts are unpacked below. Lost cards are those refunded in
    // the range or ending from its first day up to, but not including, its last: for March an end
    // date of 30 March is lost and 31 March is alive at the end. The fifth measure takes cards
    // alive at the end with neither spending in the journal nor an opened order in the range.
    const QList<Measure> measures{
        {aliveAtStart, {from, from, from}},
        {QStringLiteral("%1 >= ? AND %1 < ?").arg(issue), {from, after}},
        {aliveAtEnd, {after, after, to}},
        {QStringLiteral("(%1 IS NULL OR %1 < ?) AND (%2 OR %3)").arg(issue, journalIn.arg(QStringLiteral("CZ")), upkeepIn.arg(QStringLiteral("05"))),
         {from, from, after, from, after}},
        {aliveAtEnd + QStringLiteral(" AND NOT ") + journalIn.arg(QStringLiteral("XF"))
             + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SY_OpenOrder o WHERE o.CardCode = m.CardCode AND o.vouDate >= ? AND o.vouDate < ?)"),
         {after, after, to, from, after, from, after}},
        {QStringLiteral("(%1 OR (NOT %2 AND m.CardEndDate >= ? AND m.CardEndDate < ?))").arg(upkeepIn.arg(QStringLiteral("06")), noEnd),
         {from, after, from, to}},
    };
    QStringList select;
    Params params;
    for (const Measure &m : measures) {
        select << QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(m.clause);
        params << m.params;
    }
    // The condition stands after the SELECT list in the text, so its values follow those of the
    // measures.
    params << condParams;
    QHash<QString, QList<qlonglong>> counts;
    for (const QVariantList &r : fetch(db, QStringLiteral("SELECT m.CardTypeCode, %1 FROM HY_Member m WHERE 1 = 1%2 GROUP BY m.CardTypeCode")
                                               .arg(select.join(QStringLiteral(", ")), cards),
                                       params)) {
        QList<qlonglong> c;
        for (int i = 1; i < r.size(); ++i)
            c << value::integer(r.at(i));
        counts.insert(value::trimmed(r.at(0)), c);
    }
    ResultSet rs;
    rs.columns = {QStringLiteral("OrderID"),  QStringLiteral("CardTypeCode"), QStringLiteral("CardTypeName"), QStringLiteral("qcNumber"),
                  QStringLiteral("addNumber"), QStringLiteral("qmNumber"),    QStringLiteral("xkNumber"),     QStringLiteral("xkRate"),
                  QStringLiteral("xmNumber"),  QStringLiteral("xmRate"),      QStringLiteral("lsNumber"),     QStringLiteral("lsRate")};
    for (const QVariantList &t : cardTypesWithCards(db, cards, condParams)) {
        const QString code = value::trimmed(t.at(1));
        // Six zeros stand in for a type that has no counts, so the unpacking below never reads
        // past the list.
        const QList<qlonglong> c = counts.value(code, QList<qlonglong>(6, 0));
        // The second and third rates have different bases: xm is related to the cards at the end,
        // xk and ls to those at the start. With 200 at the start, 30 in xk give 15.00.
        const qlonglong qc = c.at(0), add = c.at(1), qm = c.at(2), xk = c.at(3), xm = c.at(4), ls = c.at(5);
        rs.rows << QVariantList{t.at(0), code, value::text(t.at(2)), qc, add, qm, xk, cell(percent(xk, qc)), xm,
                                cell(percent(xm, qm)), ls, cell(percent(ls, qc))};
    }
    return rs;
}

// Gives the columns and order of itemSalesStatement from the figures of the range instead of from
// each line, with the names added in the program.
ResultSet Pro_XmShiShouFenXi(const Database &db, const QDate &from, const QDate &to)
{
    using takings::Source;
    takings::storeClosedPeriods(db, {Source::Lines}, from, to, takings::Grain::Range);
    ReadSnapshot snapshot(db);
    const ItemNames items(db);
    // By item type, item and unit, as the item sales lists order them.
    using Key = std::tuple<ItemNames::TypeKey, QString, QString>;
    // The tuple compares type, then item, then unit, which is the ORDER BY of the statement. Item
    // and unit must be part of the key, or items of one type would replace each other.
    QMap<Key, QVariantList> rows;
    for (const takings::FigureRow &r : takings::figures(db, Source::Lines, from, to, takings::Grain::Range)) {
        const ItemNames::TypeKey type = items.typeOf(r.key1);
        // Six codes and names, to which the figures are appended in their stored order, so that
        // order has to match itemSalesColumns from index 6 on.
        QVariantList row{type.code.value_or(QString()), items.typeName(r.key1), r.key1, items.itemName(r.key1), r.key2, items.unitName(r.key2)};
        for (Money m : r.values)
            row << cell(m);
        // Replaces a row with the same key instead of adding to it, so this relies on one row for
        // each item and unit at the Range grain.
        rows.insert({type, r.key1, r.key2}, row);
    }
    ResultSet rs;
    rs.columns = takings::itemSalesColumns();
    rs.rows = rows.values();
    return rs;
}

// Numbers the days from 1 whatever the calendar date: 1 May to 3 May gives the suffixes 1, 2 and
// 3.
QStringList dayColumns(const QString &prefix, const QDate &from, const QDate &to)
{
    QStringList out;
    // Both ends count, hence the + 1. A range whose end is the day before its start, or earlier,
    // gives no columns.
    for (qint64 n = 1; n <= from.daysTo(to) + 1; ++n)
        out << prefix + QString::number(n);
    return out;
}

namespace {

// The day number (from 1) of a day value, 0 outside from..to.
int dayNumber(const QVariant &v, const QDate &from, const QDate &to)
{
    // A value that is no date is treated like one outside the range. Since real days start at 1,
    // callers can use 0 as "skip"; with a range from 1 May, 3 May gives 3.
    const std::optional<QDate> d = value::date(v);
    if (!d || *d < from || *d > to)
        return 0;
    return int(from.daysTo(*d)) + 1;
}

// The columns from first on are amounts, also where no row tells it (a range without sales).
void amountsFrom(ResultSet &rs, qsizetype first)
{
    // Call it after the columns are set, because the list is sized from them. The columns before
    // first keep an invalid type, which leaves the decision to their values.
    rs.types = QList<QMetaType>(rs.columns.size());
    for (qsizetype i = first; i < rs.columns.size(); ++i)
        rs.types[i] = QMetaType::fromType<Money>();
}

} // namespace

// Shows the headings as rows and the days as columns. The figures are computed once for each day,
// so the number of statements grows with the length of the range.
ResultSet pro_YYDuiBiFx(const Database &db, const QDate &from, const QDate &to)
{
    ReadSnapshot snapshot(db);
    QList<QList<Money>> days;
    // A range that ends before it starts skips the loop, and each row then holds the heading
    // alone, in step with dayColumns.
    for (QDate d = from; d <= to; d = d.addDays(1))
        days << takings::incomeFigures(db, {d, d, {}, {}});
    ResultSet rs;
    rs.columns = QStringList{QStringLiteral("ItemName")} + dayColumns(QStringLiteral("ItemMoney"), from, to);
    amountsFrom(rs, 1);
    const QList<takings::Heading> &headings = takings::incomeHeadings();
    for (int i = 0; i < headings.size(); ++i) {
        QVariantList row{headings.at(i).name};
        // Turns the table: the figures lie by day and then by heading, while a row takes one
        // heading across the days.
        for (const QList<Money> &day : days)
            row << cell(day.at(i));
        rs.rows << row;
    }
    return rs;
}

// Gives one row for each item sold and one column for each day, filled with the chosen measure.
ResultSet pro_XMXSDuiBiFx(const Database &db, const QDate &from, const QDate &to, const QString &measure)
{
    // The measure picks one of three fixed expressions: quantity, price times quantity, or the
    // line's total. The argument itself never enters the SQL, and any other value raises before
    // the snapshot opens.
    QString figure;
    if (measure == u"0")
        figure = QStringLiteral("d.number");
    else if (measure == u"1")
        figure = QStringLiteral("d.ItemPrice * d.number");
    else if (measure == u"2")
        figure = QStringLiteral("d.MoneyTotal");
    else
        throw ProcedureError(QStringLiteral("pro_XMXSDuiBiFx: no measure %1").arg(measure));
    ReadSnapshot snapshot(db);
    Conditions c;
    // Takes lines that are not cancelled and have been settled, dated by their settlement; a
    // missing cancel flag counts as not cancelled and a missing settled flag as not settled.
    c.clause(QStringLiteral("COALESCE(d.isCancel, 'n') = 'n'")).clause(QStringLiteral("COALESCE(d.isCheckOut, 'n') = 'y'"));
    c.fromDay(QStringLiteral("d.CheckOutDateTime"), from, DayColumn::DateTime).toDay(QStringLiteral("d.CheckOutDateTime"), to, DayColumn::DateTime);
    // Held at 0 for a reversed range, so that the rows have as many day cells as dayColumns makes
    // columns.
    const int n = int(std::max<qint64>(0, from.daysTo(to) + 1));
    QMap<QString, QVariantList> items; // item code -> row
    for (const QVariantList &r : fetch(db, QStringLiteral("SELECT d.ItemCode, i.ItemName, %1 AS d, %2 FROM SY_OrderDetail d"
                                                          " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode %3GROUP BY 1, 2, 3")
                                               .arg(db.dialect().dateOf(QStringLiteral("d.CheckOutDateTime")), db.dialect().moneySum(figure), c.where()),
                                       c.params())) {
        const QString code = value::text(r.at(0));
        // A reference into the map: the empty row that the lookup may create is filled in place
        // just below.
        QVariantList &row = items[code];
        // The first record of an item lays out the full row with zeros, so days without sales hold
        // an amount and each row has the same width.
        if (row.isEmpty()) {
            row << code << value::text(r.at(1));
            for (int i = 0; i < n; ++i)
                row << cell(Money());
        }
        // Two cells precede the days, so day 1 is at index 2. The value is added to what is there,
        // since one item and day may arrive in more than one record.
        if (const int day = dayNumber(r.at(2), from, to))
            row[1 + day] = cell(money(row.at(1 + day)) + money(r.at(3)));
    }
    ResultSet rs;
    rs.columns = QStringList{QStringLiteral("ItemCode"), QStringLiteral("ItemName")} + dayColumns(QStringLiteral("ItemMoney"), from, to);
    amountsFrom(rs, 2);
    rs.rows = items.values();
    return rs;
}

// Written without an alias, as pro_MemberMonthXF puts "m." in front.
QStringList memberConditionColumns()
{
    return {QStringLiteral("CardCode"), QStringLiteral("MemberName"), QStringLiteral("MemberType"), QStringLiteral("CardTypeCode")};
}

// Lists the members under the condition with their opening balance, top-ups, bonus, transfers,
// spending day by day and closing balance. The journal is summed by card first, without the
// condition, and the results are looked up while the members are read, so a member without any
// movement is listed too.
ResultSet pro_MemberMonthXF(const Database &db, const QDate &from, const QDate &to, const ProcedureCondition &condition)
{
    ReadSnapshot snapshot(db);
    const QDate after = to.addDays(1);
    const int n = int(std::max<qint64>(0, from.daysTo(to) + 1));
    struct Sums {
        Money last, topUps, bonus, transfers, spent, balance;
    };
    QHash<QString, Sums> sums;
    const QString inRange = QStringLiteral("j.vouDate >= ?");
    // Six sums in the order of the fields of Sums. The closing balance adds each kind of journal
    // row up to the range's end, so it can differ from the opening balance plus the kinds shown.
    // The paid column also contains the fee and leaves out the bonus, so it is not a movement of
    // the balance.
    const QStringList figures{
        QStringLiteral("CASE WHEN j.vouDate < ? THEN j.AddMoney ELSE 0 END"),
        // Paid as 充值收入汇总 counts it: the stored value bought and the fee of every card kind.
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'CZ' THEN COALESCE(j.AddMoney, 0) - COALESCE(j.ZsMoney, 0) + COALESCE(j.AddShipFree, 0)"
                       " ELSE 0 END")
            .arg(inRange),
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'CZ' THEN j.ZsMoney ELSE 0 END").arg(inRange),
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'ZZ' THEN j.AddMoney ELSE 0 END").arg(inRange),
        QStringLiteral("CASE WHEN %1 AND j.bill_no = 'XF' THEN -j.AddMoney ELSE 0 END").arg(inRange),
        QStringLiteral("j.AddMoney"),
    };
    QStringList select;
    for (const QString &f : figures)
        select << db.dialect().moneySum(f);
    // Five first days for the five CASE expressions that have a placeholder, then the exclusive
    // end for the WHERE clause. The last sum has none.
    Params params{from, from, from, from, from, after};
    for (const QVariantList &r : fetch(db, QStringLiteral("SELECT j.CardCode, %1 FROM HY_Cardio j WHERE j.vouDate < ? GROUP BY j.CardCode")
                                               .arg(select.join(QStringLiteral(", "))),
                                       params))
        sums.insert(value::trimmed(r.at(0)), {money(r.at(1)), money(r.at(2)), money(r.at(3)), money(r.at(4)), money(r.at(5)), money(r.at(6))});
    // Holds an entry only for cards that spent something in the range.
    QHash<QString, QList<Money>> perDay;
    for (const QVariantList &r : fetch(db, QStringLiteral("SELECT j.CardCode, j.vouDate, %1 FROM HY_Cardio j"
                                                          " WHERE j.bill_no = 'XF' AND j.vouDate >= ? AND j.vouDate < ? GROUP BY 1, 2")
                                               .arg(db.dialect().moneySum(QStringLiteral("-j.AddMoney"))),
                                       {from, after})) {
        const int day = dayNumber(r.at(1), from, to);
        if (!day)
            continue;
        QList<Money> &days = perDay[value::trimmed(r.at(0))];
        // The list gets its full length on the card's first spending day, before it is indexed;
        // day 1 is at index 0 here, because no other cells precede it.
        if (days.isEmpty())
            days = QList<Money>(n, Money());
        days[day - 1] += money(r.at(2));
    }
    Params cardParams;
    const QString cards = condition.sql(cardParams, QStringLiteral("m."));
    ResultSet rs;
    rs.columns = QStringList{QStringLiteral("CardCode"), QStringLiteral("MemberName"), QStringLiteral("CardTypeName"), QStringLiteral("LastYuE"),
                             QStringLiteral("CzMoney"), QStringLiteral("ZsMoney"), QStringLiteral("ZzMoney")}
                 + dayColumns(QStringLiteral("XFMoney"), from, to) + QStringList{QStringLiteral("XFMoneyTotal"), QStringLiteral("YuE")};
    amountsFrom(rs, 3);
    // One list of zeros shared by the members without spending, so their rows are as wide as the
    // others.
    const QList<Money> noDays(n, Money());
    QSqlQuery q = db.run(QStringLiteral("SELECT m.CardCode, m.MemberName, t.CardTypeName FROM HY_Member m"
                                        " LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode WHERE 1 = 1%1 ORDER BY m.CardCode")
                             .arg(cards),
                         cardParams);
    while (q.next()) {
        const QString code = value::trimmed(q.value(0));
        // A card the journal does not know yields zero sums. The code is trimmed here as it was
        // when the sums were stored.
        const Sums s = sums.value(code);
        QVariantList row{code, value::text(q.value(1)), value::text(q.value(2)), cell(s.last), cell(s.topUps), cell(s.bonus), cell(s.transfers)};
        row.reserve(rs.columns.size());
        const auto it = perDay.constFind(code);
        for (Money m : (it == perDay.constEnd() ? noDays : *it))
            row << cell(m);
        // Spending and closing balance come after the day cells, as the two last column names do.
        row << cell(s.spent) << cell(s.balance);
        rs.rows << row;
    }
    return rs;
}

} // namespace db::proc
