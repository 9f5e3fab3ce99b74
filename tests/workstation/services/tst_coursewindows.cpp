/*
 * Runs each course window against a freshly seeded signed-in desk and compares message texts, row
 * counts and stored columns with expected values. Each test seeds or changes rows through SQL,
 * drives a page or dialog by its actions, click handlers and datasets, then reads the tables back,
 * so a right message with a wrong write still fails. BoxRecorder captures the message boxes and
 * supplies yes or no answers, and ModalScript stands in for the user in the dialog opened from the
 * booking list. An answer or a script has to be set before the click that needs it, and rows
 * seeded by a test go in before the window that should read them is created.
 */
#include "tests/devices/CardReaderFixture.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/services/UntSY_KeChengAnPai.h"
#include "workstation/services/UntSY_KeChengOrder.h"
#include "workstation/services/UntSY_KeChengOrderDlg.h"
#include "workstation/services/UntSY_KeChengOrderQuery.h"
#include "workstation/services/UntSY_PaiKeQuery.h"
#include "workstation/services/UntSys_KeChengZL.h"
#include "common/DataSet.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

// The course windows on a signed-in desk: the master-data checks, the timetable dialog's
// save and copies, the booking list and its entry dialog, the booking query's cancel.
class tst_coursewindows : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    const db::Database &db() const { return s->db(); }
    // The query has to yield a single value. It also serves to read one integer column, such as
    // Times or MaxNum, and then the WHERE clause must pick out one row.
    int count(const QString &sql, const db::Params &params = {}) const { return db::value::integer(db().scalar(sql, params)); }

    // Taken from the clock in common rather than from QDate, so that seeded dates and the expected
    // weeks follow one source.
    QDate today() const { return common::clock::today(); }
    // Every class gets coach P1 and no room, even for DC, which has no coach in the course table.
    // A test that needs another coach or a room updates the row afterwards, as timetableQuery()
    // does.
    void addClass(const QDate &date, const char *hour, const char *course, int maxNum = 0)
    {
        db().run(QStringLiteral("INSERT INTO SY_CourseScheduling (CreateDate, HourCode, CourseCode, pnl, MaxNum) "
                                "VALUES (?, ?, ?, 'P1', ?)"),
                 {date, QString::fromLatin1(hour), QString::fromLatin1(course), maxNum});
    }
    // Hour H1 and course YG are fixed, so a booking for another class has to be moved by an
    // UPDATE. Member type and card type stay unset, and the card needs no member row: K9 and K3
    // are used without one.
    void addBooking(const char *number, const QDate &date, const char *card, const char *status)
    {
        db().run(QStringLiteral("INSERT INTO SY_CourseOrder (vouCode, vouDate, HourCode, CourseCode, CardCode, Status) "
                                "VALUES (?, ?, 'H1', 'YG', ?, ?)"),
                 {QString::fromLatin1(number), date, QString::fromLatin1(card), QString::fromLatin1(status)});
    }
    // The row of the week table of a date and class hour made current.
    static void goTo(TSY_KeChengAnPai &d, const QDate &date, const char *hour)
    {
        // The week table has one row for each pair of date and hour, so both fields are needed to
        // find a single row.
        QVERIFY(d.qryTmpKeCheng->locate({QStringLiteral("CreateDate"), QStringLiteral("HourCode")},
                                        {date, QString::fromLatin1(hour)}));
    }
    // Edits one field of one row and posts it into the dialog's week table. SY_CourseScheduling is
    // not touched until btnOKClick() succeeds. An empty CourseCode is how a test clears a class.
    static void type(TSY_KeChengAnPai &d, const QDate &date, const char *hour, const char *field, const QVariant &value)
    {
        goTo(d, date, hour);
        d.qryTmpKeCheng->edit();
        d.qryTmpKeCheng->setValue(QString::fromLatin1(field), value);
        QVERIFY(d.qryTmpKeCheng->post());
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs before every test and also before every data row, so each row of the two check tables
    // starts from the same seed. Several expected numbers are derived from that seed: two courses,
    // three class hours, and one member whose card has expired.
    void init()
    {
        s = std::make_unique<SignedIn>();
        // P1 is a coach and S1 is not. S1 exists so that the coach check can be shown to look at
        // isTrainer and not merely at whether the person is on file.
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer) VALUES ('P1', '李教练', 'y'), ('S1', '前台', 'n')"));
        // R1 is in use and R2 is stopped; courseChecks() types R2 to show that a stopped room can
        // still be entered.
        db().run(QStringLiteral("INSERT INTO Sys_ClassRoom (RoomCode, RoomName, MaxNum, isStop, OrderID) VALUES "
                                "('R1', '一号厅', 20, 'n', 10), ('R2', '旧厅', 5, 'y', 20)"));
        db().run(QStringLiteral("INSERT INTO Sys_Course (CourseCode, CourseName, pnl, RoomCode, isStop, OrderID) VALUES "
                                "('YG', '瑜伽', 'P1', 'R1', 'n', 10), ('DC', '单车', NULL, NULL, 'n', 20)"));
        // The number of hours sets the size of the timetable: 3 hours over 7 days give the 21 rows
        // timetableSave() expects. Another hour that is not stopped would change that count.
        db().run(QStringLiteral("INSERT INTO Sys_ClassHour (HourCode, HourName, BegTime, EndTime, Times, isStop, OrderID) VALUES "
                                "('H1', '早课', '08:00', '09:00', 60, 'n', 10), ('H2', '午课', '12:00', '13:00', 60, 'n', 20), "
                                "('H3', '晚课', '19:00', '20:00', 60, 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 10)"));
        // K1 stays valid far ahead, while the end date of K2 is bound as yesterday so that it is
        // expired on whatever day the tests run. The chip codes differ from the card codes, which
        // lets a test tell whether a lookup by chip was turned into the card code.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "Mobile, CardEndDate) VALUES ('K1', 'CHIP1', '4', 'T1', '1', '张三', '13800000001', '2099-12-31'), "
                                "('K2', 'CHIP2', '4', 'T1', '1', '李四', NULL, ?)"),
                 {today().addDays(-1)});
    }
    // Also runs after a failed check. The windows are locals of the test functions, so they are
    // destroyed before the desk they work on.
    void cleanup() { s.reset(); }

    void classHourChecks_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("message");  // "" saved
        QTest::addColumn<int>("stored");
        // A duration of zero or less is replaced by the span in minutes: 08:00 to 09:30 gives 90,
        // and -5 with 08:00 to 08:45 gives 45. A positive one is kept even when it disagrees with
        // the span, as 45 does against 90.
        QTest::newRow("span filled") << "08:00" << "09:30" << 0 << "" << 90;
        QTest::newRow("typed duration kept") << "08:00" << "09:30" << 45 << "" << 45;
        QTest::newRow("negative duration filled") << "08:00" << "08:45" << -5 << "" << 45;
        // Times need the full five characters, so 8:00 is refused where 08:00 passes. In the
        // refused rows the stored value is a filler that is never compared.
        QTest::newRow("start of four characters") << "8:00" << "09:00" << 0 << "上课时间格式8:00错误" << 0;
        // Both times are out of range here, and the expected message names the start, so the start
        // is reported first.
        QTest::newRow("hour 25") << "25:00" << "26:00" << 0 << "上课时间格式25:00错误" << 0;
        // Midnight as the end of a class cannot be written as 24:00; the hour is held to the clock
        // range for the end as well.
        QTest::newRow("end 24:00") << "08:00" << "24:00" << 0 << "结束时间格式24:00错误" << 0;
        QTest::newRow("begin equals end") << "08:00" << "08:00" << 0 << "下课时间必须大于上课时间,请重新输入!" << 0;
        QTest::newRow("begin after end") << "10:00" << "09:00" << 0 << "下课时间必须大于上课时间,请重新输入!" << 0;
        QTest::newRow("no start") << "" << "09:00" << 0 << "请输入上课时间!" << 0;
        QTest::newRow("no end") << "08:00" << "" << 0 << "请输入下课时间!" << 0;
    }
    void classHourChecks()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(int, times);
        QFETCH(QString, message);
        QFETCH(int, stored);
        BoxRecorder boxes;
        TSys_KeChengZLfrm page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        common::DataSet &hours = *page.qryClassHour;
        // The insert and save actions work on ActiveDataSet, which follows the focused grid. Focus
        // only arrives in an active window, so the test waits for activation, turns to the class
        // hour tab, focuses the grid and then waits for the switch. Without these steps the insert
        // would not reach the class hours.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.pgcMain->setCurrentIndex(1);
        page.cxgrdClassHour->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return page.ActiveDataSet == &hours; }));
        page.actInset->trigger();
        QVERIFY(hours.isEditing());
        // Defaults given to a new row. OrderID is expected to be 10 although the seeded hours
        // already go up to 30.
        QCOMPARE(hours.current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(hours.current().integer(QStringLiteral("OrderID")), 10);
        hours.setValue(QStringLiteral("HourCode"), QStringLiteral("H9"));
        hours.setValue(QStringLiteral("HourName"), QStringLiteral("夜课"));
        hours.setValue(QStringLiteral("BegTime"), begin);
        hours.setValue(QStringLiteral("EndTime"), end);
        hours.setValue(QStringLiteral("Times"), times);
        page.actSave->trigger();
        // Whether the dataset has left edit mode is the sign of success: a refused save keeps the
        // typed row open for correction.
        const bool posted = !hours.isEditing();
        QCOMPARE(posted, message.isEmpty());
        // An empty message column stands for success, which has a box of its own, so the last box
        // is checked in both outcomes.
        QCOMPARE(boxes.lastText(), message.isEmpty() ? QStringLiteral("保存成功!") : message);
        if (posted)
            QCOMPARE(count(QStringLiteral("SELECT Times FROM Sys_ClassHour WHERE HourCode = 'H9'")), stored);
        else
            QVERIFY(hours.isEditing());
    }

    void courseChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("coach");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("message");
        // Coach and room are optional and are checked only when filled in. The code and the name
        // are required.
        QTest::newRow("no coach, no room") << "JW" << "爵士舞" << "" << "" << "";
        // R2 is stopped yet accepted, while the unknown R9 below is refused: the check asks
        // whether the room exists, not whether it is in use.
        QTest::newRow("stopped room typed") << "JW" << "爵士舞" << "P1" << "R2" << "";
        QTest::newRow("no code") << "" << "爵士舞" << "" << "" << "请输入课程编号!";
        QTest::newRow("no name") << "JW" << "" << "" << "" << "请输入课程名称!";
        // S1 is on file with isTrainer 'n', and the message still says the coach does not exist.
        QTest::newRow("staff who is no coach") << "JW" << "爵士舞" << "S1" << "" << "教练编号[S1]不存在,请查证!";
        QTest::newRow("unknown room") << "JW" << "爵士舞" << "" << "R9" << "教室编号[R9]不存在,请查证!";
        QTest::newRow("repeated code") << "YG" << "瑜伽二" << "" << "" << "[YG]不能建立重复数据,请查证!";
    }
    void courseChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, coach);
        QFETCH(QString, room);
        QFETCH(QString, message);
        BoxRecorder boxes;
        TSys_KeChengZLfrm page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // No tab or focus work is needed here, unlike in classHourChecks(): the course list is
        // what the actions work on when the page opens.
        page.actInset->trigger();
        page.MainData->setValue(QStringLiteral("CourseCode"), code);
        page.MainData->setValue(QStringLiteral("CourseName"), name);
        page.MainData->setValue(QStringLiteral("pnl"), coach);
        page.MainData->setValue(QStringLiteral("RoomCode"), room);
        page.actSave->trigger();
        QCOMPARE(!page.MainData->isEditing(), message.isEmpty());
        QCOMPARE(boxes.lastText(), message.isEmpty() ? QStringLiteral("保存成功!") : message);
        // Two courses are seeded, so a save makes three and a refusal leaves two.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Sys_Course")), message.isEmpty() ? 3 : 2);
    }

    // An edit may keep its own code but not take another course's.
    void courseCodeEdit()
    {
        BoxRecorder boxes;
        TSys_KeChengZLfrm page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // DC is chosen because its code can later be changed to YG, which the seed already holds.
        QVERIFY(page.MainData->locate({QStringLiteral("CourseCode")}, {QStringLiteral("DC")}));
        page.actEdit->trigger();
        page.MainData->setValue(QStringLiteral("CourseName"), QStringLiteral("动感单车"));
        // The code is unchanged in this first save, so the duplicate check must leave out the row
        // being edited, or each plain rename would be refused.
        page.actSave->trigger();
        QVERIFY(!page.MainData->isEditing());
        page.actEdit->trigger();
        page.MainData->setValue(QStringLiteral("CourseCode"), QStringLiteral("YG"));
        page.actSave->trigger();
        QVERIFY(page.MainData->isEditing());
        QCOMPARE(boxes.lastText(), QStringLiteral("[YG]不能建立重复数据,请查证!"));
        // Looking the row up by DC proves two things at once: the refused code was not written,
        // and the name from the earlier save is still there.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT CourseName FROM Sys_Course WHERE CourseCode = 'DC'"))),
                 QStringLiteral("动感单车"));
    }

    // Typed and picked classes are saved for the week; a typed code that names nothing stops
    // the save with nothing written; a cleared class with bookings asks first.
    void timetableSave()
    {
        const db::courses::Week week = db::courses::weekOf(today());
        const QDate tuesday = week.first.addDays(2);
        // A class already stored for the week, with one booking on it. Clearing it later is what
        // brings up the question about booked classes.
        addClass(week.first.addDays(3), "H2", "DC");
        addBooking("KC1", week.first.addDays(3).addDays(0), "K1", "0");
        // addBooking() writes H1 and YG, so the booking is moved to the class just added;
        // otherwise that class would have no bookings to ask about.
        db().run(QStringLiteral("UPDATE SY_CourseOrder SET HourCode = 'H2', CourseCode = 'DC'"));

        BoxRecorder boxes;
        TSY_KeChengAnPai dialog;
        dialog.ensureCreated();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("课程安排"));
        // 7 days times 3 class hours: the grid has a row for each slot, including those without a
        // class.
        QCOMPARE(dialog.qryTmpKeCheng->rowCount(), 21);
        QCOMPARE(dialog.Week.first, week.first);
        goTo(dialog, week.first.addDays(3), "H2");
        QCOMPARE(dialog.qryTmpKeCheng->current().text(QStringLiteral("CourseName")), QStringLiteral("单车"));

        type(dialog, tuesday, "H1", "CourseCode", QStringLiteral("YG"));
        // The coach code is accepted while typing and only checked on save, so posting S1 into the
        // week table succeeds.
        type(dialog, tuesday, "H1", "pnl", QStringLiteral("S1"));
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("教练编号[S1]不存在,请查证!"));
        // The one row is the DC class seeded above. Had the new YG class been written before the
        // check failed, there would be two.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling")), 1);
        // Still zero, since a refused save leaves the dialog open.
        QCOMPARE(dialog.result(), 0);

        type(dialog, tuesday, "H1", "pnl", QStringLiteral("P1"));
        type(dialog, tuesday, "H1", "MaxNum", 12);
        type(dialog, week.first.addDays(3), "H2", "CourseCode", QString());
        // Declining must drop the whole save, not just the deletion, so the DC class has to be
        // there still.
        boxes.answer(false);
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("有1节已预约的课程将被删除,是否继续?"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling WHERE CourseCode = 'DC'")), 1);

        boxes.answer(true);
        dialog.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("排课成功!"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // One class was removed and one added, so the total is again 1. The next query makes sure
        // that it is the new class, with the typed limit of 12.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling")), 1);
        QCOMPARE(count(QStringLiteral("SELECT MaxNum FROM SY_CourseScheduling WHERE CreateDate = ? AND HourCode = 'H1' "
                                      "AND CourseCode = 'YG' AND pnl = 'P1'"),
                       {tuesday}),
                 12);
    }

    // Copies from the week before and to the week after: +7 days, the target week replaced;
    // an empty source refuses.
    void timetableCopies()
    {
        const db::courses::Week week = db::courses::weekOf(today());
        BoxRecorder boxes;
        {
            // Each copy gets its own dialog in its own block, so that it starts from the rows
            // seeded just before it and is gone before the next step.
            TSY_KeChengAnPai dialog;
            dialog.ensureCreated();
            dialog.show();
            boxes.answer(true);
            // This button copies last week into the current one, and btnUnCheckALLClick() below
            // copies the current week into the next.
            dialog.btnCheckALLClick();
            // The question comes before the source week is looked at, so it is the first box and
            // the refusal is the last. It quotes the first and last day of the source week.
            QCOMPARE(boxes.boxes().value(0).text,
                     QStringLiteral("确定需要复制上周[") + week.previous().first.toString(Qt::ISODate) + QStringLiteral(" -> ")
                         + week.previous().last.toString(Qt::ISODate) + QStringLiteral("]的排课信息至本周吗?"));
            QCOMPARE(boxes.lastText(), QStringLiteral("没有检索到上周的排课信息,请查证!"));
        }
        // Six and five days before the week starts become its days at offsets 1 and 2 after the
        // shift of 7 days. The limit of 20 is there to show that the copy carries more than the
        // course code.
        addClass(week.first.addDays(-6), "H1", "YG", 20);
        addClass(week.first.addDays(-5), "H3", "DC");
        addClass(week.first.addDays(4), "H2", "DC");  // the current week's own class goes
        {
            TSY_KeChengAnPai dialog;
            dialog.ensureCreated();
            dialog.show();
            boxes.answer(true);
            dialog.btnCheckALLClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("复制成功!"));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Exactly the two copies. A count of 3 would mean that the class at offset 4 had survived.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling WHERE CreateDate >= ? AND CreateDate <= ?"),
                       {week.first, week.last}),
                 2);
        QCOMPARE(count(QStringLiteral("SELECT MaxNum FROM SY_CourseScheduling WHERE CreateDate = ? AND HourCode = 'H1'"),
                       {week.first.addDays(1)}),
                 20);
        addClass(week.next().first, "H2", "YG");  // replaced by the copies
        {
            TSY_KeChengAnPai dialog;
            dialog.ensureCreated();
            dialog.show();
            boxes.answer(true);
            // The source is now the week filled by the first copy, so its two classes move on by
            // another 7 days.
            dialog.btnUnCheckALLClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("复制成功!"));
        }
        // There is no upper date, so a class copied too far ahead would show up as well. The
        // expected rows fall on different days, which makes the order by date definite.
        QSqlQuery q = db().run(QStringLiteral("SELECT CreateDate, HourCode, CourseCode FROM SY_CourseScheduling "
                                              "WHERE CreateDate >= ? ORDER BY CreateDate"),
                               {week.next().first});
        QStringList next;
        while (q.next())
            next << db::value::dateText(q.value(0)) + u'|' + db::value::trimmed(q.value(1)) + u'|' + db::value::trimmed(q.value(2));
        QCOMPARE(next, (QStringList{week.next().first.addDays(1).toString(Qt::ISODate) + QStringLiteral("|H1|YG"),
                                    week.next().first.addDays(2).toString(Qt::ISODate) + QStringLiteral("|H3|DC")}));
    }

    // The list asks before a full class, the entry dialog books the card; an expired card,
    // a changed box and a second booking of the card are refused.
    void bookingFlow()
    {
        const db::courses::Week week = db::courses::weekOf(today());
        // A limit of 1 and one existing booking make the class full before the list opens.
        addClass(week.first.addDays(1), "H1", "YG", 1);
        addBooking("KC0", week.first.addDays(1), "K9", "0");
        BoxRecorder boxes;
        ModalScript modal;
        TSY_KeChengOrder list;
        list.ensureCreated();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.dtpBegDate->date(), week.first);
        QCOMPARE(list.dtpEndDate->date(), week.last);
        // The two seeded courses and one further entry.
        QCOMPARE(list.cbxCourse->count(), 3);
        QCOMPARE(list.qryCourseSlots->rowCount(), 1);
        // The booked count is worked out from SY_CourseOrder: the single booking of K9 counts
        // although K9 has no member row.
        QCOMPARE(list.qryCourseSlots->current().integer(QStringLiteral("YYNum")), 1);

        boxes.answer(false);
        list.btnOKClick();
        // The wording says exceeded, but the question already comes at 1 booking for a limit of 1,
        // that is, when the next booking would go over.
        QCOMPARE(boxes.lastText(), QStringLiteral("预约数已超过最大学员数,是否继续?"));
        QCOMPARE(modal.shown(), 0);

        QStringList seen;
        // Runs inside list.btnOKClick() further down, while the dialog is open. It only collects
        // texts into seen, and they are compared in one go after the click returns. The cast to a
        // reference throws if the list opens some other dialog.
        modal.then([&](QDialog &d) {
            auto &dialog = dynamic_cast<TSY_KeChengOrderDlg &>(d);
            dialog.show();
            seen << dialog.windowTitle();
            dialog.LookupMemberCard(QString());
            seen << boxes.lastText();
            dialog.edtCardCode->setText(QStringLiteral("K2"));
            dialog.LookupMemberCard(QStringLiteral("K2"));
            seen << boxes.lastText();
            // After the expired K2 was refused there is no accepted member, so OK asks for a card
            // number even though K2 had been typed.
            dialog.btnOKClick();
            seen << boxes.lastText();
            dialog.edtCardCode->setText(QStringLiteral("CHIP1"));
            dialog.LookupMemberCard(QStringLiteral("CHIP1"));
            // Looking up by chip code replaces the typed text with the card code and fills in the
            // name and card type.
            seen << dialog.edtCardCode->text() + u'|' + dialog.edtMemberName->text() + u'|' + dialog.edtCardTypeName->text();
            // Changes the box without a new lookup. OK compares it with the member looked up last,
            // K1, and refuses, so the booking cannot be made under a card other than the one
            // shown.
            dialog.edtCardCode->setText(QStringLiteral("K2"));
            dialog.btnOKClick();
            seen << boxes.lastText();
            // Putting the same number back is enough; no second lookup is needed before OK books
            // it.
            dialog.edtCardCode->setText(QStringLiteral("K1"));
            dialog.btnOKClick();
            seen << boxes.lastText();
            return dialog.result();
        });
        // Yes to the question about the full class, without which the dialog would not open.
        boxes.answer(true);
        list.btnOKClick();
        const QString day = week.first.addDays(1).toString(Qt::ISODate);
        QCOMPARE(seen, (QStringList{QStringLiteral("预约信息 - 日期: [") + day + QStringLiteral("]  课时：[早课] 课程：[瑜伽]"),
                                    QStringLiteral("无效的会员卡号,请重新输入!"),
                                    QStringLiteral("会员卡号[K2]已过有效期[") + today().addDays(-1).toString(Qt::ISODate)
                                        + QStringLiteral("],暂不能使用!"),
                                    QStringLiteral("请输入会员卡号!"), QStringLiteral("K1|张三|金卡"),
                                    QStringLiteral("会员卡号[K1]已更改,请查证!"), QStringLiteral("预约成功!")}));
        // The list has been read again after the booking: 1 + 1 = 2, over the limit of 1 because
        // the user agreed to it.
        QCOMPARE(list.qryCourseSlots->current().integer(QStringLiteral("YYNum")), 2);
        QSqlQuery q = db().run(QStringLiteral("SELECT MemberType, CardTypeCode, Status FROM SY_CourseOrder WHERE CardCode = 'K1'"));
        QVERIFY(q.next());
        // Member type 4 and card type T1 are copied from the member row into the booking, and 0 is
        // the status of a new booking; joined they read 4T10.
        QCOMPARE(db::value::trimmed(q.value(0)) + db::value::trimmed(q.value(1)) + db::value::trimmed(q.value(2)),
                 QStringLiteral("4T10"));

        // The same card again: the duplicate message names the booking.
        const QString number = db::value::trimmed(db().scalar(QStringLiteral("SELECT vouCode FROM SY_CourseOrder WHERE CardCode = 'K1'")));
        TSY_KeChengOrderDlg again;
        again.ensureCreated();
        // The list normally hands over date, hour and course. Here the dialog is used without it,
        // so the test sets all three itself.
        again.CourseDate = week.first.addDays(1);
        again.HourCode = QStringLiteral("H1");
        again.CourseCode = QStringLiteral("YG");
        again.show();
        again.edtCardCode->setText(QStringLiteral("K1"));
        again.LookupMemberCard(QStringLiteral("K1"));
        // The bookings of this class so far: the seeded one of K9 and the new one of K1.
        QCOMPARE(again.qryOrdered->rowCount(), 2);
        again.btnOKClick();
        QCOMPARE(boxes.lastText(), QStringLiteral("会员卡号[K1]已经预约过,预约单号为[") + number + QStringLiteral("],请查证!"));
        // The refusal must not leave a third row behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseOrder")), 2);
    }

    // A card read on the simulated stripe reader fills the member.
    void cardReadIntoBooking()
    {
        // The setting is changed before the dialog exists, so that it is in place when the read
        // button is set up.
        db().run(QStringLiteral("UPDATE Sys_iniSet SET iniValue = '1' WHERE iniCode = '200100'"));
        CardReaderFixture readers;
        readers.sim({"stripe", "present", "CHIP1"});
        TSY_KeChengOrderDlg dialog;
        dialog.ensureCreated();
        dialog.CourseDate = today();
        dialog.HourCode = QStringLiteral("H1");
        dialog.CourseCode = QStringLiteral("YG");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.btnReadCard->isEnabled());
        QCOMPARE(dialog.btnReadCard->toolTip(), QStringLiteral("读磁条卡"));
        QTest::mouseClick(dialog.btnReadCard, Qt::LeftButton);
        // The reader delivers CHIP1, and the box ends up with the card code K1, so a read goes
        // through the same kind of lookup as a typed chip code.
        QCOMPARE(dialog.edtCardCode->text(), QStringLiteral("K1"));
        QCOMPARE(dialog.edtMemberName->text(), QStringLiteral("张三"));
        QCOMPARE(dialog.edtCardTypeName->text(), QStringLiteral("金卡"));
    }

    // Cancelling: a booked one goes to "2" with the user; attended and cancelled ones are
    // refused and stay; a booking another desk changed meanwhile shows its state now.
    void cancelBookings()
    {
        // The three bookings differ in day and status, so that each filter step leaves a known
        // number of rows: one for today and booked, two for today in any status.
        addBooking("KC1", today(), "K1", "0");
        addBooking("KC2", today(), "K2", "1");
        addBooking("KC3", today().addDays(1), "K3", "0");
        BoxRecorder boxes;
        TSY_KeChengOrderQuery page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.MainData->rowCount(), 1);  // today, booked
        // Button 0 lifts the status filter. Checking it from code is not a click, so the query is
        // run explicitly. KC3 stays out because it is for tomorrow.
        page.grpStatusButtons->button(0)->setChecked(true);
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 2);

        QVERIFY(page.MainData->locate({QStringLiteral("vouCode")}, {QStringLiteral("KC2")}));
        page.actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预约客人已成功入场,不允许再取消!"));

        QVERIFY(page.MainData->locate({QStringLiteral("vouCode")}, {QStringLiteral("KC1")}));
        boxes.answer(false);
        page.actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("您确定取消此会员的课程预约信息吗？"));
        // A declined question must leave the booking as it was.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = 'KC1'"))),
                 QStringLiteral("0"));
        boxes.answer(true);
        page.actDeleteExecute();
        // Status and user are joined into one value, so a cancellation stored without its user
        // would fail here too.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT Status || QxUser FROM SY_CourseOrder WHERE vouCode = 'KC1'"))),
                 QStringLiteral("2admin"));
        // The cancelled booking is still listed because the status filter is off, which allows a
        // second attempt on it.
        QVERIFY(page.MainData->locate({QStringLiteral("vouCode")}, {QStringLiteral("KC1")}));
        page.actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("此预约信息已取消!"));

        // Attended at the door after the list was read.
        page.edtCardCode->setText(QStringLiteral("K3"));
        page.query.setDates(today().addDays(1), today().addDays(1));
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 1);
        // Written behind the page's back: its list still shows KC3 as booked. The cancel has to go
        // by the status in the table and not by the one on screen.
        db().run(QStringLiteral("UPDATE SY_CourseOrder SET Status = '1' WHERE vouCode = 'KC3'"));
        // Yes is prepared so that the unchanged status cannot be put down to a declined question.
        boxes.answer(true);
        page.actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("预约客人已成功入场,不允许再取消!"));
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = 'KC3'"))),
                 QStringLiteral("1"));

        page.edtCardCode->clear();
        // No booking is that far ahead, so the list is empty and there is no current row to
        // cancel.
        page.query.setDates(today().addDays(5), today().addDays(5));
        page.RunQuery();
        page.actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可取消的预约!"));
    }

    // The timetable list: this month at first; the room or the coach alone filters.
    void timetableQuery()
    {
        const QDate first(today().year(), today().month(), 1);
        addClass(first, "H1", "YG");
        addClass(first.addDays(1), "H2", "DC");
        db().run(QStringLiteral("UPDATE SY_CourseScheduling SET RoomCode = 'R1' WHERE CourseCode = 'YG'"));
        // addClass() gave this class coach P1; taking it away keeps it out of the later search by
        // coach.
        db().run(QStringLiteral("UPDATE SY_CourseScheduling SET pnl = NULL WHERE CourseCode = 'DC'"));
        // Added after the updates, so it has coach P1 but no room. It lies outside the range the
        // page opens with.
        addClass(first.addMonths(1), "H1", "YG");
        TSY_PaiKeQuery page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.MainData->rowCount(), 2);
        page.room.code->setText(QStringLiteral("R1"));
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 1);
        QCOMPARE(page.MainData->current().text(QStringLiteral("CourseName")), QStringLiteral("瑜伽"));
        page.room.code->clear();
        page.coach.code->setText(QStringLiteral("P1"));
        // Unchecking the end date leaves the range open. The two rows are then the YG classes of
        // this month and the next, both with coach P1, while DC drops out for lack of a coach.
        page.query.dtpTo->setChecked(false);
        page.RunQuery();
        QCOMPARE(page.MainData->rowCount(), 2);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file;
// it brings in the meta-object code through which Qt Test finds the slots.
ZUR_TEST_MAIN(tst_coursewindows)
#include "tst_coursewindows.moc"
