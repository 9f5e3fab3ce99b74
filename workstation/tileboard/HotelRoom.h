/*
 * Declares a scrolling Qt control that holds nodes and links in graph coordinates, maps them to
 * client pixels for painting and mouse work, and reports what happens to them through signals.
 * Objects call back into the board through its public Do methods and NotifyObjectChange, and a
 * derived board can override the virtual ones. Three lists share the same objects, for painting
 * order, selection and dragging, so one object can stand in several at once. BeginUpdate and
 * EndUpdate bracket a batch, while the pending fields hold the notices that wait. The registries
 * of node and link classes are static and serve every board.
 */
#pragma once

#include "GraphGeometry.h"
#include "GraphObject.h"
#include "GraphObjectList.h"
#include "GraphText.h"
#include "GraphView.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QImage>
#include <QPicture>

#include <algorithm>
#include <climits>
#include <optional>

#include <QMenu>

namespace workstation {

// Only pointers to these two types appear in this header, so the names are enough here; a source
// file that calls their members needs the full types.
class TGraphNode;
class TGraphLink;

// The values are fixed and fit in one byte. Zero means view, yet a new board starts in bcmEdit, so
// a zero-filled mode is not the same as the default one.
enum TBoardCommandMode : quint8 { bcmView = 0, bcmPan = 1, bcmEdit = 2, bcmInsertNode = 3, bcmInsertLink = 4 };
enum TGraphDrawOrder { doDefault, doNodesOnTop, doLinksOnTop };
// Formats the board offers for its objects; a stored setting only, as nothing here uses a clipboard.
using TGraphClipboardFormats = unsigned;
// Each format is one bit, so they combine with the or operator: native and bitmap together are 1 +
// 4 = 5.
inline constexpr TGraphClipboardFormats cfNative = 1;
inline constexpr TGraphClipboardFormats cfMetafile = 2;
inline constexpr TGraphClipboardFormats cfBitmap = 4;
// The three values match the three slots of cachedBounds and boundsDirty. A further kind needs
// both arrays made longer, and its dirty flag must also start as true.
enum TGraphBoundsKind { bkAll = 0, bkSelected = 1, bkDragging = 2 };
// Which objects a selection walk considers.
enum TObjectKindFilter { okAll, okNodes, okLinks };

// The tile board: a control that owns graph objects (nodes and links) in graph coordinates,
// paints them, and tells its owner form about everything through signals. The front-desk
// boards lay their resources out on it as rectangular tiles.
class THotelRoom : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit THotelRoom(QWidget *parent = nullptr);
    ~THotelRoom() override;

    // The objects in painting order (later ones on top), the selection in selection order and
    // the objects moving with the current drag (the drag source first).
    TGraphObjectList &Objects() { return objects; }
    const TGraphObjectList &Objects() const { return objects; }
    // The non-const accessors hand out the board's own list, not a copy, so whatever a caller adds
    // or removes through them changes the board itself.
    TGraphObjectList &SelectedObjects() { return selectedObjects; }
    const TGraphObjectList &SelectedObjects() const { return selectedObjects; }
    TGraphObjectList &DraggingObjects() { return draggingObjects; }

    // What the boards use.
    void Clear();
    TGraphNode *InsertNode(const GraphRect &bounds, const TGraphObjectClass *nodeClass = nullptr);
    TGraphObject *FindObjectByID(quint32 id) const;
    const TGraphObjectClass *DefaultNodeClass() const { return defaultNodeClass; }
    // Stores the pointer alone, so the class record must outlive the board. The records of the
    // node shapes are static members and meet this.
    void SetDefaultNodeClass(const TGraphObjectClass *cls) { defaultNodeClass = cls; }
    const TGraphObjectClass *DefaultLinkClass() const { return defaultLinkClass; }
    void SetDefaultLinkClass(const TGraphObjectClass *cls) { defaultLinkClass = cls; }
    TBoardCommandMode CommandMode() const { return commandMode; }
    void SetCommandMode(TBoardCommandMode mode);

    // Batches and change notices.
    void BeginUpdate();
    // Must be paired with one earlier BeginUpdate. The state is a count and not a flag, so that a
    // method with its own batch can be called inside another batch.
    void EndUpdate();
    int UpdateCount() const { return updateCount; }
    void InvalidateGraphRect(const GraphRect &r);
    void InvalidateBoard();
    void NotifyObjectChange(TGraphObject *object, TGraphChangeFlags flags);
    quint32 NextFreeID(const TGraphObject *object) const;
    // Tells the board an ID one of its objects now holds (NextFreeID need not look above the
    // highest one).
    void NoteObjectID(quint32 id) { idCeiling = std::max(idCeiling, id); }
    // Not const, unlike ObjectsBounds, because the cache and its dirty flags belong to the board's
    // state. The rectangle is returned by value, so a later change to the cache does not reach a
    // caller's copy.
    GraphRect GetCachedBounds(TGraphBoundsKind kind);
    bool Modified() const { return modified; }
    // Sets the flag and nothing else: no signal is fired and no repaint is asked for, so a form
    // that shows the state has to refresh itself.
    void SetModified(bool value) { modified = value; }
    // The repaint gathered during a batch, in client pixels (none when nothing waits).
    std::optional<QRect> PendingInvalidRect() const { return pendingInvalidRect; }
    bool IsDestroying() const { return destroying; }

    // Permission events (can-hook, can-link, can-move-resize, can-remove) are not fired while
    // suspended.
    void SuspendPermissionEvents() { ++permissionSuspendCount; }
    // Suspensions nest. After two suspends, one resume leaves the count at 1 and the events stay
    // off until the second. Each resume must answer an earlier suspend, also on paths that leave
    // early.
    void ResumePermissionEvents() { --permissionSuspendCount; }
    bool PermissionEventsSuspended() const { return permissionSuspendCount > 0; }

    // Stored properties.
    TGraphClipboardFormats ClipboardFormats() const { return clipboardFormats; }
    // Bits outside the three known formats are dropped: 9, which is 8 + 1, is stored as 1. Zero is
    // accepted and means no format.
    void SetClipboardFormats(TGraphClipboardFormats value) { clipboardFormats = value & (cfNative | cfMetafile | cfBitmap); }
    bool DefaultKeyMap() const { return defaultKeyMap; }
    void SetDefaultKeyMap(bool value) { defaultKeyMap = value; }
    TGraphDrawOrder DrawOrder() const { return drawOrder; }
    void SetDrawOrder(TGraphDrawOrder value);
    QColor GridColor() const { return gridColor; }
    void SetGridColor(const QColor &value);
    int GridSize() const { return gridSize; }
    void SetGridSize(int value);
    bool HideSelection() const { return hideSelection; }
    void SetHideSelection(bool value);
    bool LockLinks() const { return lockLinks; }
    void SetLockLinks(bool value);
    bool LockNodes() const { return lockNodes; }
    void SetLockNodes(bool value);
    QColor MarkerColor() const { return markerColor; }
    void SetMarkerColor(const QColor &value);
    int MarkerSize() const { return markerSize; }
    void SetMarkerSize(int value);
    int MinNodeSize() const { return minNodeSize; }
    // The value is kept in 16 bits, so callers must stay within 0 to 65535; 65536 would be stored
    // as 0.
    void SetMinNodeSize(int value) { minNodeSize = quint16(value); }
    QMenu *ObjectPopupMenu() const { return objectPopupMenu; }
    // The board does not take ownership of the menu. The field is a QPointer, so it reads as null
    // once the menu has been deleted elsewhere, and users of ObjectPopupMenu have to expect null.
    void SetObjectPopupMenu(QMenu *menu) { objectPopupMenu = menu; }
    bool ShowGrid() const { return showGrid; }
    void SetShowGrid(bool value);
    bool ShowHiddenObjects() const { return showHiddenObjects; }
    void SetShowHiddenObjects(bool value);
    bool SnapToGrid() const { return snapToGrid; }
    void SetSnapToGrid(bool value) { snapToGrid = value; }
    bool Transparent() const { return transparent; }
    void SetTransparent(bool value);
    QColor Color() const { return color; }
    void SetColor(const QColor &value);
    TGraphConstraints &GraphConstraints() { return graphConstraints; }
    const TGraphConstraints &GraphConstraints() const { return graphConstraints; }
    // Goes through Assign on the existing member, which was built with a pointer to this board,
    // instead of putting another object in its place. The scroll bar setters below work the same
    // way.
    void SetGraphConstraints(const TGraphConstraints &value) { graphConstraints.Assign(value); }
    bool FixedScrollBars() const { return fixedScrollBars; }
    void SetFixedScrollBars(bool value);
    int Zoom() const { return zoom; }
    void SetZoom(int value);
    TGraphScrollBar &HorzScrollBar() { return horzScrollBar; }
    const TGraphScrollBar &HorzScrollBar() const { return horzScrollBar; }
    TGraphScrollBar &VertScrollBar() { return vertScrollBar; }
    const TGraphScrollBar &VertScrollBar() const { return vertScrollBar; }
    void SetHorzScrollBar(const TGraphScrollBar &value) { horzScrollBar.Assign(value); }
    void SetVertScrollBar(const TGraphScrollBar &value) { vertScrollBar.Assign(value); }
    int HorzPosition() const { return horzScrollBar.Position(); }
    // The scroll bar object is the one holder of the position; the board keeps no second copy that
    // could drift from it.
    void SetHorzPosition(int value) { horzScrollBar.SetPosition(value); }
    int VertPosition() const { return vertScrollBar.Position(); }
    void SetVertPosition(int value) { vertScrollBar.SetPosition(value); }

    // Mapping between graph coordinates and client pixels.
    QPoint GraphToClient(QPoint p) const;
    // The reverse of GraphToClient. Both work on whole numbers, so at a zoom other than 100 a
    // point sent there and back need not return exactly; keep the original point where exactness
    // matters.
    QPoint ClientToGraph(QPoint p) const;
    GraphRect VisibleGraphRect() const;
    QTransform ViewTransform() const;
    // Puts the view mapping on a painter, shifted by offset.
    void ApplyViewTransform(QPainter &canvas, QPoint offset = QPoint()) const;
    void MoveMouseToGraphPoint(QPoint p);
    void ScrollIntoView(QPoint p);
    void ScrollIntoView(const GraphRect &r);
    void ScrollIntoView(const TGraphObject *object);
    void CenterOnPoint(QPoint p);
    void CenterOnRect(const GraphRect &r);
    bool ZoomToRect(const GraphRect &r);
    void UpdateScrollBars();
    // Virtual, so a derived board can decide how far the graph reaches. The pendingExtent field is
    // where a request for this can wait during a batch.
    virtual void RecalcExtent();

    // Used by the scroll bars.
    void ScrollContents(int dx, int dy);
    void SyncToolkitBar(Qt::Orientation kind, int position);
    void ConfigureToolkitBar(Qt::Orientation kind, int limit, int page);
    // One timer, one step queue and one orientation serve both bars, so the two directions cannot
    // have separate smooth scrolls running at the same time.
    void StartSmoothScroll(Qt::Orientation kind, const QVector<int> &steps);
    bool SmoothScrolling() const { return smoothTimer.isActive(); }

    // Mouse and keys.
    TGraphObject *ObjectAtPoint(QPoint p, const TGraphObject *before = nullptr) const;
    void SelectObjectsInRect(const GraphRect &r, bool toggle, TObjectKindFilter filter);
    bool SelectNextObject(bool backward, TObjectKindFilter filter);
    TGraphObject *NextObjectInOrder(int index, bool inclusive, TObjectKindFilter filter, bool wrap, bool backward) const;
    // The point is passed by reference and may come back changed, so a caller that still needs the
    // position it asked for must keep its own copy.
    TGraphObject *InsertObjectAtPoint(QPoint &p, const TGraphObjectClass *cls, bool snap);
    TGraphLink *InsertLink(TGraphObject *source, const TPoints &points, TGraphObject *target,
                           const TGraphObjectClass *linkClass = nullptr);
    TGraphLink *InsertLinkBetween(TGraphObject *source, const TPoints &points, const TGraphObjectClass *linkClass,
                                  int lastIndex);
    TGraphLink *InsertLinkFromPoints(const TPoints &points, int lastIndex, const TGraphObjectClass *linkClass);
    void TrackHoverObject(QPoint p);
    virtual bool HandleKeyDown(int key, TShiftState shift);
    // Meaningful while RubberBandActive is true. The initial value is an inverted rectangle, with
    // left greater than right, and must not be used for sizes.
    const GraphRect &RubberBandRect() const { return rubberBandRect; }
    bool RubberBandActive() const { return rubberBandActive; }
    void SetRubberBandRect(const GraphRect &r);

    // Drag state, kept by the board for the objects.
    TGraphObject *DragSourceObject() const { return dragSource; }
    THitCode DragHitTest() const { return dragHitTest; }
    QPoint DragCurrentPoint() const { return dragCurrentPoint; }
    // Opens a drag that DragObjectsBy moves and EndObjectDrag closes. The board has a single drag
    // source, hit code and pair of points, so there is room for one drag at a time.
    bool BeginObjectDrag(TGraphObject *object, THitCode code, QPoint p);
    void DragObjectsBy(int dx, int dy);
    // Here true means that the move is kept, whereas the cancelled argument of DoObjectEndDrag and
    // OnObjectEndDrag has the opposite sense. Take care not to pass one on as the other.
    void EndObjectDrag(bool accept);
    // The offsets are read and written in place: the caller passes the wanted move and uses what
    // stands in dx and dy afterwards. The board itself is not changed.
    void SnapOffset(QPoint base, int &dx, int &dy) const;
    QPoint SnapToGridPoint(QPoint p) const;
    TGraphObject *HoverObject() const { return hoverObject; }
    void SetHoverObject(TGraphObject *object);

    // The board's numbered cursors: 51 open hand, 52 closed hand, 53 pointing hand, 54 to 56
    // crosshairs of inserting and link editing, 57 an end that will hook.
    static Qt::CursorShape CursorNumber(int number);

    // Detaches an object from the board at once and frees it once the present event is over,
    // so that nothing on the way back touches a freed object.
    void DeferFree(TGraphObject *object);

    // A caption laid out in an area of that size in the font (FitText), kept for the next
    // tile that shows the same.
    const text::FittedText &FitCaption(const QFont &font, const QString &text, QSize area)
    {
        // Font, text and area together decide the layout, so all three are handed to the cache.
        // The result is a reference, so copy it if it has to outlast the present use.
        return fittedCaptions.fit(font, text, area);
    }

    // The font the objects follow while their ParentFont is set.
    QFont BoardFont() const { return font(); }
    // Read from the widget's palette at each call, so a palette change shows at the next read. The
    // background is separate and comes from the board's own color field.
    QColor BoardFontColor() const { return palette().color(QPalette::WindowText); }
    Qt::CursorShape BoardCursor() const { return boardCursor; }
    void SetScreenCursor(Qt::CursorShape shape);

    // Paints every object of the list, in the draw order, onto a painter in graph coordinates.
    void PaintObjects(QPainter &canvas, TGraphObjectList &list);

    // Object streams and pictures.
    virtual void WriteObjects(QIODevice &stream, const TGraphObjectList &list);
    // Reads what WriteObjects wrote, so a derived board that changes the format of one must change
    // the other to match. The same holds for SaveObjectsState and RestoreObjectsState.
    virtual void ReadObjects(QIODevice &stream);
    void WriteObject(QIODevice &stream, TGraphObject *object);
    TGraphObject *ReadObject(QIODevice &stream);
    virtual void SaveObjectsState(QIODevice &stream, const TGraphObjectList &list);
    virtual void RestoreObjectsState(QIODevice &stream);
    virtual QPicture ObjectsAsMetafile(TGraphObjectList &list);
    virtual QImage ObjectsAsBitmap(TGraphObjectList &list);

    // Hints: shown for an object under the mouse while ShowHint is set.
    bool ShowHint() const { return showHint; }
    void SetShowHint(bool value) { showHint = value; }
    // Shows the hint for the object under a client point; false when there is none.
    bool ShowObjectHint(QPoint clientPos, QPoint globalPos);

    // Class registry.
    static void RegisterNodeClass(const TGraphObjectClass &cls);
    // The registry is static: taking a class out affects every board in the program, not just the
    // one whose code makes the call.
    static void UnregisterNodeClass(const TGraphObjectClass &cls);
    static int NodeClassCount();
    // Valid indexes run from 0 to NodeClassCount() - 1. Registering or unregistering changes the
    // count, so do neither inside a loop over the indexes.
    static const TGraphObjectClass &NodeClasses(int index);
    static void RegisterLinkClass(const TGraphObjectClass &cls);
    static void UnregisterLinkClass(const TGraphObjectClass &cls);
    static int LinkClassCount();
    static const TGraphObjectClass &LinkClasses(int index);
    static const TGraphObjectClass *FindClass(const QString &name);

    // Called by the objects: each fires the signal of the same name.
    virtual void DoObjectInitInstance(TGraphObject *object);
    // A derived board that overrides one of these methods must call the inherited one as well, or
    // the signal of that name is no longer fired for its listeners.
    virtual void DoObjectChange(TGraphObject *object);
    virtual void DoObjectBeforeDraw(TGraphObject *object, QPainter &canvas);
    virtual void DoObjectAfterDraw(TGraphObject *object, QPainter &canvas);
    // The last argument is the answer proposed by the caller and the return value is the final
    // one, after listeners had the chance to change it.
    virtual bool DoCanRemoveObject(TGraphObject *object, bool canRemove);
    // Position, size and both permissions are references, so an override or a listener can adjust
    // the proposed bounds as well as refuse the change. The caller has to use the values as they
    // stand afterwards.
    virtual void DoCanMoveResizeNode(TGraphNode *node, int &left, int &top, int &width, int &height,
                                     bool &canMove, bool &canResize);
    virtual void DoNodeMoveResize(TGraphNode *node);
    virtual void DoObjectHook(TGraphObject *object, TGraphLink *link, int index);
    virtual void DoObjectUnhook(TGraphObject *object, TGraphLink *link, int index);
    virtual bool DoCanHookLink(TGraphObject *object, TGraphLink *link, int index, bool canHook);
    virtual bool DoCanLinkObjects(TGraphLink *link, TGraphObject *source, TGraphObject *target, bool canLink);
    virtual void DoObjectRead(TGraphObject *object, QIODevice &stream);
    virtual void DoObjectWrite(TGraphObject *object, QIODevice &stream);

Q_SIGNALS:
    void OnObjectInitInstance(THotelRoom *graph, TGraphObject *object);
    void OnObjectInsert(THotelRoom *graph, TGraphObject *object);
    void OnObjectRemove(THotelRoom *graph, TGraphObject *object);
    void OnObjectChange(THotelRoom *graph, TGraphObject *object);
    void OnObjectSelect(THotelRoom *graph, TGraphObject *object);
    void OnObjectClick(THotelRoom *graph, TGraphObject *object);
    void OnObjectDblClick(THotelRoom *graph, TGraphObject *object);
    // The answer comes back through a pointer to a variable of the sender, so a slot must be
    // connected directly. A queued slot would run after the answer had been read and the variable
    // was gone. This holds for every signal here with a bool, int or QString pointer.
    void OnObjectContextPopup(THotelRoom *graph, TGraphObject *object, QPoint mousePos, bool *handled);
    // The painter is lent for the duration of the signal. A slot must not keep it, and should
    // restore any pen, brush or transform it changes, since painting goes on with the same
    // painter.
    void OnObjectBeforeDraw(THotelRoom *graph, TGraphObject *object, QPainter *canvas);
    void OnObjectAfterDraw(THotelRoom *graph, TGraphObject *object, QPainter *canvas);
    void OnObjectBeginDrag(THotelRoom *graph, TGraphObject *object, quint32 hitCode);
    void OnObjectEndDrag(THotelRoom *graph, TGraphObject *object, quint32 hitCode, bool cancelled);
    void OnObjectMouseEnter(THotelRoom *graph, TGraphObject *object);
    void OnObjectMouseLeave(THotelRoom *graph, TGraphObject *object);
    void OnObjectRead(THotelRoom *graph, TGraphObject *object, QIODevice *stream);
    void OnObjectWrite(THotelRoom *graph, TGraphObject *object, QIODevice *stream);
    void OnObjectHook(THotelRoom *graph, TGraphObject *object, TGraphLink *link, int index);
    void OnObjectUnhook(THotelRoom *graph, TGraphObject *object, TGraphLink *link, int index);
    // With several listeners the slots run in the order of connection and write the same variable,
    // so the last one to write decides.
    void OnCanHookLink(THotelRoom *graph, TGraphObject *object, TGraphLink *link, int index, bool *canHook);
    void OnCanLinkObjects(THotelRoom *graph, TGraphLink *link, TGraphObject *source, TGraphObject *target,
                          bool *canLink);
    void OnCanRemoveObject(THotelRoom *graph, TGraphObject *object, bool *canRemove);
    void OnCanMoveResizeNode(THotelRoom *graph, TGraphNode *node, int *newLeft, int *newTop, int *newWidth,
                             int *newHeight, bool *canMove, bool *canResize);
    void OnNodeMoveResize(THotelRoom *graph, TGraphNode *node);
    void OnGraphChange(QObject *sender);
    void OnCommandModeChange(QObject *sender);
    void OnBeforeDraw(THotelRoom *graph, QPainter *canvas);
    void OnAfterDraw(THotelRoom *graph, QPainter *canvas);
    void OnZoomChange(QObject *sender);
    void OnInfoTip(THotelRoom *graph, TGraphObject *object, QString *infoTip);
    void OnClick(QObject *sender);
    void OnDblClick(QObject *sender);

protected:
    virtual void DoZoomChange();
    virtual void DoGraphChange();
    virtual void DoCommandModeChange();
    virtual void DoBeforeDraw(QPainter &canvas);
    virtual void DoAfterDraw(QPainter &canvas);
    virtual void DoObjectInsert(TGraphObject *object);
    virtual void DoObjectRemove(TGraphObject *object);
    virtual void DoObjectSelect(TGraphObject *object);
    virtual void DoObjectMouseEnter(TGraphObject *object);
    virtual void DoObjectMouseLeave(TGraphObject *object);
    virtual void DoObjectBeginDrag(TGraphObject *object, THitCode code);
    virtual void DoObjectEndDrag(TGraphObject *object, THitCode code, bool cancelled);
    virtual void PaintGrid(QPainter &canvas, const GraphRect &area);
    virtual void PaintEditMarks(QPainter &canvas);
    virtual GraphRect ObjectsBounds(const TGraphObjectList &list) const;
    virtual void DoObjectClick(TGraphObject *object);
    virtual void DoObjectDblClick(TGraphObject *object);
    virtual void DoObjectContextPopup(TGraphObject *object, QPoint mousePos, bool &handled);
    virtual void DoInfoTip(TGraphObject *object, QString &infoTip);

    // QAbstractScrollArea passes on the paint and mouse events of its viewport here. A painter
    // must therefore be opened on viewport() and not on the board, and mouse positions count from
    // the viewport's corner.
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Qt calls this when the value of a toolkit scroll bar changes, including when the board's own
    // code sets it, so it can run in the middle of another board method.
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;
    // Receives the events of the viewport, while event() above receives those of the scroll area
    // itself. A tooltip request over the tiles arrives here.
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Qt sends press, release, double click and release for one double click. The first click has
    // thus already been handled when this runs, and one more release follows.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void ObjectsChanged(TGraphObject *object, TGraphObjectListAction action);
    void SelectedObjectsChanged(TGraphObject *object, TGraphObjectListAction action);
    void DraggingObjectsChanged(TGraphObject *object, TGraphObjectListAction action);
    void RepaintSelectionBounds();
    void invalidateClientRect(const QRect &r);
    void markBoundsDirty();
    void ensureClassesRegistered();
    // Objects in pendingFree are already detached from the board but still allocated, so this must
    // not run while a method further up the call stack may still use one of them.
    void flushPendingFree();
    void barActionTriggered(Qt::Orientation kind, int action);
    void smoothStep();
    void handlePress(Qt::MouseButton button, TShiftState shift, QPoint clientPos);
    void Click();
    void DblClick();
    void refreshHover();
    void clearSelection();
    bool matches(const TGraphObject *object, TObjectKindFilter filter) const;
    static TShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

    TGraphObjectList objects, selectedObjects, draggingObjects;

    TGraphClipboardFormats clipboardFormats = cfNative;
    bool defaultKeyMap = true;
    TGraphDrawOrder drawOrder = doDefault;
    // Members are built in the order of their declaration, so the fields below hold no values yet
    // when this one receives the board pointer. Its constructor may store the pointer but must not
    // read those fields. The same goes for the two scroll bars.
    TGraphConstraints graphConstraints{this};
    bool fixedScrollBars = false;
    TGraphScrollBar horzScrollBar{this, Qt::Horizontal};
    TGraphScrollBar vertScrollBar{this, Qt::Vertical};
    bool updatingScrollBars = false;
    QTimer smoothTimer;
    Qt::Orientation smoothKind = Qt::Vertical;
    QVector<int> smoothQueue;
    QColor gridColor = QColor(128, 128, 128);
    int gridSize = 8;
    bool hideSelection = false;
    bool lockLinks = false;
    bool lockNodes = false;
    QColor markerColor = Qt::black;
    int markerSize = 3;
    quint16 minNodeSize = 16;
    QPointer<QMenu> objectPopupMenu;
    bool showGrid = true;
    bool showHiddenObjects = false;
    bool snapToGrid = true;
    bool transparent = false;
    QColor color = Qt::white;
    int zoom = 100;
    bool syncingScrollBars = false;

    // Inverted on purpose, so that the first point always wins when the rectangle is grown: with x
    // = 10, min(INT_MAX, 10) and max(-INT_MAX, 10) both give 10. Subtracting left from right in
    // this state would overflow an int.
    GraphRect rubberBandRect{INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    bool rubberBandActive = false;
    QPoint rubberBandStart;
    QPoint panLastPoint;
    // Whether the last press reached an object: a click beside the tiles is no object click.
    bool pressReachedObject = false;
    bool clickPending = false;
    // Plain pointers that no object list answers for any more, so the board has to free each of
    // them exactly once.
    QVector<TGraphObject *> pendingFree;
    bool showHint = false;

    TBoardCommandMode commandMode = bcmEdit;
    const TGraphObjectClass *defaultNodeClass = nullptr;
    const TGraphObjectClass *defaultLinkClass = nullptr;
    bool modified = false;
    bool destroying = false;
    // No object of the board holds an ID above it (it falls back to 0 when the board is empty).
    quint32 idCeiling = 0;
    Qt::CursorShape boardCursor = Qt::ArrowCursor;

    int updateCount = 0;
    int pendingGraphChange = 0; // 0 none, 1 data changed, 2 reset
    bool pendingExtent = false;
    // No value means that nothing waits, which is different from a rectangle that happens to be
    // empty.
    std::optional<QRect> pendingInvalidRect;
    int permissionSuspendCount = 0;

    GraphRect cachedBounds[3];
    // All true at the start because nothing has been computed yet; otherwise the first reader
    // would take the untouched rectangles for real bounds.
    bool boundsDirty[3] = {true, true, true};

    text::FittedTextCache fittedCaptions;

    // A plain pointer, like dragSource below: neither turns null by itself when its object is
    // freed, so both must be reset when the object leaves the board.
    TGraphObject *hoverObject = nullptr;
    TGraphObject *dragSource = nullptr;
    THitCode dragHitTest = 0;
    QPoint dragStartPoint, dragCurrentPoint;
    bool dragDataChanged = false;
    // A QBuffer is a QIODevice, so the state methods can write to it and read from it directly. It
    // has to be open, and moved back to its start before what was written can be read.
    QBuffer dragState;
};

} // namespace workstation
