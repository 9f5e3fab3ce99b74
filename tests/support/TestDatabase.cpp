#include "TestDatabase.h"

#include "common/PasswordScheme.h"
#include "database/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>

namespace testsupport {

namespace {

QAtomicInt counter;

db::ConnectionSettings serverSettings(const QString &database)
{
    db::ConnectionSettings s;
    s.server = qEnvironmentVariable("ZUR_TEST_PG_HOST") + u':' + qEnvironmentVariable("ZUR_TEST_PG_PORT", QStringLiteral("5432"));
    s.database = database;
    s.user = qEnvironmentVariable("ZUR_TEST_PG_USER");
    s.password = qEnvironmentVariable("ZUR_TEST_PG_PASSWORD");
    return s;
}

// Runs one statement on the server's maintenance database.
void onServer(const QString &sql)
{
    const QString name = QStringLiteral("zt_admin_%1").arg(counter.fetchAndAddRelaxed(1));
    db::Database admin = db::Database::open(serverSettings(QStringLiteral("postgres")), QString(), name);
    admin.run(sql);
    admin.close();
}

} // namespace

db::Engine engineUnderTest()
{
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
    auto t = createEmpty();
    db::schema::create(t->db(), {common::password::hash(QString::fromLatin1(adminPassword()))});
    return t;
}

db::Database TestDatabase::connect(const QString &connectionName) const
{
    return db::Database::open(m_settings, m_dir.path(), connectionName);
}

TestDatabase::~TestDatabase()
{
    m_main.close();
    if (!m_pgName.isEmpty()) {
        try {
            onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (const db::DbError &e) {
            qWarning("could not drop test database: %s", e.what());
        }
    }
}

} // namespace testsupport
