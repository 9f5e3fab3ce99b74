/*
 * Tests the supplier price lists, a header grid with a line grid below it, through the form and
 * against a real database. One set of actions serves both grids and works on the active data set,
 * so tests choose a list with onList(), a grid with use(), and then trigger. An audit stamps the
 * header with a user and a time, and from then on header and lines are locked. Several tests open
 * a second connection to change a list behind the form's back, which shows that the database
 * decides and not the rows the form has loaded.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_SupPrice.h"
#include "workstation/shell/UntDoHelp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QMutex>
#include <QToolTip>

using namespace testsupport;
using namespace workstation;

// "供应商报价": price lists with their lines, the locks of audited lists and the audit by stamping.
class tst_supplierprices : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session so that it is destroyed before the database it works on.
    std::unique_ptr<TSp_SupPricefrm> w;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    // Asks the database rather than the form's rows, so it shows what was really stored, including
    // a stamp set by another desk. An empty result means not audited.
    QString shUser(const QString &number)
    {
        return db::value::trimmed(db().scalar(QStringLiteral("SELECT shUser FROM Sp_SupPrice WHERE vouCode = ?"), {number}));
    }
    bool onList(const QString &number) { return w->MainData->locate({QStringLiteral("vouCode")}, {number}); }
    // Waits until the focus change has reached ActiveDataSet, because the toolbar actions depend
    // on it. Any grid other than DataGrid is taken to be the line grid.
    bool use(common::DataGrid *grid)
    {
        grid->setFocus();
        common::DataSet *ds = grid == w->DataGrid ? w->MainData : w->qryDetail;
        return QTest::qWaitFor([&] { return w->ActiveDataSet == ds; });
    }
    // Gives the numbers in the data set's row order, so comparisons check the sorting as well as
    // the filter.
    QStringList listed()
    {
        QStringList numbers;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            numbers << w->MainData->row(r).text(QStringLiteral("vouCode"));
        return numbers;
    }
    // Records the first column of the pick-list shown and chooses the row of a code (or cancels).
    static void offer(ModalScript &dialogs, QStringList &offered, const QString &choose = QString())
    {
        // The script runs later, when the dialog opens, so the caller's list is held by reference
        // and must outlive it, while the code is copied. Numbers are appended; a caller that
        // offers twice clears the list between.
        dialogs.then([&offered, choose](QDialog &d) {
            // Casting to a reference throws if some other dialog opens, so a wrong dialog can't
            // pass for a pick-list.
            auto &help = dynamic_cast<TDoHelp_frm &>(d);
            for (int r = 0; r < help.MainSource->rowCount(); ++r)
                offered << help.MainSource->row(r).text(0);
            // A code that isn't in the list cancels the dialog just as an empty one does, so the
            // checks after the click then find nothing chosen.
            if (choose.isEmpty() || !help.MainSource->locate({help.MainSource->field(0).name()}, {choose}))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10)"));
        // OrderID puts A02 (10) before A01 (20), so a sort by code would show up as the wrong
        // order. F01 has isJRKC 'n' and therefore must not be accepted on a price list.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isJRKC, OrderID) VALUES "
                                "('01', 'A01', '矿泉水', '01', 3.50, 'y', 20), ('01', 'A02', '可乐', '01', 5, 'y', 10),"
                                "('01', 'F01', '毛巾服务', '01', 8, 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_supType (supTypeCode, supTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10)"));
        // S02 is stopped: it may be typed but isn't offered when a header is edited.
        db().run(QStringLiteral("INSERT INTO Sp_Supplier (supCode, supName, supTypeCode, isStop, OrderID) VALUES "
                                "('S01', '水厂', '01', 'n', 10), ('S02', '旧厂', '01', 'y', 20)"));
        // BJ002 is the audited list, with both user and time set; the other two are open. The
        // dates rise with the numbers, so newest first means BJ003, BJ002, BJ001.
        db().run(QStringLiteral("INSERT INTO Sp_SupPrice (vouCode, quoteDate, supCode, CreateUser, shUser, shdate) VALUES "
                                "('BJ001', '2024-03-01', 'S01', 'admin', '', NULL),"
                                "('BJ002', '2024-03-02', 'S01', 'admin', 'admin', '2024-03-02 09:00:00'),"
                                "('BJ003', '2024-03-03', 'S01', 'admin', '', NULL)"));
        // BJ003 gets no lines, which the tests use for a list that can't be audited yet and whose
        // number may still change.
        db().run(QStringLiteral("INSERT INTO Sp_SupPriceDetail (vouCode, ItemCode, price, Minimum) VALUES "
                                "('BJ001', 'A01', 3, 0), ('BJ001', 'A02', 4, 12), ('BJ002', 'A01', 2.80, 24)"));
        // Created after the rows are in, because the form loads its lists when it opens.
        w.reset(createForm<TSp_SupPricefrm>());
        w->show();
        w->activateWindow();
        // Without an active window setFocus would have no effect and use() would time out.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void opensNewestFirstWithTheLinesOfTheCurrentList()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("供应商报价"));
        QCOMPARE(listed(), (QStringList{QStringLiteral("BJ003"), QStringLiteral("BJ002"), QStringLiteral("BJ001")}));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：3"));
        // The newest list, BJ003, is current after opening and has no lines.
        QCOMPARE(w->qryDetail->rowCount(), 0);
        QVERIFY(!w->GImg->isVisible());
        QVERIFY(!w->G3->isVisible());
        // The audited list: red on the tooltip colour, the seal, its line.
        QVERIFY(onList(QStringLiteral("BJ002")));
        // Row 1 is BJ002, given the order checked above.
        QCOMPARE(w->DataGrid->rowTextColour(1), QColor(Qt::red));
        QCOMPARE(w->DataGrid->rowBackground(1), QToolTip::palette().color(QPalette::ToolTipBase));
        // An invalid colour means that the row has none of its own and the grid's default applies.
        QCOMPARE(w->DataGrid->rowTextColour(0), QColor());
        // The seal lies inside the hidden header editor, so isVisible() would be false in either
        // case. isVisibleTo() tells whether it would show once the editor does.
        QVERIFY(w->GImg->isVisibleTo(w->G3));
        QCOMPARE(w->qryDetail->rowCount(), 1);
        QCOMPARE(w->cxgrdDetail->footerText(QStringLiteral("ItemCode")), QStringLiteral("行数：1"));
        QCOMPARE(w->lblshUser->text(), QStringLiteral("admin"));
        // Lines in the items' order, with their names.
        QVERIFY(onList(QStringLiteral("BJ001")));
        QVERIFY(!w->GImg->isVisibleTo(w->G3));
        // A02 comes first because its item has the lower OrderID, 10 against 20, although A01 was
        // inserted first.
        QCOMPARE(w->qryDetail->row(0).text(QStringLiteral("ItemCode")), QStringLiteral("A02"));
        QCOMPARE(w->qryDetail->row(0).text(QStringLiteral("ItemName")), QStringLiteral("可乐"));
        QCOMPARE(w->qryDetail->row(0).text(QStringLiteral("UnitName")), QStringLiteral("瓶"));
        // A double click shows the header editor; the back button hides it.
        w->DataGridDBTableView1DblClick();
        QVERIFY(w->G3->isVisible());
        w->btnBack->click();
        QVERIFY(!w->G3->isVisible());
    }

    void newListAndTheNumberButton()
    {
        BoxRecorder boxes;
        QVERIFY(use(w->DataGrid));
        w->actInset->trigger();
        QVERIFY(w->G3->isVisible());
        const common::Record r = w->MainData->current();
        // Compared with the shared clock and not with the local date, since that is where the
        // default comes from.
        QCOMPARE(r.date(QStringLiteral("quoteDate")), common::clock::today());
        QCOMPARE(r.text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        QVERIFY(r.text(QStringLiteral("vouCode")).isEmpty());
        // With date and user filled in by default and the supplier set here, the number is the one
        // thing left to complain about.
        w->MainData->setValue(QStringLiteral("supCode"), QStringLiteral("S01"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入报价单号!"));
        // A line waits for the header to be saved.
        QVERIFY(use(w->cxgrdDetail));
        w->actInset->trigger();
        // The header has no number yet, so a line would have nothing to belong to. The header
        // stays in edit, and the test goes on with it.
        QCOMPARE(boxes.lastText(), QStringLiteral("请先增加主表!"));
        QVERIFY(!w->qryDetail->isEditing());
        // The number button draws only into a blank box.
        w->MainData->setValue(QStringLiteral("vouCode"), QStringLiteral("  "));
        // The box holds two spaces, which count as blank, so this click draws a number; the second
        // click finds it filled and must leave it alone.
        w->btnvouCode->click();
        const QString drawn = w->MainData->current().text(QStringLiteral("vouCode"));
        QVERIFY(drawn.startsWith(QStringLiteral("BJ")));
        w->btnvouCode->click();
        QCOMPARE(w->MainData->current().text(QStringLiteral("vouCode")), drawn);
        // The attempt to add a line left the detail active, and a save now would go there instead
        // of to the header.
        QVERIFY(use(w->DataGrid));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPrice WHERE vouCode = '%1' AND supCode = 'S01'").arg(drawn)), 1);
    }

    void headerChecks_data()
    {
        QTest::addColumn<QString>("editNumber"); // "" adds
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("text");
        QTest::newRow("no number") << "" << "" << true << "S01" << "请输入报价单号!";
        QTest::newRow("no date") << "" << "BJ009" << false << "S01" << "请输入日期!";
        QTest::newRow("no supplier") << "" << "BJ009" << true << "" << "请输入供应商!";
        // Typing a supplier checks that the code exists, not that it is in use: S77 is refused
        // here, while the stopped S02 is saved in the next row.
        QTest::newRow("unknown supplier") << "" << "BJ009" << true << "S77" << "供应商编码[S77]不存在,请查证!";
        QTest::newRow("stopped supplier typed") << "" << "BJ009" << true << "S02" << "保存成功!";
        QTest::newRow("duplicate on insert") << "" << "BJ001" << true << "S01" << "[BJ001]不能建立重复数据,请查证!";
        // The duplicate check must leave out the row being edited, or no list could be saved under
        // its own number.
        QTest::newRow("own number on edit") << "BJ003" << "BJ003" << true << "S01" << "保存成功!";
        QTest::newRow("duplicate on edit") << "BJ003" << "BJ001" << true << "S01" << "[BJ001]不能建立重复数据,请查证!";
        // The number ties lines to their header, so it may change while there are no lines, as for
        // BJ003. BJ001 has two and is refused in the next row.
        QTest::newRow("number of a list without lines") << "BJ003" << "BJ009" << true << "S01" << "保存成功!";
        QTest::newRow("number of a list with lines") << "BJ001" << "BJ009" << true << "S01" << "单据已有明细,不能修改单号!";
    }
    void headerChecks()
    {
        QFETCH(QString, editNumber);
        QFETCH(QString, number);
        QFETCH(bool, dated);
        QFETCH(QString, supplier);
        QFETCH(QString, text);
        BoxRecorder boxes;
        QVERIFY(use(w->DataGrid));
        if (editNumber.isEmpty()) {
            w->actInset->trigger();
        } else {
            QVERIFY(onList(editNumber));
            w->actEdit->trigger();
        }
        // Makes sure the action took effect, so that a later refusal comes from the save.
        QVERIFY(w->MainData->isEditing());
        w->MainData->setValue(QStringLiteral("vouCode"), number);
        // A new header comes with today's date and an edited one with its stored date, so leaving
        // the date out means clearing it.
        if (!dated)
            w->btnquoteDateClear->click();
        w->MainData->setValue(QStringLiteral("supCode"), supplier);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(w->MainData->isEditing(), !saved);
        // One row is expected after a save, and also after a refusal for BJ001, because the seeded
        // BJ001 of S01 matches the same condition. Any other refused number must not be there:
        // BJ009 gives 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPrice WHERE vouCode = '%1' AND supCode = '%2'").arg(number, supplier)),
                 saved || number == u"BJ001" ? 1 : 0);
        // Whatever happened to the header, the two seeded lines must still be found under BJ001.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPriceDetail WHERE vouCode = 'BJ001'")), 2);
    }

    void lineChecks_data()
    {
        QTest::addColumn<QString>("editItem"); // "" adds
        QTest::addColumn<QString>("item");
        // A variant, so that a missing price can be told from a price of 0: the first is refused,
        // the second is saved.
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("no item") << "" << "" << QVariant(1) << "请输入项目编码!";
        QTest::newRow("unknown item") << "" << "Z99" << QVariant(1) << "项目编码[Z99]不存在,请查证!";
        // F01 exists, but as an item kept out of stock it gets the same message as an unknown
        // code.
        QTest::newRow("not a stock item") << "" << "F01" << QVariant(1) << "项目编码[F01]不存在,请查证!";
        QTest::newRow("no price") << "" << "A01" << QVariant() << "请输入价格!";
        QTest::newRow("duplicate on insert") << "" << "A01" << QVariant(1) << "[A01]不能建立重复数据,请查证!";
        QTest::newRow("own item on edit") << "A01" << "A01" << QVariant(0) << "保存成功!";
        // BJ001 already has a line for A02, so turning A01 into it would list one item twice.
        QTest::newRow("item of another line") << "A01" << "A02" << QVariant(1) << "[A02]不能建立重复数据,请查证!";
    }
    void lineChecks()
    {
        QFETCH(QString, editItem);
        QFETCH(QString, item);
        QFETCH(QVariant, price);
        QFETCH(QString, text);
        BoxRecorder boxes;
        QVERIFY(onList(QStringLiteral("BJ001")));
        QVERIFY(use(w->cxgrdDetail));
        if (editItem.isEmpty()) {
            w->actInset->trigger();
            // The new line takes its number from the current header; nothing in the test sets it.
            QCOMPARE(w->qryDetail->current().text(QStringLiteral("vouCode")), QStringLiteral("BJ001"));
            QCOMPARE(w->qryDetail->current().money(QStringLiteral("Minimum")), db::Money());
        } else {
            QVERIFY(w->qryDetail->locate({QStringLiteral("ItemCode")}, {editItem}));
            w->actEdit->trigger();
        }
        QVERIFY(w->qryDetail->isEditing());
        w->qryDetail->setValue(QStringLiteral("ItemCode"), item);
        // On an insert this also overrides whatever price the line had, so the null variant really
        // leaves it empty.
        w->qryDetail->setValue(QStringLiteral("price"), price);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        // Every refusal keeps the line in edit with the user's input; a save ends it.
        QCOMPARE(w->qryDetail->isEditing(), text != u"保存成功!");
    }

    void itemPickerOffersStockItemsAtTheirPrice()
    {
        QVERIFY(onList(QStringLiteral("BJ003")));
        QVERIFY(use(w->cxgrdDetail));
        w->actInset->trigger();
        ModalScript dialogs;
        QStringList offered;
        // Set up before the click, because the click opens a modal dialog and doesn't return until
        // that has been closed.
        offer(dialogs, offered, QStringLiteral("A01"));
        w->edtItemCode.button->click();
        // F01 is missing as it isn't a stock item, and the rest follow OrderID, not the code.
        QCOMPARE(offered, (QStringList{QStringLiteral("A02"), QStringLiteral("A01")}));
        const common::Record r = w->qryDetail->current();
        // The descriptive columns are filled as soon as the item is chosen, before anything is
        // saved.
        QCOMPARE(r.text(QStringLiteral("ItemName")), QStringLiteral("矿泉水"));
        QCOMPARE(r.text(QStringLiteral("UnitName")), QStringLiteral("瓶"));
        QCOMPARE(r.text(QStringLiteral("ItemTypeName")), QStringLiteral("饮料"));
        // The item's own price of 3.50 is proposed. Money counts 10000 units to one, so 3.50 is
        // 35000.
        QCOMPARE(r.money(QStringLiteral("price")), db::Money::fromUnits(35000));
        BoxRecorder boxes;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
    }

    void headerPickers()
    {
        // One row in use, one stopped and one whose flag is NULL. The picker must offer just the
        // first, so a missing flag doesn't count as in use.
        db().run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, isStop, OrderID) VALUES "
                                "('ZP', '支票', 'n', 8), ('OLD', '旧方式', 'y', 9), ('NUL', '空标记', NULL, 9)"));
        ModalScript dialogs;
        QStringList offered;
        // Browsing: the pickers do nothing.
        w->edtsupCode.button->click();
        QCOMPARE(dialogs.shown(), 0);
        QVERIFY(onList(QStringLiteral("BJ003")));
        // The header has to be active, or the edit action would open a line and the header pickers
        // would go on doing nothing.
        QVERIFY(use(w->DataGrid));
        w->actEdit->trigger();
        offer(dialogs, offered, QStringLiteral("ZP"));
        w->edtCheckOutTypeCode.button->click();
        QVERIFY(offered.contains(QStringLiteral("ZP")));
        QVERIFY(offered.contains(QStringLiteral("Cash")));
        // The first two types are kept off the list for a price list's payment; OLD and NUL fall
        // out through their isStop value.
        for (const char *left : {"JiCiCard", "ShiDuanCard", "OLD", "NUL"})
            QVERIFY2(!offered.contains(QString::fromLatin1(left)), left);
        QCOMPARE(w->MainData->current().text(QStringLiteral("CheckoutTypeName")), QStringLiteral("支票"));
        // The script appends to the list, so codes from the payment picker would spoil the exact
        // comparison below.
        offered.clear();
        offer(dialogs, offered, QStringLiteral("S01"));
        w->edtsupCode.button->click();
        QCOMPARE(offered, QStringList{QStringLiteral("S01")}); // not the stopped supplier
        BoxRecorder boxes;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The query panel's supplier list shows every supplier.
        offered.clear();
        // No code is given, so the dialog is cancelled after its rows have been recorded.
        offer(dialogs, offered);
        w->edtGYSMC.button->click();
        // Old lists may belong to a stopped supplier, so a search has to be able to name S02,
        // which the header's picker leaves out.
        QCOMPARE(offered, (QStringList{QStringLiteral("S01"), QStringLiteral("S02")}));
    }

    void queryPanel()
    {
        // None of the seeded lists has a payment type, so one is set directly to give the filter
        // something to find.
        db().run(QStringLiteral("UPDATE Sp_SupPrice SET CheckoutTypeCode = 'Cash' WHERE vouCode = 'BJ001'"));
        w->edtFKFS.code->setText(QStringLiteral("Cash"));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{QStringLiteral("BJ001")});
        QCOMPARE(w->MainData->current().text(QStringLiteral("CheckoutTypeName")), QStringLiteral("现金"));
        // The lines follow the new current row after a query: BJ001 has two, while the list shown
        // before had none.
        QCOMPARE(w->qryDetail->rowCount(), 2);
        // Conditions add up, so each one is taken back before the next is tried; otherwise a
        // leftover would narrow the result.
        w->edtFKFS.code->clear();
        w->dtpBJRQ1->setDate(QDate(2024, 3, 2));
        // The date counts just while its box is ticked. The lower bound is inclusive: BJ002, dated
        // 2 March itself, stays in and BJ001 of 1 March drops out.
        w->dtpBJRQ1->setChecked(true);
        w->actOKExecute();
        QCOMPARE(listed(), (QStringList{QStringLiteral("BJ003"), QStringLiteral("BJ002")}));
        w->dtpBJRQ1->setChecked(false);
        w->dtpSHRQ2->setDate(QDate(2024, 3, 2));
        w->dtpSHRQ2->setChecked(true);
        w->actOKExecute();
        // The upper bound covers the whole day, since BJ002 was audited at 09:00 on 2 March. Lists
        // without an audit time don't match.
        QCOMPARE(listed(), QStringList{QStringLiteral("BJ002")});
        w->dtpSHRQ2->setChecked(false);
        w->edtSHYH.code->setText(QStringLiteral("admin"));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{QStringLiteral("BJ002")});
    }

    // The locks of an audited list, through the toolbar and through the shortcuts.
    void locksOfAnAuditedList_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<QString>("text");
        // Runs the five cases twice, giving ten rows, because a shortcut reaches the form by
        // another way than a trigger and must meet the same lock.
        for (bool shortcut : {false, true}) {
            const char *how = shortcut ? " by shortcut" : "";
            QTest::addRow("edit header%s", how) << false << "actEdit" << shortcut << "已审核不能编辑";
            QTest::addRow("delete header%s", how) << false << "actDelete" << shortcut << "已审核不能删除";
            QTest::addRow("edit line%s", how) << true << "actEdit" << shortcut << "已审核不能编辑";
            QTest::addRow("delete line%s", how) << true << "actDelete" << shortcut << "已审核不能删除";
            QTest::addRow("new line%s", how) << true << "actInset" << shortcut << "已审核不能新增";
        }
    }
    void locksOfAnAuditedList()
    {
        QFETCH(bool, lines);
        QFETCH(QString, action);
        QFETCH(bool, shortcut);
        QFETCH(QString, text);
        BoxRecorder boxes;
        // Were the form to ask before looking at the lock, this Yes would let the deletion through
        // and the counts below would show it.
        boxes.answer(true);
        QVERIFY(onList(QStringLiteral("BJ002")));
        common::DataGrid *grid = lines ? w->cxgrdDetail : w->DataGrid;
        QVERIFY(use(grid));
        // Found by object name, so the names in the data rows must match those of the form's
        // actions.
        auto *a = w->findChild<QAction *>(action);
        if (shortcut)
            QTest::keySequence(grid, a->shortcut());
        else
            a->trigger();
        QCOMPARE(boxes.lastText(), text);
        // Checks both data sets, as neither header nor line may have gone into edit, whichever
        // grid was active.
        QVERIFY(!w->MainData->isEditing() && !w->qryDetail->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPriceDetail WHERE vouCode = 'BJ002'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPrice WHERE vouCode = 'BJ002'")), 1);
    }

    void auditAndUnaudit()
    {
        BoxRecorder boxes;
        // Without lines.
        QVERIFY(onList(QStringLiteral("BJ003")));
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请增加明细数据!"));
        QCOMPARE(shUser(QStringLiteral("BJ003")), QString());
        // While a line is in edit nothing happens.
        QVERIFY(onList(QStringLiteral("BJ001")));
        QVERIFY(use(w->cxgrdDetail));
        w->actEdit->trigger();
        // Starts the count from zero, so that even a single box during the edit is noticed.
        boxes.clear();
        // Calls the handler directly, since trigger() does nothing on a disabled action and would
        // then prove nothing about the handler's own check.
        w->actShenHeExecute();
        QCOMPARE(boxes.count(), 0);
        // Ends the edit, without which the audits that follow would go on being ignored.
        w->actCancel->trigger();
        // No to the question.
        w->actShenHe->trigger();
        // No answer was prepared, and the question then counts as declined, so the list stays
        // unstamped.
        QCOMPARE(boxes.lastText(), QStringLiteral("是否审核此信息？"));
        QCOMPARE(shUser(QStringLiteral("BJ001")), QString());
        boxes.answer(true);
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("审核成功!"));
        QCOMPARE(shUser(QStringLiteral("BJ001")), QStringLiteral("admin"));
        // User and time are stamped together; the un-audit at the end has to clear both.
        QVERIFY(!db().scalar(QStringLiteral("SELECT shdate FROM Sp_SupPrice WHERE vouCode = 'BJ001'")).isNull());
        // The query puts the form back on its first row, BJ003, so BJ001 must be located again
        // before each further step.
        QCOMPARE(w->MainData->currentRow(), 0); // queried again
        QVERIFY(onList(QStringLiteral("BJ001")));
        QVERIFY(w->GImg->isVisibleTo(w->G3));
        w->actShenHe->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核!"));
        // Un-audit.
        QVERIFY(onList(QStringLiteral("BJ003")));
        w->actFanShen->trigger();
        // BJ003 was never audited, so there is nothing to take back and no question is asked
        // first.
        QCOMPARE(boxes.lastText(), QStringLiteral("未审核!"));
        QVERIFY(onList(QStringLiteral("BJ001")));
        boxes.answer(true);
        w->actFanShen->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("反审核成功!"));
        QCOMPARE(shUser(QStringLiteral("BJ001")), QString());
        QVERIFY(db().scalar(QStringLiteral("SELECT shdate FROM Sp_SupPrice WHERE vouCode = 'BJ001'")).isNull());
    }

    // What another desk did since this one read the list decides.
    void anotherDeskActedFirst_data()
    {
        QTest::addColumn<QString>("other"); // what the other desk does to BJ001
        QTest::addColumn<QString>("text");
        // An empty stamp and "-" differ: the first means the list is still there but not audited,
        // the second that its row no longer exists.
        QTest::addColumn<QString>("stamp"); // BJ001's auditor afterwards; "-" gone
        QTest::newRow("audited it") << "audit" << "已审核!" << "desk2";
        // Just the header goes, its lines stay behind, so the failure is reported for the missing
        // header and not for missing lines.
        QTest::newRow("deleted it") << "delete" << "审核失败!" << "-";
        QTest::newRow("deleted its lines") << "empty" << "请增加明细数据!" << "";
    }
    void anotherDeskActedFirst()
    {
        QFETCH(QString, other);
        QFETCH(QString, text);
        QFETCH(QString, stamp);
        QVERIFY(onList(QStringLiteral("BJ001")));
        // A connection of its own, so its changes reach the form's desk only through the database.
        db::Database desk2 = s->database->connect(QStringLiteral("desk2"));
        if (other == u"audit")
            QCOMPARE(db::stamping::audit(desk2, {QStringLiteral("Sp_SupPrice"), QStringLiteral("Sp_SupPriceDetail")}, QStringLiteral("BJ001"),
                                     QStringLiteral("desk2")),
                     db::stamping::Outcome::Done);
        else if (other == u"delete")
            desk2.run(QStringLiteral("DELETE FROM Sp_SupPrice WHERE vouCode = 'BJ001'"));
        else
            desk2.run(QStringLiteral("DELETE FROM Sp_SupPriceDetail WHERE vouCode = 'BJ001'"));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actShenHe->trigger();
        // The form's copy still shows an open list with two lines, and the question was answered
        // Yes, so this message can come only from a look at the database at the time of the audit.
        QCOMPARE(boxes.lastText(), text);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPrice WHERE vouCode = 'BJ001'")), stamp == u"-" ? 0 : 1);
        if (stamp != u"-")
            QCOMPARE(shUser(QStringLiteral("BJ001")), stamp);
    }

    // A line or header in edit on this desk while another desk audits: the save is refused.
    void editRefusedOnceAnotherDeskAudited_data()
    {
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("text");
        QTest::newRow("line edited") << true << false << "已审核不能编辑";
        QTest::newRow("line added") << true << true << "已审核不能新增";
        QTest::newRow("header edited") << false << false << "已审核不能编辑";
    }
    void editRefusedOnceAnotherDeskAudited()
    {
        QFETCH(bool, line);
        QFETCH(bool, adding);
        QFETCH(QString, text);
        QVERIFY(onList(QStringLiteral("BJ001")));
        QVERIFY(use(line ? w->cxgrdDetail : w->DataGrid));
        BoxRecorder boxes;
        if (adding) {
            w->actInset->trigger();
            // A01 is on BJ001 already, so this save would also fail as a duplicate. That the audit
            // message appears shows that the lock is checked first.
            w->qryDetail->setValue(QStringLiteral("ItemCode"), QStringLiteral("A01"));
        } else {
            w->actEdit->trigger();
        }
        common::DataSet *ds = line ? w->qryDetail : w->MainData;
        // The edit has to be open before the other desk audits; afterwards the case would be that
        // of locksOfAnAuditedList.
        QVERIFY(ds->isEditing());
        if (line)
            ds->setValue(QStringLiteral("price"), 9);
        else
            ds->setValue(QStringLiteral("Memo"), QStringLiteral("改"));
        db::Database desk2 = s->database->connect(QStringLiteral("desk2"));
        QCOMPARE(db::stamping::audit(desk2, {QStringLiteral("Sp_SupPrice"), QStringLiteral("Sp_SupPriceDetail")}, QStringLiteral("BJ001"),
                                 QStringLiteral("desk2")),
                 db::stamping::Outcome::Done);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        // The refused row stays in edit and keeps its input, although it can't be saved while the
        // audit stands.
        QVERIFY(ds->isEditing());
        // The seeded prices are 3 and 4, so a 9 could come only from the refused line.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPriceDetail WHERE vouCode = 'BJ001' AND price = 9")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPrice WHERE Memo = '改'")), 0);
    }

    // Two desks stamp the same list at the same moment and exactly one may succeed. The form isn't
    // involved: the rule has to hold in the stamping itself, as each desk's own check could pass
    // before the other has written.
    void bothDesksAuditAtOnce()
    {
        QStringList outcomes;
        // Guards outcomes, which both desks append to while they run side by side.
        QMutex lock;
        // How the two overlap differs from run to run, so several rounds give a collision more
        // chances to show.
        for (int round = 0; round < 4; ++round) {
            // Opens the list again, or from the second round on both desks would find it audited.
            db().run(QStringLiteral("UPDATE Sp_SupPrice SET shUser = '', shdate = NULL WHERE vouCode = 'BJ001'"));
            outcomes.clear();
            const QStringList failures = s->database->runDesks(2, [&](const db::Database &desk, int n) {
                const auto outcome = db::stamping::audit(desk, {QStringLiteral("Sp_SupPrice"), QStringLiteral("Sp_SupPriceDetail")},
                                                     QStringLiteral("BJ001"), QStringLiteral("desk%1").arg(n));
                // Taken after the audit has returned; locking earlier would make the desks wait
                // for each other and remove the race under test.
                QMutexLocker guard(&lock);
                outcomes << (outcome == db::stamping::Outcome::Done ? QStringLiteral("done")
                             : outcome == db::stamping::Outcome::AlreadyAudited ? QStringLiteral("already")
                                                                             : QStringLiteral("other"));
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            // Either desk may finish first, so the pair is sorted before it is compared.
            outcomes.sort();
            QCOMPARE(outcomes, (QStringList{QStringLiteral("already"), QStringLiteral("done")}));
        }
    }

    void deletingAHeaderTakesItsLines()
    {
        BoxRecorder boxes;
        QVERIFY(onList(QStringLiteral("BJ001")));
        QVERIFY(use(w->DataGrid));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPrice WHERE vouCode = 'BJ001'")), 0);
        // Looks for lines without a header in the whole table, so it also catches lines of another
        // list left alone by mistake.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPriceDetail d WHERE NOT EXISTS "
                                      "(SELECT 1 FROM Sp_SupPrice h WHERE h.vouCode = d.vouCode)")),
                 0);
        // Three lists less BJ001; the form has dropped the row without being queried again.
        QCOMPARE(w->MainData->rowCount(), 2);
        // A line alone.
        db().run(QStringLiteral("UPDATE Sp_SupPrice SET shUser = '' WHERE vouCode = 'BJ002'"));
        // The stamp was removed behind the form's back, so it queries again to see BJ002 as open
        // before the line is deleted.
        w->actOKExecute();
        QVERIFY(onList(QStringLiteral("BJ002")));
        QVERIFY(use(w->cxgrdDetail));
        boxes.answer(true);
        w->actDelete->trigger();
        // Deleting with the line grid active removes the line and leaves its header in place.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_SupPriceDetail WHERE vouCode = 'BJ002'")), 0);
        // The whole module cleared: lines, lists and suppliers with the items.
        db::proc::call(db(), QStringLiteral("Pro_ClearTableData"), {QStringLiteral("SP")});
        // BJ002 and BJ003 still name supplier S01 at this point, so the procedure has to cope with
        // lists that refer to the suppliers it clears.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_Supplier")), 0);
    }
};

ZUR_TEST_MAIN(tst_supplierprices)
#include "tst_supplierprices.moc"
