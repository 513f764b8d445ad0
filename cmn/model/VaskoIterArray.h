#pragma once

#include "cmn/model/VaskoIter.h"

class VaskoArray;

// A cursor of its own over an array, so it can run inside a walk that uses the
// array's built-in cursor. A hole is answered as a null item (and true).
class VaskoIterArray : public VaskoIter {
public:
    // The array is not owned and must outlive the iterator.
    explicit VaskoIterArray(const VaskoArray* array) : m_array(array) {}

    bool First(void** item) override;
    bool Next(void** item) override;
    bool Prev(void** item) override;
    bool Last(void** item) override;
    bool Current(void** item) override;

private:
    bool MoveTo(int index, void** item);

    const VaskoArray* m_array;
    int m_cursor = 0;
};
