// Every list template the database comes with prints over its own window's list, as the
// window shows it on a fresh club database.
#include "common/DataSet.h"
#include "common/report/Expression.h"
#include "common/report/Output.h"
#include "common/report/Report.h"
#include "common/report/ReportDesigner.h"
#include "common/report/TextFit.h"
#include "tests/common/report/MemoryTable.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/AdminForms.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/checkin/CheckinForms.h"
#include "workstation/goods/GoodsForms.h"
#include "workstation/members/MemberForms.h"
#include "workstation/personnel/PersonnelForms.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/services/ServicesForms.h"
#include "workstation/shell/BaseMdiMain.h"
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/UntPub_RptDesignfrm.h"

#include <QTabWidget>
#include <QToolBar>
#include <list>

using namespace testsupport;
using namespace workstation;

namespace {

// The widest value a club has for a field: a 12-digit amount, a 10-digit card number or code,
// an 11-digit phone number, an 18-character identity number, a long name.
QVariant widestValue(const common::Field &f)
{
    // The field's kind decides first, and kinds without a case go on to the label. The label tests
    // run in order and the first match wins: a text field labelled 联系电话 gets the 11-digit number,
    // one labelled 会员姓名 the long name, and one that matches nothing the 10-digit code.
    switch (f.kind()) {
    // The parse result is dereferenced unchecked, so the literal must stay a valid amount. Sign,
    // ten digits, point and two decimals make 14 characters.
    case common::FieldKind::Money: return QVariant::fromValue(*db::Money::parse(QStringLiteral("-9876543210.98")));
    case common::FieldKind::Integer: return qlonglong(987654);
    case common::FieldKind::Boolean: return true;
    case common::FieldKind::Date: return QDate(2026, 12, 31);
    case common::FieldKind::Time: return QTime(23, 59, 59);
    case common::FieldKind::DateTime: return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    default: break;
    }
    const QString label = f.label();
    if (label.contains(QStringLiteral("电话")) || label.contains(QStringLiteral("手机")))
        return QStringLiteral("13800138000");
    if (label.contains(QStringLiteral("身份证")))
        return QStringLiteral("44010619901231001X");
    if (label.contains(QStringLiteral("名称")) || label.contains(QStringLiteral("姓名")))
        return QStringLiteral("私人教练一对一体能训练课程（高级）");
    return QStringLiteral("0012345678");
}

} // namespace

// Runs the default templates of Sys_Report against the real windows. The tests share one pattern:
// a handler or recorder stands in for the printer, the designer or the message boxes, the window
// is driven as a user would drive it, and what was captured is compared with the window's data.
// Tests that loop over menus or forms end with a minimum count, so that skipping too much fails
// them.
class tst_defaultreports : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Windows are created by class name, so the families register once here, before the first
        // test looks one up. A family left out makes its windows count as not built.
        registerShellForms();
        registerAdminForms();
        registerPersonnelForms();
        registerGoodsForms();
        registerMemberForms();
        registerBillingForms();
        registerReportForms();
        registerServicesForms();
        registerCheckinForms();
    }
    void init()
    {
        // Qt Test calls this before each test function and each data row, so the rows added below
        // are there for all of them.
        s = std::make_unique<SignedIn>();
        // A little of everything, so that most lists have rows to print.
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES ('01', '早班', '08:00', '16:00')"));
        s->db().run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo) VALUES ('admin', '用户登录', '1', '')"));
    }
    // Runs after a failed test too. The windows are locals of the test functions, so they are gone
    // before the session ends.
    void cleanup() { s.reset(); }

    void everyListTemplatePrints()
    {
        // A null isPOSPrint counts as 'n', so a menu is left out when its flag is 'y' and kept
        // when the flag was never set.
        QSqlQuery q = s->db().run(QStringLiteral(
            "SELECT m.MN_Name, m.FormName FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
            "WHERE r.isDefault = 'y' AND COALESCE(m.isPOSPrint, 'n') <> 'y' ORDER BY m.MN_ID"));
        QList<std::pair<QString, QString>> menus;
        while (q.next())
            menus.append({db::value::text(q.value(0)), db::value::trimmed(q.value(1))});
        // Without rows the loop below would check nothing and still pass.
        QVERIFY(menus.size() >= 10);

        int printedLists = 0;
        for (const auto &[caption, formName] : menus) {
            // Sys_Menu holds the class name without its leading T: Sys_BanCiZLfrm is looked up as
            // TSys_BanCiZLfrm.
            std::unique_ptr<QWidget> form(createRegisteredForm(u'T' + formName));
            // A class that is not registered gives null. It is noted and skipped, and the count at
            // the end limits how many may be missing.
            if (!form) {
                qInfo("%s: its window is not built yet", qPrintable(caption));
                continue;
            }
            ++printedLists;
            auto *window = qobject_cast<TBase_WorkFrm *>(form.get());
            QVERIFY2(window, qPrintable(caption));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));

            QList<common::report::PreparedReport> printed;
            // Takes the printer's place: keeps a copy of the prepared report and returns true for
            // a successful print.
            const common::report::PrintHandler previous = common::report::setPrintHandler(
                [&](const common::report::PreparedReport &r, const common::report::PageSettings &) {
                    printed.append(r);
                    return true;
                });
            BoxRecorder boxes;
            common::DataSet templates;
            templates.setQuery(s->db(),
                               QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptFile FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
                                              "WHERE r.isDefault = 'y' AND m.MN_Name = ?"),
                               {caption});
            templates.addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
            templates.open();
            {
                // The inner scope ends the runner before the old print handler comes back.
                TPub_RptDesignfrm runner(window);
                runner.RunReport({&templates, QStringLiteral("RptFile")}, window, TPub_RptDesignfrm::Print);
            }
            // Restored before the checks, because a failing QVERIFY leaves the function at once
            // and the handler refers to the local list.
            common::report::setPrintHandler(previous);
            // A message box during the run counts as a failure, and its text goes into the report
            // of it.
            QVERIFY2(boxes.count() == 0, qPrintable(caption + u": " + boxes.lastText()));
            QCOMPARE(printed.size(), 1);

            // The list's rows are on the paper, with their count.
            const QStringList texts = printed.first().texts();
            const common::DataSet &list = *window->MainData;
            // The count must be a text of its own, since a string list compares whole entries: one
            // row needs exactly "共 1 条". An empty list must still print its count, "共 0 条".
            QVERIFY2(texts.contains(QStringLiteral("共 %1 条").arg(list.rowCount())), qPrintable(caption + u": " + texts.join(u'|')));
            if (list.rowCount() > 0) {
                // Looks for the first visible text field and checks its value from row 0. The
                // break comes after that field even when its value is empty, so a blank first cell
                // is not followed by a search in later columns.
                for (int i = 0; i < list.fieldCount(); ++i) {
                    const common::Field &f = list.field(i);
                    if (!f.isVisible() || f.kind() != common::FieldKind::Text)
                        continue;
                    const QString first = list.row(0).text(f.name());
                    if (!first.isEmpty())
                        QVERIFY2(texts.join(u'|').contains(first), qPrintable(caption + u": " + first));
                    break;
                }
            }
        }
        QVERIFY(printedLists >= 10);
    }

    // Every shipped list template, over its window's report data with a row of the widest
    // values a club has, lays every figure out whole, in a readable size, with no two texts
    // on top of each other.
    void shippedListTemplatesKeepTheWidestRowWhole()
    {
        QSqlQuery q = s->db().run(QStringLiteral(
            "SELECT m.MN_Name, m.FormName, r.RptFile FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
            "WHERE r.isDefault = 'y' AND COALESCE(m.isPOSPrint, 'n') <> 'y' ORDER BY m.MN_ID"));
        struct Shipped { QString caption, formName; QByteArray document; };
        QList<Shipped> shipped; // read first: the windows run their own statements
        while (q.next())
            shipped.append({db::value::text(q.value(0)), db::value::trimmed(q.value(1)), q.value(2).toByteArray()});
        // Faults are collected instead of stopping at the first, so that one run names all the
        // templates to look at.
        QStringList faults;
        int checked = 0;
        for (const auto &[caption, formName, document] : std::as_const(shipped)) {
            std::unique_ptr<QWidget> form(createRegisteredForm(u'T' + formName));
            if (!form)
                continue;
            form->show();
            common::report::Report report;
            QVERIFY2(report.loadFromBytes(document), qPrintable(caption));
            // The report is prepared without the runner here, so the company name that a template
            // can print is supplied by hand.
            report.addVariable(QStringLiteral("自定义变量"), QStringLiteral("公司名称"), QStringLiteral("健身会所"));
            // The window's report data, as the runner offers it, each with the widest row.
            std::list<MemoryTable> tables;
            int position = 0;
            // The position counts the skipped data sets as well, so a name follows the set's place
            // among the window's children: if the first is skipped, the second still becomes
            // frxDataSet2.
            for (const common::DataSet *ds : form->findChildren<common::DataSet *>()) {
                ++position;
                // A set is offered when it has a query, a report name and an object name; lacking
                // one of them, it is passed over.
                if (!ds->isQuery() || ds->reportName().isEmpty() || ds->objectName().isEmpty())
                    continue;
                QList<std::tuple<QString, common::FieldKind, QString>> fields;
                QVariantList widest;
                // Hidden fields and blobs get neither a column nor a value, which keeps the two
                // lists the same length and in the same order.
                for (int f = 0; f < ds->fieldCount(); ++f)
                    if (ds->field(f).isVisible() && ds->field(f).kind() != common::FieldKind::Blob) {
                        fields.append({ds->field(f).name(), ds->field(f).kind(), ds->field(f).label()});
                        widest << widestValue(ds->field(f));
                    }
                // Two equal rows, so that a cell running down into the next row shows as an
                // overlap. The tables sit in a std::list because adding one leaves the earlier
                // ones at their address while the report still uses them.
                tables.emplace_back(fields, QList<QVariantList>{widest, widest});
                report.addDataSet(tables.back().exposed(QStringLiteral("frxDataSet%1").arg(position), ds->reportName()));
            }
            // A window without report data has nothing to lay out and does not count as checked.
            if (tables.empty())
                continue;
            ++checked;
            QVERIFY2(report.prepare(), qPrintable(caption + u": " + report.errorText()));
            for (const common::report::PreparedPage &page : report.prepared().pages) {
                QList<QRectF> texts;
                for (const common::report::PreparedItem &item : page.items) {
                    if (item.type != common::report::ReportObject::Type::Text || item.text.isEmpty())
                        continue;
                    // A text is a figure when its cell does not wrap, or when it carries a value
                    // whose kind is not free text. Such a value must stay in one piece even where
                    // the cell would wrap it.
                    const bool figure = !item.wordWrap ||
                                        (item.value.isValid() && !common::report::isFreeText(common::fieldvalue::kindOf(item.value.metaType())));
                    const double needed = common::report::TextMeasure(item.font).unbroken(item.text, figure);
                    // The text has the cell's width less the padding on both sides: with a padding
                    // of 2, a cell 50 wide leaves 46. The small tolerance absorbs rounding. A font
                    // below the smallest size is a fault even when the text fits.
                    if (item.font.size < common::report::MinFontSize ||
                        needed > item.rect.width() - 2 * common::report::TextPad + 1e-6)
                        faults << caption + u": " + item.text + u" cut at " + QString::number(item.font.size) + u"pt";
                    // Compares with the texts already met on this page, so a pair is tested once.
                    // Cells that merely touch pass: one from 0 to 50 and one from 50 to 90 share
                    // no width.
                    for (const QRectF &other : std::as_const(texts)) {
                        const QRectF both = other.intersected(item.rect);
                        if (both.width() > 1e-6 && both.height() > 1e-6)
                            faults << caption + u": " + item.text + u" overlaps";
                    }
                    texts << item.rect;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Guards against a pass in which nearly all windows were skipped.
        QVERIFY(checked >= 50);
    }

    // Every shipped list template is filed under a menu whose window prints it: a window
    // prints the templates of the caption it is shown under, its own (opened by its menu or
    // the quick menu) or the entry of the hub that opens it.
    void everyShippedTemplateIsFiledUnderItsWindowsMenu()
    {
        // Filled from two sources, the captions given at registration and the tabs the hubs really
        // open, then compared with the menus as caption and class together.
        QSet<std::pair<QString, QString>> shown; // caption, window class
        for (const FormClass &form : registeredForms()) {
            // A class registered without a caption can get into the set only through a hub's tab.
            if (!form.caption.isEmpty())
                shown.insert({form.caption, form.className});
            // In place before the entries are triggered, since some open a modal dialog instead of
            // a tab, as 修改密码 does in the system hub.
            BoxRecorder boxes;
            ModalScript dialogs;
            std::unique_ptr<QWidget> created(form.create());
            auto *hub = qobject_cast<TBaseMdiMain_frm *>(created.get());
            // The window has to be created to learn whether it is a hub; others are dropped again
            // here.
            if (!hub)
                continue;
            hub->show();
            // Hidden entries are left alone, because a user could not open a page through them.
            for (QAction *entry : std::as_const(hub->actlstMain))
                if (entry->isVisible())
                    entry->trigger();
            for (int i = 0; i < hub->cxPCMain->count(); ++i)
                if (const auto *page = hub->cxPCMain->widget(i)->findChild<TBasePage_frm *>())
                    shown.insert({hub->cxPCMain->tabText(i).trimmed(), QString::fromLatin1(page->metaObject()->className()).section(u':', -1)});
        }
        QSqlQuery q = s->db().run(QStringLiteral(
            "SELECT m.MN_ID, m.MN_Name, m.FormName FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
            "WHERE r.isDefault = 'y' AND COALESCE(m.isPOSPrint, 'n') <> 'y' ORDER BY m.MN_ID"));
        QStringList faults;
        int filed = 0;
        while (q.next()) {
            const QString caption = db::value::text(q.value(1)), className = u'T' + db::value::trimmed(q.value(2));
            ++filed;
            // Caption and class must match as a pair: a template under 班次资料 needs TSys_BanCiZLfrm
            // shown under that very caption, and the right class under another caption is a fault.
            if (!shown.contains({caption, className}))
                faults << db::value::text(q.value(0)) + u' ' + caption + u' ' + className;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(filed >= 100);
    }

    // A list template edited in the designer still previews the list's rows.
    void theDesignersPreviewKeepsTheListRows()
    {
        std::unique_ptr<QWidget> form(createRegisteredForm(QStringLiteral("TSys_BanCiZLfrm")));
        auto *window = qobject_cast<TBase_WorkFrm *>(form.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The shift added in init() gives this window a row; with an empty list the previews would
        // have nothing to show.
        QVERIFY(window->MainData->rowCount() > 0);
        const QString firstRow = window->MainData->row(0).text(QStringLiteral("BanCiName"));

        QStringList before, after;
        // The hook takes the place of the interactive designer and works on the report that the
        // runner passes to it, before and after an edit.
        const common::report::Report::Designer previous = common::report::Report::setDesigner(
            [&](common::report::Report &report, QWidget *) {
                common::report::ReportDesigner d(report);
                d.refreshPreview();
                before = d.previewed().texts();
                int master = -1;
                // The loop does not stop at a match, so with several master bands the last one is
                // edited.
                for (int b = 0; b < report.document().bands.size(); ++b)
                    if (report.document().bands[b].type == common::report::Band::Type::MasterData)
                        master = b;
                // A failure here leaves just the lambda. The second preview then stays empty.
                QVERIFY(master >= 0);
                d.select({master, -1});
                d.insertObject(common::report::ReportObject::Type::Text); // an edit
                d.refreshPreview();
                after = d.previewed().texts();
            });
        BoxRecorder boxes;
        common::DataSet templates;
        templates.setQuery(s->db(),
                           QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptFile FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
                                          "WHERE r.isDefault = 'y' AND m.MN_Name = ?"),
                           {window->windowTitle()});
        templates.addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
        templates.open();
        {
            TPub_RptDesignfrm runner(window);
            runner.RunReport({&templates, QStringLiteral("RptFile")}, window, TPub_RptDesignfrm::Design);
        }
        // The hook writes to local variables, so the old one is put back before a check can leave
        // the function.
        common::report::Report::setDesigner(previous);
        QVERIFY2(before.join(u'|').contains(firstRow), qPrintable(before.join(u'|')));
        QVERIFY2(after.join(u'|').contains(firstRow), qPrintable(after.join(u'|')));
    }

    // "打印" on every list window that offers it prints the window's default template, and
    // tells when the club removed it; a window that can have no template does not offer it.
    void everyListWindowsPrintButtonPrints()
    {
        QStringList faults;
        int offered = 0;
        for (const FormClass &form : registeredForms()) {
            // New recorders for each window, so that one window's messages are not charged to the
            // next.
            BoxRecorder boxes;
            ModalScript dialogs;
            std::unique_ptr<QWidget> created(form.create());
            auto *window = qobject_cast<TBase_WorkFrm *>(created.get());
            if (!window)
                continue;
            window->show();
            // Windows that did not stay open, or whose toolbar has no print action at all, are
            // outside this test.
            if (!window->isVisible() || !window->barTools->actions().contains(window->dxbtnPrint))
                continue;
            // The menu is found by the window's title, so a title without a menu of that name can
            // have no template. A print button that shows there is a fault.
            const bool hasMenu = s->db().hasRows(QStringLiteral("SELECT MN_ID FROM Sys_Menu WHERE MN_Name = ?"), {window->windowTitle()});
            if (window->dxbtnPrint->isVisible() && !hasMenu) {
                faults << form.className + u' ' + window->windowTitle() + QStringLiteral(": 打印 shown without a menu");
                continue;
            }
            if (!window->dxbtnPrint->isVisible() || !window->dxbtnPrint->isEnabled())
                continue; // hidden by the window (a board) or by the rights
            ++offered;
            QList<common::report::PreparedReport> printed;
            const common::report::PrintHandler previous = common::report::setPrintHandler(
                [&](const common::report::PreparedReport &r, const common::report::PageSettings &) {
                    printed.append(r);
                    return true;
                });
            // Drops the boxes raised while the window opened; what is counted below comes from the
            // print button.
            boxes.clear();
            window->dxbtnPrint->trigger();
            common::report::setPrintHandler(previous);
            // A good print gives exactly one report and no box. Two reports are as wrong as none.
            if (printed.size() != 1 || boxes.count() != 0)
                faults << form.className + u' ' + window->windowTitle() + u": " + boxes.lastText();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(offered >= 50);
    }

    void aRemovedTemplateOrAPrinterThatFailsIsTold_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("message");
        // The two rows tell the causes apart: no template to print, and a template that the
        // printer refuses.
        QTest::newRow("template removed") << true << "请先设置缺省报表!";
        QTest::newRow("no printer answers") << false << "打印失败,请检查打印机!";
    }
    void aRemovedTemplateOrAPrinterThatFailsIsTold()
    {
        QFETCH(bool, removed);
        QFETCH(QString, message);
        // Removed before the window is created, so the window meets the missing template however
        // early it reads it.
        if (removed)
            s->db().run(QStringLiteral("DELETE FROM Sys_Report WHERE MN_ID IN (SELECT MN_ID FROM Sys_Menu WHERE MN_Name = '账单查询')"));
        std::unique_ptr<QWidget> created(createRegisteredForm(QStringLiteral("TSY_TheCheckOutfrm")));
        auto *window = qobject_cast<TBase_WorkFrm *>(created.get());
        QVERIFY(window);
        window->show();
        BoxRecorder boxes;
        // Returning false reports a failed print. The handler stands in both rows, so a template
        // that was still printed after its removal would bring the printer's message instead of
        // the expected one.
        const common::report::PrintHandler previous =
            common::report::setPrintHandler([](const common::report::PreparedReport &, const common::report::PageSettings &) { return false; });
        window->dxbtnPrint->trigger();
        common::report::setPrintHandler(previous);
        QCOMPARE(boxes.lastText(), message);
    }
};

ZUR_TEST_MAIN(tst_defaultreports)
#include "tst_defaultreports.moc"
