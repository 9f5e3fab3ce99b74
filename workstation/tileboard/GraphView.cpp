/*
 * Keeps the board's two scroll bars, the area its objects may lie in, and a guard for a painter's
 * drawing state. A bar holds its own range, position and limit and passes them to the toolkit's
 * bar through the board. A new range goes back to the board's UpdateScrollBars, which calls Update
 * on both bars, since showing one takes room from the other. Changed bounds make the board work
 * out its extent again, which ends in SetRange.
 */
#include "GraphView.h"

#include "GraphColor.h"
#include "HotelRoom.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <climits>
#include <cmath>

namespace workstation {

// ---- scroll bars --------------------------------------------------------------------------

TGraphScrollBar::TGraphScrollBar(THotelRoom *owner, Qt::Orientation kind)
    : owner(owner)
    , kind(kind)
    , color(colorFromBgr(bgr::ButtonHighlight))
{
}

QScrollBar *TGraphScrollBar::bar() const
{
    return kind == Qt::Horizontal ? owner->horizontalScrollBar() : owner->verticalScrollBar();
}

int TGraphScrollBar::otherBarThickness() const
{
    return owner->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, owner);
}

void TGraphScrollBar::SetPosition(int value)
{
    value = std::clamp(value, 0, positionLimit);
    if (value != position) {
        // Contents move against the position: going from 100 to 130 gives a delta of -30, which
        // scrolls the picture left or up.
        const int delta = position - value;
        position = value;
        owner->ScrollContents(kind == Qt::Horizontal ? delta : 0, kind == Qt::Vertical ? delta : 0);
    }
    // Runs even when the position stayed, because a request cut by the clamp can leave the toolkit
    // bar showing another value.
    owner->SyncToolkitBar(kind, position);
}

void TGraphScrollBar::SetRange(int value)
{
    value = std::max(0, value);
    if (value == range)
        return;
    range = value;
    owner->UpdateScrollBars();
}

void TGraphScrollBar::SetButtonSize(int value)
{
    buttonSize = std::max(0, value);
    lookChanged = true;
    owner->UpdateScrollBars();
}

void TGraphScrollBar::SetColor(const QColor &value)
{
    color = value;
    parentColor = false;
    lookChanged = true;
    owner->UpdateScrollBars();
}

void TGraphScrollBar::SetParentColor(bool value)
{
    parentColor = value;
    if (value && color != colorFromBgr(bgr::ButtonHighlight)) {
        SetColor(colorFromBgr(bgr::ButtonHighlight));
        // SetColor cleared the flag, so it is set again.
        parentColor = true;
    }
}

void TGraphScrollBar::SetIncrement(int value)
{
    increment = std::clamp(value, 1, 32767);
    bar()->setSingleStep(increment);
}

void TGraphScrollBar::SetSize(int value)
{
    size = std::max(0, value);
    lookChanged = true;
    owner->UpdateScrollBars();
}

void TGraphScrollBar::SetStyle(TScrollBarStyle value)
{
    style = value;
    lookChanged = true;
    owner->UpdateScrollBars();
}

void TGraphScrollBar::SetThumbSize(int value)
{
    thumbSize = std::max(0, value);
    lookChanged = true;
    owner->UpdateScrollBars();
}

void TGraphScrollBar::SetTracking(bool value)
{
    tracking = value;
    bar()->setTracking(value);
}

void TGraphScrollBar::SetVisible(bool value)
{
    visible = value;
    if (kind == Qt::Horizontal)
        owner->setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    else
        owner->setVerticalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    owner->UpdateScrollBars();
}

// Gives the client size along this bar, corrected for the bar across it. With controlSB the raw
// size is returned. For a framed board, a client width of 400 and a 17 pixel bar, assuming a bar
// that does not show yet gives 384, and not assuming one that does show gives 416.
int TGraphScrollBar::VisibleSize(bool controlSB, bool assumeSB) const
{
    const QSize client = owner->viewport()->size();
    int result = kind == Qt::Vertical ? client.height() : client.width();
    if (controlSB)
        return result;
    const TGraphScrollBar &other = kind == Qt::Vertical ? owner->HorzScrollBar() : owner->VertScrollBar();
    const int border = owner->frameWidth() > 0 ? 1 : 0;
    if (assumeSB && !other.IsShowing())
        result -= otherBarThickness() - border;
    else if (!assumeSB && other.IsShowing())
        result += otherBarThickness() - border;
    return result;
}

bool TGraphScrollBar::IsShowing() const
{
    return visible && bar()->isVisibleTo(owner);
}

void TGraphScrollBar::applyLook()
{
    // The toolkit draws its own bars: the look settings are kept as stored values.
    lookChanged = false;
}

// The order matters: the limit is worked out first, the toolkit bar gets its range next, and
// SetPosition then pulls a position beyond the new limit back into it. A hidden bar has limit 0
// and so returns to the start.
void TGraphScrollBar::Update(bool controlSB, bool assumeSB)
{
    const int visibleSize = VisibleSize(controlSB, assumeSB);
    positionLimit = visible ? std::max(0, range - visibleSize) : 0;
    owner->ConfigureToolkitBar(kind, positionLimit, std::max(1, visibleSize));
    if (lookChanged)
        applyLook();
    SetPosition(position);
    // A visible size of 400 makes a page of 360, and a smooth bar then takes a line of 36.
    pageIncrement = std::max(0, VisibleSize(true, false)) * 9 / 10;
    if (smooth)
        increment = std::max(1, pageIncrement / 10);
    bar()->setSingleStep(increment);
}

QVector<int> TGraphScrollBar::SmoothSteps(TScrollCode code) const
{
    const bool line = code == scLineUp || code == scLineDown;
    const int total = line ? increment : pageIncrement;
    const int parts = line ? 4 : 12;
    const int sign = (code == scLineUp || code == scPageUp) ? -1 : 1;
    // Whole parts first, then the remainder: a line of 11 gives 2, 2, 2, 2, 3. A total below the
    // number of parts leaves zeros here, which are dropped further down, so a line of 3 is one
    // move of 3.
    QVector<int> steps(parts, sign * (total / parts));
    if (total % parts >= 1)
        steps.append(sign * (total % parts));
    steps.removeAll(0);
    return steps;
}

void TGraphScrollBar::ScrollMessage(TScrollCode code, int pos)
{
    if (!visible)
        return;
    const bool stepCode = code == scLineUp || code == scLineDown || code == scPageUp || code == scPageDown;
    if (smooth && stepCode) {
        owner->StartSmoothScroll(kind, SmoothSteps(code));
        return;
    }
    switch (code) {
    case scLineUp:
        SetPosition(position - increment);
        break;
    case scLineDown:
        SetPosition(position + increment);
        break;
    case scPageUp:
        SetPosition(position - VisibleSize(true, false));
        break;
    case scPageDown:
        SetPosition(position + VisibleSize(true, false));
        break;
    case scPosition:
        SetPosition(pos);
        break;
    case scTrack:
        if (tracking)
            SetPosition(pos);
        break;
    case scTop:
        SetPosition(0);
        break;
    case scBottom:
        SetPosition(positionLimit);
        break;
    case scEndScroll:
        break;
    }
    owner->InvalidateBoard();
}

void TGraphScrollBar::CalcExtent()
{
    const bool horizontal = kind == Qt::Horizontal;
    qint64 extent;
    if (owner->FixedScrollBars()) {
        extent = horizontal ? owner->GraphConstraints().MaxRight() : owner->GraphConstraints().MaxBottom();
    } else {
        // Starting at 1 keeps objects that lie wholly at negative coordinates from giving a
        // negative extent.
        extent = 1;
        if (owner->RubberBandActive()) {
            const GraphRect band = owner->RubberBandRect();
            extent = std::max<qint64>(extent, horizontal ? band.right : band.bottom);
        }
        const GraphRect bounds = owner->GetCachedBounds(bkAll);
        extent = std::max<qint64>(extent, horizontal ? bounds.right : bounds.bottom);
    }
    // Child panels laid out inside the board widen the range to reach them.
    for (QObject *child : owner->viewport()->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        // A child's place is relative to the scrolled viewport; adding the position gives a place
        // that does not change as the board scrolls.
        extent = std::max<qint64>(extent, horizontal ? qint64(position) + w->x() + w->width()
                                                     : qint64(position) + w->y() + w->height());
    }
    const double scaled = double(extent + margin) * owner->Zoom() / 100.0;
    const int newRange = scaled > 0 ? int(std::min<double>(std::llround(scaled), INT_MAX)) : 0;
    SetRange(newRange);
}

void TGraphScrollBar::FollowBiDiMode()
{
    // The full range lies at or beyond the limit, so SetPosition clamps it to the far right end.
    if (kind == Qt::Horizontal && IsShowing())
        SetPosition(owner->layoutDirection() == Qt::RightToLeft ? range : 0);
}

void TGraphScrollBar::Assign(const TGraphScrollBar &source)
{
    // Range and visibility come before the position, which is clamped to a limit that depends on
    // both.
    SetRange(source.range);
    SetVisible(source.visible);
    SetPosition(source.position);
    buttonSize = source.buttonSize;
    color = source.color;
    parentColor = source.parentColor;
    SetIncrement(source.increment);
    margin = source.margin;
    smooth = source.smooth;
    size = source.size;
    style = source.style;
    thumbSize = source.thumbSize;
    SetTracking(source.tracking);
    lookChanged = true;
    owner->UpdateScrollBars();
}

// ---- constraints --------------------------------------------------------------------------

void TGraphConstraints::SetBoundsRect(const GraphRect &r)
{
    if (bounds == r)
        return;
    bounds = r;
    DoChange();
}

void TGraphConstraints::DoChange()
{
    if (owner) {
        owner->RecalcExtent();
        owner->InvalidateBoard();
    }
    if (OnChange)
        OnChange();
}

// Left and top count as inside, right and bottom do not: with the default bounds x 65535 fails
// here, while ConfinePoint leaves it alone. A negative lastIndex checks the whole list, and an
// empty list passes.
bool TGraphConstraints::WithinBounds(const TPoints &points, int lastIndex) const
{
    const int last = lastIndex < 0 ? int(points.size()) - 1 : std::min(lastIndex, int(points.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const QPoint &p = points[i];
        if (p.x() < bounds.left || p.x() >= bounds.right || p.y() < bounds.top || p.y() >= bounds.bottom)
            return false;
    }
    return true;
}

// Returns true when the point already lay within the bounds and was left as it was.
bool TGraphConstraints::ConfinePoint(QPoint &p) const
{
    const QPoint before = p;
    if (p.x() < bounds.left)
        p.setX(bounds.left);
    else if (p.x() > bounds.right)
        p.setX(bounds.right);
    if (p.y() < bounds.top)
        p.setY(bounds.top);
    else if (p.y() > bounds.bottom)
        p.setY(bounds.bottom);
    return p == before;
}

// Mobility bits tell which sides of SourceRect move: 1 left, 2 top, 4 right, 8 bottom. A fixed
// side sets no limit, so a resize is held back by the dragged side alone. With a right side at
// 65500 and a bound of 65535, a dx of 50 becomes 35. False means no movement is left.
bool TGraphConstraints::ConfineOffset(int &dx, int &dy, unsigned mobility) const
{
    const GraphRect &s = SourceRect;
    if ((mobility & 1) && qint64(s.left) + dx < bounds.left)
        dx = bounds.left - s.left;
    if ((mobility & 2) && qint64(s.top) + dy < bounds.top)
        dy = bounds.top - s.top;
    if ((mobility & 4) && qint64(s.right) + dx > bounds.right)
        dx = bounds.right - s.right;
    if ((mobility & 8) && qint64(s.bottom) + dy > bounds.bottom)
        dy = bounds.bottom - s.bottom;
    return dx != 0 || dy != 0;
}

// ---- canvas recall ------------------------------------------------------------------------

TCanvasRecall::TCanvasRecall(QPainter *canvas)
    : reference(canvas)
{
    Store();
}

TCanvasRecall::~TCanvasRecall()
{
    // Writes to the painter once more, so the painter must outlive this object unless SetReference
    // has detached it with null.
    Retrieve();
}

void TCanvasRecall::SetReference(QPainter *canvas)
{
    if (canvas == reference)
        return;
    // The fields hold one painter's state, so the old painter gets its own back before they are
    // overwritten.
    Retrieve();
    reference = canvas;
    Store();
}

void TCanvasRecall::Store()
{
    if (!reference)
        return;
    font = reference->font();
    pen = reference->pen();
    brush = reference->brush();
    mode = reference->compositionMode();
}

void TCanvasRecall::Retrieve()
{
    if (!reference)
        return;
    reference->setFont(font);
    reference->setPen(pen);
    reference->setBrush(brush);
    reference->setCompositionMode(mode);
}

} // namespace workstation
