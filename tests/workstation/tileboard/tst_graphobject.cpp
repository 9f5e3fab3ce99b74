/*
 * Drives graph objects on a live THotelRoom and checks what setters, batches, options, ordering,
 * deletion and records do to the object and to the board's signals. A fresh board is made before a
 * test function runs, and again for each data row, so a node pointer is good only within one run.
 * Notices are observed in two ways: QSignalSpy counts the board's signals, while CountingNode logs
 * the flags that reach the object itself. Repaints are read from PendingInvalidRect, which the
 * tests look at between the board's BeginUpdate and EndUpdate.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/GraphErrors.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace workstation;

// A rectangular node that records every change delivered through the change path.
class CountingNode : public TRectangularNode {
public:
    static const TGraphObjectClass Class;
    const TGraphObjectClass &ClassType() const override { return Class; }
    QVector<TGraphChangeFlags> delivered;
    // ChangesSuspended is asked first, so a call made while changes are suspended is not logged
    // and the log holds deliveries only. The base class is called in both cases, because recording
    // must not alter how the node behaves.
    void Changed(TGraphChangeFlags flags) override
    {
        if (!ChangesSuspended())
            delivered.append(flags);
        TRectangularNode::Changed(flags);
    }
    // The class descriptor holds this function's address. Being a member, it can reach the
    // protected constructor, which outside code cannot.
    static TGraphObject *construct(THotelRoom *owner) { return new CountingNode(owner); }

protected:
    explicit CountingNode(THotelRoom *owner) : TRectangularNode(owner) {}
};
const TGraphObjectClass CountingNode::Class = {"CountingNode", false, &CountingNode::construct};

class tst_graphobject : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;

    // Inserts a 60 x 75 node and empties its log, so flags raised by the insertion itself do not
    // count in a test. The static_cast holds because the descriptor passed to InsertNode
    // constructs a CountingNode.
    CountingNode *counting(int x = 0)
    {
        auto *node = static_cast<CountingNode *>(board->InsertNode({x, 0, x + 60, 75}, &CountingNode::Class));
        node->delivered.clear();
        return node;
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        board->resize(400, 300);
    }
    void cleanup() { board.reset(); }

    // The rows 0 to 4 choose one of the five text setters, so the same steps run for the caption
    // and the four corner texts. The value 4 falls to the default branch of the switch.
    void textSetterNotifiesOnlyOnChange_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("text %d", i) << i;
    }
    void textSetterNotifiesOnlyOnChange()
    {
        QFETCH(int, which);
        TGraphNode *node = board->InsertNode({10, 10, 70, 85});
        const auto set = [node, which](const QString &s) {
            switch (which) {
            case 0: node->SetText(s); break;
            case 1: node->SetLeftTopText(s); break;
            case 2: node->SetRightTopText(s); break;
            case 3: node->SetLeftBottomText(s); break;
            default: node->SetRightBottomText(s); break;
            }
        };
        set(QStringLiteral("A1"));
        // The spy is created after the first text is set, so that initial change is not counted.
        // Setting the same text again must then leave the count at 0.
        QSignalSpy changes(board.get(), &THotelRoom::OnObjectChange);
        // The open board batch keeps the invalid area pending, so it can be examined.
        // OnObjectChange is not held back by it: the count reaches 1 before EndUpdate.
        board->BeginUpdate();
        set(QStringLiteral("A1"));
        QCOMPARE(changes.count(), 0);
        QVERIFY(!board->PendingInvalidRect());
        set(QStringLiteral("空闲"));
        QCOMPARE(changes.count(), 1);
        QVERIFY(board->PendingInvalidRect()); // repainted
        board->EndUpdate();
    }

    // A hint is not drawn on the tile, so changing it must raise the change signal and yet leave
    // no area to repaint.
    void hintChangesWithoutRepaint()
    {
        TGraphNode *node = board->InsertNode({10, 10, 70, 85});
        QSignalSpy changes(board.get(), &THotelRoom::OnObjectChange);
        board->BeginUpdate();
        node->SetHint(QStringLiteral("押金 100"));
        QCOMPARE(changes.count(), 1);
        QVERIFY(!board->PendingInvalidRect());
        board->EndUpdate();
    }

    // Updates nest: two BeginUpdate calls need two EndUpdate calls before anything is delivered.
    // The five hint changes and the three later ones arrive together as one call when the outer
    // level closes.
    void batchDeliversOneChange()
    {
        CountingNode *node = counting();
        node->BeginUpdate();
        node->BeginUpdate();
        for (int i = 0; i < 5; ++i)
            node->SetHint(QString::number(i));
        node->EndUpdate();
        QVERIFY(node->delivered.isEmpty()); // inner end delivers nothing
        node->SetBrushColor(Qt::red);
        node->SetPenColor(Qt::green);
        node->SetText(QStringLiteral("x"));
        node->EndUpdate();
        QCOMPARE(node->delivered.size(), 1);
        // The single delivery carries the union of the flags gathered across both levels. The
        // comparison is exact, so an extra flag fails the test just as a lost one does.
        QCOMPARE(node->delivered[0], chAppearance | chData | chText | chPlacement);
    }

    // Without the selectable option, SetSelected(true) is ignored and a point inside the node
    // answers Unselectable instead of a body code. Once the full option set is restored, the
    // board's selection list follows the node's state in both directions.
    void selectionRespectsOption()
    {
        TGraphNode *node = board->InsertNode({0, 0, 60, 60});
        node->SetOptions(goLinkable | goShowCaption);
        node->SetSelected(true);
        QVERIFY(!node->Selected());
        QCOMPARE(board->SelectedObjects().Count(), 0);
        QCOMPARE(node->HitTest({30, 30}), ht::Unselectable);
        node->SetOptions(AllObjectOptions);
        node->SetSelected(true);
        QCOMPARE(board->SelectedObjects().Count(), 1);
        node->SetSelected(false);
        QCOMPARE(board->SelectedObjects().Count(), 0);
    }

    // With three nodes the valid positions are 0 to 2. Both -5 and 99 end at 2, so a negative
    // position means the front, not the back.
    void zOrder_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -5 << 2;
        QTest::newRow("beyond") << 99 << 2;
        QTest::newRow("back") << 0 << 0;
        QTest::newRow("middle") << 1 << 1;
    }
    void zOrder()
    {
        QFETCH(int, position);
        QFETCH(int, index);
        // The node under test is inserted first and starts at index 0. The row "back" therefore
        // checks that a move to its own place changes nothing.
        TGraphNode *a = board->InsertNode({0, 0, 20, 20});
        board->InsertNode({0, 0, 20, 20});
        board->InsertNode({0, 0, 20, 20});
        a->SetZOrder(position);
        QCOMPARE(board->Objects().IndexOf(a), index);
    }

    // The handler answers through the bool pointer, and Delete returns false and keeps the node
    // when the answer is false. Because allow is captured by reference, one connection serves both
    // the refused and the permitted attempt.
    void deleteAskedAndRefused()
    {
        TGraphNode *node = board->InsertNode({0, 0, 20, 20});
        bool allow = false;
        connect(board.get(), &THotelRoom::OnCanRemoveObject,
                [&allow](THotelRoom *, TGraphObject *, bool *canRemove) { *canRemove = allow; });
        QVERIFY(!node->Delete());
        QCOMPARE(board->Objects().Count(), 1);
        allow = true;
        QSignalSpy removed(board.get(), &THotelRoom::OnObjectRemove);
        QVERIFY(node->Delete());
        QCOMPARE(board->Objects().Count(), 0);
        QCOMPARE(removed.count(), 1);
    }

    // Free has to take the node out of three places: the object list, the selection and the hover
    // object. The node is made selected and hovered first, so each place has something to release,
    // and the counts of 1 show that no signal is repeated.
    void freeDetachesOnce()
    {
        TGraphNode *node = board->InsertNode({0, 0, 20, 20});
        node->SetSelected(true);
        QSignalSpy removed(board.get(), &THotelRoom::OnObjectRemove);
        QSignalSpy left(board.get(), &THotelRoom::OnObjectMouseLeave);
        board->SetHoverObject(node);
        node->Free();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(left.count(), 1);
        QCOMPARE(board->Objects().Count(), 0);
        QCOMPARE(board->SelectedObjects().Count(), 0);
        QCOMPARE(board->HoverObject(), nullptr);
    }

    // Assign copies the caption, hint and bounds: b goes from (100, 0, 140, 40) to (0, 0, 60, 60).
    // The corner text stays b's own and the tile code stays empty. A null source raises
    // EConvertError.
    void assignLeavesCornerTexts()
    {
        TGraphNode *a = board->InsertNode({0, 0, 60, 60});
        TGraphNode *b = board->InsertNode({100, 0, 140, 40});
        a->SetText(QStringLiteral("A01"));
        a->SetHint(QStringLiteral("hint"));
        a->SetLeftTopText(QStringLiteral("a corner"));
        b->SetLeftTopText(QStringLiteral("b corner"));
        a->SetTileCode(QStringLiteral("SP001"));
        b->Assign(a);
        QCOMPARE(b->Text(), QStringLiteral("A01"));
        QCOMPARE(b->Hint(), QStringLiteral("hint"));
        QCOMPARE(b->LeftTopText(), QStringLiteral("b corner"));
        QCOMPARE(b->TileCode(), QString());
        QCOMPARE(b->BoundsRect(), a->BoundsRect());
        QVERIFY_THROWS_EXCEPTION(EConvertError, b->Assign(nullptr));
    }

    void idsCountUpPastTakenOnes()
    {
        for (int i = 0; i < 5; ++i)
            QCOMPARE(board->InsertNode({0, 0, 20, 20})->ID(), quint32(i + 1));
        QCOMPARE(board->InsertNode({0, 0, 20, 20})->ID(), 6u);
        board->Clear();
        for (int i = 0; i < 3; ++i)
            board->InsertNode({0, 0, 20, 20});
        // Freeing 2 leaves IDs 1 and 3. The freed ID is not handed out again here, because the
        // search begins at the object count plus one and moves upwards.
        board->FindObjectByID(2)->Free();
        // Two objects: the search starts at 3, which is taken.
        QCOMPARE(board->InsertNode({0, 0, 20, 20})->ID(), 4u);
        // An ID read from a record is taken too: one object holding 2, the next is 3.
        QBuffer record;
        record.open(QIODevice::ReadWrite);
        board->FindObjectByID(3)->SaveToStream(record);
        board->Clear();
        TGraphNode *read = board->InsertNode({0, 0, 20, 20});
        QCOMPARE(read->ID(), 1u);
        // Writing left the buffer positioned at its end, so it is rewound before the record is
        // read.
        record.seek(0);
        read->LoadFromStream(record);
        QCOMPARE(read->ID(), 3u);
        // The board holds one object with ID 3, so the search starts at 2 and finds it free. With
        // two objects it starts at 3, which is taken, and gives 4.
        QCOMPARE(board->InsertNode({0, 0, 20, 20})->ID(), 2u);
        QCOMPARE(board->InsertNode({0, 0, 20, 20})->ID(), 4u);
    }

    // ChangeClass puts a new object in the old one's place. The middle of three nodes is used so
    // that ID 2 and list index 1 prove the place was kept, since an object appended at the end
    // would have index 2.
    void changeClassKeepsIdentity()
    {
        board->InsertNode({0, 0, 20, 20});
        TGraphNode *node = board->InsertNode({30, 0, 90, 60});
        board->InsertNode({0, 100, 20, 120});
        node->SetText(QStringLiteral("场地一"));
        node->SetSelected(true);
        TGraphObject *changed = node->ChangeClass(TEllipticNode::Class);
        // Only the address of node is compared from here on. The board now holds the replacement,
        // so checks go through the returned pointer.
        QVERIFY(changed != node);
        QCOMPARE(changed->ClassName(), QStringLiteral("TEllipticNode"));
        QCOMPARE(changed->ID(), 2u);
        QCOMPARE(changed->Text(), QStringLiteral("场地一"));
        QCOMPARE(board->Objects().IndexOf(changed), 1);
        QCOMPARE(board->Objects().Count(), 3);
        QCOMPARE(board->SelectedObjects().Count(), 1);
        QVERIFY(changed->Selected());
        QCOMPARE(changed->BoundsRect(), GraphRect(30, 0, 90, 60));
        // The same class, or a class of the other kind, leaves the object as it is.
        QCOMPARE(changed->ChangeClass(TEllipticNode::Class), changed);
    }

    void recordRoundTrip()
    {
        TGraphNode *node = board->InsertNode({8, 16, 68, 91});
        node->SetText(QStringLiteral("柜 12"));
        node->SetBrushColor(QColor(0, 128, 0));
        node->SetPenWidth(3);
        node->SetMargin(4);
        node->SetBackgroundMargins({10, 0, 10, 0});
        // This margin and the voucher code are given values other than the defaults, so finding
        // defaults in the copy proves the record leaves them out.
        node->SetBackground1Margins({5, 5, 5, 5});
        node->SetTileVouCode(QStringLiteral("KD0001"));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        node->SaveToStream(buffer);
        TGraphNode *copy = board->InsertNode({0, 0, 20, 20});
        buffer.seek(0);
        copy->LoadFromStream(buffer);
        QCOMPARE(copy->ID(), node->ID());
        QCOMPARE(copy->Text(), node->Text());
        QCOMPARE(copy->Brush().color(), QColor(0, 128, 0));
        QCOMPARE(copy->Pen().width, 3);
        QCOMPARE(copy->Margin(), 4);
        QCOMPARE(copy->BoundsRect(), GraphRect(8, 16, 68, 91));
        QCOMPARE(copy->BackgroundMargins(), GraphRect(10, 0, 10, 0));
        QCOMPARE(copy->Background1Margins(), GraphRect()); // not stored
        QCOMPARE(copy->TileVouCode(), QString());          // not stored
        QVERIFY(!(copy->States() & stReading));
        // A truncated record is refused and the reading state is cleared.
        const QByteArray bytes = buffer.data();
        QBuffer cut;
        // Half the bytes end the record partway through. The exception must not leave the reading
        // or updating state set, or the object would stay in the middle of a load after the call
        // has failed.
        cut.setData(bytes.left(bytes.size() / 2));
        cut.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(EGraphStreamError, copy->LoadFromStream(cut));
        QVERIFY(!(copy->States() & (stReading | stUpdating)));
    }
};

// The class with Q_OBJECT is declared in a source file, not a header, so the generated .moc has to
// be included here for its meta-object code to be compiled.
ZUR_TEST_MAIN(tst_graphobject)
#include "tst_graphobject.moc"
