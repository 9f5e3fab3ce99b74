#pragma once

#include "Database.h"

namespace db {

// One unit of work on a connection: begun on construction (BEGIN IMMEDIATE on SQLite, so
// that a second workstation waits instead of failing half-way), rolled back on destruction
// unless committed. A Transaction made while another is open on the same connection joins
// it: its commit does nothing, and a failure propagates to the outer one, which rolls back.
// This is how a procedure runs inside its caller's transaction, or in its own.
class Transaction {
public:
    explicit Transaction(const Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // When the connection is lost at COMMIT the server may have committed and lost only its
    // answer. commit() then opens the connection again, waits for the old session to end, and
    // asks this statement (a row of the document the unit wrote, under the number it drew):
    // a row means the work was committed and commit() returns; none means it was rolled back
    // (ConnectionLost). When that cannot be found out, or no check was given, it raises
    // CommitInDoubt and the desk is told to check before doing the work again. A joined unit
    // gives the check to the unit it joined.
    void setStoredCheck(const QString &sql, const Params &params);
    void commit();
    void rollback();
    bool isOutermost() const { return m_outermost; }

    // Whether a transaction is open on this connection.
    static bool isActive(const Database &db);

private:
    // The outcome of a commit whose answer was lost (see setStoredCheck).
    void resolveLostCommit(int session, const QString &checkSql, const Params &checkParams, const QString &technical);

    Database m_db;
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace db
