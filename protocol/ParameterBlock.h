#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One parameter of a block: an id with a byte string. Data of up to InlineBytes bytes
// lives in the item itself, longer data in a heap buffer of exactly its length. The
// block that holds an item releases it: a block is made for every request and reply,
// so an item costs nothing to make or destroy, and only the items in use are touched.
template <int InlineBytes>
class ParameterBlockItem {
public:
    ParameterBlockItem() = default;
    ParameterBlockItem(const ParameterBlockItem&) = delete;
    ParameterBlockItem& operator=(const ParameterBlockItem&) = delete;

    // Makes the item a copy of `length` bytes at `data`, under `id`. The item holds
    // nothing before: it is unused or released. Answers whether the copy is on the heap.
    bool Assign(int id, const void* data, int length);
    // Releases the data. The item is unused from then on: nothing reads it before the
    // next Assign.
    void Release() { delete[] m_heap; }

    int Id() const { return m_id; }
    int Length() const { return m_length; }
    const unsigned char* Data() const { return m_data; }

private:
    // The copy of data too long for the item itself, kept apart so that the common
    // copy into the item stays small.
    [[gnu::noinline]] void AssignOnHeap(const void* data, int length);

    // Only the first m_length bytes are ever read, so the buffer is not cleared.
    unsigned char m_inline[InlineBytes];
    // m_inline, m_heap, or null for no data.
    unsigned char* m_data;
    // Owned; null while the data is inline.
    unsigned char* m_heap;
    std::int32_t m_length;
    std::int32_t m_id;
};

// The body of every request and reply of the exchange channel: an ordered list of
// parameters, built item by item, flattened with Serialize and rebuilt with Deserialize.
// Ids need not be unique; every lookup by id takes the item with the lowest index.
template <int InlineItems, int InlineBytes>
class ParameterBlockTemplate {
public:
    using Item = ParameterBlockItem<InlineBytes>;

    // How the block may be used: built and read, built only, read only.
    enum UsageMode { kBuildAndRead = 0, kBuildOnly = 1, kReadOnly = 2 };

    ParameterBlockTemplate();
    ParameterBlockTemplate(const ParameterBlockTemplate&) = delete;
    ParameterBlockTemplate& operator=(const ParameterBlockTemplate&) = delete;
    virtual ~ParameterBlockTemplate();

    // Answers the new number of parameters.
    virtual int AddItem(int id, const void* data, int length);
    virtual void SetItemAt(int index, int id, const void* data, int length);
    // 0 after copying the data into buffer; 1 when no item has the id; 2 when the
    // item's length differs from `length` (nothing is copied).
    virtual int GetItem(int id, void* buffer, int length);
    // 1 when no item has the id; else 0, and for a length above 0 *data receives a
    // copy allocated with new[] that the caller releases with delete[].
    virtual int GetItemAlloc(int id, void** data);
    // 0 after copying; 2 when the item's length differs (nothing is written, *id included).
    virtual int GetItemAt(int index, int* id, void* buffer, int length);
    virtual int GetItemAllocAt(int index, int* id, void** data);
    virtual bool HasItem(int id);
    virtual int GetItemLength(int id);
    virtual int GetItemLengthAt(int index);
    // Index of the first item with the id, inline items first; −1 when none has it.
    virtual int FindItem(int id);
    virtual int GetItemIdAt(int index);
    virtual void Clear();
    virtual int GetSerializedSize();
    // Writes the serialized form when it fits in `capacity`; otherwise writes nothing
    // and answers false.
    virtual bool Serialize(void* out, int capacity);
    // Rebuilds the block from `size` bytes at `in`. A block cut short or with a negative
    // count or length answers false and leaves the block empty, without a report: the
    // bytes come from another process. Bytes after the last item are ignored.
    virtual bool Deserialize(const void* in, int size);

    // Writes the serialized form when it fits in `capacity` and answers its size;
    // answers −1 and writes nothing when it does not fit, which is not reported: for a
    // sender that has a bounded room to fill. Sizes the block first, then writes it.
    int SerializeWithin(void* out, int capacity);

    int GetCount() const { return m_inlineCount + static_cast<int>(m_overflow.size()); }
    // The bytes of the item at `index`, GetItemLengthAt of them, to read in place while
    // the block is unchanged; null for an item without data or an index out of range.
    const unsigned char* ItemDataAt(int index) const;
    void SetUsageMode(UsageMode mode) { m_usageMode = mode; }
    // When not −1, Serialize and Deserialize report a block whose overflow list holds
    // another number of items.
    void SetExpectedOverflowCount(int count) { m_expectedOverflowCount = count; }

private:
    // The item at a valid index.
    const Item* ItemAt(int index) const
    {
        return index < m_inlineCount ? &m_inlineItems[index]
                                     : m_overflow[static_cast<std::size_t>(index - m_inlineCount)].get();
    }
    Item* ItemAt(int index) { return const_cast<Item*>(std::as_const(*this).ItemAt(index)); }
    bool CheckIndex(int index) const;
    // Copies the item's data into `buffer` when `length` is its length: 0 then, else 2
    // and nothing is written.
    static int CopyOut(const Item& item, void* buffer, int length);
    void CheckExpectedOverflow();
    // The work of the lookups, Clear and AddItem, without a call through the table of
    // virtual operations: a request and its reply use them several times each.
    int IndexOf(int id) const;
    // Most blocks are dropped holding a few short items, on every request and reply:
    // then there is nothing to release.
    void DropItems()
    {
        if (m_heapItems || !m_overflow.empty())
            ReleaseItems();
        m_inlineCount = 0;
    }
    void ReleaseItems();
    // The checks Serialize and SerializeWithin share; false when the block may not be
    // written.
    bool MayWrite(const void* out);
    inline void Write(unsigned char* out) const;
    void Append(int id, const void* data, int length);
    int SerializedSize() const;

    Item m_inlineItems[InlineItems];
    std::int32_t m_inlineCount = 0;
    // Whether an inline item may hold a heap buffer.
    bool m_heapItems = false;
    std::vector<std::unique_ptr<Item>> m_overflow;
    std::int32_t m_expectedOverflowCount = -1;
    std::int32_t m_usageMode = kBuildAndRead;
};

// The one instance the system uses: five inline items of up to 1024 bytes each.
using ParameterBlock = ParameterBlockTemplate<5, 1024>;
extern template class ParameterBlockTemplate<5, 1024>;
