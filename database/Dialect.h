#pragma once

#include <QString>

namespace db {

enum class Engine { SQLite, PostgreSQL };

// The few places where the embedded engine and the server differ. Everything else is
// written once in portable SQL. Identifiers are never quoted: PostgreSQL folds them to
// lower case and every field is looked up without regard to case.
class Dialect {
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    // The server's local date and time, as "Select GetDate()" means it, to the second.
    QString now() const;
    // The same clock at the moment the statement runs. PostgreSQL's now() stays at the start
    // of the transaction, so a row written after a wait for a lock would carry a time before
    // the rows it waited for; a journal whose order is its time takes this one.
    QString statementNow() const;
    // The server's local date, as a date value (SQLite: "yyyy-MM-dd" text).
    QString today() const;
    // An expression adding a whole number of days (an SQL expression) to a date-time expression.
    QString addDays(const QString &dateTimeExpr, const QString &daysExpr) const;
    // An expression adding minutes to a date-time expression.
    QString addMinutes(const QString &dateTimeExpr, const QString &minutesExpr) const;
    // Whole days from one date expression to another (to - from).
    QString daysBetween(const QString &fromExpr, const QString &toExpr) const;
    // An expression giving the date part of a date-time, as a date value.
    QString dateOf(const QString &dateTimeExpr) const;
    // An expression giving the first day of the month of a date or date-time, as a date value.
    QString monthOf(const QString &dateTimeExpr) const;
    // An expression giving the month and day of a date as the text "MM-dd" (years ignored).
    QString monthDay(const QString &dateExpr) const;
    // An expression giving the year and month of a date-time as the text "yyyyMM", with the
    // day "yyyyMMdd".
    QString dateDigits(const QString &dateTimeExpr, bool withDay) const;
    // An expression giving the year of a date as an integer (null for a null date).
    QString yearOf(const QString &dateExpr) const;
    // The exact sum of a money or number expression over the rows of a group (0 when there
    // are none): SQLite's numbers are floating point, so it adds them as whole ten-thousandths.
    QString moneySum(const QString &expr) const;
    // Appended to a SELECT that reads rows it will update in the same transaction.
    // SQLite needs none: its write transactions are taken with BEGIN IMMEDIATE.
    QString forUpdate() const;
    // The statement that starts a write transaction.
    QString beginTransaction() const;
    // The statement that gives an existing column a wider type; empty on SQLite, whose
    // declared widths are never enforced (and whose columns cannot be altered).
    QString widenColumn(const QString &table, const QString &column, const QString &type) const;

    // Column types for CREATE TABLE.
    QString identityColumn() const;  // an integer key the database numbers itself
    QString moneyType() const { return QStringLiteral("NUMERIC(19,4)"); }
    QString dateTimeType() const;
    QString dateType() const;
    QString blobType() const;

    // Replaces the placeholders {IDENTITY} {MONEY} {DATETIME} {DATE} {BLOB} {NOW} {TODAY}
    // in schema text, so that one CREATE statement serves both engines.
    QString expand(QString ddl) const;

private:
    Engine m_engine;
};

} // namespace db
