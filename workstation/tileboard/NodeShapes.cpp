/*
 * Gives the seven node shapes their outlines, text areas and class records, and registers them
 * with the board. Five shapes supply corner points for their polygonal base; the rounded rectangle
 * and the ellipse supply link crossings, hit region and painting themselves. Text areas are cut
 * from the same bounds as the outline and then narrowed to the node's default area.
 */
#include "NodeShapes.h"

#include "HotelRoom.h"

#include <QPainter>
#include <QPainterPath>

namespace workstation {

// Defines the static class record, the constructor and the factory for one shape. The record
// carries the factory's address, so a node can be created without naming its C++ type; Base must
// be the direct base class.
#define ZW_GRAPH_CLASS_IMPL(ClassName, Base)                                                                           \
    const TGraphObjectClass ClassName::Class = {#ClassName, false, &ClassName::construct};                            \
    ClassName::ClassName(THotelRoom *owner) : Base(owner) {}                                                           \
    TGraphObject *ClassName::construct(THotelRoom *owner) { return new ClassName(owner); }

ZW_GRAPH_CLASS_IMPL(TRectangularNode, TPolygonalNode)
ZW_GRAPH_CLASS_IMPL(TTriangularNode, TPolygonalNode)
ZW_GRAPH_CLASS_IMPL(TRhomboidalNode, TPolygonalNode)
ZW_GRAPH_CLASS_IMPL(TPentagonalNode, TPolygonalNode)
ZW_GRAPH_CLASS_IMPL(THexagonalNode, TPolygonalNode)
ZW_GRAPH_CLASS_IMPL(TRoundRectangularNode, TGraphNode)
ZW_GRAPH_CLASS_IMPL(TEllipticNode, TGraphNode)

#undef ZW_GRAPH_CLASS_IMPL

namespace {

// Keeps the larger left and top and the smaller right and bottom of the shape's own text
// rectangle and the node's default text area.
void narrowToArea(const TGraphNode &node, GraphRect &r)
{
    // The qualified name switches off virtual dispatch. A plain call would reach the shape's own
    // GetTextArea, which calls this helper again without end.
    GraphRect area;
    node.TGraphNode::GetTextArea(area);
    geometry::NarrowRect(r, area);
}

// The shape regions include the right and bottom edge, as the outline is painted there.
QRect outlineBox(const TGraphNode &node)
{
    // With left 10 and width 20, the box is 21 wide and covers pixels 10 to 30.
    return QRect(node.Left(), node.Top(), node.Width() + 1, node.Height() + 1);
}

} // namespace

void TRectangularNode::ComputeVertices(const GraphRect &b, TPoints &points) const
{
    points = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
}

void TTriangularNode::ComputeVertices(const GraphRect &b, TPoints &points) const
{
    points = {{(b.left + b.right) / 2, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
}

void TTriangularNode::GetTextArea(GraphRect &r) const
{
    const GraphRect b = BoundsRect();
    // For bounds 0, 0, 100, 60 the apex is at 50 and the area is 25, 30, 75, 60: its upper corners
    // lie on the middle of the slanted sides.
    const int apexX = (b.left + b.right) / 2;
    r = GraphRect((apexX + b.left) / 2, (b.top + b.bottom) / 2, (apexX + b.right) / 2, b.bottom);
    narrowToArea(*this, r);
}

void TRhomboidalNode::ComputeVertices(const GraphRect &b, TPoints &points) const
{
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    points = {{cx, b.top}, {b.right, cy}, {cx, b.bottom}, {b.left, cy}};
}

void TRhomboidalNode::GetTextArea(GraphRect &r) const
{
    TPoints v;
    ComputeVertices(BoundsRect(), v);
    // Relies on the vertex order of ComputeVertices. Bounds 0, 0, 100, 60 give the area 25, 15,
    // 75, 45, with corners halfway along the sides.
    const QPoint topV = v[0], rightV = v[1], bottomV = v[2], leftV = v[3];
    r = GraphRect((topV.x() + leftV.x()) / 2, (topV.y() + leftV.y()) / 2, (rightV.x() + bottomV.x()) / 2,
                  (rightV.y() + bottomV.y()) / 2);
    narrowToArea(*this, r);
}

void TPentagonalNode::ComputeVertices(const GraphRect &b, TPoints &points) const
{
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2, q = (b.right - b.left) / 4;
    points = {{cx, b.top}, {b.right, cy}, {b.right - q, b.bottom}, {b.left + q, b.bottom}, {b.left, cy}};
}

void TPentagonalNode::GetTextArea(GraphRect &r) const
{
    TPoints v;
    const GraphRect b = BoundsRect();
    ComputeVertices(b, v);
    // Entries 3 and 2 are the bottom left and right corners. For bounds 0, 0, 100, 60 this gives
    // 25, 15, 75, 60, whose upper corners touch the roof.
    r = GraphRect(v[3].x(), (b.top + (b.top + b.bottom) / 2) / 2, v[2].x(), b.bottom);
    narrowToArea(*this, r);
}

void THexagonalNode::ComputeVertices(const GraphRect &b, TPoints &points) const
{
    const int cy = (b.top + b.bottom) / 2, q = (b.right - b.left) / 4;
    points = {{b.left + q, b.top}, {b.right - q, b.top}, {b.right, cy},
              {b.right - q, b.bottom}, {b.left + q, b.bottom}, {b.left, cy}};
}

void THexagonalNode::GetTextArea(GraphRect &r) const
{
    const GraphRect b = BoundsRect();
    const int q = (b.right - b.left) / 4;
    // The full-height band between the slanted ends: 25 to 75 for a width of 100.
    r = GraphRect(b.left + q, b.top, b.right - q, b.bottom);
    narrowToArea(*this, r);
}

void TRoundRectangularNode::ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const
{
    const int c = CornerSize();
    geometry::LineRoundRectCrossings(linePoint, BoundsRect(), c, points, c, angle);
}

QRegion TRoundRectangularNode::CreateShapeRegion() const
{
    QPainterPath path;
    const int c = CornerSize();
    // Half of CornerSize is the radius, here and in PaintShape; keep both alike, or the region no
    // longer fits the painted corners.
    path.addRoundedRect(QRectF(outlineBox(*this)), c / 2.0, c / 2.0);
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

void TRoundRectangularNode::PaintShape(QPainter &canvas)
{
    const int c = CornerSize();
    // No extra pixel here, unlike outlineBox: the pen already paints on the right and bottom edge.
    canvas.drawRoundedRect(QRectF(Left(), Top(), Width(), Height()), c / 2.0, c / 2.0);
}

void TEllipticNode::ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const
{
    geometry::LineEllipseCrossings(linePoint, BoundsRect(), points, angle);
}

QRegion TEllipticNode::CreateShapeRegion() const
{
    // The ellipse fills the enlarged box, so its region reaches the outline's last pixels.
    return QRegion(outlineBox(*this), QRegion::Ellipse);
}

void TEllipticNode::PaintShape(QPainter &canvas)
{
    canvas.drawEllipse(QRectF(Left(), Top(), Width(), Height()));
}

// Unit start: the node classes are registered in this order, the rectangular tile first, so a
// new board takes it as its default node class.
void registerTileBoardNodeClasses()
{
    // The addresses refer to static records, which live as long as the program.
    for (const TGraphObjectClass *cls : {&TRectangularNode::Class, &TRoundRectangularNode::Class, &TEllipticNode::Class,
                                         &TTriangularNode::Class, &TRhomboidalNode::Class, &TPentagonalNode::Class,
                                         &THexagonalNode::Class})
        THotelRoom::RegisterNodeClass(*cls);
}

} // namespace workstation
