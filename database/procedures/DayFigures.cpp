#include "DayFigures.h"

#include "ReadSnapshot.h"
#include "Takings.h"

#include "../Errors.h"
#include "../InList.h"
#include "../ReportConditions.h"
#include "../Transaction.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QSqlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db::proc::takings {

using db::reports::Conditions;
using db::reports::DayColumn;

namespace {

struct SourceDef {
    const char *code;
    QString from;   // FROM text
    QString filter; // the fixed condition, or empty
    QString day;    // the day column
    DayColumn kind;
    QStringList keys;
    QStringList values;
};

const QString kSettledCheckout = QStringLiteral("COALESCE(c.isCheckOut, 'n') = 'y'");

// What rounding to cents leaves of a settled checkout c: its item money less the list money of
// its lines (the item money is shown, and charged, to the cent) and its amount paid less what
// its own figures come to (the amount due is paid to the cent), each only where it is at most
// half a cent. A checkout whose figures disagree with its lines by more keeps the difference
// out of the rounding.
QString centRounding()
{
    const QString lines = QStringLiteral(
        "COALESCE(c.ItemMoney, 0) - COALESCE((SELECT SUM(l.ItemPrice * l.number) FROM SY_OrderDetail l WHERE l.ckvouCode = c.vouCode"
        " AND COALESCE(l.isCancel, 'n') = 'n' AND COALESCE(l.isCheckOut, 'n') = 'y'), 0)");
    const QString due = QStringLiteral(
        "COALESCE(c.RealMoney, 0) - (COALESCE(c.ItemMoney, 0) + COALESCE(c.HWFTotal, 0) - COALESCE(c.ItemMoneyisGive, 0)"
        " - COALESCE(c.ItemDiscountMoney, 0) - COALESCE(c.TotalMoneyTotalDiscountMoney, 0) - COALESCE(c.LtGiveMoney, 0)"
        " - COALESCE(c.YaJiMoney, 0))");
    const auto withinHalfACent = [](const QString &e) {
        return QStringLiteral("CASE WHEN ABS(ROUND(%1, 4)) <= 0.005 THEN %1 ELSE 0 END").arg(e);
    };
    return withinHalfACent(lines) + QStringLiteral(" + ") + withinHalfACent(due);
}

const SourceDef &definition(Source source)
{
    static const QHash<Source, SourceDef> defs = [] {
        QStringList lineValues;
        for (const ItemFigure &f : itemFigures())
            lineValues << f.expression;
        const QString checkoutPayments = QStringLiteral("SY_CheckDetail p JOIN SY_CheckOrder c ON c.vouCode = p.vouCode");
        return QHash<Source, SourceDef>{
            {Source::Checkouts,
             {"CO", QStringLiteral("SY_CheckOrder c"), kSettledCheckout, QStringLiteral("c.CheckOutDateTime"), DayColumn::DateTime, {},
              {QStringLiteral("c.ItemMoney"), QStringLiteral("c.ItemMoneyisGive"), QStringLiteral("c.ItemDiscountMoney"),
               QStringLiteral("c.HWFTotal"), QStringLiteral("c.TotalMoney"), QStringLiteral("c.TotalMoneyTotalDiscountMoney"),
               QStringLiteral("c.LtGiveMoney"),
               QStringLiteral("COALESCE(c.TotalMoney, 0) - COALESCE(c.TotalMoneyTotalDiscountMoney, 0) - COALESCE(c.LtGiveMoney, 0)"),
               QStringLiteral("c.YaJiMoney"), QStringLiteral("c.RealMoney"), centRounding()}}},
            {Source::CheckoutPayments,
             {"COPAY", checkoutPayments, kSettledCheckout, QStringLiteral("c.CheckOutDateTime"), DayColumn::DateTime,
              {QStringLiteral("p.CheckoutTypeCode")}, {QStringLiteral("p.CheckoutMoney")}}},
            {Source::TopUpPayments,
             {"TUPAY", QStringLiteral("HY_CardioDetail p JOIN HY_Cardio j ON j.vouCode = p.vouCode"), QStringLiteral("j.bill_no = 'CZ'"),
              QStringLiteral("j.vouDate"), DayColumn::Date, {QStringLiteral("p.CheckoutTypeCode")}, {QStringLiteral("p.CheckoutMoney")}}},
            {Source::DepositPayments,
             {"DEPAY", QStringLiteral("SY_OrderDepositaDetail p JOIN SY_OrderDeposita j ON j.vouCode = p.vouCode"), QString(),
              QStringLiteral("j.vouDate"), DayColumn::Date, {QStringLiteral("p.CheckoutTypeCode")}, {QStringLiteral("p.CheckoutMoney")}}},
            {Source::TopUps,
             {"TU", QStringLiteral("HY_Cardio j"), QStringLiteral("j.bill_no = 'CZ'"), QStringLiteral("j.vouDate"), DayColumn::Date, {},
              {QStringLiteral("j.AddMoney - COALESCE(j.ZsMoney, 0)"), QStringLiteral("j.AddShipFree")}}},
            {Source::Deposits,
             {"DE", QStringLiteral("SY_OrderDeposita j"), QString(), QStringLiteral("j.vouDate"), DayColumn::Date, {},
              {QStringLiteral("j.CheckoutMoney")}}},
            {Source::LockerHire,
             {"LK", lockerRentFrom(), QStringLiteral("j.bill_no = 'XF'"), QStringLiteral("j.vouDate"), DayColumn::Date, {},
              {QStringLiteral("-j.AddMoney")}}},
            {Source::Coaching,
             {"PT", QStringLiteral("SY_PrivateTeach j"), QString(), QStringLiteral("j.vouDate"), DayColumn::Date, {},
              {QStringLiteral("j.MoneyTotal")}}},
            {Source::Lines,
             {"LN", QStringLiteral("SY_OrderDetail d"),
              QStringLiteral("COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isCheckOut, 'n') = 'y'"), QStringLiteral("d.CheckOutDateTime"),
              DayColumn::DateTime, {QStringLiteral("d.ItemCode"), QStringLiteral("d.UnitCode")}, lineValues}},
        };
    }();
    return *defs.constFind(source);
}

const QList<Source> &allSources()
{
    static const QList<Source> all{Source::Checkouts, Source::CheckoutPayments, Source::TopUpPayments, Source::DepositPayments, Source::TopUps,
                                   Source::Deposits, Source::LockerHire, Source::Coaching, Source::Lines};
    return all;
}

// A day "D" or a whole month "M".
struct Period {
    char kind;
    QDate start, end;
};

// The last closed day: two days back from the server's today.
QDate lastClosedDay(const Database &db)
{
    const auto today = value::date(db.scalar(QStringLiteral("SELECT ") + db.dialect().today()));
    return (today ? *today : QDate::currentDate()).addDays(-2);
}

// The closed periods of from..to: whole months where the grain allows, else days.
QList<Period> closedPeriods(const QDate &from, const QDate &to, const QDate &lastClosed, Grain grain)
{
    QList<Period> out;
    const QDate last = std::min(to, lastClosed);
    for (QDate d = from; d.isValid() && d <= last;) {
        const QDate monthEnd(d.year(), d.month(), d.daysInMonth());
        if (grain == Grain::Range && d.day() == 1 && monthEnd <= last) {
            out.append({'M', d, monthEnd});
            d = monthEnd.addDays(1);
        } else {
            out.append({'D', d, d});
            d = d.addDays(1);
        }
    }
    return out;
}

// The change count of each period: the sum of its days' counts.
QList<qlonglong> changeCounts(const Database &db, const QList<Period> &periods)
{
    QList<qlonglong> out(periods.size(), 0);
    if (periods.isEmpty())
        return out;
    QMap<QDate, qlonglong> days;
    QSqlQuery q = db.run(QStringLiteral("SELECT FigureDay, SUM(Touched) FROM SY_TakingsStamp WHERE FigureDay >= ? AND FigureDay <= ? GROUP BY FigureDay"),
                         {periods.first().start, periods.last().end});
    while (q.next())
        if (const auto d = value::date(q.value(0)))
            days.insert(*d, q.value(1).toLongLong());
    for (qsizetype i = 0; i < periods.size(); ++i)
        for (auto it = days.lowerBound(periods[i].start); it != days.end() && it.key() <= periods[i].end; ++it)
            out[i] += it.value();
    return out;
}

// Which of the periods have stored sums of the source that are up to date.
QList<bool> upToDate(const Database &db, Source source, const QList<Period> &periods)
{
    QList<bool> out(periods.size(), false);
    if (periods.isEmpty())
        return out;
    QHash<QString, qlonglong> stored;
    QSqlQuery q = db.run(QStringLiteral("SELECT PeriodKind, PeriodStart, Touched FROM SY_TakingsPeriod"
                                        " WHERE Source = ? AND PeriodStart >= ? AND PeriodStart <= ?"),
                         {QLatin1String(definition(source).code), periods.first().start, periods.last().end});
    while (q.next())
        stored.insert(value::trimmed(q.value(0)) + value::dateText(q.value(1)), q.value(2).toLongLong());
    const QList<qlonglong> counts = changeCounts(db, periods);
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const QString key = QChar::fromLatin1(periods[i].kind) + periods[i].start.toString(Qt::ISODate);
        out[i] = stored.contains(key) && stored.value(key) == counts[i];
    }
    return out;
}

// The SELECT of a source's sums over the conditions: [period,] key1, key2, values, grouped by
// the period expression when one is given (the day or the month of the row).
QString sumsSelect(const Database &db, const SourceDef &s, const QString &period, const Conditions &where)
{
    QStringList columns, groups;
    if (!period.isEmpty()) {
        columns << period;
        groups << period;
    }
    for (int k = 0; k < 2; ++k) {
        if (k < s.keys.size()) {
            columns << QStringLiteral("COALESCE(%1, '')").arg(s.keys[k]);
            groups << s.keys[k];
        } else {
            columns << QStringLiteral("''");
        }
    }
    for (const QString &v : s.values)
        columns << db.dialect().moneySum(v);
    for (qsizetype i = 0; i < columns.size(); ++i)
        columns[i] += QStringLiteral(" AS c%1").arg(i); // a table made of it needs a name per column
    return QStringLiteral("SELECT %1 FROM %2 %3%4")
        .arg(columns.join(QStringLiteral(", ")), s.from, where.where(),
             groups.isEmpty() ? QString() : QStringLiteral("GROUP BY ") + groups.join(QStringLiteral(", ")));
}

Conditions rowsOf(const SourceDef &s, const QDate &from, const QDate &to)
{
    Conditions c;
    if (!s.filter.isEmpty())
        c.clause(s.filter);
    c.fromDay(s.day, from, s.kind).toDay(s.day, to, s.kind);
    return c;
}

// Sums figure rows by day (Grain::Day) and keys.
class Accumulator {
public:
    Accumulator(int values, Grain grain) : m_values(values), m_grain(grain) {}
    // Adds the rows of a query: [day,] key1, key2, values.
    void add(QSqlQuery &q)
    {
        const int first = m_grain == Grain::Day ? 1 : 0;
        while (q.next()) {
            const QDate day = m_grain == Grain::Day ? value::date(q.value(0)).value_or(QDate()) : QDate();
            FigureRow &row = m_rows[{day, value::text(q.value(first)), value::text(q.value(first + 1))}];
            if (row.values.isEmpty()) {
                row.day = day;
                row.key1 = value::text(q.value(first));
                row.key2 = value::text(q.value(first + 1));
                row.values = QList<Money>(m_values);
            }
            for (int i = 0; i < m_values; ++i)
                row.values[i] += Money::fromVariantOrZero(q.value(first + 2 + i));
        }
    }
    QList<FigureRow> rows() const { return m_rows.values(); }

private:
    struct Key {
        QDate day;
        QString key1, key2;
        bool operator<(const Key &o) const { return std::tie(day, key1, key2) < std::tie(o.day, o.key1, o.key2); }
    };
    int m_values;
    Grain m_grain;
    QMap<Key, FigureRow> m_rows;
};

// Stores the sums of consecutive periods of one kind in one transaction.
void storePeriods(const Database &db, const SourceDef &s, const QList<Period> &periods)
{
    const char kind = periods.first().kind;
    const QDate from = periods.first().start, to = periods.last().end;
    Transaction tx(db);
    // The counts and the rows are read in one snapshot: a change committed after it counts
    // up, so the sums stored here are never taken for those of the changed rows.
    if (db.engine() == Engine::PostgreSQL) {
        db.run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        // An INSERT ... SELECT runs without parallel workers, and the planner then takes a merge
        // join along a whole journal's key for a year of top-ups: several times a hash join's time.
        db.run(QStringLiteral("SET LOCAL enable_mergejoin = off"));
    }
    const QList<qlonglong> counts = changeCounts(db, periods);
    const Params range{QString(QChar::fromLatin1(kind)), QLatin1String(s.code), from, to};
    db.run(QStringLiteral("DELETE FROM SY_TakingsPeriod WHERE PeriodKind = ? AND Source = ? AND PeriodStart >= ? AND PeriodStart <= ?"), range);
    db.run(QStringLiteral("DELETE FROM SY_TakingsFigure WHERE PeriodKind = ? AND Source = ? AND PeriodStart >= ? AND PeriodStart <= ?"), range);
    for (qsizetype i = 0; i < periods.size(); ++i)
        db.run(QStringLiteral("INSERT INTO SY_TakingsPeriod (PeriodKind, PeriodStart, Source, Touched) VALUES (?, ?, ?, ?)"),
               {QString(QChar::fromLatin1(kind)), periods[i].start, QLatin1String(s.code), counts[i]});
    QStringList valueColumns;
    for (int i = 1; i <= s.values.size(); ++i)
        valueColumns << QStringLiteral("V%1").arg(i);
    const Conditions rows = rowsOf(s, from, to);
    // Grouped by the period each row falls in: its day, or its month's first day.
    const QString period = kind == 'D' ? db.dialect().dateOf(s.day) : db.dialect().monthOf(s.day);
    db.run(QStringLiteral("INSERT INTO SY_TakingsFigure (PeriodStart, Key1, Key2, %1, PeriodKind, Source) SELECT q.*, '%2', '%3' FROM (%4) q")
               .arg(valueColumns.join(QStringLiteral(", ")), QChar::fromLatin1(kind), QLatin1String(s.code), sumsSelect(db, s, period, rows)),
           rows.params());
    tx.commit();
}

} // namespace

QString lockerRentFrom()
{
    return QStringLiteral("HY_Cardio j JOIN SY_ChuWu w ON w.vouCode = j.lvouCode");
}

const QList<ItemFigure> &itemFigures()
{
    static const QList<ItemFigure> list = [] {
        const QString deducted = QStringLiteral("(COALESCE(d.JiCiNumber, 0) + COALESCE(d.ShiDuanNumber, 0))");
        return QList<ItemFigure>{
            {QStringLiteral("d.number"), "number"},
            {QStringLiteral("d.ItemPrice * d.number"), "ItemMoney"},
            {QStringLiteral("d.GiveNum * d.ItemPrice"), "GiveMoney"},
            {QStringLiteral("d.ItemPrice * d.number * (1 - d.Discount)"), "zkMoney"},
            {QStringLiteral("(d.ItemPrice - d.price) * d.number"), "PriceMoney"},
            {QStringLiteral("d.MoneyTotal"), "MoneyTotal"},
            {QStringLiteral("d.JiCiNumber"), "JiCinumber"},
            {QStringLiteral("d.ItemPrice * COALESCE(d.JiCiNumber, 0)"), "JCKMoneyTotal"},
            {QStringLiteral("d.ShiDuanNumber"), "ShiDuannumber"},
            {QStringLiteral("d.ItemPrice * COALESCE(d.ShiDuanNumber, 0)"), "SDKMoneyTotal"},
            {QStringLiteral("d.ItemPrice * ") + deducted, "XsMoneyTotal"},
            // Paid in money: the line's MoneyTotal, which leaves the deducted units out; a given
            // line is paid nothing.
            {QStringLiteral("CASE WHEN COALESCE(d.isGive, 'n') = 'y' THEN 0 ELSE d.MoneyTotal END"), "SsMoneyTotal"},
        };
    }();
    return list;
}

void storeClosedPeriods(const Database &db, const QList<Source> &sources, const QDate &from, const QDate &to, Grain grain)
{
    if (ReadSnapshot::isAnyOpen(db) || !from.isValid() || !to.isValid() || from > to)
        return;
    try {
        const QList<Period> periods = closedPeriods(from, to, lastClosedDay(db), grain);
        for (Source source : sources) {
            const QList<bool> valid = upToDate(db, source, periods);
            // Consecutive periods of a kind to store go together. SQLite writes one transaction
            // at a time, so there a batch stays short (one month, or a month of days) and the
            // desks' writes wait little; the server takes them all in one statement.
            const bool shortBatches = db.engine() == Engine::SQLite;
            QList<Period> batch;
            const auto flush = [&] {
                if (batch.isEmpty())
                    return;
                try {
                    storePeriods(db, definition(source), batch);
                } catch (const DbError &e) {
                    // Busy, or stored at the same time elsewhere: summed from the rows this time.
                    qCInfo(lcDb).noquote() << "takings of" << batch.first().start.toString(Qt::ISODate) << "not stored:" << e.technical();
                }
                batch.clear();
            };
            for (qsizetype i = 0; i < periods.size(); ++i) {
                if (valid[i]) {
                    flush();
                    continue;
                }
                if (!batch.isEmpty()
                    && (batch.last().kind != periods[i].kind || (shortBatches && (periods[i].kind == 'M' || batch.size() >= 31))))
                    flush();
                batch.append(periods[i]);
            }
            flush();
        }
    } catch (const DbError &) {
        // The figures are read from the rows; the report itself reports its own errors.
    }
}

QList<FigureRow> figures(const Database &db, Source source, const QDate &from, const QDate &to, Grain grain)
{
    const SourceDef &s = definition(source);
    Accumulator sums(int(s.values.size()), grain);
    if (!from.isValid() || !to.isValid() || from > to)
        return {};
    const QDate lastClosed = lastClosedDay(db);
    const QList<Period> periods = closedPeriods(from, to, lastClosed, grain);
    const QList<bool> valid = upToDate(db, source, periods);

    // The stored sums of the periods that are up to date.
    QStringList days, months;
    for (qsizetype i = 0; i < periods.size(); ++i)
        if (valid[i])
            (periods[i].kind == 'D' ? days : months) << periods[i].start.toString(Qt::ISODate);
    if (!days.isEmpty() || !months.isEmpty()) {
        QStringList values;
        for (int i = 1; i <= s.values.size(); ++i)
            values << db.dialect().moneySum(QStringLiteral("V%1").arg(i));
        const QString day = grain == Grain::Day ? QStringLiteral("PeriodStart, ") : QString();
        Params params{QLatin1String(s.code)};
        QStringList marks;
        for (const QStringList *list : {&days, &months}) {
            QStringList m;
            for (const QString &d : *list) {
                m << QStringLiteral("?");
                params << QDate::fromString(d, Qt::ISODate);
            }
            marks << (m.isEmpty() ? QStringLiteral("NULL") : m.join(QStringLiteral(", ")));
        }
        QSqlQuery q = db.run(QStringLiteral("SELECT %1Key1, Key2, %2 FROM SY_TakingsFigure WHERE Source = ?"
                                            " AND ((PeriodKind = 'D' AND PeriodStart IN (%3)) OR (PeriodKind = 'M' AND PeriodStart IN (%4)))"
                                            " GROUP BY %1Key1, Key2")
                                 .arg(day, values.join(QStringLiteral(", ")), marks[0], marks[1]),
                             params);
        sums.add(q);
    }

    // The rest from the rows: runs of periods not up to date, and the days not yet closed.
    QList<std::pair<QDate, QDate>> ranges;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        if (valid[i])
            continue;
        if (!ranges.isEmpty() && ranges.last().second.addDays(1) == periods[i].start)
            ranges.last().second = periods[i].end;
        else
            ranges.append({periods[i].start, periods[i].end});
    }
    const QDate open = std::max(from, lastClosed.addDays(1));
    if (open <= to) {
        if (!ranges.isEmpty() && ranges.last().second.addDays(1) == open)
            ranges.last().second = to;
        else
            ranges.append({open, to});
    }
    for (const auto &[a, b] : ranges) {
        const Conditions rows = rowsOf(s, a, b);
        QSqlQuery q = db.run(sumsSelect(db, s, grain == Grain::Day ? db.dialect().dateOf(s.day) : QString(), rows), rows.params());
        sums.add(q);
    }
    return sums.rows();
}

QStringList storedFiguresThatDisagree(const Database &db)
{
    QStringList out;
    ReadSnapshot snapshot(db);
    for (Source source : allSources()) {
        const SourceDef &s = definition(source);
        QList<Period> periods;
        QSqlQuery q = db.run(QStringLiteral("SELECT PeriodKind, PeriodStart FROM SY_TakingsPeriod WHERE Source = ? ORDER BY PeriodStart"),
                             {QLatin1String(s.code)});
        while (q.next()) {
            const QDate start = value::date(q.value(1)).value_or(QDate());
            const bool month = value::trimmed(q.value(0)) == QLatin1String("M");
            periods.append({month ? 'M' : 'D', start, month ? QDate(start.year(), start.month(), start.daysInMonth()) : start});
        }
        const QList<bool> valid = upToDate(db, source, periods);
        for (qsizetype i = 0; i < periods.size(); ++i) {
            if (!valid[i])
                continue;
            const auto keyed = [](const QList<FigureRow> &rows) {
                QMap<QString, QList<Money>> m;
                for (const FigureRow &r : rows) {
                    bool zero = true;
                    for (Money v : r.values)
                        zero = zero && v.isZero();
                    if (!zero)
                        m.insert(r.key1 + u'\x1f' + r.key2, r.values);
                }
                return m;
            };
            Accumulator stored(int(s.values.size()), Grain::Range);
            QStringList values;
            for (int v = 1; v <= s.values.size(); ++v)
                values << db.dialect().moneySum(QStringLiteral("V%1").arg(v));
            QSqlQuery f = db.run(QStringLiteral("SELECT Key1, Key2, %1 FROM SY_TakingsFigure WHERE Source = ? AND PeriodKind = ? AND PeriodStart = ?"
                                                " GROUP BY Key1, Key2")
                                     .arg(values.join(QStringLiteral(", "))),
                                 {QLatin1String(s.code), QString(QChar::fromLatin1(periods[i].kind)), periods[i].start});
            stored.add(f);
            Accumulator fromRows(int(s.values.size()), Grain::Range);
            const Conditions rows = rowsOf(s, periods[i].start, periods[i].end);
            QSqlQuery r = db.run(sumsSelect(db, s, QString(), rows), rows.params());
            fromRows.add(r);
            if (keyed(stored.rows()) != keyed(fromRows.rows()))
                out << QStringLiteral("%1 %2 %3").arg(QLatin1String(s.code), QChar::fromLatin1(periods[i].kind),
                                                      periods[i].start.toString(Qt::ISODate));
        }
    }
    return out;
}

} // namespace db::proc::takings
