#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class DrawObj;

// Drawable objects in the order they entered, as a bucket of a layer's spatial index or
// its from-to list keeps them: walks (drawing, hit tests) see that order, and taking one
// out costs the same however long the list is, so removing many stays linear. A removal
// leaves a hole that walks skip; the holes are closed once they outnumber the objects. A
// long list keeps an index of where each object sits. An object may be entered more than
// once; removal takes its first entry.
class DrawObjList {
public:
    // Walks the objects in order, passing over the holes.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DrawObj*;
        using difference_type = std::ptrdiff_t;
        using pointer = DrawObj* const*;
        using reference = DrawObj* const&;

        Iterator() = default;
        Iterator(DrawObj* const* at, DrawObj* const* end) : at(at), end(end) { SkipHoles(); }
        reference operator*() const { return *at; }
        Iterator& operator++()
        {
            ++at;
            SkipHoles();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

    private:
        void SkipHoles()
        {
            while (at != end && !*at)
                ++at;
        }
        DrawObj* const* at = nullptr;
        DrawObj* const* end = nullptr;
    };

    using value_type = DrawObj*;
    using iterator = Iterator;
    using const_iterator = Iterator;

    DrawObjList() = default;
    DrawObjList(std::initializer_list<DrawObj*> objects);
    DrawObjList(const DrawObjList& other);
    DrawObjList& operator=(const DrawObjList& other);
    // A list moved from is empty, holes and all.
    DrawObjList(DrawObjList&& other) noexcept
        : ordered(std::move(other.ordered)), holes(std::exchange(other.holes, 0)), places(std::move(other.places))
    {
        other.ordered.clear();
    }
    DrawObjList& operator=(DrawObjList&& other) noexcept
    {
        ordered = std::move(other.ordered);
        other.ordered.clear();
        holes = std::exchange(other.holes, 0);
        places = std::move(other.places);
        return *this;
    }
    ~DrawObjList();

    // Enters obj after every object the list holds; a null pointer is not entered.
    void Append(DrawObj* obj);
    // Takes out the first entry of obj; false when the list does not hold it.
    bool Remove(DrawObj* obj);
    void Clear();
    std::size_t Count() const { return ordered.size() - holes; }
    bool IsEmpty() const { return Count() == 0; }
    Iterator begin() const { return Iterator(ordered.data(), ordered.data() + ordered.size()); }
    Iterator end() const { return Iterator(ordered.data() + ordered.size(), ordered.data() + ordered.size()); }
    // For walks that keep their place between calls: each slot holds an object or is a
    // hole (null). Slots stay where they are until an object is taken out.
    std::size_t SlotCount() const { return ordered.size(); }
    DrawObj* Slot(std::size_t slot) const { return ordered[slot]; }
    // The objects in order.
    std::vector<DrawObj*> Objects() const;
    // The same objects in the same order, holes aside.
    bool operator==(const DrawObjList& other) const;

private:
    // Where an object's first entry sits, and how many entries it has.
    struct Place {
        std::size_t slot = 0;
        std::uint32_t entries = 0;
    };
    using Places = std::unordered_map<const DrawObj*, Place>;

    // From this length on the list keeps its index; shorter lists are searched.
    static constexpr std::size_t kIndexedFrom = 16;

    void Note(DrawObj* obj, std::size_t slot);
    void BuildIndex();
    bool RemoveIndexed(DrawObj* obj);
    // Closes the holes and renumbers the index.
    void Compact();

    std::vector<DrawObj*> ordered;
    std::size_t holes = 0;
    // Null while the list is short.
    std::unique_ptr<Places> places;
};
