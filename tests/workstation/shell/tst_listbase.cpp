/*
 * Tests the behaviour that list windows inherit, using small windows over the shift table. The
 * actions work on ActiveDataSet, which follows the focused grid, and are enabled or disabled by
 * whether that set is browsing or has a row in edit. A test triggers an action, then compares the
 * message box, the data set state, the table and the log entries. Windows are created, opened on
 * their queries and then shown. Recorders and scripts must exist before the action that brings up
 * a box or a dialog.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/FieldBinder.h"
#include "common/report/Output.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/BasePageDetail.h"
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/MasterData.h"
#include "workstation/shell/UntSys_DataSetSort.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QTreeWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace testsupport;
using namespace workstation;

namespace {

// A shift list with a second grid of document rules, as list windows with a detail list have.
class ShiftList : public TBase_WorkFrm {
public:
    // Builds the widgets only; the queries wait for open(). Both grids sit on pnlMain and the
    // detail set belongs to the window, so Qt's parent ownership deletes them with it.
    ShiftList()
    {
        setWindowTitle(QStringLiteral("班次资料"));
        grid = new QTableView(pnlMain);
        grid->setObjectName(QStringLiteral("cxgrdMain"));
        detailGrid = new QTableView(pnlMain);
        detailGrid->setObjectName(QStringLiteral("cxgrdDetail"));
        auto *l = new QVBoxLayout(pnlMain);
        l->addWidget(grid);
        l->addWidget(detailGrid);
        Detail = new common::DataSet(this);
        Detail->setObjectName(QStringLiteral("qryDetail"));
    }
    // Query, update table and check are set before the set is opened. The key column given with
    // the update table tells a save which row to write.
    void open()
    {
        const db::Database &db = common::PubDM->AdoConn;
        MainData->setQuery(db, QStringLiteral("SELECT * FROM Sys_BanCi ORDER BY BanCiCode"));
        MainData->setUpdateTable(QStringLiteral("Sys_BanCi"), {QStringLiteral("BanCiCode")});
        // The checks run in order and stop at the first refusal: an empty code gives its own
        // message and is never looked up as a duplicate. Returning false stops the post and leaves
        // the row in edit.
        MainData->setBeforePost([](common::DataSet &ds) {
            return masterdata::requireFilled(ds, QStringLiteral("BanCiCode"), QStringLiteral("班次编码"))
                && masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_BanCi"), QStringLiteral("BanCiCode"));
        });
        MainData->open();
        Detail->setQuery(db, QStringLiteral("SELECT bill_no, bill_nm FROM Sys_bill ORDER BY OrderID"));
        Detail->setUpdateTable(QStringLiteral("Sys_bill"), {QStringLiteral("bill_no")});
        Detail->open();
        // A binder serves one data set, so the second grid gets its own; the window owns both.
        auto *binder = new common::FieldBinder(MainData, this);
        binder->bind(grid);
        auto *detailBinder = new common::FieldBinder(Detail, this);
        detailBinder->bind(detailGrid);
    }
    QTableView *grid, *detailGrid;
    common::DataSet *Detail;
};

// The shift list as the shift window has it: one grid edited in place, and an edit box.
class ShiftGridList : public TBase_WorkFrm {
public:
    // Cells are edited in place here, which the Esc test needs in order to open a cell editor.
    ShiftGridList()
    {
        setWindowTitle(QStringLiteral("班次资料"));
        grid = new common::DataGrid(pnlMain);
        grid->setObjectName(QStringLiteral("cxgrdMain"));
        grid->setInPlaceEditing(true);
        edtName = new QLineEdit(pnlMain);
        edtName->setObjectName(QStringLiteral("edtBanCiName"));
        auto *l = new QVBoxLayout(pnlMain);
        l->addWidget(grid);
        l->addWidget(edtName);
    }
    // No check is set before the post, so the length refusals seen with this window come from the
    // data set and not from the window. The label given to BanCiName is the name those messages
    // use.
    void open()
    {
        MainData->setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT * FROM Sys_BanCi ORDER BY BanCiCode"));
        MainData->setUpdateTable(QStringLiteral("Sys_BanCi"), {QStringLiteral("BanCiCode")});
        MainData->open();
        MainData->field(QStringLiteral("BanCiName")).setLabel(QStringLiteral("班次名称"));
        auto *binder = new common::FieldBinder(MainData, this);
        binder->bind(grid);
        binder->bind(edtName, QStringLiteral("BanCiName"));
    }
    // Goes from field name to field index to model column, as the column in the model need not
    // equal the index of the field.
    QModelIndex cell(int row, const QString &field) const
    {
        return grid->model()->index(row, MainData->model()->columnOf(MainData->fieldIndex(field)));
    }
    common::DataGrid *grid;
    QLineEdit *edtName;
};

// A record editor whose save posts its row.
class ShiftEditor : public TBase_PageDetailfrm {
public:
    int saves = 0;
    // Counts after the base class has run, so a save that throws is not counted.
    void actSaveExecute() override
    {
        TBase_PageDetailfrm::actSaveExecute();
        ++saves;
    }
};

} // namespace

// The window works on the session's database, so it is declared after the session and cleaned up
// before it.
class tst_listbase : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<ShiftList> w;

    // The table name is joined into the statement because SQL cannot bind an identifier as a
    // parameter.
    int count(const QString &table) { return db::value::integer(s->db().scalar(u"SELECT count(*) FROM " + table)); }
    // Counts log entries under this window's title. In the tests below code 3 goes with add, 4
    // with edit and 5 with delete.
    int logs(const QString &code)
    {
        return db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '班次资料' AND DO_TH = ?"), {code}));
    }
    // Gives one digit per action in the order of the list: "000110000" means that only the fourth
    // and fifth, cancel and save, are enabled. Approve, unapprove and sort are left out;
    // editStateTable covers the full list.
    QString enabled()
    {
        QString out;
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actCancel, w->actSave, w->actQuery, w->actDesign,
                           w->actExport, w->actPrint})
            out += a->isEnabled() ? u'1' : u'0';
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        w.reset(createForm<ShiftList>());
        w->open();
        w->show();
        // If this fails, Qt Test skips the test function, so no test runs against a window that
        // never appeared.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup()
    {
        // The window goes first, while the database its data sets use still exists. After a test
        // that released the window this does nothing.
        w.reset();
        s.reset();
    }

    void workFormActions()
    {
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        // The order matters as well as the texts: editStateTable reads its digits by position in
        // this same list.
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "查询", "审核", "反审", "设计", "导出", "打印", "排序"}));
        QCOMPARE(enabled(), QStringLiteral("111001111"));
        QCOMPARE(w->ActiveDataSet, w->MainData);
    }

    // Edit and delete stay enabled on an empty list; the refusal comes when they are triggered,
    // each with its own title. Neither leaves a log entry.
    void editAndDeleteOnAnEmptyList()
    {
        BoxRecorder boxes;
        w->actEdit->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可编辑数据!"));
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
        QCOMPARE(logs(QStringLiteral("4")) + logs(QStringLiteral("5")), 0);
    }

    void addSaveEditDelete()
    {
        BoxRecorder boxes;
        w->actInset->trigger();
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(enabled(), QStringLiteral("000110000")); // only 取消 and 保存
        // The entry is written when the add begins: the count is already 1 although nothing has
        // been saved.
        QCOMPARE(logs(QStringLiteral("3")), 1);
        // The window's own check refuses an empty code with its message; the row stays.
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入班次编码!"));
        QVERIFY(w->MainData->isEditing());
        w->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("01"));
        w->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("早班"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // After a successful save the set is read-only again, so the next change must start with
        // an action.
        QVERIFY(w->MainData->isReadOnly());
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 1);
        QCOMPARE(enabled(), QStringLiteral("111001111"));

        // A second row with the same code: refused, kept in edit with what was typed.
        w->actInset->trigger();
        w->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("01"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]不能建立重复数据,请查证!"));
        QVERIFY(w->MainData->isEditing());
        w->actCancel->trigger();
        QVERIFY(!w->MainData->isEditing());
        // Cancel removes the refused row from the list, which leaves just the saved one.
        QCOMPARE(w->MainData->rowCount(), 1);

        // Editing keeps the row's own code.
        w->actEdit->trigger();
        QCOMPARE(logs(QStringLiteral("4")), 1);
        w->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("白班"));
        // The code is still 01 and already in the table, so the duplicate check must leave out the
        // row being edited or no edit could be saved.
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));

        // Delete answered No changes nothing; Yes deletes and logs.
        w->actDelete->trigger();
        // No answer has been given to the recorder yet, and that counts as No.
        QCOMPARE(boxes.lastText(), QStringLiteral("是否删除此数据？"));
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 1);
        QCOMPARE(logs(QStringLiteral("5")), 0);
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 0);
        QCOMPARE(logs(QStringLiteral("5")), 1);
    }

    void aDatabaseRefusalIsReported()
    {
        BoxRecorder boxes;
        w->MainData->setBeforePost({}); // no check of its own: the key constraint refuses
        // Inserted behind the window's back and not refreshed, so the clash with 07 comes to light
        // only when the database refuses the post.
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('07', '夜班')"));
        w->actInset->trigger();
        w->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("07"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        // The general message replaces the database's own, and the row keeps its typed code so
        // that the user can correct it.
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(w->MainData->current().text(QStringLiteral("BanCiCode")), QStringLiteral("07"));
    }

    void theFocusedGridIsTheActiveDataSet()
    {
        w->detailGrid->setFocus();
        // The focus change may arrive through the event loop, so the comparison is retried instead
        // of made once.
        QTRY_COMPARE(w->ActiveDataSet, w->Detail);
        QCOMPARE(w->ActiveGrid.data(), static_cast<QAbstractItemView *>(w->detailGrid));
        // The table of document rules need not be empty, so row counts are compared with this
        // start value. A new row counts at once, before it is saved.
        const int before = w->Detail->rowCount();
        w->actInset->trigger();
        QVERIFY(w->Detail->isEditing());
        QCOMPARE(w->Detail->rowCount(), before + 1);
        QVERIFY(!w->MainData->isEditing());
        w->actCancel->trigger();
        QCOMPARE(w->Detail->rowCount(), before);
    }

    void aTaggedDataSetIsLeftToTheWindow()
    {
        BoxRecorder boxes;
        // With a tag of 1 the inherited actions leave the set alone: no edit, no message and no
        // log entry, even though its grid has the focus.
        w->Detail->setTag(1);
        w->detailGrid->setFocus();
        QTRY_COMPARE(w->ActiveDataSet, w->Detail);
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actSave, w->actCancel})
            a->trigger();
        QVERIFY(!w->Detail->isEditing());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(w->Detail->rowCount(), count(QStringLiteral("Sys_bill")));
        QCOMPARE(logs(QStringLiteral("3")), 0);
    }

    // Sorting needs two rows: with one the dialog does not open.
    void sortOpensForTwoRowsOrMore()
    {
        ModalScript script;
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班')"));
        // Rows inserted directly reach the list only through a refresh; without it the window
        // would still count none.
        w->MainData->refresh();
        w->actOrder->trigger();
        QCOMPARE(script.shown(), 0);
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('02', '晚班')"));
        w->MainData->refresh();
        w->actOrder->trigger();
        QCOMPARE(script.shown(), 1);
    }

    // The window's menu comes with its default list report: printing prints it.
    void printTheDefaultTemplate()
    {
        BoxRecorder boxes;
        // Starts at -1 so that a handler that was never called differs from a report without
        // pages.
        int pages = -1;
        QString printed;
        // Takes the place of real printing and keeps the page count and texts of the prepared
        // report.
        const auto previous = common::report::setPrintHandler([&](const common::report::PreparedReport &report, const auto &) {
            pages = int(report.pages.size());
            printed = report.texts().join(u'|');
            return true;
        });
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班')"));
        w->MainData->setReportName(QStringLiteral("班次资料"));
        w->MainData->refresh();
        w->actPrint->trigger();
        // The handler is shared and the lambda refers to this function's locals, so it is put back
        // before the comparisons, which return early when they fail.
        common::report::setPrintHandler(previous);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(pages, 1);
        QVERIFY2(printed.contains(QStringLiteral("早班")), qPrintable(printed));
    }

    void printWithoutDefaultTemplate()
    {
        BoxRecorder boxes;
        // Removes the default mark's rows for every window, so printing finds no template and asks
        // for one to be set.
        s->db().run(QStringLiteral("DELETE FROM Sys_Report WHERE isDefault = 'y'"));
        w->actPrint->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("请先设置缺省报表!"));
    }

    // The template dialog manages the templates of the window's own menu.
    void designOpensTheTemplatesOfTheWindow()
    {
        ModalScript script;
        QString title;
        // The title is copied while the dialog is open, as the step is the only place where the
        // test can reach it.
        script.then([&](QDialog &d) { title = d.windowTitle(); return 0; });
        w->actDesign->trigger();
        QCOMPARE(script.shown(), 1);
        QCOMPARE(title, QStringLiteral("班次资料 - 报表"));
    }

    void usedCodesAreNotDeleted()
    {
        BoxRecorder boxes;
        s->db().run(QStringLiteral("INSERT INTO Sys_LocalConfig (MC_NM, ItemCode) VALUES ('X', 'SP01')"));
        // A usage names a table, its column and the label shown to the user. The function returns
        // true when the code is free: SP01 is found in Sys_LocalConfig and gives false with a
        // message naming the label, SP02 gives true.
        const QList<masterdata::Usage> usages{{QStringLiteral("Sys_LocalConfig"), QStringLiteral("ItemCode"), QStringLiteral("本机参数")}};
        QVERIFY(!masterdata::refuseUsedCode(s->db(), QStringLiteral("SP01"), usages));
        QCOMPARE(boxes.lastText(), QStringLiteral("[SP01]在【本机参数】已使用,请查证!"));
        QVERIFY(masterdata::refuseUsedCode(s->db(), QStringLiteral("SP02"), usages));
    }

    // While the active data set adds or edits a row only 取消 and 保存 are enabled; in
    // browse every action but those two.
    void editStateTable_data()
    {
        QTest::addColumn<int>("state");
        // Twelve digits, one for each action. The fourth and fifth are cancel and save, so
        // "000110000000" enables just those two.
        QTest::addColumn<QString>("enabled"); // actlst1 order: 新增 ... 打印 排序
        QTest::newRow("browse") << int(common::DataSet::State::Browse) << "111001111111";
        QTest::newRow("insert") << int(common::DataSet::State::Insert) << "000110000000";
        QTest::newRow("edit") << int(common::DataSet::State::Edit) << "000110000000";
    }
    void editStateTable()
    {
        QFETCH(int, state);
        QFETCH(QString, enabled);
        // Editing an empty list is refused, so the edit case needs a row. The browse case triggers
        // nothing and checks the state after the refresh.
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班')"));
        w->MainData->refresh();
        if (state == int(common::DataSet::State::Insert))
            w->actInset->trigger();
        else if (state == int(common::DataSet::State::Edit))
            w->actEdit->trigger();
        QCOMPARE(int(w->MainData->state()), state);
        QString out;
        for (QAction *a : w->actlst1)
            out += a->isEnabled() ? u'1' : u'0';
        QCOMPARE(out, enabled);
        // The print button on the toolbar is a separate action and must follow the state of
        // actPrint.
        QCOMPARE(w->dxbtnPrint->isEnabled(), w->actPrint->isEnabled());
    }

    // 排序 while a row is in edit does nothing (the row holds its place), even when run by
    // a window's own code; once the row is saved it sorts.
    void sortDuringAnEdit()
    {
        ModalScript script;
        // Two rows, so that the edit and not the row count is what keeps the dialog shut.
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班'), ('02', '晚班')"));
        w->MainData->refresh();
        w->actEdit->trigger();
        QVERIFY(!w->actOrder->isEnabled());
        // Called directly because a disabled action would not reach it; the method has to check
        // the edit state itself.
        w->actOrderExecute();
        QCOMPARE(script.shown(), 0);
        QVERIFY(w->MainData->isEditing());
        w->actCancel->trigger();
        w->actOrder->trigger();
        QCOMPARE(script.shown(), 1);
    }

    // The toolbar's "打印" shows as actPrint does and runs it on every list window.
    void printButtonRunsThePrintAction()
    {
        QSignalSpy printed(w->actPrint, &QAction::triggered);
        // The toolbar carries dxbtnPrint in place of actPrint, so its trigger must reach actPrint
        // exactly once and its visibility must follow.
        QVERIFY(!w->barTools->actions().contains(w->actPrint));
        QVERIFY(w->barTools->actions().contains(w->dxbtnPrint));
        QVERIFY(w->dxbtnPrint->isVisible());
        BoxRecorder boxes;
        const auto previous = common::report::setPrintHandler([](const common::report::PreparedReport &, const auto &) { return true; });
        w->dxbtnPrint->trigger();
        common::report::setPrintHandler(previous);
        QCOMPARE(printed.count(), 1);
        w->actPrint->setVisible(false);
        QVERIFY(!w->dxbtnPrint->isVisible());
    }

    // A page closed with a row in edit asks first: Yes saves and the page stays, No drops
    // the changes and closes.
    void closingWithARowInEditAsks()
    {
        BoxRecorder boxes;
        // Turns null when the window is deleted, which the end of the test waits for.
        QPointer<ShiftList> page = w.get();
        w->actInset->trigger();
        w->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("01"));
        w->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("早班"));
        boxes.answer(true);
        w->actClose->trigger();
        // The first box is read by index because the save that follows Yes adds its own message
        // after the question.
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("数据未保存,是否保存?"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 1);
        QVERIFY(w->isVisible());

        w->actEdit->trigger();
        w->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("白班"));
        boxes.answer(false);
        // A closed page deletes itself, so the unique_ptr must give it up first or the window
        // would be deleted twice.
        ShiftList *closing = w.release();
        closing->actClose->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存,是否保存?"));
        // The deletion may come later through the event loop, hence the retry; the name in the
        // table is still the one saved before.
        QTRY_VERIFY(page.isNull());
        QCOMPARE(db::value::text(s->db().scalar(QStringLiteral("SELECT BanCiName FROM Sys_BanCi"))), QStringLiteral("早班"));
    }

    // Esc while a cell is being edited ends the cell edit, not the page; the next Esc asks
    // about the row in edit.
    void escEndsTheCellEditFirst()
    {
        BoxRecorder boxes;
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班')"));
        std::unique_ptr<ShiftGridList> g(createForm<ShiftGridList>());
        g->open();
        g->show();
        // Key presses and focus need an active window; being visible is not enough.
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g.get()));
        g->grid->setFocus();
        QTRY_COMPARE(g->ActiveDataSet, g->MainData);
        g->actEdit->trigger();
        const QModelIndex name = g->cell(0, QStringLiteral("BanCiName"));
        g->grid->setCurrentIndex(name);
        g->grid->edit(name);
        QLineEdit *editor = nullptr;
        // The cell editor is a child of the grid's viewport, so it is searched for there until it
        // appears.
        QTRY_VERIFY((editor = g->grid->viewport()->findChild<QLineEdit *>()));
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("A"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(g->isVisible());
        QCOMPARE(boxes.count(), 0);
        QVERIFY(g->MainData->isEditing());
        // The editor may already be deleted or merely hidden for now; either means that the cell
        // edit is over.
        QTRY_VERIFY(!g->grid->viewport()->findChild<QLineEdit *>() || !g->grid->viewport()->findChild<QLineEdit *>()->isVisible());
        // The cell edit has ended: Esc is the page's again.
        boxes.answer(false);
        QPointer<ShiftGridList> page = g.get();
        ShiftGridList *closing = g.release();
        // With the editor gone the key goes to the grid and reaches the page, which asks about the
        // row. The answer No closes it, so it was released beforehand like any page that deletes
        // itself.
        QTest::keyClick(closing->grid, Qt::Key_Escape);
        QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存,是否保存?"));
        QTRY_VERIFY(page.isNull());
    }

    // Two desks save one shift: the later save is refused with a message, the list shows the
    // row as the other desk saved it, and nothing of that desk's change is lost.
    void twoDesksSaveOneRow()
    {
        BoxRecorder boxes;
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName) VALUES ('01', '早班')"));
        w->MainData->refresh();
        // A second connection stands for the other desk. Its set reads the row and enters edit
        // before this window does, so both start from 早班.
        const db::Database desk = s->database->connect(QStringLiteral("desk2"));
        common::DataSet other;
        other.setQuery(desk, QStringLiteral("SELECT * FROM Sys_BanCi"));
        other.setUpdateTable(QStringLiteral("Sys_BanCi"), {QStringLiteral("BanCiCode")});
        other.open();
        other.edit();
        other.setValue(QStringLiteral("BanCiName"), QStringLiteral("中班"));

        w->actEdit->trigger();
        w->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("晚班"));
        QVERIFY(other.post()); // the other desk saves first
        w->actSave->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("此数据已被其他工作站修改,保存未执行,请查看后重新编辑!"));
        // The refused row leaves edit and is read again, unlike a key clash, where it stays in
        // edit with the typed values. Keeping it would invite saving over 中班 unseen.
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(w->MainData->isReadOnly());
        QCOMPARE(w->MainData->current().text(QStringLiteral("BanCiName")), QStringLiteral("中班"));
        QCOMPARE(db::value::text(s->db().scalar(QStringLiteral("SELECT BanCiName FROM Sys_BanCi"))), QStringLiteral("中班"));
        // Read again, this desk's change goes through.
        w->actEdit->trigger();
        // The edit now starts from the row as the other desk left it, so the same change is
        // accepted.
        w->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("晚班"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::text(s->db().scalar(QStringLiteral("SELECT BanCiName FROM Sys_BanCi"))), QStringLiteral("晚班"));
    }

    // A text longer than its column is refused before the post on either engine; a bound
    // edit box takes no more than the column holds.
    void overlongTextsAreRefused()
    {
        BoxRecorder boxes;
        std::unique_ptr<ShiftGridList> g(createForm<ShiftGridList>());
        g->open();
        g->show();
        // The limit comes from the width of the column. It restrains typing only; the values set
        // below go past the edit box and have to be caught at the save.
        QCOMPARE(g->edtName->maxLength(), 20);
        g->MainData->field(QStringLiteral("BanCiCode")).setLabel(QStringLiteral("班次编码"));
        g->actInset->trigger();
        // Three characters for a column of two. The message uses the label set above instead of
        // the field name.
        g->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("011"));
        g->MainData->setValue(QStringLiteral("BanCiName"), QStringLiteral("早班"));
        g->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("班次编码不能超过2个字符!"));
        QVERIFY(g->MainData->isEditing());
        g->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("01"));
        // One character too many. The 20 further down are accepted although each takes three bytes
        // in UTF-8, so the limit counts characters, not bytes.
        g->MainData->setValue(QStringLiteral("BanCiName"), QString(21, u'班'));
        g->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("班次名称不能超过20个字符!"));
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 0);
        g->MainData->setValue(QStringLiteral("BanCiName"), QString(20, u'班'));
        g->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("Sys_BanCi")), 1);
    }

    // Numbers the database gives itself are not offered to sort by.
    void sortLeavesOutIdentityFields()
    {
        common::DataSet log;
        log.setQuery(s->db(), QStringLiteral("SELECT LogID, MA_NM, DoDate FROM SYS_LOG"));
        log.setUpdateTable(QStringLiteral("SYS_LOG"), {QStringLiteral("LogID")});
        log.open();
        TSys_DataSetSortfrm dialog(w.get());
        // The dialog is filled without being shown. LogID, the key that the database numbers
        // itself, must be missing from its list.
        dialog.SetDataSet(&log);
        QStringList offered;
        for (int i = 0; i < dialog.lvFields->topLevelItemCount(); ++i)
            offered << dialog.lvFields->topLevelItem(i)->text(0).toLower(); // PostgreSQL names them in lower case
        // Sorted because only the set of offered fields is tested, not their order.
        offered.sort();
        QCOMPARE(offered, (QStringList{"dodate", "ma_nm"}));
    }

    void editorAsksBeforeLosingChanges()
    {
        BoxRecorder boxes;
        ShiftEditor editor;
        // The editor works on the list's own data set, so its question concerns the same row that
        // the list has in edit.
        editor.EditData = w->MainData;
        QCOMPARE(editor.btnInset->text(), QStringLiteral("连增"));
        editor.show();
        // Outside an edit the set is read-only, so the lock is lifted before a row can be appended
        // without the window's action.
        w->MainData->setReadOnly(false);
        w->MainData->append();
        w->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("05"));
        // The answer holds for one question. The first Esc uses it up as Yes, and the second finds
        // none and counts as No.
        boxes.answer(true);
        QTest::keyClick(&editor, Qt::Key_Escape); // Yes: the editor's save runs, it stays
        QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存,是否保存?"));
        QCOMPARE(editor.saves, 1);
        QVERIFY(editor.isVisible());
        QTest::keyClick(&editor, Qt::Key_Escape); // No: the changes go, the editor closes
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(!editor.isVisible());
        // Two questions and nothing else: the editor's save shows no message of its own here.
        QCOMPARE(boxes.count(), 2);
    }
};

ZUR_TEST_MAIN(tst_listbase)
#include "tst_listbase.moc"
