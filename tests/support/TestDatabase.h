#pragma once

#include "database/Database.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace testsupport {

// The engine this test process runs on, from ZUR_TEST_ENGINE ("sqlite" or "postgres").
db::Engine engineUnderTest();
QString engineName();
// The PostgreSQL test server is named by ZUR_TEST_PG_HOST, _PORT, _USER and _PASSWORD.
bool postgresConfigured();
// ZUR_TEST_PG_REQUIRED=1: a missing server fails the run instead of skipping it.
bool postgresRequired();

// The first password of admin in every test database.
inline const char *adminPassword() { return "admin-test"; }

// Makes every insert into a table fail from now on (a trigger), on either engine: the way a
// test forces a failure in the middle of a save.
void failInserts(const db::Database &db, const QString &table);
// The same for every update, or every delete, of a table.
void failUpdates(const db::Database &db, const QString &table);
void failDeletes(const db::Database &db, const QString &table);

// A fresh database for one test: an SQLite file in a temporary folder, or a new database on
// the PostgreSQL test server that is dropped again at the end.
class TestDatabase {
public:
    // An empty database without any table.
    static std::unique_ptr<TestDatabase> createEmpty();
    // A database with the whole schema and the initial data.
    static std::unique_ptr<TestDatabase> create();
    // A database as the schema steps before a version made it (to test an upgrade).
    static std::unique_ptr<TestDatabase> createBefore(int version);
    ~TestDatabase();

    const db::Database &db() const { return m_main; }
    // The values a program would find in section DBConn to reach this database.
    db::ConnectionSettings settings() const { return m_settings; }
    // The folder relative database names resolve against.
    QString programDir() const { return m_dir.path(); }
    // Another connection to the same database, as a second workstation has (closed with
    // the fixture). Open it in the thread that uses it.
    db::Database connect(const QString &connectionName) const;
    // Plays several workstations at once: each desk runs the work in its own thread on its
    // own connection. Returns the failures' texts (empty when every desk got through).
    QStringList runDesks(int desks, const std::function<void(const db::Database &, int desk)> &work) const;

private:
    TestDatabase() = default;
    QTemporaryDir m_dir;
    db::ConnectionSettings m_settings;
    db::Database m_main;
    QString m_pgName;
};

} // namespace testsupport

// In initTestCase of a database test: skips the whole test on PostgreSQL when no server is
// configured (and fails instead when one is required).
#define ZUR_INIT_ENGINE()                                                                         \
    do {                                                                                          \
        if (testsupport::engineUnderTest() == db::Engine::PostgreSQL && !testsupport::postgresConfigured()) { \
            if (testsupport::postgresRequired())                                                  \
                QFAIL("PostgreSQL test server required but not configured");                      \
            QSKIP("PostgreSQL test server not configured");                                       \
        }                                                                                         \
    } while (false)
