/*
 * Walks an array by index, with each move going through MoveTo. The cursor starts at 0, so calling
 * Next before First skips entry 0.
 */
#include "cmn/model/VaskoIterArray.h"

#include "cmn/core/VaskoArray.h"
#include "gen/GenAssert.h"

bool VaskoIterArray::MoveTo(int index, void** item)
{
    if (!GEN_CHECK(m_array != nullptr && item != nullptr))
        return false;
    void* entry = nullptr;
    if (!m_array->GetAt(&entry, index))
        return false;
    // The cursor moves only after a successful fetch: with three entries, Next from index 2 fails
    // and a following Prev answers index 1.
    m_cursor = index;
    *item = entry;
    return true;
}

bool VaskoIterArray::First(void** item)
{
    return MoveTo(0, item);
}

bool VaskoIterArray::Next(void** item)
{
    return MoveTo(m_cursor + 1, item);
}

bool VaskoIterArray::Prev(void** item)
{
    if (m_cursor <= 0)
        return false;
    return MoveTo(m_cursor - 1, item);
}

bool VaskoIterArray::Last(void** item)
{
    if (!GEN_CHECK(m_array != nullptr))
        return false;
    return MoveTo(m_array->GetCount() - 1, item);
}

bool VaskoIterArray::Current(void** item)
{
    return MoveTo(m_cursor, item);
}
