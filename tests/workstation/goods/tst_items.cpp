/*
 * Tests the item page, the item picker, and the special price and bound item dialogs over one
 * seeded set of types, units, price rules and items. Tests of the page call openPage() and use the
 * toolbar; tests of the dialogs set their item or mode, show them and use their own buttons.
 * Message boxes are captured by BoxRecorder and nested dialogs are answered by ModalScript, both
 * set up before the click that needs them. Results are then checked in the database as well as in
 * the data sets. The last test leaves the windows out and runs two competing transactions.
 */
#include "common/DataGrid.h"
#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/GoodsCodes.h"
#include "workstation/goods/UntPub_ItemChoiceDlg.h"
#include "workstation/goods/UntSP_ItemDetail.h"
#include "workstation/goods/UntSp_ItemBinding.h"
#include "workstation/goods/UntSp_SpecialPrice.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;

// The item page, the item picker and the two per-item lists.
class tst_items : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Stays empty in tests that open only a dialog; cleanup() can reset it either way.
    std::unique_ptr<TSP_ItemDetailfrm> w;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    // Called by the tests and not by init(), so that a test can change rows before the page first
    // reads them.
    void openPage()
    {
        w.reset(createForm<TSP_ItemDetailfrm>());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The page has a type list and an item list. Focus on the item grid makes the toolbar act
        // on items, and the wait lets the focus change take effect.
        w->cxgrdItem->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w->ActiveDataSet == w->qryItemDetail; }));
    }
    // Seeds one item with unit 01, price 10 and order 10. The flag letters are independent: "GK"
    // stores y for isGive and isJRKC and n for the other flags.
    void item(const char *type, const char *code, const char *name, const char *flags = "")
    {
        // flags: letters G give, B binding, R price rule, C venue, K stock, S stopped
        const QString f = QString::fromLatin1(flags);
        // Turns the presence of a letter into the y or n mark the table holds.
        const auto yn = [&f](char c) { return f.contains(QLatin1Char(c)) ? QStringLiteral("y") : QStringLiteral("n"); };
        // The letter R fills two columns: isPriceRule becomes y and PriceRuleCode becomes 01.
        // Without it the rule code is null.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isGive, isBinding, "
                                "isPriceRule, PriceRuleCode, isChangDi, isJRKC, isStop, OrderID) VALUES (?, ?, ?, '01', 10, ?, ?, ?, ?, ?, ?, ?, 10)"),
                 {QString::fromLatin1(type), QString::fromLatin1(code), QString::fromUtf8(name), yn('G'), yn('B'), yn('R'),
                  f.contains(u'R') ? QVariant(QStringLiteral("01")) : QVariant(), yn('C'), yn('K'), yn('S')});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // The three stop marks n, null and y matter. The page shows types 01 and 02, while the
        // picker accepts only an exact n and so offers 01 alone.
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES "
                                "('01', '饮料', 'n', 10), ('02', '服务', NULL, 20), ('03', '停用类', 'y', 30)"));
        // Unit 02 and rule 02 below are stopped but exist, which separates "unknown" from
        // "stopped" in the save checks.
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10), ('02', '旧单位', 'y', 20)"));
        db().run(QStringLiteral("INSERT INTO Sp_PriceRule (PriceRuleCode, PriceRuleName, PriceRuleMode, isStop, OrderID) VALUES "
                                "('01', '按时', '2', 'n', 10), ('02', '停用规则', '1', 'y', 20)"));
        // The items are picked so that each picker mode has something to leave out: all of type 01
        // are plain gift items, one of them stopped, while type 02 mixes venue, bound and timed
        // items.
        item("01", "YL01", "矿泉水", "GK");
        item("01", "YL02", "毛巾", "G");
        item("01", "YL03", "旧饮料", "GS");
        item("02", "FW01", "球场", "CR");
        item("02", "FW02", "套餐", "GB");
        item("02", "FW03", "台球", "GR");
        item("02", "FW04", "场地租用", "C");
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void pageShowsTypesInUseAndTheirItems()
    {
        openPage();
        QCOMPARE(w->windowTitle(), QStringLiteral("商品资料"));
        QCOMPARE(w->lblTitle->text(), QStringLiteral("商品项目"));
        QCOMPARE(w->MainData->rowCount(), 2); // an empty stop mark shows, a stopped type does not
        QCOMPARE(w->cxgrdType->footerText(QStringLiteral("ItemTypeCode")), QStringLiteral("行数：2"));
        // These are the items of the first type, 01. The stopped YL03 is among them, so the item
        // list does not filter by stop mark.
        QCOMPARE(w->qryItemDetail->rowCount(), 3);
        QCOMPARE(w->qryItemDetail->row(0).text(QStringLiteral("UnitName")), QStringLiteral("瓶"));
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "设计", "导出", "打印", "排序"}));
        // The first item is a stock item: its warning box shows, the commission boxes do not.
        QVERIFY(w->edtWarningKC->isVisibleTo(w.get()));
        // item() does not set the commission mark, so there is nothing to show for it here.
        QVERIFY(!w->edtSaleTcRate->isVisibleTo(w.get()));
        // The current item, YL01, is neither marked as bound nor given a special price, and both
        // buttons stay off.
        QVERIFY(!w->btnBD->isEnabled());
        QVERIFY(!w->btnTJ->isEnabled());
    }

    // With no type to select, the item list is empty, the optional boxes are hidden and adding is
    // refused before an insert starts.
    void withoutTypeNothingIsAdded()
    {
        // Has to run before openPage(), which loads the types.
        db().run(QStringLiteral("UPDATE Sp_ItemType SET isStop = 'y'"));
        openPage();
        BoxRecorder boxes;
        QCOMPARE(w->qryItemDetail->rowCount(), 0);
        QVERIFY(!w->edtWarningKC->isVisibleTo(w.get()));
        QVERIFY(!w->edtPriceRuleCode->isVisibleTo(w.get()));
        w->actInset->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择项目类型!"));
        QVERIFY(!w->qryItemDetail->isEditing());
    }

    // A new item takes its type from the selected one and gets a stop mark and an order number.
    // The other marks stay null, which is not the same as n.
    void newItemCarriesOnlyStopAndOrder()
    {
        openPage();
        w->actInset->trigger();
        const common::Record r = w->qryItemDetail->current();
        QCOMPARE(r.text(QStringLiteral("ItemTypeCode")), QStringLiteral("01"));
        QCOMPARE(r.text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(r.integer(QStringLiteral("OrderID")), 10);
        // The field name is passed as the message, so a failure tells which mark was filled.
        for (const char *flag : {"isGive", "isDiscount", "isJRKC", "isChangDi", "isPriceRule", "isBinding", "isSpecialPrice"})
            QVERIFY2(r.isNull(QString::fromLatin1(flag)), flag);
        // Bound items and special prices wait until the item is saved.
        w->qryItemDetail->setValue(QStringLiteral("isSpecialPrice"), QStringLiteral("y"));
        // The check box follows the field at once, but its button does not, because the row is
        // still being inserted.
        QVERIFY(w->ckTJ->isChecked());
        QVERIFY(!w->btnTJ->isEnabled());
        ModalScript dialogs;
        // Calls the handler directly, as a disabled button cannot be clicked. The handler has to
        // refuse by itself, so no dialog may appear.
        w->btnTJClick();
        QCOMPARE(dialogs.shown(), 0);
    }

    // Each refused row breaks a single rule and fills in the rest properly, so the expected text
    // points to one check.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("flags"); // T commission, K stock, C venue, R rule
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<QVariant>("money");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        // An invalid QVariant means the field is left untouched. That keeps "nothing entered"
        // apart from an entered 0.
        const QVariant none;
        QTest::newRow("no code") << "" << "01" << "" << none << none << "" << "请输入项目编码!";
        QTest::newRow("duplicate code") << "YL02" << "01" << "" << none << none << "" << "[YL02]不能建立重复数据,请查证!";
        QTest::newRow("unit missing") << "YL09" << "" << "" << none << none << "" << "请选择单位!";
        QTest::newRow("unit unknown") << "YL09" << "77" << "" << none << none << "" << "单位编码[77]不存在,请查证!";
        // The unit only has to exist. 02 is stopped and passes, while 77 in the row above is
        // unknown and does not.
        QTest::newRow("stopped unit passes") << "YL09" << "02" << "" << none << none << "" << "保存成功!";
        QTest::newRow("commission without rate or money") << "YL09" << "01" << "T" << none << none << "" << "请输入提成比率或提成金额!";
        // A rate of 0 counts as entered, so the check is about null and not about the amount.
        QTest::newRow("commission rate 0") << "YL09" << "01" << "T" << QVariant(0) << none << "" << "保存成功!";
        QTest::newRow("commission money only") << "YL09" << "01" << "T" << none << QVariant(5) << "" << "保存成功!";
        QTest::newRow("stock and venue") << "YL09" << "01" << "KC" << none << none << "" << "库存项目不需要场地!";
        QTest::newRow("stock alone") << "YL09" << "01" << "K" << none << none << "" << "保存成功!";
        QTest::newRow("venue alone") << "YL09" << "01" << "C" << none << none << "" << "保存成功!";
        QTest::newRow("rule missing") << "YL09" << "01" << "R" << none << none << "" << "请选择计费规则!";
        QTest::newRow("rule unknown") << "YL09" << "01" << "R" << none << none << "88" << "计费规则编码[88]不存在,请查证!";
        // As with units, a stopped rule is accepted as long as its code exists.
        QTest::newRow("stopped rule passes") << "YL09" << "01" << "R" << none << none << "02" << "保存成功!";
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, unit);
        QFETCH(QString, flags);
        QFETCH(QVariant, rate);
        QFETCH(QVariant, money);
        QFETCH(QString, rule);
        QFETCH(QString, text);
        openPage();
        BoxRecorder boxes;
        w->actInset->trigger();
        common::DataSet *ds = w->qryItemDetail;
        ds->setValue(QStringLiteral("ItemCode"), code);
        ds->setValue(QStringLiteral("ItemName"), QStringLiteral("新项目"));
        ds->setValue(QStringLiteral("UnitCode"), unit);
        // Maps the letters of the flags column to fields. Marks without a letter keep the null of
        // a new row.
        const std::pair<QChar, const char *> flagFields[] = {{u'T', "isSaleTc"}, {u'K', "isJRKC"}, {u'C', "isChangDi"}, {u'R', "isPriceRule"}};
        for (const auto &[letter, field] : flagFields)
            if (flags.contains(letter))
                ds->setValue(QString::fromLatin1(field), QStringLiteral("y"));
        // Sets the rate only when the case has one; QVariant(0) is valid and is written.
        if (rate.isValid())
            ds->setValue(QStringLiteral("SaleTcRate"), rate);
        if (money.isValid())
            ds->setValue(QStringLiteral("SaleTcMoney"), money);
        // Written in all cases, so rows without a rule save an empty text here, which must do no
        // harm while the rule mark is off.
        ds->setValue(QStringLiteral("PriceRuleCode"), rule);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(ds->isEditing(), !saved);
        // Looks for YL09 alone, the code used by the cases that can succeed. The duplicate case
        // types YL02, which is in the table from the start.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_ItemDetail WHERE ItemCode = 'YL09'")), saved ? 1 : 0);
    }

    // Two protections in turn: an item bound to another can be neither deleted nor given a new
    // code, and an item with stock on hand cannot drop its stock mark.
    void usedItemKeepsItsCodeAndStockItemItsStock()
    {
        // Package FW02 gives YL02 away, which is the reference that makes YL02 a used item.
        db().run(QStringLiteral("INSERT INTO Sp_ItemBinding (ItemCode, BindItemCode, UnitCode, Number, isStop) VALUES ('FW02', 'YL02', '01', 1, 'n')"));
        db().run(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber) VALUES ('YL01', '01', 'A01', 3)"));
        openPage();
        BoxRecorder boxes;
        common::DataSet *ds = w->qryItemDetail;
        QVERIFY(ds->locate({QStringLiteral("ItemCode")}, {QStringLiteral("YL02")}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[YL02]在【绑定赠送】已使用,请查证!"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_ItemDetail WHERE ItemCode = 'YL02'")), 1);
        // Selects the item again, so that the edit starts on YL02 whatever row the refused delete
        // left current.
        QVERIFY(ds->locate({QStringLiteral("ItemCode")}, {QStringLiteral("YL02")}));
        w->actEdit->trigger();
        ds->setValue(QStringLiteral("ItemCode"), QStringLiteral("YL22"));
        w->actSave->trigger();
        // The message names the stored code YL02, not the new YL22, because the old code is the
        // one in use.
        QCOMPARE(boxes.lastText(), QStringLiteral("[YL02]在【绑定赠送】已使用,请查证!"));
        w->actCancel->trigger();

        // Polls through the event loop until the row can be found after the cancel.
        QVERIFY(QTest::qWaitFor([&] { return ds->locate({QStringLiteral("ItemCode")}, {QStringLiteral("YL01")}); }));
        w->actEdit->trigger();
        ds->setValue(QStringLiteral("isJRKC"), QStringLiteral("n"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("项目编码[YL01]尚有库存,不能取消计入库存!"));
        // Read from the table and not from the data set, which still holds the typed n.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT isJRKC FROM Sp_ItemDetail WHERE ItemCode = 'YL01'"))), QStringLiteral("y"));
        w->actCancel->trigger();
        // The stock row stays and only its quantity drops to 0. The same edit now passes, so the
        // quantity decides and not the existence of the row.
        db().run(QStringLiteral("UPDATE Sp_stock SET kcNumber = 0"));
        QVERIFY(QTest::qWaitFor([&] { return ds->locate({QStringLiteral("ItemCode")}, {QStringLiteral("YL01")}); }));
        w->actEdit->trigger();
        ds->setValue(QStringLiteral("isJRKC"), QStringLiteral("n"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
    }

    // Typing a name leaves the mnemonic empty; it is filled only when the button is used. For
    // "矿泉水A1-" the three characters give K, Q and S, A1 is kept and the hyphen is dropped.
    void mnemonicOnRequest()
    {
        openPage();
        w->actInset->trigger();
        w->qryItemDetail->setValue(QStringLiteral("ItemName"), QStringLiteral("矿泉水A1-"));
        QVERIFY(w->qryItemDetail->current().text(QStringLiteral("mnemonicCode")).isEmpty());
        w->edtmnemonicCodeButtonClick();
        QCOMPARE(w->qryItemDetail->current().text(QStringLiteral("mnemonicCode")), QStringLiteral("KQSA1"));
    }

    // Each row names the exact codes expected in list order, so a missing item, an extra one or a
    // changed order fails.
    void pickerListsByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("hint");
        // FW01 and FW04 are the items with a venue mark. FW01 is also timed, which this mode does
        // not mind.
        QTest::newRow("venue items, no stock") << "CDKD" << "02" << QStringList{"FW01", "FW04"} << "需要场地/不计入库存";
        // All three items of type 01 are gift items, neither bound nor timed. YL03 is stopped and
        // still listed.
        QTest::newRow("gift items, not bound, not timed") << "BDZS" << "01" << QStringList{"YL01", "YL02", "YL03"}
                                                          << "参与赠送/没绑定赠送/不按计费规则";
        // Nothing is left: FW02 is a gift item but bound, FW03 is one but timed, and FW01 and FW04
        // are no gift items.
        QTest::newRow("gift items of services") << "BDZS" << "02" << QStringList{} << "参与赠送/没绑定赠送/不按计费规则";
        QTest::newRow("any other mode: all, stopped too") << "" << "01" << QStringList{"YL01", "YL02", "YL03"} << "";
        QTest::newRow("unknown mode") << "XX" << "02" << QStringList{"FW01", "FW02", "FW03", "FW04"} << "";
    }
    void pickerListsByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, type);
        QFETCH(QStringList, items);
        QFETCH(QString, hint);
        TPub_ItemChoiceDlg dlg;
        dlg.ensureCreated();
        // Set before show(), since the mode decides both the hint and the items listed.
        dlg.Mode = mode;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("请选择项目"));
        QCOMPARE(dlg.qryType->rowCount(), 1); // only types whose stop mark is exactly "n"
        QCOMPARE(dlg.lblMode->text(), hint);
        if (type != u"01") {
            // the second type is not offered: list it by hand through the same query
            dlg.qryType->setQuery(db(), QStringLiteral("SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType WHERE ItemTypeCode = ?"), {type});
            dlg.qryType->open();
            // Runs the handler for a changed type row directly, so that the item list is loaded
            // for the type just put in.
            dlg.qryTypeAfterScroll();
        }
        QStringList listed;
        for (int i = 0; i < dlg.qryItem->rowCount(); ++i)
            listed << dlg.qryItem->row(i).text(QStringLiteral("ItemCode"));
        QCOMPARE(listed, items);
        BoxRecorder boxes;
        // With nothing to choose, OK has to complain and leave the dialog open with no code set.
        if (items.isEmpty()) {
            dlg.btnOKClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("请选择项目!"));
            QVERIFY(dlg.isVisible());
            QVERIFY(dlg.ItemCode.isEmpty());
        } else {
            // F5 confirms like the OK button. No row was selected, so the first listed item is the
            // one returned, with its unit code and name.
            QTest::keyClick(&dlg, Qt::Key_F5);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.ItemCode, items.first());
            QCOMPARE(dlg.UnitCode, QStringLiteral("01"));
            QCOMPARE(dlg.UnitName, QStringLiteral("瓶"));
        }
    }

    // A refused save shows two boxes, the reason and then the general failure, so the whole
    // sequence is listed.
    void specialPriceChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no start") << "" << "10:00" << QStringList{"请输入计费时段始!", "保存失败!"};
        // Hours end at 23, so 24:00 is refused as a start and, further down, as an end.
        QTest::newRow("start 24:00") << "24:00" << "10:00" << QStringList{"起始时间格式24:00错误", "保存失败!"};
        // The hour needs two digits: 7:30 is refused, while 08:00 is accepted below.
        QTest::newRow("start 7:30") << "7:30" << "10:00" << QStringList{"起始时间格式7:30错误", "保存失败!"};
        QTest::newRow("no end") << "08:00" << "" << QStringList{"请输入计费时段止!", "保存失败!"};
        QTest::newRow("end 24:00") << "08:00" << "24:00" << QStringList{"结束时间格式24:00错误", "保存失败!"};
        QTest::newRow("start of another window") << "10:00" << "12:00" << QStringList{"[10:00]不能建立重复数据,请查证!", "保存失败!"};
        // An end earlier than the start is allowed. The start 22:00 is also used by item YL02 in
        // the seeded rows, which shows that duplicates are judged per item.
        QTest::newRow("across midnight") << "22:00" << "02:00" << QStringList{"保存成功!"};
    }
    void specialPriceChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, texts);
        // One window for the item under test and one for another item, so that the list and the
        // duplicate check must both keep to YL01.
        db().run(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, isStop) VALUES ('YL01', '10:00', '11:00', 5, 'n'), "
                                "('YL02', '22:00', '23:00', 5, 'n')"));
        TSp_SpecialPriceDlg dlg;
        dlg.ensureCreated();
        dlg.ItemCode = QStringLiteral("YL01");
        dlg.ItemName = QStringLiteral("矿泉水");
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("项目【矿泉水】-特价设置"));
        // The dialog's OK button is hidden; rows are added with btnAdd and saved with btn2.
        QVERIFY(!dlg.btnOK->isVisible());
        QCOMPARE(dlg.qrySpecialPrice->rowCount(), 1);
        BoxRecorder boxes;
        dlg.btnAdd->click();
        QCOMPARE(dlg.qrySpecialPrice->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        dlg.qrySpecialPrice->setValue(QStringLiteral("StartTime"), start);
        dlg.qrySpecialPrice->setValue(QStringLiteral("EndTime"), end);
        dlg.qrySpecialPrice->setValue(QStringLiteral("Price8"), 30);
        dlg.btn2->click();
        // Gathers the boxes in the order shown, to compare reason and summary together.
        QStringList shown;
        for (const common::BoxRequest &b : boxes.boxes())
            shown << b.text;
        QCOMPARE(shown, texts);
        const bool saved = texts.constLast() == u"保存成功!";
        QCOMPARE(dlg.qrySpecialPrice->isEditing(), !saved);
        // YL01 starts with one window, so a save makes two and a refusal leaves one.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SpecialPrice WHERE ItemCode = 'YL01'")), saved ? 2 : 1);
        if (saved) // stored as typed
            QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT EndTime FROM Sp_SpecialPrice WHERE ItemCode = 'YL01' AND StartTime = '22:00'"))),
                     QStringLiteral("02:00"));
    }

    void boundItemChecks_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("gift item") << "YL02" << 2 << "保存成功!";
        // Only 0 is refused as a quantity; -1 is stored.
        QTest::newRow("negative quantity") << "YL02" << -1 << "保存成功!";
        QTest::newRow("quantity 0") << "YL02" << 0 << "请输入数量!";
        // YL01 is already bound to the package by the row the test seeds.
        QTest::newRow("gift item twice") << "YL01" << 1 << "[YL01]不能建立重复数据,请查证!";
    }
    // Adds a bound item through the picker, changes its quantity and saves, then deletes the
    // seeded one. The same run thus covers the delete after both a successful and a refused save.
    void boundItemChecks()
    {
        QFETCH(QString, bound);
        QFETCH(int, number);
        QFETCH(QString, text);
        db().run(QStringLiteral("INSERT INTO Sp_ItemBinding (ItemCode, BindItemCode, UnitCode, Number, isStop) VALUES ('FW02', 'YL01', '01', 1, 'n')"));
        TSp_ItemBindingDlg dlg;
        dlg.ensureCreated();
        dlg.ItemCode = QStringLiteral("FW02");
        dlg.ItemName = QStringLiteral("套餐");
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("项目【套餐】-绑定赠送"));
        QCOMPARE(dlg.qryHead->row(0).text(QStringLiteral("BindItemName")), QStringLiteral("矿泉水"));
        QCOMPARE(dlg.qryHead->row(0).text(QStringLiteral("UnitName")), QStringLiteral("瓶"));
        ModalScript dialogs;
        // Stands in for the user in the dialog that btnAdd opens, and has to be in place first
        // because the click does not return until that dialog closes. Anything but a picker in
        // gift mode is rejected, so no item would be taken over.
        dialogs.then([&](QDialog &d) {
            auto *picker = qobject_cast<TPub_ItemChoiceDlg *>(&d);
            if (!picker || picker->Mode != u"BDZS")
                return int(QDialog::Rejected);
            // Fills the picker's result fields directly, which also lets the test choose YL01 a
            // second time.
            picker->ItemCode = bound;
            picker->ItemName = QStringLiteral("赠品");
            picker->UnitCode = QStringLiteral("01");
            picker->UnitName = QStringLiteral("瓶");
            return int(QDialog::Accepted);
        });
        BoxRecorder boxes;
        dlg.btnAdd->click();
        QCOMPARE(dialogs.shown(), 1);
        // A picked item starts with quantity 1 until the case overwrites it.
        QCOMPARE(dlg.qryHead->current().integer(QStringLiteral("Number")), 1);
        dlg.qryHead->setValue(QStringLiteral("Number"), number);
        dlg.btn2->click();
        // The first box gives the reason. On a refusal the general failure follows as the last
        // one, checked below.
        QCOMPARE(boxes.boxes().value(0).text, text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_ItemBinding WHERE ItemCode = 'FW02'")), saved ? 2 : 1);
        if (!saved)
            QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));

        // Deleting asks first.
        boxes.clear();
        // Ends any edit left by a refused save, so the delete starts from the same state in all
        // cases. Row 0 is the seeded YL01.
        dlg.qryHead->cancel();
        dlg.qryHead->setReadOnly(true);
        QVERIFY(dlg.qryHead->setCurrentRow(0));
        dlg.btnDel->click(); // answered No
        QCOMPARE(boxes.lastText(), QStringLiteral("是否删除此数据？"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_ItemBinding WHERE ItemCode = 'FW02' AND BindItemCode = 'YL01'")), 1);
        // The first click was declined and must leave the row in place. The second one is accepted
        // and must remove it.
        boxes.answer(true);
        dlg.btnDel->click();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_ItemBinding WHERE ItemCode = 'FW02' AND BindItemCode = 'YL01'")), 0);
    }

    // Desk A deletes an item type while desk B saves a new item of that type: the use test
    // and the write hold their locks, so one of them wins and no item loses its type.
    void typeDeleteAgainstItemSave()
    {
        // The race needs two writing transactions open at once, which SQLite does not allow.
        if (testsupport::engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("SQLite serialises writing transactions");
        db().run(QStringLiteral("DELETE FROM Sp_ItemDetail WHERE ItemTypeCode = '02'"));
        // Which desk gets the lock first depends on timing, so several rounds give both orders a
        // chance.
        for (int round = 0; round < 6; ++round) {
            db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('T9', '临时', 'n', 90)"));
            // Both desks' work may run at the same time, so the counters are atomic.
            QAtomicInt deleted = 0, saved = 0;
            // Failures inside the desks are collected and checked after both have finished, not
            // asserted within the callback.
            const QStringList failures = s->database->runDesks(2, [&](const db::Database &desk, int n) {
                db::Transaction tx(desk);
                if (n == 0) {
                    // The lock is taken before the use test and held until the commit. Tested
                    // without it, the type could look unused while the other desk was about to
                    // store an item of it.
                    goods::lockCode(desk, QStringLiteral("Sp_ItemType"), QStringLiteral("ItemTypeCode"), QStringLiteral("T9"));
                    if (!desk.hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemTypeCode = 'T9'"))) {
                        desk.run(QStringLiteral("DELETE FROM Sp_ItemType WHERE ItemTypeCode = 'T9'"));
                        deleted.fetchAndAddOrdered(1);
                    }
                } else if (goods::lockCode(desk, QStringLiteral("Sp_ItemType"), QStringLiteral("ItemTypeCode"), QStringLiteral("T9"))) {
                    // Reached only if lockCode() reports the type as present. When the delete
                    // commits first, it must return false here, or the new item would be left
                    // without a type. The round number makes the codes N0 to N5 distinct.
                    desk.run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode) VALUES ('T9', ?, '新', '01')"),
                             {QStringLiteral("N%1").arg(round)});
                    saved.fetchAndAddOrdered(1);
                }
                tx.commit();
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            // Delete first gives 1 + 0, because the save finds no type. Save first gives 0 + 1,
            // because the delete finds the item. A sum of 2 would mean both went through, 0 that
            // neither did.
            QCOMPARE(deleted.loadRelaxed() + saved.loadRelaxed(), 1);
            // Counts the items whose type no longer exists, over the whole table and independently
            // of the counters.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_ItemDetail d WHERE NOT EXISTS "
                                          "(SELECT 1 FROM Sp_ItemType t WHERE t.ItemTypeCode = d.ItemTypeCode)")),
                     0);
            // Clears whatever the winner left, items before their type, so the next round can
            // insert T9 again.
            db().run(QStringLiteral("DELETE FROM Sp_ItemDetail WHERE ItemTypeCode = 'T9'"));
            db().run(QStringLiteral("DELETE FROM Sp_ItemType WHERE ItemTypeCode = 'T9'"));
        }
    }
};

ZUR_TEST_MAIN(tst_items)
#include "tst_items.moc"
