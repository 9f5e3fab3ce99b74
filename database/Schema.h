#pragma once

#include "Database.h"

#include <QStringList>

namespace db::schema {

// What a new database is created with that cannot live in the source.
struct CreationSettings {
    // The hash (under the shared password scheme) of the built-in user admin's first password.
    QString adminPasswordHash;
};

// The context a schema step runs in.
struct StepContext {
    const Database &db;
    const CreationSettings *creation; // set only while a new database is created

    // Runs one statement written with the dialect's placeholders ({IDENTITY}, {MONEY}, ...).
    void ddl(const QString &statement) const;
    // Inserts one row: table, column list, values (bound as parameters).
    void insert(const QString &table, const QStringList &columns, const Params &values) const;
};

// A numbered step of the schema: tables, their initial rows, the Sys_Menu rows of new windows.
struct Step {
    int version;
    const char *name;
    void (*apply)(const StepContext &ctx);
};

// The steps in order; each subsystem appends its own (see Steps.cpp).
const QList<Step> &steps();
int latestVersion();
// 0 for a database that has no schema yet.
int currentVersion(const Database &db);
// Creates every table and the initial data in an empty database; throws when the database
// already has a schema or the admin password hash is empty.
void create(const Database &db, const CreationSettings &settings);
// Applies the steps an existing database lacks, each in its own transaction.
void upgrade(const Database &db);

} // namespace db::schema
