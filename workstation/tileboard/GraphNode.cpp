/*
 * Holds the geometry, painting, hit testing and stream record of a board node. Outside stream
 * reading, bounds changes go through SetBounds: CanMoveResize adjusts the request, the fields are
 * stored, BoundsChanged refreshes the shape region, and the board is told last. While a node is
 * being read, the position and size setters write the fields directly, so Prepare must build the
 * region before it is used. Painting relies on the caption and rectangle that LayoutText left
 * behind, and the mouse methods all work from the code HitCode returns. TPolygonalNode supplies
 * the shape from a list of vertices that it keeps in step with the bounds.
 */
#include "GraphNode.h"

#include "TileTexts.h"

#include "GraphColor.h"
#include "GraphErrors.h"
#include "GraphText.h"
#include "HotelRoom.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace workstation {

namespace {

QString forDrawing(const QString &text)
{
    QString s = text;
    // The pair goes first: replacing lone carriage returns before it would turn one line break
    // into two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// Centre is also the result for a value outside the enum, because the switch has no default.
int horizontalFlag(TAlignment a)
{
    switch (a) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

// The order left, top, right, bottom is the one ReadProperty takes the four values back in.
QVariantList marginsValue(const GraphRect &m)
{
    return {m.left, m.top, m.right, m.bottom};
}

} // namespace

// The node starts with zero size and an empty region; the region gets its shape from the first
// size change or from Prepare.
TGraphNode::TGraphNode(THotelRoom *owner)
    : TGraphObject(owner)
    , rightTopTextColor(colorFromBgr(bgr::Blue))
    , leftTopTextColor(colorFromBgr(bgr::Black))
{
}

// Link classes are refused before anything is constructed, which is what lets the static_cast
// below hold. The bounds are set through SetBoundsRect, so the board may adjust them and the
// returned node need not have exactly the requested rectangle.
TGraphNode *TGraphNode::CreateNew(const TGraphObjectClass &cls, THotelRoom *owner, const GraphRect &bounds)
{
    if (cls.isLink)
        throw EGraphError(QStringLiteral("%1 is not a node class").arg(QLatin1String(cls.name)));
    auto *node = static_cast<TGraphNode *>(cls.construct(owner));
    // The node is still owned here, so a throw from either step destroys it before the exception
    // goes on to the caller.
    try {
        node->SetBoundsRect(bounds);
        node->AfterConstruction();
    } catch (...) {
        node->DestroyUnattached();
        throw;
    }
    return node;
}

// ---- position and size --------------------------------------------------------------------

void TGraphNode::SetLeft(int value)
{
    // During reading the other bounds may not have arrived yet, and SetBounds would fit a
    // half-read rectangle to the limits. The raw value is stored instead, without notification.
    // The other three setters follow the same rule.
    if (States() & stReading)
        left = value;
    else if (value != left)
        SetBounds(value, top, width, height);
}

void TGraphNode::SetTop(int value)
{
    if (States() & stReading)
        top = value;
    else if (value != top)
        SetBounds(left, value, width, height);
}

void TGraphNode::SetWidth(int value)
{
    if (States() & stReading)
        width = value;
    else if (value != width)
        SetBounds(left, top, value, height);
}

void TGraphNode::SetHeight(int value)
{
    if (States() & stReading)
        height = value;
    else if (value != height)
        SetBounds(left, top, width, value);
}

// All six arguments are results as well as inputs: the caller must use the values as they stand on
// return. The minimum size is applied before the limits, so the edge tests below see the enlarged
// size.
void TGraphNode::CanMoveResize(int &newLeft, int &newTop, int &newWidth, int &newHeight, bool &canMove,
                               bool &canResize)
{
    canMove = nodeOptions & gnoMovable;
    canResize = nodeOptions & gnoResizable;
    const THotelRoom *board = Owner();
    const int minSize = board->MinNodeSize();
    newWidth = std::max(newWidth, minSize);
    newHeight = std::max(newHeight, minSize);
    const GraphRect &limits = board->GraphConstraints().BoundsRect();
    newLeft = std::max(newLeft, limits.left);
    newTop = std::max(newTop, limits.top);
    // An unchanged width means a move, so the node is pushed back whole; a changed width means a
    // resize, so the excess is cut off. With a right limit of 1000, a node 100 wide asked to go to
    // 950 lands at 900, while one being widened from 50 to 100 at 950 keeps its left edge and gets
    // width 50. The 64-bit sum keeps a large left plus width from overflowing.
    if (qint64(newLeft) + newWidth > limits.right) {
        if (newWidth == width)
            newLeft = limits.right - newWidth;
        else
            newWidth = limits.right - newLeft;
    }
    if (qint64(newTop) + newHeight > limits.bottom) {
        if (newHeight == height)
            newTop = limits.bottom - newHeight;
        else
            newHeight = limits.bottom - newTop;
    }
    // The board has the last word: it can change the numbers and both permissions, and SetBounds
    // does not fit the result to the limits again.
    Owner()->DoCanMoveResizeNode(this, newLeft, newTop, newWidth, newHeight, canMove, canResize);
}

// Position and size are granted separately, so a node that may move but not resize takes the new
// position and keeps its old size. Callers that need the real outcome must read the fields
// afterwards, as DragByCode does.
void TGraphNode::SetBounds(int newLeft, int newTop, int newWidth, int newHeight)
{
    bool canMove = false, canResize = false;
    CanMoveResize(newLeft, newTop, newWidth, newHeight, canMove, canResize);
    if (!canMove && !canResize)
        return;
    int dx = 0, dy = 0, dw = 0, dh = 0;
    if (canMove) {
        dx = newLeft - left;
        dy = newTop - top;
        left = newLeft;
        top = newTop;
    }
    if (canResize) {
        dw = newWidth - width;
        dh = newHeight - height;
        width = newWidth;
        height = newHeight;
    }
    // Nothing moved, so neither the region nor the board is troubled. This also covers requests
    // that the limits turned back into the present bounds.
    if (dx == 0 && dy == 0 && dw == 0 && dh == 0)
        return;
    // The fields must already hold the new bounds here, because the shape region is computed from
    // them.
    BoundsChanged(dx, dy, dw, dh);
    Owner()->DoNodeMoveResize(this);
}

void TGraphNode::SetBoundsRect(const GraphRect &r)
{
    // Right and bottom are exclusive edges: a rectangle from 10 to 110 gives width 100, and
    // GetBoundsRect turns it back into 10 and 110.
    SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TGraphNode::GetBoundsRect(GraphRect &r) const
{
    r = GraphRect(left, top, left + width, top + height);
}

void TGraphNode::MoveBy(int dx, int dy)
{
    // The shift can come out smaller than asked, or not happen at all, since the limits and
    // permissions apply here too.
    SetBounds(left + dx, top + dy, width, height);
}

void TGraphNode::BoundsChanged(int dx, int dy, int dw, int dh)
{
    // A new size needs a newly built shape, while a pure move can shift the existing region, which
    // is cheaper.
    if (dw != 0 || dh != 0)
        region = CreateShapeRegion();
    else
        region.translate(dx, dy);
    TGraphObject::BoundsChanged(dx, dy, dw, dh);
}

void TGraphNode::Prepare()
{
    // The reading setters leave the region untouched, so it is built here from the final bounds.
    region = CreateShapeRegion();
    TGraphObject::Prepare();
}

// ---- other properties ---------------------------------------------------------------------

void TGraphNode::SetAlignment(TAlignment value)
{
    if (alignment == value)
        return;
    alignment = value;
    // The alignment decides where LayoutText puts the caption, so chText is flagged as well; the
    // picture and option setters leave it out. Layout and margin need it for the same reason.
    Changed(chAppearance | chData | chText);
}

void TGraphNode::SetLayout(TTextLayout value)
{
    if (layout == value)
        return;
    layout = value;
    Changed(chAppearance | chData | chText);
}

void TGraphNode::SetMargin(int value)
{
    if (margin == value)
        return;
    margin = value;
    Changed(chAppearance | chData | chText);
}

void TGraphNode::SetNodeOptions(TGraphNodeOptions value)
{
    // Unknown bits are dropped before the comparison, so 15 becomes 7 and does not count as a
    // change on a node that already has every option.
    value &= AllNodeOptions;
    if (nodeOptions == value)
        return;
    nodeOptions = value;
    Changed(chAppearance | chData);
}

void TGraphNode::SetBackground(const QImage &picture)
{
    // The test is for the same object, not for equal pixels: another image with identical content
    // is still stored and reported as a change.
    if (&picture == &background)
        return;
    background = picture;
    Changed(chAppearance | chData);
}

void TGraphNode::SetBackground1(const QImage &picture)
{
    if (&picture == &background1)
        return;
    background1 = picture;
    Changed(chAppearance | chData);
}

void TGraphNode::SetBackgroundMargins(const GraphRect &margins)
{
    if (backgroundMargins == margins)
        return;
    backgroundMargins = margins;
    Changed(chAppearance | chData);
}

void TGraphNode::SetBackground1Margins(const GraphRect &margins)
{
    if (background1Margins == margins)
        return;
    background1Margins = margins;
    Changed(chAppearance | chData);
}

// The update scope spans the whole copy, base part included. A source that is not a node gives
// only what the base class copies. The hidden bill fields and the two corner text colours are not
// taken over.
void TGraphNode::Assign(const TGraphObject *source)
{
    TUpdateScope<TGraphObject> batch(*this);
    TGraphObject::Assign(source);
    if (const auto *node = dynamic_cast<const TGraphNode *>(source)) {
        SetBackground(node->background);
        SetBackground1(node->background1);
        SetAlignment(node->alignment);
        SetLayout(node->layout);
        SetMargin(node->margin);
        SetNodeOptions(node->nodeOptions);
        SetBackgroundMargins(node->backgroundMargins);
        SetBackground1Margins(node->background1Margins);
        // The bounds come after the options because SetBounds consults them: the permissions
        // copied from the source, together with the board's answer, decide whether the position
        // and size are accepted. The limits are those of this node's own board.
        SetBounds(node->left, node->top, node->width, node->height);
    }
}

// ---- caption ------------------------------------------------------------------------------

int TGraphNode::PenAllowance() const
{
    // A pen inside the frame takes its full width from the interior, otherwise only its inner half
    // does: a width of 5 costs 5 or 2 pixels.
    return Pen().insideFrame ? Pen().width : Pen().width / 2;
}

// For a tile at (10, 20) sized 100 by 60, margin 8 and an inside pen of width 1 give an inset of 9
// and an area from (19, 29) to (101, 71). A tile smaller than twice the inset yields edges that
// cross, as no check is made here.
void TGraphNode::GetTextArea(GraphRect &r) const
{
    const int inset = margin + PenAllowance();
    r = GraphRect(left + inset, top + inset, left + width - inset, top + height - inset);
}

// Sets both the rectangle and the shown text, which PaintTexts later draws together. An empty
// caption leaves both empty, so no text from an earlier layout survives.
void TGraphNode::LayoutText(GraphRect &r)
{
    SetShownText(QString());
    if (Text().isEmpty()) {
        r = GraphRect();
        return;
    }
    GraphRect area;
    GetTextArea(area);
    // The work is done relative to the tile's corner; the final translation adds left and top
    // back.
    area = area.translated(-left, -top);
    const text::FittedText &fitted = Owner()->FitCaption(Font(), Text(), QSize(area.width(), area.height()));
    SetShownText(fitted.shown);
    const int textWidth = fitted.width, textHeight = fitted.height;
    r = area;
    // The box is no larger than the area, even if the fitted text is, so the shifts below cannot
    // be negative when the area itself is valid. For an area from 8 to 92 and a text 40 wide, the
    // box is 8 to 48 and centring shifts it by 22 to 30 to 70.
    r.right = std::min(r.left + textWidth, area.right);
    r.bottom = std::min(r.top + textHeight, area.bottom);
    int hShift = 0, vShift = 0;
    if (alignment == taRightJustify)
        hShift = area.right - r.right;
    else if (alignment == taCenter)
        hShift = (area.right - r.right) / 2;
    if (layout == tlBottom)
        vShift = area.bottom - r.bottom;
    else if (layout == tlCenter)
        vShift = (area.bottom - r.bottom) / 2;
    r = r.translated(left + hShift, top + vShift);
}

bool TGraphNode::PlaceText(bool recalc, int dx, int dy)
{
    // A pure move keeps the fitted text and shifts its box, which saves measuring the caption
    // again.
    if (recalc)
        LayoutText(textRect);
    else
        textRect = textRect.translated(dx, dy);
    return true;
}

// ---- painting -----------------------------------------------------------------------------

void TGraphNode::ComputeVisualRect(GraphRect &r) const
{
    GetBoundsRect(r);
    // A pen that is not inside the frame straddles the outline, so half its width lies outside the
    // bounds and must count as painted area.
    if (!Pen().insideFrame)
        r = r.grown(Pen().width / 2);
}

void TGraphNode::PaintBody(QPainter &canvas)
{
    // The shape's fill would cover the pictures if it were painted after them.
    PaintShape(canvas);
    if (nodeOptions & gnoShowBackground)
        PaintPictures(canvas);
}

void TGraphNode::PaintPictures(QPainter &canvas)
{
    // The second picture is drawn over the first where they overlap.
    paintPicture(canvas, background, backgroundMargins);
    paintPicture(canvas, background1, background1Margins);
}

void TGraphNode::paintPicture(QPainter &canvas, const QImage &picture, const GraphRect &m)
{
    if (picture.isNull())
        return;
    // Margins are percentages of the tile's size. QRect built from two points includes its last
    // pixel, hence the minus one: for width 200 at left 0 with margins of 10 on both sides, the
    // picture covers columns 20 to 179, which is 160 pixels.
    const QRect destination(QPoint(left + geometry::MulDiv(width, m.left, 100), top + geometry::MulDiv(height, m.top, 100)),
                            QPoint(left + width - geometry::MulDiv(width, m.right, 100) - 1,
                                   top + height - geometry::MulDiv(height, m.bottom, 100) - 1));
    canvas.save();
    // The picture never leaves the shape.
    canvas.setClipRegion(region, Qt::IntersectClip);
    canvas.drawImage(destination, picture);
    canvas.restore();
    // The picture may have covered the inner part of the outline, so the shape is drawn once more
    // with no fill. The painter state was already restored above, so the brush is saved and put
    // back by hand.
    QBrush clear = canvas.brush();
    canvas.setBrush(Qt::NoBrush);
    PaintShape(canvas);
    canvas.setBrush(clear);
}

// Draws the caption first, then the code at the top left, the name at the top right and the two
// bottom texts. The order matters for the top line, since the name is placed according to where
// the code was actually drawn.
void TGraphNode::PaintTexts(QPainter &canvas)
{
    // Without a caption the corner texts take their far edges from the tile's text area, so
    // they stay on the tile rather than ending at the board's origin.
    GraphRect reference = textRect;
    if (Text().isEmpty())
        GetTextArea(reference);
    const int L = left, T = top, W = width, H = height;
    const int flags = horizontalFlag(alignment) | Qt::AlignTop | Qt::TextDontClip;
    // One copy of the painter's font is shared by both lambdas, and its bold setting carries over
    // from call to call, so each call sets it explicitly.
    QFont canvasFont = canvas.font();
    auto drawText = [&](const QString &s, const QRectF &r, bool bold, const QColor &c) {
        if (s.isEmpty())
            return;
        canvasFont.setBold(bold);
        canvas.setFont(canvasFont);
        canvas.setPen(c);
        canvas.drawText(r, flags, forDrawing(s));
    };
    auto rect = [](int l, int t, int r, int b) { return QRectF(l, t, r - l, b - t); };
    drawText(ShownText(), rect(textRect.left, textRect.top, textRect.right, textRect.bottom), Font().bold(), FontColor());
    // The corner texts keep the places their rectangles give them, moved inside the tile where a
    // place would run over its edge (beside a short caption the code's rectangle centres the
    // code partly left of the tile).
    const QRectF tileArea = rect(L + 2, T, L + W - 2, T + H);
    // The text is measured first with its normal alignment, then the measured box is moved into
    // the tile. The returned box is where the text really went, or an empty one if there was
    // nothing to draw.
    auto drawCorner = [&](const QString &s, const QRectF &area, bool bold, const QColor &c) {
        if (s.isEmpty())
            return QRectF();
        canvasFont.setBold(bold);
        canvas.setFont(canvasFont);
        canvas.setPen(c);
        const QString shown = forDrawing(s);
        const QRectF drawn = tiles::keptInside(QFontMetricsF(canvasFont).boundingRect(area, flags, shown), tileArea);
        // The box already contains the horizontal placement, so the text is drawn from its left
        // edge instead of being aligned a second time.
        canvas.drawText(drawn, (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft, shown);
        return drawn;
    };
    // The rectangle starts outside the tile: for a width of 90 its left edge is L - 21. With
    // centred text this pulls the code towards the left corner; its right edge follows the
    // caption.
    const QRectF codeDrawn = drawCorner(LeftTopText(), rect(L - W / 3 + 9, T + 2, reference.right, reference.bottom), true,
                                        leftTopTextColor);
    // The name gives way to the code on the top line, never running over it.
    QFont plain = canvasFont;
    // Drawing the code may have left the shared font bold, and the name is measured and drawn
    // without it.
    plain.setBold(false);
    const tiles::CornerText name = tiles::nameBesideCode(codeDrawn, rect(reference.left, T + 2, reference.right, reference.bottom), flags,
                                                         forDrawing(RightTopText()), plain, tileArea);
    if (!name.text.isEmpty()) {
        canvas.setFont(name.font);
        canvas.setPen(rightTopTextColor);
        canvas.drawText(name.rect, name.flags, name.text);
    }
    const QColor blue = colorFromBgr(bgr::Blue);
    drawCorner(LeftBottomText(), rect(L - W / 3 - 2, T + H - 15, reference.right, reference.bottom), false, blue);
    // For a tile at 0 with width 90 and a caption ending at 60, this rectangle runs from 104 back
    // to 60, so its left edge lies beyond its right one. The midpoint, 82, is near the right side
    // of the tile.
    drawCorner(RightBottomText(), rect(L + W + W / 3 - 16, T + H - 15, reference.right, reference.bottom), false, blue);
}

// The order is part of the contract: HitCode pairs each index with a handle code, so both lists
// must change together. Corners take 0 to 3, then come bottom, right, left and top middles.
QVector<QPoint> TGraphNode::HandlePoints() const
{
    const int R = left + width, B = top + height, cx = left + width / 2, cy = top + height / 2;
    return {{left, top}, {R, top}, {left, B}, {R, B}, {cx, B}, {R, cy}, {left, cy}, {cx, top}};
}

void TGraphNode::PaintHandles(QPainter &canvas)
{
    // Handles are painted even when resizing is barred; the flag only tells PaintHandle which
    // state to show.
    const bool enabled = !Owner()->LockNodes() && (nodeOptions & gnoResizable);
    for (const QPoint &p : HandlePoints())
        PaintHandle(canvas, p, enabled);
}

void TGraphNode::PaintOutline(QPainter &canvas)
{
    PaintShape(canvas);
}

// ---- hit testing and dragging -------------------------------------------------------------

THitCode TGraphNode::HitCode(QPoint p) const
{
    // Handles count only on a selected node, and they win over the body and caption beneath them.
    // On a tile so small that handle squares overlap, the first match in the table decides, so the
    // bottom right corner comes out ahead.
    if (Selected()) {
        const int d = HitTolerance();
        const QVector<QPoint> h = HandlePoints();
        // Order of testing: corners from the bottom right, then the side middles.
        const std::pair<int, THitCode> order[] = {{3, ht::BottomRight}, {2, ht::BottomLeft}, {1, ht::TopRight},
                                                  {0, ht::TopLeft},     {4, ht::Bottom},     {5, ht::Right},
                                                  {6, ht::Left},        {7, ht::Top}};
        for (const auto &[index, code] : order)
            if (geometry::SquareAround(h[index], d).contains(p))
                return code;
    }
    // Body and caption are combined as bits, so a point on the caption inside the shape yields
    // both. Callers that compare whole codes need a case for the combination.
    THitCode code = ht::None;
    if (region.contains(p))
        code |= ht::Body;
    if ((Options() & goShowCaption) && textRect.contains(p))
        code |= ht::Caption;
    return code;
}

bool TGraphNode::isResizable() const
{
    return (nodeOptions & gnoResizable) && !IsLocked();
}

bool TGraphNode::isMovable() const
{
    return (nodeOptions & gnoMovable) && !IsLocked();
}

// The switch compares whole codes, which is why body with caption has its own case. A node that
// cannot be resized or moved shows the pointing hand, and a code not listed falls back to the
// board's cursor.
Qt::CursorShape TGraphNode::CursorFor(THitCode code) const
{
    switch (code) {
    case ht::Left:
    case ht::Right:
        return isResizable() ? Qt::SizeHorCursor : Qt::PointingHandCursor;
    case ht::Top:
    case ht::Bottom:
        return isResizable() ? Qt::SizeVerCursor : Qt::PointingHandCursor;
    case ht::TopLeft:
    case ht::BottomRight:
        return isResizable() ? Qt::SizeFDiagCursor : Qt::PointingHandCursor;
    case ht::TopRight:
    case ht::BottomLeft:
        return isResizable() ? Qt::SizeBDiagCursor : Qt::PointingHandCursor;
    case ht::Body:
    case ht::Caption:
    case ht::Body | ht::Caption:
        return isMovable() ? Qt::SizeAllCursor : Qt::PointingHandCursor;
    default:
        return Owner()->BoardCursor();
    }
}

unsigned TGraphNode::MovingSides(THitCode code) const
{
    constexpr THitCode handled = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024;
    if (!(code & handled))
        return 0;
    unsigned sides = 0;
    // Body and caption appear in all four tests because a move shifts every side, giving 15. The
    // top left handle gives left and top, 1 + 2 = 3.
    if (code & (ht::Left | ht::TopLeft | ht::BottomLeft | ht::Body | ht::Caption))
        sides |= msLeft;
    if (code & (ht::Top | ht::TopLeft | ht::TopRight | ht::Body | ht::Caption))
        sides |= msTop;
    if (code & (ht::Right | ht::TopRight | ht::BottomRight | ht::Body | ht::Caption))
        sides |= msRight;
    if (code & (ht::Bottom | ht::BottomLeft | ht::BottomRight | ht::Body | ht::Caption))
        sides |= msBottom;
    return sides;
}

// The result tells whether the code was one this node may act on, not whether the bounds changed:
// a drag stopped by the limits still returns true.
bool TGraphNode::DragByCode(THitCode code, int dx, int dy)
{
    // This range test depends on the handle codes lying between Left and BottomRight in value.
    const bool isHandle = code >= ht::Left && code <= ht::BottomRight;
    const bool isBody = code == ht::Body || code == ht::Caption || code == (ht::Body | ht::Caption);
    if (!isHandle && !isBody)
        return false;
    if ((isHandle && !(nodeOptions & gnoResizable)) || (isBody && !(nodeOptions & gnoMovable)))
        return false;
    // The starting bounds are kept because the first SetBounds overwrites the fields, and the
    // second call needs the old right and bottom edges.
    const int L = left, T = top, W = width, H = height;
    switch (code) {
    case ht::Left:
        // Resizing comes first, then the position is worked out from the width actually granted,
        // so the right edge stays put. With left 100, width 80, minimum size 20 and a drag of 70,
        // the request for 10 gives 20, and left becomes 100 + 80 - 20 = 160; the right edge is
        // still 180. The other cases that drag a left or top side use the same two steps.
        SetBounds(L, T, W - dx, H);
        SetBounds(L + W - width, T, width, height);
        break;
    case ht::Top:
        SetBounds(L, T, W, H - dy);
        SetBounds(L, T + H - height, width, height);
        break;
    case ht::Right:
        // The fixed edges here are left and top, so one call is enough.
        SetBounds(L, T, W + dx, H);
        break;
    case ht::Bottom:
        SetBounds(L, T, W, H + dy);
        break;
    case ht::TopLeft:
        SetBounds(L, T, W - dx, H - dy);
        SetBounds(L + W - width, T + H - height, width, height);
        break;
    case ht::TopRight:
        SetBounds(L, T, W + dx, H - dy);
        SetBounds(L, T + H - height, width, height);
        break;
    case ht::BottomLeft:
        SetBounds(L, T, W - dx, H + dy);
        SetBounds(L + W - width, T, width, height);
        break;
    case ht::BottomRight:
        SetBounds(L, T, W + dx, H + dy);
        break;
    default:
        // Body and caption drags pass the size unchanged, so at the right or bottom limit the node
        // is shifted back and not trimmed.
        SetBounds(L + dx, T + dy, W, H);
        break;
    }
    return true;
}

void TGraphNode::SnapDragOffset(THitCode code, int &dx, int &dy)
{
    constexpr THitCode handled = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024;
    if (!(code & handled))
        return;
    // The point to snap is a corner on the moving side, so that this side lands on the snap
    // position. For a tile at (10, 20) sized 100 by 60, the bottom right handle uses (110, 80); a
    // body drag uses (10, 20).
    QPoint reference(left, top);
    if (code == ht::Right || code == ht::TopRight || code == ht::BottomRight)
        reference.setX(left + width);
    if (code == ht::Bottom || code == ht::BottomLeft || code == ht::BottomRight)
        reference.setY(top + height);
    Owner()->SnapOffset(reference, dx, dy);
}

bool TGraphNode::JoinDrag(THitCode code)
{
    constexpr THitCode handled = 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024;
    if (!(code & handled))
        return false;
    return TGraphObject::JoinDrag(code);
}

bool TGraphNode::TouchesRect(const GraphRect &r) const
{
    // A selected node is left to the base test. Otherwise the real shape is compared, not its
    // bounding box, and a hidden node counts only while the board shows hidden objects.
    if (Selected())
        return TGraphObject::TouchesRect(r);
    if ((!Visible() && !Owner()->ShowHiddenObjects()) || (States() & stDestroying))
        return false;
    return region.intersects(r.toQRect());
}

// ---- centre and anchoring -----------------------------------------------------------------

void TGraphNode::ComputeCenter(QPoint &p) const
{
    p = QPoint(left + width / 2, top + height / 2);
}

void TGraphNode::GetCenter(QPoint &p) const
{
    // Goes through the virtual method, so a polygon's own centre reaches callers such as
    // AnchorToward.
    ComputeCenter(p);
}

void TGraphNode::AnchorToward(QPoint reference, QPoint &p) const
{
    // The centre is the fallback result: it stays when the reference lies inside the shape or the
    // line yields no crossing.
    GetCenter(p);
    if (region.contains(reference))
        return;
    TPoints crossings;
    // The line runs from the reference through the centre and can cut the outline more than once;
    // the crossing nearest the reference is the side facing it. For a rectangle from (0, 0) to
    // (100, 60) and a reference at (200, 30), the cuts are near x = 0 and x = 100, and the latter
    // wins.
    ShapeCrossings(reference, crossings, geometry::DirectionAngle(reference, p));
    QPoint nearest;
    if (geometry::NearestPointIndex(crossings, reference, nearest) >= 0)
        p = nearest;
}

// ---- stream record ------------------------------------------------------------------------

void TGraphNode::WriteProperties(TGraphPropertyWriter &w) const
{
    TGraphObject::WriteProperties(w);
    w.Write(QStringLiteral("Left"), left);
    w.Write(QStringLiteral("Top"), top);
    w.Write(QStringLiteral("Width"), width);
    w.Write(QStringLiteral("Height"), height);
    // From here on values are written only when they differ from the defaults in the class
    // declaration. A reader takes a missing entry as the default, so changing a default means
    // changing its test here and alters how existing records load.
    if (alignment != taCenter)
        w.Write(QStringLiteral("Alignment"), int(alignment));
    if (layout != tlCenter)
        w.Write(QStringLiteral("Layout"), int(layout));
    if (margin != 8)
        w.Write(QStringLiteral("Margin"), margin);
    if (!background.isNull())
        w.Write(QStringLiteral("Background"), background);
    if (!background1.isNull())
        w.Write(QStringLiteral("Background1"), background1);
    if (nodeOptions != AllNodeOptions)
        w.Write(QStringLiteral("NodeOptions"), nodeOptions);
    WriteCustomData(w);
    if (backgroundMargins != GraphRect())
        w.Write(QStringLiteral("BackgroundMargins"), marginsValue(backgroundMargins));
}

bool TGraphNode::ReadProperty(const QString &name, const QVariant &value)
{
    // Names not known here go to the base class. Alignment and layout numbers are clamped to 0 to
    // 2 before the cast, so a stored 7 becomes 2 and the enum never holds a value outside its
    // list.
    if (name == u"Left")
        SetLeft(CheckedCoordinate(value));
    else if (name == u"Top")
        SetTop(CheckedCoordinate(value));
    else if (name == u"Width")
        SetWidth(CheckedCoordinate(value, true));
    else if (name == u"Height")
        SetHeight(CheckedCoordinate(value, true));
    else if (name == u"Margin")
        SetMargin(CheckedCoordinate(value));
    else if (name == u"Alignment")
        SetAlignment(TAlignment(std::clamp(value.toInt(), 0, 2)));
    else if (name == u"Layout")
        SetLayout(TTextLayout(std::clamp(value.toInt(), 0, 2)));
    else if (name == u"Background")
        SetBackground(value.value<QImage>());
    else if (name == u"Background1")
        SetBackground1(value.value<QImage>());
    else if (name == u"NodeOptions")
        SetNodeOptions(value.toUInt());
    else if (name == u"BackgroundMargins") {
        const QVariantList m = value.toList();
        // A list of any other length is rejected before an element is read, and the margins stay
        // as they were.
        if (m.size() != 4)
            return false;
        SetBackgroundMargins(GraphRect(CheckedCoordinate(m[0]), CheckedCoordinate(m[1]), CheckedCoordinate(m[2]),
                                       CheckedCoordinate(m[3])));
    } else
        return TGraphObject::ReadProperty(name, value);
    return true;
}

// ---- polygons -----------------------------------------------------------------------------

void TPolygonalNode::Prepare()
{
    // The vertices are filled before the base step so that they match the bounds for painting,
    // crossings and the centre, which read the stored list.
    ComputeVertices(BoundsRect(), vertices);
    TGraphNode::Prepare();
}

void TPolygonalNode::BoundsChanged(int dx, int dy, int dw, int dh)
{
    // The stored points follow the bounds the same way the region does: recomputed for a new size,
    // shifted for a move.
    if (dw != 0 || dh != 0)
        ComputeVertices(BoundsRect(), vertices);
    else
        geometry::ShiftPoints(vertices, dx, dy);
    TGraphNode::BoundsChanged(dx, dy, dw, dh);
}

void TPolygonalNode::ShapeCrossings(QPoint linePoint, TPoints &points, double angle) const
{
    // Works on the stored vertices, so Prepare or a size change must have filled them first.
    geometry::LinePolygonCrossings(linePoint, vertices, points, angle);
}

QRegion TPolygonalNode::CreateShapeRegion() const
{
    TPoints points;
    // The points are computed afresh from the bounds, so the region does not depend on whether the
    // stored vertices are current. Winding fill keeps areas that the outline encircles more than
    // once in the same direction inside the region.
    ComputeVertices(BoundsRect(), points);
    return QRegion(QPolygon(points), Qt::WindingFill);
}

void TPolygonalNode::PaintShape(QPainter &canvas)
{
    canvas.drawPolygon(QPolygon(vertices));
}

void TPolygonalNode::ComputeCenter(QPoint &p) const
{
    // Taken from the vertices rather than the bounding box, so an uneven polygon can have its
    // centre away from the middle of its bounds.
    p = geometry::MeanPoint(vertices);
}

} // namespace workstation
