// Speed of the data set on a list of 10,000 rows: opening the query and sorting it locally.
// The suite runs it on both engines (a second or two); for figures run it alone, in a release
// build: build-bench/bin/benchmarks bench_dataset (SQLite), or with ZUR_TEST_ENGINE=postgres and the ZUR_TEST_PG_*
// variables of the test server.
#include "common/DataSet.h"
#include "common/DataSetModel.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using common::DataSet;

class bench_dataset : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    static constexpr int Rows = 10000;

    void fill()
    {
        const db::Database &db = t->db();
        db.run(db.dialect().expand(QStringLiteral(
            "CREATE TABLE bm_Member (CardCode VARCHAR(20) NOT NULL PRIMARY KEY, MemberName VARCHAR(40), TypeCode VARCHAR(10),"
            " CardYuE {MONEY}, CardTime INTEGER, BirthDay {DATE}, isStop VARCHAR(1))")));
        const QString birthDay = db.engine() == db::Engine::SQLite ? QStringLiteral("date('1960-01-01', '+' || (i * 7 % 15000) || ' days')")
                                                                   : QStringLiteral("DATE '1960-01-01' + (i * 7 % 15000)");
        db.run(QStringLiteral("INSERT INTO bm_Member (CardCode, MemberName, TypeCode, CardYuE, CardTime, BirthDay, isStop)"
                              " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                              " SELECT 'C' || (100000 + i), substr('张王李赵刘陈杨黄周吴', 1 + i % 10, 1) || '会员' || (i * 7919 % 10007),"
                              " '0' || (i % 4), (i * 3779 % 100000) / 100.0, i % 50, %2, CASE WHEN i % 9 = 0 THEN 'y' ELSE 'n' END"
                              " FROM n").arg(Rows).arg(birthDay));
    }

    std::unique_ptr<DataSet> members()
    {
        auto ds = std::make_unique<DataSet>();
        ds->setQuery(t->db(), QStringLiteral("SELECT CardCode, MemberName, TypeCode, CardYuE, CardTime, BirthDay, isStop FROM bm_Member"));
        ds->setUpdateTable(QStringLiteral("bm_Member"), {QStringLiteral("CardCode")});
        ds->model(); // a grid is watching, as in a window
        return ds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        t = TestDatabase::createEmpty();
        fill();
    }
    void cleanupTestCase() { t.reset(); }

    void open()
    {
        auto ds = members();
        QBENCHMARK {
            ds->close();
            ds->open();
        }
        QCOMPARE(ds->rowCount(), Rows);
    }

    void sort_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::newRow("name (Chinese text)") << "MemberName";
        QTest::newRow("money descending") << "CardYuE DESC";
        QTest::newRow("date") << "BirthDay";
        QTest::newRow("type, then money descending") << "TypeCode;CardYuE DESC";
    }

    void sort()
    {
        QFETCH(QString, fields);
        auto ds = members();
        ds->open();
        ds->setCurrentRow(Rows / 2);
        QBENCHMARK {
            ds->setSort(QString());
            ds->setSort(fields);
        }
        QCOMPARE(ds->rowCount(), Rows);
    }
};

ZUR_TEST_MAIN(bench_dataset)
#include "bench_dataset.moc"
