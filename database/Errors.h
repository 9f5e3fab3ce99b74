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

// The connection could not be opened (unknown server, wrong login, missing file).
class ConnectError : public DbError {
public:
    using DbError::DbError;
};

// A statement failed: syntax, constraint, lock timeout, lost connection.
class QueryError : public DbError {
public:
    using DbError::DbError;
};

// The server dropped the connection (it was stopped, restarted or the network failed). What
// the connection had in flight was rolled back by the server; the next statement outside a
// unit of work opens the connection again.
class ConnectionLost : public QueryError {
public:
    using QueryError::QueryError;
};

// A stored procedure refused its work (a missing rule, an overflow, a broken invariant).
// Raised inside the caller's transaction, so the caller rolls back.
class ProcedureError : public DbError {
public:
    using DbError::DbError;
};

} // namespace db
