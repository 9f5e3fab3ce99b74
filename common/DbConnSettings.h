#pragma once

#include "database/Database.h"

// Section DBConn of UserSet.ini: where the programs find their database.
namespace common {

// Reads Server, DataBase, User and Password; missing keys give empty texts; a protected
// password is opened, a clear one used as it is.
db::ConnectionSettings readDbConn();
// Writes the four values in one write, each trimmed, the password protected for this
// installation; false (the file unchanged) when it cannot be written or a value holds a
// control character.
bool writeDbConn(const db::ConnectionSettings &settings);

} // namespace common
