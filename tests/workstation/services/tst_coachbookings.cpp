/*
 * Tests booking coaches, first through the dialog that makes a booking, then through the board
 * that lists, draws and cancels them. For each test the venue fixture is rebuilt and given two
 * sections, four staff members and one booking of P1, with the clock held at 10:00:30 on 4 March
 * 2026. Dialog tests type into the form, press its buttons and read the message box, the form's
 * result and the stored rows. Board tests first add the bookings of boardDay(), so dialog tests
 * meet no booking but the first one.
 */
#include "VenueFixture.h"
#include "tests/support/TestMain.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "tests/devices/CardReaderFixture.h"
#include "tests/support/Recorders.h"
#include "workstation/members/PointsCardBox.h"
#include "workstation/services/SlotGrid.h"
#include "workstation/services/UntSY_PrivateTeachOrder.h"
#include "workstation/services/UntSY_PrivateTeachOrderDlg.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// Fixed so that relative times from minute() and the board's "today" give the same texts on each
// run.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 0, 30));

// Gives the time that many minutes from kNow in the form the dialog's boxes take. The seconds are
// dropped: minute(0) is 10:00 and minute(-1) is 09:59.
QString minute(int offset)
{
    return kNow.addSecs(offset * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

// Coach bookings: the booking dialog over the coach table and the coach booking board, where
// they differ from the venue ones; the member cards of the venue fixture.
class tst_coachbookings : public QObject {
    Q_OBJECT
    std::unique_ptr<VenueFixture> f;
    common::clock::Source previousClock;

    // Writes a booking straight to the table, past the dialog's checks, so a test can have stays
    // that began before now or are already cancelled. Without a status it is an active one, 0.
    void booking(const char *number, const char *coach, const QString &begin, const QString &end, const char *status = "0")
    {
        f->exec(QStringLiteral("INSERT INTO SY_PrivateTeachOrder (vouCode, pnl, Status, OrderClient, BegDateTime, EndDateTime) "
                               "VALUES (?, ?, ?, '客人', ?, ?)"),
                {QString::fromLatin1(number), QString::fromLatin1(coach), QString::fromLatin1(status), VenueFixture::at(begin),
                 VenueFixture::at(end)});
    }
    // Shows the dialog without running it modally, so the test can go on typing and pressing
    // buttons and read result() afterwards. The caller owns it.
    std::unique_ptr<TSY_PrivateTeachOrderDlg> dialog()
    {
        std::unique_ptr<TSY_PrivateTeachOrderDlg> d(createForm<TSY_PrivateTeachOrderDlg>());
        d->show();
        return d;
    }
    // Tests call this after their rows are written. The form is destroyed at the end of the test,
    // before cleanup() drops the database under it.
    std::unique_ptr<TSY_PrivateTeachOrder> board()
    {
        std::unique_ptr<TSY_PrivateTeachOrder> b(createForm<TSY_PrivateTeachOrder>());
        b->resize(1300, 800);
        b->show();
        return b;
    }
    // Moves the list to that booking, as the actions work on the current row. False means it is
    // not listed, which is also how the last test tells whether the list was read again.
    static bool select(TSY_PrivateTeachOrder &b, const char *number)
    {
        return b.MainData->locate({QStringLiteral("vouCode")}, {QString::fromLatin1(number)});
    }
    // The board's day: a booking of P1 today, one of P1 over three days, one of P2 over
    // midnight into today and a cancelled one of P2.
    void boardDay()
    {
        booking("SD3", "P1", QStringLiteral("2026-03-03 09:00"), QStringLiteral("2026-03-05 09:30"), "3");
        // SD2 begins yesterday evening and ends this morning, so it belongs in today's list
        // although its times of day run backwards on the grid.
        booking("SD2", "P2", QStringLiteral("2026-03-03 20:00"), QStringLiteral("2026-03-04 08:00"));
        booking("SD4", "P2", QStringLiteral("2026-03-04 14:00"), QStringLiteral("2026-03-04 15:00"), "2");
        f->exec(QStringLiteral("UPDATE SY_PrivateTeachOrder SET QxUser = 'admin' WHERE vouCode = 'SD4'"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // The source replaced here is kept and put back in cleanupTestCase.
        previousClock = common::clock::setLocalSource([] { return kNow; });
    }
    void cleanupTestCase() { common::clock::setLocalSource(previousClock); }
    void init()
    {
        f = std::make_unique<VenueFixture>();
        common::clock::setServerTime(kNow);
        // The coaches are in different sections, so filtering by section separates their bookings.
        f->exec(QStringLiteral("INSERT INTO HR_Sec (secCode, secName) VALUES ('01', '健身部'), ('02', '前台部')"));
        // P1 and P2 coach; P3 does not; P4's flag is missing.
        f->exec(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, isTrainer) VALUES "
                               "('P1', '李强', '01', 'y'), ('P2', '张伟', '02', 'y'), ('P3', '王丽', '01', 'n'), "
                               "('P4', '陈静', '01', NULL)"));
        // The stay from 10:00 to 12:00 is the one that the clash cases run into and that the
        // booked list shows.
        booking("SD1", "P1", QStringLiteral("2026-03-04 10:00"), QStringLiteral("2026-03-04 12:00"));
    }
    void cleanup() { f.reset(); }

    // ---- the dialog ----

    void theBookingChecksInOrder_data()
    {
        // Each row is correct up to the check it aims at, so its message also proves the order of
        // the checks. An empty message means the booking is saved.
        QTest::addColumn<QStringList>("coaches");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        const QString clash = QStringLiteral("私教[李强]在时段[2026-03-04 10:00]->[2026-03-04 12:00]内已被预订,请查证!");
        QTest::newRow("no coach") << QStringList{} << minute(0) << minute(60) << "请先增加私教!";
        QTest::newRow("no arrival") << QStringList{"P2"} << "" << minute(60) << "请输入预抵时间!";
        // The text has the right shape but names no real date, so testing the pattern alone would
        // not catch it.
        QTest::newRow("bad arrival") << QStringList{"P2"} << "2026-13-45 10:00" << minute(60) << "预抵时间格式有误!";
        QTest::newRow("no leave") << QStringList{"P2"} << minute(0) << "" << "请输入预离时间!";
        QTest::newRow("bad leave") << QStringList{"P2"} << minute(0) << "abc" << "预离时间格式有误!";
        QTest::newRow("arrival a minute ago") << QStringList{"P2"} << minute(-1) << minute(60) << "预抵时间不能小于当前时间!";
        // The arrival is 11:00 and the leave 10:59; both lie in the future, so only their order is
        // wrong.
        QTest::newRow("leave before arrival") << QStringList{"P2"} << minute(60) << minute(59) << "预离时间不能小于预抵时间!";
        // 10:30 to 15:00 overlaps the stored stay in part. The message gives the times of the
        // stored booking, not of the new one.
        QTest::newRow("the coach is booked") << QStringList{"P1"} << minute(30) << minute(300) << clash;
        // P2 is free and comes first, yet nothing may be saved for P2 either: the booking is made
        // for both coaches or for none.
        QTest::newRow("one of two coaches is booked") << QStringList{"P2", "P1"} << minute(30) << minute(300) << clash;
        QTest::newRow("another coach at that time") << QStringList{"P2"} << minute(30) << minute(300) << "";
        // Starting at 12:00, the minute the stored stay ends, is no clash.
        QTest::newRow("after the booking") << QStringList{"P1"} << minute(120) << minute(180) << "";
    }
    void theBookingChecksInOrder()
    {
        QFETCH(QStringList, coaches);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, message);
        BoxRecorder boxes;
        auto d = dialog();
        for (const QString &coach : coaches) {
            d->edtSPH->setText(coach);
            d->edtSPHReturn();
        }
        // Adding the coaches must raise no message, so that the last text checked below comes from
        // the OK button.
        QCOMPARE(boxes.count(), 0);
        d->edtBeginTime->setText(begin);
        d->edtEndTime->setText(end);
        // The seeded bookings are for 客人, so this name singles out the rows written by the dialog.
        d->edtMemberName->setText(QStringLiteral("客人甲"));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(d->result() == QDialog::Accepted, message.isEmpty());
        // One row is stored per coach, and a refusal stores none.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachOrder WHERE OrderClient = '客人甲'")),
                 message.isEmpty() ? int(coaches.size()) : 0);
    }

    void theCoachList()
    {
        BoxRecorder boxes;
        auto d = dialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("私教预约"));
        QCOMPARE(d->focusWidget(), d->edtSPH);
        // Coaches only, a missing flag counting as none.
        QCOMPARE(d->mtPersonnel->rowCount(), 2);
        // The second row is P2, so the two coaches are listed in order of their numbers.
        QCOMPARE(d->mtPersonnel->row(1).text(QStringLiteral("pname")), QStringLiteral("张伟"));
        QCOMPARE(d->cxgrdPersonnel->footerText(QStringLiteral("pnl")), QStringLiteral("行数：2"));
        QCOMPARE(d->mtPersonnel->field(QStringLiteral("pnl")).label(), QStringLiteral("私教工号"));
        QVERIFY(!d->findChild<QPushButton *>(QStringLiteral("btnSPH")));
        // Enters a number as if typed and confirmed, and returns the last message recorded. An
        // accepted number adds no message, so the old text would come back; that is why the
        // recorder is cleared before the valid numbers.
        const auto typed = [&](const QString &code) {
            d->edtSPH->setText(code);
            d->edtSPHReturn();
            return boxes.lastText();
        };
        QCOMPARE(typed(QString()), QStringLiteral("请输入私教工号!"));
        QCOMPARE(typed(QStringLiteral("P9")), QStringLiteral("私教工号[P9]不存在,请查证!"));
        // P3 is on the staff but no coach, and P4 has no flag. Both get the answer an unknown
        // number gets.
        QCOMPARE(typed(QStringLiteral("P3")), QStringLiteral("私教工号[P3]不存在,请查证!"));
        QCOMPARE(typed(QStringLiteral("P4")), QStringLiteral("私教工号[P4]不存在,请查证!"));
        boxes.clear();
        typed(QStringLiteral("P1"));
        // Entering the same coach twice is accepted silently and leaves one row.
        typed(QStringLiteral("P1"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(d->mtTab->rowCount(), 1);
        QCOMPARE(d->mtYYD->rowCount(), 0);  // the number box does not fill the booked list
        // The grid's coach fills the booked list with its booking of today, once.
        QVERIFY(d->mtPersonnel->locate({QStringLiteral("pnl")}, {QStringLiteral("P1")}));
        // P1 is already chosen through the number box. The double-click and the button both add P1
        // again, so the chosen list must stay at one row while the booked list gains one and not
        // two.
        d->cxgrdPersonnelDblClick();
        d->btnAdd->click();
        QCOMPARE(d->mtTab->rowCount(), 1);
        QCOMPARE(d->mtYYD->rowCount(), 1);
        QCOMPARE(d->mtYYD->current().text(QStringLiteral("pname")), QStringLiteral("李强"));
        QCOMPARE(d->mtYYD->current().text(QStringLiteral("OrderClient")), QStringLiteral("客人"));
        QVERIFY(!d->cxgrdYYD->rowTextColour(0).isValid());  // ordinary colours
        QCOMPARE(d->focusWidget(), d->edtCardCode);
        QVERIFY(d->mtPersonnel->locate({QStringLiteral("pnl")}, {QStringLiteral("P2")}));
        // P2 has no booking today in this test, so only the list of chosen coaches grows.
        d->btnAdd->click();
        QCOMPARE(d->mtTab->rowCount(), 2);
        QCOMPARE(d->mtYYD->rowCount(), 1);
        // Removing takes one coach off the chosen list and leaves the other.
        d->btnDelClick();
        QCOMPARE(d->mtTab->rowCount(), 1);
    }

    void twoCoachesUnderOneNumberWithAChipCard()
    {
        BoxRecorder boxes;
        auto d = dialog();
        for (const char *coach : {"P1", "P2"}) {
            d->edtSPH->setText(QString::fromLatin1(coach));
            d->edtSPHReturn();
        }
        // The code read from the chip is looked up, and the box then shows the card's own number
        // in its place.
        d->LookupBookingCard(QStringLiteral("CHIP1"));
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
        d->edtBeginTime->setText(minute(180));
        // Entering the hours works out the leave from the arrival already in its box: 13:00 and
        // one hour give 14:00. The arrival has to be set first.
        d->edtXSS->setText(QStringLiteral("1"));
        QCOMPARE(d->edtEndTime->text(), minute(240));
        d->btnOKClick();
        QCOMPARE(boxes.lastText(), QString());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(d->SavedVouCode.startsWith(QStringLiteral("SD")));
        // The smallest and largest coach, the card and the status are joined into one text: P1,
        // P2, M1 and 0 give "P1P2M10". The count below then shows that there are just these two
        // rows.
        QCOMPARE(f->text(QStringLiteral("SELECT MIN(pnl) || MAX(pnl) || MIN(CardCode) || MIN(Status) FROM SY_PrivateTeachOrder "
                                        "WHERE vouCode = ?"),
                         {d->SavedVouCode}),
                 QStringLiteral("P1P2M10"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachOrder WHERE vouCode = ?"), {d->SavedVouCode}), 2);
    }

    void theCardLookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "ZZZ" << "无效的会员卡号,请重新输入!";
        // A refused card is named in the message, so the user sees which one was read.
        QTest::newRow("frozen") << "M2" << "会员卡号[M2]已冻结,暂不能使用!";
        QTest::newRow("expired") << "M3" << "会员卡号[M3]已过有效期[2020-01-01],暂不能使用!";
        // A card without an end date counts as expired, and the brackets stay empty.
        QTest::newRow("no end date") << "M6" << "会员卡号[M6]已过有效期[],暂不能使用!";
        // A chip code finds the card just as a card number does.
        QTest::newRow("accepted by chip") << "CHIP1" << "";
    }
    void theCardLookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        BoxRecorder boxes;
        auto d = dialog();
        d->edtCardCode->setText(code);
        d->LookupBookingCard(code);
        QCOMPARE(boxes.lastText(), message);
        // Only an accepted card is kept by the box; a refused one leaves it without a card, even
        // though its code was typed in.
        QCOMPARE(d->cardBox->hasCard(), message.isEmpty());
    }

    void aCardOnTheReaderFillsTheBooking()
    {
        CardReaderFixture readers;
        // The setting is written before the dialog is created, whose read button is then expected
        // to be enabled.
        f->exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '1' WHERE iniCode = '200100'"));
        auto d = dialog();
        QVERIFY(d->btnReadCard->isEnabled());
        // The simulated stripe reader holds the chip code, so pressing the button goes the whole
        // way from the device to the member's name.
        readers.sim({QStringLiteral("stripe"), QStringLiteral("present"), QStringLiteral("CHIP1")});
        d->btnReadCard->click();
        QCOMPARE(d->edtCardCode->text(), QStringLiteral("M1"));
        QCOMPARE(d->edtMemberName->text(), QStringLiteral("王五"));
    }

    // ---- the board ----

    void theListAndTheDaysGrid()
    {
        boardDay();
        auto b = board();
        QCOMPARE(b->windowTitle(), QStringLiteral("私教预约"));
        // Coach bookings are not opened from the board as venue bookings are, so that action is
        // hidden.
        QVERIFY(!b->actShenHe->isVisible());
        // Every booking whose stay touches today, newest number first; 17 columns.
        QCOMPARE(b->MainData->rowCount(), 4);
        QCOMPARE(b->MainData->row(0).text(QStringLiteral("vouCode")), QStringLiteral("SD4"));
        QVERIFY(select(*b, "SD3"));
        QCOMPARE(b->MainData->current().text(QStringLiteral("Pname")), QStringLiteral("李强"));
        QCOMPARE(b->MainData->current().text(QStringLiteral("secName")), QStringLiteral("健身部"));
        // Collects the labels of the visible fields in field order, so the comparison covers
        // wording, order and number of the columns at once.
        QStringList columns;
        for (int i = 0; i < b->MainData->fieldCount(); ++i)
            if (b->MainData->field(i).isVisible())
                columns << b->MainData->field(i).label();
        QCOMPARE(columns, (QStringList{"预订单号", "日期", "私教姓名", "预订客人", "预订电话", "抵店时间", "预离时间", "会员卡号",
                                       "会员姓名", "会员类型", "会员卡类型", "班次", "登记用户", "登记时间", "取消用户", "取消日期",
                                       "备注"}));
        // SD3 has status 3; such a booking keeps the ordinary text colour.
        QVERIFY(!b->cxgrdMain->rowTextColour(b->MainData->currentRow()).isValid());
        QCOMPARE(b->cxgrdMain->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：4"));

        TSlotGrid *g = b->grdSlot;
        // Coach grids have two leading columns, number and name, so a time's column is 2 plus its
        // minutes divided by ten. 10:00 is 2 + 60.
        QCOMPARE(g->columnCount(), 144 + 2);
        QCOMPARE(g->rowCount(), 2 + 2);  // the coaches only
        QCOMPARE(g->text(0, 0), QStringLiteral("<私教/时间>"));
        QCOMPARE(g->columnSpan(0, 0), 2);
        QCOMPARE(g->text(0, 2), QStringLiteral("00:00"));
        QCOMPARE(g->text(0, 8), QStringLiteral("01:00"));
        QCOMPARE(g->text(1, 0), QStringLiteral("工号"));
        QCOMPARE(g->text(1, 1), QStringLiteral("姓名"));
        QCOMPARE(g->text(1, 2 + 60), QStringLiteral(":"));
        QCOMPARE(g->columnWidth(0), 43);
        QCOMPARE(g->columnWidth(1), 65);
        QCOMPARE(g->columnWidth(2), 12);
        QCOMPARE(g->text(2, 0), QStringLiteral("P1"));
        QCOMPARE(g->text(2, 1), QStringLiteral("李强"));
        // P1: today's booking 10:00-12:00, and the three-day stay from its 09:00 to its 09:30.
        QCOMPARE(g->columnSpan(2, 2 + 60), 12);
        QCOMPARE(g->barColour(2, 2 + 60), TSlotGrid::bookedColour());
        QCOMPARE(g->barCaption(2, 2 + 60), QStringLiteral("客人"));
        // The title names the client after the coach, where the venue board puts the state. Column
        // 67 is 10:50, inside the bar, so the cell need not be its first.
        QCOMPARE(g->title(2, 2 + 65), QStringLiteral("李强->客人"));
        QCOMPARE(g->tag(2, 2 + 65), QStringLiteral("SD1,RE"));
        QVERIFY(g->balloon(2, 2 + 60).startsWith(QStringLiteral("私教姓名:李强\r\n预订客人:客人\r\n会员卡号:\r\n")));
        // 09:00 is slot 54 and the half hour to 09:30 covers three slots. The dates of the stay do
        // not widen the bar to the whole day.
        QCOMPARE(g->columnSpan(2, 2 + 54), 3);
        // P2: the stay over midnight ends before it begins on the grid, the cancelled one is not drawn.
        QCOMPARE(g->text(3, 1), QStringLiteral("张伟"));
        // Each slot column is checked, as a bar drawn by mistake could begin anywhere. For SD2 the
        // first column would be 2 + 120 = 122 and the last 2 + 48 - 1 = 49, so there is no span.
        for (int c = 2; c < g->columnCount(); ++c)
            QVERIFY2(!g->barColour(3, c).isValid(), qPrintable(QString::number(c)));
        // The next day: only the three-day stay.
        b->edtFindDate->setDate(QDate(2026, 3, 5));
        QCOMPARE(g->columnSpan(2, 2 + 54), 3);
        // SD1 ended the day before, so its slot at 10:00 is free again.
        QVERIFY(!g->barColour(2, 2 + 60).isValid());
    }

    void theQueryPanelsCoachFilters()
    {
        boardDay();
        auto b = board();
        // Filters by the section of the coach, which a booking does not hold itself: 02 is the
        // section of P2.
        b->pickGroup.code->setText(QStringLiteral("02"));
        b->actOKExecute();
        QCOMPARE(b->MainData->rowCount(), 2);  // SD2 and SD4, P2's
        // The section is emptied before the coach is set, so that the second query tests the coach
        // filter by itself. P1 is not in section 02.
        b->pickGroup.code->clear();
        b->pickResource.code->setText(QStringLiteral("P1"));
        b->actOKExecute();
        QCOMPARE(b->MainData->rowCount(), 2);
        QVERIFY(select(*b, "SD1"));
        QVERIFY(select(*b, "SD3"));
    }

    void cancellingAndAdding()
    {
        boardDay();
        auto b = board();
        BoxRecorder boxes;
        ModalScript dialogs;
        // The delete action is captioned as what it does to a booking.
        QCOMPARE(b->actDelete->text(), QStringLiteral("取消"));
        QVERIFY(b->actDelete->isVisible());
        QVERIFY(select(*b, "SD4"));
        // An already cancelled booking is refused without a question, so no answer is queued here.
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[SD4]已取消!"));
        QVERIFY(select(*b, "SD1"));
        // Queued beforehand, as the question is put and answered within the action.
        boxes.answer(true);
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("是否取消私教[李强]此次的预订？"));
        // Status 2 and the signed-in user are read as one text, "2admin".
        QCOMPARE(f->text(QStringLiteral("SELECT Status || QxUser FROM SY_PrivateTeachOrder WHERE vouCode = 'SD1'")),
                 QStringLiteral("2admin"));
        QVERIFY(select(*b, "SD1"));
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[SD1]已取消!"));
        // Cancelled at another desk since the list was read: refused, that desk's cancel stays.
        QVERIFY(select(*b, "SD3"));
        // The list still shows SD3 as it was, so the action asks before it finds the row
        // cancelled. The other user's name tells whether the second cancel wrote over the first.
        f->exec(QStringLiteral("UPDATE SY_PrivateTeachOrder SET Status = '2', QxUser = 'other' WHERE vouCode = 'SD3'"));
        boxes.answer(true);
        b->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预订单号[SD3]已取消!"));
        QCOMPARE(f->text(QStringLiteral("SELECT QxUser FROM SY_PrivateTeachOrder WHERE vouCode = 'SD3'")), QStringLiteral("other"));

        // A double-click opens nothing; the add action opens the coach dialog and reads the list again.
        emit b->cxgrdMain->doubleClicked(b->cxgrdMain->model()->index(0, 0));
        QCOMPARE(dialogs.shown(), 0);
        // Stands in for a user who saves a booking: the script writes SD9 itself and closes the
        // dialog as accepted. A dialog of another class gets -1.
        dialogs.then([this](QDialog &d) {
            if (!qobject_cast<TSY_PrivateTeachOrderDlg *>(&d))
                return -1;
            booking("SD9", "P2", QStringLiteral("2026-03-04 16:00"), QStringLiteral("2026-03-04 17:00"));
            return int(QDialog::Accepted);
        });
        b->actInsetExecute();
        QCOMPARE(dialogs.shown(), 1);
        // SD9 was written while the dialog was open, so it can only be found if the board has read
        // its list again.
        QVERIFY(select(*b, "SD9"));
    }
};

ZUR_TEST_MAIN(tst_coachbookings)
#include "tst_coachbookings.moc"
