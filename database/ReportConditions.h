#pragma once

#include "Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The conditions of the report lists: the filter boxes of a query panel turned into WHERE
// clauses joined with AND, every value bound (never pasted into the text), and the structured
// condition that the report procedures take in place of condition text.
namespace db::reports {

// How a column holds its day: a date, or a date and time.
enum class DayColumn { Date, DateTime };

class Conditions {
public:
    // column = value, when the trimmed value is not empty.
    Conditions &exact(const QString &column, const QString &typed);
    // column LIKE value + "%", when the trimmed value is not empty; a "%" or "_" typed in
    // the value acts as a wildcard as well.
    Conditions &prefix(const QString &column, const QString &typed);
    // The column's day is on or after the day: column >= the day at 00:00.
    Conditions &fromDay(const QString &column, const QDate &day, DayColumn kind);
    // The column's day is on or before the day: column < the next day at 00:00.
    Conditions &toDay(const QString &column, const QDate &day, DayColumn kind);
    // The card-kind radio group: item 0 ("全部") adds nothing, items 1 to 3 the kinds "1" to "3".
    Conditions &memberKind(const QString &column, int item);
    // A fixed clause written by the program, with its bound values.
    Conditions &clause(const QString &text, const Params &values = {});
    // Several conditions as one clause: "(a AND b)" (nothing when none), for a sub-query.
    Conditions &clause(const Conditions &inner, const QString &wrap);

    bool isEmpty() const { return m_clauses.isEmpty(); }
    // "WHERE a AND b " (with a trailing blank), or "" when there is no condition.
    QString where() const;
    // " AND a AND b", or "" when there is no condition.
    QString andClauses() const;
    const Params &params() const { return m_params; }

private:
    QStringList m_clauses;
    Params m_params;
};

// A condition passed to a report procedure: (column, = or like, value) terms, each column
// one of the procedure's fixed list. A column outside the list is a programming error.
class ProcedureCondition {
public:
    // DayFrom/DayTo: the column's day is on or after / on or before the value's day
    // ("yyyy-MM-dd"; a date column, bound as a date).
    enum class Op { Equal, Like, DayFrom, DayTo };
    struct Term {
        QString column;
        Op op;
        QString value;
    };

    explicit ProcedureCondition(QStringList columns);
    // Throws std::logic_error for a column outside the procedure's list.
    ProcedureCondition &add(const QString &column, Op op, const QString &value);
    // Adds the term when the trimmed value is not empty (the filter-box rule).
    ProcedureCondition &addTyped(const QString &column, Op op, const QString &typed);
    const QList<Term> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }
    // " AND <prefix>column = ? AND <prefix>column LIKE ?" with the values appended to params,
    // for the procedure's own statement.
    QString sql(Params &params, const QString &columnPrefix = QString()) const;

private:
    QStringList m_columns;
    QList<Term> m_terms;
};

} // namespace db::reports
