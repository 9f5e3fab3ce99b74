/*
 * Checks how nodes of each registered shape paint, answer hit tests and give link anchors, and how
 * they react to being moved and resized by mouse and by code. Each test gets an empty board from
 * init() and inserts its own nodes, so the object counts include nothing else. Mouse positions are
 * graph coordinates converted by at(), and drag() plays a whole gesture or stops with the button
 * still down. Data-driven tests take their rows from the function of the same name ending in
 * _data.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace workstation;

// Lets a class pointer travel through addColumn and QFETCH. The macro has to stand at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(const TGraphObjectClass *)

// The seven node shapes, and moving and resizing nodes by mouse in edit mode.
class tst_nodeshapes : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;

    QWidget *view() const { return board->viewport(); }
    QPoint at(QPoint graph) const { return board->GraphToClient(graph); }

    // The modifiers go with the press and the release but not with the move, since
    // QTest::mouseMove cannot carry them. With release false the button stays down, and the caller
    // has to send the release itself.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, bool release = true)
    {
        QTest::mousePress(view(), Qt::LeftButton, modifiers, at(from));
        QTest::mouseMove(view(), at(to));
        if (release)
            QTest::mouseRelease(view(), Qt::LeftButton, modifiers, at(to));
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        board->resize(600, 500);
        board->SetShowGrid(false);
        board->SetSnapToGrid(false);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    }
    void cleanup() { board.reset(); }

    // Pins the order of the class list as well as its content. FindClass must return the address
    // of the static Class object itself, not an equal copy.
    void registeredInOrder()
    {
        const QStringList expected{"TRectangularNode", "TRoundRectangularNode", "TEllipticNode", "TTriangularNode",
                                   "TRhomboidalNode", "TPentagonalNode", "THexagonalNode"};
        QStringList names;
        for (int i = 0; i < THotelRoom::NodeClassCount(); ++i)
            names << QString::fromLatin1(THotelRoom::NodeClasses(i).name);
        QCOMPARE(names, expected);
        QCOMPARE(THotelRoom::FindClass(QStringLiteral("TEllipticNode")), &TEllipticNode::Class);
    }

    // cornerInside tells whether (22, 22), two pixels in from the top-left corner of the bounds,
    // belongs to the shape. That holds for the plain rectangle alone.
    void shapesPaintAndHit_data()
    {
        QTest::addColumn<const TGraphObjectClass *>("cls");
        QTest::addColumn<bool>("cornerInside");
        QTest::newRow("rectangle") << &TRectangularNode::Class << true;
        QTest::newRow("round rectangle") << &TRoundRectangularNode::Class << false;
        QTest::newRow("ellipse") << &TEllipticNode::Class << false;
        QTest::newRow("triangle") << &TTriangularNode::Class << false;
        QTest::newRow("rhombus") << &TRhomboidalNode::Class << false;
        QTest::newRow("pentagon") << &TPentagonalNode::Class << false;
        QTest::newRow("hexagon") << &THexagonalNode::Class << false;
    }
    void shapesPaintAndHit()
    {
        QFETCH(const TGraphObjectClass *, cls);
        QFETCH(bool, cornerInside);
        TGraphNode *node = board->InsertNode({20, 20, 120, 80}, cls);
        QVERIFY(node);
        QCOMPARE(node->ClassType().name, cls->name);
        node->SetBrushColor(Qt::red);
        node->SetText(QStringLiteral("场"));
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        board->PaintObjects(canvas, board->Objects());
        canvas.end();
        QCOMPARE(image.pixelColor(60, 55), QColor(Qt::red)); // inside every shape
        // Painting and hit testing must agree about the corner: a pixel that is not filled must
        // not react to the mouse either.
        QCOMPARE(image.pixelColor(22, 22) == QColor(Qt::red), cornerInside);
        QCOMPARE(node->HitTest({22, 22}) != ht::None, cornerInside);
        // Masked because a hit can combine several flags, for instance body and caption, and the
        // node has a text.
        QCOMPARE(node->HitTest({70, 50}) & ht::Body, ht::Body);
        QCOMPARE(node->HitTest({130, 50}), ht::None);
        // The caption area lies inside the bounds.
        GraphRect area;
        node->GetTextArea(area);
        // The bounds are 20 to 120 by 20 to 80, so the caption has to keep at least 8 pixels from
        // every side.
        QVERIFY(area.left >= 28 && area.right <= 112 && area.top >= 28 && area.bottom <= 72);
        // A link from outside meets the outline on the line toward the centre.
        QPoint anchor;
        const QPoint centre = node->Center();
        // The outside point is level with the centre, so y has to match exactly. Where a slanted
        // or curved side meets that level depends on the shape, so x is checked as a range.
        node->AnchorToward({-100, centre.y()}, anchor);
        QCOMPARE(anchor.y(), centre.y());
        QVERIFY(anchor.x() >= 19 && anchor.x() <= 40);
        node->AnchorToward({70, 50}, anchor); // from inside: the centre
        QCOMPARE(anchor, node->Center());
    }

    void ellipseAnchor()
    {
        TGraphNode *node = board->InsertNode({0, 0, 100, 50}, &TEllipticNode::Class);
        QPoint anchor;
        // The centre is (50, 25), so the line from (50, -40) runs straight down and meets the
        // ellipse at its topmost point.
        node->AnchorToward({50, -40}, anchor);
        QCOMPARE(anchor, QPoint(50, 0));
    }

    void dragMovesAndCancelRestores()
    {
        TGraphNode *node = board->InsertNode({40, 40, 100, 115});
        node->SetText(QStringLiteral("A01"));
        QSignalSpy ended(board.get(), &THotelRoom::OnObjectEndDrag);
        const GraphRect before = node->BoundsRect();
        const GraphRect textBefore = node->TextRect();
        board->SetModified(false);
        // The button stays down, so the checks below see the node in mid-drag. The pointer went
        // from (70, 70) to (95, 80), and bounds and caption must both have followed by (25, 10).
        drag({70, 70}, {95, 80}, {}, false);
        QCOMPARE(node->BoundsRect(), before.translated(25, 10));
        QCOMPARE(node->TextRect(), textBefore.translated(25, 10));
        QVERIFY(board->DragSourceObject() == node);
        // Changing the mode cancels the drag and puts the node back exactly.
        board->SetCommandMode(bcmView);
        QCOMPARE(node->BoundsRect(), before);
        QCOMPARE(node->TextRect(), textBefore);
        // The region has to go back along with the bounds: (41, 41) is inside the old place, while
        // x = 101 is just past its right edge but was covered by the moved node, which reached
        // from 65 to 125.
        QVERIFY(node->Region().contains(QPoint(41, 41)));
        QVERIFY(!node->Region().contains(QPoint(101, 50)));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(3).toBool(), true); // cancelled
        // The flag was cleared before the drag, so this shows that a cancelled drag does not count
        // as a change.
        QVERIFY(!board->Modified());
        // Sends the release that drag() left out. By now the drag is over and the board is in view
        // mode.
        QTest::mouseRelease(view(), Qt::LeftButton, {}, at({95, 80}));
    }

    void resizeKeepsLimits()
    {
        // The three drags below build on each other: each starts at a handle where the one before
        // left it, so their order cannot be changed.
        board->GraphConstraints().SetBoundsRect({0, 0, 200, 200});
        TGraphNode *node = board->InsertNode({40, 40, 100, 100});
        node->SetSelected(true);
        // Bottom-right handle pulled far up-left: never below MinNodeSize.
        drag({100, 100}, {1, 1});
        // The smallest size is 16, and the top-left corner stays put: 40 + 16 = 56.
        QCOMPARE(node->BoundsRect(), GraphRect(40, 40, 56, 56));
        // Pulled far out: never outside the constraints.
        drag({56, 56}, {400, 400});
        QCOMPARE(node->BoundsRect(), GraphRect(40, 40, 200, 200));
        // The left handle pulled past the right edge leaves the right edge where it was.
        drag({40, 120}, {300, 120});
        QCOMPARE(node->BoundsRect().right, 200);
        QCOMPARE(node->Width(), 16);
    }

    void insertDragEndsWhenTheBoardIsCleared()
    {
        board->SetCommandMode(bcmInsertNode);
        // The press inserts a node and starts dragging it, so Clear() below runs while the board
        // still has a drag source. It must drop that reference along with the node.
        QTest::mousePress(view(), Qt::LeftButton, {}, at({100, 100}));
        QVERIFY(board->DragSourceObject());
        QSignalSpy removed(board.get(), &THotelRoom::OnObjectRemove);
        board->Clear();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(board->Objects().Count(), 0);
        QCOMPARE(board->DragSourceObject(), nullptr);
        // This release has no drag left to finish. It must not insert anything, and the board has
        // to be back in edit mode afterwards.
        QTest::mouseRelease(view(), Qt::LeftButton, {}, at({120, 120}));
        QCOMPARE(board->CommandMode(), bcmEdit);
        // A cancelled insert drag frees the new node.
        board->SetCommandMode(bcmInsertNode);
        QTest::mousePress(view(), Qt::LeftButton, {}, at({100, 100}));
        QCOMPARE(board->Objects().Count(), 1);
        // The object that ends its drag here is the one that goes away, so no pointer to it may be
        // used after this call.
        board->DragSourceObject()->EndDrag(false);
        QCOMPARE(board->Objects().Count(), 0);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, at({120, 120}));
    }

    // The lock stops the drag, not the selection: the press still selects the node.
    void lockedNodeDoesNotMove()
    {
        board->SetLockNodes(true);
        TGraphNode *node = board->InsertNode({40, 40, 100, 100});
        drag({70, 70}, {90, 90});
        QVERIFY(node->Selected());
        QCOMPARE(node->BoundsRect(), GraphRect(40, 40, 100, 100));
        // Code still moves it: the lock is about the user.
        node->MoveBy(5, 0);
        QCOMPARE(node->Left(), 45);
    }

    void nodeOptionsRefuseMoves()
    {
        TGraphNode *node = board->InsertNode({40, 40, 100, 100});
        // This replaces the whole option set, so leaving out the flag for moving is what makes
        // SetLeft have no effect, even from code.
        node->SetNodeOptions(gnoResizable | gnoShowBackground);
        QSignalSpy moved(board.get(), &THotelRoom::OnNodeMoveResize);
        node->SetLeft(70);
        QCOMPARE(node->Left(), 40);
        QCOMPARE(moved.count(), 0);
        // Setting the value it already has gives no notice either, so the count stays at 0 until
        // the width really changes.
        node->SetLeft(40); // the current value
        QCOMPARE(moved.count(), 0);
        node->SetWidth(80);
        QCOMPARE(node->Width(), 80);
        QCOMPARE(moved.count(), 1);
    }

    // The node starts at 40 and is dragged 5 to the right: 45 without snapping, 48 with it. Ctrl
    // inverts the board's setting, so it turns snapping off in one row and on in another.
    void snapping_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("left");
        QTest::newRow("snap on") << true << Qt::KeyboardModifiers() << 48;
        QTest::newRow("snap on, ctrl") << true << Qt::KeyboardModifiers(Qt::ControlModifier) << 45;
        QTest::newRow("snap off") << false << Qt::KeyboardModifiers() << 45;
        QTest::newRow("snap off, ctrl") << false << Qt::KeyboardModifiers(Qt::ControlModifier) << 48;
    }
    void snapping()
    {
        QFETCH(bool, snap);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, left);
        board->SetSnapToGrid(snap);
        TGraphNode *node = board->InsertNode({40, 40, 100, 100});
        node->SetSelected(true);
        QTest::mousePress(view(), Qt::LeftButton, {}, at({70, 70}));
        QTest::mouseMove(view(), at({75, 70}));
        QTest::mouseRelease(view(), Qt::LeftButton, {}, at({75, 70}));
        Q_UNUSED(modifiers);
        // The modifier is read on the move: drive it again with the key held.
        node->SetLeft(40);
        QTest::mousePress(view(), Qt::LeftButton, {}, at({70, 70}));
        QMouseEvent move(QEvent::MouseMove, at({75, 70}), view()->mapToGlobal(at({75, 70})), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(view(), &move);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, at({75, 70}));
        QCOMPARE(node->Left(), left);
    }

    void twoSelectedNodesMoveTogether()
    {
        TGraphNode *a = board->InsertNode({40, 40, 100, 100});
        TGraphNode *b = board->InsertNode({200, 40, 260, 100});
        a->SetSelected(true);
        // Shift adds the second node to the selection; the first must stay selected for the two to
        // move together.
        QTest::mouseClick(view(), Qt::LeftButton, Qt::ShiftModifier, at({230, 70}));
        QVERIFY(a->Selected() && b->Selected());
        // Flag and spy are set up after the inserts and the selection, so what they record comes
        // from the drag alone.
        board->SetModified(false);
        QSignalSpy graphChanged(board.get(), &THotelRoom::OnGraphChange);
        drag({230, 70}, {240, 90});
        // One change notice, when the accepted drag ends.
        QCOMPARE(graphChanged.count(), 1);
        QVERIFY(board->Modified());
        // The drag goes from (230, 70) to (240, 90) on the second node, and the first gets the
        // same offset of (10, 20) without being touched.
        QCOMPARE(a->BoundsRect(), GraphRect(50, 60, 110, 120));
        QCOMPARE(b->BoundsRect(), GraphRect(210, 60, 270, 120));
    }

    void gridDots()
    {
        board->SetShowGrid(true);
        board->SetGridColor(QColor(255, 0, 0));
        board->SetColor(Qt::white);
        const QImage shot = view()->grab().toImage();
        // These are pixels of the grabbed viewport, not positions converted by at(). The pixel
        // next to the dot already shows the board colour, so the grid is drawn as separate dots,
        // not as lines.
        QCOMPARE(shot.pixelColor(16, 16), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(17, 16), QColor(Qt::white));
    }
};

ZUR_TEST_MAIN(tst_nodeshapes)
#include "tst_nodeshapes.moc"
