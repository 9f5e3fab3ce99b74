/*
 * Drives the personnel dictionary form through its tabs, toolbar actions and grids, and checks the
 * outcome in three places: the recorded message boxes, the state of the active dataset and the
 * rows in the database. Each test gets a new sign-in, two stored rows per table and a newly opened
 * form; the form is torn down before the session. A typical test brings a table's tab to the
 * front, locates a row, triggers an action and then queries the database directly. Most tests run
 * once per dictionary or per case, fed by a matching _data function.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/personnel/UntHR_JCZL.h"

#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

// The personnel dictionaries: six tables under one rule set, each with its word and the
// table that keeps its codes.
class tst_hr_jczl : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so even implicit destruction takes the form down first.
    std::unique_ptr<THR_JCZLfrm> w;

    // Valid only between init() and cleanup(), while the session exists.
    const db::Database &db() { return s->db(); }
    // Both arguments go into the SQL text as they stand, so a condition must bring its own quotes
    // around literals. The default condition is true for every row and counts the whole table.
    int count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)));
    }
    // Gives -1 for a table that is not listed. dict() and use() index with the result directly, so
    // they must be given a listed name.
    int indexOf(const QString &table)
    {
        for (int i = 0; i < personnelDictionaries().size(); ++i)
            if (personnelDictionaries()[i].table == table)
                return i;
        return -1;
    }
    const PersonnelDictionary &dict(const QString &table) { return personnelDictionaries()[indexOf(table)]; }
    // Shows the table's tab and gives its grid the focus, so that the toolbar works on it.
    common::DataSet *use(const QString &table)
    {
        const int i = indexOf(table);
        // One index serves the tab, the grid and the list, which relies on all three following the
        // order of personnelDictionaries().
        w->pgcMain->setCurrentIndex(i);
        w->grids[i]->setFocus();
        // The active dataset may follow the focus only after events have run, so this waits for
        // it. A timeout gives just a warning and the test goes on, so look for that warning first
        // when a later check fails.
        if (!QTest::qWaitFor([&] { return w->ActiveDataSet == w->lists[i]; }))
            qWarning("the list did not become active");
        return w->lists[i];
    }
    // Two stored rows in every table: "01" and "02".
    void addRows()
    {
        // The OrderID is ten times the code: "01" gets 10 and "02" gets 20. The name is the
        // dictionary's word followed by the code.
        for (const PersonnelDictionary &d : personnelDictionaries())
            for (const char *code : {"01", "02"})
                db().run(QStringLiteral("INSERT INTO %1 (%2, %3, OrderID) VALUES (?, ?, ?)").arg(d.table, d.codeField, d.nameField),
                         {QString::fromLatin1(code), QString(d.word + QString::fromLatin1(code)), QString::fromLatin1(code).toInt() * 10});
    }
    void open()
    {
        w.reset(createForm<THR_JCZLfrm>());
        w->show();
        // use() depends on keyboard focus, which a widget gets only in an active window.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
    }
    // Shared by _data functions that need nothing but one run per dictionary, each named after its
    // table.
    static void tables()
    {
        QTest::addColumn<QString>("table");
        for (const PersonnelDictionary &d : personnelDictionaries())
            QTest::newRow(qPrintable(d.table)) << d.table;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test calls this before every data row, so no case sees what another one stored. The rows
    // go in before the form opens, because the footer test expects to find them without a refresh.
    void init()
    {
        s = std::make_unique<SignedIn>();
        addRows();
        open();
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void showsSixTabsWithTheirColumns()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("人事字典"));
        QStringList tabs;
        // The order of tabs, actions and columns is part of what is checked, since whole lists are
        // compared.
        for (int i = 0; i < w->pgcMain->count(); ++i)
            tabs << w->pgcMain->tabText(i);
        QCOMPARE(tabs, (QStringList{"员工类别", "职务资料", "请假类别", "异动类别", "奖惩类别", "离职类别"}));
        QCOMPARE(w->lists.first(), w->MainData);
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "导出", "排序"}));
        // The headers of all grids run together into one list, tab after tab: 3 + 3 + 4 + 3 + 5 +
        // 3 = 21 entries.
        QStringList headers;
        for (common::DataGrid *g : w->grids)
            for (int c = 0; c < g->model()->columnCount(); ++c)
                headers << g->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"员工类别编码", "员工类别名称", "序号", "职务编码", "职务名称", "序号", "请假类别编码",
                                       "请假类别名称", "是否休假", "序号", "异动类别编号", "异动类别名称", "序号", "奖惩类别编号",
                                       "奖惩类别名称", "奖惩类型", "奖惩金额", "序号", "离职类别编号", "离职类别名称", "序号"}));
        for (int i = 0; i < w->grids.size(); ++i)
            QCOMPARE(w->grids[i]->footerText(personnelDictionaries()[i].codeField), QStringLiteral("行数：2"));
        // A leave kind without a value shows unticked.
        db().run(QStringLiteral("UPDATE HR_leaveType SET isXJ = NULL"));
        common::DataSet *leave = w->list(QStringLiteral("HR_leaveType"));
        // The update went straight to the database, so the list has to be read again before the
        // grid can show it.
        leave->refresh();
        QCOMPARE(w->grid(QStringLiteral("HR_leaveType"))->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void aNewRowStartsWithItsDefaults_data() { tables(); }
    void aNewRowStartsWithItsDefaults()
    {
        QFETCH(QString, table);
        const PersonnelDictionary &d = dict(table);
        common::DataSet *ds = use(table);
        BoxRecorder boxes;
        w->actInset->trigger();
        QCOMPARE(ds->state(), common::DataSet::State::Insert);
        // The stored rows already have 10 and 20, so the default is not the next free number,
        // which would be 30, and it need not be unique.
        QCOMPARE(ds->current().integer(QStringLiteral("OrderID")), 10);
        if (table == u"HR_leaveType")
            QCOMPARE(ds->current().text(QStringLiteral("isXJ")), QStringLiteral("n"));
        if (table == u"HR_repuType")
            QCOMPARE(ds->current().text(QStringLiteral("rpType")), QStringLiteral("1"));
        // "03" is free, as addRows() stores only "01" and "02".
        ds->setValue(d.codeField, QStringLiteral("03"));
        ds->setValue(d.nameField, QStringLiteral("新类别"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(table, QStringLiteral("%1 = '03' AND OrderID = 10").arg(d.codeField)), 1);
        // Exactly one log entry must come from the save; the rows inserted directly by addRows()
        // must not add to it.
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '人事字典' AND DO_TH = '3'"))), 1);
    }

    // Six cases per dictionary, which makes 36 runs for the six tables. Each case gives the code
    // and name to type and the one box expected in reply.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        for (const PersonnelDictionary &d : personnelDictionaries()) {
            const auto row = [&](const char *tag) -> QTestData & { return QTest::addRow("%s %s", qPrintable(d.table), tag); };
            row("no code") << d.table << true << "" << "名" << "提示信息" << QStringLiteral("请输入%1编码!").arg(d.word);
            // The name is a single blank, so blanks alone must count as no name.
            row("no name") << d.table << true << "09" << " " << "提示信息" << QStringLiteral("请输入%1名称!").arg(d.word);
            row("taken on insert") << d.table << true << "02" << "名" << "操作错误" << "[02]不能建立重复数据,请查证!";
            // The row keeps its own code, so the search for duplicates must not count the row
            // being edited.
            row("own code on edit") << d.table << false << "01" << "改名" << "提示信息" << "保存成功!";
            row("taken on edit") << d.table << false << "02" << "改名" << "操作错误" << "[02]不能建立重复数据,请查证!";
            // Nothing refers to "01" in this test, so its code may still be changed to a free one.
            row("free code on edit") << d.table << false << "05" << "改名" << "提示信息" << "保存成功!";
        }
    }
    void checksBeforeSaving()
    {
        QFETCH(QString, table);
        QFETCH(bool, insert);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const PersonnelDictionary &d = dict(table);
        common::DataSet *ds = use(table);
        // Edit works on the current row, so "01" must be current before the action is triggered.
        QVERIFY(ds->locate({d.codeField}, {QStringLiteral("01")}));
        BoxRecorder boxes;
        (insert ? w->actInset : w->actEdit)->trigger();
        ds->setValue(d.codeField, code);
        ds->setValue(d.nameField, name);
        w->actSave->trigger();
        // One box only: a refused save stops at its first message, and a good one reports once.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        // The expected text decides which outcome is checked: a saved row leaves edit mode and is
        // found in the database, a refused one stays open with the typed values.
        const bool saved = text == u"保存成功!";
        QCOMPARE(ds->isEditing(), !saved);
        if (saved)
            QCOMPARE(count(table, QStringLiteral("%1 = '%2' AND %3 = '%4'").arg(d.codeField, code, d.nameField, name)), 1);
        else
            QCOMPARE(ds->current().text(d.nameField), name); // kept for a correction
    }

    void aUsedCodeIsNeitherDeletedNorChanged_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("deleteText");
        QTest::addColumn<QString>("changeText");
        // Staff references give the same text for deleting and changing. In the other cases the
        // two texts differ only in the final exclamation mark, and they are compared exactly.
        const QString staff = QStringLiteral("[01]在【人事档案】已使用,请查证!");
        QTest::newRow("category by staff") << "HR_PersonnelType" << "INSERT INTO HR_Personnel (pnl, pnlTypeCode) VALUES ('P1', '01')" << staff << staff;
        QTest::newRow("position by staff") << "HR_zw" << "INSERT INTO HR_Personnel (pnl, zwCode) VALUES ('P1', '01')" << staff << staff;
        QTest::newRow("leave kind by leave") << "HR_leaveType"
            << "INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode) VALUES ('2024-05-01', 'P1', '01')"
            << "[01]在【员工请假】已使用,请查证" << "[01]在【员工请假】已使用,请查证!";
        QTest::newRow("change kind by change") << "HR_ChangType"
            << "INSERT INTO HR_perch (chDate, pnl, chCode) VALUES ('2024-05-01', 'P1', '01')"
            << "[01]在【员工异动】已使用,请查证" << "[01]在【员工异动】已使用,请查证!";
        QTest::newRow("reward type by reward") << "HR_repuType"
            << "INSERT INTO HR_perrepu (rpDate, pnl, rpCode) VALUES ('2024-05-01', 'P1', '01')"
            << "[01]在【员工奖惩】已使用,请查证" << "[01]在【员工奖惩】已使用,请查证!";
        QTest::newRow("dismissal kind by dismissal") << "HR_dimissType"
            << "INSERT INTO HR_perdi (diDate, pnl, diCode) VALUES ('2024-05-01', 'P1', '01')"
            << "[01]在【员工离职】已使用,请查证" << "[01]在【员工离职】已使用,请查证!";
    }
    void aUsedCodeIsNeitherDeletedNorChanged()
    {
        QFETCH(QString, table);
        QFETCH(QString, use);
        QFETCH(QString, deleteText);
        QFETCH(QString, changeText);
        const PersonnelDictionary &d = dict(table);
        db().run(use);
        // The local string hides the method of the same name, hence the explicit this.
        common::DataSet *ds = this->use(table);
        QVERIFY(ds->locate({d.codeField}, {QStringLiteral("01")}));
        BoxRecorder boxes;
        // Set before the trigger, because the confirmation question comes up while the action
        // runs.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), deleteText);
        QCOMPARE(count(table), 2);

        w->actEdit->trigger();
        // "07" is free, so the refusal can only come from the old code being in use, not from a
        // duplicate.
        ds->setValue(d.codeField, QStringLiteral("07"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), changeText);
        QVERIFY(ds->isEditing());
        // Ends the pending edit before another row is located; the stored code must still be "01".
        w->actCancel->trigger();
        QCOMPARE(count(table, d.codeField + QStringLiteral(" = '01'")), 1);

        // Another table's use does not count: the unused code goes.
        QVERIFY(ds->locate({d.codeField}, {QStringLiteral("02")}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(table), 1);
    }

    void aRowTheDatabaseRefusesStaysInEdit()
    {
        common::DataSet *ds = use(QStringLiteral("HR_repuType"));
        QVERIFY(ds->locate({QStringLiteral("rpCode")}, {QStringLiteral("01")}));
        BoxRecorder boxes;
        w->actEdit->trigger();
        ds->setValue(QStringLiteral("rpName"), QStringLiteral("改名"));
        // The value gets past the form's own checks and is turned down by the database, which
        // leads to the general failure message instead of a specific one.
        ds->setValue(QStringLiteral("rpType"), QStringLiteral("3")); // neither reward nor penalty
        w->actSave->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        QVERIFY(ds->isEditing());
        QCOMPARE(ds->current().text(QStringLiteral("rpName")), QStringLiteral("改名"));
        QCOMPARE(count(QStringLiteral("HR_repuType"), QStringLiteral("rpName = '改名'")), 0);
        w->actCancel->trigger();
    }

    // A reference from the employee's own record does not block the deletion, in contrast to one
    // from HR_perdi, which does in the test of used codes.
    void aDismissalKindNamedOnlyByAnEmployeeIsDeleted()
    {
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, diCode) VALUES ('P1', '01')"));
        common::DataSet *ds = use(QStringLiteral("HR_dimissType"));
        QVERIFY(ds->locate({QStringLiteral("diCode")}, {QStringLiteral("01")}));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actDelete->trigger();
        // A refusal would have shown up as a second box.
        QCOMPARE(boxes.count(), 1); // the question only
        QCOMPARE(count(QStringLiteral("HR_dimissType"), QStringLiteral("diCode = '01'")), 0);
    }

    void anEmptyTableHasNothingToDelete()
    {
        db().run(QStringLiteral("DELETE FROM HR_zw"));
        common::DataSet *ds = use(QStringLiteral("HR_zw"));
        // The form was opened with two rows and the DELETE bypassed it, so the list must be read
        // again to become empty.
        ds->refresh();
        BoxRecorder boxes;
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
    }

    void theRewardKindIsChosenByItsRadioButtons()
    {
        common::DataSet *ds = use(QStringLiteral("HR_repuType"));
        QVERIFY(ds->locate({QStringLiteral("rpCode")}, {QStringLiteral("01")}));
        common::DataGrid *g = w->grid(QStringLiteral("HR_repuType"));
        const int column = ds->fieldIndex(QStringLiteral("rpType"));
        // Checked first, because the next line dereferences the pointer.
        QVERIFY(g->columnEditor(QStringLiteral("rpType")));
        QCOMPARE(g->columnEditor(QStringLiteral("rpType"))->kind, common::ColumnEditor::Kind::Radio);
        // Takes the dataset's row and field numbers as the grid's own, so both must run in the
        // same order.
        const QModelIndex cell = g->model()->index(ds->currentRow(), column);
        // Choices count from zero while the stored values start at "1", so clicking choice 1
        // yields "2".
        const auto clickOn = [&](int choice) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->radioButtonRect(cell, choice).center());
        };
        QCOMPARE(ds->current().text(QStringLiteral("rpType")), QStringLiteral("1"));
        clickOn(1); // browsing: only shows
        QCOMPARE(ds->current().text(QStringLiteral("rpType")), QStringLiteral("1"));
        BoxRecorder boxes;
        w->actEdit->trigger();
        clickOn(1);
        QCOMPARE(ds->current().text(QStringLiteral("rpType")), QStringLiteral("2"));
        // The amount is entered as text and must be accepted; the query below compares it as the
        // number 50.5.
        QVERIFY(ds->setText(QStringLiteral("rpMoney"), QStringLiteral("50.5")));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("HR_repuType"), QStringLiteral("rpCode = '01' AND rpType = '2' AND rpMoney = 50.5")), 1);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated moc code is included
// here, after the definition it needs.
ZUR_TEST_MAIN(tst_hr_jczl)
#include "tst_hr_jczl.moc"
