/*
 * Checks the rules that turn a database value into screen text and typed text back into a value,
 * with a FieldKind choosing the rule. Two data tables feed displayText and parse row by row; the
 * remaining tests send shown text back through parse, order values with compare and map driver
 * types to kinds. NULL runs through all of it as an invalid QVariant: it shows as empty text,
 * sorts first, and is what empty input becomes for money but not for text.
 */
#include "common/FieldValue.h"
#include "database/Money.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QtTest>

using common::FieldKind;
namespace fv = common::fieldvalue;
using db::Money;

// FieldKind is a column type in both data tables, so the meta-type system has to know it for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(common::FieldKind)

class tst_fieldvalue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What either engine hands over, shown the same way.
    void displayText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QString>("shown");
        // Money carries four decimals but shows two, so "12.5000" becomes "12.50".
        QTest::newRow("money from numeric text") << QVariant(QStringLiteral("12.5000")) << FieldKind::Money << "12.50";
        QTest::newRow("money from a real") << QVariant(12.5) << FieldKind::Money << "12.50";
        QTest::newRow("money from a whole integer") << QVariant(qlonglong(12)) << FieldKind::Money << "12.00";
        // -0.0050 lies exactly between 0.00 and -0.01. Truncating or rounding half to even would
        // show zero here, so the row pins the direction.
        QTest::newRow("money rounds half away from zero") << QVariant(QStringLiteral("-0.0050")) << FieldKind::Money << "-0.01";
        QTest::newRow("money NULL") << QVariant() << FieldKind::Money << "";
        QTest::newRow("date from a date") << QVariant(QDate(2026, 3, 4)) << FieldKind::Date << "2026-03-04";
        QTest::newRow("date from text") << QVariant(QStringLiteral("2026-03-04")) << FieldKind::Date << "2026-03-04";
        // The time part is dropped without rounding: one minute before midnight still shows 4
        // March, not 5 March.
        QTest::newRow("date from a date-time") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(23, 59))) << FieldKind::Date << "2026-03-04";
        QTest::newRow("time") << QVariant(QTime(7, 5, 9)) << FieldKind::Time << "07:05:09";
        // A single-digit hour and missing seconds are accepted and filled out to the full hh:mm:ss
        // form.
        QTest::newRow("time from text") << QVariant(QStringLiteral("7:05")) << FieldKind::Time << "07:05:00";
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(8, 0, 1))) << FieldKind::DateTime << "2026-03-04 08:00:01";
        QTest::newRow("date-time from text") << QVariant(QStringLiteral("2026-03-04 08:00:01")) << FieldKind::DateTime << "2026-03-04 08:00:01";
        // SQLite has no date column type, so a date can arrive as plain text under the Text kind;
        // it passes through unchanged.
        QTest::newRow("text date on SQLite") << QVariant(QStringLiteral("2026-03-04")) << FieldKind::Text << "2026-03-04";
        QTest::newRow("a date into a text field") << QVariant(QDate(2026, 3, 4)) << FieldKind::Text << "2026-03-04";
        QTest::newRow("integer") << QVariant(42) << FieldKind::Integer << "42";
        QTest::newRow("integer from numeric text") << QVariant(QStringLiteral("42.0000")) << FieldKind::Integer << "42";
        // The bytes of a blob are not rendered; the shown text stays empty even though the value
        // is not NULL.
        QTest::newRow("blob") << QVariant(QByteArray("\x01\x02")) << FieldKind::Blob << "";
    }

    void displayText()
    {
        QFETCH(QVariant, value);
        QFETCH(FieldKind, kind);
        QFETCH(QString, shown);
        QCOMPARE(fv::displayText(value, kind), shown);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<bool>("accepted");
        // Only accepted rows are compared with "held"; the rejected rows carry an empty QVariant
        // as filler.
        QTest::addColumn<QVariant>("held");
        // Money counts in ten-thousandths: 88.5 x 10000 = 885000 units.
        QTest::newRow("money") << "88.5" << FieldKind::Money << true << QVariant::fromValue(Money::fromUnits(885000));
        QTest::newRow("money, spaces") << " 3 " << FieldKind::Money << true << QVariant::fromValue(Money::fromWhole(3));
        QTest::newRow("money, junk") << "12x" << FieldKind::Money << false << QVariant();
        // A general floating-point reader would take this as 100; typed money must be plain
        // decimal digits.
        QTest::newRow("money, exponent") << "1e2" << FieldKind::Money << false << QVariant();
        // Empty input is accepted here and means NULL, while the last row of this table keeps
        // empty text as a real, non-NULL value.
        QTest::newRow("money, empty is NULL") << "" << FieldKind::Money << true << QVariant();
        QTest::newRow("integer") << "-7" << FieldKind::Integer << true << QVariant(qlonglong(-7));
        QTest::newRow("integer, decimals") << "7.5" << FieldKind::Integer << false << QVariant();
        QTest::newRow("date") << "2026-02-28" << FieldKind::Date << true << QVariant(QDate(2026, 2, 28));
        QTest::newRow("date, no such day") << "2026-02-30" << FieldKind::Date << false << QVariant();
        QTest::newRow("time") << "23:59:59" << FieldKind::Time << true << QVariant(QTime(23, 59, 59));
        QTest::newRow("time, no such hour") << "25:00" << FieldKind::Time << false << QVariant();
        QTest::newRow("text keeps spaces and quotes") << " O'Brien " << FieldKind::Text << true << QVariant(QStringLiteral(" O'Brien "));
        QTest::newRow("empty text is not NULL") << "" << FieldKind::Text << true << QVariant(QStringLiteral(""));
    }

    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(FieldKind, kind);
        QFETCH(bool, accepted);
        QFETCH(QVariant, held);
        const auto v = fv::parse(typed, kind);
        QCOMPARE(v.has_value(), accepted);
        // A refused input leaves the optional empty, so the test has to stop before *v is read.
        if (!accepted)
            return;
        // NULL state is compared on its own first, so that a mix-up of NULL and an empty value
        // shows up as its own failure.
        QCOMPARE(fv::isNull(*v), fv::isNull(held));
        QVERIFY(fv::same(*v, held, kind));
        if (kind == FieldKind::Text)
            QVERIFY(!v->toString().isNull()); // binds as '' and not as NULL
    }

    // What the screen shows reads back as the same value.
    void shownTextReadsBack()
    {
        // -1234500 units are -123.45, which two decimals show in full. An amount with a third
        // decimal would be rounded on display and could not read back equal.
        const QVariant m = QVariant::fromValue(Money::fromUnits(-1234500));
        QVERIFY(fv::same(*fv::parse(fv::displayText(m, FieldKind::Money), FieldKind::Money), m, FieldKind::Money));
        // The shown form ends at whole seconds, so the sample carries no milliseconds that would
        // be lost on the way.
        const QVariant dt(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        QVERIFY(fv::same(*fv::parse(fv::displayText(dt, FieldKind::DateTime), FieldKind::DateTime), dt, FieldKind::DateTime));
    }

    void compareOrdersNullFirstAndByKind()
    {
        QVERIFY(fv::compare(QVariant(), QVariant(1), FieldKind::Integer) < 0);
        QVERIFY(fv::compare(QVariant(), QVariant(), FieldKind::Integer) == 0);
        // Text order would put "9" after "10", because the first characters decide.
        QVERIFY(fv::compare(QVariant(qlonglong(9)), QVariant(qlonglong(10)), FieldKind::Integer) < 0); // not as text
        // The parse result is dereferenced unchecked, so pass only literals that are valid
        // amounts.
        const auto money = [](const char *s) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(s))); };
        QVERIFY(fv::compare(money("-5"), money("0.01"), FieldKind::Money) < 0);
        QVERIFY(fv::compare(QVariant(QDate(2025, 12, 31)), QVariant(QDate(2026, 1, 1)), FieldKind::Date) < 0);
        QVERIFY(fv::compare(QVariant(QStringLiteral("C10")), QVariant(QStringLiteral("C10")), FieldKind::Text) == 0);
        // Equality is exact even where the collation would call two texts equal.
        QVERIFY(!fv::same(QVariant(QStringLiteral("a")), QVariant(QStringLiteral("A")), FieldKind::Text));
    }

    void kindsFromTheDriver()
    {
        QCOMPARE(fv::kindOf(QMetaType::fromType<int>()), FieldKind::Integer);
        QCOMPARE(fv::kindOf(QMetaType::fromType<qulonglong>()), FieldKind::Integer);
        // A real number from the driver counts as money, so such a column is shown with two
        // decimals.
        QCOMPARE(fv::kindOf(QMetaType::fromType<double>()), FieldKind::Money);
        QCOMPARE(fv::kindOf(QMetaType::fromType<QDate>()), FieldKind::Date);
        QCOMPARE(fv::kindOf(QMetaType::fromType<QDateTime>()), FieldKind::DateTime);
        QCOMPARE(fv::kindOf(QMetaType::fromType<QByteArray>()), FieldKind::Blob);
        QCOMPARE(fv::kindOf(QMetaType::fromType<QString>()), FieldKind::Text);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_fieldvalue)
#include "tst_fieldvalue.moc"
