/*
 * Pins down how an order line gets its price and its charged money, partly on plain values and
 * partly against a database. The window choice and the multiplication are tested without any rows;
 * item lookup, the day's price and the stored total go through rows inserted by the test itself. A
 * fresh database is made before a test function or data row and dropped after it, so inserts never
 * collide between rows. Expected amounts are written as literals, so a change of a pricing rule
 * shows up as a changed number.
 */
#include "database/OrderLines.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using db::Money;
namespace ol = db::orderlines;

namespace {

// The parse result is dereferenced unchecked, so pass only literals that are valid amounts.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Gives the eight prices consecutive values, base + 1 to base + 8: base 0 yields 1 to 8, base 10
// yields 11 to 18. Two windows built with different bases therefore share no price.
ol::SpecialWindow window(const char *start, const char *end, int base)
{
    ol::SpecialWindow w{QString::fromLatin1(start), QString::fromLatin1(end), {}};
    for (int i = 1; i <= 8; ++i)
        w.prices << Money::fromWhole(base + i);
    return w;
}

} // namespace

// The data table carries lists of windows through QVariant, which needs the element type known to
// the meta-type system. The macro has to stand at global scope, outside the namespaces above.
Q_DECLARE_METATYPE(db::orderlines::SpecialWindow)

// The rules of order lines: which special-price window applies, the price of a day, the
// commission, the choice of builder and the one rule of a line's charged money.
class tst_orderlines : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Valid only between init() and cleanup(), while the test database exists.
    const db::Database &db() { return t->db(); }

    // Inserts an item in force with price 20, its code doubling as its name. The extra texts are
    // spliced in directly behind isStop and 'n', so both must begin with a comma and list the same
    // number of entries.
    void item(const QString &code, const QString &extraColumns = QString(), const QString &extraValues = QString())
    {
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop%1) VALUES ('01', ?, ?, 20, 'n'%2)")
                     .arg(extraColumns, extraValues),
                 {code, code});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void theApplyingWindow_data()
    {
        QTest::addColumn<QList<ol::SpecialWindow>>("windows");
        QTest::addColumn<QString>("time");
        // The expected value is an index into the list handed in, with -1 when no window holds.
        QTest::addColumn<int>("expected");
        const QList<ol::SpecialWindow> day{window("08:00", "12:00", 0)};
        // An end earlier than the start means the window runs past midnight: 23:30 and 01:00 are
        // in, 02:00 and 21:59 are out.
        const QList<ol::SpecialWindow> night{window("22:00", "02:00", 0)};
        QTest::newRow("day: start holds") << day << "08:00" << 0;
        QTest::newRow("day: last minute") << day << "11:59" << 0;
        QTest::newRow("day: end is out") << day << "12:00" << -1;
        QTest::newRow("day: before") << day << "07:59" << -1;
        QTest::newRow("night: evening part") << night << "23:30" << 0;
        QTest::newRow("night: morning part") << night << "01:00" << 0;
        QTest::newRow("night: end is out") << night << "02:00" << -1;
        QTest::newRow("night: before its start") << night << "21:59" << -1;
        // Equal start and end make an empty window, not one of 24 hours.
        QTest::newRow("start equals end") << QList<ol::SpecialWindow>{window("10:00", "10:00", 0)} << "10:00" << -1;
        const QList<ol::SpecialWindow> two{window("08:00", "12:00", 0), window("10:00", "11:00", 10)};
        QTest::newRow("two hold: the later start") << two << "10:30" << 1;
        QTest::newRow("two, one holds") << two << "11:30" << 0;
        // The same two windows swapped: the later start, 10:00, must still win, now at index 0.
        // This keeps the choice independent of the order in which rows arrive.
        const QList<ol::SpecialWindow> reversed{window("10:00", "11:00", 10), window("08:00", "12:00", 0)};
        QTest::newRow("two hold, other row order") << reversed << "10:30" << 0;
    }
    void theApplyingWindow()
    {
        QFETCH(QList<ol::SpecialWindow>, windows);
        QFETCH(QString, time);
        QFETCH(int, expected);
        QCOMPARE(ol::applyingWindow(windows, time), expected);
    }

    // A window over the whole day: Price1 on a Sunday .. Price7 on a Saturday, Price8 on a
    // holiday in force; a stopped holiday or window counts for nothing.
    void thePriceOfTheDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("price");
        for (int d = 0; d < 7; ++d)
            QTest::addRow("weekday %d", d + 1) << QDate(2026, 1, 4).addDays(d) << 11 + d; // 2026-01-04 is a Sunday
        // 2026-01-12 is a Monday, which would cost 12 as a weekday; the holiday takes precedence
        // and gives Price8, 18. The Tuesday after it has a stopped holiday and falls back to
        // Price3, 13.
        QTest::newRow("holiday") << QDate(2026, 1, 12) << 18;
        QTest::newRow("stopped holiday") << QDate(2026, 1, 13) << 13;
    }
    void thePriceOfTheDay()
    {
        QFETCH(QDate, date);
        QFETCH(int, price);
        item(QStringLiteral("A1"));
        // The stopped window starts later and also holds at noon, so it would win with a price
        // above 90 if isStop were ignored. The first row has isStop NULL and still applies, unlike
        // an item, where NULL means not in force.
        db().run(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, "
                                "Price6, Price7, Price8, isStop) VALUES ('A1', '00:00', '23:59', 11, 12, 13, 14, 15, 16, 17, 18, NULL), "
                                "('A1', '06:00', '23:00', 91, 92, 93, 94, 95, 96, 97, 98, 'y')"));
        db().run(QStringLiteral("INSERT INTO Sp_Holidays (HolidaysDate, HolidaysName, isStop) VALUES ('2026-01-12', 'a', 'n'), "
                                "('2026-01-13', 'b', 'y')"));
        const std::optional<Money> special = ol::specialPrice(db(), QStringLiteral("A1"), QDateTime(date, QTime(12, 0)));
        QVERIFY(special);
        QCOMPARE(*special, Money::fromWhole(price));
        // The end is exclusive here too: at 23:59 the window 00:00 to 23:59 no longer holds, and
        // the answer is no special price rather than zero.
        QVERIFY(!ol::specialPrice(db(), QStringLiteral("A1"), QDateTime(date, QTime(23, 59))));
    }

    void itemsAreFoundOnlyInForce()
    {
        item(QStringLiteral("A1"), QStringLiteral(", SaleTcRate, SaleTcMoney, isJRKC"), QStringLiteral(", 0.1, 1.5, 'y'"));
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, isStop) VALUES ('01', 'A2', 'x', NULL)"));
        // Stock exists only in store S2, with quantity 0, so the two lookups below differ by the
        // store alone.
        db().run(QStringLiteral("INSERT INTO Sp_stock (ItemCode, storeCode, StoreSpaceCode, kcNumber) VALUES ('A1', 'S2', '', 0)"));
        const std::optional<ol::Item> a1 = ol::findItem(db(), QStringLiteral("A1"));
        QVERIFY(a1);
        QCOMPARE(a1->isJRKC, QStringLiteral("y"));
        QCOMPARE(a1->isBinding, QStringLiteral("n")); // a missing flag reads "n"
        QCOMPARE(ol::commission(*a1), m("3.5"));       // 1.5 + 20 x 0.1
        QVERIFY(!ol::findItem(db(), QStringLiteral("A2"))); // isStop empty is not "n"
        QVERIFY(!ol::findStockItem(db(), QStringLiteral("A1"), QStringLiteral("S1"), QString()));
        QVERIFY(ol::findStockItem(db(), QStringLiteral("A1"), QStringLiteral("S2"), QString())); // quantity 0 is enough
        // With both flags set the timed kind wins over stock, so the order of the checks in kindOf
        // matters.
        QCOMPARE(ol::kindOf(QStringLiteral("y"), QStringLiteral("y")), ol::LineKind::Timed);
        QCOMPARE(ol::kindOf(QStringLiteral("n"), QStringLiteral("y")), ol::LineKind::Stock);
        QCOMPARE(ol::kindOf(QString(), QString()), ol::LineKind::Plain);
    }

    // MoneyTotal = price x (number - JiCiNumber - ShiDuanNumber) x Discount, after the insert
    // and after each change of one of those columns.
    void theChargedMoneyFollowsEveryChange()
    {
        // The discount is left at its default, which the first total shows to be 1: 12.5 x 3 =
        // 37.5.
        ol::NewLine line;
        line.lineCode = QStringLiteral("XD1");
        line.billCode = QStringLiteral("KD1");
        line.itemCode = QStringLiteral("A1");
        line.number = Money::fromWhole(3);
        line.price = line.itemPrice = m("12.5");
        ol::insertLine(db(), line);
        const auto total = [&] { return db::value::money(db().scalar(QStringLiteral("SELECT MoneyTotal FROM SY_OrderDetail WHERE kvouCode = 'XD1'"))); };
        QCOMPARE(total(), m("37.5"));
        struct Change { const char *set; const char *expected; };
        // The changes pile up on the same row, so their order matters. After number 4, price 10
        // and discount 0.85, one JiCiNumber leaves 3 x 10 x 0.85 = 25.5, and two ShiDuanNumber
        // leave 1 x 8.5. Clearing JiCiNumber counts it as 0, giving 2 x 8.5 = 17, while a NULL
        // discount counts as 0 and not as 1, so the total becomes 0.
        for (const Change &c : {Change{"number = 4", "50"}, Change{"price = 10", "40"}, Change{"Discount = 0.85", "34"},
                                Change{"JiCiNumber = 1", "25.5"}, Change{"ShiDuanNumber = 2", "8.5"},
                                Change{"JiCiNumber = NULL", "17"}, Change{"Discount = NULL", "0"}}) {
            db().run(QStringLiteral("UPDATE SY_OrderDetail SET %1 WHERE kvouCode = 'XD1'").arg(QLatin1String(c.set)));
            // Totals are rewritten by bill code, not line code, hence KD1 and not XD1.
            ol::writeMoneyTotals(db(), QStringLiteral("KD1"));
            QVERIFY2(total() == m(c.expected), c.set);
        }
        // The product keeps four decimals: 3.3333 x 3 stays 9.9999 and is not rounded to 10.
        QCOMPARE(ol::moneyTotal(m("3.3333"), Money::fromWhole(3), Money(), Money(), Money::fromWhole(1)), m("9.9999"));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_orderlines)
#include "tst_orderlines.moc"
