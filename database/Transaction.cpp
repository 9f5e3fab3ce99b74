#include "Transaction.h"

#include <QHash>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

struct OpenWork {
    int depth = 0;
    bool rollbackOnly = false; // a joined unit failed: the outer one may not commit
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
        m_db.run(m_db.dialect().beginTransaction());
        w.rollbackOnly = false;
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
        --w.depth;
        return;
    }
    if (w.rollbackOnly) {
        rollback();
        throw QueryError(QStringLiteral("a joined unit of work failed; the transaction was rolled back"));
    }
    m_done = true;
    w.depth = 0;
    try {
        m_db.run(QStringLiteral("COMMIT"));
    } catch (...) {
        if (!m_db.isLost()) {
            try { m_db.run(QStringLiteral("ROLLBACK")); } catch (...) {}
        }
        throw;
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    OpenWork &w = openWork()[m_db.connectionName()];
    if (!m_outermost) {
        --w.depth;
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
