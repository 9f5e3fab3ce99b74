/*
 * Runs a scrolling board of graph objects, turning mouse, key and scroll input into selection,
 * dragging, insertion and painting. The object lists report back through OnChange, which keeps
 * selection, drag and hover in step and raises the board's signals. Objects report changes through
 * NotifyObjectChange, which acts at once or, between BeginUpdate and EndUpdate, leaves the work to
 * the outermost EndUpdate. A drag goes from BeginObjectDrag through DragObjectsBy to EndObjectDrag
 * and holds its change signal until the end. Streams name each object's class, which is looked up
 * in a registry shared by all boards.
 */
#include "HotelRoom.h"

#include <QSet>

#include "GraphLink.h"
#include "GraphNode.h"
#include "GraphText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QCursor>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QHelpEvent>
#include <QMetaMethod>

#include <climits>

Q_LOGGING_CATEGORY(lcTileBoard, "zuraver.tileboard")

namespace workstation {

namespace {

// A batch in which the permission events are not asked, as the board runs it while it empties
// itself or reads objects back.
class SilentBatch {
public:
    explicit SilentBatch(THotelRoom &board) : board(board)
    {
        board.BeginUpdate();
        board.SuspendPermissionEvents();
    }
    ~SilentBatch()
    {
        // Permission events come back before EndUpdate, so handlers of the signals it raises find
        // them working again. As this is a destructor, both counts are also put right when an
        // exception leaves the batch.
        board.ResumePermissionEvents();
        board.EndUpdate();
    }
    SilentBatch(const SilentBatch &) = delete;
    SilentBatch &operator=(const SilentBatch &) = delete;

private:
    THotelRoom &board;
};

} // namespace

THotelRoom::THotelRoom(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    ensureClassesRegistered();
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only with a button held, and the hover object would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    // paintEvent fills the exposed area itself, so Qt need not erase it first. SetTransparent
    // switches this off again.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    objects.OnChange = [this](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) { ObjectsChanged(o, a); };
    selectedObjects.OnChange = [this](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) {
        SelectedObjectsChanged(o, a);
    };
    draggingObjects.OnChange = [this](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) {
        DraggingObjectsChanged(o, a);
    };
    // The first registered class of each kind becomes the default that InsertNode and InsertLink
    // use when they are given none.
    if (NodeClassCount() > 0)
        defaultNodeClass = &NodeClasses(0);
    if (LinkClassCount() > 0)
        defaultLinkClass = &LinkClasses(0);
    // The buffer stays open for the board's whole life; each drag empties it and seeks back to the
    // start instead of reopening it.
    dragState.open(QIODevice::ReadWrite);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(horzScrollBar.Increment());
    verticalScrollBar()->setSingleStep(vertScrollBar.Increment());
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { barActionTriggered(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { barActionTriggered(Qt::Vertical, action); });
    // Smooth scrolling moves in steps at least 10 ms apart, on the user-interface thread.
    smoothTimer.setInterval(10);
    connect(&smoothTimer, &QTimer::timeout, this, &THotelRoom::smoothStep);
    UpdateScrollBars();
}

THotelRoom::~THotelRoom()
{
    // Raising both counts before anything is freed keeps the permission events from being asked
    // and turns repaints into pending ones that are not carried out.
    ++permissionSuspendCount;
    ++updateCount;
    destroying = true;
    flushPendingFree();
    dragSource = nullptr;
    hoverObject = nullptr;
    // The selection and drag lists fall silent and are emptied first, while their objects still
    // exist. The main list keeps its callback, because ObjectsChanged is what frees each removed
    // object.
    selectedObjects.OnChange = nullptr;
    draggingObjects.OnChange = nullptr;
    selectedObjects.Clear();
    draggingObjects.Clear();
    objects.Clear();
}

// ---- objects and IDs ----------------------------------------------------------------------

void THotelRoom::Clear()
{
    if (objects.Count() > 0) {
        SilentBatch batch(*this);
        while (objects.Count() > 0)
            objects.Delete(objects.Count() - 1);
        // The value 2 outranks the 1 recorded by the removals. EndUpdate still raises the graph
        // change signal for it but sets modified to false, so an emptied board counts as
        // unmodified. It has to be set inside the batch, since an outermost BeginUpdate resets it.
        pendingGraphChange = 2;
    }
    SetCommandMode(bcmEdit);
    SetHorzPosition(0);
    SetVertPosition(0);
}

// Makes a node of the given class or the default one. A missing class, a link class or an
// exception from the node's creation gives null and a warning in the log; no exception reaches the
// caller.
TGraphNode *THotelRoom::InsertNode(const GraphRect &bounds, const TGraphObjectClass *nodeClass)
{
    const TGraphObjectClass *cls = nodeClass ? nodeClass : defaultNodeClass;
    if (!cls || cls->isLink) {
        qCWarning(lcTileBoard) << "InsertNode: no node class to make a node of";
        return nullptr;
    }
    try {
        return TGraphNode::CreateNew(*cls, this, bounds);
    } catch (const std::exception &e) {
        qCWarning(lcTileBoard) << "InsertNode failed:" << e.what();
    } catch (...) {
        qCWarning(lcTileBoard) << "InsertNode failed";
    }
    return nullptr;
}

// Searches from the end of the list, so the cost grows with the number of objects. An unknown ID
// gives null.
TGraphObject *THotelRoom::FindObjectByID(quint32 id) const
{
    for (int i = objects.Count() - 1; i >= 0; --i)
        if (objects.Items(i)->ID() == id)
            return objects.Items(i);
    return nullptr;
}

quint32 THotelRoom::NextFreeID(const TGraphObject *object) const
{
    // An object that has an ID tries to keep it; one without starts at the count plus one. With
    // IDs 1, 2 and 5 on the board, a new object starts at 4 and gets it, while one that brings 5
    // moves on to 6.
    quint32 id = object->ID() != 0 ? object->ID() : quint32(objects.Count() + 1);
    // Above every ID held, so free without a look at each object: a board inserting its
    // tiles one after another would otherwise compare each with all before it.
    if (id > idCeiling)
        return id;
    for (;;) {
        bool taken = false;
        for (int i = objects.Count() - 1; i >= 0; --i) {
            const TGraphObject *other = objects.Items(i);
            // The object itself may already be on the board, so its own ID does not count as
            // taken.
            if (other != object && other->ID() == id) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return id;
        ++id;
    }
}

void THotelRoom::ObjectsChanged(TGraphObject *object, TGraphObjectListAction action)
{
    switch (action) {
    case laAdded:
        // The board takes no object that belongs to another owner. The removal that follows is
        // ignored by the same owner test under laRemoved, so the object is neither freed nor
        // announced.
        if (object->Owner() != this) {
            objects.Remove(object);
            return;
        }
        NoteObjectID(object->ID());
        DoObjectInsert(object);
        NotifyObjectChange(object, chAppearance | chData | chPlacement);
        break;
    case laRemoved:
        if (object->Owner() != this)
            return;
        // With the last object gone no ID is held, so numbering may start low again.
        if (objects.Count() == 0)
            idCeiling = 0;
        // Drag, hover and selection let go of the object before it can be freed, so the board
        // keeps no pointer to it. Removing the drag source cancels the whole drag; another dragged
        // object just leaves the drag.
        if (object == dragSource)
            object->EndDrag(false);
        else if (object->States() & stDragging)
            draggingObjects.Remove(object);
        if (object == hoverObject)
            SetHoverObject(nullptr);
        object->SetSelected(false);
        // A board being destroyed frees its objects without telling anyone.
        if (!destroying)
            DoObjectRemove(object);
        NotifyObjectChange(object, chAppearance | chData | chPlacement);
        // An object already in destruction has caused this removal itself and must not be freed a
        // second time.
        if (!(object->States() & stDestroying))
            object->Free();
        break;
    case laReordered:
        NotifyObjectChange(object, chAppearance | chData);
        break;
    }
}

void THotelRoom::SelectedObjectsChanged(TGraphObject *object, TGraphObjectListAction action)
{
    if (action == laAdded) {
        // The object's own flag and the list have to agree: an object that does not call itself
        // selected is put out again.
        if (object->Owner() != this || !object->Selected()) {
            selectedObjects.Remove(object);
            return;
        }
        boundsDirty[bkSelected] = true;
        DoObjectSelect(object);
    } else if (action == laRemoved) {
        // The object has already left the list, so its flag is cleared directly to match. This
        // covers a removal made on the list itself rather than through SetSelected.
        if (object->selected) {
            object->selected = false;
            object->Changed(chAppearance);
        }
        boundsDirty[bkSelected] = true;
        DoObjectSelect(object);
    }
}

void THotelRoom::DraggingObjectsChanged(TGraphObject *object, TGraphObjectListAction action)
{
    if (action == laAdded && object->Owner() != this) {
        draggingObjects.Remove(object);
        return;
    }
    boundsDirty[bkDragging] = true;
}

// ---- batches, notices, invalidation -------------------------------------------------------

void THotelRoom::BeginUpdate()
{
    // Only the outermost batch starts with empty notes; a nested one adds to those of the batch
    // around it.
    if (updateCount == 0) {
        pendingGraphChange = 0;
        pendingExtent = false;
        pendingInvalidRect.reset();
    }
    ++updateCount;
}

void THotelRoom::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot fall below zero.
    if (updateCount <= 0)
        return;
    if (--updateCount > 0 || destroying)
        return;
    // The extent comes first, then the gathered repaint, and the signal last, so handlers see
    // finished bounds and scroll bars. Each note is cleared before it is acted on, because that
    // work may open a new batch.
    if (pendingExtent) {
        pendingExtent = false;
        markBoundsDirty();
        RecalcExtent();
    }
    if (pendingInvalidRect) {
        const QRect r = *pendingInvalidRect;
        pendingInvalidRect.reset();
        invalidateClientRect(r);
    }
    if (pendingGraphChange) {
        modified = pendingGraphChange == 1;
        pendingGraphChange = 0;
        DoGraphChange();
    }
}

// Sorts a change by its flags: placement concerns the bounds and scroll ranges, data the modified
// state and the change signal, appearance the repaint. In a batch the first two are only noted. In
// the insert modes a batched data change outside a drag is not noted at all; handlePress reports
// it after it has switched to edit mode.
void THotelRoom::NotifyObjectChange(TGraphObject *object, TGraphChangeFlags flags)
{
    if (destroying)
        return;
    if (updateCount > 0) {
        // During a drag the notice waits for its end, also inside the drag's own batches, so
        // a cancelled drag reports no change.
        if ((flags & chData) && dragSource)
            dragDataChanged = true;
        else if ((flags & chData) && commandMode != bcmInsertNode && commandMode != bcmInsertLink)
            pendingGraphChange = std::max(pendingGraphChange, 1);
        if (flags & chPlacement)
            pendingExtent = true;
    } else {
        if (flags & chPlacement) {
            // The cached bounds must be marked stale before the extent is worked out, since
            // CalcExtent reads them through GetCachedBounds.
            markBoundsDirty();
            RecalcExtent();
        }
        if (flags & chData) {
            if (dragSource) {
                dragDataChanged = true;
            } else {
                modified = true;
                DoGraphChange();
            }
        }
    }
    if ((flags & chAppearance) && object)
        object->Invalidate();
}

void THotelRoom::markBoundsDirty()
{
    boundsDirty[bkAll] = boundsDirty[bkSelected] = boundsDirty[bkDragging] = true;
}

void THotelRoom::invalidateClientRect(const QRect &r)
{
    if (updateCount > 0) {
        // Several areas merge into the one rectangle around them, so two small changes at opposite
        // corners repaint everything between them.
        pendingInvalidRect = pendingInvalidRect ? pendingInvalidRect->united(r) : r;
        return;
    }
    viewport()->update(r);
}

void THotelRoom::InvalidateBoard()
{
    // The area covers the primary screen or the viewport, whichever is larger. A repaint held back
    // by a batch therefore still covers a viewport that grows up to that size in the meantime.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(4096, 4096);
    invalidateClientRect(QRect(QPoint(0, 0), screen.expandedTo(viewport()->size())));
}

void THotelRoom::InvalidateGraphRect(const GraphRect &r)
{
    const QPoint a = GraphToClient(r.topLeft());
    const QPoint b = GraphToClient(r.bottomRight());
    // The two corners are rounded separately when they are scaled, so one extra pixel to the right
    // and below keeps the edge from being missed.
    invalidateClientRect(QRect(a, b).normalized().adjusted(0, 0, 1, 1));
}

GraphRect THotelRoom::GetCachedBounds(TGraphBoundsKind kind)
{
    // Bounds are worked out on demand and kept until marked stale. Code that changes placement,
    // visibility or list membership has to set the matching flag, or scrolling and drag limits go
    // by old bounds.
    if (boundsDirty[kind]) {
        const TGraphObjectList &list = kind == bkAll ? objects : kind == bkSelected ? selectedObjects : draggingObjects;
        cachedBounds[kind] = ObjectsBounds(list);
        boundsDirty[kind] = false;
    }
    return cachedBounds[kind];
}

GraphRect THotelRoom::ObjectsBounds(const TGraphObjectList &list) const
{
    // Beginning with no rectangle lets the first counted object set the bounds alone, without
    // merging in a default one. Objects in destruction do not count, nor do hidden ones unless the
    // board shows them.
    std::optional<GraphRect> bounds;
    for (int i = 0; i < list.Count(); ++i) {
        const TGraphObject *o = list.Items(i);
        if ((!o->Visible() && !showHiddenObjects) || (o->States() & stDestroying))
            continue;
        if (!bounds)
            bounds = o->VisualRect();
        else
            geometry::GrowRect(*bounds, o->VisualRect());
    }
    return bounds.value_or(GraphRect());
}

// ---- properties ---------------------------------------------------------------------------

void THotelRoom::SetDrawOrder(TGraphDrawOrder value)
{
    if (drawOrder == value)
        return;
    drawOrder = value;
    InvalidateBoard();
}

void THotelRoom::SetGridColor(const QColor &value)
{
    if (gridColor == value)
        return;
    gridColor = value;
    if (showGrid)
        InvalidateBoard();
}

void THotelRoom::SetGridSize(int value)
{
    // A size outside 4 to 128 is dropped and the old one stays; it is not clamped as the zoom is.
    // The lower limit also keeps the divisions by gridSize away from zero.
    if (value < 4 || value > 128 || value == gridSize)
        return;
    gridSize = value;
    if (showGrid)
        InvalidateBoard();
}

void THotelRoom::SetHideSelection(bool value)
{
    if (hideSelection == value)
        return;
    hideSelection = value;
    // A focused board shows its marks whatever this setting says, so only an unfocused one has
    // something to repaint.
    if (!hasFocus())
        RepaintSelectionBounds();
}

void THotelRoom::SetLockLinks(bool value)
{
    if (lockLinks == value)
        return;
    lockLinks = value;
    InvalidateBoard();
}

void THotelRoom::SetLockNodes(bool value)
{
    if (lockNodes == value)
        return;
    lockNodes = value;
    InvalidateBoard();
}

void THotelRoom::SetMarkerColor(const QColor &value)
{
    if (markerColor == value)
        return;
    markerColor = value;
    if (selectedObjects.Count() > 0)
        InvalidateBoard();
}

void THotelRoom::SetMarkerSize(int value)
{
    // Sizes outside 3 to 9 are ignored and leave the present one in force.
    if (value < 3 || value > 9 || value == markerSize)
        return;
    markerSize = value;
    if (selectedObjects.Count() > 0)
        InvalidateBoard();
}

void THotelRoom::SetShowGrid(bool value)
{
    if (showGrid == value)
        return;
    showGrid = value;
    InvalidateBoard();
}

void THotelRoom::SetShowHiddenObjects(bool value)
{
    if (showHiddenObjects == value)
        return;
    showHiddenObjects = value;
    // Hidden objects count in the bounds only while they are shown, so the cached bounds and the
    // scroll ranges both change with this setting.
    markBoundsDirty();
    RecalcExtent();
    InvalidateBoard();
}

void THotelRoom::SetTransparent(bool value)
{
    if (transparent == value)
        return;
    transparent = value;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, !value);
    InvalidateBoard();
}

void THotelRoom::SetColor(const QColor &value)
{
    if (color == value)
        return;
    color = value;
    InvalidateBoard();
}

void THotelRoom::SetZoom(int value)
{
    // The lower limit of 5 keeps ClientToGraph from dividing by zero.
    value = std::clamp(value, 5, 36863);
    if (zoom == value)
        return;
    zoom = value;
    // Ranges are the extent times the zoom, so they must follow before handlers of the zoom signal
    // run and look at the scroll positions.
    RecalcExtent();
    InvalidateBoard();
    DoZoomChange();
}

// ---- view mapping and scrolling -----------------------------------------------------------

QPoint THotelRoom::GraphToClient(QPoint p) const
{
    // Scales first, then takes off the scroll position: at zoom 150 and position 40, graph x 200
    // becomes 300 and then client x 260. ClientToGraph goes back the same way, 260 plus 40 being
    // 300 and that 200. Rounding can make a round trip differ at other values.
    return {geometry::MulDiv(p.x(), zoom, 100) - HorzPosition(), geometry::MulDiv(p.y(), zoom, 100) - VertPosition()};
}

QPoint THotelRoom::ClientToGraph(QPoint p) const
{
    // The sum is made in 64 bits, as a client coordinate plus the scroll position could overflow
    // an int.
    return {geometry::MulDiv(qint64(p.x()) + HorzPosition(), 100, zoom), geometry::MulDiv(qint64(p.y()) + VertPosition(), 100, zoom)};
}

GraphRect THotelRoom::VisibleGraphRect() const
{
    const QSize size = viewport()->size();
    const QPoint a = ClientToGraph({0, 0}), b = ClientToGraph({size.width(), size.height()});
    return GraphRect(a.x(), a.y(), b.x(), b.y());
}

QTransform THotelRoom::ViewTransform() const
{
    // In a QTransform chain the call written last acts on a point first, so points are scaled and
    // then shifted, just as GraphToClient does it.
    return QTransform().translate(-HorzPosition(), -VertPosition()).scale(zoom / 100.0, zoom / 100.0);
}

void THotelRoom::ApplyViewTransform(QPainter &canvas, QPoint offset) const
{
    // The offset is applied after the view's own mapping, so it counts in device pixels and does
    // not grow with the zoom.
    canvas.setTransform(ViewTransform() * QTransform::fromTranslate(-offset.x(), -offset.y()));
}

void THotelRoom::MoveMouseToGraphPoint(QPoint p)
{
    QCursor::setPos(viewport()->mapToGlobal(GraphToClient(p)));
}

// Scrolls each showing bar just far enough to bring the point to the nearer edge. With 400 pixels
// of client width and position 100, a point at 650 gives position 250, and a point at 300 moves
// nothing.
void THotelRoom::ScrollIntoView(QPoint p)
{
    const QPoint device(geometry::MulDiv(p.x(), zoom, 100), geometry::MulDiv(p.y(), zoom, 100));
    for (TGraphScrollBar *bar : {&horzScrollBar, &vertScrollBar}) {
        if (!bar->IsShowing())
            continue;
        const bool horizontal = bar->Kind() == Qt::Horizontal;
        const int at = horizontal ? device.x() : device.y();
        const int client = horizontal ? viewport()->width() : viewport()->height();
        if (at < bar->Position())
            bar->SetPosition(at);
        else if (at > bar->Position() + client)
            bar->SetPosition(at - client);
    }
}

void THotelRoom::ScrollIntoView(const GraphRect &r)
{
    const GraphRect visible = VisibleGraphRect();
    // Picks the one corner to bring into view. The top left is the choice unless the rectangle
    // fits the view and sticks out to the right or below, where the far side is taken. A rectangle
    // too large for the view therefore shows its start.
    QPoint p = r.topLeft();
    if (r.width() <= visible.width() && r.right > visible.right)
        p.setX(r.right);
    if (r.height() <= visible.height() && r.bottom > visible.bottom)
        p.setY(r.bottom);
    ScrollIntoView(p);
}

void THotelRoom::ScrollIntoView(const TGraphObject *object)
{
    if (object)
        ScrollIntoView(object->MarkedRect());
}

// Puts the point in the middle of the view where the range allows it; near an edge SetPosition
// clamps, and the point stays off centre. A bar that does not show is left alone.
void THotelRoom::CenterOnPoint(QPoint p)
{
    const QPoint device(geometry::MulDiv(p.x(), zoom, 100), geometry::MulDiv(p.y(), zoom, 100));
    if (horzScrollBar.IsShowing())
        horzScrollBar.SetPosition(device.x() - viewport()->width() / 2);
    if (vertScrollBar.IsShowing())
        vertScrollBar.SetPosition(device.y() - viewport()->height() / 2);
}

void THotelRoom::CenterOnRect(const GraphRect &r)
{
    // The sides are added in 64 bits, since the sum of two large coordinates could overflow before
    // it is halved.
    CenterOnPoint({int((qint64(r.left) + r.right) / 2), int((qint64(r.top) + r.bottom) / 2)});
}

bool THotelRoom::ZoomToRect(const GraphRect &r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int areaW = viewport()->width(), areaH = viewport()->height();
    // The viewport already excludes a bar that shows; the area is what a bar leaves.
    if (vertScrollBar.IsShowing() && !verticalScrollBar()->isVisible())
        areaW -= thickness;
    if (horzScrollBar.IsShowing() && !horizontalScrollBar()->isVisible())
        areaH -= thickness;
    // Adding half the divisor rounds to the nearest percent: an area of 400 and a width of 300
    // give 133. The smaller of the two zooms is used, so that the rectangle fits both ways.
    const qint64 zoomX = (qint64(100) * areaW + r.width() / 2) / r.width();
    const qint64 zoomY = (qint64(100) * areaH + r.height() / 2) / r.height();
    // The zoom has to be set before centring, which turns the rectangle's middle into pixels with
    // it.
    SetZoom(int(std::clamp<qint64>(std::min(zoomX, zoomY), 5, 36863)));
    CenterOnRect(r);
    // False tells that the zoom wanted lay outside the limits: a 1 by 1 rectangle in a 400 by 400
    // area asks for 40000 and gets 36863.
    return zoom == zoomX || zoom == zoomY;
}

void THotelRoom::SetFixedScrollBars(bool value)
{
    fixedScrollBars = value;
    RecalcExtent();
}

void THotelRoom::RecalcExtent()
{
    horzScrollBar.CalcExtent();
    vertScrollBar.CalcExtent();
}

void THotelRoom::UpdateScrollBars()
{
    // Setting up a bar can resize the viewport and so lead back here; the flag ends that
    // recursion.
    if (updatingScrollBars)
        return;
    updatingScrollBars = true;
    // Each bar takes room from the other, so one must be settled on an assumption. When the graph
    // is taller than the view, the horizontal bar is set up as if the vertical one showed, and the
    // vertical bar then reads the real client size. Otherwise the vertical bar goes first,
    // assuming a horizontal one if the graph is too wide.
    if (vertScrollBar.VisibleSize(false, false) < vertScrollBar.Range()) {
        horzScrollBar.Update(false, true);
        vertScrollBar.Update(true, false);
    } else {
        vertScrollBar.Update(false, horzScrollBar.VisibleSize(false, false) < horzScrollBar.Range());
        horzScrollBar.Update(true, false);
    }
    updatingScrollBars = false;
}

void THotelRoom::ScrollContents(int dx, int dy)
{
    // Scrolling the viewport moves the child header panels with the tiles.
    viewport()->scroll(dx, dy);
    InvalidateBoard();
}

void THotelRoom::SyncToolkitBar(Qt::Orientation kind, int position)
{
    QScrollBar *bar = kind == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    if (bar->value() == position)
        return;
    // While the flag is set, scrollContentsBy ignores the toolkit bar's new value. Without it the
    // board's own move would come back as if the user had made it.
    syncingScrollBars = true;
    bar->setValue(position);
    syncingScrollBars = false;
}

void THotelRoom::ConfigureToolkitBar(Qt::Orientation kind, int limit, int page)
{
    QScrollBar *bar = kind == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // A smaller range can change the bar's value by itself, so this is shielded from
    // scrollContentsBy as well.
    syncingScrollBars = true;
    bar->setRange(0, limit);
    bar->setPageStep(page);
    syncingScrollBars = false;
}

// Thumb moves by the user arrive here as changed toolkit values. The distances are not needed:
// both bars read the new value, and SetPosition moves nothing for the one that stayed.
void THotelRoom::scrollContentsBy(int, int)
{
    if (syncingScrollBars)
        return;
    horzScrollBar.SetPosition(horizontalScrollBar()->value());
    vertScrollBar.SetPosition(verticalScrollBar()->value());
}

void THotelRoom::barActionTriggered(Qt::Orientation kind, int action)
{
    TGraphScrollBar &bar = kind == Qt::Horizontal ? horzScrollBar : vertScrollBar;
    QScrollBar *toolkitBar = kind == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    TScrollCode code;
    // The signal comes after the slider position was adjusted and before the value follows it.
    // Putting the slider position back below thus cancels the toolkit's own step, and
    // ScrollMessage makes the move instead, smoothly if the bar is set so.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    default: return; // thumb moves reach the board through the bar's value
    }
    // The board moves the position itself; the bar keeps showing the present one until then.
    toolkitBar->setSliderPosition(bar.Position());
    bar.ScrollMessage(code, 0);
}

void THotelRoom::StartSmoothScroll(Qt::Orientation kind, const QVector<int> &steps)
{
    smoothKind = kind;
    // Both bars share one queue, so a new request replaces the steps still waiting, also those of
    // the other bar. The first step runs at once and the timer carries the rest.
    smoothQueue = steps;
    smoothStep();
    if (!smoothQueue.isEmpty())
        smoothTimer.start();
}

void THotelRoom::smoothStep()
{
    if (smoothQueue.isEmpty()) {
        smoothTimer.stop();
        return;
    }
    TGraphScrollBar &bar = smoothKind == Qt::Horizontal ? horzScrollBar : vertScrollBar;
    bar.SetPosition(bar.Position() + smoothQueue.takeFirst());
    // An immediate repaint shows every step; an update could merge several of them into one jump.
    viewport()->repaint();
    if (smoothQueue.isEmpty())
        smoothTimer.stop();
}

void THotelRoom::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcExtent();
    // Asked for directly, because a resize often leaves the range as it was, and SetRange then
    // returns without updating the bars.
    UpdateScrollBars();
}

// ---- command mode -------------------------------------------------------------------------

void THotelRoom::SetCommandMode(TBoardCommandMode mode)
{
    if (mode == commandMode)
        return;
    // The drag is cancelled while the old mode still holds, since EndObjectDrag tells an insertion
    // from an ordinary drag by commandMode. Ending an insertion calls this method again for edit
    // mode; with no drag source left, that call runs straight through.
    if (dragSource)
        dragSource->EndDrag(false);
    commandMode = mode;
    // Selection survives in pan and edit mode and is dropped on entering the others. Taking the
    // last item each time suits a list that shrinks as objects are deselected.
    if (mode != bcmPan && mode != bcmEdit)
        while (selectedObjects.Count() > 0)
            selectedObjects.Items(selectedObjects.Count() - 1)->SetSelected(false);
    RecalcExtent();
    DoCommandModeChange();
}

// ---- mouse and keys -----------------------------------------------------------------------

TShiftState THotelRoom::shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Of the buttons only the left one is carried; ssDouble is added by the double-click handler.
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    return s;
}

void THotelRoom::clearSelection()
{
    while (selectedObjects.Count() > 0)
        selectedObjects.Items(selectedObjects.Count() - 1)->SetSelected(false);
}

bool THotelRoom::matches(const TGraphObject *object, TObjectKindFilter filter) const
{
    // A filter other than okAll or okLinks lets through what is not a link.
    return filter == okAll || (filter == okLinks) == object->IsLink();
}

// Finds the object that a press at the point should reach. The list is painted from first to last,
// so the search runs backwards from the topmost; passing an object as before continues below it.
// If the topmost hit is not selected but something is, a selected object further down wins when
// one of its handles is hit, and the topmost hit is the fallback.
TGraphObject *THotelRoom::ObjectAtPoint(QPoint p, const TGraphObject *before) const
{
    const int start = before ? objects.IndexOf(before) - 1 : objects.Count() - 1;
    const bool anySelected = selectedObjects.Count() > 0;
    TGraphObject *first = nullptr;
    for (int i = start; i >= 0; --i) {
        TGraphObject *o = objects.Items(i);
        // The dragged object lies under the pointer all the time; skipping it lets the object
        // beneath it be found.
        if (o == dragSource)
            continue;
        const THitCode code = o->HitTest(p);
        if (code == ht::None)
            continue;
        if (!first) {
            first = o;
            if (!anySelected || o->Selected())
                return o;
            continue;
        }
        // A selected object's handles stay reachable under an object that covers them.
        if (o->Selected() && (o->IsLink() || !(code & (ht::Body | ht::Caption))))
            return o;
    }
    return first;
}

void THotelRoom::TrackHoverObject(QPoint p)
{
    // During a drag the source stays the hover object, so moves and the release go to it even when
    // the pointer has run ahead of it.
    SetHoverObject(dragSource ? dragSource : ObjectAtPoint(p));
}

void THotelRoom::SetRubberBandRect(const GraphRect &r)
{
    if (r == rubberBandRect)
        return;
    // The old band is invalidated before RecalcExtent, which may scroll the board and so change
    // where the band lies on the screen.
    if (rubberBandActive)
        InvalidateGraphRect(rubberBandRect.grown(1));
    rubberBandRect = r;
    // A rectangle with its sides reversed switches the band off, while the single point set by a
    // press already counts as active.
    rubberBandActive = r.right >= r.left && r.bottom >= r.top;
    RecalcExtent();
    if (rubberBandActive)
        InvalidateGraphRect(rubberBandRect.grown(1));
}

void THotelRoom::SelectObjectsInRect(const GraphRect &r, bool toggle, TObjectKindFilter filter)
{
    for (int i = 0; i < objects.Count(); ++i) {
        TGraphObject *o = objects.Items(i);
        // Without toggle the rectangle decides alone: an object outside it, or of the wrong kind,
        // loses its selection. With toggle such objects stay as they are and the ones touched
        // change over.
        if (matches(o, filter) && o->TouchesRect(r))
            o->SetSelected(toggle ? !o->Selected() : true);
        else if (!toggle)
            o->SetSelected(false);
    }
}

TGraphObject *THotelRoom::NextObjectInOrder(int index, bool inclusive, TObjectKindFilter filter, bool wrap,
                                            bool backward) const
{
    const int n = objects.Count();
    const int step = backward ? -1 : 1;
    // Index -1 stands for no starting object. Going forward the walk then begins at 0; going
    // backward this loop does not run, and the wrap below starts at the last object.
    for (int i = inclusive ? index : index + step; i >= 0 && i < n; i += step)
        if (matches(objects.Items(i), filter))
            return objects.Items(i);
    if (wrap)
        for (int i = backward ? n - 1 : 0; i != index && i >= 0 && i < n; i += step)
            if (matches(objects.Items(i), filter))
                return objects.Items(i);
    return nullptr;
}

bool THotelRoom::SelectNextObject(bool backward, TObjectKindFilter filter)
{
    const int n = objects.Count();
    if (n == 0)
        return false;
    int index = -1;
    // The walk starts from the first selected object that passes the filter; with none, index
    // stays -1.
    for (int i = 0; i < selectedObjects.Count(); ++i)
        if (matches(selectedObjects.Items(i), filter)) {
            index = objects.IndexOf(selectedObjects.Items(i));
            break;
        }
    TGraphObject *found = nullptr;
    // NextObjectInOrder does not look at goSelectable, so unselectable objects are stepped over
    // here. Counting the visits ends the walk on a board where no object can be selected.
    for (int visited = 0; visited < n && !found; ++visited) {
        TGraphObject *o = NextObjectInOrder(index, false, filter, true, backward);
        if (!o)
            break;
        if (o->Options() & goSelectable)
            found = o;
        index = objects.IndexOf(o);
    }
    // The old selection is cleared only after a successor is found, so a failed search leaves it
    // untouched.
    if (!found)
        return false;
    clearSelection();
    found->SetSelected(true);
    ScrollIntoView(found);
    return true;
}

// Makes a node or link at the point and moves p to where its free end or far corner lies, so that
// the caller can go on dragging from there. Returns null if there is no class, the point is out of
// bounds or the object is not made.
TGraphObject *THotelRoom::InsertObjectAtPoint(QPoint &p, const TGraphObjectClass *cls, bool snap)
{
    if (!cls)
        return nullptr;
    if (cls->isLink) {
        TGraphLink *link = nullptr;
        // A link begun over an object starts from that object. If this is refused or nothing lies
        // there, a free link with both ends on the same point is made, whose last end the user
        // then pulls out.
        if (TGraphObject *under = ObjectAtPoint(p))
            link = InsertLinkBetween(under, {p}, cls, 0);
        if (!link) {
            if (snap)
                p = SnapToGridPoint(p);
            if (graphConstraints.WithinBounds({p}))
                link = InsertLinkFromPoints({p, p}, 1, cls);
        }
        if (link)
            p = link->Points(link->PointCount() - 1);
        return link;
    }
    if (snap)
        p = SnapToGridPoint(p);
    if (!graphConstraints.WithinBounds({p}))
        return nullptr;
    // The first size is at least minNodeSize and, when snapping, a whole number of grid steps: a
    // minimum of 12 on a grid of 8 is rounded up to 16, while on a grid of 20 it becomes 20.
    int size;
    if (snapToGrid && gridSize >= minNodeSize) {
        size = gridSize;
    } else {
        size = minNodeSize;
        if (snapToGrid && minNodeSize != 1)
            size = (size + gridSize - 1) / gridSize * gridSize;
    }
    QPoint corner = p + QPoint(size, size);
    // Near the right or bottom bound the node starts smaller, since its far corner is pulled back
    // to the bounds.
    graphConstraints.ConfinePoint(corner);
    TGraphNode *node = InsertNode(GraphRect(p.x(), p.y(), corner.x(), corner.y()), cls);
    if (node)
        p = node->BoundsRect().bottomRight();
    return node;
}

void THotelRoom::handlePress(Qt::MouseButton button, TShiftState shift, QPoint clientPos)
{
    const bool leftSingle = button == Qt::LeftButton && !(shift & ssDouble);
    QPoint p = ClientToGraph(clientPos);
    // Brought up to date first, because the edit branch hands the press to hoverObject.
    TrackHoverObject(p);
    pressReachedObject = false;
    switch (commandMode) {
    case bcmPan:
        if (leftSingle) {
            panLastPoint = clientPos;
            SetScreenCursor(CursorNumber(52));
        }
        break;
    case bcmInsertNode:
    case bcmInsertLink:
        // While an insertion drag runs, a further press belongs to the object being placed and
        // does not start another one.
        if (dragSource) {
            pressReachedObject = true;
            dragSource->MouseDown(button, shift, p);
        } else if (leftSingle) {
            // Ctrl turns the board's snap setting round for this one insertion.
            const bool snap = bool(shift & ssCtrl) != snapToGrid;
            const TGraphObjectClass *cls = commandMode == bcmInsertNode ? defaultNodeClass : defaultLinkClass;
            if (TGraphObject *object = InsertObjectAtPoint(p, cls, snap)) {
                pressReachedObject = true;
                object->SetSelected(true);
                object->MouseDown(button, shift, p);
                // If the press began a drag, the pointer is moved to the end being dragged. If
                // not, the insertion is complete: the board returns to edit mode first and then
                // reports the data change, since NotifyObjectChange leaves such a change out of a
                // batch in the insert modes.
                if (object == dragSource) {
                    MoveMouseToGraphPoint(p);
                } else {
                    SetCommandMode(bcmEdit);
                    NotifyObjectChange(object, chData);
                }
                SetHoverObject(object);
            }
        }
        break;
    case bcmView:
    case bcmEdit:
        // A selectable object under the pointer takes the press, except in view mode. Otherwise a
        // single left press begins a rubber band at that point.
        if (hoverObject && commandMode != bcmView && (hoverObject->Options() & goSelectable)) {
            pressReachedObject = true;
            hoverObject->MouseDown(button, shift, p);
        } else if (leftSingle) {
            rubberBandStart = p;
            SetRubberBandRect(GraphRect(p.x(), p.y(), p.x(), p.y()));
            SetScreenCursor(Qt::CrossCursor);
        }
        break;
    }
}

void THotelRoom::mousePressEvent(QMouseEvent *event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        clickPending = true;
    handlePress(event->button(), shiftState(event->modifiers(), event->buttons()), event->position().toPoint());
    // Objects given to DeferFree during the press are deleted here, once the calls that may still
    // have been using them have returned.
    flushPendingFree();
}

void THotelRoom::mouseDoubleClickEvent(QMouseEvent *event)
{
    // DblClick comes first, as it does nothing while a drag runs and the press below may begin
    // one. This handler leaves clickPending alone, so the second release of a double click raises
    // no further click.
    if (event->button() == Qt::LeftButton)
        DblClick();
    handlePress(event->button(), shiftState(event->modifiers(), event->buttons()) | ssDouble,
                event->position().toPoint());
    flushPendingFree();
}

void THotelRoom::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint clientPos = event->position().toPoint();
    const TShiftState shift = shiftState(event->modifiers(), event->buttons());
    const QPoint p = ClientToGraph(clientPos);
    TrackHoverObject(p);
    if (commandMode == bcmPan) {
        if (event->buttons() & Qt::LeftButton) {
            // The contents follow the pointer: moving it 10 pixels to the right lowers the
            // position by 10. The last point is then renewed, so each event counts only its own
            // distance.
            if (horzScrollBar.IsShowing())
                horzScrollBar.SetPosition(horzScrollBar.Position() + panLastPoint.x() - clientPos.x());
            if (vertScrollBar.IsShowing())
                vertScrollBar.SetPosition(vertScrollBar.Position() + panLastPoint.y() - clientPos.y());
            panLastPoint = clientPos;
        } else {
            SetScreenCursor(CursorNumber(51));
        }
    } else if (rubberBandActive) {
        SetRubberBandRect(geometry::RectOfPoints(rubberBandStart, p));
        // Scrolls after the pointer when it leaves the view; the band set just before has already
        // widened the range for this.
        ScrollIntoView(p);
    } else if (hoverObject && commandMode != bcmView) {
        hoverObject->MouseMove(shift, p);
    } else {
        SetScreenCursor(commandMode <= bcmEdit ? boardCursor : CursorNumber(54));
    }
    flushPendingFree();
}

void THotelRoom::mouseReleaseEvent(QMouseEvent *event)
{
    // Taking and clearing the flag in one step gives one click for each left press. It runs before
    // the object's MouseUp, so the click is handled while a drag may still be open.
    if (event->button() == Qt::LeftButton && std::exchange(clickPending, false))
        Click();
    const TShiftState shift = shiftState(event->modifiers(), event->buttons());
    const QPoint p = ClientToGraph(event->position().toPoint());
    TrackHoverObject(p);
    if (commandMode == bcmPan) {
        if (event->button() == Qt::LeftButton)
            SetScreenCursor(CursorNumber(51));
    } else if (rubberBandActive) {
        const GraphRect band = rubberBandRect;
        // Alt zooms to the band, if it has an area. In edit mode the band selects instead, with
        // Shift to toggle and Ctrl to take nodes only. A press and release on one spot gives a
        // one-point band, which without Shift deselects what it does not touch.
        if (shift & ssAlt) {
            if (!band.isEmpty())
                ZoomToRect(band);
        } else if (commandMode == bcmEdit) {
            SelectObjectsInRect(band, shift & ssShift, (shift & ssCtrl) ? okNodes : okAll);
        }
        // The reversed rectangle switches the band off in SetRubberBandRect, which also repaints
        // where it was and narrows the range again.
        SetRubberBandRect(GraphRect(INT_MAX, INT_MAX, -INT_MAX, -INT_MAX));
        SetScreenCursor(boardCursor);
    } else if (hoverObject && commandMode != bcmView) {
        hoverObject->MouseUp(event->button(), shift, p);
    } else {
        SetScreenCursor(boardCursor);
    }
    flushPendingFree();
}

void THotelRoom::Click()
{
    // A click beside the tiles is the board's own click, even with a tile still selected:
    // an object click there would run the last tile's action again.
    if (selectedObjects.Count() > 0 && pressReachedObject)
        DoObjectClick(selectedObjects.Items(0));
    else
        Q_EMIT OnClick(this);
}

void THotelRoom::DblClick()
{
    if (dragSource)
        return;
    if (selectedObjects.Count() > 0)
        DoObjectDblClick(selectedObjects.Items(0));
    else
        Q_EMIT OnDblClick(this);
}

void THotelRoom::contextMenuEvent(QContextMenuEvent *event)
{
    // The event is swallowed during a drag, so no menu can open in the middle of it.
    if (dragSource) {
        event->accept();
        return;
    }
    if (selectedObjects.Count() > 0) {
        bool handled = false;
        // A handler that sets handled replaces the board's own object menu. If neither deals with
        // it, the event goes to the base class.
        DoObjectContextPopup(selectedObjects.Items(0), event->pos(), handled);
        if (!handled && objectPopupMenu) {
            objectPopupMenu->popup(viewport()->mapToGlobal(event->pos()));
            handled = true;
        }
        if (handled) {
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::contextMenuEvent(event);
}

void THotelRoom::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    // While the viewport holds the mouse grab, leaving it changes neither the hover object nor the
    // cursor.
    if (QWidget::mouseGrabber() != viewport()) {
        SetHoverObject(nullptr);
        viewport()->unsetCursor();
    }
}

bool THotelRoom::event(QEvent *e)
{
    // Tab walks the tiles instead of moving the focus while the board handles its keys.
    if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        // Qt would use Tab for the focus inside the base class's event, so the key is tried on the
        // board first. If the board does not accept it, it goes on and can still move the focus.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && defaultKeyMap) {
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
        }
    } else if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // The position is relative to the board here and has to be mapped; in viewportEvent it is
        // already relative to the viewport.
        if (!ShowObjectHint(viewport()->mapFrom(this, help->pos()), help->globalPos()))
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

bool THotelRoom::viewportEvent(QEvent *e)
{
    // Hover is thus dropped when the pointer leaves the viewport, even if it only moves onto one
    // of the board's own scroll bars.
    if (e->type() == QEvent::Leave)
        leaveEvent(e);
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        if (!ShowObjectHint(help->pos(), help->globalPos()))
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void THotelRoom::refreshHover()
{
    // Key events carry no pointer position, so it is read from the cursor. A pointer outside the
    // viewport leaves the hover object as it is.
    const QPoint client = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(client))
        TrackHoverObject(ClientToGraph(client));
}

void THotelRoom::keyPressEvent(QKeyEvent *event)
{
    refreshHover();
    int key = event->key();
    TShiftState shift = shiftState(event->modifiers(), Qt::NoButton);
    // Shift with Tab arrives as a key of its own; it is turned back into Tab with Shift so that
    // HandleKeyDown has one case to handle.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= ssShift;
    }
    if (defaultKeyMap && HandleKeyDown(key, shift)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void THotelRoom::keyReleaseEvent(QKeyEvent *event)
{
    QAbstractScrollArea::keyReleaseEvent(event);
    refreshHover();
}

// Offers a key to the drag source or, without a drag, to each selected object. What they leave
// over serves the board: Tab moves the selection in edit mode and the arrows scroll in pan mode.
// The result tells whether the key was used.
bool THotelRoom::HandleKeyDown(int key, TShiftState shift)
{
    bool used = false;
    if (dragSource) {
        // ConfineOffset measures from SourceRect, so it must hold the present bounds before an
        // object reacts to the key by moving.
        graphConstraints.SourceRect = GetCachedBounds(bkDragging);
        used = dragSource->KeyDown(key, shift);
    } else if (commandMode >= bcmEdit) {
        graphConstraints.SourceRect = GetCachedBounds(bkSelected);
        // One batch around the loop makes moving several objects by key a single change, with one
        // signal and one repaint.
        TUpdateScope<THotelRoom> batch(*this);
        selectedObjects.ForEach([&](TGraphObject *o) {
            int k = key;
            if (o->KeyDown(k, shift))
                used = true;
        });
    }
    if (used)
        return true;
    if (key == Qt::Key_Tab && commandMode >= bcmEdit) {
        SelectNextObject(shift & ssShift, okAll);
        return true;
    }
    if (commandMode == bcmPan) {
        auto move = [](TGraphScrollBar &bar, int sign) {
            // A bar that does not show stays put, but its arrow key still counts as used and does
            // not travel on to the base class.
            if (bar.IsShowing())
                bar.SetPosition(bar.Position() + sign * bar.Increment());
        };
        switch (key) {
        case Qt::Key_Left: move(horzScrollBar, -1); return true;
        case Qt::Key_Right: move(horzScrollBar, 1); return true;
        case Qt::Key_Up: move(vertScrollBar, -1); return true;
        case Qt::Key_Down: move(vertScrollBar, 1); return true;
        default: break;
        }
    }
    return false;
}

// ---- drag ---------------------------------------------------------------------------------

bool THotelRoom::BeginObjectDrag(TGraphObject *object, THitCode code, QPoint p)
{
    if (!object)
        return false;
    dragState.buffer().clear();
    dragState.seek(0);
    dragSource = object;
    dragHitTest = code;
    dragStartPoint = dragCurrentPoint = p;
    // Dragging an unselected object makes it the whole selection; dragging a selected one keeps
    // the others, so that they can come along.
    if (!object->Selected()) {
        while (selectedObjects.Count() > 0)
            selectedObjects.Items(selectedObjects.Count() - 1)->SetSelected(false);
        object->SetSelected(true);
    }
    draggingObjects.Clear();
    draggingObjects.SetCapacity(selectedObjects.Count());
    draggingObjects.Add(object);
    // An inserted object needs no saved state, because a cancelled insertion frees it. Its data
    // counts as changed from the start, so an accepted insertion is reported at the end even if
    // the object did not move.
    if (commandMode == bcmInsertNode || commandMode == bcmInsertLink) {
        dragDataChanged = true;
        return true;
    }
    dragDataChanged = false;
    // The saved state lets a cancelled drag put the source back as it was.
    SaveObjectsState(dragState, draggingObjects);
    // The others join after the save, so the saved state holds the source alone. Each decides
    // through JoinDrag whether the part that was grabbed moves it too.
    for (int i = 0; i < selectedObjects.Count(); ++i) {
        TGraphObject *other = selectedObjects.Items(i);
        if (other != object && other->JoinDrag(code))
            draggingObjects.Add(other);
    }
    DoObjectBeginDrag(object, code);
    return true;
}

void THotelRoom::DragObjectsBy(int dx, int dy)
{
    if (!dragSource || (dx == 0 && dy == 0))
        return;
    unsigned mobility = 0;
    // The sides moved by any of the dragged objects are put together, so ConfineOffset checks each
    // side that at least one of them moves.
    for (int i = 0; i < draggingObjects.Count(); ++i)
        mobility |= draggingObjects.Items(i)->MovingSides(dragHitTest);
    graphConstraints.SourceRect = GetCachedBounds(bkDragging);
    // The offset may come back shortened. If nothing is left of it, the objects already stand at
    // the bounds and no batch is opened.
    if (!graphConstraints.ConfineOffset(dx, dy, mobility))
        return;
    {
        // The batch closes before the scrolling below, so the extent already includes the new
        // places and the limit allows scrolling there.
        TUpdateScope<THotelRoom> batch(*this);
        for (int i = 0; i < draggingObjects.Count(); ++i)
            draggingObjects.Items(i)->DragByCode(dragHitTest, dx, dy);
    }
    // Moves by the confined offset, not by the pointer's own distance, so it stays with the
    // objects when the pointer runs past the bounds.
    dragCurrentPoint += QPoint(dx, dy);
    ScrollIntoView(dragCurrentPoint);
}

void THotelRoom::EndObjectDrag(bool accept)
{
    if (!dragSource)
        return;
    TGraphObject *source = dragSource;
    const THitCode code = dragHitTest;
    // Cleared first, so that whatever the steps below set off finds no drag: a second call returns
    // at once, and later notices are not taken for part of the drag.
    dragSource = nullptr;
    while (draggingObjects.Count() > 0) {
        TGraphObject *o = draggingObjects.Items(draggingObjects.Count() - 1);
        draggingObjects.Delete(draggingObjects.Count() - 1);
        if (o != source)
            o->LeaveDrag();
    }
    // Read before SetCommandMode switches to edit mode and the answer is lost.
    const bool inserting = commandMode == bcmInsertNode || commandMode == bcmInsertLink;
    if (!accept) {
        dragDataChanged = false;
        if (inserting) {
            // A source that is leaving the board already is freed by its removal.
            if (!(source->States() & stDestroying) && objects.IndexOf(source) >= 0)
                source->Free();
        } else if (dragState.size() > 0) {
            dragState.seek(0);
            RestoreObjectsState(dragState);
        }
    }
    dragState.buffer().clear();
    dragState.seek(0);
    // An insertion ends in edit mode without the end signal, just as BeginObjectDrag raised no
    // begin signal for it.
    if (inserting)
        SetCommandMode(bcmEdit);
    else
        DoObjectEndDrag(source, code, !accept);
    // The change held back during the drag is reported last, when the mode, the drag list and the
    // source are settled.
    if (dragDataChanged) {
        dragDataChanged = false;
        modified = true;
        DoGraphChange();
    }
}

QPoint THotelRoom::SnapToGridPoint(QPoint p) const
{
    // Adding half a step before dividing rounds to the nearest grid line: on a grid of 8, 13 goes
    // to 16 and 11 goes to 8.
    return {gridSize * ((p.x() + gridSize / 2) / gridSize), gridSize * ((p.y() + gridSize / 2) / gridSize)};
}

void THotelRoom::SnapOffset(QPoint base, int &dx, int &dy) const
{
    const QPoint snapped = SnapToGridPoint(base + QPoint(dx, dy));
    // An axis without movement stays without it, so a purely horizontal drag is not pulled onto a
    // grid row. On a grid of 8, base 10 and dx 5 lead to 16, which makes dx 6.
    if (dx != 0)
        dx = snapped.x() - base.x();
    if (dy != 0)
        dy = snapped.y() - base.y();
}

void THotelRoom::SetHoverObject(TGraphObject *object)
{
    if (object == hoverObject)
        return;
    // The old object is told that the pointer has left while it is still the hover object; the new
    // one is told after the change.
    if (hoverObject)
        DoObjectMouseLeave(hoverObject);
    hoverObject = object;
    if (hoverObject)
        DoObjectMouseEnter(hoverObject);
    if (!dragSource)
        QToolTip::hideText();
}

Qt::CursorShape THotelRoom::CursorNumber(int number)
{
    switch (number) {
    case 51: return Qt::OpenHandCursor;
    case 52: return Qt::ClosedHandCursor;
    case 53: return Qt::PointingHandCursor;
    case 54:
    case 55: return Qt::CrossCursor;
    case 56: return Qt::ForbiddenCursor;
    case 57: return Qt::DragLinkCursor;
    default: return Qt::ArrowCursor;
    }
}

// Frees an object later, for callers that may be running inside one of its own methods.
// BeforeDestruction runs at once and only the deletion waits. Null and objects already waiting are
// skipped, so none is deleted twice.
void THotelRoom::DeferFree(TGraphObject *object)
{
    if (!object || pendingFree.contains(object))
        return;
    object->BeforeDestruction();
    pendingFree.append(object);
    // The queued call covers objects freed outside the mouse handlers; if a handler has flushed by
    // then, it finds an empty list.
    QMetaObject::invokeMethod(this, &THotelRoom::flushPendingFree, Qt::QueuedConnection);
}

void THotelRoom::flushPendingFree()
{
    // The list is emptied before the deletions, so an object deferred by one of them goes into a
    // fresh list and does not disturb this loop.
    const QVector<TGraphObject *> objectsToFree = std::exchange(pendingFree, {});
    for (TGraphObject *object : objectsToFree)
        delete object;
}

void THotelRoom::SetScreenCursor(Qt::CursorShape shape)
{
    viewport()->setCursor(shape);
}

// ---- painting -----------------------------------------------------------------------------

void THotelRoom::paintEvent(QPaintEvent *event)
{
    QPainter canvas(viewport());
    canvas.setClipRegion(event->region());
    if (transparent)
        text::PaintUnderneath(this, canvas, viewport()->x(), viewport()->y());
    else
        canvas.fillRect(event->rect(), color);
    // The background is painted before this in viewport pixels; everything after it draws in graph
    // coordinates. The marks come last, so no object covers them.
    ApplyViewTransform(canvas);
    const QRectF area = ViewTransform().inverted().mapRect(QRectF(event->rect()));
    if (showGrid)
        PaintGrid(canvas, GraphRect::fromQRect(area.toAlignedRect()));
    PaintObjects(canvas, objects);
    PaintEditMarks(canvas);
}

void THotelRoom::PaintGrid(QPainter &canvas, const GraphRect &clip)
{
    GraphRect area = clip;
    geometry::NarrowRect(area, graphConstraints.BoundsRect());
    if (area.isEmpty())
        return;
    auto firstMultiple = [this](int s) {
        // The remainder has the sign of s, so the two signs need different steps to reach the next
        // multiple at or above it: on a grid of 8, 13 gives 16 and -13 gives -8.
        const int rest = s % gridSize;
        if (rest == 0)
            return s;
        return s > 0 ? s - rest + gridSize : s - rest;
    };
    canvas.save();
    // A pen of width 0 is one pixel wide at any zoom.
    canvas.setPen(QPen(gridColor, 0));
    for (int x = firstMultiple(area.left); x < area.right; x += gridSize)
        for (int y = firstMultiple(area.top); y < area.bottom; y += gridSize)
            canvas.drawPoint(x, y);
    canvas.restore();
}

void THotelRoom::PaintObjects(QPainter &canvas, TGraphObjectList &list)
{
    // The signal is raised outside the saved state, so what a handler sets on the painter applies
    // to the objects and is still set afterwards.
    DoBeforeDraw(canvas);
    canvas.save();
    // Nothing shows outside the device: a painter without a clip of its own is clipped to it,
    // so that the objects beyond its edges are passed by (ShowsOn) rather than drawn for nothing.
    // A picture keeps every object.
    QPaintDevice *device = canvas.device();
    if (!canvas.hasClipping() && device && device->devType() != QInternal::Picture)
        canvas.setClipRect(
            canvas.combinedTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height())).adjusted(-1, -1, 1, 1));
    auto paintPass = [&](int kind) { // 0 all, 1 links, 2 nodes
        for (int i = 0; i < list.Count(); ++i) {
            TGraphObject *o = list.Items(i);
            // Pass 1 takes the links and pass 2 the rest; the pass painted later ends up on top.
            if (kind == 0 || (kind == 1) == o->IsLink())
                o->Draw(canvas);
        }
    };
    try {
        switch (drawOrder) {
        case doDefault:
            paintPass(0);
            break;
        case doNodesOnTop:
            paintPass(1);
            paintPass(2);
            break;
        case doLinksOnTop:
            paintPass(2);
            paintPass(1);
            break;
        }
    } catch (...) {
        // The painter's saved state is taken back and the closing signal raised before the
        // exception goes on, so both stay paired with their beginnings.
        canvas.restore();
        DoAfterDraw(canvas);
        throw;
    }
    canvas.restore();
    DoAfterDraw(canvas);
}

void THotelRoom::PaintEditMarks(QPainter &canvas)
{
    if (hideSelection && !hasFocus())
        return;
    for (int i = 0; i < selectedObjects.Count(); ++i)
        selectedObjects.Items(i)->PaintMarks(canvas);
}

void THotelRoom::RepaintSelectionBounds()
{
    if (selectedObjects.Count() > 0)
        InvalidateGraphRect(GetCachedBounds(bkSelected));
}

void THotelRoom::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus changes the look of the marks only when the selection is hidden without it, so
    // otherwise nothing is repainted.
    if (hideSelection)
        RepaintSelectionBounds();
}

void THotelRoom::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (hideSelection)
        RepaintSelectionBounds();
}

void THotelRoom::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Objects may change size with the font; the batch works out the extent and signals the
        // change once for all of them.
        TUpdateScope<THotelRoom> batch(*this);
        for (int i = 0; i < objects.Count(); ++i)
            objects.Items(i)->ParentFontChanged();
    }
}

// ---- events -------------------------------------------------------------------------------

void THotelRoom::DoZoomChange() { Q_EMIT OnZoomChange(this); }
void THotelRoom::DoGraphChange() { Q_EMIT OnGraphChange(this); }
void THotelRoom::DoCommandModeChange()
{
    if (!destroying)
        Q_EMIT OnCommandModeChange(this);
}
void THotelRoom::DoBeforeDraw(QPainter &canvas) { Q_EMIT OnBeforeDraw(this, &canvas); }
void THotelRoom::DoAfterDraw(QPainter &canvas) { Q_EMIT OnAfterDraw(this, &canvas); }
void THotelRoom::DoObjectInitInstance(TGraphObject *object) { Q_EMIT OnObjectInitInstance(this, object); }
void THotelRoom::DoObjectInsert(TGraphObject *object) { Q_EMIT OnObjectInsert(this, object); }
void THotelRoom::DoObjectRemove(TGraphObject *object) { Q_EMIT OnObjectRemove(this, object); }
void THotelRoom::DoObjectSelect(TGraphObject *object) { Q_EMIT OnObjectSelect(this, object); }
void THotelRoom::DoObjectChange(TGraphObject *object) { Q_EMIT OnObjectChange(this, object); }
void THotelRoom::DoObjectClick(TGraphObject *object) { Q_EMIT OnObjectClick(this, object); }
void THotelRoom::DoObjectDblClick(TGraphObject *object) { Q_EMIT OnObjectDblClick(this, object); }
// The slot gets a pointer to the caller's variable and must set it before it returns, so it needs
// a direct connection. The same holds for the other signals below that pass a pointer to a value.
void THotelRoom::DoObjectContextPopup(TGraphObject *object, QPoint mousePos, bool &handled)
{
    Q_EMIT OnObjectContextPopup(this, object, mousePos, &handled);
}
void THotelRoom::DoInfoTip(TGraphObject *object, QString &infoTip) { Q_EMIT OnInfoTip(this, object, &infoTip); }
void THotelRoom::DoObjectMouseEnter(TGraphObject *object) { Q_EMIT OnObjectMouseEnter(this, object); }
void THotelRoom::DoObjectMouseLeave(TGraphObject *object) { Q_EMIT OnObjectMouseLeave(this, object); }
void THotelRoom::DoObjectBeforeDraw(TGraphObject *object, QPainter &canvas)
{
    Q_EMIT OnObjectBeforeDraw(this, object, &canvas);
}
void THotelRoom::DoObjectAfterDraw(TGraphObject *object, QPainter &canvas)
{
    Q_EMIT OnObjectAfterDraw(this, object, &canvas);
}
void THotelRoom::DoObjectBeginDrag(TGraphObject *object, THitCode code) { Q_EMIT OnObjectBeginDrag(this, object, code); }
void THotelRoom::DoObjectEndDrag(TGraphObject *object, THitCode code, bool cancelled)
{
    Q_EMIT OnObjectEndDrag(this, object, code, cancelled);
}
void THotelRoom::DoObjectRead(TGraphObject *object, QIODevice &stream) { Q_EMIT OnObjectRead(this, object, &stream); }
void THotelRoom::DoObjectWrite(TGraphObject *object, QIODevice &stream) { Q_EMIT OnObjectWrite(this, object, &stream); }

// The caller's proposed answer goes out for a slot to change. With permission events suspended, or
// with no slot connected, it comes back unchanged, so the board can empty itself or load without
// asking.
bool THotelRoom::DoCanRemoveObject(TGraphObject *object, bool canRemove)
{
    if (!PermissionEventsSuspended())
        Q_EMIT OnCanRemoveObject(this, object, &canRemove);
    return canRemove;
}

// A slot may forbid moving and resizing separately, and may also correct the proposed place and
// size through the pointers.
void THotelRoom::DoCanMoveResizeNode(TGraphNode *node, int &left, int &top, int &width, int &height, bool &canMove,
                                     bool &canResize)
{
    if (!PermissionEventsSuspended())
        Q_EMIT OnCanMoveResizeNode(this, node, &left, &top, &width, &height, &canMove, &canResize);
}

void THotelRoom::DoNodeMoveResize(TGraphNode *node) { Q_EMIT OnNodeMoveResize(this, node); }
void THotelRoom::DoObjectHook(TGraphObject *object, TGraphLink *link, int index)
{
    Q_EMIT OnObjectHook(this, object, link, index);
}
void THotelRoom::DoObjectUnhook(TGraphObject *object, TGraphLink *link, int index)
{
    Q_EMIT OnObjectUnhook(this, object, link, index);
}

bool THotelRoom::DoCanHookLink(TGraphObject *object, TGraphLink *link, int index, bool canHook)
{
    if (!PermissionEventsSuspended())
        Q_EMIT OnCanHookLink(this, object, link, index, &canHook);
    return canHook;
}

bool THotelRoom::DoCanLinkObjects(TGraphLink *link, TGraphObject *source, TGraphObject *target, bool canLink)
{
    if (!PermissionEventsSuspended())
        Q_EMIT OnCanLinkObjects(this, link, source, target, &canLink);
    return canLink;
}

TGraphLink *THotelRoom::InsertLink(TGraphObject *source, const TPoints &points, TGraphObject *target,
                                   const TGraphObjectClass *linkClass)
{
    const TGraphObjectClass *cls = linkClass ? linkClass : defaultLinkClass;
    if (!cls || !cls->isLink)
        return nullptr;
    // A link that cannot be made gives null and just a debug message. Unlike in InsertNode, an
    // exception not derived from std::exception passes on to the caller.
    try {
        return TGraphLink::CreateNew(*cls, this, source, points, target);
    } catch (const std::exception &e) {
        qCDebug(lcTileBoard) << "link not made:" << e.what();
    }
    return nullptr;
}

TGraphLink *THotelRoom::InsertLinkBetween(TGraphObject *source, const TPoints &points,
                                          const TGraphObjectClass *linkClass, int lastIndex)
{
    // lastIndex is the last point used, so 0 passes one point and -1 passes none. The target stays
    // open.
    return InsertLink(source, points.mid(0, lastIndex + 1), nullptr, linkClass);
}

TGraphLink *THotelRoom::InsertLinkFromPoints(const TPoints &points, int lastIndex, const TGraphObjectClass *linkClass)
{
    return InsertLink(nullptr, points.mid(0, lastIndex + 1), nullptr, linkClass);
}

// ---- hints --------------------------------------------------------------------------------

bool THotelRoom::ShowObjectHint(QPoint clientPos, QPoint globalPos)
{
    if (!showHint)
        return false;
    TGraphObject *object = ObjectAtPoint(ClientToGraph(clientPos));
    if (!object)
        return false;
    // Asking whether a slot is connected lets an object with neither hint nor shortened text stop
    // here, without working out an area that nobody needs.
    const bool tipHandler = isSignalConnected(QMetaMethod::fromSignal(&THotelRoom::OnInfoTip));
    const bool shortened = object->ShownText() != object->Text();
    if (!tipHandler && object->Hint().isEmpty() && !shortened)
        return false;
    const GraphRect area = object->VisualRect();
    // The tip belongs to the object's area on the screen, and Qt hides it once the pointer leaves
    // that area.
    const QRect rect = QRect(GraphToClient(area.topLeft()), GraphToClient(area.bottomRight())).normalized();
    // The short part of a hint is the text before "|"; the long part is for a status line.
    QString tip = object->Hint().section(u'|', 0, 0);
    // An object without a hint of its own shows its full text, but just when the board displays it
    // shortened.
    if (tip.isEmpty() && shortened)
        tip = object->Text();
    // A slot may replace or empty the tip, so the test for an empty one has to come after it.
    // False makes the callers hide a tip still showing.
    DoInfoTip(object, tip);
    if (tip.isEmpty())
        return false;
    QToolTip::showText(globalPos, tip, viewport(), rect);
    return true;
}

// ---- object streams and pictures ----------------------------------------------------------

void THotelRoom::WriteObject(QIODevice &stream, TGraphObject *object)
{
    TGraphPropertyWriter out(stream);
    const QByteArray name = object->ClassName().toLatin1();
    // The length counts the closing zero byte: a name of ten letters writes 11, the letters and
    // the zero, and the object's own data follows. ReadObject relies on this layout.
    out.WriteInt32(qint32(name.size() + 1));
    out.WriteRaw(name + '\0');
    object->SaveToStream(stream);
}

void THotelRoom::WriteObjects(QIODevice &stream, const TGraphObjectList &list)
{
    TGraphPropertyWriter(stream).WriteInt32(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        WriteObject(stream, list.Items(i));
}

TGraphObject *THotelRoom::ReadObject(QIODevice &stream)
{
    TGraphPropertyReader in(stream);
    const qint32 length = in.ReadInt32();
    // Class names are at most 255 characters and their zero byte.
    if (length < 1 || length > 256)
        TGraphPropertyReader::Fail(QStringLiteral("The object stream holds a bad class name length %1").arg(length));
    const QByteArray field = in.ReadRaw(length);
    // The name ends at the first zero byte, or takes the whole field if there is none.
    const QString name = QString::fromLatin1(field.left(field.indexOf('\0') >= 0 ? field.indexOf('\0') : field.size()));
    // Without a class nothing can read the data that follows, so an unknown name ends the whole
    // read.
    const TGraphObjectClass *cls = FindClass(name);
    if (!cls)
        TGraphPropertyReader::Fail(QStringLiteral("Class %1 not found").arg(name));
    return TGraphObject::CreateFromStream(*cls, this, stream);
}

// Adds the stream's objects to the board, all or none. They are created first, then checked for
// doubled IDs, then renumbered where an ID is taken, and at last finished. Links between them name
// IDs, so the order of these stages must stay.
void THotelRoom::ReadObjects(QIODevice &stream)
{
    SilentBatch batch(*this);
    // New objects go to the end of the list, so this index separates them from the old ones in the
    // later loops and in the clean-up.
    const int before = objects.Count();
    try {
        TGraphPropertyReader in(stream);
        const qint32 count = in.ReadInt32();
        // Every record takes more than 8 bytes: a count beyond that is refused before any room is made.
        if (count < 0 || qint64(count) * 8 > in.BytesLeft())
            TGraphPropertyReader::Fail(QStringLiteral("The object stream holds a bad object count %1").arg(count));
        if (count > 0) {
            objects.SetCapacity(std::max(objects.Capacity(), before + count));
            for (qint32 i = 0; i < count; ++i)
                ReadObject(stream);
        }
        // Two records with one ID cannot be told apart by the links that name it: renumbering
        // would give both the same new ID. Such a stream is damaged.
        QSet<quint32> storedIds;
        for (int i = before; i < objects.Count(); ++i) {
            const quint32 id = objects.Items(i)->ID();
            // Zero means that no ID was stored, so several objects may have it.
            if (id != 0 && storedIds.contains(id))
                TGraphPropertyReader::Fail(QStringLiteral("The object stream holds two objects with the ID %1").arg(id));
            storedIds.insert(id);
        }
        // Stored IDs that another object holds are renumbered; links among the new objects follow.
        for (int i = before; i < objects.Count(); ++i) {
            TGraphObject *object = objects.Items(i);
            const quint32 stored = object->ID();
            // If the board holds 1 to 4 and the stream brings a 3, the new object becomes 5, and
            // each new object is told to use 5 where it named 3. Old objects are not touched,
            // since their links mean the old 3.
            const quint32 free = NextFreeID(object);
            if (free != stored)
                for (int k = before; k < objects.Count(); ++k)
                    objects.Items(k)->RenumberReference(stored, free);
        }
        // Runs in a loop of its own, so that the first object finished already finds the final IDs
        // of the last.
        for (int i = before; i < objects.Count(); ++i)
            objects.Items(i)->FinishLoading();
    } catch (...) {
        // A damaged stream adds nothing: the objects read from it leave again.
        while (objects.Count() > before)
            objects.Delete(objects.Count() - 1);
        // The batch is still open here, so the removals were made without permission events; it
        // closes as the exception leaves.
        throw;
    }
}

void THotelRoom::SaveObjectsState(QIODevice &stream, const TGraphObjectList &list)
{
    TGraphPropertyWriter out(stream);
    out.WriteInt32(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        // The ID replaces the class name used by WriteObject, because the state goes back into an
        // object that still exists instead of a new one.
        out.WriteUInt32(list.Items(i)->ID());
        list.Items(i)->SaveToStream(stream);
    }
}

void THotelRoom::RestoreObjectsState(QIODevice &stream)
{
    SilentBatch batch(*this);
    TGraphPropertyReader in(stream);
    const qint32 count = in.ReadInt32();
    for (qint32 i = 0; i < count; ++i) {
        TGraphObject *object = FindObjectByID(in.ReadUInt32());
        // An object that has left the board (its removal ended the drag) has nothing to restore.
        if (!object || (object->States() & stDestroying))
            break;
        object->LoadFromStream(stream);
    }
}

QPicture THotelRoom::ObjectsAsMetafile(TGraphObjectList &list)
{
    const GraphRect bounds = ObjectsBounds(list);
    QPicture picture;
    QPainter canvas(&picture);
    // Moves the top left of the bounds to the picture's origin. The view's zoom and scroll
    // position play no part, so the result is at scale 1.
    canvas.translate(-bounds.left, -bounds.top);
    PaintObjects(canvas, list);
    canvas.end();
    // Set after the painter has ended, so the recorded drawing does not replace it. The added
    // pixel leaves room for lines on the right and bottom edges.
    picture.setBoundingRect(QRect(0, 0, bounds.width() + 1, bounds.height() + 1));
    return picture;
}

QImage THotelRoom::ObjectsAsBitmap(TGraphObjectList &list)
{
    const GraphRect bounds = ObjectsBounds(list);
    QImage image(bounds.width() + 1, bounds.height() + 1, QImage::Format_RGB888);
    // The format has no transparency, so the board's colour is laid under the objects.
    image.fill(color);
    QPainter canvas(&image);
    canvas.translate(-bounds.left, -bounds.top);
    PaintObjects(canvas, list);
    return image;
}

// ---- class registry -----------------------------------------------------------------------

void registerTileBoardNodeClasses(); // NodeShapes.cpp

namespace {

struct ClassRegistry {
    QVector<const TGraphObjectClass *> nodes;
    QVector<const TGraphObjectClass *> links;
};

// Declared ahead because the destructor of UnitLifetime needs it.
ClassRegistry &registry();

// Unit start registers the board's classes once; unit end unregisters the node classes in the
// reverse order, then the link classes.
struct UnitLifetime {
    bool started = false;
    void start()
    {
        if (started)
            return;
        // Set before the classes are registered, so a call that comes back here during
        // registration does not start it again.
        started = true;
        THotelRoom::RegisterLinkClass(TGraphLink::Class);
        registerTileBoardNodeClasses();
    }
    ~UnitLifetime()
    {
        ClassRegistry &r = registry();
        while (!r.nodes.isEmpty())
            r.nodes.removeLast();
        while (!r.links.isEmpty())
            r.links.removeLast();
    }
};

ClassRegistry &registry()
{
    static ClassRegistry r;
    return r;
}

UnitLifetime &unit()
{
    static UnitLifetime u;
    return u;
}

ClassRegistry &startedRegistry()
{
    // Called for its side effect: the registry is built before the unit and is therefore destroyed
    // after it. The unit's destructor empties the registry and must still find it alive.
    registry();
    unit().start();
    return registry();
}

} // namespace

void THotelRoom::ensureClassesRegistered()
{
    startedRegistry();
}

void THotelRoom::RegisterNodeClass(const TGraphObjectClass &cls)
{
    // Keeps the address of the class and not a copy, so the class object must live as long as it
    // is registered. A second registration changes nothing. registry() is used instead of
    // startedRegistry(), because the start itself calls this method.
    if (!registry().nodes.contains(&cls))
        registry().nodes.append(&cls);
}

void THotelRoom::UnregisterNodeClass(const TGraphObjectClass &cls)
{
    registry().nodes.removeAll(&cls);
}

int THotelRoom::NodeClassCount()
{
    return startedRegistry().nodes.size();
}

const TGraphObjectClass &THotelRoom::NodeClasses(int index)
{
    // The index must lie between 0 and NodeClassCount() less 1. The reference leads to the
    // registered class object itself.
    return *startedRegistry().nodes.at(index);
}

void THotelRoom::RegisterLinkClass(const TGraphObjectClass &cls)
{
    if (!registry().links.contains(&cls))
        registry().links.append(&cls);
}

void THotelRoom::UnregisterLinkClass(const TGraphObjectClass &cls)
{
    registry().links.removeAll(&cls);
}

int THotelRoom::LinkClassCount()
{
    return startedRegistry().links.size();
}

const TGraphObjectClass &THotelRoom::LinkClasses(int index)
{
    return *startedRegistry().links.at(index);
}

const TGraphObjectClass *THotelRoom::FindClass(const QString &name)
{
    // Node classes are searched before link classes, so a name found in both gives the node class.
    // The comparison is exact, including case, and an unknown name gives null.
    for (const auto *list : {&startedRegistry().nodes, &startedRegistry().links})
        for (const TGraphObjectClass *cls : *list)
            if (QLatin1String(cls->name) == name)
                return cls;
    return nullptr;
}

} // namespace workstation
