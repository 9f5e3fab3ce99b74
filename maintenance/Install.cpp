#include "Install.h"

#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

Q_LOGGING_CATEGORY(lcInstall, "zur.sarnet.install")

namespace maintenance::install {

namespace {

StepHook &stepHook()
{
    static StepHook hook;
    return hook;
}

// Runs one step of an install. A failure is logged with its technical text and puts the
// step's own text into the memo; the answer tells whether the step went through.
bool runStep(const QString &text, const std::function<void()> &action, const Memo &memo)
{
    try {
        if (stepHook())
            stepHook()(text);
        action();
        return true;
    } catch (const db::DbError &e) {
        qCWarning(lcInstall).noquote() << "failed:" << text << "-" << e.technical();
        memo(text);
        return false;
    }
}

QString quotedLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A connection that is closed (and its name freed) when it goes out of scope.
class ScopedConnection {
public:
    explicit ScopedConnection(db::Database db) : m_db(std::move(db)) {}
    ~ScopedConnection() { m_db.close(); }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    const db::Database &db() const { return m_db; }

private:
    db::Database m_db;
};

// The shipped file is there and of the kind the engine installs from.
bool sourceFits(const QString &source, FileKind kind, const Memo &memo)
{
    if (!QFileInfo(source).isFile()) {
        memo(QStringLiteral("【%1】文件不存在").arg(source));
        return false;
    }
    if (kindOf(source) != kind) {
        memo(QStringLiteral("【%1】").arg(source)
             + (kind == FileKind::SQLiteDatabase ? QStringLiteral("不是SQLite数据库文件") : QStringLiteral("不是PostgreSQL备份文件")));
        return false;
    }
    return true;
}

// ---- SQLite ----

// Opens a club database file for reading only: the shipped file stays exactly as it is.
db::Database openReadOnly(const QString &path, const QString &connectionName)
{
    if (!QFileInfo(path).isFile())
        throw db::ConnectError(QStringLiteral("file not found: %1").arg(path));
    QSqlDatabase h = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    h.setDatabaseName(path);
    h.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!h.open()) {
        const QString text = h.lastError().text();
        h = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw db::ConnectError(text);
    }
    return db::Database(h, db::Engine::SQLite);
}

// A sound SQLite file that holds our schema.
void checkClubDatabase(const QString &path)
{
    ScopedConnection file(openReadOnly(path, QStringLiteral("ADOConn_check")));
    const QString result = db::value::trimmed(file.db().scalar(QStringLiteral("PRAGMA quick_check")));
    if (result != u"ok")
        throw db::QueryError(QStringLiteral("quick_check: %1").arg(result));
    if (db::schema::currentVersion(file.db()) <= 0)
        throw db::QueryError(QStringLiteral("no club schema in %1").arg(path));
}

// An empty file only this user may read, made here so that the database written into it
// never exists with wider rights: it holds the members' data and the password hashes.
void createOwnerOnly(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw db::DbError(QStringLiteral("cannot create %1: %2").arg(path, f.errorString()));
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw db::DbError(QStringLiteral("cannot restrict %1: %2").arg(path, f.errorString()));
}

void copyInto(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        throw db::DbError(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw db::DbError(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throw db::DbError(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    }
    if (!out.flush())
        throw db::DbError(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
}

// Gives the finished file its name; QFile::rename never replaces an existing file, so a
// target that appeared meanwhile stays as it is.
void moveInPlace(const QString &temporary, const QString &target)
{
    QFile f(temporary);
    if (!f.rename(target))
        throw db::DbError(QStringLiteral("cannot rename %1 to %2: %3").arg(temporary, target, f.errorString()));
}

// Writes the target through a temporary file beside it, so that it exists whole or not at
// all: fill (a step) writes the temporary file, which is checked and renamed.
bool writeThroughTemporary(const QString &target, const std::function<QString(const QString &temporary)> &fillText,
                           const std::function<void(const QString &temporary)> &fill, const Memo &memo)
{
    const QFileInfo info(target);
    const QString temporary = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    const bool done = runStep(fillText(temporary), [&] {
                          createOwnerOnly(temporary);
                          fill(temporary);
                      }, memo)
        && runStep(QStringLiteral("PRAGMA quick_check: %1").arg(temporary), [&] { checkClubDatabase(temporary); }, memo)
        && runStep(QStringLiteral("rename \"%1\" \"%2\"").arg(temporary, target), [&] { moveInPlace(temporary, target); },
                   memo);
    if (!done)
        QFile::remove(temporary);
    return done;
}

Outcome installSqlite(const db::ConnectionSettings &settings, const QString &programDir, const QString &source,
                      const Memo &memo)
{
    const QString name = settings.database.trimmed();
    const QString target = QDir::cleanPath(QFileInfo(name).isAbsolute() ? name : QDir(programDir).filePath(name));
    // The folder plays the server's part: without it nothing can be installed.
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return Outcome::NotConnected;
    if (QFileInfo::exists(target)) {
        memo(QStringLiteral("【%1】文件已存在").arg(target));
        return Outcome::Failed;
    }
    if (!sourceFits(source, FileKind::SQLiteDatabase, memo))
        return Outcome::Failed;

    // First way: a compact copy through SQLite itself, of a shipped file found sound.
    const bool first =
        runStep(QStringLiteral("PRAGMA quick_check: %1").arg(source), [&] { checkClubDatabase(source); }, memo)
        && writeThroughTemporary(target,
                                 // (a QString, not the sum's builder: that would refer to the sum's parts
                                 // after they are gone)
                                 [](const QString &temporary) -> QString {
                                     return QStringLiteral("VACUUM INTO ") + quotedLiteral(temporary);
                                 },
                                 [&](const QString &temporary) {
                                     ScopedConnection file(openReadOnly(source, QStringLiteral("ADOConn_source")));
                                     file.db().run(QStringLiteral("VACUUM INTO ?"), {temporary});
                                 }, memo);
    if (first)
        return Outcome::Installed;
    if (QFileInfo::exists(target)) {
        memo(QStringLiteral("【%1】文件已存在").arg(target));
        return Outcome::Failed;
    }
    // Second way: the file's bytes as they are, checked once copied.
    const bool second = writeThroughTemporary(
        target, [&](const QString &temporary) { return QStringLiteral("copy \"%1\" \"%2\"").arg(source, temporary); },
        [&](const QString &temporary) { copyInto(source, temporary); }, memo);
    return second ? Outcome::Installed : Outcome::Failed;
}

// ---- PostgreSQL ----

QString pgRestoreProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    if (program.isEmpty())
        throw db::DbError(QStringLiteral("pg_restore not found"));
    return program;
}

// A libpq connection value in single quotes, its quotes and backslashes escaped: a name
// holding "=" or a blank stays one database name.
QString connectionValue(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

QStringList restoreArguments(const QString &database, const QString &archive)
{
    return {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
            QStringLiteral("--no-password"), QStringLiteral("--dbname=dbname=") + connectionValue(database), archive};
}

// Restores the archive into the database through pg_restore. The login reaches it through
// its environment, the password only there: nothing secret is on a command line.
void restore(const db::Database &server, const QString &database, const QString &archive)
{
    const QSqlDatabase handle = server.handle();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!handle.hostName().isEmpty())
        env.insert(QStringLiteral("PGHOST"), handle.hostName());
    if (handle.port() > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(handle.port()));
    if (!handle.userName().isEmpty())
        env.insert(QStringLiteral("PGUSER"), handle.userName());
    env.insert(QStringLiteral("PGPASSWORD"), handle.password());

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(pgRestoreProgram(), restoreArguments(database, archive));
    const bool finished = process.waitForStarted() && process.waitForFinished(-1);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw db::DbError(QStringLiteral("pg_restore failed (%1): %2")
                              .arg(process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

void checkRestored(const db::ConnectionSettings &settings)
{
    ScopedConnection restored(db::Database::open(settings, QString(), QStringLiteral("ADOConn_check")));
    if (db::schema::currentVersion(restored.db()) <= 0)
        throw db::QueryError(QStringLiteral("no club schema in the restored database"));
}

Outcome installPostgres(const db::ConnectionSettings &settings, const QString &source, const Memo &memo)
{
    db::ConnectionSettings master = settings;
    master.database = QStringLiteral("postgres");
    std::unique_ptr<ScopedConnection> connection;
    try {
        connection = std::make_unique<ScopedConnection>(db::Database::open(master, QString(), QStringLiteral("ADOConn")));
    } catch (const db::ConnectError &e) {
        qCWarning(lcInstall).noquote() << "connecting failed:" << e.technical();
        return Outcome::NotConnected;
    }
    const ScopedConnection &server = *connection;
    const QString name = settings.database.trimmed();
    try {
        if (server.db().hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})) {
            memo(QStringLiteral("数据库【%1】已存在").arg(name));
            return Outcome::Failed;
        }
    } catch (const db::DbError &e) {
        qCWarning(lcInstall).noquote() << "reading the databases failed:" << e.technical();
        memo(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = %1").arg(quotedLiteral(name)));
        return Outcome::Failed;
    }
    if (!sourceFits(source, FileKind::PostgresArchive, memo))
        return Outcome::Failed;

    const QString restoreText =
        QStringLiteral("pg_restore ") + restoreArguments(name, source).join(u' ');
    // First way on the server's usual template, second on the pristine one (the usual one
    // may be in use, or hold objects of its own that the archive clashes with).
    for (const QString &templateClause : {QString(), QStringLiteral(" TEMPLATE template0")}) {
        const QString create = QStringLiteral("CREATE DATABASE ") + quotedIdentifier(name) + templateClause;
        if (!runStep(create, [&] { server.db().run(create); }, memo))
            continue;
        if (runStep(restoreText, [&] { restore(server.db(), name, source); }, memo)
            && runStep(QStringLiteral("SELECT max(Version) FROM Sys_SchemaVersion"), [&] { checkRestored(settings); },
                       memo))
            return Outcome::Installed;
        // This action made the database: it goes again, so that a retry starts clean.
        const QString drop = QStringLiteral("DROP DATABASE ") + quotedIdentifier(name);
        if (!runStep(drop, [&] { server.db().run(drop); }, memo))
            return Outcome::Failed;
    }
    return Outcome::Failed;
}

} // namespace

FileKind kindOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Unknown;
    const QByteArray head = f.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileKind::SQLiteDatabase;
    if (head.startsWith("PGDMP"))
        return FileKind::PostgresArchive;
    return FileKind::Unknown;
}

QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

StepHook setStepHook(StepHook hook)
{
    return std::exchange(stepHook(), std::move(hook));
}

Outcome installDatabase(const db::ConnectionSettings &target, const QString &programDir, const QString &sourceFile,
                        const Memo &memo)
{
    if (target.isEmbedded())
        return installSqlite(target, programDir, sourceFile, memo);
    return installPostgres(target, sourceFile, memo);
}

} // namespace maintenance::install
