#pragma once

#include "TileBoardPattern.h"

#include "database/Database.h"

#include <QDateTime>
#include <QString>

// The rules of the locker hire board and the hire list that are not about widgets: the
// board's tiles, the tile menu by the locker's stored state and the hire rows the rental
// dialog and the hire list read (the stop of a hire is database/desk/LockerHire.h). The windows (TSY_CWGHire, TSY_CWGHireLog)
// show their messages.
//
// A locker's Status holds the HireType ("CZ" long, "LZ" short) of its open hire (an SY_ChuWu
// row whose shUser is empty) and its vouCode the open bill that hire belongs to (empty for a
// hire made on the board); "KX" (or empty) is free, "TY" out of service.
namespace workstation::lockerboard {

// The board's tiles: lockers by type in OrderID order, the open hires by locker, the state
// colours "KX", "CZ", "LZ", "TY"; a hired tile shows its hirer and the hire's dates.
tiles::BoardSpec boardSpec();

// The tile menu a right click shows, by the locker's state as stored now.
struct MenuEntries {
    bool hire = false, renew = false, stop = false;
};
// Missing or "TY": nothing; "CZ"/"LZ": renew and stop; any other state: hire.
MenuEntries menuEntries(const db::Database &db, const QString &lockerCode);
// Whether the locker is free ("KX" or empty) as stored now.
bool isFree(const db::Database &db, const QString &lockerCode);

// The hires with their card m, card type t, locker g, locker type y and shift b, as
// " FROM ... WHERE 1=1" over SY_ChuWu a.
QString hireFrom();
// The hire rows the rental dialog is given: every column of the hire with MemberTypeName,
// MemberName, CardYuE, CardTypeName and ChuWuGuiName.
QString hireSelect();

} // namespace workstation::lockerboard
