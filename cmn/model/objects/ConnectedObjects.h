#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DrawObj;

// A drawable object's connection record: the objects connected to it, in the order
// the net's connectivity graph found them, and the object's connection mark (the
// graph's number for the connected group the object belongs to; 0 until set).
// Most members of a net touch one or two others; those two are held in the record itself.
class ConnectedObjects {
public:
    ConnectedObjects() = default;
    ~ConnectedObjects();
    ConnectedObjects(const ConnectedObjects&) = delete;
    ConnectedObjects& operator=(const ConnectedObjects&) = delete;

    // Appends obj; an object already present is appended again.
    void Add(DrawObj* obj);
    // Removes the first entry equal to obj; later entries move up.
    void Remove(DrawObj* obj);

    std::size_t GetCount() const { return count; }
    DrawObj* const* begin() const { return Entries(); }
    DrawObj* const* end() const { return Entries() + count; }
    std::vector<DrawObj*> ToVector() const { return std::vector<DrawObj*>(begin(), end()); }

    std::int32_t mark = 0;

private:
    static constexpr std::uint32_t kHeld = 2;

    bool OnHeap() const { return capacity > kHeld; }
    DrawObj* const* Entries() const { return OnHeap() ? spilled : held; }
    DrawObj** Entries() { return OnHeap() ? spilled : held; }

    std::uint32_t count = 0;
    std::uint32_t capacity = kHeld;
    union {
        DrawObj* held[kHeld] = {};
        DrawObj** spilled;
    };
};
