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

// Whether the failed statement found the session ended: its SQLSTATE says so (class 08, a
// connection failure; 57P, the server shut down or restarted), or the driver and libpq see
// the connection closed.
bool dropped(const QSqlDatabase &handle, const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return true;
    if (!handle.isValid() || !handle.driver())
        return false;
    // The driver closes itself when the server ended the session.
    if (!handle.driver()->isOpen())
        return true;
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

bool Database::noteIfLost(const QSqlError &error, const QString &technical) const
{
    if (engine() != Engine::PostgreSQL)
        return false;
    if (isLost())
        return true;
    if (!dropped(m_handle, error))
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
    noteOpening();
    h.close();
    if (!h.open())
        throw ConnectionLost(QStringLiteral("reconnecting failed: %1").arg(h.lastError().text().trimmed()));
    lostConnections().remove(connectionName());
    qCInfo(lcDb).noquote() << "connection reopened:" << connectionName();
}

} // namespace db
