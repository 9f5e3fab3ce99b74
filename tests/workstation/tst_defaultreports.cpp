// Every list template the database comes with prints over its own window's list, as the
// window shows it on a fresh club database.
#include "common/DataSet.h"
#include "common/report/Expression.h"
#include "common/report/Output.h"
#include "common/report/Report.h"
#include "common/report/ReportDesigner.h"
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
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/UntPub_RptDesignfrm.h"

#include <QToolBar>

using namespace testsupport;
using namespace workstation;

class tst_defaultreports : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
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
        s = std::make_unique<SignedIn>();
        // A little of everything, so that most lists have rows to print.
        s->db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES ('01', '早班', '08:00', '16:00')"));
        s->db().run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo) VALUES ('admin', '用户登录', '1', '')"));
    }
    void cleanup() { s.reset(); }

    void everyListTemplatePrints()
    {
        QSqlQuery q = s->db().run(QStringLiteral(
            "SELECT m.MN_Name, m.FormName FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID "
            "WHERE r.isDefault = 'y' AND COALESCE(m.isPOSPrint, 'n') <> 'y' ORDER BY m.MN_ID"));
        QList<std::pair<QString, QString>> menus;
        while (q.next())
            menus.append({db::value::text(q.value(0)), db::value::trimmed(q.value(1))});
        QVERIFY(menus.size() >= 10);

        int printedLists = 0;
        for (const auto &[caption, formName] : menus) {
            std::unique_ptr<QWidget> form(createRegisteredForm(u'T' + formName));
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
                TPub_RptDesignfrm runner(window);
                runner.RunReport({&templates, QStringLiteral("RptFile")}, window, TPub_RptDesignfrm::Print);
            }
            common::report::setPrintHandler(previous);
            QVERIFY2(boxes.count() == 0, qPrintable(caption + u": " + boxes.lastText()));
            QCOMPARE(printed.size(), 1);

            // The list's rows are on the paper, with their count.
            const QStringList texts = printed.first().texts();
            const common::DataSet &list = *window->MainData;
            QVERIFY2(texts.contains(QStringLiteral("共 %1 条").arg(list.rowCount())), qPrintable(caption + u": " + texts.join(u'|')));
            if (list.rowCount() > 0) {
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

    // A list template edited in the designer still previews the list's rows.
    void theDesignersPreviewKeepsTheListRows()
    {
        std::unique_ptr<QWidget> form(createRegisteredForm(QStringLiteral("TSys_BanCiZLfrm")));
        auto *window = qobject_cast<TBase_WorkFrm *>(form.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->MainData->rowCount() > 0);
        const QString firstRow = window->MainData->row(0).text(QStringLiteral("BanCiName"));

        QStringList before, after;
        const common::report::Report::Designer previous = common::report::Report::setDesigner(
            [&](common::report::Report &report, QWidget *) {
                common::report::ReportDesigner d(report);
                d.refreshPreview();
                before = d.previewed().texts();
                int master = -1;
                for (int b = 0; b < report.document().bands.size(); ++b)
                    if (report.document().bands[b].type == common::report::Band::Type::MasterData)
                        master = b;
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
            BoxRecorder boxes;
            ModalScript dialogs;
            std::unique_ptr<QWidget> created(form.create());
            auto *window = qobject_cast<TBase_WorkFrm *>(created.get());
            if (!window)
                continue;
            window->show();
            if (!window->isVisible() || !window->barTools->actions().contains(window->dxbtnPrint))
                continue;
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
            boxes.clear();
            window->dxbtnPrint->trigger();
            common::report::setPrintHandler(previous);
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
        QTest::newRow("template removed") << true << "请先设置缺省报表!";
        QTest::newRow("no printer answers") << false << "打印失败,请检查打印机!";
    }
    void aRemovedTemplateOrAPrinterThatFailsIsTold()
    {
        QFETCH(bool, removed);
        QFETCH(QString, message);
        if (removed)
            s->db().run(QStringLiteral("DELETE FROM Sys_Report WHERE MN_ID IN (SELECT MN_ID FROM Sys_Menu WHERE MN_Name = '账单查询')"));
        std::unique_ptr<QWidget> created(createRegisteredForm(QStringLiteral("TSY_TheCheckOutfrm")));
        auto *window = qobject_cast<TBase_WorkFrm *>(created.get());
        QVERIFY(window);
        window->show();
        BoxRecorder boxes;
        const common::report::PrintHandler previous =
            common::report::setPrintHandler([](const common::report::PreparedReport &, const common::report::PageSettings &) { return false; });
        window->dxbtnPrint->trigger();
        common::report::setPrintHandler(previous);
        QCOMPARE(boxes.lastText(), message);
    }
};

ZUR_TEST_MAIN(tst_defaultreports)
#include "tst_defaultreports.moc"
