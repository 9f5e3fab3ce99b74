/*
 * Fills one export table in memory before the tests and times two uses of it, the whole print and
 * the preview. The print runs through a handler that writes into a temporary directory, so no
 * printer takes part; the preview is painted from a widget.
 */
#include "common/export/TablePreview.h"
#include "common/export/TablePrint.h"
#include "common/report/ReportPreview.h"
#include "database/Money.h"
#include "tests/support/TestMain.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace common::exporting;
using common::FieldKind;

// Printing a long grid: a member list of 1,000 rows in eight columns printed whole to PDF,
// and its preview until the first page is painted.
class bench_export : public QObject {
    Q_OBJECT
    static constexpr int Rows = 1000;
    QTemporaryDir dir;
    ExportTable table;

private Q_SLOTS:
    void initTestCase()
    {
        table.title = QStringLiteral("会员资料");
        const QList<std::pair<const char *, FieldKind>> columns{
            {"会员编号", FieldKind::Text}, {"会员姓名", FieldKind::Text}, {"卡内余额", FieldKind::Money},
            {"积分", FieldKind::Integer}, {"手机", FieldKind::Text}, {"卡类型", FieldKind::Text},
            {"入会日期", FieldKind::Date}, {"是否停用", FieldKind::Boolean}};
        for (const auto &[label, kind] : columns)
            table.columns.append({QString::fromUtf8(label), QString::fromUtf8(label), kind, 0, {}});
        table.columns[0].footer = QStringLiteral("行数：%1").arg(Rows);
        // The values depend on i alone, so each run measures the same rows. Row 7 is A000007 with
        // 75000 money units, 21 points, the type 金卡, 2024-01-08 and the stopped flag set.
        for (int i = 0; i < Rows; ++i)
            table.rows.append({QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
                               QVariant::fromValue(db::Money::fromUnits(i * 10000 + 5000)), qlonglong(i * 3),
                               QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                               i % 3 ? QStringLiteral("金卡") : QStringLiteral("普通会员卡"), QDate(2024, 1, 1).addDays(i % 365),
                               i % 7 == 0});
    }

    void printWholeListToPdf()
    {
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        // The output format and file must be set before paint() starts drawing. The lambda refers
        // to the local file name, so it must not stay installed after this method.
        const PrintHandler previous = setPrintHandler([&](QPrinter &printer, PrintMode, const PaintStep &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            paint(printer);
            return true;
        });
        QBENCHMARK {
            QVERIFY(printTable(table, PrintMode::Print));
        }
        setPrintHandler(previous);
        // A true result from the handler does not prove that pages were written; the file size
        // does.
        QVERIFY(QFileInfo(file).size() > 10000);
    }

    void previewFirstPage()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        // Construction is part of the measured time, and grab() forces the page view to paint.
        QBENCHMARK {
            TablePreview preview(table, printer);
            preview.show();
            QVERIFY(!preview.pageView()->grab().isNull());
        }
    }
};

ZUR_TEST_MAIN(bench_export)
#include "bench_export.moc"
