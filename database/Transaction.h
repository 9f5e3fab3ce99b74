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

    void commit();
    void rollback();
    bool isOutermost() const { return m_outermost; }

    // Whether a transaction is open on this connection.
    static bool isActive(const Database &db);

private:
    Database m_db;
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace db
