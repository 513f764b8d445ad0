#pragma once

#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostWalks.h"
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

// The status a merge ends with when the user cancelled, and when the local list could
// not be read.
inline constexpr std::int32_t kMergeCancelled = ZubDisconnectError;
inline constexpr std::int32_t kMergeLocalFailed = ZubIllegalOperation;
// The host's answers do not fit together: a list that was to match QEN's holds an entry
// the other lacks (the host's user changed it during the write), a list names one entry
// twice (where the later does not stand for the name) or an entry without a name, or an
// object the host confirmed is missing from its list. Nothing more is sent: a merge of such lists would write to the wrong entries or
// leave edits out.
inline constexpr std::int32_t kHostListsDisagree = ZubBadServerData;

inline AString MergeKeyOf(const MComponent& item)
{
    return AString(FieldText(item.refDes));
}
inline AString MergeKeyOf(const MAttribute& item)
{
    return AString(FieldText(item.name));
}

// Whether two items differ in a field the write-back keeps in step. Component texts
// compare exactly; attribute texts compare as the load reads them (RecordText), names by
// the suite's rule, while values and the further texts compare exactly, so that a change of
// letter case alone reaches the host. Attribute unit codes compare by the unit QEN reads
// them as.
bool ItemsDiffer(const MComponent& a, const MComponent& b);
bool ItemsDiffer(const MAttribute& a, const MAttribute& b);

// The bits of a merge's flags; they govern only MergeMaps.
enum MergeFlag : std::uint32_t {
    kAddFirstOnly = 1,       // an entry only the first map holds is added to the other side
    kDeleteSecondOnly = 2,   // an entry only the second map holds is deleted from its side
    kRefuseFirstOnly = 4,    // an entry only the first map holds ends the merge with kHostListsDisagree
    kRefuseSecondOnly = 8,   // an entry only the second map holds ends the merge with kHostListsDisagree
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
    // Whether QEN's item may go over the host's differing one, and whether an item only QEN
    // holds may be added. An interface that knows what QEN read answers false for an item
    // the host changed or deleted since, unless the user chose QEN's version: what another
    // client did on the host is not undone in silence.
    virtual bool MayModifyOnHost(const Item& hostItem, const Item& localItem)
    {
        (void)hostItem;
        (void)localItem;
        return true;
    }
    virtual bool MayAddOnHost(const Item& localItem)
    {
        (void)localItem;
        return true;
    }
    // Reads the host's item again when MergeMaps meets it differing from QEN's, just before
    // it decides whether and how to change it: over `hostItem` as the list read it; the
    // host's status. The list is read whole before the merge begins: an interface whose
    // host reads one item by its key answers what the host holds now, so that another
    // client's change since the list was read is not written over unseen. By default the
    // list's item stands.
    virtual std::int32_t ReadAgainOnHost(Item* hostItem)
    {
        (void)hostItem;
        return 0;
    }
    // Told of each pair of items the merge leaves alike: QEN's sent over the host's, or
    // found alike. `hostItem` is the host's as it holds it now.
    virtual void MatchedOnHost(const Item& hostItem, const Item& localItem)
    {
        (void)hostItem;
        (void)localItem;
    }
    // Whether the later of two items of one name stands for the name, as a host list of
    // attributes may hold two whose names differ only in letter case; when not, a second
    // item of a name ends the reading.
    virtual bool LaterOfANameWins() const { return false; }

    // Fills the host map; the status that ended the host's walk (32163 at a normal end),
    // 32002 when the user cancelled, kRunawayWalk when the walk ran past its bound, or
    // kHostListsDisagree when the host gave an entry without a name, or a name twice where
    // the later does not win.
    virtual std::int32_t ReadHostList()
    {
        Item record;
        WriteWalkBound bound(HostWalkLimit());
        std::int32_t status = GetFirstHost(&record);
        for (; status == 0; status = GetNextHost(&record)) {
            if (!bound.Step())
                return EndRead(FailureKind::kRunawayWalk, kRunawayWalk);
            if (updater != nullptr && !updater->StepReadHost())
                return EndRead(FailureKind::kCancelled, kMergeCancelled);
            if (MergeKeyOf(record).IsEmpty() || !Store(hostMap, record, LaterOfANameWins()))
                return EndRead(FailureKind::kHostListsDisagree, kHostListsDisagree);
        }
        readFailure = HostFailure {FailureKind::kHostStatus, status, {}, 0};
        return status;
    }
    // Why the last reading of the host's list ended: the host's status (32163 at its
    // normal end), or QEN's own reason, which the status alone cannot tell from a host's.
    const HostFailure& ReadFailure() const { return readFailure; }

    // Fills the local map; false when the user cancelled or the design holds one name
    // twice where the later does not win (it cannot say which of the two the host's entry
    // is).
    virtual bool ReadLocalList()
    {
        Item record;
        for (bool more = GetFirstLocal(&record); more; more = GetNextLocal(&record)) {
            if (updater != nullptr && !updater->StepReadLocal())
                return false;
            if (!Store(localMap, record, LaterOfANameWins()))
                return false;
        }
        return true;
    }

    // Consumes both maps from their front; a is QEN's map, b the host's. See MergeFlag for
    // the one-sided entries.
    virtual std::int32_t MergeMaps(Map* a, Map* b)
    {
        while (!a->empty() || !b->empty()) {
            if (updater != nullptr && !updater->StepMerge())
                return kMergeCancelled;
            const bool firstOnly = b->empty() || (!a->empty() && a->begin()->first < b->begin()->first);
            const bool secondOnly = !firstOnly && (a->empty() || b->begin()->first < a->begin()->first);
            if (firstOnly) {
                if (flags & kRefuseFirstOnly)
                    return kHostListsDisagree;
                if (flags & kAddFirstOnly) {
                    if (const std::int32_t status = AddFirst(*a); status != 0)
                        return status;
                }
                a->erase(a->begin());
            } else if (secondOnly) {
                if (flags & kRefuseSecondOnly)
                    return kHostListsDisagree;
                if (flags & kDeleteSecondOnly) {
                    if (const std::int32_t status = DeleteFirst(*b); status != 0)
                        return status;
                }
                b->erase(b->begin());
            } else {
                Item itemA = a->begin()->second.Unpack();
                Item itemB = b->begin()->second.Unpack();
                if (const std::int32_t status = ReadAgainIfDiffering(itemA, &itemB); status != 0)
                    return status;
                if (!ItemsDiffer(itemA, itemB)) {
                    MatchedOnHost(itemB, itemA);
                } else if (MayModifyOnHost(itemB, itemA)) {
                    const std::int32_t status = ModifyOnHost(&itemB, &itemA);
                    a->begin()->second = itemA;
                    b->begin()->second = itemB;
                    if (status != 0)
                        return status;
                    MatchedOnHost(itemB, itemA);
                }
                a->erase(a->begin());
                b->erase(b->begin());
            }
        }
        return 0;
    }

    // Makes the host's list equal to a: entries of a that b lacks are added, differing
    // ones modified, entries only b holds deleted. Both maps stay as they are.
    virtual std::int32_t MergeByLookup(Map* a, Map* b)
    {
        for (auto& [key, packed] : *a) {
            Item item = packed.Unpack();
            auto found = b->find(key);
            std::int32_t status = 0;
            if (found == b->end()) {
                if (!MayAddOnHost(item))
                    continue;
                status = AddOnHost(&item);
                packed = item;
                if (status == 0)
                    AddedOnHost(item);
            } else if (Item hostItem = found->second.Unpack(); !ItemsDiffer(item, hostItem)) {
                MatchedOnHost(hostItem, item);
            } else if (MayModifyOnHost(hostItem, item)) {
                status = ModifyOnHost(&hostItem, &item);
                found->second = hostItem;
                packed = item;
                if (status == 0)
                    MatchedOnHost(hostItem, item);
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

    virtual std::int32_t MergeToHost() { return Run([this] { return MergeMaps(&localMap, &hostMap); }); }
    virtual std::int32_t MergeToHostByLookup() { return Run([this] { return MergeByLookup(&localMap, &hostMap); }); }

    // The bound of the host's walk: that of a list of the whole design unless the list
    // belongs to one object.
    virtual int HostWalkLimit() const { return kMaxWalkLength; }

    Map& HostMap() { return hostMap; }
    Map& LocalMap() { return localMap; }

protected:
    std::int32_t EndRead(FailureKind kind, std::int32_t status)
    {
        readFailure = HostFailure {kind, status, {}, 0};
        return status;
    }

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
    HostFailure readFailure;

private:
    template <typename Merge>
    std::int32_t Run(Merge merge)
    {
        const std::int32_t read = ReadHostList();
        if (read != WalkEndStatus(HostWalk::kItems))
            return read;
        if (!ReadLocalList())
            return LocalReadFailure();
        return merge();
    }

    // The host's item of a pair that differs, read again before the merge decides on it:
    // one request for each item the merge may change, none for an item alike.
    std::int32_t ReadAgainIfDiffering(const Item& localItem, Item* hostItem)
    {
        return ItemsDiffer(localItem, *hostItem) ? ReadAgainOnHost(hostItem) : 0;
    }

    // A second item of a name cannot be told from the first: false, and the map keeps
    // what it held; or, where the later wins, it takes the first's place.
    static bool Store(Map& map, const Item& record, bool laterWins)
    {
        if (laterWins) {
            map.insert_or_assign(MergeKeyOf(record), PackedRecord<Item>(record));
            return true;
        }
        return map.emplace(MergeKeyOf(record), PackedRecord<Item>(record)).second;
    }
    std::int32_t AddFirst(Map& map)
    {
        Item item = map.begin()->second.Unpack();
        const std::int32_t status = AddOnHost(&item);
        map.begin()->second = item;
        if (status == 0)
            AddedOnHost(item);
        return status;
    }
    std::int32_t DeleteFirst(Map& map)
    {
        Item item = map.begin()->second.Unpack();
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
