/*
 * Drives the list of numbering rules and its modal editor through real windows, and checks the
 * shown texts, the message boxes and the rows of Sys_bill against one another. init() gives each
 * test its own signed-in session and list form. Most tests pick a rule with goTo(), hand
 * editWith() a step to run inside the editor, and compare the results once the editor has closed.
 * stored() reads the table directly, so a value that only reached the form's data set does not
 * pass for a saved one.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "database/procedures/Procedures.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_DanJuGuiZe.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;
using namespace workstation;

class tst_sys_danjuguize : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so it is also destroyed before it; cleanup() keeps the same
    // order.
    std::unique_ptr<TSys_DanJuGuiZefrm> w;

    // The column name is pasted into the statement because an identifier cannot be bound, so pass
    // only fixed names; the code itself is bound.
    QString stored(const QString &code, const QString &column)
    {
        return db::value::text(s->db().scalar(QStringLiteral("SELECT %1 FROM Sys_bill WHERE bill_no = ?").arg(column), {code}));
    }
    bool goTo(const QString &code) { return w->MainData->locate({QStringLiteral("bill_no")}, {code}); }
    // Opens the editor on the current rule and runs a step in it.
    void editWith(const std::function<void(TSys_DanJuGuiZeDlg &)> &step, ModalScript &script)
    {
        // The step is queued before the action is triggered, because trigger() returns only when
        // the modal editor has closed. For the same reason a step may capture the test's local
        // variables by reference.
        script.then([step](QDialog &d) {
            // The cast is unchecked: the step relies on the edit action opening this dialog and no
            // other.
            step(static_cast<TSys_DanJuGuiZeDlg &>(d));
            return int(QDialog::Rejected);
        });
        w->actEdit->trigger();
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        w.reset(createForm<TSys_DanJuGuiZefrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup()
    {
        // The form goes first, while the session it works in still exists.
        w.reset();
        s.reset();
    }

    void listShowsEveryRuleSpelt()
    {
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"编辑", "排序"}));
        // The expected count is read from the table, so adding a rule to the initial data does not
        // break the test.
        const int rules = int(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM Sys_bill"))));
        QCOMPARE(w->MainData->rowCount(), rules);
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("bill_no")), QStringLiteral("行数：%1").arg(rules));
        QStringList headers;
        for (int i = 0; i < w->MainData->model()->columnCount(); ++i)
            headers << w->MainData->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"单据编号", "单据名称", "流水号位数", "单据编规则"}));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("bill_no")), QStringLiteral("KD"));
        // KD and HR cover two spellings of the rule: with the date between code and serial number,
        // and with no date part at all.
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("cal_bill_nm")), QStringLiteral("[单据编号]+[单据日期]+[流水号]"));
        QVERIFY(goTo(QStringLiteral("HR")));
        QCOMPARE(w->MainData->current().text(QStringLiteral("cal_bill_nm")), QStringLiteral("[单据编号]+[流水号]"));
        QCOMPARE(w->cxgrdMain->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void editOnAnEmptyList()
    {
        BoxRecorder boxes;
        ModalScript script;
        s->db().run(QStringLiteral("DELETE FROM Sys_bill"));
        // The rows were deleted behind the form's back; without the refresh its data set would
        // still hold them and the editor would open.
        w->MainData->refresh();
        w->actEdit->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可编辑数据!"));
        // No step was queued, and a count of 0 shows that the message came instead of the editor,
        // not before it.
        QCOMPARE(script.shown(), 0);
    }

    void editorShowsTheRowInEdit()
    {
        ModalScript script;
        QVERIFY(goTo(QStringLiteral("HR")));
        bool checked = false;
        editWith([&](TSys_DanJuGuiZeDlg &d) {
            // The data set is already in edit mode when the step starts, so steps can set values
            // without calling edit() first.
            QVERIFY(w->MainData->isEditing());
            QCOMPARE(d.windowTitle(), QStringLiteral("单据规则"));
            QCOMPARE(d.edtbill_no->text(), QStringLiteral("HR"));
            QCOMPARE(d.edtbill_l->text(), QStringLiteral("6"));
            QCOMPARE(d.cbxbill_r->currentIndex(), 0);
            QVERIFY(d.btnInset->isHidden());
            QVERIFY(d.btnSave->isVisible());
            // The code keys the numbers already handed out: it cannot be changed.
            QVERIFY(d.edtbill_no->isReadOnly());
            QVERIFY(!d.edtbill_nm->isReadOnly());
            QVERIFY(d.lblHint->text().startsWith(QStringLiteral("1.单据编号最大4位 用来区分不同类型的单据!\n2.流水位数不能超过6位! \n")));
            checked = true;
        }, script);
        // A failing QVERIFY or QCOMPARE inside the step leaves only the lambda. The flag, set on
        // its last line, shows that the editor opened and the step ran to its end.
        QVERIFY(checked);
        // Closed without changes: nothing asked, the list is read-only again.
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(w->MainData->isReadOnly());
        // Opening and closing the editor without saving is enough to leave one log row.
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '单据规则' AND DO_TH = '4'"))), 1);
    }

    void anUnknownRuleOpensWithTheDateRule()
    {
        ModalScript script;
        // '9' belongs to none of the rules: the list then spells an empty text, while the editor
        // falls back to position 2.
        s->db().run(QStringLiteral("UPDATE Sys_bill SET bill_r = '9' WHERE bill_no = 'PO'"));
        w->MainData->refresh();
        QVERIFY(goTo(QStringLiteral("PO")));
        QCOMPARE(w->MainData->current().text(QStringLiteral("cal_bill_nm")), QString());
        // Starts at -1 so that a step that never ran cannot look like the expected position.
        int position = -1;
        editWith([&](TSys_DanJuGuiZeDlg &d) { position = d.cbxbill_r->currentIndex(); }, script);
        QCOMPARE(position, 2);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("digits");
        // A position in the rule box, which is also the position in billRules(): 0 has no date
        // part, 1 has the month, 2 the full date.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString info = QStringLiteral("提示信息"), warning = QStringLiteral("操作提示");
        const QString range = QStringLiteral("流水位数不能超过6位且不能小于1位!");
        // A name of one blank counts as no name.
        QTest::newRow("no name") << "KD" << " " << "5" << 2 << info << "请输入单据名称!";
        QTest::newRow("no serial length") << "KD" << "开单" << "" << 2 << info << "请输入流水位数!";
        QTest::newRow("seven digits") << "KD" << "开单" << "7" << 0 << warning << range;
        QTest::newRow("no digit") << "KD" << "开单" << "0" << 0 << warning << range;
        QTest::newRow("negative") << "KD" << "开单" << "-1" << 0 << warning << range;
        // Two letters, eight digits of date and six of serial number make 16 characters, which is
        // accepted for KD. HR has a limit of 10: with the month, 2 + 6 + 6 = 14 is refused, while
        // 2 + 6 + 2 = 10 just fits.
        QTest::newRow("six digits by date: 16 characters") << "KD" << "开单" << "6" << 2 << info << "保存成功!";
        QTest::newRow("staff number by month: 14 characters")
            << "HR" << "员工工号" << "6" << 1 << warning << "[HR]的单据号将超过10位,请减少流水位数或改用其它规则组合!";
        QTest::newRow("staff number by month: 10 characters") << "HR" << "员工工号" << "2" << 1 << info << "保存成功!";
    }
    void saveRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, digits);
        QFETCH(int, rule);
        QFETCH(QString, title);
        QFETCH(QString, text);
        BoxRecorder boxes;
        ModalScript script;
        QVERIFY(goTo(code));
        const QString ruleBefore = stored(code, QStringLiteral("bill_r"));
        bool stillEditing = false;
        editWith([&](TSys_DanJuGuiZeDlg &d) {
            w->MainData->setValue(QStringLiteral("bill_nm"), name);
            // Even "", "0", "7" and "-1" are accepted as field values here; the refusal comes only
            // from the save.
            QVERIFY(w->MainData->setText(QStringLiteral("bill_l"), digits));
            d.cbxbill_r->setCurrentIndex(rule);
            d.btnSave->click();
            // Read inside the step, because after the editor closes the data set is out of edit
            // mode in either case.
            stillEditing = w->MainData->isEditing();
            QVERIFY(d.isVisible()); // the editor stays open after saving too
        }, script);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        QCOMPARE(stillEditing, !saved);
        // A saved row must hold the code of the chosen rule, not its position in the box; a
        // refused one must hold what was read before the edit.
        QCOMPARE(stored(code, QStringLiteral("bill_r")), saved ? billRules().at(rule).code : ruleBefore);
        if (saved)
            QCOMPARE(stored(code, QStringLiteral("bill_l")), digits);
    }

    // A serial length that is not a whole number cannot even be typed.
    void aFractionalLengthIsNoValue()
    {
        ModalScript script;
        QVERIFY(goTo(QStringLiteral("KD")));
        editWith([&](TSys_DanJuGuiZeDlg &d) {
            QVERIFY(!w->MainData->setText(QStringLiteral("bill_l"), QStringLiteral("2.5")));
            d.edtbill_l->setFocus();
            // The typed keys replace the old "5" instead of being added to it.
            d.edtbill_l->selectAll();
            QTest::keyClicks(d.edtbill_l, "2.5");
            // The box drops the point and keeps both digits, so "2.5" becomes "25". Nothing is
            // saved, and the table still has 5 below.
            QCOMPARE(d.edtbill_l->text(), QStringLiteral("25"));
        }, script);
        QCOMPARE(stored(QStringLiteral("KD"), QStringLiteral("bill_l")), QStringLiteral("5"));
    }

    void anotherRulesCodeIsRefused()
    {
        BoxRecorder boxes;
        ModalScript script;
        QVERIFY(goTo(QStringLiteral("KD")));
        editWith([&](TSys_DanJuGuiZeDlg &d) {
            // Saved with its own code: accepted.
            w->MainData->setValue(QStringLiteral("bill_nm"), QStringLiteral("开单号"));
            d.btnSave->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            // The box is read-only; a code set by other means still meets the duplicate check.
            w->MainData->edit();
            // The successful save ended the edit mode, which is why edit() is called again before
            // this value is set.
            w->MainData->setValue(QStringLiteral("bill_no"), QStringLiteral("CS"));
            d.btnSave->click();
            QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
            QCOMPARE(boxes.lastText(), QStringLiteral("[CS]不能建立重复数据,请查证!"));
        }, script);
        // The refused second save leaves the first one in place: the new name stays under the code
        // KD.
        QCOMPARE(stored(QStringLiteral("KD"), QStringLiteral("bill_nm")), QStringLiteral("开单号"));
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM Sys_bill WHERE bill_no = 'CS'"))), 1);
    }

    // The list spells the new rule, and the procedure numbers by it.
    void aChangedRuleShowsAndNumbers()
    {
        BoxRecorder boxes;
        ModalScript script;
        QVERIFY(goTo(QStringLiteral("HR")));
        editWith([&](TSys_DanJuGuiZeDlg &d) {
            QVERIFY(w->MainData->setText(QStringLiteral("bill_l"), QStringLiteral("2")));
            d.cbxbill_r->setCurrentIndex(1);
            d.btnSave->click();
        }, script);
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // Checked before and after the refresh: first the text worked out from the edited row,
        // then the one from the row read back.
        QCOMPARE(w->MainData->current().text(QStringLiteral("cal_bill_nm")), QStringLiteral("[单据编号]+[单据月份]+[流水号]"));
        w->MainData->refresh();
        QCOMPARE(w->MainData->current().text(QStringLiteral("cal_bill_nm")), QStringLiteral("[单据编号]+[单据月份]+[流水号]"));
        const QString number = db::proc::Pro_Sys_GetBillNo(s->db(), QStringLiteral("HR"));
        // Code, year and month, then the first serial number in two digits, for example HR20141201
        // in December 2014. The month comes from the server's clock, as the workstation's may
        // differ.
        QCOMPARE(number, QStringLiteral("HR") + s->db().serverNow().toString(QStringLiteral("yyyyMM")) + QStringLiteral("01"));
    }

    void doubleClickEditsWhileEditIsAllowed()
    {
        ModalScript script;
        const QModelIndex cell = w->MainData->model()->index(0, 1);
        // Emits the grid's signal directly, so no mouse position is involved.
        w->cxgrdMain->doubleClicked(cell);
        QCOMPARE(script.shown(), 1);
        w->actEdit->setVisible(false);
        w->cxgrdMain->doubleClicked(cell);
        // Still 1: hiding the edit action is enough to make a double click do nothing.
        QCOMPARE(script.shown(), 1);
    }

    void closingWithChangesAsks()
    {
        BoxRecorder boxes;
        ModalScript script;
        QVERIFY(goTo(QStringLiteral("KD")));
        editWith([&](TSys_DanJuGuiZeDlg &d) {
            w->MainData->setValue(QStringLiteral("bill_nm"), QStringLiteral("改名"));
            d.actClose->trigger(); // answered No: dropped
        }, script);
        QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存,是否保存?"));
        // Both the row in the list and the one in the table must have the old name, so the change
        // is dropped from the data set too.
        QCOMPARE(w->MainData->current().text(QStringLiteral("bill_nm")), QStringLiteral("开单"));
        QCOMPARE(stored(QStringLiteral("KD"), QStringLiteral("bill_nm")), QStringLiteral("开单"));
    }
};

ZUR_TEST_MAIN(tst_sys_danjuguize)
#include "tst_sys_danjuguize.moc"
