#pragma once

#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TPadsFileStructure;
class TPadsRule;

// Special PADS layer numbers shared by the whole model.
namespace PadsLayer {
constexpr int32_t None = -200;
constexpr int32_t All = -150;
constexpr int32_t Inner = -140;
constexpr int32_t AllKeepout = -120;  // every layer of a keepout or board item
constexpr int32_t Bottom = -110;
constexpr int32_t Top = -100;
}  // namespace PadsLayer

// Scope kinds of a rule (the layer scope is marked with Layer).
namespace PadsScope {
constexpr uint8_t Default = 0;
constexpr uint8_t NetClass = 1;
constexpr uint8_t Net = 2;
constexpr uint8_t Group = 3;
constexpr uint8_t Connection = 4;
constexpr uint8_t Layer = 5;
}  // namespace PadsScope

struct TPadsRuleScope {
    uint8_t Kind = PadsScope::Default;
    std::string Name;
};

struct TPadsReuseTag {
    std::string Instance;
    std::string Tag;
};

// Memory of the design's items. A design holds small items by the hundred thousand
// (pieces, parts, texts) and lists of corners by the ten thousand: blocks of up to 8 KB
// come from large chunks and go back to a free list of their size, at a fraction of the
// general allocator's cost, with no header per block and on pages the system makes
// present in large steps. Chunks stay with the program and are reused by the next
// design. Under the address sanitizer a block is poisoned from its release until it is
// taken again, so that a use after release is still reported.
namespace PadsBlocks {
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

// The allocator of containers whose memory comes from these blocks.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(Take(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { Give(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
};
}  // namespace PadsBlocks

// Base of every object of a PADS design. Each item is created with the item that
// holds it; the holder's owning list frees it.
class TPADSItem {
public:
    explicit TPADSItem(TPADSItem* owner) : Owner(owner) {}
    virtual ~TPADSItem() { Owner = nullptr; }
    TPADSItem(const TPADSItem&) = delete;
    TPADSItem& operator=(const TPADSItem&) = delete;
    static void* operator new(std::size_t size) { return PadsBlocks::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { PadsBlocks::Give(block, size); }

    virtual TPADSItem* GetOwner() const { return Owner; }
    virtual int32_t GetLayer() const { return PadsLayer::None; }
    virtual std::string GetName() const { return {}; }
    virtual TPADSItem* GetComplexPolygon() const { return nullptr; }
    virtual bool MatchesRuleScope(const TPadsRuleScope& scope) const;
    virtual TPadsRule* FindRule(uint8_t ruleType) const;

    TPADSItem* Owner = nullptr;
    std::string Name;
    // The reuse block the item was placed from (".REUSE." instance and tag); null for
    // the many items that belong to none.
    std::unique_ptr<TPadsReuseTag> Reuse;
};

// The design root above `item`, walking the owners upwards; null when the chain ends first.
TPadsFileStructure* GetFileStructure(const TPADSItem* item);

// The one collation of every sorted name list: byte order after folding ASCII letters
// to lower case (so "-", digits and "_" sort before letters, and "-" is not ignored as
// a locale word sort would). Writers number styles in list order, so this order is
// part of the output.
inline int PadsCompareNames(std::string_view a, std::string_view b)
{
    return platform::AsciiCompareNoCase(a, b);
}

// An ordered list that owns its items and frees them last first.
template <class T>
class TList_AutoDestructItems {
public:
    TList_AutoDestructItems() = default;
    ~TList_AutoDestructItems() { Clear(); }
    TList_AutoDestructItems(const TList_AutoDestructItems&) = delete;
    TList_AutoDestructItems& operator=(const TList_AutoDestructItems&) = delete;

    T* Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    // Makes room for `count` items in all (a count read from a file is bounded by the caller).
    void Reserve(std::size_t count) { m_items.reserve(count); }
    // The item at `index` (from 0); null outside the list.
    T* Items(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return m_items[static_cast<std::size_t>(index)].get();
    }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }
    // Takes `item` out of the list without freeing it; null when it is not held.
    std::unique_ptr<T> Extract(const T* item)
    {
        auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
        if (it == m_items.end())
            return nullptr;
        std::unique_ptr<T> taken = std::move(*it);
        m_items.erase(it);
        return taken;
    }
    void Clear()
    {
        while (!m_items.empty())
            m_items.pop_back();
    }

    class const_iterator {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(Base it) : m_it(it) {}
        T* operator*() const { return m_it->get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_it != other.m_it; }
        bool operator==(const const_iterator& other) const { return m_it == other.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// An ordered list of small items held by value in one block of the design's memory, for
// the kinds a design holds by the hundred thousand (corners).
template <class T>
class TList_Values {
public:
    T* Add(T item)
    {
        m_items.push_back(std::move(item));
        return &m_items.back();
    }
    // Moves every item of `items` to the end of the list, in one block no larger than
    // needed when the list was empty; `items` is left empty and keeps its memory for the
    // next use.
    void AddAll(std::vector<T>& items)
    {
        m_items.reserve(m_items.size() + items.size());
        std::move(items.begin(), items.end(), std::back_inserter(m_items));
        items.clear();
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    // The item at `index` (from 0); null outside the list.
    const T* Items(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return &m_items[static_cast<std::size_t>(index)];
    }
    T* Items(int index) { return const_cast<T*>(std::as_const(*this).Items(index)); }
    void Clear() { m_items.clear(); }

    using Storage = std::vector<T, PadsBlocks::Allocator<T>>;
    typename Storage::const_iterator begin() const { return m_items.begin(); }
    typename Storage::const_iterator end() const { return m_items.end(); }

private:
    Storage m_items;
};

// Hash and equality of names that ignore ASCII letter case, usable with string_view keys.
struct PadsNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const
    {
        std::size_t hash = 1469598103934665603ull;
        for (char c : name)
            hash = (hash ^ static_cast<unsigned char>(platform::AsciiToLower(c))) * 1099511628211ull;
        return hash;
    }
};
struct PadsNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return platform::AsciiEqualNoCase(a, b); }
};

// A set of names that ignores ASCII letter case, for a great many names each looked up
// about once: the slots are one flat table of hashes, so that a look-up reads a slot or
// two and compares a name only when its hash matches, where a node-based set would follow
// pointers all over memory for every look-up.
class PadsNameSet {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    bool Contains(std::string_view name) const { return IndexOf(name) != npos; }
    // The name's place in the order of adding (from 0), so that a caller can keep a value
    // per name beside the set; npos when the set does not hold it.
    std::size_t IndexOf(std::string_view name) const;
    // Adds `name` at the next place; false when the set already holds it.
    bool Insert(std::string_view name);
    std::size_t Size() const { return m_ends.size(); }
    void Clear();

private:
    struct Slot {
        uint32_t Hash = 0;
        uint32_t Name = 0;  // the name's place plus one; 0 for a free slot
    };
    static uint32_t HashOf(std::string_view name);
    // The slot that holds `name`, or the free slot where it would go.
    std::size_t Find(std::string_view name, uint32_t hash) const;
    void Grow();

    std::string_view Name(std::size_t index) const;

    std::vector<Slot> m_slots;
    // The names one after the other, and where each ends: no string per name.
    std::string m_text;
    std::vector<std::size_t> m_ends;
};

// A name list with one owned item per name. Sorted lists keep the PadsCompareNames
// order (an accepted duplicate goes after the names equal to it); unsorted lists keep
// the order of adding. Lookups by name ignore ASCII letter case.
template <class T>
class TStringList_AutoDestructObjects {
public:
    explicit TStringList_AutoDestructObjects(bool sorted = true, bool acceptDuplicates = false)
        : m_sorted(sorted), m_acceptDuplicates(acceptDuplicates)
    {
    }
    ~TStringList_AutoDestructObjects() { Clear(); }
    TStringList_AutoDestructObjects(const TStringList_AutoDestructObjects&) = delete;
    TStringList_AutoDestructObjects& operator=(const TStringList_AutoDestructObjects&) = delete;

    bool Sorted() const { return m_sorted; }
    bool AcceptsDuplicates() const { return m_acceptDuplicates; }

    // Adds `item` under `name`. A list that rejects duplicates and already holds the
    // name frees the new item and answers null.
    T* AddPadsItemObject(const std::string& name, std::unique_ptr<T> item)
    {
        if (!m_acceptDuplicates && m_first.find(std::string_view(name)) != m_first.end())
            return nullptr;
        T* added = item.get();
        // Entries are appended and put in order when the list is next read by position,
        // so building a list of many names stays n log n.
        if (m_sorted && !m_entries.empty() && PadsCompareNames(m_entries.back().Name, name) > 0)
            m_unordered = true;
        m_entries.push_back(Entry{name, std::move(item)});
        m_first.emplace(name, added);
        return added;
    }

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }
    // The name and item at `index` (from 0); empty and null outside the list.
    const std::string& Names(int index) const
    {
        static const std::string kNone;
        if (index < 0 || index >= Count())
            return kNone;
        return Ordered()[static_cast<std::size_t>(index)].Name;
    }
    T* Objects(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return Ordered()[static_cast<std::size_t>(index)].Item.get();
    }
    T* Items(int index) const { return Objects(index); }

    // Position of the first entry named `name`, ignoring letter case; -1 when absent.
    int IndexOf(std::string_view name) const
    {
        const T* item = Find(name);
        if (!item)
            return -1;
        const std::vector<Entry>& entries = Ordered();
        for (std::size_t i = m_sorted ? LowerBound(name) : 0; i < entries.size(); ++i) {
            if (entries[i].Item.get() == item)
                return static_cast<int>(i);
        }
        return -1;
    }
    // The first item named `name`, ignoring letter case; null when absent.
    T* Find(std::string_view name) const
    {
        auto it = m_first.find(name);
        return it == m_first.end() ? nullptr : it->second;
    }

    void Clear()
    {
        m_first.clear();
        while (!m_entries.empty())
            m_entries.pop_back();
        m_unordered = false;
    }

private:
    struct Entry {
        std::string Name;
        std::unique_ptr<T> Item;
    };

public:
    class const_iterator {
    public:
        using Base = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Base it) : m_it(it) {}
        T* operator*() const { return m_it->Item.get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_it != other.m_it; }
        bool operator==(const const_iterator& other) const { return m_it == other.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(Ordered().begin()); }
    const_iterator end() const { return const_iterator(Ordered().end()); }

private:
    const std::vector<Entry>& Ordered() const
    {
        if (m_unordered) {
            std::stable_sort(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return PadsCompareNames(a.Name, b.Name) < 0; });
            m_unordered = false;
        }
        return m_entries;
    }
    std::size_t LowerBound(std::string_view name) const
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                   [](const Entry& e, std::string_view n) { return PadsCompareNames(e.Name, n) < 0; });
        return static_cast<std::size_t>(it - m_entries.begin());
    }

    bool m_sorted;
    bool m_acceptDuplicates;
    mutable std::vector<Entry> m_entries;
    mutable bool m_unordered = false;
    // The first item added under each name, for lookups without sorting.
    std::unordered_map<std::string, T*, PadsNameHash, PadsNameEqual> m_first;
};
