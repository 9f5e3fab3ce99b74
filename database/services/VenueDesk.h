#pragma once

#include "database/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The venue desk without widgets: bookings of venues (SY_ChangDiOrder) and their clash rules,
// the opening of a venue bill with its item line, wristband, locker hire and venue state, and
// what the venue billing board reads and resets. The booking dialog, the opening dialog and
// the board gather their input and call these; tests call them directly.
//
// Booking states: "0" booked, "1" done (a bill was opened from it), "2" cancelled, "3" locked;
// "0" and "3" are active. Times are compared to the minute.
namespace db::venues {

// A moment cut to its minute, and its text "yyyy-MM-dd hh:mm".
QDateTime toMinute(const QDateTime &moment);
QString minuteText(const QDateTime &moment);
// A box's date-time text ("yyyy-MM-dd hh:mm", seconds allowed); invalid when it is none.
QDateTime parseMoment(const QString &text);
// The leave time of a stay: begin + hours (fractions give minutes); invalid without a begin
// or for hours not above zero.
QDateTime leaveAfterHours(const QDateTime &begin, double hours);

// An active booking of a venue (or, on the coach table, of a coach: venue holds the pnl).
struct Booking {
    QString vouCode, venue;
    QDateTime begin, end;
};

// Which bookings: the venues' (SY_ChangDiOrder by ChangDiCode, numbers "CD", the rows of
// Bas_ChangDi locked while saving) or the coaches' (SY_PrivateTeachOrder by pnl, "SD",
// HR_Personnel). The same rules hold for both.
struct BookingTable {
    QString table, resourceColumn, resourceTable, numberCode;
    static BookingTable venues();
    static BookingTable coaches();
};

// Whether two stays overlap: a.begin < b.end and a.end > b.begin, to the minute; stays that
// only touch do not.
bool staysOverlap(const QDateTime &aBegin, const QDateTime &aEnd, const QDateTime &bBegin, const QDateTime &bEnd);

// The first active booking of the venue whose stay overlaps [begin, end], the booking
// exceptBooking left out; none when the slot is free.
std::optional<Booking> bookingClash(const db::Database &db, const QString &venue, const QDateTime &begin,
                                    const QDateTime &end, const QString &exceptBooking = QString(),
                                    const BookingTable &table = BookingTable::venues());
// "场地[venue]在时段[begin]->[end]内已被预订,请查证!"
QString bookingClashMessage(const Booking &clash);

// The opening's own test: an active booking of the venue running at the opening minute
// (begin earlier and end later), the booking being opened left out.
std::optional<Booking> runningBooking(const db::Database &db, const QString &venue, const QDateTime &opening,
                                      const QString &exceptBooking = QString());
// "场地[venue]在时段[begin]->[end]内已被预订,预订单号为[vouCode]请查证!"
QString openingClashMessage(const Booking &clash);

// Who writes: this desk's workstation, shift and user.
struct Desk {
    QString machine, shift, user;
};

// The member card of a booking or an opening.
struct Card {
    QString cardCode, memberType, cardTypeCode;
};

// ---- bookings ----
struct NewBooking {
    QStringList venues;  // distinct, in list order
    std::optional<Card> card;
    QString client, phone, memo;
    QDateTime begin, end;
};
struct BookingSave {
    QString vouCode;                // the booking's number when saved
    std::optional<Booking> clash;   // the booking that refused it
    QString refusal;                // a text that does not fit its column, said so
    bool ok() const { return !clash && refusal.isEmpty(); }
};
// Saves one row per venue (coach) under one new number in one transaction. The guest, the
// telephone and the memo must fit their columns, without control characters (refusal). The
// resources' rows are locked first (PostgreSQL; SQLite's write transaction is exclusive) and
// the clash rule runs again under the lock, so two desks never book the same slot. A database
// error propagates. The rows are dated now (the business clock's time).
BookingSave saveBooking(const db::Database &db, const Desk &desk, const NewBooking &booking, const QDateTime &now,
                        const BookingTable &table = BookingTable::venues());

// Cancels one row of a booking ("2" with the user and time) by one conditional update on an
// active row without a cancelling user. "" when cancelled; otherwise the refusal for the row's
// state as it is now ("预订单号[number]已完成预订,不能再取消!" / "预订单号[number]已取消!").
QString cancelBooking(const db::Database &db, const BookingTable &table, const QString &vouCode, const QString &resource,
                      const QString &user, const QDateTime &now);
// The refusal of opening a booking in its current state ("" for an active one).
QString openingRefusal(const db::Database &db, const QString &vouCode, const QString &venue);

// ---- opening a venue ----
// The wristband of a box text (its code or chip code): its ShouPaiCode, or the refusal.
struct WristbandCheck {
    QString code;
    QString message;
};
WristbandCheck checkWristband(const db::Database &db, const QString &text);
// The opening's locker test: "" when the locker may be hired.
QString checkLocker(const db::Database &db, const QString &code);
// The locker test on Enter in the box: missing, stopped, or any state but free.
QString lockerEnterRefusal(const db::Database &db, const QString &code);

struct VenueOpening {
    QString venue;
    std::optional<Card> card;
    QString wristband;     // ShouPaiCode, "" for none
    QString locker;        // "" for none
    QDateTime begin, end;
    QString itemCode;      // the venue's billing item, "" for none
    QString bookingCode;   // the booking opened ("YDKC"), "" for a plain opening
    QString storeCode, storeSpaceCode;
};
struct OpeningResult {
    enum class Outcome { Opened, Refused, LineFailed };
    Outcome outcome = Outcome::Refused;
    QString bill;
    QString message;  // Refused: the resource or booking that stopped it
    bool opened() const { return outcome == Outcome::Opened; }
};
// Opens the bill ("CD", number "KD") in one transaction: the venue, wristband and locker are
// taken by conditional updates, the booking (when given) is marked done only while it is
// still active, the locker gets a temporary hire ("LZ", number "CW") and the item its line.
// Anything refused rolls everything back. A database error propagates.
OpeningResult openVenue(const db::Database &db, const Desk &desk, const VenueOpening &opening, const QDateTime &now);

// The line of the venue's billing item on the bill (number "XD"), by the item's flags: a timed
// item (price 0, the stay's times, Status "1"), a stock item (only with a Sp_stock row at the
// store and bin) or any other item, the last two at the list price or the item's special price
// of the moment (time window, weekday, holiday). false when the item is not in force or the
// stock row is missing: nothing is written then.
bool AddVenueItemLine(const db::Database &db, const Desk &desk, const QString &bill, const VenueOpening &opening,
                      const QDateTime &now);

// ---- the billing board ----
// Frees the venues held ("ZY"/"YD") by a bill that is no longer open; one statement.
int resetVenues(const db::Database &db);

// What the board's card box names: a card (its CardCode), a venue, or neither.
struct BoxTarget {
    enum class Kind { None, Card, Venue };
    Kind kind = Kind::None;
    QString code;
    bool venueStopped = false;
};
BoxTarget resolveBoxText(const db::Database &db, const QString &text);

// The first open bill of a card or a venue.
struct OpenBill {
    QString vouCode, mergeCode;
    bool locked = false;
};
std::optional<OpenBill> findOpenBill(const db::Database &db, const QString &code);

// The active bookings the board marks: running now or beginning later.
QList<Booking> currentBookings(const db::Database &db, const QDateTime &now);

} // namespace db::venues
