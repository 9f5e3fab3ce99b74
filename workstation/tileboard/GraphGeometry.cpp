/*
 * Integer plane geometry for the tile board: rounding, moving and bounding point lists, and
 * finding where lines meet segments, polygons, ellipses and rounded rectangles. Angles are radians
 * with y growing downwards, so a positive angle points down. DirectionAngle yields exactly plus or
 * minus HalfPi for a vertical pair, and StepBack and CrossLines test for just that value before
 * they use a tangent. The crossing functions for rectangles, polygons and polylines all run
 * through crossChain. Results go back to int through rnd, which clamps them to the 32-bit range.
 */
#include "GraphGeometry.h"

#include "GraphErrors.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace workstation::geometry {

namespace {

constexpr double HalfPi = Pi / 2;

// The exact comparison works because DirectionAngle returns HalfPi itself, not a computed value,
// for points with equal x.
bool isVertical(double angle)
{
    return std::fabs(WrapAngle(angle)) == HalfPi;
}

// Keeps a rounded double inside the 32-bit coordinate range.
int clampToInt(double v)
{
    // NaN is the one value unequal to itself. It and the range tests must come before the cast,
    // since casting a double that int cannot hold is undefined.
    if (!(v == v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

int midpoint(int a, int b)
{
    // Summed in 64 bits so that two large coordinates cannot overflow. The division truncates
    // towards zero, so -3 and 0 give -1.
    return int((qint64(a) + qint64(b)) / 2);
}

QPoint midpoint(QPoint a, QPoint b)
{
    return {midpoint(a.x(), b.x()), midpoint(a.y(), b.y())};
}

// Crosses the endless line through p with each edge's own line and keeps the hits inside the
// edge's box. A line through a shared vertex can be listed twice, once for each edge. The output
// is cleared first, so it must not be the same list as pts.
void crossChain(QPoint p, const TPoints &pts, TPoints &out, double angle, bool closed)
{
    out.clear();
    const int n = pts.size();
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        const QPoint a = pts[i];
        // The remainder leads the last edge of a closed chain back to point 0. An open chain has n
        // - 1 edges and does not wrap.
        const QPoint b = pts[(i + 1) % n];
        QPoint x;
        if (CrossLines(p, a, x, DirectionAngle(a, b), angle) && InRangeOf(x.x(), a.x(), b.x())
            && InRangeOf(x.y(), a.y(), b.y()))
            out.append(x);
    }
}

} // namespace

int rnd(double x)
{
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return clampToInt(std::nearbyint(x));
}

int MulDiv(qint64 a, qint64 b, qint64 c)
{
    // Division by zero saturates by the signs of a and b instead of trapping.
    if (c == 0)
        return (a < 0) != (b < 0) ? INT_MIN : INT_MAX;
    const qint64 n = a * b;
    // Half the divisor is added to the magnitude before dividing, and the sign is put back
    // afterwards: 14 * 6 / 10 is (84 + 5) / 10 = 8, and -25 / 10 gives -3.
    const qint64 magnitude = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
    const qint64 q = (n < 0) != (c < 0) ? -magnitude : magnitude;
    return int(std::clamp<qint64>(q, INT_MIN, INT_MAX));
}

// The ends may come in either order, and both count as inside.
bool InRangeOf(int value, int end1, int end2)
{
    return end1 <= end2 ? (value >= end1 && value <= end2) : (value >= end2 && value <= end1);
}

// With y downwards a positive angle turns clockwise on the screen: (10, 0) about the origin by Pi
// / 2 becomes (0, 10). Each turn rounds to whole units, so repeated turns add up rounding errors.
void TurnPoints(TPoints &points, QPoint c, double angle)
{
    const double a = WrapAngle(angle);
    const double ca = std::cos(a), sa = std::sin(a);
    for (QPoint &p : points) {
        const double dx = double(p.x()) - c.x(), dy = double(p.y()) - c.y();
        p = QPoint(rnd(dx * ca - dy * sa) + c.x(), rnd(dx * sa + dy * ca) + c.y());
    }
}

void ShiftPoints(TPoints &points, int dx, int dy)
{
    for (QPoint &p : points)
        p += QPoint(dx, dy);
}

void StretchPoints(TPoints &points, QPoint c, double factor)
{
    for (QPoint &p : points) {
        QPoint q;
        // The direction runs from the point to the centre, so stepping back from the centre lands
        // on the point's own side. With factor 2, (10, 0) about the origin becomes (20, 0).
        StepBack(c, q, factor * Distance(p, c), DirectionAngle(p, c));
        p = q;
    }
}

// Moves points away from the anchor by a fixed amount, not in proportion to their distance. Points
// level with the anchor stay put on that axis, and negative amounts pull points inwards.
void SpreadPoints(TPoints &points, int dx, QPoint anchor, int dy)
{
    for (QPoint &p : points) {
        if (p.x() < anchor.x())
            p.rx() -= dx;
        else if (p.x() > anchor.x())
            p.rx() += dx;
        if (p.y() < anchor.y())
            p.ry() -= dy;
        else if (p.y() > anchor.y())
            p.ry() += dy;
    }
}

QPoint MeanPoint(const TPoints &points)
{
    if (points.isEmpty())
        throw EListError(QStringLiteral("MeanPoint of an empty point list"));
    qint64 sx = 0, sy = 0;
    for (const QPoint &p : points) {
        sx += p.x();
        sy += p.y();
    }
    return {int(sx / points.size()), int(sy / points.size())};
}

std::optional<GraphRect> PointsBounds(const TPoints &points)
{
    if (points.isEmpty())
        return std::nullopt;
    // Starts inverted so that the first point sets all four sides. Right and bottom are the
    // largest coordinates themselves, so a single point or a straight horizontal line gives a
    // rectangle that isEmpty reports as empty.
    GraphRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const QPoint &p : points) {
        r.left = std::min(r.left, p.x());
        r.top = std::min(r.top, p.y());
        r.right = std::max(r.right, p.x());
        r.bottom = std::max(r.bottom, p.y());
    }
    return r;
}

int NearestPointIndex(const TPoints &points, QPoint q, QPoint &nearest)
{
    int best = -1;
    double bestDistance = MaxDouble;
    for (int i = 0; i < points.size(); ++i) {
        const double d = Distance(points[i], q);
        // The strict comparison lets the first of equally near points win.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best >= 0)
        nearest = points[best];
    return best;
}

GraphRect SquareAround(QPoint p, int d)
{
    return {p.x() - d, p.y() - d, p.x() + d, p.y() + d};
}

GraphRect RectOfPoints(QPoint a, QPoint b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

// Empty rectangles are not skipped: an all-zero one stretches the result to the origin.
void GrowRect(GraphRect &r, const GraphRect &s)
{
    r = {std::min(r.left, s.left), std::min(r.top, s.top), std::max(r.right, s.right), std::max(r.bottom, s.bottom)};
}

// Rectangles that do not overlap leave an inverted result, which isEmpty reports as empty.
void NarrowRect(GraphRect &r, const GraphRect &s)
{
    r = {std::max(r.left, s.left), std::max(r.top, s.top), std::min(r.right, s.right), std::min(r.bottom, s.bottom)};
}

// Rectangles that merely share an edge count as meeting, unlike the half-open test in
// GraphRect::contains.
bool RectsMeet(const GraphRect &r, const GraphRect &s)
{
    return !(r.right < s.left || s.right < r.left || r.bottom < s.top || s.bottom < r.top);
}

std::optional<QRegion> TransformedRegion(const QRegion &region, const QTransform &transform)
{
    if (region.isEmpty())
        return std::nullopt;
    // Each rectangle is replaced by the bounding box of its image, so under a rotation the result
    // covers more than the exact shape.
    QRegion out;
    for (const QRect &r : region)
        out += transform.mapRect(r);
    return out;
}

double WrapAngle(double a)
{
    // An infinite angle would never leave the loops below. Both Pi and -Pi are left as they are.
    if (!std::isfinite(a))
        return a;
    while (a > Pi)
        a -= 2 * Pi;
    while (a < -Pi)
        a += 2 * Pi;
    return a;
}

double Distance(QPoint a, QPoint b)
{
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

double DirectionAngle(QPoint a, QPoint b)
{
    // The single-precision result for a line straight to the left lies a hair above Pi, so
    // WrapAngle turns it into nearly -Pi. Coinciding points fall through to 0.
    if (a.x() != b.x())
        return double(std::atan2(float(double(b.y()) - a.y()), float(double(b.x()) - a.x())));
    if (b.y() < a.y())
        return -HalfPi;
    if (b.y() > a.y())
        return HalfPi;
    return 0;
}

// Goes from p by d against the direction a: from (10, 10) by 4 at angle 0 gives (6, 10). A
// negative d goes forwards. Since p is a copy, q may be the caller's own start point.
void StepBack(QPoint p, QPoint &q, double d, double a)
{
    const double t = WrapAngle(a);
    if (std::fabs(t) == HalfPi) {
        q = QPoint(p.x(), t > 0 ? p.y() - rnd(d) : p.y() + rnd(d));
        return;
    }
    const double m = std::tan(a);
    // Dividing by the root of 1 + m * m turns a length along the line into its horizontal share.
    // The tangent cannot tell a direction from its opposite, so the next line picks the side from
    // the wrapped angle.
    const double step = d / std::sqrt(1 + m * m);
    const double x = std::fabs(t) < HalfPi ? p.x() - step : p.x() + step;
    const double y = m * (x - p.x()) + p.y();
    q = QPoint(rnd(x), rnd(y));
}

// Halves the segment again and again, keeping the half whose middle is nearer to p, until the
// integer midpoint meets an end. The result can stop a unit short of b: from (0, 0) to (10, 0)
// with p at (20, 0) it is (9, 0).
void NearestOnSegment(QPoint a, QPoint b, QPoint p, QPoint &q)
{
    q = midpoint(a, b);
    while (q != a && q != b) {
        if (Distance(p, midpoint(a, q)) >= Distance(p, midpoint(q, b)))
            a = q;
        else
            b = q;
        q = midpoint(a, b);
    }
}

double DistanceToSegment(QPoint a, QPoint b, QPoint p)
{
    QPoint q;
    NearestOnSegment(a, b, p, q);
    return Distance(p, q);
}

bool CrossLines(QPoint p1, QPoint p2, QPoint &x, double a2, double a1)
{
    const bool v1 = isVertical(a1), v2 = isVertical(a2);
    if (v1 && v2)
        return false;
    if (v1) {
        const double m2 = std::tan(a2);
        x = QPoint(p1.x(), rnd(m2 * p1.x() + p2.y() - m2 * p2.x()));
        return true;
    }
    if (v2) {
        const double m1 = std::tan(a1);
        x = QPoint(p2.x(), rnd(m1 * p2.x() + p1.y() - m1 * p1.x()));
        return true;
    }
    const double m1 = std::tan(a1), m2 = std::tan(a2);
    if (m1 == m2)
        return false;
    // Both lines are written as y = m * x + c and solved together. Vertical lines have no such
    // form, hence the two cases above.
    const double c1 = p1.y() - m1 * p1.x(), c2 = p2.y() - m2 * p2.x();
    x = QPoint(rnd((c1 - c2) / (m2 - m1)), rnd((m2 * c1 - m1 * c2) / (m2 - m1)));
    return true;
}

void LinePolygonCrossings(QPoint p, const TPoints &vertices, TPoints &out, double angle)
{
    crossChain(p, vertices, out, angle, true);
}

void LinePolylineCrossings(QPoint p, const TPoints &polyline, TPoints &out, double angle)
{
    crossChain(p, polyline, out, angle, false);
}

void LineRectCrossings(QPoint p, const GraphRect &r, TPoints &out, double angle)
{
    LinePolygonCrossings(p, {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}, out, angle);
}

// Gives no, one or two points. Two come with the smaller x first, or the upper one first for a
// vertical line.
void LineEllipseCrossings(QPoint p, const GraphRect &r, TPoints &out, double angle)
{
    out.clear();
    if (r.isEmpty())
        return;
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double ha = (double(r.right) - r.left) / 2, hb = (double(r.bottom) - r.top) / 2;
    const double A = ha * ha, B = hb * hb;
    if (isVertical(angle)) {
        const double t = 1 - (p.x() - cx) * (p.x() - cx) / A;
        if (!(t >= 0))
            return;
        if (t == 0) {
            out.append(QPoint(p.x(), rnd(cy)));
            return;
        }
        out.append(QPoint(p.x(), rnd(cy - std::sqrt(B) * std::sqrt(t))));
        out.append(QPoint(p.x(), rnd(cy + std::sqrt(B) * std::sqrt(t))));
        return;
    }
    const double m = std::tan(angle);
    const double c = p.y() - m * p.x();
    // Putting y = m * x + c into the ellipse equation gives h * x * x + 2 * g * x + k = 0. D is g
    // * g - k * h, so its sign tells whether the line misses, touches or cuts.
    const double g = A * m * (c - cy) - B * cx;
    const double h = B + A * m * m;
    const double D = g * g - (B * cx * cx + A * (c - cy) * (c - cy) - A * B) * h;
    if (D < 0 || h == 0)
        return;
    auto add = [&](double x) { out.append(QPoint(rnd(x), rnd(c + m * x))); };
    if (D == 0) {
        add(-g / h);
        return;
    }
    add((-g - std::sqrt(D)) / h);
    add((std::sqrt(D) - g) / h);
}

// Starts from the crossings with the sharp-cornered rectangle and replaces those that fall in a
// corner. The corner sizes are the full width and height of the corner ellipse.
void LineRoundRectCrossings(QPoint p, const GraphRect &r, int cw, TPoints &out, int ch, double angle)
{
    LineRectCrossings(p, r, out, angle);
    const int W = r.right - r.left, H = r.bottom - r.top;
    const QPoint centre(midpoint(r.left, r.right), midpoint(r.top, r.bottom));
    for (QPoint &q : out) {
        // A hit at least half a corner away from the sides on either axis lies on a straight part.
        // With width 100 and cw 20 that means up to 40 from the centre in x.
        if (W / 2 - std::abs(q.x() - centre.x()) >= cw / 2 || H / 2 - std::abs(q.y() - centre.y()) >= ch / 2)
            continue;
        GraphRect corner(r.left, r.top, r.left + cw, r.top + ch);
        if (q.x() > centre.x())
            corner = corner.translated(W - cw, 0);
        if (q.y() > centre.y())
            corner = corner.translated(0, H - ch);
        TPoints onCorner;
        LineEllipseCrossings(p, corner, onCorner, angle);
        // If the line does not cut the corner's ellipse twice, the sharp-cornered point is kept.
        if (onCorner.size() == 2)
            q = q.x() < centre.x() ? onCorner[0] : onCorner[1];
    }
}

} // namespace workstation::geometry
