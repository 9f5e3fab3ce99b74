/*
 * Lays out the member list template over rows held in memory and times the layout twice, once
 * through the report alone and once through the designer's preview. The rows are built once; each
 * test makes its own report on them.
 */
#include "common/report/ReportDesigner.h"
#include "database/Money.h"
#include "database/schema/DefaultReports.h"
#include "tests/common/report/MemoryTable.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace common::report;
using common::FieldKind;

// How long a list report over a large window takes to lay out: what printing, the preview
// and the designer's preview of such a window wait for.
class bench_report : public QObject {
    Q_OBJECT
    static constexpr int Rows = 10000;
    // Kept for the whole run, because the reports point into its data set.
    std::unique_ptr<testsupport::MemoryTable> table;

    std::unique_ptr<Report> listReport()
    {
        auto r = std::make_unique<Report>();
        r->addDataSet(table->exposed(QStringLiteral("frxDataSet0"), QStringLiteral("会员资料")));
        r->addVariable(QStringLiteral("自定义变量"), QStringLiteral("公司名称"), QStringLiteral("健身会所"));
        // Stops the run if the template cannot be read, since timing a report without its layout
        // would mean nothing.
        if (!r->loadFromBytes(db::schema::listReportTemplate(QStringLiteral("会员资料"))))
            qFatal("list template not readable");
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QList<QVariantList> rows;
        // Row 1 is 会员1, A000001, 15000 money units and 2024-01-02; the dates repeat after 365
        // rows.
        for (int i = 0; i < Rows; ++i)
            rows.append({QStringLiteral("会员%1").arg(i), QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')),
                         QVariant::fromValue(db::Money::fromUnits(i * 10000 + 5000)), QDate(2024, 1, 1).addDays(i % 365)});
        table = std::make_unique<testsupport::MemoryTable>(
            QList<std::tuple<QString, FieldKind, QString>>{{QStringLiteral("MemName"), FieldKind::Text, QStringLiteral("姓名")},
                                                           {QStringLiteral("CardCode"), FieldKind::Text, QStringLiteral("卡号")},
                                                           {QStringLiteral("Balance"), FieldKind::Money, QStringLiteral("余额")},
                                                           {QStringLiteral("JoinDate"), FieldKind::Date, QStringLiteral("入会日期")}},
            rows);
    }

    void prepareListReport()
    {
        // Loading the template stays outside the measured block.
        auto r = listReport();
        QBENCHMARK {
            QVERIFY(r->prepare());
        }
        // Guards against timing a nearly empty layout: 10,000 rows have to spread over more than
        // 100 pages.
        QVERIFY(r->prepared().pages.size() > 100);
    }

    void designerPreview()
    {
        auto r = listReport();
        // Declared after the report it refers to, so it is destroyed first.
        ReportDesigner d(*r);
        QBENCHMARK {
            d.refreshPreview();
        }
    }
};

ZUR_TEST_MAIN(bench_report)
#include "bench_report.moc"
