#pragma once

#include <QString>

namespace db {

// The computer name as this workstation's key (MC_NM): at most 16 characters, upper case,
// trimmed.
QString workstationName();

} // namespace db
