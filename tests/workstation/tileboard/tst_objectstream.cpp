/*
 * Builds boards of linked tiles, turns their objects into bytes, reads those bytes into another
 * board and compares both sides. The same two helpers, one writing and one reading, feed the tests
 * for damaged, truncated, oversized and hand-made streams, where a refusal must leave the board
 * with the objects it had and no update or suspension pending. The remaining tests use the board
 * directly for saved state, rendered pictures, zoom, smooth scrolling and hints. A new board is
 * made before each test and destroyed after it, so object IDs and signal connections do not carry
 * over.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/GraphErrors.h"
#include "workstation/tileboard/GraphLink.h"
#include "workstation/tileboard/GraphStream.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace workstation;

// Object streams, saved state, pictures, zoom, smooth scrolling and hints.
class tst_objectstream : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;

    // Writes every object of the board, nodes and links alike, and returns the bytes by value, so
    // they stay valid after the local buffer is gone.
    static QByteArray written(THotelRoom &from)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        from.WriteObjects(buffer, from.Objects());
        return buffer.data();
    }

    // Adds the objects in the bytes to what the board already holds. The data is set before the
    // buffer is opened, because QBuffer ignores setData() while it is open. An EGraphStreamError
    // from the board passes through to the caller.
    static void read(THotelRoom &into, const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        into.ReadObjects(buffer);
    }

    // One node of every shape in a row, linked in a chain, with a caption on one link.
    void buildEveryShape(THotelRoom &on, bool withPicture = true)
    {
        QVector<TGraphNode *> nodes;
        for (int i = 0; i < THotelRoom::NodeClassCount(); ++i) {
            TGraphNode *node = on.InsertNode({10 + 90 * i, 10, 70 + 90 * i, 85}, &THotelRoom::NodeClasses(i));
            node->SetText(QStringLiteral("节点%1").arg(i + 1));
            node->SetRightBottomText(QString::number(i));
            node->SetBrushColor(QColor(10 * i, 100, 200));
            nodes.append(node);
        }
        if (withPicture)
            nodes[0]->SetBackground(QImage(4, 4, QImage::Format_RGB32));
        nodes[0]->SetBackgroundMargins({10, 0, 10, 0});
        for (int i = 0; i + 1 < nodes.size(); ++i) {
            // Only the link from the third node to the fourth gets a point of its own, (260, 200),
            // below the row of nodes. The others are given an empty list, so the stream carries
            // both kinds.
            TGraphLink *link = on.InsertLink(nodes[i], i == 2 ? TPoints{{260, 200}} : TPoints{}, nodes[i + 1]);
            // A failure here returns from this helper only; the calling test still runs on with a
            // half-built board, already marked as failed.
            QVERIFY(link);
            // The begin styles cycle through the values 0 to 4, so neighbouring links differ and a
            // style read into the wrong link shows up.
            link->SetBeginStyle(TLinkBeginEndStyle(i % 5));
            if (i == 2)
                link->SetText(QStringLiteral("通道"));
        }
        on.InsertLink(nullptr, {{20, 300}, {80, 320}, {120, 300}}, nullptr); // a free link
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        board->resize(700, 500);
    }
    void cleanup() { board.reset(); }

    void streamStartsWithCountAndClassName()
    {
        board->InsertNode({0, 0, 20, 20});
        board->InsertNode({30, 0, 50, 20});
        const QByteArray bytes = written(*board);
        // Two little-endian 32-bit numbers: 2 objects, then 0x11 = 17, the length of the first
        // class name with its closing zero byte.
        QCOMPARE(bytes.left(8), QByteArray::fromHex("0200000011000000"));
        // The length is passed explicitly because a QByteArray made from the bare literal would
        // stop at the zero byte: 16 letters plus the zero make 17.
        QCOMPARE(bytes.mid(8, 17), QByteArray("TRectangularNode\0", 17));
    }

    void roundTripRenumbersAndRehooks()
    {
        THotelRoom source;
        buildEveryShape(source);
        const QByteArray bytes = written(source);
        // The target board already uses IDs 1 to 3.
        for (int i = 0; i < 3; ++i)
            board->InsertNode({0, 400, 20, 420});
        // The spies start after the three inserts above, so they count only what reading does: one
        // OnObjectInsert per object read, links included, and no OnObjectInitInstance.
        QSignalSpy inserted(board.get(), &THotelRoom::OnObjectInsert);
        QSignalSpy initialised(board.get(), &THotelRoom::OnObjectInitInstance);
        read(*board, bytes);
        const int n = source.Objects().Count();
        QCOMPARE(board->Objects().Count(), 3 + n);
        QCOMPARE(inserted.count(), n);
        QCOMPARE(initialised.count(), 0);
        QSet<quint32> ids;
        for (int i = 0; i < board->Objects().Count(); ++i)
            ids.insert(board->Objects().Items(i)->ID());
        QCOMPARE(ids.size(), board->Objects().Count()); // unique
        for (int i = 0; i < n; ++i) {
            TGraphObject *a = source.Objects().Items(i);
            // The copies are appended in stream order behind the three nodes already there, so
            // copy i stands at index 3 + i.
            TGraphObject *b = board->Objects().Items(3 + i);
            QCOMPARE(b->ClassName(), a->ClassName());
            QCOMPARE(b->Text(), a->Text());
            QCOMPARE(b->RightBottomText(), a->RightBottomText());
            QCOMPARE(b->Brush().color(), a->Brush().color());
            QCOMPARE(b->BoundsRect(), a->BoundsRect());
            if (auto *la = dynamic_cast<TGraphLink *>(a)) {
                auto *lb = static_cast<TGraphLink *>(b);
                QCOMPARE(lb->PointList(), la->PointList());
                QCOMPARE(lb->BeginStyle(), la->BeginStyle());
                QCOMPARE(lb->ShownText(), la->ShownText());
                // Hooked to the renumbered copies of the same nodes.
                const int sourceIndex = la->Source() ? source.Objects().IndexOf(la->Source()) : -1;
                const int targetIndex = la->Target() ? source.Objects().IndexOf(la->Target()) : -1;
                // Links are compared by the position of their end nodes, as the IDs differ between
                // the boards. The copy's index is shifted back by 3, and -1 stands for an end
                // without a node, as on both ends of the free link.
                QCOMPARE(lb->Source() ? board->Objects().IndexOf(lb->Source()) - 3 : -1, sourceIndex);
                QCOMPARE(lb->Target() ? board->Objects().IndexOf(lb->Target()) - 3 : -1, targetIndex);
                if (lb->Source()) {
                    // The stored ID and the pointer must agree after renumbering, and the node
                    // must list the link too: the hook is checked from both sides.
                    QCOMPARE(lb->SourceID(), lb->Source()->ID());
                    QVERIFY(lb->Source()->LinkOutputList().IndexOf(lb) >= 0);
                }
                if (lb->Target())
                    QVERIFY(lb->Target()->LinkInputList().IndexOf(lb) >= 0);
            }
        }
        // Index 3 is the copy of the first node, the one that buildEveryShape() gave a picture and
        // margins.
        auto *first = static_cast<TGraphNode *>(board->Objects().Items(3));
        QCOMPARE(first->BackgroundMargins(), GraphRect(10, 0, 10, 0));
        QCOMPARE(first->Background().size(), QSize(4, 4));
    }

    // Two records with one stored ID: links naming it could not tell them apart, and
    // renumbering one would renumber both. The stream is refused as damaged.
    void duplicateIdsAreRefused()
    {
        THotelRoom source;
        source.InsertNode({0, 0, 20, 20});
        const QByteArray one = written(source);
        QByteArray two = QByteArray::fromHex("02000000");
        // mid(4) drops the count from the single-object stream, leaving the bare record. It is
        // appended twice behind a new count of 2, so the stream is well formed apart from the
        // repeated ID.
        two += one.mid(4) + one.mid(4);
        board->InsertNode({0, 0, 20, 20});
        QVERIFY_THROWS_EXCEPTION(EGraphStreamError, read(*board, two));
        QCOMPARE(board->Objects().Count(), 1);
        // The error leaves ReadObjects() midway, so the suspension of permission events and the
        // update count must be undone on that path as well. Otherwise the board would stay silent
        // or frozen afterwards.
        QVERIFY(!board->PermissionEventsSuspended());
        QCOMPARE(board->UpdateCount(), 0);
    }

    void emptyStreamAddsNothing()
    {
        board->InsertNode({0, 0, 20, 20});
        QSignalSpy graphChanged(board.get(), &THotelRoom::OnGraphChange);
        read(*board, QByteArray::fromHex("00000000"));
        QCOMPARE(board->Objects().Count(), 1);
        // A count of zero is a valid stream, but as nothing was added the board must not report a
        // change.
        QCOMPARE(graphChanged.count(), 0);
    }

    void truncatedStreamsAreRefused()
    {
        THotelRoom source;
        buildEveryShape(source);
        const QByteArray bytes = written(source);
        board->InsertNode({0, 0, 20, 20});
        // Each cut is shorter than the whole stream, and the first leaves no bytes at all, not
        // even a count. A step of 7 is no multiple of 4, so the cuts also fall inside 32-bit
        // numbers. The same board takes them all, so anything left by one refusal would show in
        // the next round.
        for (int cut = 0; cut < bytes.size(); cut += 7) {
            QVERIFY_THROWS_EXCEPTION(EGraphStreamError, read(*board, bytes.left(cut)));
            QCOMPARE(board->Objects().Count(), 1); // nothing half-read stays behind
            QVERIFY(!board->PermissionEventsSuspended());
            QCOMPARE(board->UpdateCount(), 0);
        }
    }

    void mutatedStreamsNeverCrash()
    {
        THotelRoom source;
        buildEveryShape(source, false); // pictures are the image library's to check
        const QByteArray bytes = written(source);
        // The seed is fixed, so every run damages the same bytes and a failure can be repeated.
        QRandomGenerator random(20261215);
        int refused = 0;
        for (int round = 0; round < 400; ++round) {
            QByteArray damaged = bytes;
            // bounded(4) gives 0 to 3, so 1 to 4 bytes are overwritten. A new byte can equal the
            // old one, and damage to a colour or a letter may still read well, which is why a
            // round without an error is accepted.
            const int flips = 1 + int(random.bounded(4));
            for (int k = 0; k < flips; ++k)
                damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
            THotelRoom target;
            // EGraphStreamError is the only exception accepted; another type would escape and fail
            // the test.
            try {
                read(target, damaged);
            } catch (const EGraphStreamError &) {
                ++refused;
                QCOMPARE(target.Objects().Count(), 0);
            }
            QCOMPARE(target.UpdateCount(), 0);
        }
        // At least one round must have been refused, or the checks in the handler above would
        // never have run.
        QVERIFY(refused > 0);
    }

    void hugeCountsAreRefusedBeforeAllocating()
    {
        // The bytes ffffff7f are 2147483647 in little-endian order. Here that is the object count;
        // in the next line the count is 1 and the class name claims that length.
        QVERIFY_THROWS_EXCEPTION(EGraphStreamError, read(*board, QByteArray::fromHex("ffffff7f")));
        QVERIFY_THROWS_EXCEPTION(EGraphStreamError, read(*board, QByteArray::fromHex("01000000ffffff7f")));
        // The capacity still being 0 shows that the list reserved no room for the claimed count
        // before refusing it.
        QCOMPARE(board->Objects().Capacity(), 0);
    }

    void unknownClassIsNamed()
    {
        // The length 8 covers the seven letters and the closing zero byte, so the record is sound
        // up to the name and the refusal comes from the unknown class.
        QByteArray bytes = QByteArray::fromHex("01000000") + int32Bytes(8) + QByteArray("TNoSuch\0", 8);
        try {
            read(*board, bytes);
            QFAIL("no error");
        } catch (const EGraphStreamError &e) {
            QVERIFY(e.message().contains(QStringLiteral("TNoSuch")));
        }
    }

    void permissionEventsSilentWhileReading()
    {
        THotelRoom source;
        buildEveryShape(source);
        const QByteArray bytes = written(source);
        int asked = 0;
        connect(board.get(), &THotelRoom::OnCanMoveResizeNode,
                [&asked](THotelRoom *, TGraphNode *, int *, int *, int *, int *, bool *, bool *) { ++asked; });
        read(*board, bytes);
        QCOMPARE(asked, 0);
        // A normal insert asks once. That proves the handler was connected during the read, and
        // that the suspension ended with it.
        board->InsertNode({0, 0, 20, 20});
        QCOMPARE(asked, 1);
    }

    void legacyLinkRecord()
    {
        board->InsertNode({0, 0, 60, 60});
        board->InsertNode({200, 0, 260, 60});
        QBuffer record;
        record.open(QIODevice::WriteOnly);
        TGraphPropertyWriter w(record);
        // Ten letters and the closing zero byte make 11.
        w.WriteInt32(11);
        w.WriteRaw(QByteArray("TGraphLink\0", 11));
        w.WriteRaw("TGS1");
        w.WriteString(QStringLiteral("TGraphStreamableObject"));
        w.WriteString(QString());
        // The ID 7 is free, as the two nodes have 1 and 2. The link therefore keeps it and can be
        // looked up by it below.
        w.Write(QStringLiteral("ID"), QVariant(7u));
        w.Write(QStringLiteral("G.Kind"), QStringLiteral("lkBiDirected"));
        w.Write(QStringLiteral("G.ArrowSize"), 4);
        // These IDs name nodes already on the board, not records of the stream: the link is the
        // only record in it.
        w.Write(QStringLiteral("G.FromNode"), 1);
        w.Write(QStringLiteral("G.ToNode"), 2);
        w.WriteString(QString());
        w.WriteString(QString());
        read(*board, int32Bytes(1) + record.data());
        auto *link = static_cast<TGraphLink *>(board->FindObjectByID(7));
        QVERIFY(link);
        // The old record holds one kind and one arrow size for the whole link. Reading turns them
        // into per-end values: lkBiDirected gives an arrow at the beginning, and the stored size 4
        // becomes 6 at both ends.
        QCOMPARE(link->BeginStyle(), lsArrow);
        QCOMPARE(link->BeginSize(), 6);
        QCOMPARE(link->EndSize(), 6);
        QCOMPARE(link->Source(), board->FindObjectByID(1));
        QCOMPARE(link->Target(), board->FindObjectByID(2));
        // The record has no points, so the line is computed from the nodes: from the middle of the
        // first one's right side, (60, 30), to the middle of the second one's left side, (200,
        // 30).
        QCOMPARE(link->PointList(), TPoints({{60, 30}, {200, 30}}));
    }

    void customData()
    {
        TGraphNode *node = board->InsertNode({0, 0, 60, 60});
        node->SetHasCustomData(true);
        QByteArray payload;
        int reads = 0;
        QByteArray received;
        // The payload is captured by reference, so changing it later changes what the next write
        // stores. It is empty for the first write.
        connect(board.get(), &THotelRoom::OnObjectWrite,
                [&payload](THotelRoom *, TGraphObject *, QIODevice *s) { s->write(payload); });
        connect(board.get(), &THotelRoom::OnObjectRead, [&](THotelRoom *, TGraphObject *, QIODevice *s) {
            ++reads;
            received = s->readAll();
        });
        QByteArray bytes = written(*board);
        // The read adds a copy beside the original, so the board now holds two nodes with custom
        // data. Hence two calls of the read handler after the second round trip.
        read(*board, bytes);
        QCOMPARE(reads, 0); // an empty block calls no handler
        payload = "押金";
        bytes = written(*board);
        board->Clear();
        read(*board, bytes);
        QCOMPARE(reads, 2);
        QCOMPARE(received, payload);
    }

    void bitmapAndMetafileSizes()
    {
        board->InsertNode({0, 3, 60, 78});
        const QImage bitmap = board->ObjectsAsBitmap(board->Objects());
        // The node spans 60 by 75 units from (0, 3), and the image is one pixel larger each way.
        // Starting at 3 shows that the image is cut to the objects: measured from the top of the
        // board it would be 79 high.
        QCOMPARE(bitmap.size(), QSize(61, 76));
        QCOMPARE(bitmap.depth(), 24);
        const QPicture picture = board->ObjectsAsMetafile(board->Objects());
        QCOMPARE(picture.boundingRect().size(), QSize(61, 76));
    }

    void savedStateRestoresObject()
    {
        TGraphNode *node = board->InsertNode({10, 10, 70, 70});
        node->SetText(QStringLiteral("A"));
        TGraphObjectList list;
        list.Add(node);
        QBuffer state;
        state.open(QIODevice::ReadWrite);
        board->SaveObjectsState(state, list);
        node->SetBounds(100, 100, 30, 30);
        node->SetText(QStringLiteral("B"));
        // Saving leaves the buffer at its end; without going back there would be nothing to read.
        state.seek(0);
        board->RestoreObjectsState(state);
        // The old pointer is still used here: restoring writes the saved values into the living
        // object instead of replacing it.
        QCOMPARE(node->BoundsRect(), GraphRect(10, 10, 70, 70));
        QCOMPARE(node->Text(), QStringLiteral("A"));
        QVERIFY(!board->PermissionEventsSuspended());
    }

    void zoomMapsWithoutOverflow_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("5") << 5;
        QTest::newRow("100") << 100;
        // At this zoom 65535 * 36863 = 2415816705, which is beyond a 32-bit int, so the products
        // must be formed in 64 bits.
        QTest::newRow("36863") << 36863;
    }
    void zoomMapsWithoutOverflow()
    {
        QFETCH(int, zoom);
        board->SetZoom(zoom);
        for (const QPoint p : {QPoint(0, 0), QPoint(65535, 65535), QPoint(12345, 54321)}) {
            const QPoint client = board->GraphToClient(p);
            // The scroll position is added back because client coordinates start at the visible
            // corner. The 50 rounds to the nearest pixel: 12345 at 5 % gives (61725 + 50) / 100 =
            // 617. On the way back one pixel covers 20 units at 5 %, so an error of 21 is allowed;
            // at 36863 % only 1 is.
            QCOMPARE(qint64(client.x()) + board->HorzPosition(), (qint64(p.x()) * zoom + 50) / 100);
            // Mapping back lands within the graph units one pixel covers.
            QVERIFY(std::abs(board->ClientToGraph(client).x() - p.x()) <= 100 / zoom + 1);
        }
    }

    void smoothScrollingSteps()
    {
        // The tiles reach down to 29 * 80 + 75 = 2395, far below the 500 pixels of the board, so
        // the vertical bar has something to scroll.
        for (int i = 0; i < 30; ++i)
            board->InsertNode({0, i * 80, 60, i * 80 + 75});
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        TGraphScrollBar &bar = board->VertScrollBar();
        QVERIFY(bar.IsShowing());
        bar.SetSmooth(true);
        bar.Update(true, false);
        QCOMPARE(bar.Increment(), bar.PageIncrement() / 10);
        const QVector<int> steps = bar.SmoothSteps(scPageDown);
        QVERIFY(steps.size() >= 12 && steps.size() <= 13);
        int total = 0;
        for (int s : steps)
            total += s;
        // However the page is split into steps, they must add up to it exactly, or repeated paging
        // would drift.
        QCOMPARE(total, bar.PageIncrement());
        bar.ScrollMessage(scPageDown, 0);
        QCOMPARE(bar.Position(), steps.first()); // the first step at once, the others by timer
        QVERIFY(board->SmoothScrolling());
        // Waits with the event loop running, which lets the timer deliver the remaining steps.
        QTRY_VERIFY(!board->SmoothScrolling());
        QCOMPARE(bar.Position(), total);
    }

    void hints()
    {
        board->SetShowHint(true);
        TGraphNode *tile = board->InsertNode({10, 10, 70, 85});
        tile->SetText(QStringLiteral("A01"));
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        const QPoint client = board->GraphToClient({40, 40});
        // The tile has a text but no hint yet, and the text alone does not bring up a tip.
        QVERIFY(!board->ShowObjectHint(client, board->viewport()->mapToGlobal(client)));
        tile->SetHint(QStringLiteral("押金 100|long text for the status line"));
        QVERIFY(board->ShowObjectHint(client, board->viewport()->mapToGlobal(client)));
        // Only the part before the bar appears in the tip.
        QCOMPARE(QToolTip::text(), QStringLiteral("押金 100"));
        // The handler receives the tip by pointer and replaces it, so its text wins over the hint
        // stored in the tile.
        connect(board.get(), &THotelRoom::OnInfoTip,
                [](THotelRoom *, TGraphObject *, QString *tip) { *tip = QStringLiteral("已预订"); });
        QVERIFY(board->ShowObjectHint(client, board->viewport()->mapToGlobal(client)));
        QCOMPARE(QToolTip::text(), QStringLiteral("已预订"));
        board->SetShowHint(false);
        // The board's switch comes first: neither the stored hint nor the connected handler shows
        // a tip once it is off.
        QVERIFY(!board->ShowObjectHint(client, board->viewport()->mapToGlobal(client)));
    }
};

ZUR_TEST_MAIN(tst_objectstream)
#include "tst_objectstream.moc"
