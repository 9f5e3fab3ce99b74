#pragma once

#include "GraphGeometry.h"
#include "GraphObjectList.h"
#include "GraphStream.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>
#include <QVariant>

class QDataStream;
class QIODevice;
class QPainter;

namespace workstation {

class THotelRoom;
class TGraphObject;

// Hit-test codes: the low 16 bits carry the kind, for links the high 16 bits a point or
// segment index.
using THitCode = quint32;
namespace ht {
inline constexpr THitCode None = 0;
inline constexpr THitCode Unselectable = 1;
inline constexpr THitCode Left = 2;
inline constexpr THitCode Top = 4;
inline constexpr THitCode Right = 8;
inline constexpr THitCode Bottom = 16;
inline constexpr THitCode TopLeft = 32;
inline constexpr THitCode TopRight = 64;
inline constexpr THitCode BottomLeft = 128;
inline constexpr THitCode BottomRight = 256;
inline constexpr THitCode Body = 512;
inline constexpr THitCode Caption = 1024;
inline constexpr THitCode LinkPoint = 2048;
inline constexpr THitCode LinkSegment = 4608;
inline constexpr THitCode Any = 0xFFFFFFFFu; // "all bits set": BeginDrag asks HitTest itself
} // namespace ht

// Change kinds passed through the one change path; combined as bits.
using TGraphChangeFlags = unsigned;
inline constexpr TGraphChangeFlags chAppearance = 1;
inline constexpr TGraphChangeFlags chData = 2;
inline constexpr TGraphChangeFlags chText = 4;
inline constexpr TGraphChangeFlags chPlacement = 8;
inline constexpr TGraphChangeFlags chAnchors = 16;

using TGraphObjectOptions = unsigned;
inline constexpr TGraphObjectOptions goLinkable = 1;
inline constexpr TGraphObjectOptions goSelectable = 2;
inline constexpr TGraphObjectOptions goShowCaption = 4;
inline constexpr TGraphObjectOptions AllObjectOptions = goLinkable | goSelectable | goShowCaption;

using TGraphObjectStates = unsigned;
inline constexpr TGraphObjectStates stCreating = 1;
inline constexpr TGraphObjectStates stDestroying = 2;
inline constexpr TGraphObjectStates stRefsPending = 4;
inline constexpr TGraphObjectStates stReading = 8;
inline constexpr TGraphObjectStates stWriting = 16;
inline constexpr TGraphObjectStates stUpdating = 32;
inline constexpr TGraphObjectStates stDragging = 64;
inline constexpr TGraphObjectStates stDragHeld = 128;
inline constexpr TGraphObjectStates stReplacing = 256;

// Keys and buttons held during a mouse or key event.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssDouble = 16;

// A pen as the board draws with it; "inside frame" keeps a wide outline inside the shape.
struct TGraphPen {
    QColor color = Qt::black;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
    bool insideFrame = false;

    QPen toQPen() const;
    friend bool operator==(const TGraphPen &, const TGraphPen &) = default;
};

// Describes a graph object class: its name in streams and the registry, whether it is a link
// class, and how a bare instance is made (the constructor step; the factories finish it).
struct TGraphObjectClass {
    const char *name;
    bool isLink;
    TGraphObject *(*construct)(THotelRoom *owner);
};

// Frames a batch of changes on an object or on the board: the batch ends when the scope is left,
// also by an exception.
template <class T>
class TUpdateScope {
public:
    explicit TUpdateScope(T &target) : target(target) { target.BeginUpdate(); }
    ~TUpdateScope() { target.EndUpdate(); }
    TUpdateScope(const TUpdateScope &) = delete;
    TUpdateScope &operator=(const TUpdateScope &) = delete;

private:
    T &target;
};

// Every item on a tile board. The board owns it from construction to destruction; an object
// is freed only through Free() (or the board's removal path), which detaches it first.
class TGraphObject {
public:
    TGraphObject(const TGraphObject &) = delete;
    TGraphObject &operator=(const TGraphObject &) = delete;

    virtual const TGraphObjectClass &ClassType() const = 0;
    QString ClassName() const { return QString::fromLatin1(ClassType().name); }

    // Detaches the object from its board and dependents and frees it.
    void Free();

    // Factories (the class's virtual constructors).
    static TGraphObject *CreateFromStream(const TGraphObjectClass &cls, THotelRoom *owner, QIODevice &stream);
    static TGraphObject *CreateReplacing(const TGraphObjectClass &cls, TGraphObject *old);

    quint32 ID() const { return id; }
    THotelRoom *Owner() const { return owner; }

    const QBrush &Brush() const { return brush; }
    void SetBrush(const QBrush &value);
    void SetBrushColor(const QColor &color);
    const TGraphPen &Pen() const { return pen; }
    void SetPen(const TGraphPen &value);
    void SetPenColor(const QColor &color);
    void SetPenWidth(int width);
    const QFont &Font() const { return font; }
    void SetFont(const QFont &value);
    // The colour captions are painted in; part of the font settings.
    const QColor &FontColor() const { return fontColor; }
    void SetFontColor(const QColor &value);
    bool ParentFont() const { return parentFont; }
    void SetParentFont(bool value);

    const QString &Text() const { return text; }
    void SetText(const QString &value);
    const QString &LeftTopText() const { return leftTopText; }
    void SetLeftTopText(const QString &value);
    const QString &RightTopText() const { return rightTopText; }
    void SetRightTopText(const QString &value);
    const QString &LeftBottomText() const { return leftBottomText; }
    void SetLeftBottomText(const QString &value);
    const QString &RightBottomText() const { return rightBottomText; }
    void SetRightBottomText(const QString &value);
    const QString &Hint() const { return hint; }
    void SetHint(const QString &value);
    const QString &ShownText() const { return shownText; }

    TGraphObjectOptions Options() const { return options; }
    void SetOptions(TGraphObjectOptions value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);
    bool Selected() const { return selected; }
    void SetSelected(bool value);
    int Tag() const { return tag; }
    void SetTag(int value) { tag = value; }
    void *Data() const { return data; }
    void SetData(void *value) { data = value; }
    bool HasCustomData() const { return hasCustomData; }
    void SetHasCustomData(bool value);

    TGraphObjectStates States() const { return states; }
    bool Dragging() const { return states & stDragging; }
    const GraphRect &VisualRect() const { return visualRect; }

    int DependentCount() const { return dependents.Count(); }
    TGraphObject *Dependents(int index) const { return dependents.Items(index); }
    int LinkInputCount() const { return linkInputs.Count(); }
    TGraphObject *LinkInputs(int index) const { return linkInputs.Items(index); }
    int LinkOutputCount() const { return linkOutputs.Count(); }
    TGraphObject *LinkOutputs(int index) const { return linkOutputs.Items(index); }
    TGraphObjectList &DependentList() { return dependents; }
    TGraphObjectList &LinkInputList() { return linkInputs; }
    TGraphObjectList &LinkOutputList() { return linkOutputs; }

    static bool IsLink(const TGraphObjectClass &cls) { return cls.isLink; }
    static bool IsNode(const TGraphObjectClass &cls) { return !cls.isLink; }
    bool IsLink() const { return ClassType().isLink; }
    bool IsNode() const { return !ClassType().isLink; }
    bool IsLocked() const;

    // Change path and batches.
    virtual void Changed(TGraphChangeFlags flags);
    void BeginUpdate();
    void EndUpdate();
    virtual bool ChangesSuspended() const;
    void Invalidate();

    void BringToFront();
    void SendToBack();
    void SetZOrder(int position);

    bool Delete();
    bool CanDelete();

    THitCode HitTest(QPoint p) const;
    bool ContainsPoint(int x, int y) const { return HitTest({x, y}) != 0; }
    virtual bool TouchesRect(const GraphRect &r) const;
    virtual void GetMarkedRect(GraphRect &r) const;
    GraphRect MarkedRect() const;
    virtual int HitTolerance() const;

    // Drag protocol.
    bool BeginDrag(QPoint p, THitCode code = ht::Any);
    bool DragTo(QPoint p, bool snap);
    bool DragBy(int dx, int dy, bool snap);
    bool EndDrag(bool accept);
    virtual bool JoinDrag(THitCode code);
    virtual bool LeaveDrag();
    void HoldDrag();
    void ReleaseDrag();
    virtual THitCode HitCode(QPoint p) const;
    virtual Qt::CursorShape CursorFor(THitCode code) const;
    virtual unsigned MovingSides(THitCode code) const;
    virtual bool DragByCode(THitCode code, int dx, int dy);
    virtual void SnapDragOffset(THitCode code, int &dx, int &dy);
    virtual void MoveBy(int dx, int dy) = 0;

    // Mouse and keys, called by the board for the object under the mouse.
    virtual void MouseDown(Qt::MouseButton button, TShiftState shift, QPoint p);
    virtual void MouseMove(TShiftState shift, QPoint p);
    virtual void MouseUp(Qt::MouseButton button, TShiftState shift, QPoint p);
    virtual bool KeyDown(int &key, TShiftState shift);

    // Geometry.
    virtual void GetCenter(QPoint &p) const = 0;
    QPoint Center() const;
    virtual void AnchorToward(QPoint reference, QPoint &p) const = 0;
    virtual void SetBoundsRect(const GraphRect &r) = 0;
    virtual void GetBoundsRect(GraphRect &r) const = 0;
    GraphRect BoundsRect() const;

    // Painting.
    virtual void Draw(QPainter &canvas);
    virtual void PaintMarks(QPainter &canvas);
    virtual bool ShowsOn(QPainter &canvas) const;

    // References among objects (links name their ends by ID).
    virtual void Prepare();
    virtual void FinishLoading();
    virtual void RenumberReference(quint32 oldID, quint32 newID);
    virtual void SubstituteObject(TGraphObject *oldObject, TGraphObject *newObject);
    virtual void ResolveReferences() {}
    virtual void RefreshAnchors() {}
    virtual void DependencyChanged(TGraphObject *object, int flag) {}
    virtual void TellDependents(int flag);
    virtual void ParentFontChanged();

    // Copies the shared visible settings of another graph object (throws EConvertError for none).
    virtual void Assign(const TGraphObject *source);
    // Replaces the object by one of another class of the same kind; returns the object in
    // force (this one when the class does not fit).
    TGraphObject *ChangeClass(const TGraphObjectClass &cls);

    // Stream record of one object.
    void SaveToStream(QIODevice &stream);
    void LoadFromStream(QIODevice &stream);

    // Run by the factories once the class's own set-up is done.
    void AfterConstruction();

protected:
    explicit TGraphObject(THotelRoom *owner);
    virtual ~TGraphObject();

    virtual void BeforeDestruction();
    virtual bool PlaceText(bool recalc, int dx, int dy) { return false; }
    virtual void BoundsChanged(int dx, int dy, int dw, int dh);
    virtual void DependentsListChanged(TGraphObject *object, TGraphObjectListAction action) {}
    virtual void InputsListChanged(TGraphObject *object, TGraphObjectListAction action);
    virtual void OutputsListChanged(TGraphObject *object, TGraphObjectListAction action);
    virtual void PaintHandle(QPainter &canvas, QPoint p, bool enabled) {}
    virtual void PaintHandles(QPainter &canvas) = 0;
    virtual void PaintOutline(QPainter &canvas) = 0;
    virtual void PaintTexts(QPainter &canvas) = 0;
    virtual void PaintBody(QPainter &canvas) = 0;
    virtual void ComputeVisualRect(GraphRect &r) const = 0;

    // Stream record: each class writes its properties after its parent's and takes back the
    // ones it knows.
    virtual void WriteProperties(TGraphPropertyWriter &writer) const;
    virtual bool ReadProperty(const QString &name, const QVariant &value);
    void WriteCustomData(TGraphPropertyWriter &writer) const;
    void ReadCustomData(const QByteArray &block);

    void SetShownText(const QString &value) { shownText = value; }
    void SetVisualRect(const GraphRect &r) { visualRect = r; }
    void AddState(TGraphObjectStates s) { states |= s; }
    void RemoveState(TGraphObjectStates s) { states &= ~s; }
    void SetID(quint32 value) { id = value; }
    TGraphChangeFlags VisualRectTriggers() const { return visualRectTriggers; }
    void SetVisualRectTriggers(TGraphChangeFlags flags) { visualRectTriggers = flags; }
    // Applies the object's brush, pen and font to a painter.
    void ApplyGraphics(QPainter &canvas) const;
    void SetScreenCursor(Qt::CursorShape shape) const;
    // Frees an object whose construction failed before the board took it.
    void DestroyUnattached();

private:
    friend class THotelRoom;
    enum class GraphicsKind { Font, Brush, Pen };
    void GraphicsChanged(GraphicsKind kind);
    void ListChanged(TGraphObjectList *list, TGraphObject *object, TGraphObjectListAction action);
    void setString(QString &field, const QString &value);

    quint32 id = 0;
    THotelRoom *const owner;
    QBrush brush;
    TGraphPen pen;
    QString text, leftTopText, rightTopText, leftBottomText, rightBottomText, hint;
    QFont font;
    QColor fontColor;
    bool parentFont = true;
    TGraphObjectOptions options = AllObjectOptions;
    bool visible = true;
    bool selected = false;
    TGraphObjectStates states = 0;
    TGraphObjectList dependents, linkInputs, linkOutputs;
    QString shownText;
    int tag = 0;
    void *data = nullptr;
    bool hasCustomData = false;
    GraphRect visualRect;
    TGraphChangeFlags visualRectTriggers = chPlacement;
    int updateCount = 0;
    TGraphChangeFlags pendingChanges = 0;
    int dragHoldCount = 0;
};

} // namespace workstation
