#pragma once

#include "common/PasswordScheme.h"
#include "database/Database.h"

namespace common {

// Checks a staff user's typed password against his stored Sys_user.SU_PS. A legacy clear
// value that matches is replaced by its hash at once, so it is accepted this one time in clear.
bool checkUserPassword(const db::Database &db, const QString &userId, const QString &stored, const QString &typed);

} // namespace common
