#pragma once

#include "Database.h"

#include <QList>
#include <QString>

// Sparring partners without widgets: the board's reset of partners whose bill is gone and
// what each partner's tile shows. The ordering dialog assigns and frees partners (plStatus
// "ZY" with vouCode the bill; "KX" free; "TY" out of service).
namespace db::sparring {

// Frees ("KX", vouCode emptied) every partner held ("ZY") by a bill that is no longer on the
// board (cancelled or settled, or gone), in one statement: a partner another desk takes
// meanwhile on a new bill is never freed. The number of partners freed.
int resetPartners(const Database &db);

// One partner's tile: the partner as stored and what the board paints.
struct PartnerTile {
    QString pnl, pname, plTypeCode, plTypeName;
    QString status;      // plStatus, "KX" when missing (an empty text stays empty)
    QString vouCode;     // the stored holding bill
    enum class Colour { Free, Busy, Stopped };
    Colour colour = Colour::Free;
    QString hint;        // "KX", "ZY", "TY"; "" for any other state
    QString centre;      // "\n\r空闲", "\n\r" + venue, "\n\r陪练中", "\n\r停用" or ""
    QString tileVouCode; // a busy partner's bill of his open line ("" without one); else vouCode
};
// The partners with a level (isPeiL "y", plTypeCode not empty), by level and staff number,
// painted from the open sparring lines (neither cancelled nor settled, with a partner).
QList<PartnerTile> partnerTiles(const Database &db);

} // namespace db::sparring
