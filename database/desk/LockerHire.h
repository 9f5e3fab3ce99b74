#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <QString>

// The stop of a locker hire from the locker board: the hire's end stamp, the locker freed and
// the unsettled bills that name it letting it go. A locker's Status holds the HireType ("CZ"
// long, "LZ" short) of its open hire and its vouCode the open bill that hire belongs to.
namespace db::lockerboard {

enum class StopResult { Stopped, Changed };
// Ends the hire of a locker in one transaction: the hire (hireCode, when it names a hire of
// that locker) is stamped with user and now only while it is open, and the locker freed only
// while it still holds that hire (its Status "CZ"/"LZ" and its vouCode the hire's bill). When
// hireCode names no hire of the locker, the locker is freed only while it holds no open hire
// and its vouCode is still hireCode. Every unsettled bill that names the locker lets it go.
// Changed when another desk changed the hire or the locker
// since the board was drawn: then nothing is written. A database error is raised.
StopResult stopHire(const db::Database &db, const QString &lockerCode, const QString &hireCode, const QString &user,
                    const QDateTime &now);

} // namespace db::lockerboard
