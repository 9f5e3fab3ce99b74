// Creates a club database with its schema and initial data.
//   zur-createdb --admin-password-file FILE [--demo] (SQLite file path | --server host[:port] --database name --user u)
// --demo adds the sample rows of the demo club (departments, staff ...).
// The first password of the built-in user admin is read from a file (or standard input
// with "-"), never from the command line, so that it does not show in the process list.
// The server login's password comes from the environment variable PGPASSWORD.
#include "common/PasswordScheme.h"
#include "database/Database.h"
#include "database/DemoData.h"
#include "database/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates a club database with its schema and initial data."));
    p.addHelpOption();
    p.addOption({QStringLiteral("admin-password-file"), QStringLiteral("File holding the first password of admin ('-' for stdin)."), QStringLiteral("file")});
    p.addOption({QStringLiteral("server"), QStringLiteral("PostgreSQL host[:port]; omit for an SQLite file."), QStringLiteral("host")});
    p.addOption({QStringLiteral("database"), QStringLiteral("Database name (server) or file path (SQLite)."), QStringLiteral("name")});
    p.addOption({QStringLiteral("user"), QStringLiteral("Server login."), QStringLiteral("user")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("Add the sample rows of the demo club.")});
    p.process(app);

    QTextStream err(stderr);
    QString password;
    {
        const QString file = p.value(QStringLiteral("admin-password-file"));
        QFile f;
        const bool opened = file == u"-" ? f.open(stdin, QIODevice::ReadOnly) : (f.setFileName(file), f.open(QIODevice::ReadOnly));
        if (file.isEmpty() || !opened) {
            err << "the first password of admin is needed: --admin-password-file FILE\n";
            return 2;
        }
        password = QString::fromUtf8(f.readLine()).trimmed();
    }
    if (password.isEmpty()) {
        err << "the first password of admin may not be empty\n";
        return 2;
    }

    db::ConnectionSettings s;
    s.server = p.value(QStringLiteral("server"));
    s.database = p.value(QStringLiteral("database"));
    s.user = p.value(QStringLiteral("user"));
    s.password = qEnvironmentVariable("PGPASSWORD");
    if (s.database.isEmpty()) {
        err << "--database is needed\n";
        return 2;
    }
    if (s.isEmbedded()) {
        // The SQLite file is created empty here; opening refuses a missing file.
        QFile f(s.database);
        if (f.exists()) {
            err << "refusing to overwrite " << s.database << "\n";
            return 1;
        }
        if (!f.open(QIODevice::WriteOnly)) {
            err << "cannot create " << s.database << "\n";
            return 1;
        }
    }
    try {
        db::Database d = db::Database::open(s, QDir::currentPath(), QStringLiteral("createdb"));
        db::schema::create(d, {common::password::hash(password)});
        if (p.isSet(QStringLiteral("demo")))
            db::demo::fillAll(d);
        d.close();
    } catch (const db::DbError &e) {
        err << "failed: " << e.technical() << "\n";
        return 1;
    }
    return 0;
}
