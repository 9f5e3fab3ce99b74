/*
 * A link on the tile board: a polyline whose first point can be hooked to a source object and
 * whose last point to a target. Hook and Link ask CanHook and CanLink, let hookEnd store the
 * object, its ID and the entry in its link list, and then tell the board; Unhook undoes all of
 * that. RefreshAnchors moves the hooked ends to fit their objects and their neighbouring points.
 * In the mouse path ChooseEditMode turns a hit code into an edit mode, DragByCode moves the points
 * and MouseUp hooks a dropped end. A stream holds hooks as IDs, which ResolveReferences turns into
 * pointers later.
 */
#include "GraphLink.h"

#include "GraphErrors.h"
#include "HotelRoom.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>
#include <cmath>

namespace workstation {

using namespace geometry;

namespace {

constexpr TGraphChangeFlags AllPlacementFlags = chAppearance | chData | chText | chPlacement;

// Sets a flag for the duration of a scope.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : flag(flag) { flag = true; }
    // The flag falls to false rather than to its former value, so two scopes on the same flag must
    // not nest. Leaving by an exception clears it too.
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &flag;
};

// True where another link may dock on this point: nothing is hooked there, or only a link is.
// Inner points are never hooked, so they pass.
bool isFreeOrLink(const TGraphLink &link, int index)
{
    const TGraphObject *hooked = link.HookedObjectAt(index);
    return !hooked || hooked->IsLink();
}

} // namespace

const TGraphObjectClass TGraphLink::Class = {"TGraphLink", true, &TGraphLink::construct};

TGraphLink::TGraphLink(THotelRoom *owner)
    : TGraphObject(owner)
{
    SetVisualRectTriggers(chPlacement | chText);
}

TGraphObject *TGraphLink::construct(THotelRoom *owner)
{
    return new TGraphLink(owner);
}

// Lays the points in the order source centre, given points, target centre, then asks for the hooks
// and makes them. A class that is not a link, or a refused hook, raises EGraphInvalidOperation.
TGraphLink *TGraphLink::CreateNew(const TGraphObjectClass &cls, THotelRoom *owner, TGraphObject *newSource,
                                  const TPoints &newPoints, TGraphObject *newTarget)
{
    if (!cls.isLink)
        throw EGraphInvalidOperation(QStringLiteral("Cannot create link with the specified parameters"));
    auto *link = static_cast<TGraphLink *>(cls.construct(owner));
    try {
        if (newSource)
            link->AddPoint(newSource->Center());
        for (const QPoint &p : newPoints)
            link->AddPoint(p);
        if (newTarget)
            link->AddPoint(newTarget->Center());
        // The hooks are asked for before any is made, so a refusal leaves nothing hooked.
        bool accepted = true;
        // With both ends given the pair is judged as a whole; a single end is judged alone. The
        // index for a target is at least 1, because CanHook takes index 0 as the source end even
        // in a link of one point.
        if (newSource && newTarget)
            accepted = link->CanLink(newSource, newTarget);
        else if (newSource)
            accepted = link->CanHook(0, newSource);
        else if (newTarget)
            accepted = link->CanHook(std::max(link->lastIndex(), 1), newTarget);
        if (!accepted)
            throw EGraphInvalidOperation(QStringLiteral("Cannot create link with the specified parameters"));
        {
            TUpdateScope<TGraphObject> batch(*link);
            // hookEnd runs while the arguments are evaluated, so the board hears of the hook only
            // once it is in place.
            if (newSource)
                owner->DoObjectHook(newSource, link, link->hookEnd(true, newSource));
            if (newTarget)
                owner->DoObjectHook(newTarget, link, link->hookEnd(false, newTarget));
        }
        link->AfterConstruction();
    } catch (...) {
        // The half-built link is destroyed on any failure, and the caller receives the original
        // exception.
        link->DestroyUnattached();
        throw;
    }
    return link;
}

QPoint TGraphLink::Points(int index) const
{
    // Outside callers get an exception for a bad index; code inside the class indexes the list
    // directly and must check the range itself.
    if (index < 0 || index >= points.size())
        throw EPointListError(QString::asprintf("Invalid point index. (%d)", index));
    return points[index];
}

// ---- properties ---------------------------------------------------------------------------

void TGraphLink::setStyleValue(int &field, int value)
{
    // Setting the present value again reports no change.
    if (field == value)
        return;
    field = value;
    Changed(chAppearance | chData | chText);
}

void TGraphLink::SetTextPosition(int value) { setStyleValue(textPosition, value); }
void TGraphLink::SetTextSpacing(int value) { setStyleValue(textSpacing, value); }
// Sizes are kept to one byte, so 256 becomes 0 and 300 becomes 44.
void TGraphLink::SetBeginSize(int value) { setStyleValue(beginSize, value & 0xFF); }
void TGraphLink::SetEndSize(int value) { setStyleValue(endSize, value & 0xFF); }

void TGraphLink::SetBeginStyle(TLinkBeginEndStyle value)
{
    if (beginStyle == value)
        return;
    beginStyle = value;
    Changed(chAppearance | chData | chText);
}

void TGraphLink::SetEndStyle(TLinkBeginEndStyle value)
{
    if (endStyle == value)
        return;
    endStyle = value;
    Changed(chAppearance | chData | chText);
}

void TGraphLink::SetLinkOptions(TGraphLinkOptions value)
{
    // Unknown bits are dropped before the comparison, so stray bits in a stream are neither stored
    // nor reported as a change.
    value &= AllLinkOptions;
    if (linkOptions == value)
        return;
    linkOptions = value;
    Changed(chAppearance | chData | chPlacement);
}

// Copies the base properties from any object, and the link properties only if the other is a link
// too. The batch groups the changes that the setters report.
void TGraphLink::Assign(const TGraphObject *from)
{
    TUpdateScope<TGraphObject> batch(*this);
    TGraphObject::Assign(from);
    const auto *link = dynamic_cast<const TGraphLink *>(from);
    if (!link)
        return;
    AssignPoints(link->points);
    SetBeginStyle(link->beginStyle);
    SetBeginSize(link->beginSize);
    SetEndStyle(link->endStyle);
    SetEndSize(link->endSize);
    SetLinkOptions(link->linkOptions);
    SetTextPosition(link->textPosition);
    SetTextSpacing(link->textSpacing);
    // Hooking comes last because AssignPoints drops the hooks of both ends. It is tried only if
    // the other link is hooked at both, and CanLink may still refuse.
    if (link->source && link->target)
        Link(link->source, link->target);
}

// ---- points -------------------------------------------------------------------------------

void TGraphLink::pointsChanged()
{
    Changed(AllPlacementFlags);
}

int TGraphLink::AddPoint(QPoint p)
{
    // The target belongs to whatever point is last, so it is released before a new last point
    // takes that place.
    if (target)
        Unhook(target);
    points.append(p);
    pointsChanged();
    return lastIndex();
}

// A negative index puts the point before the first one and frees the source. Any other index
// leaves the hooks alone: since they belong to the first and last position, a point inserted at 0
// or at the end takes over the hook there.
void TGraphLink::InsertPoint(int index, QPoint p)
{
    if (index < 0) {
        UnhookPoint(0);
        index = 0;
    }
    index = std::min(index, int(points.size()));
    points.insert(index, p);
    pointsChanged();
}

void TGraphLink::RemovePoint(int index)
{
    if (index < 0 || index >= points.size())
        return;
    // Unhooking comes first because it compares the index with the present first and last
    // positions. Removing an inner point leaves both hooks as they are.
    UnhookPoint(index);
    points.remove(index);
    points.squeeze();
    pointsChanged();
}

// The lowest matching index wins. The square leaves out its right and bottom edges, so a tolerance
// of 0 finds nothing.
int TGraphLink::IndexOfPoint(QPoint p, int tolerance) const
{
    const GraphRect square = SquareAround(p, tolerance);
    for (int i = 0; i < points.size(); ++i)
        if (square.contains(points[i]))
            return i;
    return -1;
}

int TGraphLink::AddBreakPoint(QPoint p)
{
    // The reach is half the line's width plus the marker size. A hit on segment 0 inserts at index
    // 1; the new point lies between two existing ones, so no hook changes its point. Returns -1 if
    // no segment is near enough.
    const int segment = NearestSegment(p, Pen().width / 2 + Owner()->MarkerSize());
    if (segment < 0)
        return -1;
    InsertPoint(segment + 1, p);
    return segment + 1;
}

int TGraphLink::LongestSegment() const
{
    int best = -1;
    // Starting below zero lets a segment of no length qualify, so -1 means fewer than two points.
    // The first of equally long segments wins.
    double bestLength = -1;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const double d = Distance(points[i], points[i + 1]);
        if (d > bestLength) {
            bestLength = d;
            best = i;
        }
    }
    return best;
}

int TGraphLink::NearestSegment(QPoint p, int tolerance) const
{
    int best = -1;
    double bestDistance = MaxDouble;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const double d = DistanceToSegment(points[i], points[i + 1], p);
        // A distance equal to the tolerance still counts, and the first of equally near segments
        // wins.
        if (d <= tolerance && d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// New points drop both hooks, while an identical list changes nothing and keeps them. The list is
// replaced before unhooking, so the index reported for the target is that of the new last point.
void TGraphLink::AssignPoints(const TPoints &newPoints)
{
    if (newPoints == points)
        return;
    points = newPoints;
    if (source)
        Unhook(source);
    if (target)
        Unhook(target);
    pointsChanged();
}

// Thins out points that add little and tells whether any went. Lists with fewer than three points
// are left alone. Close points go first, so the test for straight runs works on what remains.
bool TGraphLink::TidyPoints(unsigned options)
{
    if (points.size() < 3 || options == 0)
        return false;
    bool removed = false;
    TUpdateScope<TGraphObject> batch(*this);
    if (options & tpClosePoints) {
        int i = 1;
        while (i < points.size() && points.size() >= 2) {
            if (Distance(points[i - 1], points[i]) <= HitTolerance()) {
                // Of a close pair the later point goes, except at the end, where the earlier one
                // goes so that the last point and its hook stay. The index stands still after a
                // removal because the next point has moved into its place.
                RemovePoint(i == lastIndex() ? i - 1 : i);
                removed = true;
            } else {
                ++i;
            }
        }
    }
    if ((options & tpCollinearPoints) && points.size() >= 3) {
        double a = DirectionAngle(points[0], points[1]);
        int i = 2;
        while (i < points.size()) {
            const double b = DirectionAngle(points[i - 1], points[i]);
            // The limit is 9 degrees. After a removal the direction a is kept, so a slow curve is
            // measured against its start: with directions of 0, 5 and 10 degrees, the 5 is merged
            // but the 10 counts as a bend.
            if (std::fabs(b - a) < 0.05 * Pi) {
                // The middle point of three in a line is the one that adds nothing; the
                // point after it may be a corner.
                RemovePoint(i - 1);
                removed = true;
            } else {
                ++i;
                a = b;
            }
        }
    }
    return removed;
}

// ---- hooking ------------------------------------------------------------------------------

bool TGraphLink::IsPointHooked(int index) const
{
    return HookedObjectAt(index) != nullptr;
}

TGraphObject *TGraphLink::HookedObjectAt(int index) const
{
    // The last point is tested first, so the only point of a one-point link reports the target and
    // not the source.
    if (index == lastIndex())
        return target;
    if (index == 0)
        return source;
    return nullptr;
}

int TGraphLink::IndexOfHook(const TGraphObject *object) const
{
    // Without this test a null object would match an end that is not hooked.
    if (!object)
        return -1;
    if (object == source)
        return 0;
    if (object == target)
        return lastIndex();
    return -1;
}

int TGraphLink::HookCount() const
{
    return (source ? 1 : 0) + (target ? 1 : 0);
}

bool TGraphLink::IsPointFixed(int index, bool countHooked) const
{
    // Inner points follow one option for all of them; each end has its own. The single point of a
    // one-point link obeys both end options.
    if (index > 0 && index < lastIndex())
        return linkOptions & gloFixedBreakPoints;
    bool fixed = false;
    if (index == 0 && (linkOptions & gloFixedStartPoint))
        fixed = true;
    if (index == lastIndex() && (linkOptions & gloFixedEndPoint))
        fixed = true;
    // Callers that move points count hooked ends as fixed. Callers that ask whether the user may
    // grab an end do not, since a hooked end can be pulled off its object.
    if (countHooked && IsPointHooked(index))
        fixed = true;
    return fixed;
}

bool TGraphLink::CanMove() const
{
    // Movable as a whole only when no end is hooked and no point is fixed. Rotate, Scale and
    // dragging by the frame handles rely on this.
    return !source && !target && !(linkOptions & (gloFixedStartPoint | gloFixedEndPoint | gloFixedBreakPoints));
}

// Tells whether the object may take the given end, without changing anything. Index 0 means the
// source and the last index or above the target; inner points take no hook. An object already at
// that end is accepted without asking the board.
bool TGraphLink::CanHook(int index, TGraphObject *object)
{
    if (!object || object == this)
        return false;
    // Two links may not be hooked to each other, since each would then take its position from the
    // other.
    if (object->IsLink() && static_cast<TGraphLink *>(object)->IndexOfHook(this) != -1)
        return false;
    THotelRoom *board = Owner();
    if (index == 0) {
        if (object == source)
            return true;
        // One object cannot hold both ends. While CanLink validates a new pair, the object now at
        // the other end is not held against the candidate.
        if (!validating && object == target)
            return false;
        // The goLinkable option is the suggested answer, and what the board returns decides. If
        // the other end is already hooked, the board is then asked about the pair as well; during
        // validation CanLink asks that itself.
        bool ok = board->DoCanHookLink(object, this, index, object->Options() & goLinkable);
        if (ok && !validating && target)
            ok = board->DoCanLinkObjects(this, object, target, ok);
        return ok;
    }
    if (index >= lastIndex()) {
        if (object == target)
            return true;
        if (!validating && object == source)
            return false;
        bool ok = board->DoCanHookLink(object, this, index, object->Options() & goLinkable);
        if (ok && !validating && source)
            ok = board->DoCanLinkObjects(this, source, object, ok);
        return ok;
    }
    return false;
}

// Makes the hook without asking anyone or telling the board, so callers check beforehand and call
// DoObjectHook afterwards. An object already at that end is released first. The index returned can
// differ from the one the caller had, because missing points are added here.
int TGraphLink::hookEnd(bool atSource, TGraphObject *object)
{
    TUpdateScope<TGraphObject> batch(*this);
    if (atSource) {
        if (source)
            Unhook(source);
        if (points.isEmpty())
            InsertPoint(0, object->Center());
        source = object;
        sourceID = object->ID();
        object->LinkOutputList().Add(this);
    } else {
        if (target)
            Unhook(target);
        // The point must be added before target is set, because AddPoint releases the target.
        if (points.size() < 2)
            AddPoint(object->Center());
        target = object;
        targetID = object->ID();
        object->LinkInputList().Add(this);
    }
    Changed(chAppearance | chData | chAnchors);
    return atSource ? 0 : lastIndex();
}

// Returns true without a new notice if the object already holds that end. Index 0 is tested first,
// so a link of one point takes its target only at index 1 or above.
bool TGraphLink::Hook(int index, TGraphObject *object)
{
    if (!object)
        return false;
    if (index == 0) {
        if (object == source)
            return true;
    } else if (index >= lastIndex()) {
        if (object == target)
            return true;
    } else {
        return false;
    }
    if (!CanHook(index, object))
        return false;
    const int hooked = hookEnd(index == 0, object);
    Owner()->DoObjectHook(object, this, hooked);
    return true;
}

// Releases every end the object holds and returns the index of the last one released, or -1 if it
// held none. The points stay where they are.
int TGraphLink::Unhook(TGraphObject *object)
{
    if (!object)
        return -1;
    int index = -1;
    if (object == source) {
        source = nullptr;
        // The ID must go with the pointer, or ResolveReferences would hook the object again.
        sourceID = 0;
        object->LinkOutputList().Remove(this);
        index = 0;
    }
    if (object == target) {
        target = nullptr;
        targetID = 0;
        object->LinkInputList().Remove(this);
        index = lastIndex();
    }
    if (index >= 0) {
        Changed(chData);
        // Told after the pointers and lists are cleared, so a handler already sees the end as
        // free.
        Owner()->DoObjectUnhook(object, this, index);
    }
    return index;
}

bool TGraphLink::UnhookPoint(int index)
{
    bool unhooked = false;
    if (index == 0 && source)
        unhooked = Unhook(source) >= 0;
    // Not an else branch: in a link of one point, index 0 is also the last index, and both hooks
    // are released.
    if (index == lastIndex() && target)
        unhooked = Unhook(target) >= 0 || unhooked;
    return unhooked;
}

bool TGraphLink::CanLink(TGraphObject *newSource, TGraphObject *newTarget)
{
    if (!newSource || !newTarget || newSource == newTarget)
        return false;
    // With the flag set, CanHook judges each end on its own and ignores the present hooks, so the
    // board is asked about the new pair only once, at the end.
    FlagScope scope(validating);
    return CanHook(0, newSource) && CanHook(std::max(lastIndex(), 1), newTarget)
        && Owner()->DoCanLinkObjects(this, newSource, newTarget, true);
}

bool TGraphLink::Link(TGraphObject *newSource, TGraphObject *newTarget)
{
    if (!CanLink(newSource, newTarget))
        return false;
    TUpdateScope<TGraphObject> batch(*this);
    // Only an end whose object changes is hooked and announced; the other is left untouched.
    if (newSource != source)
        Owner()->DoObjectHook(newSource, this, hookEnd(true, newSource));
    if (newTarget != target)
        Owner()->DoObjectHook(newTarget, this, hookEnd(false, newTarget));
    return true;
}

void TGraphLink::RehookTarget(TGraphObject *object)
{
    if (object == target)
        return;
    TUpdateScope<TGraphObject> batch(*this);
    // The old target is released before the new one is asked for, so a null or refused object
    // leaves the end free.
    UnhookPoint(lastIndex());
    Hook(lastIndex(), object);
}

// ---- references and anchoring -------------------------------------------------------------

void TGraphLink::ResolveReferences()
{
    // Turns the IDs taken from a stream into pointers and enters the link in the objects' lists.
    // No permission is asked and no hook is announced. An ID not found keeps its value, and an end
    // that already has its object is skipped, so a second call does not list the link twice.
    THotelRoom *board = Owner();
    if (sourceID && !source) {
        TGraphObject *o = board->FindObjectByID(sourceID);
        if (o && o != this) {
            source = o;
            o->LinkOutputList().Add(this);
        }
    }
    if (targetID && !target) {
        TGraphObject *o = board->FindObjectByID(targetID);
        if (o && o != this) {
            target = o;
            o->LinkInputList().Add(this);
        }
    }
}

void TGraphLink::FinishLoading()
{
    TGraphObject::FinishLoading();
    // A stored link may have two hooks and no points. It gets a straight line between the centres,
    // and RefreshAnchors then fits the ends to the objects.
    if (points.isEmpty() && source && target) {
        points = {source->Center(), target->Center()};
        RefreshAnchors();
    }
}

void TGraphLink::RenumberReference(quint32 oldID, quint32 newID)
{
    TGraphObject::RenumberReference(oldID, newID);
    // 0 stands for an end without a hook. Matching it would give free ends the new ID.
    if (oldID == 0)
        return;
    if (sourceID == oldID)
        sourceID = newID;
    if (targetID == oldID)
        targetID = newID;
}

// Exchanges the object in place, with no question, notice or change of points. The objects' link
// lists are not touched here. The new object must not be null if an end holds the old one, as its
// ID is read.
void TGraphLink::SubstituteObject(TGraphObject *oldObject, TGraphObject *newObject)
{
    if (oldObject == newObject)
        return;
    if (source == oldObject) {
        source = newObject;
        sourceID = newObject->ID();
    }
    if (target == oldObject) {
        target = newObject;
        targetID = newObject->ID();
    }
    TGraphObject::SubstituteObject(oldObject, newObject);
}

// With flag 0 the link refits its own ends; with any other value it lets go of both objects. This
// happens before the base method runs, so that one already sees the link's new state.
void TGraphLink::TellDependents(int flag)
{
    if (HookCount() > 0) {
        if (flag == 0) {
            RefreshAnchors();
        } else {
            if (source)
                Unhook(source);
            if (target)
                Unhook(target);
        }
    }
    TGraphObject::TellDependents(flag);
}

void TGraphLink::DependencyChanged(TGraphObject *object, int flag)
{
    // Objects other than the two ends are ignored. Flag 0 makes the ends follow the object, and
    // any other value releases it.
    if (object != source && object != target)
        return;
    if (flag == 0)
        RefreshAnchors();
    else
        Unhook(object);
}

// Places the hooked ends afresh. An end with the fixed-anchor option sits on its object's centre.
// In a two-point link hooked at both ends each aims at the other object's centre; otherwise an end
// aims at the neighbouring point. Free ends stay where they are.
void TGraphLink::RefreshAnchors()
{
    // The anchoring flag stops a call that comes back here through a change reported below.
    if (anchoring || points.size() < 2 || HookCount() == 0)
        return;
    FlagScope scope(anchoring);
    const int last = lastIndex();
    const QPoint first0 = points[0], last0 = points[last];
    bool loop = false;
    if (source) {
        if (linkOptions & gloFixedAnchorStartPoint) {
            points[0] = source->Center();
        } else if (target && points.size() < 3) {
            source->AnchorToward(target->Center(), points[0]);
            // If the other object is itself a link, aiming at its centre is only a first guess, so
            // the rounds below aim at the actual end points.
            loop = loop || target->IsLink();
        } else {
            source->AnchorToward(points[1], points[0]);
        }
    }
    if (target) {
        if (linkOptions & gloFixedAnchorEndPoint) {
            points[last] = target->Center();
        } else if (source && points.size() < 3) {
            target->AnchorToward(source->Center(), points[last]);
            loop = loop || source->IsLink();
        } else {
            target->AnchorToward(points[last - 1], points[last]);
        }
    }
    // Two ends that depend on each other settle in a few rounds, or stop after five.
    for (int round = 0; loop && round < 5 && source && target; ++round) {
        const QPoint a = points[0], b = points[last];
        source->AnchorToward(points[1], points[0]);
        target->AnchorToward(points[last - 1], points[last]);
        if (points[0] == a && points[last] == b)
            break;
    }
    // Ends that did not move report nothing, so a chain of dependent links comes to rest.
    if (points[0] != first0 || points[last] != last0)
        Changed(chAppearance | chText | chPlacement);
}

// Finds the spot on this link where another link aiming from the reference should dock. It is the
// nearest spot on the line, except close to an end that is hooked to an object other than a link;
// there a neighbouring point or the centre is used.
void TGraphLink::AnchorToward(QPoint reference, QPoint &p) const
{
    if (points.size() < 2) {
        p = points.isEmpty() ? reference : points[0];
        return;
    }
    // INT_MAX lifts the distance limit, so the nearest segment is taken however far away the
    // reference is.
    const int segment = NearestSegment(reference, INT_MAX);
    if (segment < 0) {
        p = reference;
        return;
    }
    QPoint q;
    NearestOnSegment(points[segment], points[segment + 1], reference, q);
    const int i = IndexOfPoint(q, HitTolerance());
    if (i < 0) {
        // Away from the link's own points the nearest spot itself is used. Within the hit
        // tolerance it snaps to the point, if that one is free or holds a link.
        p = q;
    } else if (isFreeOrLink(*this, i)) {
        p = points[i];
    } else if (i == 0 && isFreeOrLink(*this, 1)) {
        p = points[1];
    } else if (i == lastIndex() && isFreeOrLink(*this, lastIndex() - 1)) {
        p = points[lastIndex() - 1];
    } else {
        // Reached for instance in a two-point link with an object at both ends, where neither
        // point will do.
        GetCenter(p);
    }
}

// Counts points and does not measure length: five points give point 2, four give the middle
// between points 1 and 2. A link without points reports the middle of the visible area.
void TGraphLink::GetCenter(QPoint &p) const
{
    const int n = int(points.size());
    if (n == 0) {
        const GraphRect visible = Owner()->VisibleGraphRect();
        p = QPoint((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
    } else if (n % 2 == 1) {
        p = points[n / 2];
    } else {
        p = MeanPoint({points[n / 2 - 1], points[n / 2]});
    }
}

// Covers the bare points only; ComputeVisualRect adds pen width, arrow heads and caption. Without
// points the result is all zeros.
void TGraphLink::GetBoundsRect(GraphRect &r) const
{
    r = PointsBounds(points).value_or(GraphRect());
}

// Shifts every point, hooked and fixed ones included, so a caller that must respect them has to
// check first.
void TGraphLink::MoveBy(int dx, int dy)
{
    if (points.isEmpty() || (dx == 0 && dy == 0))
        return;
    ShiftPoints(points, dx, dy);
    // A pure shift is reported as an offset with no change of size. While changes are suspended
    // the general flags are raised instead.
    if (ChangesSuspended())
        Changed(AllPlacementFlags);
    else
        BoundsChanged(dx, dy, 0, 0);
}

// ---- transforms ---------------------------------------------------------------------------

bool TGraphLink::Rotate(double angle, QPoint origin)
{
    // The turned points are tried on a copy, so a result outside the board's bounds leaves the
    // link unchanged. CanMove guarantees that no end is hooked, so AssignPoints drops nothing.
    if (!CanMove() || points.size() < 2)
        return false;
    TPoints turned = points;
    TurnPoints(turned, origin, angle);
    if (!Owner()->GraphConstraints().WithinBounds(turned))
        return false;
    AssignPoints(turned);
    return true;
}

bool TGraphLink::Scale(double factor)
{
    if (!CanMove() || points.size() < 2)
        return false;
    TPoints stretched = points;
    // The fixed centre is the mean of the points, not the middle of the bounds, so many points on
    // one side pull it there.
    StretchPoints(stretched, MeanPoint(stretched), factor);
    if (!Owner()->GraphConstraints().WithinBounds(stretched))
        return false;
    AssignPoints(stretched);
    return true;
}

void TGraphLink::Reverse()
{
    // The ends swap, and with them the link's place in the two objects' input and output
    // lists, so a later unhook finds the link where it looks for it.
    TGraphObject *oldSource = source, *oldTarget = target;
    if (oldSource)
        oldSource->LinkOutputList().Remove(this);
    if (oldTarget)
        oldTarget->LinkInputList().Remove(this);
    std::swap(source, target);
    std::swap(sourceID, targetID);
    if (source)
        source->LinkOutputList().Add(this);
    if (target)
        target->LinkInputList().Add(this);
    // The caption keeps its segment, which is now counted from the other end: with 4 points,
    // segment 0 becomes 4 - 0 - 2 = 2. A negative position means automatic choice and stays. The
    // begin and end styles are not exchanged, so an arrow head moves to the other object.
    if (textPosition >= 0 && points.size() > 2)
        textPosition = int(points.size()) - textPosition - 2;
    std::reverse(points.begin(), points.end());
    Changed(chAppearance | chData | chPlacement);
}

// ---- decorations --------------------------------------------------------------------------

int TGraphLink::ArrowReach(TLinkBeginEndStyle style, int size) const
{
    // How far a decoration extends from its point. With size 6 and pen width 1 an arrow reaches 14
    // and a circle 4. Drawing, bounds and caption margins all take it from here and so agree.
    switch (style) {
    case lsArrow:
    case lsArrowSimple:
        return 2 * (size + Pen().width);
    case lsCircle:
    case lsDiamond:
        return (size + Pen().width + 1) / 2;
    case lsNone:
        break;
    }
    return 0;
}

// Encloses the decoration at p, where a is the direction in which the line arrives. The wing
// angles, 20 degrees for the full arrow and 30 for the simple one, must match those in PaintArrow,
// or parts of the head would lie outside the visual rectangle.
void TGraphLink::ArrowBounds(QPoint p, TLinkBeginEndStyle style, GraphRect &r, int size, double a) const
{
    const int reach = ArrowReach(style, size);
    auto wing = [&](double angle) {
        QPoint q;
        StepBack(p, q, reach, angle);
        return q;
    };
    switch (style) {
    case lsArrow:
        // The list always holds three points, so PointsBounds always has a value to take.
        r = *PointsBounds({p, wing(a + Pi / 9), wing(a - Pi / 9)});
        break;
    case lsArrowSimple:
        r = *PointsBounds({p, wing(a + Pi / 6), wing(a - Pi / 6)});
        break;
    case lsCircle:
    case lsDiamond:
        r = SquareAround(p, reach);
        break;
    case lsNone:
        r = SquareAround(p, 1);
        break;
    }
    if (!Pen().insideFrame)
        r = r.grown(Pen().width / 2 + 1);
}

// Draws the decoration and sets lineEnd to where the line itself should stop, so that it does not
// run through the head.
void TGraphLink::PaintArrow(QPainter &canvas, QPoint tip, QPoint &lineEnd, int size, TLinkBeginEndStyle style,
                            double a)
{
    const int r = ArrowReach(style, size);
    auto back = [&](int distance, double angle) {
        QPoint q;
        StepBack(tip, q, distance, angle);
        return q;
    };
    switch (style) {
    case lsArrow: {
        // The notch lies at six tenths of the reach: for 14 that is 8 units behind the tip, and
        // the line ends there.
        const QPoint notch = back(geometry::MulDiv(r, 6, 10), a);
        canvas.drawPolygon(QPolygon({tip, back(r, a + Pi / 9), notch, back(r, a - Pi / 9)}));
        lineEnd = notch;
        break;
    }
    case lsArrowSimple:
        canvas.drawPolyline(QPolygon({back(r, a + Pi / 6), tip, back(r, a - Pi / 6)}));
        lineEnd = tip;
        break;
    case lsCircle:
        canvas.drawEllipse(QRect(QPoint(tip.x() - r, tip.y() - r), QPoint(tip.x() + r, tip.y() + r)));
        lineEnd = back(r, a);
        break;
    case lsDiamond: {
        const QPoint first = back(r, a);
        // The point is the diamond's centre. The negative distance steps forwards to the far
        // corner.
        canvas.drawPolygon(QPolygon({first, back(r, a + Pi / 2), back(-r, a), back(r, a - Pi / 2)}));
        lineEnd = first;
        break;
    }
    case lsNone:
        lineEnd = tip;
        break;
    }
}

void TGraphLink::ComputeVisualRect(GraphRect &r) const
{
    const std::optional<GraphRect> bounds = PointsBounds(points);
    if (!bounds) {
        r = GraphRect();
        return;
    }
    // Half the pen width lies outside the points, and one more unit covers rounding: width 3 grows
    // the box by 2.
    r = bounds->grown(Pen().width / 2 + 1);
    if (points.size() >= 2) {
        GraphRect arrow;
        if (beginStyle != lsNone) {
            ArrowBounds(points[0], beginStyle, arrow, beginSize, DirectionAngle(points[1], points[0]));
            GrowRect(r, arrow);
        }
        if (endStyle != lsNone) {
            const int last = lastIndex();
            ArrowBounds(points[last], endStyle, arrow, endSize, DirectionAngle(points[last - 1], points[last]));
            GrowRect(r, arrow);
        }
    }
    // Uses the caption region as it stands, so PlaceText has to run before this when text or
    // points have changed.
    if (!textRegion.isEmpty() && (Options() & goShowCaption)) {
        const QRect box = textRegion.boundingRect();
        GrowRect(r, GraphRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height()));
    }
}

// ---- caption ------------------------------------------------------------------------------

bool TGraphLink::PlaceText(bool recalc, int dx, int dy)
{
    // Either lays out the caption anew or shifts the present one by the offset, which is enough
    // when the whole link moves. Returns false if there is no caption to shift.
    if (recalc) {
        textRegion = CreateTextRegion();
        return true;
    }
    if (textRegion.isEmpty())
        return false;
    // Centre and region must move together, since PaintTexts draws from the centre while hit
    // testing uses the region.
    textCenter += QPoint(dx, dy);
    textRegion.translate(dx, dy);
    return true;
}

// Lays out the caption along one segment and returns its outline, or an empty polygon if there is
// no text or no room. It also sets the segment, angle, centre and shown text that PaintTexts works
// from.
QPolygon TGraphLink::CreateTextRegion()
{
    // Cleared first, so each early return leaves no old text behind.
    SetShownText(QString());
    if (Text().isEmpty() || points.size() < 2)
        return {};
    textSegment = textPosition;
    // A position that names no existing segment, such as the automatic -1, falls back to the
    // longest one.
    if (textSegment < 0 || textSegment >= lastIndex())
        textSegment = LongestSegment();
    if (textSegment < 0)
        return {};
    int beginMargin = Pen().width + 1, endMargin = Pen().width + 1;
    if (textSegment == 0)
        beginMargin += ArrowReach(beginStyle, beginSize);
    if (textSegment == lastIndex() - 1)
        endMargin += ArrowReach(endStyle, endSize);
    const QPoint a = points[textSegment], b = points[textSegment + 1];
    textCenter = MeanPoint({a, b});
    textAngle = DirectionAngle(a, b);
    // The room is the segment's length less the pen and any arrow head. Length 100, pen width 1
    // and an end arrow of size 6 give margins of 2 and 16, which leaves 82; longer text is cut
    // with an ellipsis.
    const int room = int(Distance(a, b)) - beginMargin - endMargin;
    if (room <= 0)
        return {};
    const QFontMetrics metrics(Font());
    const QString shown = metrics.elidedText(Text(), Qt::ElideRight, room);
    SetShownText(shown);
    if (shown.isEmpty())
        return {};
    const int w = metrics.horizontalAdvance(shown), h = metrics.height();
    int spacing = textSpacing + (Pen().width + 1) / 2;
    // The sign depends on the line's direction so that the caption lies above the line whether it
    // runs left or right.
    if (textAngle >= -Pi / 2 && textAngle <= Pi / 2)
        spacing = -spacing;
    StepBack(textCenter, textCenter, spacing, textAngle - Pi / 2);
    // Moves the caption from the middle of the segment to the middle of the free room: with
    // margins of 2 and 16 it goes 7 units back from the arrow.
    StepBack(textCenter, textCenter, (endMargin - beginMargin) / 2, textAngle);
    // The centre is the middle of the box's bottom edge. Taking w - w / 2 on the right keeps the
    // full width when w is odd: 7 splits into 3 and 4.
    TPoints corners{{textCenter.x() - w / 2, textCenter.y() - h},
                    {textCenter.x() + w - w / 2, textCenter.y() - h},
                    {textCenter.x() + w - w / 2, textCenter.y()},
                    {textCenter.x() - w / 2, textCenter.y()}};
    // A line running leftwards would put its text upside down, so half a turn is taken off.
    // PaintTexts does the same and must stay in step, or clicks would miss the drawn caption.
    TurnPoints(corners, textCenter, std::fabs(textAngle) > Pi / 2 ? textAngle - Pi : textAngle);
    return QPolygon(corners);
}

void TGraphLink::PaintTexts(QPainter &canvas)
{
    if (textRegion.isEmpty())
        return;
    const double upright = std::fabs(textAngle) <= Pi / 2 ? textAngle : textAngle - Pi;
    const QFontMetrics metrics(canvas.font());
    const int w = metrics.horizontalAdvance(ShownText()), h = metrics.height();
    canvas.save();
    canvas.setPen(FontColor());
    // With the origin at the caption's centre and the axes turned, the text box is simply the area
    // above the origin, the same box CreateTextRegion outlined.
    canvas.translate(textCenter);
    canvas.rotate(upright * 180 / Pi);
    canvas.drawText(QRect(-w / 2, -h, w, h), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, ShownText());
    canvas.restore();
}

// ---- painting -----------------------------------------------------------------------------

void TGraphLink::PaintBody(QPainter &canvas)
{
    if (points.size() == 1) {
        GraphRect r = SquareAround(points[0], Pen().width / 2);
        // A lone point is filled as a dot by ellipses that shrink by one unit on every side until
        // nothing is left.
        while (!r.isEmpty()) {
            canvas.drawEllipse(r.toQRect());
            r = r.grown(-1);
        }
        return;
    }
    if (points.size() < 2)
        return;
    // A copy, because PaintArrow pulls the drawn ends back behind the heads. The directions are
    // still taken from the real points.
    TPoints line = points;
    if (beginStyle != lsNone || endStyle != lsNone) {
        const QPen saved = canvas.pen();
        QPen solid = saved;
        // Heads are drawn with a solid pen even if the line is dashed; the old pen is put back
        // before the line is drawn.
        solid.setStyle(Qt::SolidLine);
        canvas.setPen(solid);
        const int last = lastIndex();
        if (beginStyle != lsNone)
            PaintArrow(canvas, points[0], line[0], beginSize, beginStyle, DirectionAngle(points[1], points[0]));
        if (endStyle != lsNone)
            PaintArrow(canvas, points[last], line[last], endSize, endStyle, DirectionAngle(points[last - 1], points[last]));
        canvas.setPen(saved);
    }
    const QBrush saved = canvas.brush();
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPolyline(QPolygon(line));
    canvas.setBrush(saved);
}

void TGraphLink::PaintOutline(QPainter &canvas)
{
    if (points.size() >= 2) {
        // While one point is dragged only the segments touching it are outlined: for point 2 of
        // five these are points 1 to 3. An end point has just one neighbour.
        if (movingPoint >= 0 && movingPoint < points.size()) {
            const int from = std::max(0, movingPoint - 1), to = std::min(lastIndex(), movingPoint + 1);
            canvas.drawPolyline(QPolygon(points.mid(from, to - from + 1)));
        } else {
            canvas.drawPolyline(QPolygon(points));
        }
    } else if (points.size() == 1) {
        canvas.drawEllipse(SquareAround(points[0], canvas.pen().width()).toQRect());
    }
}

void TGraphLink::PaintHandles(QPainter &canvas)
{
    // Hooked ends are not shown as disabled, because the user may still pull them off; only the
    // board's lock and the link's options count.
    const bool locked = Owner()->LockLinks();
    for (int i = 0; i < points.size(); ++i) {
        bool enabled = !locked;
        if (i == 0)
            enabled = enabled && !(linkOptions & gloFixedStartPoint);
        else if (i == lastIndex())
            enabled = enabled && !(linkOptions & gloFixedEndPoint);
        else
            enabled = enabled && !(linkOptions & gloFixedBreakPoints);
        PaintHandle(canvas, points[i], enabled);
    }
}

// ---- hit testing --------------------------------------------------------------------------

THitCode TGraphLink::HitCode(QPoint p) const
{
    // Points are tested before segments, and segments before the caption, so a point stays
    // reachable where they overlap. Among overlapping points the highest index wins. An unselected
    // link answers with plain Body, as its points cannot be edited yet.
    const int t = HitTolerance();
    for (int i = lastIndex(); i >= 0; --i)
        if (SquareAround(points[i], t).contains(p))
            return Selected() ? ht::LinkPoint + 65536u * quint32(i) : ht::Body;
    // The upper 16 bits carry the index and the lower 16 the kind of hit: segment 2 adds 131072.
    // codeIndex and the mask below take the two apart again.
    for (int i = 0; i + 1 < points.size(); ++i)
        if (DistanceToSegment(points[i], points[i + 1], p) <= t)
            return Selected() ? ht::LinkSegment + 65536u * quint32(i) : ht::Body;
    if ((Options() & goShowCaption) && !textRegion.isEmpty() && textRegion.containsPoint(p, Qt::OddEvenFill))
        return ht::Body | ht::Caption;
    return ht::None;
}

namespace {

constexpr THitCode LowMask = 0xFFFF;
constexpr THitCode CaptionCode = ht::Body | ht::Caption;

bool isPointCode(THitCode code) { return (code & LowMask) == ht::LinkPoint; }
bool isSegmentCode(THitCode code) { return (code & LowMask) == ht::LinkSegment; }
bool isBodyOrCaption(THitCode code) { return code & (ht::Body | ht::Caption); }
int codeIndex(THitCode code) { return int(code >> 16); }
bool isNodeHandle(THitCode code)
{
    // A value with a single bit set has nothing in common with itself minus one, so combinations
    // of handles are rejected.
    return code >= ht::Left && code <= ht::BottomRight && (code & (code - 1)) == 0;
}
THitCode pointCode(int index) { return ht::LinkPoint + 65536u * quint32(index); }

} // namespace

// Decides what a press at this spot would do; both the press and the hovering cursor use the
// result. Whatever is not allowed leaves emNone.
void TGraphLink::ChooseEditMode(THitCode code, TShiftState shift)
{
    editMode = emNone;
    if (code == CaptionCode) {
        // The caption can drag the link as long as at least one point is not hooked; the hooked
        // ends then stay behind.
        if (!(linkOptions & gloFixedBreakPoints) && HookCount() < PointCount())
            editMode = emMoveLink;
    } else if (isPointCode(code)) {
        // Hooked ends do not count as fixed here, so an end can be pulled off its object. With Alt
        // the point is removed instead of moved.
        if (!IsPointFixed(codeIndex(code), false))
            editMode = (shift & ssAlt) ? emRemovePoint : emMovePoint;
    } else if (isSegmentCode(code)) {
        const int i = codeIndex(code);
        if (!(linkOptions & gloFixedBreakPoints)) {
            if (shift & ssAlt)
                editMode = emInsertPoint;
            else if (!IsPointFixed(i, true) && !IsPointFixed(i + 1, true))
                editMode = emMoveLink;
        }
    }
}

// Depends on editMode, so ChooseEditMode has to run first for the cursor to fit the shift keys. A
// dragged point also shows whether letting go would hook it.
Qt::CursorShape TGraphLink::CursorFor(THitCode code) const
{
    if (code == CaptionCode)
        return editMode == emMoveLink ? Qt::SizeAllCursor : Qt::PointingHandCursor;
    if (isPointCode(code)) {
        if (editMode == emRemovePoint)
            return THotelRoom::CursorNumber(56);
        if (editMode == emMovePoint)
            return THotelRoom::CursorNumber(hookAccepted ? 57 : 55);
        return Qt::PointingHandCursor;
    }
    if (isSegmentCode(code)) {
        if (editMode == emInsertPoint)
            return THotelRoom::CursorNumber(54);
        if (editMode == emMoveLink)
            return Qt::SizeAllCursor;
        return Qt::PointingHandCursor;
    }
    if (code == ht::Body)
        return Qt::PointingHandCursor;
    return TGraphObject::CursorFor(code);
}

unsigned TGraphLink::MovingSides(THitCode code) const
{
    return (code & (ht::Body | ht::Caption | ht::LinkPoint)) ? 15u : 0u;
}

void TGraphLink::SnapDragOffset(THitCode code, int &dx, int &dy)
{
    // The snapping reference is the grabbed point, or point 0 when the whole link moves, so the
    // remaining points keep their distances to it. Other grips leave the offset unchanged.
    QPoint reference;
    if (isPointCode(code) && codeIndex(code) < PointCount())
        reference = points[codeIndex(code)];
    else if (isBodyOrCaption(code) && !points.isEmpty())
        reference = points[0];
    else
        return;
    Owner()->SnapOffset(reference, dx, dy);
}

bool TGraphLink::JoinDrag(THitCode code)
{
    if (!isBodyOrCaption(code))
        return false;
    return TGraphObject::JoinDrag(code);
}

bool TGraphLink::movePoint(int index, int dx, int dy)
{
    // Hooked ends do not move here, as their place follows from their object. The caller reports
    // the change, so that moving many points raises only one.
    if (index < 0 || index >= PointCount() || IsPointFixed(index, true))
        return false;
    points[index] += QPoint(dx, dy);
    return true;
}

bool TGraphLink::DragByCode(THitCode code, int dx, int dy)
{
    if (isPointCode(code)) {
        if (!movePoint(codeIndex(code), dx, dy))
            return false;
        Changed(AllPlacementFlags);
        return true;
    }
    if (isBodyOrCaption(code)) {
        int moved = 0;
        for (int i = 0; i < PointCount(); ++i)
            if (movePoint(i, dx, dy))
                ++moved;
        if (moved == 0)
            return false;
        // If every point moved, the shape is unchanged and a plain offset will do. If fixed or
        // hooked points stayed behind, the shape has changed and everything is reported.
        if (moved == PointCount() && !ChangesSuspended())
            BoundsChanged(dx, dy, 0, 0);
        else
            Changed(AllPlacementFlags);
        return true;
    }
    if (isNodeHandle(code)) {
        if (!CanMove())
            return false;
        GraphRect r;
        GetBoundsRect(r);
        const int midX = int((qint64(r.left) + r.right) / 2), midY = int((qint64(r.top) + r.bottom) / 2);
        QPoint anchor;
        int sx = dx, sy = dy;
        // The anchor is the side or corner opposite the handle, and the signs are set so that a
        // pull outwards is positive. Dragging Left by -5 gives sx = 5: points on the right edge
        // stay and all others go 5 to the left. An axis that the handle does not move gets 0.
        switch (code) {
        case ht::Left: anchor = {r.right, midY}; sx = -dx; sy = 0; break;
        case ht::Top: anchor = {midX, r.bottom}; sx = 0; sy = -dy; break;
        case ht::Right: anchor = {r.left, midY}; sy = 0; break;
        case ht::Bottom: anchor = {midX, r.top}; sx = 0; break;
        case ht::TopLeft: anchor = {r.right, r.bottom}; sx = -dx; sy = -dy; break;
        case ht::TopRight: anchor = {r.left, r.bottom}; sy = -dy; break;
        case ht::BottomLeft: anchor = {r.right, r.top}; sx = -dx; break;
        default: anchor = {r.left, r.top}; break;
        }
        SpreadPoints(points, sx, anchor, sy);
        Changed(AllPlacementFlags);
        return true;
    }
    return false;
}

// Finishes a press that is complete at once and leaves nothing to drag.
void TGraphLink::endPress(THitCode code)
{
    if (Dragging())
        EndDrag(true);
    SetScreenCursor(CursorFor(code));
}

void TGraphLink::MouseDown(Qt::MouseButton button, TShiftState shift, QPoint p)
{
    // A press during a drag ends that drag. If a point was being dragged and the press is a right
    // one, a new drag starts at once from the enlarged list.
    if (Dragging()) {
        const bool draggingPoint = editMode == emMovePoint && movingPoint >= 0;
        EndDrag(true);
        if (draggingPoint && button == Qt::RightButton) {
            // A right press fixes a point where the mouse is and goes on dragging.
            QPoint fixed = p;
            // Ctrl reverses the board's grid setting: it snaps when the grid is off and does not
            // when it is on.
            if (Owner()->SnapToGrid() != bool(shift & ssCtrl))
                fixed = Owner()->SnapToGridPoint(fixed);
            Owner()->GraphConstraints().ConfinePoint(fixed);
            if (movingPoint != 0) {
                // The drag is started with the index the moving point will have after the
                // insertion. If point 2 is dragged, the fixed point becomes 2 and the dragged one
                // 3. At the start of the link the fixed point goes in behind, and the dragged one
                // remains 0.
                BeginDrag(p, pointCode(movingPoint + 1));
                InsertPoint(movingPoint, fixed);
                ++movingPoint;
            } else {
                BeginDrag(p, pointCode(0));
                InsertPoint(1, fixed);
            }
            return;
        }
    }
    bool held = false;
    if (button == Qt::LeftButton && Selected() && !IsLocked()) {
        const THitCode code = HitTest(p);
        ChooseEditMode(code, shift);
        switch (editMode) {
        case emInsertPoint:
            movingPoint = AddBreakPoint(p);
            if (movingPoint < 0) {
                endPress(code);
                return;
            }
            // The new point is dragged on like any other one.
            editMode = emMovePoint;
            break;
        case emRemovePoint:
            RemovePoint(codeIndex(code));
            if (PointCount() == 0) {
                // Nothing is left of the link: it leaves the board now and is freed once the
                // board has finished with this press.
                Owner()->DeferFree(this);
                return;
            }
            endPress(code);
            return;
        case emMovePoint:
            movingPoint = codeIndex(code);
            // The object is remembered before the end is released. Releasing is needed because
            // movePoint refuses hooked points, and remembering lets MouseUp hook the end again if
            // the mouse never moved.
            hookTarget = HookedObjectAt(movingPoint);
            hookAccepted = hookTarget != nullptr;
            UnhookPoint(movingPoint);
            break;
        case emMoveLink:
            movingPoint = -1;
            break;
        case emNone:
            // With nothing to edit, the drag is held during the base call and released right after
            // it.
            HoldDrag();
            held = true;
            break;
        }
    }
    TGraphObject::MouseDown(button, shift, p);
    if (held)
        ReleaseDrag();
}

void TGraphLink::MouseMove(TShiftState shift, QPoint p)
{
    if (!Dragging()) {
        // Hovering keeps the edit mode current as the mouse moves and the shift keys change.
        if (Selected() && !IsLocked())
            ChooseEditMode(HitTest(p), shift);
    } else if (editMode == emMovePoint && (movingPoint == 0 || movingPoint == lastIndex())) {
        // Only an end point looks for an object to hook; inner points are just moved. Alt
        // suppresses hooking. CanHook also refuses a null object and the link itself, so empty
        // ground gives false.
        hookTarget = Owner()->ObjectAtPoint(p);
        const bool accepted = !(shift & ssAlt) && CanHook(movingPoint, hookTarget);
        // The cursor is set only when the answer changes, not on every move.
        if (accepted != hookAccepted) {
            hookAccepted = accepted;
            SetScreenCursor(CursorFor(pointCode(movingPoint)));
        }
    }
    TGraphObject::MouseMove(shift, p);
}

void TGraphLink::MouseUp(Qt::MouseButton button, TShiftState shift, QPoint p)
{
    // This release belongs to the right press that fixed a point, so the drag goes on.
    if (button == Qt::RightButton && editMode == emMovePoint && Dragging())
        return;
    TGraphObject::MouseUp(button, shift, p);
    // The object under the end may have left the board since the last move.
    if (editMode == emMovePoint && hookAccepted && hookTarget && Owner()->Objects().IndexOf(hookTarget) >= 0)
        Hook(movingPoint, hookTarget);
    // Cleared on every other release, so the next press does not start with an old point or
    // target.
    movingPoint = -1;
    hookTarget = nullptr;
    hookAccepted = false;
    editMode = emNone;
}

bool TGraphLink::TouchesRect(const GraphRect &r) const
{
    // The base test comes first, so the finer tests below run only for links that pass it.
    if (!TGraphObject::TouchesRect(r))
        return false;
    // The bounding box is compared before a region is built from the polygon, which is the
    // costlier step.
    if ((Options() & goShowCaption) && !textRegion.isEmpty() && textRegion.boundingRect().intersects(r.toQRect())
        && QRegion(textRegion).intersects(r.toQRect()))
        return true;
    for (const QPoint &p : points)
        if (r.contains(p))
            return true;
    // A segment can pass through with no point inside, but then it must cut an edge. Horizontal
    // and vertical lines through two opposite corners cover all four edges, and a crossing counts
    // if it lies on the rectangle, border included.
    TPoints crossings;
    for (const QPoint &corner : {r.topLeft(), r.bottomRight()})
        for (double angle : {0.0, Pi / 2}) {
            LinePolylineCrossings(corner, points, crossings, angle);
            for (const QPoint &x : crossings)
                if (x.x() >= r.left && x.x() <= r.right && x.y() >= r.top && x.y() <= r.bottom)
                    return true;
        }
    return false;
}

// ---- stream record ------------------------------------------------------------------------

void TGraphLink::WriteProperties(TGraphPropertyWriter &w) const
{
    // Values equal to the defaults are left out and read back as whatever a new link starts with,
    // so the values compared here must match the initial ones.
    TGraphObject::WriteProperties(w);
    if (beginStyle != lsNone)
        w.Write(QStringLiteral("BeginStyle"), int(beginStyle));
    if (beginSize != 6)
        w.Write(QStringLiteral("BeginSize"), beginSize);
    if (endStyle != lsArrow)
        w.Write(QStringLiteral("EndStyle"), int(endStyle));
    if (endSize != 6)
        w.Write(QStringLiteral("EndSize"), endSize);
    if (linkOptions != 0)
        w.Write(QStringLiteral("LinkOptions"), linkOptions);
    if (textPosition != -1)
        w.Write(QStringLiteral("TextPosition"), textPosition);
    if (textSpacing != 0)
        w.Write(QStringLiteral("TextSpacing"), textSpacing);
    WriteCustomData(w);
    if (source)
        w.Write(QStringLiteral("Source"), qint32(sourceID));
    if (target)
        w.Write(QStringLiteral("Target"), qint32(targetID));
    if (!points.isEmpty()) {
        // The block is the number of points followed by x and y of each, 4 bytes apiece: three
        // points take 4 + 24 = 28 bytes. ReadProperty expects exactly this layout.
        QByteArray block = int32Bytes(qint32(points.size()));
        for (const QPoint &p : points)
            block += QByteArray(int32Bytes(p.x()) + int32Bytes(p.y()));
        w.Write(QStringLiteral("BreakPoints"), block);
    }
}

bool TGraphLink::ReadProperty(const QString &name, const QVariant &value)
{
    // Clamped to the known styles, so a damaged number still gives a valid one.
    auto style = [](int v) { return TLinkBeginEndStyle(std::clamp(v, 0, 4)); };
    if (name == u"BeginStyle")
        SetBeginStyle(style(value.toInt()));
    else if (name == u"BeginSize")
        SetBeginSize(value.toInt());
    else if (name == u"EndStyle")
        SetEndStyle(style(value.toInt()));
    else if (name == u"EndSize")
        SetEndSize(value.toInt());
    else if (name == u"LinkOptions")
        SetLinkOptions(value.toUInt());
    else if (name == u"TextPosition")
        SetTextPosition(CheckedCoordinate(value));
    else if (name == u"TextSpacing")
        SetTextSpacing(CheckedCoordinate(value));
    else if (name == u"Source" || name == u"FromNode")
        sourceID = quint32(value.toInt());
    else if (name == u"Target" || name == u"ToNode")
        targetID = quint32(value.toInt());
    else if (name == u"Kind") {
        // Kind, ArrowSize, FromNode and ToNode are accepted here although WriteProperties does not
        // write them. The comparison ignores case, and unknown kinds leave the styles as they are.
        const QString kind = value.toString().toLower();
        if (kind == u"lkundirected")
            SetEndStyle(lsNone);
        else if (kind == u"lkbidirected")
            SetBeginStyle(lsArrow);
    } else if (name == u"ArrowSize") {
        // The size is two more than the number given, so 4 gives 6, and it applies to both ends.
        SetBeginSize((value.toInt() + 2) & 0xFF);
        SetEndSize((value.toInt() + 2) & 0xFF);
    } else if (name == u"BreakPoints") {
        const QByteArray block = value.toByteArray();
        // The count is checked against the bytes the block holds before anything is sized.
        const qint32 count = block.size() >= 4 ? int32From(block.constData()) : -1;
        // A block shorter than 4 bytes has the count -1 and fails here as well. The product is
        // formed in 64 bits so that a huge count cannot wrap round to a matching size.
        if (count < 0 || qint64(count) * 8 != block.size() - 4)
            throw EGraphStreamError(QStringLiteral("The link's point block does not match its count"));
        TPoints read(count);
        for (qint32 i = 0; i < count; ++i)
            read[i] = QPoint(CheckedCoordinate(int32From(block.constData() + 4 + 8 * i)),
                             CheckedCoordinate(int32From(block.constData() + 8 + 8 * i)));
        points = read;
    } else
        return TGraphObject::ReadProperty(name, value);
    return true;
}

} // namespace workstation
