/*
 * Sends press, move and release events to a visible board and checks what becomes of its links:
 * their points, their hooked ends, and whether they still exist. Qt Test runs init() before every
 * test and cleanup() after it, so each one gets its own board with two 60 by 60 nodes and no
 * links. Positions are written in graph coordinates, and at() turns them into viewport coordinates
 * when an event is sent. Many assertions stand between the steps of a gesture, so the order of
 * press, move and release matters as much as the positions.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/GraphLink.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace workstation;

// Editing links with the mouse on the board, in edit mode and in the link insert mode.
class tst_linkediting : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;
    // Both nodes belong to the current board: init() sets the pointers again for each test, and
    // they must not be used once cleanup() has destroyed it.
    TGraphNode *left = nullptr;
    TGraphNode *right = nullptr;

    QWidget *view() const { return board->viewport(); }
    QPoint at(QPoint graph) const { return board->GraphToClient(graph); }

    void press(QPoint p, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(view(), b, m, at(p));
    }
    // Built by hand because QTest::mouseMove takes no modifiers. A move reports no changed button
    // but the left one as held, and sendEvent delivers it before returning, so the caller can
    // check the result at once.
    void move(QPoint p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, at(p), view()->mapToGlobal(at(p)), Qt::NoButton, Qt::LeftButton, m);
        QApplication::sendEvent(view(), &e);
    }
    void release(QPoint p, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(view(), b, m, at(p));
    }

    // With null for both nodes neither end is hooked. The link is selected up front, so the first
    // press of a test lands on a link that is already selected.
    TGraphLink *freeLink(const TPoints &points)
    {
        TGraphLink *link = board->InsertLink(nullptr, points, nullptr);
        link->SetSelected(true);
        return link;
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        board->resize(600, 400);
        // With snapping off a drop lands on the exact pixel, so the tests can expect coordinates
        // such as 245 or 225 unrounded.
        board->SetShowGrid(false);
        board->SetSnapToGrid(false);
        left = board->InsertNode({20, 20, 80, 80});
        right = board->InsertNode({300, 20, 360, 80});
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    }
    void cleanup() { board.reset(); }

    // Tries both gestures that would change an unlocked link: Alt on a segment, then a plain drag.
    // The lock stops the edits but leaves the selection alone.
    void lockedLinkIsNotEdited()
    {
        board->SetLockLinks(true);
        TGraphLink *link = freeLink({{100, 200}, {300, 200}});
        const TPoints before = link->PointList();
        press({200, 200}, Qt::AltModifier);
        move({200, 250});
        release({200, 250});
        QCOMPARE(link->PointList(), before);
        press({200, 200});
        move({220, 250});
        release({220, 250});
        QCOMPARE(link->PointList(), before);
        QVERIFY(link->Selected());
    }

    void altOnSegmentInsertsAndDragsPoint()
    {
        TGraphLink *link = freeLink({{100, 200}, {300, 200}});
        // The press itself adds the point, at index 1, and goes straight on to drag it, so one
        // gesture both inserts and places it. The later move needs no Alt.
        press({200, 200}, Qt::AltModifier);
        QCOMPARE(link->PointCount(), 3);
        QCOMPARE(link->EditMode(), emMovePoint);
        move({200, 250});
        release({200, 250});
        QCOMPARE(link->PointList(), TPoints({{100, 200}, {200, 250}, {300, 200}}));
        QCOMPARE(link->EditMode(), emNone);
        // Without Alt the same press drags the whole link.
        press({150, 225});
        // (150, 225) is halfway along the first segment, from (100, 200) to (200, 250). Moving 20
        // down adds 20 to the y of all three points.
        move({150, 245});
        release({150, 245});
        QCOMPARE(link->PointList(), TPoints({{100, 220}, {200, 270}, {300, 220}}));
    }

    // Alt on an existing point takes it out instead of inserting another beside it, and its two
    // neighbours are then joined directly.
    void altOnPointRemovesIt()
    {
        TGraphLink *link = freeLink({{100, 200}, {200, 250}, {300, 200}});
        press({200, 250}, Qt::AltModifier);
        release({200, 250}, Qt::AltModifier);
        QCOMPARE(link->PointList(), TPoints({{100, 200}, {300, 200}}));
    }

    void removingTheLastPointFreesTheLink()
    {
        TGraphLink *dot = board->InsertLink(nullptr, {{200, 300}}, nullptr);
        QSignalSpy removed(board.get(), &THotelRoom::OnObjectRemove);
        // Hover and select it, then take its only point away.
        move({200, 300});
        QCOMPARE(board->HoverObject(), dot);
        QTest::mouseClick(view(), Qt::LeftButton, {}, at({200, 300}));
        QVERIFY(dot->Selected());
        // The link goes away during the press, not at the release, so dot is dangling from here
        // on. The two objects left are the nodes from init().
        press({200, 300}, Qt::AltModifier);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(board->Objects().Count(), 2);
        QCOMPARE(board->HoverObject(), nullptr);
        QCOMPARE(board->SelectedObjects().Count(), 0);
        // The rest of the gesture, and a click on the same spot, reach a board that must no longer
        // hold the link as hovered, selected or dragged object.
        move({201, 300}, Qt::AltModifier);
        release({201, 300}, Qt::AltModifier);
        QTest::mouseClick(view(), Qt::LeftButton, {}, at({200, 300}));
        QCOMPARE(board->Objects().Count(), 2);
    }

    // With both ends hooked the nodes decide where the link runs, so dragging its caption 40 down
    // changes no point. The press still counts for the selection.
    void hookedCaptionDoesNotDrag()
    {
        TGraphLink *link = board->InsertLink(left, {}, right);
        link->SetText(QStringLiteral("走廊"));
        link->SetSelected(true);
        const TPoints before = link->PointList();
        const QPoint onCaption = link->TextRegion().boundingRect().center();
        QCOMPARE(link->HitTest(onCaption), ht::Body | ht::Caption);
        press(onCaption);
        move(onCaption + QPoint(0, 40));
        release(onCaption + QPoint(0, 40));
        QCOMPARE(link->PointList(), before);
        QVERIFY(link->Selected());
    }

    void dragEndOntoNodeHooksIt()
    {
        TGraphLink *link = freeLink({{100, 200}, {200, 200}});
        QSignalSpy hooked(board.get(), &THotelRoom::OnObjectHook);
        press({200, 200});
        QCOMPARE(link->EditMode(), emMovePoint);
        // (330, 50) is the centre of the right node. The hook is merely offered during the move;
        // Target() is checked after the release.
        move({330, 50});
        QVERIFY(link->HookAccepted());
        QCOMPARE(view()->cursor().shape(), THotelRoom::CursorNumber(57));
        release({330, 50});
        QCOMPARE(link->Target(), right);
        QCOMPARE(hooked.count(), 1);
        QCOMPARE(hooked.at(0).at(3).toInt(), 1);
        // Seen from (100, 200), the line to the centre (330, 50) crosses x = 300 at about y = 70.
        // That is within the node's 20 to 80, so the end sits on the left edge.
        QCOMPARE(link->Points(1).x(), 300); // placed on the node's outline
        // Dragging it off again with Alt held leaves the end free where it is dropped.
        press(link->Points(1));
        // Pressing the hooked end unhooks it at once, before any movement.
        QCOMPARE(link->Target(), nullptr);
        move({420, 150}, Qt::AltModifier);
        QVERIFY(!link->HookAccepted());
        // Back over the node with Alt still held, the end is not hooked again: it stays at (330,
        // 50), inside the node, and the node counts no incoming link.
        move({330, 50}, Qt::AltModifier);
        release({330, 50}, Qt::AltModifier);
        QCOMPARE(link->Target(), nullptr);
        QCOMPARE(link->Points(1), QPoint(330, 50));
        QCOMPARE(right->LinkInputCount(), 0);
    }

    void refusedHookLeavesEndFree()
    {
        // The lambda runs directly inside the emit, so the board can read its answer through the
        // pointer as soon as the signal returns.
        connect(board.get(), &THotelRoom::OnCanHookLink,
                [](THotelRoom *, TGraphObject *, TGraphLink *, int, bool *can) { *can = false; });
        TGraphLink *link = freeLink({{100, 200}, {200, 200}});
        press({200, 200});
        move({330, 50});
        QVERIFY(!link->HookAccepted());
        release({330, 50});
        QCOMPARE(link->Target(), nullptr);
        QCOMPARE(link->Points(1), QPoint(330, 50));
    }

    void rightPressFixesAPoint()
    {
        TGraphLink *link = freeLink({{100, 200}, {200, 250}, {300, 200}});
        press({200, 250});
        move({200, 300});
        // A right press during a left drag leaves the dragged point at (200, 300) and adds a new
        // one after it, which the drag carries on with. So three points become four, and the
        // release at (250, 320) places the one at index 2.
        press({200, 300}, {}, Qt::RightButton);
        release({200, 300}, {}, Qt::RightButton); // ignored: the drag goes on
        QCOMPARE(link->PointCount(), 4);
        QVERIFY(link->Dragging());
        move({250, 320});
        release({250, 320});
        QCOMPARE(link->PointList(), TPoints({{100, 200}, {200, 300}, {250, 320}, {300, 200}}));
    }

    // Three gestures are tried in turn: dragging a segment, removing the middle point with Alt,
    // and dragging that point. None may change the list.
    void fixedBreakPointsNeverDrag()
    {
        TGraphLink *link = freeLink({{100, 200}, {200, 250}, {300, 200}});
        link->SetLinkOptions(gloFixedBreakPoints);
        const TPoints before = link->PointList();
        press({150, 225});
        move({150, 260});
        release({150, 260});
        QCOMPARE(link->PointList(), before);
        press({200, 250}, Qt::AltModifier);
        release({200, 250}, Qt::AltModifier);
        QCOMPARE(link->PointList(), before);
        press({200, 250});
        move({210, 270});
        release({210, 270});
        QCOMPARE(link->PointList(), before);
    }

    void linkStretchesWithResizedSelection()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{100, 200}, {150, 230}, {200, 200}}, nullptr);
        // The points span x from 100 to 200. The two at 150 and 200 move by the full 10, not in
        // proportion, while the one on the left edge stays.
        QVERIFY(link->DragByCode(ht::Right, 10, 0));
        QCOMPARE(link->PointList(), TPoints({{100, 200}, {160, 230}, {210, 200}}));
        // Now the span is 100 to 210 by 200 to 230. In x, 100 and 160 gain 4 while 210 stays; in
        // y, both 200s gain 6 while 230 stays.
        QVERIFY(link->DragByCode(ht::TopLeft, 4, 6));
        // The top-left handle pulled inward: the points move toward the opposite corner.
        QCOMPARE(link->PointList(), TPoints({{104, 206}, {164, 230}, {210, 206}}));
        TGraphLink *hooked = board->InsertLink(left, {}, right);
        QVERIFY(!hooked->DragByCode(ht::Right, 10, 0));
        QCOMPARE(link->MovingSides(ht::LinkPoint), 15u);
        QCOMPARE(link->MovingSides(ht::Right), 0u);
        QVERIFY(!link->JoinDrag(ht::LinkPoint));
    }

    void insertLinkByMouse()
    {
        QSignalSpy hooked(board.get(), &THotelRoom::OnObjectHook);
        board->SetCommandMode(bcmInsertLink);
        // The press creates the link at once, hooked to the node under it. It comes third after
        // the two nodes, which is what the index 2 and the cast rely on.
        press({50, 50});
        QCOMPARE(board->Objects().Count(), 3);
        auto *link = static_cast<TGraphLink *>(board->Objects().Items(2));
        QCOMPARE(link->Source(), left);
        QVERIFY(link->Dragging());
        move({200, 60});
        move({330, 60});
        release({330, 60});
        QCOMPARE(link->Target(), right);
        // One notice for the source end and one for the target. Afterwards the board is back in
        // edit mode, so a mode set for inserting serves for one link.
        QCOMPARE(hooked.count(), 2);
        QCOMPARE(board->CommandMode(), bcmEdit);
        QCOMPARE(link->PointCount(), 2);
        // The ends lie on the sides that face each other: the right edge of the left node and the
        // left edge of the right one.
        QCOMPARE(link->Points(0).x(), 80);
        QCOMPARE(link->Points(1).x(), 300);
    }

    // Away from the nodes the press gives the first point and the release the second, and neither
    // end is hooked.
    void insertLinkOnFreeSpace()
    {
        board->SetCommandMode(bcmInsertLink);
        press({150, 300});
        move({250, 350});
        release({250, 350});
        QCOMPARE(board->Objects().Count(), 3);
        auto *link = static_cast<TGraphLink *>(board->Objects().Items(2));
        QCOMPARE(link->PointList(), TPoints({{150, 300}, {250, 350}}));
        QCOMPARE(link->HookCount(), 0);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc file has to be included after it.
ZUR_TEST_MAIN(tst_linkediting)
#include "tst_linkediting.moc"
