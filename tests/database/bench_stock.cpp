// Speed of the stock ledger: auditing a document of 200 lines (each line one locked read, one
// update and one journal row), and the month-end over 10,000 items with 100,000 movements.
// The suite runs it on both engines to keep it working; for figures run it in a release
// build: build-bench/bin/benchmarks bench_stock (SQLite), or with ZUR_TEST_ENGINE=postgres and the
// ZUR_TEST_PG_* variables of the test server.
#include "StockFixture.h"
#include "tests/support/TestMain.h"

#include "database/Transaction.h"

using namespace testsupport;
using namespace stockfixture;

// Times two operations of the stock ledger on data that fill prepares once: auditing a document
// through miovou and closing a month through pro_MonthStock. fill writes items and movements
// straight into their tables, then creates the documents with document() and audits only OPEN,
// which gives the first 200 items stock before anything is timed. IN and OUT use those same items
// and NEW the next 200, so the three cases differ in whether the stock rows exist already. Audits
// are undone after each run, while the month-end's work is not rolled back here.
class bench_stock : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    static constexpr int Items = 10000;
    static constexpr int Moves = 100000;
    static constexpr int Lines = 200;

    const db::Database &db() const { return t->db(); }

    void fill()
    {
        const bool sqlite = db().engine() == db::Engine::SQLite;
        // Adding 10000 keeps the codes at five digits, B10000 to B19999, which the arithmetic on
        // the lines below relies on.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, CbPrice, isJRKC, isStop, OrderID)"
                                " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                " SELECT '01', 'B' || (10000 + i), '商品' || i, 10, 2.5, 'y', 'n', 10 FROM n").arg(Items - 1));
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('S1', '前台仓', 'n', 10)"));
        // Three months of movements, a third of them issues.
        const QString start = sqlite ? QStringLiteral("'2024-01-01 08:00:00'") : QStringLiteral("TIMESTAMP '2024-01-01 08:00:00'");
        // Each item gets ten movements. Number 3 is an issue of 3 % 5 + 1 = 4 pieces, stored as -4
        // and -10; number 4 is a receipt of 5 for 13.75. Dates run from 1 January to 30 March
        // 2024, and an item's movements lie 10 days apart, so each item has some in February, the
        // month that monthEnd closes. Items is even, so an item keeps to one StoreSpaceCode.
        db().run(QStringLiteral("INSERT INTO Sp_stockMove (moveTime, ItemCode, storeCode, StoreSpaceCode, direction, qtyDelta, moneyDelta,"
                                " srcKind, srcCode, SU_ID, isReverse)"
                                " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                " SELECT %2, 'B' || (10000 + i % %3), 'S1', CASE WHEN i % 2 = 0 THEN '' ELSE 'P1' END,"
                                " CASE WHEN i % 3 = 0 THEN 'O' ELSE 'I' END,"
                                " CASE WHEN i % 3 = 0 THEN -(i % 5 + 1) ELSE i % 7 + 1 END,"
                                " CASE WHEN i % 3 = 0 THEN -(i % 5 + 1) * 2.5 ELSE (i % 7 + 1) * 2.75 END,"
                                " 'E1', 'BM' || (i / 200), 'admin', 'n' FROM n")
                     .arg(Moves - 1)
                     .arg(db().dialect().addDays(start, QStringLiteral("i % 90")))
                     .arg(Items));
        QList<Line> lines;
        for (int i = 0; i < Lines; ++i)
            lines << Line{QStringLiteral("B%1").arg(10000 + i), QStringLiteral("5"), QStringLiteral("13.75")};
        document(db(), QStringLiteral("OPEN"), QStringLiteral("E1"), QStringLiteral("S1"), QString(), lines);
        // Must come before the timed audits: it books the 5 pieces per item that OUT then issues.
        // If it fails, fill stops here and the other documents are not made.
        QCOMPARE(miovou(db(), QStringLiteral("OPEN"), "1"), QStringLiteral("审核成功!"));
        document(db(), QStringLiteral("IN"), QStringLiteral("E1"), QStringLiteral("S1"), QString(), lines);
        document(db(), QStringLiteral("OUT"), QStringLiteral("F2"), QStringLiteral("S1"), QString(), lines);
        // Moves each line on by 200 items, B10007 to B10207, so NEW meets none of the items of
        // OPEN. The lines are changed in place, so IN and OUT have to be written first.
        for (Line &l : lines)
            l.item = QStringLiteral("B%1").arg(10000 + Lines + l.item.mid(1).toInt() - 10000);
        document(db(), QStringLiteral("NEW"), QStringLiteral("E1"), QStringLiteral("S1"), QString(), lines);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        t = TestDatabase::create();
        fill();
    }
    void cleanupTestCase() { t.reset(); }

    // Each run is rolled back, so every run audits the same open document.
    void auditDocument_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("receipt into existing rows") << "IN";
        QTest::newRow("issue at cost from existing rows") << "OUT";
        QTest::newRow("receipt creating the rows") << "NEW";
    }
    void auditDocument()
    {
        QFETCH(QString, number);
        QString answer;
        // Opening the transaction and rolling it back are part of the measured time.
        QBENCHMARK {
            db::Transaction tx(db());
            answer = miovou(db(), number, "1");
            tx.rollback();
        }
        QCOMPARE(answer, QStringLiteral("审核成功!"));
    }

    void monthEnd()
    {
        QString answer;
        // When the block repeats, the same month is closed again, and the last answer must still
        // report success.
        QBENCHMARK {
            answer = db::proc::call(db(), QStringLiteral("pro_MonthStock"), {QStringLiteral("2402"), QStringLiteral("admin"), QStringLiteral("1")})
                         .first()
                         .toString();
        }
        // The month goes in as 2402 and comes back, in the answer and in yymm, as 2024-02.
        QCOMPARE(answer, QStringLiteral("[2024-02]月结成功!"));
        // A lower bound and not an exact count: the month must hold at least as many rows as there
        // are items.
        QVERIFY(count(db(), QStringLiteral("SELECT COUNT(*) FROM Sp_MonthStock WHERE yymm = '2024-02'")) >= Items);
    }
};

ZUR_TEST_MAIN(bench_stock)
#include "bench_stock.moc"
