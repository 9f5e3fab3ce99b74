/*
 * Checks what a timed use costs under a billing rule, first as a pure calculation and then from
 * stored rows. fixtureRules() supplies the four rules for both. The table in evaluation_data()
 * feeds priceTimedUse() with plain values, while the database test writes the same rules with
 * storeRule() and expects the same charges. In both ways the end of the use is settled from the
 * line's end and the call's time before minutes and money are worked out.
 */
#include "database/PriceRule.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QMap>

using namespace testsupport;
namespace pr = db::pricerule;

namespace {

// The text must be a valid amount, because the parse result is dereferenced without a check.
db::Money money(const char *text) { return *db::Money::parse(QString::fromLatin1(text)); }

// One hourly price on every weekday and another on holidays.
pr::Prices prices(const char *weekday, const char *holiday)
{
    pr::Prices p{};
    // Indexes 0 to 6 hold the weekday columns and index 7 the holiday column, the order in which
    // storeRule() later binds them.
    for (int i = 0; i < 7; ++i)
        p[size_t(i)] = money(weekday);
    p[7] = money(holiday);
    return p;
}

// The rules of the cases. 2024-06-03 is a Monday; Tuesday 2024-06-04 is a holiday, the
// holiday row of Wednesday 2024-06-05 is stopped.
//   "S"  slots, 10 minutes' delay, remaining minutes as they are:
//        08:00-18:00 50/h, 18:00-22:00 120/h, 22:00-02:00 30/h (holiday 90/h), 02:00-08:00 none
//   "M"  the same slots and delay, remaining minutes by the rows 25 -> 30 and 40 -> 60
//   "C"  "S" with a minimum of 20 and a maximum of 100
//   "H"  hours, no delay: hours 1-2 40/h (holiday 80/h), hours 3-4 20/h, later hours none
QMap<QString, pr::StoredRule> fixtureRules()
{
    QMap<QString, pr::StoredRule> rules;
    pr::StoredRule s;
    // In order: code, mode, delay in minutes, minimum, maximum and minute mode. Mode "1" prices by
    // slots and "2" by hours; the empty braces leave the rule without a minimum or maximum.
    s.rule = {QStringLiteral("S"), QStringLiteral("1"), 10, {}, {}, QStringLiteral("1")};
    s.slotRows = {{QStringLiteral("08:00"), QStringLiteral("18:00"), prices("50", "50")},
               {QStringLiteral("18:00"), QStringLiteral("22:00"), prices("120", "120")},
               {QStringLiteral("22:00"), QStringLiteral("02:00"), prices("30", "90")}};
    // Rows of the other kind are kept but do not count.
    s.hourRows = {{1, 99, prices("999", "999")}};
    rules.insert(QStringLiteral("S"), s);

    // The copy is taken after the slots and the unused hour row are filled in, so "M" differs from
    // "S" only in its code, its minute mode and its minute rows.
    pr::StoredRule m = s;
    m.rule.code = QStringLiteral("M");
    m.rule.calMinuteMode = QStringLiteral("2");
    // Each pair is remaining minutes and charged minutes: up to 25 are charged as 30, from 26 up
    // to 40 as 60.
    m.minuteRows = {{25, 30}, {40, 60}};
    rules.insert(QStringLiteral("M"), m);

    // Copied from s and not from m, so the remaining minutes of "C" are charged as they are.
    pr::StoredRule c = s;
    c.rule.code = QStringLiteral("C");
    c.rule.lowerMoney = money("20");
    c.rule.highMoney = money("100");
    rules.insert(QStringLiteral("C"), c);

    pr::StoredRule h;
    h.rule = {QStringLiteral("H"), QStringLiteral("2"), 0, {}, {}, QStringLiteral("1")};
    pr::Prices first = prices("40", "80");
    // Hours 3-4 are listed before hours 1-2 on purpose of the test: the charge must follow the
    // hour numbers, not the position in the list.
    h.hourRows = {{3, 4, prices("20", "20")}, {1, 2, first}};
    // Slot rows at 999 under an hour rule; if they were counted, the result would be far off the
    // expected money.
    h.slotRows = {{QStringLiteral("00:00"), QStringLiteral("23:59"), prices("999", "999")}};
    rules.insert(QStringLiteral("H"), h);
    return rules;
}

// Holds only the holiday in force. The stopped Wednesday is absent, since the pure calculation
// expects a set that has already been filtered.
const QSet<QDate> kHolidays{QDate(2024, 6, 4)};

// Text that does not match the format gives an invalid QDateTime, which evaluation() would take
// for a line still running.
QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Writes the rule's head row first and then its slot, hour and minute rows under the same code.
// Rows of the kind the rule does not use are stored too, so the database pricing has to ignore
// them as the pure one does.
void storeRule(const db::Database &db, const pr::StoredRule &r)
{
    db.run(QStringLiteral("INSERT INTO Sp_PriceRule (PriceRuleCode, PriceRuleName, PriceRuleMode, DelayMinute, LowerMoney, "
                          "HighMoney, CalMinuteMode, isStop, OrderID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 10)"),
           db::Params{r.rule.code, QString(QStringLiteral("规则") + r.rule.code), r.rule.mode, r.rule.delayMinutes, QVariant::fromValue(r.rule.lowerMoney),
            QVariant::fromValue(r.rule.highMoney), r.rule.calMinuteMode,
            r.rule.code == u"S" ? QStringLiteral("y") : QStringLiteral("n")}); // a stopped rule still prices
    // Takes the parameter list by value and appends the eight prices to the three leading values.
    // The eleven values must stand in the table's column order, because the INSERT statements for
    // slots and hours name no columns.
    const auto withPrices = [](db::Params params, const pr::Prices &p) {
        for (const db::Money &m : p)
            params << QVariant::fromValue(m);
        return params;
    };
    const QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?");
    for (const pr::SlotRow &s : r.slotRows)
        db.run(QStringLiteral("INSERT INTO Sp_PriceRuleOfShiDuan VALUES (?, ?, ?, %1)").arg(marks),
               withPrices({r.rule.code, s.startTime, s.endTime}, s.prices));
    for (const pr::HourRow &h : r.hourRows)
        db.run(QStringLiteral("INSERT INTO Sp_PriceRuleOfHour VALUES (?, ?, ?, %1)").arg(marks),
               withPrices({r.rule.code, h.startHour, h.endHour}, h.prices));
    for (const pr::MinuteRow &m : r.minuteRows)
        db.run(QStringLiteral("INSERT INTO Sp_MinuteRule VALUES (?, ?, ?)"), {r.rule.code, m.remainingMin, m.calMin});
}

} // namespace

// The money of a timed use by its billing rule.
class tst_pricerule : public QObject {
    Q_OBJECT

    void caseColumns()
    {
        // The function stands outside the slots section, so Qt Test does not run it as a test of
        // its own.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("lineEnd"); // invalid: still running
        QTest::addColumn<QDateTime>("callTime");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("money");
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void evaluation_data()
    {
        caseColumns();
        const QDateTime call = at("2024-06-10 12:00:00");
        // A default QDateTime is invalid; evaluation() turns it into an empty optional, meaning
        // that the line has no end yet.
        const QDateTime running;
        const auto row = [&](const char *name, const char *rule, const char *begin, const QDateTime &end, int minutes,
                             const char *m, const QDateTime &callTime) {
            QTest::newRow(name) << QString::fromLatin1(rule) << at(begin) << end << callTime << minutes << QString::fromLatin1(m);
        };
        // The call's time is a week after the cases, later than every end given here, so it does
        // not shorten any of these uses.
        const auto ended = [&](const char *name, const char *rule, const char *begin, const char *end, int minutes, const char *m) {
            row(name, rule, begin, at(end), minutes, m, call);
        };
        ended("inside the delay", "S", "2024-06-03 10:00:00", "2024-06-03 10:09:00", 0, "0.00");
        // 10 minutes and 59 seconds count as 10 whole minutes, and the delay of 10 leaves 0.
        ended("end of the delay", "S", "2024-06-03 10:00:00", "2024-06-03 10:10:59", 0, "0.00");
        ended("exactly one hour", "S", "2024-06-03 09:50:00", "2024-06-03 11:00:00", 60, "50.00");
        // The elapsed 79 min 50 s drop to 79 minutes, less the delay 69, and 50 * 69 / 60 = 57.50.
        // Cutting the seconds off both times first would give 80 - 10 = 70 instead.
        ended("seconds dropped", "S", "2024-06-03 09:50:30", "2024-06-03 11:10:20", 69, "57.50");
        // One full hour at 50 plus 25 minutes, 50 * 25 / 60 = 20.83, makes 70.83.
        ended("1 h 25 min as they are", "S", "2024-06-03 09:50:00", "2024-06-03 11:25:00", 85, "70.83");
        // The 25 remaining minutes are charged as 30, so 50 + 25 = 75.00, while the reported
        // minutes stay at the real 85.
        ended("1 h 25 min, minute row of 25", "M", "2024-06-03 09:50:00", "2024-06-03 11:25:00", 85, "75.00");
        // No row says 30, so the next higher one, 40, applies and charges 60 minutes: 50 + 50 =
        // 100.00.
        ended("1 h 30 min, next minute row up", "M", "2024-06-03 09:50:00", "2024-06-03 11:30:00", 90, "100.00");
        // 45 lies above the highest row, so the minutes are charged as they are: 50 + 37.50.
        ended("1 h 45 min, no minute row", "M", "2024-06-03 09:50:00", "2024-06-03 11:45:00", 105, "87.50");
        // With nothing left over after two hours no minute row may apply; taking the lowest one
        // would add 25.00.
        ended("whole hours, minute rows unused", "M", "2024-06-03 09:50:00", "2024-06-03 12:00:00", 120, "100.00");
        // 17:30-18:00 at 50, 18:00-18:30 at 120, the 10 remaining minutes at 120.
        ended("across a slot boundary", "S", "2024-06-03 17:20:00", "2024-06-03 18:40:00", 70, "105.00");
        // 22:00-24:00 Monday at 30, 00:00-01:00 on the holiday at 90, 10 minutes at 90.
        ended("across midnight into a holiday", "S", "2024-06-03 21:50:00", "2024-06-04 01:10:00", 190, "165.00");
        // The stopped holiday row of Wednesday counts as no holiday: 30 a hour.
        ended("stopped holiday", "S", "2024-06-04 23:50:00", "2024-06-05 01:00:00", 60, "30.00");
        // 01:30-02:00 at 30; 02:00-03:30 no slot.
        ended("minutes no slot covers", "S", "2024-06-05 01:20:00", "2024-06-05 03:30:00", 120, "15.00");
        // Hours 1-2 at 40, hour 3 at 20, 30 minutes of hour 4 at 20.
        ended("hour rows 2 into 3", "H", "2024-06-03 10:00:00", "2024-06-03 13:30:00", 210, "110.00");
        // Hours 1-2 at 40, 3-4 at 20, hour 5 and the minutes of hour 6 uncovered.
        ended("uncovered hours", "H", "2024-06-03 10:00:00", "2024-06-03 15:20:00", 320, "120.00");
        // Hour 1 starts on Monday, hour 2 on the holiday.
        ended("hour by the date it starts", "H", "2024-06-03 23:30:00", "2024-06-04 01:30:00", 120, "120.00");
        // 10 minutes at 50 an hour come to 8.33, which the minimum lifts to 20.00.
        ended("minimum raises", "C", "2024-06-03 09:50:00", "2024-06-03 10:10:00", 10, "20.00");
        // Three hours come to 150.00 and are cut to 100.00; the minutes are not cut.
        ended("maximum caps", "C", "2024-06-03 09:50:00", "2024-06-03 13:00:00", 180, "100.00");
        // The minimum is due only once there are minutes to charge, so a use that ends within the
        // delay stays free.
        ended("no minimum inside the delay", "C", "2024-06-03 09:50:00", "2024-06-03 09:55:00", 0, "0.00");
        // A negative length counts as 0 minutes, and here too the minimum stays out.
        ended("begin after end", "C", "2024-06-03 12:00:00", "2024-06-03 11:00:00", 0, "0.00");
        row("running line priced at the call's time", "S", "2024-06-03 09:50:00", running, 60, "50.00", at("2024-06-03 11:00:00"));
        // The line's end lies an hour after the call, so the use is priced up to 11:00 only: 70
        // minutes less 10.
        row("end after the call's time", "S", "2024-06-03 09:50:00", at("2024-06-03 12:00:00"), 60, "50.00",
            at("2024-06-03 11:00:00"));
        row("end corrected before the call", "S", "2024-06-03 09:50:00", at("2024-06-03 11:00:00"), 60, "50.00",
            at("2024-06-03 15:00:00"));
    }
    // Runs one case without a database. The invalid end of a running line becomes an empty
    // optional, and endOfUse() settles it against the call's time before pricing.
    void evaluation()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, lineEnd);
        QFETCH(QDateTime, callTime);
        QFETCH(int, minutes);
        QFETCH(QString, money);
        const pr::StoredRule r = fixtureRules().value(rule);
        const QDateTime end = pr::endOfUse(lineEnd.isValid() ? std::optional(lineEnd) : std::nullopt, callTime);
        const pr::Charge charge = pr::priceTimedUse(r.rule, r.slotRows, r.hourRows, r.minuteRows, kHolidays, begin, end);
        QCOMPARE(charge.minutes, minutes);
        QCOMPARE(charge.money.toDisplay(), money);
        // The displayed text could hide further decimals, so the amount itself must already be
        // rounded to two places.
        QCOMPARE(charge.money, charge.money.rounded(2));
    }

    // The stored rows price every case as the plain values do.
    void wrapperMatchesThePureEvaluation()
    {
        auto t = TestDatabase::create();
        const QMap<QString, pr::StoredRule> rules = fixtureRules();
        for (const pr::StoredRule &r : rules)
            storeRule(t->db(), r);
        // One holiday in force and one stopped. Loading them must lead to the same result as
        // kHolidays, which contains the first alone.
        t->db().run(QStringLiteral("INSERT INTO Sp_Holidays (HolidaysDate, HolidaysName, isStop) VALUES (?, '端午', 'n'), "
                                   "(?, '旧假日', 'y')"),
                    {QDate(2024, 6, 4), QDate(2024, 6, 5)});
        // Makes sure the minute rows come back from the table, because without them the "M" case
        // below would be priced differently.
        QCOMPARE(pr::loadRule(t->db(), QStringLiteral("M")).minuteRows.size(), 2);

        // Cases of the table above, priced from the database.
        const struct Case {
            // A null end stands for a line that is still running, as in the last case.
            const char *rule, *begin, *end, *call;
        } cases[] = {
            {"S", "2024-06-03 09:50:00", "2024-06-03 11:25:00", "2024-06-10 12:00:00"},
            {"M", "2024-06-03 09:50:00", "2024-06-03 11:30:00", "2024-06-10 12:00:00"},
            {"S", "2024-06-03 21:50:00", "2024-06-04 01:10:00", "2024-06-10 12:00:00"},
            {"S", "2024-06-04 23:50:00", "2024-06-05 01:00:00", "2024-06-10 12:00:00"},
            {"H", "2024-06-03 23:30:00", "2024-06-04 01:30:00", "2024-06-10 12:00:00"},
            {"H", "2024-06-03 10:00:00", "2024-06-03 15:20:00", "2024-06-10 12:00:00"},
            {"C", "2024-06-03 09:50:00", "2024-06-03 13:00:00", "2024-06-10 12:00:00"},
            {"C", "2024-06-03 09:50:00", "2024-06-03 10:10:00", "2024-06-10 12:00:00"},
            {"S", "2024-06-03 09:50:00", nullptr, "2024-06-03 11:00:00"},
        };
        for (const Case &c : cases) {
            const pr::StoredRule &r = rules[QString::fromLatin1(c.rule)];
            const std::optional<QDateTime> lineEnd = c.end ? std::optional(at(c.end)) : std::nullopt;
            const pr::Charge expected = pr::priceTimedUse(r.rule, r.slotRows, r.hourRows, r.minuteRows, kHolidays, at(c.begin),
                                                          pr::endOfUse(lineEnd, at(c.call)));
            // This overload receives the raw line end and the call's time and has to settle the
            // end of use itself, whereas the expected charge gets it from endOfUse().
            const pr::Charge stored = pr::priceTimedUse(t->db(), r.rule.code, at(c.begin), lineEnd, at(c.call));
            // The loop has no data row names, so the message carries the rule, the begin and both
            // charges to identify a failing case.
            QVERIFY2(stored == expected, qPrintable(QStringLiteral("%1 from %2: %3 min %4, expected %5 min %6")
                                                        .arg(r.rule.code, QString::fromLatin1(c.begin))
                                                        .arg(stored.minutes)
                                                        .arg(stored.money.toDisplay())
                                                        .arg(expected.minutes)
                                                        .arg(expected.money.toDisplay())));
        }
    }

    void unknownRuleIsRefused()
    {
        auto t = TestDatabase::create();
        try {
            // The call must throw. Only db::ProcedureError is caught here, and its technical text
            // must name the missing code in brackets.
            pr::priceTimedUse(t->db(), QStringLiteral("99"), at("2024-06-03 10:00:00"), std::nullopt, at("2024-06-03 11:00:00"));
            QFAIL("a missing rule priced a use");
        } catch (const db::ProcedureError &e) {
            QCOMPARE(e.technical(), QStringLiteral("计费规则[99]不存在,请查证!"));
        }
    }
};

ZUR_TEST_MAIN(tst_pricerule)
#include "tst_pricerule.moc"
