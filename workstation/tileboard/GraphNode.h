#pragma once

#include "GraphObject.h"

#include <QImage>
#include <QRegion>

namespace workstation {

enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TTextLayout { tlTop = 0, tlCenter = 1, tlBottom = 2 };

using TGraphNodeOptions = unsigned;
inline constexpr TGraphNodeOptions gnoMovable = 1;
inline constexpr TGraphNodeOptions gnoResizable = 2;
inline constexpr TGraphNodeOptions gnoShowBackground = 4;
inline constexpr TGraphNodeOptions AllNodeOptions = gnoMovable | gnoResizable | gnoShowBackground;

// Sides that a drag moves (MovingSides).
inline constexpr unsigned msLeft = 1, msTop = 2, msRight = 4, msBottom = 8;

// A graph object with a position, a size and a shape; on the front-desk boards every tile is a
// rectangular node with a caption, four corner texts, two pictures and three hidden bill fields.
class TGraphNode : public TGraphObject {
public:
    // The constructor the board's InsertNode uses: the node gets the bounds (kept to the
    // board's limits), its ID, and joins the board.
    static TGraphNode *CreateNew(const TGraphObjectClass &cls, THotelRoom *owner, const GraphRect &bounds);

    int Left() const { return left; }
    int Top() const { return top; }
    int Width() const { return width; }
    int Height() const { return height; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetBounds(int newLeft, int newTop, int newWidth, int newHeight);
    void SetBoundsRect(const GraphRect &r) override;
    void GetBoundsRect(GraphRect &r) const override;
    void MoveBy(int dx, int dy) override;
    virtual void CanMoveResize(int &newLeft, int &newTop, int &newWidth, int &newHeight, bool &canMove,
                               bool &canResize);

    TAlignment Alignment() const { return alignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout; }
    void SetLayout(TTextLayout value);
    int Margin() const { return margin; }
    void SetMargin(int value);
    TGraphNodeOptions NodeOptions() const { return nodeOptions; }
    void SetNodeOptions(TGraphNodeOptions value);

    const QImage &Background() const { return background; }
    void SetBackground(const QImage &picture);
    const QImage &Background1() const { return background1; }
    void SetBackground1(const QImage &picture);
    // Margins in percent of the width (left, right) and the height (top, bottom).
    const GraphRect &BackgroundMargins() const { return backgroundMargins; }
    void SetBackgroundMargins(const GraphRect &margins);
    const GraphRect &Background1Margins() const { return background1Margins; }
    void SetBackground1Margins(const GraphRect &margins);

    // Hidden bill fields of a tile: stored for the board's owner, never painted or streamed.
    const QString &TileCode() const { return tileCode; }
    void SetTileCode(const QString &value) { tileCode = value; }
    const QString &TileVouCode() const { return tileVouCode; }
    void SetTileVouCode(const QString &value) { tileVouCode = value; }
    const QString &TileMergeCode() const { return tileMergeCode; }
    void SetTileMergeCode(const QString &value) { tileMergeCode = value; }
    const QColor &RightTopTextColor() const { return rightTopTextColor; }
    const QColor &LeftTopTextColor() const { return leftTopTextColor; }

    const QRegion &Region() const { return region; }
    const GraphRect &TextRect() const { return textRect; }

    void Assign(const TGraphObject *source) override;
    void Prepare() override;
    void GetCenter(QPoint &p) const override;
    void AnchorToward(QPoint reference, QPoint &p) const override;
    THitCode HitCode(QPoint p) const override;
    Qt::CursorShape CursorFor(THitCode code) const override;
    unsigned MovingSides(THitCode code) const override;
    bool DragByCode(THitCode code, int dx, int dy) override;
    void SnapDragOffset(THitCode code, int &dx, int &dy) override;
    bool JoinDrag(THitCode code) override;
    bool TouchesRect(const GraphRect &r) const override;

    // The crossings of the outline with the line through the point at the angle.
    virtual void ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const = 0;
    virtual void GetTextArea(GraphRect &r) const;
    virtual void LayoutText(GraphRect &r);
    // The eight handle points, in the order the handles are painted.
    QVector<QPoint> HandlePoints() const;

protected:
    explicit TGraphNode(THotelRoom *owner);

    virtual QRegion CreateShapeRegion() const = 0;
    virtual void PaintPictures(QPainter &canvas);
    virtual void PaintShape(QPainter &canvas) = 0;
    virtual void ComputeCenter(QPoint &p) const;

    bool PlaceText(bool recalc, int dx, int dy) override;
    void BoundsChanged(int dx, int dy, int dw, int dh) override;
    void PaintHandles(QPainter &canvas) override;
    void PaintOutline(QPainter &canvas) override;
    void PaintTexts(QPainter &canvas) override;
    void PaintBody(QPainter &canvas) override;
    void ComputeVisualRect(GraphRect &r) const override;
    void WriteProperties(TGraphPropertyWriter &writer) const override;
    bool ReadProperty(const QString &name, const QVariant &value) override;

    int PenAllowance() const;

private:
    void paintPicture(QPainter &canvas, const QImage &picture, const GraphRect &margins);
    bool isResizable() const;
    bool isMovable() const;

    QString tileCode, tileMergeCode, tileVouCode;
    QColor rightTopTextColor;
    QColor leftTopTextColor;
    int left = 0, top = 0, width = 0, height = 0;
    TAlignment alignment = taCenter;
    TTextLayout layout = tlCenter;
    int margin = 8;
    QImage background;
    GraphRect backgroundMargins;
    QImage background1;
    GraphRect background1Margins;
    TGraphNodeOptions nodeOptions = AllNodeOptions;
    QRegion region;
    GraphRect textRect;
};

// A node whose outline is a polygon through its vertices.
class TPolygonalNode : public TGraphNode {
public:
    const TPoints &Vertices() const { return vertices; }
    void Prepare() override;
    void ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const override;

protected:
    using TGraphNode::TGraphNode;
    virtual void ComputeVertices(const GraphRect &bounds, TPoints &points) const = 0;
    void BoundsChanged(int dx, int dy, int dw, int dh) override;
    QRegion CreateShapeRegion() const override;
    void PaintShape(QPainter &canvas) override;
    void ComputeCenter(QPoint &p) const override;

private:
    TPoints vertices;
};

} // namespace workstation
