// A PostgreSQL connection that the server dropped: found after a failed statement, told to
// the program once, and opened again by the next statement outside a unit of work.
#include "Database.h"
#include "Transaction.h"

#include <QLoggingCategory>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace db {

namespace {

// Lost connections by connection name. Each connection is used by one thread (the programs
// do all database work on the UI thread; tests play desks from threads, one connection each).
QSet<QString> &lostConnections()
{
    thread_local QSet<QString> lost;
    return lost;
}

Database::LossHandler &lossHandler()
{
    static Database::LossHandler handler;
    return handler;
}

// Whether libpq reports the connection as broken.
bool dropped(const QSqlDatabase &handle)
{
    if (!handle.isValid() || !handle.driver())
        return false;
    const QVariant native = handle.driver()->handle();
    if (!native.isValid() || qstrcmp(native.typeName(), "PGconn*") != 0)
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(native.constData());
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

} // namespace

bool Database::isLost() const
{
    return lostConnections().contains(connectionName());
}

Database::LossHandler Database::setConnectionLostHandler(LossHandler handler)
{
    return std::exchange(lossHandler(), std::move(handler));
}

bool Database::noteIfLost(const QString &technical) const
{
    if (engine() != Engine::PostgreSQL)
        return false;
    if (isLost())
        return true;
    if (!dropped(m_handle))
        return false;
    lostConnections().insert(connectionName());
    qCWarning(lcDb).noquote() << "connection lost:" << connectionName();
    if (lossHandler())
        lossHandler()(technical);
    return true;
}

void Database::reopenIfLost() const
{
    if (!isLost())
        return;
    // Inside a unit of work nothing may run on a fresh connection: what came before was
    // rolled back by the server, and what follows would be committed alone.
    if (Transaction::isActive(*this))
        throw ConnectionLost(QStringLiteral("the connection was lost during a unit of work"));
    QSqlDatabase h = m_handle;
    h.close();
    if (!h.open())
        throw ConnectionLost(QStringLiteral("reconnecting failed: %1").arg(h.lastError().text().trimmed()));
    lostConnections().remove(connectionName());
    qCInfo(lcDb).noquote() << "connection reopened:" << connectionName();
}

} // namespace db
