#include "tests/support/TestMain.h"
#include "workstation/tileboard/TileBoard.h"
#include "workstation/tileboard/TileTexts.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QLabel>
#include <QtTest>

using namespace workstation;
using namespace workstation::tiles;

Q_DECLARE_METATYPE(workstation::GraphRect)

namespace QTest {
template <>
char *toString(const workstation::GraphRect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).toLatin1().constData());
}
} // namespace QTest

// The tile layout the front-desk boards share: tiles per row, the two layout passes, groups
// and their header bands, picture margins, selection and the scroll position.
class tst_tilelayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tilesPerRowFollowTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("perRow");
        QTest::newRow("1366 venues") << 1366 << 120 << 130 << 10;
        QTest::newRow("1024 venues") << 1024 << 120 << 130 << 7;
        QTest::newRow("1920 venues") << 1920 << 120 << 130 << 14;
        QTest::newRow("exactly one more") << 1330 << 120 << 130 << 10;
        QTest::newRow("narrower than a tile") << 200 << 120 << 130 << 1;
        QTest::newRow("other metrics") << 1366 << 90 << 60 << 14;
    }
    void tilesPerRowFollowTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, tileWidth);
        QFETCH(int, margin);
        QFETCH(int, perRow);
        QCOMPARE(TileLayout({tileWidth, 80, margin}, width).perRow(), perRow);
    }

    // A board narrower than the screen wraps its rows at its own edge; a wide one keeps the
    // screen's rule.
    void rowsWrapAtTheBoardsEdge_data()
    {
        QTest::addColumn<int>("boardWidth");
        QTest::addColumn<int>("perRow");
        QTest::newRow("beside the panels") << 600 << 9;   // 600 / (60 + 2)
        QTest::newRow("one tile wide") << 61 << 1;
        QTest::newRow("narrower than a tile") << 10 << 1;
        QTest::newRow("wider than the screen") << 5000 << 21; // (1366 - 70) / 60
    }
    void rowsWrapAtTheBoardsEdge()
    {
        QFETCH(int, boardWidth);
        QFETCH(int, perRow);
        TileLayout layout({60, 75, 70}, 1366);
        layout.fitInto(boardWidth);
        QCOMPARE(layout.perRow(), perRow);
        // The places follow the wrapped rows: a row of perRow tiles, then the next row.
        layout.beginPlacing();
        const TileLayout::Place first = layout.place(QStringLiteral("01"));
        for (int i = 1; i < perRow; ++i)
            QCOMPARE(layout.place(QStringLiteral("01")).top, first.top);
        const TileLayout::Place next = layout.place(QStringLiteral("01"));
        QCOMPARE(next.left, 0);
        QCOMPARE(next.top, first.top + 75);
    }

    // A tile's code and name share its top line and never run over each other: the name
    // takes a smaller font, or at worst is cut after the code.
    void theNameGivesWayToTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("roomy"); // so short that it stays as it is
        QTest::newRow("a venue") << "CD001" << "羽毛球1号场" << false;
        QTest::newRow("a locker") << "L0002" << "2号柜" << false;
        QTest::newRow("a long name") << "CD001" << "羽毛球馆东侧第一号标准比赛场地" << false;
        QTest::newRow("a short name") << "L1" << "柜" << true;
        QTest::newRow("no code") << "" << "羽毛球1号场" << true;
    }
    void theNameGivesWayToTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, roomy);
        // A venue tile's top line: the code from the left edge, the name centred over the tile.
        QFont font;
        font.setPointSize(9);
        QFont bold = font;
        bold.setBold(true);
        const QRectF top(0, 2, 120, 20);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip;
        const QRectF codeDrawn = code.isEmpty() ? QRectF() : QFontMetricsF(bold).boundingRect(QRectF(9, 2, 111, 20), Qt::AlignLeft | Qt::AlignTop, code);
        const tiles::CornerText placed = tiles::nameBesideCode(codeDrawn, top, flags, name, font, top);
        const QRectF nameDrawn = QFontMetricsF(placed.font).boundingRect(placed.rect, placed.flags, placed.text);
        QVERIFY(!nameDrawn.intersects(codeDrawn));
        QVERIFY(nameDrawn.right() <= top.right() + 0.5);
        QVERIFY(placed.font.pointSizeF() >= 6);
        if (roomy) {
            QCOMPARE(placed.text, name);
            QCOMPARE(placed.font.pointSizeF(), font.pointSizeF());
        }
    }

    void theFirstPassInsertsAPlainGrid()
    {
        const TileLayout l({120, 80, 130}, 1366);  // 10 per row
        QCOMPARE(l.insertRect(1), GraphRect(0, 2, 120, 82));
        QCOMPARE(l.insertRect(2), GraphRect(122, 2, 242, 82));
        QCOMPARE(l.insertRect(10), GraphRect(9 * 122, 2, 9 * 122 + 120, 82));
        QCOMPARE(l.insertRect(11), GraphRect(0, 84, 120, 164));
    }

    void picturesSitAtTheTopAndBottomCentre_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<GraphRect>("first");
        QTest::addColumn<GraphRect>("second");
        QTest::newRow("venues 120x80") << 120 << 80 << GraphRect(43, 3, 43, 80) << GraphRect(43, 80, 43, 3);
        QTest::newRow("square 100x100") << 100 << 100 << GraphRect(42, 3, 42, 84) << GraphRect(42, 84, 42, 3);
    }
    void picturesSitAtTheTopAndBottomCentre()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(GraphRect, first);
        QFETCH(GraphRect, second);
        const TileLayout l({w, h, 130}, 1366);
        QCOMPARE(l.firstPictureMargins(), first);
        QCOMPARE(l.secondPictureMargins(), second);
    }

    // Types in query order, tiles per row, and where each tile lands (left, top) with the
    // groups that get a header.
    void groupsStartOnANewRowUnderTheirHeader_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("headerTops");
        // X, Y, X: three groups, each on its own row; a type coming back is a group of its own.
        QTest::newRow("X Y X") << QStringList{"X", "Y", "X"} << 1366 << QList<int>{20, 120, 220} << QList<int>{0, 0, 0}
                               << QList<int>{0, 100, 200};
        // A group of exactly three tiles with three per row: the next header follows directly.
        QTest::newRow("a full row") << QStringList{"X", "X", "X", "Y"} << 130 + 3 * 120 << QList<int>{20, 20, 20, 120}
                                    << QList<int>{0, 122, 244, 0} << QList<int>{0, 100};
        // Four X with three per row: the fourth wraps inside its group.
        QTest::newRow("wrapping") << QStringList{"X", "X", "X", "X", "Y"} << 130 + 3 * 120 << QList<int>{20, 20, 20, 100, 200}
                                  << QList<int>{0, 122, 244, 0, 0} << QList<int>{0, 180};
    }
    void groupsStartOnANewRowUnderTheirHeader()
    {
        QFETCH(QStringList, types);
        QFETCH(int, width);
        QFETCH(QList<int>, tops);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, headerTops);
        TileLayout l({120, 80, 130}, width);
        l.beginPlacing();
        QList<int> gotTops, gotLefts, gotHeaders;
        for (const QString &t : types) {
            const TileLayout::Place p = l.place(t);
            gotTops << p.top;
            gotLefts << p.left;
            if (p.newHeader)
                gotHeaders << p.headerTop;
        }
        QCOMPARE(gotTops, tops);
        QCOMPARE(gotLefts, lefts);
        QCOMPARE(gotHeaders, headerTops);
    }

    void theEighteenthGroupHasNoHeaderButItsBand()
    {
        TileLayout l({120, 80, 130}, 1366);
        l.beginPlacing();
        int headers = 0;
        TileLayout::Place last;
        for (int g = 1; g <= 18; ++g) {
            last = l.place(QStringLiteral("T%1").arg(g));
            headers += last.newHeader ? 1 : 0;
        }
        QCOMPARE(headers, 17);
        QVERIFY(!last.newHeader);
        QCOMPARE(last.group, 18);
        // Row 18, 18 bands of 20 pixels above it.
        QCOMPARE(last.top, 17 * 80 + 18 * 20);
    }

    void theBoardPaintsSelectsAndKeepsItsScrollPosition()
    {
        THotelRoom canvas;
        canvas.resize(600, 200);
        TileBoard board(&canvas, {120, 80, 130}, 1366, {{QStringLiteral("ZY"), Qt::blue}}, Qt::green);
        const auto paint = [&] {
            for (int i = 1; i <= 40; ++i) {
                TGraphNode *tile = board.placeTile(i, QStringLiteral("T%1").arg((i - 1) / 2), QStringLiteral("类%1").arg(i));
                tile->SetHint(i == 2 ? QStringLiteral("ZY") : QStringLiteral("KX"));
                tile->SetBrushColor(board.stateColour(tile->Hint()));
            }
        };
        board.rebuild(40, paint);
        QCOMPARE(canvas.Objects().Count(), 40);
        QCOMPARE(board.headers().size(), 17);
        QVERIFY(!board.headers().at(0)->isHidden());
        QCOMPARE(board.headers().at(0)->objectName(), QStringLiteral("GLevelFenLei1"));
        QCOMPARE(board.headers().at(0)->text(), QStringLiteral(" ★类1"));
        QCOMPARE(board.tile(3)->Top(), 80 + 2 * 20);

        board.clickTile(board.tile(1));
        QCOMPARE(board.tile(1)->Brush().color(), TileBoard::selectionColour());
        board.clickTile(board.tile(2));  // another tile: the first gets its colour back
        QCOMPARE(board.tile(1)->Brush().color(), QColor(Qt::green));
        QCOMPARE(board.tile(2)->Brush().color(), TileBoard::selectionColour());
        board.clickTile(board.tile(2));  // clicked again: its state colour
        QCOMPARE(board.tile(2)->Brush().color(), QColor(Qt::blue));

        canvas.SetVertPosition(300);
        const int kept = canvas.VertPosition();
        QVERIFY(kept > 0);
        board.rebuild(40, paint);
        QCOMPARE(canvas.VertPosition(), kept);
        // An error inside the painting keeps what was built.
        board.rebuild(40, [&] {
            board.placeTile(1, QStringLiteral("A"), QStringLiteral("A"));
            throw std::runtime_error("stop");
        });
        QCOMPARE(canvas.Objects().Count(), 40);
    }
};

ZUR_TEST_MAIN(tst_tilelayout)
#include "tst_tilelayout.moc"
