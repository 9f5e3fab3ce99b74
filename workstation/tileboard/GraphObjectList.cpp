/*
 * Keeps object pointers in a packed array whose first count slots are in use, and reports
 * additions, removals and moves through Notify to OnChange. Remove, Clear and a shrinking
 * SetCapacity all end in Delete, which closes the gap and also corrects the running enumeration
 * and the saved positions. First must start an enumeration before Next is called. ForEach brackets
 * its callback with PushPosition and PopPosition, so the callback may enumerate the same list.
 */
#include "GraphObjectList.h"

#include "GraphErrors.h"

namespace workstation {

TGraphObjectList::~TGraphObjectList()
{
    // The handler still hears laRemoved for the remaining non-null objects, so whatever it uses
    // must outlive the list.
    Clear();
}

void TGraphObjectList::indexError(int index)
{
    throw EListError(QString::asprintf("Index out of range (%d)", index));
}

TGraphObject *TGraphObjectList::Items(int index) const
{
    if (index < 0 || index >= count)
        indexError(index);
    return items[index];
}

void TGraphObjectList::SetCapacity(int newCapacity)
{
    if (newCapacity < 0)
        newCapacity = 0;
    if (newCapacity == capacity)
        return;
    capacity = newCapacity;
    // With 5 items and a new capacity of 3, index 4 goes first, then index 3. The array is resized
    // afterwards because Delete still reads and clears slots above the new capacity.
    while (count > capacity)
        Delete(count - 1);
    items.resize(capacity);
}

void TGraphObjectList::Grow()
{
    SetCapacity(capacity + (count < 64 ? 16 : 8));
}

int TGraphObjectList::Add(TGraphObject *object)
{
    if (count == capacity)
        Grow();
    items[count] = object;
    const int index = count++;
    Notify(object, laAdded);
    return index;
}

void TGraphObjectList::Insert(int index, TGraphObject *object)
{
    // An index equal to count is valid here and appends.
    if (index < 0 || index > count)
        indexError(index);
    if (count == capacity)
        Grow();
    for (int i = count; i > index; --i)
        items[i] = items[i - 1];
    items[index] = object;
    ++count;
    Notify(object, laAdded);
}

void TGraphObjectList::Delete(int index)
{
    if (index < 0 || index >= count)
        indexError(index);
    TGraphObject *object = items[index];
    for (int i = index; i < count - 1; ++i)
        items[i] = items[i + 1];
    --count;
    items[count] = nullptr;
    // Next increments before it reads, so a removal at or before the position must step it back.
    // At position 2, deleting index 2 or 0 gives 1 and Next reads slot 2, the item that followed;
    // deleting index 4 changes nothing.
    auto correct = [index](int &position, int dir) {
        if (dir == 0)
            return;
        if (index < position || (index == position && dir == 1))
            --position;
    };
    correct(enumIndex, direction);
    for (int i = 0; i < stackHeight; ++i)
        correct(enumStack[i].Index, enumStack[i].Direction);
    // The handler runs last, when the list no longer holds the object and its positions are
    // already corrected.
    Notify(object, laRemoved);
}

int TGraphObjectList::IndexOf(const TGraphObject *object) const
{
    // The search runs from the end, so for an object added twice Remove and Replace act on the
    // later entry.
    for (int i = count - 1; i >= 0; --i)
        if (items[i] == object)
            return i;
    return -1;
}

int TGraphObjectList::Remove(TGraphObject *object)
{
    const int index = IndexOf(object);
    if (index >= 0)
        Delete(index);
    return index;
}

int TGraphObjectList::Replace(TGraphObject *oldObject, TGraphObject *newObject)
{
    const int index = IndexOf(oldObject);
    // The swap happens in place without Notify, so OnChange hears of neither object.
    if (index >= 0)
        items[index] = newObject;
    return index;
}

void TGraphObjectList::Move(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || fromIndex >= count)
        indexError(fromIndex);
    if (toIndex < 0 || toIndex >= count)
        indexError(toIndex);
    // The slot is nulled and a null inserted so that Delete and Insert stay silent and one
    // laReordered is sent. toIndex counts after the removal: moving 0 to 2 in a, b, c, d gives b,
    // c, a, d.
    TGraphObject *object = items[fromIndex];
    items[fromIndex] = nullptr;
    Delete(fromIndex);
    Insert(toIndex, nullptr);
    items[toIndex] = object;
    Notify(object, laReordered);
}

void TGraphObjectList::Clear()
{
    SetCapacity(0);
    enumStack.clear();
    stackHeight = 0;
}

void TGraphObjectList::Assign(const TGraphObjectList &source)
{
    if (&source == this)
        return;
    Clear();
    SetCapacity(source.count);
    for (int i = 0; i < source.count; ++i)
        Add(source.items[i]);
}

TGraphObject *TGraphObjectList::First()
{
    if (count == 0) {
        direction = 0;
        return nullptr;
    }
    direction = 1;
    enumIndex = 0;
    return items[0];
}

TGraphObject *TGraphObjectList::Next()
{
    if (direction == 0)
        throw EListError(QStringLiteral("List enumeration is not initialized"));
    ++enumIndex;
    if (enumIndex >= 0 && enumIndex < count)
        return items[enumIndex];
    // Reaching the end closes the enumeration, so a further Next throws until First is called
    // again.
    direction = 0;
    return nullptr;
}

bool TGraphObjectList::PushPosition()
{
    if (direction == 0)
        return false;
    // Popped slots stay allocated and are reused, so the depth is stackHeight and not the vector's
    // size.
    if (stackHeight == enumStack.size())
        enumStack.resize(stackHeight + 1);
    enumStack[stackHeight++] = {enumIndex, direction};
    return true;
}

bool TGraphObjectList::PopPosition()
{
    if (stackHeight == 0)
        return false;
    const TListEnumState &top = enumStack[--stackHeight];
    enumIndex = top.Index;
    direction = top.Direction;
    return true;
}

void TGraphObjectList::ForEach(const std::function<void(TGraphObject *)> &visit)
{
    for (TGraphObject *item = First(); item; item = Next()) {
        // The saved position lies on the stack during the visit, where Delete can correct it even
        // if the visit starts its own enumeration.
        const bool pushed = PushPosition();
        try {
            visit(item);
        } catch (...) {
            if (pushed)
                PopPosition();
            throw;
        }
        if (pushed)
            PopPosition();
    }
}

void TGraphObjectList::Notify(TGraphObject *object, TGraphObjectListAction action)
{
    if (object && OnChange)
        OnChange(this, object, action);
}

} // namespace workstation
