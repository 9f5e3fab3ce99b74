/*
 * Gives each test a database of its own on the engine chosen by the environment and removes it
 * afterwards. With SQLite that is a file in a temporary folder; with PostgreSQL it is a database
 * on the test server. Full schemas are copied from a template, while empty and partly upgraded
 * databases are built directly. The factories fill m_settings before opening m_main through
 * connect(), and later connections reach the same database through those settings. One counter
 * keeps the generated names apart.
 */
#include "TestDatabase.h"

#include "common/PasswordScheme.h"
#include "database/Schema.h"
#include "database/Transaction.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>

namespace testsupport {

namespace {

// Relaxed ordering is enough because only distinct values matter; the desk threads draw from it
// too.
QAtomicInt counter;

db::ConnectionSettings serverSettings(const QString &database)
{
    db::ConnectionSettings s;
    // Host and port share one string: host "localhost" with no port variable gives
    // "localhost:5432".
    s.server = qEnvironmentVariable("ZUR_TEST_PG_HOST") + u':' + qEnvironmentVariable("ZUR_TEST_PG_PORT", QStringLiteral("5432"));
    s.database = database;
    s.user = qEnvironmentVariable("ZUR_TEST_PG_USER");
    s.password = qEnvironmentVariable("ZUR_TEST_PG_PASSWORD");
    return s;
}

// Works from the postgres database because PostgreSQL refuses to drop the database a session is
// connected to.
db::Database adminConnection()
{
    const QString name = QStringLiteral("zt_admin_%1").arg(counter.fetchAndAddRelaxed(1));
    return db::Database::open(serverSettings(QStringLiteral("postgres")), QString(), name);
}

// Runs one statement on the server's maintenance database.
void onServer(const QString &sql)
{
    db::Database admin = adminConnection();
    admin.run(sql);
    admin.close();
}

// The version is part of the name, so a new latest version gets a new template, while an existing
// one is reused as it stands.
QString templateName()
{
    return QStringLiteral("zt_template_v%1").arg(db::schema::latestVersion());
}

void createSchema(const db::Database &d)
{
    db::schema::create(d, {common::password::hash(QString::fromLatin1(adminPassword()))});
}

// A new database on the server as a copy of one made with the whole schema: building the
// schema once per run instead of once per test. Test processes run in parallel: an
// advisory lock makes one of them build the template and keeps copies apart.
QString copyOfServerTemplate()
{
    db::Database admin = adminConnection();
    // The lock belongs to the session and is scoped to the current database, which works here
    // because every process takes it while connected to postgres.
    admin.run(QStringLiteral("SELECT pg_advisory_lock(724519)"));
    try {
        if (!admin.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {templateName()})) {
            // Copying template0 allows the encoding to be set whatever template1 uses.
            admin.run(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(templateName()));
            db::Database tpl = db::Database::open(serverSettings(templateName()), QString(),
                                                  QStringLiteral("zt_tpl_%1").arg(counter.fetchAndAddRelaxed(1)));
            createSchema(tpl);
            // PostgreSQL will not copy a database that other sessions are using, so this
            // connection must be closed before the copy below.
            tpl.close();
        }
        // The process id separates parallel processes and the counter separates tests within one:
        // process 4711 with counter 5 gives zt_4711_5.
        const QString name = QStringLiteral("zt_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
        admin.run(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, templateName()));
        admin.run(QStringLiteral("SELECT pg_advisory_unlock(724519)"));
        admin.close();
        return name;
    } catch (...) {
        // Ending the session also releases the advisory lock, so a failure here does not leave
        // other processes waiting.
        admin.close();
        throw;
    }
}

// The SQLite file with the whole schema, made once per test process.
QString sqliteTemplate()
{
    static QTemporaryDir dir;
    // The static initialiser runs the lambda once, even with several threads calling; dir is
    // static as well, so the file outlives every copy made from it.
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("template.db"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot create the template database file");
        f.close();
        db::ConnectionSettings s;
        s.database = file;
        db::Database d = db::Database::open(s, QString(), QStringLiteral("zt_template"));
        createSchema(d);
        // Moves everything from the write-ahead log into the main file, because create() copies
        // template.db alone.
        d.run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        d.close();
        return file;
    }();
    return path;
}

} // namespace

db::Engine engineUnderTest()
{
    // Anything but exactly "postgres", including an unset variable, selects SQLite.
    return qEnvironmentVariable("ZUR_TEST_ENGINE") == u"postgres" ? db::Engine::PostgreSQL : db::Engine::SQLite;
}

QString engineName()
{
    return engineUnderTest() == db::Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

bool postgresConfigured()
{
    return !qEnvironmentVariable("ZUR_TEST_PG_HOST").isEmpty();
}

bool postgresRequired()
{
    return qEnvironmentVariable("ZUR_TEST_PG_REQUIRED") == u"1";
}

std::unique_ptr<TestDatabase> TestDatabase::createEmpty()
{
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    const int n = counter.fetchAndAddRelaxed(1);
    if (engineUnderTest() == db::Engine::SQLite) {
        t->m_settings.database = QStringLiteral("club.db");
        QFile f(t->m_dir.filePath(t->m_settings.database));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot create the test database file");
        f.close();
    } else {
        t->m_pgName = QStringLiteral("zt_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        onServer(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(t->m_pgName));
        t->m_settings = serverSettings(t->m_pgName);
    }
    t->m_main = t->connect(QStringLiteral("test_main_%1").arg(n));
    return t;
}

std::unique_ptr<TestDatabase> TestDatabase::create()
{
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    const int n = counter.fetchAndAddRelaxed(1);
    if (engineUnderTest() == db::Engine::SQLite) {
        t->m_settings.database = QStringLiteral("club.db");
        if (!QFile::copy(sqliteTemplate(), t->m_dir.filePath(t->m_settings.database)))
            qFatal("cannot copy the template database");
    } else {
        t->m_pgName = copyOfServerTemplate();
        t->m_settings = serverSettings(t->m_pgName);
    }
    t->m_main = t->connect(QStringLiteral("test_main_%1").arg(n));
    return t;
}

// Applies the steps numbered below version, so 5 stops at the first step numbered 5 or more. This
// relies on steps() being in ascending order.
std::unique_ptr<TestDatabase> TestDatabase::createBefore(int version)
{
    std::unique_ptr<TestDatabase> t = createEmpty();
    const db::Database &db = t->db();
    const db::schema::CreationSettings settings{QStringLiteral("not-a-real-hash")};
    db.run(QStringLiteral("CREATE TABLE Sys_SchemaVersion (Version INTEGER PRIMARY KEY, StepName VARCHAR(100) NOT NULL, "
                          "AppliedAt ") + db.dialect().dateTimeType() + u')');
    for (const db::schema::Step &step : db::schema::steps()) {
        if (step.version >= version)
            break;
        // A step and its version row commit together, so the table lists no step that was not
        // applied.
        db::Transaction tx(db);
        step.apply(db::schema::StepContext{db, &settings});
        db.run(QStringLiteral("INSERT INTO Sys_SchemaVersion (Version, StepName) VALUES (?, ?)"),
               {step.version, QString::fromUtf8(step.name)});
        tx.commit();
    }
    return t;
}

db::Database TestDatabase::connect(const QString &connectionName) const
{
    return db::Database::open(m_settings, m_dir.path(), connectionName);
}

QStringList TestDatabase::runDesks(int desks, const std::function<void(const db::Database &, int)> &work) const
{
    QMutex lock;
    QStringList errors;
    QList<QThread *> threads;
    for (int d = 0; d < desks; ++d) {
        // d is captured by value because the loop goes on changing it; the other locals are shared
        // by reference and outlive the threads, which are joined below.
        threads << QThread::create([&, d] {
            try {
                db::Database conn = connect(QStringLiteral("desk%1_%2").arg(d).arg(counter.fetchAndAddRelaxed(1)));
                work(conn, d);
                conn.close();
            } catch (const db::DbError &e) {
                // The mutex guards errors, the one list the desks write to. Only DbError is
                // caught: any other exception leaving the thread would terminate the program.
                QMutexLocker g(&lock);
                errors << e.technical();
            }
        });
    }
    // Starting the threads only after all have been created lets the desks overlap more closely.
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    return errors;
}

// On SQLite m_pgName is empty and the temporary folder takes the file with it. Errors from the
// drop are only logged, since an exception leaving a destructor would end the program.
TestDatabase::~TestDatabase()
{
    m_main.close();
    if (!m_pgName.isEmpty()) {
        try {
            db::Database admin = adminConnection();
            // The server ends the session of a closed connection a moment after the client
            // has gone, and DROP DATABASE that finds one still there sleeps a tenth of a
            // second before it looks again: wait for them a little first (up to 0.1 s; a
            // connection the test left open is ended by FORCE).
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 100
                   && admin.hasRows(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ?"), {m_pgName}))
                QThread::usleep(500);
            admin.run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            admin.close();
        } catch (const db::DbError &e) {
            qWarning("could not drop test database: %s", e.what());
        }
    }
}

namespace {

// Names differ by event, so one table can carry all three triggers: for table T, INSERT gives
// fail_T and UPDATE gives fail_update_T. The triggers fire per row, so an update or delete that
// matches no row still succeeds.
void failOn(const db::Database &db, const QString &table, const QString &event)
{
    const QString name = event == u"INSERT" ? QStringLiteral("fail_%1").arg(table)
                                            : QStringLiteral("fail_%1_%2").arg(event.toLower(), table);
    if (db.engine() == db::Engine::SQLite) {
        // ABORT undoes the failing statement but leaves the transaction open, whereas the
        // PostgreSQL exception makes the whole transaction unusable until it is rolled back.
        db.run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(name, event, table));
        return;
    }
    // All triggers in a database share this function, hence OR REPLACE for the second and later
    // calls.
    db.run(QStringLiteral("CREATE OR REPLACE FUNCTION zur_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ "
                          "LANGUAGE plpgsql"));
    db.run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION zur_fail()").arg(name, event, table));
}

} // namespace

void failInserts(const db::Database &db, const QString &table)
{
    failOn(db, table, QStringLiteral("INSERT"));
}

void failUpdates(const db::Database &db, const QString &table)
{
    failOn(db, table, QStringLiteral("UPDATE"));
}

void failDeletes(const db::Database &db, const QString &table)
{
    failOn(db, table, QStringLiteral("DELETE"));
}

} // namespace testsupport
