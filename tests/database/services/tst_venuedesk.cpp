/*
 * Exercises the venue desk service on a fixture database: whether a stay meets a booking, how the
 * venue item's line is priced, and what opening or booking a venue writes. Each test starts from a
 * new VenueFixture with four bookings on V1, passes in any moment it needs, and reads the tables
 * back as counts or joined text. Refusals come back in return values rather than as exceptions. An
 * opening is expected to change bill, line, venue, wristband, locker and booking together or not
 * at all. The last three tests let two desks compete and run on PostgreSQL alone.
 */
#include "VenueFixture.h"
#include "tests/support/TestMain.h"

#include "database/Bills.h"
#include "database/Money.h"
#include "database/services/VenueDesk.h"

#include <QtTest>
#include <atomic>

using namespace testsupport;
namespace venues = db::venues;
using db::Money;

// The venue desk's rules without windows: the booking clash, the opening's own clash test,
// the venue item line, the opening transaction and two desks at once.
class tst_venuedesk : public QObject {
    Q_OBJECT
    std::unique_ptr<VenueFixture> f;
    // Stands for the one desk of the tests without competition; the concurrent ones build their
    // own, named after the desk number.
    const venues::Desk desk{QStringLiteral("DESK1"), QStringLiteral("01"), QStringLiteral("admin")};
    // A fixed moment, so no result depends on the clock of the machine that runs the test.
    const QDateTime bookedAt = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));

    // A bare opening: no card, wristband, locker or booking, which a test adds when it needs them.
    // Store S1 and bin K1 matter for stock items, whose stock row is searched under that pair. On
    // V1 the stay coincides with booking CD1, yet opening at 10:00 succeeds, because a booking
    // that begins at that very minute does not count as running.
    venues::VenueOpening opening(const QString &venue, const QString &item)
    {
        venues::VenueOpening o;
        o.venue = venue;
        o.itemCode = item;
        o.begin = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));
        o.end = VenueFixture::at(QStringLiteral("2026-03-04 12:00"));
        o.storeCode = QStringLiteral("S1");
        o.storeSpaceCode = QStringLiteral("K1");
        return o;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // The tests lean on the fixture for venues V1 to V5, items T, S and P, wristbands A and B
        // and lockers G1 and G3; none of these is inserted here.
        f = std::make_unique<VenueFixture>();
        // V1: booked 10:00-12:00, a cancelled and a done booking after, a locked one at 18:00.
        f->booking(QStringLiteral("CD1"), QStringLiteral("V1"), QStringLiteral("2026-03-04 10:00"), QStringLiteral("2026-03-04 12:00"));
        f->booking(QStringLiteral("CD2"), QStringLiteral("V1"), QStringLiteral("2026-03-04 14:00"), QStringLiteral("2026-03-04 15:00"),
                   QStringLiteral("2"));
        f->booking(QStringLiteral("CD3"), QStringLiteral("V1"), QStringLiteral("2026-03-04 16:00"), QStringLiteral("2026-03-04 17:00"),
                   QStringLiteral("1"));
        f->booking(QStringLiteral("CD4"), QStringLiteral("V1"), QStringLiteral("2026-03-04 18:00"), QStringLiteral("2026-03-04 19:00"),
                   QStringLiteral("3"));
    }
    void cleanup() { f.reset(); }

    void aStayClashesWithAnOverlappingActiveBooking_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("except");
        QTest::addColumn<QString>("clash");
        // Two stays clash when each begins before the other ends. 09:00 to 10:01 reaches one
        // minute into CD1 and clashes, while 09:00 to 10:00 and 12:00 to 13:00 merely touch it, so
        // stays can follow each other without a gap.
        QTest::newRow("inside") << "11:00" << "11:30" << "" << "CD1";
        QTest::newRow("covering it") << "09:00" << "13:00" << "" << "CD1";
        QTest::newRow("overlapping its start") << "09:00" << "10:01" << "" << "CD1";
        QTest::newRow("ending at its start") << "09:00" << "10:00" << "" << "";
        QTest::newRow("starting at its end") << "12:00" << "13:00" << "" << "";
        QTest::newRow("same arrival") << "10:00" << "10:30" << "" << "CD1";
        // Cancelled and done bookings free their time; the locked one further down still holds it.
        QTest::newRow("cancelled one") << "14:00" << "15:00" << "" << "";
        QTest::newRow("done one") << "16:10" << "16:20" << "" << "";
        QTest::newRow("locked one") << "18:30" << "20:00" << "" << "CD4";
        // The number in except leaves that booking out of the search; otherwise a stored booking
        // would clash with itself when its own times are checked again.
        QTest::newRow("the booking itself left out") << "11:00" << "11:30" << "CD1" << "";
        QTest::newRow("seconds do not count") << "12:00:40" << "12:30" << "" << "";
    }
    void aStayClashesWithAnOverlappingActiveBooking()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, except);
        QFETCH(QString, clash);
        // A text longer than five characters carries seconds and needs the longer format; with the
        // wrong one QTime::fromString would give an invalid time.
        const QDateTime b = QDateTime(QDate(2026, 3, 4), QTime::fromString(begin, begin.size() > 5 ? "hh:mm:ss" : "hh:mm"));
        const QDateTime e = QDateTime(QDate(2026, 3, 4), QTime::fromString(end, QStringLiteral("hh:mm")));
        const auto found = venues::bookingClash(f->db(), QStringLiteral("V1"), b, e, except);
        // No clash turns into empty text, so both outcomes compare in one line.
        QCOMPARE(found ? found->vouCode : QString(), clash);
        if (found && clash == u"CD1")
            QCOMPARE(venues::bookingClashMessage(*found),
                     QStringLiteral("场地[V1]在时段[2026-03-04 10:00]->[2026-03-04 12:00]内已被预订,请查证!"));
        // Another venue is never touched by V1's bookings.
        QVERIFY(!venues::bookingClash(f->db(), QStringLiteral("V2"), b, e));
    }

    void anOpeningMeetsOnlyABookingRunningAtItsMinute_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("except");
        QTest::addColumn<QString>("clash");
        // An opening is judged by one moment, which must lie after the booking's begin and before
        // its end: 10:30 meets CD1, 10:00 and 12:00 do not. A guest who starts at 09:30 and stays
        // past 10:00 is let in, a stay that bookingClash would report.
        QTest::newRow("in the middle") << "10:30" << "" << "CD1";
        QTest::newRow("before it, staying over it") << "09:30" << "" << "";
        QTest::newRow("at its begin") << "10:00" << "" << "";
        QTest::newRow("at its end") << "12:00" << "" << "";
        // The booking the guest arrives with is left out. The next row shows that this exempts
        // that one booking and no other: CD4 is still met.
        QTest::newRow("opened from it") << "10:30" << "CD1" << "";
        QTest::newRow("locked one") << "18:30" << "CD1" << "CD4";
    }
    void anOpeningMeetsOnlyABookingRunningAtItsMinute()
    {
        QFETCH(QString, opening);
        QFETCH(QString, except);
        QFETCH(QString, clash);
        // No end time is passed, so the function cannot know how long the guest will stay.
        const auto found = venues::runningBooking(f->db(), QStringLiteral("V1"),
                                                  VenueFixture::at(QStringLiteral("2026-03-04 ") + opening), except);
        QCOMPARE(found ? found->vouCode : QString(), clash);
        // Unlike the message for a booking clash, this one also names the booking number, so the
        // two texts are not interchangeable.
        if (found && clash == u"CD1")
            QCOMPARE(venues::openingClashMessage(*found),
                     QStringLiteral("场地[V1]在时段[2026-03-04 10:00]->[2026-03-04 12:00]内已被预订,预订单号为[CD1]请查证!"));
    }

    void leaveTimesFollowTheHours_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("leave");
        // Hours may be fractions, 1.5 giving 90 minutes, and the date moves along: 22:00 plus 5
        // hours is 03:00 the next day. Zero hours or a missing begin give no leave time rather
        // than the begin itself.
        QTest::newRow("two hours") << "2024-05-01 20:30" << 2.0 << "2024-05-01 22:30";
        QTest::newRow("one and a half") << "2024-05-01 10:00" << 1.5 << "2024-05-01 11:30";
        QTest::newRow("over midnight") << "2024-05-01 22:00" << 5.0 << "2024-05-02 03:00";
        QTest::newRow("zero") << "2024-05-01 22:00" << 0.0 << "";
        QTest::newRow("no begin") << "" << 2.0 << "";
    }
    void leaveTimesFollowTheHours()
    {
        QFETCH(QString, begin);
        QFETCH(double, hours);
        QFETCH(QString, leave);
        // The three calls are chained without a test between them, so a begin that cannot be read
        // has to pass through quietly and come out as empty text.
        QCOMPARE(venues::minuteText(venues::leaveAfterHours(venues::parseMoment(begin), hours)), leave);
    }

    void theVenueItemLineByKind_data()
    {
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("stockRow");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("itemPrice");
        QTest::addColumn<QString>("status");
        // The special price of P: 09:00-12:00 Price4 (Wednesday) 60, Price8 (holiday) 80; and a
        // window over midnight 22:00-02:00 with Thursday's Price5 70.
        QTest::newRow("timed") << "V1" << "T" << false << "2026-03-04 10:00" << false << true << "0" << "0" << "1";
        // A stock item needs a Sp_stock row for its item, store and bin; without it, as in the
        // next row, no line is added at all. The timed item above starts at price 0 with status 1,
        // while the other kinds carry their price from the beginning.
        QTest::newRow("stock with its row") << "V2" << "S" << true << "2026-03-04 10:00" << false << true << "20" << "20" << "0";
        QTest::newRow("stock without its row") << "V2" << "S" << false << "2026-03-04 10:00" << false << false << "" << "" << "";
        // 4 March 2026 is a Wednesday, so Price4 applies and the line costs 60. The ordinary price
        // of 100 is kept beside it in ItemPrice.
        QTest::newRow("special in the window") << "V3" << "P" << false << "2026-03-04 10:00" << false << true << "60" << "100" << "0";
        // A holiday outranks the weekday: Price8, 80, instead of Price4, 60.
        QTest::newRow("special on a holiday") << "V3" << "P" << false << "2026-03-04 10:00" << true << true << "80" << "100" << "0";
        // The window runs up to its end but does not include it, so at 12:00 the ordinary 100 is
        // back.
        QTest::newRow("window end excluded") << "V3" << "P" << false << "2026-03-04 12:00" << false << true << "100" << "100" << "0";
        // 01:30 lies in the window that opened on Wednesday at 22:00, but the weekday is taken
        // from the moment itself. 5 March is a Thursday, hence Price5 with 70; going by the day
        // the window opened would give Price4 with 4.
        QTest::newRow("over midnight") << "V3" << "P" << false << "2026-03-05 01:30" << false << true << "70" << "100" << "0";
    }
    void theVenueItemLineByKind()
    {
        QFETCH(QString, venue);
        QFETCH(QString, item);
        QFETCH(bool, stockRow);
        QFETCH(QString, moment);
        QFETCH(bool, holiday);
        QFETCH(bool, added);
        QFETCH(QString, price);
        QFETCH(QString, itemPrice);
        QFETCH(QString, status);
        // Both windows are for item P and do not overlap, so at most one of them can apply at a
        // given moment.
        f->exec(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, Price6, "
                               "Price7, Price8, isStop) VALUES ('P', '09:00', '12:00', 10, 20, 30, 60, 50, 60, 70, 80, 'n'), "
                               "('P', '22:00', '02:00', 1, 2, 3, 4, 70, 6, 7, 8, 'n')"));
        if (stockRow)
            f->exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode) VALUES ('S', 'S1', 'K1')"));
        // A row at another bin does not count.
        f->exec(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode) VALUES ('S', 'S1', 'K9')"));
        if (holiday)
            f->exec(QStringLiteral("INSERT INTO Sp_Holidays (HolidaysDate, HolidaysName, isStop) VALUES (?, '节日', 'n')"),
                    {VenueFixture::at(moment).date()});
        // The line goes under bill number KD9 although this test makes no such bill, which lets
        // the line be checked apart from the rest of an opening.
        const bool ok = venues::AddVenueItemLine(f->db(), desk, QStringLiteral("KD9"), opening(venue, item), VenueFixture::at(moment));
        QCOMPARE(ok, added);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), added ? 1 : 0);
        // The refused row has no prices to compare, and calling value() on an empty parse would
        // throw.
        if (!added)
            return;
        // A query without a condition is enough, because the count above made sure of a single
        // line.
        QCOMPARE(db::value::money(f->db().scalar(QStringLiteral("SELECT price FROM SY_OrderDetail"))), Money::parse(price).value());
        QCOMPARE(db::value::money(f->db().scalar(QStringLiteral("SELECT ItemPrice FROM SY_OrderDetail"))),
                 Money::parse(itemPrice).value());
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_OrderDetail")), status);
        QCOMPARE(f->text(QStringLiteral("SELECT ChangDiCode FROM SY_OrderDetail")), venue);
        QCOMPARE(db::value::money(f->db().scalar(QStringLiteral("SELECT TcMoney FROM SY_OrderDetail"))), Money());
        // Timed lines get a begin time; for the other kinds the column must stay NULL.
        const bool timed = status == u"1";
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE BegDateTime IS NOT NULL")), timed ? 1 : 0);
    }

    void anOpeningWritesTheBillItsLineAndTheResources()
    {
        venues::VenueOpening o = opening(QStringLiteral("V1"), QStringLiteral("T"));
        o.card = venues::Card{QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("T1")};
        o.wristband = QStringLiteral("A");
        o.locker = QStringLiteral("G1");
        const auto result = venues::openVenue(f->db(), desk, o, VenueFixture::at(QStringLiteral("2026-03-04 10:00")));
        QVERIFY(result.opened());
        const QString bill = result.bill;
        // Nine columns are joined into one text: CD, 0, M1, A, G1, V1 and three times n. In SQL a
        // NULL makes the whole concatenation NULL, so a column left unset fails this check as
        // well.
        QCOMPARE(f->text(QStringLiteral("SELECT vouType || Status || CardCode || ShouPaiCode || ChuWuGuiCode || ChangDiCode || isCancel "
                                        "|| isCheckOut || isLC FROM SY_OpenOrder WHERE vouCode = ?"),
                         {bill}),
                 QStringLiteral("CD0M1AG1V1nnn"));
        // Venue and locker must not just change status but also point back to the bill by its
        // number; the wristband is checked by status alone.
        QCOMPARE(f->text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")), QStringLiteral("ZY") + bill);
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'A'")), QStringLiteral("ZY"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ") + bill);
        // The locker is recorded a second time in SY_ChuWu, where the row ties it to both the bill
        // and the card.
        QCOMPARE(f->text(QStringLiteral("SELECT HireType || opvouCode || CardCode FROM SY_ChuWu")), QStringLiteral("LZ") + bill + u"M1");
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE vouCode = ? AND ItemCode = 'T'"), {bill}), 1);
    }

    void anOpeningRefusedOrFailedLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("wristband");
        QTest::addColumn<QString>("locker");
        QTest::addColumn<QString>("booking");
        QTest::addColumn<QString>("message");
        // The empty message stands for a line that could not be added: item S has no stock row in
        // this test. The trouble lies in the line and not in the state of a venue, wristband,
        // locker or booking, so this row shows that a failure while writing undoes the opening as
        // well.
        QTest::newRow("stock row missing") << "V2" << "A" << "G1" << "" << "";
        // V4 and V5 are out of use in two different ways but must give the same kind of message.
        QTest::newRow("venue stopped") << "V4" << "A" << "G1" << "" << "场地[V4]已停用,请查证!";
        QTest::newRow("venue out of service") << "V5" << "A" << "G1" << "" << "场地[V5]已停用,请查证!";
        QTest::newRow("wristband taken meanwhile") << "V1" << "B" << "G1" << "" << "手牌号[B]已在使用,请查证!";
        QTest::newRow("locker taken meanwhile") << "V1" << "A" << "G3" << "" << "储物柜[G3]已占用,请查证!";
        // CD2 is the booking that init stored as cancelled.
        QTest::newRow("booking cancelled meanwhile") << "V1" << "A" << "G1" << "CD2" << "预订单号[CD2]已完成或已取消,请查证!";
    }
    void anOpeningRefusedOrFailedLeavesNothingBehind()
    {
        QFETCH(QString, venue);
        QFETCH(QString, wristband);
        QFETCH(QString, locker);
        QFETCH(QString, booking);
        QFETCH(QString, message);
        // The stock item is used with V2 alone. The other rows have no venue item, so they cannot
        // fail at the line and must be refused for their own reason.
        venues::VenueOpening o = opening(venue, venue == u"V2" ? QStringLiteral("S") : QString());
        o.wristband = wristband;
        o.locker = locker;
        o.bookingCode = booking;
        const auto result = venues::openVenue(f->db(), desk, o, VenueFixture::at(QStringLiteral("2026-03-04 10:00")));
        QVERIFY(!result.opened());
        // LineFailed and an empty message go together in both directions: a refusal that has a
        // text must not report a failed line.
        QCOMPARE(result.outcome == venues::OpeningResult::Outcome::LineFailed, message.isEmpty());
        QCOMPARE(result.message, message);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), 0);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), 0);
        // A and G1 must be free in each row, also where the trouble lay elsewhere: when locker G3
        // is refused, wristband A may not stay marked as in use.
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'A'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")), QStringLiteral("KX"));
        // The cancelled booking must keep status 2; an opening that marked it done and was then
        // refused would leave 1.
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'CD2'")), QStringLiteral("2"));
    }

    void openingABookingMarksItDoneInTheSameWrite()
    {
        // A booked venue ("YD") can be opened; the booking is done with it.
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'YD' WHERE ChangDiCode = 'V1'"));
        venues::VenueOpening o = opening(QStringLiteral("V1"), QString());
        // CD4 is stored with status 3, locked, so a lock does not prevent opening from the
        // booking.
        o.bookingCode = QStringLiteral("CD4");
        QVERIFY(venues::openVenue(f->db(), desk, o, VenueFixture::at(QStringLiteral("2026-03-04 18:00"))).opened());
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'CD4'")), QStringLiteral("1"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), 0);  // a venue item left empty adds no line
    }

    void aBookingSavesOneRowPerVenueUnderOneNumber()
    {
        venues::NewBooking b;
        // Both venues go under one number, so a single row is identified by number and venue
        // together.
        b.venues = QStringList{QStringLiteral("V2"), QStringLiteral("V3")};
        b.card = venues::Card{QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("T1")};
        b.client = QStringLiteral("王五");
        b.begin = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));
        b.end = b.begin;  // leave equal to arrival is a booking too
        const auto saved = venues::saveBooking(f->db(), desk, b, bookedAt);
        QVERIFY(saved.ok());
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChangDiOrder WHERE vouCode = ? AND Status = '0' AND CardCode = 'M1'"),
                          {saved.vouCode}),
                 2);
        // A stay over that minute clashes with it.
        b.begin = VenueFixture::at(QStringLiteral("2026-03-04 09:30"));
        // 09:30 to 10:30 spans the stored booking that has no length: 09:30 is before its end at
        // 10:00 and 10:30 after its begin at 10:00. The request names V2 and V3 again, and the
        // clash reported is the one on V2, the first in the list.
        b.end = VenueFixture::at(QStringLiteral("2026-03-04 10:30"));
        const auto again = venues::saveBooking(f->db(), desk, b, bookedAt);
        QVERIFY(!again.ok());
        QCOMPARE(venues::bookingClashMessage(*again.clash), QStringLiteral("场地[V2]在时段[2026-03-04 10:00]->[2026-03-04 10:00]内已被预订,请查证!"));
        // V2 keeps its single row, so the refused request wrote nothing for it.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChangDiOrder WHERE ChangDiCode = 'V2'")), 1);
    }

    // The guest, telephone and memo must fit their columns, alike on both engines, and the
    // refusal names the box; nothing is booked.
    void aBookingWhoseTextsDoNotFitIsRefused_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("refusal");
        // The first three rows are one character over their limits. The limits count characters,
        // not bytes: 王 takes three bytes in UTF-8, and the last row has 60 of them, 180 bytes,
        // accepted and read back whole.
        QTest::newRow("guest over 60") << QString(61, u'王') << "" << "" << "预订客人不能超过60个字符!";
        QTest::newRow("telephone over 30") << "王五" << QString(31, u'1') << "" << "预订电话不能超过30个字符!";
        QTest::newRow("memo over 200") << "王五" << "" << QString(201, u'备') << "备注不能超过200个字符!";
        // The hex escape ends before 五, which is no hex digit; a letter from a to f in that place
        // would be drawn into the escape.
        QTest::newRow("control character in the guest") << "王\x1b五" << "" << "" << "预订客人不能包含控制字符!";
        // Built from QChar(0) because a NUL inside a plain string literal would end the text there
        // and leave it empty.
        QTest::newRow("NUL in the memo") << "王五" << "" << QString(QChar(0)) << "备注不能包含控制字符!";
        QTest::newRow("everything at its width") << QString(60, u'王') << QString(30, u'1') << QString(200, u'备') << "";
    }
    void aBookingWhoseTextsDoNotFitIsRefused()
    {
        QFETCH(QString, client);
        QFETCH(QString, phone);
        QFETCH(QString, memo);
        QFETCH(QString, refusal);
        venues::NewBooking b;
        b.venues = QStringList{QStringLiteral("V2")};
        // No card is set, so a booking must be possible without one.
        b.client = client;
        b.phone = phone;
        b.memo = memo;
        b.begin = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));
        b.end = VenueFixture::at(QStringLiteral("2026-03-04 11:00"));
        const auto saved = venues::saveBooking(f->db(), desk, b, bookedAt);
        QCOMPARE(saved.refusal, refusal);
        // The text and ok() must tell the same story, and the row count below confirms that it
        // matches what was stored.
        QCOMPARE(saved.ok(), refusal.isEmpty());
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChangDiOrder WHERE ChangDiCode = 'V2'")), refusal.isEmpty() ? 1 : 0);
        // Comparing the stored texts with the input would expose an engine that silently cut them
        // to the column width.
        if (refusal.isEmpty())
            QCOMPARE(f->text(QStringLiteral("SELECT OrderClient || Phone || Memo FROM SY_ChangDiOrder WHERE vouCode = ?"), {saved.vouCode}),
                     client + phone + memo);
    }

    void coachBookingsClashPerCoach()
    {
        f->exec(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer) VALUES ('P1', '教练甲', 'y'), ('P2', '教练乙', 'y')"));
        // Coaches are booked by the same functions as venues, with another table passed in. The
        // coach codes travel in the venues field, and a clash names the coach in its venue field.
        const venues::BookingTable coaches = venues::BookingTable::coaches();
        venues::NewBooking b;
        b.venues = QStringList{QStringLiteral("P1"), QStringLiteral("P2")};
        // The stay runs over midnight, from 20:00 to 08:00. A comparison of times without their
        // dates would see it end before it began.
        b.begin = VenueFixture::at(QStringLiteral("2026-03-04 20:00"));
        b.end = VenueFixture::at(QStringLiteral("2026-03-05 08:00"));
        const auto saved = venues::saveBooking(f->db(), desk, b, bookedAt, coaches);
        QVERIFY(saved.ok());
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachOrder WHERE vouCode = ?"), {saved.vouCode}), 2);
        // The venue of the same code and the venue table are not the coaches'.
        QVERIFY(!venues::bookingClash(f->db(), QStringLiteral("P1"), b.begin, b.end));
        // 07:00 to 09:00 the next morning overlaps the overnight stay by one hour. P1 is not asked
        // for this time, so the clash has to name P2.
        b.venues = QStringList{QStringLiteral("P2")};
        b.begin = VenueFixture::at(QStringLiteral("2026-03-05 07:00"));
        b.end = VenueFixture::at(QStringLiteral("2026-03-05 09:00"));
        const auto clash = venues::saveBooking(f->db(), desk, b, bookedAt, coaches);
        QVERIFY(!clash.ok());
        QCOMPARE(clash.clash->venue, QStringLiteral("P2"));
        // Cancelled, the coach is free again; cancelling twice is refused.
        QCOMPARE(venues::cancelBooking(f->db(), coaches, saved.vouCode, QStringLiteral("P2"), QStringLiteral("admin"),
                                       VenueFixture::at(QStringLiteral("2026-03-04 10:00"))),
                 QString());
        // Empty text means success, a message means refusal. The number covers P1 and P2 alike, so
        // the coach's code goes along to pick the row to cancel.
        QCOMPARE(venues::cancelBooking(f->db(), coaches, saved.vouCode, QStringLiteral("P2"), QStringLiteral("admin"),
                                       VenueFixture::at(QStringLiteral("2026-03-04 10:00"))),
                 QStringLiteral("预订单号[") + saved.vouCode + QStringLiteral("]已取消!"));
        // The request is the one that clashed above, unchanged; it goes through because the
        // cancelled row no longer holds its time.
        QVERIFY(venues::saveBooking(f->db(), desk, b, bookedAt, coaches).ok());
    }

    void twoDesksOpenTheSameVenueAtOnce()
    {
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two connections at once are a PostgreSQL matter; SQLite serialises its writers");
        // Atomic because both desks count at the same time. An outcome other than opened or the
        // in-use refusal raises neither counter, so it shows up below as a missing refusal.
        std::atomic<int> opened{0}, refused{0};
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &db, int deskNo) {
            // Each desk has its own name and works on the connection handed to it, not on the one
            // in f.
            venues::Desk d{QStringLiteral("DESK%1").arg(deskNo), QStringLiteral("01"), QStringLiteral("admin")};
            venues::VenueOpening o = opening(QStringLiteral("V1"), QStringLiteral("T"));
            const auto result = venues::openVenue(db, d, o, VenueFixture::at(QStringLiteral("2026-03-04 10:00")));
            if (result.opened())
                ++opened;
            else if (result.message == u"场地[V1]已在使用,请查证!")
                ++refused;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(opened.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), 1);
        // The venue must carry the number of the bill that was kept, not one drawn by the desk
        // that lost.
        QCOMPARE(f->text(QStringLiteral("SELECT vouCode FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")),
                 f->text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder")));
    }

    void twoDesksBookTheSameSlotAtOnce()
    {
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two connections at once are a PostgreSQL matter; SQLite serialises its writers");
        std::atomic<int> saved{0};
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &db, int deskNo) {
            // V3 has no booking from init, so each request would succeed alone and the loser can
            // fail just because of the other. Unless the clash test and the insert are serialised,
            // both desks could find the slot free.
            venues::NewBooking b;
            b.venues = QStringList{QStringLiteral("V3")};
            b.begin = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));
            b.end = VenueFixture::at(QStringLiteral("2026-03-04 11:00"));
            if (venues::saveBooking(db, {QStringLiteral("DESK%1").arg(deskNo), QString(), QStringLiteral("admin")}, b, bookedAt).ok())
                ++saved;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(saved.load(), 1);
        // The table is counted as well, in case a desk reported failure after its row had been
        // written.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_ChangDiOrder WHERE ChangDiCode = 'V3'")), 1);
    }

    void twoDesksLockTheSameBill()
    {
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two connections at once are a PostgreSQL matter; SQLite serialises its writers");
        // The bill is inserted directly, neither cancelled nor checked out and with no lock set,
        // so both desks have the same chance.
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, Status, isCancel, isCheckOut, isLC, ChangDiCode) "
                               "VALUES ('KD1', 'CD', '0', 'n', 'n', 'n', 'V1')"));
        std::atomic<int> locked{0};
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &db, int deskNo) {
            // The user is admin at both desks, so the lock has to tell desks apart and not just
            // users; otherwise the second desk would count as the holder too.
            if (db::bills::lockBill(db, QStringLiteral("KD1"), {QStringLiteral("admin"), QStringLiteral("DESK%1").arg(deskNo)}))
                ++locked;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(locked.load(), 1);
    }
};

// A class with Q_OBJECT in a .cpp needs its moc output included in the same file, as done on the
// next line, since the generated code must see the class definition.
ZUR_TEST_MAIN(tst_venuedesk)
#include "tst_venuedesk.moc"
