#include "Backup.h"

#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace db::backup {

namespace {

// A name beside the target that no one else uses, so the rename stays on one file system.
QString temporaryNameBeside(const QString &file)
{
    const QFileInfo target(file);
    return target.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                             .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
}

// Replaces the target by the finished temporary file in one step.
void replaceWith(const QString &temporary, const QString &file)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.toStdWString()),
                            std::filesystem::path(file.toStdWString()), error);
    if (error) {
        QFile::remove(temporary);
        throw DbError(QStringLiteral("backup: cannot replace %1: %2").arg(file, QString::fromStdString(error.message())));
    }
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
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(pgDumpProgram(), {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                 QStringLiteral("--file=") + temporary});
    const bool finished = dump.waitForStarted() && dump.waitForFinished(-1);
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        QFile::remove(temporary);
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
    const QString temporary = temporaryNameBeside(file);
    try {
        if (db.engine() == Engine::SQLite)
            backupSqlite(db, temporary);
        else
            backupPostgres(db, temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    replaceWith(temporary, file);
}

} // namespace db::backup
