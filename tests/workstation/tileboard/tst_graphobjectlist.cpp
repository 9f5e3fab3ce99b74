/*
 * Checks TGraphObjectList on its own: index errors, duplicate and nil entries, growth, moving, and
 * enumeration while items are being deleted. Before a test runs, a board supplies five nodes, and
 * the lists hold plain pointers to them. Handlers made by recorder turn the list's notices into a
 * log that is compared whole, so the order of notices is tested as well as their number.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/GraphErrors.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/GraphObjectList.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QtTest>

#include <memory>

using namespace workstation;

// A board supplies real objects; the lists under test never own them.
class tst_graphobjectlist : public QObject {
    Q_OBJECT

    std::unique_ptr<THotelRoom> board;
    // Plain pointers to nodes held by board. They are refilled with each new board, because those
    // of the previous run no longer point to live objects.
    QVector<TGraphObject *> items;

    // Leaves out the list that sent the notice. The defaulted equality lets QCOMPARE check a whole
    // log at once.
    struct Notice {
        TGraphObject *object;
        TGraphObjectListAction action;
        bool operator==(const Notice &) const = default;
    };

    // The handler keeps a reference to log, so the log must outlive the list. Tests declare the
    // log first because a list also sends notices while it is being destroyed.
    static TGraphObjectListEvent recorder(QVector<Notice> &log)
    {
        return [&log](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) { log.append({o, a}); };
    }

private Q_SLOTS:
    void init()
    {
        board = std::make_unique<THotelRoom>();
        items.clear();
        for (int i = 0; i < 5; ++i)
            items.append(board->InsertNode({i * 10, 0, i * 10 + 20, 20}));
    }
    void cleanup() { board.reset(); }

    void indexErrors()
    {
        TGraphObjectList list;
        list.Add(items[0]);
        try {
            list.Items(1);
            QFAIL("no error");
        } catch (const EListError &e) {
            QCOMPARE(e.message(), QStringLiteral("Index out of range (1)"));
        }
        QVERIFY_THROWS_EXCEPTION(EListError, list.Items(-1));
        // Insert accepts an index equal to Count, which appends. With one item, index 1 is valid,
        // as shown further down, and 2 is refused.
        QVERIFY_THROWS_EXCEPTION(EListError, list.Insert(2, items[1]));
        QVERIFY_THROWS_EXCEPTION(EListError, list.Delete(1));
        QVERIFY_THROWS_EXCEPTION(EListError, list.Move(0, 3));
        QCOMPARE(list.Count(), 1); // a refused operation leaves the list unchanged
        list.Insert(1, items[1]);
        QCOMPARE(list.Items(1), items[1]);
    }

    void duplicatesAndNil()
    {
        QVector<Notice> log;
        TGraphObjectList list(recorder(log));
        list.Add(items[0]);
        list.Add(items[1]);
        list.Add(items[0]);
        list.Add(nullptr);
        QCOMPARE(list.Count(), 4);
        QCOMPARE(log.size(), 3); // nil raises no notice
        // The list is [0, 1, 0, nil], and the search runs from the end, so the later duplicate at
        // index 2 is found. Remove takes that same one and leaves [0, 1, nil], after which the
        // answer is 0.
        QCOMPARE(list.IndexOf(items[0]), 2);
        QCOMPARE(list.Remove(items[0]), 2);
        QCOMPARE(list.IndexOf(items[0]), 0);
        QCOMPARE(log.last(), (Notice{items[0], laRemoved}));
        QCOMPARE(list.Replace(items[1], items[2]), 1);
        QCOMPARE(log.size(), 4); // replace is silent
    }

    void growth()
    {
        TGraphObjectList list;
        for (int i = 0; i < 63; ++i)
            list.Add(items[0]);
        QCOMPARE(list.Capacity(), 64);
        list.Add(items[0]);
        QCOMPARE(list.Capacity(), 64);
        list.Add(items[0]);
        // The 65th item finds 64 slots full and adds 8.
        QCOMPARE(list.Capacity(), 72);
        // 63 items in 64 slots: a list grown from 48 at 63 items takes 16 more.
        TGraphObjectList other;
        other.SetCapacity(63);
        for (int i = 0; i < 63; ++i)
            other.Add(items[0]);
        other.Add(items[0]);
        // Here the list is full at 63, where the step is 16: 63 + 16 = 79.
        QCOMPARE(other.Capacity(), 79);
    }

    void moveAndCapacity()
    {
        QVector<Notice> log;
        TGraphObjectList list;
        for (int i = 0; i < 3; ++i)
            list.Add(items[i]);
        // Attached only after the three items are in, so the log starts with the move.
        list.OnChange = recorder(log);
        // Items 0, 1, 2 become 1, 2, 0. The index 2 is the final place of the moved item, and a
        // move gives one notice however many items shift.
        list.Move(0, 2);
        QCOMPARE(list.Items(0), items[1]);
        QCOMPARE(list.Items(1), items[2]);
        QCOMPARE(list.Items(2), items[0]);
        QCOMPARE(log, QVector<Notice>({{items[0], laReordered}}));
        log.clear();
        // A capacity below Count cuts the list. Items go from the end, so item 0, moved there just
        // before, is reported ahead of item 2.
        list.SetCapacity(1);
        QCOMPARE(list.Count(), 1);
        QCOMPARE(log, QVector<Notice>({{items[0], laRemoved}, {items[2], laRemoved}}));
    }

    // ForEach must neither skip nor repeat an item when the list shrinks under it. Deleting the
    // current item or an earlier one shifts the rest down, so the position has to follow. Deleting
    // item 3 ahead of the position simply means it is never reached.
    void enumerationSurvivesDeletion_data()
    {
        QTest::addColumn<int>("deleteWhenAt"); // index of the visited item during which one is deleted
        QTest::addColumn<int>("deleteIndex");  // which item is deleted
        QTest::addColumn<QList<int>>("visited");
        QTest::newRow("the current one") << 1 << 1 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("one before") << 2 << 0 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("one after") << 1 << 3 << QList<int>{0, 1, 2, 4};
    }
    void enumerationSurvivesDeletion()
    {
        QFETCH(int, deleteWhenAt);
        QFETCH(int, deleteIndex);
        QFETCH(QList<int>, visited);
        TGraphObjectList list;
        for (TGraphObject *o : items)
            list.Add(o);
        QList<int> seen;
        bool deleted = false;
        list.ForEach([&](TGraphObject *o) {
            const int index = int(items.indexOf(o));
            seen.append(index);
            if (index == deleteWhenAt && !deleted) {
                deleted = true;
                list.Remove(items[deleteIndex]);
            }
        });
        QCOMPARE(seen, visited);
    }

    void enumerationEnds()
    {
        TGraphObjectList list;
        QVERIFY_THROWS_EXCEPTION(EListError, list.Next()); // never started
        QVERIFY(!list.First());                             // empty list yields nothing
        list.Add(items[0]);
        list.Add(items[1]);
        QCOMPARE(list.First(), items[0]);
        // Deleting the item under the position makes Next return the one that followed it.
        list.Delete(0);
        QCOMPARE(list.Next(), items[1]);
        // The null that marks the end also closes the enumeration: Direction returns to 0, and a
        // further Next is an error just as it is before the first start.
        QCOMPARE(list.Next(), nullptr);
        QCOMPARE(list.Direction(), 0);
        try {
            list.Next();
            QFAIL("no error");
        } catch (const EListError &e) {
            QCOMPARE(e.message(), QStringLiteral("List enumeration is not initialized"));
        }
        // With no enumeration running there is no position to save, and nothing was saved that
        // could be restored.
        QVERIFY(!list.PushPosition());
        QVERIFY(!list.PopPosition());
    }

    void assignAndDestroyNotify()
    {
        QVector<Notice> log;
        TGraphObjectList source;
        source.Add(items[3]);
        source.Add(items[4]);
        {
            // The inner block ends the copy's life while log still exists, so the notices sent by
            // its destructor can be examined.
            TGraphObjectList copy(recorder(log));
            copy.Add(items[0]);
            log.clear();
            copy.Assign(source);
            // Assign reports the old content's removal before it reports the additions in source
            // order. Destruction works from the end, hence item 4 before item 3.
            QCOMPARE(log, QVector<Notice>({{items[0], laRemoved}, {items[3], laAdded}, {items[4], laAdded}}));
            log.clear();
        }
        // Destroying a list with a handler reports every item's removal.
        QCOMPARE(log, QVector<Notice>({{items[4], laRemoved}, {items[3], laRemoved}}));
    }
};

ZUR_TEST_MAIN(tst_graphobjectlist)
#include "tst_graphobjectlist.moc"
