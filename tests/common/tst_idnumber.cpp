/*
 * Runs the identity-number reader against a small set of places in a database made anew for each
 * test. A number is split into area code, birth date and a digit for the sex; the area code is
 * looked up as province, city and district, and the result is compared field by field or written
 * into a DataSet row with apply. Unknown places leave a reading valid with those parts missing,
 * while a bad date, length or document kind refuses it whole.
 */
#include "common/DataSet.h"
#include "common/IdNumber.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using namespace common::idnumber;

// The identity-number reading shared by the member and staff registers.
class tst_idnumber : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> database;
    // The reference is valid only between init and cleanup, since each test has its own
    // TestDatabase.
    const db::Database &db() { return database->db(); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        database = TestDatabase::create();
        // Beijing (11) comes with the initial data; one city and one district of it.
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, CS_FullName, SF_Code) VALUES ('110100', '北京', '市辖区', '110000')"));
        // The codes nest: district 110105 names city 110100, which names province 110000. An area
        // code of 110105 therefore resolves at all three levels.
        db().run(QStringLiteral("INSERT INTO sys_QuYu (QY_Code, QY_Name, QY_FullName, CS_Code) VALUES ('110105', '朝阳', '朝阳区', '110100')"));
    }
    void cleanup() { database.reset(); }

    void reading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("district");
        QTest::addColumn<QString>("zodiac");
        QTest::addColumn<QString>("star");
        // The number splits into 110105, 19900307 and 1234. Its 17th digit, 3, is odd and gives
        // sex "1"; 1990 gives zodiac "07" and 7 March gives star sign "12".
        QTest::newRow("every place, a man") << "1" << "110105199003071234" << true << QDate(1990, 3, 7) << "1"
                                            << "北京市市辖区朝阳区" << "110105" << "07" << "12";
        // The 17th character decides the sex, here 4; the closing X plays no part in it.
        QTest::newRow("an even digit is a woman") << "1" << "11010519900307124X" << true << QDate(1990, 3, 7) << "2"
                                                  << "北京市市辖区朝阳区" << "110105" << "07" << "12";
        // 110100 is the city's own code and matches no district, so the address stops at the city
        // and the district stays empty.
        QTest::newRow("29 February of a leap year") << "1" << "110100200002291231" << true << QDate(2000, 2, 29) << "1"
                                                    << "北京市市辖区" << "" << "05" << "12";
        // Area 990101 matches nothing, yet birthday and sex are still read. The zodiac follows the
        // calendar year: 15 January 2023 gives "04", the sign of 2023, although the lunar new year
        // had not yet begun.
        QTest::newRow("no place known") << "1" << "990101202301151238" << true << QDate(2023, 1, 15) << "1" << ""
                                        << "" << "04" << "10";
        QTest::newRow("30 February") << "1" << "110105199002301234" << false << QDate() << "" << "" << "" << "" << "";
        QTest::newRow("letters for the date") << "1" << "1101051990AB071234" << false << QDate() << "" << "" << ""
                                              << "" << "";
        QTest::newRow("17 characters") << "1" << "11010519900307123" << false << QDate() << "" << "" << "" << "" << "";
        // The same digits are accepted in the first row; kind "3" alone causes the refusal.
        QTest::newRow("a passport") << "3" << "110105199003071234" << false << QDate() << "" << "" << "" << "" << "";
    }
    void reading()
    {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(bool, read);
        // The qualified name is needed: the bool fetched above is also called read and hides the
        // function.
        const auto r = common::idnumber::read(db(), kind, number);
        QCOMPARE(r.has_value(), read);
        if (!read)
            return;
        QFETCH(QDate, birthday);
        QFETCH(QString, sex);
        QFETCH(QString, address);
        QFETCH(QString, district);
        QFETCH(QString, zodiac);
        QFETCH(QString, star);
        QCOMPARE(r->birthday, birthday);
        QCOMPARE(r->sex, sex);
        QCOMPARE(r->address, address);
        // The district is optional; a missing one is compared as an empty code.
        QCOMPARE(r->district ? r->district->code : QString(), district);
        QCOMPARE(r->zodiacCode, zodiac);
        QCOMPARE(r->starSignCode, star);
    }

    // The place look-ups take the number's characters literally.
    void placeCharactersAreValues()
    {
        // The % keeps the length at 18 and the birth date in place, so the reading itself
        // succeeds. Used as a LIKE pattern, "1%0000" would match province 110000 and "1%0100"
        // would match city 110100.
        const auto r = common::idnumber::read(db(), QStringLiteral("1"), QStringLiteral("1%0105199003071234"));
        QVERIFY(r);
        QVERIFY(!r->province);
        QVERIFY(!r->city);
    }

    // Applied to a row: both sets of place codes and addresses; a place not found keeps its codes.
    void appliedToARow()
    {
        common::DataSet row;
        for (const char *f : {"Birthday"})
            row.addField(QString::fromLatin1(f), common::FieldKind::Date);
        for (const char *f : {"Sex", "SF_Code", "XJSF_Code", "CS_Code", "XJCS_Code", "QY_Code", "XJQY_Code", "HJAddress",
                              "XJAddress", "SX", "XZ"})
            row.addField(QString::fromLatin1(f), common::FieldKind::Text);
        row.open();
        row.append();
        // The old code tells a field left alone from one that was cleared: 110100 has no district,
        // so apply must not touch it.
        row.setValue(QStringLiteral("QY_Code"), QStringLiteral("OLD"));
        const auto r = common::idnumber::read(db(), QStringLiteral("1"), QStringLiteral("110100199012251234"));
        QVERIFY(r);
        apply(row, *r);
        const common::Record c = row.current();
        QCOMPARE(c.date(QStringLiteral("Birthday")), QDate(1990, 12, 25));
        QCOMPARE(c.text(QStringLiteral("SF_Code")), QStringLiteral("110000"));
        QCOMPARE(c.text(QStringLiteral("XJSF_Code")), QStringLiteral("110000"));
        QCOMPARE(c.text(QStringLiteral("XJCS_Code")), QStringLiteral("110100"));
        QCOMPARE(c.text(QStringLiteral("QY_Code")), QStringLiteral("OLD"));
        QCOMPARE(c.text(QStringLiteral("XJAddress")), QStringLiteral("北京市市辖区"));
        QCOMPARE(c.text(QStringLiteral("SX")), QStringLiteral("07"));  // 1990: 马
        QCOMPARE(c.text(QStringLiteral("XZ")), QStringLiteral("10"));  // 25 December: 摩羯座
    }

    void idCardNumbers()
    {
        QVERIFY(looksLikeIdCardNumber(QStringLiteral("11010519900307124X")));
        QVERIFY(looksLikeIdCardNumber(QStringLiteral("110105199003071234")));
        // This text is exactly 18 characters long, so a check of the length alone would accept it.
        QVERIFY(!looksLikeIdCardNumber(QStringLiteral("../../etc/passwd12")));
        // Only a capital X is accepted as the last character.
        QVERIFY(!looksLikeIdCardNumber(QStringLiteral("11010519900307124x")));
        QVERIFY(!looksLikeIdCardNumber(QStringLiteral("1101051990030712")));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_idnumber)
#include "tst_idnumber.moc"
