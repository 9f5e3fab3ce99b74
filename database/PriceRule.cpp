/*
 * Works out what a timed use costs under a stored billing rule. The database overload of
 * priceTimedUse() loads the rule, settles the end of the use, fetches the holidays of the dates it
 * touches and passes all of it to the pure overload. That one splits the billed time into whole
 * hours and a remainder, sums hourly price times minutes as integers, and divides once, so no
 * rounding error builds up from minute to minute. The minimum and maximum are applied to the
 * rounded result.
 */
#include "PriceRule.h"

#include "PriceCalendar.h"
#include "Transaction.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace db::pricerule {

namespace pc = db::pricecalendar;

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// a / b rounded half away from zero (b > 0).
std::int64_t divideRounded(std::int64_t a, std::int64_t b)
{
    // Integer division truncates toward zero, so half of b is added first and a negative value is
    // mirrored: 7 / 2 gives 4 and -7 / 2 gives -4. In pricing, an hourly 30.00 is 300000 units; 90
    // minutes sum to 27000000, and divided by 6000 that is 4500 cents, or 45.00.
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

int columnOf(const QDate &date, const QSet<QDate> &holidays)
{
    return pc::priceColumn(date, holidays.contains(date));
}

// For each minute of the day the slot that covers it (the earliest start first), or null.
std::vector<const SlotRow *> slotTable(const QList<SlotRow> &slotRows)
{
    // The table points into slotRows, so that list must outlive it and stay unchanged. Slots with
    // an unreadable time are dropped here.
    std::vector<const SlotRow *> sorted;
    for (const SlotRow &s : slotRows)
        if (pc::minutesOf(s.startTime) >= 0 && pc::minutesOf(s.endTime) >= 0)
            sorted.push_back(&s);
    // The stable sort keeps the given order for equal starts. The earliest start wins by clock
    // time: at 01:00 a 00:00-06:00 slot comes before 22:00-02:00, the reverse of applyingWindow()
    // for special prices.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SlotRow *a, const SlotRow *b) { return pc::minutesOf(a->startTime) < pc::minutesOf(b->startTime); });
    std::vector<const SlotRow *> table(kMinutesPerDay, nullptr);
    for (int m = 0; m < kMinutesPerDay; ++m) {
        for (const SlotRow *s : sorted) {
            if (pc::covers(pc::minutesOf(s->startTime), pc::minutesOf(s->endTime), m)) {
                table[size_t(m)] = s;
                break;
            }
        }
    }
    return table;
}

// The hour row that prices hour k of use (the lowest StartHour when rows overlap), or null.
const HourRow *hourRowOf(const QList<HourRow> &hourRows, int k)
{
    // The strict comparison keeps the first of several rows with the same StartHour.
    const HourRow *found = nullptr;
    for (const HourRow &h : hourRows)
        if (h.startHour <= k && k <= h.endHour && (!found || h.startHour < found->startHour))
            found = &h;
    return found;
}

// The minutes billed for r remaining minutes.
int billedRemainder(const Rule &rule, const QList<MinuteRow> &minuteRows, int r)
{
    // With rows 15 to 15 and 30 to 30, a remainder of 20 is billed as 30, while 40 lies above
    // every row and stays 40. An exact match returns at once; otherwise the whole list is
    // searched, so the rows need no order.
    if (r <= 0 || rule.calMinuteMode != u"2")
        return r;
    const MinuteRow *next = nullptr;
    for (const MinuteRow &m : minuteRows) {
        if (m.remainingMin == r)
            return m.calMin;
        if (m.remainingMin > r && (!next || m.remainingMin < next->remainingMin))
            next = &m;
    }
    return next ? next->calMin : r;
}

} // namespace

Charge priceTimedUse(const Rule &rule, const QList<SlotRow> &slotRows, const QList<HourRow> &hourRows,
                     const QList<MinuteRow> &minuteRows, const QSet<QDate> &holidays, const QDateTime &begin,
                     const QDateTime &end)
{
    if (!begin.isValid() || !end.isValid())
        return {};
    // A negative delay would bill time before the use began.
    const QDateTime billingStart = begin.addSecs(qint64(std::max(rule.delayMinutes, 0)) * 60);
    // Also negative when the use ends within the delay; that returns here, before the minimum
    // could apply.
    const qint64 seconds = billingStart.secsTo(end);
    if (seconds < 60)
        return {};
    // Begin 10:00, delay 10 and end 12:25:40 leave 8140 seconds, so 135 minutes: 2 hours and 15
    // remaining. The cap keeps an extreme span within int.
    const int total = int(std::min<qint64>(seconds / 60, std::numeric_limits<int>::max()));
    const int hours = total / 60;
    const int remainder = total % 60;
    const int remainderBilled = billedRemainder(rule, minuteRows, remainder);

    // Sum of hourly price (in Money units) x minutes; divided by 60 once at the end.
    std::int64_t sum = 0;
    // Columns count from 1 and the array from 0.
    const auto price = [&holidays](const Prices &prices, const QDate &date) {
        return prices[size_t(columnOf(date, holidays) - 1)].units();
    };
    if (rule.mode == u"1") {
        const std::vector<const SlotRow *> table = slotTable(slotRows);
        QDate date = billingStart.date();
        int minuteOfDay = billingStart.time().hour() * 60 + billingStart.time().minute();
        // Passing midnight advances the date, so the following minutes take the next day's weekday
        // or holiday price.
        const auto step = [&] {
            if (++minuteOfDay == kMinutesPerDay) {
                minuteOfDay = 0;
                date = date.addDays(1);
            }
        };
        for (qint64 i = 0, n = qint64(hours) * 60; i < n; ++i, step())
            if (const SlotRow *s = table[size_t(minuteOfDay)])
                sum += price(s->prices, date);
        // The loop has left minuteOfDay and date at the first remaining minute. Its slot prices
        // the whole remainder, even if that slot ends before the remainder does.
        if (remainderBilled > 0)
            if (const SlotRow *s = table[size_t(minuteOfDay)])
                sum += price(s->prices, date) * remainderBilled;
    } else if (rule.mode == u"2") {
        // The extra pass is the remainder, priced as hour H + 1: 135 minutes run as 60, 60 and 15.
        // It is skipped when no remainder is billed.
        for (int k = 1; k <= hours + 1; ++k) {
            const int minutes = k <= hours ? 60 : remainderBilled;
            if (minutes <= 0)
                continue;
            // Hour k starts k - 1 hours after billing began, and the date at that point sets the
            // price for the full hour, even across midnight.
            if (const HourRow *h = hourRowOf(hourRows, k))
                sum += price(h->prices, billingStart.addSecs(qint64(k - 1) * 3600).date()) * minutes;
        }
    }

    // Units are ten-thousandths: the money in cents is sum / 60 / 100.
    Money money = Money::fromUnits(divideRounded(sum, 60 * 100) * 100);
    // The minimum also raises a use whose time no row covers, since at least one minute was
    // billed. The maximum comes last and so wins if it is the lower of the two.
    if (rule.lowerMoney > Money() && money < rule.lowerMoney)
        money = rule.lowerMoney;
    if (rule.highMoney > Money() && money > rule.highMoney)
        money = rule.highMoney;
    // The minutes returned are the real ones, not the remainder as rounded by the minute rows.
    return {total, money};
}

// With a call at 12:30, a line end of 12:00 is used, while one of 13:00 gives 12:30. An invalid
// end counts as not set.
QDateTime endOfUse(const std::optional<QDateTime> &lineEnd, const QDateTime &callTime)
{
    if (lineEnd && lineEnd->isValid() && *lineEnd <= callTime)
        return *lineEnd;
    return callTime;
}

namespace {

// Expects eight consecutive columns in the order priceList() writes them.
Prices pricesOf(const QSqlQuery &q, int firstColumn)
{
    Prices prices{};
    for (int i = 0; i < 8; ++i)
        prices[size_t(i)] = value::money(q.value(firstColumn + i));
    return prices;
}

QString priceList()
{
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << pc::priceField(i);
    return columns.join(QStringLiteral(", "));
}

} // namespace

StoredRule loadRule(const Database &db, const QString &ruleCode)
{
    StoredRule stored;
    // Each result is read whole before the next statement runs (PostgreSQL keeps one at a time).
    const auto each = [&db, &ruleCode](const QString &sql, const std::function<void(const QSqlQuery &)> &row) {
        QSqlQuery q = db.run(sql, {ruleCode});
        bool any = false;
        while (q.next()) {
            row(q);
            any = true;
        }
        return any;
    };
    // Only the header row is required. The results of the later reads are ignored, so a rule
    // without slot, hour or minute rows loads with empty lists.
    const bool found = each(QStringLiteral("SELECT PriceRuleCode, PriceRuleMode, DelayMinute, LowerMoney, HighMoney, CalMinuteMode "
                                           "FROM Sp_PriceRule WHERE PriceRuleCode = ?"),
                            [&stored](const QSqlQuery &q) {
                                stored.rule = {value::trimmed(q.value(0)), value::trimmed(q.value(1)), value::integer(q.value(2)),
                                               value::money(q.value(3)),   value::money(q.value(4)),   value::trimmed(q.value(5))};
                            });
    if (!found)
        throw ProcedureError(QStringLiteral("计费规则[") + ruleCode + QStringLiteral("]不存在,请查证!"));
    const QString prices = priceList();
    each(QStringLiteral("SELECT StartTime, EndTime, %1 FROM Sp_PriceRuleOfShiDuan WHERE PriceRuleCode = ? ORDER BY StartTime").arg(prices),
         [&stored](const QSqlQuery &q) {
             stored.slotRows.append({value::trimmed(q.value(0)), value::trimmed(q.value(1)), pricesOf(q, 2)});
         });
    each(QStringLiteral("SELECT StartHour, EndHour, %1 FROM Sp_PriceRuleOfHour WHERE PriceRuleCode = ? ORDER BY StartHour").arg(prices),
         [&stored](const QSqlQuery &q) {
             stored.hourRows.append({value::integer(q.value(0)), value::integer(q.value(1)), pricesOf(q, 2)});
         });
    each(QStringLiteral("SELECT RemainingMin, CalMin FROM Sp_MinuteRule WHERE PriceRuleCode = ? ORDER BY RemainingMin"),
         [&stored](const QSqlQuery &q) { stored.minuteRows.append({value::integer(q.value(0)), value::integer(q.value(1))}); });
    return stored;
}

// Both ends are inclusive, and a NULL isStop counts as in force. A value that does not read as a
// date is skipped.
QSet<QDate> loadHolidays(const Database &db, const QDate &from, const QDate &to)
{
    QSet<QDate> dates;
    QSqlQuery q = db.run(QStringLiteral("SELECT HolidaysDate FROM Sp_Holidays WHERE HolidaysDate >= ? AND HolidaysDate <= ? "
                                        "AND COALESCE(isStop, '') <> 'y'"),
                         {from, to});
    while (q.next())
        if (const auto d = value::date(q.value(0)))
            dates.insert(*d);
    return dates;
}

Charge priceTimedUse(const Database &db, const QString &ruleCode, const QDateTime &begin,
                     const std::optional<QDateTime> &lineEnd, const QDateTime &callTime)
{
    const StoredRule stored = loadRule(db, ruleCode);
    const QDateTime end = endOfUse(lineEnd, callTime);
    QSet<QDate> holidays;
    // The range starts at the begin, not at the billing start; the delay can only move billing
    // later, so every date that gets priced is inside it. For an invalid or reversed span the
    // query is skipped, and the pure overload returns an empty charge.
    if (begin.isValid() && end.isValid() && begin.date() <= end.date())
        holidays = loadHolidays(db, begin.date(), end.date());
    return priceTimedUse(stored.rule, stored.slotRows, stored.hourRows, stored.minuteRows, holidays, begin, end);
}

void deleteRuleRows(const Database &db, const QString &ruleCode)
{
    Transaction tx(db);
    // Table names cannot be bound, so they come from this fixed list.
    for (const char *table : {"Sp_PriceRuleOfShiDuan", "Sp_PriceRuleOfHour", "Sp_MinuteRule"})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE PriceRuleCode = ?").arg(QLatin1StringView(table)), {ruleCode});
    tx.commit();
}

} // namespace db::pricerule
