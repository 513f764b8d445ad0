#pragma once

#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/VaskoIter.h"

// An iterator over an array; a hole is answered as a null item (and true).
class VaskoIterArray : public model::IndexIter {
public:
    // The array is not owned and must outlive the iterator.
    explicit VaskoIterArray(const VaskoArray* array) : m_array(array) {}

protected:
    int Count() const override { return m_array ? m_array->GetCount() : 0; }
    void* EntryAt(int index) const override
    {
        void* entry = nullptr;
        m_array->GetAt(&entry, index);
        return entry;
    }

private:
    const VaskoArray* m_array;
};
