#pragma once

#include "GraphGeometry.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointer>

#include <functional>

class QScrollBar;

namespace workstation {

class THotelRoom;

enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };

// Scroll codes of a bar's notices.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// One of the board's two scroll bars: its range is the graph extent times the zoom, its
// position the scroll offset in pixels. The toolkit's bar shows it.
class TGraphScrollBar {
public:
    TGraphScrollBar(THotelRoom *owner, Qt::Orientation kind);

    Qt::Orientation Kind() const { return kind; }

    int Position() const { return position; }
    void SetPosition(int value);
    int Range() const { return range; }
    void SetRange(int value);
    // The largest allowed Position: Range less the visible size, at least 0; 0 while hidden.
    int PositionLimit() const { return positionLimit; }

    int ButtonSize() const { return buttonSize; }
    void SetButtonSize(int value);
    QColor Color() const { return color; }
    void SetColor(const QColor &value);
    bool ParentColor() const { return parentColor; }
    void SetParentColor(bool value);
    int Increment() const { return increment; }
    void SetIncrement(int value);
    int Margin() const { return margin; }
    void SetMargin(int value) { margin = quint16(value); }
    int PageIncrement() const { return pageIncrement; }
    bool Smooth() const { return smooth; }
    void SetSmooth(bool value) { smooth = value; }
    int Size() const { return size; }
    void SetSize(int value);
    TScrollBarStyle Style() const { return style; }
    void SetStyle(TScrollBarStyle value);
    int ThumbSize() const { return thumbSize; }
    void SetThumbSize(int value);
    bool Tracking() const { return tracking; }
    void SetTracking(bool value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);

    // The client size along the bar, corrected for the other bar (see the board's UpdateScrollBars).
    int VisibleSize(bool controlSB, bool assumeSB) const;
    bool IsShowing() const;
    void Update(bool controlSB, bool assumeSB);
    void ScrollMessage(TScrollCode code, int pos);
    void CalcExtent();
    void FollowBiDiMode();
    void Assign(const TGraphScrollBar &source);

    // The smooth steps of one line or page notice: sizes of the moves, the remainder last.
    QVector<int> SmoothSteps(TScrollCode code) const;

private:
    QScrollBar *bar() const;
    int otherBarThickness() const;
    void applyLook();

    THotelRoom *owner;
    Qt::Orientation kind;
    int position = 0;
    int range = 0;
    int positionLimit = 0;
    int buttonSize = 0;
    QColor color;
    bool parentColor = true;
    int increment = 8;
    quint16 margin = 0;
    int pageIncrement = 80;
    bool smooth = false;
    int size = 0;
    TScrollBarStyle style = ssRegular;
    int thumbSize = 0;
    bool tracking = false;
    bool visible = true;
    bool lookChanged = true;
};

// The area in which the board's objects may lie, and the checks that keep points and drags in it.
class TGraphConstraints {
public:
    explicit TGraphConstraints(THotelRoom *owner) : owner(owner) {}

    int MinLeft() const { return bounds.left; }
    int MinTop() const { return bounds.top; }
    int MaxRight() const { return bounds.right; }
    int MaxBottom() const { return bounds.bottom; }
    void SetMinLeft(int v) { SetBoundsRect({v, bounds.top, bounds.right, bounds.bottom}); }
    void SetMinTop(int v) { SetBoundsRect({bounds.left, v, bounds.right, bounds.bottom}); }
    void SetMaxRight(int v) { SetBoundsRect({bounds.left, bounds.top, v, bounds.bottom}); }
    void SetMaxBottom(int v) { SetBoundsRect({bounds.left, bounds.top, bounds.right, v}); }
    const GraphRect &BoundsRect() const { return bounds; }
    void SetBoundsRect(const GraphRect &r);
    void Assign(const TGraphConstraints &source) { SetBoundsRect(source.bounds); }

    // The rectangle the board moves before it asks ConfineOffset.
    GraphRect SourceRect;
    std::function<void()> OnChange;

    bool WithinBounds(const TPoints &points, int lastIndex = -1) const;
    bool ConfinePoint(QPoint &p) const;
    bool ConfineOffset(int &dx, int &dy, unsigned mobility) const;

protected:
    virtual void DoChange();

private:
    THotelRoom *owner;
    GraphRect bounds{0, 0, 65535, 65535};
};

// Saves the drawing state of a painter and puts it back, around code that changes it.
class TCanvasRecall {
public:
    explicit TCanvasRecall(QPainter *canvas = nullptr);
    ~TCanvasRecall();
    TCanvasRecall(const TCanvasRecall &) = delete;
    TCanvasRecall &operator=(const TCanvasRecall &) = delete;

    QPainter *Reference() const { return reference; }
    void SetReference(QPainter *canvas);
    void Store();
    void Retrieve();

private:
    QPainter *reference = nullptr;
    QFont font;
    QPen pen;
    QBrush brush;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
};

} // namespace workstation
