// Backs the database up to a file, as the workstation's backup does, and says when it has
// connected; tst_backup kills it while the backup runs. Arguments: server, database, user,
// target file; the password comes in ZUR_BACKUP_PASSWORD.
#include "database/Backup.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const db::ConnectionSettings s{args[1], args[2], args[3], qEnvironmentVariable("ZUR_BACKUP_PASSWORD")};
    const db::Database d = db::Database::open(s, QString(), QStringLiteral("runner"));
    std::puts("connected");
    std::fflush(stdout);
    db::backup::backupDatabase(d, args[4]);
    return 0;
}
