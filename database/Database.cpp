#include "Database.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcDb, "zur.db")

namespace db {

namespace {

QString driverText(const QSqlError &e)
{
    return e.text().trimmed();
}

} // namespace

Database::Database(QSqlDatabase handle, Engine engine) : m_handle(std::move(handle)), m_dialect(engine) {}

Database Database::open(const ConnectionSettings &s, const QString &programDir, const QString &connectionName)
{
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
        try {
            d.run(QStringLiteral("PRAGMA foreign_keys=ON"));
            d.run(QStringLiteral("PRAGMA journal_mode=WAL"));
            // A schema check: an arbitrary file that is not a database fails here.
            d.run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const DbError &e) {
            d.close();
            throw ConnectError(e.technical());
        }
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
    h.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!h.open()) {
        const QString text = driverText(h.lastError());
        h = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw ConnectError(text);
    }
    Database d(h, Engine::PostgreSQL);
    return d;
}

void Database::close()
{
    if (!m_handle.isValid())
        return;
    const QString name = m_handle.connectionName();
    m_handle.close();
    m_handle = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

QSqlQuery Database::prepared(const QString &sql) const
{
    QSqlQuery q(m_handle);
    q.setForwardOnly(true);
    // NUMERIC values must come back exact, not as doubles (12.50 would read 12.5).
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        fail(q, sql);
    return q;
}

void Database::fail(const QSqlQuery &q, const QString &sql) const
{
    const QString text = QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), sql.simplified());
    qCWarning(lcDb).noquote() << text;
    if (noteIfLost(q.lastError(), text))
        throw ConnectionLost(text);
    throw QueryError(text);
}

void Database::bindAll(QSqlQuery &q, const Params &params) const
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, toBindable(params[i]));
}

QSqlQuery Database::run(const QString &sql, const Params &params) const
{
    reopenIfLost();
    if (params.isEmpty()) {
        QSqlQuery q(m_handle);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql))
            fail(q, sql);
        return q;
    }
    QSqlQuery q = prepared(sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q, sql);
    return q;
}

QSqlQuery Database::run(const QString &sql, const NamedParams &params) const
{
    reopenIfLost();
    QSqlQuery q = prepared(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), toBindable(it.value()));
    if (!q.exec())
        fail(q, sql);
    return q;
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
        const Money m = v.value<Money>();
        // SQLite keeps NUMERIC as REAL: a double keeps comparisons numeric there; the server
        // takes the exact text.
        return engine() == Engine::SQLite ? QVariant(m.toDouble()) : QVariant(m.toString(4));
    }
    if (v.isNull())
        return v;
    switch (v.metaType().id()) {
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
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                               "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

std::optional<QDate> date(const QVariant &v)
{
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
