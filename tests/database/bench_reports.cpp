// Speed of the report procedures over one generated year of a large club: 100,000 members,
// 300,000 checkouts with their payments, 1,000,000 bill lines and 500,000 card-journal rows
// (with deposits, locker hires, coaching purchases and refunds beside them). The rows come
// from a fixed formula of their number, so every run reads the same club. A debug build (the
// test suite, which runs each benchmark once on each engine to keep it working) fills a
// hundredth of the club; a release build (scripts/bench.sh, build-bench/bin/benchmarks bench_reports,
// with ZUR_TEST_ENGINE=postgres and the ZUR_TEST_PG_* variables for the server) the whole.
// A new report's case is one more slot calling its procedure over the same year (the item
// sales list and the members' month are such cases).
#include "database/procedures/Takings.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>

using namespace testsupport;

// The benchmark slots time report queries with QBENCHMARK and check the rows of the last run
// outside the timed block, so a procedure that loses rows fails however fast it is. The data is
// written once, in initTestCase: fill builds one INSERT per table through generate, day and moment
// turn the row number into dates, and the slots share the result through db(). Keys and dates come
// from the same number, so rows of different tables meet, as checkout C7 and payment C7. The
// expected counts follow from those formulas, so a change in fill can move them. indexesUsed times
// nothing and reads query plans instead.
class bench_reports : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
#ifdef NDEBUG
    static constexpr int Scale = 1;
#else
    // Gives 1,000 members, 3,000 checkouts, 10,000 bill lines and 5,000 journal rows. That still
    // reaches each day of the year: top-ups are every fourth journal row, so covering all the days
    // takes 4 * 365 = 1,460 journal rows.
    static constexpr int Scale = 100;
#endif
    static constexpr int Members = 100000 / Scale;
    static constexpr int Checkouts = 300000 / Scale;
    static constexpr int Lines = 1000000 / Scale;
    static constexpr int Journal = 500000 / Scale;
    // The year also stands as a literal in day() and moment(), so it has to be changed there too.
    // It needs 365 days, because the formulas use % 365 and some slots expect 365 rows.
    const QDate yearStart{2025, 1, 1};
    const QDate yearEnd{2025, 12, 31};
    // Day 165 of the formulas, counted from 0. It holds no more checkouts than other days, give or
    // take one: 822 in the full club, numbered 165, 530, 895 and so on.
    const QDate busyDay{2025, 6, 15};

    // Usable only between initTestCase and cleanupTestCase, while t holds a database.
    const db::Database &db() const { return t->db(); }

    // INSERT ... SELECT over the numbers 0 .. count - 1 (i).
    void generate(const QString &table, const QString &columns, const QString &values, int count)
    {
        // A count of 10 gives the numbers 0 to 9; a count of 0 would still insert row 0, as the
        // first SELECT has no condition. The values go in last, so their text is not searched for
        // place markers here. Callers do pass theirs through arg() first, which is why a modulo is
        // written with a space, as in i % 10: %10 would be taken for a marker.
        db().run(QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %3)"
                                " SELECT %4 FROM n")
                     .arg(table, columns)
                     .arg(count - 1)
                     .arg(values));
    }
    // The year's day of a number (moved by a number of days), as a date and as a date-time.
    QString day(const QString &number, const QString &shift = QStringLiteral("0")) const
    {
        const QString start = db().engine() == db::Engine::SQLite ? QStringLiteral("'2025-01-01'") : QStringLiteral("DATE '2025-01-01'");
        // The brackets keep a passed expression whole before the modulo. Number 400 gives 400 %
        // 365 = 35 days, so 2025-02-05; with a shift of -365 it gives 2024-02-06.
        const QString d = db().dialect().addDays(start, QStringLiteral("(%1) % 365 + (%2)").arg(number, shift));
        // Adding days can yield a date-time, so the result is cut back to a plain date.
        return db().engine() == db::Engine::SQLite ? QStringLiteral("date(%1)").arg(d) : QStringLiteral("CAST(%1 AS DATE)").arg(d);
    }
    QString moment(const QString &number) const
    {
        const QString start = db().engine() == db::Engine::SQLite ? QStringLiteral("'2025-01-01 08:00:00'")
                                                                  : QStringLiteral("TIMESTAMP '2025-01-01 08:00:00'");
        const QString d = db().dialect().addDays(start, QStringLiteral("(%1) % 365").arg(number));
        // The minutes stay below 720, so times run from 08:00 to 19:59 and never leave the date
        // that day() gives for the same number: 400 becomes 2025-02-05 14:40.
        return db().dialect().addMinutes(d, QStringLiteral("(%1) % 720").arg(number));
    }

    // Codes are a letter and a number, and a row names its parent by repeating the parent's
    // arithmetic. A modulus or count changed for one table must be changed in the tables that
    // point to it.
    void fill()
    {
        const QString text = db().engine() == db::Engine::SQLite ? QStringLiteral("i") : QStringLiteral("CAST(i AS VARCHAR)");
        // K0 to K9, the codes that i % 10 gives in the members and the journal.
        generate(QStringLiteral("HY_CardType"), QStringLiteral("CardTypeCode, CardTypeName, OrderID"),
                 QStringLiteral("'K' || %1, '卡' || %1, i").arg(text), 10);
        generate(QStringLiteral("Sp_ItemType"), QStringLiteral("ItemTypeCode, ItemTypeName"), QStringLiteral("'T' || %1, '类' || %1").arg(text), 10);
        generate(QStringLiteral("Sp_ItemDetail"), QStringLiteral("ItemTypeCode, ItemCode, ItemName, UnitCode"),
                 QStringLiteral("'T' || (i % 10), 'I' || %1, '项目' || %1, '01'").arg(text), 500);
        // Members issued over two years, a tenth with an end date in the year.
        generate(QStringLiteral("HY_Member"),
                 QStringLiteral("CardCode, ChipCode, MemberName, MemberType, CardTypeCode, FkDate, CardEndDate"),
                 QStringLiteral("'M' || %1, 'M' || %1, '会员' || %1, CAST(i % 3 + 1 AS VARCHAR(1)), 'K' || (i % 10), %2,"
                                " CASE WHEN i % 10 = 0 THEN %3 ELSE NULL END")
                     .arg(text, day(QStringLiteral("i"), QStringLiteral("-365 * (i % 2)")), day(QStringLiteral("i * 7"))),
                 Members);
        // The amounts belong together. For i = 7, ItemMoney is 107 and TotalMoney is 97.5 + 7 - 1
        // - 2 = 101.5, which is 107 less the 1, the 2 and the 2.5 of the columns between. Every
        // fiftieth row has isCheckOut 'n'.
        generate(QStringLiteral("SY_CheckOrder"),
                 QStringLiteral("vouCode, vouDate, CheckOutDateTime, BanCiCode, CheckOutUser, isCheckOut, ItemMoney, ItemMoneyisGive,"
                                " ItemDiscountMoney, HWFTotal, TotalMoney, TotalMoneyTotalDiscountMoney, LtGiveMoney, YaJiMoney"),
                 QStringLiteral("'C' || %1, %2, %3, CAST(i % 3 + 1 AS VARCHAR(2)), 'u' || (i % 5), CASE WHEN i % 50 = 0 THEN 'n' ELSE 'y' END,"
                                " 100 + i % 37, i % 3, i % 5, 2.5, 97.5 + i % 37 - i % 3 - i % 5, 0.25, 0.3, 0")
                     .arg(text, day(QStringLiteral("i")), moment(QStringLiteral("i"))),
                 Checkouts);
        // One payment per checkout, equal to its TotalMoney less the 0.25 and the 0.3 of the
        // checkout row: for i = 7, 101.5 - 0.55 = 100.95. Change the amounts in both places
        // together.
        generate(QStringLiteral("SY_CheckDetail"), QStringLiteral("vouCode, CheckoutTypeCode, CheckoutMoney"),
                 QStringLiteral("'C' || %1, CASE i % 6 WHEN 0 THEN 'Cash' WHEN 1 THEN 'CzCard' WHEN 2 THEN 'BankCard' WHEN 3 THEN 'GuaZhang'"
                                " WHEN 4 THEN 'JiCiCard' ELSE 'WX' END, 96.95 + i % 37 - i % 3 - i % 5")
                     .arg(text),
                 Checkouts);
        // The modulus by Checkouts deals the lines out over the bills: in the full club C0 to
        // C99999 get four and the others three. The time uses the same modulus, so a line carries
        // exactly the time of its checkout.
        generate(QStringLiteral("SY_OrderDetail"),
                 QStringLiteral("kvouCode, vouCode, ckvouCode, ItemCode, UnitCode, ItemPrice, price, number, Discount, MoneyTotal, GiveNum,"
                                " JiCiNumber, isCancel, isCheckOut, CheckOutDateTime, CreateDateTime"),
                 QStringLiteral("'L' || %1, 'B' || (i % %2), 'C' || (i % %2), 'I' || (i % 500), '01', 10 + i % 7, 9 + i % 7, 1 + i % 3,"
                                " 0.95, (9 + i % 7) * (1 + i % 3) * 0.95, 0, CASE WHEN i % 11 = 0 THEN 1 ELSE NULL END,"
                                " CASE WHEN i % 97 = 0 THEN 'y' ELSE 'n' END, 'y', %3, %3")
                     .arg(text)
                     .arg(Checkouts)
                     .arg(moment(QStringLiteral("i % %1").arg(Checkouts))),
                 Lines);
        // Every fourth row is 'CZ' with 110 in AddMoney, 10 of it in ZsMoney; the rest take off 0
        // to 29. MemberType and CardTypeCode are worked out from the member's number, i % Members,
        // and not from i, so that they agree with the HY_Member row.
        generate(QStringLiteral("HY_Cardio"),
                 QStringLiteral("vouCode, vouDate, bill_no, CardCode, MemberType, CardTypeCode, AddMoney, ZsMoney, AddShipFree, BanCiCode,"
                                " CreateUser, SalePnl, TcMoney, CreateDateTime"),
                 QStringLiteral("'J' || %1, %2, CASE WHEN i % 4 = 0 THEN 'CZ' ELSE 'XF' END, 'M' || (i % %3), CAST((i % %3) % 3 + 1 AS VARCHAR(1)),"
                                " 'K' || ((i % %3) % 10), CASE WHEN i % 4 = 0 THEN 110 ELSE -(i % 30) END,"
                                " CASE WHEN i % 4 = 0 THEN 10 ELSE 0 END, CASE WHEN i % 8 = 0 THEN 50 ELSE 0 END,"
                                " CAST(i % 3 + 1 AS VARCHAR(2)), 'u' || (i % 5), 'S' || (i % 9), i % 4, %4")
                     .arg(text, day(QStringLiteral("i")))
                     .arg(Members)
                     .arg(moment(QStringLiteral("i"))),
                 Journal);
        // Numbers times 4 hit exactly the 'CZ' rows of the journal, and 100 is their 110 less the
        // 10 of ZsMoney.
        generate(QStringLiteral("HY_CardioDetail"), QStringLiteral("vouCode, CheckoutTypeCode, CheckoutMoney"),
                 QStringLiteral("'J' || (i * 4), CASE WHEN i % 2 = 0 THEN 'Cash' ELSE 'BankCard' END, 100"), Journal / 4);
        generate(QStringLiteral("SY_OrderDeposita"),
                 QStringLiteral("vouCode, vouDate, BanCiCode, CreateUser, CheckoutMoney, isCheckout, CheckOutDateTime, CheckBanCiCode, CheckOutUser"),
                 QStringLiteral("'Y' || %1, %2, CAST(i % 3 + 1 AS VARCHAR(2)), 'u' || (i % 5), 50, 'y', %3, CAST(i % 3 + 1 AS VARCHAR(2)), 'u' || (i % 5)")
                     .arg(text, day(QStringLiteral("i")), moment(QStringLiteral("i"))),
                 Checkouts / 6);
        generate(QStringLiteral("SY_OrderDepositaDetail"), QStringLiteral("vouCode, CheckoutTypeCode, CheckoutMoney"),
                 QStringLiteral("'Y' || %1, 'Cash', 50").arg(text), Checkouts / 6);
        generate(QStringLiteral("SY_ChuWu"), QStringLiteral("vouCode, vouDate, HireTotal, BanCiCode, CreateUser"),
                 QStringLiteral("'H' || %1, %2, 15, '1', 'u1'").arg(text, day(QStringLiteral("i"))), Checkouts / 30);
        // The card number is the row number, which needs Checkouts / 30 to stay within Members:
        // 10,000 against 100,000.
        generate(QStringLiteral("SY_PrivateTeach"), QStringLiteral("vouCode, vouDate, CardCode, MoneyTotal, BanCiCode, CreateUser"),
                 QStringLiteral("'P' || %1, %2, 'M' || %1, 800, '2', 'u2'").arg(text, day(QStringLiteral("i"))), Checkouts / 30);
        // 97 shares no factor with Members, so the cards are scattered and none comes twice.
        generate(QStringLiteral("HY_CardWeiHu"), QStringLiteral("vouCode, vouDate, bill_no, CardCode, TkMoney, SyMoney, BanCiCode, CreateUser"),
                 QStringLiteral("'W' || %1, %2, CASE WHEN i % 2 = 0 THEN '06' ELSE '05' END, 'M' || (i * 97 % %3), 30, 5, '1', 'u1'")
                     .arg(text, day(QStringLiteral("i")))
                     .arg(Members),
                 Members / 100);
        // Gives the planner statistics on the rows just loaded; the plans timed here, and those
        // indexesUsed looks at, depend on them. It must stay after the last generate.
        db().run(QStringLiteral("ANALYZE"));
    }
    // A condition with no terms added, so it narrows nothing.
    static db::reports::ProcedureCondition noCards() { return db::reports::ProcedureCondition(db::proc::takings::cardConditionColumns()); }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        t = TestDatabase::create();
        fill();
    }
    void cleanupTestCase() { t.reset(); }

    void businessSummary()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::pro_YYShouRuHz(db(), yearStart, yearEnd); }
        // Checkout numbers have no gaps, so each day gets some. The 'n' rows empty no day: two
        // checkouts of one day that follow each other are 365 apart, and cannot both be multiples
        // of 50.
        QCOMPARE(rs.rows.size(), 365);
    }
    void incomeHeadings()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::pro_YYRiShouRu(db(), yearStart, yearEnd, QString(), QString()); }
        // The count does not depend on Scale.
        QCOMPARE(rs.rows.size(), 17);
    }
    void decisionAnalysis()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::pro_YYJCFX(db(), yearEnd); }
        QCOMPARE(rs.rows.size(), 17);
    }
    void trialBalance()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::Pro_CWSSPH(db(), yearStart, yearEnd); }
        QVERIFY(!rs.rows.isEmpty());
    }
    void topUpSummary()
    {
        // The period is given twice, in these terms and as the procedure's own dates, so the two
        // are changed together.
        db::reports::ProcedureCondition c(db::proc::takings::topUpConditionColumns());
        c.add(QStringLiteral("a.bill_no"), db::reports::ProcedureCondition::Op::Equal, QStringLiteral("CZ"))
            .add(QStringLiteral("a.vouDate"), db::reports::ProcedureCondition::Op::DayFrom, yearStart.toString(Qt::ISODate))
            .add(QStringLiteral("a.vouDate"), db::reports::ProcedureCondition::Op::DayTo, yearEnd.toString(Qt::ISODate));
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::pro_CzShouRuTotal(db(), yearStart, yearEnd, c); }
        // 4 and 365 share no factor, so the numbers divisible by 4 reach each day in turn.
        QCOMPARE(rs.rows.size(), 365);
    }
    void cardTypeTopUps()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::pro_CardTypeCzXf(db(), yearStart, yearEnd, noCards()); }
        // Top-ups fall on even member numbers and so on even card types; K1, K3 and the other odd
        // ones have spending alone and still count among the ten.
        QCOMPARE(rs.rows.size(), 10);
    }
    void cardTypeRates()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::pro_CardTypeSanLv(db(), yearStart, yearEnd, noCards()); }
        QCOMPARE(rs.rows.size(), 10);
    }
    void itemNetIncome()
    {
        db::proc::ResultSet rs;
        QBENCHMARK { rs = db::proc::Pro_XmShiShouFenXi(db(), yearStart, yearEnd); }
        // A cancelled line, every 97th, costs no item its row: an item's lines lie 500 numbers
        // apart, so two neighbours are never both cancelled.
        QCOMPARE(rs.rows.size(), 500);
    }
    void shiftHandoverDay()
    {
        db::proc::ResultSet rs;
        // Even the debug club has rows for this day and shift '1' in each source: checkout and
        // deposit 165, and top-up 1260 (1260 % 365 = 165, divisible by both 4 and 3).
        QBENCHMARK {
            rs = db::proc::pro_SYJB(db(), busyDay, QStringLiteral("1"), QString());
            for (auto source : {db::proc::takings::PaymentSource::Checkouts, db::proc::takings::PaymentSource::TopUps,
                                db::proc::takings::PaymentSource::Deposits}) {
                const db::proc::takings::Statement st = db::proc::takings::paymentTotals(db(), source, {busyDay, busyDay, QStringLiteral("1"), QString()});
                QSqlQuery q = db().run(st.sql, st.params);
                // Walks the result to its end so that fetching the rows is timed too.
                while (q.next()) {
                }
            }
        }
        QCOMPARE(rs.rows.size(), 1);
    }

    void itemSalesList()
    {
        db::reports::Conditions c;
        // The column holds a time of day, hence DayColumn::DateTime: against a bare date, the
        // lines of 31 December from 08:00 on would lie past the end.
        c.clause(QStringLiteral("d.isCancel = 'n'"))
            .fromDay(QStringLiteral("d.CreateDateTime"), yearStart, db::reports::DayColumn::DateTime)
            .toDay(QStringLiteral("d.CreateDateTime"), yearEnd, db::reports::DayColumn::DateTime);
        // Reset inside the timed block, which can repeat; otherwise the rows of several runs would
        // add up.
        int rows = 0;
        QBENCHMARK {
            QSqlQuery q = db().run(db::proc::takings::itemSalesStatement(db(), c.where()), c.params());
            rows = 0;
            while (q.next())
                ++rows;
        }
        QCOMPARE(rows, 500);
    }
    void memberMonth()
    {
        db::proc::ResultSet rs;
        QBENCHMARK {
            rs = db::proc::pro_MemberMonthXF(db(), QDate(2025, 6, 1), QDate(2025, 7, 1),
                                             db::reports::ProcedureCondition(db::proc::memberConditionColumns()));
        }
        // Every member is expected, even one whose FkDate is later than the month, such as M200 of
        // 2025-07-20.
        QCOMPARE(rs.rows.size(), Members);
    }

    // A day's statements reach their rows through the indexes of the day columns.
    void indexesUsed_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("checkout payments") << int(db::proc::takings::PaymentSource::Checkouts);
        QTest::newRow("top-up payments") << int(db::proc::takings::PaymentSource::TopUps);
        QTest::newRow("deposit payments") << int(db::proc::takings::PaymentSource::Deposits);
    }
    void indexesUsed()
    {
        QFETCH(int, source);
        const db::proc::takings::Statement st =
            db::proc::takings::paymentTotals(db(), db::proc::takings::PaymentSource(source), {busyDay, busyDay, QString(), QString()});
        const bool sqlite = db().engine() == db::Engine::SQLite;
        // PostgreSQL cannot prepare an EXPLAIN: its plan is asked with the day written in.
        QString sql = st.sql;
        db::Params params = st.params;
        if (!sqlite) {
            // Each pass replaces the leftmost '?' still left, so the values must come in the order
            // of their placeholders. Only dates and date-times are handled: a value that cannot be
            // read as a date would become an empty literal.
            for (const QVariant &v : std::as_const(params)) {
                const QString literal = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                                                  : v.toDate().toString(Qt::ISODate);
                sql.replace(sql.indexOf(u'?'), 1, u'\'' + literal + u'\'');
            }
            // No placeholder is left to bind to.
            params.clear();
        }
        QSqlQuery q = db().run((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql, params);
        QStringList plan;
        // SQLite puts the readable step in the fourth column of its plan; PostgreSQL returns one
        // text column.
        while (q.next())
            plan << q.value(sqlite ? 3 : 0).toString();
        const QString text = plan.join(u'\n');
        // One mention of an index anywhere in the plan is enough, and a failure prints the whole
        // plan.
        QVERIFY2(text.contains(QLatin1String(sqlite ? "USING INDEX" : "Index"), Qt::CaseInsensitive), qPrintable(text));
    }
};

ZUR_TEST_MAIN(bench_reports)
#include "bench_reports.moc"
