#pragma once

#include <QVector>

#include <functional>

namespace workstation {

class TGraphObject;
class TGraphObjectList;

enum TGraphObjectListAction { laAdded = 0, laRemoved = 1, laReordered = 2 };

using TGraphObjectListEvent = std::function<void(TGraphObjectList *, TGraphObject *, TGraphObjectListAction)>;

// The ordered list of graph objects used for the board's objects, its selection and drag, and
// every object's hooked links. It does not own its objects; the handler decides what becomes of
// a removed one. Its enumeration survives deletions made while an item is handled.
class TGraphObjectList {
public:
    TGraphObjectList() = default;
    explicit TGraphObjectList(TGraphObjectListEvent onChange) : OnChange(std::move(onChange)) {}
    virtual ~TGraphObjectList();
    TGraphObjectList(const TGraphObjectList &) = delete;
    TGraphObjectList &operator=(const TGraphObjectList &) = delete;

    TGraphObjectListEvent OnChange;

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    TGraphObject *Items(int index) const;
    TGraphObject *operator[](int index) const { return Items(index); }

    void SetCapacity(int newCapacity);
    int Add(TGraphObject *object);
    void Insert(int index, TGraphObject *object);
    void Delete(int index);
    int IndexOf(const TGraphObject *object) const;
    int Remove(TGraphObject *object);
    int Replace(TGraphObject *oldObject, TGraphObject *newObject);
    void Move(int fromIndex, int toIndex);
    void Clear();
    void Assign(const TGraphObjectList &source);

    // Enumeration: First() starts it (nil for an empty list), Next() yields the following item
    // or nil at the end; Push/PopPosition save and restore the position around a handler.
    TGraphObject *First();
    TGraphObject *Next();
    bool PushPosition();
    bool PopPosition();
    int EnumIndex() const { return enumIndex; }
    int Direction() const { return direction; }

    // Calls visit for every item in order; items deleted by a visit are never skipped over
    // or visited twice.
    void ForEach(const std::function<void(TGraphObject *)> &visit);

protected:
    virtual void Notify(TGraphObject *object, TGraphObjectListAction action);

private:
    struct TListEnumState {
        int Index;
        int Direction;
    };

    void Grow();
    [[noreturn]] static void indexError(int index);

    QVector<TGraphObject *> items;
    int count = 0;
    int capacity = 0;
    int enumIndex = 0;
    int direction = 0;
    QVector<TListEnumState> enumStack;
    int stackHeight = 0;
};

} // namespace workstation
