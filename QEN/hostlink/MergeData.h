#pragma once

#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/PackedRecord.h"
#include "Zub32/ZubContext.h"
#include "protocol/AttributeRecord.h"
#include "protocol/ComponentRecords.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/AString.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

// The comparison of one host list with QEN's list of the same kind of object, and the
// host calls that make the host's list follow QEN's. A concrete interface says how to
// read both lists and how to add, delete and modify one item; the template reads both
// into maps keyed by name and walks them.
namespace hostlink {

// Every name comparison of the write-back ignores case and compares in plain character
// order; the user's settings come back however the write ends.
class ComparisonSwitchesOff {
public:
    ComparisonSwitchesOff() : caseSensitive(AString::CaseSensitive), naturalOrder(AString::NaturalOrder)
    {
        AString::CaseSensitive = false;
        AString::NaturalOrder = false;
    }
    ~ComparisonSwitchesOff()
    {
        AString::CaseSensitive = caseSensitive;
        AString::NaturalOrder = naturalOrder;
    }
    ComparisonSwitchesOff(const ComparisonSwitchesOff&) = delete;
    ComparisonSwitchesOff& operator=(const ComparisonSwitchesOff&) = delete;

private:
    bool caseSensitive;
    bool naturalOrder;
};

// Copies text into a record field, cut so that a NUL always follows it; the count copied.
template <std::size_t Size>
std::int32_t CopyField(char (&field)[Size], const std::string& text)
{
    const std::size_t length = std::min(text.size(), Size - 1);
    std::memset(field, 0, Size);
    std::memcpy(field, text.data(), length);
    return static_cast<std::int32_t>(length);
}

// Polled between items of a merge; each step answers false once the user has cancelled.
class Updater {
public:
    virtual ~Updater() = default;
    // Once per host item read, before it is stored.
    virtual bool StepReadHost() = 0;
    // Once per local item read, before it is stored.
    virtual bool StepReadLocal() = 0;
    // Once per pass of the merge loop.
    virtual bool StepMerge() = 0;
};

// A placed component as the host's component list carries it, keyed by reference
// designator.
struct MComponent : ComponentRecord {};
// An attribute as the host's attribute lists carry it, keyed by its name.
struct MAttribute : AttributeRecord {};

// The status a merge ends with when the user cancelled, and when a local operation
// failed or the local list could not be read.
inline constexpr std::int32_t kMergeCancelled = ZubDisconnectError;
inline constexpr std::int32_t kMergeLocalFailed = ZubIllegalOperation;

inline AString MergeKeyOf(const MComponent& item)
{
    return AString(FieldText(item.refDes));
}
inline AString MergeKeyOf(const MAttribute& item)
{
    return AString(FieldText(item.name));
}

// Whether two items differ in a field the write-back keeps in step. Component texts
// compare exactly; attribute names compare by the suite's rule, while values and the
// further texts compare exactly, so that a change of letter case alone reaches the host.
// Attribute unit codes compare by the unit QEN reads them as.
bool ItemsDiffer(const MComponent& a, const MComponent& b);
bool ItemsDiffer(const MAttribute& a, const MAttribute& b);

// The bits of a merge's flags; they govern only MergeMaps.
enum MergeFlag : std::uint32_t {
    kAddFirstOnly = 1,       // an entry only the first map holds is added to the other side
    kDeleteSecondOnly = 2,   // an entry only the second map holds is deleted from its side
    kReportFirstOnly = 4,    // meeting an entry only the first map holds is reported
    kReportSecondOnly = 8,   // meeting an entry only the second map holds is reported
};

struct AStringLess {
    bool operator()(const AString& a, const AString& b) const { return a < b; }
};

template <typename Key, typename Item>
class MergeDataInterface {
public:
    // Items are kept packed: a design's whole component list is read at once.
    using Map = std::map<Key, PackedRecord<Item>, AStringLess>;

    MergeDataInterface(ZubContext* context, std::uint32_t flags, Updater* updater)
        : context(context), flags(flags), updater(updater)
    {
        GEN_CHECK(context != nullptr);
    }
    virtual ~MergeDataInterface()
    {
        hostMap.clear();
        localMap.clear();
    }
    MergeDataInterface(const MergeDataInterface&) = delete;
    MergeDataInterface& operator=(const MergeDataInterface&) = delete;

    virtual std::int32_t GetFirstHost(Item* out) = 0;
    virtual std::int32_t GetNextHost(Item* out) = 0;
    virtual bool GetFirstLocal(Item* out) = 0;
    virtual bool GetNextLocal(Item* out) = 0;
    virtual std::int32_t DeleteOnHost(Item* hostItem) = 0;
    virtual std::int32_t AddOnHost(Item* localItem) = 0;
    virtual std::int32_t ModifyOnHost(Item* hostItem, Item* localItem) = 0;
    virtual bool DeleteLocal(Item* item) = 0;
    virtual bool AddLocal(Item* item) = 0;
    virtual bool ModifyLocal(Item* first, Item* second) = 0;

    // Whether an entry only the host holds may be deleted there. An interface that knows
    // which entries QEN read answers false for the others: what QEN never read is not
    // the user's to delete.
    virtual bool MayDeleteOnHost(const Item& hostItem)
    {
        (void)hostItem;
        return true;
    }
    // Told of each entry the merge added to the host and each it deleted there.
    virtual void AddedOnHost(const Item& item) { (void)item; }
    virtual void DeletedOnHost(const Item& item) { (void)item; }

    // Fills the host map; the status that ended the host's walk (32163 at a normal end),
    // 32002 when the user cancelled, or kRunawayWalk when the walk ran past its bound.
    virtual std::int32_t ReadHostList()
    {
        Item record;
        WriteWalkBound bound(HostWalkLimit());
        std::int32_t status = GetFirstHost(&record);
        for (; status == 0; status = GetNextHost(&record)) {
            if (!bound.Step())
                return kRunawayWalk;
            if (updater != nullptr && !updater->StepReadHost())
                return kMergeCancelled;
            Store(hostMap, record);
        }
        return status;
    }

    // Fills the local map; false only when the user cancelled.
    virtual bool ReadLocalList()
    {
        Item record;
        for (bool more = GetFirstLocal(&record); more; more = GetNextLocal(&record)) {
            if (updater != nullptr && !updater->StepReadLocal())
                return false;
            Store(localMap, record);
        }
        return true;
    }

    // Consumes both maps from their front; see MergeFlag for the one-sided entries.
    virtual std::int32_t MergeMaps(Map* a, Map* b, bool toHost)
    {
        while (!a->empty() || !b->empty()) {
            if (updater != nullptr && !updater->StepMerge())
                return kMergeCancelled;
            if (b->empty()) {
                if (flags & kReportFirstOnly)
                    GEN_FAIL();
                if (!(flags & kAddFirstOnly)) {
                    a->clear();
                    return 0;
                }
                if (const std::int32_t status = AddFirst(*a, toHost); status != 0)
                    return status;
                a->erase(a->begin());
                continue;
            }
            if (a->empty()) {
                if (flags & kReportSecondOnly)
                    GEN_FAIL();
                if (!(flags & kDeleteSecondOnly)) {
                    b->clear();
                    return 0;
                }
                if (const std::int32_t status = DeleteFirst(*b, toHost); status != 0)
                    return status;
                b->erase(b->begin());
                continue;
            }
            const Key& keyA = a->begin()->first;
            const Key& keyB = b->begin()->first;
            if (keyA == keyB) {
                Item itemA = a->begin()->second.Unpack();
                Item itemB = b->begin()->second.Unpack();
                if (ItemsDiffer(itemA, itemB)) {
                    const std::int32_t status = toHost ? ModifyOnHost(&itemB, &itemA)
                                                       : (ModifyLocal(&itemB, &itemA) ? 0 : kMergeLocalFailed);
                    a->begin()->second = itemA;
                    b->begin()->second = itemB;
                    if (status != 0)
                        return status;
                }
                a->erase(a->begin());
                b->erase(b->begin());
            } else if (keyA < keyB) {
                if (flags & kReportFirstOnly)
                    GEN_FAIL();
                if (flags & kAddFirstOnly) {
                    if (const std::int32_t status = AddFirst(*a, toHost); status != 0)
                        return status;
                }
                a->erase(a->begin());
            } else {
                if (flags & kReportSecondOnly)
                    GEN_FAIL();
                if (flags & kDeleteSecondOnly) {
                    if (const std::int32_t status = DeleteFirst(*b, toHost); status != 0)
                        return status;
                }
                b->erase(b->begin());
            }
        }
        return 0;
    }

    // Makes the host's list equal to a: entries of a that b lacks are added, differing
    // ones modified, entries only b holds deleted. Both maps stay as they are.
    virtual std::int32_t MergeByLookup(Map* a, Map* b, bool toHost)
    {
        (void)toHost;
        for (auto& [key, packed] : *a) {
            Item item = packed.Unpack();
            auto found = b->find(key);
            std::int32_t status = 0;
            if (found == b->end()) {
                status = AddOnHost(&item);
                packed = item;
                if (status == 0)
                    AddedOnHost(item);
            } else if (Item hostItem = found->second.Unpack(); ItemsDiffer(item, hostItem)) {
                status = ModifyOnHost(&hostItem, &item);
                found->second = hostItem;
                packed = item;
            }
            if (status != 0)
                return status;
        }
        for (auto& [key, packed] : *b) {
            if (a->find(key) != a->end())
                continue;
            Item item = packed.Unpack();
            if (!MayDeleteOnHost(item))
                continue;
            const std::int32_t status = DeleteOnHost(&item);
            packed = item;
            if (status != 0)
                return status;
            DeletedOnHost(item);
        }
        return 0;
    }

    virtual std::int32_t MergeToHost() { return Run([this] { return MergeMaps(&localMap, &hostMap, true); }); }
    virtual std::int32_t MergeToHostByLookup()
    {
        return Run([this] { return MergeByLookup(&localMap, &hostMap, true); });
    }
    virtual std::int32_t MergeToLocal() { return Run([this] { return MergeMaps(&hostMap, &localMap, false); }); }

    // The bound of the host's walk: that of a list of the whole design unless the list
    // belongs to one object.
    virtual int HostWalkLimit() const { return kMaxWalkLength; }

    Map& HostMap() { return hostMap; }
    Map& LocalMap() { return localMap; }

protected:
    // The local list could not be read: a cancel seen again by the updater is a cancel.
    std::int32_t LocalReadFailure()
    {
        if (updater == nullptr)
            return kMergeLocalFailed;
        return updater->StepReadLocal() ? kMergeLocalFailed : kMergeCancelled;
    }

    ZubContext* context;
    std::uint32_t flags;
    Updater* updater;
    Map hostMap;
    Map localMap;

private:
    template <typename Merge>
    std::int32_t Run(Merge merge)
    {
        const std::int32_t read = ReadHostList();
        if (read != ZubNoMoreItems)
            return read;
        if (!ReadLocalList())
            return LocalReadFailure();
        return merge();
    }

    // A second item of an equal key is reported and replaces the first.
    static void Store(Map& map, const Item& record)
    {
        auto [at, inserted] = map.emplace(MergeKeyOf(record), PackedRecord<Item>(record));
        if (!inserted) {
            GEN_FAIL();
            at->second = record;
        }
    }
    std::int32_t AddFirst(Map& map, bool toHost)
    {
        Item item = map.begin()->second.Unpack();
        if (!toHost) {
            const bool added = AddLocal(&item);
            map.begin()->second = item;
            return added ? 0 : kMergeLocalFailed;
        }
        const std::int32_t status = AddOnHost(&item);
        map.begin()->second = item;
        if (status == 0)
            AddedOnHost(item);
        return status;
    }
    std::int32_t DeleteFirst(Map& map, bool toHost)
    {
        Item item = map.begin()->second.Unpack();
        if (!toHost) {
            const bool deleted = DeleteLocal(&item);
            map.begin()->second = item;
            return deleted ? 0 : kMergeLocalFailed;
        }
        if (!MayDeleteOnHost(item))
            return 0;
        const std::int32_t status = DeleteOnHost(&item);
        map.begin()->second = item;
        if (status == 0)
            DeletedOnHost(item);
        return status;
    }
};

}  // namespace hostlink
