/*
 * Drives the venue booking board against a seeded database and checks what its list, its slot grid
 * and its actions show and store. A new fixture is built for each test and five bookings, one bill
 * and two occupied venues are written before the board opens, with the clock held at 10:00:30 on 4
 * March 2026 so that slots and day filters come out the same on each run. The tests select a
 * booking in the list, call an action, then compare the recorded message box and the database row.
 * The last test leaves the form out and runs the cancelling and opening services from two desks on
 * one booking.
 */
#include "VenueFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "tests/support/Recorders.h"
#include "workstation/services/SlotGrid.h"
#include "workstation/services/UntSY_CDKDDlg.h"
#include "workstation/services/UntSY_ChangDiOrder.h"

#include <QDateEdit>
#include <QDir>
#include <QMutex>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>

using namespace testsupport;
using namespace workstation;

namespace {
// Half a minute past a slot edge: 10:00:30 still belongs to the slot that starts at 10:00, which
// is number 60 of the day.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0, 30));
}

// The venue booking board: its list, its slot grid over a small day, cancelling and opening
// from a booking with each refusal, and two desks on one booking.
class tst_bookingboard : public QObject {
    Q_OBJECT
    std::unique_ptr<VenueFixture> f;
    // Holds the clock source that initTestCase replaces, so that cleanupTestCase can put it back
    // after the last test.
    common::clock::Source previousClock;

    // The caller owns the form. Tests keep it in a local variable, so it is destroyed before
    // cleanup() drops the fixture and its database.
    std::unique_ptr<TSY_ChangDiOrder> board()
    {
        std::unique_ptr<TSY_ChangDiOrder> b(createForm<TSY_ChangDiOrder>());
        b->resize(1300, 800);
        b->show();
        return b;
    }
    // Makes the booking the list's current row, which the cancel and open actions then work on. It
    // returns false when the number is not listed, so callers wrap it in QVERIFY instead of acting
    // on another row by mistake.
    static bool select(TSY_ChangDiOrder &b, const char *number)
    {
        return b.MainData->locate({QStringLiteral("vouCode")}, {QString::fromLatin1(number)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        previousClock = common::clock::setLocalSource([] { return kNow; });
    }
    void cleanupTestCase() { common::clock::setLocalSource(previousClock); }
    void init()
    {
        f = std::make_unique<VenueFixture>();
        // The server time is set to the same instant as the local source, so the two clocks cannot
        // disagree about the current day or slot.
        common::clock::setServerTime(kNow);
        f->booking(QStringLiteral("CD1"), QStringLiteral("V1"), QStringLiteral("2026-03-04 10:00"), QStringLiteral("2026-03-04 12:00"));
        // CD2 begins at 11:05, off a slot edge, to show how the grid rounds. Its status 3 is the
        // one the board names 锁定; below, 1 is a done booking and 2 a cancelled one.
        f->booking(QStringLiteral("CD2"), QStringLiteral("V2"), QStringLiteral("2026-03-04 11:05"), QStringLiteral("2026-03-04 11:30"),
                   QStringLiteral("3"));
        f->booking(QStringLiteral("CD3"), QStringLiteral("V3"), QStringLiteral("2026-03-04 08:00"), QStringLiteral("2026-03-04 09:00"),
                   QStringLiteral("1"));
        f->booking(QStringLiteral("CD4"), QStringLiteral("V1"), QStringLiteral("2026-03-04 13:00"), QStringLiteral("2026-03-04 14:00"),
                   QStringLiteral("2"));
        // Cancelling stamps a user along with the status, so the booking seeded as cancelled gets
        // one too.
        f->exec(QStringLiteral("UPDATE SY_ChangDiOrder SET QxUser = 'admin' WHERE vouCode = 'CD4'"));
        // Over midnight: on neither day's grid.
        f->booking(QStringLiteral("CD5"), QStringLiteral("V2"), QStringLiteral("2026-03-04 20:00"), QStringLiteral("2026-03-05 08:00"));
        // V3 in use by a bill whose venue line runs 09:00-10:30; V5 in use without a bill number.
        f->exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, Status, isCancel, isCheckOut, isLC, ChangDiCode) "
                               "VALUES ('KD1', 'CD', '0', 'n', 'n', 'n', 'V3')"));
        // The detail line hangs on bill KD1 through vouCode and carries the times. The grid takes
        // the bar of the occupied venue from here, not from the bill's own row.
        f->exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, ChangDiCode, BegDateTime, EndDateTime, isCancel) "
                               "VALUES ('XD1', 'KD1', 'T', 'V3', ?, ?, 'n')"),
                {VenueFixture::at(QStringLiteral("2026-03-04 09:00")), VenueFixture::at(QStringLiteral("2026-03-04 10:30"))});
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD1' WHERE ChangDiCode = 'V3'"));
        // Without a bill number there is no line to give a start or an end, which is why V5 is
        // later expected to fill its whole row.
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = NULL WHERE ChangDiCode = 'V5'"));
    }
    void cleanup() { f.reset(); }

    void theListAndTheDaysGrid()
    {
        auto b = board();
        // The stay filter is on today: every booking of the day, newest number first.
        QCOMPARE(b->MainData->rowCount(), 5);
        QCOMPARE(b->MainData->row(0).text(QStringLiteral("vouCode")), QStringLiteral("CD5"));
        QVERIFY(select(*b, "CD3"));
        // The colours follow the status: a done booking is written in red, a cancelled one lies on
        // a pale green background.
        QCOMPARE(b->MainData->current().text(QStringLiteral("StatusName")), QStringLiteral("完成"));
        QCOMPARE(b->cxgrdMain->rowTextColour(b->MainData->currentRow()), QColor(Qt::red));
        QVERIFY(select(*b, "CD4"));
        QCOMPARE(b->cxgrdMain->rowBackground(b->MainData->currentRow()), QColor(192, 220, 192));
        QVERIFY(select(*b, "CD2"));
        QCOMPARE(b->MainData->current().text(QStringLiteral("StatusName")), QStringLiteral("锁定"));
        QCOMPARE(b->cxgrdMain->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：5"));

        TSlotGrid *g = b->grdSlot;
        // Three leading columns and 144 slots of ten minutes make 147. A time's column is
        // therefore 3 plus its minutes divided by ten: 01:00 is 60 minutes, slot 6, column 9.
        QCOMPARE(g->columnCount(), 147);
        QCOMPARE(g->rowCount(), 5 + 2);  // every venue, stopped ones included
        QCOMPARE(g->text(0, 0), QStringLiteral("         <场地/时间>"));
        QCOMPARE(g->text(0, 3), QStringLiteral("00:00"));
        QCOMPARE(g->text(0, 9), QStringLiteral("01:00"));
        QCOMPARE(g->text(1, 2), QStringLiteral("状态"));
        QCOMPARE(g->text(1, 3 + 60), QStringLiteral(":"));  // 10:00 is the current slot
        // V1: its active booking 10:00-12:00; the cancelled one is not drawn.
        QCOMPARE(g->text(2, 0), QStringLiteral("一号"));
        QCOMPARE(g->text(2, 2), QStringLiteral("空闲"));
        // 10:00 is slot 60, column 63, and two hours cover 12 slots, so the bar runs from column
        // 63 to 74.
        QCOMPARE(g->columnSpan(2, 63), 12);
        QCOMPARE(g->barColour(2, 63), TSlotGrid::bookedColour());
        QCOMPARE(g->barCaption(2, 63), QStringLiteral("客人"));
        // Column 70 is 11:10, inside the bar and not its first cell: the tag and title have to
        // answer wherever the bar is pointed at. The tag holds the number, a comma and the state.
        QCOMPARE(g->tag(2, 70), QStringLiteral("CD1,RE"));
        QCOMPARE(g->title(2, 70), QStringLiteral("一号->已预订"));
        // This booking has no member card, and the balloon keeps the card line with nothing after
        // the colon.
        QVERIFY(g->balloon(2, 63).startsWith(QStringLiteral("场地名称:一号\r\n预订客人:客人\r\n会员卡号:\r\n")));
        QVERIFY(g->balloon(2, 63).contains(QStringLiteral("预抵时间:26-03-04 10:00")));
        QVERIFY(g->balloonOf(2, 63).booking);
        // Slot 78 is 13:00, where the cancelled CD4 would begin.
        QVERIFY(!g->barColour(2, 3 + 78).isValid());
        // V2: the locked booking counts (11:05 from its 11:00 slot); the one over midnight is not drawn.
        QCOMPARE(g->columnSpan(3, 3 + 66), 3);
        // Slot 120 is 20:00, where CD5 begins. Only times of day count, so its leave at 08:00
        // falls before its arrival and leaves no span to draw.
        QVERIFY(!g->barColour(3, 3 + 120).isValid());
        // V3 in use: its line's span in green, no caption; the done booking is not drawn.
        QCOMPARE(g->text(4, 2), QStringLiteral("占用"));
        // The line's 09:00 is slot 54 and its 90 minutes are 9 slots. The bar starts where the
        // done booking CD3 ended, so a bar for CD3 would have shown up in the slots before it.
        QCOMPARE(g->columnSpan(4, 3 + 54), 9);
        QCOMPARE(g->barColour(4, 3 + 54), TSlotGrid::inUseColour());
        QCOMPARE(g->tag(4, 3 + 60), QStringLiteral("KD1,ZY"));
        QVERIFY(g->balloon(4, 3 + 54).contains(QStringLiteral("开始时间:09:00\r\n结束时间:10:30")));
        QVERIFY(!g->balloonOf(4, 3 + 54).booking);
        // V4 stopped: the whole row red; V5 in use without a bill: the whole row green "占用".
        QCOMPARE(g->barColour(5, 3), TSlotGrid::stoppedColour());
        QCOMPARE(g->barCaption(5, 3), QStringLiteral("停用"));
        QCOMPARE(g->columnSpan(5, 3), 144);
        // With no bill the tag keeps its comma and starts with it, so the state can still be read
        // as the second part.
        QCOMPARE(g->tag(5, 100), QStringLiteral(",TY"));
        QCOMPARE(g->barColour(6, 3), TSlotGrid::inUseColour());
        QCOMPARE(g->barCaption(6, 3), QStringLiteral("占用"));
        QCOMPARE(g->title(6, 50), QStringLiteral("五号->已占用"));

        // One venue type: only its venues.
        const auto types = b->tv->findItems(QStringLiteral("网球"), Qt::MatchExactly | Qt::MatchRecursive);
        // Exactly one match is required before first() is used; an empty result would make that
        // call invalid.
        QCOMPARE(types.size(), 1);
        b->tv->setCurrentItem(types.first());
        // Three venues of this type and the two heading rows. Rows are numbered anew after the
        // filter, so V3 moves from row 4 to row 2.
        QCOMPARE(g->rowCount(), 3 + 2);
        QCOMPARE(g->text(2, 0), QStringLiteral("三号"));
        // Another day: nothing booked, the in-use venues still shown.
        b->edtFindDate->setDate(QDate(2026, 3, 5));
        QVERIFY(!g->barColour(2, 3).isValid() || g->barColour(2, 3) == TSlotGrid::inUseColour());

        // Saves a picture only when the environment names a directory. The steps above left the
        // grid on one type and another day, so both are set back first.
        if (const QByteArray dir = qgetenv("ZUR_SCREENSHOT_DIR"); !dir.isEmpty()) {
            b->tv->setCurrentItem(b->tv->topLevelItem(0));
            b->edtFindDate->setDate(QDate(2026, 3, 4));
            b->grdSlot->scrollToItem(b->grdSlot->item(2, 90));
            b->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("booking-board.png")));
        }
    }

    void cancellingAndOpeningABooking()
    {
        auto b = board();
        BoxRecorder boxes;
        ModalScript dialogs;
        // The delete action is captioned as what it does to a booking.
        QCOMPARE(b->actDelete->text(), QStringLiteral("取消"));
        QVERIFY(b->actDelete->isVisible());
        QVERIFY(select(*b, "CD3"));
        // A finished booking is refused at once, for cancelling and for opening, each with its own
        // wording.
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[CD3]已完成预订,不能再取消!"));
        b->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[CD3]已完成预订,不能再开场!"));
        QVERIFY(select(*b, "CD4"));
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[CD4]已取消!"));
        b->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[CD4]预订已取消,不能再开场!"));

        // Cancelling asks, then stamps the user and time on that row alone.
        QVERIFY(select(*b, "CD1"));
        // The answer is queued before the action, because the question appears and is answered
        // inside the call.
        boxes.answer(true);
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("是否取消场地[一号]此次的预订？"));
        // Joining the two columns checks status and user in one comparison: 2 and admin give
        // "2admin".
        QCOMPARE(f->text(QStringLiteral("SELECT Status || QxUser FROM SY_ChangDiOrder WHERE vouCode = 'CD1'")), QStringLiteral("2admin"));
        QVERIFY(select(*b, "CD1"));
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[CD1]已取消!"));

        // A locked booking opens the opening dialog from it; cancelled there, nothing changes.
        QVERIFY(select(*b, "CD2"));
        // The script checks that the dialog was given its mode and the booking's venue before it
        // was shown, then closes it as rejected. A dialog of another kind, or with other values,
        // gets -1.
        dialogs.then([](QDialog &d) {
            auto *o = qobject_cast<TSY_CDKDDlg *>(&d);
            return o && o->Mode == u"YDKC" && o->ChangDiCode == u"V2" ? int(QDialog::Rejected) : -1;
        });
        b->actShenHeExecute();
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'CD2'")), QStringLiteral("3"));
        // Opened at another desk since the list was read: the row as it is now decides.
        QVERIFY(select(*b, "CD5"));
        // The change goes straight to the database, so the open list still holds CD5 as active and
        // the question is asked. The refusal can then only come from reading the row again after
        // the answer.
        f->exec(QStringLiteral("UPDATE SY_ChangDiOrder SET Status = '1' WHERE vouCode = 'CD5'"));
        boxes.answer(true);
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[CD5]已完成预订,不能再取消!"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'CD5'")), QStringLiteral("1"));
    }

    // Cancelling and opening compete for the status of CD1, and either may come first. The checks
    // therefore accept both outcomes, but insist that one side wins and that the rows and the
    // refusal agree with that winner.
    void oneDeskCancelsWhileAnotherOpens()
    {
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two connections at once are a PostgreSQL matter; SQLite serialises its writers");
        // Both desks run the same lambda at the same time, so the counters are atomic and the
        // shared string list is guarded by the mutex.
        std::atomic<int> cancelled{0}, opened{0};
        QStringList refusals;
        QMutex lock;
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &db, int desk) {
            if (desk == 0) {
                // An empty string means the booking was cancelled; otherwise the text is the
                // refusal shown to the user.
                const QString refusal = db::venues::cancelBooking(db, db::venues::BookingTable::venues(), QStringLiteral("CD1"),
                                                              QStringLiteral("V1"), QStringLiteral("admin"), kNow);
                if (refusal.isEmpty())
                    ++cancelled;
                QMutexLocker l(&lock);
                refusals << refusal;
                return;
            }
            db::venues::VenueOpening o;
            o.venue = QStringLiteral("V1");
            // The booking number ties the opening to CD1, which makes it contend for the same row
            // as the cancel.
            o.bookingCode = QStringLiteral("CD1");
            o.begin = VenueFixture::at(QStringLiteral("2026-03-04 10:00"));
            o.end = VenueFixture::at(QStringLiteral("2026-03-04 12:00"));
            const auto result = db::venues::openVenue(db, {QStringLiteral("DESK2"), QString(), QStringLiteral("admin")}, o, kNow);
            if (result.opened())
                ++opened;
            QMutexLocker l(&lock);
            refusals << result.message;
        });
        // Errors raised inside a desk are collected and tested first, since the counts below mean
        // little if one of them broke off.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(cancelled + opened, 1);
        const QString status = f->text(QStringLiteral("SELECT Status FROM SY_ChangDiOrder WHERE vouCode = 'CD1'"));
        QCOMPARE(status, opened ? QStringLiteral("1") : QStringLiteral("2"));
        QVERIFY(refusals.contains(opened ? QStringLiteral("预订单号[CD1]已完成预订,不能再取消!")
                                         : QStringLiteral("预订单号[CD1]已完成或已取消,请查证!")));
        // The seeded bill belongs to V3, so V1 starts with none. An opening that loses must not
        // leave a bill behind.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE ChangDiCode = 'V1'")), opened ? 1 : 0);
    }
};

ZUR_TEST_MAIN(tst_bookingboard)
#include "tst_bookingboard.moc"
