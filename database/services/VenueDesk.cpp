/*
 * Books venues and coaches for time slots, cancels bookings, opens a venue under a new bill and
 * answers the lookups a desk makes before those steps. The check functions only read and return a
 * refusal text, empty when nothing stands in the way. Their answer can be outdated a moment later,
 * so saveBooking, cancelBooking and openVenue test the state again as they write, by row locks or
 * by conditional updates whose row count decides. Bookings are compared on whole minutes, and a
 * BookingTable chooses whether the shared booking code works on venues or on coaches.
 */
#include "VenueDesk.h"

#include "database/Bills.h"
#include "database/OrderLines.h"
#include "database/TableColumns.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace db::venues {

namespace value = db::value;
namespace ol = db::orderlines;

namespace {

// A missing status counts as '0'. saveBooking writes '0', openVenue sets '1' and cancelBooking
// '2', so an opened or cancelled booking drops out of each query that uses this condition and no
// longer blocks its slot.
const QString kActive = QStringLiteral("COALESCE(Status, '0') IN ('0', '3')");

// A value that can't be read as a moment becomes an invalid QDateTime, which the booking lists
// below test for and skip.
QDateTime readMoment(const QVariant &v)
{
    const std::optional<QDateTime> dt = value::dateTime(v);
    return dt ? toMinute(*dt) : QDateTime();
}

// The active bookings of a venue (coach), in arrival order.
QList<Booking> activeBookings(const db::Database &db, const QString &venue, const QString &exceptBooking,
                              const BookingTable &table = BookingTable::venues())
{
    QList<Booking> list;
    // Table and column names can't be bound as parameters, so they are put into the text from the
    // BookingTable, while the resource code is bound. The column serves both as the filter and as
    // the second result value.
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, %2, BegDateTime, EndDateTime FROM %1 WHERE %2 = ? AND ")
                                 .arg(table.table, table.resourceColumn)
                             + kActive + QStringLiteral(" ORDER BY BegDateTime, vouCode"),
                         {venue});
    while (q.next()) {
        Booking b{value::trimmed(q.value(0)), value::trimmed(q.value(1)), readMoment(q.value(2)), readMoment(q.value(3))};
        // Leaves out one booking by number, so that a booking being opened doesn't clash with
        // itself. The stored number is trimmed before the comparison; exceptBooking is compared as
        // given.
        if (!exceptBooking.isEmpty() && b.vouCode == exceptBooking)
            continue;
        // A row lacking either time has no slot to compare, so it can't block anything.
        if (b.begin.isValid() && b.end.isValid())
            list << b;
    }
    return list;
}

// The member pointer picks one text of the card. Without a card an empty QString is bound, so one
// INSERT serves both members and walk-in guests.
QVariant orEmpty(const std::optional<Card> &card, QString Card::*field)
{
    return card ? (*card).*field : QString();
}

} // namespace

// Cuts the seconds off without rounding: 10:30:59 becomes 10:30. The new value is in local time,
// and an invalid moment stays invalid. Stored and compared times both pass through here, so stray
// seconds can't create or hide an overlap.
QDateTime toMinute(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    return QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute()));
}

QString minuteText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

// The formats are tried in order and the first that fits wins. Text with seconds keeps them here,
// and a one-digit month, day or hour is caught by the later formats. Text that fits none gives an
// invalid moment, which the caller has to test for.
QDateTime parseMoment(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd hh:mm", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd h:mm", "yyyy-M-d h:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QDateTime leaveAfterHours(const QDateTime &begin, double hours)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative hours.
    if (!begin.isValid() || !(hours > 0))
        return {};
    // Rounds to whole minutes before converting to seconds: 1.5 hours give 90 minutes, or 5400
    // seconds, and 0.33 hours give 19.8, rounded to 20 minutes. Seconds in begin are carried over.
    return begin.addSecs(qint64(std::llround(hours * 60.0)) * 60);
}

// The end of a stay is not part of it, so stays may follow each other directly. For 10:00-11:00
// and 11:00-12:00 the first test holds (10:00 < 12:00) but the second fails (11:00 > 11:00), hence
// no overlap. With 11:01 as the first end they would overlap.
bool staysOverlap(const QDateTime &aBegin, const QDateTime &aEnd, const QDateTime &bBegin, const QDateTime &bEnd)
{
    return toMinute(aBegin) < toMinute(bEnd) && toMinute(aEnd) > toMinute(bBegin);
}

// The resource column must bear the same name in the booking table and in the resource table,
// because saveBooking uses it for the row locks as well as for the bookings.
BookingTable BookingTable::venues()
{
    return {QStringLiteral("SY_ChangDiOrder"), QStringLiteral("ChangDiCode"), QStringLiteral("Bas_ChangDi"), QStringLiteral("CD")};
}

BookingTable BookingTable::coaches()
{
    return {QStringLiteral("SY_PrivateTeachOrder"), QStringLiteral("pnl"), QStringLiteral("HR_Personnel"), QStringLiteral("SD")};
}

// Returns the earliest-starting active booking that overlaps the slot. It takes no lock itself, so
// a caller that goes on to write must already hold the resource's row, as saveBooking does.
std::optional<Booking> bookingClash(const db::Database &db, const QString &venue, const QDateTime &begin,
                                    const QDateTime &end, const QString &exceptBooking, const BookingTable &table)
{
    for (const Booking &b : activeBookings(db, venue, exceptBooking, table))
        if (staysOverlap(b.begin, b.end, begin, end))
            return b;
    return std::nullopt;
}

QString bookingClashMessage(const Booking &clash)
{
    return QStringLiteral("场地[") + clash.venue + QStringLiteral("]在时段[") + minuteText(clash.begin) + QStringLiteral("]->[")
           + minuteText(clash.end) + QStringLiteral("]内已被预订,请查证!");
}

// Looks at one moment instead of a slot, and at venues only, since activeBookings is called with
// its default table.
std::optional<Booking> runningBooking(const db::Database &db, const QString &venue, const QDateTime &opening,
                                      const QString &exceptBooking)
{
    const QDateTime at = toMinute(opening);
    // Both bounds are strict: a booking from 10:00 to 11:00 is reported for an opening at 10:01 or
    // 10:59, but not at 11:00, when it is over.
    for (const Booking &b : activeBookings(db, venue, exceptBooking))
        if (b.begin < at && b.end > at)
            return b;
    return std::nullopt;
}

QString openingClashMessage(const Booking &clash)
{
    return QStringLiteral("场地[") + clash.venue + QStringLiteral("]在时段[") + minuteText(clash.begin) + QStringLiteral("]->[")
           + minuteText(clash.end) + QStringLiteral("]内已被预订,预订单号为[") + clash.vouCode + QStringLiteral("]请查证!");
}

// Stores one booking number with a row for each resource, all or none. The result holds either the
// number, or the clashing booking, or the text of a refused field; the other two parts stay empty.
BookingSave saveBooking(const db::Database &db, const Desk &desk, const NewBooking &booking, const QDateTime &now,
                        const BookingTable &table)
{
    // The texts are tested against the table's columns before the transaction begins, so a refused
    // text holds no locks and draws no number. The first refused field ends the check.
    const QList<db::TableColumn> columns = db::tableColumns(db, table.table);
    for (const auto &[column, label, text] : {std::tuple(QStringLiteral("OrderClient"), QStringLiteral("预订客人"), booking.client),
                                              std::tuple(QStringLiteral("Phone"), QStringLiteral("预订电话"), booking.phone),
                                              std::tuple(QStringLiteral("Memo"), QStringLiteral("备注"), booking.memo)})
        if (QString refused = db::textRefusal(columns, column, label, text); !refused.isEmpty())
            return {QString(), std::nullopt, refused};
    db::Transaction tx(db);
    // The resources' rows are locked in code order, so two desks wait for each other instead
    // of both testing a slot that neither has written yet.
    QStringList locked = booking.venues;
    std::sort(locked.begin(), locked.end());
    for (const QString &resource : locked)
        db.run(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(table.resourceTable, table.resourceColumn) + db.dialect().forUpdate(),
               {resource});
    // Every resource is tested before the first row is inserted. A clash on the last one therefore
    // refuses the whole booking.
    for (const QString &resource : booking.venues)
        if (std::optional<Booking> clash = bookingClash(db, resource, booking.begin, booking.end, QString(), table)) {
            // Nothing has been inserted yet; the rollback ends the transaction and with it the row
            // locks another desk may be waiting on.
            tx.rollback();
            return {QString(), clash, QString()};
        }
    // Drawn after the clash tests, so that a refused booking asks for no number.
    const QString number = db::proc::Pro_Sys_GetBillNo(db, table.numberCode);
    // The rows share one number, which is why cancelling and opening look a booking up by number
    // and resource together. Begin and end are stored cut to the minute, the form in which they
    // are later compared.
    for (const QString &resource : booking.venues)
        db.run(QStringLiteral("INSERT INTO %1 (vouCode, vouDate, %2, Status, CardCode, MemberType, CardTypeCode, "
                              "OrderClient, Phone, BegDateTime, EndDateTime, MC_NM, Memo, BanCiCode, CreateUser, CreateDateTime) "
                              "VALUES (?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(table.table, table.resourceColumn),
               {number, QDateTime(now.date(), QTime(0, 0)), resource, orEmpty(booking.card, &Card::cardCode),
                orEmpty(booking.card, &Card::memberType), orEmpty(booking.card, &Card::cardTypeCode), booking.client,
                booking.phone, toMinute(booking.begin), toMinute(booking.end), desk.machine, booking.memo, desk.shift,
                desk.user, now});
    tx.commit();
    return {number, std::nullopt, QString()};
}

// The UPDATE carries the conditions itself, so there is no gap between test and write: of two
// desks cancelling at once, one changes the row and the other changes none. An empty result means
// this call did the cancelling.
QString cancelBooking(const db::Database &db, const BookingTable &table, const QString &vouCode, const QString &resource,
                      const QString &user, const QDateTime &now)
{
    if (db.execute(QStringLiteral("UPDATE %1 SET Status = '2', QxUser = ?, QxDate = ? WHERE vouCode = ? AND %2 = ? AND ")
                           .arg(table.table, table.resourceColumn)
                       + kActive + QStringLiteral(" AND COALESCE(QxUser, '') = ''"),
                   {user, now, vouCode, resource})
        == 1)
        return QString();
    // Another desk opened or cancelled it meanwhile: the refusal of its state now.
    QSqlQuery q = db.run(QStringLiteral("SELECT COALESCE(Status, '0'), COALESCE(QxUser, '') FROM %1 WHERE vouCode = ? AND %2 = ?")
                             .arg(table.table, table.resourceColumn),
                         {vouCode, resource});
    // Only status '1' gets the text that the booking was completed; every other outcome, a row not
    // found included, gets the text that it is cancelled.
    if (q.next() && value::trimmed(q.value(0)) == u"1")
        return QStringLiteral("预订单号[") + vouCode + QStringLiteral("]已完成预订,不能再取消!");
    return QStringLiteral("预订单号[") + vouCode + QStringLiteral("]已取消!");
}

// An early answer for the desk. It changes nothing, and openVenue repeats the test in its own
// UPDATE, where a booking that is no longer active refuses the opening.
QString openingRefusal(const db::Database &db, const QString &vouCode, const QString &venue)
{
    const QString status = value::trimmed(
        db.scalar(QStringLiteral("SELECT COALESCE(Status, '0') FROM SY_ChangDiOrder WHERE vouCode = ? AND ChangDiCode = ?"),
                  {vouCode, venue}));
    if (status == u"1")
        return QStringLiteral("预订单号[") + vouCode + QStringLiteral("]已完成预订,不能再开场!");
    if (status == u"2")
        return QStringLiteral("预订单号[") + vouCode + QStringLiteral("]预订已取消,不能再开场!");
    return QString();
}

// Accepts the wristband's code or its chip code and returns the stored code, which is what has to
// go on to openVenue. The check reserves nothing; the wristband is taken later by occupyIfFree.
WristbandCheck checkWristband(const db::Database &db, const QString &text)
{
    const QString typed = text.trimmed();
    QSqlQuery q = db.run(QStringLiteral("SELECT ShouPaiCode, COALESCE(Status, 'KX'), COALESCE(isStop, 'n') FROM Bas_ShouPai "
                                        "WHERE ShouPaiCode = ? OR ShouPaiChipCode = ? ORDER BY ShouPaiCode"),
                         {typed, typed});
    if (!q.next())
        return {QString(), QStringLiteral("手牌号[") + typed + QStringLiteral("]不存在,请查证!")};
    const QString status = value::trimmed(q.value(1));
    // Either mark is enough to stop a wristband: the status 'TY' or the flag isStop. This is
    // tested before use, so a stopped one is reported as stopped even if it is also in use.
    if (status == u"TY" || value::trimmed(q.value(2)) == u"y")
        return {QString(), QStringLiteral("手牌号[") + typed + QStringLiteral("]已停用,请查证!")};
    if (status == u"ZY" || status == u"XP")
        return {QString(), QStringLiteral("手牌号[") + typed + QStringLiteral("]已在使用,请查证!")};
    return {value::trimmed(q.value(0)), QString()};
}

// Expects the locker code itself, with no trimming and no chip lookup. Only 'TY', the stop flag,
// 'CZ' and 'LZ' refuse; another status passes here and is left to occupyIfFree at the opening.
QString checkLocker(const db::Database &db, const QString &code)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT COALESCE(Status, 'KX'), COALESCE(isStop, 'n') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"),
                         {code});
    if (!q.next())
        return QStringLiteral("储物柜[") + code + QStringLiteral("]不存在,请查证!");
    const QString status = value::trimmed(q.value(0));
    if (status == u"TY" || value::trimmed(q.value(1)) == u"y")
        return QStringLiteral("储物柜[") + code + QStringLiteral("]已停用,请查证!");
    if (status == u"CZ" || status == u"LZ")
        return QStringLiteral("储物柜[") + code + QStringLiteral("]已占用,请查证!");
    return QString();
}

QString lockerEnterRefusal(const db::Database &db, const QString &code)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT COALESCE(Status, 'KX'), COALESCE(isStop, 'n') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = ?"),
                         {code});
    if (!q.next())
        return QStringLiteral("储物柜[") + code + QStringLiteral("]不存在,请查证!");
    if (value::trimmed(q.value(1)) == u"y")
        return QStringLiteral("储物柜[") + code + QStringLiteral("]已停用,请查证!");
    const QString status = value::trimmed(q.value(0));
    // Stricter than checkLocker: any status other than empty or 'KX' refuses, not just a list of
    // known ones.
    if (!status.isEmpty() && status != u"KX")
        return QStringLiteral("储物柜[") + code + QStringLiteral("]已租用,请查证!");
    return QString();
}

// Must run inside the caller's transaction, as it neither begins nor commits one. False means that
// no line was inserted, and openVenue then rolls the whole opening back.
bool AddVenueItemLine(const db::Database &db, const Desk &desk, const QString &bill, const VenueOpening &opening,
                      const QDateTime &now)
{
    std::optional<ol::Item> item = ol::findItem(db, opening.itemCode);
    if (!item)
        return false;
    const ol::LineKind kind = ol::kindOf(item->isPriceRule, item->isJRKC);
    if (kind == ol::LineKind::Stock) {
        // The first lookup serves to find the kind of line. A stock item is then read again for
        // the given store and store space, and that result replaces the first; an item not found
        // there fails the line.
        item = ol::findStockItem(db, opening.itemCode, opening.storeCode, opening.storeSpaceCode);
        if (!item)
            return false;
    }
    ol::NewLine line;
    line.billCode = bill;
    line.itemCode = item->code;
    line.unitCode = item->unitCode;
    line.number = db::Money::fromWhole(1);
    line.venueCode = opening.venue;
    line.machine = desk.machine;
    line.shift = desk.shift;
    line.user = desk.user;
    line.created = now;
    if (kind == ol::LineKind::Timed) {
        // Priced by the database at checkout from the stay.
        line.status = QStringLiteral("1");
        line.begin = opening.begin;
        line.end = opening.end;
        // Integer division drops a started minute: 5430 seconds give 90 minutes.
        line.minutes = int(opening.begin.secsTo(opening.end) / 60);
    } else {
        // The three prices start out equal. A special price valid for now replaces only the line's
        // price, so itemPrice and cbPrice still show the item's regular one.
        line.itemPrice = line.cbPrice = line.price = item->price;
        if (item->isSpecialPrice == u"y")
            if (const std::optional<db::Money> special = ol::specialPrice(db, item->code, now))
                line.price = *special;
    }
    line.lineCode = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("XD"));
    ol::insertLine(db, line);
    return true;
}

// Takes the venue, completes the booking, writes the bill and its item line, then takes the
// wristband and the locker, all in one transaction. Any step that fails undoes the earlier ones,
// so no venue stays occupied without its bill. The caller must look at the outcome, as a line
// failure carries no message.
OpeningResult openVenue(const db::Database &db, const Desk &desk, const VenueOpening &opening, const QDateTime &now)
{
    OpeningResult result;
    db::Transaction tx(db);
    const auto refuse = [&](const QString &message) {
        tx.rollback();
        return OpeningResult{OpeningResult::Outcome::Refused, QString(), message};
    };
    // The number is needed before the bill row exists, because the venue is occupied under it.
    const QString bill = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("KD"));
    // The venue is taken first: of two desks opening it at once, the second waits on the row
    // and then finds it in use. A booked venue is taken only while no other bill holds it.
    const bool stopped = db.hasRows(QStringLiteral("SELECT 1 FROM Bas_ChangDi WHERE ChangDiCode = ? "
                                                   "AND (COALESCE(Status, 'KX') = 'TY' OR COALESCE(isStop, 'n') = 'y')"),
                                    {opening.venue});
    if (stopped || !db::bills::occupyIfFree(db, db::bills::Resource::Venue, opening.venue, QStringLiteral("ZY"), bill, true))
        return refuse(QStringLiteral("场地[") + opening.venue
                      + (stopped ? QStringLiteral("]已停用,请查证!") : QStringLiteral("]已在使用,请查证!")));
    // Exactly one active row must change. If the booking was cancelled or opened meanwhile, the
    // count is 0 and the refusal also releases the venue taken just above.
    if (!opening.bookingCode.isEmpty()
        && db.execute(QStringLiteral("UPDATE SY_ChangDiOrder SET Status = '1' WHERE vouCode = ? AND ChangDiCode = ? AND ") + kActive,
                      {opening.bookingCode, opening.venue})
               != 1)
        return refuse(QStringLiteral("预订单号[") + opening.bookingCode + QStringLiteral("]已完成或已取消,请查证!"));

    db.run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, vouType, Status, MergevouCode, CardCode, MemberType, CardTypeCode, "
                          "ShouPaiCode, ChuWuGuiCode, ChangDiCode, BegDateTime, EndDateTime, MC_NM, BanCiCode, isCancel, isLC, "
                          "isCheckOut, CreateUser, CreateDateTime) "
                          "VALUES (?, ?, 'CD', '0', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'n', 'n', 'n', ?, ?)"),
           {bill, now.date(), orEmpty(opening.card, &Card::cardCode), orEmpty(opening.card, &Card::memberType),
            orEmpty(opening.card, &Card::cardTypeCode), opening.wristband, opening.locker, opening.venue,
            toMinute(opening.begin), toMinute(opening.end), desk.machine, desk.shift, desk.user, now});

    // An item code with no row in Sp_ItemDetail is passed over and the venue opens without a line.
    // Only an item that exists but yields no line stops the opening.
    if (!opening.itemCode.isEmpty() && db.hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ?"), {opening.itemCode})
        && !AddVenueItemLine(db, desk, bill, opening, now)) {
        tx.rollback();
        return {OpeningResult::Outcome::LineFailed, QString(), QString()};
    }
    // Tested again although checkWristband may have passed, since another desk can have handed the
    // wristband out in between.
    if (!opening.wristband.isEmpty()
        && !db::bills::occupyIfFree(db, db::bills::Resource::Wristband, opening.wristband, QStringLiteral("ZY")))
        return refuse(QStringLiteral("手牌号[") + opening.wristband + QStringLiteral("]已在使用,请查证!"));
    if (!opening.locker.isEmpty()) {
        // The locker is lent for the day at no charge, and opvouCode ties its row to the bill.
        // Inserting before the locker is taken does no harm, because a refusal rolls this row back
        // too.
        db.run(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, opvouCode, ChuWuGuiCode, CardCode, MemberType, CardTypeCode, "
                              "HireType, BegDate, EndDate, HireMoney, HireTotal, MC_NM, BanCiCode, CreateUser, CreateDateTime) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 'LZ', ?, ?, 0, 0, ?, ?, ?, ?)"),
               {db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("CW")), now.date(), bill, opening.locker,
                orEmpty(opening.card, &Card::cardCode), orEmpty(opening.card, &Card::memberType),
                orEmpty(opening.card, &Card::cardTypeCode), now.date(), now.date(), desk.machine, desk.shift, desk.user, now});
        if (!db::bills::occupyIfFree(db, db::bills::Resource::Locker, opening.locker, QStringLiteral("LZ"), bill))
            return refuse(QStringLiteral("储物柜[") + opening.locker + QStringLiteral("]已占用,请查证!"));
    }
    tx.commit();
    result.outcome = OpeningResult::Outcome::Opened;
    result.bill = bill;
    return result;
}

// Frees venues whose bill is no longer among those boardBill() selects and returns how many rows
// changed. Test and change are one statement, so no list of venues read earlier can go stale.
int resetVenues(const db::Database &db)
{
    // A venue held under no number is left alone (said outright: NOT IN an empty list is true
    // even for NULL). Freed, a venue names no bill.
    return db.execute(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'KX', vouCode = '' WHERE Status IN ('ZY', 'YD') "
                                     "AND COALESCE(vouCode, '') <> '' AND vouCode NOT IN (SELECT vouCode FROM SY_OpenOrder WHERE ")
                      + db::bills::boardBill() + QStringLiteral(")"));
}

// Cards come before venues: a text that is both a card code and a venue code resolves to the card.
// A chip code is turned into the card's own code. With no match, kind keeps its initial value and
// code stays empty.
BoxTarget resolveBoxText(const db::Database &db, const QString &text)
{
    const QString typed = text.trimmed();
    BoxTarget target;
    QSqlQuery card = db.run(QStringLiteral("SELECT CardCode FROM HY_Member WHERE CardCode = ? OR ChipCode = ? ORDER BY CardCode"),
                            {typed, typed});
    if (card.next()) {
        target.kind = BoxTarget::Kind::Card;
        target.code = value::trimmed(card.value(0));
        return target;
    }
    QSqlQuery venue = db.run(QStringLiteral("SELECT ChangDiCode, COALESCE(isStop, 'n') FROM Bas_ChangDi WHERE ChangDiCode = ?"), {typed});
    if (venue.next()) {
        target.kind = BoxTarget::Kind::Venue;
        target.code = value::trimmed(venue.value(0));
        // A stopped venue is still returned, only flagged, which leaves the decision to the
        // caller.
        target.venueStopped = value::trimmed(venue.value(1)) == u"y";
    }
    return target;
}

// Takes a card code or a venue code, not a chip code, so typed text should go through
// resolveBoxText first. If several open bills match, the one created first is returned.
std::optional<OpenBill> findOpenBill(const db::Database &db, const QString &code)
{
    // The brackets around the OR are needed: AND binds tighter, and without them a card's closed
    // bills would match as well.
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, COALESCE(MergevouCode, ''), COALESCE(isLock, 'n') FROM SY_OpenOrder "
                                        "WHERE (CardCode = ? OR ChangDiCode = ?) AND ")
                             + db::bills::openBill() + QStringLiteral(" ORDER BY CreateDateTime, vouCode"),
                         {code, code});
    if (!q.next())
        return std::nullopt;
    return OpenBill{value::trimmed(q.value(0)), value::trimmed(q.value(1)), value::trimmed(q.value(2)) == u"y"};
}

QList<Booking> currentBookings(const db::Database &db, const QDateTime &now)
{
    const QDateTime at = toMinute(now);
    QList<Booking> list;
    // Reads all venues in one query, where activeBookings reads a single one, and applies the same
    // rule that rows without both times are skipped.
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode, ChangDiCode, BegDateTime, EndDateTime FROM SY_ChangDiOrder WHERE ") + kActive
                         + QStringLiteral(" ORDER BY BegDateTime, vouCode"));
    while (q.next()) {
        Booking b{value::trimmed(q.value(0)), value::trimmed(q.value(1)), readMoment(q.value(2)), readMoment(q.value(3))};
        if (!b.begin.isValid() || !b.end.isValid())
            continue;
        // Keeps the bookings now running and those still to come. At 10:00 a booking from 9:00 to
        // 10:00 is gone, while one from 9:30 to 10:30 and one for 14:00 are listed.
        if ((b.begin < at && b.end > at) || b.begin > at)
            list << b;
    }
    return list;
}

} // namespace db::venues
