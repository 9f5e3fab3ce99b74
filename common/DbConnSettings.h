#pragma once

#include "database/Database.h"

// Section DBConn of UserSet.ini: where the programs find their database.
namespace common {

// The bounds of a PostgreSQL connection when the file names none (keys StatementTimeout and
// KeepAlive, in seconds; 0 turns a bound off): a desk waits at most about this long for a
// server that stopped answering, and a server finds a desk gone within about twice this.
constexpr int kDefaultStatementTimeout = 15;
constexpr int kDefaultKeepAlive = 10;

// Reads Server, DataBase, User and Password; missing keys give empty texts; a protected
// password is opened, a clear one used as it is. StatementTimeout and KeepAlive give the
// connection's bounds, the defaults above when missing or not whole seconds up to 3600.
db::ConnectionSettings readDbConn();
// Writes the four values in one write, each trimmed, the password protected for this
// installation; false (the file unchanged) when it cannot be written or a value holds a
// control character.
bool writeDbConn(const db::ConnectionSettings &settings);

} // namespace common
