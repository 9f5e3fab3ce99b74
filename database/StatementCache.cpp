#include "StatementCache.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <atomic>

#include <libpq-fe.h>

namespace db {

namespace {

// Statements a connection keeps at most; the least recently used goes first. (Most texts are
// fixed; those of lists of values and of report conditions vary with them.)
constexpr qsizetype kKeptStatementsAtMost = 400;

const QString kStatementCacheName = QStringLiteral("zur.statements");

std::atomic<quint64> statementSessions{0};

// The rows of a query taken from the cache, read through a result of the caller's own: the
// caller's query object works as one made for the run (read, finished, run again, even made
// to run another statement), and the taken query goes back when its last copy goes.
class CachedResult final : public QSqlResult {
public:
    explicit CachedResult(CachedQuery &&taken)
        : QSqlResult(taken.query().driver()), m_taken(std::move(taken))
    {
        QSqlResult::setForwardOnly(q().isForwardOnly());
        QSqlResult::setNumericalPrecisionPolicy(q().numericalPrecisionPolicy());
        follow();
    }
    QVariant handle() const override { return q().result()->handle(); }

protected:
    QVariant data(int i) override { return q().value(i); }
    bool isNull(int i) override { return q().isNull(i); }
    bool fetch(int i) override { return followRow(q().seek(i)); }
    bool fetchNext() override { return followRow(q().next()); }
    bool fetchPrevious() override { return followRow(q().previous()); }
    bool fetchFirst() override { return followRow(q().at() == QSql::BeforeFirstRow ? q().next() : q().first()); }
    bool fetchLast() override { return followRow(q().last()); }
    int size() override { return q().size(); }
    int numRowsAffected() override { return q().numRowsAffected(); }
    QSqlRecord record() const override { return q().record(); }
    QVariant lastInsertId() const override { return q().lastInsertId(); }
    bool nextResult() override { return follow(q().nextResult()); }
    void detachFromResultSet() override { q().finish(); }
    void setForwardOnly(bool forward) override
    {
        QSqlResult::setForwardOnly(forward);
        q().setForwardOnly(forward);
    }
    void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy) override
    {
        QSqlResult::setNumericalPrecisionPolicy(policy);
        q().setNumericalPrecisionPolicy(policy);
    }
    void bindValue(int pos, const QVariant &value, QSql::ParamType type) override { q().bindValue(pos, value, type); }
    void bindValue(const QString &placeholder, const QVariant &value, QSql::ParamType type) override
    {
        q().bindValue(placeholder, value, type);
    }
    // A run that failed is not kept: the statement is prepared anew next time.
    bool exec() override
    {
        const bool ok = q().exec();
        if (!ok && m_taken)
            m_taken->discard();
        return follow(ok);
    }
    // Another statement on this query object: it runs on a query of its own, and the taken
    // one goes back.
    bool reset(const QString &sql) override
    {
        ownQuery();
        return follow(q().exec(sql));
    }
    bool savePrepare(const QString &sql) override { return prepare(sql); }
    bool prepare(const QString &sql) override
    {
        ownQuery();
        return follow(q().prepare(sql));
    }

private:
    QSqlQuery &q() const { return m_taken ? m_taken->query() : m_own; }
    // Takes the state of the query it reads (Qt's query object asks the result for it).
    bool follow(bool ok = true)
    {
        QSqlResult::setAt(q().at());
        QSqlResult::setActive(q().isActive());
        QSqlResult::setSelect(q().isSelect());
        QSqlResult::setLastError(q().lastError());
        QSqlResult::setQuery(q().lastQuery());
        return ok;
    }
    // A fetch moves the row, and one that fails may leave an error; the rest stays as the run
    // left it. (Each row read would otherwise copy the query's text and error.)
    bool followRow(bool ok)
    {
        QSqlResult::setAt(q().at());
        if (!ok) {
            QSqlResult::setActive(q().isActive());
            QSqlResult::setLastError(q().lastError());
        }
        return ok;
    }
    void ownQuery()
    {
        if (!m_taken)
            return;
        m_own = QSqlQuery(driver()->createResult());
        m_own.setForwardOnly(isForwardOnly());
        m_own.setNumericalPrecisionPolicy(numericalPrecisionPolicy());
        m_taken.reset();
    }

    mutable std::optional<CachedQuery> m_taken;
    mutable QSqlQuery m_own{QSqlDatabase()};
};

} // namespace

size_t qHash(const StatementKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.sql, key.names, key.values, key.forwardOnly);
}

CachedQuery::CachedQuery(CachedQuery &&other) noexcept
    : m_cache(std::move(other.m_cache)), m_key(std::move(other.m_key)), m_query(std::move(other.m_query)),
      m_session(other.m_session), m_epoch(other.m_epoch), m_keep(other.m_keep)
{
    other.m_cache.clear();
}

CachedQuery &CachedQuery::operator=(CachedQuery &&other) noexcept
{
    if (this != &other) {
        release();
        m_cache = std::move(other.m_cache);
        other.m_cache.clear();
        m_key = std::move(other.m_key);
        m_query = std::move(other.m_query);
        m_session = other.m_session;
        m_epoch = other.m_epoch;
        m_keep = other.m_keep;
    }
    return *this;
}

void CachedQuery::release()
{
    if (StatementCache *cache = m_cache.data()) {
        m_cache.clear();
        cache->giveBack(*this);
    }
    // What is not given back is dropped here (on PostgreSQL with a DEALLOCATE).
    m_query = QSqlQuery(QSqlDatabase());
}

StatementCache &StatementCache::of(const QSqlDatabase &handle)
{
    QSqlDriver *driver = handle.driver();
    auto *cache = static_cast<StatementCache *>(driver->findChild<QObject *>(kStatementCacheName, Qt::FindDirectChildrenOnly));
    if (!cache) {
        cache = new StatementCache(driver);
        cache->setObjectName(kStatementCacheName);
        cache->m_serverSide = driver->dbmsType() == QSqlDriver::PostgreSQL;
    }
    cache->checkSession(handle.driver());
    return *cache;
}

// A session is the driver's native connection; on PostgreSQL also the server process that
// serves it (a connection opened again may get the address of the one it replaces).
void StatementCache::checkSession(const QSqlDriver *driver)
{
    const QVariant native = driver->handle();
    const void *pointer = native.isValid() ? *static_cast<void *const *>(native.constData()) : nullptr;
    const int backend = m_serverSide && pointer ? PQbackendPID(static_cast<const PGconn *>(pointer)) : 0;
    if (m_session != 0 && pointer == m_native && backend == m_backend)
        return;
    for (Kept &kept : m_kept)
        for (QSqlQuery &q : kept.free)
            if (m_serverSide)
                m_ofEndedSessions.push_back(std::move(q));
    m_kept.clear();
    m_native = pointer;
    m_backend = backend;
    m_session = ++statementSessions;
}

std::optional<CachedQuery> StatementCache::take(const StatementKey &key)
{
    const auto it = m_kept.find(key);
    if (it == m_kept.end() || it->free.empty())
        return std::nullopt;
    it->lastUse = ++m_clock;
    CachedQuery taken = adopt(key, std::move(it->free.back()));
    it->free.pop_back();
    return taken;
}

CachedQuery StatementCache::adopt(const StatementKey &key, QSqlQuery &&prepared)
{
    CachedQuery taken;
    taken.m_cache = this;
    taken.m_key = key;
    taken.m_query = std::move(prepared);
    taken.m_session = m_session;
    taken.m_epoch = m_epoch;
    return taken;
}

void StatementCache::forgetAll()
{
    ++m_epoch;
    m_kept.clear();
}

void StatementCache::giveBack(CachedQuery &taken)
{
    checkSession(static_cast<const QSqlDriver *>(parent()));
    if (taken.m_session != m_session) {
        if (m_serverSide)
            m_ofEndedSessions.push_back(std::move(taken.m_query));
        return;
    }
    if (!taken.m_keep || taken.m_epoch != m_epoch)
        return;
    taken.m_query.finish();
    Kept &kept = m_kept[taken.m_key];
    kept.free.push_back(std::move(taken.m_query));
    kept.lastUse = ++m_clock;
    if (m_kept.size() > kKeptStatementsAtMost)
        evictOldest();
}

void StatementCache::evictOldest()
{
    const auto oldest = std::min_element(m_kept.begin(), m_kept.end(),
                                         [](const Kept &a, const Kept &b) { return a.lastUse < b.lastUse; });
    m_kept.erase(oldest);
}

QSqlQuery StatementCache::asQuery(CachedQuery &&taken)
{
    return QSqlQuery(new CachedResult(std::move(taken)));
}

} // namespace db
