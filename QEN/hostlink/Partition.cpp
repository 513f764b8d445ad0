/*
 * Groups components by reference designator into named partitions and mirrors each membership as
 * an attribute on the placed instance, whose value is the partition's display name. A partition
 * reaches instances through its design pointer, which PartitionMgr sets in Add and CopyTo passes
 * on; until then lookups find nothing and no attribute is written. The manager finds partitions by
 * upper-case name, and its removals and renames bring the members' attributes into line, mark the
 * design modified and restart the shared counter for generated names.
 */
#include "QEN/hostlink/Partition.h"

#include "QEN/hostlink/CompInstance.h"
#include "cmn/core/NameList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <climits>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

namespace {

// The running number of generated names. It starts at 1 and goes back to 1 after every
// removal and rename, so generated names reuse the lowest free number from there.
int g_nameCounter = 1;

AString UpperCase(const char* name)
{
    AString upper(name ? name : "");
    upper.MakeUpper();
    return upper;
}

}  // namespace

AString Partition::PartitionAttrName()
{
    return AString(CompInstance::kPartitionAttrNameId);
}

Partition::Partition(const char* name, short id) : SetObj(id)
{
    GEN_CHECK(name != nullptr);
    SetPartitionName(name ? name : "");
}

Partition::~Partition() = default;

// Keeps two forms of the name: "Power" is shown as given, while the set holds "POWER" for lookups.
// The result tells only whether the set accepted its form; the display name is replaced in either
// case.
bool Partition::SetPartitionName(const char* name)
{
    displayName = name ? name : "";
    return SetName(UpperCase(name).GetString());
}

bool Partition::HasComponent(const char* refDes) const
{
    if (!refDes)
        return false;
    for (const AString& member : members) {
        if (member.CompareNoCase(refDes) == 0)
            return true;
    }
    return false;
}

CompInstance* Partition::FindInstance(const char* refDes) const
{
    NetMgr* netMgr = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(netMgr != nullptr) || !refDes)
        return nullptr;
    DrawObj* found = netMgr->FindPlacedObject(refDes);
    // The lookup can return other kinds of drawing object, so the kind is tested before the cast.
    if (!found || found->kind != VaskoObj::kCompInstance)
        return nullptr;
    return static_cast<CompInstance*>(found);
}

void Partition::SetPartitionAttribute(CompInstance* instance, const AString& value)
{
    if (!instance)
        return;
    const AString name = PartitionAttrName();
    // An existing attribute is updated in place, and only when its value differs, so an instance
    // does not collect a second one.
    if (Attr* attr = instance->FindAttribute(name.GetString())) {
        AString current;
        attr->GetValueString(&current);
        if (current != value)
            attr->SetValue(value.GetString());
        return;
    }
    std::unique_ptr<Attr> attr(Attr::AttrWithStyle(0));
    if (!GEN_CHECK(attr != nullptr))
        return;
    attr->SetName(name.GetString());
    attr->SetValue(value.GetString());
    // The pointer is released only once the instance has accepted the attribute; a refused one is
    // freed here.
    if (GEN_CHECK(instance->AddAttribute(attr.get())))
        (void)attr.release();
}

bool Partition::RemovePartitionAttribute(CompInstance* instance)
{
    if (!instance)
        return false;
    Attr* attr = instance->FindAttribute(PartitionAttrName().GetString());
    if (!attr)
        return false;
    // Remove detaches the attribute and returns it, and the delete then frees it.
    delete instance->GetAttributes().Remove(attr);
    return true;
}

void Partition::AddMember(const char* refDes)
{
    if (!GEN_CHECK(refDes != nullptr && refDes[0] != '\0'))
        return;
    if (HasComponent(refDes))
        return;
    // Without an instance of that name the attribute step does nothing, but the name still becomes
    // a member.
    SetPartitionAttribute(FindInstance(refDes), displayName);
    members.emplace_back(refDes);
}

void Partition::AddMembers(const std::vector<AString>& refDesList)
{
    // The lower-case set replaces a scan of the members for each name. It also catches repeats
    // within the list: with member R1 and the list r1, C2, c2, only C2 is added.
    std::unordered_set<std::string> held;
    for (const AString& member : members)
        held.insert(platform::AsciiLower(member.GetString()));
    for (const AString& refDes : refDesList) {
        const char* text = refDes.GetString();
        if (!GEN_CHECK(text != nullptr && text[0] != '\0'))
            continue;
        if (!held.insert(platform::AsciiLower(text)).second)
            continue;
        SetPartitionAttribute(FindInstance(text), displayName);
        members.emplace_back(text);
    }
}

bool Partition::AddComponent(const char* refDes)
{
    AddMember(refDes);
    return true;
}

bool Partition::RemoveComponentFromPartition(const char* refDes)
{
    if (!GEN_CHECK(refDes != nullptr && refDes[0] != '\0'))
        return false;
    auto member = members.begin();
    while (member != members.end() && member->CompareNoCase(refDes) != 0)
        ++member;
    // Members match ignoring case, the design's table of instances exactly: the instance is
    // looked up under the name the member was added with.
    CompInstance* instance = FindInstance(member != members.end() ? member->GetString() : refDes);
    // A missing instance or attribute does not alter the result, which depends only on whether the
    // name was a member.
    if (GEN_CHECK(instance != nullptr))
        GEN_CHECK(RemovePartitionAttribute(instance));
    if (!GEN_CHECK(member != members.end()))
        return false;
    members.erase(member);
    return true;
}

void Partition::RemoveComponentsFromPartition(const std::vector<AString>& refDesList)
{
    // Each name takes the first member of its name still there, as a removal in turn would.
    std::vector<std::ptrdiff_t> places = FirstPlacesNoCase(members, refDesList);
    for (std::size_t i = 0; i < refDesList.size(); ++i) {
        const char* text = refDesList[i].GetString();
        if (!GEN_CHECK(text != nullptr && text[0] != '\0')) {
            // Clearing the place keeps RemovePlaces from erasing a member for a name that was
            // refused.
            places[i] = kNoPlace;
            continue;
        }
        const bool member = places[i] != kNoPlace;
        CompInstance* instance = FindInstance(member ? members[static_cast<std::size_t>(places[i])].GetString() : text);
        if (GEN_CHECK(instance != nullptr))
            GEN_CHECK(RemovePartitionAttribute(instance));
        GEN_CHECK(member);
    }
    // The places are indexes into the member list, so nothing may be erased before the loop has
    // handled the last name.
    RemovePlaces(members, places);
}

void Partition::SetMembers(const std::vector<AString>& refDesList)
{
    for (const AString& refDes : refDesList) {
        CompInstance* instance = FindInstance(refDes.GetString());
        if (GEN_CHECK(instance != nullptr))
            SetPartitionAttribute(instance, displayName);
    }
    // Given the partition's own list, the call only rewrites the attributes; there is nothing to
    // copy.
    if (&refDesList != &members)
        members = refDesList;
}

bool Partition::CopyTo(Partition* target) const
{
    if (!GEN_CHECK(target != nullptr))
        return false;
    // The set part's copy wants a target without a name; a partition always has one.
    target->FreeName();
    // SetMembers needs both the design, to find the instances, and the display name, which it
    // writes as the attribute value. Both must therefore be set on the target before it runs.
    target->design = design;
    const bool copied = SetObj::CopyTo(target);
    target->SetPartitionName(displayName.GetString());
    target->SetMembers(members);
    return copied;
}

PartitionMgr::PartitionMgr()
{
    InitDefault(true);
}

PartitionMgr::~PartitionMgr() = default;

void PartitionMgr::MarkDesignModified()
{
    if (design != nullptr)
        design->SetModified();
}

bool PartitionMgr::Add(SetObj* partition)
{
    // A partition the set refuses gets no design pointer and leaves the design unmarked.
    if (!SetMgr::Add(partition))
        return false;
    static_cast<Partition*>(partition)->design = design;
    MarkDesignModified();
    return true;
}

Partition* PartitionMgr::FindByName(const char* name)
{
    if (!name)
        return nullptr;
    return static_cast<Partition*>(SetMgr::FindByName(UpperCase(name).GetString()));
}

Partition* PartitionMgr::RemoveObject(Partition* partition)
{
    if (!GEN_CHECK(partition != nullptr))
        return nullptr;
    return RemoveById(partition->id);
}

// Takes the partition out of the set first, then strips the attribute from its members. The
// partition keeps its member list and design pointer, which the loop needs, and is handed to the
// caller.
Partition* PartitionMgr::RemoveById(short id)
{
    auto* partition = static_cast<Partition*>(SetMgr::RemoveById(id));
    if (!partition)
        return nullptr;
    for (const AString& member : partition->GetMembers()) {
        CompInstance* instance = partition->FindInstance(member.GetString());
        if (GEN_CHECK(instance != nullptr))
            GEN_CHECK(Partition::RemovePartitionAttribute(instance));
    }
    MarkDesignModified();
    g_nameCounter = 1;
    return partition;
}

bool PartitionMgr::Rename(const char* oldName, const char* newName)
{
    if (!GEN_CHECK(oldName != nullptr && newName != nullptr))
        return false;
    // The lookup ignores case, so a new name that differs from the old one only in case is refused
    // too.
    if (FindByName(newName))
        return false;
    // Callers name the partition as it is shown; the set keeps the name upper case.
    Partition* partition = FindByName(oldName);
    if (!GEN_CHECK(partition != nullptr))
        return false;
    // The set's own RemoveById and Add are called here; the manager's versions would strip the
    // members' attributes and mark the design even for a rename that fails.
    SetMgr::RemoveById(partition->id);
    const bool renamed = partition->SetPartitionName(newName);
    if (!SetMgr::Add(partition)) {
        // The id is still free, so only a refused name can fail here: keep the old one.
        partition->SetPartitionName(oldName);
        // If the set refuses the partition under its old name as well, nothing holds it any more,
        // so it is freed.
        if (!GEN_CHECK(SetMgr::Add(partition)))
            delete partition;
        return false;
    }
    if (!renamed)
        return false;
    // The attributes carry the display name, so each member's value has to follow the rename.
    const AString value = partition->GetPartitionName();
    for (const AString& member : partition->GetMembers()) {
        CompInstance* instance = partition->FindInstance(member.GetString());
        if (!GEN_CHECK(instance != nullptr))
            continue;
        Attr* attr = instance->FindAttribute(Partition::PartitionAttrName().GetString());
        if (GEN_CHECK(attr != nullptr))
            attr->SetValue(value.GetString());
    }
    MarkDesignModified();
    g_nameCounter = 1;
    return true;
}

// Tries numbers upward from the counter until a name is free. With Partition1 and Partition2
// present and the counter at 1, it gives Partition3 and leaves the counter at 3. The number is not
// used up, so a second call before the partition is added gives the same name.
AString* PartitionMgr::MakeUniqueName(AString* out)
{
    if (!GEN_CHECK(out != nullptr))
        return out;
    for (;;) {
        out->Format("Partition%d", g_nameCounter);
        GEN_CHECK(out->GetLength() <= Partition::kMaxGeneratedNameLength);
        if (!FindByName(out->GetString()))
            return out;
        // Stops at INT_MAX, where the increment would overflow.
        if (!GEN_CHECK(g_nameCounter < INT_MAX))
            return out;
        ++g_nameCounter;
    }
}

int PartitionMgr::GetNameCounter()
{
    return g_nameCounter;
}

void PartitionMgr::ResetNameCounter()
{
    g_nameCounter = 1;
}
