/*
 * Runs report templates against a small checkout-like window and compares what would be printed,
 * previewed or handed to a designer. Builder functions turn short texts into template JSON, that
 * JSON is stored in a Sys_Report row, and the runner reads it from an open data set along with the
 * window's own queries. A recorder takes the place of the print handler, so the prepared pages can
 * be read back as a list of strings. The receipt tests enter through PrintPosTicket instead, which
 * depends on the menu and on the width code in the local configuration.
 */
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/report/Output.h"
#include "common/report/ReportPreview.h"
#include "database/schema/DefaultReports.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/UntPub_RptDesignfrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

using namespace testsupport;
using namespace workstation;
using namespace common::report;

namespace {

// A window with the queries a receipt reads, as a checkout dialog has them.
class ReceiptWindow : public TBase_frm {
public:
    // All of these are children of the window and are deleted with it, so tests only borrow the
    // pointers.
    common::DataSet *qryEmpty, *qryMemberA, *qryHidden, *qryMemberB, *qryLines, *mtPay;
    QLabel *lblVou;
    // Creation order is part of the fixture. The runner names data sets by their position among
    // the window's child objects, and the label is placed between two queries so that this
    // position differs from a plain count of data sets.
    explicit ReceiptWindow(const db::Database &db)
    {
        // Has an object name but no report name, so it must not be offered to templates.
        qryEmpty = query(db, "qryEmpty", "", "SELECT '1' AS a");
        qryMemberA = query(db, "qryMemberA", "会员资料", "SELECT '张三' AS MemberName, 'C001' AS CardCode");
        lblVou = new QLabel(QStringLiteral("KD001"), this);
        lblVou->setObjectName(QStringLiteral("lblVou"));
        // The opposite case of qryEmpty: a report name but no object name. It shares its report
        // name with the two member queries, so wrongly exposing it would show up as an extra set
        // between them.
        qryHidden = query(db, "", "会员资料", "SELECT '无名' AS MemberName");
        qryMemberB = query(db, "qryMemberB", "会员资料", "SELECT '李四' AS MemberName, 'C002' AS CardCode");
        qryLines = query(db, "qryLines", "下单明细",
                         "SELECT '矿泉水' AS ItemName, 2 AS number, 'x' AS CreateUser UNION ALL "
                         "SELECT '毛巾', 1, 'x'");
        qryLines->field(QStringLiteral("ItemName")).setLabel(QStringLiteral("项目"));
        qryLines->field(QStringLiteral("number")).setLabel(QStringLiteral("数量"));
        // A hidden field must not appear among the aliases, which leaves two of the three columns.
        qryLines->field(QStringLiteral("CreateUser")).setVisible(false);
        qryMemberA->field(QStringLiteral("MemberName")).setLabel(QStringLiteral("姓名"));
        qryMemberA->field(QStringLiteral("CardCode")).setLabel(QStringLiteral("卡号"));
        qryMemberB->field(QStringLiteral("MemberName")).setLabel(QStringLiteral("姓名"));
        // Carries both names like the exposed queries, and differs from them in having no query
        // behind it. That alone must keep it out of the report.
        mtPay = new common::DataSet(this);
        mtPay->setObjectName(QStringLiteral("mtPay"));
        mtPay->setReportName(QStringLiteral("结账方式"));
        mtPay->addField(QStringLiteral("CheckoutTypeName"), common::FieldKind::Text);
        mtPay->open();
    }

private:
    // Returns an already open data set owned by the window. The names and the SQL hold Chinese
    // text in plain char literals, so they are decoded as UTF-8.
    common::DataSet *query(const db::Database &db, const char *name, const char *reportName, const char *sql)
    {
        auto *ds = new common::DataSet(this);
        ds->setObjectName(QString::fromUtf8(name));
        ds->setReportName(QString::fromUtf8(reportName));
        ds->setQuery(db, QString::fromUtf8(sql));
        ds->open();
        return ds;
    }
};

// The pages the runner prints, recorded instead of printed.
struct PrintRecorder {
    QList<PreparedReport> reports;
    // What the handler returns to the runner; false plays a printer that fails.
    bool answer = true;
    PrintHandler previous;
    PrintRecorder()
    {
        // The lambda captures this, so the recorder must stay at its address for as long as it is
        // installed. setPrintHandler returns the handler it replaces, which the destructor needs.
        previous = setPrintHandler([this](const PreparedReport &r, const PageSettings &) {
            reports.append(r);
            return answer;
        });
    }
    // Recorders may be nested only if they end in reverse order, which scoped locals guarantee;
    // otherwise an outdated handler would be put back.
    ~PrintRecorder() { setPrintHandler(previous); }
    // Looks at the last report only. An empty list also means that nothing was printed, and
    // several tests rely on that to detect a refused run.
    QStringList texts() const { return reports.isEmpty() ? QStringList() : reports.last().texts(); }
};

// The content may hold bracketed expressions. With y left at 0 the object exactly fills the height
// of 5 that band() sets.
ReportObject text(const QString &content, double y = 0)
{
    ReportObject o;
    o.text = content;
    o.rect = QRectF(0, y, 60, 5);
    return o;
}

// Title and summary bands leave dataSet empty. A MasterData band names the set it repeats over,
// either by its report name or by its frxDataSet name.
Band band(Band::Type type, const QList<ReportObject> &objects, const QString &dataSet = QString())
{
    Band b;
    b.type = type;
    b.height = 5;
    b.objects = objects;
    b.dataSet = dataSet;
    return b;
}

// The dataSets list is what the template claims to use and is independent of the bands, so a test
// can list a set that no band prints.
QByteArray document(const QList<Band> &bands, const QStringList &dataSets = {})
{
    ReportTemplate t;
    t.page.paper = PageSettings::Paper::Roll;
    t.page.rollWidth = 58;
    t.bands = bands;
    t.dataSets = dataSets;
    return t.toJson();
}

} // namespace

class tst_reportrunner : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    // A Sys_Report row of a menu, open in a data set as the template dialog holds it.
    std::unique_ptr<common::DataSet> templateRow(const QByteArray &doc, const QString &menu = QStringLiteral("800001"))
    {
        // Clears the menu's rows first, so that code 01 is free and the query below returns just
        // the new row.
        s->db().run(QStringLiteral("DELETE FROM Sys_Report WHERE MN_ID = ?"), {menu});
        // A null array is bound as a typed NULL, which stands for a template that was never
        // designed. An empty but non-null array would be stored as a value instead.
        s->db().run(QStringLiteral("INSERT INTO Sys_Report (MN_ID, RptCode, RptName, RptFile, isDefault) VALUES (?, '01', '测试', ?, 'n')"),
                    {menu, doc.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(doc)});
        auto ds = std::make_unique<common::DataSet>();
        ds->setQuery(s->db(), QStringLiteral("SELECT MN_ID, RptCode, RptName, RptFile FROM Sys_Report WHERE MN_ID = ?"), {menu});
        ds->addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
        // The two key columns are also in the SELECT, so post() can address the one row it has to
        // update.
        ds->setUpdateTable(QStringLiteral("Sys_Report"), {QStringLiteral("MN_ID"), QStringLiteral("RptCode")});
        ds->open();
        return ds;
    }
    // Stores the document, runs it and returns the printed texts. The order of the locals matters:
    // the runner is declared last and so destroyed first, while the row it may write back to and
    // the recorder still exist.
    QStringList run(ReceiptWindow &w, const QByteArray &doc, int mode = TPub_RptDesignfrm::Print)
    {
        PrintRecorder printer;
        auto row = templateRow(doc);
        TPub_RptDesignfrm runner(&w);
        runner.OwnerForm = &w;
        runner.RunReport({row.get(), QStringLiteral("RptFile")}, &w, mode);
        return printer.texts();
    }
    // Code 1 means 58 mm, 2 means 75 mm and 3 means 82 mm, as the expected messages further down
    // show. QVERIFY returns from this helper only, so after a failed post the calling test is
    // marked failed but keeps running.
    void setReceiptWidth(const QString &code)
    {
        s->dm.qrySys_LocalConfig->edit();
        s->dm.qrySys_LocalConfig->setValue(QStringLiteral("RptPrintFormat"), code);
        QVERIFY(s->dm.qrySys_LocalConfig->post());
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs before each test and each data row. receiptMessages inserts the same menu keys for
    // every row and counts on starting from a new sign-in.
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup() { s.reset(); }

    void exposesTheQueriesWithAReportName()
    {
        ReceiptWindow w(s->db());
        PrintRecorder printer;
        TPub_RptDesignfrm runner(&w);
        runner.OwnerForm = &w;
        // No template field is given, yet the data sets, variables and functions must still be
        // registered.
        runner.RunReport({}, &w, TPub_RptDesignfrm::Print);
        const QList<ReportDataSet> &sets = runner.report()->dataSets();
        // Not the unnamed filter, the nameless query nor the in-memory table.
        QCOMPARE(sets.size(), 3);
        const QList<QObject *> all = w.findChildren<QObject *>();
        // The number is the position among all descendants of the window, not only data sets.
        // Anything created after the queries comes later in the list and does not shift them.
        QCOMPARE(sets[0].name, QStringLiteral("frxDataSet%1").arg(all.indexOf(w.qryMemberA)));
        QCOMPARE(sets[1].name, QStringLiteral("frxDataSet%1").arg(all.indexOf(w.qryMemberB)));
        // Both sets carry the same user name, so this internal name is the only way for a template
        // to tell them apart.
        QVERIFY(sets[0].name != sets[1].name);
        QCOMPARE(sets[0].userName, QStringLiteral("会员资料"));
        QCOMPARE(sets[1].userName, QStringLiteral("会员资料"));
        QCOMPARE(sets[2].userName, QStringLiteral("下单明细"));
        // Visible fields under their labels.
        QCOMPARE(sets[2].aliases.size(), 2);
        QCOMPARE(sets[2].aliases[0].second, QStringLiteral("项目"));
        QCOMPARE(sets[2].aliases[1].second, QStringLiteral("数量"));
        QCOMPARE(runner.report()->variables().size(), 3);
        QCOMPARE(runner.report()->variables()[0].category, QStringLiteral("自定义变量"));
        QCOMPARE(runner.report()->functions().first().description, QStringLiteral("获取窗体控件的属性值"));
    }

    void printsBothDataSetsOfOneName()
    {
        ReceiptWindow w(s->db());
        s->db().run(QStringLiteral("UPDATE sys_Parameter SET cm_name = '星光健身', cm_tel = '0755-1234'"));
        // The parameter row was loaded at sign-in; without the refresh the title would print the
        // old company data.
        s->dm.qryParameter->refresh();
        // The shared report name resolves to the first member query, so the second one has to be
        // addressed by its positional name.
        const QString second = QStringLiteral("frxDataSet%1").arg(w.findChildren<QObject *>().indexOf(w.qryMemberB));
        // Covers three ways to reach a field: qualified by set name, by its label alone, and by
        // its column name. Unqualified names are looked up in the band's own set, so [姓名] in the
        // second band gives 李四 and not 张三.
        const QStringList texts = run(w, document({
            band(Band::Type::ReportTitle, {text(QStringLiteral("[公司名称] [公司电话] [公司地址]"))}),
            band(Band::Type::MasterData, {text(QStringLiteral("[会员资料.姓名]"))}, QStringLiteral("会员资料")),
            band(Band::Type::MasterData, {text(QStringLiteral("[姓名]/[CardCode]"))}, second),
            band(Band::Type::MasterData, {text(QStringLiteral("[项目]x[数量]"))}, QStringLiteral("下单明细")),
        }));
        // The title ends in a space because the address prints as nothing. The last band repeats
        // once per row, so [项目]x[数量] gives 矿泉水x2 and then 毛巾x1.
        QCOMPARE(texts, QStringList({QStringLiteral("星光健身 0755-1234 "), QStringLiteral("张三"), QStringLiteral("李四/C002"),
                                     QStringLiteral("矿泉水x2"), QStringLiteral("毛巾x1")}));
    }

    void templateDataSetsWithoutDataAreRemoved()
    {
        ReceiptWindow w(s->db());
        PrintRecorder printer;
        // Of the three listed sets, 结账明细 does not exist in the window and 结账方式 belongs only to the
        // in-memory table, so just 会员资料 may remain.
        auto row = templateRow(document({}, {QStringLiteral("会员资料"), QStringLiteral("结账明细"), QStringLiteral("结账方式")}));
        TPub_RptDesignfrm runner(&w);
        runner.RunReport({row.get(), QStringLiteral("RptFile")}, &w, TPub_RptDesignfrm::Print);
        QCOMPARE(runner.report()->document().dataSets, QStringList{QStringLiteral("会员资料")});
    }

    // An asterisk is the answer whenever there is no usable value: no date, empty text, a kind of
    // control that is not read, or an unknown name.
    void controlValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ticked date picker") << "dtpBegin" << "2024-03-09";
        QTest::newRow("cleared date picker") << "dtpEnd" << "*";
        QTest::newRow("date box") << "edtDate" << "2024-03-10";
        QTest::newRow("date box showing no date") << "edtNoDate" << "*";
        QTest::newRow("edit") << "edtCardCode" << "C001";
        QTest::newRow("empty edit") << "edtEmpty" << "*";
        QTest::newRow("label") << "lblVou" << "KD001";
        QTest::newRow("empty label") << "lblEmpty" << "*";
        // The check box has a caption, so the asterisk shows that its text is not used as a
        // fallback.
        QTest::newRow("other control") << "chbxAll" << "*";
        QTest::newRow("no such control") << "edtNone" << "*";
    }
    void controlValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ReceiptWindow w(s->db());
        auto *begin = new common::DatePicker(&w);
        begin->setObjectName(QStringLiteral("dtpBegin"));
        begin->setShowCheckBox(true);
        begin->setDate(QDate(2024, 3, 9));
        auto *end = new common::DatePicker(&w);
        end->setObjectName(QStringLiteral("dtpEnd"));
        end->setShowCheckBox(true);
        end->setDate(QDate(2024, 3, 9));
        // The picker still holds 2024-03-09, so the asterisk can come only from the cleared tick
        // and not from an empty date.
        end->setChecked(false);
        auto *date = new QDateEdit(QDate(2024, 3, 10), &w);
        date->setObjectName(QStringLiteral("edtDate"));
        auto *noDate = new QDateEdit(&w); // as a bound box shows NULL: its lowest value, blank
        noDate->setObjectName(QStringLiteral("edtNoDate"));
        // Qt shows this text while the box is at its minimum date. It has to be a space, because
        // an empty string switches the feature off.
        noDate->setSpecialValueText(QStringLiteral(" "));
        noDate->setDate(noDate->minimumDate());
        auto *card = new QLineEdit(QStringLiteral("C001"), &w);
        card->setObjectName(QStringLiteral("edtCardCode"));
        (new QLineEdit(&w))->setObjectName(QStringLiteral("edtEmpty"));
        (new QLabel(&w))->setObjectName(QStringLiteral("lblEmpty"));
        (new QCheckBox(QStringLiteral("全部"), &w))->setObjectName(QStringLiteral("chbxAll"));

        // Through a template, the function's name in any case.
        const QStringList texts = run(w, document({band(Band::Type::Summary, {text(QStringLiteral("[getcontrolvalue('") + name + QStringLiteral("')]"))})}));
        // For dtpBegin the template text is [getcontrolvalue('dtpBegin')], which must print
        // 2024-03-09.
        QCOMPARE(texts, QStringList{expected});
        TPub_RptDesignfrm runner(&w);
        // GetControlValue receives only a name, so the window to search has to be set beforehand.
        // The direct call must agree with the result that came through the template.
        runner.OwnerForm = &w;
        QCOMPARE(runner.GetControlValue(name).toString(), expected);
    }

    // Crosses the state of the row with whether a template was stored before, since a NULL must
    // also survive a run in browse state.
    void writeBackOnlyFromEditOrInsert_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("storedNull");
        QTest::newRow("browse, designed") << false << false;
        QTest::newRow("browse, never designed") << false << true;
        QTest::newRow("edit, designed") << true << false;
        QTest::newRow("edit, never designed") << true << true;
    }
    void writeBackOnlyFromEditOrInsert()
    {
        QFETCH(bool, editing);
        QFETCH(bool, storedNull);
        ReceiptWindow w(s->db());
        PrintRecorder printer;
        const QByteArray stored = storedNull ? QByteArray() : document({band(Band::Type::Summary, {text(QStringLiteral("旧"))})});
        auto row = templateRow(stored);
        if (editing)
            row->edit();
        {
            // The inner block ends the runner's life before the checks. The bands are changed
            // after RunReport has returned, so the row can receive them only when the runner is
            // destroyed at the closing brace.
            TPub_RptDesignfrm runner(&w);
            runner.OwnerForm = &w;
            runner.RunReport({row.get(), QStringLiteral("RptFile")}, &w, TPub_RptDesignfrm::Print);
            // As a designer changes it.
            runner.report()->document().bands = {band(Band::Type::Summary, {text(QStringLiteral("新"))})};
        }
        QCOMPARE(row->isEditing(), editing);
        // In browse state the designer's change is dropped: a NULL stays NULL and stored bytes
        // stay identical.
        if (!editing) {
            QCOMPARE(row->current().isNull(QStringLiteral("RptFile")), storedNull);
            if (!storedNull)
                QCOMPARE(row->current().value(QStringLiteral("RptFile")).toByteArray(), stored);
            return;
        }
        // The write-back fills only the row in edit. Posting and then refreshing makes the
        // comparison read what the database holds.
        QVERIFY(row->post());
        row->refresh();
        ReportTemplate back;
        QVERIFY(ReportTemplate::fromJson(row->current().value(QStringLiteral("RptFile")).toByteArray(), back));
        QCOMPARE(back.bands.first().objects.first().text, QStringLiteral("新"));
    }

    void failuresAreShownNotRaised()
    {
        ReceiptWindow w(s->db());
        BoxRecorder boxes;
        // The bytes are not JSON, so the run ends in a message box and prints nothing.
        QCOMPARE(run(w, QByteArray("not a template at all")), QStringList());
        QCOMPARE(boxes.lastText(), QStringLiteral("报表模板无法读取,请重新设计!"));
        // The window has no set of this name. The message repeats the failing expression, brackets
        // included, so that the template's designer can find it.
        QCOMPARE(run(w, document({band(Band::Type::Summary, {text(QStringLiteral("[结账明细.金额]"))})})), QStringList());
        QCOMPARE(boxes.lastText(), QStringLiteral("报表生成失败,表达式有误:[结账明细.金额]"));
        {
            // run() installs its own recorder that always answers true, so a failing printer has
            // to be set up by hand.
            PrintRecorder failing;
            failing.answer = false;
            auto row = templateRow(document({band(Band::Type::Summary, {text(QStringLiteral("x"))})}));
            TPub_RptDesignfrm runner(&w);
            runner.RunReport({row.get(), QStringLiteral("RptFile")}, &w, TPub_RptDesignfrm::Print);
            // The handler was called exactly once, so the failure was reported without a second
            // attempt.
            QCOMPARE(failing.reports.size(), 1);
        }
        QCOMPARE(boxes.lastText(), QStringLiteral("打印失败,请检查打印机!"));
        QCOMPARE(boxes.boxes().last().title, QStringLiteral("操作错误"));
    }

    // Each mode must go to its own target: the preview to a modal dialog without printing, the
    // design mode to the installed designer without a dialog.
    void previewAndDesignModes()
    {
        ReceiptWindow w(s->db());
        ModalScript modal;
        QString shownPage;
        // Runs in place of the user when the dialog opens. If some other dialog came up, the cast
        // would give null, shownPage would stay empty and the check below would fail instead of
        // crashing.
        modal.then([&](QDialog &d) {
            auto *preview = qobject_cast<ReportPreview *>(&d);
            if (preview)
                shownPage = preview->findChild<QLabel *>(QStringLiteral("lblPage"))->text();
            return int(QDialog::Rejected);
        });
        QCOMPARE(run(w, document({band(Band::Type::Summary, {text(QStringLiteral("预览"))})}), TPub_RptDesignfrm::Preview),
                 QStringList());
        QCOMPARE(modal.shown(), 1);
        QVERIFY(shownPage.contains(QStringLiteral("第 1 / 1 页")));

        // Design hands the runner's report to the installed designer.
        int designed = 0;
        // The lambda holds references to locals of this test, so the previous designer must be put
        // back before they go out of scope. A failed QCOMPARE leaves only the lambda; counting
        // first keeps the call visible even then.
        const auto previous = Report::setDesigner([&](Report &report, QWidget *parent) {
            ++designed;
            QCOMPARE(parent, &w);
            QCOMPARE(report.dataSets().size(), 3);
        });
        run(w, document({}), TPub_RptDesignfrm::Design);
        Report::setDesigner(previous);
        QCOMPARE(designed, 1);
        // Still one, the preview from before: designing opened no further dialog.
        QCOMPARE(modal.shown(), 1);
    }

    void receiptMessages_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("message");
        QTest::newRow("no width set") << "" << "900100" << "请先设置本机参数的小票打印格式!";
        QTest::newRow("unknown width") << "5" << "900100" << "请先设置本机参数的小票打印格式!";
        // The menu prints receipts but its only template has format 1, so width 3 finds nothing
        // and the message names the width that is needed.
        QTest::newRow("82 mm with only 58 mm templates") << "3" << "900199" << "请先增加[POS 82mm]格式的小票!";
        // The template here does have the right width and is even the default, so the refusal
        // comes from isPOSPrint being 'n'.
        QTest::newRow("not a receipt menu") << "1" << "900198" << "请先增加[POS 58mm]格式的小票!";
        // A menu that does not exist gets the same message as one without a matching template.
        QTest::newRow("unknown menu") << "2" << "999999" << "请先增加[POS 75mm]格式的小票!";
    }
    void receiptMessages()
    {
        QFETCH(QString, width);
        QFETCH(QString, menu);
        QFETCH(QString, message);
        s->db().run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, isPOSPrint) VALUES ('900199', '测试小票', 'y'), "
                                   "('900198', '测试列表', 'n')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_Report (MN_ID, RptCode, RptName, isDefault, PrintFormat) VALUES "
                                   "('900199', '01', '58', 'n', '1'), ('900198', '01', '58', 'y', '1')"));
        // Has to happen before PrintPosTicket. An empty code and the unknown code 5 both lead to
        // the message about the local setting.
        setReceiptWidth(width);
        ReceiptWindow w(s->db());
        BoxRecorder boxes;
        PrintRecorder printer;
        w.PrintPosTicket(menu);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), message);
        QVERIFY(printer.reports.isEmpty());
    }

    // Code 00 sorts ahead of the shipped template of the same width. Its text is just the item
    // names, so the output 矿泉水 and 毛巾 proves which of the two was chosen.
    void receiptPrintsTheTemplateOfItsWidth()
    {
        // Two templates of one width: the first by code prints.
        s->db().run(QStringLiteral("INSERT INTO Sys_Report (MN_ID, RptCode, RptName, RptFile, isDefault, PrintFormat) "
                                   "VALUES ('900100', '00', '我的结账单', ?, 'n', '3')"),
                    {document({band(Band::Type::MasterData, {text(QStringLiteral("[项目]"))}, QStringLiteral("下单明细"))})});
        setReceiptWidth(QStringLiteral("3"));
        ReceiptWindow w(s->db());
        BoxRecorder boxes;
        PrintRecorder printer;
        w.PrintPosTicket(QStringLiteral("900100"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(printer.texts(), QStringList({QStringLiteral("矿泉水"), QStringLiteral("毛巾")}));
    }

    void defaultReceiptsInEveryWidth_data()
    {
        QTest::addColumn<QString>("menu");
        for (const char *m : {"100100", "900100", "900110", "900120", "900130", "900135", "900140", "900150", "900160"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void defaultReceiptsInEveryWidth()
    {
        QFETCH(QString, menu);
        // Checks the precondition first, so a menu that lost its receipt flag is reported as such
        // and not as a printing problem.
        QCOMPARE(db::value::text(s->db().scalar(QStringLiteral("SELECT isPOSPrint FROM Sys_Menu WHERE MN_ID = ?"), {menu})),
                 QStringLiteral("y"));
        ReceiptWindow w(s->db());
        BoxRecorder boxes;
        for (const QString &code : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}) {
            setReceiptWidth(code);
            // A new recorder for each width keeps the counts below at one and restores the handler
            // before the next pass.
            PrintRecorder printer;
            w.PrintPosTicket(menu);
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(printer.reports.size(), 1);
            QCOMPARE(printer.reports[0].pages.size(), 1);
            // The page must be as wide as the paper that the code stands for, which shows that the
            // template was picked by width.
            QCOMPARE(printer.reports[0].pages[0].size.width(), receiptWidthMm(code));
            // contains() matches whole entries, so the company name must be printed as a text of
            // its own.
            QVERIFY(printer.texts().contains(QStringLiteral("健身会所")));
        }
    }

    void defaultListReport()
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, isPOSPrint) VALUES ('800100', '商品资料', 'n')"));
        db::schema::insertDefaultListReport({s->db(), nullptr}, QStringLiteral("800100"), QStringLiteral("商品资料"));
        ReceiptWindow w(s->db());
        BoxRecorder boxes;
        PrintRecorder printer;
        // Selects only the blob and names no update table. That is enough because the row is never
        // put into edit, so nothing is written back.
        common::DataSet row;
        row.setQuery(s->db(), QStringLiteral("SELECT RptFile FROM Sys_Report WHERE MN_ID = '800100' AND isDefault = 'y'"));
        row.addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
        row.open();
        TPub_RptDesignfrm runner(&w);
        runner.RunReport({&row, QStringLiteral("RptFile")}, &w, TPub_RptDesignfrm::Print);
        // An empty text means that no message box appeared.
        QCOMPARE(boxes.lastText(), QString());
        QCOMPARE(printer.reports.size(), 1);
        const QStringList texts = printer.texts();
        // The first report data set, its labels as headings.
        QCOMPARE(texts.size(), 9);
        QCOMPARE(texts.mid(0, 2), QStringList({QStringLiteral("健身会所"), QStringLiteral("商品资料")}));
        // Only the prefix is compared because the rest depends on the clock.
        QVERIFY(texts[2].startsWith(QStringLiteral("打印时间:")));
        QCOMPARE(texts.mid(3), QStringList({QStringLiteral("姓名"), QStringLiteral("卡号"), QStringLiteral("张三"),
                                            QStringLiteral("C001"), QStringLiteral("共 1 条"), QStringLiteral("第 1 页 / 共 1 页")}));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it, or the
// meta-object code would not be built.
ZUR_TEST_MAIN(tst_reportrunner)
#include "tst_reportrunner.moc"
