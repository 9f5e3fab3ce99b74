#pragma once

#include "database/Database.h"

#include <QString>

// The staff users (Sys_user) as their own windows change them: the password a user sets.
namespace db::admin {

// Stores the user's password as given (its hash, or "" for none). Raises QueryError when no
// user has that number.
void setUserPassword(const Database &db, const QString &userId, const QString &stored);

} // namespace db::admin
