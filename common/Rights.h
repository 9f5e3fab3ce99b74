#pragma once

#include "database/Database.h"

#include <QBitArray>
#include <QString>
#include <QStringList>

// The three kinds of right a signed-in user has: module rights (which module buttons he
// sees), menu rights (the rights text of a window or entry) and function rights (the
// sensitive desk operations, from his role).
namespace common::rights {

// Positions in the rights text (1-based): 1 opens the window, 2..12 its toolbar actions.
enum Position {
    Open = 1, Add, Edit, Delete, Cancel, Save, Query, Audit, UnAudit, Design, Export, Print
};

// Whether position k of a rights text is granted; a position past the end is not.
bool granted(const QString &rightsText, int position);

// The Sys_Roles columns that carry function rights.
const QStringList &functionRightColumns();
// The one rule of function rights: a super user ("y" in SU_ST) has them all; anyone else has
// a right exactly when his role's column holds "y" (empty and NULL grant nothing).
bool functionRightGranted(const QString &superUserFlag, const QString &roleColumnValue);
// The same rule read from the database for any user (supervisor approvals check another
// user than the one signed in). A column that is no function-right column is refused.
bool userHasFunctionRight(const db::Database &db, const QString &userId, const QString &column);

// Module rights: a super user opens every module; anyone else a module where his role has at
// least one privilege row with Pri_Open "1".
bool canOpenModule(const db::Database &db, const QString &userId, const QString &moduleId);

// Login hours: 28 characters, each carrying six hours of the week in its six low bits; the
// week starts on Monday 0:00; hour h of weekday d (0 Monday .. 6 Sunday) is slot 24*d + h,
// kept in character slot/6 at bit slot%6. Nothing enforces them.
namespace loginhours {
constexpr int Slots = 168;
constexpr int Characters = 28;
inline int slot(int weekdayFromMonday, int hour) { return 24 * weekdayFromMonday + hour; }
// A set bit allows signing in during that hour. Every character stored is printable and
// carries the six bits in its low bits: "?" (63) for all six hours, 64 + the bits otherwise
// ("@" for none). Reading looks only at the six low bits, so older texts that stored the
// bits as the character's value read the same; a missing character (a text shorter than 28)
// forbids its hours.
QBitArray decode(const QString &text);
QString encode(const QBitArray &allowed);
// Every hour allowed.
QString allAllowed();
} // namespace loginhours

} // namespace common::rights
