/*
 * Checks links between two nodes: how their ends hook onto objects, sit on outlines and let go
 * again. A hook is recorded on both sides, in the link's source or target and in the lists of the
 * node, and most of the risk lies in keeping the two in step. checkConsistent compares both sides
 * after an operation. init makes a board with two nodes for each test, and the board owns the
 * nodes and links. The remaining tests cover arrows, captions, painting and point editing.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/GraphErrors.h"
#include "workstation/tileboard/GraphLink.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace workstation;

// A link that counts how often another link anchors onto it.
class CountingLink : public TGraphLink {
public:
    static const TGraphObjectClass Class;
    // Must return this class's own record, otherwise the object would pass for a plain TGraphLink.
    const TGraphObjectClass &ClassType() const override { return Class; }
    // Mutable because the counting happens in a const method.
    mutable int anchorCalls = 0;
    void AnchorToward(QPoint reference, QPoint &p) const override
    {
        ++anchorCalls;
        // The base does the real work, so counting does not change where a link ends.
        TGraphLink::AnchorToward(reference, p);
    }
    // A static member can reach the protected constructor; the class record below holds it as the
    // way to create an object.
    static TGraphObject *construct(THotelRoom *owner) { return new CountingLink(owner); }

protected:
    explicit CountingLink(THotelRoom *owner) : TGraphLink(owner) {}
};
const TGraphObjectClass CountingLink::Class = {"CountingLink", true, &CountingLink::construct};

class tst_graphlink : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;
    // Owned by the board. After Free the pointer is stale until init sets it again.
    TGraphNode *left = nullptr;
    TGraphNode *right = nullptr;

    static bool listed(const TGraphObjectList &list, const TGraphObject *o) { return list.IndexOf(o) >= 0; }

    // Both nodes must still exist, since both are read. A failed comparison returns from this
    // helper only and the calling test runs on, though it is marked as failed.
    void checkConsistent(TGraphLink *link)
    {
        for (TGraphNode *node : {left, right}) {
            QCOMPARE(listed(node->LinkOutputList(), link), link->Source() == node);
            QCOMPARE(listed(node->LinkInputList(), link), link->Target() == node);
            // A node lists a link as dependent when either end is hooked to it.
            QCOMPARE(listed(node->DependentList(), link), link->Source() == node || link->Target() == node);
        }
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        board->resize(600, 400);
        // Created first and second, so the nodes get the IDs 1 and 2.
        left = board->InsertNode({0, 0, 60, 60});
        right = board->InsertNode({200, 0, 260, 60});
    }
    void cleanup() { board.reset(); }

    void defaultsAndRegistry()
    {
        QCOMPARE(board->DefaultLinkClass(), &TGraphLink::Class);
        // Only the standard link class is registered. CountingLink is not, and is handed to
        // InsertLink directly.
        QCOMPARE(THotelRoom::LinkClassCount(), 1);
        TGraphLink *link = board->InsertLink(nullptr, {{10, 100}, {90, 100}}, nullptr);
        QVERIFY(link);
        QVERIFY(link->IsLink());
        QCOMPARE(link->BeginStyle(), lsNone);
        QCOMPARE(link->EndStyle(), lsArrow);
        QCOMPARE(link->EndSize(), 6);
        QCOMPARE(link->TextPosition(), -1);
        // The two nodes from init took 1 and 2.
        QCOMPARE(link->ID(), 3u);
    }

    void linkBetweenNodesSitsOnOutlines()
    {
        QSignalSpy hooked(board.get(), &THotelRoom::OnObjectHook);
        // Without given points the link consists of its two ends, which the board places on the
        // outlines.
        TGraphLink *link = board->InsertLink(left, {}, right);
        QVERIFY(link);
        QCOMPARE(link->PointCount(), 2);
        // The centres are (30, 30) and (230, 30); the line between them leaves the left node at x
        // = 60 and meets the right one at x = 200.
        QCOMPARE(link->Points(0), QPoint(60, 30));
        QCOMPARE(link->Points(1), QPoint(200, 30));
        QCOMPARE(hooked.count(), 2);
        // The fourth signal argument is the index of the hooked point. The source end is reported
        // before the target end.
        QCOMPARE(hooked.at(0).at(3).toInt(), 0);
        QCOMPARE(hooked.at(1).at(3).toInt(), 1);
        checkConsistent(link);
        // Moving a node moves its end along the outline.
        right->SetTop(100);
        QCOMPARE(link->Points(1).x(), 200);
        // The centres are now (30, 30) and (230, 130). The line through them crosses x = 200 at
        // about 115, between the node's top and its centre.
        QVERIFY(link->Points(1).y() > 100 && link->Points(1).y() < 130);
        QVERIFY(link->Points(0).y() > 30); // the source end follows the new direction
    }

    void destroyingTargetUnhooksOnly()
    {
        // With the inner point the link has three points, so the target end has index 2.
        TGraphLink *link = board->InsertLink(left, {{100, 100}}, right);
        // A copy taken before the node goes, to show that the end stays where it was.
        const TPoints before = link->PointList();
        QSignalSpy unhooked(board.get(), &THotelRoom::OnObjectUnhook);
        right->Free();
        QCOMPARE(link->Target(), nullptr);
        QCOMPARE(link->TargetID(), 0u);
        QCOMPARE(unhooked.count(), 1);
        QCOMPARE(unhooked.at(0).at(3).toInt(), 2);
        QCOMPARE(link->PointList(), before);
        // The link outlives its target and keeps its source hooked.
        QVERIFY(board->Objects().IndexOf(link) >= 0);
        QCOMPARE(link->Source(), left);
    }

    void refusedHookLeavesNothing()
    {
        // goLinkable is left out, so the node refuses links.
        left->SetOptions(goSelectable | goShowCaption);
        QSignalSpy hooked(board.get(), &THotelRoom::OnObjectHook);
        QSignalSpy unhooked(board.get(), &THotelRoom::OnObjectUnhook);
        QSignalSpy inserted(board.get(), &THotelRoom::OnObjectInsert);
        // InsertLink answers a refusal with a null pointer, while CreateNew throws for the same
        // parameters.
        QCOMPARE(board->InsertLink(left, {}, right), nullptr);
        try {
            TGraphLink::CreateNew(TGraphLink::Class, board.get(), left, {}, right);
            QFAIL("no error");
        } catch (const EGraphInvalidOperation &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot create link with the specified parameters"));
        }
        // Neither attempt may leave a half-made link on the board or an entry with the right node,
        // which itself would have accepted the hook. No signal may speak of it either.
        QCOMPARE(board->Objects().Count(), 2);
        QCOMPARE(hooked.count(), 0);
        QCOMPARE(unhooked.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(right->DependentCount(), 0);
        QCOMPARE(right->LinkInputCount(), 0);
        // The board's handler can refuse too.
        left->SetOptions(AllObjectOptions);
        connect(board.get(), &THotelRoom::OnCanLinkObjects,
                [](THotelRoom *, TGraphLink *, TGraphObject *, TGraphObject *, bool *can) { *can = false; });
        QCOMPARE(board->InsertLink(left, {}, right), nullptr);
        QCOMPARE(right->DependentCount(), 0);
    }

    void hookRules()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{10, 100}, {50, 100}, {90, 100}}, nullptr);
        // Only the first and the last point can be hooked; with three points, index 1 is neither.
        QVERIFY(!link->Hook(1, left)); // an inner point cannot be hooked
        // A link cannot hook to itself.
        QVERIFY(!link->CanHook(0, link));
        QVERIFY(link->Hook(2, right));
        QCOMPARE(link->Target(), right);
        // A point added after the last unhooks the target.
        link->AddPoint({120, 120});
        QCOMPARE(link->Target(), nullptr);
        QCOMPARE(right->LinkInputCount(), 0);
        // A link cannot hook to a link that is hooked to it.
        TGraphLink *other = board->InsertLink(nullptr, {{0, 200}, {50, 200}}, nullptr);
        // From here on, hooking link to other would close a circle in which each end depends on
        // the other.
        QVERIFY(other->Hook(1, link));
        QVERIFY(!link->CanHook(0, other));
        QVERIFY(!link->Hook(0, other));
        // The result tells whether something was unhooked; this end was free.
        QVERIFY(link->UnhookPoint(0) == false);
        QCOMPARE(other->UnhookPoint(1), true);
        // Unhooking also removes the entry on the side of the object that was hooked to.
        QCOMPARE(link->DependentCount(), 0);
    }

    void pointIndexOutOfRange()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{10, 100}, {90, 100}}, nullptr);
        // The message carries the bad index, so the text is compared as well as the type.
        try {
            link->Points(5);
            QFAIL("no error");
        } catch (const EPointListError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid point index. (5)"));
        }
        QVERIFY_THROWS_EXCEPTION(EListError, link->Points(-1));
        link->RemovePoint(7); // a bad index does nothing
        QCOMPARE(link->PointCount(), 2);
    }

    void reverseKeepsListsConsistent()
    {
        // Four points make three segments, numbered 0 to 2.
        TGraphLink *link = board->InsertLink(left, {{100, 100}, {150, 100}}, right);
        link->SetTextPosition(0);
        link->Reverse();
        QCOMPARE(link->Source(), right);
        QCOMPARE(link->Target(), left);
        QCOMPARE(link->SourceID(), right->ID());
        // The caption stays with its segment: the first of three becomes the last.
        QCOMPARE(link->TextPosition(), 2);
        // The inner points change places, so the old third point is now the second.
        QCOMPARE(link->Points(1), QPoint(150, 100));
        checkConsistent(link);
        // Deleting the old source after the swap leaves no stale entry behind.
        left->Free();
        QCOMPARE(link->Target(), nullptr);
        // checkConsistent cannot be used here because it would read the freed left node.
        checkConsistentAfterFree(link);
        right->Free();
        // With both nodes gone, no end may count as hooked.
        QCOMPARE(link->HookCount(), 0);
    }
    // Qt Test runs only slots without parameters, so this one is a helper despite its section. It
    // expects right to be the source, with one output and no input.
    void checkConsistentAfterFree(TGraphLink *link)
    {
        QCOMPARE(right->LinkOutputCount(), 1);
        QCOMPARE(right->LinkOutputs(0), link);
        QCOMPARE(right->LinkInputCount(), 0);
        QCOMPARE(right->DependentCount(), 1);
    }

    void deletingLinkUnhooksBothEnds()
    {
        TGraphLink *link = board->InsertLink(left, {}, right);
        link->Free();
        // Each node must forget the link, or moving the node later would reach a deleted object.
        QCOMPARE(left->DependentCount(), 0);
        QCOMPARE(right->DependentCount(), 0);
        QCOMPARE(board->Objects().Count(), 2);
    }

    void anchoringStopsAfterRounds()
    {
        TGraphNode *third = board->InsertNode({100, 200, 160, 260});
        // The cast holds because CountingLink's own class record is passed in.
        auto *middle = static_cast<CountingLink *>(board->InsertLink(left, {}, right, &CountingLink::Class));
        QVERIFY(middle);
        // The target is a link, not a node, so its end has to be found on a line that can itself
        // move.
        TGraphLink *link = board->InsertLink(third, {}, middle);
        QVERIFY(link);
        QCOMPARE(link->Target(), middle);
        // Drops the calls made while inserting, so only the move below is counted.
        middle->anchorCalls = 0;
        // Moving the source changes the direction, which changes the anchor on the middle link and
        // in turn the source's own end. The rounds need a limit for that reason.
        third->SetLeft(120);
        // One placement, then at most five rounds.
        QVERIFY(middle->anchorCalls >= 1);
        QVERIFY(middle->anchorCalls <= 6);
        // The end lies on the middle link's line.
        QCOMPARE(link->Points(1).y(), 30);
    }

    void arrowReachAndBounds()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{0, 0}, {100, 0}}, nullptr);
        // The reach depends on the style: with size 6 an arrow takes 14 units of the line, a
        // circle 4.
        QCOMPARE(link->ArrowReach(lsArrow, 6), 14);
        QCOMPARE(link->ArrowReach(lsCircle, 6), 4);
        QCOMPARE(link->ArrowReach(lsNone, 6), 0);
        GraphRect r;
        // For a tip at x = 100 pointing right, the head goes back 13 and 5 to each side, with one
        // more unit all round.
        link->ArrowBounds({100, 0}, lsArrow, r, 6, 0);
        QCOMPARE(r, GraphRect(87 - 1, -5 - 1, 100 + 1, 5 + 1));
        // The visual area includes the arrow's wings.
        QVERIFY(link->VisualRect().top <= -5);
        // The line ends at the notch, 8 pixels behind the tip: paint with a wide pen and look.
        link->SetPenWidth(1);
        // Fill and line need different colours, or a line running on into the head could not be
        // seen.
        link->SetBrushColor(Qt::white);
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        // Moves the drawing in from the edge so that the upper wing is inside the image. Graph
        // point (x, 0) becomes pixel (5 + x, 20).
        canvas.translate(5, 20);
        board->PaintObjects(canvas, board->Objects());
        canvas.end();
        QCOMPARE(image.pixelColor(5 + 50, 20), QColor(Qt::black)); // the line
        // x = 94 is between the notch at 92 and the tip at 100.
        QCOMPARE(image.pixelColor(5 + 94, 20), QColor(Qt::white)); // inside the white-filled arrow head
    }

    void captions()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{300, 100}, {100, 100}}, nullptr); // right to left
        link->SetText(QStringLiteral("通道"));
        QVERIFY(link->HasTextRegion());
        QCOMPARE(link->ShownText(), QStringLiteral("通道"));
        // Either sign passes, since +Pi and -Pi are the same direction.
        QVERIFY(std::fabs(std::fabs(link->TextAngle()) - geometry::Pi) < 1e-6);
        const QRect box = link->TextRegion().boundingRect();
        QVERIFY(box.bottom() <= 100); // above the line
        QVERIFY(box.height() < box.width() + 30); // upright, not turned on its side
        // A segment shorter than the margins shows nothing.
        TGraphLink *shortLink = board->InsertLink(nullptr, {{10, 300}, {22, 300}}, nullptr);
        // The segment is only 12 units long. The text itself is kept; just the shown part is
        // empty.
        shortLink->SetText(QStringLiteral("长标题"));
        QCOMPARE(shortLink->ShownText(), QString());
        QVERIFY(!shortLink->HasTextRegion());
        // A long caption is cut with an ellipsis to the room.
        TGraphLink *cut = board->InsertLink(nullptr, {{10, 350}, {80, 350}}, nullptr);
        cut->SetText(QStringLiteral("这是一条很长很长的连接说明文字"));
        QVERIFY(cut->ShownText().endsWith(QChar(0x2026)));
    }

    void onePointLinkPaintsNothing()
    {
        // Removes the two nodes, which would otherwise be painted. left and right are stale for
        // the rest of this test.
        board->Clear();
        TGraphLink *dot = board->InsertLink(nullptr, {{20, 20}}, nullptr);
        QCOMPARE(dot->PointCount(), 1);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        board->PaintObjects(canvas, board->Objects());
        canvas.end();
        // Every pixel is checked, so even a single dot at the point would fail.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
    }

    void transforms()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{100, 100}, {200, 100}}, nullptr);
        // A quarter turn about the first point takes the end on the right to below it.
        QVERIFY(link->Rotate(geometry::Pi / 2, {100, 100}));
        QCOMPARE(link->PointList(), TPoints({{100, 100}, {100, 200}}));
        // Scales about the middle at y = 150: the ends go from 50 away to 100 away.
        QVERIFY(link->Scale(2));
        QCOMPARE(link->PointList(), TPoints({{100, 50}, {100, 250}}));
        // Half a turn about the origin would make both points negative. The call returns false and
        // must not have changed any of them.
        QVERIFY(!link->Rotate(geometry::Pi, {0, 0})); // would leave the board's area
        QCOMPARE(link->PointList(), TPoints({{100, 50}, {100, 250}}));
        TGraphLink *hooked = board->InsertLink(left, {}, right);
        // A hooked link takes its ends from its nodes, so it cannot be turned or moved by itself.
        QVERIFY(!hooked->Rotate(0.5, {0, 0}));
        QVERIFY(!hooked->CanMove());
    }

    void tidyPoints()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{0, 100}, {1, 100}, {50, 100}, {100, 100}, {100, 150}}, nullptr);
        // The point at x = 1 goes because it is too close to its neighbour, and the one at 50
        // because it lies on a straight run.
        QVERIFY(link->TidyPoints(tpClosePoints | tpCollinearPoints));
        QCOMPARE(link->PointList(), TPoints({{0, 100}, {100, 100}, {100, 150}}));
        // False means there was nothing left to remove.
        QVERIFY(!link->TidyPoints(tpClosePoints));
        // A corner after a straight run stays.
        TGraphLink *corner = board->InsertLink(nullptr, {{0, 300}, {50, 300}, {100, 300}, {100, 350}}, nullptr);
        QVERIFY(corner->TidyPoints(tpCollinearPoints));
        QCOMPARE(corner->PointList(), TPoints({{0, 300}, {100, 300}, {100, 350}}));
    }

    void linkAndHookEvents()
    {
        TGraphLink *link = board->InsertLink(nullptr, {{100, 100}, {150, 100}}, nullptr);
        QSignalSpy hooked(board.get(), &THotelRoom::OnObjectHook);
        // Hooks both ends of an existing link in one call, with the same order of signals as
        // InsertLink.
        QVERIFY(link->Link(left, right));
        QCOMPARE(hooked.count(), 2);
        QCOMPARE(hooked.at(0).at(3).toInt(), 0);
        QCOMPARE(hooked.at(1).at(3).toInt(), 1);
        checkConsistent(link);
        // Both ends on the same node are refused.
        QVERIFY(!link->Link(left, left));
        // Replacing the points releases both ends, and neither node may still list the link.
        link->AssignPoints({{5, 5}, {6, 6}, {7, 7}});
        QCOMPARE(link->HookCount(), 0);
        checkConsistent(link);
    }
};

ZUR_TEST_MAIN(tst_graphlink)
#include "tst_graphlink.moc"
