/*
 * Carries a board item through its life: construction, change reports, dragging, painting and its
 * stream record. A property setter stores its value and calls Changed, which either gathers the
 * change flags while the object is suspended or refreshes text, dependents and visual rectangle
 * and then reports to the owner board. The states word is shared by these paths and decides which
 * steps are skipped. The factories construct a bare object, fill it and then call
 * AfterConstruction, while Free runs BeforeDestruction before deleting. Geometry and the actual
 * drawing are left to derived classes through virtual calls.
 */
#include "GraphObject.h"

#include "GraphColor.h"
#include "GraphErrors.h"
#include "HotelRoom.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QPaintDevice>

#include <climits>
#include <memory>

namespace workstation {

namespace {

// The record of one object: signature, holder class, empty component name, then named values
// up to an empty name, then an empty name for "no children".
const QByteArray RecordSignature = QByteArrayLiteral("TGS1");
// Names the record's holder, not the object's own class. A reader must already know the class,
// which is why CreateFromStream takes it as a parameter.
const QString HolderClass = QStringLiteral("TGraphStreamableObject");
// Keeps the object's own values apart from the record's "ID". Text is stored as "G.Text", and the
// loader cuts the two prefix characters off before it calls ReadProperty.
const QString ObjectPrefix = QStringLiteral("G.");


// Sets a state flag for the duration of a scope, also when it is left by an exception.
class StateScope {
public:
    StateScope(TGraphObjectStates &states, TGraphObjectStates flag) : states(states), flag(flag) { states |= flag; }
    // The flag is cleared, not put back to its earlier value, so scopes for the same flag on one
    // object must not be nested.
    ~StateScope() { states &= ~flag; }
    StateScope(const StateScope &) = delete;
    StateScope &operator=(const StateScope &) = delete;

private:
    // A reference to the object's live state word, so the object must outlive the scope.
    TGraphObjectStates &states;
    TGraphObjectStates flag;
};

} // namespace

// Builds the Qt pen used for drawing. QPen has no counterpart for insideFrame, so that setting is
// not carried over and a shape has to allow for it in its own geometry.
QPen TGraphPen::toQPen() const
{
    QPen p(color, width, style);
    // QPen bevels its joins by default; the miter join keeps corners sharp.
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// ---- construction and destruction ---------------------------------------------------------

TGraphObject::TGraphObject(THotelRoom *owner)
    : owner(owner)
{
    Q_ASSERT(owner);
    // Set before a derived constructor runs, so setters called there gather flags in
    // pendingChanges and do not report an unfinished object to the board.
    states = stCreating;
    font = owner->BoardFont();
    fontColor = owner->BoardFontColor();
    brush = QBrush(Qt::white, Qt::SolidPattern);
    pen = TGraphPen();
    // One handler serves the three lists; ListChanged tells them apart by address. It captures
    // this, so it must be unhooked before the object goes.
    auto handler = [this](TGraphObjectList *list, TGraphObject *object, TGraphObjectListAction action) {
        ListChanged(list, object, action);
    };
    dependents.OnChange = handler;
    linkInputs.OnChange = handler;
    linkOutputs.OnChange = handler;
}

TGraphObject::~TGraphObject()
{
    // The lists must not report to a half-destroyed object.
    linkInputs.OnChange = nullptr;
    linkOutputs.OnChange = nullptr;
    dependents.OnChange = nullptr;
}

// Finishes an object in one of three ways: a replacement already has its ID and its place on the
// board, a loaded object has its ID but unresolved references, and a new object still needs an ID
// and its initial settings.
void TGraphObject::AfterConstruction()
{
    if (states & stReplacing) {
        // Creation ends before Prepare and Changed, otherwise the report below would merely be
        // gathered.
        states &= ~(stReplacing | stCreating);
        Prepare();
        Changed(chAppearance | chData | chPlacement);
        return;
    }
    // A loaded object keeps the ID from its record; drawing a new one would break references that
    // name it by ID.
    if (!(states & stRefsPending)) {
        id = owner->NextFreeID(this);
        owner->DoObjectInitInstance(this);
    }
    states &= ~stCreating;
    Prepare();
    // The board gets the object last, once its text and visual rectangle have been worked out.
    owner->Objects().Add(this);
}

// Detaches the object while its derived part still exists, which a destructor could not do because
// virtual calls no longer reach derived classes there.
void TGraphObject::BeforeDestruction()
{
    // Makes a second call harmless, so the board and the dependents are told once.
    if (states & stDestroying)
        return;
    states |= stDestroying;
    // A replaced object has already handed its board entry and dependents to its successor, so it
    // leaves without removing or announcing anything.
    if (!(states & stReplacing)) {
        owner->Objects().Remove(this);
        TellDependents(1);
    }
}

void TGraphObject::Free()
{
    // Must come before delete, for the destructor itself does nothing but unhook the lists.
    BeforeDestruction();
    delete this;
}

void TGraphObject::DestroyUnattached()
{
    // Construction failed before the board took the object: release what it has hooked.
    BeforeDestruction();
    delete this;
}

TGraphObject *TGraphObject::CreateFromStream(const TGraphObjectClass &cls, THotelRoom *owner, QIODevice &stream)
{
    TGraphObject *object = cls.construct(owner);
    // Set before loading: it makes AfterConstruction keep the ID and Prepare skip
    // ResolveReferences, as the objects referred to may not have been loaded yet. FinishLoading
    // clears it.
    object->states |= stRefsPending;
    try {
        object->LoadFromStream(stream);
        object->AfterConstruction();
    } catch (...) {
        object->DestroyUnattached();
        throw;
    }
    return object;
}

// Copies the old object through an in-memory record, then moves over what the record lacks. If the
// new class does not know a stored property, loading throws and the old object stays in force. On
// success the old object is still alive, and the caller must free it.
TGraphObject *TGraphObject::CreateReplacing(const TGraphObjectClass &cls, TGraphObject *old)
{
    // Marks the old object too, so that freeing it later does not take the board entry away again.
    old->states |= stReplacing;
    TGraphObject *object = cls.construct(old->owner);
    object->states |= stReplacing;
    try {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        old->SaveToStream(buffer);
        buffer.seek(0);
        object->LoadFromStream(buffer);
    } catch (...) {
        // Both flags are withdrawn: the old object must be removable in the normal way again, and
        // the failed one must go through the full detaching step.
        old->states &= ~stReplacing;
        object->states &= ~stReplacing;
        object->DestroyUnattached();
        throw;
    }
    // The data pointer, the lists and the selected flag are not in the record, so they are copied
    // by hand.
    object->data = old->data;
    object->linkInputs.Assign(old->linkInputs);
    object->linkOutputs.Assign(old->linkOutputs);
    object->dependents.Assign(old->dependents);
    THotelRoom *board = old->owner;
    board->Objects().Replace(old, object);
    board->SelectedObjects().Replace(old, object);
    // Written straight to the field because the selection list was already updated by Replace;
    // SetSelected would add the object a second time.
    object->selected = old->selected;
    for (int i = board->Objects().Count() - 1; i >= 0; --i)
        board->Objects().Items(i)->SubstituteObject(old, object);
    // Runs after references have been substituted, so Prepare and the change report work with the
    // new object in place.
    object->AfterConstruction();
    return object;
}

// On success this object is deleted, so the caller must go on with the returned pointer.
TGraphObject *TGraphObject::ChangeClass(const TGraphObjectClass &cls)
{
    // Classes are compared by the address of their description, so a class must return the same
    // description object from each call. A link cannot become a node, nor a node a link.
    if (&cls == &ClassType() || IsLink(cls) != IsLink())
        return this;
    TGraphObject *replacement = CreateReplacing(cls, this);
    // The old object's lists now belong to the replacement; it leaves without touching them.
    linkInputs.OnChange = nullptr;
    linkOutputs.OnChange = nullptr;
    dependents.OnChange = nullptr;
    Free();
    return replacement;
}

// Brings derived state up to date in order of need: references, then text, then the visual
// rectangle, and the dependents last so they see finished geometry.
void TGraphObject::Prepare()
{
    if (!(states & stRefsPending))
        ResolveReferences();
    PlaceText(true, 0, 0);
    GraphRect r;
    ComputeVisualRect(r);
    visualRect = r;
    TellDependents(0);
}

// Second half of loading, to be called once the objects that this one refers to exist.
void TGraphObject::FinishLoading()
{
    states &= ~stRefsPending;
    ResolveReferences();
}

// The base answers for its own ID alone; a class that stores IDs of other objects has to extend
// this.
void TGraphObject::RenumberReference(quint32 oldID, quint32 newID)
{
    if (id == oldID) {
        id = newID;
        owner->NoteObjectID(id);
    }
}

void TGraphObject::SubstituteObject(TGraphObject *oldObject, TGraphObject *newObject)
{
    // Without this test the loop below could replace an object by itself for ever.
    if (oldObject == newObject)
        return;
    // The loop repeats until Replace reports no match, so an object listed several times is
    // replaced in each place.
    for (TGraphObjectList *list : {&dependents, &linkInputs, &linkOutputs})
        while (list->Replace(oldObject, newObject) >= 0) {
        }
}

// ---- change path ----------------------------------------------------------------------------

bool TGraphObject::ChangesSuspended() const
{
    return states & (stCreating | stDestroying | stReading | stUpdating);
}

// The single route for changes. Order matters: anchors and text come first because the visual
// rectangle may depend on them, and the board is told last.
void TGraphObject::Changed(TGraphChangeFlags flags)
{
    if (ChangesSuspended()) {
        pendingChanges |= flags;
        return;
    }
    if (flags & chAnchors)
        RefreshAnchors();
    // The test on shownText lets a caption that has just been emptied be laid out once more, so
    // the old shown text can go.
    if ((flags & chText) && (!text.isEmpty() || !shownText.isEmpty()))
        PlaceText(true, 0, 0);
    if (flags & chPlacement)
        TellDependents(0);
    // With the default trigger chPlacement (8), a brush change (1 + 2 = 3) skips the
    // recalculation, while a pen change (1 + 2 + 4 + 8 = 15) runs it. A class may widen the
    // triggers.
    if ((flags & chAppearance) && (visualRectTriggers & flags)) {
        GraphRect r;
        ComputeVisualRect(r);
        if (r != visualRect) {
            flags |= chPlacement;
            // Invalidate works from visualRect, so it must run before the new rectangle is stored
            // or the old area would not be repainted.
            Invalidate();
            visualRect = r;
        }
    }
    if (flags & (chData | chPlacement))
        owner->DoObjectChange(this);
    owner->NotifyObjectChange(this, flags);
}

// Batches nest; the outermost one alone starts with a clean set of flags, which also drops flags
// left over from construction.
void TGraphObject::BeginUpdate()
{
    if (updateCount == 0) {
        states |= stUpdating;
        pendingChanges = 0;
    }
    ++updateCount;
}

void TGraphObject::EndUpdate()
{
    // An unmatched call is ignored, so the count cannot go below zero.
    if (updateCount <= 0)
        return;
    if (--updateCount == 0) {
        states &= ~stUpdating;
        if (pendingChanges) {
            // The flags are taken out before the call because Changed may gather them again, as it
            // does when a batch ends while stCreating is still set.
            const TGraphChangeFlags flags = pendingChanges;
            pendingChanges = 0;
            Changed(flags);
        }
    }
}

// Called after the bounds have altered. A pure move shifts the text and the known rectangle by the
// offset and spares the recalculation; a resize recomputes them.
void TGraphObject::BoundsChanged(int dx, int dy, int dw, int dh)
{
    const bool pureMove = dw == 0 && dh == 0;
    if (!text.isEmpty())
        PlaceText(!pureMove, dx, dy);
    if (pureMove) {
        Invalidate();
        visualRect = visualRect.translated(dx, dy);
        const TGraphChangeFlags saved = visualRectTriggers;
        // Keeps Changed from recomputing the rectangle just shifted. With the default trigger, 8 &
        // ~(2 + 8) gives 0, so the flags 1 + 2 + 8 no longer match. A class that also triggers on
        // chAppearance still recomputes.
        visualRectTriggers &= ~(chData | chPlacement);
        try {
            Changed(chAppearance | chData | chPlacement);
        } catch (...) {
            // The narrowed triggers must not outlive a failed report, or later resizes would keep
            // an outdated rectangle.
            visualRectTriggers = saved;
            throw;
        }
        visualRectTriggers = saved;
    } else {
        Changed(chAppearance | chData | chPlacement);
    }
}

// Flag 0 reports a change of placement, 1 that this object is being destroyed.
void TGraphObject::TellDependents(int flag)
{
    dependents.ForEach([this, flag](TGraphObject *dependent) { dependent->DependencyChanged(this, flag); });
}

void TGraphObject::ListChanged(TGraphObjectList *list, TGraphObject *object, TGraphObjectListAction action)
{
    if (list == &dependents)
        DependentsListChanged(object, action);
    else if (list == &linkInputs)
        InputsListChanged(object, action);
    else if (list == &linkOutputs)
        OutputsListChanged(object, action);
}

void TGraphObject::InputsListChanged(TGraphObject *object, TGraphObjectListAction action)
{
    // A link attached to this object is also made a dependent, so it hears through
    // DependencyChanged when the object moves or goes.
    if (action == laAdded)
        dependents.Add(object);
    else if (action == laRemoved)
        dependents.Remove(object);
}

void TGraphObject::OutputsListChanged(TGraphObject *object, TGraphObjectListAction action)
{
    InputsListChanged(object, action);
}

void TGraphObject::Invalidate()
{
    // Uses the marked rectangle, so selection handles outside the shape are repainted as well.
    owner->InvalidateGraphRect(MarkedRect());
}

// ---- properties ---------------------------------------------------------------------------

void TGraphObject::setString(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    Changed(chAppearance | chData | chText);
}

void TGraphObject::SetText(const QString &value) { setString(text, value); }
void TGraphObject::SetLeftTopText(const QString &value) { setString(leftTopText, value); }
void TGraphObject::SetRightTopText(const QString &value) { setString(rightTopText, value); }
void TGraphObject::SetLeftBottomText(const QString &value) { setString(leftBottomText, value); }
void TGraphObject::SetRightBottomText(const QString &value) { setString(rightBottomText, value); }

void TGraphObject::SetHint(const QString &value)
{
    if (hint == value)
        return;
    hint = value;
    // A hint changes the stored data but nothing drawn, hence no chAppearance.
    Changed(chData);
}

void TGraphObject::SetBrush(const QBrush &value)
{
    if (brush == value)
        return;
    brush = value;
    GraphicsChanged(GraphicsKind::Brush);
}

void TGraphObject::SetBrushColor(const QColor &c)
{
    QBrush b = brush;
    b.setColor(c);
    // Qt paints nothing with NoBrush, so giving a colour also turns filling on.
    if (b.style() == Qt::NoBrush)
        b.setStyle(Qt::SolidPattern);
    SetBrush(b);
}

void TGraphObject::SetPen(const TGraphPen &value)
{
    if (pen == value)
        return;
    pen = value;
    GraphicsChanged(GraphicsKind::Pen);
}

void TGraphObject::SetPenColor(const QColor &c)
{
    TGraphPen p = pen;
    p.color = c;
    SetPen(p);
}

void TGraphObject::SetPenWidth(int width)
{
    TGraphPen p = pen;
    p.width = width;
    SetPen(p);
}

void TGraphObject::SetFont(const QFont &value)
{
    // Setting the very font already inherited must still go through, because it detaches the
    // object from the board font.
    if (font == value && !parentFont)
        return;
    font = value;
    GraphicsChanged(GraphicsKind::Font);
}

void TGraphObject::SetFontColor(const QColor &value)
{
    if (fontColor == value && !parentFont)
        return;
    fontColor = value;
    GraphicsChanged(GraphicsKind::Font);
}

void TGraphObject::GraphicsChanged(GraphicsKind kind)
{
    switch (kind) {
    case GraphicsKind::Font:
        parentFont = false;
        Changed(chAppearance | chData | chText);
        break;
    case GraphicsKind::Pen:
        // The pen width affects how far the shape reaches, so chPlacement is included to have the
        // visual rectangle recomputed.
        Changed(chAppearance | chData | chText | chPlacement);
        break;
    case GraphicsKind::Brush:
        Changed(chAppearance | chData);
        break;
    }
}

void TGraphObject::SetParentFont(bool value)
{
    if (parentFont == value)
        return;
    parentFont = value;
    if (value) {
        font = owner->BoardFont();
        fontColor = owner->BoardFontColor();
        Changed(chAppearance | chData | chText);
    } else {
        // Letting go of the board font keeps the current font, so nothing looks different and only
        // the data has changed.
        Changed(chData);
    }
}

void TGraphObject::ParentFontChanged()
{
    if (!parentFont)
        return;
    font = owner->BoardFont();
    fontColor = owner->BoardFontColor();
    // No chData here: an inherited font is not written to the record.
    Changed(chAppearance | chText);
}

void TGraphObject::SetOptions(TGraphObjectOptions value)
{
    // Drops bits outside the known options, so 15 becomes 7.
    value &= AllObjectOptions;
    if (options == value)
        return;
    options = value;
    Changed(chAppearance | chData);
}

void TGraphObject::SetVisible(bool value)
{
    if (visible == value)
        return;
    visible = value;
    Changed(chAppearance | chData);
}

void TGraphObject::SetHasCustomData(bool value)
{
    if (hasCustomData == value)
        return;
    hasCustomData = value;
    Changed(chData);
}

void TGraphObject::SetSelected(bool value)
{
    // For an object that cannot be selected, a request to select turns into a request to deselect.
    if (!(options & goSelectable))
        value = false;
    if (selected == value)
        return;
    selected = value;
    if (value)
        owner->SelectedObjects().Add(this);
    else
        owner->SelectedObjects().Remove(this);
    Changed(chAppearance);
}

bool TGraphObject::IsLocked() const
{
    return IsLink() ? owner->LockLinks() : owner->LockNodes();
}

void TGraphObject::Assign(const TGraphObject *source)
{
    if (!source)
        throw EConvertError(QStringLiteral("Cannot assign a nil object to a graph object"));
    // Gathers the changes of the setters below into one report.
    TUpdateScope<TGraphObject> batch(*this);
    SetText(source->text);
    SetHint(source->hint);
    SetBrush(source->brush);
    SetPen(source->pen);
    SetFont(source->font);
    // Must follow SetFont, which clears parentFont; in the reverse order the copy would stop
    // following the board font.
    SetParentFont(source->parentFont);
    if (visible != source->visible) {
        visible = source->visible;
        Changed(chAppearance | chData);
    }
    SetOptions(source->options);
}

// ---- order, deletion ----------------------------------------------------------------------

void TGraphObject::SetZOrder(int position)
{
    TGraphObjectList &list = owner->Objects();
    // Out-of-range positions mean the front, the end of the list. With five objects, INT_MAX from
    // BringToFront becomes 4.
    if (position < 0 || position >= list.Count())
        position = list.Count() - 1;
    const int index = list.IndexOf(this);
    if (index >= 0)
        list.Move(index, position);
}

void TGraphObject::BringToFront() { SetZOrder(INT_MAX); }
void TGraphObject::SendToBack() { SetZOrder(0); }

bool TGraphObject::CanDelete()
{
    return owner->DoCanRemoveObject(this, true);
}

bool TGraphObject::Delete()
{
    if (!CanDelete())
        return false;
    // After a successful delete the object no longer exists, so a caller must not touch it once
    // true is returned.
    Free();
    return true;
}

// ---- hit testing --------------------------------------------------------------------------

int TGraphObject::HitTolerance() const
{
    return std::max(pen.width / 2, owner->MarkerSize());
}

void TGraphObject::GetMarkedRect(GraphRect &r) const
{
    r = visualRect;
    // Handles reach beyond the shape by the marker size, less the half pen width. Marker 4 and pen
    // 3 grow the rectangle by 4 - 1 = 3; pen 10 gives -1 and leaves it as it is.
    const int grow = owner->MarkerSize() - pen.width / 2;
    if (grow > 0)
        r = r.grown(grow);
}

GraphRect TGraphObject::MarkedRect() const
{
    GraphRect r;
    GetMarkedRect(r);
    return r;
}

GraphRect TGraphObject::BoundsRect() const
{
    GraphRect r;
    GetBoundsRect(r);
    return r;
}

QPoint TGraphObject::Center() const
{
    QPoint p;
    GetCenter(p);
    return p;
}

THitCode TGraphObject::HitCode(QPoint) const
{
    return ht::None;
}

// Rules out points by rectangle first, then asks the class's HitCode for the exact part.
THitCode TGraphObject::HitTest(QPoint p) const
{
    if ((!visible && !owner->ShowHiddenObjects()) || (states & stDestroying))
        return ht::None;
    const GraphRect area = selected ? MarkedRect() : visualRect;
    if (!area.contains(p))
        return ht::None;
    const THitCode code = HitCode(p);
    // Unselectable is not zero, so ContainsPoint still returns true for such an object.
    if (code != ht::None && !(options & goSelectable))
        return ht::Unselectable;
    return code;
}

bool TGraphObject::TouchesRect(const GraphRect &r) const
{
    if ((!visible && !owner->ShowHiddenObjects()) || (states & stDestroying))
        return false;
    return geometry::RectsMeet(r, selected ? MarkedRect() : visualRect);
}

Qt::CursorShape TGraphObject::CursorFor(THitCode) const
{
    return owner->BoardCursor();
}

unsigned TGraphObject::MovingSides(THitCode) const
{
    return 0;
}

bool TGraphObject::DragByCode(THitCode, int, int)
{
    return false;
}

void TGraphObject::SnapDragOffset(THitCode, int &, int &) {}

// ---- drag protocol ------------------------------------------------------------------------

bool TGraphObject::JoinDrag(THitCode)
{
    if ((states & stDragHeld) && !IsLocked())
        return false;
    // Joining just marks the object as carried along; unlike BeginDrag it does not register it
    // with the board as the drag's source.
    states |= stDragging;
    Changed(chAppearance);
    return true;
}

bool TGraphObject::LeaveDrag()
{
    if (!Dragging())
        return false;
    states &= ~stDragging;
    Changed(chAppearance);
    return true;
}

void TGraphObject::HoldDrag()
{
    // Holds are counted: after two holds, one release still leaves dragging blocked. A drag
    // already running is not stopped.
    if (dragHoldCount++ == 0)
        states |= stDragHeld;
}

void TGraphObject::ReleaseDrag()
{
    if (dragHoldCount <= 0)
        return;
    if (--dragHoldCount == 0)
        states &= ~stDragHeld;
}

bool TGraphObject::BeginDrag(QPoint p, THitCode code)
{
    if (states & stDragHeld)
        return false;
    if (owner->DragSourceObject() && owner->DragSourceObject() != this)
        return false;
    if (code == ht::Any)
        code = HitTest(p);
    // The board may refuse, so the dragging state is set only after it has agreed.
    if (!owner->BeginObjectDrag(this, code, p))
        return false;
    states |= stDragging;
    Changed(chAppearance);
    return true;
}

bool TGraphObject::DragTo(QPoint p, bool snap)
{
    // Turns a position into an offset from the board's current drag point: from (100, 40) to (112,
    // 35) gives 12 and -5.
    const QPoint from = owner->DragCurrentPoint();
    return DragBy(p.x() - from.x(), p.y() - from.y(), snap);
}

bool TGraphObject::DragBy(int dx, int dy, bool snap)
{
    // Only the drag's source steers it; the board then moves the dragged objects by the same
    // offset.
    if (owner->DragSourceObject() != this)
        return false;
    if (dx == 0 && dy == 0)
        return true;
    if (snap)
        SnapDragOffset(owner->DragHitTest(), dx, dy);
    owner->DragObjectsBy(dx, dy);
    return true;
}

bool TGraphObject::EndDrag(bool accept)
{
    if (owner->DragSourceObject() != this)
        return false;
    // Cleared before the board ends the drag, so the object no longer counts as dragged during
    // that call.
    states &= ~stDragging;
    Changed(chAppearance);
    owner->EndObjectDrag(accept);
    return true;
}

// ---- mouse and keys -----------------------------------------------------------------------

void TGraphObject::SetScreenCursor(Qt::CursorShape shape) const
{
    owner->SetScreenCursor(shape);
}

void TGraphObject::MouseDown(Qt::MouseButton button, TShiftState shift, QPoint p)
{
    // A drag still open from an earlier press is accepted before a new one can start.
    if (Dragging())
        EndDrag(true);
    if (selected && (shift & ssShift)) {
        SetSelected(false);
    } else if (!selected && (options & goSelectable)) {
        if (!(shift & ssShift)) {
            TGraphObjectList &selection = owner->SelectedObjects();
            // Ends because SetSelected(false) takes the object off this list, which requires
            // listed objects to have their selected flag set. Going from the end avoids an index
            // that shifts.
            while (selection.Count() > 0)
                selection.Items(selection.Count() - 1)->SetSelected(false);
        }
        SetSelected(true);
    }
    // Tested after the selection has changed, since a selected object is hit within its larger
    // marked rectangle.
    const THitCode code = HitTest(p);
    if (button == Qt::LeftButton && !(shift & ssDouble) && selected && !IsLocked())
        BeginDrag(p, code);
    SetScreenCursor(CursorFor(code));
}

void TGraphObject::MouseMove(TShiftState shift, QPoint p)
{
    if (Dragging()) {
        // Ctrl reverses the board's snap setting. The conversion to bool is needed because the
        // masked value is 4, which would differ from both true and false.
        const bool snap = owner->SnapToGrid() != bool(shift & ssCtrl);
        DragTo(p, snap);
    } else {
        SetScreenCursor(CursorFor(HitTest(p)));
    }
}

void TGraphObject::MouseUp(Qt::MouseButton, TShiftState, QPoint p)
{
    if (Dragging()) {
        EndDrag(true);
        SetScreenCursor(CursorFor(HitTest(p)));
    }
}

bool TGraphObject::KeyDown(int &, TShiftState)
{
    return false;
}

// ---- painting -----------------------------------------------------------------------------

void TGraphObject::ApplyGraphics(QPainter &canvas) const
{
    // The font colour is not applied here; QPainter draws text with its pen, which is set to the
    // outline's below.
    canvas.setBrush(brush);
    canvas.setPen(pen.toQPen());
    canvas.setFont(font);
}


bool TGraphObject::ShowsOn(QPainter &canvas) const
{
    if ((!visible && !owner->ShowHiddenObjects()) || (states & stDestroying))
        return false;
    // A picture records drawing commands for later replay, so clipping now could leave out objects
    // needed then.
    if (canvas.device() && canvas.device()->devType() == QInternal::Picture)
        return true;
    if (!canvas.hasClipping())
        return true;
    const QRect clip = canvas.clipBoundingRect().toAlignedRect();
    // One extra pixel to the right and below keeps an object at the very edge of the clip from
    // being skipped.
    return clip.intersects(MarkedRect().toQRect().adjusted(0, 0, 1, 1));
}

void TGraphObject::Draw(QPainter &canvas)
{
    if (!ShowsOn(canvas))
        return;
    ApplyGraphics(canvas);
    // Called after the object's settings are applied, so changes the board makes to the painter
    // reach PaintBody.
    owner->DoObjectBeforeDraw(this, canvas);
    PaintBody(canvas);
    if (options & goShowCaption)
        PaintTexts(canvas);
    owner->DoObjectAfterDraw(this, canvas);
}

void TGraphObject::PaintMarks(QPainter &canvas)
{
    if (!ShowsOn(canvas))
        return;
    canvas.save();
    if (Dragging()) {
        canvas.setBrush(Qt::NoBrush);
        // Inverts the pixels beneath the outline, so the pen's black does not appear as such.
        canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
        // Pen 1 gives an outline of 3 and pen 5 gives 2. Pen 2 gives 0, which Qt draws as a line
        // one pixel wide.
        const int width = pen.width < 2 ? pen.width + 2 : (pen.width - 1) / 2;
        canvas.setPen(QPen(Qt::black, width, Qt::SolidLine));
        PaintOutline(canvas);
    } else if (selected) {
        canvas.setPen(QPen(owner->MarkerColor(), 1));
        canvas.setBrush(QBrush(owner->Color(), Qt::SolidPattern));
        PaintHandles(canvas);
    }
    canvas.restore();
}

// ---- stream record ------------------------------------------------------------------------

void TGraphObject::WriteProperties(TGraphPropertyWriter &w) const
{
    const auto writeText = [&w](const char *name, const QString &value) {
        if (!value.isEmpty())
            w.Write(QLatin1String(name), value);
    };
    writeText("Text", text);
    writeText("LeftTopText", leftTopText);
    writeText("RightTopText", rightTopText);
    writeText("LeftBottomText", leftBottomText);
    writeText("RightBottomText", rightBottomText);
    writeText("Hint", hint);
    if (brush.color() != QColor(Qt::white))
        w.Write(QStringLiteral("Brush.Color"), bgrFromColor(brush.color()));
    if (brush.style() != Qt::SolidPattern)
        w.Write(QStringLiteral("Brush.Style"), int(brush.style()));
    const TGraphPen defaultPen;
    if (pen.color != defaultPen.color)
        w.Write(QStringLiteral("Pen.Color"), bgrFromColor(pen.color));
    if (pen.width != defaultPen.width)
        w.Write(QStringLiteral("Pen.Width"), pen.width);
    if (pen.style != defaultPen.style)
        w.Write(QStringLiteral("Pen.Style"), int(pen.style));
    if (pen.insideFrame)
        w.Write(QStringLiteral("Pen.InsideFrame"), true);
    if (!parentFont) {
        w.Write(QStringLiteral("Font"), font);
        w.Write(QStringLiteral("Font.Color"), bgrFromColor(fontColor));
        w.Write(QStringLiteral("ParentFont"), false);
    }
    if (options != AllObjectOptions)
        w.Write(QStringLiteral("Options"), options);
    if (!visible)
        w.Write(QStringLiteral("Visible"), false);
    if (tag != 0)
        w.Write(QStringLiteral("Tag"), tag);
    if (hasCustomData)
        w.Write(QStringLiteral("HasCustomData"), true);
}

void TGraphObject::WriteCustomData(TGraphPropertyWriter &w) const
{
    if (!hasCustomData)
        return;
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    owner->DoObjectWrite(const_cast<TGraphObject *>(this), data);
    // The block starts with a four-byte count: ten bytes of data make a block of fourteen.
    w.Write(QStringLiteral("CustomData"), QByteArray(int32Bytes(qint32(data.size())) + data.data()));
}

void TGraphObject::ReadCustomData(const QByteArray &block)
{
    if (block.size() < 4)
        throw EGraphStreamError(QStringLiteral("The custom data block has no count"));
    const qint32 count = int32From(block.constData());
    // An empty block is valid, and the board is not asked to read anything.
    if (count < 1)
        return;
    if (qint64(count) > block.size() - 4)
        throw EGraphStreamError(QStringLiteral("The custom data block is shorter than its count"));
    QBuffer data;
    // Hands over exactly the counted bytes, so the board's reader cannot run into anything that
    // follows them.
    data.setData(block.mid(4, count));
    data.open(QIODevice::ReadOnly);
    owner->DoObjectRead(this, data);
}

// Goes through the setters; during a load stReading holds their reports back. False means the name
// is unknown, which a derived class can use to try its own names.
bool TGraphObject::ReadProperty(const QString &name, const QVariant &value)
{
    auto textValue = [&value]() { return value.toString(); };
    if (name == u"Text")
        SetText(textValue());
    else if (name == u"LeftTopText")
        SetLeftTopText(textValue());
    else if (name == u"RightTopText")
        SetRightTopText(textValue());
    else if (name == u"LeftBottomText")
        SetLeftBottomText(textValue());
    else if (name == u"RightBottomText")
        SetRightBottomText(textValue());
    else if (name == u"Hint")
        SetHint(textValue());
    else if (name == u"Brush.Color")
        SetBrushColor(colorFromBgr(value.toInt()));
    else if (name == u"Brush.Style") {
        QBrush b = brush;
        b.setStyle(Qt::BrushStyle(value.toInt()));
        SetBrush(b);
    } else if (name == u"Pen.Color")
        SetPenColor(colorFromBgr(value.toInt()));
    else if (name == u"Pen.Width")
        SetPenWidth(CheckedCoordinate(value, true));
    else if (name == u"Pen.Style") {
        TGraphPen p = pen;
        p.style = Qt::PenStyle(value.toInt());
        SetPen(p);
    } else if (name == u"Pen.InsideFrame") {
        TGraphPen p = pen;
        p.insideFrame = value.toBool();
        SetPen(p);
    } else if (name == u"Font")
        SetFont(value.value<QFont>());
    else if (name == u"ParentFont")
        SetParentFont(value.toBool());
    else if (name == u"Options")
        SetOptions(value.toUInt());
    else if (name == u"Visible")
        SetVisible(value.toBool());
    else if (name == u"Tag")
        SetTag(value.toInt());
    else if (name == u"HasCustomData")
        SetHasCustomData(value.toBool());
    else if (name == u"CustomData")
        ReadCustomData(value.toByteArray());
    else
        return false;
    return true;
}

void TGraphObject::SaveToStream(QIODevice &stream)
{
    // Lets code called during the save see through States() that the object is being written.
    const StateScope writing(states, stWriting);
    TGraphPropertyWriter out(stream);
    out.WriteRaw(RecordSignature);
    out.WriteString(HolderClass);
    out.WriteString(QStringLiteral(""));
    // Stored as an unsigned value because the loader refuses an ID of another type.
    out.Write(QStringLiteral("ID"), QVariant(id));
    // The object's own properties go under "G." names.
    TGraphPropertyWriter writer(stream, ObjectPrefix);
    WriteProperties(writer);
    out.WriteString(QString());
    out.WriteString(QString());
}

void TGraphObject::LoadFromStream(QIODevice &stream)
{
    // Encloses the reading scope, so the gathered changes are reported after stReading is cleared
    // and the geometry below is ready.
    TUpdateScope<TGraphObject> batch(*this);
    {
        const StateScope reading(states, stReading);
        TGraphPropertyReader in(stream);
        if (in.ReadRaw(RecordSignature.size()) != RecordSignature)
            TGraphPropertyReader::Fail(QStringLiteral("The object record has no record signature"));
        if (in.ReadString() != HolderClass)
            TGraphPropertyReader::Fail(QStringLiteral("The object record names an unknown holder"));
        in.ReadString(); // component name, always empty
        // The ID is taken over only after the whole record has been read, so a failed load keeps
        // the old one; properties already read stay set.
        quint32 readID = id;
        for (;;) {
            const QString name = in.ReadString();
            if (name.isEmpty())
                break;
            const QVariant value = in.ReadValue();
            if (name == u"ID") {
                if (value.typeId() != QMetaType::UInt)
                    TGraphPropertyReader::Fail(QStringLiteral("The object record holds a bad ID"));
                readID = value.toUInt();
            } else if (!name.startsWith(ObjectPrefix) || !ReadProperty(name.mid(ObjectPrefix.size()), value)) {
                TGraphPropertyReader::Fail(QStringLiteral("The object record holds an unknown property %1").arg(name));
            }
        }
        if (!in.ReadString().isEmpty())
            TGraphPropertyReader::Fail(QStringLiteral("The object record holds child components"));
        id = readID;
        owner->NoteObjectID(id);
    }
    // An object still being created is prepared by AfterConstruction instead.
    if (!(states & stCreating)) {
        // Positions read from a record are stored raw: repaint the old area and tell the
        // board of the new placement once the batch ends.
        Invalidate();
        Prepare();
        // Prepare has already stored the new rectangle, so Changed will find no difference and
        // cannot add chPlacement by itself.
        pendingChanges |= chAppearance | chPlacement;
    }
}

} // namespace workstation
