// The terminal's browsers and boards: the page procedure on both engines, page counts and
// paging, the type strip, the coach photo row, the boards' shown states and pages, and the
// main window's keys and exit.
#include "terminal/PagedBrowsers.h"
#include "terminal/StatusBoards.h"
#include "terminal/TypeStrip.h"
#include "terminal/UntEnter.h"
#include "terminal/UntMain.h"
#include "tests/support/TestMain.h"

#include "common/DataSet.h"
#include "common/PasswordScheme.h"
#include "common/ServerClock.h"
#include "database/procedures/TerminalPages.h"
#include "tests/support/Recorders.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace testsupport;
using namespace terminal;

// Tests that need rows insert them through the signed-in database, then check either the
// procedures' result sets or the widgets built on them. Because init empties the item tables and
// cleanup drops the sign-in, a test can count on exact totals, whatever ran before it.
class TstTerminalPages : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedIn> s;
    // Kept as a member because the environment variable set in initTestCase holds its path for the
    // whole run; the directory is removed when the test object goes.
    QTemporaryDir settings;

    // Codes are the type plus a three-digit number. Integer division gives OrderID in descending
    // groups of equal values: with 21 rows, i = 1 gets 20 / 5 = 4, i = 2 to 6 get 3, and i = 17 to
    // 21 get 0. Equal values and an order that runs against the codes are what paging needs to
    // show whether its sort is complete. A row whose number divides by seven is marked stopped.
    void items(const QString &type, int count)
    {
        for (int i = 1; i <= count; ++i)
            s->db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isStop, OrderID) "
                                       "VALUES (?, ?, ?, '01', 10, ?, ?)"),
                        {type, QStringLiteral("%1%2").arg(type).arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("项目%1").arg(i),
                         i % 7 == 0 ? QStringLiteral("y") : QStringLiteral("n"), (count - i) / 5});
    }
    // Codes are two digits, "01" upwards, to match the type codes passed to items(); OrderID rises
    // with them, so "01" comes first on the strip.
    void itemTypes(int count)
    {
        for (int i = 1; i <= count; ++i)
            s->db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES (?, ?, 'n', ?)"),
                        {QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("类%1").arg(i), i});
    }
    // Reads the first column of each row, so it fits result sets that lead with their code, as the
    // three kinds asked for here do.
    QStringList codes(const db::proc::ResultSet &rs)
    {
        QStringList out;
        for (const QVariantList &row : rs.rows)
            out << row.at(0).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, ahead of the first init, so the engine is chosen and the settings directory
        // is in place before a test signs in or opens a window.
        ZUR_INIT_ENGINE();
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Clears whatever items and types the new database came with; the page counts below hold
        // for the inserted rows alone.
        s->db().run(QStringLiteral("DELETE FROM Sp_ItemDetail"));
        s->db().run(QStringLiteral("DELETE FROM Sp_ItemType"));
    }
    // Qt calls this after a failed test as well. Without it the assignment in init would build the
    // new sign-in while the old one was still alive, since the right side is evaluated first.
    void cleanup() { s.reset(); }

    // The page size is 20 throughout. "pages" is at least 1 even for an empty table, since the
    // browsers show page 1 of 1 then, and 55 rows split into 20 + 20 + 15.
    void pageProcedure_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows") << 0 << 1 << 0 << 1;
        QTest::newRow("exactly one page") << 20 << 1 << 20 << 1;
        QTest::newRow("one row on the second page") << 21 << 2 << 1 << 2;
        QTest::newRow("a middle page") << 55 << 2 << 20 << 3;
        QTest::newRow("the last partial page") << 55 << 3 << 15 << 3;
        // Asking beyond the last page gives an empty set, not an error and not the last page
        // again; "pages" stays 3.
        QTest::newRow("past the end") << 55 << 4 << 0 << 3;
    }
    void pageProcedure()
    {
        QFETCH(int, rows);
        QFETCH(int, page);
        QFETCH(int, expected);
        QFETCH(int, pages);
        items(QStringLiteral("01"), rows);
        // Rows of a second type act as a control: if the type filter let them through, the sizes
        // and the count below would be too high by up to five.
        items(QStringLiteral("02"), 5);
        // This call goes by procedure name with a list of values, while the loop below calls the
        // function directly, so both ways in are covered.
        const auto rs = db::proc::call(s->db(), QStringLiteral("mulPageRows_pro"), {QStringLiteral("XMMX"), QStringLiteral("01"), 20, page});
        QCOMPARE(rs.rows.size(), expected);
        QVERIFY(rs.columns.contains(QStringLiteral("PriceRuleName"), Qt::CaseInsensitive));
        // The column set is checked for the "no rows" case too: an empty page must still describe
        // its 28 columns, which a browser needs to lay out its grid.
        QCOMPARE(rs.columns.size(), 28);
        // Pages put together give every row once, in one stable order.
        QStringList all;
        for (int p = 1; p <= pages; ++p)
            all << codes(db::proc::mulPageRows_pro(s->db(), QStringLiteral("XMMX"), QStringLiteral("01"), 20, p));
        // The total alone could hide a fault: an unstable order may repeat one row on two pages
        // and drop another, and still add up. Comparing the size of the set as well finds the
        // repeat. Stopped items count here, as the total equals the inserted rows including those
        // marked "y".
        QCOMPARE(all.size(), rows);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), rows);
        const int count = db::proc::countPageRows(s->db(), QStringLiteral("XMMX"), QStringLiteral("01"));
        QCOMPARE(count, rows);
        // The page count rounds up and is at least 1: 55 / 20 is 2 with a rest, so 3; 20 / 20 is 1
        // without a rest, so 1; 0 rows give 0, which max lifts to 1.
        QCOMPARE(std::max(1, count / 20 + (count % 20 ? 1 : 0)), pages);
    }

    // If the type were pasted into the SQL text, these quotes would close the literal and the OR
    // would match the three rows. Bound as a value it is just a code that no item has, so the
    // count is 0 and the page is empty. A first argument that is no known kind raises DbError
    // instead of giving an empty page.
    void filterIsAValue()
    {
        items(QStringLiteral("01"), 3);
        QCOMPARE(db::proc::countPageRows(s->db(), QStringLiteral("XMMX"), QStringLiteral("01' OR '1'='1")), 0);
        QVERIFY(db::proc::mulPageRows_pro(s->db(), QStringLiteral("XMMX"), QStringLiteral("0' OR 'a'='a"), 20, 1).rows.isEmpty());
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::proc::mulPageRows_pro(s->db(), QStringLiteral("DROP"), QString(), 20, 1));
    }

    void cardTypesAndCoaches()
    {
        // OrderID and stop flag work against the codes here: B precedes A because 1 is less than
        // 2, and C, which would sort first with 0, is left out as stopped.
        s->db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID, Memo) VALUES "
                                   "('A', '金卡', 'n', 2, '说明A'), ('B', '银卡', 'n', 1, '说明B'), ('C', '停用卡', 'y', 0, '')"));
        QCOMPARE(codes(db::proc::mulPageRows_pro(s->db(), QStringLiteral("KZJS"), QString(), 20, 1)), (QStringList{"B", "A"}));
        // Either flag is enough to be listed: P1 has isTrainer, P2 has isPeiL, and P3 has neither.
        s->db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, isPeiL) VALUES "
                                   "('P1', '教练', 'y', 'n'), ('P2', '陪练', 'n', 'y'), ('P3', '前台', 'n', 'n')"));
        // P4 is flagged as a trainer like P1 but has a didate, and neither the page nor the count
        // includes it.
        s->db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer, didate) VALUES ('P4', '离职教练', 'y', '2026-01-01')"));
        QCOMPARE(codes(db::proc::mulPageRows_pro(s->db(), QStringLiteral("JLZL"), QString(), 20, 1)), (QStringList{"P1", "P2"}));
        QCOMPARE(db::proc::countPageRows(s->db(), QStringLiteral("JLZL"), QString()), 2);

        TSys_CardTypefrm cards;
        cards.show();
        QCOMPARE(cards.qryItemDetail->rowCount(), 2);
        // No row was picked by hand: opening the page already fills the memo from the first row in
        // display order, which is B.
        QCOMPARE(cards.mmoMemo->toPlainText(), QStringLiteral("说明B"));
        QCOMPARE(cards.lblPageCount->text(), QStringLiteral("共1页"));

        // The coach page: each coach focused gets exactly one empty photo row.
        TSys_JLDetailfrm coaches;
        coaches.show();
        // Moves to the second coach and back to the first, so that coming back to a coach would
        // show up as a second photo row if the page inserted without looking for one.
        coaches.qryItemDetail->setCurrentRow(1);
        coaches.qryItemDetail->setCurrentRow(0);
        // A coach without a photo row would be missing from this result, and one with two would
        // read "P1=2", so the comparison covers both errors.
        QSqlQuery q = s->db().run(QStringLiteral("SELECT pnl, COUNT(*) FROM HR_Photo GROUP BY pnl ORDER BY pnl"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        QCOMPARE(rows, (QStringList{"P1=1", "P2=1"}));
    }

    void goodsPaging()
    {
        // The strip takes its buttons from the types, so they must exist before the page is built.
        // With 45 items in "01" the pages hold 20, 20 and 5 rows; the 3 items in "02" fit on one.
        itemTypes(2);
        items(QStringLiteral("01"), 45);
        items(QStringLiteral("02"), 3);
        TSys_SpDetailfrm page;
        page.show();
        page.activateWindow();
        // QApplication::focusWidget() is null until the window is active, so the keys below would
        // miss the focused child without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // Keys go where a member's key would: to the widget with the focus.
        const auto key = [&page](Qt::Key k) {
            // Looked up on each press because the focus can move between keys; the page itself
            // takes the key when no widget has the focus.
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &page, k);
        };
        QCOMPARE(page.ItemTypeCode, QStringLiteral("01"));
        QCOMPARE(page.lblPage->text(), QStringLiteral("第1页"));
        QCOMPARE(page.lblPageCount->text(), QStringLiteral("共3页"));
        QCOMPARE(page.qryItemDetail->rowCount(), 20);
        // "1.上一页" on page 1 does nothing; the keys act as the buttons.
        key(Qt::Key_1);
        QCOMPARE(page.PageIndex, 1);
        key(Qt::Key_2);
        key(Qt::Key_2);
        QCOMPARE(page.PageIndex, 3);
        QCOMPARE(page.qryItemDetail->rowCount(), 5);
        QCOMPARE(page.lblPage->text(), QStringLiteral("第3页"));
        // On the last page the next button changes nothing, just as the previous key did on page
        // 1.
        page.btnXYY->click();
        QCOMPARE(page.PageIndex, 3);
        // While a page change runs, another is ignored.
        page.Busy = true;
        page.btnSYY->click();
        QCOMPARE(page.PageIndex, 3);
        // The flag was set by hand to stand for a page change in progress, so it must be cleared
        // by hand too; the same click then works, which shows that the flag alone had blocked it.
        page.Busy = false;
        page.btnSYY->click();
        QCOMPARE(page.PageIndex, 2);
        // Another category starts again at page 1.
        page.strip->button(2)->click();
        QCOMPARE(page.ItemTypeCode, QStringLiteral("02"));
        QCOMPARE(page.PageIndex, 1);
        QCOMPARE(page.qryItemDetail->rowCount(), 3);
        QCOMPARE(page.lblPageCount->text(), QStringLiteral("共1页"));
        // This key closes the page instead of paging.
        key(Qt::Key_9);
        QVERIFY(!page.isVisible());
    }

    // The strip has twelve buttons. Page 1 shows types 1 to 11 with the down arrow on 12. A middle
    // page shows ten types, up on 11 and down on 12, so page 2 of 23 types holds 12 to 21. A last
    // page can use button 11 for a type again and has the up arrow on 12. "presses" lists the
    // buttons clicked in turn, starting from page 1.
    void typeStrip_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<QList<int>>("presses"); // 11 or 12
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t11");
        QTest::addColumn<int>("t11Arrow");
        QTest::addColumn<int>("t12Arrow");
        const int none = int(TTypeStrip::Arrow::None), up = int(TTypeStrip::Arrow::Up), down = int(TTypeStrip::Arrow::Down);
        // The arrow on 12 still reads down with eleven types, but pressing it stays on page 1 as
        // there is no twelfth type to go to.
        QTest::newRow("eleven: the down arrow does nothing") << 11 << QList<int>{12} << 1 << "1.类1" << "11.类11" << none << down;
        QTest::newRow("twelve: the twelfth on T1 of page 2") << 12 << QList<int>{12} << 2 << "1.类12" << "" << none << up;
        QTest::newRow("twelve: back up") << 12 << QList<int>{12, 12} << 1 << "1.类1" << "11.类11" << none << down;
        QTest::newRow("twenty-three: page 2") << 23 << QList<int>{12} << 2 << "1.类12" << "▲" << up << down;
        QTest::newRow("twenty-three: page 3") << 23 << QList<int>{12, 12} << 3 << "1.类22" << "" << none << up;
        QTest::newRow("twenty-three: T11 goes up") << 23 << QList<int>{12, 11} << 1 << "1.类1" << "11.类11" << none << down;
        // The pages start at 1, 12, 22 and 32. Page 4 has eleven type buttons, 32 to 42, and its
        // arrow leads up, so types 43 to 50 have no button.
        QTest::newRow("fifty: page 4 stops at 42") << 50 << QList<int>{12, 12, 12} << 4 << "1.类32" << "11.类42" << none << up;
    }
    void typeStrip()
    {
        QFETCH(int, types);
        QFETCH(QList<int>, presses);
        QFETCH(int, page);
        QFETCH(QString, t1);
        QFETCH(QString, t11);
        QFETCH(int, t11Arrow);
        QFETCH(int, t12Arrow);
        TTypeStrip strip;
        QList<TTypeStrip::Type> list;
        for (int i = 1; i <= types; ++i)
            list.append({QStringLiteral("%1").arg(i), QStringLiteral("类%1").arg(i)});
        // The list goes in first, then page 1 is drawn from it; the clicks that follow depend on
        // the arrows that this drawing sets up.
        strip.setTypes(list);
        strip.drawPage(1);
        for (int b : presses)
            strip.button(b)->click();
        QCOMPARE(strip.page(), page);
        QCOMPARE(strip.button(1)->text(), t1);
        QCOMPARE(strip.button(11)->text(), t11);
        QCOMPARE(int(strip.arrowOf(11)), t11Arrow);
        QCOMPARE(int(strip.arrowOf(12)), t12Arrow);
        // A chosen type is told by its code; a blank button tells nothing.
        QStringList chosen;
        // Connected after the paging clicks, so the list holds what the two clicks below send and
        // nothing from before.
        connect(&strip, &TTypeStrip::typeChosen, this, [&](const QString &c) { chosen << c; });
        strip.button(1)->click();
        strip.button(10)->click();
        QCOMPARE(chosen.value(0), strip.codeOf(1));
        // Whether button 10 is blank depends on the case. Page 2 of twelve types has just one
        // type, so button 10 has no code and one signal is expected; page 4 of fifty has type 41
        // there, so two are.
        QCOMPARE(chosen.size(), strip.codeOf(10).isEmpty() ? 1 : 2);
    }

    // "court" and "locker" are the object names of the legend buttons expected on the two boards.
    // They part ways for "CZ" and "LZ": the locker board shows both like a booking, while the
    // court board, for which they mean nothing special, shows them as free.
    void boardStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("isStop");
        QTest::addColumn<QString>("court");
        QTest::addColumn<QString>("locker");
        QTest::newRow("free") << "KX" << "n" << "btnNull" << "btnNull";
        QTest::newRow("occupied") << "ZY" << "n" << "btnOpen" << "btnOpen";
        QTest::newRow("booked") << "YD" << "n" << "btnOrder" << "btnOrder";
        QTest::newRow("long hire") << "CZ" << "n" << "btnNull" << "btnOrder";
        QTest::newRow("short hire") << "LZ" << "n" << "btnNull" << "btnOrder";
        QTest::newRow("out of service") << "TY" << "n" << "btnStop" << "btnStop";
        QTest::newRow("stopped whatever its state") << "ZY" << "y" << "btnStop" << "btnStop";
        QTest::newRow("empty") << "" << "n" << "btnNull" << "btnNull";
    }
    void boardStates()
    {
        QFETCH(QString, status);
        QFETCH(QString, isStop);
        QFETCH(QString, court);
        QFETCH(QString, locker);
        TSys_CdDetailfrm courts;
        TSys_CWGDetailfrm lockers;
        // legendFor takes a single state, so the stop flag is folded in here first: "ZY" with "y"
        // is asked as "TY", while "ZY" with "n" is asked as it stands.
        const QString shown = isStop == QLatin1String("y") ? QStringLiteral("TY") : status;
        QCOMPARE(courts.legendFor(shown)->objectName(), court);
        QCOMPARE(lockers.legendFor(shown)->objectName(), locker);
    }

    void boardPages()
    {
        s->db().run(QStringLiteral("INSERT INTO Bas_ChangDiType (ChangDiTypeCode, ChangDiTypeName, OrderID) VALUES ('01', '羽毛球', 1), ('02', '网球', 2)"));
        // The names carry blanks on both sides, and the cell is expected to show "场1" without
        // them. 95 courts are five more than three pages of 30 can hold.
        for (int i = 1; i <= 95; ++i)
            s->db().run(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, Status, isStop) VALUES ('01', ?, ?, 'KX', 'n')"),
                        {QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral(" 场%1 ").arg(i)});
        // Exactly 30 courts, the number of cells, to test the edge where a second page would be
        // empty.
        for (int i = 1; i <= 30; ++i)
            s->db().run(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, Status) VALUES ('02', ?, ?, 'ZY')"),
                        {QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("网%1").arg(i)});
        TSys_CdDetailfrm board;
        board.show();
        QCOMPARE(board.cells.size(), 30);
        // All 95 courts are loaded although 30 cells exist; paging picks a slice of Items, and the
        // limit of three pages applies to what is shown, not to what is read.
        QCOMPARE(board.Items.size(), 95);
        QCOMPARE(board.cells.first()->text(), QStringLiteral("场1"));
        QTest::keyClick(&board, Qt::Key_2);
        QTest::keyClick(&board, Qt::Key_2);
        QCOMPARE(board.BoardPage, 3);
        QCOMPARE(board.cells.last()->text(), QStringLiteral("场90"));
        // Courts after the 90th are never shown.
        board.btnXYY->click();
        QCOMPARE(board.BoardPage, 3);
        board.btnSYY->click();
        QCOMPARE(board.BoardPage, 2);
        // Page 2 starts after the first 30, at index 30 of Items, which is court 31.
        QCOMPARE(board.cells.first()->text(), QStringLiteral("场31"));
        // Exactly one full page: no next page, and the board stays filled.
        board.strip->button(2)->click();
        QCOMPARE(board.BoardPage, 1);
        board.btnXYY->click();
        QCOMPARE(board.BoardPage, 1);
        QVERIFY(board.cells.last()->isEnabled());
        QCOMPARE(board.cells.last()->text(), QStringLiteral("网30"));
    }

    // The locker board has 72 cells, so 73 lockers put a single one on page 2. The 71 cells after
    // it must lose the text and the enabled state they had on page 1, or old lockers would seem to
    // be on that page.
    void boardClearsAfterTheLastItem()
    {
        s->db().run(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1), ('02', '空', 2)"));
        for (int i = 1; i <= 73; ++i)
            s->db().run(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status) VALUES ('01', ?, ?, 'CZ')"),
                        {QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("柜%1").arg(i)});
        TSys_CWGDetailfrm board;
        board.show();
        QCOMPARE(board.cells.size(), 72);
        board.btnXYY->click();
        QCOMPARE(board.BoardPage, 2);
        QCOMPARE(board.cells.at(0)->text(), QStringLiteral("柜73"));
        QVERIFY(board.cells.at(0)->isEnabled());
        QVERIFY(!board.cells.at(1)->isEnabled());
        QCOMPARE(board.cells.at(71)->text(), QString());
        // A type without items: all blank.
        board.strip->button(2)->click();
        QVERIFY(!board.cells.at(0)->isEnabled());
    }

    // Lockers hired and freed by the desks move their rows inside the table (on PostgreSQL a
    // changed row is written anew); each locker keeps its cell, in the order of the codes.
    void boardCellsKeepTheirPlaces()
    {
        // Rows are stored, changed and read again below; the expected order comes from the codes
        // alone, because these inserts set no OrderID.
        s->db().run(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1)"));
        QStringList expected;
        for (int i = 80; i >= 1; --i) // stored in the reverse order of their codes
            s->db().run(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status) VALUES ('01', ?, ?, 'KX')"),
                        {QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("柜%1").arg(i)});
        // Just the first 72 of the 80 lockers fit on page 1.
        for (int i = 1; i <= 72; ++i)
            expected << QStringLiteral("柜%1").arg(i);
        const auto shown = [](const TSys_CWGDetailfrm &board) {
            QStringList texts;
            for (const QAbstractButton *cell : board.cells)
                texts << cell->text();
            return texts;
        };
        TSys_CWGDetailfrm before;
        before.show();
        QCOMPARE(shown(before), expected);
        // G040 is taken and then freed again below, so its row is written twice and still ends in
        // the state it began with.
        for (const char *code : {"G005", "G040", "G001", "G072"})
            s->db().run(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'ZY' WHERE ChuWuGuiCode = ?"), {QString::fromLatin1(code)});
        s->db().run(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'KX' WHERE ChuWuGuiCode = 'G040'"));
        // A second board is built to read the table afresh after the updates; the first was filled
        // before them.
        TSys_CWGDetailfrm after;
        after.show();
        QCOMPARE(shown(after), expected);
        // Items counts from 0 in code order, so G005 is at index 4 and G040 at index 39. Checking
        // the states proves that the board read the changed rows and did not just keep its old
        // texts.
        QCOMPARE(after.Items.at(4).state, QStringLiteral("ZY"));
        QCOMPARE(after.Items.at(39).state, QStringLiteral("KX"));
        after.btnXYY->click();
        QCOMPARE(after.cells.at(0)->text(), QStringLiteral("柜73"));
    }

    // The boards show courts and lockers in the club's display order (OrderID), then by code:
    // codes without leading zeros do not sort "1, 10, 11, 12, 2".
    void boardsInDisplayOrder_data()
    {
        QTest::addColumn<bool>("lockers");
        QTest::newRow("courts") << false;
        QTest::newRow("lockers") << true;
    }
    void boardsInDisplayOrder()
    {
        QFETCH(bool, lockers);
        // The two boards' tables differ only in this word as far as this test uses them. arg()
        // puts it in for each %1 of the statement, while the row values stay bound to the question
        // marks.
        const QString kind = lockers ? QStringLiteral("ChuWuGui") : QStringLiteral("ChangDi");
        s->db().run(QStringLiteral("INSERT INTO Bas_%1Type (%1TypeCode, %1TypeName, OrderID) VALUES ('01', '一区', 1)").arg(kind));
        // Stored out of order; the last two share a place and go by code.
        for (int i : {7, 12, 1, 10, 2, 11, 3, 9, 4, 8, 5, 6})
            s->db().run(QStringLiteral("INSERT INTO Bas_%1 (%1TypeCode, %1Code, %1Name, Status, isStop, OrderID) "
                                       "VALUES ('01', ?, ?, 'KX', 'n', ?)").arg(kind),
                        {QString::number(i), QStringLiteral("柜%1").arg(i), i});
        // Both get place 20, after the numbered ones, and B is stored before A, so A can come
        // first only through the code.
        for (const char *code : {"B", "A"})
            s->db().run(QStringLiteral("INSERT INTO Bas_%1 (%1TypeCode, %1Code, %1Name, Status, isStop, OrderID) "
                                       "VALUES ('01', ?, ?, 'KX', 'n', 20)").arg(kind),
                        {QString::fromLatin1(code), QString(QStringLiteral("柜") + QString::fromLatin1(code))});
        QStringList expected;
        for (int i = 1; i <= 12; ++i)
            expected << QStringLiteral("柜%1").arg(i);
        expected << QStringLiteral("柜A") << QStringLiteral("柜B");
        // Held through the common base, so one loop can read the cells of either board.
        std::unique_ptr<TStatusBoard> board;
        if (lockers)
            board = std::make_unique<TSys_CWGDetailfrm>();
        else
            board = std::make_unique<TSys_CdDetailfrm>();
        board->show();
        QStringList shown;
        // Blank cells are disabled, so this leaves just the filled ones and the same expectation
        // serves boards of 30 and of 72 cells.
        for (const QAbstractButton *cell : board->cells)
            if (cell->isEnabled())
                shown << cell->text();
        QCOMPARE(shown, expected);
    }

    // After the staff check's attempts ran out, the exit waits; the exit button and the hint
    // panel say until when, and the hint goes when the wait is over.
    void theExitSaysHowLongItWaits()
    {
        TEnter_frm::resetRun();
        // The attempts and the waiting time are static, so they outlive this test. A failed
        // QCOMPARE returns at once, and the guard resets them on that path as well.
        const auto reset = qScopeGuard([] { TEnter_frm::resetRun(); });
        TEnter_frm::AttemptsLeft = 0;
        // Two minutes ahead on the common clock, far enough that the wait cannot end while the
        // test checks it.
        TEnter_frm::NotBefore = common::clock::now().addSecs(120);
        TMain_frm window;
        ModalScript script;
        // One answer is put ready although the first click must open no dialog; it is used by the
        // last click, after the wait.
        script.then([](QDialog &) { return int(QDialog::Rejected); });
        window.btnExit->click();
        QCOMPARE(script.shown(), 0);
        const QString hint = QStringLiteral("验证失败次数过多,请于") + TEnter_frm::NotBefore.toString(QStringLiteral("HH:mm:ss"))
            + QStringLiteral("后再试");
        QCOMPARE(window.MainStatusBar.first()->text(), hint);
        QCOMPARE(window.btnExit->toolTip(), hint);
        TEnter_frm::NotBefore = common::clock::now().addSecs(-1);
        // Called directly instead of waiting for the timer to fire. It is this tick that takes the
        // hint off the panel and the button once NotBefore has passed.
        window.tmr1Timer();
        QCOMPARE(window.MainStatusBar.first()->text(), QStringLiteral("系统就绪"));
        QCOMPARE(window.btnExit->toolTip(), QString());
        window.btnExit->click();
        QCOMPARE(script.shown(), 1); // the check opens again
    }

    void mainWindowKeysAndExit()
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_PS) VALUES ('0001', ?)"), {common::password::hash(QStringLiteral("p1"))});
        TEnter_frm::resetRun();
        TMain_frm window;
        QVERIFY(window.btnCaoKe->isHidden());
        QCOMPARE(window.MainStatusBar.first()->text(), QStringLiteral("系统就绪"));
        QCOMPARE(window.MainStatusBar.last()->text(), QStringLiteral("健身会所 - 客人自助系统"));
        QStringList opened;
        ModalScript script;
        // More answers than the keys below need, so a dialog opened along the way is rejected and
        // cannot block the test.
        for (int i = 0; i < 8; ++i)
            script.then([&](QDialog &d) {
                // Keeps the part after the last "::", so "terminal::TEnter_frm" is recorded as
                // "TEnter_frm".
                opened << QString::fromLatin1(d.metaObject()->className()).section(QStringLiteral("::"), -1);
                return int(QDialog::Rejected);
            });
        // Four keys but three recorded dialogs: one of these keys opens nothing that passes
        // through the script.
        for (Qt::Key key : {Qt::Key_3, Qt::Key_6, Qt::Key_0, Qt::Key_5})
            QTest::keyClick(&window, key);
        QCOMPARE(opened, (QStringList{"TSys_MemberQueryfrm", "TSys_SpDetailfrm", "TSys_CardTypefrm"}));
        // "9" asks for the staff check; cancelled, the window stays.
        QTest::keyClick(&window, Qt::Key_9);
        QCOMPARE(opened.last(), QStringLiteral("TEnter_frm"));
        // Closing the window otherwise asks too; a cancelled check keeps it open.
        window.show();
        // close() returns false when the window refuses to close, which is how the cancelled check
        // shows here. The window is shown first so that the visibility check after it means
        // something.
        QVERIFY(!window.close());
        QCOMPARE(opened.last(), QStringLiteral("TEnter_frm"));
        QVERIFY(window.isVisible());
    }
};

ZUR_TEST_MAIN(TstTerminalPages)
#include "tst_terminalpages.moc"
