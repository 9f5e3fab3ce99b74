/*
 * Drives the billing rule window through its actions, radio buttons and grids, and checks both
 * what the form shows and what reaches the tables. init seeds rules with different modes and
 * detail rows before the form is created. The form's actions work on the active data set, which
 * follows the focus, so the tests call use() before they turn to another list. onRule() moves to a
 * rule, after which boxes() tells which detail lists its modes show; saveDetail() adds one row to
 * such a list and returns the message.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSP_PriceRule.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace testsupport;
using namespace workstation;

// "计费规则": the rules, their slot, hour and remaining-minute rows, and the boxes the modes show.
class tst_pricerules : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Destroyed before the session, in cleanup by the order of the resets and otherwise because it
    // is declared later.
    std::unique_ptr<TSP_PriceRulefrm> w;

    const db::Database &db() { return s->db(); }
    // Asks the database itself, so a result shows what was stored and not what the form still
    // holds in memory.
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    bool use(QWidget *control, common::DataSet *ds)
    {
        // The active data set may change only once the event loop has handled the focus, so the
        // switch is waited for. False means it did not come before the timeout; an action
        // triggered too early would work on the list that was active before.
        control->setFocus();
        return QTest::qWaitFor([&] { return w->ActiveDataSet == ds; });
    }
    // False when no listed rule has the code. The tests stop there, since later checks would look
    // at another rule.
    bool onRule(const QString &code) { return w->MainData->locate({QStringLiteral("PriceRuleCode")}, {code}); }
    // Which of the three boxes show: "S" slots, "H" hours, "M" minutes.
    QString boxes()
    {
        // Letters are added in a fixed order, so slots with minute rows give "SM" and never "MS".
        // isVisible() is also false while a parent is hidden, which is why init shows the window
        // first.
        QString shown;
        if (w->gbShiDuan->isVisible())
            shown += u'S';
        if (w->gbHour->isVisible())
            shown += u'H';
        if (w->gbMinute->isVisible())
            shown += u'M';
        return shown;
    }
    // Adds a row to a detail list of the current rule, fills it and saves it; the last box's text.
    QString saveDetail(common::DataSet *ds, common::DataGrid *grid, const QVariantMap &values)
    {
        // Lives for this call alone, so lastText() reports the insert and save made here.
        BoxRecorder recorder;
        // This text equals no message of the form, so a missed focus fails the caller's comparison
        // and names its own reason.
        if (!use(grid, ds))
            return QStringLiteral("grid not focused");
        w->actInset->trigger();
        // QVariantMap runs in key order, not in the order the caller wrote: EndTime is set before
        // StartTime, and CalMin before RemainingMin. Numbers are turned into text first, 30 into
        // "30", because setText takes what a user would type.
        for (auto it = values.begin(); it != values.end(); ++it)
            ds->setText(it.key(), it.value().toString());
        w->actSave->trigger();
        return recorder.lastText();
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // OrderID puts 02 first, then 01, then 03, so list order and code order differ. 01 bills
        // by slots with minute rows, 02 by hours with a minimum of 10, and 03 by slots without
        // having any rows.
        db().run(QStringLiteral("INSERT INTO Sp_PriceRule (PriceRuleCode, PriceRuleName, PriceRuleMode, DelayMinute, LowerMoney, HighMoney, "
                                "CalMinuteMode, isStop, OrderID) VALUES ('01', '台球', '1', 5, 0, 0, '2', 'n', 20), "
                                "('02', '网球', '2', 0, 10, 0, '1', 'n', 10), ('03', '空规则', '1', 0, 0, 0, '1', 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_PriceRuleOfShiDuan (PriceRuleCode, StartTime, EndTime, Price1) VALUES "
                                "('01', '08:00', '18:00', 30), ('01', '18:00', '23:00', 50)"));
        // 01 is a slot rule and still gets an hour row. It lets the tests see that rows outside
        // the current mode are kept, and that a delete removes them too.
        db().run(QStringLiteral("INSERT INTO Sp_PriceRuleOfHour (PriceRuleCode, StartHour, EndHour, Price1) VALUES "
                                "('02', 1, 2, 40), ('01', 1, 99, 20)"));
        db().run(QStringLiteral("INSERT INTO Sp_MinuteRule (PriceRuleCode, RemainingMin, CalMin) VALUES ('01', 30, 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '服务', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '小时', 'n', 10)"));
        // The item is stopped but names rule 02, so 02 counts as used: its code cannot be changed
        // and it cannot be deleted.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, isPriceRule, PriceRuleCode, "
                                "isStop, OrderID) VALUES ('01', 'FW01', '旧网球场', '01', 'y', '02', 'y', 10)"));
        w.reset(createForm<TSP_PriceRulefrm>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Leaves the rules as the active data set, so actInset and actEdit work on a rule until a
        // test moves the focus.
        QVERIFY(use(w->cxgrdMain, w->MainData));
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void rulesAndTheRowsTheirModesUse()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("计费规则"));
        QVERIFY(!w->actQuery->isVisible() && !w->actShenHe->isVisible() && !w->actFanShen->isVisible());
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("PriceRuleCode")), QStringLiteral("行数：3"));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("PriceRuleCode")), QStringLiteral("02")); // by OrderID
        QStringList columns;
        for (int i = 0; i < w->MainData->fieldCount(); ++i)
            if (w->MainData->field(i).isVisible())
                columns << w->MainData->field(i).label();
        QCOMPARE(columns, (QStringList{QStringLiteral("规则编码"), QStringLiteral("规则名称")}));
        // "02": hours, remaining minutes as they are.
        QCOMPARE(boxes(), QStringLiteral("H"));
        QVERIFY(w->rbHour->isChecked() && w->rbActualMinutes->isChecked());
        QCOMPARE(w->edtLowerMoney->text(), QStringLiteral("10.00"));
        QCOMPARE(w->qryPriceRuleOfHour->rowCount(), 1);
        // Outside an edit a click changes no mode.
        w->rbShiDuan->click();
        // Button, stored mode and boxes are checked separately, since a click could move one of
        // them without the others.
        QVERIFY(w->rbHour->isChecked());
        QCOMPARE(w->MainData->current().text(QStringLiteral("PriceRuleMode")), QStringLiteral("2"));
        QCOMPARE(boxes(), QStringLiteral("H"));
        // "01": slots (listed by start) and the minute rows; its hour row is kept, hidden.
        QVERIFY(onRule(QStringLiteral("01")));
        QCOMPARE(boxes(), QStringLiteral("SM"));
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 2);
        QCOMPARE(w->qryPriceRuleOfShiDuan->row(0).text(QStringLiteral("StartTime")), QStringLiteral("08:00"));
        QCOMPARE(w->qryPriceRuleOfShiDuan->field(QStringLiteral("Price8")).label(), QStringLiteral("节假日"));
        QCOMPARE(w->qryMinuteRule->rowCount(), 1);
        QCOMPARE(w->qryPriceRuleOfHour->rowCount(), 1);
        QVERIFY(onRule(QStringLiteral("03")));
        // No minute box here: 03 has CalMinuteMode 1, which takes the remaining minutes as they
        // are.
        QCOMPARE(boxes(), QStringLiteral("S"));
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 0);
    }

    void newRuleStartsEmpty()
    {
        // Starts from 01, which has rows in all three lists, so anything carried over from it
        // would show in the new rule.
        QVERIFY(onRule(QStringLiteral("01")));
        w->actInset->trigger();
        const common::Record rule = w->MainData->current();
        QCOMPARE(rule.text(QStringLiteral("LowerMoney")), QStringLiteral("0.00"));
        QCOMPARE(rule.text(QStringLiteral("HighMoney")), QStringLiteral("0.00"));
        QCOMPARE(rule.text(QStringLiteral("isStop")), QStringLiteral("n"));
        // 10, although the listed rules already hold 10, 20 and 30: a new rule is not numbered
        // after the last one.
        QCOMPARE(rule.integer(QStringLiteral("OrderID")), 10);
        // Clicks cannot bring an exclusive pair of radio buttons back to none checked, so the form
        // has to clear both itself when the new rule has no mode.
        QVERIFY(!w->rbShiDuan->isChecked() && !w->rbHour->isChecked());
        QVERIFY(!w->rbActualMinutes->isChecked() && !w->rbMinuteRule->isChecked());
        QCOMPARE(boxes(), QString());
        QCOMPARE(w->edtPriceRuleCode->hasFocus(), true);
        // Choosing the modes shows their boxes, empty: the rule has no rows yet.
        w->rbShiDuan->click();
        QCOMPARE(boxes(), QStringLiteral("S"));
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 0);
        // The choice for the minutes is independent of the billing mode: its box joins the slots
        // here and stays when rbHour replaces S by H.
        w->rbMinuteRule->click();
        QCOMPARE(boxes(), QStringLiteral("SM"));
        w->rbHour->click();
        QCOMPARE(boxes(), QStringLiteral("HM"));
        // The click writes the mode into the record at once, before any save.
        QCOMPARE(w->MainData->current().text(QStringLiteral("PriceRuleMode")), QStringLiteral("2"));
        // Rows belong to a saved rule.
        BoxRecorder recorder;
        // The hour list becomes active while the rule itself is still being edited, so the refusal
        // below comes from the unsaved rule and not from a lost focus.
        QVERIFY(use(w->cxgrdHour, w->qryPriceRuleOfHour));
        w->actInset->trigger();
        QCOMPARE(recorder.lastText(), QStringLiteral("请先保存计费规则!"));
        QVERIFY(!w->qryPriceRuleOfHour->isEditing());
        // The focus goes back to the rule first, otherwise actCancel would work on the hour list,
        // which is not in edit.
        QVERIFY(use(w->edtPriceRuleName, w->MainData));
        w->actCancel->trigger();
        QVERIFY(onRule(QStringLiteral("01")));
        QCOMPARE(boxes(), QStringLiteral("SM"));
        // The list was empty for the unsaved rule and has to be filled again for 01.
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 2);
    }

    void ruleSaveChecks_data()
    {
        QTest::addColumn<QString>("editCode"); // "" adds
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mode");     // "" none chosen
        QTest::addColumn<QString>("lower");    // "-" untouched
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        // The last column is the object name of the control that has the focus after a refusal; it
        // is empty for the rows that save.
        QTest::newRow("no code") << "" << "" << "新规则" << "1" << "-" << "-" << "1" << "请输入计费规则编码!" << "edtPriceRuleCode";
        // The name is a single blank, which counts as missing.
        QTest::newRow("no name") << "" << "05" << " " << "1" << "-" << "-" << "1" << "请输入计费规则名称!" << "edtPriceRuleName";
        QTest::newRow("no mode") << "" << "05" << "新规则" << "" << "-" << "-" << "1" << "请选择计费方式!" << "rbShiDuan";
        QTest::newRow("negative minimum") << "" << "05" << "新规则" << "1" << "-1" << "0" << "1" << "如需启用最低消费请输入大于0的数值!" << "edtLowerMoney";
        // 0 is also more than -1, so the sign has to be tested before the two limits are compared;
        // otherwise the message of 50/30 would appear.
        QTest::newRow("negative maximum") << "" << "05" << "新规则" << "1" << "0" << "-1" << "1" << "如需启用最高消费请输入大于0的数值!" << "edtHighMoney";
        QTest::newRow("limits 50/30") << "" << "05" << "新规则" << "1" << "50" << "30" << "1" << "最低消费不允许大于最高消费,请重新输入!" << "edtHighMoney";
        QTest::newRow("no minute mode") << "" << "05" << "新规则" << "1" << "-" << "-" << "" << "请选择剩余分钟处理方式!" << "rbActualMinutes";
        QTest::newRow("duplicate") << "" << "03" << "新规则" << "1" << "-" << "-" << "1" << "[03]不能建立重复数据,请查证!" << "edtPriceRuleCode";
        QTest::newRow("limits untouched") << "" << "05" << "新规则" << "1" << "-" << "-" << "1" << "保存成功!" << "";
        // Equal limits pass; the comparison refuses only a minimum above the maximum.
        QTest::newRow("limits 50/50") << "" << "05" << "新规则" << "2" << "50" << "50" << "2" << "保存成功!" << "";
        // A maximum of 0 means there is none. Compared as a plain number, 50 > 0 would be refused
        // like 50/30.
        QTest::newRow("limits 50/0") << "" << "05" << "新规则" << "2" << "50" << "0" << "2" << "保存成功!" << "";
        QTest::newRow("limits 0/30") << "" << "05" << "新规则" << "2" << "0" << "30" << "2" << "保存成功!" << "";
        QTest::newRow("edit: code of another") << "03" << "01" << "空规则" << "1" << "-" << "-" << "1" << "[01]不能建立重复数据,请查证!" << "edtPriceRuleCode";
        // This message names the old code, 02, because that is the one the item refers to. A
        // duplicate names the new code.
        QTest::newRow("edit: used code changed") << "02" << "09" << "网球" << "2" << "-" << "-" << "1" << "[02]在【项目资料】已使用,请查证!" << "edtPriceRuleCode";
        // No item names 01, so its code may change.
        QTest::newRow("edit: free code changed") << "01" << "09" << "台球" << "1" << "-" << "-" << "2" << "保存成功!" << "";
    }
    void ruleSaveChecks()
    {
        QFETCH(QString, editCode);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, mode);
        QFETCH(QString, lower);
        QFETCH(QString, high);
        QFETCH(QString, minutes);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        BoxRecorder recorder;
        if (editCode.isEmpty()) {
            w->actInset->trigger();
        } else {
            QVERIFY(onRule(editCode));
            w->actEdit->trigger();
        }
        QVERIFY(w->MainData->isEditing());
        // Code and name are set as values, the limits further down as text. setText has to accept
        // even -1, since the range is checked by the save and not by the field.
        w->MainData->setValue(QStringLiteral("PriceRuleCode"), code);
        w->MainData->setValue(QStringLiteral("PriceRuleName"), name);
        const auto choose = [](QRadioButton *one, QRadioButton *two, const QString &value) {
            // An empty value clicks neither button, which leaves a new rule without that mode.
            if (value == u"1")
                one->click();
            else if (value == u"2")
                two->click();
        };
        // The clicks come after the edit has begun, since outside an edit they change nothing.
        choose(w->rbShiDuan, w->rbHour, mode);
        choose(w->rbActualMinutes, w->rbMinuteRule, minutes);
        if (lower != u"-")
            QVERIFY(w->MainData->setText(QStringLiteral("LowerMoney"), lower));
        if (high != u"-")
            QVERIFY(w->MainData->setText(QStringLiteral("HighMoney"), high));
        w->actSave->trigger();
        QCOMPARE(recorder.lastText(), text);
        const bool saved = text == u"保存成功!";
        // A refused save keeps the record in edit, so the input can be corrected.
        QCOMPARE(w->MainData->isEditing(), !saved);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        if (saved) {
            // Matching the mode as well proves that the radio button's choice was stored, not just
            // the code.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRule WHERE PriceRuleCode = ? AND PriceRuleMode = ?"), {code, mode}), 1);
            QCOMPARE(w->MainData->current().text(QStringLiteral("PriceRuleCode")), code);
        } else {
            QCOMPARE(w->MainData->current().text(QStringLiteral("PriceRuleName")), name); // what was typed stays
        }
        if (editCode == u"01" && saved) // the rows went with the code
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRuleOfShiDuan WHERE PriceRuleCode = '09'")), 2);
    }

    void slotRowChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("text");
        // An end before the start is accepted: the slot runs over midnight.
        QTest::newRow("across midnight") << "22:00" << "02:00" << "保存成功!";
        QTest::newRow("no start") << "" << "02:00" << "请输入计费时段始!";
        // 24:00 is refused at either end, so a slot up to midnight cannot be written that way.
        QTest::newRow("start 24:00") << "24:00" << "02:00" << "起始时间格式24:00错误";
        // The hour needs two digits: 7:30 is refused where 07:00 is accepted.
        QTest::newRow("start 7:30") << "7:30" << "09:00" << "起始时间格式7:30错误";
        QTest::newRow("no end") << "07:00" << "" << "请输入计费时段止!";
        QTest::newRow("end 24:00") << "22:00" << "24:00" << "结束时间格式24:00错误";
        QTest::newRow("end 7:30") << "06:00" << "7:30" << "结束时间格式7:30错误";
        // The seeded slot runs from 08:00 to 18:00 and this one to 09:00, so the start alone makes
        // the duplicate.
        QTest::newRow("same start in the rule") << "08:00" << "09:00" << "[08:00]不能建立重复数据,请查证!";
    }
    void slotRowChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, text);
        QVERIFY(onRule(QStringLiteral("01")));
        QCOMPARE(saveDetail(w->qryPriceRuleOfShiDuan, w->cxgrdShiDuan,
                            {{QStringLiteral("StartTime"), start}, {QStringLiteral("EndTime"), end}, {QStringLiteral("Price1"), 30}}),
                 text);
        QCOMPARE(w->qryPriceRuleOfShiDuan->isEditing(), text != u"保存成功!");
        // After a save the new row has to be the current one; after a refusal the typed start,
        // even an empty one, has to be still there.
        QCOMPARE(w->qryPriceRuleOfShiDuan->current().text(QStringLiteral("StartTime")), start);
    }

    void sameStartInAnotherRule()
    {
        // 01 has a slot from 08:00 and 03 has none: a start must be unique within its rule only.
        QVERIFY(onRule(QStringLiteral("03")));
        QCOMPARE(saveDetail(w->qryPriceRuleOfShiDuan, w->cxgrdShiDuan,
                            {{QStringLiteral("StartTime"), QStringLiteral("08:00")}, {QStringLiteral("EndTime"), QStringLiteral("18:00")}}),
                 QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRuleOfShiDuan WHERE PriceRuleCode = '03' AND StartTime = '08:00'")), 1);
        // An edited row is not its own duplicate.
        QVERIFY(use(w->cxgrdShiDuan, w->qryPriceRuleOfShiDuan));
        BoxRecorder recorder;
        w->actEdit->trigger();
        w->qryPriceRuleOfShiDuan->setText(QStringLiteral("EndTime"), QStringLiteral("19:00"));
        w->actSave->trigger();
        QCOMPARE(recorder.lastText(), QStringLiteral("保存成功!"));
    }

    void hourRowChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("text");
        QTest::newRow("saves") << "3" << "99" << "保存成功!";
        // 5 to 2 is stored as it stands; the save does not compare the two hours.
        QTest::newRow("end before start passes") << "5" << "2" << "保存成功!";
        QTest::newRow("no start") << "" << "2" << "请输入计费小时始!";
        QTest::newRow("no end") << "3" << "" << "请输入计费小时止!";
        // 02 was seeded with a row from hour 1. The one from hour 1 in 01 plays no part here.
        QTest::newRow("same start in the rule") << "1" << "4" << "[1]不能建立重复数据,请查证!";
    }
    void hourRowChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, text);
        QVERIFY(onRule(QStringLiteral("02")));
        // No price is given, and the save does not ask for one.
        QCOMPARE(saveDetail(w->qryPriceRuleOfHour, w->cxgrdHour, {{QStringLiteral("StartHour"), start}, {QStringLiteral("EndHour"), end}}),
                 text);
        QCOMPARE(w->qryPriceRuleOfHour->isEditing(), text != u"保存成功!");
        if (text == u"保存成功!")
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRuleOfHour WHERE PriceRuleCode = '02' AND StartHour = ?"),
                           {start.toInt()}),
                     1);
    }

    void minuteRowChecks_data()
    {
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("billed");
        QTest::addColumn<QString>("text");
        // 1 and 59 are the accepted ends, 0 and 60 the first values outside. The billed minutes
        // have no such range: 60 and 0 both pass.
        QTest::newRow("59") << "59" << "60" << "保存成功!";
        QTest::newRow("1") << "1" << "0" << "保存成功!";
        QTest::newRow("0") << "0" << "30" << "剩余分钟只能输入1-59的值!";
        QTest::newRow("60") << "60" << "60" << "剩余分钟只能输入1-59的值!";
        QTest::newRow("no remaining minutes") << "" << "30" << "请输入剩余分钟!";
        QTest::newRow("no billed minutes") << "20" << "" << "请输入计算分钟!";
        // The seeded row bills 30 minutes for 30, this one 60; the remaining minutes alone make
        // the duplicate.
        QTest::newRow("same minutes in the rule") << "30" << "60" << "[30]不能建立重复数据,请查证!";
    }
    void minuteRowChecks()
    {
        QFETCH(QString, remaining);
        QFETCH(QString, billed);
        QFETCH(QString, text);
        QVERIFY(onRule(QStringLiteral("01")));
        QCOMPARE(saveDetail(w->qryMinuteRule, w->cxgrdMinute, {{QStringLiteral("RemainingMin"), remaining}, {QStringLiteral("CalMin"), billed}}),
                 text);
        QCOMPARE(w->qryMinuteRule->isEditing(), text != u"保存成功!");
        // The test sets no rule code, so the insert must have taken it from the current rule. This
        // holds for refused rows too.
        QCOMPARE(w->qryMinuteRule->current().text(QStringLiteral("PriceRuleCode")), QStringLiteral("01"));
    }

    void modeSwitchKeepsTheHiddenRows()
    {
        QVERIFY(onRule(QStringLiteral("01")));
        BoxRecorder recorder;
        w->actEdit->trigger();
        // 01 leaves slots with minute rows for hours with actual minutes, so both of those boxes
        // go and its seeded hour row comes into view.
        w->rbHour->click();
        w->rbActualMinutes->click();
        QCOMPARE(boxes(), QStringLiteral("H"));
        w->actSave->trigger();
        QCOMPARE(recorder.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(boxes(), QStringLiteral("H"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRuleOfShiDuan WHERE PriceRuleCode = '01'")), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_MinuteRule WHERE PriceRuleCode = '01'")), 1);
        // The rows stay loaded in the data set as well; just their box is hidden.
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 2);
        // Back again: the slots show as they were.
        w->actEdit->trigger();
        w->rbShiDuan->click();
        w->actSave->trigger();
        // "S" and not "SM": only the billing mode was switched back, the remaining minutes still
        // count as they are.
        QCOMPARE(boxes(), QStringLiteral("S"));
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 2);
    }

    void deletingRules()
    {
        BoxRecorder recorder;
        // A stopped item still names the rule.
        QVERIFY(onRule(QStringLiteral("02")));
        // The answer is prepared before the action, because a question would be asked while
        // trigger() is still running.
        recorder.answer(true);
        w->actDelete->trigger();
        QCOMPARE(recorder.lastText(), QStringLiteral("[02]在【项目资料】已使用,请查证!"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRule WHERE PriceRuleCode = '02'")), 1);
        // A refused delete has to leave the rule's rows as well as the rule.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRuleOfHour WHERE PriceRuleCode = '02'")), 1);
        // A free rule goes with its rows; a new rule of the same code starts without them.
        QVERIFY(onRule(QStringLiteral("01")));
        recorder.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_PriceRule WHERE PriceRuleCode = '01'")), 0);
        // 01 had rows in all three tables, the hour row outside its mode, so a delete limited to
        // the visible lists would fail here.
        for (const char *table : {"Sp_PriceRuleOfShiDuan", "Sp_PriceRuleOfHour", "Sp_MinuteRule"})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE PriceRuleCode = '01'").arg(QLatin1StringView(table))), 0);
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("PriceRuleCode")), QStringLiteral("行数：2"));
        // The lists follow the rule that is current now.
        const QString current = w->MainData->current().text(QStringLiteral("PriceRuleCode"));
        // Which rule becomes current is left open: 02 has one hour row and 03 none, and neither
        // has slots.
        QCOMPARE(w->qryPriceRuleOfHour->rowCount(), current == u"02" ? 1 : 0);
        QCOMPARE(w->qryPriceRuleOfShiDuan->rowCount(), 0);
    }
};

ZUR_TEST_MAIN(tst_pricerules)
#include "tst_pricerules.moc"
