#include "QEN/hostlink/MergeGroups.h"

#include "QEN/hostlink/HostInventory.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeData.h"
#include "QEN/hostlink/MergeUpdaters.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenRoom.h"
#include "QEN/hostlink/WriteBack.h"

#include "Zub32/Zub32.h"
#include "protocol/NetRecords.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace hostlink {

namespace {

constexpr std::int32_t kClassAlreadyOnHost = 32223;
constexpr int kRoomLayerId = 3;

std::string NameOf(SetObj& object)
{
    char name[NetMgr::kObjectNameSize] {};
    object.GetName(name, sizeof name, 0);
    return name;
}

std::vector<NetClass*> LocalClasses(NetClassMgr& classes)
{
    std::vector<NetClass*> list;
    for (SetObj* object = classes.GetFirst(); object != nullptr; object = classes.GetNext()) {
        if (auto* netClass = dynamic_cast<NetClass*>(object))
            list.push_back(netClass);
    }
    return list;
}

// The host's net classes by name (ignoring case), with their host ids.
struct HostClass {
    std::string name;
    std::int32_t id;
};

// The host id of the class of this name; false when the host did not list it. A class
// the host has and did not list would be guessed by id, and its members and rules sent
// to whatever class the host numbers so.
bool HostIdOf(const std::vector<HostClass>& hostClasses, const std::string& name, std::int32_t* id)
{
    for (const HostClass& host : hostClasses) {
        if (GenStrCompareNoCase(host.name.c_str(), name.c_str()) == 0) {
            *id = host.id;
            return true;
        }
    }
    return false;
}

// Every host net class, read into `found` in the walk's order (HostIdOf answers the
// first class of a name, so a class the host gives again changes no id); `visit` sees
// each record as the walk gives it, and a status it answers other than 0 ends the walk
// with that status. 0 when the walk ended as a walk ends, else its status, kRunawayWalk
// past its bound, or kHostListsDisagree for a class without a name: the ids of a list
// not read whole would send a class's members and rules to another class.
template <typename Visit>
std::int32_t WalkHostClasses(ZubContext* context, std::vector<HostClass>& found, Visit visit)
{
    NetClassRecord record;
    WriteWalkBound bound(kMaxWalkLength);
    std::int32_t status = TGetFirstNetClass(context, &record);
    for (; status == 0; status = TGetNextNetClass(context, &record)) {
        if (!bound.Step())
            return kRunawayWalk;
        if (FieldText(record.name).empty())
            return kHostListsDisagree;
        found.push_back({FieldText(record.name), record.id});
        if (const std::int32_t visited = visit(record); visited != 0)
            return visited;
    }
    return EndsWalk(HostWalk::kNetClasses, status) ? 0 : status;
}

NetNameHash MembersOf(const NetClass& netClass, NetMgr& nets)
{
    NetNameHash hash;
    for (int i = 0; i < netClass.GetNetCount(); ++i) {
        auto* net = dynamic_cast<Net*>(nets.GetById(netClass.GetNetId(i)));
        if (GEN_CHECK(net != nullptr))
            hash.Add(NameOf(*net), net->id);
    }
    return hash;
}

// The names of the class's members, in capitals.
std::set<std::string> MemberNames(const NetClass& netClass, NetMgr& nets)
{
    std::set<std::string> names;
    for (int i = 0; i < netClass.GetNetCount(); ++i) {
        if (auto* net = dynamic_cast<Net*>(nets.GetById(netClass.GetNetId(i))))
            names.insert(platform::AsciiUpper(NameOf(*net)));
    }
    return names;
}

// Whether the user changed the class since QEN knew it on the host: its members, its
// attributes or its per-layer rules.
bool ClassChangedHere(const HostInventory& inventory, NetClass& netClass, NetMgr& nets)
{
    using List = HostInventory::List;
    const std::string name = NameOf(netClass);
    const std::vector<std::string> known =
        inventory.KnownNames(HostInventory::Owner::Named(List::NetClassMember, name));
    return MemberNames(netClass, nets) != std::set<std::string>(known.begin(), known.end()) ||
           AttributesChangedHere(inventory, HostInventory::Owner::Named(List::NetClassAttribute, name),
                                 netClass.GetAttrs()) ||
           LayerRulesChangedHere(inventory, HostInventory::Owner::Named(List::NetClassLayerRule, name),
                                 netClass.GetLayerRules());
}

// Which of the host's members of a class that the hash does not hold a walk deletes.
enum class MemberDeletes {
    kNone,
    // Those QEN read there, and those in `putBackElsewhere`.
    kReadOrPutBack,
    // Those in `putBackElsewhere` alone: the class is not one the write makes QEN's.
    kPutBackOnly,
};

// Walks the host's members of the class; members the hash holds are taken out of it, the
// others deleted as `deletes` says, `putBackElsewhere` holding names in capitals. A member
// the host lists again after it was taken is still QEN's and stays. `listed`, when given,
// gets the name of every member the host lists and the walk leaves there, in capitals. 0
// at the normal end of the walk, else its status, the status of a delete the host refused,
// kRunawayWalk past the walk's bound, or kHostListsDisagree for a member without a name.
std::int32_t WalkHostMembers(ZubContext* context, WriteSession& write, const std::string& className,
                             std::int32_t hostId, NetNameHash& hash, MemberDeletes deletes,
                             std::set<std::string>* listed = nullptr,
                             const std::set<std::string>* putBackElsewhere = nullptr)
{
    HostInventory& inventory = write.inventory;
    const auto id = static_cast<std::uint32_t>(hostId);
    const auto members = HostInventory::Owner::Named(HostInventory::List::NetClassMember, className);
    std::set<std::string> taken;
    NetRecord record;
    WriteWalkBound bound(kMaxObjectWalk);
    std::int32_t status = TGetFirstNetClassNet(context, id, &record);
    while (status == 0) {
        if (!bound.Step())
            return kRunawayWalk;
        const std::string name = FieldText(record.name);
        if (name.empty())
            return kHostListsDisagree;
        const bool putBack =
            putBackElsewhere != nullptr && putBackElsewhere->count(platform::AsciiUpper(name)) != 0;
        // QEN holds net names in capitals: a host member whose name differs from QEN's in
        // the case of ASCII letters alone is the same net, as the host finds nets by name.
        if (hash.Take(name) || hash.Take(platform::AsciiUpper(name))) {
            taken.insert(name);
        } else if (deletes != MemberDeletes::kNone && taken.count(name) == 0 &&
                   (putBack || (deletes == MemberDeletes::kReadOrPutBack && inventory.Knows(members, name)))) {
            if (const std::int32_t deleted = TDeleteNetClassNet(context, id, &record); deleted != 0) {
                write.NoteRefusal(kWriteRefusedClassMemberDelete, name, className, deleted);
                return deleted;
            }
            inventory.Forget(members, name);
            ++write.counts.groups;
            status = TGetNextNetClassNet(context, &record);
            continue;
        }
        if (listed != nullptr)
            listed->insert(platform::AsciiUpper(name));
        status = TGetNextNetClassNet(context, &record);
    }
    return EndsWalk(HostWalk::kNetClassNets, status) ? 0 : status;
}

// Whether another client changed the host's class since QEN knew it: a member net added
// or taken out there, or an attribute or a per-layer rule added, deleted or changed. A
// difference in the members is read twice before it counts. 0, else the status of the
// walk that failed.
std::int32_t ClassChangedOnHost(ZubContext* context, WriteSession& write, const std::string& className,
                                std::int32_t hostId, bool* changed)
{
    HostInventory& inventory = write.inventory;
    const auto members = HostInventory::Owner::Named(HostInventory::List::NetClassMember, className);
    const std::vector<std::string> knownList = inventory.KnownNames(members);
    const std::set<std::string> known(knownList.begin(), knownList.end());
    *changed = false;
    for (int reading = 0; reading < 2; ++reading) {
        NetNameHash none;
        std::set<std::string> listed;
        if (const std::int32_t status =
                WalkHostMembers(context, write, className, hostId, none, MemberDeletes::kNone, &listed);
            status != 0)
            return status;
        *changed = listed != known;
        if (!*changed)
            break;
    }
    if (*changed)
        return 0;
    return OwnerRulesChangedOnHost(write, RuleOwnerKind::NetClass, hostId, 0, className, changed);
}

// Adds QEN's members the host's class lacks. A member QEN knows there that the host does
// not list is looked for in a second walk (the host may have ended the first early); one
// the second does not list either was taken out by another client, and is added only when
// the user chooses QEN's version. So is one the host holds in another class (in
// `elsewhere`, in capitals): the add would take it from there, as a net is in one class.
// `knownBefore` holds the members QEN knew in the class before the write (in capitals).
std::int32_t AddMissingMembers(ZubContext* context, WriteSession& write, NetClass& netClass, NetMgr& nets,
                               std::int32_t hostId, const std::set<std::string>& elsewhere,
                               const std::set<std::string>& knownBefore)
{
    HostInventory& inventory = write.inventory;
    const std::string className = NameOf(netClass);
    const auto members = HostInventory::Owner::Named(HostInventory::List::NetClassMember, className);
    const std::set<std::string> localNames = MemberNames(netClass, nets);
    NetNameHash hash;
    std::set<std::string> listed;
    const auto walk = [&] {
        listed.clear();
        hash = MembersOf(netClass, nets);
        return WalkHostMembers(context, write, className, hostId, hash, MemberDeletes::kNone, &listed);
    };
    const auto unlisted = [&] {
        std::vector<std::string> names;
        for (const std::string& known : inventory.KnownNames(members)) {
            if (localNames.count(known) != 0 && listed.count(known) == 0)
                names.push_back(known);
        }
        return names;
    };
    std::set<std::string> gone;
    std::int32_t status = WalkUntilKnownMet(walk, unlisted, [&](const std::string& known) { gone.insert(known); });
    NetNameHash::Entry entry;
    while (status == 0 && hash.TakeFirst(&entry)) {
        const std::string upper = platform::AsciiUpper(entry.name);
        if (gone.count(upper) != 0 && write.NotesForQuestion(members, entry.name, false))
            continue;
        if (gone.count(upper) == 0 && elsewhere.count(upper) != 0 &&
            write.NotesForQuestion(members, entry.name, knownBefore.count(upper) == 0))
            continue;
        NetRecord record;
        record.id = entry.id;
        CopyField(record.name, entry.name);
        status = TAddNetClassNet(context, static_cast<std::uint32_t>(hostId), &record);
        if (status != 0)
            write.NoteRefusal(kWriteRefusedClassMemberAdd, entry.name, className, status);
        if (status == 0) {
            inventory.Remember(members, entry.name);
            ++write.counts.groups;
        }
    }
    return status;
}

}  // namespace

NetNameHash::NetNameHash() : buckets(kBuckets) {}

unsigned NetNameHash::BucketOf(const std::string& name)
{
    if (name.empty())
        return 0;
    // Characters count as signed bytes; the arithmetic wraps in 32 bits.
    auto signedByte = [](char c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))); };
    std::uint32_t h = signedByte(name[0]);
    for (std::size_t i = 1; i < name.size(); ++i)
        h ^= signedByte(name[i]) + h * 256u;
    const std::uint32_t magnitude = (h & 0x80000000u) != 0 ? 0u - h : h;
    return magnitude % kBuckets;
}

void NetNameHash::Add(const std::string& name, std::int32_t id)
{
    buckets[BucketOf(name)].push_back({name, id});
    ++count;
}

bool NetNameHash::Take(const std::string& name)
{
    std::vector<Entry>& bucket = buckets[BucketOf(name)];
    auto found = std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.name == name; });
    if (found == bucket.end())
        return false;
    bucket.erase(found);
    --count;
    return true;
}

bool NetNameHash::TakeFirst(Entry* out)
{
    for (std::vector<Entry>& bucket : buckets) {
        if (bucket.empty())
            continue;
        *out = bucket.front();
        bucket.erase(bucket.begin());
        --count;
        return true;
    }
    return false;
}

namespace {

// What becomes of the entries of one host list (net classes, class-to-class rules) that
// QEN knows on the host and the two sides no longer agree on. One the user deleted that
// another client changed there since QEN read it stays, unless the user chooses QEN's
// delete. One the design holds that the host no longer lists is gone (another client
// deleted it) and is made again only when the user chooses QEN's version. Either is then
// noted for the write's question.
class GoneOrKept {
public:
    GoneOrKept(WriteSession& write, HostInventory::List list) : write(write), list(list) {}

    // The user deleted the entry; `changedThere` when another client changed it since QEN
    // read it. True when it stays on the host in this pass.
    bool KeepsDelete(const std::string& name, bool changedThere)
    {
        if (!changedThere || !write.NotesDeleteForQuestion({list}, name))
            return false;
        keptDeletes.insert(platform::AsciiUpper(name));
        return true;
    }
    bool DeleteKept(const std::string& name) const { return keptDeletes.count(platform::AsciiUpper(name)) != 0; }

    // The design holds the entry and the host no longer lists it.
    void NoteGone(const std::string& name) { gone.insert(platform::AsciiUpper(name)); }
    bool IsGone(const std::string& name) const { return gone.count(platform::AsciiUpper(name)) != 0; }
    // Whether an entry another client deleted stays deleted in this pass (it is then noted
    // for the question, "changed in QEN too" when `changedHere`). False for one not gone,
    // or one the user chose to make again.
    bool StaysGone(const std::string& name, bool changedHere)
    {
        return IsGone(name) && write.NotesForQuestion({list}, name, changedHere);
    }

private:
    WriteSession& write;
    HostInventory::List list;
    std::set<std::string> keptDeletes;
    std::set<std::string> gone;
};

// The net-class step of one write, its phases in turn: host classes the user deleted go,
// classes new here are made, members are made equal, then each class's attributes and
// per-layer rules are written.
class ClassStep {
public:
    ClassStep(WriteSession& write, NetClassMgr& classes, NetMgr& nets)
        : write(write), inventory(write.inventory), context(&GetHostContext()), classes(classes), nets(nets),
          locals(LocalClasses(classes)), policy(write, HostInventory::List::NetClass)
    {
        for (NetClass* netClass : locals) {
            const std::string name = NameOf(*netClass);
            const std::vector<std::string> known = inventory.KnownNames(
                HostInventory::Owner::Named(HostInventory::List::NetClassMember, name));
            for (const std::string& member : known)
                knownMembers[platform::AsciiUpper(name)].insert(platform::AsciiUpper(member));
        }
    }

    // A class QEN read and the user deleted goes, with what the inventory knows of it. A
    // walk that leaves such a class undeleted, or does not list a class QEN knows and
    // holds, is made once more (the host may have ended the first early); a class the
    // second does not meet either is gone from the host: another client deleted it when
    // the design still holds it.
    std::int32_t DeleteClasses()
    {
        const auto unmet = [&] {
            std::vector<std::string> names;
            for (const std::string& name : inventory.KnownNames({HostInventory::List::NetClass})) {
                std::int32_t id = 0;
                if (policy.DeleteKept(name))
                    continue;
                if (classes.FindByName(name.c_str()) == nullptr || !HostIdOf(hostClasses, name, &id))
                    names.push_back(name);
            }
            return names;
        };
        const auto gone = [&](const std::string& name) {
            if (classes.FindByName(name.c_str()) != nullptr)
                policy.NoteGone(name);
            else
                inventory.ForgetNetClass(name);
        };
        return WalkUntilKnownMet([&] { return WalkAndDelete(); }, unmet, gone);
    }

    // The id each class has on the host: that of the class the host listed under the name,
    // or the created class's. Only a class the host did not list is made: one new here, or
    // one another client deleted, which is made again only when the user chooses QEN's
    // version and then written whole, as a new class.
    std::int32_t CreateClasses()
    {
        for (NetClass* netClass : locals) {
            const std::string name = NameOf(*netClass);
            if (policy.IsGone(name) && policy.StaysGone(name, ClassChangedHere(inventory, *netClass, nets))) {
                kept.insert(netClass);
                continue;
            }
            if (policy.IsGone(name))
                inventory.ForgetNetClassContents(name);
            else if (HostIdOf(hostClasses, name, &hostIds[netClass]))
                continue;
            NetClassRecord record;
            record.id = netClass->id;
            CopyField(record.name, name);
            record.memberCount = netClass->GetNetCount();
            const std::int32_t status = TCreateNetClass(context, &record);
            if (status == 0) {
                hostIds[netClass] = record.id;
                inventory.Remember({HostInventory::List::NetClass}, name);
                ++write.counts.groups;
            } else if (status == kClassAlreadyOnHost) {
                // The host did not list the class and holds it: its id is unknown.
                return kHostListsDisagree;
            } else {
                write.NoteRefusal(kWriteRefusedClassCreate, name, {}, status);
                return status;
            }
        }
        return 0;
    }

    // The host's members of each class made QEN's: members QEN knows there that the class
    // no longer has go, then QEN's members the host lacks are added, but for those the host
    // holds in another class, which change class only when the user chooses QEN's version.
    std::int32_t WriteMembers()
    {
        hostMembers.clear();
        for (NetClass* netClass : Written()) {
            if (const std::int32_t status = GoneSinceRead(*netClass, DeleteRemovedMembers(*netClass)); status != 0)
                return status;
        }
        if (const std::int32_t status = ListOtherClasses(); status != 0)
            return status;
        for (NetClass* netClass : Written()) {
            const std::string name = platform::AsciiUpper(NameOf(*netClass));
            const std::int32_t added = AddMissingMembers(context, write, *netClass, nets, hostIds[netClass],
                                                         HeldElsewhere(name), knownMembers[name]);
            if (const std::int32_t status = GoneSinceRead(*netClass, added); status != 0)
                return status;
        }
        return 0;
    }

    // A class another client deleted that stays so in this pass is made again whole when
    // the user chooses QEN's version: a net of it that the host holds in another class
    // would change class, and is named too.
    void NoteMembersHeldElsewhere()
    {
        for (NetClass* netClass : locals) {
            if (kept.count(netClass) == 0)
                continue;
            const std::string name = NameOf(*netClass);
            const std::string upper = platform::AsciiUpper(name);
            const auto members = HostInventory::Owner::Named(HostInventory::List::NetClassMember, name);
            const std::set<std::string> elsewhere = HeldElsewhere(upper);
            for (const std::string& member : MemberNames(*netClass, nets)) {
                if (elsewhere.count(member) != 0)
                    write.NotesForQuestion(members, member, knownMembers[upper].count(member) == 0);
            }
        }
    }

    std::int32_t WriteRules()
    {
        for (NetClass* netClass : Written()) {
            const std::int32_t written = WriteOwnerRules(write, RuleOwnerKind::NetClass, hostIds[netClass], 0,
                                                         NameOf(*netClass), netClass->GetAttrs(),
                                                         netClass->GetLayerRules());
            if (const std::int32_t status = GoneSinceRead(*netClass, written); status != 0)
                return status;
        }
        return 0;
    }

private:
    // One walk of the host's classes: the classes read into `hostClasses`, and those QEN
    // read that the user deleted deleted after the walk, as their members and rules are
    // read outside it.
    std::int32_t WalkAndDelete()
    {
        hostClasses.clear();
        std::vector<NetClassRecord> deleted;
        const std::int32_t walked = WalkHostClasses(context, hostClasses, [&](NetClassRecord& record) {
            const std::string name = FieldText(record.name);
            if (classes.FindByName(name.c_str()) == nullptr && inventory.Knows({HostInventory::List::NetClass}, name))
                deleted.push_back(record);
            return std::int32_t {0};
        });
        if (walked != 0)
            return walked;
        for (NetClassRecord& record : deleted) {
            const std::string name = FieldText(record.name);
            // A class the host lists twice goes once, and one kept is not read again.
            if (!inventory.Knows({HostInventory::List::NetClass}, name) || policy.DeleteKept(name))
                continue;
            bool changed = false;
            if (const std::int32_t read = ClassChangedOnHost(context, write, name, record.id, &changed); read != 0)
                return read;
            if (policy.KeepsDelete(name, changed))
                continue;
            if (const std::int32_t status = TDeleteNetClass(context, &record); status != 0) {
                write.NoteRefusal(kWriteRefusedClassDelete, name, {}, status);
                return status;
            }
            inventory.ForgetNetClass(name);
            ++write.counts.groups;
            const std::int32_t id = record.id;
            std::erase_if(hostClasses, [id](const HostClass& host) { return host.id == id; });
        }
        return 0;
    }

    // The nets QEN puts into classes that another class may hold on the host: a member of
    // a class this pass writes that the host's class lacks, or any of a class another
    // client deleted.
    bool MembersToPlace()
    {
        for (NetClass* netClass : locals) {
            const auto listed = hostMembers.find(platform::AsciiUpper(NameOf(*netClass)));
            for (const std::string& member : MemberNames(*netClass, nets)) {
                if (kept.count(netClass) != 0 || listed == hostMembers.end() || listed->second.count(member) == 0)
                    return true;
            }
        }
        return false;
    }

    // The members of the host's classes this pass does not write (another client's, or one
    // the user deleted that stays), read into hostMembers when a net of QEN's may be among
    // them. A net there the user chose to put back into its class of QEN's goes, as a net
    // is in one class. A class another client deleted meanwhile holds none.
    std::int32_t ListOtherClasses()
    {
        if (!MembersToPlace())
            return 0;
        const std::set<std::string> putBack = PutBack(nullptr);
        std::set<std::int32_t> walked;
        for (const HostClass& host : hostClasses) {
            if (classes.FindByName(host.name.c_str()) != nullptr || !walked.insert(host.id).second)
                continue;
            const std::string upper = platform::AsciiUpper(host.name);
            std::set<std::string>& listed = hostMembers[upper];
            listed.clear();
            NetNameHash none;
            const std::int32_t status = WalkHostMembers(context, write, host.name, host.id, none,
                                                        MemberDeletes::kPutBackOnly, &listed, &putBack);
            if (status == 0)
                continue;
            std::vector<HostClass> now;
            std::int32_t id = 0;
            if (WalkHostClasses(context, now, [](NetClassRecord&) { return std::int32_t {0}; }) != 0 ||
                HostIdOf(now, host.name, &id))
                return status;
            write.TakeRefusal();
            hostMembers.erase(upper);
        }
        return 0;
    }

    // The names (in capitals) of the nets the host's classes other than `className` hold,
    // as this pass last listed them.
    std::set<std::string> HeldElsewhere(const std::string& className) const
    {
        std::set<std::string> held;
        for (const auto& [name, members] : hostMembers) {
            if (name != className)
                held.insert(members.begin(), members.end());
        }
        return held;
    }

    // The members (in capitals) of the classes this pass writes other than `except` that
    // the user chose to put back there: a net is in one class, so they leave any other.
    std::set<std::string> PutBack(const NetClass* except) const
    {
        std::set<std::string> putBack;
        for (NetClass* other : Written()) {
            if (other == except)
                continue;
            const auto held = HostInventory::Owner::Named(HostInventory::List::NetClassMember, NameOf(*other));
            for (const std::string& member : MemberNames(*other, nets)) {
                if (write.ChoseOurs(held, member))
                    putBack.insert(member);
            }
        }
        return putBack;
    }

    // A member QEN knows and the class no longer has that the walk left undeleted is
    // looked for in a second walk, as the classes are. A net another client moved into the
    // class from the class QEN holds it in goes too once the user chose to put it back
    // there: a net is in one class.
    std::int32_t DeleteRemovedMembers(NetClass& netClass)
    {
        const std::string name = NameOf(netClass);
        const auto members = HostInventory::Owner::Named(HostInventory::List::NetClassMember, name);
        const std::set<std::string> localNames = MemberNames(netClass, nets);
        const std::set<std::string> putBack = PutBack(&netClass);
        const auto removedHere = [&] {
            std::vector<std::string> names;
            for (const std::string& known : inventory.KnownNames(members)) {
                if (localNames.count(known) == 0)
                    names.push_back(known);
            }
            return names;
        };
        std::set<std::string>& listed = hostMembers[platform::AsciiUpper(name)];
        const auto walk = [&] {
            listed.clear();
            NetNameHash local = MembersOf(netClass, nets);
            return WalkHostMembers(context, write, name, hostIds[&netClass], local, MemberDeletes::kReadOrPutBack,
                                   &listed, &putBack);
        };
        return WalkUntilKnownMet(walk, removedHere, [&](const std::string& known) { inventory.Forget(members, known); });
    }

    // A request about the class ended with `status`. When the host no longer lists the
    // class, another client deleted it since the write read the host's classes: like a
    // class gone before the write, it is named in the question and left as the host has it
    // in this pass (0). Otherwise, or when the user chose QEN's version, the failure stands.
    std::int32_t GoneSinceRead(NetClass& netClass, std::int32_t status)
    {
        if (status == 0)
            return 0;
        const std::string name = NameOf(netClass);
        std::vector<HostClass> listed;
        std::int32_t id = 0;
        if (WalkHostClasses(context, listed, [](NetClassRecord&) { return std::int32_t {0}; }) != 0 ||
            HostIdOf(listed, name, &id))
            return status;
        // A class the user chose to make again that went again since is a new change, asked
        // about in turn.
        write.NotesAgainForQuestion({HostInventory::List::NetClass}, name, ClassChangedHere(inventory, netClass, nets));
        // What the host refused was a change of the class that is no longer there.
        write.TakeRefusal();
        kept.insert(&netClass);
        hostMembers.erase(platform::AsciiUpper(name));
        return 0;
    }

    // The classes this pass writes: all but those another client deleted that stay so.
    std::vector<NetClass*> Written() const
    {
        std::vector<NetClass*> written;
        for (NetClass* netClass : locals) {
            if (kept.count(netClass) == 0)
                written.push_back(netClass);
        }
        return written;
    }

    WriteSession& write;
    HostInventory& inventory;
    ZubContext* context;
    NetClassMgr& classes;
    NetMgr& nets;
    const std::vector<NetClass*> locals;
    GoneOrKept policy;
    // The host's classes as the last walk listed them.
    std::vector<HostClass> hostClasses;
    std::map<NetClass*, std::int32_t> hostIds;
    std::set<NetClass*> kept;
    // The members each host class holds after this pass's walk of it, and those QEN knew in
    // each of its classes before the write: by class name, all in capitals.
    std::map<std::string, std::set<std::string>> hostMembers;
    std::map<std::string, std::set<std::string>> knownMembers;
};

}  // namespace

std::int32_t WriteNetClasses(WriteSession& write)
{
    Design& document = write.Document();
    NetClassMgr* classes = document.GetNetClassMgr();
    NetMgr* nets = document.GetNetMgr();
    if (!GEN_CHECK(classes != nullptr && nets != nullptr))
        return ZubIllegalOperation;
    ClassStep step(write, *classes, *nets);
    std::int32_t status = step.DeleteClasses();
    if (status == 0)
        status = step.CreateClasses();
    if (status == 0)
        status = step.WriteMembers();
    if (status == 0)
        status = step.WriteRules();
    if (status == 0)
        step.NoteMembersHeldElsewhere();
    return status;
}

namespace {

// The class-to-class step of one write, its phases in turn: host rules whose pair of
// classes has no rule here go, rules new here are made, then each rule's attributes and
// per-layer rules are written. Classes are matched by name, so a class the host numbers
// otherwise is still the same class.
class PairStep {
public:
    PairStep(WriteSession& write, NetClassMgr& classes, NetMgr& nets)
        : write(write), inventory(write.inventory), context(&GetHostContext()), classes(classes), nets(nets),
          policy(write, HostInventory::List::ClassToClass)
    {
    }

    // A rule QEN knows and the design no longer has that the walk left undeleted, or one
    // QEN knows and the design has that the host did not list, is looked for in a second
    // walk (the host may have ended the first early); one the second does not meet either
    // is gone from the host: another client deleted it when the design still holds it.
    std::int32_t DeletePairs()
    {
        const auto unmet = [&] {
            std::vector<std::string> pairs;
            for (const std::string& pair : inventory.KnownNames({HostInventory::List::ClassToClass})) {
                if (policy.DeleteKept(pair) || (!HeldPair(pair) && OfKeptClass(pair)))
                    continue;
                if (!HeldPair(pair) || listed.count(pair) == 0)
                    pairs.push_back(pair);
            }
            return pairs;
        };
        const auto gone = [&](const std::string& pair) {
            if (HeldPair(pair))
                policy.NoteGone(pair);
            else
                inventory.ForgetClassPair(pair);
        };
        return WalkUntilKnownMet([&] { return WalkAndDelete(); }, unmet, gone);
    }

    // The design's rules with the host ids of their classes, every one decided before any is
    // sent. Only a rule the host did not list is made: one new here, or one another client
    // deleted, which is made again only when the user chooses QEN's version and then
    // written whole, as a new rule.
    std::int32_t CreatePairs()
    {
        if (const std::int32_t status = ReadHostClasses(hostClasses); status != 0)
            return status;
        for (int i = 0; i < classes.GetClassToClassCount(); ++i) {
            ClassToClassRule& rule = classes.GetClassToClassAt(i);
            if (!GEN_CHECK(rule.attributes != nullptr && rule.layerRules != nullptr))
                continue;
            Pair pair {0,
                       0,
                       classes.GetNameStringById(static_cast<short>(rule.firstId)).GetString(),
                       classes.GetNameStringById(static_cast<short>(rule.secondId)).GetString(),
                       rule.attributes.get(),
                       rule.layerRules.get()};
            const std::string pairName = HostInventory::ClassPairName(pair.firstName, pair.secondName);
            // The host may have ended its walk early: a class it did not list is looked for
            // in a second walk.
            if (!ListsClassesOf(pair, hostClasses)) {
                if (const std::int32_t status = ReadHostClasses(hostClasses); status != 0)
                    return status;
            }
            if (!HostIdOf(hostClasses, pair.firstName, &pair.firstId) ||
                !HostIdOf(hostClasses, pair.secondName, &pair.secondId)) {
                if (!NotesGoneWithClass(pair, hostClasses))
                    return kHostListsDisagree;
                continue;
            }
            if (policy.IsGone(pairName) && policy.StaysGone(pairName, ChangedHere(pair)))
                continue;
            if (policy.IsGone(pairName))
                inventory.ForgetClassPairContents(pairName);
            pairs.push_back(pair);
        }
        std::vector<Pair> made;
        for (const Pair& pair : pairs) {
            if (listed.count(HostInventory::ClassPairName(pair.firstName, pair.secondName)) == 0) {
                const std::int32_t created = Create(pair);
                if (const std::int32_t status = ClassGoneBeforeCreate(pair, created); status != 0)
                    return status;
                if (created != 0)
                    continue;
            }
            made.push_back(pair);
        }
        pairs = made;
        return 0;
    }

    std::int32_t WriteRules()
    {
        for (const Pair& pair : pairs) {
            const std::string pairName = HostInventory::ClassPairName(pair.firstName, pair.secondName);
            const std::int32_t written = WriteOwnerRules(write, RuleOwnerKind::ClassToClass, pair.firstId,
                                                         pair.secondId, pairName, *pair.attributes, *pair.layerRules);
            if (const std::int32_t status = GoneSinceRead(pair, written); status != 0)
                return status;
        }
        return 0;
    }

private:
    struct Pair {
        std::int32_t firstId;
        std::int32_t secondId;
        std::string firstName;
        std::string secondName;
        const AttrMgr* attributes;
        const LayerRulesMgr* layerRules;
    };

    bool Held(const std::string& firstName, const std::string& secondName) const
    {
        NetClass* first = classes.FindByName(firstName.c_str());
        NetClass* second = classes.FindByName(secondName.c_str());
        return first != nullptr && second != nullptr &&
               classes.GetClassToClassRecord(std::min(first->id, second->id), std::max(first->id, second->id)) !=
                   nullptr;
    }
    bool HeldPair(const std::string& pair) const
    {
        std::string firstName;
        std::string secondName;
        return HostInventory::SplitClassPairName(pair, &firstName, &secondName) && Held(firstName, secondName);
    }
    // A rule the user deleted also stays on the host when the net-class step kept a class
    // of it the user deleted, or one another client deleted, unless the user chooses QEN's
    // version.
    bool KeptClass(const std::string& name) const { return write.Noted({HostInventory::List::NetClass}, name); }
    bool OfKeptClass(const std::string& pair) const
    {
        std::string firstName;
        std::string secondName;
        return HostInventory::SplitClassPairName(pair, &firstName, &secondName) &&
               (KeptClass(firstName) || KeptClass(secondName));
    }
    // The host's classes, read into `listed` afresh: 0, else the status of the walk.
    std::int32_t ReadHostClasses(std::vector<HostClass>& listed)
    {
        listed.clear();
        return WalkHostClasses(context, listed, [](NetClassRecord&) { return std::int32_t {0}; });
    }
    // Whether `listed` holds each class of the rule that the net-class step did not keep
    // deleted.
    bool ListsClassesOf(const Pair& pair, const std::vector<HostClass>& listed) const
    {
        std::int32_t id = 0;
        return (KeptClass(pair.firstName) || HostIdOf(listed, pair.firstName, &id)) &&
               (KeptClass(pair.secondName) || HostIdOf(listed, pair.secondName, &id));
    }
    // A rule whose class the host does not list in `listed` went from the host with the
    // class. The net-class step made every class of the design there, but for one another
    // client deleted whose delete the user kept; a class missing otherwise was deleted
    // there since that step. The question names such a class as the step names a class gone
    // (Yes makes it again, whole, before its rules), and the rule with it; the rule stays as
    // the host has it while a class of it does. A class or a rule the user chose to make
    // again went again after this pass made it: a new change, named for a question in turn.
    // False only for a class the design does not hold.
    bool NotesGoneWithClass(const Pair& pair, const std::vector<HostClass>& listed)
    {
        bool classGone = false;
        for (const std::string* name : {&pair.firstName, &pair.secondName}) {
            std::int32_t id = 0;
            if (HostIdOf(listed, *name, &id))
                continue;
            classGone = true;
            if (KeptClass(*name))
                continue;
            NetClass* netClass = classes.FindByName(name->c_str());
            if (!GEN_CHECK(netClass != nullptr))
                return false;
            write.NotesAgainForQuestion({HostInventory::List::NetClass}, *name,
                                        ClassChangedHere(inventory, *netClass, nets));
        }
        const std::string pairName = HostInventory::ClassPairName(pair.firstName, pair.secondName);
        if (!write.NotesForQuestion({HostInventory::List::ClassToClass}, pairName, ChangedHere(pair)) && !classGone)
            write.NotesAgainForQuestion({HostInventory::List::ClassToClass}, pairName, ChangedHere(pair));
        return true;
    }
    // Whether the user changed the rule since QEN knew it on the host, or made it.
    bool ChangedHere(const Pair& pair) const
    {
        using List = HostInventory::List;
        const std::string pairName = HostInventory::ClassPairName(pair.firstName, pair.secondName);
        return !inventory.Knows({List::ClassToClass}, pairName) ||
               AttributesChangedHere(inventory, HostInventory::Owner::Named(List::ClassToClassAttribute, pairName),
                                     *pair.attributes) ||
               LayerRulesChangedHere(inventory, HostInventory::Owner::Named(List::ClassToClassLayerRule, pairName),
                                     *pair.layerRules);
    }

    // The host's rules into `names` by pair name, and `visit` sees each record: 0 when the
    // walk ended as a walk ends, else its status, or kRunawayWalk past its bound.
    template <typename Visit>
    std::int32_t ListPairs(std::set<std::string>& names, Visit visit)
    {
        names.clear();
        ClassToClassRecord record;
        WriteWalkBound bound(kMaxWalkLength);
        std::int32_t status = TGetFirstClassToClass(context, &record);
        for (; status == 0; status = TGetNextClassToClass(context, &record)) {
            if (!bound.Step())
                return kRunawayWalk;
            names.insert(HostInventory::ClassPairName(FieldText(record.netClassName1),
                                                      FieldText(record.netClassName2)));
            visit(record);
        }
        return EndsWalk(HostWalk::kClassToClass, status) ? 0 : status;
    }

    // A request about the rule ended with `status`. When the host no longer lists the
    // rule, another client deleted it since the write read the host's rules, or deleted a
    // class of it: like a rule gone before the write, it is named in the question (with
    // the class) and left as the host has it in this pass (0). Otherwise, or when the user
    // chose QEN's version, the failure stands.
    std::int32_t GoneSinceRead(const Pair& pair, std::int32_t status)
    {
        if (status == 0)
            return 0;
        const std::string pairName = HostInventory::ClassPairName(pair.firstName, pair.secondName);
        std::set<std::string> now;
        std::vector<HostClass> classesNow;
        if (ListPairs(now, [](const ClassToClassRecord&) {}) != 0 || now.count(pairName) != 0 ||
            ReadHostClasses(classesNow) != 0 ||
            (!ListsClassesOf(pair, classesNow) && ReadHostClasses(classesNow) != 0) ||
            !NotesGoneWithClass(pair, classesNow))
            return status;
        // What the host refused was a change of the rule that is no longer there.
        write.TakeRefusal();
        return 0;
    }

    // The host refused to make the rule with `status`. When a class of it went from the
    // host since the classes were read, the rule stays unmade in this pass, named with the
    // class (0). Otherwise the failure stands.
    std::int32_t ClassGoneBeforeCreate(const Pair& pair, std::int32_t status)
    {
        if (status == 0)
            return 0;
        std::vector<HostClass> classesNow;
        std::int32_t id = 0;
        if (ReadHostClasses(classesNow) != 0 ||
            (HostIdOf(classesNow, pair.firstName, &id) && HostIdOf(classesNow, pair.secondName, &id)) ||
            !NotesGoneWithClass(pair, classesNow))
            return status;
        write.TakeRefusal();
        return 0;
    }

    // One walk of the host's rules: those QEN read whose pair the design no longer holds
    // deleted after the walk, as their attributes and per-layer rules are read outside it.
    std::int32_t WalkAndDelete()
    {
        std::vector<ClassToClassRecord> deleted;
        const std::int32_t walked = ListPairs(listed, [&](const ClassToClassRecord& record) {
            const std::string firstName = FieldText(record.netClassName1);
            const std::string secondName = FieldText(record.netClassName2);
            const std::string pair = HostInventory::ClassPairName(firstName, secondName);
            if (!Held(firstName, secondName) && inventory.Knows({HostInventory::List::ClassToClass}, pair) &&
                !KeptClass(firstName) && !KeptClass(secondName))
                deleted.push_back(record);
        });
        if (walked != 0)
            return walked;
        for (ClassToClassRecord& rule : deleted) {
            const std::string firstName = FieldText(rule.netClassName1);
            const std::string secondName = FieldText(rule.netClassName2);
            const std::string pair = HostInventory::ClassPairName(firstName, secondName);
            // A rule the host lists twice goes once, and one kept is not read again.
            if (!inventory.Knows({HostInventory::List::ClassToClass}, pair) || policy.DeleteKept(pair))
                continue;
            bool changed = false;
            if (const std::int32_t read = OwnerRulesChangedOnHost(write, RuleOwnerKind::ClassToClass,
                                                                  rule.netClassId1, rule.netClassId2, pair, &changed);
                read != 0)
                return read;
            if (policy.KeepsDelete(pair, changed))
                continue;
            if (const std::int32_t refused = TDeleteClassToClass(context, &rule); refused != 0) {
                write.NoteRefusal(kWriteRefusedClassPairDelete, firstName, secondName, refused);
                return refused;
            }
            inventory.ForgetClassPair(pair);
            ++write.counts.rules;
        }
        return 0;
    }

    // The rule is made, or the host says it holds it already; every other answer is a
    // failure, whatever its sign.
    std::int32_t Create(const Pair& pair)
    {
        ClassToClassRecord created;
        created.netClassId1 = pair.firstId;
        created.netClassId2 = pair.secondId;
        CopyField(created.netClassName1, pair.firstName);
        CopyField(created.netClassName2, pair.secondName);
        const std::int32_t status = TCreateClassToClass(context, &created);
        if (status == 0) {
            inventory.Remember({HostInventory::List::ClassToClass},
                               HostInventory::ClassPairName(pair.firstName, pair.secondName));
            ++write.counts.rules;
        } else if (status != ZubDuplicateClassToClassName) {
            write.NoteRefusal(kWriteRefusedClassPairCreate, pair.firstName, pair.secondName, status);
            return status;
        }
        return 0;
    }

    WriteSession& write;
    HostInventory& inventory;
    ZubContext* context;
    NetClassMgr& classes;
    NetMgr& nets;
    GoneOrKept policy;
    // The rules the last walk listed, by pair name.
    std::set<std::string> listed;
    std::vector<HostClass> hostClasses;
    // The rules this pass writes.
    std::vector<Pair> pairs;
};

}  // namespace

std::int32_t WriteClassToClass(WriteSession& write)
{
    NetClassMgr* classes = write.Document().GetNetClassMgr();
    NetMgr* nets = write.Document().GetNetMgr();
    if (!GEN_CHECK(classes != nullptr && nets != nullptr))
        return ZubIllegalOperation;
    PairStep step(write, *classes, *nets);
    std::int32_t status = step.DeletePairs();
    if (status == 0)
        status = step.CreatePairs();
    if (status == 0)
        status = step.WriteRules();
    return status;
}

namespace {

// The host's included components of the room, in its order: 0 when the walk ended as a
// walk ends, else its status, kRunawayWalk past its bound, or kHostListsDisagree for a
// component without a reference designator.
std::int32_t ReadIncludedComponents(ZubContext* context, std::uint32_t roomId, std::vector<std::string>& host)
{
    host.clear();
    ComponentRecord record;
    WriteWalkBound bound(kMaxObjectWalk);
    std::int32_t status = TGetFirstIncludedRoomComponent(context, roomId, &record);
    for (; status == 0; status = TGetNextIncludedRoomComponent(context, &record)) {
        if (!bound.Step())
            return kRunawayWalk;
        const std::string refDes = FieldText(record.refDes);
        if (refDes.empty())
            return kHostListsDisagree;
        host.push_back(refDes);
    }
    return EndsWalk(HostWalk::kItems, status) ? 0 : status;
}

// The room's included components made equal to QEN's: every change is tried, and the
// first that fails is the step's result. A host list that lacks a component QEN knows
// there and the room no longer has is read once more (the host may have ended the first
// walk early); one the second lacks too is gone from the host. A component another client
// moved into the room from one of `rooms` that holds it in QEN goes once the user chose to
// put it back there: a component is in one room.
std::int32_t WriteIncludedComponents(ZubContext* context, WriteSession& write, QenRoom& room,
                                     const std::vector<QenRoom*>& rooms)
{
    HostInventory& inventory = write.inventory;
    const CStringVector local = *room.GetComponentList();
    const auto roomId = static_cast<std::uint32_t>(room.hostRoomId);
    const auto members = HostInventory::Owner::Named(HostInventory::List::RoomMember, room.GetName().GetString());
    std::vector<std::string> host;
    const auto unlisted = [&] {
        std::vector<std::string> names;
        for (const std::string& known : inventory.KnownNames(members)) {
            const bool listed = std::any_of(host.begin(), host.end(), [&](const std::string& name) {
                return GenStrCompareNoCase(name.c_str(), known.c_str()) == 0;
            });
            if (!listed)
                names.push_back(known);
        }
        return names;
    };
    // A component QEN knows in the room that the room still has and the second walk does
    // not list either was taken out there by another client: in capitals.
    std::set<std::string> gone;
    const auto walk = [&] { return ReadIncludedComponents(context, roomId, host); };
    const auto forget = [&](const std::string& known) {
        if (Room::ListContainsName(&local, AString(known)))
            gone.insert(known);
        else
            inventory.Forget(members, known);
    };
    if (const std::int32_t status = WalkUntilKnownMet(walk, unlisted, forget); status != 0)
        return status;

    std::int32_t firstFailure = 0;
    auto send = [&](const std::string& refDes, bool add) {
        ComponentRecord change;
        CopyField(change.refDes, refDes);
        const std::int32_t sent = add ? TAddIncludedRoomComponent(context, roomId, &change)
                                      : TDeleteIncludedRoomComponent(context, roomId, &change);
        if (sent != 0 && firstFailure == 0) {
            firstFailure = sent;
            write.NoteRefusal(add ? kWriteRefusedRoomMemberAdd : kWriteRefusedRoomMemberDelete, refDes,
                             room.GetName().GetString(), sent);
        }
        if (sent == 0)
            ++write.counts.groups;
        if (sent == 0 && add)
            inventory.Remember(members, refDes);
        return sent == 0;
    };
    const auto putBackElsewhere = [&](const std::string& refDes) {
        return std::any_of(rooms.begin(), rooms.end(), [&](QenRoom* other) {
            return other != &room && Room::ListContainsName(other->GetComponentList(), AString(refDes)) &&
                   write.ChoseOurs(HostInventory::Owner::Named(HostInventory::List::RoomMember,
                                                               other->GetName().GetString()),
                                   refDes);
        });
    };
    // A component QEN never read in the room is left there; one the host lists twice goes
    // twice.
    std::vector<std::string> deleted;
    for (const std::string& refDes : host) {
        if (!Room::ListContainsName(&local, AString(refDes)) &&
            (inventory.Knows(members, refDes) || putBackElsewhere(refDes)) && send(refDes, false))
            deleted.push_back(refDes);
    }
    for (const std::string& refDes : deleted)
        inventory.Forget(members, refDes);
    for (const AString& refDes : local) {
        const bool onHost = std::any_of(host.begin(), host.end(), [&](const std::string& name) {
            return GenStrCompareNoCase(name.c_str(), refDes.GetString()) == 0;
        });
        // One another client took out goes back only when the user chooses QEN's version.
        if (onHost || (gone.count(platform::AsciiUpper(refDes.GetString())) != 0 &&
                       write.NotesForQuestion(members, refDes.GetString(), false)))
            continue;
        send(refDes.GetString(), true);
    }
    return firstFailure;
}

std::int32_t WriteRoomAttributes(ZubContext* context, WriteSession& write, QenRoom& room)
{
    const std::vector<Attr*> list = LocalAttributeList(*room.GetAttributes());
    MergeRoomAttributeDataInterfaceUpdater updater;
    MergeRoomAttributeDataInterface merge(context, write, &updater, &list, room.hostRoomId);
    merge.NameOwner(room.GetName().GetString());
    return merge.MergeToHostByLookup();
}

// Whether the user changed the room since QEN knew it on the host: its components or its
// attributes.
bool RoomChangedHere(const HostInventory& inventory, QenRoom& room)
{
    using List = HostInventory::List;
    const std::string name = room.GetName().GetString();
    std::set<std::string> local;
    for (const AString& refDes : *room.GetComponentList())
        local.insert(platform::AsciiUpper(refDes.GetString()));
    const std::vector<std::string> known = inventory.KnownNames(HostInventory::Owner::Named(List::RoomMember, name));
    return local != std::set<std::string>(known.begin(), known.end()) ||
           AttributesChangedHere(inventory, HostInventory::Owner::Named(List::RoomAttribute, name),
                                 *room.GetAttributes());
}

// The rooms of the design matched with the host's by name. A room the host does not list
// gets no host id, so that nothing is written into the host room that now has its old id.
class RoomMatch {
public:
    RoomMatch(ZubContext* context, RoomMgr& rooms) : context(context), rooms(rooms)
    {
        for (Room* room : rooms.GetRooms()) {
            if (auto* qenRoom = dynamic_cast<QenRoom*>(room))
                local.push_back(qenRoom);
        }
    }

    // Each room of the design gets the id of the host's room of its name. A room the first
    // walk does not list is looked for in a second (the host may have ended the first
    // early); one the second does not list either is gone from the host and keeps no id.
    // 0, else the status of the walk that failed, or kRunawayWalk past its bound.
    std::int32_t Match()
    {
        const auto unmatched = [&] {
            std::vector<std::string> names;
            for (QenRoom* room : local) {
                if (room->hostRoomId == kNoHostRoom)
                    names.push_back(room->GetName().GetString());
            }
            return names;
        };
        return WalkUntilKnownMet([&] { return Walk(); }, unmatched, [](const std::string&) {});
    }

    // A request about the room ended with `status`. 32225 (no such room) from a room the
    // host no longer lists, in two walks, means that another client deleted it since the
    // rooms were matched: it is met as a room gone before the write (0). Otherwise the
    // status stands.
    std::int32_t GoneSinceMatched(QenRoom& room, std::int32_t status)
    {
        if (status != ZubRoomNotFound || Match() != 0 || room.hostRoomId != kNoHostRoom)
            return status;
        return 0;
    }

    static constexpr std::int32_t kNoHostRoom = -1;
    ZubContext* context;
    RoomMgr& rooms;
    std::vector<QenRoom*> local;

private:
    std::int32_t Walk()
    {
        for (QenRoom* room : local)
            room->hostRoomId = kNoHostRoom;
        RoomRecord record;
        WriteWalkBound bound(kMaxWalkLength);
        std::int32_t status = TGetFirstRoom(context, &record);
        for (; status == 0; status = TGetNextRoom(context, &record)) {
            if (!bound.Step())
                return kRunawayWalk;
            // A host room of a name QEN cannot hold was left out by the load: it is never
            // written.
            const AString name(FieldText(record.name));
            if (!Room::IsValidRoomName(name))
                continue;
            if (auto* room = dynamic_cast<QenRoom*>(rooms.FindRoomByName(name)))
                room->hostRoomId = record.id;
        }
        return EndsWalk(HostWalk::kRooms, status) ? 0 : status;
    }
};

}  // namespace

// No request of the exchange makes a room: a room another client deleted on the host stays
// deleted, and the write names it with what it kept as the host has it, unasked.
std::int32_t WriteRooms(WriteSession& write)
{
    Design& document = write.Document();
    RoomMgr* rooms = document.GetRoomMgr();
    LayerMgr* layers = document.GetLayerMgr();
    Layer* roomLayer = layers != nullptr ? layers->GetLayerById(kRoomLayerId) : nullptr;
    // Rooms lie on the board layer; a design without it has no rooms to write.
    if (rooms == nullptr || roomLayer == nullptr || roomLayer->locator == nullptr)
        return 0;
    RoomMatch match(&GetHostContext(), *rooms);
    std::int32_t status = match.Match();
    for (QenRoom* room : match.local) {
        if (status != 0)
            break;
        // A room gone from the host while earlier rooms were written is matched no more.
        if (room->hostRoomId == RoomMatch::kNoHostRoom) {
            write.NoteRoomGoneFromHost(room->GetName().GetString(), RoomChangedHere(write.inventory, *room));
            continue;
        }
        status = WriteIncludedComponents(match.context, write, *room, match.local);
        if (status == 0)
            status = WriteRoomAttributes(match.context, write, *room);
        if (status != 0 && match.GoneSinceMatched(*room, status) == 0) {
            // What the host refused was a change of the room that is no longer there.
            write.TakeRefusal();
            write.NoteRoomGoneFromHost(room->GetName().GetString(), RoomChangedHere(write.inventory, *room));
            status = 0;
        }
    }
    return status;
}

}  // namespace hostlink
