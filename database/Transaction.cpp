/*
 * Keeps one real transaction per connection, however many Transaction objects are nested on it.
 * They share an OpenWork entry, found by connection name and held per thread: the outermost object
 * sends BEGIN, COMMIT and ROLLBACK, while joined ones only change that entry. Objects must
 * therefore end in the reverse order of their construction, on the thread that made them. A COMMIT
 * that loses its connection goes on to resolveLostCommit(), which decides between success and an
 * exception.
 */
#include "Transaction.h"

#include <QHash>
#include <QLoggingCategory>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

struct OpenWork {
    int depth = 0;
    bool rollbackOnly = false; // a joined unit failed: the outer one may not commit
    QString storedCheck;       // see Transaction::setStoredCheck
    Params storedCheckParams;
};

// Open transactions by connection name. The programs do all database work on the UI
// thread; tests play several workstations from several threads, one connection each.
QHash<QString, OpenWork> &openWork()
{
    thread_local QHash<QString, OpenWork> d;
    return d;
}

} // namespace

bool Transaction::isActive(const Database &db)
{
    return openWork().value(db.connectionName()).depth > 0;
}

Transaction::Transaction(const Database &db) : m_db(db)
{
    OpenWork &w = openWork()[db.connectionName()];
    m_outermost = w.depth == 0;
    if (m_outermost) {
        // Sent before the depth is raised: if it throws, no destructor runs and the depth stays 0,
        // so the next Transaction starts afresh.
        m_db.run(m_db.dialect().beginTransaction());
        w.rollbackOnly = false;
        w.storedCheck.clear();
        w.storedCheckParams.clear();
    }
    ++w.depth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (const DbError &e) {
            qCWarning(lcDb).noquote() << "rollback failed:" << e.technical();
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    OpenWork &w = openWork()[m_db.connectionName()];
    if (!m_outermost) {
        m_done = true;
        // With two units open the depth goes from 2 to 1, and the work stays uncommitted until the
        // outer one commits.
        --w.depth;
        return;
    }
    if (w.rollbackOnly) {
        // m_done must still be false here, or rollback() would return without doing anything.
        rollback();
        throw QueryError(QStringLiteral("a joined unit of work failed; the transaction was rolled back"));
    }
    // The unit counts as ended before COMMIT is sent, so that the destructor does not roll back
    // again after a throw.
    m_done = true;
    w.depth = 0;
    const QString check = std::exchange(w.storedCheck, QString());
    const Params checkParams = std::exchange(w.storedCheckParams, Params());
    // Read before COMMIT, while the connection still belongs to the session that
    // resolveLostCommit() may have to ask about.
    const int session = m_db.sessionProcess();
    const bool held = Database::holdNotices(true);
    try {
        m_db.run(QStringLiteral("COMMIT"));
    } catch (const ConnectionLost &e) {
        Database::holdNotices(held);
        resolveLostCommit(session, check, checkParams, e.technical());
        return;
    } catch (...) {
        Database::holdNotices(held);
        // A COMMIT that SQLite refuses as busy leaves its transaction open, hence the ROLLBACK; a
        // failure of that is swallowed so that the original error is the one rethrown.
        if (!m_db.isLost()) {
            try { m_db.run(QStringLiteral("ROLLBACK")); } catch (...) {}
        }
        throw;
    }
    Database::holdNotices(held);
}

void Transaction::setStoredCheck(const QString &sql, const Params &params)
{
    OpenWork &w = openWork()[m_db.connectionName()];
    w.storedCheck = sql;
    w.storedCheckParams = params;
}

void Transaction::resolveLostCommit(int session, const QString &checkSql, const Params &checkParams, const QString &technical)
{
    const auto inDoubt = [&](const QString &why) {
        qCWarning(lcDb).noquote() << "commit in doubt:" << why << technical;
        Database::tellDesk(Database::commitInDoubtMessage());
        return CommitInDoubt(QStringLiteral("the commit's answer was lost (%1): %2").arg(why, technical));
    };
    if (checkSql.isEmpty())
        throw inDoubt(QStringLiteral("no check of the stored document"));
    bool stored = false;
    try {
        // Until the old session has ended, the commit it received may still be applied.
        if (!m_db.sessionEnded(session))
            throw inDoubt(QStringLiteral("the old session has not ended"));
        stored = m_db.hasRows(checkSql, checkParams);
    } catch (const CommitInDoubt &) {
        // Passed on as it is: inDoubt() has already logged it and told the desk.
        throw;
    } catch (const DbError &e) {
        throw inDoubt(e.technical());
    }
    if (stored) {
        qCWarning(lcDb).noquote() << "the commit's answer was lost, but the work is stored:" << technical;
        return;
    }
    Database::tellDesk(Database::lostMessage());
    throw ConnectionLost(QStringLiteral("the commit's answer was lost and the work is not stored: ") + technical);
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    OpenWork &w = openWork()[m_db.connectionName()];
    if (!m_outermost) {
        --w.depth;
        // Stays set until the outer unit ends, so its commit() throws even if the caller swallowed
        // this failure.
        w.rollbackOnly = true;
        return;
    }
    w.depth = 0;
    w.rollbackOnly = false;
    if (m_db.isLost())
        return; // the server rolled the work back when it dropped the connection
    m_db.run(QStringLiteral("ROLLBACK"));
}

} // namespace db
