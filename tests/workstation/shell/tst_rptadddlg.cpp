/*
 * Drives the dialog that manages the report templates of one menu: adding, editing, designing,
 * printing and deleting them. A test opens the dialog by menu name, changes the current row
 * through its data set, buttons or shortcut keys, and then reads Sys_Report directly to see what
 * was really stored. Message boxes are recorded and answered in advance, and the designer and
 * print handler are replaced where a test needs to control them. The last test uses the real
 * designer and follows a template from design through saving to a printed PDF.
 */
#include "common/DataSet.h"
#include "common/report/Output.h"
#include "common/report/Report.h"
#include "common/report/ReportDesigner.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/UntPub_RptAddDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace testsupport;
using namespace workstation;
using namespace common::report;

class tst_rptadddlg : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // The window whose data sets a template can read. Dialogs keep a plain pointer to it, so it
    // has to outlive them.
    std::unique_ptr<QWidget> owner;

    // Owner and menu name are set before show(), after which the tests find the rows loaded. The
    // dialog has no parent, so the returned pointer is its only owner.
    std::unique_ptr<TPub_RptAddDlg> open(const QString &menuName)
    {
        auto dlg = std::make_unique<TPub_RptAddDlg>();
        dlg->OwnerForm = owner.get();
        dlg->MenuName = menuName;
        dlg->show();
        return dlg;
    }
    // Types a new template's fields into the row in edit.
    static void fill(TPub_RptAddDlg &dlg, const QString &code, const QString &name, const QString &isDefault = QStringLiteral("n"))
    {
        // Values go straight into the data set, not through the input controls, so the row must
        // already be in edit or insert.
        dlg.qryReport->setValue(QStringLiteral("RptCode"), code);
        dlg.qryReport->setValue(QStringLiteral("RptName"), name);
        dlg.qryReport->setValue(QStringLiteral("isDefault"), isDefault);
    }
    // Counts in the database, so a row that was added but not posted is not included.
    int templates(const QString &menuId)
    {
        return int(db::value::integer(s->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Sys_Report WHERE MN_ID = ?"), {menuId})));
    }
    // A template that was never designed is NULL and comes back as an empty array.
    QByteArray stored(const QString &menuId, const QString &code)
    {
        return s->db().scalar(QStringLiteral("SELECT RptFile FROM Sys_Report WHERE MN_ID = ? AND RptCode = ?"), {menuId, code}).toByteArray();
    }

    // Keys go to the focused control, as the form previews them.
    static QWidget *focused(QWidget &dlg) { return QApplication::focusWidget() ? QApplication::focusWidget() : &dlg; }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        owner = std::make_unique<QWidget>();
        // The shipped goods menu rows make way for the fixture's own "商品资料".
        s->db().run(QStringLiteral("DELETE FROM Sys_Report WHERE MN_ID LIKE '400%'"));
        // Menus are looked up by name, so a shipped menu with the same name as a fixture menu
        // would count as a duplicate.
        s->db().run(QStringLiteral("DELETE FROM Sys_Menu WHERE MN_ID LIKE '400%'"));
        // Each row serves a case: a list menu with templates, one whose isPOSPrint is NULL, a
        // receipt menu without templates, and one name used by two menus.
        s->db().run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, isPOSPrint) VALUES ('800100', '商品资料', 'n'), "
                                   "('800200', '会员资料', NULL), ('900900', '新小票', 'y'), ('800300', '重名', 'n'), ('800301', '重名', 'n')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_Report (MN_ID, RptCode, RptName, isDefault) VALUES "
                                   "('800100', '01', '商品列表', 'y'), ('800100', '02', '商品卡片', 'n')"));
    }
    void cleanup()
    {
        // The owner may hold data sets that were opened on the signed-in database, so it goes
        // before the session.
        owner.reset();
        s.reset();
    }

    void layoutFollowsTheMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("list menu") << "商品资料" << false;
        QTest::newRow("list menu without templates") << "会员资料" << false;
        // A shipped menu, number 900100; it comes with four templates, one for each receipt width.
        QTest::newRow("receipt menu") << "结账单打印" << true;
        QTest::newRow("receipt menu without templates") << "新小票" << true;
    }
    void layoutFollowsTheMenu()
    {
        QFETCH(QString, menu);
        QFETCH(bool, receipt);
        auto dlg = open(menu);
        QCOMPARE(dlg->windowTitle(), menu + QStringLiteral(" - 报表"));
        QCOMPARE(dlg->isReceiptMenu(), receipt);
        // The default tick and the print format exclude each other: lists choose a template by its
        // default mark, receipts by paper width. isVisible() is meaningful here only because the
        // dialog has been shown.
        QCOMPARE(dlg->chbxDefault->isVisible(), !receipt);
        QCOMPARE(dlg->cbxPrintFormat->isVisible(), receipt);
        QCOMPARE(dlg->qryReport->field(QStringLiteral("isDefault")).isVisible(), !receipt);
        QCOMPARE(dlg->chbxDefault->text(), QStringLiteral("是否缺省打印"));
        QCOMPARE(dlg->cbxPrintFormat->count(), 4);
        QCOMPARE(dlg->cbxPrintFormat->itemText(3), QStringLiteral("POS 114mm"));
        // Focus can be tested only in an active window. Where the platform does not activate it,
        // the check passes.
        QCOMPARE(dlg->edtRptCode->hasFocus() || !dlg->isActiveWindow(), true);
        if (menu == QStringLiteral("结账单打印"))
            QCOMPARE(dlg->qryReport->rowCount(), 4);
    }

    void commandsFollowTheEditState()
    {
        auto dlg = open(QStringLiteral("商品资料"));
        QCOMPARE(dlg->qryReport->rowCount(), 2);
        // The list is locked while browsing, so nothing typed can start an edit by accident.
        QVERIFY(dlg->qryReport->isReadOnly());
        // The order is add, design, delete, cancel, save. Browsing enables the first three, and an
        // open edit exactly the other two.
        auto enabled = [&] {
            return QList<bool>{dlg->btnAdd->isEnabled(), dlg->btnDesign->isEnabled(), dlg->btnDelete->isEnabled(),
                               dlg->btnCancel->isEnabled(), dlg->btnSave->isEnabled()};
        };
        QCOMPARE(enabled(), QList<bool>({true, true, true, false, false}));
        QTest::keyClick(focused(*dlg), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(dlg->qryReport->state(), common::DataSet::State::Insert);
        // A new row starts as not default, so adding a template does not collide with the existing
        // default one.
        QCOMPARE(dlg->qryReport->current().text(QStringLiteral("isDefault")), QStringLiteral("n"));
        QCOMPARE(enabled(), QList<bool>({false, false, false, true, true}));
        // Cancelling removes the inserted row altogether, hence two rows again.
        dlg->btnCancel->click();
        QCOMPARE(dlg->qryReport->rowCount(), 2);
        QCOMPARE(enabled(), QList<bool>({true, true, true, false, false}));
    }

    void addAndSave()
    {
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("商品资料"));
        dlg->btnAdd->click();
        fill(*dlg, QStringLiteral("03"), QStringLiteral("商品价目"));
        QTest::keyClick(focused(*dlg), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!dlg->qryReport->isEditing());
        QVERIFY(dlg->qryReport->isReadOnly());
        // fill() never sets MN_ID, so the dialog must have worked out 800100 from the menu name
        // while saving.
        QCOMPARE(db::value::text(s->db().scalar(QStringLiteral("SELECT MN_ID FROM Sys_Report WHERE RptName = '商品价目'"))),
                 QStringLiteral("800100"));
    }

    void checksBeforePosting_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("editCode"); // "" adds a row
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("isDefault");
        QTest::addColumn<QString>("message"); // "" passes
        QTest::addColumn<QString>("title");
        QTest::newRow("menu missing") << "没有的菜单" << "" << "09" << "n" << "菜单名称[没有的菜单]不存在,请查证" << "提示信息";
        QTest::newRow("menu twice") << "重名" << "" << "09" << "n" << "菜单名称[重名]存在多个,请查证" << "提示信息";
        QTest::newRow("new code taken") << "商品资料" << "" << "02" << "n" << "[02]不能建立重复数据,请查证!" << "操作错误";
        QTest::newRow("second default") << "商品资料" << "" << "03" << "y" << "已存在缺省打印,不允许再设置!" << "操作错误";
        // The duplicate check has to leave out the row being edited, or no template could be saved
        // again under its own code.
        QTest::newRow("edit: own code kept") << "商品资料" << "02" << "02" << "n" << "" << "";
        QTest::newRow("edit: code of another") << "商品资料" << "02" << "01" << "n" << "[01]不能建立重复数据,请查证!" << "操作错误";
        // The same exclusion applies to the default check: the one default template may keep its
        // mark.
        QTest::newRow("edit: default keeps its tick") << "商品资料" << "01" << "01" << "y" << "" << "";
        QTest::newRow("edit: tick a second one") << "商品资料" << "02" << "02" << "y" << "已存在缺省打印,不允许再设置!" << "操作错误";
        // The test body marks template 01 of this menu as default first, so a second default
        // passes only because receipts do not have the rule.
        QTest::newRow("receipt menu: no default rule") << "结账单打印" << "" << "09" << "y" << "" << "";
        QTest::newRow("empty code") << "商品资料" << "" << "" << "n" << "请输入报表编码!" << "提示信息";
    }
    void checksBeforePosting()
    {
        QFETCH(QString, menu);
        QFETCH(QString, editCode);
        QFETCH(QString, code);
        QFETCH(QString, isDefault);
        QFETCH(QString, message);
        QFETCH(QString, title);
        // Needed by the receipt case alone; the other menus are not touched.
        s->db().run(QStringLiteral("UPDATE Sys_Report SET isDefault = 'y' WHERE MN_ID = '900100' AND RptCode = '01'"));
        BoxRecorder boxes;
        auto dlg = open(menu);
        if (editCode.isEmpty()) {
            dlg->btnAdd->click();
        } else {
            QVERIFY(dlg->qryReport->locate({QStringLiteral("RptCode")}, {editCode}));
            // The list is read-only while browsing, so the lock has to be lifted before edit() can
            // take effect.
            dlg->qryReport->setReadOnly(false);
            dlg->qryReport->edit();
        }
        fill(*dlg, code, QStringLiteral("名称"), isDefault);
        dlg->btnSave->click();
        // Without a box the recorder's text is empty, so the rows with an empty message also prove
        // that saving raised none.
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.lastTitle(), title);
        // A refused save keeps the row in edit so that the input can be corrected; a successful
        // one ends the edit.
        QCOMPARE(dlg->qryReport->isEditing(), !message.isEmpty());
    }

    void deleteAsks()
    {
        BoxRecorder boxes;
        auto dlg = open(QStringLiteral("商品资料"));
        // The answer must be set before the key is sent, because the box is answered while the key
        // is being handled.
        boxes.answer(false);
        QTest::keyClick(focused(*dlg), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(boxes.lastText(), QStringLiteral("确定要删除此报表吗？"));
        QCOMPARE(templates(QStringLiteral("800100")), 2);
        boxes.answer(true);
        dlg->btnDelete->click();
        QCOMPARE(templates(QStringLiteral("800100")), 1);
        // Deleting has to unlock the list for a moment, so this checks that it is locked again
        // afterwards.
        QVERIFY(dlg->qryReport->isReadOnly());
    }

    void closeWhileEditing()
    {
        BoxRecorder boxes;
        {
            // Yes with a refused post keeps the dialog open with what was typed.
            auto dlg = open(QStringLiteral("商品资料"));
            dlg->btnAdd->click();
            // Code 01 is already taken by the fixture, which makes the save that follows fail.
            fill(*dlg, QStringLiteral("01"), QStringLiteral("重复"));
            boxes.answer(true);
            QTest::keyClick(dlg->edtRptName, Qt::Key_Escape);
            // Two boxes appear in turn: first the question, then the reason why the save was
            // refused.
            QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("数据未保存，是否保存？"));
            QCOMPARE(boxes.lastText(), QStringLiteral("[01]不能建立重复数据,请查证!"));
            QVERIFY(dlg->isVisible());
            QVERIFY(dlg->qryReport->isEditing());
            // No discards and closes.
            boxes.answer(false);
            dlg->btnClose->click();
            QVERIFY(!dlg->isVisible());
            QCOMPARE(templates(QStringLiteral("800100")), 2);
        }
        {
            auto dlg = open(QStringLiteral("商品资料"));
            dlg->btnAdd->click();
            fill(*dlg, QStringLiteral("05"), QStringLiteral("新的"));
            boxes.answer(true);
            dlg->close(); // the window's close box asks too
            QVERIFY(!dlg->isVisible());
            // The two fixture templates plus the new 05, which was saved because the question was
            // answered with yes.
            QCOMPARE(templates(QStringLiteral("800100")), 3);
        }
    }

    void designThenCancelOrSave()
    {
        // Replaces the designer with one that swaps in a single known text, so no dialog opens and
        // the outcome is easy to recognise.
        const auto previous = Report::setDesigner([](Report &report, QWidget *) {
            Band b;
            b.type = Band::Type::Summary;
            b.height = 5;
            ReportObject o;
            o.text = QStringLiteral("设计过的");
            o.rect = QRectF(0, 0, 40, 5);
            b.objects = {o};
            report.document().bands = {b};
        });
        BoxRecorder boxes;
        const QByteArray before = stored(QStringLiteral("900100"), QStringLiteral("02"));
        {
            auto dlg = open(QStringLiteral("结账单打印"));
            QVERIFY(dlg->qryReport->locate({QStringLiteral("RptCode")}, {QStringLiteral("02")}));
            dlg->btnDesign->click();
            // The design button itself puts the row into edit, since the designed template is
            // written back only in that state.
            QVERIFY(dlg->qryReport->isEditing());
            QVERIFY(dlg->qryReport->current().value(QStringLiteral("RptFile")).toByteArray().contains("设计过的"));
            dlg->btnCancel->click();
            // Designing changed just the row in memory, so after a cancel the database still holds
            // the earlier bytes.
            QCOMPARE(stored(QStringLiteral("900100"), QStringLiteral("02")), before);
        }
        {
            auto dlg = open(QStringLiteral("结账单打印"));
            QVERIFY(dlg->qryReport->locate({QStringLiteral("RptCode")}, {QStringLiteral("02")}));
            dlg->btnDesign->click();
            boxes.answer(true);
            dlg->btnClose->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存，是否保存？"));
        }
        // Restored before the checks below, so that a failing one cannot leave the replacement
        // installed for later tests.
        Report::setDesigner(previous);
        ReportTemplate back;
        QVERIFY(ReportTemplate::fromJson(stored(QStringLiteral("900100"), QStringLiteral("02")), back));
        QCOMPARE(back.bands.first().objects.first().text, QStringLiteral("设计过的"));

        // Designing in an empty list starts a new row; printing the saved template gives its text.
        {
            // Returns true only if the printed text matches the saved design. Any other text
            // counts as a failed print, which would raise a box and so change the last recorded
            // text.
            PrintHandler printPrevious = setPrintHandler([](const PreparedReport &r, const PageSettings &) {
                return r.texts() == QStringList{QStringLiteral("设计过的")};
            });
            auto dlg = open(QStringLiteral("结账单打印"));
            QVERIFY(dlg->qryReport->locate({QStringLiteral("RptCode")}, {QStringLiteral("02")}));
            dlg->btnPrint->click();
            setPrintHandler(printPrevious);
            QCOMPARE(boxes.lastText(), QStringLiteral("数据未保存，是否保存？")); // no print failure box
        }
    }

    // A template made in the real designer against the owner's data is stored by 保存, read
    // back by the next dialog and printed with the same text.
    void aDesignedTemplateRoundTrips()
    {
        // Belongs to the owner and carries both an object name and a report name, which a data set
        // needs to be offered to a template.
        auto *menus = new common::DataSet(owner.get());
        menus->setObjectName(QStringLiteral("qryMenus"));
        menus->setReportName(QStringLiteral("菜单资料"));
        menus->setQuery(s->db(), QStringLiteral("SELECT MN_ID, MN_Name FROM Sys_Menu WHERE MN_ID IN ('800100', '800200') ORDER BY MN_ID"));
        menus->open();
        // The expression below uses this label instead of the column name MN_Name.
        menus->field(QStringLiteral("MN_Name")).setLabel(QStringLiteral("名称"));

        BoxRecorder boxes;
        ModalScript script;
        QStringList previewed;
        // Acts as the user inside the modal designer. The preview texts are copied out before the
        // close action, because they belong to a dialog that is about to end. The new band is
        // given no data set here, yet the preview must show both menu rows.
        script.then([&previewed](QDialog &dialog) {
            auto &designer = static_cast<ReportDesigner &>(dialog);
            designer.findChild<QAction *>(QStringLiteral("actBandMasterData"))->trigger();
            designer.insertExpression(QStringLiteral("菜单:[菜单资料.名称]"));
            designer.refreshPreview();
            previewed = designer.previewed().texts();
            designer.findChild<QAction *>(QStringLiteral("actClose"))->trigger();
            return designer.result();
        });
        {
            auto dlg = open(QStringLiteral("商品资料"));
            QVERIFY(dlg->qryReport->locate({QStringLiteral("RptCode")}, {QStringLiteral("02")}));
            dlg->btnDesign->click();
            QCOMPARE(script.shown(), 1);
            // The designer's preview read the owner's rows.
            QCOMPARE(previewed, (QStringList{QStringLiteral("菜单:商品资料"), QStringLiteral("菜单:会员资料")}));
            dlg->btnSave->click();
            // Saving an existing row under its own code raises neither a question nor an error.
            QCOMPARE(boxes.count(), 0);
        }
        // This local hides the member function of the same name, which is why the next line calls
        // it through this.
        ReportTemplate stored;
        QVERIFY(ReportTemplate::fromJson(this->stored(QStringLiteral("800100"), QStringLiteral("02")), stored));
        QCOMPARE(stored.bands.size(), 1);

        // The directory is deleted with this object, so it must live until the PDF has been read.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        // Writes the pages to a PDF instead of a printer and passes on whether that worked, so a
        // failed write would appear as a box.
        PrintHandler previous = setPrintHandler([&](const PreparedReport &r, const PageSettings &) { return writePdf(r, pdf); });
        {
            // A second dialog is opened on purpose: it has to load the template from the database
            // and cannot reuse what the first one held in memory.
            auto dlg = open(QStringLiteral("商品资料"));
            QVERIFY(dlg->qryReport->locate({QStringLiteral("RptCode")}, {QStringLiteral("02")}));
            dlg->btnPrint->click();
        }
        setPrintHandler(previous);
        QCOMPARE(boxes.count(), 0);
        const QString text = testsupport::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("菜单:商品资料")) && text.contains(QStringLiteral("菜单:会员资料")), qPrintable(text));
    }
};

ZUR_TEST_MAIN(tst_rptadddlg)
#include "tst_rptadddlg.moc"
