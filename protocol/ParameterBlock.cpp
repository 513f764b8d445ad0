/*
 * Keeps an ordered list of items, each an id with its bytes, and turns it into a flat block and
 * back: a count, then id, length and bytes per item. The first items sit in a fixed array and
 * later ones in an overflow list, with one index running through both. Access by id first finds
 * that index, so among duplicate ids the earliest item answers. Adding, writing and parsing check
 * the usage mode before they touch the items.
 */
#include "protocol/ParameterBlock.h"

#include "gen/GenAssert.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies `length` bytes, above 0.
inline void CopyBytes(void* to, const void* from, int length)
{
    // Most parameters are values of 4 bytes.
    if (length == 4)
        std::memcpy(to, from, 4);
    else
        std::memcpy(to, from, static_cast<std::size_t>(length));
}

}  // namespace

// Stores a copy of the data, inside the item up to and including InlineBytes and on the heap above
// that. The result says whether the heap was used, not whether the call succeeded. A negative
// length, or a null pointer with a length, leaves an item that has the id but length 0.
template <int InlineBytes>
bool ParameterBlockItem<InlineBytes>::Assign(int id, const void* data, int length)
{
    // The former heap pointer is overwritten without being freed, so an item already in use must
    // be released before it is assigned again.
    m_heap = nullptr;
    m_data = nullptr;
    m_id = id;
    m_length = 0;
    if (!GEN_CHECK(length >= 0) || !GEN_CHECK(data != nullptr || length == 0) || length == 0)
        return false;
    m_length = length;
    if (length <= InlineBytes) {
        m_data = m_inline;
        CopyBytes(m_data, data, length);
        return false;
    }
    AssignOnHeap(data, length);
    return true;
}

template <int InlineBytes>
void ParameterBlockItem<InlineBytes>::AssignOnHeap(const void* data, int length)
{
    m_heap = new unsigned char[static_cast<std::size_t>(length)];
    m_data = m_heap;
    std::memcpy(m_data, data, static_cast<std::size_t>(length));
}

template <int InlineItems, int InlineBytes>
ParameterBlockTemplate<InlineItems, InlineBytes>::ParameterBlockTemplate() = default;

template <int InlineItems, int InlineBytes>
ParameterBlockTemplate<InlineItems, InlineBytes>::~ParameterBlockTemplate()
{
    DropItems();
}

template <int InlineItems, int InlineBytes>
bool ParameterBlockTemplate<InlineItems, InlineBytes>::CheckIndex(int index) const
{
    return GEN_CHECK(index >= 0) && GEN_CHECK(index < GetCount());
}

// An expected count of -1 switches the check off; any other value must equal the overflow size
// exactly.
template <int InlineItems, int InlineBytes>
void ParameterBlockTemplate<InlineItems, InlineBytes>::CheckExpectedOverflow()
{
    if (m_expectedOverflowCount != -1)
        GEN_CHECK(static_cast<int>(m_overflow.size()) == m_expectedOverflowCount);
}

// Overflow positions continue after the inline ones: with five inline items, the third overflow
// item has index 7.
template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::IndexOf(int id) const
{
    for (int i = 0; i < m_inlineCount; ++i) {
        if (m_inlineItems[i].Id() == id)
            return i;
    }
    for (std::size_t i = 0; i < m_overflow.size(); ++i) {
        if (m_overflow[i]->Id() == id)
            return m_inlineCount + static_cast<int>(i);
    }
    return -1;
}

// The inline count returns to 0 as well, so the next Append starts again at the first inline slot.
template <int InlineItems, int InlineBytes>
void ParameterBlockTemplate<InlineItems, InlineBytes>::ReleaseItems()
{
    for (int i = 0; i < m_inlineCount; ++i)
        m_inlineItems[i].Release();
    m_inlineCount = 0;
    m_heapItems = false;
    for (const std::unique_ptr<Item>& item : m_overflow)
        item->Release();
    m_overflow.clear();
}

// Overflow begins only when every inline slot is taken, which keeps index order equal to insertion
// order. Data that Assign refuses still takes a place, as an item of length 0.
template <int InlineItems, int InlineBytes>
void ParameterBlockTemplate<InlineItems, InlineBytes>::Append(int id, const void* data, int length)
{
    if (m_inlineCount < InlineItems) {
        if (m_inlineItems[m_inlineCount].Assign(id, data, length))
            m_heapItems = true;
        ++m_inlineCount;
        return;
    }
    // Not value-initialized: Assign writes every field that is read.
    std::unique_ptr<Item> item(new Item);
    // The result can be ignored because m_heapItems is raised for inline items only.
    item->Assign(id, data, length);
    m_overflow.push_back(std::move(item));
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::SerializedSize() const
{
    // The count takes 4 bytes and each item an 8-byte header: items of 4 and 10 bytes give 4 + 16
    // + 14 = 34.
    int size = 4 + 8 * GetCount();
    for (int i = 0; i < m_inlineCount; ++i)
        size += m_inlineItems[i].Length();
    for (const std::unique_ptr<Item>& item : m_overflow)
        size += item->Length();
    return size;
}

// Returns the item count in either case, so a call refused by the usage mode shows only as an
// unchanged count.
template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::AddItem(int id, const void* data, int length)
{
    if (GEN_CHECK(m_usageMode == kBuildAndRead || m_usageMode == kBuildOnly))
        Append(id, data, length);
    return GetCount();
}

template <int InlineItems, int InlineBytes>
void ParameterBlockTemplate<InlineItems, InlineBytes>::SetItemAt(int index, int id, const void* data, int length)
{
    if (!CheckIndex(index))
        return;
    Item* item = ItemAt(index);
    item->Release();
    // The flag is raised but not lowered here, since other inline items may still hold heap data.
    if (item->Assign(id, data, length) && index < m_inlineCount)
        m_heapItems = true;
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItem(int id, void* buffer, int length)
{
    const int index = IndexOf(id);
    if (index < 0)
        return 1;
    return CopyOut(*ItemAt(index), buffer, length);
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItemAlloc(int id, void** data)
{
    const int index = IndexOf(id);
    if (index < 0)
        return 1;
    int readId = -1;
    GetItemAllocAt(index, &readId, data);
    GEN_CHECK(readId == id);
    return 0;
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItemAt(int index, int* id, void* buffer, int length)
{
    if (!CheckIndex(index) || !GEN_CHECK(id != nullptr))
        return 1;
    const Item* item = ItemAt(index);
    const int result = CopyOut(*item, buffer, length);
    // The id is written only on success; a length mismatch returns 2 and leaves the caller's id as
    // it was.
    if (result == 0)
        *id = item->Id();
    return result;
}

// The length must match exactly, not merely suffice: reading a 4-byte item with length 8 gives 2.
// For an empty item the buffer may be null.
template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::CopyOut(const Item& item, void* buffer, int length)
{
    if (item.Length() != length)
        return 2;
    if (length > 0) {
        if (!GEN_CHECK(buffer != nullptr))
            return 2;
        CopyBytes(buffer, item.Data(), length);
    }
    return 0;
}

// The copy comes from new[] and belongs to the caller. An empty item leaves *data untouched, so
// the caller should set it to null beforehand. The result is 0 even when a check refuses the call.
template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItemAllocAt(int index, int* id, void** data)
{
    if (!CheckIndex(index) || !GEN_CHECK(id != nullptr) || !GEN_CHECK(data != nullptr))
        return 0;
    const Item* item = ItemAt(index);
    *id = item->Id();
    if (item->Length() > 0) {
        auto* copy = new unsigned char[static_cast<std::size_t>(item->Length())];
        std::memcpy(copy, item->Data(), static_cast<std::size_t>(item->Length()));
        *data = copy;
    }
    return 0;
}

template <int InlineItems, int InlineBytes>
bool ParameterBlockTemplate<InlineItems, InlineBytes>::HasItem(int id)
{
    return IndexOf(id) >= 0;
}

// An absent id fails the check and gives 0, the same value as an empty item; HasItem tells the two
// apart.
template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItemLength(int id)
{
    const int index = IndexOf(id);
    if (!GEN_CHECK(index >= 0))
        return 0;
    return ItemAt(index)->Length();
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItemLengthAt(int index)
{
    if (!CheckIndex(index))
        return 0;
    return ItemAt(index)->Length();
}

// Hands out the block's own bytes without copying, so the pointer must not be used after the item
// is replaced or the block cleared. Null stands for an empty item as well as a bad index.
template <int InlineItems, int InlineBytes>
const unsigned char* ParameterBlockTemplate<InlineItems, InlineBytes>::ItemDataAt(int index) const
{
    if (!CheckIndex(index))
        return nullptr;
    const Item* item = ItemAt(index);
    return item->Length() > 0 ? item->Data() : nullptr;
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::FindItem(int id)
{
    return IndexOf(id);
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetItemIdAt(int index)
{
    if (!CheckIndex(index))
        return -1;
    return ItemAt(index)->Id();
}

template <int InlineItems, int InlineBytes>
void ParameterBlockTemplate<InlineItems, InlineBytes>::Clear()
{
    DropItems();
}

template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::GetSerializedSize()
{
    return SerializedSize();
}

namespace {

// Returns the address just past the item, which is where Write places the next one.
template <typename Item>
unsigned char* WriteItem(unsigned char* at, const Item& item)
{
    platform::WriteLE32(at, static_cast<std::uint32_t>(item.Id()));
    platform::WriteLE32(at + 4, static_cast<std::uint32_t>(item.Length()));
    at += 8;
    if (item.Length() > 0)
        std::memcpy(at, item.Data(), static_cast<std::size_t>(item.Length()));
    return at + item.Length();
}

}  // namespace

// The overflow expectation is checked on the way but does not affect the result.
template <int InlineItems, int InlineBytes>
bool ParameterBlockTemplate<InlineItems, InlineBytes>::MayWrite(const void* out)
{
    if (!GEN_CHECK(out != nullptr))
        return false;
    CheckExpectedOverflow();
    return GEN_CHECK(m_usageMode == kBuildAndRead || m_usageMode == kBuildOnly);
}

template <int InlineItems, int InlineBytes>
void ParameterBlockTemplate<InlineItems, InlineBytes>::Write(unsigned char* at) const
{
    platform::WriteLE32(at, static_cast<std::uint32_t>(GetCount()));
    at += 4;
    for (int i = 0; i < m_inlineCount; ++i)
        at = WriteItem(at, m_inlineItems[i]);
    for (const std::unique_ptr<Item>& item : m_overflow)
        at = WriteItem(at, *item);
}

template <int InlineItems, int InlineBytes>
bool ParameterBlockTemplate<InlineItems, InlineBytes>::Serialize(void* out, int capacity)
{
    if (!MayWrite(out))
        return false;
    // The whole block must fit before the first byte is written.
    if (!GEN_CHECK(SerializedSize() <= capacity))
        return false;
    Write(static_cast<unsigned char*>(out));
    return true;
}

// Unlike Serialize, treats a buffer that is too small as an ordinary outcome: it returns -1
// without a failed check, and nothing is written.
template <int InlineItems, int InlineBytes>
int ParameterBlockTemplate<InlineItems, InlineBytes>::SerializeWithin(void* out, int capacity)
{
    if (!MayWrite(out))
        return -1;
    const int size = SerializedSize();
    if (size > capacity)
        return -1;
    Write(static_cast<unsigned char*>(out));
    return size;
}

template <int InlineItems, int InlineBytes>
bool ParameterBlockTemplate<InlineItems, InlineBytes>::Deserialize(const void* in, int size)
{
    if (!GEN_CHECK(in != nullptr) || !GEN_CHECK(m_usageMode == kBuildAndRead || m_usageMode == kReadOnly) ||
        !GEN_CHECK(size >= 4))
        return false;
    // The old items go before the bytes are examined, so input refused after this point does not
    // leave them in place.
    DropItems();
    const auto* bytes = static_cast<const unsigned char*>(in);
    // Faults of the bytes themselves are the sender's, not this program's: they are
    // refused through the result, never reported.
    const std::int32_t count = platform::ReadLE32Signed(bytes);
    // Counted in 64 bits, so adding a length near the 32-bit maximum cannot wrap past the size
    // checks.
    std::int64_t consumed = 4;
    if (count < 0)
        return false;
    // Every item takes at least its 8 header bytes, so the input bounds the reservation.
    const std::int64_t overflowWanted = std::min<std::int64_t>(count, (size - 4) / 8) - InlineItems;
    // With 8 items announced in 100 bytes, the smaller of 8 and 12, less 5 inline slots, reserves
    // 3 places.
    if (overflowWanted > 0)
        m_overflow.reserve(static_cast<std::size_t>(overflowWanted));
    for (std::int32_t i = 0; i < count; ++i) {
        if (consumed + 8 > size) {
            DropItems();
            return false;
        }
        const std::int32_t id = platform::ReadLE32Signed(bytes + consumed);
        const std::int32_t length = platform::ReadLE32Signed(bytes + consumed + 4);
        consumed += 8;
        // Empty items are dropped with their ids, so the block may end up with fewer items than
        // the count announces.
        if (length == 0)
            continue;
        if (length < 0 || consumed + length > size) {
            DropItems();
            return false;
        }
        if (GEN_CHECK(m_usageMode == kBuildAndRead || m_usageMode == kBuildOnly))
            Append(id, bytes + consumed, length);
        consumed += length;
    }
    CheckExpectedOverflow();
    // Bytes left over after the last item are ignored.
    return true;
}

// The member bodies live in this source file, so other files can link only against the sizes
// instantiated here; a new size needs its own pair of lines.
template class ParameterBlockItem<1024>;
template class ParameterBlockTemplate<5, 1024>;
