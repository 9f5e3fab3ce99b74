#include "HotelRoom.h"

#include "GraphNode.h"
#include "GraphText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <climits>

Q_LOGGING_CATEGORY(lcTileBoard, "zuraver.tileboard")

namespace workstation {

namespace {

// MulDiv: a * b / c rounded half away from zero, in 64 bits.
int mulDiv(qint64 a, qint64 b, qint64 c)
{
    if (c == 0)
        return a * b >= 0 ? INT_MAX : INT_MIN;
    const qint64 n = a * b;
    const qint64 q = (n >= 0) == (c > 0) ? (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c)
                                         : -((std::llabs(n) + std::llabs(c) / 2) / std::llabs(c));
    return int(std::clamp<qint64>(q, INT_MIN, INT_MAX));
}

} // namespace

THotelRoom::THotelRoom(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    ensureClassesRegistered();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    objects.OnChange = [this](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) { ObjectsChanged(o, a); };
    selectedObjects.OnChange = [this](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) {
        SelectedObjectsChanged(o, a);
    };
    draggingObjects.OnChange = [this](TGraphObjectList *, TGraphObject *o, TGraphObjectListAction a) {
        DraggingObjectsChanged(o, a);
    };
    if (NodeClassCount() > 0)
        defaultNodeClass = &NodeClasses(0);
    if (LinkClassCount() > 0)
        defaultLinkClass = &LinkClasses(0);
    dragState.open(QIODevice::ReadWrite);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

THotelRoom::~THotelRoom()
{
    ++permissionSuspendCount;
    ++updateCount;
    destroying = true;
    dragSource = nullptr;
    hoverObject = nullptr;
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
        BeginUpdate();
        SuspendPermissionEvents();
        try {
            while (objects.Count() > 0)
                objects.Delete(objects.Count() - 1);
        } catch (...) {
            ResumePermissionEvents();
            EndUpdate();
            throw;
        }
        ResumePermissionEvents();
        pendingGraphChange = 2;
        EndUpdate();
    }
    SetCommandMode(bcmEdit);
    SetHorzPosition(0);
    SetVertPosition(0);
}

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

TGraphObject *THotelRoom::FindObjectByID(quint32 id) const
{
    for (int i = objects.Count() - 1; i >= 0; --i)
        if (objects.Items(i)->ID() == id)
            return objects.Items(i);
    return nullptr;
}

quint32 THotelRoom::NextFreeID(const TGraphObject *object) const
{
    quint32 id = object->ID() != 0 ? object->ID() : quint32(objects.Count() + 1);
    for (;;) {
        bool taken = false;
        for (int i = objects.Count() - 1; i >= 0; --i) {
            const TGraphObject *other = objects.Items(i);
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
        if (object->Owner() != this) {
            objects.Remove(object);
            return;
        }
        DoObjectInsert(object);
        NotifyObjectChange(object, chAppearance | chData | chPlacement);
        break;
    case laRemoved:
        if (object->Owner() != this)
            return;
        if (object == dragSource)
            object->EndDrag(false);
        else if (object->States() & stDragging)
            draggingObjects.Remove(object);
        if (object == hoverObject)
            SetHoverObject(nullptr);
        object->SetSelected(false);
        DoObjectRemove(object);
        NotifyObjectChange(object, chAppearance | chData | chPlacement);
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
        if (object->Owner() != this || !object->Selected()) {
            selectedObjects.Remove(object);
            return;
        }
        boundsDirty[bkSelected] = true;
        DoObjectSelect(object);
    } else if (action == laRemoved) {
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
    if (updateCount == 0) {
        pendingGraphChange = 0;
        pendingExtent = false;
        pendingInvalidRect.reset();
    }
    ++updateCount;
}

void THotelRoom::EndUpdate()
{
    if (updateCount <= 0)
        return;
    if (--updateCount > 0 || destroying)
        return;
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

void THotelRoom::NotifyObjectChange(TGraphObject *object, TGraphChangeFlags flags)
{
    if (destroying)
        return;
    if (updateCount > 0) {
        if ((flags & chData) && commandMode != bcmInsertNode && commandMode != bcmInsertLink)
            pendingGraphChange = std::max(pendingGraphChange, 1);
        if (flags & chPlacement)
            pendingExtent = true;
    } else {
        if (flags & chPlacement) {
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
        pendingInvalidRect = pendingInvalidRect ? pendingInvalidRect->united(r) : r;
        return;
    }
    viewport()->update(r);
}

void THotelRoom::InvalidateBoard()
{
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(4096, 4096);
    invalidateClientRect(QRect(QPoint(0, 0), screen.expandedTo(viewport()->size())));
}

void THotelRoom::InvalidateGraphRect(const GraphRect &r)
{
    const QPoint a = GraphToClient(r.topLeft());
    const QPoint b = GraphToClient(r.bottomRight());
    invalidateClientRect(QRect(a, b).normalized().adjusted(0, 0, 1, 1));
}

GraphRect THotelRoom::GetCachedBounds(TGraphBoundsKind kind)
{
    if (boundsDirty[kind]) {
        const TGraphObjectList &list = kind == bkAll ? objects : kind == bkSelected ? selectedObjects : draggingObjects;
        cachedBounds[kind] = ObjectsBounds(list);
        boundsDirty[kind] = false;
    }
    return cachedBounds[kind];
}

GraphRect THotelRoom::ObjectsBounds(const TGraphObjectList &list) const
{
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

void THotelRoom::SetGraphConstraints(const GraphRect &bounds)
{
    if (graphConstraints == bounds)
        return;
    graphConstraints = bounds;
    RecalcExtent();
    InvalidateBoard();
}

void THotelRoom::SetZoom(int value)
{
    value = std::clamp(value, 5, 36863);
    if (zoom == value)
        return;
    zoom = value;
    RecalcExtent();
    InvalidateBoard();
    DoZoomChange();
}

// ---- view mapping and scrolling -----------------------------------------------------------

QPoint THotelRoom::GraphToClient(QPoint p) const
{
    return {mulDiv(p.x(), zoom, 100) - horzPosition, mulDiv(p.y(), zoom, 100) - vertPosition};
}

QPoint THotelRoom::ClientToGraph(QPoint p) const
{
    return {mulDiv(qint64(p.x()) + horzPosition, 100, zoom), mulDiv(qint64(p.y()) + vertPosition, 100, zoom)};
}

GraphRect THotelRoom::VisibleGraphRect() const
{
    const QSize size = viewport()->size();
    return GraphRect(ClientToGraph({0, 0}).x(), ClientToGraph({0, 0}).y(), ClientToGraph({size.width(), size.height()}).x(),
                     ClientToGraph({size.width(), size.height()}).y());
}

QTransform THotelRoom::ViewTransform() const
{
    return QTransform().translate(-horzPosition, -vertPosition).scale(zoom / 100.0, zoom / 100.0);
}

void THotelRoom::SetHorzPosition(int value)
{
    value = std::clamp(value, 0, std::max(0, horizontalScrollBar()->maximum()));
    if (value == horzPosition)
        return;
    const int delta = horzPosition - value;
    horzPosition = value;
    viewport()->scroll(delta, 0);
    InvalidateBoard();
    syncingScrollBars = true;
    horizontalScrollBar()->setValue(value);
    syncingScrollBars = false;
}

void THotelRoom::SetVertPosition(int value)
{
    value = std::clamp(value, 0, std::max(0, verticalScrollBar()->maximum()));
    if (value == vertPosition)
        return;
    const int delta = vertPosition - value;
    vertPosition = value;
    viewport()->scroll(0, delta);
    InvalidateBoard();
    syncingScrollBars = true;
    verticalScrollBar()->setValue(value);
    syncingScrollBars = false;
}

void THotelRoom::scrollContentsBy(int, int)
{
    if (syncingScrollBars)
        return;
    SetHorzPosition(horizontalScrollBar()->value());
    SetVertPosition(verticalScrollBar()->value());
}

void THotelRoom::RecalcExtent()
{
    updateScrollRanges();
}

void THotelRoom::updateScrollRanges()
{
    const GraphRect bounds = GetCachedBounds(bkAll);
    const int extentX = std::max(1, bounds.right), extentY = std::max(1, bounds.bottom);
    const int rangeX = std::max(0, mulDiv(extentX, zoom, 100));
    const int rangeY = std::max(0, mulDiv(extentY, zoom, 100));
    syncingScrollBars = true;
    horizontalScrollBar()->setRange(0, std::max(0, rangeX - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, rangeY - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    syncingScrollBars = false;
    SetHorzPosition(horzPosition);
    SetVertPosition(vertPosition);
}

void THotelRoom::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcExtent();
}

// ---- command mode -------------------------------------------------------------------------

void THotelRoom::SetCommandMode(TBoardCommandMode mode)
{
    if (mode == commandMode)
        return;
    if (dragSource)
        dragSource->EndDrag(false);
    commandMode = mode;
    if (mode != bcmPan && mode != bcmEdit)
        while (selectedObjects.Count() > 0)
            selectedObjects.Items(selectedObjects.Count() - 1)->SetSelected(false);
    RecalcExtent();
    DoCommandModeChange();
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
    if (!object->Selected()) {
        while (selectedObjects.Count() > 0)
            selectedObjects.Items(selectedObjects.Count() - 1)->SetSelected(false);
        object->SetSelected(true);
    }
    draggingObjects.Clear();
    draggingObjects.SetCapacity(selectedObjects.Count());
    draggingObjects.Add(object);
    if (commandMode == bcmInsertNode || commandMode == bcmInsertLink) {
        dragDataChanged = true;
        return true;
    }
    dragDataChanged = false;
    // The saved state lets a cancelled drag put the source back as it was.
    QDataStream out(&dragState);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(1) << quint32(object->ID());
    object->SaveToStream(dragState);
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
    for (int i = 0; i < draggingObjects.Count(); ++i)
        mobility |= draggingObjects.Items(i)->MovingSides(dragHitTest);
    const GraphRect source = GetCachedBounds(bkDragging);
    const GraphRect &c = graphConstraints;
    if ((mobility & 1) && source.left + dx < c.left)
        dx = c.left - source.left;
    if ((mobility & 2) && source.top + dy < c.top)
        dy = c.top - source.top;
    if ((mobility & 4) && source.right + dx > c.right)
        dx = c.right - source.right;
    if ((mobility & 8) && source.bottom + dy > c.bottom)
        dy = c.bottom - source.bottom;
    if (dx == 0 && dy == 0)
        return;
    BeginUpdate();
    try {
        for (int i = 0; i < draggingObjects.Count(); ++i)
            draggingObjects.Items(i)->DragByCode(dragHitTest, dx, dy);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    dragCurrentPoint += QPoint(dx, dy);
}

void THotelRoom::EndObjectDrag(bool accept)
{
    if (!dragSource)
        return;
    TGraphObject *source = dragSource;
    const THitCode code = dragHitTest;
    dragSource = nullptr;
    while (draggingObjects.Count() > 0) {
        TGraphObject *o = draggingObjects.Items(draggingObjects.Count() - 1);
        draggingObjects.Delete(draggingObjects.Count() - 1);
        if (o != source)
            o->LeaveDrag();
    }
    const bool inserting = commandMode == bcmInsertNode || commandMode == bcmInsertLink;
    if (!accept) {
        dragDataChanged = false;
        if (inserting) {
            if (!(source->States() & stDestroying))
                source->Free();
        } else if (dragState.size() > 0) {
            BeginUpdate();
            SuspendPermissionEvents();
            try {
                dragState.seek(0);
                QDataStream in(&dragState);
                in.setByteOrder(QDataStream::LittleEndian);
                qint32 count = 0;
                in >> count;
                for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                    quint32 id = 0;
                    in >> id;
                    TGraphObject *o = FindObjectByID(id);
                    // A source that is leaving the board has nothing to restore.
                    if (!o || (o->States() & stDestroying))
                        break;
                    o->LoadFromStream(dragState);
                }
            } catch (...) {
                ResumePermissionEvents();
                EndUpdate();
                throw;
            }
            ResumePermissionEvents();
            EndUpdate();
        }
    }
    dragState.buffer().clear();
    dragState.seek(0);
    if (inserting)
        SetCommandMode(bcmEdit);
    else
        DoObjectEndDrag(source, code, !accept);
    if (dragDataChanged) {
        dragDataChanged = false;
        modified = true;
        DoGraphChange();
    }
}

QPoint THotelRoom::SnapToGridPoint(QPoint p) const
{
    return {gridSize * ((p.x() + gridSize / 2) / gridSize), gridSize * ((p.y() + gridSize / 2) / gridSize)};
}

void THotelRoom::SnapOffset(QPoint base, int &dx, int &dy) const
{
    const QPoint snapped = SnapToGridPoint(base + QPoint(dx, dy));
    if (dx != 0)
        dx = snapped.x() - base.x();
    if (dy != 0)
        dy = snapped.y() - base.y();
}

void THotelRoom::SetHoverObject(TGraphObject *object)
{
    if (object == hoverObject)
        return;
    if (hoverObject)
        DoObjectMouseLeave(hoverObject);
    hoverObject = object;
    if (hoverObject)
        DoObjectMouseEnter(hoverObject);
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
        text::PaintUnderneath(this, canvas, 0, 0);
    else
        canvas.fillRect(event->rect(), color);
    canvas.setTransform(ViewTransform());
    const QRectF area = ViewTransform().inverted().mapRect(QRectF(event->rect()));
    if (showGrid)
        PaintGrid(canvas, GraphRect::fromQRect(area.toAlignedRect()));
    PaintObjects(canvas, objects);
    PaintEditMarks(canvas);
}

void THotelRoom::PaintGrid(QPainter &canvas, const GraphRect &clip)
{
    GraphRect area = clip;
    geometry::NarrowRect(area, graphConstraints);
    if (area.isEmpty())
        return;
    auto firstMultiple = [this](int s) {
        const int rest = s % gridSize;
        if (rest == 0)
            return s;
        return s > 0 ? s - rest + gridSize : s - rest;
    };
    canvas.save();
    canvas.setPen(QPen(gridColor, 0));
    for (int x = firstMultiple(area.left); x < area.right; x += gridSize)
        for (int y = firstMultiple(area.top); y < area.bottom; y += gridSize)
            canvas.drawPoint(x, y);
    canvas.restore();
}

void THotelRoom::PaintObjects(QPainter &canvas, TGraphObjectList &list)
{
    DoBeforeDraw(canvas);
    canvas.save();
    auto paintPass = [&](int kind) { // 0 all, 1 links, 2 nodes
        for (int i = 0; i < list.Count(); ++i) {
            TGraphObject *o = list.Items(i);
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
        BeginUpdate();
        for (int i = 0; i < objects.Count(); ++i)
            objects.Items(i)->ParentFontChanged();
        EndUpdate();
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

bool THotelRoom::DoCanRemoveObject(TGraphObject *object, bool canRemove)
{
    if (!PermissionEventsSuspended())
        Q_EMIT OnCanRemoveObject(this, object, &canRemove);
    return canRemove;
}

void THotelRoom::DoCanMoveResizeNode(TGraphNode *node, int &left, int &top, int &width, int &height, bool &canMove,
                                     bool &canResize)
{
    if (!PermissionEventsSuspended())
        Q_EMIT OnCanMoveResizeNode(this, node, &left, &top, &width, &height, &canMove, &canResize);
}

void THotelRoom::DoNodeMoveResize(TGraphNode *node) { Q_EMIT OnNodeMoveResize(this, node); }

// ---- class registry -----------------------------------------------------------------------

void registerTileBoardNodeClasses(); // NodeShapes.cpp

namespace {

struct ClassRegistry {
    QVector<const TGraphObjectClass *> nodes;
    QVector<const TGraphObjectClass *> links;
};

ClassRegistry &registry();

// Unit start registers the board's classes once; unit end unregisters the node classes in the
// reverse order, then the link classes.
struct UnitLifetime {
    bool started = false;
    void start()
    {
        if (started)
            return;
        started = true;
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
    for (const auto *list : {&startedRegistry().nodes, &startedRegistry().links})
        for (const TGraphObjectClass *cls : *list)
            if (QLatin1String(cls->name) == name)
                return cls;
    return nullptr;
}

} // namespace workstation
