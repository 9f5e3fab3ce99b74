/*
 * Compares the time, weekday, zodiac and star sign helpers with fixed expected results; the checks
 * share no state. Where a slot has a twin ending in _data, Qt Test calls the twin first to fill a
 * table, then runs the slot once per row, which fetches its columns by name and type. The other
 * slots hold their cases inline, and a failed comparison leaves the slot at once.
 */
#include "common/Pub_Function.h"
#include "tests/support/TestMain.h"

#include <QtTest>

class tst_pubfunction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isBadTimeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bad");
        QTest::newRow("last minute") << "23:59" << false;
        QTest::newRow("midnight") << "00:00" << false;
        QTest::newRow("24:00") << "24:00" << true;
        QTest::newRow("minute 60") << "12:60" << true;
        QTest::newRow("four characters") << "1:30" << true;
        // Blanks after the time are tolerated, blanks before it are not. This text has seven
        // characters and still passes, so the raw length cannot decide.
        QTest::newRow("trailing blanks") << "12:30  " << false;
        QTest::newRow("leading blank") << " 12:30" << true;
        QTest::newRow("two colons") << "1::30" << true;
        QTest::newRow("letters") << "ab:cd" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "     " << true;
        QTest::newRow("dot separator") << "12.30" << true;
        QTest::newRow("seconds") << "12:30:00" << true;
    }
    void isBadTimeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, bad);
        QCOMPARE(IsBadTimeText(text), bad);
    }

    void timeTextToMinutes()
    {
        QCOMPARE(TimeTextToMinutes(QStringLiteral("08:30")), 510);
        QCOMPARE(TimeTextToMinutes(QStringLiteral("23:59")), 1439);
        // A four-character text gives 0 as an empty one does, without an exception; the throw
        // below needs five characters with letters for digits.
        QCOMPARE(TimeTextToMinutes(QStringLiteral("8:30")), 0);
        QCOMPARE(TimeTextToMinutes(QString()), 0);
        QVERIFY_THROWS_EXCEPTION(TimeTextError, TimeTextToMinutes(QStringLiteral("ab:cd")));
    }

    void secondsToMinSec_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00";
        QTest::newRow("510") << 510 << "08:30";
        QTest::newRow("6000") << 6000 << "100:00";
        QTest::newRow("59") << 59 << "00:59";
        // 1440 / 60 = 24, rest 0: the first part does not wrap at a day, so the split also serves
        // minutes of a day.
        QTest::newRow("24:00") << 1440 << "24:00";
    }
    void secondsToMinSec()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(SecondsToMinSec(value), text);
    }

    void weekdayNames()
    {
        QCOMPARE(GetWeekdayName(QDate(2024, 3, 10)), QStringLiteral("星期日"));
        QCOMPARE(GetWeekdayName(QDate(2024, 3, 11)), QStringLiteral("星期一"));
        QCOMPARE(GetWeekdayName(QDate(2024, 3, 16)), QStringLiteral("星期六"));
    }

    void zodiacByCalendarYear_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("animal");
        QTest::newRow("2020") << QDate(2020, 6, 1) << "鼠";
        // The Chinese new year of 2023 fell on 22 January, so a lunar reckoning would still give
        // the tiger here.
        QTest::newRow("before the Chinese new year still counts") << QDate(2023, 1, 15) << "兔";
        QTest::newRow("2031") << QDate(2031, 12, 31) << "猪";
        QTest::newRow("1900") << QDate(1900, 1, 1) << "鼠";
        // Counting from year 4, a rat year, (3 - 4) % 12 is -1 in C++, no valid index; the pig
        // expected is index 11, as for 2031.
        QTest::newRow("year 3, before the cycle's start") << QDate(3, 1, 1) << "猪";
    }
    void zodiacByCalendarYear()
    {
        QFETCH(QDate, date);
        QFETCH(QString, animal);
        QCOMPARE(GetZodiacAnimal(date), animal);
    }

    void starSignBoundaries_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("sign");
        const struct { int m, d; const char *sign; } cases[] = {
            {1, 19, "摩羯座"}, {1, 20, "水瓶座"}, {2, 18, "水瓶座"}, {2, 19, "双鱼座"}, {2, 29, "双鱼座"},
            {3, 20, "双鱼座"}, {3, 21, "白羊座"}, {4, 20, "白羊座"}, {4, 21, "金牛座"}, {5, 20, "金牛座"},
            {5, 21, "双子座"}, {6, 21, "双子座"}, {6, 22, "巨蟹座"}, {7, 22, "巨蟹座"}, {7, 23, "狮子座"},
            {8, 22, "狮子座"}, {8, 23, "处女座"}, {9, 22, "处女座"}, {9, 23, "天秤座"}, {10, 22, "天秤座"},
            {10, 23, "天蝎座"}, {11, 22, "天蝎座"}, {11, 23, "射手座"}, {12, 21, "射手座"}, {12, 22, "摩羯座"},
            {12, 31, "摩羯座"}, {1, 1, "摩羯座"},
        };
        // 2024 is a leap year, which the 29 February case needs to be a valid date.
        for (const auto &c : cases)
            QTest::addRow("%02d-%02d", c.m, c.d) << QDate(2024, c.m, c.d) << QString::fromUtf8(c.sign);
    }
    void starSignBoundaries()
    {
        QFETCH(QDate, date);
        QFETCH(QString, sign);
        QCOMPARE(GetStarSign(date), sign);
    }
};

ZUR_TEST_APPLESS_MAIN(tst_pubfunction)
#include "tst_pubfunction.moc"
