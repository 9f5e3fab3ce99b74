/*
 * Turns report filters into SQL text with ? placeholders and the values to bind to them, in
 * matching order. Conditions grows through chained calls that end in clause(), and where() or
 * andClauses() joins the result. ProcedureCondition instead stores terms, checking each column as
 * it is added, and builds text and values only in sql(). Blank typed input adds no condition in
 * either.
 */
#include "ReportConditions.h"

#include <QDateTime>
#include <stdexcept>

namespace db::reports {

namespace {

// A date-time column needs midnight as its bound, while a date column is compared with the plain
// date.
QVariant dayStart(const QDate &day, DayColumn kind)
{
    if (kind == DayColumn::Date)
        return day;
    return QDateTime(day, QTime(0, 0));
}

} // namespace

Conditions &Conditions::exact(const QString &column, const QString &typed)
{
    const QString value = typed.trimmed();
    if (!value.isEmpty())
        clause(column + QStringLiteral(" = ?"), {value});
    return *this;
}

Conditions &Conditions::prefix(const QString &column, const QString &typed)
{
    const QString value = typed.trimmed();
    if (!value.isEmpty())
        clause(column + QStringLiteral(" LIKE ?"), {QString(value + u'%')});
    return *this;
}

Conditions &Conditions::fromDay(const QString &column, const QDate &day, DayColumn kind)
{
    // A bound on the column itself, not on its date text, so that an index on it serves.
    return clause(column + QStringLiteral(" >= ?"), {dayStart(day, kind)});
}

// The bound is the start of the next day, exclusive: for 31 March it is "< 1 April", so a row at
// 23:59 on the 31st still counts.
Conditions &Conditions::toDay(const QString &column, const QDate &day, DayColumn kind)
{
    return clause(column + QStringLiteral(" < ?"), {dayStart(day.addDays(1), kind)});
}

// Any item outside 1 to 3 leaves the report unfiltered by kind.
Conditions &Conditions::memberKind(const QString &column, int item)
{
    if (item >= 1 && item <= 3)
        clause(column + QStringLiteral(" = ?"), {QString::number(item)});
    return *this;
}

// The text must hold one ? per value, since values are matched by position across all clauses.
Conditions &Conditions::clause(const QString &text, const Params &values)
{
    m_clauses << text;
    m_params << values;
    return *this;
}

// The joined inner clauses replace %1 in wrap, and their values follow in the same order. An empty
// inner adds nothing, which avoids a wrapper with no condition inside.
Conditions &Conditions::clause(const Conditions &inner, const QString &wrap)
{
    if (inner.isEmpty())
        return *this;
    return clause(wrap.arg(inner.m_clauses.join(QStringLiteral(" AND "))), inner.m_params);
}

// The trailing space lets further SQL follow directly.
QString Conditions::where() const
{
    return isEmpty() ? QString() : QStringLiteral("WHERE ") + m_clauses.join(QStringLiteral(" AND ")) + u' ';
}

QString Conditions::andClauses() const
{
    QString text;
    for (const QString &c : m_clauses)
        text += QStringLiteral(" AND ") + c;
    return text;
}

ProcedureCondition::ProcedureCondition(QStringList columns) : m_columns(std::move(columns)) {}

// The column name goes into the SQL text itself, so a name outside the list raises an error here.
ProcedureCondition &ProcedureCondition::add(const QString &column, Op op, const QString &value)
{
    if (!m_columns.contains(column, Qt::CaseInsensitive))
        throw std::logic_error("not a condition column of this procedure: " + column.toStdString());
    m_terms.append({column, op, value});
    return *this;
}

ProcedureCondition &ProcedureCondition::addTyped(const QString &column, Op op, const QString &typed)
{
    const QString value = typed.trimmed();
    if (!value.isEmpty())
        add(column, op, op == Op::Like ? value + u'%' : value);
    else if (!m_columns.contains(column, Qt::CaseInsensitive))
        add(column, op, value); // refuses the column even when the box is blank
    return *this;
}

// Values are appended to params, so the placeholders before this text must already have theirs
// there.
QString ProcedureCondition::sql(Params &params, const QString &columnPrefix) const
{
    QString text;
    for (const Term &t : m_terms) {
        text += QStringLiteral(" AND ") + columnPrefix + t.column;
        switch (t.op) {
        case Op::Equal:
            text += QStringLiteral(" = ?");
            params << t.value;
            break;
        case Op::Like:
            text += QStringLiteral(" LIKE ?");
            params << t.value;
            break;
        case Op::DayFrom:
            text += QStringLiteral(" >= ?");
            params << QDate::fromString(t.value, Qt::ISODate);
            break;
        // Like toDay(), this takes in the whole last day.
        case Op::DayTo:
            text += QStringLiteral(" < ?");
            params << QDate::fromString(t.value, Qt::ISODate).addDays(1);
            break;
        }
    }
    return text;
}

} // namespace db::reports
