/*
 * Checks the arithmetic that turns times of day into grid columns, and the cells of the slot grid
 * built on it. Settings become start and end minutes, those and a number of leading columns make a
 * SlotList, and the list then gives columns, hour blocks, spans and the current-slot marker. The
 * expected values are written out as table rows, so each rounding or clipping rule has its own
 * named case. The last test fills a TSlotGrid directly, without a board or seeded rows.
 */
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "workstation/services/BookingSlots.h"
#include "workstation/services/SlotGrid.h"

#include <QtTest>

using namespace workstation;
using namespace workstation::bookingslots;

// The slot arithmetic of the booking boards and the grid's cells, bars and balloons.
class tst_bookingslots : public QObject {
    Q_OBJECT

    static QTime t(const char *hhmm) { return QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("hh:mm")); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void theSettingsGiveTheGridsHours_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("startMinutes");
        QTest::addColumn<int>("endMinutes");
        QTest::addColumn<int>("venueColumns");
        // The value "n" stands for no setting and falls back to the whole day: 0 for the start,
        // 1440 for the end.
        QTest::newRow("no settings") << "n" << "n" << 0 << 1440 << 147;
        // Blanks around the time are ignored. From 480 to 1320 are 840 minutes, 84 slots, plus 3
        // leading columns: 87.
        QTest::newRow("08:00 to 22:00") << "08:00" << " 22:00 " << 480 << 1320 << 87;
        // 55 minutes hold five full slots; the remaining five minutes get no column.
        QTest::newRow("odd minutes") << "08:05" << "09:00" << 485 << 540 << 8;
        // A text that is not five characters long gives 0 even for the end, so the grid has no
        // slots and only its leading columns. Five characters that are no time give the whole-day
        // fallback instead.
        QTest::newRow("not five characters") << "8:00" << "9:0" << 0 << 0 << 3;
        QTest::newRow("five characters, no time") << "ab:cd" << "xx:yy" << 0 << 1440 << 147;
        // Reversed hours are passed on as they are, but the slot count stops at zero and does not
        // go negative.
        QTest::newRow("end before start") << "10:00" << "09:00" << 600 << 540 << 3;
    }
    void theSettingsGiveTheGridsHours()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, startMinutes);
        QFETCH(int, endMinutes);
        QFETCH(int, venueColumns);
        QCOMPARE(settingMinutes(start, false), startMinutes);
        // The second argument marks the end setting, whose fallback is 1440 and not 0.
        QCOMPARE(settingMinutes(end, true), endMinutes);
        const SlotList venues(startMinutes, endMinutes, 3);
        QCOMPARE(venues.columnCount(), venueColumns);
        // Coach grids have two leading columns where venue grids have three, so the same hours
        // always give one column less.
        const SlotList coaches(startMinutes, endMinutes, 2);
        QCOMPARE(coaches.columnCount(), venueColumns - 1);
    }

    void aWholeDay()
    {
        const SlotList day(0, 1440, 3);
        QCOMPARE(day.slotCount(), 144);
        QCOMPARE(day.columnOf(QStringLiteral("00:00")), 3);
        QCOMPARE(day.columnOf(QStringLiteral("23:50")), 146);
        // A time inside a slot belongs to the slot's start: 23:59 lies in the one from 23:50.
        QCOMPARE(day.columnOf(QStringLiteral("23:59")), 146);
        const QList<SlotList::Block> blocks = day.hourBlocks();
        QCOMPARE(blocks.size(), 24);
        QCOMPARE(blocks.first().caption, QStringLiteral("00:00"));
        QCOMPARE(blocks.last().caption, QStringLiteral("23:00"));
        QCOMPARE(blocks.last().column, 3 + 138);
        // A full hour is six slots. In the shorter day below, 480 to 550 makes seven slots, so one
        // is left for the last block.
        QCOMPARE(blocks.last().width, 6);
        // Coaches: hour blocks from column 2.
        QCOMPARE(SlotList(0, 1440, 2).hourBlocks().first().column, 2);
        // Odd minutes: the last block is short.
        QCOMPARE(SlotList(480, 550, 3).hourBlocks().last().width, 1);
    }

    // The first column is 3 plus the full slots from the grid's start to the arrival; the last is
    // 3 plus those up to the leave, less one. For 10:05 to 11:05 on a grid from 08:00 that is 3 +
    // 12 = 15 and 3 + 18 - 1 = 20.
    void staysBecomeSpansClippedToTheGrid_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QTime>("begin");
        QTest::addColumn<QTime>("leave");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // 08:00-22:00: column 3 is 08:00.
        QTest::newRow("inside") << 480 << 1320 << t("10:00") << t("11:00") << 15 << 20;
        QTest::newRow("off slot edges") << 480 << 1320 << t("10:05") << t("11:05") << 15 << 20;
        // An early arrival is moved to the first slot column.
        QTest::newRow("before the grid opens") << 480 << 1320 << t("07:30") << t("09:00") << 3 << 8;
        QTest::newRow("ending at the grid's end") << 480 << 1320 << t("21:00") << t("22:00") << 81 << 86;
        // A leave past the grid's end is not moved back to it: the last column becomes -1 and
        // nothing is drawn.
        QTest::newRow("after the grid closes") << 480 << 1320 << t("21:00") << t("22:30") << 81 << -1;
        QTest::newRow("zero length") << 480 << 1320 << t("10:00") << t("10:00") << 15 << 14;
        // Five minutes do not complete a slot, so the last column, 3 + 0 - 1 = 2, lies before the
        // first and the stay has no bar.
        QTest::newRow("in the first slot") << 480 << 1320 << t("08:00") << t("08:05") << 3 << 2;
        QTest::newRow("crossing midnight") << 0 << 1440 << t("20:00") << t("08:00") << 123 << 50;
    }
    void staysBecomeSpansClippedToTheGrid()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QTime, begin);
        QFETCH(QTime, leave);
        QFETCH(int, first);
        QFETCH(int, last);
        const SlotList::Span s = SlotList(start, end, 3).span(begin, leave);
        QCOMPARE(s.first, first);
        QCOMPARE(s.last, last);
        QCOMPARE(s.drawn(), last >= first);
    }

    void theCurrentSlotMarker_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("column");
        // 97 minutes after 08:00 is slot 9. Column 0 is never a slot, so it serves as the answer
        // for a time outside the hours.
        QTest::newRow("09:37") << t("09:37") << 3 + 9;
        QTest::newRow("on a slot") << t("08:00") << 3;
        QTest::newRow("before opening") << t("07:59") << 0;
        // The closing time is already outside; the last slot ends just before it.
        QTest::newRow("at closing") << t("22:00") << 0;
        QTest::newRow("last slot") << t("21:59") << 86;
    }
    void theCurrentSlotMarker()
    {
        QFETCH(QTime, now);
        QFETCH(int, column);
        QCOMPARE(SlotList(480, 1320, 3).markerColumn(now), column);
    }

    void cellsCarryTheirBalloonsAndBars()
    {
        TSlotGrid grid;
        grid.reset(4, 20, 2, 3);
        grid.setCellData(2, 5, QString(120, QLatin1Char('x')), QStringLiteral("场地名称:一号\r\n预订客人:甲"), QStringLiteral("CD1,RE"));
        // The third argument is the bar's last column, not its width: 5 to 8 are four cells.
        grid.setBar(2, 5, 8, TSlotGrid::bookedColour(), QStringLiteral("甲"));
        QCOMPARE(grid.columnSpan(2, 5), 4);
        QCOMPARE(grid.barColour(2, 5), QColor(247, 217, 0));
        QCOMPARE(grid.barCaption(2, 5), QStringLiteral("甲"));
        const TSlotGrid::Balloon b = grid.balloonOf(2, 5);
        // The 120 characters are cut to 100 with the dots included, so 97 of the original remain.
        QCOMPARE(b.heading.size(), 100);
        QVERIFY(b.heading.endsWith(QStringLiteral("xxx...")));
        QVERIFY(b.booking);
        QVERIFY(grid.balloonHtml(2, 5).contains(QStringLiteral("background-color:#0000ff")));
        QVERIFY(grid.balloonHtml(2, 5).contains(QStringLiteral("width=\"300\"")));
        // The line breaks of the plain text become HTML breaks in the balloon.
        QVERIFY(grid.balloonHtml(2, 5).contains(QStringLiteral("<br>")));
        grid.setCellData(3, 3, QStringLiteral("一号->已占用"), QStringLiteral("场地名称:一号"), QStringLiteral("KD1,ZY"));
        // Whether a balloon is a booking follows from the state in the tag: RE is one, ZY is not.
        QVERIFY(!grid.balloonOf(3, 3).booking);
        QCOMPARE(grid.balloonOf(3, 3).heading, QStringLiteral("一号->已占用"));
        QCOMPARE(balloonTitle(QString(100, QLatin1Char('y'))).size(), 100);
        // A reset clears bars, merges and texts.
        grid.reset(4, 20, 2, 3);
        // The grid is reset to the same size, so the cleared span, colour and balloon come from
        // the reset and not from cells that went away.
        QCOMPARE(grid.columnSpan(2, 5), 1);
        QVERIFY(!grid.barColour(2, 5).isValid());
        QVERIFY(grid.balloonHtml(2, 5).isEmpty());
    }
};

ZUR_TEST_MAIN(tst_bookingslots)
#include "tst_bookingslots.moc"
