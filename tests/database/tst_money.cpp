/*
 * Tests the amount type, which keeps money as a 64-bit count of ten-thousandths: 12.50 is 125000
 * units, and sums are exact. The tests follow a value in from text and from database drivers,
 * through the arithmetic, and out again as text. Two limits are kept apart: past the range of the
 * count, arithmetic throws and parsing gives no value, while the narrower range of a database
 * column is a question that fitsColumn answers on request.
 */
#include "database/Errors.h"
#include "database/Money.h"
#include "tests/support/TestMain.h"

#include <QtTest>
#include <functional>
#include <limits>

using db::Money;

class tst_money : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("two decimals") << "12.50" << true << qint64(125000);
        QTest::newRow("four decimals") << "0.0001" << true << qint64(1);
        // Text with more than four decimals is accepted and rounded at the fifth, half away from
        // zero: 0.00005 becomes 1 unit and -0.00005 becomes -1.
        QTest::newRow("rounded up at the fifth") << "0.00005" << true << qint64(1);
        QTest::newRow("rounded down at the fifth") << "0.00004" << true << qint64(0);
        QTest::newRow("negative rounds away from zero") << "-0.00005" << true << qint64(-1);
        QTest::newRow("blanks") << "  3.5 " << true << qint64(35000);
        QTest::newRow("leading dot") << ".5" << true << qint64(5000);
        QTest::newRow("plus") << "+7" << true << qint64(70000);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("exponent") << "1e2" << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
        QTest::newRow("lone sign") << "-" << false << qint64(0);
        // Well-formed digits, but the count of units would not fit in 64 bits, so the result is
        // empty just as for text that is no number.
        QTest::newRow("too large") << "99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), valid);
        // An invalid text leaves the optional empty, so there are no units to read.
        if (valid)
            QCOMPARE(m->units(), units);
    }

    void format_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("display") << qint64(125000) << 2 << "12.50";
        // 125050 units are 12.505. The half goes away from zero, to 12.51, and in the same way
        // -0.005 becomes -0.01 below.
        QTest::newRow("display rounds half up") << qint64(125050) << 2 << "12.51";
        QTest::newRow("negative small") << qint64(-50) << 2 << "-0.01";
        // -49 units are -0.0049, which rounds to zero; the minus sign has to go with it, so that
        // no -0.00 is displayed.
        QTest::newRow("negative zero after rounding") << qint64(-49) << 2 << "0.00";
        QTest::newRow("stored") << qint64(10000000) << 4 << "1000.0000";
        QTest::newRow("whole") << qint64(-25000) << 0 << "-3";
    }
    void format()
    {
        QFETCH(qint64, units);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(Money::fromUnits(units).toString(decimals), text);
    }

    void arithmeticIsExact()
    {
        Money sum;
        const Money tenth = *Money::parse("0.1");
        // Each step adds 1000 units, so 10000 of them make 10000000 units, exactly 1000. A sum of
        // binary doubles would drift, since 0.1 has no exact form there.
        for (int i = 0; i < 10000; ++i)
            sum += tenth;
        QCOMPARE(sum, Money::fromWhole(1000));
        QCOMPARE((Money::fromWhole(10) - tenth * 3).toString(2), QStringLiteral("9.70"));
        // A 8.5 % discount of 19.99 is 1.699150 → 1.6992 at four decimals.
        QCOMPARE(Money::parse("19.99")->times(*Money::parse("0.085")).toString(4), QStringLiteral("1.6992"));
    }

    // Shares and unit prices in one rounding: 1 of 3 pieces worth 10.00 is 3.3333, 2 of them
    // 6.6667 (not 2 x 3.3333); negative values round away from zero too.
    void ratiosRoundOnce_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one third of 10") << "1" << "10" << "3" << "3.3333";
        QTest::newRow("two thirds of 10") << "2" << "10" << "3" << "6.6667";
        QTest::newRow("negative share") << "-2" << "10" << "3" << "-6.6667";
        // The sign may come from the denominator as well, and the rounding still goes away from
        // zero.
        QTest::newRow("negative denominator") << "2" << "10" << "-3" << "-6.6667";
        // The product of the two unit counts, 999990000 x 1234567891, is about 1.23e18, more than
        // the 53 bits a double holds exactly, yet the last decimal has to survive.
        QTest::newRow("large exact") << "99999" << "123456.7891" << "99999" << "123456.7891";
    }
    void ratiosRoundOnce()
    {
        QFETCH(QString, value);
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(QString, expected);
        QCOMPARE(Money::parse(value)->timesRatio(*Money::parse(numerator), *Money::parse(denominator)).toString(4), expected);
        QCOMPARE(Money::parse("10")->dividedBy(*Money::parse("3")).toString(4), QStringLiteral("3.3333"));
    }

    // Arithmetic never wraps: a result a 64-bit count of ten-thousandths cannot hold raises
    // MoneyOverflow (two top-ups of 900000000000000 once left a balance of -44674407370020.1664).
    void overflowIsRefused_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("sum of two large top-ups") << 0;
        QTest::newRow("difference below the range") << 1;
        QTest::newRow("times a count") << 2;
        QTest::newRow("times a factor") << 3;
        QTest::newRow("share of a value") << 4;
        QTest::newRow("whole yuan beyond the range") << 5;
        QTest::newRow("negative of the smallest") << 6;
    }
    void overflowIsRefused()
    {
        QFETCH(int, operation);
        // This is 9e18 units, just inside the limit of about 9.22e18. It is valid by itself, but
        // doubling it or taking it 1.5 times, to 1.35e19 units, goes past the range.
        const Money large = *Money::parse("900000000000000");
        const Money smallest = Money::fromUnits(std::numeric_limits<std::int64_t>::min());
        // Lambdas put the arithmetic off until the check below runs it, so the exception is thrown
        // where it is expected. Their order must match the operation numbers in the data rows. The
        // last one fails because the range has one more negative value than positive ones.
        const std::function<Money()> operations[] = {
            [&] { return large + large; },
            [&] { return -large - large; },
            [&] { return large * 2; },
            [&] { return large.times(*Money::parse("1.5")); },
            [&] { return large.timesRatio(Money::fromWhole(3), Money::fromWhole(2)); },
            [&] { return Money::fromWhole(std::numeric_limits<std::int64_t>::max() / 1000); },
            [&] { return -smallest; },
        };
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, operations[operation]());
    }

    // The columns keep 11 whole digits and 4 decimals exactly on both engines.
    void columnRange()
    {
        QCOMPARE(Money::largest().toString(4), QStringLiteral("99999999999.9999"));
        QVERIFY(Money::largest().fitsColumn());
        QVERIFY((-Money::largest()).fitsColumn());
        // One unit more gives 100000000000.0000, which has 12 whole digits. The sum itself does
        // not throw, so a value bound for a column needs this separate check.
        QVERIFY(!(Money::largest() + Money::fromUnits(1)).fitsColumn());
        QVERIFY(!(-Money::largest() - Money::fromUnits(1)).fitsColumn());
        // Parsing succeeds, as the value fits the 64-bit count, but it is far too large for a
        // column.
        QVERIFY(!Money::parse("922337203685477")->fitsColumn());
        QCOMPARE(Money::overflowMessage(), QStringLiteral("金额超出范围,不能超过99999999999.9999!"));
        // A value beyond what the count holds is no amount at all.
        QVERIFY(!Money::parse("922337203685477.5808").has_value());
        // 1e15 would be 1e19 units. The conversion gives no value instead of throwing as the
        // arithmetic does.
        QVERIFY(!Money::fromVariant(QVariant(1e15)).has_value());
    }

    void fromDriverValues()
    {
        // SQLite hands NUMERIC back as REAL: a double with noise is rounded to 4 decimals.
        QCOMPARE(Money::fromVariant(QVariant(1000.0000000001588))->units(), qint64(10000000));
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("12.5000")))->units(), qint64(125000));
        QCOMPARE(Money::fromVariant(QVariant(7))->units(), qint64(70000));
        QVERIFY(!Money::fromVariant(QVariant()).has_value());
        // A variant that has a type but holds NULL is treated like an invalid one: no amount, not
        // zero. Callers that want zero use fromVariantOrZero.
        QVERIFY(!Money::fromVariant(QVariant(QMetaType::fromType<QString>())).has_value());
        QCOMPARE(Money::fromVariantOrZero(QVariant()), Money());
    }
};

ZUR_TEST_APPLESS_MAIN(tst_money)
#include "tst_money.moc"
