/*
 * Seeds two members and three leaves at day offsets from today, opens the leave window and works
 * it through its filters, toolbar actions and dialogs. Rows are named as card@date, a text that
 * listed builds from the grid and key builds from an offset, so the two can be compared directly.
 * The window opens on the leaves that cover today, and tests that need another leave call listAll
 * and then go. Answers to questions and dialogs are set up before the action that asks.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_leave.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

using namespace testsupport;
using namespace workstation;

// "会员请假": the list and its filters, the save rules, the refusals of audited leaves, and the
// audit, un-audit and early end through the procedure.
class tst_hy_leave : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after s, so that the window is destroyed before the session it works on.
    std::unique_ptr<THY_leavefrm> w;
    // The day from which the seed counts its offsets. init takes it from the application's clock
    // and not from QDate, so that the test and the window mean the same day.
    QDate today;

    const db::Database &db() { return s->db(); }
    QStringList listed()
    {
        // One text per row in list order, so a comparison checks the sorting as well as the
        // selection.
        QStringList out;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            out << w->MainData->row(r).text(QStringLiteral("CardCode")) + u'@' + w->MainData->row(r).date(QStringLiteral("lvDate")).toString(Qt::ISODate);
        return out;
    }
    // Must give the same form as listed. With C1 and -3 it gives C1@ and the ISO date of three
    // days ago.
    QString key(const QString &card, int dayOffset) { return card + u'@' + today.addDays(dayOffset).toString(Qt::ISODate); }
    void addLeave(int day, const QString &card, int begin, int end, const QString &auditor, const QString &kind)
    {
        // The dates are stored as midnight at the start of the day, and the creation time is that
        // of the leave day. An empty auditor makes an unaudited leave.
        db().run(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, shUser, MemberType, CreateUser, "
                                "CreateDateTime) VALUES (?, ?, ?, ?, ?, ?, 'admin', ?)"),
                 {today.addDays(day).startOfDay(), card, today.addDays(begin).startOfDay(), today.addDays(end).startOfDay(), auditor,
                  kind, today.addDays(day).startOfDay()});
    }
    // Every leave: no box ticked, every kind.
    void listAll()
    {
        // Finds the date boxes at any depth in the window, so a newly added one is unticked too.
        // The card and auditor fields are not touched, so they must be empty for the list to be
        // complete.
        for (common::DatePicker *d : w->findChildren<common::DatePicker *>())
            d->setChecked(false);
        w->rgMemberType->button(0)->setChecked(true);
        w->actOKExecute();
    }
    bool go(const QString &card, int day)
    {
        // Compares card and leave date together, since C2 has two leaves. False means that the
        // leave is not in the current list, which is why callers run listAll first.
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            if (listed().value(r) == key(card, day))
                return w->MainData->setCurrentRow(r);
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerMemberForms();
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        today = common::clock::today();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName) VALUES ('T1', '金卡'), ('T2', '次卡')"));
        // Both cards end in 100 days, the starting point for the 107 and 102 in the audit test.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName, CardEndDate) VALUES "
                                "('C1', 'X1', '1', 'T1', '张三', ?), ('C2', 'X2', '2', 'T2', '李四', ?)"),
                 {today.addDays(100), today.addDays(100)});
        // Runs from yesterday to five days ahead, which makes seven days with both ends counted.
        addLeave(-3, QStringLiteral("C1"), -1, 5, QString(), QStringLiteral("1"));           // covers today
        addLeave(-20, QStringLiteral("C2"), -20, -10, QStringLiteral("admin"), QStringLiteral("2")); // past, audited
        addLeave(-2, QStringLiteral("C2"), 1, 3, QString(), QStringLiteral("2"));            // not begun
        // Built after the leaves are stored, because the first list is loaded at opening.
        w.reset(createForm<THY_leavefrm>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->DataGrid->setFocus();
    }
    void cleanup()
    {
        // The window is closed before the session is given up.
        w.reset();
        s.reset();
    }

    // The first list holds the leaves that cover today, with the joined names.
    void opensWithTodaysLeaves()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("会员请假"));
        // Of the three leaves just this one has begun and not ended: -1 to 5 spans today, while
        // -20 to -10 is over and 1 to 3 lies ahead.
        QCOMPARE(listed(), QStringList{key(QStringLiteral("C1"), -3)});
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("lvDate")), QStringLiteral("行数：1"));
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("MemberName")), QStringLiteral("张三"));
        QCOMPARE(r.text(QStringLiteral("CardTypeName")), QStringLiteral("金卡"));
        // The name is read from the user table so that it need not be repeated here. This leave
        // has no auditor, so the name belongs to the user who created it.
        QCOMPARE(r.text(QStringLiteral("SU_NM")), db::value::text(db().scalar(QStringLiteral("SELECT SU_NM FROM Sys_user WHERE SU_ID = 'admin'"))));
        // This ticked box is what limits the first list to today; the tests that want more untick
        // it.
        QVERIFY(w->dtpQJQJ->isChecked());
        QVERIFY(!w->dtpDJRQ1->isChecked());
        QCOMPARE(w->dtpSHRQ2->date(), today);
        QVERIFY(w->actQuery->isVisible());
        QVERIFY(w->dxBarBtnXiaoJia->isVisible());
        // The entry panel stays hidden until a row is added.
        QVERIFY(!w->G3->isVisible());
    }

    // Every box unticked and "全部": all leaves by leave date; a kind, a card, an auditor narrow it.
    void filters_data()
    {
        // kind is the button id in the group: 0 for the whole list, 2 for count cards, 3 for time
        // cards. The expected rows hold offsets, which the test turns into dates.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("auditor");
        QTest::addColumn<QStringList>("expected");
        // In order of leave date: 20, 3 and 2 days ago.
        QTest::newRow("all") << 0 << "" << "" << QStringList{"C2@-20", "C1@-3", "C2@-2"};
        QTest::newRow("count cards") << 2 << "" << "" << QStringList{"C2@-20", "C2@-2"};
        QTest::newRow("time cards") << 3 << "" << "" << QStringList{};
        // The blanks around the card must be ignored, or nothing would match.
        QTest::newRow("one card") << 0 << " C1 " << "" << QStringList{"C1@-3"};
        QTest::newRow("auditor") << 0 << "" << "admin" << QStringList{"C2@-20"};
    }
    void filters()
    {
        QFETCH(int, kind);
        QFETCH(QString, card);
        QFETCH(QString, auditor);
        QFETCH(QStringList, expected);
        // Splits at the @ sign: C2@-20 gives card C2 and offset -20, and key puts the date in
        // place of the offset.
        for (QString &e : expected)
            e = key(e.section(u'@', 0, 0), e.section(u'@', 1).toInt());
        // The window opens with one box ticked, and that would hide the two leaves that do not
        // cover today.
        for (common::DatePicker *d : w->findChildren<common::DatePicker *>())
            d->setChecked(false);
        w->rgMemberType->button(kind)->setChecked(true);
        w->edtHYKH.code->setText(card);
        w->edtSHYH.code->setText(auditor);
        w->actOKExecute();
        QCOMPARE(listed(), expected);
    }

    void newRowDefaults()
    {
        w->actInset->trigger();
        QVERIFY(w->G3->isVisible());
        const common::Record r = w->MainData->current();
        // The leave, its begin and its end start out as today, so a new row covers one day until
        // it is changed.
        for (const char *f : {"lvDate", "lvBegDate", "lvEndDate"})
            QCOMPARE(r.date(QString::fromLatin1(f)), today);
        QCOMPARE(r.text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        QVERIFY(!r.isNull(QStringLiteral("CreateDateTime")));
        // A new leave counts as unaudited: it has no auditor and no audit date.
        QVERIFY(r.text(QStringLiteral("shUser")).isEmpty());
        QVERIFY(r.isNull(QStringLiteral("shdate")));
        // The back button cancels the new row.
        w->btnBack->click();
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(!w->G3->isVisible());
    }

    // The save rules in order; an end before the begin is saved as entered.
    void saveRules_data()
    {
        QTest::addColumn<int>("editDay");  // 0 adds; else the leave of C2 on that day is edited
        QTest::addColumn<QString>("card");
        QTest::addColumn<QVariant>("leaveDay");  // offset from today; invalid: empty
        QTest::addColumn<QVariant>("begin");
        QTest::addColumn<QString>("text");
        // An invalid QVariant stands for an empty date. It differs from QVariant(0), which is
        // valid and means today.
        const QVariant none;
        QTest::newRow("no leave date") << 0 << "C1" << none << QVariant(0) << "请输入请假日期!";
        QTest::newRow("no card") << 0 << "" << QVariant(0) << QVariant(0) << "请输入会员卡号!";
        // C9 is in no member row; the check for a known card comes after the one for an empty
        // field.
        QTest::newRow("unknown card") << 0 << "C9" << QVariant(0) << QVariant(0) << "会员卡号[C9]不存在,请查证!";
        QTest::newRow("no begin") << 0 << "C1" << QVariant(0) << none << "请输入开始日期!";
        QTest::newRow("duplicate on add") << 0 << "C1" << QVariant(-3) << QVariant(0) << QString(QStringLiteral("[") + today.addDays(-3).toString(Qt::ISODate) + QStringLiteral("->C1]不能建立重复数据,请查证!"));
        // The begin is nine days ahead, while the end keeps its default of today.
        QTest::newRow("end before begin") << 0 << "C1" << QVariant(0) << QVariant(9) << "保存成功!";
        // Keeps card and leave date and changes just the begin. The edited row must not count as
        // its own duplicate.
        QTest::newRow("own key on edit") << -2 << "C2" << QVariant(-2) << QVariant(0) << "保存成功!";
        QTest::newRow("duplicate on edit") << -2 << "C2" << QVariant(-20) << QVariant(0) << QString(QStringLiteral("[") + today.addDays(-20).toString(Qt::ISODate) + QStringLiteral("->C2]不能建立重复数据,请查证!"));
        // The leave passes from C2 to C1. C1 has a leave three days ago but none two days ago, so
        // the new key is free.
        QTest::newRow("key changed on edit") << -2 << "C1" << QVariant(-2) << QVariant(0) << "保存成功!";
    }
    void saveRules()
    {
        QFETCH(int, editDay);
        QFETCH(QString, card);
        QFETCH(QVariant, leaveDay);
        QFETCH(QVariant, begin);
        QFETCH(QString, text);
        // The edited leave begins tomorrow and is missing from the first list.
        listAll();
        BoxRecorder boxes;
        // 0 can serve as the sign for adding because no seeded leave is dated today.
        if (editDay == 0) {
            w->actInset->trigger();
        } else {
            QVERIFY(go(QStringLiteral("C2"), editDay));
            w->actEdit->trigger();
        }
        QVERIFY(w->MainData->isEditing());
        // Turns an offset into midnight of that day, the form in which the seed stores dates, and
        // passes an invalid offset on as an empty value.
        const auto day = [this](const QVariant &offset) { return offset.isValid() ? QVariant(today.addDays(offset.toInt()).startOfDay()) : QVariant(); };
        // The three fields are set over the defaults or the old values; the end date is left as it
        // was.
        w->MainData->setValue(QStringLiteral("CardCode"), card);
        w->MainData->setValue(QStringLiteral("lvDate"), day(leaveDay));
        w->MainData->setValue(QStringLiteral("lvBegDate"), day(begin));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(w->MainData->isEditing(), !saved);
        // Nothing new was stored after a refusal, so there is no row to read back.
        if (!saved)
            return;
        // Looks the leave up by its new key. In the case that moves it from C2 to C1 the stored
        // kind must change from 2 to 1 along with the card.
        QSqlQuery q = db().run(QStringLiteral("SELECT MemberType, lvBegDate, lvEndDate FROM HY_Cardleave WHERE CardCode = ? AND lvDate = ?"),
                               {card, today.addDays(leaveDay.toInt()).startOfDay()});
        QVERIFY(q.next());
        // The card's kind is written with the leave, so that the kind filter finds it.
        QCOMPARE(db::value::text(q.value(0)), card == u"C1" ? QStringLiteral("1") : QStringLiteral("2"));
        QCOMPARE(db::value::date(q.value(1)), std::optional<QDate>(today.addDays(begin.toInt())));
        // The typed card's holder and type show without a new query.
        QCOMPARE(w->MainData->current().text(QStringLiteral("MemberName")), card == u"C1" ? QStringLiteral("张三") : QStringLiteral("李四"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("CardTypeName")), card == u"C1" ? QStringLiteral("金卡") : QStringLiteral("次卡"));
    }

    // The picker fills the card, name and card type while a row is added; otherwise it is not shown.
    void pickerFillsTheRow()
    {
        ModalScript dialogs;
        // No row is being edited, so the call must return without opening the picker.
        w->edtCardCodeButtonClick();
        QCOMPARE(dialogs.shown(), 0);
        w->actInset->trigger();
        // Stands in for the picker, which hands its choice back as the three properties set here.
        // It is queued before the click because the dialog blocks until it is closed.
        dialogs.then([](QDialog &d) {
            d.setProperty("CardCode", QStringLiteral("C2"));
            d.setProperty("MemberName", QStringLiteral("李四"));
            d.setProperty("CardTypeName", QStringLiteral("次卡"));
            return int(QDialog::Accepted);
        });
        w->btnCardCode->click();
        QCOMPARE(dialogs.shown(), 1);
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("CardCode")), QStringLiteral("C2"));
        // Read from the edit field, while the card and its type are read from the record: both
        // sides must show the choice.
        QCOMPARE(w->edtMemberName->text(), QStringLiteral("李四"));
        QCOMPARE(r.text(QStringLiteral("CardTypeName")), QStringLiteral("次卡"));
    }

    // An audited leave is neither edited nor deleted; after the un-audit it is editable again.
    void auditedRowsAreLocked()
    {
        // The audited leave ended ten days ago and is not in the first list.
        listAll();
        QVERIFY(go(QStringLiteral("C2"), -20));
        BoxRecorder boxes;
        w->actEdit->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能编辑"));
        QVERIFY(!w->MainData->isEditing());
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能删除"));
        // The refused delete must leave the three seeded leaves in place.
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM HY_Cardleave"))), 3);
        // The two refusals are dropped so that the count below covers just the question and the
        // result.
        boxes.clear();
        boxes.answer(true);
        w->actFanShen->trigger();
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("是否反审核此信息？"));
        QCOMPARE(boxes.lastText(), QStringLiteral("反审核成功!"));
        // The same leave must still be current after the operation, as the edit below works on the
        // current row.
        QCOMPARE(w->MainData->current().text(QStringLiteral("CardCode")), QStringLiteral("C2"));
        QVERIFY(w->MainData->current().text(QStringLiteral("shUser")).isEmpty());
        w->actEdit->trigger();
        QVERIFY(w->MainData->isEditing());
    }

    // Audit and early end of today's leave: questions, answers, stamps, seal and colours; a
    // "no" calls nothing.
    void auditThenEndEarly()
    {
        BoxRecorder boxes;
        // Works on C1's leave, the one row in the first list. With the answer no, one box is
        // shown: the question, with no result after it.
        boxes.answer(false);
        w->actShenHe->trigger();
        QCOMPARE(boxes.count(), 1);
        QVERIFY(w->MainData->current().text(QStringLiteral("shUser")).isEmpty());
        // An invalid QColor means that the row has no text colour of its own; red follows once it
        // is audited.
        QCOMPARE(w->DataGrid->rowTextColour(0), QColor());

        boxes.clear();
        boxes.answer(true);
        w->actShenHe->trigger();
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("是否审核此信息？"));
        QCOMPARE(boxes.lastText(), QStringLiteral("审核成功!"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("shUser")), QStringLiteral("admin"));
        // isHidden asks whether the seal itself was hidden, whatever the state of the widgets
        // around it.
        QVERIFY(!w->GImg->isHidden());
        QCOMPARE(w->lblshUser->text(), QStringLiteral("admin"));
        QCOMPARE(w->DataGrid->rowTextColour(0), QColor(255, 0, 0));
        QCOMPARE(w->DataGrid->rowBackground(0), QToolTip::palette().color(QPalette::ToolTipBase));
        // The audit adds the length of the leave to the card. From -1 to 5 with both ends counted
        // is 7 days, so the card ends in 107 days and not 100.
        QCOMPARE(db::value::date(db().scalar(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'C1'"))),
                 std::optional<QDate>(today.addDays(100 + 7)));

        boxes.clear();
        boxes.answer(true);
        // The early end is tried on the leave just audited, and the card's end date goes on from
        // 107.
        w->dxBarBtnXiaoJia->trigger();
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("是否撤销此会员后续的请假,将请假结束日期截止到今日？"));
        QCOMPARE(boxes.lastText(), QStringLiteral("销假成功!"));
        QVERIFY(!w->MainData->current().text(QStringLiteral("CancelDate")).isEmpty());
        // The background tells an ended leave from one that is just audited, which had the tooltip
        // colour above.
        QCOMPARE(w->DataGrid->rowBackground(0), QColor(192, 220, 192));
        // Five days from today to the leave's end go back.
        QCOMPARE(db::value::date(db().scalar(QStringLiteral("SELECT CardEndDate FROM HY_Member WHERE CardCode = 'C1'"))),
                 std::optional<QDate>(today.addDays(100 + 7 - 5)));
    }

    // With an empty list, or while a row is being edited, the operations ask nothing.
    void operationsNeedABrowsedRow()
    {
        BoxRecorder boxes;
        // No member has this card, so the query gives an empty list and the operations have no row
        // to work on.
        w->edtHYKH.code->setText(QStringLiteral("NONE"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        w->actShenHe->trigger();
        w->actFanShen->trigger();
        w->dxBarBtnXiaoJia->trigger();
        QCOMPARE(boxes.count(), 0);
        // Without the card filter today's leave comes back, which gives the edit below a row.
        w->edtHYKH.code->clear();
        w->actOKExecute();
        w->actEdit->trigger();
        QVERIFY(w->MainData->isEditing());
        // The methods are called directly and not through their actions, so that their own check
        // for a row in edit is tested even if an action were disabled.
        w->actShenHeExecute();
        w->actFanShenExecute();
        w->dxBarBtnXiaoJiaClick();
        QCOMPARE(boxes.count(), 0);
    }

    // A failing procedure call is told as "操作失败!" and the window goes on.
    void failureIsTold()
    {
        // The audit moves the card's end date in HY_Member, so it cannot succeed once that table
        // has another name.
        db().run(QStringLiteral("ALTER TABLE HY_Member RENAME TO HY_Member_gone"));
        BoxRecorder boxes;
        // The question must be answered with yes, or the procedure would not be called at all.
        boxes.answer(true);
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("操作失败!"));
        // The list still holds its row after the failure.
        QCOMPARE(w->MainData->rowCount(), 1);
    }
};

ZUR_TEST_MAIN(tst_hy_leave)
#include "tst_hy_leave.moc"
