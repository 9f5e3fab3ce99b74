/*
 * Computes top-up bonuses, sales commissions and points, and tests cards for expiry and codes for
 * being taken. Bonus and commission share one path: readBrackets loads a table and bracketValue
 * picks the bracket and works out the amount. The overloads with a Database argument fetch
 * settings and tables, then hand them to the pure functions that decide. Nothing here writes to
 * the database.
 */
#include "MemberRules.h"

#include <QSqlQuery>

namespace db::members {

namespace {

Money magnitude(Money m) { return m < Money() ? -m : m; }

// The query must select bound, rate and amount in this order, since the columns are read by
// position.
QList<Bracket> readBrackets(const Database &db, const QString &sql, const QString &cardTypeCode)
{
    QList<Bracket> out;
    QSqlQuery q = db.run(sql, {cardTypeCode.trimmed()});
    while (q.next())
        out.append({value::money(q.value(0)), value::money(q.value(1)), value::money(q.value(2))});
    return out;
}

} // namespace

// With brackets 100 (rate 0.05, amount 0) and 500 (rate 0.1, amount 20), a total of 600 gives 600
// × 0.1 + 20 = 80, and -600 gives -80. A total of 50 reaches neither and gives 0.
Money bracketValue(const QList<Bracket> &brackets, Money total)
{
    const Money size = magnitude(total);
    const Bracket *found = nullptr;
    // The whole list is scanned, so the result does not depend on its being sorted; of two equal
    // bounds the first stays.
    for (const Bracket &b : brackets)
        if (b.bound <= size && (!found || b.bound > found->bound))
            found = &b;
    if (!found)
        return Money();
    const Money value = size.times(found->rate) + found->amount;
    return total > Money() ? value : -value;
}

QList<Bracket> bonusBrackets(const Database &db, const QString &cardTypeCode)
{
    return readBrackets(db, QStringLiteral("SELECT TopUpMoney, GiveRate, GiveMoney FROM HY_CardTypeTopUpGive "
                                           "WHERE CardTypeCode = ? ORDER BY TopUpMoney"),
                        cardTypeCode);
}

Money topUpBonus(const Database &db, const QString &cardTypeCode, Money total)
{
    return bracketValue(bonusBrackets(db, cardTypeCode), total);
}

// A mode other than "x" or "y", an empty one included, pays nothing.
bool commissionDue(const QString &isTopUpTc, const QString &salePnl, bool earlierCommissionPaid)
{
    if (salePnl.trimmed().isEmpty())
        return false;
    const QString mode = isTopUpTc.trimmed();
    return mode == u"x" || (mode == u"y" && !earlierCommissionPaid);
}

// Rows whose TcMoney is zero or NULL do not count, so a top-up that paid no commission leaves the
// "y" mode open for a later one.
bool commissionPaidBefore(const Database &db, const QString &cardCode, const QString &exceptNumber)
{
    return db.hasRows(QStringLiteral("SELECT 1 FROM HY_Cardio WHERE CardCode = ? AND bill_no = 'CZ' AND TcMoney > 0 "
                                     "AND vouCode <> ?"),
                      // A null text would bind as NULL, and "vouCode <> NULL" excludes every row.
                      {cardCode.trimmed(), exceptNumber.isNull() ? QStringLiteral("") : exceptNumber.trimmed()});
}

QList<Bracket> commissionBrackets(const Database &db, const QString &cardTypeCode)
{
    return readBrackets(db, QStringLiteral("SELECT TopUpMoney, TcRate, TcMoney FROM HY_CardTypeTopUpTc "
                                           "WHERE CardTypeCode = ? ORDER BY TopUpMoney"),
                        cardTypeCode);
}

Money topUpCommission(const Database &db, const QString &cardCode, const QString &cardTypeCode, const QString &salePnl,
                      Money payments, const QString &exceptNumber)
{
    const QString mode = value::trimmed(
        db.scalar(QStringLiteral("SELECT isTopUpTc FROM HY_CardType WHERE CardTypeCode = ?"), {cardTypeCode.trimmed()}));
    // The journal is read only when the mode needs it.
    const bool paid = mode == u"y" && commissionPaidBefore(db, cardCode, exceptNumber);
    // In mode "x" paid stays false without a look at the journal, which does no harm because
    // commissionDue ignores it there.
    if (!commissionDue(mode, salePnl, paid))
        return Money();
    return bracketValue(commissionBrackets(db, cardTypeCode), payments);
}

// With tiers 100 for 5 points and 300 for 20, a base of 250 earns 5 under rule "0". Under another
// rule with rate 0.1 it earns 25, and a base of -50 gives -5.
Money pointsEarned(const QString &rule, Money rate, const QList<PointTier> &tiers, Money base)
{
    if (rule.trimmed() != u"0")
        return base.times(rate);
    const PointTier *found = nullptr;
    for (const PointTier &t : tiers)
        if (t.spend <= base && (!found || t.spend > found->spend))
            found = &t;
    return found ? found->points : Money();
}

QList<PointTier> pointTiers(const Database &db)
{
    QList<PointTier> out;
    QSqlQuery q = db.run(QStringLiteral("SELECT XFMoney, JiFen FROM HY_PointRule ORDER BY XFMoney"));
    while (q.next())
        out.append({value::money(q.value(0)), value::money(q.value(1))});
    return out;
}

Money pointsEarned(const Database &db, Money base)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT JiFenRule, JiFenRate FROM sys_Parameter"));
    if (!q.next())
        return Money();
    // Rule and rate are copied out before finish(), which ends access to the row; pointTiers may
    // then run its own query.
    const QString rule = value::trimmed(q.value(0));
    const Money rate = value::money(q.value(1));
    q.finish();
    return pointsEarned(rule, rate, rule == u"0" ? pointTiers(db) : QList<PointTier>(), base);
}

QDate addMonths(const QDate &from, int months)
{
    return from.addMonths(months); // QDate keeps the day, or takes the shorter month's last day
}

// The isValid test matters because an invalid QDate sorts before valid ones and would make the
// card look expired.
bool isExpired(const std::optional<QDate> &endDate, const QDate &today)
{
    return endDate && endDate->isValid() && *endDate < today;
}

QString expiryRefusal(const QString &typedCode, const std::optional<QDate> &endDate, const QDate &today)
{
    if (!isExpired(endDate, today))
        return QString();
    // endDate can be dereferenced here because isExpired returns true only when it holds a date.
    return QStringLiteral("会员卡号[") + typedCode + QStringLiteral("]已过有效期[") + endDate->toString(Qt::ISODate)
        + QStringLiteral("],暂不能使用!");
}

bool codeTaken(const Database &db, const QString &code, const QString &exceptCard, CodeSpace space)
{
    const QString c = code.trimmed();
    // Without this exit an empty code would match a card whose ChipCode is stored as empty text.
    if (c.isEmpty())
        return false;
    // Without a card to leave out, every card counts (a NULL in "<> ?" would match none).
    const QString except = exceptCard.trimmed();
    // The code is bound twice, once per column, so a new card number also clashes with another
    // card's chip code.
    if (except.isEmpty() ? db.hasRows(QStringLiteral("SELECT 1 FROM HY_Member WHERE CardCode = ? OR ChipCode = ?"), {c, c})
                         : db.hasRows(QStringLiteral("SELECT 1 FROM HY_Member WHERE (CardCode = ? OR ChipCode = ?) AND CardCode <> ?"),
                                      {c, c, except}))
        return true;
    // Reached when no other member card has the code; exceptCard plays no part in this table.
    return space == CodeSpace::CardsAndPreIssued
        && db.hasRows(QStringLiteral("SELECT 1 FROM HY_PreFaCard WHERE (CardCode = ? OR ChipCode = ?) AND CardStatus = '1'"),
                      {c, c});
}

} // namespace db::members
