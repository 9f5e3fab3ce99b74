#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every database failure is one of these. what() carries the technical text (statement,
// driver message) for the log; forms show their own wording, never this text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &technical) : std::runtime_error(technical.toStdString()) {}
    QString technical() const { return QString::fromStdString(what()); }
};

// The connection could not be opened (unknown server, wrong login, missing file), or the
// database must not be used by this program: then userMessage() says why and what to do
// (a schema newer than the program, a damaged file). Ordinary failures carry none.
class ConnectError : public DbError {
public:
    using DbError::DbError;
    ConnectError(const QString &technical, const QString &userMessage) : DbError(technical), m_userMessage(userMessage) {}
    const QString &userMessage() const { return m_userMessage; }

private:
    QString m_userMessage;
};

// A statement failed: syntax, constraint, lock timeout, lost connection.
class QueryError : public DbError {
public:
    using DbError::DbError;
};

// A statement met a damaged database file (SQLite's corrupt-file errors).
class DamagedDatabaseError : public QueryError {
public:
    using QueryError::QueryError;
};

// A text to bind holds NUL or another control character: refused before it reaches SQL.
class ControlCharacterError : public QueryError {
public:
    using QueryError::QueryError;
};

// The server dropped the connection (it was stopped, restarted or the network failed). What
// the connection had in flight was rolled back by the server; the next statement outside a
// unit of work opens the connection again.
class ConnectionLost : public QueryError {
public:
    using QueryError::QueryError;
};

// The server gave no answer within the connection's bound (ConnectionSettings): its own
// statement timeout cancelled the statement, or it stalled and the connection was dropped
// (then isLost()). The work in flight was rolled back; the desk has been told.
class ServerNotAnswering : public ConnectionLost {
public:
    using ConnectionLost::ConnectionLost;
};

// The connection was lost at COMMIT and whether the commit was applied could not be found
// out (no way to check, or the server not back yet): the desk is told to check before doing
// the operation again, never simply to do it again.
class CommitInDoubt : public ConnectionLost {
public:
    using ConnectionLost::ConnectionLost;
};

// A stored procedure refused its work (a missing rule, an overflow, a broken invariant).
// Raised inside the caller's transaction, so the caller rolls back.
class ProcedureError : public DbError {
public:
    using DbError::DbError;
};

// Money arithmetic whose result is out of range (Money.h): raised before anything is written
// with it, so the caller rolls back and refuses with Money::overflowMessage().
class MoneyOverflow : public ProcedureError {
public:
    using ProcedureError::ProcedureError;
};

} // namespace db
