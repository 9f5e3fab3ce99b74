#pragma once

#include "common/PasswordScheme.h"
#include "database/Database.h"

#include <optional>

namespace common {

// Checks a staff user's typed password against his stored Sys_user.SU_PS. A legacy clear
// value that matches is replaced by its hash at once, so it is accepted this one time in clear.
bool checkUserPassword(const db::Database &db, const QString &userId, const QString &stored, const QString &typed);

// The enabled user (of an enabled role, or of none) whose number or user card number is
// `name` and whose password matches `password`; nullopt when there is none.
// The workstation's login: a user without a password matches an empty entry, and a legacy
// clear password that matches is replaced by its hash.
std::optional<QString> findLoginUser(const db::Database &db, const QString &name, const QString &password);
// The terminal's staff check: writes nothing, and a user without a password is never verified.
std::optional<QString> findStaffToVerify(const db::Database &db, const QString &name, const QString &password);

// Checks a member's typed card password against the card's stored HY_Member.CardPwd. A card
// without a password accepts only an empty entry; a legacy clear value that matches is
// replaced by its hash at once.
bool checkCardPassword(const db::Database &db, const QString &cardCode, const QString &stored, const QString &typed);
// Stores a new card password (its hash; an empty text stays empty: no password). False when
// no card has that number.
bool setCardPassword(const db::Database &db, const QString &cardCode, const QString &clear);

} // namespace common
