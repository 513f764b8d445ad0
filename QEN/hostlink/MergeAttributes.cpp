/*
 * Carries attributes and layer rules between the design and the host's lists on a write-back, and
 * tells whether either side has moved on since QEN last knew them. MergeAttributeDataInterface
 * supplies both sides of one merge: its local walk turns Attr objects into records, a subclass
 * binds its host walk to one list, and its May... methods decide which host entries may be
 * touched. The inventory of the WriteSession is the shared state, with the names and last known
 * forms of host entries. WriteOwnerRules adds the rules kept per layer. A host list has to be read
 * before anything is added to it, because that read collects the forms of entries gone from the
 * host.
 */
#include "QEN/hostlink/MergeAttributes.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostValues.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/MergeUpdaters.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/WriteBack.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/Units.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace hostlink {

namespace {

// IsLayerRuleName compares with the texts of six consecutive ids, 14554 to 14559, so the texts
// must stay adjacent in the resources and the count must follow any addition.
constexpr int kFirstLayerRuleName = 14554;
constexpr int kLayerRuleNameCount = 6;

// Two exchange unit codes that QEN reads as one unit are the same unit: a host code QEN
// has no unit of its own for (0 and the codes beyond the table all read as "no unit")
// stays as the host keeps it unless the attribute's unit was changed here.
bool SameUnit(std::int32_t a, std::int32_t b)
{
    return a == b || ZubUnitToUnit(a) == ZubUnitToUnit(b);
}

}  // namespace

// The unit in which HasPositiveLength reads a length text. Without a configuration the answer is
// 0.
int DisplayUnit()
{
    const ConfigMgr* config = GetConfigMgr();
    return config != nullptr ? config->displayUnit : 0;
}

// The one test of "alike" for merges, forms and change checks. Serial numbers and raw length words
// take no part, so a record from the host and one built by FillFromAttr can be compared directly.
bool ItemsDiffer(const MAttribute& a, const MAttribute& b)
{
    // The texts as the load reads them, not the host's bytes or length words: a host's
    // record the load read as QEN's is alike, whatever bytes it leaves after its texts.
    if (!SameUnit(a.valueType, b.valueType))
        return true;
    // Names go through AString, so its equality decides here; the three texts below are compared
    // as std::string, where a difference in case alone counts as a difference.
    if (AString(RecordText(a, kFieldName)) != AString(RecordText(b, kFieldName)))
        return true;
    return RecordText(a, kFieldValue) != RecordText(b, kFieldValue) ||
           RecordText(a, kFieldFormula) != RecordText(b, kFieldFormula) ||
           RecordText(a, kFieldAuxiliary) != RecordText(b, kFieldAuxiliary);
}

// The vector is the caller's own, but its pointers are those the manager's Items() gives: the
// attributes must outlive the merge that walks the list.
std::vector<Attr*> LocalAttributeList(const AttrMgr& attributes)
{
    return attributes.Items();
}

// Keeps the address of localList, not a copy, so the list must outlive the merge. The owner that
// inventory lookups use is filled in by the constructors of the subclasses that have keys.
MergeAttributeDataInterface::MergeAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                         Updater* updater,
                                                         const std::vector<Attr*>* localList)
    : MergeDataInterface(context, kFlags, updater), write(write), inventory(write.inventory), localList(localList)
{
}

// Resets the cursor, so the local side can be walked again from the start on the same object.
bool MergeAttributeDataInterface::GetFirstLocal(MAttribute* out)
{
    cursor = 0;
    return GetNextLocal(out);
}

// Fills `out` from the next attribute that is not null. At the end of the list, or when no list
// was given, it answers false and leaves `out` as it was.
bool MergeAttributeDataInterface::GetNextLocal(MAttribute* out)
{
    // The cursor moves on before the entry is checked, so a null entry is passed over instead of
    // being met again.
    while (localList != nullptr && cursor < localList->size()) {
        const Attr* attr = (*localList)[cursor++];
        if (GEN_CHECK(attr != nullptr)) {
            FillFromAttr(*attr, designForm, out);
            return true;
        }
    }
    return false;
}

// Turns an attribute into the record form that is both sent and compared. AsLoaded and
// AttributesChangedHere come through here too, so a change to the conversion affects what counts
// as changed as well as what is written.
void MergeAttributeDataInterface::FillFromAttr(const Attr& attr, bool designForm, MAttribute* out)
{
    *out = MAttribute();
    // A record made here has no host entry behind it yet; ModifyOnHost puts the host's number in
    // its place once the two are paired.
    out->serialNumber = -1;
    AString name;
    AString value;
    attr.GetNameString(&name);
    attr.GetValueString(&value);
    // Each length word comes from CopyField, so it agrees with the text put in the field, and
    // RecordText can later bound the text by it.
    out->nameLength = CopyField(out->name, name.GetString());
    out->valueLength = CopyField(out->value, value.GetString());
    out->valueType = UnitToZubUnit(attr.GetValueType());
    const AString& formula = attr.GetFormula();
    // A formula that only repeats the value is left out: value "10mil" with formula "10MIL" gives
    // a record with no formula. The design's own attributes keep theirs. Both sides of a
    // comparison must use the same designForm, or such an attribute would seem changed.
    if (designForm || GenStrCompareNoCase(formula.GetString(), value.GetString()) != 0)
        out->formulaLength = CopyField(out->formula, formula.GetString());
    out->auxiliaryLength = CopyField(out->auxiliaryText, attr.GetAuxiliaryText().GetString());
}

// Tells by name alone whether the record is one of the rules that hold a length. The texts are
// loaded on each call, so the names follow the resources.
bool MergeAttributeDataInterface::IsLayerRuleName(const MAttribute& record)
{
    const AString name(FieldText(record.name));
    for (int id = kFirstLayerRuleName; id < kFirstLayerRuleName + kLayerRuleNameCount; ++id) {
        if (name == AString(LoadedText(id)))
            return true;
    }
    return false;
}

// Decides whether a length rule has a value worth sending.
bool MergeAttributeDataInterface::HasPositiveLength(const MAttribute& record)
{
    // Starting at -1 makes a text for which ParseLength stores nothing count as no length. A
    // parsed 0 is refused as well, since only lengths above 0 pass.
    int length = -1;
    ParseLength(RecordText(record, kFieldValue).c_str(), &length, DisplayUnit());
    return length > 0;
}

// Sends hostItem, not localItem: the host's record is changed in place to hold QEN's unit and
// texts, while its name and serial number stay the host's. After a full modify the two records are
// alike by ItemsDiffer, which is the condition MatchedOnHost sets for remembering them.
std::int32_t MergeAttributeDataInterface::ModifyOnHost(MAttribute* hostItem, MAttribute* localItem)
{
    localItem->serialNumber = hostItem->serialNumber;
    // A length rule for which QEN has no positive length, such as an empty value or "0", must not
    // overwrite the host's. The host's record goes back as it came, and nothing is counted because
    // nothing changed.
    if (IsLayerRuleName(*localItem) && !HasPositiveLength(*localItem))
        return ModifyCall(hostItem);
    // The unit code is replaced only when QEN reads the two codes as different units, so a host
    // code that QEN has no unit for survives a change of the value.
    if (!SameUnit(hostItem->valueType, localItem->valueType))
        hostItem->valueType = localItem->valueType;
    // The texts go as QEN holds them, those alike too, each ended and with its length: the
    // host is not to take old bytes it left after a text, or a length word at odds with it,
    // for part of what QEN writes.
    hostItem->valueLength = CopyField(hostItem->value, RecordText(*localItem, kFieldValue));
    hostItem->formulaLength = CopyField(hostItem->formula, RecordText(*localItem, kFieldFormula));
    hostItem->auxiliaryLength = CopyField(hostItem->auxiliaryText, RecordText(*localItem, kFieldAuxiliary));
    const std::int32_t status = ModifyCall(hostItem);
    // Counts only a change the host accepted; on a failure the status goes back with the counts
    // untouched.
    if (status == 0)
        CountChange();
    return status;
}

// Component changes are counted under the component's text, the refDes its constructor put in the
// owner; changes in the other lists share the one count of rules.
void MergeAttributeDataInterface::CountChange()
{
    if (owner.list == HostInventory::List::CompAttribute)
        write.CountComponent(owner.text);
    else
        ++write.counts.rules;
}

// Reads the host's list into hostMap and compares it with the names the inventory knows for this
// owner. Names still missing when the walks are over are taken as deleted by another client: their
// forms move to goneFromHost, where MayAddOnHost and TakeGoneUnit look for them.
std::int32_t MergeAttributeDataInterface::ReadHostList()
{
    // The inventory keeps its names in capitals and compares them so.
    const auto lacking = [this] {
        // Host names are put in capitals before the lookup. Without that, a known "WIDTH" would
        // seem to be missing when the host lists "Width", and would be forgotten.
        std::set<std::string> listed;
        for (const auto& entry : hostMap)
            listed.insert(platform::AsciiUpper(entry.first.GetString()));
        std::vector<std::string> names;
        for (const std::string& name : inventory.KnownNames(owner)) {
            if (listed.count(name) == 0)
                names.push_back(name);
        }
        return names;
    };
    // The base class reports a complete read with the end status, while WalkUntilKnownMet works
    // with 0. The status is therefore turned to 0 inside the walk and back to the end status on
    // return.
    const std::int32_t end = WalkEndStatus(HostWalk::kItems);
    const std::int32_t status = WalkUntilKnownMet(
        [&] {
            // A repeated read starts from an empty map, so nothing of an attempt that ended early
            // is mixed with the next.
            hostMap.clear();
            const std::int32_t read = MergeDataInterface::ReadHostList();
            return read == end ? 0 : read;
        },
        lacking, [&](const std::string& name) { TakeGoneForm(inventory, owner, name, goneFromHost); });
    return status == 0 ? end : status;
}

// Wraps the status of a first or next call. An end or a failure passes through unread, because the
// record holds an entry only on status 0. The record must stay a reference: callers pass the call
// that fills it as an argument beside it, and a copy could be made before that call ran.
std::int32_t MergeAttributeDataInterface::CheckedHostRecord(WriteSession& write, const HostInventory::Owner& owner,
                                                            std::int32_t status, const AttributeRecord& record)
{
    if (status != 0)
        return status;
    // A text without an end cannot be compared or written back whole. The field is noted under its
    // owner and the status becomes kHostListsDisagree, which stops a walk as any nonzero status
    // does.
    const std::optional<UnendedField> unended = FindUnendedField(record);
    if (!unended)
        return 0;
    write.NoteUnendedText(owner, FieldText(record.name), *unended);
    return kHostListsDisagree;
}

// Takes the host's record through an Attr and back, so that it has gone through the same
// conversion as the local records, for example the dropping of a formula equal to its value. If no
// Attr comes of the record, the answer is an empty record, which is then what gets compared.
MAttribute MergeAttributeDataInterface::AsLoaded(const AttributeRecord& hostRecord, bool designForm)
{
    MAttribute form;
    std::unique_ptr<Attr> attr(AttrFromHostRecord(hostRecord));
    if (attr != nullptr)
        FillFromAttr(*attr, designForm, &form);
    return form;
}

// True when the host's record no longer matches the form QEN last knew. An entry without a known
// form answers false, as there is nothing to compare it with. FormOf must run first, since it
// fills the form that ItemsDiffer reads; callers use `form` only after the answer true.
bool MergeAttributeDataInterface::HostChanged(const HostInventory& inventory, const HostInventory::Owner& owner,
                                              const AttributeRecord& hostRecord, bool designForm, MAttribute* form)
{
    return inventory.FormOf(owner, FieldText(hostRecord.name), form) &&
           ItemsDiffer(AsLoaded(hostRecord, designForm), *form);
}

// Moves an entry from the inventory to `gone`. The form has to be read before Forget drops it. A
// name known without a form is forgotten and leaves nothing in `gone`, so KeepsGone raises no
// question about it.
void TakeGoneForm(HostInventory& inventory, const HostInventory::Owner& owner, const std::string& name,
                  GoneForms& gone)
{
    MAttribute form;
    if (inventory.FormOf(owner, name, &form))
        gone[platform::AsciiUpper(name)] = form;
    inventory.Forget(owner, name);
}

// Decides about an entry QEN holds and another client deleted: true leaves it deleted for now,
// false lets the caller add it again. An entry that is not in `gone` is simply new, and no
// question is noted for it.
bool KeepsGone(WriteSession& write, const HostInventory::Owner& owner, const MAttribute& local, const GoneForms& gone)
{
    HostInventory& inventory = write.inventory;
    const std::string name = FieldText(local.name);
    const auto found = gone.find(platform::AsciiUpper(name));
    // The last argument tells whether the entry was also changed here, measured against the form
    // known before the deletion and not against the host, which no longer has one.
    if (found == gone.end() || !write.NotesForQuestion(owner, name, ItemsDiffer(local, found->second)))
        return false;
    // TakeGoneForm had dropped the entry. Since it stays unwritten, its name and old form go back,
    // so the inventory again holds what QEN knew before this write.
    inventory.Remember(owner, name);
    inventory.RememberForm(owner, name, found->second);
    return true;
}

// Tells whether the design's attributes differ from what the host is known to hold, without any
// host call.
bool AttributesChangedHere(const HostInventory& inventory, const HostInventory::Owner& owner,
                           const AttrMgr& attributes)
{
    // Unequal counts already prove an addition or a deletion. Equal counts do not prove the
    // opposite: with A and B known and A and C held here, both counts are 2, and C is caught below
    // because it has no form.
    const std::vector<Attr*> items = attributes.Items();
    if (inventory.KnownNames(owner).size() != items.size())
        return true;
    // Must agree with the flag of the merge that wrote the forms, otherwise a design attribute
    // whose formula repeats its value would seem changed each time.
    const bool designForm = owner.list == HostInventory::List::DesignAttribute;
    return std::any_of(items.begin(), items.end(), [&](const Attr* attr) {
        MAttribute local;
        MAttribute form;
        MergeAttributeDataInterface::FillFromAttr(*attr, designForm, &local);
        return !inventory.FormOf(owner, FieldText(local.name), &form) || ItemsDiffer(local, form);
    });
}

// The same question for the rules per layer. Each layer with rules is compared on its own, and the
// count at the end finds the layers whose rules were all removed here.
bool LayerRulesChangedHere(const HostInventory& inventory, const HostInventory::Owner& owner,
                           const LayerRulesMgr& rules)
{
    std::vector<CString> layers;
    rules.GetLayerNames(layers);
    std::size_t withRules = 0;
    for (const CString& layer : layers) {
        const AttrMgr* attributes = rules.GetLayerRules(layer.GetString());
        // A layer with an empty rule set counts as one without rules, since the host has no
        // entries to match it.
        if (attributes == nullptr || attributes->GetCount() == 0)
            continue;
        ++withRules;
        // The layer's name completes the owner's key; the copy leaves the key given by the caller
        // as it is for the next layer.
        HostInventory::Owner onLayer = owner;
        onLayer.text = layer.GetString();
        if (AttributesChangedHere(inventory, onLayer, *attributes))
            return true;
    }
    // Reached when the rules of each layer here match. If the host is known to have rules on two
    // layers and only one has any here, the counts are 2 and 1, and the deletion shows.
    return inventory.KnownTexts(owner).size() != withRules;
}

// Lets a host entry that has no local counterpart be deleted only if QEN knew it. A name the
// inventory lacks was added by another client and stays.
bool MergeAttributeDataInterface::MayDeleteOnHost(const MAttribute& hostItem)
{
    const std::string name = FieldText(hostItem.name);
    if (!inventory.Knows(owner, name))
        return false;
    MAttribute form;
    // An entry the host still holds as known is deleted without a question. One that changed there
    // is put to NotesDeleteForQuestion, and true from it keeps the entry.
    return !HostChanged(inventory, owner, hostItem, designForm, &form) || !write.NotesDeleteForQuestion(owner, name);
}

// Compares three states: the known form, the host's record and the local one. With known value 5,
// host 5 and local 8, the modify goes ahead at once; with host 6, NotesForQuestion decides, and
// true from it holds the modify back.
bool MergeAttributeDataInterface::MayModifyOnHost(const MAttribute& hostItem, const MAttribute& localItem)
{
    const std::string name = FieldText(localItem.name);
    // An attribute QEN never knew on the host that the user added here too: another client
    // added it with another value.
    if (!inventory.Knows(owner, name))
        return !write.NotesForQuestion(owner, name, true);
    MAttribute form;
    // The last argument is false when only the host changed (known 5, host 6, local 5) and true
    // when both sides did. HostChanged has filled `form` by the time it is read here.
    return !HostChanged(inventory, owner, hostItem, designForm, &form) ||
           !write.NotesForQuestion(owner, name, ItemsDiffer(localItem, form));
}

// Relies on goneFromHost, which ReadHostList fills. If that had not run, an entry another client
// deleted would be added again without a question.
bool MergeAttributeDataInterface::MayAddOnHost(const MAttribute& localItem)
{
    return !KeepsGone(write, owner, localItem, goneFromHost);
}

// Runs just before an entry goes to the host again. FillFromAttr knows only QEN's own unit code,
// so the code the host used before the deletion is put back where QEN reads both as the same unit.
void MergeAttributeDataInterface::TakeGoneUnit(MAttribute* record) const
{
    const auto found = goneFromHost.find(platform::AsciiUpper(FieldText(record->name)));
    if (found != goneFromHost.end() && SameUnit(found->second.valueType, record->valueType))
        record->valueType = found->second.valueType;
}

void MergeAttributeDataInterface::MatchedOnHost(const MAttribute& hostItem, const MAttribute& localItem)
{
    // Alike, the host holds what QEN would write. A modify that sent the host's own value
    // back (a length rule QEN holds no length for) leaves the host as QEN last knew it.
    // It keeps the host's unit code where QEN reads that as its own unit.
    if (!ItemsDiffer(hostItem, localItem)) {
        // Only the unit code is taken from the host; the texts are the local ones, which
        // ItemsDiffer has just found alike. TakeGoneUnit can give this code back if the entry
        // later disappears from the host.
        MAttribute form = localItem;
        form.valueType = hostItem.valueType;
        inventory.Remember(owner, FieldText(localItem.name));
        inventory.RememberForm(owner, FieldText(localItem.name), form);
    }
}

// Updates the inventory after an add, so that later checks compare with this record and no longer
// treat the name as unknown.
void MergeAttributeDataInterface::AddedOnHost(const MAttribute& item)
{
    // The record as the host took it is what QEN knows the host to hold.
    const std::string name = FieldText(item.name);
    inventory.Remember(owner, name);
    inventory.RememberForm(owner, name, item);
    CountChange();
}

// Dropping the name matters for later reads: if it stayed known, ReadHostList would find it
// missing and take QEN's own deletion for another client's.
void MergeAttributeDataInterface::DeletedOnHost(const MAttribute& item)
{
    inventory.Forget(owner, FieldText(item.name));
    CountChange();
}

// The subclasses: the owner's keys before the record in every call but the next.

#define HOSTLINK_BIND(Name, First, Next, Delete, Add, Modify, ...)                               \
    std::int32_t Name::GetFirstHost(MAttribute* out)                                             \
    {                                                                                            \
        return CheckedHostRecord(write, owner, First(context, __VA_ARGS__ out), *out);           \
    }                                                                                            \
    std::int32_t Name::GetNextHost(MAttribute* out)                                              \
    {                                                                                            \
        return CheckedHostRecord(write, owner, Next(context, out), *out);                        \
    }                                                                                            \
    std::int32_t Name::DeleteOnHost(MAttribute* record) { return Delete(context, __VA_ARGS__ record); } \
    std::int32_t Name::AddOnHost(MAttribute* record)                                             \
    {                                                                                            \
        TakeGoneUnit(record);                                                                    \
        return Add(context, __VA_ARGS__ record);                                                 \
    }                                                                                            \
    std::int32_t Name::ModifyCall(MAttribute* record) { return Modify(context, __VA_ARGS__ record); }

MergeCompAttributeDataInterface::MergeCompAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                                 Updater* updater,
                                                                 const std::vector<Attr*>* localList,
                                                                 const char* refDes)
    : MergeAttributeDataInterface(context, write, updater, localList), text(refDes != nullptr ? refDes : "")
{
    // The inventory's key and the host calls use the same text. A null refDes becomes an empty
    // text, so c_str() always has a string to give.
    owner = {HostInventory::List::CompAttribute, 0, 0, text};
}
// The empty argument after the last comma is needed: the macro pastes the keys directly before the
// record, so "text.c_str()," becomes TGetFirstCompAttribute(context, text.c_str(), out). Without
// that comma the call would not compile.
HOSTLINK_BIND(MergeCompAttributeDataInterface, TGetFirstCompAttribute, TGetNextCompAttribute, TDeleteCompAttribute,
              TAddCompAttribute, TModifyCompAttribute, text.c_str(), )

MergeNetAttributeDataInterface::MergeNetAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                               Updater* updater,
                                                               const std::vector<Attr*>* localList,
                                                               std::int32_t netId)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(netId))
{
    // The owner keeps the id as it was given, signed; id1 is the same id as the unsigned value the
    // host calls take.
    owner = {HostInventory::List::NetAttribute, netId};
}
HOSTLINK_BIND(MergeNetAttributeDataInterface, TGetFirstNetAttribute, TGetNextNetAttribute, TDeleteNetAttribute,
              TAddNetAttribute, TModifyNetAttribute, id1, )

MergeNetLayerRulesDataInterface::MergeNetLayerRulesDataInterface(ZubContext* context, WriteSession& write,
                                                                 Updater* updater,
                                                                 const std::vector<Attr*>* localList,
                                                                 std::int32_t netId, const char* layerName)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(netId)),
      text(layerName != nullptr ? layerName : "")
{
    // The rules of each layer are a list of their own, so the layer's name is part of the key. The
    // 0 stands where a class pair has its second id.
    owner = {HostInventory::List::NetLayerRule, netId, 0, text};
}
HOSTLINK_BIND(MergeNetLayerRulesDataInterface, TGetFirstNetLayerRule, TGetNextNetLayerRule, TDeleteNetLayerRule,
              TAddNetLayerRule, TModifyNetLayerRule, id1, text.c_str(), )

MergeLayerAttributeDataInterface::MergeLayerAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                                   Updater* updater,
                                                                   const std::vector<Attr*>* localList,
                                                                   std::int32_t layerId)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(layerId))
{
    // Layer attributes have only the layer's id as key; the rules that nets and classes keep per
    // layer go by the layer's name instead.
    owner = {HostInventory::List::LayerAttribute, layerId};
}
HOSTLINK_BIND(MergeLayerAttributeDataInterface, TGetFirstLayerAttribute, TGetNextLayerAttribute,
              TDeleteLayerAttribute, TAddLayerAttribute, TModifyLayerAttribute, id1, )

MergeNetClassAttributeDataInterface::MergeNetClassAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                                         Updater* updater,
                                                                         const std::vector<Attr*>* localList,
                                                                         std::int32_t netClassId)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(netClassId))
{
    // This key by id stands unless OwnerCalls::Run replaces it through NameOwner before the merge.
    owner = {HostInventory::List::NetClassAttribute, netClassId};
}
HOSTLINK_BIND(MergeNetClassAttributeDataInterface, TGetFirstNetClassAttribute, TGetNextNetClassAttribute,
              TDeleteNetClassAttribute, TAddNetClassAttribute, TModifyNetClassAttribute, id1, )

MergeNetClassLayerRulesDataInterface::MergeNetClassLayerRulesDataInterface(ZubContext* context,
                                                                           WriteSession& write,
                                                                           Updater* updater,
                                                                           const std::vector<Attr*>* localList,
                                                                           std::int32_t netClassId,
                                                                           const char* layerName)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(netClassId)),
      text(layerName != nullptr ? layerName : "")
{
    // Class id and layer name together select the list, as in the host calls bound below.
    owner = {HostInventory::List::NetClassLayerRule, netClassId, 0, text};
}
HOSTLINK_BIND(MergeNetClassLayerRulesDataInterface, TGetFirstNetClassLayerRule, TGetNextNetClassLayerRule,
              TDeleteNetClassLayerRule, TAddNetClassLayerRule, TModifyNetClassLayerRule, id1, text.c_str(), )

MergeClassToClassAttributeDataInterface::MergeClassToClassAttributeDataInterface(
    ZubContext* context, WriteSession& write,
    Updater* updater, const std::vector<Attr*>* localList, std::int32_t firstId,
    std::int32_t secondId)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(firstId)),
      id2(static_cast<std::uint32_t>(secondId))
{
    // The two ids are kept in the order given, the same order in which id1 and id2 go to the host
    // calls.
    owner = {HostInventory::List::ClassToClassAttribute, firstId, secondId};
}
HOSTLINK_BIND(MergeClassToClassAttributeDataInterface, TGetFirstClassToClassAttribute,
              TGetNextClassToClassAttribute, TDeleteClassToClassAttribute, TAddClassToClassAttribute,
              TModifyClassToClassAttribute, id1, id2, )

MergeClassToClassLayerRuleDataInterface::MergeClassToClassLayerRuleDataInterface(
    ZubContext* context, WriteSession& write,
    Updater* updater, const std::vector<Attr*>* localList, std::int32_t firstId,
    std::int32_t secondId, const char* layerName)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(firstId)),
      id2(static_cast<std::uint32_t>(secondId)), text(layerName != nullptr ? layerName : "")
{
    // Both class ids and the layer's name are needed here: leaving out the name would mix the
    // rules of all layers of the pair under one key.
    owner = {HostInventory::List::ClassToClassLayerRule, firstId, secondId, text};
}
HOSTLINK_BIND(MergeClassToClassLayerRuleDataInterface, TGetFirstClassToClassLayerRule,
              TGetNextClassToClassLayerRule, TDeleteClassToClassLayerRule, TAddClassToClassLayerRule,
              TModifyClassToClassLayerRule, id1, id2, text.c_str(), )

MergeRoomAttributeDataInterface::MergeRoomAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                                 Updater* updater,
                                                                 const std::vector<Attr*>* localList,
                                                                 std::int32_t roomId)
    : MergeAttributeDataInterface(context, write, updater, localList), id1(static_cast<std::uint32_t>(roomId))
{
    // Rooms are keyed by id alone, and their records take the ordinary form, without a formula
    // that repeats the value.
    owner = {HostInventory::List::RoomAttribute, roomId};
}
HOSTLINK_BIND(MergeRoomAttributeDataInterface, TGetFirstRoomAttribute, TGetNextRoomAttribute,
              TDeleteRoomAttribute, TAddRoomAttribute, TModifyRoomAttribute, id1, )

MergeDesignAttributeDataInterface::MergeDesignAttributeDataInterface(ZubContext* context, WriteSession& write,
                                                                     Updater* updater,
                                                                     const std::vector<Attr*>* localList,
                                                                     std::nullptr_t)
    : MergeAttributeDataInterface(context, write, updater, localList)
{
    // Makes the local walk and AsLoaded keep a formula equal to its value. AttributesChangedHere
    // makes the same choice from the DesignAttribute list, and the two must stay in step.
    designForm = true;
}
// The design has no keys, so the variable argument is empty and the calls become First(context,
// out). The trailing comma still has to be there to supply that empty argument.
HOSTLINK_BIND(MergeDesignAttributeDataInterface, TGetFirstDesignAttribute, TGetNextDesignAttribute,
              TDeleteDesignAttribute, TAddDesignAttribute, TModifyDesignAttribute, )

#undef HOSTLINK_BIND

namespace {

// The host calls of one owner kind's per-layer rules, with the owner's keys bound.
struct OwnerCalls {
    WriteSession& write;
    HostInventory& inventory;
    // Selects the host calls in each switch below. A new kind needs a case in each of them, and in
    // RulesOwner and AttributesOwner too, where a kind without a branch would fall under the net
    // lists.
    RuleOwnerKind kind;
    std::uint32_t id1;
    // Goes to the host only for a class pair, but is part of the inventory key for each kind, so
    // owners with one id must pass the same value each time; WriteNets passes 0.
    std::uint32_t id2;
    // Held by reference, so the caller's string must outlive this object. Empty means the
    // inventory finds the owner by its ids, otherwise by this name.
    const std::string& ownerName;

    // One merge of the owner's, with the owner named to the inventory.
    template <typename Merge>
    std::int32_t Run(Merge&& merge) const
    {
        // The name must be set before the merge starts, because the merge looks up the inventory
        // under its owner from the first read on.
        if (!ownerName.empty())
            merge.NameOwner(ownerName);
        return merge.MergeToHostByLookup();
    }

    // The names of the layers the owner has rules on, in the host's order: 0 when the
    // walk ended as a walk ends, else its status, or kRunawayWalk past its bound.
    std::int32_t HostLayerNames(ZubContext* context, std::vector<std::string>& names) const
    {
        // Names are appended to `names`, so a caller that repeats the walk has to clear the list
        // first, as ReadHostLayerNames does.
        LayerRecord record;
        WriteWalkBound bound(kMaxLayerNameWalk);
        std::int32_t status = 0;
        switch (kind) {
        case RuleOwnerKind::Net: status = TGetFirstNetLayerRuleLayerName(context, id1, &record); break;
        case RuleOwnerKind::NetClass: status = TGetFirstNetClassLayerRuleLayerName(context, id1, &record); break;
        case RuleOwnerKind::ClassToClass:
            status = TGetFirstClassToClassLayerRuleLayerName(context, id1, id2, &record);
            break;
        }
        while (status == 0) {
            // A host that never sends an end status would otherwise keep the loop going; past the
            // bound the walk fails with kRunawayWalk, and the caller must not take the names as
            // complete.
            if (!bound.Step())
                return kRunawayWalk;
            names.push_back(FieldText(record.name));
            switch (kind) {
            case RuleOwnerKind::Net: status = TGetNextNetLayerRuleLayerName(context, &record); break;
            case RuleOwnerKind::NetClass: status = TGetNextNetClassLayerRuleLayerName(context, &record); break;
            case RuleOwnerKind::ClassToClass: status = TGetNextClassToClassLayerRuleLayerName(context, &record); break;
            }
        }
        return EndsWalk(HostWalk::kItems, status) ? 0 : status;
    }
    // Starts the walk of the rules on one layer. The status comes back raw, and callers pass it
    // through Checked before they use the record.
    std::int32_t FirstRule(ZubContext* context, const char* layer, MAttribute* record) const
    {
        switch (kind) {
        case RuleOwnerKind::Net: return TGetFirstNetLayerRule(context, id1, layer, record);
        case RuleOwnerKind::NetClass: return TGetFirstNetClassLayerRule(context, id1, layer, record);
        case RuleOwnerKind::ClassToClass: return TGetFirstClassToClassLayerRule(context, id1, id2, layer, record);
        }
        return ZubIllegalOperation;
    }
    // No id or layer goes with the next call, so it can only go on with the walk that FirstRule
    // began on this context.
    std::int32_t NextRule(ZubContext* context, MAttribute* record) const
    {
        switch (kind) {
        case RuleOwnerKind::Net: return TGetNextNetLayerRule(context, record);
        case RuleOwnerKind::NetClass: return TGetNextNetClassLayerRule(context, record);
        case RuleOwnerKind::ClassToClass: return TGetNextClassToClassLayerRule(context, record);
        }
        return ZubIllegalOperation;
    }
    // Takes the record as the walk delivered it, so the host gets its own entry back to identify
    // what to delete.
    std::int32_t DeleteRule(ZubContext* context, const char* layer, MAttribute* record) const
    {
        switch (kind) {
        case RuleOwnerKind::Net: return TDeleteNetLayerRule(context, id1, layer, record);
        case RuleOwnerKind::NetClass: return TDeleteNetClassLayerRule(context, id1, layer, record);
        case RuleOwnerKind::ClassToClass: return TDeleteClassToClassLayerRule(context, id1, id2, layer, record);
        }
        return ZubIllegalOperation;
    }
    std::int32_t AddRule(ZubContext* context, const char* layer, MAttribute* record) const
    {
        switch (kind) {
        case RuleOwnerKind::Net: return TAddNetLayerRule(context, id1, layer, record);
        case RuleOwnerKind::NetClass: return TAddNetClassLayerRule(context, id1, layer, record);
        case RuleOwnerKind::ClassToClass: return TAddClassToClassLayerRule(context, id1, id2, layer, record);
        }
        return ZubIllegalOperation;
    }
    // Runs the merge for the owner's attributes that belong to no layer. The merge object lives
    // only during Run, so `list` has to last no longer than this call.
    std::int32_t MergeAttributes(ZubContext* context, Updater* updater, const std::vector<Attr*>& list) const
    {
        switch (kind) {
        case RuleOwnerKind::Net:
            return Run(
                MergeNetAttributeDataInterface(context, write, updater, &list, static_cast<std::int32_t>(id1)));
        case RuleOwnerKind::NetClass:
            return Run(MergeNetClassAttributeDataInterface(context, write, updater, &list,
                                                           static_cast<std::int32_t>(id1)));
        case RuleOwnerKind::ClassToClass:
            return Run(MergeClassToClassAttributeDataInterface(context, write, updater, &list,
                                                               static_cast<std::int32_t>(id1),
                                                               static_cast<std::int32_t>(id2)));
        }
        return ZubIllegalOperation;
    }
    // The counterpart for the rules of one layer. The ids are turned back to signed because the
    // merge constructors take the form in which the inventory holds them.
    std::int32_t MergeLayer(ZubContext* context, Updater* updater, const std::vector<Attr*>& list,
                            const char* layer) const
    {
        const auto a = static_cast<std::int32_t>(id1);
        const auto b = static_cast<std::int32_t>(id2);
        switch (kind) {
        case RuleOwnerKind::Net:
            return Run(MergeNetLayerRulesDataInterface(context, write, updater, &list, a, layer));
        case RuleOwnerKind::NetClass:
            return Run(MergeNetClassLayerRulesDataInterface(context, write, updater, &list, a, layer));
        case RuleOwnerKind::ClassToClass:
            return Run(MergeClassToClassLayerRuleDataInterface(context, write, updater, &list, a, b, layer));
        }
        return ZubIllegalOperation;
    }
    // The host list of the owner's rules on one layer, as the inventory names it.
    HostInventory::Owner RulesOwner(const char* layer) const
    {
        // Must give the same key as the layer-rule merges of this kind, since forms remembered
        // under one are looked up under the other. With an empty layer it serves KnownTexts, which
        // lists the layers with known rules.
        HostInventory::List list = HostInventory::List::NetLayerRule;
        if (kind == RuleOwnerKind::NetClass)
            list = HostInventory::List::NetClassLayerRule;
        else if (kind == RuleOwnerKind::ClassToClass)
            list = HostInventory::List::ClassToClassLayerRule;
        // A named owner is found by its name even though ids are present; Run makes the same
        // choice for the merges.
        if (!ownerName.empty())
            return HostInventory::Owner::Named(list, ownerName, layer);
        return {list, static_cast<std::int32_t>(id1), static_cast<std::int32_t>(id2), layer};
    }
    // The host's attributes of the owner, as the inventory names them.
    HostInventory::Owner AttributesOwner() const
    {
        // Mirrors RulesOwner for the attributes that belong to no layer, and follows the same rule
        // of name before ids.
        HostInventory::List list = HostInventory::List::NetAttribute;
        if (kind == RuleOwnerKind::NetClass)
            list = HostInventory::List::NetClassAttribute;
        else if (kind == RuleOwnerKind::ClassToClass)
            list = HostInventory::List::ClassToClassAttribute;
        if (!ownerName.empty())
            return HostInventory::Owner::Named(list, ownerName);
        return {list, static_cast<std::int32_t>(id1), static_cast<std::int32_t>(id2)};
    }
    std::int32_t FirstAttribute(ZubContext* context, MAttribute* record) const
    {
        switch (kind) {
        case RuleOwnerKind::Net: return TGetFirstNetAttribute(context, id1, record);
        case RuleOwnerKind::NetClass: return TGetFirstNetClassAttribute(context, id1, record);
        case RuleOwnerKind::ClassToClass: return TGetFirstClassToClassAttribute(context, id1, id2, record);
        }
        return ZubIllegalOperation;
    }
    std::int32_t NextAttribute(ZubContext* context, MAttribute* record) const
    {
        switch (kind) {
        case RuleOwnerKind::Net: return TGetNextNetAttribute(context, record);
        case RuleOwnerKind::NetClass: return TGetNextNetClassAttribute(context, record);
        case RuleOwnerKind::ClassToClass: return TGetNextClassToClassAttribute(context, record);
        }
        return ZubIllegalOperation;
    }
    // A step of a walk of one of the owner's host lists (`owner` names it), its record
    // checked as the merges check theirs.
    std::int32_t Checked(const HostInventory::Owner& owner, std::int32_t status, const MAttribute& record) const
    {
        return MergeAttributeDataInterface::CheckedHostRecord(write, owner, status, record);
    }
    // Net classes count a layer as theirs only when it holds a rule.
    bool HasLocalRules(const AttrMgr* rules) const
    {
        // A net class with an empty rule set answers false, and WriteOwnerRules then deletes the
        // host's known rules on that layer. A net with an empty set answers true and goes through
        // a merge with an empty list.
        return rules != nullptr && (kind != RuleOwnerKind::NetClass || rules->GetCount() > 0);
    }
};

std::unique_ptr<MergeDialogUpdater> UpdaterFor(RuleOwnerKind kind)
{
    switch (kind) {
    case RuleOwnerKind::Net: return std::make_unique<MergeNetAttributeDataInterfaceUpdater>();
    case RuleOwnerKind::NetClass: return std::make_unique<MergeNetClassAttributeDataInterfaceUpdater>();
    case RuleOwnerKind::ClassToClass: return std::make_unique<MergeClassToClassAttributeDataInterfaceUpdater>();
    }
    return nullptr;
}

// Deletes every host rule of one layer that QEN read there; the others stay. The walk
// goes on from the deleted rule's successor; it is bounded, so a host that answers
// success and keeps the rule cannot hold the write-back. A walk that ends with a rule QEN
// knows still undeleted is made once more (the host may have ended the first early);
// what the second does not meet is gone from the host. 0 when the walk ended as a walk
// ends, else the status that ended it.
std::int32_t DeleteHostLayerRules(const OwnerCalls& calls, ZubContext* context, const char* layer)
{
    HostInventory& inventory = calls.inventory;
    const HostInventory::Owner owner = calls.RulesOwner(layer);
    // Nothing QEN knows on this layer means nothing it may delete, so the host is not even asked.
    if (inventory.KnownNames(owner).empty())
        return 0;
    // Rules the host changed since QEN read them stay unless the user chooses QEN's
    // version, which deletes them; in capitals, as the inventory names them.
    std::set<std::string> kept;
    const auto walk = [&]() -> std::int32_t {
        MAttribute record;
        WriteWalkBound bound(kMaxAttributeWalk);
        std::int32_t status = calls.Checked(owner, calls.FirstRule(context, layer, &record), record);
        while (status == 0) {
            if (!bound.Step())
                return kRunawayWalk;
            const std::string name = FieldText(record.name);
            // A rule that QEN never knew belongs to another client; the walk passes it and leaves
            // it in place.
            if (inventory.Knows(owner, name)) {
                MAttribute form;
                if (MergeAttributeDataInterface::HostChanged(inventory, owner, record, false, &form) &&
                    calls.write.NotesDeleteForQuestion(owner, name)) {
                    // Kept rules remain known to the inventory but are not missing. Without this
                    // set, `unmet` would list them, cause a needless second walk and then have
                    // them forgotten.
                    kept.insert(platform::AsciiUpper(name));
                } else {
                    // The inventory and the count change only after the host has accepted the
                    // deletion. A refusal ends the walk with its status, and the rule stays known.
                    if (const std::int32_t deleted = calls.DeleteRule(context, layer, &record); deleted != 0)
                        return deleted;
                    inventory.Forget(owner, name);
                    ++calls.write.counts.rules;
                }
            }
            status = calls.Checked(owner, calls.NextRule(context, &record), record);
        }
        return EndsWalk(HostWalk::kItems, status) ? 0 : status;
    };
    // Deleted rules have left the inventory by now, so what remains, less the kept ones, was not
    // met. With A and B known and only A met, B is left, and a second walk looks for it.
    const auto unmet = [&] {
        std::vector<std::string> names;
        for (const std::string& name : inventory.KnownNames(owner)) {
            if (kept.count(name) == 0)
                names.push_back(name);
        }
        return names;
    };
    return WalkUntilKnownMet(walk, unmet, [&](const std::string& name) { inventory.Forget(owner, name); });
}

// The forms of the rules of layers the host no longer names, by layer in capitals: another
// client deleted them.
using GoneRules = std::map<std::string, GoneForms>;

// The host's layer names of the owner's rules. A layer QEN knows rules on that the host
// does not name is asked for once more (the host may have ended the first walk early);
// the rules of a layer the second walk does not name either are gone from the host, and
// their forms are kept in `gone`.
std::int32_t ReadHostLayerNames(const OwnerCalls& calls, ZubContext* context, std::vector<std::string>& names,
                                GoneRules& gone)
{
    // The known layers that the last walk did not name. Case is ignored, because host and
    // inventory may spell the same layer differently.
    const auto unnamed = [&] {
        std::vector<std::string> layers;
        for (const std::string& known : calls.inventory.KnownTexts(calls.RulesOwner(""))) {
            if (std::none_of(names.begin(), names.end(), [&](const std::string& name) {
                    return GenStrCompareNoCase(name.c_str(), known.c_str()) == 0;
                }))
                layers.push_back(known);
        }
        return layers;
    };
    return WalkUntilKnownMet(
        [&] {
            // Cleared on each attempt, since HostLayerNames only appends and a second walk would
            // otherwise list layers twice.
            names.clear();
            return calls.HostLayerNames(context, names);
        },
        unnamed, [&](const std::string& layer) {
            const HostInventory::Owner owner = calls.RulesOwner(layer.c_str());
            // Keyed in capitals to match the lookup in WriteOwnerRules, which comes with the layer
            // name as the design spells it.
            GoneForms& forms = gone[platform::AsciiUpper(layer)];
            for (const std::string& name : calls.inventory.KnownNames(owner))
                TakeGoneForm(calls.inventory, owner, name, forms);
        });
}

// Whether one host list of the owner's differs from what QEN knows of it: an entry QEN
// does not know there, one whose record differs from its form, or one QEN knows that the
// host does not list. 0 when the walk ended as a walk ends, else its status, or
// kRunawayWalk past its bound.
template <typename First, typename Next>
std::int32_t HostListDiffers(const HostInventory& inventory, const HostInventory::Owner& owner, First first,
                             Next next, bool* differs)
{
    // Names in capitals, the form in which KnownNames gives them for the check after the walk.
    std::set<std::string> listed;
    MAttribute record;
    WriteWalkBound bound(kMaxAttributeWalk);
    std::int32_t status = first(&record);
    for (; status == 0; status = next(&record)) {
        if (!bound.Step())
            return kRunawayWalk;
        const std::string name = FieldText(record.name);
        MAttribute form;
        // HostChanged alone would miss a new entry, because it answers false where no form is
        // known; hence the separate test for unknown names. The flag is only ever set to true
        // here, so one flag can gather the result of several lists.
        if (!inventory.Knows(owner, name) ||
            MergeAttributeDataInterface::HostChanged(inventory, owner, record, false, &form))
            *differs = true;
        listed.insert(platform::AsciiUpper(name));
    }
    // This return has to come before the search for missing names: after a failed walk, entries
    // that were not reached would look deleted.
    if (!EndsWalk(HostWalk::kItems, status))
        return status;
    for (const std::string& known : inventory.KnownNames(owner)) {
        if (listed.count(known) == 0)
            *differs = true;
    }
    return 0;
}

}  // namespace

// Reads the owner's attributes and its rules on each layer and compares them with the inventory,
// changing neither side. `changed` counts only when the answer is 0: a second read that fails
// leaves the true of the first in place.
std::int32_t OwnerRulesChangedOnHost(WriteSession& write, RuleOwnerKind kind, std::int32_t id1, std::int32_t id2,
                                     const std::string& ownerName, bool* changed)
{
    ZubContext* context = &GetHostContext();
    HostInventory& inventory = write.inventory;
    const OwnerCalls calls {write, inventory, kind, static_cast<std::uint32_t>(id1), static_cast<std::uint32_t>(id2),
                            ownerName};
    const auto read = [&]() -> std::int32_t {
        bool differs = false;
        const HostInventory::Owner owner = calls.AttributesOwner();
        std::int32_t status = HostListDiffers(
            inventory, owner,
            [&](MAttribute* record) { return calls.Checked(owner, calls.FirstAttribute(context, record), *record); },
            [&](MAttribute* record) { return calls.Checked(owner, calls.NextAttribute(context, record), *record); },
            &differs);
        if (status != 0)
            return status;
        std::vector<std::string> layers;
        if ((status = calls.HostLayerNames(context, layers)) != 0)
            return status;
        // The layers the host names, in capitals. A known layer that is not among them had rules
        // that are gone, which no walk of the named layers could show.
        std::set<std::string> named;
        for (const std::string& layer : layers) {
            named.insert(platform::AsciiUpper(layer));
            const HostInventory::Owner rules = calls.RulesOwner(layer.c_str());
            status = HostListDiffers(
                inventory, rules,
                [&](MAttribute* record) {
                    return calls.Checked(rules, calls.FirstRule(context, layer.c_str(), record), *record);
                },
                [&](MAttribute* record) { return calls.Checked(rules, calls.NextRule(context, record), *record); },
                &differs);
            if (status != 0)
                return status;
        }
        for (const std::string& known : inventory.KnownTexts(calls.RulesOwner(""))) {
            if (named.count(platform::AsciiUpper(known)) == 0)
                differs = true;
        }
        *changed = differs;
        return 0;
    };
    // A host that ended a walk early seems to have changed the owner: what differs is read
    // once more.
    *changed = false;
    std::int32_t status = read();
    // A difference is believed only if it shows twice. If the first read stops early and misses
    // rule B but the second finds it unchanged, the answer is false, because the second read
    // overwrites the first.
    if (status == 0 && *changed)
        status = read();
    return status;
}

namespace {

// The host's layer list, read whole into `write` once an attempt: 0, else the status of
// the walk, or kRunawayWalk past its bound. A list read in part is not kept.
std::int32_t ReadHostLayerList(WriteSession& write)
{
    // Starts empty, so names from an earlier attempt that failed do not mix with this one.
    write.hostLayerNames.clear();
    ZubContext* context = &GetHostContext();
    LayerRecord record;
    WriteWalkBound bound(kMaxLayerNameWalk);
    std::int32_t status = TGetFirstLayer(context, &record);
    for (; status == 0; status = TGetNextLayer(context, &record)) {
        if (!bound.Step()) {
            // Leaves the loop with a status that does not end a layer walk, so the check below
            // clears the list and reports it like any other failure.
            status = kRunawayWalk;
            break;
        }
        const std::string hostName = FieldText(record.name);
        // The key in capitals finds the layer whatever the case, while the value keeps the host's
        // own spelling to be sent back.
        write.hostLayerNames.emplace(platform::AsciiUpper(hostName), hostName);
    }
    if (!EndsWalk(HostWalk::kLayers, status)) {
        write.hostLayerNames.clear();
        return status;
    }
    // Set only after a complete walk. A failed read leaves it unset, and the next HostLayerName
    // call tries again; once it is set, the list serves the rest of the write.
    write.hostLayerNamesRead = true;
    return 0;
}

// The name under which a layer's rules go to the host, into `hostName`: the layer's name
// as the host spells it in its layer list. QEN keeps the names of its rule sets in
// capitals (and some layers under names of its own); the host matches layer names without
// regard to case but keeps the text it is given, so a set sent under QEN's key would
// rename the layer in the host's rule list. A name the host's list lacks leaves the name
// of the design's layer of that name, else the name as QEN holds it. 0, else the status
// of the read of the host's list that failed: a list read in part cannot tell a layer it
// lacks from one it did not reach.
std::int32_t HostLayerName(WriteSession& write, const char* name, std::string* hostName)
{
    if (!write.hostLayerNamesRead) {
        if (const std::int32_t status = ReadHostLayerList(write); status != 0)
            return status;
    }
    // With "Top" in the host's list, a rule set that QEN holds as "TOP" is sent under "Top".
    if (const auto found = write.hostLayerNames.find(platform::AsciiUpper(name)); found != write.hostLayerNames.end()) {
        *hostName = found->second;
        return 0;
    }
    // With no layer manager, or with a layer that is not a QenLayer, the cast gives null and the
    // name goes out as QEN holds it.
    LayerMgr* layers = write.Document().GetLayerMgr();
    const auto* layer = dynamic_cast<const QenLayer*>(layers != nullptr ? layers->FindLayerByName(name) : nullptr);
    *hostName = layer != nullptr ? std::string(layer->GetLayerName().GetString()) : std::string(name);
    return 0;
}

}  // namespace

// Brings one owner's attributes and layer rules to the host: attributes first, then the layers the
// host names, then those that only the design has. The first nonzero status ends it, and nothing
// here takes back what was written up to that point.
std::int32_t WriteOwnerRules(WriteSession& write, RuleOwnerKind kind, std::int32_t id1, std::int32_t id2,
                             const std::string& ownerName, const AttrMgr& attributes,
                             const LayerRulesMgr& layerRules)
{
    ZubContext* context = &GetHostContext();
    HostInventory& inventory = write.inventory;
    const OwnerCalls calls {write, inventory, kind, static_cast<std::uint32_t>(id1), static_cast<std::uint32_t>(id2),
                            ownerName};
    const std::vector<Attr*> list = LocalAttributeList(attributes);
    std::vector<std::string> hostLayers;
    GoneRules goneRules;
    // The layer names come first because they decide for each layer between merge, deletion and
    // plain adding, and because this read fills goneRules, which the last loop consults.
    if (const std::int32_t status = ReadHostLayerNames(calls, context, hostLayers, goneRules); status != 0)
        return status;
    // One updater serves the attribute merge and the merges of all layers of this owner.
    std::unique_ptr<MergeDialogUpdater> updater = UpdaterFor(kind);
    if (const std::int32_t status = calls.MergeAttributes(context, updater.get(), list); status != 0)
        return status;

    std::vector<CString> localLayers;
    layerRules.GetLayerNames(localLayers);
    for (const std::string& layer : hostLayers) {
        const AttrMgr* rules = layerRules.GetLayerRules(layer.c_str());
        std::int32_t status = 0;
        // A layer with rules on both sides is merged entry by entry. One without local rules has
        // the host's known rules removed, while those of other clients stay.
        if (calls.HasLocalRules(rules))
            status = calls.MergeLayer(context, updater.get(), LocalAttributeList(*rules), layer.c_str());
        else
            status = DeleteHostLayerRules(calls, context, layer.c_str());
        if (status != 0)
            return status;
    }
    for (const CString& layer : localLayers) {
        const bool onHost = std::any_of(hostLayers.begin(), hostLayers.end(), [&](const std::string& name) {
            return GenStrCompareNoCase(name.c_str(), layer.GetString()) == 0;
        });
        // The loop above has already dealt with this layer; adding its rules here would send them
        // a second time.
        if (onHost)
            continue;
        const AttrMgr* rules = layerRules.GetLayerRules(layer.GetString());
        if (rules == nullptr)
            continue;
        const HostInventory::Owner owner = calls.RulesOwner(layer.GetString());
        // For a layer that had no deleted rules, the lookup creates an empty set, in which
        // KeepsGone finds nothing, so its rules are added without a question.
        const GoneForms& gone = goneRules[platform::AsciiUpper(layer.GetString())];
        std::string hostName;
        // The host gets its own spelling of the layer, while the inventory key above keeps the
        // design's name for it.
        if (const std::int32_t status = HostLayerName(write, layer.GetString(), &hostName); status != 0)
            return status;
        for (const Attr* rule : rules->Items()) {
            MAttribute record;
            MergeAttributeDataInterface::FillFromAttr(*rule, false, &record);
            const std::string name = FieldText(record.name);
            // A rule another client deleted since QEN read it is made again only when the
            // user chooses QEN's version.
            if (KeepsGone(write, owner, record, gone))
                continue;
            if (const std::int32_t status = calls.AddRule(context, hostName.c_str(), &record); status != 0)
                return status;
            // Remembered one rule at a time, right after the host accepts it: if a later rule
            // fails, the inventory still knows those already on the host.
            inventory.Remember(owner, name);
            inventory.RememberForm(owner, name, record);
            ++write.counts.rules;
        }
    }
    return 0;
}

// Merges with no updater. If the design has no attribute manager the list is empty, and the merge
// runs as for a design from which all attributes were removed.
std::int32_t WriteDesignAttributes(WriteSession& write)
{
    AttrMgr* attributes = write.Document().GetAttrMgr();
    const std::vector<Attr*> list = attributes != nullptr ? LocalAttributeList(*attributes) : std::vector<Attr*>();
    MergeDesignAttributeDataInterface merge(&GetHostContext(), write, nullptr, &list, nullptr);
    return merge.MergeToHostByLookup();
}

std::int32_t WriteLayerAttributes(WriteSession& write)
{
    // Layer attributes are written for a board only; for the other topic there is nothing to do,
    // which counts as success.
    if (!IsPcbTopic())
        return 0;
    LayerMgr* layers = write.Document().GetLayerMgr();
    if (!GEN_CHECK(layers != nullptr))
        return ZubIllegalOperation;
    // First and Next keep their place inside the manager, so the layers are gathered before any
    // merge begins and nothing a merge does can disturb the walk. Only signal layers are taken.
    std::vector<QenLayer*> signalLayers;
    for (Layer* layer = layers->First(); layer != nullptr; layer = layers->Next()) {
        auto* qenLayer = dynamic_cast<QenLayer*>(layer);
        if (qenLayer != nullptr && qenLayer->GetLayerType() == QenLayer::kSignal)
            signalLayers.push_back(qenLayer);
    }
    for (QenLayer* layer : signalLayers) {
        const std::vector<Attr*> list = LocalAttributeList(layer->GetAttrs());
        MergeLayerAttributeDataInterfaceUpdater updater;
        // The layer's id is the key for both the host and the inventory. The list and the updater
        // are made anew for each layer and outlive its merge.
        MergeLayerAttributeDataInterface merge(&GetHostContext(), write, &updater, &list, layer->id);
        if (const std::int32_t status = merge.MergeToHostByLookup(); status != 0)
            return status;
    }
    return 0;
}

std::int32_t WriteNets(WriteSession& write)
{
    NetMgr* netMgr = write.Document().GetNetMgr();
    if (!GEN_CHECK(netMgr != nullptr))
        return ZubIllegalOperation;
    // Gathered before the writes for the same reason as the layers: the place of GetFirst and
    // GetNext is kept in the manager.
    std::vector<Net*> nets;
    for (SetObj* object = netMgr->GetFirst(); object != nullptr; object = netMgr->GetNext()) {
        if (auto* net = dynamic_cast<Net*>(object))
            nets.push_back(net);
    }
    for (Net* net : nets) {
        // A net has no second id and passes no name, so the inventory finds it by its id alone.
        const std::int32_t status = WriteOwnerRules(write, RuleOwnerKind::Net, net->id, 0, std::string(),
                                                    *net->GetAttrMgr(), *net->GetLayerRules());
        if (status != 0)
            return status;
    }
    return 0;
}

std::int32_t WriteComponentAttributes(WriteSession& write)
{
    NetMgr* netMgr = write.Document().GetNetMgr();
    if (!GEN_CHECK(netMgr != nullptr))
        return ZubIllegalOperation;
    // If no iterator is given the list stays empty and the function succeeds without writing.
    // Objects that are not a CompInstance are passed over.
    std::vector<CompInstance*> instances;
    std::unique_ptr<NetMgr::ObjectIterator> walk = netMgr->CreateObjectIterator();
    while (DrawObj* object = walk != nullptr ? walk->Next() : nullptr) {
        if (auto* instance = dynamic_cast<CompInstance*>(object))
            instances.push_back(instance);
    }
    for (CompInstance* instance : instances) {
        const std::vector<Attr*> list = LocalAttributeList(instance->GetAttributes());
        MergeCompAttributeDataInterfaceUpdater updater;
        const AString refDes = instance->GetRefDes();
        // Components are keyed by refDes and not by an id, and CountChange counts their changes
        // under that same text.
        MergeCompAttributeDataInterface merge(&GetHostContext(), write, &updater, &list, refDes.GetString());
        if (const std::int32_t status = merge.MergeToHostByLookup(); status != 0)
            return status;
    }
    return 0;
}

}  // namespace hostlink
