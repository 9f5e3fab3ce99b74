/*
 * Checks the free functions for geometry, text fitting and colour conversion that need no board.
 * Expected values are worked out by hand in a coordinate system whose y axis points down, so
 * positive angles turn from right toward down. Results that are computed in single precision or by
 * integer search are compared with a tolerance, the others exactly. The edge cases fix what
 * callers may rely on for empty lists, parallel lines and text that does not fit.
 */
#include "tests/support/TestMain.h"
#include "workstation/tileboard/GraphColor.h"
#include "workstation/tileboard/GraphErrors.h"
#include "workstation/tileboard/GraphGeometry.h"
#include "workstation/tileboard/GraphText.h"

#include <QFontMetrics>
#include <QtTest>

#include <climits>
#include <cmath>

using namespace workstation;
using namespace workstation::geometry;

class tst_graphgeometry : public QObject {
    Q_OBJECT

    static QFont fixedFont()
    {
        // Equal letter widths let the wrapping rows give their width in characters. The style hint
        // asks for another fixed font when this family is not installed.
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(12);
        f.setStyleHint(QFont::Monospace);
        return f;
    }

private Q_SLOTS:
    void directionAngle_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<double>("angle");
        QTest::newRow("down") << QPoint(0, 10) << Pi / 2;
        QTest::newRow("up") << QPoint(0, -10) << -Pi / 2;
        QTest::newRow("right") << QPoint(10, 0) << 0.0;
        // Straight left gives +Pi, not -Pi, and two equal points give 0 instead of an error.
        QTest::newRow("left") << QPoint(-10, 0) << Pi;
        QTest::newRow("same point") << QPoint(0, 0) << 0.0;
        QTest::newRow("diagonal") << QPoint(10, 10) << Pi / 4;
    }
    void directionAngle()
    {
        QFETCH(QPoint, to);
        QFETCH(double, angle);
        // Computed in single precision: compare to float accuracy.
        QVERIFY(std::fabs(DirectionAngle({0, 0}, to) - angle) < 1e-6);
    }

    void stepBackAndRounding()
    {
        QPoint q;
        // Moves against the given direction: 4 back from x = 10 along angle 0 gives 6.
        StepBack({10, 0}, q, 4, 0);
        QCOMPARE(q, QPoint(6, 0));
        StepBack({0, 0}, q, 5, Pi / 2);
        QCOMPARE(q, QPoint(0, -5));
        // StepBack with the direction from A to B lies on the segment from B back toward A.
        const QPoint a(0, 0), b(30, 40);
        StepBack(b, q, 10, DirectionAngle(a, b));
        // From (0, 0) to (30, 40) is 50 long, so 10 back from b takes off (6, 8).
        QCOMPARE(q, QPoint(24, 32));
        // Halves go to the even neighbour, so 2.5 and 3.5 round in different directions.
        QCOMPARE(rnd(2.5), 2);
        QCOMPARE(rnd(3.5), 4);
        QCOMPARE(rnd(-2.5), -2);
    }

    void pointLists()
    {
        // The mean drops the fraction: 3 / 2 becomes 1, where rnd would give 2.
        QCOMPARE(MeanPoint({{0, 0}, {3, 1}}), QPoint(1, 0));
        // Sums past 32 bits keep their value.
        QCOMPARE(MeanPoint({{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}}), QPoint(INT_MAX, INT_MAX));
        // There is no mean of no points, so an empty list throws.
        QVERIFY_THROWS_EXCEPTION(EListError, MeanPoint({}));

        QPoint nearest(7, 7);
        // For an empty list the output point keeps its old value, so callers must look at the
        // index first.
        QCOMPARE(NearestPointIndex({}, {0, 0}, nearest), -1);
        QCOMPARE(nearest, QPoint(7, 7));
        // The distances are 5, about 3.6 and 3, so the last point wins.
        QCOMPARE(NearestPointIndex({{5, 0}, {2, 3}, {3, 0}}, {0, 0}, nearest), 2);
        QCOMPARE(nearest, QPoint(3, 0));
        QCOMPARE(NearestPointIndex({{2, 0}, {0, 2}}, {0, 0}, nearest), 0); // first of equally near

        QVERIFY(!PointsBounds({}).has_value());
        QCOMPARE(*PointsBounds({{3, 9}, {-2, 4}, {5, 1}}), GraphRect(-2, 1, 5, 9));

        TPoints pts{{0, 0}, {10, 0}, {5, 5}};
        // Points move away from the centre by 2 across and 3 down; a coordinate equal to the
        // centre's stays as it is.
        SpreadPoints(pts, 2, {5, 5}, 3);
        QCOMPARE(pts, TPoints({{-2, -3}, {12, -3}, {5, 5}}));
        ShiftPoints(pts, 1, 1);
        QCOMPARE(pts, TPoints({{-1, -2}, {13, -2}, {6, 6}}));

        TPoints turned{{10, 0}};
        // A positive quarter turn takes a point on the right to below the centre.
        TurnPoints(turned, {0, 0}, Pi / 2);
        QCOMPARE(turned, TPoints({{0, 10}}));
        TPoints stretched{{10, 0}, {0, -4}};
        StretchPoints(stretched, {0, 0}, 2);
        QCOMPARE(stretched, TPoints({{20, 0}, {0, -8}}));
    }

    void rectangles()
    {
        QVERIFY(RectsMeet({0, 0, 10, 10}, {10, 0, 20, 10})); // sharing an edge
        QVERIFY(!RectsMeet({0, 0, 10, 10}, {11, 0, 20, 10}));
        GraphRect r(0, 0, 10, 10);
        GrowRect(r, {5, -5, 20, 8});
        QCOMPARE(r, GraphRect(0, -5, 20, 10));
        // Takes the larger left and top and the smaller right and bottom. With left 30 and right
        // 20 the result is inverted, so callers must test for that before using it.
        NarrowRect(r, {30, 0, 40, 5});
        QCOMPARE(r, GraphRect(30, 0, 20, 5)); // inverted: no overlap
        QCOMPARE(RectOfPoints({9, 1}, {2, 7}), GraphRect(2, 1, 9, 7));
        QCOMPARE(SquareAround({5, 5}, 3), GraphRect(2, 2, 8, 8));
        // An empty region yields no value rather than an empty region.
        QVERIFY(!TransformedRegion(QRegion(), QTransform()).has_value());
        QCOMPARE(*TransformedRegion(QRegion(0, 0, 10, 10), QTransform::fromScale(2, 2)), QRegion(0, 0, 20, 20));
    }

    void segments()
    {
        QPoint q;
        NearestOnSegment({0, 0}, {100, 0}, {40, 30}, q);
        // The search works in integers, so x may be off by one.
        QVERIFY(std::abs(q.x() - 40) <= 1);
        QCOMPARE(q.y(), 0);
        // The integer bisection stops within one unit of the nearest end.
        QVERIFY(std::fabs(DistanceToSegment({0, 0}, {0, 100}, {-30, 200}) - Distance({-30, 200}, {0, 100})) <= 1.01);
        QCOMPARE(DistanceToSegment({0, 0}, {100, 0}, {50, 0}), 0.0);
        QCOMPARE(Distance({0, 0}, {3, 4}), 5.0);
        // Both ends of the range are kept: +Pi and -Pi are not folded into one value.
        QCOMPARE(WrapAngle(3 * Pi), Pi);
        QCOMPARE(WrapAngle(-3 * Pi), -Pi);
    }

    void crossings()
    {
        QPoint x;
        QVERIFY(!CrossLines({0, 0}, {0, 5}, x, 0.5, 0.5)); // parallel
        QVERIFY(!CrossLines({0, 0}, {5, 0}, x, Pi / 2, -Pi / 2)); // both vertical
        // The result pairs the angles with the points in reverse: angle 0 goes through (0, 7) and
        // Pi / 2 through (3, 0), which gives (3, 7).
        QVERIFY(CrossLines({3, 0}, {0, 7}, x, 0, Pi / 2));
        QCOMPARE(x, QPoint(3, 7));

        TPoints out;
        // The line is endless in both directions, so a start point inside the ellipse still gives
        // two crossings. Each call replaces the contents of the list.
        LineEllipseCrossings({50, 25}, {0, 0, 100, 50}, out, 0);
        QCOMPARE(out, TPoints({{0, 25}, {100, 25}}));
        LineEllipseCrossings({50, -10}, {0, 0, 100, 50}, out, Pi / 2);
        QCOMPARE(out, TPoints({{50, 0}, {50, 50}}));
        // An ellipse without width has no crossings, and the two points of the previous call must
        // be gone.
        LineEllipseCrossings({50, 25}, {0, 0, 0, 50}, out, 0);
        QVERIFY(out.isEmpty());
        LineEllipseCrossings({0, 100}, {0, 0, 100, 50}, out, 0); // misses
        QVERIFY(out.isEmpty());

        // For a rectangle the right crossing comes first, unlike the ellipse above.
        LineRectCrossings({-10, 5}, {0, 0, 20, 10}, out, 0);
        QCOMPARE(out, TPoints({{20, 5}, {0, 5}}));
        // The list is taken as an open line; the side from (0, 10) back to (0, 0) is missing, so x
        // = 0 is not met.
        LinePolylineCrossings({-10, 5}, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, out, 0);
        QCOMPARE(out, TPoints({{20, 5}})); // no closing edge

        // A line through the corner region of a rounded rectangle meets the corner arc.
        LineRoundRectCrossings({-10, 2}, {0, 0, 100, 100}, 40, out, 40, 0);
        QCOMPARE(out.size(), 2);
        // The second crossing is the left one, in the same order as for the plain rectangle.
        QVERIFY(out[1].x() > 0); // moved in from the left edge onto the arc
    }

    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chars"); // width in characters of the fixed font
        QTest::addColumn<QString>("wrapped");
        // 0 stands for a width of one pixel, narrower than any letter. Wrapping must still put one
        // letter on each line.
        QTest::newRow("one letter per line") << "abcd" << 0 << "a\r\nb\r\nc\r\nd";
        // "ab-cd" would fill the 5 columns, but the break goes back to the hyphen, which stays on
        // the first line.
        QTest::newRow("after the hyphen") << "ab-cdef" << 5 << "ab-\r\ncdef";
        // The space at the break is dropped.
        QTest::newRow("at a space") << "ab cd" << 3 << "ab\r\ncd";
        QTest::newRow("trailing break") << "ab\r\n" << 10 << "ab\r\n";
        // Every kind of break comes out as CR LF, and a mixed pair counts once in either order.
        QTest::newRow("LF CR is one break") << "a\n\rb" << 10 << "a\r\nb";
        QTest::newRow("CR CR is two") << "a\r\rb" << 10 << "a\r\n\r\nb";
        QTest::newRow("leading spaces") << "   ab" << 10 << "ab";
        QTest::newRow("empty") << "" << 10 << "";
    }
    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, chars);
        QFETCH(QString, wrapped);
        const QFontMetrics fm(fixedFont());
        const int width = chars == 0 ? 1 : fm.horizontalAdvance(QString(chars, u'x'));
        QCOMPARE(text::WrapText(fm, text, width), wrapped);
    }

    void fitTextCutsAndMarks()
    {
        const QFontMetrics fm(fixedFont());
        const QString marker = text::CutMarker(fm);
        const int w = fm.horizontalAdvance(QStringLiteral("xxxxx"));
        const QString five = QStringLiteral("aaaaa\r\nbbbbb\r\nccccc\r\nddddd\r\neeeee");
        // Room for two lines of five letters: the second line fits by itself but must give up
        // letters for the marker, because text follows it.
        const QString fitted = text::FitText(fm, five, {0, 0, w, 2 * fm.height()});
        const QStringList lines = fitted.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("aaaaa"));
        QVERIFY(lines[1].endsWith(marker));
        QVERIFY(fm.horizontalAdvance(lines[1]) <= w);
        QVERIFY(lines[1].startsWith(QStringLiteral("bbb")));
        // Everything fits: unchanged; not even one line fits: empty.
        QCOMPARE(text::FitText(fm, QStringLiteral("ab"), {0, 0, w, fm.height()}), QStringLiteral("ab"));
        // One pixel less than a line's height is already too little.
        QCOMPARE(text::FitText(fm, QStringLiteral("ab"), {0, 0, w, fm.height() - 1}), QString());
        QVERIFY(marker == QString(QChar(0x2026)) || marker == QStringLiteral("..."));
    }

    void colours_data()
    {
        QTest::addColumn<qint32>("bgr");
        QTest::addColumn<QColor>("color");
        // The red part is in the lowest byte and blue in the third, the reverse of the usual
        // RRGGBB notation.
        QTest::newRow("blue") << qint32(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("green") << qint32(0x008000) << QColor(0, 128, 0);
        QTest::newRow("grey") << qint32(8421504) << QColor(128, 128, 128);
        QTest::newRow("red") << qint32(0x0000FF) << QColor(255, 0, 0);
    }
    void colours()
    {
        QFETCH(qint32, bgr);
        QFETCH(QColor, color);
        QCOMPARE(colorFromBgr(bgr), color);
        // Checks the way back too, so that a colour survives being stored and read.
        QCOMPARE(bgrFromColor(color), bgr);
    }

    void systemColoursResolve()
    {
        // A negative value names a system colour; it resolves to a valid colour.
        QVERIFY(colorFromBgr(bgr::ButtonHighlight).isValid());
        QVERIFY(colorFromBgr(qint32(0x8000000F)).isValid());
    }
};

ZUR_TEST_MAIN(tst_graphgeometry)
#include "tst_graphgeometry.moc"
