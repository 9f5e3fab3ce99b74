#include "Backup.h"

#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/prctl.h>
#include <csignal>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace db::backup {

namespace {

// The temporary file of a backup: beside the target, so the rename stays on one file
// system, hidden, and named by a fresh id.
QString temporaryNameBeside(const QString &file)
{
    const QFileInfo target(file);
    return target.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                             .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
}

// The temporary file, created empty and owner only (the backup holds every member's data),
// and locked for as long as this backup runs: the lock goes with the process, so a lock
// that can be taken marks the file of a backup that was killed.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString &target) : m_path(temporaryNameBeside(target))
    {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            throw DbError(QStringLiteral("backup: cannot create %1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno))));
    }
    // Gone unless it became the backup.
    ~TemporaryFile()
    {
        QFile::remove(m_path);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

// Removes what killed backups left in the folder: temporary files of ours that no running
// backup holds locked.
void removeAbandonedTemporaries(const QString &file)
{
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.part$"));
    const QDir folder = QFileInfo(file).absoluteDir();
    const QStringList names = folder.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!ours.match(name).hasMatch())
            continue;
        const QString path = folder.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QFile::remove(path);
        ::close(fd);
    }
}

// Replaces the target by the finished temporary file in one step.
void replaceWith(const QString &temporary, const QString &file)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.toStdWString()),
                            std::filesystem::path(file.toStdWString()), error);
    if (error)
        throw DbError(QStringLiteral("backup: cannot replace %1: %2").arg(file, QString::fromStdString(error.message())));
}

void backupSqlite(const Database &db, const QString &temporary)
{
    // VACUUM INTO reads one snapshot of the database, so rows committed by other connections
    // while it runs are either wholly in the copy or not at all.
    db.run(QStringLiteral("VACUUM INTO ?"), {temporary});
}

QString pgDumpProgram()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        throw DbError(QStringLiteral("backup: pg_dump not found"));
    return program;
}

void backupPostgres(const Database &db, const QString &temporary)
{
    const QSqlDatabase handle = db.handle();
    // The connection goes to pg_dump through its environment, the password included: nothing
    // secret is on a command line, and no shell sees any of it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!handle.hostName().isEmpty())
        env.insert(QStringLiteral("PGHOST"), handle.hostName());
    if (handle.port() > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(handle.port()));
    if (!handle.userName().isEmpty())
        env.insert(QStringLiteral("PGUSER"), handle.userName());
    env.insert(QStringLiteral("PGPASSWORD"), handle.password());
    env.insert(QStringLiteral("PGDATABASE"), handle.databaseName());

    QProcess dump;
    dump.setProcessEnvironment(env);
    // pg_dump ends with this process: a killed backup leaves no dump writing on (nor one
    // starting late, when this process died before the request took hold).
    const pid_t parent = ::getpid();
    dump.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
    });
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(pgDumpProgram(), {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                 QStringLiteral("--file=") + temporary});
    const bool finished = dump.waitForStarted() && dump.waitForFinished(-1);
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        throw DbError(QStringLiteral("backup: pg_dump failed (%1): %2")
                          .arg(dump.errorString(), QString::fromLocal8Bit(dump.readAllStandardError()).trimmed()));
    }
}

} // namespace

QString proposedFileName(const QString &backPath, const QString &programDir, const QDateTime &now,
                         const QString &databaseName)
{
    const QString name = now.toString(QStringLiteral("yyMMddHHmm")) + u'_' + databaseName + QStringLiteral(".dat");
    const QString folder = backPath.trimmed().isEmpty() ? programDir : backPath.trimmed();
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    // A folder written with backslashes keeps them.
    return folder + (folder.contains(u'\\') ? QStringLiteral("\\") : QStringLiteral("/")) + name;
}

QString commandText(const Database &db, const QString &file)
{
    if (db.engine() == Engine::SQLite)
        return QStringLiteral("VACUUM INTO '%1'").arg(QString(file).replace(u'\'', QStringLiteral("''")));
    return QStringLiteral("pg_dump --format=custom --file=%1 %2").arg(file, db.handle().databaseName());
}

void backupDatabase(const Database &db, const QString &file)
{
    if (file.trimmed().isEmpty())
        throw DbError(QStringLiteral("backup: no file named"));
    if (Transaction::isActive(db))
        throw DbError(QStringLiteral("backup: not inside a transaction"));
    removeAbandonedTemporaries(file);
    TemporaryFile temporary(file);
    if (db.engine() == Engine::SQLite)
        backupSqlite(db, temporary.path());
    else
        backupPostgres(db, temporary.path());
    replaceWith(temporary.path(), file);
}

} // namespace db::backup
