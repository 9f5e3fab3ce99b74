#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <QVector>

#include <cstdint>
#include <optional>

namespace workstation {

// A rectangle in graph coordinates with the right and bottom edges outside it, as the board
// keeps every bound, margin and area. Width and height may be negative for an inverted one.
struct GraphRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr GraphRect() = default;
    constexpr GraphRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr QPoint topLeft() const { return {left, top}; }
    constexpr QPoint bottomRight() const { return {right, bottom}; }
    // Left and top edges inside, right and bottom edges outside.
    constexpr bool contains(QPoint p) const
    {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    GraphRect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    GraphRect grown(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    static GraphRect fromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

    friend constexpr bool operator==(const GraphRect &, const GraphRect &) = default;
};

using TPoints = QVector<QPoint>;

namespace geometry {

inline constexpr double Pi = 3.14159265358979323846;
// Starting value of nearest-distance searches.
inline constexpr double MaxDouble = 1.7e308;

// Nearest integer, halves to even.
int rnd(double x);
// a * b / c rounded to the nearest integer, halves away from zero, in 64 bits and kept to the
// 32-bit range (the system's multiply-divide).
int MulDiv(qint64 a, qint64 b, qint64 c);

bool InRangeOf(int value, int end1, int end2);

void TurnPoints(TPoints &points, QPoint centre, double angle);
void ShiftPoints(TPoints &points, int dx, int dy);
void StretchPoints(TPoints &points, QPoint centre, double factor);
void SpreadPoints(TPoints &points, int dx, QPoint anchor, int dy);
// Throws EListError for an empty list.
QPoint MeanPoint(const TPoints &points);
// No bounds for an empty list.
std::optional<GraphRect> PointsBounds(const TPoints &points);
// -1 and nearest unchanged for an empty list.
int NearestPointIndex(const TPoints &points, QPoint point, QPoint &nearest);

GraphRect SquareAround(QPoint p, int d);
GraphRect RectOfPoints(QPoint a, QPoint b);
void GrowRect(GraphRect &r, const GraphRect &s);
void NarrowRect(GraphRect &r, const GraphRect &s);
bool RectsMeet(const GraphRect &r, const GraphRect &s);
// No region (nullopt) when the region holds nothing.
std::optional<QRegion> TransformedRegion(const QRegion &region, const QTransform &transform);

double WrapAngle(double angle);
double Distance(QPoint a, QPoint b);
double DirectionAngle(QPoint a, QPoint b);
double DistanceToSegment(QPoint segStart, QPoint segEnd, QPoint p);
void StepBack(QPoint p, QPoint &result, double distance, double angle);
void NearestOnSegment(QPoint segStart, QPoint segEnd, QPoint p, QPoint &result);

bool CrossLines(QPoint p1, QPoint p2, QPoint &crossing, double angle2, double angle1);
void LineRectCrossings(QPoint linePoint, const GraphRect &r, TPoints &points, double angle);
void LineEllipseCrossings(QPoint linePoint, const GraphRect &r, TPoints &points, double angle);
void LineRoundRectCrossings(QPoint linePoint, const GraphRect &r, int cornerWidth, TPoints &points,
                            int cornerHeight, double angle);
void LinePolygonCrossings(QPoint linePoint, const TPoints &vertices, TPoints &points, double angle);
void LinePolylineCrossings(QPoint linePoint, const TPoints &polyline, TPoints &points, double angle);

} // namespace geometry
} // namespace workstation
