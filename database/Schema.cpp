/*
 * Brings a database to the current schema by running numbered steps and noting each one in
 * Sys_SchemaVersion. create() first makes that table and then runs the steps with the creation
 * settings; upgrade() runs them without. Both go through applyMissing(), which compares the
 * recorded versions with steps().
 */
#include "Schema.h"

#include <QSet>
#include <QSqlQuery>

#include "Transaction.h"

namespace db::schema {

void StepContext::ddl(const QString &statement) const
{
    db.run(db.dialect().expand(statement));
}

// Table and column names become part of the statement text, so they have to be fixed names written
// in the step; only the values are bound. Two columns give "(?,?)", so values must match the
// columns in number and order.
void StepContext::insert(const QString &table, const QStringList &columns, const Params &values) const
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), values);
}

int latestVersion()
{
    // Reads the last entry instead of searching for the highest, which is right only while steps()
    // stays sorted by version.
    return steps().isEmpty() ? 0 : steps().constLast().version;
}

int currentVersion(const Database &db)
{
    const bool hasTable = db.engine() == Engine::SQLite
        ? db.hasRows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)='sys_schemaversion'"))
        // (the catalog's own view: information_schema's costs a new connection 10 ms)
        : db.hasRows(QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname=current_schema() "
                                    "AND tablename='sys_schemaversion'"));
    // Without this return the query below would fail on a database that lacks the table.
    if (!hasTable)
        return 0;
    return value::integer(db.scalar(QStringLiteral("SELECT max(Version) FROM Sys_SchemaVersion")), 0);
}

namespace {

// Applies, in order, every step the database has no row of: a step numbered below one
// already applied (two subsystems' steps shipped in either order) still runs.
void applyMissing(const Database &db, const CreationSettings *creation)
{
    QSet<int> applied;
    QSqlQuery q = db.run(QStringLiteral("SELECT Version FROM Sys_SchemaVersion"));
    while (q.next())
        applied.insert(q.value(0).toInt());
    for (const Step &step : steps()) {
        if (applied.contains(step.version))
            continue;
        // The step and its row are committed together, so a version is recorded only along with
        // its changes. Steps committed before a failure are skipped on the next run.
        Transaction tx(db);
        step.apply(StepContext{db, creation});
        db.run(db.dialect().expand(QStringLiteral(
                   "INSERT INTO Sys_SchemaVersion (Version, StepName, AppliedAt) VALUES (?, ?, {NOW})")),
               {step.version, QString::fromUtf8(step.name)});
        tx.commit();
    }
}

} // namespace

void create(const Database &db, const CreationSettings &settings)
{
    if (settings.adminPasswordHash.isEmpty())
        throw DbError(QStringLiteral("a new database needs the first password of the user admin"));
    if (currentVersion(db) != 0)
        throw DbError(QStringLiteral("the database already has a schema"));
    {
        Transaction tx(db);
        db.run(QStringLiteral("CREATE TABLE Sys_SchemaVersion (Version INTEGER PRIMARY KEY, "
                              "StepName VARCHAR(100) NOT NULL, AppliedAt ") + db.dialect().dateTimeType() + u')');
        tx.commit();
    }
    applyMissing(db, &settings);
}

void upgrade(const Database &db)
{
    if (currentVersion(db) == 0)
        throw DbError(QStringLiteral("the database has no schema to upgrade"));
    // The null settings reach every step as ctx.creation, so a step that reads them must test the
    // pointer first.
    applyMissing(db, nullptr);
}

} // namespace db::schema
