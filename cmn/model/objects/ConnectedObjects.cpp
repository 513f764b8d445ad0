/*
 * Keeps an ordered list of pointers it does not own: two slots inside the record, then a heap
 * array from the third Add on, which Remove never moves back.
 */
#include "cmn/model/objects/ConnectedObjects.h"

#include "gen/GenAssert.h"

#include <algorithm>
#include <memory>

ConnectedObjects::~ConnectedObjects()
{
    if (OnHeap())
        delete[] spilled;
}

void ConnectedObjects::Add(DrawObj* obj)
{
    if (!GEN_CHECK(obj))
        return;
    if (count == capacity) {
        // Doubles as a vector would; the new entries are made before the old go.
        std::unique_ptr<DrawObj*[]> grown(new DrawObj*[2 * capacity]);
        std::copy(begin(), end(), grown.get());
        if (OnHeap())
            delete[] spilled;
        // held and spilled share storage, so this assignment must follow the copy or it would
        // overwrite the entries.
        spilled = grown.release();
        capacity *= 2;
    }
    Entries()[count++] = obj;
}

void ConnectedObjects::Remove(DrawObj* obj)
{
    DrawObj** entries = Entries();
    DrawObj** found = std::find(entries, entries + count, obj);
    if (!GEN_CHECK(found != entries + count))
        return;
    std::copy(found + 1, entries + count, found);
    --count;
}
