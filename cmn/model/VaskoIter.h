#pragma once

// A cursor over the members of a container that the container does not expose.
// Each move places the cursor and writes the item it lands on; when there is no
// such item it answers false and leaves the item untouched.
class VaskoIter {
public:
    virtual ~VaskoIter() = default;
    virtual bool First(void** item) = 0;
    virtual bool Next(void** item) = 0;
    virtual bool Prev(void** item) = 0;
    virtual bool Last(void** item) = 0;
    virtual bool Current(void** item) = 0;

protected:
    VaskoIter() = default;
    VaskoIter(const VaskoIter&) = default;
    VaskoIter& operator=(const VaskoIter&) = default;
};
