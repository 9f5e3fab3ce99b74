// The statements a connection keeps prepared (db::StatementCache): every run is the caller's
// own, the server prepares a statement once per session and runs it again, a finished read
// holds nothing, and a kept statement follows its connection through a schema change and a
// server that was restarted.
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServer.h"

#include <QSqlRecord>

using namespace testsupport;

namespace {

const QString kShiftsFrom = QStringLiteral("SELECT BanCiCode, BanCiName FROM Sys_BanCi WHERE BanCiCode >= ? ORDER BY BanCiCode");
const QString kInsertShift = QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES (?, ?)");

// The codes and names a query gives, read to its end: "01 早班,02 晚班".
QString rowsOf(QSqlQuery &q)
{
    QStringList rows;
    while (q.next())
        rows << db::value::text(q.value(0)) + u' ' + db::value::text(q.value(1));
    return rows.join(u',');
}

} // namespace

class tst_statementcache : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    const db::Database &db() const { return t->db(); }

    QString shiftsFrom(const db::Database &c, const QString &code)
    {
        QSqlQuery q = c.run(kShiftsFrom, {code});
        return rowsOf(q);
    }
    // The statements this PostgreSQL session holds prepared whose text holds the fragment: how
    // many, and how often they were run.
    static std::pair<int, int> preparedOnServer(const db::Database &c, const QString &fragment)
    {
        QSqlQuery q = c.run(QStringLiteral("SELECT count(*), COALESCE(SUM(generic_plans + custom_plans), 0) FROM pg_prepared_statements"
                                           " WHERE statement LIKE ?"),
                            {QString(u'%' + fragment + u'%')});
        q.next();
        return {db::value::integer(q.value(0)), db::value::integer(q.value(1))};
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        for (const auto &[code, name] : {std::pair{"01", "早班"}, {"02", "晚班"}, {"03", "中班"}})
            db().run(kInsertShift, {QString::fromLatin1(code), QString::fromUtf8(name)});
    }
    void cleanup() { t.reset(); }

    // Each run has its own rows and values, also while another run of the same statement is
    // still held; named values as positional ones.
    void everyRunIsTheCallersOwn()
    {
        QCOMPARE(shiftsFrom(db(), QStringLiteral("02")), QStringLiteral("02 晚班,03 中班"));
        QCOMPARE(shiftsFrom(db(), QStringLiteral("01")), QStringLiteral("01 早班,02 晚班,03 中班"));
        QCOMPARE(shiftsFrom(db(), QStringLiteral("04")), QString());
        QSqlQuery held = db().run(kShiftsFrom, {QStringLiteral("03")});
        QCOMPARE(shiftsFrom(db(), QStringLiteral("02")), QStringLiteral("02 晚班,03 中班"));
        if (db().engine() == db::Engine::SQLite) // (the server's driver ends an unread result at the next statement)
            QCOMPARE(rowsOf(held), QStringLiteral("03 中班"));
        const QString named = QStringLiteral("SELECT BanCiName FROM Sys_BanCi WHERE BanCiCode = :code");
        for (const auto &[code, name] : {std::pair{"01", "早班"}, {"03", "中班"}, {"02", "晚班"}}) {
            QSqlQuery q = db().run(named, db::NamedParams{{QStringLiteral("code"), QString::fromLatin1(code)}});
            QVERIFY(q.next());
            QCOMPARE(db::value::text(q.value(0)), QString::fromUtf8(name));
        }
        QCOMPARE(db().execute(QStringLiteral("UPDATE Sys_BanCi SET EndTime = ? WHERE BanCiCode >= ?"), {QStringLiteral("23:00"), QStringLiteral("02")}), 2);
        QCOMPARE(db().execute(QStringLiteral("UPDATE Sys_BanCi SET EndTime = ? WHERE BanCiCode >= ?"), {QStringLiteral("22:00"), QStringLiteral("04")}), 0);
    }

    // The server prepares a statement once per connection and runs it again; no run drops it.
    void preparedOncePerConnection()
    {
        if (db().engine() != db::Engine::PostgreSQL)
            QSKIP("SQLite prepares in the program, not on a server");
        const QString fragment = QStringLiteral("FROM Sys_BanCi WHERE BanCiCode >= $1 ORDER BY");
        for (const char *code : {"01", "02", "03"})
            shiftsFrom(db(), QString::fromLatin1(code));
        QCOMPARE(preparedOnServer(db(), fragment), std::pair(1, 3));
        // The statement of a posting, prepared for each posting: the server prepares it once.
        const QString insertUntil = QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, EndTime) VALUES (?, ?, '23:59')");
        for (const auto &[first, second] : {std::pair{"04", "05"}, {"06", "07"}}) {
            db::Transaction tx(db());
            db::Statement insert = db().prepare(insertUntil);
            insert.run({QString::fromLatin1(first), QStringLiteral("夜班")});
            insert.run({QString::fromLatin1(second), QStringLiteral("值班")});
            tx.commit();
        }
        QCOMPARE(preparedOnServer(db(), QStringLiteral("'23:59')")), std::pair(1, 4));
        // Another connection prepares its own.
        db::Database other = t->connect(QStringLiteral("cache_other"));
        QCOMPARE(shiftsFrom(other, QStringLiteral("06")), QStringLiteral("06 夜班,07 值班"));
        QCOMPARE(preparedOnServer(other, fragment), std::pair(1, 1));
        QCOMPARE(preparedOnServer(db(), fragment), std::pair(1, 3));
        other.close();
    }

    // A read that was not read to its end holds nothing once its query is gone: the next run
    // sees what another desk wrote meanwhile (on SQLite an unfinished statement would keep its
    // snapshot), and that desk can write.
    void aReadHoldsNothingOnceGone()
    {
        db::Database other = t->connect(QStringLiteral("cache_writer"));
        const QString firstName = QStringLiteral("SELECT BanCiName FROM Sys_BanCi WHERE BanCiCode >= ? ORDER BY BanCiCode");
        QCOMPARE(db::value::text(db().scalar(firstName, {QStringLiteral("01")})), QStringLiteral("早班"));
        QVERIFY(db().hasRows(firstName, {QStringLiteral("01")}));
        QCOMPARE(other.execute(QStringLiteral("UPDATE Sys_BanCi SET BanCiName = ? WHERE BanCiCode = ?"), {QStringLiteral("白班"), QStringLiteral("01")}), 1);
        QCOMPARE(db::value::text(db().scalar(firstName, {QStringLiteral("01")})), QStringLiteral("白班"));
        {
            db::Transaction tx(db());
            QCOMPARE(db().execute(QStringLiteral("UPDATE Sys_BanCi SET BanCiName = ? WHERE BanCiCode = ?"), {QStringLiteral("早班"), QStringLiteral("01")}), 1);
            tx.commit();
        }
        QCOMPARE(db::value::text(other.scalar(firstName, {QStringLiteral("01")})), QStringLiteral("早班"));
        other.close();
    }

    // A run that failed leaves the statement usable: in the unit of work after the failed one
    // it runs again with other values.
    void aFailedRunIsPreparedAgain()
    {
        try {
            db::Transaction tx(db());
            db().run(kInsertShift, {QStringLiteral("01"), QStringLiteral("重复")});
            QFAIL("a duplicate key was accepted");
        } catch (const db::QueryError &) {
        }
        db::Transaction tx(db());
        db().run(kInsertShift, {QStringLiteral("04"), QStringLiteral("夜班")});
        tx.commit();
        QCOMPARE(shiftsFrom(db(), QStringLiteral("04")), QStringLiteral("04 夜班"));
    }

    // A table changed under kept statements: its rows come with the new column, on the
    // connection that changed it (inside a unit of work) and on another one.
    void keptStatementsFollowASchemaChange_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("changed on this connection") << false;
        QTest::newRow("changed on another connection") << true;
    }
    void keptStatementsFollowASchemaChange()
    {
        QFETCH(bool, elsewhere);
        if (elsewhere && db().engine() == db::Engine::SQLite)
            QSKIP("Qt's SQLite driver sizes the row of a statement before SQLite prepares it again for a table another "
                  "connection changed, and writes past it, kept or not");
        const QString all = QStringLiteral("SELECT * FROM Sys_BanCi WHERE BanCiCode = ?");
        const auto columns = [&] {
            QSqlQuery q = db().run(all, {QStringLiteral("01")});
            return q.record().count();
        };
        const int before = columns();
        QCOMPARE(columns(), before);
        db::Database other = t->connect(QStringLiteral("cache_schema"));
        (elsewhere ? other : db()).run(QStringLiteral("ALTER TABLE Sys_BanCi ADD COLUMN ExtraNote VARCHAR(20)"));
        if (elsewhere) {
            QCOMPARE(columns(), before + 1);
        } else {
            db::Transaction tx(db());
            QCOMPARE(columns(), before + 1);
            db().run(kInsertShift, {QStringLiteral("04"), QStringLiteral("夜班")});
            tx.commit();
        }
        QCOMPARE(columns(), before + 1);
        other.close();
    }

    // The server restarted: the connection is opened again outside a unit of work, and the
    // kept statements are prepared anew on the new session, inside a unit of work too (the
    // old session's names are not dropped there: the failure would abort it).
    void keptStatementsSurviveARestart()
    {
        if (db().engine() != db::Engine::PostgreSQL)
            QSKIP("the embedded database has no server to restart");
        const TestServer server;
        if (!server.known())
            QSKIP("the test command did not name the server's pg_ctl and data folder");
        ServerRestart restart{server};
        db::KeptStatement kept(QStringLiteral("SELECT BanCiName FROM Sys_BanCi WHERE BanCiCode = ?"));
        const auto keptName = [&](const char *code) {
            QSqlQuery &q = kept.run(db(), {QString::fromLatin1(code)});
            return q.next() ? db::value::text(q.value(0)) : QString();
        };
        QCOMPARE(shiftsFrom(db(), QStringLiteral("02")), QStringLiteral("02 晚班,03 中班"));
        QCOMPARE(keptName("01"), QStringLiteral("早班"));
        {
            db::Transaction tx(db());
            db::Statement insert = db().prepare(kInsertShift);
            insert.run({QStringLiteral("04"), QStringLiteral("夜班")});
            tx.commit();
        }

        QVERIFY(server.stop());
        restart.stopped = true;
        QVERIFY(server.start());
        restart.stopped = false;
        QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, shiftsFrom(db(), QStringLiteral("01")));
        QVERIFY(db().isLost());

        {
            db::Transaction tx(db());
            QCOMPARE(shiftsFrom(db(), QStringLiteral("03")), QStringLiteral("03 中班,04 夜班"));
            QCOMPARE(keptName("02"), QStringLiteral("晚班"));
            db::Statement insert = db().prepare(kInsertShift);
            insert.run({QStringLiteral("05"), QStringLiteral("值班")});
            db().run(kInsertShift, {QStringLiteral("06"), QStringLiteral("备班")});
            tx.commit();
        }
        QCOMPARE(shiftsFrom(db(), QStringLiteral("05")), QStringLiteral("05 值班,06 备班"));
        QCOMPARE(keptName("06"), QStringLiteral("备班"));
        QCOMPARE(preparedOnServer(db(), QStringLiteral("FROM Sys_BanCi WHERE BanCiCode >= $1 ORDER BY")), std::pair(1, 2));
        QVERIFY(!db().isLost());
    }
};

ZUR_TEST_GUILESS_MAIN(tst_statementcache)
#include "tst_statementcache.moc"
