/*
 * Drives the shift form through its own actions and checks the message boxes, the dataset's
 * editing state and the rows left in the table. The form opens on two stored shifts, and a test
 * usually starts an insert or finds a row, sets values in MainData and triggers save, cancel or
 * delete. Boxes are caught by a BoxRecorder, which has to exist before the action that raises
 * them. The declaration below adds a table to the check that keeps used shifts from being deleted.
 */
#include "common/DataGrid.h"
#include "database/CodeUsage.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_BanCiZL.h"

#include <QApplication>
#include <QLineEdit>

using namespace testsupport;
using namespace workstation;

namespace {
// A later subsystem's table that keeps a shift, declared as its own schema step would.
const db::codeusage::Declaration laterUse{
    "Shift", {{QStringLiteral("Tst_LaterBill"), QStringLiteral("BanCiCode"), QStringLiteral("后来的单据"),
               QStringLiteral("isCheckOut = 'n'")}}};
} // namespace

// Setup runs in a fixed order: sign in, store the two shifts, then open the form, so that its list
// already holds them.
class tst_banci : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the sign-in, so it is destroyed first should cleanup not have run; the form
    // goes before the database it was opened on.
    std::unique_ptr<TSys_BanCiZLfrm> w;

    // The condition becomes part of the SQL text, so pass fixed text from the tests; the default
    // counts the whole table.
    int count(const QString &where = QStringLiteral("1=1"))
    {
        return db::value::integer(s->db().scalar(u"SELECT count(*) FROM Sys_BanCi WHERE " + where));
    }
    // Writes straight to the table, past the form's checks, which is how init can store an end of
    // 24:00 that the form itself refuses.
    void addShift(const QString &code, const QString &name, const QString &start, const QString &end)
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES (?, ?, ?, ?)"),
                    {code, name, start, end});
    }
    // Sets the values in the dataset and not through the grid's editors, so the dataset must
    // already be inserting or editing.
    void fill(const QString &code, const QString &name, const QString &start, const QString &end)
    {
        w->MainData->setValue(QStringLiteral("BanCiCode"), code);
        w->MainData->setValue(QStringLiteral("BanCiName"), name);
        w->MainData->setValue(QStringLiteral("StartTime"), start);
        w->MainData->setValue(QStringLiteral("EndTime"), end);
    }
    void reopen()
    {
        w.reset(createForm<TSys_BanCiZLfrm>());
        w->show();
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Stored before "01" on purpose: the list can show "01" first only if it sorts by code.
        addShift(QStringLiteral("02"), QStringLiteral("晚班"), QStringLiteral("16:00"), QStringLiteral("24:00"));
        addShift(QStringLiteral("01"), QStringLiteral("早班"), QStringLiteral("08:00"), QStringLiteral("16:00"));
        reopen();
    }
    void cleanup()
    {
        // The form is closed while the database it works on is still there.
        w.reset();
        s.reset();
    }

    void showsTheListInCodeOrder()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("班次资料"));
        QStringList visible;
        // Collects the visible actions in list order, so a hidden, added or moved button changes
        // the comparison.
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "设计", "导出", "打印", "排序"}));
        QCOMPARE(w->MainData->rowCount(), 2);
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("BanCiCode")), QStringLiteral("01"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("BanCiCode")), QStringLiteral("行数：2"));
        QCOMPARE(w->MainData->field(QStringLiteral("StartTime")).label(), QStringLiteral("起始时间"));
        QVERIFY(w->cxgrdMain->inPlaceEditing());
    }

    // A failing case breaks a single rule, so the box names the check that stopped the save. The
    // last two cases are accepted: an end earlier than the start means a shift across midnight,
    // and equal times are allowed as well.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString info = QStringLiteral("提示信息"), warning = QStringLiteral("操作提示"), error = QStringLiteral("操作错误");
        QTest::newRow("no code") << "" << "夜班" << "22:00" << "06:00" << info << "请输入班次编码!";
        QTest::newRow("no name") << "03" << " " << "22:00" << "06:00" << info << "请输入班次名称!";
        QTest::newRow("start 24:00") << "03" << "夜班" << "24:00" << "06:00" << warning << "起始时间格式24:00错误";
        QTest::newRow("start 9:30") << "03" << "夜班" << "9:30" << "06:00" << warning << "起始时间格式9:30错误";
        // The leading blank is not trimmed away, neither for the check nor in the message, which
        // shows it between the words.
        QTest::newRow("start blank 9:30") << "03" << "夜班" << " 9:30" << "06:00" << warning << "起始时间格式 9:30错误";
        QTest::newRow("start empty") << "03" << "夜班" << "" << "06:00" << warning << "起始时间格式错误";
        QTest::newRow("end 24:00") << "03" << "夜班" << "22:00" << "24:00" << warning << "结束时间格式24:00错误";
        QTest::newRow("end minute 60") << "03" << "夜班" << "22:00" << "06:60" << warning << "结束时间格式06:60错误";
        QTest::newRow("duplicate code") << "01" << "夜班" << "22:00" << "06:00" << error << "[01]不能建立重复数据,请查证!";
        QTest::newRow("across midnight") << "03" << "夜班" << "22:00" << "06:00" << info << "保存成功!";
        QTest::newRow("start equals end") << "03" << "全天" << "09:30" << "09:30" << info << "保存成功!";
    }
    void checksBeforeSaving()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, title);
        QFETCH(QString, text);
        BoxRecorder boxes;
        w->actInset->trigger();
        fill(code, name, start, end);
        w->actSave->trigger();
        // Exactly one box: a save stops at the first failed check, and a good one reports once.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        // The expected text decides the rest: a saved shift makes three rows and ends the editing,
        // a refused one leaves two rows and the dataset still in edit.
        const bool saved = text == u"保存成功!";
        QCOMPARE(w->MainData->isEditing(), !saved);
        QCOMPARE(count(), saved ? 3 : 2);
        if (!saved) // the typed values stay for a correction
            QCOMPARE(w->MainData->current().text(QStringLiteral("StartTime")), start);
    }

    void typedInTheGridEnterMovesOn()
    {
        BoxRecorder boxes;
        // Focus and key events need the window on screen, so the test waits for it before it
        // types.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->actInset->trigger();
        const QModelIndex code = w->cxgrdMain->model()->index(w->MainData->currentRow(), 0);
        w->cxgrdMain->setFocus();
        w->cxgrdMain->setCurrentIndex(code);
        w->cxgrdMain->edit(code);
        // edit() puts a line edit into the cell; a null here would mean that the column opened no
        // editor, or another kind.
        auto *editor = qobject_cast<QLineEdit *>(w->cxgrdMain->indexWidget(code));
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("03"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w->cxgrdMain->currentIndex().column(), 1);
        QCOMPARE(w->MainData->current().text(QStringLiteral("BanCiCode")), QStringLiteral("03"));
        QVERIFY(w->MainData->isEditing()); // Enter moves on; it saves nothing
        QCOMPARE(boxes.count(), 0);
    }

    // Typing on a cell opens its editor with the key typed: no character is lost.
    void typingOnACellKeepsEveryKey()
    {
        BoxRecorder boxes;
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->actInset->trigger();
        const QModelIndex code = w->cxgrdMain->model()->index(w->MainData->currentRow(), 0);
        w->cxgrdMain->setFocus();
        w->cxgrdMain->setCurrentIndex(code);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
        // The focus widget is asked for again: the first key went to the grid and opened an
        // editor, and the second has to go to that editor. The value reaches the dataset without
        // Enter.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("BanCiCode")), QStringLiteral("03"));
    }

    void anEditKeepsItsOwnCodeButNotAnother()
    {
        BoxRecorder boxes;
        QVERIFY(w->MainData->locate({QStringLiteral("BanCiCode")}, {QStringLiteral("02")}));
        w->actEdit->trigger();
        // The stored end is 24:00, which the check refuses, so it has to change before this row
        // can be saved. Saving under the unchanged code 02 shows that the duplicate check does not
        // count the row itself.
        w->MainData->setValue(QStringLiteral("EndTime"), QStringLiteral("23:59"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("BanCiCode = '02' AND EndTime = '23:59'")), 1);

        w->actEdit->trigger();
        // This code belongs to the other shift, so the save is refused and the editing goes on
        // until it is cancelled.
        w->MainData->setValue(QStringLiteral("BanCiCode"), QStringLiteral("01"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]不能建立重复数据,请查证!"));
        QVERIFY(w->MainData->isEditing());
        w->actCancel->trigger();
        QCOMPARE(count(QStringLiteral("BanCiCode = '02'")), 1);
    }

    void aShiftTheJournalKeepsIsNotDeleted()
    {
        s->db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, CardCode, BanCiCode) VALUES ('XF0001', 'C1', '01')"));
        BoxRecorder boxes;
        QVERIFY(w->MainData->locate({QStringLiteral("BanCiCode")}, {QStringLiteral("01")}));
        // The answer to the confirming question is set before the delete is triggered, and again
        // for the second one.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]在【会员卡流水】已使用,请查证!"));
        QCOMPARE(count(), 2);
        // A refused delete leaves no such entry in the log either.
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE DO_TH = '5'"))), 0);

        // Shift 02 appears in no journal row, so the same steps delete it and the footer follows
        // the new row count.
        QVERIFY(w->MainData->locate({QStringLiteral("BanCiCode")}, {QStringLiteral("02")}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(), 1);
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("BanCiCode")), QStringLiteral("行数：1"));
    }

    // A table a later step adds joins the check by its declaration alone; only the rows its
    // condition keeps count.
    void aTableOfALaterStepKeepsItsShift()
    {
        // The declaration holds from program start, but its table is created just here; the delete
        // test before this one ran with the table declared and absent.
        s->db().run(QStringLiteral("CREATE TABLE Tst_LaterBill (vouCode VARCHAR(16), BanCiCode VARCHAR(2), isCheckOut VARCHAR(1))"));
        // Both shifts have a bill, but the declared condition keeps only rows with "n". KD1
        // therefore holds shift 01, while KD2 is passed over and shift 02 can be deleted.
        s->db().run(QStringLiteral("INSERT INTO Tst_LaterBill VALUES ('KD1', '01', 'n'), ('KD2', '02', 'y')"));
        BoxRecorder boxes;
        QVERIFY(w->MainData->locate({QStringLiteral("BanCiCode")}, {QStringLiteral("01")}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]在【后来的单据】已使用,请查证!"));
        QCOMPARE(count(), 2);
        QVERIFY(w->MainData->locate({QStringLiteral("BanCiCode")}, {QStringLiteral("02")}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(), 1);
    }
};

ZUR_TEST_MAIN(tst_banci)
#include "tst_banci.moc"
