// Speed of the member statistics over 100,000 member cards: the count by a dimension and the
// list of its largest group (50,000 cards: its first page and the whole group's footer), as
// "确定" and a move in the count grid run them. The suite runs each once on both engines;
// for figures run scripts/bench.sh bench_statistics (SQLite), or
// build-bench/bin/benchmarks bench_statistics with ZUR_TEST_ENGINE=postgres and a test server.
#include "common/DataSet.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_HYTongJiFenXi.h"
#include "workstation/shell/Main.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;

class bench_statistics : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<TRpt_HYTongJiFenXifrm> w;
    static constexpr int Members = 100000;

    void fill()
    {
        const db::Database &d = s->db();
        const bool lite = d.engine() == db::Engine::SQLite;
        d.run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES "
                             "('T0', '普通卡', 'n', 1), ('T1', '银卡', 'n', 2), ('T2', '金卡', 'n', 3), ('T3', '钻石卡', 'n', 4)"));
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(Members);
        const QString birthday = lite ? QStringLiteral("date('1960-01-01', '+' || (i * 7 % 15000) || ' days')")
                                      : QStringLiteral("DATE '1960-01-01' + (i * 7 % 15000)");
        // Card types of 50, 25, 15 and 10 percent; two kinds; both sexes.
        d.run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, Sex, "
                             "Birthday, CardYuE, CreateUser, CreateDateTime) ")
              + series
              + QStringLiteral("SELECT 'M' || (1000000 + i), 'C' || (1000000 + i), CASE WHEN i % 3 = 0 THEN '2' ELSE '1' END, "
                               "CASE WHEN i % 20 < 10 THEN 'T0' WHEN i % 20 < 15 THEN 'T1' WHEN i % 20 < 18 THEN 'T2' ELSE 'T3' END, "
                               "'1', '会员' || i, CASE WHEN i % 2 = 0 THEN '1' ELSE '2' END, %1, (i % 1000) / 10.0, 'admin', %2 FROM n")
                    .arg(birthday, lite ? QStringLiteral("datetime('now')") : QStringLiteral("CURRENT_TIMESTAMP")));
        if (!lite)
            d.run(QStringLiteral("ANALYZE"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
        s = std::make_unique<SignedIn>();
        fill();
        w.reset(createForm<TRpt_HYTongJiFenXifrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->findChild<QRadioButton *>(QStringLiteral("RGQuery1"))->setChecked(true);
    }
    void cleanupTestCase()
    {
        w.reset();
        s.reset();
    }

    // "确定" on the card types (the count and the list of the first, largest group).
    void countAndLargestGroup()
    {
        QBENCHMARK {
            w->actOKExecute();
        }
        QCOMPARE(w->qryTJFX->rowCount(), 4);
        QCOMPARE(w->qryTJFX->current().integer(QStringLiteral("RenShu")), Members / 2);
        QCOMPARE(w->MainData->totalRows(), Members / 2);
    }

    // The count statement alone (no grid, no list).
    void countStatement()
    {
        const db::Database &d = s->db();
        const StatDimension dim = TRpt_HYTongJiFenXifrm::dimensions(d.dialect(), 2026).at(1);
        int rows = 0;
        QBENCHMARK {
            const StatQuery q = statCountQuery(QStringLiteral("HY_MemberView"), dim, {}, false);
            QSqlQuery result = d.run(q.sql, q.params);
            rows = 0;
            while (result.next())
                ++rows;
        }
        QCOMPARE(rows, 4);
    }

    // A move in the count grid onto the largest group, from another one.
    void drillIntoTheLargestGroup()
    {
        QBENCHMARK {
            w->qryTJFX->setCurrentRow(1);
            w->qryTJFX->setCurrentRow(0);
        }
        QCOMPARE(w->MainData->totalRows(), Members / 2);
    }

    // One move onto the largest group (50,000 cards), the move away from it not timed.
    void moveOntoTheLargestGroup()
    {
        QElapsedTimer clock;
        qint64 ns = 0, moves = 0;
        QBENCHMARK {
            w->qryTJFX->setCurrentRow(1);
            clock.start();
            w->qryTJFX->setCurrentRow(0);
            ns += clock.nsecsElapsed();
            ++moves;
        }
        QTest::setBenchmarkResult(double(ns) / double(std::max<qint64>(moves, 1)) / 1e6, QTest::WalltimeMilliseconds);
        QCOMPARE(w->MainData->totalRows(), Members / 2);
    }
};

ZUR_TEST_MAIN(bench_statistics)
#include "bench_statistics.moc"
