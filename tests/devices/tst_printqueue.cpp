// Printing through a real print server: the run's CUPS and its queue, which keeps what it
// receives (scripts/test.sh). A list through its default template, a receipt on a POS roll
// and a grid through the print dialog, each read back from what CUPS delivered.
#include "common/DataSet.h"
#include "common/export/TablePrint.h"
#include "common/report/Report.h"
#include "database/Money.h"
#include "tests/common/report/MemoryTable.h"
#include "tests/support/PrintQueue.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/AdminForms.h"
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/UntPub_RptDesignfrm.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QRegularExpression>

using namespace testsupport;
using common::FieldKind;
using common::exporting::ExportTable;

namespace {

// The result of parse() is dereferenced without a check, so the text must be a well-formed amount.
QVariant money(const char *text)
{
    return QVariant::fromValue(*db::Money::parse(QString::fromLatin1(text)));
}

// The width and height of a job's first page in millimetres.
QSizeF pageSizeMm(const QString &job)
{
    // Page sizes come in points, 72 to the inch: 595 x 842 pts gives 595 * 25.4 / 72 = 209.9 mm by
    // 297.0 mm. Text that does not match gives an invalid size of -1 by -1, which equals no paper
    // in the checks below.
    static const QRegularExpression size(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch m = size.match(PrintQueue::pageSize(job));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72) : QSizeF();
}

// Half a millimetre of play takes up the rounding to points; A4 is 595.28 points wide and may be
// reported as 595.
bool sameSize(QSizeF a, QSizeF b)
{
    return qAbs(a.width() - b.width()) < 0.5 && qAbs(a.height() - b.height()) < 0.5;
}

} // namespace

// Each test puts the marker into a text that gets printed and then asks the queue for the job
// holding that text. A new test needs such a text as well, or it may pick up a job of the other
// process.
class tst_printqueue : public QObject {
    Q_OBJECT

    // Tells this process's jobs from those of the other engine's, printing at the same time.
    QString marker;

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping here skips the whole class, and it comes before the engine is set up, so a run
        // without a print server needs no database for it.
        if (PrintQueue::name().isEmpty())
            QSKIP("no print server (scripts/test.sh starts one)");
        ZUR_INIT_ENGINE();
        marker = engineName();
        workstation::registerShellForms();
        workstation::registerAdminForms();
    }

    // The shifts list through the template the database comes with, as its print button does:
    // the rows and their count on A4.
    void listThroughItsDefaultTemplate()
    {
        // Two shifts are added to whatever the database already holds. Both names carry the
        // marker: the first finds the job, the second shows that the same job has the other row.
        SignedIn s;
        s.db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES (?, ?, '08:00', '16:00')"),
                   db::Params{QStringLiteral("91"), QString(QStringLiteral("早班") + marker)});
        s.db().run(QStringLiteral("INSERT INTO Sys_BanCi (BanCiCode, BanCiName, StartTime, EndTime) VALUES (?, ?, '16:00', '23:00')"),
                   db::Params{QStringLiteral("92"), QString(QStringLiteral("晚班") + marker)});
        std::unique_ptr<QWidget> form(workstation::createRegisteredForm(QStringLiteral("TSys_BanCiZLfrm")));
        auto *window = qobject_cast<workstation::TBase_WorkFrm *>(form.get());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Taken from the window rather than fixed at 2, as the table may hold other shifts; the
        // printed total is compared with this number.
        const int rows = window->MainData->rowCount();
        QVERIFY(rows >= 2);

        PrintQueue queue;
        // Stands before the report runs, so that a count of 0 afterwards means printing raised no
        // message.
        BoxRecorder boxes;
        common::DataSet templates;
        // The template is found through the menu entry whose name equals the window's title, and
        // only the one marked as default is taken. If title and menu name differ, the query finds
        // no row and nothing can be printed.
        templates.setQuery(s.db(),
                           QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptFile FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID"
                                          " WHERE r.isDefault = 'y' AND m.MN_Name = ?"),
                           {window->windowTitle()});
        templates.addField(QStringLiteral("RptFile"), FieldKind::Blob);
        templates.open();
        {
            workstation::TPub_RptDesignfrm runner(window);
            runner.RunReport({&templates, QStringLiteral("RptFile")}, window, workstation::TPub_RptDesignfrm::Print);
        }
        QCOMPARE(boxes.count(), 0);
        const QString job = queue.nextJob(QStringLiteral("早班") + marker);
        QVERIFY2(!job.isEmpty(), "nothing came out of the queue");
        const QString text = pdfText(job);
        QVERIFY2(text.contains(QStringLiteral("晚班") + marker), qPrintable(text));
        // Blanks are allowed around the number because text extracted from a PDF may have gaps
        // where the page has none.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("共\\s*%1\\s*条").arg(rows))), qPrintable(text));
        QVERIFY2(sameSize(pageSizeMm(job), QSizeF(210, 297)), qPrintable(PrintQueue::pageSize(job)));
    }

    // A receipt on the roll of a POS printer: one page as wide as the roll and as long as the
    // receipt, its lines and its total.
    void receiptOnAPosRoll_data()
    {
        QTest::addColumn<double>("roll");
        QTest::newRow("58 mm") << 58.0;
        QTest::newRow("80 mm") << 80.0;
    }
    void receiptOnAPosRoll()
    {
        QFETCH(double, roll);
        // The captions matter here: the bands below address the columns as 项目 and 金额 and the data
        // set as 下单明细, not by their field names. The two amounts add up to 3.5 + 1200.25 =
        // 1203.75.
        MemoryTable lines({{QStringLiteral("ItemName"), FieldKind::Text, QStringLiteral("项目")},
                           {QStringLiteral("MoneyTotal"), FieldKind::Money, QStringLiteral("金额")}},
                          {{QStringLiteral("矿泉水"), money("3.5")}, {QStringLiteral("游泳"), money("1200.25")}});
        common::report::Report r;
        r.addDataSet(lines.exposed(QStringLiteral("frxDataSet0"), QStringLiteral("下单明细")));
        common::report::PageSettings &page = r.document().page;
        // On a roll only the width is given; the length has to follow from the bands. With 2 mm
        // margins the 58 mm roll leaves 54 mm, and the columns end at 26 + 25 = 51 mm.
        page.paper = common::report::PageSettings::Paper::Roll;
        page.rollWidth = roll;
        page.marginTop = page.marginBottom = 3;
        page.marginLeft = page.marginRight = 2;
        auto text = [](const QString &t, double x, double w) {
            common::report::ReportObject o;
            o.text = t;
            o.rect = QRectF(x, 0, w, 5);
            return o;
        };
        using Band = common::report::Band;
        auto band = [](Band::Type type, double height, const QList<common::report::ReportObject> &objects) {
            Band b;
            b.type = type;
            b.height = height;
            b.objects = objects;
            return b;
        };
        // The roll's width is part of the title, so the jobs of the two data rows cannot be taken
        // for each other.
        const QString title = QStringLiteral("结账单") + marker + QString::number(roll);
        r.document().bands = {
            band(Band::Type::ReportTitle, 8, {text(title, 0, 50)}),
            band(Band::Type::MasterData, 5, {text(QStringLiteral("[项目]"), 0, 25), text(QStringLiteral("[金额]"), 26, 25)}),
            band(Band::Type::Summary, 6, {text(QStringLiteral("合计:[SUM(下单明细.金额)]"), 0, 50)}),
        };
        QVERIFY(r.prepare());
        PrintQueue queue;
        QVERIFY(r.print());
        const QString job = queue.nextJob(title);
        QVERIFY2(!job.isEmpty(), "nothing came out of the queue");
        const QString printed = pdfText(job);
        QVERIFY2(printed.contains(QRegularExpression(QStringLiteral("游泳\\s+1200.25"))), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("合计:1203.75")), qPrintable(printed));
        // The height is the top margin, the title band, two data lines of 5 mm, the summary and
        // the bottom margin: 3 + 8 + 10 + 6 + 3 = 30 mm.
        QVERIFY2(sameSize(pageSizeMm(job), QSizeF(roll, 3 + 8 + 2 * 5 + 6 + 3)), qPrintable(PrintQueue::pageSize(job)));
    }

    // 打印表格 of a wide grid: through the print dialog, on A4 lying on its side, every card
    // number and amount whole on its line, the footer's totals last.
    void wideGridThroughThePrintDialog()
    {
        ExportTable table;
        table.title = QStringLiteral("储值卡会员") + marker;
        // Every third column, from index 2 to 20, is an amount: 7 money columns and 14 text
        // columns, too many for upright A4.
        for (int c = 0; c < 21; ++c)
            table.columns.append({QStringLiteral("F%1").arg(c), QStringLiteral("栏目%1").arg(c),
                                  c % 3 == 2 ? FieldKind::Money : FieldKind::Text, 90});
        // The footer is handed over as finished text; its amount is the column's two rows, 2 *
        // 674.80.
        table.columns[2].footer = QStringLiteral("¥1,349.60");
        for (int r = 0; r < 2; ++r) {
            QVariantList row;
            for (int c = 0; c < 21; ++c)
                row << (c % 3 == 2 ? money("674.80") : QVariant(QStringLiteral("1000000%1").arg(r + 1)));
            table.rows << row;
        }
        PrintQueue queue;
        ModalScript dialogs;
        // The answer has to be queued before printTable(), which does not return while its dialog
        // is open. The step picks the run's queue by name, as the dialog could otherwise start on
        // another printer.
        dialogs.then([](QDialog &d) {
            auto *printers = d.findChild<QComboBox *>(QStringLiteral("printers"));
            if (printers)
                printers->setCurrentIndex(printers->findText(PrintQueue::name()));
            d.accept();
            return d.result();
        });
        QVERIFY(common::exporting::printTable(table, common::exporting::PrintMode::Print));
        QCOMPARE(dialogs.shown(), 1);
        const QString job = queue.nextJob(table.title);
        QVERIFY2(!job.isEmpty(), "nothing came out of the queue");
        const QString printed = pdfText(job);
        // Row 1 has its number in 14 text columns, and 674.80 stands in 7 money columns of 2 rows,
        // so both counts are 14. A value that was cut or broken over two lines would lower its
        // count.
        QCOMPARE(printed.count(QStringLiteral("10000001")), 14);
        QCOMPARE(printed.count(QStringLiteral("¥674.80")), 14);
        QVERIFY2(printed.contains(QStringLiteral("¥1,349.60")), qPrintable(printed));
        QVERIFY2(sameSize(pageSizeMm(job), QSizeF(297, 210)), qPrintable(PrintQueue::pageSize(job)));
    }
};

ZUR_TEST_MAIN(tst_printqueue)
#include "tst_printqueue.moc"
