#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DrawObj;

// A drawable object's connection record: the objects connected to it, in the order
// the net's connectivity graph found them, and the object's connection mark (the
// graph's number for the connected group the object belongs to; 0 until set).
class ConnectedObjects {
public:
    // Appends obj; an object already present is appended again.
    void Add(DrawObj* obj);
    // Removes the first entry equal to obj; later entries move up.
    void Remove(DrawObj* obj);

    std::size_t GetCount() const { return objects.size(); }

    std::vector<DrawObj*> objects;
    std::int32_t mark = 0;
};
