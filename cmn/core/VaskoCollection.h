#pragma once

#include <type_traits>

// The suite's pointer containers. A collection never owns its items; it carries one
// built-in iteration cursor that the virtual move operations advance.
class VaskoCollection {
public:
    // The class of a collection; the equality tests refuse a collection of the other class.
    enum Kind { kBase = 0, kArray = 1, kList = 2 };

    VaskoCollection() = default;
    virtual ~VaskoCollection() = default;

    virtual bool Add(void* item) = 0;
    virtual void* Remove(void* item) = 0;
    virtual void* Pop() = 0;
    virtual bool Truncate(void* item) = 0;
    virtual bool MoveFirst(void** out) = 0;
    virtual bool MoveNext(void** out) = 0;
    virtual bool MovePrev(void** out) = 0;
    virtual bool MoveLast(void** out) = 0;
    virtual bool GetCurrent(void** out) = 0;
    virtual bool IsEqual(VaskoCollection* other) = 0;

    // Number of entries, holes included.
    int GetCount() const { return m_count; }
    int GetKind() const { return m_kind; }

    // The item of MoveFirst / MoveNext, or null when the move fails. A hole of an
    // array therefore looks like the end to these two.
    static void* GetFirst(VaskoCollection& collection);
    static void* GetNext(VaskoCollection& collection);

    // Pops and deletes items as `T` (texts as char arrays) until Pop answers null:
    // the end, or for an array a hole.
    template <typename T>
    void DeleteAll()
    {
        while (void* item = Pop()) {
            if constexpr (std::is_same_v<T, char>)
                delete[] static_cast<char*>(item);
            else
                delete static_cast<T*>(item);
        }
    }

protected:
    VaskoCollection(const VaskoCollection&) = default;
    VaskoCollection& operator=(const VaskoCollection&) = default;

    int m_count = 0;
    int m_kind = kBase;
};

// Compares two items: negative, 0 or positive.
using VaskoCompare = int (*)(const void* a, const void* b);
