/*
 * Keeps an ordered list of object pointers that switches between two ways of removal. A short list
 * is searched and closed up at once. From 16 slots on, a hash index finds the entry and its slot
 * is only nulled, until compaction closes the gaps and rebuilds or drops the index. Holes
 * therefore exist only while the index does.
 */
#include "cmn/model/objects/DrawObjList.h"

#include <algorithm>

DrawObjList::DrawObjList(std::initializer_list<DrawObj*> objects)
{
    for (DrawObj* obj : objects)
        Append(obj);
}

// Holes are copied along with the slots, so the slot numbers in the copied index stay valid.
DrawObjList::DrawObjList(const DrawObjList& other)
    : ordered(other.ordered),
      holes(other.holes),
      places(other.places ? std::make_unique<Places>(*other.places) : nullptr)
{
}

DrawObjList& DrawObjList::operator=(const DrawObjList& other)
{
    // The temporary selects the move assignment; if copying throws, this list is still unchanged.
    if (this != &other)
        *this = DrawObjList(other);
    return *this;
}

DrawObjList::~DrawObjList() = default;

void DrawObjList::Append(DrawObj* obj)
{
    if (!obj)
        return;
    ordered.push_back(obj);
    // The 16th entry triggers BuildIndex, which also notes the object just pushed, so it must not
    // be noted twice.
    if (places)
        Note(obj, ordered.size() - 1);
    else if (ordered.size() >= kIndexedFrom)
        BuildIndex();
}

bool DrawObjList::Remove(DrawObj* obj)
{
    if (!obj)
        return false;
    if (places)
        return RemoveIndexed(obj);
    const auto found = std::find(ordered.begin(), ordered.end(), obj);
    if (found == ordered.end())
        return false;
    // A short list has no holes.
    ordered.erase(found);
    return true;
}

bool DrawObjList::RemoveIndexed(DrawObj* obj)
{
    const auto found = places->find(obj);
    if (found == places->end())
        return false;
    Place& place = found->second;
    ordered[place.slot] = nullptr;
    ++holes;
    if (--place.entries == 0) {
        places->erase(found);
    } else {
        // The next entry becomes the first; entering an object twice is rare.
        std::size_t next = place.slot + 1;
        // Needs no bound: entries is still above zero, and slot held the first entry, so another
        // lies further on.
        while (ordered[next] != obj)
            ++next;
        place.slot = next;
    }
    // With 16 entries, the ninth removal leaves 9 holes against 7 objects; compaction then shrinks
    // the list to 7 and drops the index.
    if (holes > Count())
        Compact();
    return true;
}

void DrawObjList::Clear()
{
    ordered.clear();
    holes = 0;
    places.reset();
}

std::vector<DrawObj*> DrawObjList::Objects() const { return std::vector<DrawObj*>(begin(), end()); }

bool DrawObjList::operator==(const DrawObjList& other) const
{
    // The counts must match first, since std::equal does not check for the end of other.
    return Count() == other.Count() && std::equal(begin(), end(), other.begin());
}

void DrawObjList::Note(DrawObj* obj, std::size_t slot)
{
    Place& place = (*places)[obj];
    // Slots are noted in ascending order, so a repeated object keeps its first slot and only its
    // entry count grows.
    if (place.entries++ == 0)
        place.slot = slot;
}

void DrawObjList::BuildIndex()
{
    places = std::make_unique<Places>();
    places->reserve(ordered.size());
    for (std::size_t slot = 0; slot < ordered.size(); ++slot)
        if (ordered[slot])
            Note(ordered[slot], slot);
}

void DrawObjList::Compact()
{
    ordered.erase(std::remove(ordered.begin(), ordered.end(), nullptr), ordered.end());
    holes = 0;
    if (ordered.size() >= kIndexedFrom)
        BuildIndex();
    else
        places.reset();
}
