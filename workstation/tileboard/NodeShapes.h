/*
 * Declares the outlines a graph node can take: five polygons, which differ in the vertices they
 * compute from their bounds, and two curved shapes, which supply their own region, painting and
 * line crossings. The macro gives each shape a static descriptor, returned by ClassType, so a
 * shape can be chosen by passing that descriptor, as TileBoard does with the rectangle.
 * Constructors are protected, so outside code cannot create a node directly.
 */
#pragma once

#include "GraphNode.h"

namespace workstation {

// The concrete node shapes. Each names its class for the registry and for object streams.
#define ZW_GRAPH_CLASS(ClassName)                                                                                     \
public:                                                                                                                \
    static const TGraphObjectClass Class;                                                                              \
    const TGraphObjectClass &ClassType() const override { return Class; }                                              \
                                                                                                                       \
protected:                                                                                                             \
    explicit ClassName(THotelRoom *owner);                                                                             \
    static TGraphObject *construct(THotelRoom *owner);

class TRectangularNode : public TPolygonalNode {
    // The macro ends in a protected section, so what follows it is protected until the next label.
    // The rectangle keeps the inherited text area.
    ZW_GRAPH_CLASS(TRectangularNode)
    void ComputeVertices(const GraphRect &bounds, TPoints &points) const override;
};

class TTriangularNode : public TPolygonalNode {
    ZW_GRAPH_CLASS(TTriangularNode)
public:
    // A triangle does not fill its bounds, so it sets a text area of its own.
    void GetTextArea(GraphRect &r) const override;

protected:
    void ComputeVertices(const GraphRect &bounds, TPoints &points) const override;
};

class TRhomboidalNode : public TPolygonalNode {
    ZW_GRAPH_CLASS(TRhomboidalNode)
public:
    void GetTextArea(GraphRect &r) const override;

protected:
    void ComputeVertices(const GraphRect &bounds, TPoints &points) const override;
};

class TPentagonalNode : public TPolygonalNode {
    ZW_GRAPH_CLASS(TPentagonalNode)
public:
    void GetTextArea(GraphRect &r) const override;

protected:
    void ComputeVertices(const GraphRect &bounds, TPoints &points) const override;
};

class THexagonalNode : public TPolygonalNode {
    ZW_GRAPH_CLASS(THexagonalNode)
public:
    void GetTextArea(GraphRect &r) const override;

protected:
    void ComputeVertices(const GraphRect &bounds, TPoints &points) const override;
};

class TRoundRectangularNode : public TGraphNode {
    ZW_GRAPH_CLASS(TRoundRectangularNode)
public:
    void ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const override;
    // A quarter of the longer side, in whole units: a 120 x 80 node gives 30. It is worked out on
    // each call, so it follows a resize.
    int CornerSize() const { return std::max(Width(), Height()) / 4; }

protected:
    QRegion CreateShapeRegion() const override;
    void PaintShape(QPainter &canvas) override;
};

// An ellipse has no vertices to list, so it derives from TGraphNode directly and answers line
// crossings itself.
class TEllipticNode : public TGraphNode {
    ZW_GRAPH_CLASS(TEllipticNode)
public:
    void ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const override;

protected:
    QRegion CreateShapeRegion() const override;
    void PaintShape(QPainter &canvas) override;
};

#undef ZW_GRAPH_CLASS

} // namespace workstation
