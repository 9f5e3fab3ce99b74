#pragma once

#include "Database.h"

#include <optional>

namespace db {

// A second connection to the database of a connection, for a statement that commits by itself
// at once while the connection's transaction stays open: opened in this thread at its first
// use and closed with the connection. Only where the engine lets a second connection write
// meanwhile (PostgreSQL); SQLite writes one transaction at a time, so it has none
// (std::nullopt). Throws ConnectError when the connection cannot be opened.
std::optional<Database> sideConnection(const Database &db);

} // namespace db
