#pragma once

#include "../Database.h"
#include "../Errors.h"
#include "../Transaction.h"

#include <QHash>

namespace db::proc {

// One read snapshot for all the statements of a report procedure: the caller's transaction
// when one is open, else a read transaction of its own (SQLite: a deferred BEGIN, which takes
// no write lock; PostgreSQL: repeatable read, read only), ended when the procedure returns.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const Database &db) : m_db(db)
    {
        // The depth counts this snapshot only once it stands: a refused BEGIN raises before
        // the count, so the connection's later reports are not taken for nested ones.
        if (open().value(db.connectionName()) == 0 && !Transaction::isActive(db)) {
            m_db.execute(db.engine() == Engine::PostgreSQL ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                                           : QStringLiteral("BEGIN"));
            m_open = true;
        }
        ++open()[db.connectionName()];
    }
    ~ReadSnapshot()
    {
        --open()[m_db.connectionName()];
        if (!m_open)
            return;
        try {
            m_db.execute(QStringLiteral("COMMIT"));
        } catch (const DbError &) {
            try {
                m_db.execute(QStringLiteral("ROLLBACK"));
            } catch (const DbError &) {
            }
        }
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    // Whether a snapshot or a transaction is open on the connection: a write of its own may
    // not begin then.
    static bool isAnyOpen(const Database &db) { return open().value(db.connectionName()) > 0 || Transaction::isActive(db); }

private:
    // Snapshots open by connection: a procedure that calls another shares its snapshot.
    static QHash<QString, int> &open()
    {
        thread_local QHash<QString, int> depths;
        return depths;
    }
    Database m_db;
    bool m_open = false;
};

} // namespace db::proc
