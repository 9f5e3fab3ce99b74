#include "Database.h"

#include "Schema.h"
#include "SideConnection.h"
#include "StatementCache.h"
#include "Transaction.h"
#include "WorkstationName.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcDb, "zur.db")

namespace db {

namespace {

QString driverText(const QSqlError &e)
{
    return e.text().trimmed();
}

// SQLite's "database disk image is malformed" and "file is not a database" (primary codes
// of the extended ones too).
bool isCorruptFileError(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}

std::mutex reporterLock;
std::function<void(const QString &)> damageReporter;
std::atomic<bool> damageReported{false};

void reportDamage(const QString &file)
{
    if (damageReported.exchange(true))
        return;
    std::function<void(const QString &)> reporter;
    {
        const std::lock_guard guard(reporterLock);
        reporter = damageReporter;
    }
    if (reporter)
        reporter(damagedDatabaseMessage(file));
}

// A database written by a newer program has tables and rules this one does not know.
void refuseNewerSchema(const Database &d)
{
    const int found = schema::currentVersion(d);
    const int known = schema::latestVersion();
    if (found > known)
        throw ConnectError(QStringLiteral("schema version %1 is newer than this program's %2").arg(found).arg(known),
                           QStringLiteral("数据库的版本(%1)比本程序的版本(%2)新,本程序不能使用这个数据库!\n"
                                          "请先把本程序升级到新版本。").arg(found).arg(known));
}

// Runs the checks of a fresh connection. A failure closes it and becomes a ConnectError,
// with the user's message when the database is one the program must not use.
template <typename Checks>
void checkFresh(Database &d, Checks checks)
{
    try {
        checks();
    } catch (const DamagedDatabaseError &e) {
        const QString file = d.handle().databaseName();
        d.close();
        throw ConnectError(e.technical(), damagedDatabaseMessage(file));
    } catch (const ConnectError &) {
        d.close();
        throw;
    } catch (const DbError &e) {
        d.close();
        throw ConnectError(e.technical());
    }
}

// The side connection of a connection (sideConnection()) goes by its name and this.
QString sideName(const QString &connectionName)
{
    return connectionName + QStringLiteral("#side");
}

void removeSideConnection(const QString &connectionName)
{
    const QString side = sideName(connectionName);
    if (!QSqlDatabase::contains(side))
        return;
    QSqlDatabase::database(side, false).close();
    QSqlDatabase::removeDatabase(side);
}

// The libpq options of a PostgreSQL connection (also used when it is opened again, and by its
// side connection). Keepalives on the desk's end find a server or network gone while the
// desk waits; the same on the server's end (tcp_keepalives_*) find a desk gone, so that the
// server rolls its work back and frees its locks; the statement timeout bounds a statement
// the server is working on (a lock wait included).
QString postgresOptions(const ConnectionSettings &s)
{
    QStringList options{QStringLiteral("connect_timeout=5")};
    QStringList server;
    if (s.keepAliveSeconds > 0) {
        const int idle = s.keepAliveSeconds, interval = std::max(1, s.keepAliveSeconds / 3), count = 3;
        options << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=%1").arg(idle)
                << QStringLiteral("keepalives_interval=%1").arg(interval) << QStringLiteral("keepalives_count=%1").arg(count)
                // data sent and not acknowledged for that long: the network is gone
                << QStringLiteral("tcp_user_timeout=%1").arg((idle + interval * count) * 1000);
        server << QStringLiteral("-c tcp_keepalives_idle=%1").arg(idle) << QStringLiteral("-c tcp_keepalives_interval=%1").arg(interval)
               << QStringLiteral("-c tcp_keepalives_count=%1").arg(count);
    }
    if (s.statementTimeoutSeconds > 0)
        server << QStringLiteral("-c statement_timeout=%1").arg(qint64(s.statementTimeoutSeconds) * 1000);
    if (!server.isEmpty())
        options << QStringLiteral("options='%1'").arg(server.join(u' '));
    return options.join(u';');
}

} // namespace

bool hasControlCharacter(const QString &text, bool allowLineBreaks)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\r' || u == u'\n') {
            if (!allowLineBreaks)
                return true;
        } else if (u < 0x20 || u == 0x7f) {
            return true;
        }
    }
    return false;
}

QString damagedDatabaseMessage(const QString &file)
{
    return QStringLiteral("数据库文件已损坏:%1\n请先用数据库维护工具恢复最近一次的备份,再使用本程序。").arg(file);
}

void setDamageReporter(std::function<void(const QString &)> reporter)
{
    const std::lock_guard guard(reporterLock);
    damageReporter = std::move(reporter);
    damageReported = false;
}

Database::Database(QSqlDatabase handle, Engine engine) : m_handle(std::move(handle)), m_dialect(engine) {}

Database Database::open(const ConnectionSettings &s, const QString &programDir, const QString &connectionName)
{
    noteOpening();
    removeSideConnection(connectionName); // it would still reach the database opened before
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);

    if (s.isEmbedded()) {
        const QString name = s.database.trimmed();
        if (name.isEmpty())
            throw ConnectError(QStringLiteral("no database file named"));
        const QString path = QFileInfo(name).isAbsolute() ? name : QDir(programDir).filePath(name);
        // A missing file is a wrong setting, not a wish for an empty database.
        if (!QFileInfo(path).isFile())
            throw ConnectError(QStringLiteral("database file not found: %1").arg(path));
        QSqlDatabase h = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        h.setDatabaseName(path);
        h.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!h.open()) {
            const QString text = driverText(h.lastError());
            h = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw ConnectError(text);
        }
        Database d(h, Engine::SQLite);
        d.m_reportDamage = false;
        checkFresh(d, [&] {
            d.run(QStringLiteral("PRAGMA foreign_keys=ON"));
            d.run(QStringLiteral("PRAGMA journal_mode=WAL"));
            // A schema check: an arbitrary file that is not a database fails here.
            d.run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            refuseNewerSchema(d);
        });
        // Damage deeper in the file shows at the first statement that reads it (a full check
        // at every start would read the whole file): see fail().
        d.m_reportDamage = true;
        return d;
    }

    QSqlDatabase h = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    const QString server = s.server.trimmed();
    const int colon = server.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const int port = server.mid(colon + 1).toInt(&ok);
        if (!ok) {
            h = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw ConnectError(QStringLiteral("bad port in server name"));
        }
        h.setHostName(server.left(colon));
        h.setPort(port);
    } else {
        h.setHostName(server);
    }
    h.setDatabaseName(s.database.trimmed());
    h.setUserName(s.user);
    h.setPassword(s.password);
    h.setConnectOptions(postgresOptions(s));
    if (!h.open()) {
        const QString text = driverText(h.lastError());
        h = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw ConnectError(text);
    }
    // No JIT compilation: the club's statements are short, and the server compiles those it
    // guesses costly (a report over a year's rows) for longer than they run (0.7 s of a
    // 0.85 s card-type report). A server without JIT refuses the setting: nothing to turn off.
    QSqlQuery(h).exec(QStringLiteral("SET jit = off"));
    Database d(h, Engine::PostgreSQL);
    d.m_answerBound = std::max(0, s.statementTimeoutSeconds);
    checkFresh(d, [&] { refuseNewerSchema(d); });
    return d;
}

void Database::close()
{
    if (!m_handle.isValid())
        return;
    const QString name = m_handle.connectionName();
    removeSideConnection(name);
    noteOpening();
    m_handle.close();
    m_handle = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

std::optional<Database> sideConnection(const Database &db)
{
    if (db.engine() != Engine::PostgreSQL)
        return std::nullopt;
    const QString name = sideName(db.connectionName());
    QSqlDatabase h = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase::cloneDatabase(db.handle(), name);
    if (!h.isOpen()) {
        if (!h.open())
            throw ConnectError(driverText(h.lastError()));
        // Its statements are short writes of rows no transaction of the program keeps locked:
        // a wait longer than this is a fault, and fails instead of hanging the desk.
        QSqlQuery(h).exec(QStringLiteral("SET lock_timeout = '10s'"));
    }
    return Database(h, Engine::PostgreSQL);
}

QSqlQuery Database::prepared(const QString &sql, bool forwardOnly) const
{
    QSqlQuery q(m_handle);
    q.setForwardOnly(forwardOnly);
    // NUMERIC values must come back exact, not as doubles (12.50 would read 12.5).
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const AnswerWatch watch(*this);
    if (!q.prepare(sql))
        fail(q, sql);
    return q;
}

void Database::fail(const QSqlQuery &q, const QString &sql) const
{
    const QString text = QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), sql.simplified());
    qCWarning(lcDb).noquote() << text;
    switch (noteIfLost(q.lastError(), text)) {
    case Loss::Stalled:
        throw ServerNotAnswering(text);
    case Loss::Dropped:
        throw ConnectionLost(text);
    case Loss::None:
        break;
    }
    // 57014: the server's statement timeout cancelled it; its unit of work must roll back.
    if (engine() == Engine::PostgreSQL && q.lastError().nativeErrorCode() == u"57014") {
        tellDesk(notAnsweringMessage(m_answerBound));
        throw ServerNotAnswering(text);
    }
    if (engine() == Engine::SQLite && isCorruptFileError(q.lastError())) {
        if (m_reportDamage)
            reportDamage(m_handle.databaseName());
        throw DamagedDatabaseError(text);
    }
    throw QueryError(text);
}

void Database::bindAll(QSqlQuery &q, const Params &params) const
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, toBindable(params[i]));
}

namespace {

// A statement that changes tables or views: on PostgreSQL a kept plan whose rows would change
// their columns or types fails ("cached plan must not change result type"); on SQLite Qt's
// driver sizes a kept statement's row before SQLite prepares it again, and writes past it.
bool changesSchema(const QString &sql)
{
    const QStringView s = QStringView(sql).trimmed();
    for (const QLatin1StringView word : {QLatin1StringView("ALTER"), QLatin1StringView("CREATE"), QLatin1StringView("DROP")})
        if (s.startsWith(word, Qt::CaseInsensitive))
            return true;
    return false;
}

// A kept statement the server no longer has as it was prepared: its plan would change the
// types of its rows (the schema was changed on another connection), or its name is gone.
bool outdatedOnServer(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    return state == QLatin1String("0A000") || state == QLatin1String("26000");
}

// The connection's kept query for the key, taken, or one that prepare makes for it.
template <typename Prepare>
CachedQuery keptQuery(const Database &db, const StatementKey &key, Prepare prepare)
{
    StatementCache &cache = StatementCache::of(db.handle());
    if (std::optional<CachedQuery> free = cache.take(key))
        return std::move(*free);
    return cache.adopt(key, prepare());
}

// Runs the kept statement of the key with the values bind gives it; fail throws. A plan the
// server no longer has as it was is prepared anew and run once more outside a unit of work,
// where nothing was lost by the failure.
template <typename Prepare, typename Bind, typename Exec, typename Fail>
QSqlQuery runKept(const Database &db, const StatementKey &key, Prepare prepare, Bind bind, Exec exec, Fail fail)
{
    for (bool again = db.engine() == Engine::PostgreSQL;; again = false) {
        CachedQuery taken = keptQuery(db, key, prepare);
        QSqlQuery &q = taken.query();
        bind(q);
        if (exec(q))
            return StatementCache::asQuery(std::move(taken));
        taken.discard();
        if (!(again && outdatedOnServer(q.lastError()) && !Transaction::isActive(db)))
            fail(q);
    }
}

} // namespace

// A statement with parameters is prepared once per connection and kept (StatementCache): on
// PostgreSQL each later run is one round trip, where Qt's driver spends three on a query
// prepared for one run (PREPARE, EXECUTE, DEALLOCATE).
QSqlQuery Database::run(const QString &sql, const Params &params) const
{
    reopenIfLost();
    if (params.isEmpty()) {
        QSqlQuery q(m_handle);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const AnswerWatch watch(*this);
        if (!q.exec(sql))
            fail(q, sql);
        if (changesSchema(sql))
            StatementCache::of(m_handle).forgetAll();
        return q;
    }
    if (!isOpen())
        prepared(sql); // fails with the driver's text
    return runKept(
        *this, {sql, QString(), params.size(), true}, [&] { return prepared(sql); },
        [&](QSqlQuery &q) { bindAll(q, params); }, [&](QSqlQuery &q) { return execWatched(q); },
        [&](const QSqlQuery &q) { fail(q, sql); });
}

Statement Database::prepare(const QString &sql) const
{
    if (!isOpen())
        return Statement(*this, prepared(sql), sql);
    return Statement(*this, StatementCache::asQuery(keptQuery(*this, {sql, QString(), -1, true}, [&] { return prepared(sql); })), sql);
}

namespace {
thread_local quint64 connectionOpenings = 0;
}

quint64 Database::openings()
{
    return connectionOpenings;
}

void Database::noteOpening()
{
    ++connectionOpenings;
}

QSqlQuery &KeptStatement::run(const Database &db, const Params &params)
{
    db.reopenIfLost();
    if (m_driver != db.handle().driver() || m_openings != Database::openings()) {
        m_statement.reset();
        m_plainRun.reset();
        m_ranPlain = false;
        m_driver = db.handle().driver();
        m_openings = Database::openings();
    }
    // PostgreSQL sends a forward-only result row by row, each in a result of its own; a kept
    // read is short, and comes faster whole.
    const bool forwardOnly = db.engine() != Engine::PostgreSQL;
    if (!m_statement && params.isEmpty() && !m_ranPlain) {
        m_ranPlain = true;
        QSqlQuery &q = m_plainRun.emplace(db.handle());
        q.setForwardOnly(forwardOnly);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const Database::AnswerWatch watch(db);
        if (!q.exec(m_sql))
            db.fail(q, m_sql);
        return q;
    }
    m_plainRun.reset();
    try {
        // The connection's kept query, held from run to run (given back when this goes).
        if (!m_statement) {
            const StatementKey key{m_sql, QString(), params.size(), forwardOnly};
            m_statement.emplace(Statement(db, StatementCache::asQuery(keptQuery(db, key, [&] { return db.prepared(m_sql, forwardOnly); })), m_sql));
        }
        return m_statement->run(params);
    } catch (...) {
        m_statement.reset();
        throw;
    }
}

QSqlQuery &Statement::run(const Params &params)
{
    m_query.finish();
    m_db.bindAll(m_query, params);
    const Database::AnswerWatch watch(m_db);
    if (!m_query.exec())
        m_db.fail(m_query, m_sql);
    return m_query;
}

QSqlQuery Database::run(const QString &sql, const NamedParams &params) const
{
    reopenIfLost();
    if (!isOpen())
        prepared(sql); // fails with the driver's text
    return runKept(
        *this, {sql, params.keys().join(u','), params.size(), true}, [&] { return prepared(sql); },
        [&](QSqlQuery &q) {
            for (auto it = params.begin(); it != params.end(); ++it)
                q.bindValue(u':' + it.key(), toBindable(it.value()));
        },
        [&](QSqlQuery &q) { return execWatched(q); }, [&](const QSqlQuery &q) { fail(q, sql); });
}

QVariant Database::scalar(const QString &sql, const Params &params) const
{
    QSqlQuery q = run(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int Database::execute(const QString &sql, const Params &params) const
{
    return run(sql, params).numRowsAffected();
}

bool Database::hasRows(const QString &sql, const Params &params) const
{
    return run(sql, params).next();
}

QDateTime Database::serverNow() const
{
    const auto dt = value::dateTime(scalar(QStringLiteral("SELECT ") + m_dialect.now()));
    return dt ? *dt : QDateTime::currentDateTime();
}

QVariant Database::toBindable(const QVariant &v) const
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.metaType() == QMetaType::fromType<Money>()) {
        // Beyond this a money column keeps the value only on one engine, or not exactly.
        const Money m = v.value<Money>();
        if (!m.fitsColumn())
            throw MoneyOverflow(QStringLiteral("the amount %1 is beyond the money columns' range").arg(m.toPlain()));
        return m.toString(4);
    }
    if (v.isNull())
        return v;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        // NUL would cut a text short on SQLite and is refused by the server; the other
        // control characters have no place in what the programs store either.
        if (hasControlCharacter(v.toString()))
            throw ControlCharacterError(QStringLiteral("a bound text holds a control character"));
        return v;
    case QMetaType::QDateTime:
        return canonicalDateTime(v.toDateTime());
    case QMetaType::QDate:
        return canonicalDate(v.toDate());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

QString canonicalDateTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString canonicalDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString workstationName()
{
    return QSysInfo::machineHostName().left(16).toUpper().trimmed();
}

namespace value {

QString text(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(v);
    if (v.metaType().id() == QMetaType::QDate)
        return dateText(v);
    return v.toString();
}

QString trimmed(const QVariant &v)
{
    return text(v).trimmed();
}

namespace {

// The canonical texts "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" (as SQLite keeps dates), read
// without the general parser: a list of many rows reads thousands of them.
int digits(const QString &s, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

std::optional<QDate> canonicalDatePart(const QString &s)
{
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return std::nullopt;
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate d(year, month, day);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

// The time of "yyyy-MM-dd HH:mm:ss" (also with "T"), its date part checked.
std::optional<QTime> canonicalTimePart(const QString &s)
{
    if (s.size() != 19 || (s.at(10) != u' ' && s.at(10) != u'T') || s.at(13) != u':' || s.at(16) != u':')
        return std::nullopt;
    const QTime t(digits(s, 11, 2), digits(s, 14, 2), digits(s, 17, 2));
    return t.isValid() ? std::optional(t) : std::nullopt;
}

std::optional<QDateTime> fromCanonicalText(const QString &s)
{
    const std::optional<QDate> d = canonicalDatePart(s);
    if (!d)
        return std::nullopt;
    if (s.size() == 10)
        return QDateTime(*d, QTime(0, 0));
    const std::optional<QTime> t = canonicalTimePart(s);
    if (!t)
        return std::nullopt;
    const QDateTime dt(*d, *t);
    return dt.isValid() ? std::optional(dt) : std::nullopt;
}

} // namespace

std::optional<QDateTime> dateTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? std::optional(dt) : std::nullopt;
    }
    if (v.metaType().id() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return d.isValid() ? std::optional(QDateTime(d, QTime(0, 0))) : std::nullopt;
    }
    const QString s = v.toString().trimmed();
    if (const std::optional<QDateTime> fast = fromCanonicalText(s))
        return fast;
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                               "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

std::optional<QTime> timeOfDay(const QVariant &v)
{
    // A local date-time costs a look at the time zone each; the canonical text needs none.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (canonicalDatePart(s))
            if (const std::optional<QTime> t = canonicalTimePart(s))
                return t;
    }
    const std::optional<QDateTime> dt = dateTime(v);
    return dt ? std::optional(dt->time()) : std::nullopt;
}

std::optional<QDate> date(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.size() == 10)
            if (const std::optional<QDate> d = canonicalDatePart(s))
                return d;
    }
    const auto dt = dateTime(v);
    return dt ? std::optional(dt->date()) : std::nullopt;
}

QString dateText(const QVariant &v)
{
    const auto d = date(v);
    return d ? canonicalDate(*d) : QString();
}

QString dateTimeText(const QVariant &v)
{
    const auto dt = dateTime(v);
    return dt ? canonicalDateTime(*dt) : QString();
}

int integer(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace value

} // namespace db
