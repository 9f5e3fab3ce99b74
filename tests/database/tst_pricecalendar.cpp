/*
 * Drives the calendar functions of db::pricecalendar through tables of cases: time windows, the
 * parsing of "HH:mm" text, and the choice of a price column for a date. The window and parsing
 * tests are pure calls on strings. The date test creates a database for each case, because
 * holidays are read from Sp_Holidays. Each _data function fills the rows that Qt Test feeds one by
 * one to the function of the same name.
 */
#include "database/PriceCalendar.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
namespace pc = db::pricecalendar;

// Which of a day's eight prices applies, and which "HH:mm" windows cover a time.
class tst_pricecalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void windowCoversTime_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("covered");
        QTest::newRow("day window, start included") << "10:00" << "12:00" << "10:00" << true;
        QTest::newRow("day window, end excluded") << "10:00" << "12:00" << "12:00" << false;
        QTest::newRow("day window, before") << "10:00" << "12:00" << "09:59" << false;
        QTest::newRow("across midnight, late evening") << "22:00" << "02:00" << "23:59" << true;
        QTest::newRow("across midnight, 23:30") << "22:00" << "02:00" << "23:30" << true;
        // Midnight is minute 0, which lies before the start at 1320 but also before the end at
        // 120. A window whose end is earlier than its start therefore has to accept either side.
        QTest::newRow("across midnight, midnight") << "22:00" << "02:00" << "00:00" << true;
        QTest::newRow("across midnight, early morning") << "22:00" << "02:00" << "01:59" << true;
        QTest::newRow("across midnight, end excluded") << "22:00" << "02:00" << "02:00" << false;
        QTest::newRow("across midnight, noon") << "22:00" << "02:00" << "12:00" << false;
        // Equal ends make an empty window, not a whole day.
        QTest::newRow("start equals end") << "10:00" << "10:00" << "10:00" << false;
        QTest::newRow("start equals end, other time") << "10:00" << "10:00" << "03:00" << false;
        QTest::newRow("invalid start 24:00") << "24:00" << "02:00" << "23:00" << false;
        // Read as a number, 7:30 would lie inside 07:00-08:00, so the false result comes from the
        // missing leading zero.
        QTest::newRow("invalid time 7:30") << "07:00" << "08:00" << "7:30" << false;
    }
    void windowCoversTime()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, time);
        QFETCH(bool, covered);
        QCOMPARE(pc::covers(start, end, time), covered);
    }

    void minutesOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::newRow("midnight") << "00:00" << 0;
        // 23 * 60 + 59 = 1439, the highest valid result; -1 marks text that is refused.
        QTest::newRow("last minute") << "23:59" << 1439;
        QTest::newRow("hour 24") << "24:00" << -1;
        QTest::newRow("minute 60") << "10:60" << -1;
        QTest::newRow("four characters") << "7:30" << -1;
        QTest::newRow("dot") << "07.30" << -1;
        // This text and the next have five characters and a colon in the right place, so the
        // digits themselves must be checked. The full-width seven counts as a digit in Unicode,
        // but only ASCII digits pass.
        QTest::newRow("blank") << " 7:30" << -1;
        QTest::newRow("full-width digit") << QStringLiteral("0７:30") << -1;
    }
    void minutesOfText()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(pc::minutesOf(text), minutes);
    }

    void priceColumnOfDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("holidayStop"); // "" no holiday row
        QTest::addColumn<int>("column");
        // Columns run from Sunday = 1 to Saturday = 7, while QDate::dayOfWeek() counts Monday = 1
        // to Sunday = 7. Wednesday is therefore 3 in Qt and column 4 here.
        const QDate saturday(2024, 6, 1), sunday(2024, 6, 2), wednesday(2024, 6, 5);
        QTest::newRow("Sunday") << sunday << "" << 1;
        QTest::newRow("Wednesday") << wednesday << "" << 4;
        QTest::newRow("Saturday") << saturday << "" << 7;
        QTest::newRow("holiday row") << wednesday << "n" << 8;
        QTest::newRow("holiday row without stop mark") << saturday << "NULL" << 8;
        // A stop mark of "y" switches the row off, so the date falls back to its weekday column.
        QTest::newRow("stopped holiday row") << wednesday << "y" << 4;
    }
    void priceColumnOfDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, holidayStop);
        QFETCH(int, column);
        auto t = TestDatabase::create();
        // Another holiday on the day before never counts.
        t->db().run(QStringLiteral("INSERT INTO Sp_Holidays (HolidaysDate, HolidaysName, isStop) VALUES (?, '前一天', 'n')"),
                    {date.addDays(-1)});
        // An empty holidayStop inserts nothing for the date, and the text "NULL" is turned into a
        // real SQL NULL.
        if (!holidayStop.isEmpty())
            t->db().run(QStringLiteral("INSERT INTO Sp_Holidays (HolidaysDate, HolidaysName, isStop) VALUES (?, '节日', ?)"),
                        {date, holidayStop == u"NULL" ? QVariant() : QVariant(holidayStop)});
        QCOMPARE(pc::priceColumn(t->db(), date), column);
        // Both functions must agree on every case: a date is a holiday exactly when column 8 is
        // chosen.
        QCOMPARE(pc::isHoliday(t->db(), date), column == pc::kHolidayColumn);
        QCOMPARE(pc::priceField(column), QStringLiteral("Price%1").arg(column));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_pricecalendar)
#include "tst_pricecalendar.moc"
