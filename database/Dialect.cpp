/*
 * Turns date, money, locking and DDL needs into SQL text for one of two engines, chosen by
 * m_engine. Nothing here talks to a database: the methods splice the caller's expressions into a
 * template and return the text, so arguments must be SQL, not values. Schema text goes through
 * expand(), which draws on the type and clock methods, while jsonRows() builds a row source from
 * one bound JSON parameter.
 */
#include "Dialect.h"
#include "RowList.h"

#include <QStringList>

namespace db {

QString Dialect::now() const
{
    // SQLite's clock is UTC until 'localtime' shifts it.
    return m_engine == Engine::SQLite ? QStringLiteral("datetime('now','localtime')")
                                      : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString Dialect::statementNow() const
{
    return m_engine == Engine::SQLite ? now() : QStringLiteral("CAST(clock_timestamp() AS timestamp(0))");
}

QString Dialect::today() const
{
    return m_engine == Engine::SQLite ? QStringLiteral("date('now','localtime')")
                                      : QStringLiteral("CURRENT_DATE");
}

QString Dialect::addDays(const QString &dt, const QString &days) const
{
    // SQLite takes the amount as a text modifier, so 7 becomes '7 days'. The parentheses matter
    // because || binds tighter than +: without them a + b would join only b to the unit.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("datetime(%1, (%2) || ' days')").arg(dt, days);
    return QStringLiteral("((%1) + make_interval(days => CAST(%2 AS INTEGER)))").arg(dt, days);
}

QString Dialect::addMinutes(const QString &dt, const QString &minutes) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("datetime(%1, (%2) || ' minutes')").arg(dt, minutes);
    return QStringLiteral("((%1) + make_interval(mins => CAST(%2 AS INTEGER)))").arg(dt, minutes);
}

QString Dialect::daysBetween(const QString &from, const QString &to) const
{
    // Both sides are cut to their date first, so 23:00 to 01:00 the next day counts as 1, not 0.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(from, to);
    return QStringLiteral("(CAST(%2 AS DATE) - CAST(%1 AS DATE))").arg(from, to);
}

QString Dialect::dateOf(const QString &dt) const
{
    return m_engine == Engine::SQLite ? QStringLiteral("date(%1)").arg(dt)
                                      : QStringLiteral("CAST(%1 AS DATE)").arg(dt);
}

QString Dialect::monthOf(const QString &dt) const
{
    return m_engine == Engine::SQLite ? QStringLiteral("date(%1, 'start of month')").arg(dt)
                                      : QStringLiteral("CAST(date_trunc('month', %1) AS DATE)").arg(dt);
}

QString Dialect::monthDay(const QString &d) const
{
    // QString::arg() replaces only % followed by a digit, so %m and %d reach strftime untouched.
    return m_engine == Engine::SQLite ? QStringLiteral("strftime('%m-%d', %1)").arg(d)
                                      : QStringLiteral("to_char(%1, 'MM-DD')").arg(d);
}

QString Dialect::dateDigits(const QString &dt, bool withDay) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("strftime('%1', %2)").arg(withDay ? QStringLiteral("%Y%m%d") : QStringLiteral("%Y%m"), dt);
    return QStringLiteral("to_char(%1, '%2')").arg(dt, withDay ? QStringLiteral("YYYYMMDD") : QStringLiteral("YYYYMM"));
}

QString Dialect::yearOf(const QString &d) const
{
    return m_engine == Engine::SQLite ? QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(d)
                                      : QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(d);
}

QString Dialect::moneySum(const QString &expr) const
{
    // 0.1 and 0.2 are added as 1000 + 2000, then divided to 0.3. ROUND comes before the cast
    // because the cast truncates, and a product just under a whole number would lose a unit. The
    // inner COALESCE counts null as 0; the outer one covers an empty group.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("COALESCE(SUM(CAST(ROUND(COALESCE(%1, 0) * 10000) AS INTEGER)), 0) / 10000.0").arg(expr);
    return QStringLiteral("COALESCE(SUM(ROUND(CAST(COALESCE(%1, 0) AS NUMERIC), 4)), 0)").arg(expr);
}

QString Dialect::forUpdate() const
{
    // The leading space lets callers append this directly to a SELECT.
    return m_engine == Engine::SQLite ? QString() : QStringLiteral(" FOR UPDATE");
}

// The rows of one bound JSON text (RowList.h).
QString jsonRows(const Dialect &dialect, const QList<RowColumn> &columns)
{
    const Engine engine = dialect.engine();
    QStringList fields;
    // A column's position is its index in each row's JSON array, so the caller must write values
    // in the order of columns. At least one column is needed, or the select list would begin with
    // a comma.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const RowColumn &c = columns[i];
        if (engine == Engine::SQLite) {
            // Bound as texts, the values take the affinity of the columns they go into, as a
            // value bound on its own does.
            fields << QStringLiteral("json_extract(r.value, '$[%1]') AS %2").arg(i).arg(c.name);
            continue;
        }
        // The ->> operator yields text, or SQL NULL for a JSON null, hence the casts for numbers
        // below.
        const QString text = QStringLiteral("r.e ->> %1").arg(i);
        switch (c.type) {
        case RowColumn::Type::Text: fields << QStringLiteral("%1 AS %2").arg(text, c.name); break;
        case RowColumn::Type::Number: fields << QStringLiteral("CAST(%1 AS NUMERIC) AS %2").arg(text, c.name); break;
        case RowColumn::Type::Integer: fields << QStringLiteral("CAST(%1 AS BIGINT) AS %2").arg(text, c.name); break;
        }
    }
    // json_each counts array keys from 0 and WITH ORDINALITY from 1; adding 1 makes ord the same
    // on both engines.
    if (engine == Engine::SQLite)
        return QStringLiteral("(SELECT %1, r.key + 1 AS ord FROM json_each(?) r)").arg(fields.join(QStringLiteral(", ")));
    return QStringLiteral("(SELECT %1, r.ord FROM json_array_elements(CAST(? AS json)) WITH ORDINALITY AS r(e, ord))")
        .arg(fields.join(QStringLiteral(", ")));
}

QString Dialect::beginTransaction() const
{
    // IMMEDIATE takes SQLite's write lock at the start, so a unit that reads and then writes
    // cannot fail halfway while upgrading its read lock.
    return m_engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

QString Dialect::widenColumn(const QString &table, const QString &column, const QString &type) const
{
    return m_engine == Engine::SQLite ? QString()
                                      : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, type);
}

QString Dialect::identityColumn() const
{
    // AUTOINCREMENT keeps SQLite from reusing the keys of deleted rows. BY DEFAULT lets an INSERT
    // supply its own key, but that does not advance PostgreSQL's sequence.
    return m_engine == Engine::SQLite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                      : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

QString Dialect::dateTimeType() const
{
    return m_engine == Engine::SQLite ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMP(0)");
}

QString Dialect::dateType() const
{
    return m_engine == Engine::SQLite ? QStringLiteral("TEXT") : QStringLiteral("DATE");
}

QString Dialect::blobType() const
{
    return m_engine == Engine::SQLite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
}

QString Dialect::expand(QString ddl) const
{
    // The closing brace is part of each placeholder, so {DATE} cannot match inside {DATETIME}. In
    // a DEFAULT clause write ({NOW}) with parentheses, which SQLite requires around an expression.
    ddl.replace(u"{IDENTITY}"_qs, identityColumn());
    ddl.replace(u"{MONEY}"_qs, moneyType());
    ddl.replace(u"{DATETIME}"_qs, dateTimeType());
    ddl.replace(u"{DATE}"_qs, dateType());
    ddl.replace(u"{BLOB}"_qs, blobType());
    ddl.replace(u"{NOW}"_qs, now());
    ddl.replace(u"{TODAY}"_qs, today());
    return ddl;
}

} // namespace db
