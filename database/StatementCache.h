#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QString>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlDriver;

namespace db {

class StatementCache;

// What a statement is kept by: its text, and how it is bound and read. Two runs of one text
// with other parameter counts or names are two statements (a kept query keeps the values it
// was last bound with).
struct StatementKey {
    QString sql;
    QString names;      // the bound names of a statement with named parameters, sorted
    qsizetype values = 0;
    bool forwardOnly = true;
    friend bool operator==(const StatementKey &, const StatementKey &) = default;
};
size_t qHash(const StatementKey &key, size_t seed = 0) noexcept;

// A prepared query taken from its connection's cache for one use (a run and the reading of
// its rows, or the life of a Statement): nobody else runs it meanwhile. Released, it goes
// back to the cache finished (on SQLite an unfinished read would keep its snapshot), unless
// its last run failed or its connection has been opened again since.
class CachedQuery {
public:
    CachedQuery() = default;
    CachedQuery(CachedQuery &&other) noexcept;
    CachedQuery &operator=(CachedQuery &&other) noexcept;
    CachedQuery(const CachedQuery &) = delete;
    CachedQuery &operator=(const CachedQuery &) = delete;
    ~CachedQuery() { release(); }

    QSqlQuery &query() { return m_query; }
    // Not to be kept: the run failed, and the statement is prepared anew next time.
    void discard() { m_keep = false; }

private:
    friend class StatementCache;
    void release();

    QPointer<StatementCache> m_cache;
    StatementKey m_key;
    QSqlQuery m_query;
    quint64 m_session = 0;
    quint64 m_epoch = 0;
    bool m_keep = true;
};

// The statements a connection has prepared, kept by their key and run again with other
// values: on PostgreSQL Qt's driver prepares a statement with PREPARE, runs it with EXECUTE
// and drops it with DEALLOCATE, each a round trip of its own, so a kept statement costs one
// round trip per run after its first; on SQLite it is parsed and planned once. The cache is a
// child of the connection's driver and goes with it; a connection opened again (the server
// was restarted) starts a new session, whose statements are prepared anew.
class StatementCache : public QObject {
public:
    // The cache of the connection, its session checked.
    static StatementCache &of(const QSqlDatabase &handle);

    // A free kept query for the key, taken; none when there is none (the caller prepares one
    // and adopts it).
    std::optional<CachedQuery> take(const StatementKey &key);
    CachedQuery adopt(const StatementKey &key, QSqlQuery &&prepared);
    // The session of the connection: it changes when the connection is opened again.
    quint64 session() const { return m_session; }
    // Drops every kept query: the schema changed, and on PostgreSQL a kept plan whose rows
    // would change their columns or types fails instead of being planned again.
    void forgetAll();

    // A query object for the caller's own use that reads the taken query's rows and gives it
    // back when its last copy goes.
    static QSqlQuery asQuery(CachedQuery &&taken);

private:
    friend class CachedQuery;
    explicit StatementCache(QObject *driver) : QObject(driver) {}
    void checkSession(const QSqlDriver *driver);
    void giveBack(CachedQuery &taken);
    void evictOldest();

    struct Kept {
        std::vector<QSqlQuery> free;
        quint64 lastUse = 0;
    };
    QHash<StatementKey, Kept> m_kept;
    // The queries of a session the server has ended. Qt drops a prepared query with a
    // DEALLOCATE on its connection; on the new session that name is unknown, and the failure
    // would abort the transaction it came in. They are kept until the driver goes.
    std::vector<QSqlQuery> m_ofEndedSessions;
    const void *m_native = nullptr;
    int m_backend = 0;
    quint64 m_session = 0;
    quint64 m_epoch = 0;
    quint64 m_clock = 0;
    bool m_serverSide = false;
};

} // namespace db
