#pragma once

#include "Database.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

// The money of one timed use (an item with isPriceRule "y") by its billing rule: the rule
// header (Sp_PriceRule) with its time-slot rows (Sp_PriceRuleOfShiDuan), hour rows
// (Sp_PriceRuleOfHour) and remaining-minute rows (Sp_MinuteRule).
//
// How a use is priced:
// - Billing starts DelayMinute minutes after the begin; the billed minutes T are the whole
//   minutes from there to the end (seconds dropped). T <= 0 bills nothing, without minimum.
// - T is H whole hours and r = T mod 60 remaining minutes.
// - Each price row keeps eight hourly prices: Price1 Sunday .. Price7 Saturday, Price8 on a
//   holiday; an empty price counts 0.
// - Mode "1" (slots): each minute of the H hours costs the hourly price of the slot that
//   covers its time of day ([start, end), across midnight when start > end; the earliest
//   start when slots overlap), by the minute's own date, / 60; an uncovered minute is free.
// - Mode "2" (hours): hour k of use (k = 1 for the first) costs the hourly price of the row
//   with StartHour <= k <= EndHour (the lowest StartHour when rows overlap), by the date on
//   which the hour starts; an uncovered hour is free.
// - The r minutes: CalMinuteMode "1" bills them as they are; "2" bills the CalMin of the
//   minute row with RemainingMin = r, else of the row with the smallest RemainingMin above r,
//   else r. They cost the hourly price in force at the first remaining minute (slots) or of
//   hour H + 1 (hours), / 60 per minute.
// - Money = sum(price x minutes) / 60, exact, rounded half away from zero to 2 decimals; a
//   LowerMoney above 0 raises it, a HighMoney above 0 caps it.
namespace db::pricerule {

struct Rule {
    QString code;
    QString mode;           // "1" slots, "2" hours
    int delayMinutes = 0;
    Money lowerMoney;       // 0: no minimum
    Money highMoney;        // 0: no maximum
    QString calMinuteMode;  // "1" as they are, "2" by the minute rows
};

// Prices by column 1..8 (index 0 is Price1); NULL reads as 0.
using Prices = std::array<Money, 8>;

struct SlotRow {
    QString startTime;  // "HH:mm"
    QString endTime;
    Prices prices{};
};

struct HourRow {
    int startHour = 0;
    int endHour = 0;
    Prices prices{};
};

struct MinuteRow {
    int remainingMin = 0;
    int calMin = 0;
};

struct Charge {
    int minutes = 0;  // T, the whole minutes from the billing start to the end
    Money money;

    friend bool operator==(const Charge &, const Charge &) = default;
};

// The pure evaluation: no database, no clock.
Charge priceTimedUse(const Rule &rule, const QList<SlotRow> &slotRows, const QList<HourRow> &hourRows,
                     const QList<MinuteRow> &minuteRows, const QSet<QDate> &holidays, const QDateTime &begin,
                     const QDateTime &end);

// The end a use is priced to: the line's end when it is set and not later than the call's
// time (the desk corrected it), otherwise the call's time (a running line is priced up to now).
QDateTime endOfUse(const std::optional<QDateTime> &lineEnd, const QDateTime &callTime);

// ---- from the database --------------------------------------------------------------

// The rule with its rows, as stored; raises ProcedureError "计费规则[code]不存在,请查证!"
// for a code without a rule (a stopped rule still prices the items that use it).
struct StoredRule {
    Rule rule;
    QList<SlotRow> slotRows;
    QList<HourRow> hourRows;
    QList<MinuteRow> minuteRows;
};
StoredRule loadRule(const Database &db, const QString &ruleCode);
// The dates in [from, to] with a Sp_Holidays row whose isStop is not "y".
QSet<QDate> loadHolidays(const Database &db, const QDate &from, const QDate &to);

// Prices one timed use from the rule's rows and the holidays in the database, on the
// caller's connection (inside its transaction when one is open).
Charge priceTimedUse(const Database &db, const QString &ruleCode, const QDateTime &begin,
                     const std::optional<QDateTime> &lineEnd, const QDateTime &callTime);

// A rule being deleted takes its slot, hour and minute rows along, inside the caller's
// transaction (the header's delete), so that a later rule with the same code does not
// inherit them.
void deleteRuleRows(const Database &db, const QString &ruleCode);

} // namespace db::pricerule
