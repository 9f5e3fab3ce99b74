/*
 * Runs the pricing procedure for running timed lines on a database made anew for each test, and
 * checks which order lines it rewrites and what it writes into them. The fixture stores one price
 * rule, two items, four bills and eight lines that differ in bill, item, status or flags. The
 * tests call the procedure directly with a fixed end time, or by name inside a transaction, and
 * then read SY_OrderDetail back. Lines start at price 5 and a priced one ends at 25, so the price
 * column alone tells whether a line was touched.
 */
#include "database/procedures/Procedures.h"
#include "database/procedures/TimedLines.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using db::Money;

// The pricing of a checkout's running timed lines: which lines are priced, and what they get.
class tst_timedlines : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Usable only between init and cleanup, because it dereferences t.
    const db::Database &db() { return t->db(); }

    // Rule R1 bills 30 an hour every day, the remaining minutes as they are.
    void fixture()
    {
        db().run(QStringLiteral("INSERT INTO Sp_PriceRule (PriceRuleCode, PriceRuleName, PriceRuleMode, DelayMinute, LowerMoney, "
                                "HighMoney, CalMinuteMode, isStop, OrderID) VALUES ('R1', '按时', '2', 0, 0, 0, '1', 'n', 1)"));
        // All eight price columns hold 30, so the expected amounts do not depend on which of them
        // the procedure picks.
        db().run(QStringLiteral("INSERT INTO Sp_PriceRuleOfHour (PriceRuleCode, StartHour, EndHour, Price1, Price2, Price3, Price4, "
                                "Price5, Price6, Price7, Price8) VALUES ('R1', 1, 99, 30, 30, 30, 30, 30, 30, 30, 30)"));
        // T1's own price is 0, so a charge on it can come only from rule R1. P1 names no rule, and
        // its line has to keep its price.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop, isPriceRule, PriceRuleCode) "
                                "VALUES ('01', 'T1', '台球', 0, 'n', 'y', 'R1'), ('01', 'P1', '饮料', 5, 'n', 'n', NULL)"));
        // KD1, KD2 and KD3 share the group HB1, with KD3 cancelled; KD4 stands outside the group.
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, MergevouCode, isCancel) VALUES "
                                "('KD1', 'HB1', 'n'), ('KD2', 'HB1', 'n'), ('KD3', 'HB1', 'y'), ('KD4', '', 'n')"));
        // A null cancel or checkout pointer is stored as SQL NULL, not as text.
        struct L { const char *code, *bill, *item, *status, *cancel, *checkout; };
        const L lines[] = {
            {"XD1", "KD1", "T1", "1", "n", "n"},   // priced
            {"XD2", "KD2", "T1", "1", nullptr, nullptr},  // priced in the group (NULL flags are "n")
            {"XD3", "KD1", "T1", "0", "n", "n"},   // not running
            {"XD4", "KD1", "T1", "1", "y", "n"},   // cancelled
            {"XD5", "KD1", "T1", "1", "n", "y"},   // settled
            {"XD6", "KD1", "P1", "1", "n", "n"},   // not a timed item
            {"XD7", "KD3", "T1", "1", "n", "n"},   // of a cancelled bill of the group
            {"XD8", "KD4", "T1", "1", "n", "n"},   // of another bill
        };
        // All lines start at 10:00 with price 5. Ending at 10:50 gives 30 * 50 / 60 = 25, a value
        // no line holds beforehand.
        for (const L &l : lines)
            db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, number, ItemPrice, price, Discount, "
                                    "MoneyTotal, Status, isCancel, isCheckOut, BegDateTime) VALUES (?, ?, ?, 1, 5, 5, 1, 5, ?, ?, ?, ?)"),
                     {l.code, l.bill, l.item, l.status, l.cancel ? QVariant(QString::fromLatin1(l.cancel)) : QVariant(),
                      l.checkout ? QVariant(QString::fromLatin1(l.checkout)) : QVariant(),
                      db::canonicalDateTime(QDateTime(QDate(2026, 1, 5), QTime(10, 0)))});
    }

    // Recognises priced lines by the amount 25, so it suits only runs that end 50 minutes after
    // the start. The ordering makes the list comparable with the expected one.
    QStringList pricedLines()
    {
        QStringList out;
        QSqlQuery q = db().run(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE price = 25 ORDER BY kvouCode"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test calls this before each data row too, so prices written for one row do not leak into
    // the next. The database must exist before fixture runs, as fixture works through db().
    void init()
    {
        t = TestDatabase::create();
        fixture();
    }
    void cleanup() { t.reset(); }

    void whichLines_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("priced");
        QTest::newRow("one bill") << "KD1" << "" << QStringList{"XD1"};
        // The group brings in XD2 through bill KD2, while XD7 stays out although its bill KD3 has
        // the same group code.
        QTest::newRow("the group") << "KD1" << "HB1" << QStringList{"XD1", "XD2"};
        QTest::newRow("another bill") << "KD4" << "" << QStringList{"XD8"};
    }
    void whichLines()
    {
        QFETCH(QString, bill);
        QFETCH(QString, group);
        QFETCH(QStringList, priced);
        db::proc::pro_CalPriceRuleItemMoney(db(), bill, group, QDateTime(QDate(2026, 1, 5), QTime(10, 50)));
        QCOMPARE(pricedLines(), priced);
    }

    // 50 minutes at 30 an hour: 25, charged whole even on an item that takes no discount.
    void whatALineGets()
    {
        db().run(QStringLiteral("UPDATE SY_OrderDetail SET JiCiNumber = 0, Discount = 1 WHERE kvouCode = 'XD1'"));
        // The end lies 40 seconds past the minute, yet 50 minutes are expected: counting a 51st
        // would give 25.5 instead of 25.
        db::proc::pro_CalPriceRuleItemMoney(db(), QStringLiteral("KD1"), QString(), QDateTime(QDate(2026, 1, 5), QTime(10, 50, 40)));
        QSqlQuery q = db().run(QStringLiteral("SELECT number, price, ItemPrice, MoneyTotal, MinsTotal FROM SY_OrderDetail WHERE kvouCode = 'XD1'"));
        QVERIFY(q.next());
        QCOMPARE(db::value::money(q.value(0)), Money::fromWhole(1));
        QCOMPARE(db::value::money(q.value(1)), Money::fromWhole(25));
        QCOMPARE(db::value::money(q.value(2)), Money::fromWhole(25));
        QCOMPARE(db::value::money(q.value(3)), Money::fromWhole(25));
        QCOMPARE(q.value(4).toInt(), 50);
    }

    // Called by name, inside the caller's transaction: a rollback undoes it.
    void byNameInTheCallersTransaction()
    {
        {
            // The inner block ends without a commit, so the destructor of tx rolls the pricing
            // back before the price is read again below.
            db::Transaction tx(db());
            // No end time is passed here, so the amount is not fixed in advance; the check is just
            // that the price has moved away from 5.
            db::proc::call(db(), QStringLiteral("pro_CalPriceRuleItemMoney"), {QStringLiteral("KD1"), QStringLiteral("HB1")});
            QVERIFY(db::value::money(db().scalar(QStringLiteral("SELECT price FROM SY_OrderDetail WHERE kvouCode = 'XD1'"))) !=
                    Money::fromWhole(5));
        }
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT price FROM SY_OrderDetail WHERE kvouCode = 'XD1'"))),
                 Money::fromWhole(5));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_timedlines)
#include "tst_timedlines.moc"
