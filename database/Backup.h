#pragma once

#include "Database.h"

#include <QDateTime>
#include <QString>

// A full backup of the club database to one file, shared by the workstation and the
// maintenance tool. SQLite: a consistent copy of the live database; PostgreSQL: pg_dump in
// its custom format (restored with pg_restore). Either way the backup is written to a
// temporary file beside the chosen one and renamed over it only when complete, so the chosen
// file holds this backup alone and never a half-written one. The file is readable by its
// owner only; the temporary file of a backup that was killed is removed by the next backup
// into the same folder.
namespace db::backup {

// The proposed file: the folder (backPath, or programDir when backPath is empty), then the
// time as "yyMMddHHmm", "_", the database name and ".dat". The database name of an embedded
// database is its file's base name.
QString proposedFileName(const QString &backPath, const QString &programDir, const QDateTime &now,
                         const QString &databaseName);

// Writes the backup; throws DbError (its text for the log) when it fails, leaving the chosen
// file as it was. Not inside a transaction.
void backupDatabase(const Database &db, const QString &file);
// What backupDatabase runs, as a failure message names it (no password in it).
QString commandText(const Database &db, const QString &file);

} // namespace db::backup
