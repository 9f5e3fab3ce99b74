/*
 * Sends synthetic mouse and key events to a shown board and checks selection, signals, scrolling,
 * zooming and snapping. init gives every test a fresh board of 300 tiles, so no state carries over
 * from one test to the next. Tests that care about signal order call record first and then compare
 * the log. Positions are computed from graph coordinates through the board's current scroll
 * position and zoom, so they must be taken again after either changes.
 */
#include "DemoBoard.h"
#include "tests/support/TestMain.h"

#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace workstation;

// Mouse and key input on the board as the front-desk boards use it, driven through the widget.
class tst_boardinput : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;
    // Holds a plain pointer to the board, so it is replaced and released around the board's own
    // lifetime.
    std::unique_ptr<DemoBoard> demo;
    // Stays empty unless the test has called record.
    QStringList log;

    QWidget *view() const { return board->viewport(); }

    // Client pixel of a graph point.
    QPoint at(QPoint graph) const { return board->GraphToClient(graph); }
    // Tile 12 spans 76..136 by 115..190, so its centre is graph point (106, 152). The tile must
    // exist, since the lookup result is used unchecked.
    QPoint centreOf(int runningNumber) const
    {
        const GraphRect r = demo->tile(runningNumber)->BoundsRect();
        return at({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    // Sends press, release, double-click, release. The double-click event stands in place of the
    // second press, so the sequence produces one click before the double-click.
    void doubleClick(QPoint pos)
    {
        QTest::mousePress(view(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, pos);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, view()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(view(), &dbl);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, pos);
    }

    // The context menu event is sent by hand after the button events, so both the mouse handling
    // and the popup handling of the board run.
    void rightClick(QPoint pos)
    {
        QTest::mousePress(view(), Qt::RightButton, {}, pos);
        QTest::mouseRelease(view(), Qt::RightButton, {}, pos);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, view()->mapToGlobal(pos));
        QApplication::sendEvent(view(), &menu);
    }

    // The connections belong to the board and end with it, so calling this once per test never
    // doubles an entry. Object signals are logged with the tile's ID, board signals without one.
    void record()
    {
        auto name = [](TGraphObject *o) { return QString::number(o->ID()); };
        connect(board.get(), &THotelRoom::OnObjectClick, [this, name](THotelRoom *, TGraphObject *o) { log << "click " + name(o); });
        connect(board.get(), &THotelRoom::OnObjectDblClick, [this, name](THotelRoom *, TGraphObject *o) { log << "dblclick " + name(o); });
        connect(board.get(), &THotelRoom::OnObjectContextPopup,
                [this, name](THotelRoom *, TGraphObject *o, QPoint, bool *) { log << "popup " + name(o); });
        connect(board.get(), &THotelRoom::OnObjectMouseEnter, [this, name](THotelRoom *, TGraphObject *o) { log << "enter " + name(o); });
        connect(board.get(), &THotelRoom::OnObjectMouseLeave, [this, name](THotelRoom *, TGraphObject *o) { log << "leave " + name(o); });
        connect(board.get(), &THotelRoom::OnClick, [this](QObject *) { log << "board click"; });
        connect(board.get(), &THotelRoom::OnDblClick, [this](QObject *) { log << "board dblclick"; });
    }

private Q_SLOTS:
    // The window must be exposed before events are sent, and the log is emptied last. The 300
    // tiles form three groups: 1 to 100, 101 to 200 and 201 to 300.
    void init()
    {
        board = std::make_unique<THotelRoom>();
        board->resize(720, 600);
        demo = std::make_unique<DemoBoard>(board.get());
        demo->rebuild(300);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        log.clear();
    }
    // Reverse order of creation, because demo points at the board.
    void cleanup()
    {
        demo.reset();
        board.reset();
    }

    void clickDoubleClickAndPopupFireOnceInOrder()
    {
        record();
        QMenu menu;
        menu.addAction(QStringLiteral("开单"));
        board->SetObjectPopupMenu(&menu);
        // Moving onto the tile first makes the enter event come before the first click.
        QTest::mouseMove(view(), centreOf(12));
        // This click and the first half of doubleClick account for the two click entries in the
        // expected log.
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(12));
        doubleClick(centreOf(12));
        rightClick(centreOf(12));
        // The menu then takes the mouse, which leaves the tile.
        QCOMPARE(log.mid(0, 5), QStringList({"enter 12", "click 12", "click 12", "dblclick 12", "popup 12"}));
        QVERIFY(menu.isVisible());
        menu.hide();
        // The tiles are locked: nothing moved.
        QCOMPARE(demo->tile(12)->Left(), DemoBoard::Gap + 1 * (DemoBoard::TileWidth + DemoBoard::Gap));
    }

    void rightClickSelectsTileFirst()
    {
        record();
        QMenu menu;
        board->SetObjectPopupMenu(&menu);
        // record's handler stays connected to the same signal, so the popup is still logged while
        // this one reports it as handled.
        connect(board.get(), &THotelRoom::OnObjectContextPopup,
                [](THotelRoom *, TGraphObject *, QPoint, bool *handled) { *handled = true; });
        demo->tile(3)->SetSelected(true);
        rightClick(centreOf(5));
        QVERIFY(log.contains("popup 5"));
        // Tile 3 was selected before; a count of 1 shows that the right click replaced the
        // selection instead of adding to it.
        QCOMPARE(board->SelectedObjects().Count(), 1);
        QVERIFY(!menu.isVisible()); // handled: no menu
    }

    void clickBesideTilesFiresNoObjectClick()
    {
        record();
        // Selects tile 7, so the next click can show that a selected tile does not receive clicks
        // meant for the board.
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(7));
        QVERIFY(demo->tile(7)->Selected());
        log.clear();
        // Between two tiles, with tile 7 still selected.
        const GraphRect r = demo->tile(7)->BoundsRect();
        // Half the gap of 8 puts the point 4 units right of the tile, clear of both neighbours.
        QTest::mouseClick(view(), Qt::LeftButton, {}, at({r.right + DemoBoard::Gap / 2, r.top + 5}));
        QVERIFY(!log.join(',').contains("click 7"));
        QVERIFY(log.contains("board click"));
        QCOMPARE(board->SelectedObjects().Count(), 0); // the release deselected it
    }

    void hoverEntersAndLeaves()
    {
        record();
        QTest::mouseMove(view(), centreOf(1));
        // Goes straight from one tile to the next: the old tile's leave must be reported before
        // the new tile's enter.
        QTest::mouseMove(view(), centreOf(2));
        const GraphRect r = demo->tile(2)->BoundsRect();
        QTest::mouseMove(view(), at({r.right + 3, r.top + 3}));
        QCOMPARE(log, QStringList({"enter 1", "leave 1", "enter 2", "leave 2"}));
        // Leaving the last tile also resets the hover object, not just the log.
        QCOMPARE(board->HoverObject(), nullptr);
    }

    void scrollPositionRestoredAfterRebuild()
    {
        QVERIFY(board->VertScrollBar().IsShowing());
        // The board keeps its own position and the widget's scroll bar in step; both are checked.
        board->SetVertPosition(500);
        QCOMPARE(board->VertPosition(), 500);
        QCOMPARE(board->verticalScrollBar()->value(), 500);
        // Saved before the reset to 0, so that the value set after the rebuild is a real change.
        const int saved = board->VertPosition();
        board->SetVertPosition(0);
        demo->rebuild(300);
        board->SetVertPosition(saved);
        QCOMPARE(board->VertPosition(), 500);
        // The same graph point lies under the same pixel as before the rebuild.
        QCOMPARE(board->ClientToGraph({10, 10}), QPoint(10, 510));
    }

    void headerPanelsMoveWithTheTiles()
    {
        // The second group's header, whose first tile is 101. It starts at 862, the height of the
        // first group with its header.
        QLabel *header = demo->headers.at(1);
        const int before = header->y();
        const QPoint tileBefore = centreOf(101);
        board->SetVertPosition(300);
        // Scrolling down by 300 moves the child widget up by the same 300 pixels as the painted
        // tile.
        QCOMPARE(header->y(), before - 300);
        QCOMPARE(centreOf(101), tileBefore - QPoint(0, 300));
        // The toolkit's bar moves the board the same way.
        board->verticalScrollBar()->setValue(100);
        // Setting the bar's value is absolute, so the header is now 100 from its start, not 400.
        QCOMPARE(board->VertPosition(), 100);
        QCOMPARE(header->y(), before - 100);
    }

    void scrollLimits()
    {
        // Positions below 0 and beyond the limit are clamped rather than refused.
        board->SetVertPosition(-5);
        QCOMPARE(board->VertPosition(), 0);
        board->SetVertPosition(1000000);
        QCOMPARE(board->VertPosition(), board->VertScrollBar().PositionLimit());
        QVERIFY(board->VertPosition() > 0);
        // A board whose tiles fit drops a position beyond them on the next update.
        board->SetVertPosition(500);
        demo->rebuild(10);
        // Ten tiles end at 32 + 75 = 107, well within the 600 pixels of height, so there is
        // nothing to scroll and the position falls to 0.
        board->SetVertPosition(500);
        QCOMPARE(board->VertPosition(), 0);
    }

    void lockedTilesStayPut()
    {
        const GraphRect before = demo->tile(3)->BoundsRect();
        // Taken once and used for both drags, which works because the locked drag leaves the tile
        // in place.
        const QPoint from = centreOf(3);
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        // Checked between press and release, while the button is still down on a locked tile.
        QCOMPARE(view()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(view(), from + QPoint(30, 20));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, from + QPoint(30, 20));
        // Locking stops movement only; the press still selects.
        QVERIFY(demo->tile(3)->Selected());
        QCOMPARE(demo->tile(3)->BoundsRect(), before);
        // Unlocked, the same drag moves the tile by the mouse's offset.
        board->SetLockNodes(false);
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view(), from + QPoint(30, 20));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, from + QPoint(30, 20));
        // The offset arrives exactly because DemoBoard switched snapping to the grid off.
        QCOMPARE(demo->tile(3)->BoundsRect(), before.translated(30, 20));
    }

    void scrollIntoViewBringsTileIn()
    {
        // Tile 300 spans 2503..2578 in height, far below the first 600 units on show.
        TGraphNode *last = demo->tile(300);
        QVERIFY(!board->VisibleGraphRect().contains(last->BoundsRect().topLeft()));
        board->ScrollIntoView(last);
        const GraphRect visible = board->VisibleGraphRect();
        // The whole height must be visible, not just one edge.
        QVERIFY(visible.top <= last->Top() && last->Top() + last->Height() <= visible.bottom);
    }

    void commandModes()
    {
        QSignalSpy modeChanged(board.get(), &THotelRoom::OnCommandModeChange);
        // rebuild already left the board in edit mode, so setting it again must not signal a
        // change.
        board->SetCommandMode(bcmEdit);
        QCOMPARE(modeChanged.count(), 0);
        for (int i = 1; i <= 3; ++i)
            demo->tile(i)->SetSelected(true);
        board->SetCommandMode(bcmPan);
        // Pan mode keeps the selection, while insert mode below clears it.
        QCOMPARE(board->SelectedObjects().Count(), 3);
        board->SetCommandMode(bcmInsertNode);
        QCOMPARE(board->SelectedObjects().Count(), 0);
        // One signal each for the changes to pan and to insert mode.
        QCOMPARE(modeChanged.count(), 2);
    }

    void viewModeKeepsObjectsAway()
    {
        record();
        board->SetCommandMode(bcmView);
        QTest::mouseClick(view(), Qt::LeftButton, {}, centreOf(4));
        QVERIFY(!demo->tile(4)->Selected());
        QVERIFY(!log.join(',').contains("click 4"));
        // A rubber band in view mode selects nothing; with Alt it zooms.
        const QPoint a = centreOf(1), b = centreOf(12);
        // Starts on tile 1 itself, yet the drag neither selects nor moves it, and without Alt the
        // zoom stays at 100.
        QTest::mousePress(view(), Qt::LeftButton, {}, a);
        QTest::mouseMove(view(), b);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, b);
        QCOMPARE(board->SelectedObjects().Count(), 0);
        QCOMPARE(board->Zoom(), 100);
        // Alt is held at press and release; the move in between carries no modifier.
        QTest::mousePress(view(), Qt::LeftButton, Qt::AltModifier, a);
        QTest::mouseMove(view(), b);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::AltModifier, b);
        QVERIFY(board->Zoom() > 100);
    }

    void rubberBandSelects()
    {
        // Tiles 1 and 2 inside the band; tile 11 selected before, outside it.
        demo->tile(11)->SetSelected(true);
        const GraphRect first = demo->tile(1)->BoundsRect();
        // x = 2 lies left of tile 1, which begins at 8, so the press hits empty board and starts a
        // band instead of grabbing a tile. The band covers 2..106 by 37..69 and holds neither tile
        // completely, so overlapping is enough to be selected. Tile 11 begins at 115, below it.
        const QPoint a = at({2, first.top + 5}), b = centreOf(2);
        QTest::mousePress(view(), Qt::LeftButton, Qt::ShiftModifier, a);
        QTest::mouseMove(view(), b);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::ShiftModifier, b);
        QVERIFY(demo->tile(1)->Selected() && demo->tile(2)->Selected() && demo->tile(11)->Selected());
        // The point lies under the first header panel, but the events are sent to the viewport
        // itself, so the label does not take them.
        QTest::mousePress(view(), Qt::LeftButton, {}, at({1, 1}));
        QTest::mouseMove(view(), centreOf(1));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, centreOf(1));
        QCOMPARE(board->SelectedObjects().Count(), 1); // without Shift the others are deselected
        QVERIFY(demo->tile(1)->Selected());
        // The release must end the band; otherwise later moves would keep stretching it.
        QVERIFY(!board->RubberBandActive());
    }

    void tabWalksTheTiles()
    {
        board->setFocus();
        demo->tile(5)->SetSelected(true);
        // Keys go to the board widget, while mouse events go to its viewport.
        QTest::keyClick(board.get(), Qt::Key_Tab);
        QVERIFY(demo->tile(6)->Selected());
        // Tab moves the selection instead of extending it.
        QCOMPARE(board->SelectedObjects().Count(), 1);
        QTest::keyClick(board.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(demo->tile(5)->Selected());
        // Nothing selectable: the selection stays and the walk ends.
        demo->tile(5)->SetSelected(false);
        // Leaves goSelectable out of the options of every object on the board.
        for (int i = 0; i < board->Objects().Count(); ++i)
            board->Objects().Items(i)->SetOptions(goLinkable | goShowCaption);
        QVERIFY(!board->SelectNextObject(false, okAll));
        QTest::keyClick(board.get(), Qt::Key_Tab);
        QCOMPARE(board->SelectedObjects().Count(), 0);
    }

    void panModeArrowKeys()
    {
        // The rows are 688 units wide, so at 300 pixels a horizontal bar is needed.
        board->resize(300, 300);
        board->SetCommandMode(bcmPan);
        QVERIFY(board->HorzScrollBar().IsShowing());
        // Less than one key step of 8, so Left must stop at 0 rather than go to -5.
        board->SetHorzPosition(3);
        QVERIFY(board->HandleKeyDown(Qt::Key_Left, 0));
        QCOMPARE(board->HorzPosition(), 0);
        QVERIFY(board->HandleKeyDown(Qt::Key_Down, 0));
        QCOMPARE(board->VertPosition(), 8);
        board->SetCommandMode(bcmEdit);
        // A false result means the key was not used; in edit mode with nothing selected the arrow
        // does not scroll.
        QVERIFY(!board->HandleKeyDown(Qt::Key_Down, 0));
    }

    // In each row the side is the smallest multiple of the grid that is at least 16: 2 * 8, 2 * 10
    // and 1 * 32.
    void insertNodeByMouse_data()
    {
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<int>("side");
        QTest::newRow("grid 8") << 8 << 16;
        QTest::newRow("grid 10") << 10 << 20;
        QTest::newRow("grid 32") << 32 << 32;
    }
    void insertNodeByMouse()
    {
        QFETCH(int, gridSize);
        QFETCH(int, side);
        board->Clear();
        board->SetSnapToGrid(true);
        board->SetGridSize(gridSize);
        // rebuild in init left the nodes locked.
        board->SetLockNodes(false);
        board->SetCommandMode(bcmInsertNode);
        // A plain click without a drag, so the board has to choose the size of the node itself.
        QTest::mouseClick(view(), Qt::LeftButton, {}, at({100, 100}));
        QCOMPARE(board->Objects().Count(), 1);
        const GraphRect r = board->Objects().Items(0)->BoundsRect();
        QCOMPARE(r.width(), side);
        QCOMPARE(r.height(), side);
        // Insert mode ends by itself after one node.
        QCOMPARE(board->CommandMode(), bcmEdit);
    }

    void mappingAndZoom()
    {
        // Zoom is a percentage clamped to 5..36863; values outside are moved to the nearest limit.
        board->SetZoom(3);
        QCOMPARE(board->Zoom(), 5);
        board->SetZoom(40000);
        QCOMPARE(board->Zoom(), 36863);
        // Far graph points map without overflow at the largest zoom.
        QCOMPARE(board->GraphToClient({65535, 0}).x() + board->HorzPosition(), int(65535LL * 36863 / 100));
        // Attached after the earlier zoom changes, so only the first of the two equal calls below
        // may count.
        QSignalSpy zoomed(board.get(), &THotelRoom::OnZoomChange);
        board->SetZoom(200);
        board->SetZoom(200);
        QCOMPARE(zoomed.count(), 1);
        board->SetHorzPosition(0);
        board->SetVertPosition(0);
        QCOMPARE(board->GraphToClient({10, 20}), QPoint(20, 40));
        // Scroll positions are in screen pixels, not graph units: 10 * 2 - 15 = 5.
        board->SetHorzPosition(15);
        QCOMPARE(board->GraphToClient({10, 20}), QPoint(5, 40));
        QCOMPARE(board->ClientToGraph({5, 40}), QPoint(10, 20));
        // A rectangle of one unit asks for more than the largest zoom. The call returns false but
        // still leaves the zoom at its limit.
        QVERIFY(!board->ZoomToRect({0, 0, 1, 1}));
        QCOMPARE(board->Zoom(), 36863);
    }

    void rangeFollowsZoom()
    {
        // With a count of 0 the loop does not run, which leaves a board without tiles or headers.
        demo->rebuild(0);
        board->InsertNode({0, 0, 1000, 20});
        for (QLabel *h : demo->headers)
            h->hide();
        board->SetZoom(50);
        // The scroll range is in zoomed pixels: 1000 * 50 / 100.
        QCOMPARE(board->HorzScrollBar().Range(), 500);
    }

    void constraints()
    {
        const TGraphConstraints &c = board->GraphConstraints();
        // The limit itself is outside: 65534 is the last coordinate accepted.
        QVERIFY(!c.WithinBounds({{65535, 10}}));
        QVERIFY(c.WithinBounds({{65534, 10}}));
        QPoint p(65535, 70000);
        // False tells that the point had to be changed. Only y is cut, from 70000 to 65535.
        QVERIFY(!c.ConfinePoint(p));
        QCOMPARE(p, QPoint(65535, 65535));
        TGraphConstraints moving(nullptr);
        moving.SourceRect = {10, 10, 50, 50};
        int dx = -30, dy = 5;
        // The left edge at 10 can move by no more than -10 before it reaches 0, so -30 is
        // shortened. A shortened offset still returns true, and dy is untouched.
        QVERIFY(moving.ConfineOffset(dx, dy, 1 | 2 | 4 | 8));
        QCOMPARE(dx, -10);
        QCOMPARE(dy, 5);
    }

    void snapping()
    {
        board->SetGridSize(8);
        // 11 is nearer to 8, while 12 lies halfway between 8 and 16 and goes up. The call snaps
        // even though snapping is switched off on this board.
        QCOMPARE(board->SnapToGridPoint({11, 12}), QPoint(8, 16));
        int dx = 5, dy = 0;
        board->SnapOffset({3, 3}, dx, dy);
        QCOMPARE(dx, 5);  // 3 + 5 = 8 lies on the grid
        QCOMPARE(dy, 0);  // zero offsets stay zero
    }
};

ZUR_TEST_MAIN(tst_boardinput)
#include "tst_boardinput.moc"
