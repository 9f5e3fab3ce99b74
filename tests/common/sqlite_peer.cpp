// Another process on the same SQLite database, as a second program on the club's file: opens
// it, prints the number of rows of a table and closes it again. The last connection of all
// to close checkpoints the database and deletes its WAL; one of several leaves both alone.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: zur-sqlite-peer DATABASE TABLE\n";
        return 2;
    }
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        db.setDatabaseName(args.at(1));
        if (!db.open())
            return 1;
        QSqlQuery q(db);
        // The table name is the test's own, never a user's.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + args.at(2)) || !q.next())
            return 1;
        rows = q.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
    QTextStream(stdout) << rows << '\n';
    return 0;
}
