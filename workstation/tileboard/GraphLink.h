/*
 * Declares a board link whose shape is one ordered list of points, which hooking, transforms,
 * anchoring and mouse editing all share. Outside code reads that list through const accessors and
 * changes it through the editing methods, so the class can keep the caption placement it caches in
 * step with the points. The two ends are held both as object pointers and as numeric ids, with
 * overrides for resolving, renumbering and substituting those references. Mouse work keeps its
 * progress in fields between press, move and release: the edit mode, the point being moved and the
 * hook candidate.
 */
#pragma once

#include "GraphObject.h"

#include <QPolygon>

namespace workstation {

enum TLinkBeginEndStyle { lsNone, lsArrow, lsArrowSimple, lsCircle, lsDiamond };

using TGraphLinkOptions = unsigned;
// Each option is a separate bit, so options combine with a bitwise or: fixing both end points is 1
// | 2 = 3, and testing 3 & 4 gives 0, so the break points stay free.
inline constexpr TGraphLinkOptions gloFixedStartPoint = 1;
inline constexpr TGraphLinkOptions gloFixedEndPoint = 2;
inline constexpr TGraphLinkOptions gloFixedBreakPoints = 4;
inline constexpr TGraphLinkOptions gloFixedAnchorStartPoint = 8;
inline constexpr TGraphLinkOptions gloFixedAnchorEndPoint = 16;
// The sum of the five bits above: 1 + 2 + 4 + 8 + 16 = 31. A new option needs the next free bit,
// 32, and this mask must grow to 63 with it.
inline constexpr TGraphLinkOptions AllLinkOptions = 31;

// Options of TidyPoints.
inline constexpr unsigned tpClosePoints = 1;
// A bit beside tpClosePoints, so passing 3 to TidyPoints asks for both kinds of tidying in one
// call.
inline constexpr unsigned tpCollinearPoints = 2;

// Mouse edit modes of a link.
enum TLinkEditMode : quint8 { emNone = 0, emInsertPoint = 1, emRemovePoint = 2, emMovePoint = 3, emMoveLink = 4 };

// A polyline through its points, optionally hooked at its first point to a source object and at
// its last point to a target object, with a decoration at either end and a caption laid along
// one segment.
class TGraphLink : public TGraphObject {
public:
    static const TGraphObjectClass Class;
    const TGraphObjectClass &ClassType() const override { return Class; }

    // The constructor the board uses: checks the requested hooks before the board takes the
    // link, and throws EGraphInvalidOperation (leaving nothing behind) when one is refused.
    static TGraphLink *CreateNew(const TGraphObjectClass &cls, THotelRoom *owner, TGraphObject *source,
                                 const TPoints &points, TGraphObject *target);

    int PointCount() const { return int(points.size()); }
    QPoint Points(int index) const;
    // Hands out a reference to the live list, not a copy. Take a copy before calling anything that
    // edits the link if the old points are still needed.
    const TPoints &PointList() const { return points; }
    TGraphObject *Source() const { return source; }
    TGraphObject *Target() const { return target; }
    quint32 SourceID() const { return sourceID; }
    quint32 TargetID() const { return targetID; }

    int TextPosition() const { return textPosition; }
    void SetTextPosition(int value);
    int TextSpacing() const { return textSpacing; }
    void SetTextSpacing(int value);
    TLinkBeginEndStyle BeginStyle() const { return beginStyle; }
    void SetBeginStyle(TLinkBeginEndStyle value);
    int BeginSize() const { return beginSize; }
    void SetBeginSize(int value);
    TLinkBeginEndStyle EndStyle() const { return endStyle; }
    void SetEndStyle(TLinkBeginEndStyle value);
    int EndSize() const { return endSize; }
    void SetEndSize(int value);
    TGraphLinkOptions LinkOptions() const { return linkOptions; }
    void SetLinkOptions(TGraphLinkOptions value);

    // The text region, angle, centre and segment have no setters: they are results of placing the
    // caption, kept so that readers need not work them out again. An empty region means there is
    // no caption area to use.
    const QPolygon &TextRegion() const { return textRegion; }
    bool HasTextRegion() const { return !textRegion.isEmpty(); }
    double TextAngle() const { return textAngle; }
    QPoint TextCenter() const { return textCenter; }
    int TextSegment() const { return textSegment; }
    TLinkEditMode EditMode() const { return editMode; }
    int MovingPoint() const { return movingPoint; }
    bool HookAccepted() const { return hookAccepted; }
    TGraphObject *HookTarget() const { return hookTarget; }

    // Points.
    virtual int AddPoint(QPoint p);
    virtual void InsertPoint(int index, QPoint p);
    virtual void RemovePoint(int index);
    virtual int IndexOfPoint(QPoint p, int tolerance) const;
    virtual int AddBreakPoint(QPoint p);
    virtual bool TidyPoints(unsigned options);
    void AssignPoints(const TPoints &newPoints);
    virtual int LongestSegment() const;
    virtual int NearestSegment(QPoint p, int tolerance) const;

    // Hooking.
    virtual bool IsPointFixed(int index, bool countHooked) const;
    virtual bool IsPointHooked(int index) const;
    virtual TGraphObject *HookedObjectAt(int index) const;
    // The result is a point index, and 0 is the first point, where the source is hooked. Never
    // test it as a boolean.
    virtual int IndexOfHook(const TGraphObject *object) const;
    virtual int HookCount() const;
    // Not const, unlike the queries above, so an override may record something while it answers.
    // Don't assume that asking leaves the link untouched.
    virtual bool CanHook(int index, TGraphObject *object);
    virtual bool Hook(int index, TGraphObject *object);
    virtual int Unhook(TGraphObject *object);
    virtual bool UnhookPoint(int index);
    virtual bool CanLink(TGraphObject *newSource, TGraphObject *newTarget);
    virtual bool Link(TGraphObject *newSource, TGraphObject *newTarget);
    void RehookTarget(TGraphObject *object);
    virtual bool CanMove() const;

    // Transforms.
    virtual bool Rotate(double angle, QPoint origin);
    virtual bool Scale(double factor);
    virtual void Reverse();

    // Decorations.
    virtual int ArrowReach(TLinkBeginEndStyle style, int size) const;
    virtual void ArrowBounds(QPoint p, TLinkBeginEndStyle style, GraphRect &r, int size, double angle) const;

    void Assign(const TGraphObject *source) override;
    void FinishLoading() override;
    void RenumberReference(quint32 oldID, quint32 newID) override;
    void SubstituteObject(TGraphObject *oldObject, TGraphObject *newObject) override;
    void ResolveReferences() override;
    void RefreshAnchors() override;
    void DependencyChanged(TGraphObject *object, int flag) override;
    void GetCenter(QPoint &p) const override;
    void AnchorToward(QPoint reference, QPoint &p) const override;
    // Deliberately does nothing: a link's extent follows from its points, so a rectangle assigned
    // through the base class has no effect. Move or reshape a link with MoveBy, Scale or the point
    // methods.
    void SetBoundsRect(const GraphRect &) override {}
    void GetBoundsRect(GraphRect &r) const override;
    void MoveBy(int dx, int dy) override;
    bool TouchesRect(const GraphRect &r) const override;

    // Mouse editing.
    THitCode HitCode(QPoint p) const override;
    Qt::CursorShape CursorFor(THitCode code) const override;
    unsigned MovingSides(THitCode code) const override;
    bool DragByCode(THitCode code, int dx, int dy) override;
    // Changes dx and dy in place, whereas DragByCode takes them by value. Snapping therefore has
    // to come first, with the adjusted pair passed on to the drag.
    void SnapDragOffset(THitCode code, int &dx, int &dy) override;
    bool JoinDrag(THitCode code) override;
    void MouseDown(Qt::MouseButton button, TShiftState shift, QPoint p) override;
    void MouseMove(TShiftState shift, QPoint p) override;
    void MouseUp(Qt::MouseButton button, TShiftState shift, QPoint p) override;
    virtual void ChooseEditMode(THitCode code, TShiftState shift);

protected:
    // Protected, so outside code can't build a bare link directly and goes through CreateNew,
    // which checks the hooks.
    explicit TGraphLink(THotelRoom *owner);
    static TGraphObject *construct(THotelRoom *owner);

    void TellDependents(int flag) override;
    bool PlaceText(bool recalc, int dx, int dy) override;
    virtual QPolygon CreateTextRegion();
    // lineEnd is passed by reference so that the decoration can move the place where the line
    // stops. Read it after the call, before drawing the segment that ends there.
    virtual void PaintArrow(QPainter &canvas, QPoint tip, QPoint &lineEnd, int size, TLinkBeginEndStyle style,
                            double angle);
    void PaintHandles(QPainter &canvas) override;
    void PaintOutline(QPainter &canvas) override;
    void PaintTexts(QPainter &canvas) override;
    void PaintBody(QPainter &canvas) override;
    void ComputeVisualRect(GraphRect &r) const override;
    void WriteProperties(TGraphPropertyWriter &writer) const override;
    bool ReadProperty(const QString &name, const QVariant &value) override;

private:
    void pointsChanged();
    // Hooks one end without asking; returns the end's point index. The caller fires the event.
    int hookEnd(bool atSource, TGraphObject *object);
    // Takes the field by reference, so one routine can serve the int settings, such as the sizes
    // and the text spacing. The begin and end styles are enums and can't bind to an int reference.
    void setStyleValue(int &field, int value);
    // Converts to int before subtracting, so an empty list gives -1 instead of wrapping around.
    // Three points give 2.
    int lastIndex() const { return int(points.size()) - 1; }
    void endPress(THitCode code);
    bool movePoint(int index, int dx, int dy);

    TPoints points;
    // Null means that the end is not hooked to an object, which is how both ends start.
    TGraphObject *source = nullptr;
    TGraphObject *target = nullptr;
    int textPosition = -1;
    int textSpacing = 0;
    TLinkBeginEndStyle beginStyle = lsNone;
    int beginSize = 6;
    // By default only the target end is decorated; the begin size of 6 matters once a begin style
    // is chosen.
    TLinkBeginEndStyle endStyle = lsArrow;
    int endSize = 6;
    TGraphLinkOptions linkOptions = 0;
    QPolygon textRegion;
    double textAngle = 0;
    QPoint textCenter;
    // Starts at -1, which is no valid segment index, so 0 can stand for the first segment.
    int textSegment = -1;
    TLinkEditMode editMode = emNone;
    bool hookAccepted = false;
    TGraphObject *hookTarget = nullptr;
    // Starts at -1 because 0 is a real point, the first one.
    int movingPoint = -1;
    quint32 sourceID = 0;
    quint32 targetID = 0;
    bool anchoring = false;
    bool validating = false;
};

} // namespace workstation
