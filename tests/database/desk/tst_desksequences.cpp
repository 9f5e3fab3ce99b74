#include "BillingRows.h"
#include "DeskClub.h"
#include "QuickCheckoutRows.h"
#include "database/Bills.h"
#include "database/Checkout.h"
#include "database/Sparring.h"
#include "database/desk/DeskChanges.h"
#include "database/desk/EntryWrites.h"
#include "database/desk/LineChanges.h"
#include "database/desk/LockerHire.h"
#include "database/desk/OrderLineBuilder.h"
#include "database/desk/QuickCheckout.h"
#include "database/desk/WristbandBoard.h"
#include "database/desk/WristbandOpening.h"
#include "database/OrderLines.h"
#include "database/Courses.h"
#include "database/services/VenueDesk.h"
#include "tests/database/invariants/SmallClub.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace {

using db::Money;
namespace co = db::checkout;
using Club = SettleRows<DeskClub>;

const QString kAdmin = QStringLiteral("admin");

QList<co::Payment> cash(const char *amount)
{
    return {co::Payment{QStringLiteral("Cash"), *Money::parse(QLatin1String(amount))}};
}

// The line builder of a desk on a bill, as the ordering dialog has it.
db::orderlines::TOrderLineBuilder builder(const db::Database &db, const QString &bill, const QString &machine)
{
    db::orderlines::OrderLineContext ctx;
    ctx.db = db;
    ctx.billCode = bill;
    ctx.machine = machine;
    ctx.user = kAdmin;
    ctx.storeCode = QStringLiteral("S1");
    ctx.now = [] { return QDateTime(QDate(2026, 1, 5), QTime(18, 30)); };
    return db::orderlines::TOrderLineBuilder(ctx);
}

// The answer of a reverse of checkout number on bill.
QString reverse(const db::Database &db, const QString &number, const QString &bill)
{
    const db::proc::ResultSet answer = db::proc::pro_TheCheckOut(db, number, bill, QString(), db::workstationName(), QString(), kAdmin);
    return db::value::trimmed(answer.first());
}

// A short wait on a row another desk holds, so that a desk that would wait fails instead.
void waitBriefly(const db::Database &db)
{
    if (db.engine() == db::Engine::PostgreSQL)
        db.run(QStringLiteral("SET lock_timeout = '300ms'"));
    else
        db.run(QStringLiteral("PRAGMA busy_timeout = 300"));
}

// A rental "CW9" of locker for bill, paid by card C1, as a board's rental dialog saves it.
db::desk::Rental billRental(const QString &bill, const QString &locker)
{
    db::desk::Rental rental;
    rental.vouCode = QStringLiteral("CW9");
    rental.billCode = bill;
    rental.lockerCode = locker;
    rental.cardCode = QStringLiteral("C1");
    rental.hireType = QStringLiteral("LZ");
    return rental;
}

// Bill KD1 of card C1 on wristband W1 with its hire of locker G1, settled by a checkout that
// keeps the visit and leaves the locker to the hire; the checkout's number.
QString settledKeepingItsLocker(Club &c)
{
    c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '0', isChuWuGuiSetKX = '0'"));
    c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
    db::desk::saveRental(c.db(), billRental(QStringLiteral("KD1"), QStringLiteral("G1")), {kAdmin, c.machine, QString()});
    c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
    return co::save(c.db(), c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20")));
}

// A class of today's timetable (the n-th by class hour).
struct LessonClass {
    QString hour, course;
};
LessonClass lessonClass(const db::Database &db, int n)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT HourCode, CourseCode FROM SY_CourseScheduling WHERE CreateDate = ? ORDER BY HourCode"),
                         {db.serverNow().date()});
    for (int i = 0; q.next(); ++i)
        if (i == n)
            return {db::value::trimmed(q.value(0)), db::value::trimmed(q.value(1))};
    return {};
}

// The card's booking of today's class: the one it holds, else a new one.
QString book(const db::Database &db, const QString &card, const LessonClass &k)
{
    const QDate today = db.serverNow().date();
    const QString held = db::courses::activeBooking(db, today, k.hour, k.course, card);
    if (!held.isEmpty())
        return held;
    return db::courses::book(db, {today, k.hour, k.course, card, QStringLiteral("4"), db::demo::rows::cardTypeOf(QStringLiteral("4")),
                                  QString(), {SmallClub::machine(0), QString(), kAdmin}})
        .vouCode;
}

// A lesson card's entry for a class of today's timetable, without a booking.
db::checkin::EntryPlan lessonEntry(const db::Database &db, const QString &card, const LessonClass &k)
{
    db::checkin::EntryPlan plan;
    plan.cardCode = card;
    plan.minutes = 60;
    plan.hourCode = k.hour;
    plan.courseCode = k.course;
    plan.machine = SmallClub::machine(0);
    plan.user = kAdmin;
    plan.storeCode = db::demo::rows::frontStore();
    plan.today = db.serverNow().date();
    plan.now = db.serverNow();
    return plan;
}

} // namespace

// Sequences of front-desk operations, at one desk and at two, each through the real writers:
// a bill no longer open takes no line, a resource is freed only by the bill that holds it, a
// save re-checks the group it was summed for, and a reverse undoes what its checkout did.
class tst_desksequences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // A card-mode group owing nothing lets one guest out; his wristband goes to a new guest.
    // The group's later checkout leaves that wristband to the new guest and does not continue it.
    void letOutWristbandStaysWithTheNewGuest()
    {
        Club c;
        c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '0', isChuWuGuiSetKX = '0'"));
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QStringLiteral("G"), true);
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"), QString(), QStringLiteral("G"));
        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD2"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W2'")), QStringLiteral("KX"));
        const db::spkd::Opening next = db::spkd::openBands(c.db(), {c.machine, QString(), kAdmin, QDate(2026, 1, 5)},
                                                           {{QStringLiteral("W2"), QString()}}, QStringLiteral("W2"), std::nullopt,
                                                           QString(), QDateTime(QDate(2026, 1, 5), QTime(18, 0)));
        QVERIFY(next.ok());
        QVERIFY(builder(c.db(), QStringLiteral("KD1"), c.machine).AddLine(QStringLiteral("P1"), Money::fromWhole(1)));

        // The continuation of the let-out guest's wristband is refused, nothing written.
        co::Request continued = c.request({QStringLiteral("KD1"), QStringLiteral("KD2")}, Money::fromWhole(20), cash("20"),
                                          QStringLiteral("G"));
        continued.continuedBills = {QStringLiteral("KD2")};
        try {
            co::save(c.db(), continued);
            QFAIL("the worn wristband was continued");
        } catch (const co::Refusal &r) {
            QCOMPARE(r.userMessage(), co::continuationTakenMessage(QStringLiteral("W2")));
        }
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);

        co::save(c.db(), c.request({QStringLiteral("KD1"), QStringLiteral("KD2")}, Money::fromWhole(20), cash("20"), QStringLiteral("G")));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W2'")), QStringLiteral("ZY"));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE ShouPaiCode = 'W2' AND ") + db::bills::openBill()), 1);
        QVERIFY(db::bills::isOpen(c.db(), next.lastBill()));
    }

    // A line is refused on a bill that another desk settled, let out or cancelled meanwhile.
    void lineOnClosedBill_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::newRow("settled at another desk") << QStringLiteral("settle");
        QTest::newRow("swiped out at the exit") << QStringLiteral("leave");
        QTest::newRow("cancelled at the board") << QStringLiteral("cancel");
    }
    void lineOnClosedBill()
    {
        QFETCH(QString, closing);
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        if (closing == u"settle") {
            c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
            co::Request r = c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20"));
            r.machine = QStringLiteral("DeskB");
            co::save(other, r);
        } else if (closing == u"leave") {
            QCOMPARE(co::endVisit(other, QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
        } else {
            QCOMPARE(db::wristbandboard::cancelBill(other, {QStringLiteral("KD1"), QStringLiteral("W1"), QString(), kAdmin,
                                                            QDateTime(QDate(2026, 1, 5), QTime(18, 0))},
                                                    {}),
                     QString());
        }
        const int lines = c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail"));
        try {
            builder(c.db(), QStringLiteral("KD1"), c.machine).AddLine(QStringLiteral("P1"), Money::fromWhole(1));
            QFAIL("a line was added to a closed bill");
        } catch (const db::bills::NotOpen &refusal) {
            QCOMPARE(refusal.userMessage(), db::bills::closedMessage());
        }
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), lines);
    }

    // The desk's other writers refuse a bill whose member swiped out meanwhile, nothing written.
    void writersRefuseALetOutBill_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("deposit") << QStringLiteral("deposit");
        QTest::newRow("locker rental") << QStringLiteral("rental");
        QTest::newRow("wristband change") << QStringLiteral("wristband");
        QTest::newRow("merge") << QStringLiteral("merge");
    }
    void writersRefuseALetOutBill()
    {
        QFETCH(QString, writer);
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"));
        c.exec(QStringLiteral("UPDATE Bas_ShouPai SET Status = 'KX' WHERE ShouPaiCode = 'W3'"));
        QCOMPARE(co::endVisit(c.database->connect(QStringLiteral("Exit")), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free),
                 co::VisitEnd::Ended);
        const db::desk::Writer desk{kAdmin, c.machine, QString()};
        const QString before = c.text(QStringLiteral("SELECT ShouPaiCode || '|' || ChuWuGuiCode || '|' || COALESCE(MergevouCode, '') "
                                                     "FROM SY_OpenOrder WHERE vouCode = 'KD1'"));
        try {
            if (writer == u"deposit") {
                db::desk::saveDeposit(c.db(), QStringLiteral("KD1"), {{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(50)}},
                                      QString(), desk);
            } else if (writer == u"rental") {
                db::desk::saveRental(c.db(), billRental(QStringLiteral("KD1"), QStringLiteral("G1")), desk);
            } else if (writer == u"wristband") {
                db::desk::changeWristband(c.db(), QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("W3"));
            } else {
                db::desk::mergeBills(c.db(), QStringLiteral("KD2"), QString(),
                                     {{QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("无")}}, c.machine);
            }
            QFAIL("a let-out bill was changed");
        } catch (const db::desk::DeskRefusal &) {
        }
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita")) + c.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), 0);
        QCOMPARE(c.text(QStringLiteral("SELECT ShouPaiCode || '|' || ChuWuGuiCode || '|' || COALESCE(MergevouCode, '') "
                                       "FROM SY_OpenOrder WHERE vouCode = 'KD1'")),
                 before);
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W3'")), QStringLiteral("KX"));
    }

    // A leave page leaves alone a bill another desk holds open, and says so; the exit's own
    // leave (no workstation named) goes on.
    void leaveRespectsADeskHoldingTheBill()
    {
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        QVERIFY(db::bills::lockBill(c.db(), QStringLiteral("KD1"), {kAdmin, QStringLiteral("DeskB")}));
        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free, false, c.machine), co::VisitEnd::Locked);
        QVERIFY(db::bills::isOpen(c.db(), QStringLiteral("KD1")));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("ZY"));
        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free, false, QStringLiteral("DeskB")),
                 co::VisitEnd::Ended);
    }

    // A leave reads its list (the guest owes nothing), another desk's ordering dialog saves a
    // line on the bill, then the leave saves: the guest stays in with his wristband and locker,
    // and the line waits for its checkout. Every leave page ends visits the same way.
    void leaveAfterALineWasSaved_data()
    {
        QTest::addColumn<int>("locker");
        QTest::addColumn<bool>("markLeave");
        QTest::newRow("leave by card, locker kept") << int(co::LockerOnLeave::Keep) << false;
        QTest::newRow("send-out and clear-all") << int(co::LockerOnLeave::Free) << false;
        QTest::newRow("swipe-out of the clear-all page") << int(co::LockerOnLeave::Free) << true;
    }
    void leaveAfterALineWasSaved()
    {
        QFETCH(int, locker);
        QFETCH(bool, markLeave);
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        QVERIFY(builder(other, QStringLiteral("KD1"), QStringLiteral("DeskB")).AddLine(QStringLiteral("P1"), Money::fromWhole(1)));

        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave(locker), markLeave), co::VisitEnd::Owes);
        QVERIFY(db::bills::isOpen(c.db(), QStringLiteral("KD1")));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("ZY"));
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ|KD1"));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE opvouCode = 'KD1' AND COALESCE(shUser, '') = ''")), 1);
    }

    // A bill holds one locker. A bill opened with G1 gets no rental of G2 from a desk whose board
    // was drawn before; its locker change and its leave then free every locker it took.
    void aBillHoldsOneLocker()
    {
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        try {
            db::desk::saveRental(c.database->connect(QStringLiteral("DeskB")), billRental(QStringLiteral("KD1"), QStringLiteral("G2")),
                                 {kAdmin, QStringLiteral("DeskB"), QString()});
            QFAIL("a second locker was rented on the bill");
        } catch (const db::desk::DeskRefusal &r) {
            QCOMPARE(r.message, QStringLiteral("已租用储物柜:[G1]!"));
        }
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("KX"));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE vouCode = 'CW9'")), 0);

        db::desk::changeLocker(c.db(), QStringLiteral("KD1"), QStringLiteral("G1"), QStringLiteral("G2"));
        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
        QCOMPARE(c.text(QStringLiteral("SELECT MIN(Status || '|' || COALESCE(vouCode, '')) || MAX(Status || '|' || COALESCE(vouCode, '')) "
                                       "FROM Bas_ChuWuGui")),
                 QStringLiteral("KX|KX|"));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE COALESCE(shUser, '') = ''")), 0);
    }

    // The locker board renews a hire without knowing its bill: the locker keeps naming the bill
    // the hire belongs to. A hire whose bill has changed lockers since no longer holds its old
    // locker, so its renewal is refused and leaves that locker (free, or hired again) alone.
    void lockerBoardRenewalKeepsTheHolder_data()
    {
        QTest::addColumn<bool>("changed");    // the bill changed G1 for G2 first
        QTest::addColumn<bool>("hiredAgain"); // and the board then hired G1 out
        QTest::addColumn<QString>("locker");  // G1 afterwards, Status|vouCode
        QTest::newRow("hire of an open bill") << false << false << QStringLiteral("CZ|KD1");
        QTest::newRow("its bill changed lockers") << true << false << QStringLiteral("KX|");
        QTest::newRow("its bill changed lockers, then hired out") << true << true << QStringLiteral("LZ|");
    }
    void lockerBoardRenewalKeepsTheHolder()
    {
        QFETCH(bool, changed);
        QFETCH(bool, hiredAgain);
        QFETCH(QString, locker);
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        if (changed)
            db::desk::changeLocker(c.db(), QStringLiteral("KD1"), QStringLiteral("G1"), QStringLiteral("G2"));
        if (hiredAgain)
            db::desk::saveRental(c.db(), billRental(QString(), QStringLiteral("G1")), {kAdmin, c.machine, QString()});

        db::desk::Rental renewal = billRental(QString(), QStringLiteral("G1"));
        renewal.renewal = true;
        renewal.vouCode = QStringLiteral("CWKD1");
        renewal.hireType = QStringLiteral("CZ");
        renewal.endDate = QDate(2026, 2, 5);
        const db::Database board = c.database->connect(QStringLiteral("DeskB"));
        try {
            db::desk::saveRental(board, renewal, {kAdmin, QStringLiteral("DeskB"), QString()});
            QVERIFY2(!changed, "a hire was renewed on a locker it no longer holds");
        } catch (const db::desk::DeskRefusal &r) {
            QVERIFY2(changed, qPrintable(r.message));
            QCOMPARE(r.message, QStringLiteral("储物柜[G1]状态已改变,请刷新后重试!"));
        }
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), locker);
        QCOMPARE(c.text(QStringLiteral("SELECT HireType FROM SY_ChuWu WHERE vouCode = 'CWKD1'")), changed ? QStringLiteral("LZ") : QStringLiteral("CZ"));
        if (changed)
            QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("ZY|KD1"));
    }

    // A booked venue ("YD") is held by the bill on the board it names: neither a venue opening
    // nor an ordering line takes it from that bill; one naming no such bill is taken.
    void bookedVenueStaysWithItsBill_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("bookedFor");  // the bill V2 names, and its state
        QTest::addColumn<bool>("taken");
        for (const char *writer : {"opening", "ordering line"}) {
            const QString w = QString::fromLatin1(writer);
            QTest::addRow("%s: booked for an open bill", writer) << w << QStringLiteral("open") << false;
            QTest::addRow("%s: booked for a settled bill", writer) << w << QStringLiteral("settled") << true;
            QTest::addRow("%s: booked under no bill", writer) << w << QString() << true;
        }
    }
    void bookedVenueStaysWithItsBill()
    {
        QFETCH(QString, writer);
        QFETCH(QString, bookedFor);
        QFETCH(bool, taken);
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"));
        if (bookedFor == u"settled")
            c.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'KD1'"));
        c.exec(QStringLiteral("UPDATE Bas_ChangDi SET vouCode = ? WHERE ChangDiCode = 'V2'"),
               {bookedFor.isEmpty() ? QString() : QStringLiteral("KD1")});
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        QString holder;
        if (writer == u"opening") {
            db::venues::VenueOpening o;
            o.venue = QStringLiteral("V2");
            o.begin = QDateTime(QDate(2026, 1, 5), QTime(18, 0));
            o.end = o.begin.addSecs(3600);
            const db::venues::OpeningResult r = db::venues::openVenue(other, {QStringLiteral("DeskB"), QString(), kAdmin}, o, o.begin);
            QCOMPARE(r.opened(), taken);
            if (!taken)
                QCOMPARE(r.message, QStringLiteral("场地[V2]已在使用,请查证!"));
            holder = r.bill;
        } else {
            QCOMPARE(db::orderlines::takeVenue(other, QStringLiteral("V2"), QStringLiteral("KD2"), QString()), taken);
            holder = QStringLiteral("KD2");
        }
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = 'V2'")),
                 taken ? QStringLiteral("ZY|") + holder : QStringLiteral("YD|KD1"));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE vouType = 'CD'")), taken && writer == u"opening" ? 1 : 0);
    }

    // A lesson entry attends only the card's booking of the class it names, today's.
    void lessonEntryTakesOnlyItsOwnBooking_data()
    {
        QTest::addColumn<QString>("card");   // the card that enters
        QTest::addColumn<QString>("hour");   // the class hour the entry names ("" the booking's)
        QTest::newRow("another card's booking") << SmallClub::cardCode(7) << QString();
        QTest::newRow("another class than the booking's") << SmallClub::cardCode(3) << QStringLiteral("other");
    }
    void lessonEntryTakesOnlyItsOwnBooking()
    {
        QFETCH(QString, card);
        QFETCH(QString, hour);
        SmallClub club;
        const LessonClass k = lessonClass(club.db(), 0);
        db::checkin::EntryPlan plan = lessonEntry(club.db(), card, k);
        plan.bookingVouCode = book(club.db(), SmallClub::cardCode(3), k);
        if (!hour.isEmpty())
            plan.hourCode = lessonClass(club.db(), 1).hour;
        try {
            db::checkin::writeEntry(club.db(), plan);
            QFAIL("the entry attended a booking that is not its own");
        } catch (const db::checkin::EntryRefused &r) {
            QCOMPARE(r.message, QStringLiteral("无预约课程!"));
        }
        QCOMPARE(club.db().scalar(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = ?"), {plan.bookingVouCode}).toString(),
                 QStringLiteral("0"));
        QCOMPARE(db::value::integer(club.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder"))), 0);
    }

    // A cancelled lesson entry, by the entry's cancel or the board's, gives its booked place
    // back; but when the member attended the booked class, left, and came back to the same class
    // from the day's timetable, the cancel of that second entry leaves the first one's place.
    void cancelledLessonEntryGivesItsPlaceBack_data()
    {
        QTest::addColumn<bool>("atTheBoard");
        QTest::addColumn<bool>("cameBack");
        QTest::addColumn<bool>("merged");  // into another member's group first, which clears its card
        QTest::addColumn<QString>("status");
        QTest::newRow("entry cancel") << false << false << false << "0";
        QTest::newRow("board cancel") << true << false << false << "0";
        QTest::newRow("board cancel after a merge") << true << false << true << "0";
        QTest::newRow("entry cancel of the second entry") << false << true << false << "1";
        QTest::newRow("board cancel of the second entry") << true << true << false << "1";
    }
    void cancelledLessonEntryGivesItsPlaceBack()
    {
        QFETCH(bool, atTheBoard);
        QFETCH(bool, cameBack);
        QFETCH(bool, merged);
        QFETCH(QString, status);
        SmallClub club;
        const db::Database &d = club.db();
        const QString card = SmallClub::cardCode(3);
        const LessonClass k = lessonClass(d, 0);
        db::checkin::EntryPlan booked = lessonEntry(d, card, k);
        booked.bookingVouCode = book(d, card, k);
        QString cancelled = db::checkin::writeEntry(d, booked);
        if (cameBack) {
            QCOMPARE(co::endVisit(d, cancelled, kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
            cancelled = db::checkin::writeEntry(d, lessonEntry(d, card, k));
        }
        if (merged) {
            db::checkin::EntryPlan other = lessonEntry(d, SmallClub::cardCode(0), k);
            other.minutes = 0;
            other.hourCode = other.courseCode = QString();
            db::desk::mergeBills(d, db::checkin::writeEntry(d, other), QString(), {{cancelled, QString(), QStringLiteral("无")}},
                                 SmallClub::machine(0));
            QCOMPARE(d.scalar(QStringLiteral("SELECT COALESCE(CardCode, '') FROM SY_OpenOrder WHERE vouCode = ?"), {cancelled}).toString(),
                     QString());
            QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
        }
        if (atTheBoard)
            QCOMPARE(db::wristbandboard::cancelBill(d, {cancelled, QString(), QString(), kAdmin, d.serverNow()}, {}), QString());
        else
            db::checkin::cancelEntry(d, {cancelled, kAdmin, QString(), QString(), d.serverNow()}, {});
        QCOMPARE(d.scalar(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = ?"), {booked.bookingVouCode}).toString(), status);
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
    }

    // A cancelled lesson entry gives its minutes back once, to the card it charged, also when a
    // merge into another member's group has cleared that card from the bill first.
    void cancelledLessonEntryRefundsItsCard_data()
    {
        QTest::addColumn<bool>("merged");
        QTest::newRow("standing alone") << false;
        QTest::newRow("merged into another member's group") << true;
    }
    void cancelledLessonEntryRefundsItsCard()
    {
        QFETCH(bool, merged);
        SmallClub club;
        const db::Database &d = club.db();
        const QString card = SmallClub::cardCode(3), other = SmallClub::cardCode(0);
        const auto minutesOf = [&](const QString &code) {
            return db::value::money(d.scalar(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = ?"), {code}));
        };
        const Money before = minutesOf(card), otherBefore = minutesOf(other);
        const QString entry = db::checkin::writeEntry(d, lessonEntry(d, card, lessonClass(d, 0)));
        QCOMPARE(minutesOf(card), before - Money::fromWhole(60));
        if (merged) {
            db::checkin::EntryPlan host = lessonEntry(d, other, {});
            host.minutes = 0;
            db::desk::mergeBills(d, db::checkin::writeEntry(d, host), QString(), {{entry, QString(), QStringLiteral("无")}},
                                 SmallClub::machine(0));
            QCOMPARE(d.scalar(QStringLiteral("SELECT COALESCE(CardCode, '') FROM SY_OpenOrder WHERE vouCode = ?"), {entry}).toString(),
                     QString());
        }
        db::checkin::cancelEntry(d, {entry, kAdmin, QString(), QString(), d.serverNow()}, {});
        QCOMPARE(minutesOf(card), before);
        QCOMPARE(minutesOf(other), otherBefore);
        QCOMPARE(db::value::integer(d.scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lvouCode = ? AND CardCode = ? "
                                                            "AND Memo = '刷卡入场取消返还课时'"),
                                             {entry, card})),
                 1);
        QCOMPARE(db::value::integer(d.scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lvouCode = ? AND CardCode <> ?"),
                                             {entry, card})),
                 0);
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
    }

    // The ordering dialog's edits of a line refuse once another desk has settled its bill.
    void lineEditOnSettledBill_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("price") << QStringLiteral("price");
        QTest::newRow("quantity") << QStringLiteral("quantity");
    }
    void lineEditOnSettledBill()
    {
        QFETCH(QString, edit);
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        const std::optional<db::itemxd::Line> line = db::itemxd::readLine(c.db(), QStringLiteral("XD01"));
        QVERIFY(line);
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        co::save(other, c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20")));
        const QDateTime at(QDate(2026, 1, 5), QTime(19, 30));
        try {
            if (edit == u"cancel")
                db::itemxd::cancelLine(c.db(), *line, kAdmin, QString(), at);
            else if (edit == u"price")
                db::itemxd::setPrice(c.db(), *line, Money::fromWhole(5), kAdmin, at);
            else
                db::itemxd::setNumber(c.db(), *line, Money::fromWhole(3), kAdmin, at);
            QFAIL("a settled line was changed");
        } catch (const db::bills::NotOpen &refusal) {
            QCOMPARE(refusal.userMessage(), db::itemxd::settledMessage());
        }
        QCOMPARE(c.text(QStringLiteral("SELECT isCancel FROM SY_OrderDetail WHERE kvouCode = 'XD01'")), QStringLiteral("n"));
        QCOMPARE(c.money(QStringLiteral("SELECT MoneyTotal FROM SY_OrderDetail WHERE kvouCode = 'XD01'")), Money::fromWhole(20));
    }

    // A desk sums a single bill; another desk merges it into a group before the save. The save
    // refuses, and the group's own checkout then settles every bill of it.
    void mergeBeforeSave()
    {
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        c.line(QStringLiteral("XD02"), QStringLiteral("KD2"), QStringLiteral("P1"), "20");
        const co::Request alone = c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20"));
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        const QString group = db::desk::mergeBills(other, QStringLiteral("KD2"), QString(),
                                                   {{QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("无")}},
                                                   QStringLiteral("DeskB"));
        try {
            co::save(c.db(), alone);
            QFAIL("a bill merged meanwhile was settled alone");
        } catch (const co::Refusal &r) {
            QCOMPARE(r.userMessage(), co::changedMessage());
        }
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
        co::save(c.db(), c.request({QStringLiteral("KD1"), QStringLiteral("KD2")}, Money::fromWhole(40), cash("40"), group));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE isCheckOut = 'y' AND ckvouCode IS NOT NULL")), 2);
    }

    // A desk adds a line while another desk's save is between its last check and its commit:
    // the line waits for the save (and is refused after it), never lands unpaid on the settled bill.
    void lineDuringSave()
    {
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        const db::Database other = c.database->connect(QStringLiteral("DeskB"));
        waitBriefly(other);
        co::Request r = c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20"));
        bool tried = false;
        r.afterStep = [&](const QString &step) {
            if (step != u"stamps")
                return;
            tried = true;
            QVERIFY_THROWS_EXCEPTION(db::DbError, builder(other, QStringLiteral("KD1"), QStringLiteral("DeskB"))
                                                      .AddLine(QStringLiteral("P1"), Money::fromWhole(1)));
        };
        co::save(c.db(), r);
        QVERIFY(tried);
        QVERIFY_THROWS_EXCEPTION(db::bills::NotOpen, builder(other, QStringLiteral("KD1"), QStringLiteral("DeskB"))
                                                         .AddLine(QStringLiteral("P1"), Money::fromWhole(1)));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE COALESCE(isCheckOut, 'n') = 'n'")), 0);
    }

    // A member settles without leaving, then swipes out (his locker freed for the next member):
    // the reverse does not bring him back in, and refuses saying why.
    void reverseAfterTheGuestLeft()
    {
        Club c;
        c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '0', isChuWuGuiSetKX = '0'"));
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        const QString number = co::save(c.db(), c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20")));
        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("KX"));
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("手牌[W1]的客人已离场,不能反结账!"));
        QCOMPARE(c.text(QStringLiteral("SELECT isLC || isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("yy"));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("KX"));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
    }

    // A checkout continues the guest's wristband on a new bill; that bill is settled (its
    // wristband freed), then the first checkout is reversed: the reopened bill wears its
    // wristband again. While the new bill is open, the reverse is refused.
    void reverseAfterTheContinuedBillWasSettled()
    {
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        co::Request continued = c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20"));
        continued.continuedBills = {QStringLiteral("KD1")};
        const QString number = co::save(c.db(), continued);
        const QString next = c.text(QStringLiteral("SELECT vouCode FROM SY_OpenOrder WHERE ShouPaiCode = 'W1' AND vouCode <> 'KD1'"));
        QVERIFY(db::bills::isOpen(c.db(), next));
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("手牌[W1]已被使用,不能反结账!"));

        co::save(c.db(), c.request({next}, Money(), {}));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("KX"));
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("反结账成功!"));
        QVERIFY(db::bills::isOpen(c.db(), QStringLiteral("KD1")));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("ZY"));
    }

    // A checkout leaves a bill's locker to its running hire; the board stops the hire, then the
    // checkout is reversed: the reopened bill no longer names the locker that is free now (a
    // later leave or checkout of it would otherwise free a locker another member hired).
    void reverseAfterTheHireWasStopped()
    {
        Club c;
        const QString number = settledKeepingItsLocker(c);
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ|KD1"));
        QCOMPARE(db::lockerboard::stopHire(c.db(), QStringLiteral("G1"), QStringLiteral("CW9"), kAdmin, c.db().serverNow()),
                 db::lockerboard::StopResult::Stopped);
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("反结账成功!"));
        QVERIFY(db::bills::isOpen(c.db(), QStringLiteral("KD1")));
        QCOMPARE(c.text(QStringLiteral("SELECT COALESCE(ChuWuGuiCode, '') FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QString());
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")),
                 QStringLiteral("KX|"));
    }

    // A settled guest leaves by his wristband (the locker and its hire freed, the bill kept in);
    // another guest hires the locker; the checkout is reversed: the reopened bill gets its
    // wristband back and names no locker; a wristband leave of it now writes nothing.
    void goneThenReversed()
    {
        Club c;
        const QString number = settledKeepingItsLocker(c);
        const auto band = [&] { return c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")); };
        const QString bandAfterCheckout = band();
        QCOMPARE(co::markGone(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
        const auto bill = [&] {
            return c.text(QStringLiteral("SELECT COALESCE(isLC, 'n') || '|' || isLeave || '|' || COALESCE(ChuWuGuiCode, '') FROM SY_OpenOrder "
                                         "WHERE vouCode = 'KD1'"));
        };
        QCOMPARE(bill(), QStringLiteral("n|y|G1"));
        QCOMPARE(band(), bandAfterCheckout);
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")),
                 QStringLiteral("KX|"));
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"));
        db::desk::Rental other = billRental(QStringLiteral("KD2"), QStringLiteral("G1"));
        other.vouCode = QStringLiteral("CW8");
        db::desk::saveRental(c.db(), other, {kAdmin, c.machine, QString()});
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("反结账成功!"));
        QVERIFY(db::bills::isOpen(c.db(), QStringLiteral("KD1")));
        QCOMPARE(bill(), QStringLiteral("n|y|"));
        QCOMPARE(band(), QStringLiteral("ZY"));
        // Not settled now: the wristband leave leaves it alone.
        QCOMPARE(co::markGone(c.db(), QStringLiteral("KD1"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::NotInside);
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ|KD2"));
    }

    // A group settled with a bill let out before: the reverse reopens the group's bills, the
    // let-out bill stays out (its wristband is not taken back), and the next checkout settles all.
    void reverseKeepsAGuestLetOutBefore()
    {
        Club c;
        c.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '0', isChuWuGuiSetKX = '0'"));
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QStringLiteral("G"), true);
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"), QString(), QStringLiteral("G"));
        QCOMPARE(co::endVisit(c.db(), QStringLiteral("KD2"), kAdmin, co::LockerOnLeave::Free), co::VisitEnd::Ended);
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        const QStringList both{QStringLiteral("KD1"), QStringLiteral("KD2")};
        const QString number = co::save(c.db(), c.request(both, Money::fromWhole(20), cash("20"), QStringLiteral("G")));
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("反结账成功!"));
        QCOMPARE(c.text(QStringLiteral("SELECT isLC || isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("nn"));
        QCOMPARE(c.text(QStringLiteral("SELECT isLC || isCheckOut || COALESCE(ckvouCode, '') FROM SY_OpenOrder WHERE vouCode = 'KD2'")),
                 QStringLiteral("yy"));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("ZY"));
        QCOMPARE(c.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W2'")), QStringLiteral("KX"));
        co::save(c.db(), c.request(both, Money::fromWhole(20), cash("20"), QStringLiteral("G")));
        QCOMPARE(c.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE COALESCE(ckvouCode, '') <> ''")), 2);
    }

    // A venue or a partner freed by a board's reset names no bill: a later reverse of the
    // checkout that freed it first takes it back.
    void resetFreesTheHolder_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::newRow("venue board") << QStringLiteral("venue");
        QTest::newRow("sparring board") << QStringLiteral("partner");
    }
    void resetFreesTheHolder()
    {
        QFETCH(QString, resource);
        Club c;
        const bool venue = resource == u"venue";
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        const std::optional<db::itemxd::Line> line = db::itemxd::readLine(c.db(), QStringLiteral("XD01"));
        if (venue)
            QVERIFY(db::orderlines::takeVenue(c.db(), QStringLiteral("V1"), QStringLiteral("KD1"), QString()));
        else
            QVERIFY(db::itemxd::setPartner(c.db(), *line, QStringLiteral("P1")));
        const QString number = co::save(c.db(), c.request({QStringLiteral("KD1")}, Money::fromWhole(20), cash("20")));
        // A bill that took the resource since, then settled by a leave that freed nothing of it.
        c.bill(QStringLiteral("KD2"), QStringLiteral("W2"), QStringLiteral("J1"));
        c.line(QStringLiteral("XD02"), QStringLiteral("KD2"), QStringLiteral("P1"), "20");
        if (venue) {
            QVERIFY(db::orderlines::takeVenue(c.db(), QStringLiteral("V1"), QStringLiteral("KD2"), QString()));
            c.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'KD2'"));
            QCOMPARE(db::venues::resetVenues(c.db()), 1);
        } else {
            QVERIFY(db::itemxd::setPartner(c.db(), *db::itemxd::readLine(c.db(), QStringLiteral("XD02")), QStringLiteral("P1")));
            c.exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'KD2'"));
            QCOMPARE(db::sparring::resetPartners(c.db()), 1);
        }
        QCOMPARE(venue ? c.text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = 'V1'"))
                       : c.text(QStringLiteral("SELECT plStatus || '|' || COALESCE(vouCode, '') FROM HR_Personnel WHERE pnl = 'P1'")),
                 QStringLiteral("KX|"));
        QCOMPARE(reverse(c.db(), number, QStringLiteral("KD1")), QStringLiteral("反结账成功!"));
        QCOMPARE(venue ? c.text(QStringLiteral("SELECT COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = 'V1'"))
                       : c.text(QStringLiteral("SELECT COALESCE(vouCode, '') FROM HR_Personnel WHERE pnl = 'P1'")),
                 QStringLiteral("KD1"));
    }

    // A cancelled line gives its sparring partner back; the board's cancel of a bill gives back
    // the venue it holds.
    void cancelsGiveBack()
    {
        Club c;
        c.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        c.line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        QVERIFY(db::itemxd::setPartner(c.db(), *db::itemxd::readLine(c.db(), QStringLiteral("XD01")), QStringLiteral("P1")));
        db::itemxd::cancelLine(c.db(), *db::itemxd::readLine(c.db(), QStringLiteral("XD01")), kAdmin, QString(),
                               QDateTime(QDate(2026, 1, 5), QTime(18, 0)));
        QCOMPARE(c.text(QStringLiteral("SELECT plStatus || '|' || COALESCE(vouCode, '') FROM HR_Personnel WHERE pnl = 'P1'")),
                 QStringLiteral("KX|"));

        QVERIFY(db::orderlines::takeVenue(c.db(), QStringLiteral("V1"), QStringLiteral("KD1"), QString()));
        QCOMPARE(db::wristbandboard::cancelBill(c.db(), {QStringLiteral("KD1"), QStringLiteral("W1"), QString(), kAdmin,
                                                         QDateTime(QDate(2026, 1, 5), QTime(18, 5))},
                                                {}),
                 QString());
        QCOMPARE(c.text(QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")),
                 QStringLiteral("KX|"));
    }

    // A count card's quick checkout is reversed and its entry then cancelled: the count comes
    // back once (10 stays 10).
    void quickCheckoutReversedThenCancelled()
    {
        QuickCheckoutRows<DeskClub> c;
        c.card(QStringLiteral("J1"), QStringLiteral("2"), "0", "10");
        db::checkin::EntryPlan plan;
        plan.cardCode = QStringLiteral("J1");
        plan.counts = 1;
        plan.user = kAdmin;
        plan.machine = db::workstationName();
        plan.today = QDate(2026, 1, 5);
        plan.now = QDateTime(QDate(2026, 1, 5), QTime(10, 0));
        plan.quickCheckoutNumber = QStringLiteral("JZQ1");
        const db::checkin::QuickCheckout done = db::checkin::runQuickCheckout(c.db(), plan);
        QCOMPARE(done.result, db::checkin::QuickCheckout::Result::CheckedOut);
        QCOMPARE(c.money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'J1'")), Money::fromWhole(9));
        QCOMPARE(reverse(c.db(), QStringLiteral("JZQ1"), done.bill), QStringLiteral("反结账成功!"));
        QCOMPARE(c.money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'J1'")), Money::fromWhole(10));
        const QString line = c.text(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode = ?"), {done.bill});
        db::itemxd::cancelLine(c.db(), *db::itemxd::readLine(c.db(), line), kAdmin, QString(), plan.now.addSecs(60));
        db::checkin::cancelEntry(c.db(), {done.bill, kAdmin, QString(), QString(), plan.now.addSecs(120)}, {});
        QCOMPARE(c.money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = 'J1'")), Money::fromWhole(10));
    }
};

ZUR_TEST_MAIN(tst_desksequences)
#include "tst_desksequences.moc"
