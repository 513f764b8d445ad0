#pragma once

#include "gen/GenAssert.h"

// A cursor over the members of a container that the container does not expose.
// Each move places the cursor and writes the item it lands on; when there is no
// such item it answers false and leaves the item untouched. A null output is reported.
class VaskoIter {
public:
    virtual ~VaskoIter() = default;
    virtual bool First(void** item) = 0;
    virtual bool Next(void** item) = 0;
    virtual bool Prev(void** item) = 0;
    virtual bool Last(void** item) = 0;
    virtual bool Current(void** item) = 0;
    // Returns the cursor to its starting element.
    virtual void Rewind() = 0;

protected:
    VaskoIter() = default;
    VaskoIter(const VaskoIter&) = default;
    VaskoIter& operator=(const VaskoIter&) = default;
};

namespace model {

// The moves of an iterator over an indexed container, with a cursor of its own that
// starts at index 0, so it can run inside a walk of the container's own cursor.
class IndexIter : public VaskoIter {
public:
    bool First(void** item) override { return MoveTo(0, item); }
    bool Next(void** item) override { return MoveTo(m_cursor + 1, item); }
    bool Prev(void** item) override { return m_cursor > 0 && MoveTo(m_cursor - 1, item); }
    bool Last(void** item) override { return MoveTo(Count() - 1, item); }
    bool Current(void** item) override { return MoveTo(m_cursor, item); }
    // The cursor stays where it is.
    void Rewind() override {}

protected:
    // Entries of the container.
    virtual int Count() const = 0;
    // The entry at index, which lies in 0..Count() - 1.
    virtual void* EntryAt(int index) const = 0;

private:
    bool MoveTo(int index, void** item)
    {
        if (!GEN_CHECK(item != nullptr) || index < 0 || index >= Count())
            return false;
        m_cursor = index;
        *item = EntryAt(index);
        return true;
    }

    int m_cursor = 0;
};

}  // namespace model
