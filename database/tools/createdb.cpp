// Creates a club database with its schema and initial data.
//   zur-createdb --admin-password-file FILE [--demo [sizes]] (SQLite file path | --server host[:port] --database name --user u)
// --demo adds the demo club: staff, card types, members with their cards' history, goods with
// stock, venues, lockers, wristbands in use. With sizes (--large for a large club's, or any of
// --members, --journal-rows, --bill-lines, --goods, --wristbands, --venues, --lockers, --days,
// --seed) it generates a club of that size instead, deterministic from the seed, showing its
// progress and the time it took.
// The first password of the built-in user admin is read from a file (or standard input
// with "-"), never from the command line, so that it does not show in the process list.
// The server login's password comes from the environment variable PGPASSWORD.
#include "common/PasswordScheme.h"
#include "database/Database.h"
#include "database/demo/DemoClub.h"
#include "database/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
    p.addOption({QStringLiteral("large"), QStringLiteral("With --demo: generate a large club (the sizes below as defaults).")});
    const db::demo::ClubSizes large;
    const struct SizeOption { const char *name, *text; qint64 fallback; } sizeOptions[] = {
        {"members", "Members with a card each.", large.members},
        {"journal-rows", "Card journal rows in all.", large.journalRows},
        {"bill-lines", "Lines of settled bills in all.", large.billLines},
        {"goods", "Stock goods.", large.goods},
        {"wristbands", "Wristbands.", large.wristbands},
        {"venues", "Venues.", large.venues},
        {"lockers", "Lockers.", large.lockers},
        {"days", "Days of history before today.", large.days},
        {"seed", "Seed of the generator.", large.seed},
    };
    for (const SizeOption &o : sizeOptions)
        p.addOption({QString::fromLatin1(o.name), QStringLiteral("%1 (default %2)").arg(QString::fromLatin1(o.text)).arg(o.fallback),
                     QStringLiteral("n")});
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

    bool generate = p.isSet(QStringLiteral("large"));
    db::demo::ClubSizes sizes;
    for (const SizeOption &o : sizeOptions) {
        if (!p.isSet(QString::fromLatin1(o.name)))
            continue;
        bool ok = false;
        const qint64 n = p.value(QString::fromLatin1(o.name)).toLongLong(&ok);
        if (!ok || n < 0 || (QByteArray(o.name) != "journal-rows" && QByteArray(o.name) != "bill-lines" && n > 9999999)
            || (QByteArray(o.name) == "days" && n < 1)) {
            err << "--" << o.name << " needs a whole number in range\n";
            return 2;
        }
        generate = true;
        const QByteArray name(o.name);
        if (name == "members") sizes.members = int(n);
        else if (name == "journal-rows") sizes.journalRows = n;
        else if (name == "bill-lines") sizes.billLines = n;
        else if (name == "goods") sizes.goods = int(n);
        else if (name == "wristbands") sizes.wristbands = int(n);
        else if (name == "venues") sizes.venues = int(n);
        else if (name == "lockers") sizes.lockers = int(n);
        else if (name == "days") sizes.days = int(n);
        else if (name == "seed") sizes.seed = quint32(n);
    }
    if (generate && !p.isSet(QStringLiteral("demo"))) {
        err << "the sizes go with --demo\n";
        return 2;
    }
    if (sizes.goods > 99999 || sizes.venues > 999 || sizes.wristbands > 9999 || sizes.lockers > 9999) {
        err << "at most 99999 goods, 999 venues, 9999 wristbands and 9999 lockers\n";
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
        if (generate) {
            QElapsedTimer clock;
            clock.start();
            int shown = -1;
            db::demo::generateClub(d, sizes, [&](int percent, const QString &stage) {
                if (percent == shown)
                    return;
                shown = percent;
                const int width = 40, filled = percent * width / 100;
                err << "\r[" << QString(filled, u'#') << QString(width - filled, u' ') << "] " << percent << "% "
                    << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s  " << stage.leftJustified(26);
                err.flush();
            });
            err << "\ngenerated in " << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
        } else if (p.isSet(QStringLiteral("demo"))) {
            db::demo::fillDemoClub(d);
        }
        d.close();
    } catch (const db::DbError &e) {
        err << "failed: " << e.technical() << "\n";
        return 1;
    }
    return 0;
}
