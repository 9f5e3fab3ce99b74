#pragma once

#include "TileBoardPattern.h"

#include "database/Database.h"

#include <QString>
#include <optional>

// The rules of the wristband billing board that are not about widgets: its tile set-up, the
// card box's lookups and the tile menu's entries. Its writes (the freeing of wristbands left
// occupied, the bill cancel) are database/desk/WristbandBoard.h. The board window
// (TSY_ShouPaiKaiDan) shows their messages.
namespace workstation::wristbandboard {

// The wristband board's tiles: wristbands by type, the open bills by wristband, the state
// colours "KX", "ZY", "XP", "TY" and the opening time with the member's name.
tiles::BoardSpec boardSpec();

// A code typed or swiped into the card box: a member card (card or chip number) first, then a
// wristband (code or chip code).
struct Resolved {
    enum class Kind { None, Card, Wristband };
    Kind kind = Kind::None;
    QString code;      // the card's CardCode or the wristband's ShouPaiCode; the typed text for None
    bool stopped = false; // a wristband with isStop "y"
};
Resolved resolveCode(const db::Database &db, const QString &typed);

// An open bill as the board acts on it.
struct OpenBill {
    QString vouCode;
    QString mergeCode;
    bool locked = false;
    QString locker;    // ChuWuGuiCode
};
// The first open bill whose member card or wristband is code.
std::optional<OpenBill> openBillOf(const db::Database &db, const QString &code);
// The open bill of that number.
std::optional<OpenBill> openBill(const db::Database &db, const QString &vouCode);

// The tile menu's entries a right click shows.
struct MenuEntries {
    bool open = false, order = false, checkout = false, deposit = false, cancel = false, rent = false,
         changeBand = false, changeLocker = false;
    bool any() const { return open || order || checkout || deposit || cancel || rent || changeBand || changeLocker; }
};
// By the wristband's stored state: missing or "TY" nothing; "ZY"/"XP" everything but the
// opening, the locker change only when the bill holds a locker; any other state the opening.
MenuEntries menuEntries(const db::Database &db, const QString &bandCode, const QString &billCode);

} // namespace workstation::wristbandboard
