// A PostgreSQL connection that the server dropped, or whose server stopped answering: found
// after a failed statement, told to the program once, and opened again by the next statement
// outside a unit of work.
#include "Database.h"
#include "Transaction.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <utility>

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

// While a commit's outcome is being found out, the desk is told only the outcome.
thread_local bool noticesHeld = false;

// The libpq connection under a PostgreSQL handle (the driver's handle holds the pointer).
PGconn *nativeConnection(const QSqlDatabase &handle)
{
    if (!handle.isValid() || !handle.driver() || handle.driverName() != u"QPSQL")
        return nullptr;
    const QVariant native = handle.driver()->handle();
    return native.isValid() ? *static_cast<PGconn *const *>(native.constData()) : nullptr;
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
    PGconn *conn = nativeConnection(handle);
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

// The seconds past the server's own statement timeout after which a server that has not
// answered at all is taken as stalled: its timeout would have answered by then.
constexpr int kStallGrace = 2;

// The answer watch: one thread for the whole process that shuts the socket of a statement
// whose answer is overdue, so that the thread waiting for it (in libpq) gets an end of file
// instead of waiting for as long as the server stalls. Shutting down a socket another thread
// reads is safe; closing it would not be.
class AnswerWatches {
public:
    static AnswerWatches &instance()
    {
        static AnswerWatches watches;
        return watches;
    }

    quint64 arm(int socket, const QString &connectionName, std::chrono::seconds bound)
    {
        const std::lock_guard guard(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        const quint64 id = ++m_lastId;
        m_watched.emplace(id, Watched{socket, connectionName, std::chrono::steady_clock::now() + bound});
        m_wake.notify_one();
        return id;
    }

    void disarm(quint64 id)
    {
        const std::lock_guard guard(m_lock);
        m_watched.erase(id);
    }

    // Whether the watch shut this connection's socket since it was last asked.
    bool takeStall(const QString &connectionName)
    {
        const std::lock_guard guard(m_lock);
        return m_stalled.remove(connectionName);
    }

    ~AnswerWatches()
    {
        {
            const std::lock_guard guard(m_lock);
            m_stopping = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Watched {
        int socket;
        QString connectionName;
        std::chrono::steady_clock::time_point deadline;
    };

    void watch()
    {
        std::unique_lock lock(m_lock);
        while (!m_stopping) {
            auto next = std::chrono::steady_clock::time_point::max();
            const auto now = std::chrono::steady_clock::now();
            for (auto it = m_watched.begin(); it != m_watched.end();) {
                if (it->second.deadline <= now) {
                    m_stalled.insert(it->second.connectionName);
                    ::shutdown(it->second.socket, SHUT_RDWR);
                    it = m_watched.erase(it);
                } else {
                    next = std::min(next, it->second.deadline);
                    ++it;
                }
            }
            if (next == std::chrono::steady_clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::map<quint64, Watched> m_watched;
    QSet<QString> m_stalled;
    quint64 m_lastId = 0;
    bool m_stopping = false;
};

} // namespace

Database::AnswerWatch::AnswerWatch(const Database &db)
{
    if (db.engine() != Engine::PostgreSQL || db.m_answerBound <= 0)
        return;
    PGconn *conn = nativeConnection(db.m_handle);
    const int socket = conn ? PQsocket(conn) : -1;
    if (socket < 0)
        return;
    m_id = AnswerWatches::instance().arm(socket, db.connectionName(), std::chrono::seconds(db.m_answerBound + kStallGrace));
}

Database::AnswerWatch::~AnswerWatch()
{
    if (m_id)
        AnswerWatches::instance().disarm(m_id);
}

QString Database::lostMessage()
{
    return QStringLiteral("与数据库服务器的连接已中断,正在进行的操作已由数据库撤销,请重新操作;下次操作时将重新连接数据库。");
}

QString Database::notAnsweringMessage(int seconds)
{
    return QStringLiteral("数据库服务器超过%1秒没有响应,正在进行的操作已撤销,请稍后重新操作。").arg(seconds);
}

QString Database::commitInDoubtMessage()
{
    return QStringLiteral("提交操作时与数据库服务器的连接中断,无法确认操作是否已保存。"
                          "请在连接恢复后先查询核实,确认没有保存后再重新操作!");
}

bool Database::isLost() const
{
    return lostConnections().contains(connectionName());
}

Database::LossHandler Database::setConnectionLostHandler(LossHandler handler)
{
    return std::exchange(lossHandler(), std::move(handler));
}

bool Database::holdNotices(bool held)
{
    return std::exchange(noticesHeld, held);
}

void Database::tellDesk(const QString &userMessage)
{
    if (!noticesHeld && lossHandler())
        lossHandler()(userMessage);
}

Database::Loss Database::noteIfLost(const QSqlError &error, const QString &technical) const
{
    if (engine() != Engine::PostgreSQL)
        return Loss::None;
    const bool stalled = AnswerWatches::instance().takeStall(connectionName());
    if (isLost())
        return stalled ? Loss::Stalled : Loss::Dropped;
    if (!stalled && !dropped(m_handle, error))
        return Loss::None;
    lostConnections().insert(connectionName());
    qCWarning(lcDb).noquote() << (stalled ? "server not answering, connection dropped:" : "connection lost:") << connectionName()
                              << technical;
    tellDesk(stalled ? notAnsweringMessage(m_answerBound) : lostMessage());
    return stalled ? Loss::Stalled : Loss::Dropped;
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

int Database::sessionProcess() const
{
    PGconn *conn = engine() == Engine::PostgreSQL ? nativeConnection(m_handle) : nullptr;
    return conn && PQstatus(conn) == CONNECTION_OK ? PQbackendPID(conn) : 0;
}

bool Database::sessionEnded(int process) const
{
    if (process <= 0 || process == sessionProcess())
        return true;
    // A session whose desk is gone ends at its next read; one on a stalled server does not
    // until the server runs again (and may then still commit what it had received).
    run(QStringLiteral("SELECT pg_terminate_backend(?)"), {process});
    for (int wait = 0; wait < 60; ++wait) {
        if (!hasRows(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {process}))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace db
