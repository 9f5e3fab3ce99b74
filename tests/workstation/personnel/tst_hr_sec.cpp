/*
 * Drives the department page against a real HR_Sec table and checks what the user sees next to
 * what the table holds. Each test fills the tables by direct SQL, opens the page, acts through its
 * dataset, tree or actions, then compares the rows, the tree texts and the recorded message boxes.
 * The order matters: club settings and departments must be in place before the page opens, because
 * opening is when the root is made or renamed. The session and the page are shared fields, made
 * anew for each test and each data row.
 */
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/personnel/UntHR_Sec.h"

#include <QLineEdit>
#include <QTreeWidget>

using namespace testsupport;
using namespace workstation;

// The department page: the tree, the root kept after the club, the save and delete rules.
class tst_hr_sec : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session so that it is destroyed first; cleanup() keeps the same order.
    std::unique_ptr<THR_Secfrm> w;

    const db::Database &db() { return s->db(); }
    // The condition is pasted into the SQL as it stands, so it must be a complete expression with
    // its own quotes. The default 1 = 1 counts the whole table.
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        return db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM HR_Sec WHERE ") + where));
    }
    QString nameOf(const QString &code)
    {
        return db::value::text(db().scalar(QStringLiteral("SELECT secName FROM HR_Sec WHERE secCode = ?"), {code}));
    }
    // Writes past the page and its save rules, so a test can set up states the page would refuse,
    // such as a parent code that has no row.
    void addSec(const QString &code, const QString &name, const QString &parent)
    {
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES (?, ?, ?)"), {code, name, parent});
    }
    // The club with its departments: 01 the root; 0101 and 0102 under it; 010201 under 0102;
    // an employee in 0101.
    void addTree()
    {
        addSec(QStringLiteral("01"), QStringLiteral("健身会所"), QString(""));
        addSec(QStringLiteral("0101"), QStringLiteral("前台部"), QStringLiteral("01"));
        addSec(QStringLiteral("0102"), QStringLiteral("健身部"), QStringLiteral("01"));
        addSec(QStringLiteral("010201"), QStringLiteral("器械区"), QStringLiteral("0102"));
        // This one employee is what makes 0101 a used code: changing that code or deleting the
        // department is refused because of it.
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode) VALUES ('P1', '王丽', '0101')"));
    }
    // On a second call the new page is built before reset() destroys the old one, so both exist
    // for a moment. Whatever the page should find at opening must be stored before this call.
    void open()
    {
        w.reset(createForm<THR_Secfrm>());
        w->show();
    }
    // Moves the dataset, not the tree. QVERIFY normally returns only from this helper, so after a
    // failed locate the test is marked as failed but its caller still runs on.
    void choose(const QString &code) { QVERIFY(w->MainData->locate({QStringLiteral("secCode")}, {code})); }
    QStringList treeTexts()
    {
        QStringList texts;
        // The iterator goes depth first, a parent before its children, and an item is prefixed
        // with its direct parent only: 010201 reads "健身部 (0102) > 器械区 (010201)", without the root.
        for (QTreeWidgetItemIterator it(w->tvSec); *it; ++it)
            texts << QString((*it)->parent() ? (*it)->parent()->text(0) + QStringLiteral(" > ") : QString()) + (*it)->text(0);
        return texts;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs before each data row too, so no row sees another's changes. The tests count on HR_Sec
    // being empty at this point.
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void nodeText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("name and code") << "0101" << "前台部" << "前台部 (0101)";
        // A code of one space counts as none, and the brackets are dropped with it.
        QTest::newRow("a blank code") << " " << "前台部" << "前台部";
        // 28 characters of name plus the space and the opening bracket make 30, so the cut falls
        // just before the code.
        QTest::newRow("at most 30") << "010201" << QString(28, u'部') << QString(28, u'部') + QStringLiteral(" (");
    }
    void nodeText()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(calSecName(code, name), text);
    }

    void anEmptyTableGetsTheClubAsRoot()
    {
        BoxRecorder boxes;
        open();
        QCOMPARE(w->windowTitle(), QStringLiteral("部门资料"));
        QCOMPARE(count(QStringLiteral("secCode = '01' AND secName = '健身会所' AND parentSecCode = ''")), 1);
        QCOMPARE(count(), 1);
        QCOMPARE(treeTexts(), QStringList{QStringLiteral("健身会所 (01)")});
        QCOMPARE(boxes.count(), 0);
        // The root is already stored at opening, not left as a pending insert, and the page stays
        // read-only until an action starts an edit.
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(w->MainData->isReadOnly());
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        // Compares the order as well as the set: the texts come in the order of actlst1, hidden
        // actions skipped.
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "排序"}));
        open(); // a second opening adds nothing
        QCOMPARE(count(), 1);
    }

    void anEmptyClubCodeLeavesTheTreeEmpty()
    {
        db().run(QStringLiteral("UPDATE sys_Parameter SET cm_id = ''"));
        // Has to exist before open(), as the message under test comes up while the page is
        // opening.
        BoxRecorder boxes;
        open();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入部门编码!"));
        QCOMPARE(count(), 0);
        QCOMPARE(w->tvSec->topLevelItemCount(), 0);
        QVERIFY(!w->MainData->isEditing());
    }

    // A club code or name wider than the department columns (stored before the settings
    // refused them) is said as such at opening; nothing is renamed, made or failed.
    void aClubThatDoesNotFitIsSaid_data()
    {
        QTest::addColumn<bool>("tree");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString longCode = QStringLiteral("公司代码不能超过6个字符(部门编码的长度)!");
        const QString longName = QStringLiteral("公司名称不能超过20个字符(部门名称的长度)!");
        // 8 characters against a limit of 6. The next row has a name of 21 against 20, just past
        // the limit, and the last one tries the rename of an existing root instead of the making
        // of a new one.
        QTest::newRow("a long code, no tree") << false << "cm_id" << "CLUB0001" << longCode;
        QTest::newRow("a long name, no tree") << false << "cm_name" << QString(21, u'馆') << longName;
        QTest::newRow("a long name, a tree") << true << "cm_name" << QString(100, u'馆') << longName;
    }
    void aClubThatDoesNotFitIsSaid()
    {
        QFETCH(bool, tree);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        if (tree)
            addTree();
        // A column name cannot be a bound parameter, so only the field goes in through arg(); the
        // value is bound.
        db().run(QStringLiteral("UPDATE sys_Parameter SET %1 = ?").arg(field), {value});
        BoxRecorder boxes;
        open();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.count(), 1);
        // With a tree the four rows of addTree() remain; without one, no root has been made.
        QCOMPARE(count(), tree ? 4 : 0);
        if (tree)
            QCOMPARE(nameOf(QStringLiteral("01")), QStringLiteral("健身会所"));
        QVERIFY(!w->MainData->isEditing());
    }

    // Only the root is without a parent: with no department chosen (no root could be made)
    // a new department is refused.
    void aNewDepartmentNeedsAParent()
    {
        db().run(QStringLiteral("UPDATE sys_Parameter SET cm_id = ''"));
        BoxRecorder boxes;
        open();
        // The insert itself is let through; only the save asks for the parent. The refused row
        // stays in editing, so what was typed is not lost.
        w->actInsetExecute();
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        w->MainData->setValue(QStringLiteral("secCode"), QStringLiteral("09"));
        w->MainData->setValue(QStringLiteral("secName"), QStringLiteral("顶层部"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("请先选择上级部门!"));
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(count(), 0);
    }

    // A table without a root (departments left without one) gets the root at opening, and
    // the departments under it are not renamed.
    void aMissingRootIsMade()
    {
        // Its parent code 01 has no row yet. The root made at opening takes that code, which puts
        // this department under it without touching its row.
        addSec(QStringLiteral("0101"), QStringLiteral("前台部"), QStringLiteral("01"));
        BoxRecorder boxes;
        open();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(count(QStringLiteral("secCode = '01' AND parentSecCode = ''")), 1);
        QCOMPARE(nameOf(QStringLiteral("0101")), QStringLiteral("前台部"));
        QCOMPARE(treeTexts(), (QStringList{"健身会所 (01)", "健身会所 (01) > 前台部 (0101)"}));
        // A department added under the root keeps its parent and its name at the next opening.
        choose(QStringLiteral("01"));
        // The new row's parent comes from the department chosen just before; the test never sets
        // parentSecCode itself.
        w->actInsetExecute();
        w->MainData->setValue(QStringLiteral("secCode"), QStringLiteral("0102"));
        w->MainData->setValue(QStringLiteral("secName"), QStringLiteral("健身部"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        open();
        QCOMPARE(count(QStringLiteral("secCode = '0102' AND parentSecCode = '01' AND secName = '健身部'")), 1);
    }

    void theRootFollowsTheClubName()
    {
        addTree();
        // The page takes the root's name from this setting at opening. Departments hang on the
        // root by its code, so the rename changes one row, and the new name shows in the
        // children's lines only through their parent's text.
        db().run(QStringLiteral("UPDATE sys_Parameter SET cm_name = '新会所'"));
        open();
        QCOMPARE(nameOf(QStringLiteral("01")), QStringLiteral("新会所"));
        QCOMPARE(nameOf(QStringLiteral("0101")), QStringLiteral("前台部"));
        QCOMPARE(treeTexts(), (QStringList{"新会所 (01)", "新会所 (01) > 前台部 (0101)", "新会所 (01) > 健身部 (0102)",
                                           "健身部 (0102) > 器械区 (010201)"}));
        open(); // nothing to change the second time
        QCOMPARE(nameOf(QStringLiteral("01")), QStringLiteral("新会所"));
        QCOMPARE(count(), 4);
    }

    void choosingANodeMakesItsRowCurrent()
    {
        addTree();
        open();
        // Root, then its second child 0102, then 010201. The path relies on children being listed
        // in code order.
        QTreeWidgetItem *leaf = w->tvSec->topLevelItem(0)->child(1)->child(0);
        // Tree and dataset must follow each other: choosing the node moves the current row and the
        // edits bound to it, and the choose() below checks the way back.
        w->tvSec->setCurrentItem(leaf);
        QCOMPARE(w->MainData->current().text(QStringLiteral("secCode")), QStringLiteral("010201"));
        QCOMPARE(w->RzDBEdit2->text(), QStringLiteral("器械区"));
        choose(QStringLiteral("0101"));
        QCOMPARE(w->tvSec->currentItem()->text(0), QStringLiteral("前台部 (0101)"));
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("current");  // the department chosen first
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parent");   // of the saved row
        const QString info = QStringLiteral("提示信息"), error = QStringLiteral("操作错误");
        QTest::newRow("new under the chosen one") << "0102" << true << "010202" << "有氧区" << info << "保存成功!" << "0102";
        QTest::newRow("new without code") << "0102" << true << " " << "有氧区" << info << "请输入部门编码!" << "";
        QTest::newRow("new without name") << "0102" << true << "010202" << "" << info << "请输入部门名称!" << "";
        QTest::newRow("new with a taken code") << "01" << true << "0101" << "财务部" << error << "[0101]不能建立重复数据,请查证!" << "";
        // The check for a taken code must leave out the row being edited, or no department could
        // be saved with its code unchanged.
        QTest::newRow("edit keeping its code") << "010201" << false << "010201" << "力量区" << info << "保存成功!" << "0102";
        QTest::newRow("edit to a taken code") << "010201" << false << "0101" << "力量区" << error << "[0101]不能建立重复数据,请查证!" << "";
        // The message names the stored code 0101, not the new 0103, since it is the old one that
        // the employee's row refers to.
        QTest::newRow("edit of a used code") << "0101" << false << "0103" << "前台" << error << "[0101]在【人事档案】已使用,请查证!" << "";
        QTest::newRow("edit of an unused code") << "010201" << false << "010209" << "器械区" << info << "保存成功!" << "0102";
    }
    void saveRules()
    {
        QFETCH(QString, current);
        QFETCH(bool, insert);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, parent);
        addTree();
        open();
        BoxRecorder boxes;
        choose(current);
        (insert ? w->actInset : w->actEdit)->trigger();
        // A widget has focus only in an active window, so the check is let go where the window was
        // not activated.
        if (insert)
            QVERIFY(w->RzDBEdit1->hasFocus() || !w->isActiveWindow());
        w->MainData->setValue(QStringLiteral("secCode"), code);
        w->MainData->setValue(QStringLiteral("secName"), name);
        w->actSave->trigger();
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        // Derived from the expected message, so one flag decides which half of the checks applies;
        // the parent column is read only for saved rows.
        const bool saved = text == u"保存成功!";
        QCOMPARE(w->MainData->isEditing(), !saved);
        if (!saved) {
            QCOMPARE(w->MainData->current().text(QStringLiteral("secName")), name); // kept for a correction
            // The pending change is dropped before counting, so 4 means that the refused save left
            // no row behind.
            w->actCancel->trigger();
            QCOMPARE(count(), 4);
            return;
        }
        QCOMPARE(count(QStringLiteral("secCode = '%1' AND secName = '%2' AND parentSecCode = '%3'").arg(code, name, parent)), 1);
        // The tree shows the saved row, chosen, under its parent.
        QTreeWidgetItem *node = w->tvSec->currentItem();
        QCOMPARE(node->text(0), calSecName(code, name));
        // A node carries its department code under Qt::UserRole, which identifies the parent
        // without taking its text apart.
        QCOMPARE(node->parent()->data(0, Qt::UserRole).toString(), parent);
    }

    void deleteRules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleted");
        // The root has sub-departments: that refusal comes first.
        QTest::newRow("root with children") << "01" << "请先删除下级部门" << false;
        QTest::newRow("with a child") << "0102" << "请先删除下级部门" << false;
        QTest::newRow("with staff") << "0101" << "[0101]在【人事档案】已使用,请查证!" << false;
        // The text is not compared for a deletion that succeeds, as no second box follows the
        // question.
        QTest::newRow("a leaf") << "010201" << "" << true;
    }
    void deleteRules()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, deleted);
        addTree();
        open();
        BoxRecorder boxes;
        boxes.answer(true);
        choose(code);
        w->actDelete->trigger();
        // The question comes before the rules are applied, so a refused deletion shows two boxes,
        // question then refusal, and a successful one only the question.
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("是否删除此数据？"));
        QCOMPARE(boxes.count(), deleted ? 1 : 2);
        if (!deleted)
            QCOMPARE(boxes.lastText(), text);
        QCOMPARE(count(QStringLiteral("secCode = '%1'").arg(code)), deleted ? 0 : 1);
        QCOMPARE(treeTexts().size(), deleted ? 3 : 4);
    }

    // Without addTree() the table holds just the root made at opening, which is current without
    // being chosen. With no sub-departments to stop the deletion first, the root's own refusal is
    // reached.
    void theRootAloneIsNotDeleted()
    {
        open();
        BoxRecorder boxes;
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("公司资料不能删除"));
        QCOMPARE(count(), 1);
    }

    void readOnlyCodesAndNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("codeLocked");
        QTest::addColumn<bool>("nameLocked");
        // The root's code and name come from the club settings, so neither is edited here. 0102 is
        // the parent code stored in 010201, so a new code would cut that child off, while its name
        // can change freely.
        QTest::newRow("the root") << "01" << true << true;
        QTest::newRow("with a child") << "0102" << true << false;
        QTest::newRow("a leaf") << "010201" << false << false;
    }
    void readOnlyCodesAndNames()
    {
        QFETCH(QString, code);
        QFETCH(bool, codeLocked);
        QFETCH(bool, nameLocked);
        addTree();
        open();
        choose(code);
        w->actEdit->trigger();
        QVERIFY(w->MainData->isEditing());
        QCOMPARE(w->RzDBEdit1->isReadOnly(), codeLocked);
        QCOMPARE(w->RzDBEdit2->isReadOnly(), nameLocked);
        w->actCancel->trigger();
        // A new row takes a code and a name, whichever row was current.
        w->actInset->trigger();
        // For the root and 0102 this follows an edit that locked one or both fields, so the insert
        // has to lift those locks again.
        QVERIFY(!w->RzDBEdit1->isReadOnly());
        QVERIFY(!w->RzDBEdit2->isReadOnly());
        w->actCancel->trigger();
    }

    void enterInTheCodeGoesToTheName()
    {
        open();
        // The focus checks need a window that is shown and active, so the test waits for it before
        // typing.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        w->actInset->trigger();
        w->RzDBEdit1->setFocus();
        QTest::keyClicks(w->RzDBEdit1, QStringLiteral("02"));
        QTest::keyClick(w->RzDBEdit1, Qt::Key_Return);
        QVERIFY(w->RzDBEdit2->hasFocus());
        // The typed code has reached the dataset once Return is pressed, before any save.
        QCOMPARE(w->MainData->current().text(QStringLiteral("secCode")), QStringLiteral("02"));
    }
};

ZUR_TEST_MAIN(tst_hr_sec)
#include "tst_hr_sec.moc"
