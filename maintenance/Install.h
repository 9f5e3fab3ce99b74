#pragma once

#include "database/Database.h"

#include <QString>
#include <functional>

// Putting a club database in place from the file shipped in the folder DataBase/ beside the
// tool: on SQLite a club database file (the demo database or a backup), on PostgreSQL a
// backup archive as the backup service writes it. A database or file of the target's name
// that exists already is never touched.
namespace maintenance::install {

enum class Outcome {
    Installed,
    Failed,       // the memo says which step failed
    NotConnected, // the server refused the login, or the target's folder cannot be written
};

// Receives the memo lines: statements, commands and paths, never a password.
using Memo = std::function<void(const QString &line)>;

// Installs the database that target names: on SQLite the file named by its database
// (relative to programDir), on PostgreSQL a new database of that name on the server, its
// login needing the right to create databases.
Outcome installDatabase(const db::ConnectionSettings &target, const QString &programDir, const QString &sourceFile,
                        const Memo &memo);

// What a file holds, told by its first bytes.
enum class FileKind { Unknown, SQLiteDatabase, PostgresArchive };
FileKind kindOf(const QString &file);

// A name as a PostgreSQL identifier in double quotes, its own double quotes doubled.
QString quotedIdentifier(const QString &name);

// Tests make a step fail: the hook gets the text of each statement or command before it runs
// and throws a db::DbError to fail it as the database would. An empty hook restores normal
// running. Returns the previous hook.
using StepHook = std::function<void(const QString &text)>;
StepHook setStepHook(StepHook hook);

} // namespace maintenance::install
