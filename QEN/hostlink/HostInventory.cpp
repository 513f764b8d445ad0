/*
 * Records what the host is known to hold as sorted text keys, with packed forms of attributes and
 * components in maps beside them. TakeFromDesign empties the record and fills it again from the
 * design's managers through the Remember functions. A key is built from the list, the owner's
 * name, its ids, a text and the entry's name, in that order, so whatever belongs to one owner lies
 * side by side and can be read or erased by prefix. Names are put in ASCII capitals, so lookups
 * ignore case and names read back from keys are capitals.
 */
#include "QEN/hostlink/HostInventory.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeComponents.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenRoom.h"

#include "cmn/core/AString.h"
#include "cmn/core/Units.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "platform/AsciiCase.h"

#include <utility>
#include <vector>

namespace hostlink {

namespace {

std::string NameOf(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

std::string NameOf(SetObj& object)
{
    char name[NetMgr::kObjectNameSize] {};
    object.GetName(name, sizeof name, 0);
    return name;
}

void RememberAttributes(HostInventory& inventory, const HostInventory::Owner& owner, const AttrMgr& attributes)
{
    const bool designForm = owner.list == HostInventory::List::DesignAttribute;
    std::string ownerKey;
    for (const Attr* attr : attributes.Items()) {
        if (attr == nullptr)
            continue;
        // The owner's part of the key is built once, at the first attribute present, and reused
        // for the rest. It is never empty once built, so emptiness can mark it as not yet made.
        if (ownerKey.empty())
            ownerKey = HostInventory::OwnerKey(owner);
        MAttribute form;
        MergeAttributeDataInterface::FillFromAttr(*attr, designForm, &form);
        inventory.RememberWithForm(ownerKey, NameOf(*attr), form);
    }
}

// The owner is taken by value because its text is set to each layer's name in turn; the caller's
// owner stays as it was.
void RememberLayerRules(HostInventory& inventory, HostInventory::Owner owner, const LayerRulesMgr& rules)
{
    std::vector<CString> layers;
    rules.GetLayerNames(layers);
    for (const CString& layer : layers) {
        owner.text = layer.GetString();
        if (const AttrMgr* attributes = rules.GetLayerRules(layer.GetString()))
            RememberAttributes(inventory, owner, *attributes);
    }
}

using List = HostInventory::List;

void RememberNets(HostInventory& inventory, NetMgr& nets)
{
    // GetFirst and GetNext keep their position in the manager, so the nets are gathered before any
    // work is done on them and nothing in that work can disturb the walk.
    std::vector<Net*> list;
    for (SetObj* object = nets.GetFirst(); object != nullptr; object = nets.GetNext()) {
        if (auto* net = dynamic_cast<Net*>(object))
            list.push_back(net);
    }
    for (Net* net : list) {
        if (const AttrMgr* attributes = net->GetAttrMgr())
            RememberAttributes(inventory, {List::NetAttribute, net->id}, *attributes);
        if (const LayerRulesMgr* rules = net->GetLayerRules())
            RememberLayerRules(inventory, {List::NetLayerRule, net->id}, *rules);
    }
}

void RememberComponents(HostInventory& inventory, NetMgr& nets)
{
    std::unique_ptr<NetMgr::ObjectIterator> walk = nets.CreateObjectIterator();
    // Without an iterator the loop ends at once and no component is remembered.
    while (DrawObj* object = walk != nullptr ? walk->Next() : nullptr) {
        auto* instance = dynamic_cast<CompInstance*>(object);
        if (instance == nullptr)
            continue;
        const std::string refDes = instance->GetRefDes().GetString();
        // The reference designator goes into the owner's text, with both ids zero and the name
        // left empty; DescribeHostEntry reads it from there.
        RememberAttributes(inventory, {List::CompAttribute, 0, 0, refDes}, instance->GetAttributes());
        MComponent form;
        MergeComponentDataInterface::FillFromInstance(*instance, &form);
        // This stores the component's form only; it adds no key to the entries.
        inventory.RememberForm(refDes, form);
    }
}

void RememberNetClasses(HostInventory& inventory, NetClassMgr& classes, NetMgr* nets)
{
    std::vector<NetClass*> list;
    for (SetObj* object = classes.GetFirst(); object != nullptr; object = classes.GetNext()) {
        if (auto* netClass = dynamic_cast<NetClass*>(object))
            list.push_back(netClass);
    }
    for (NetClass* netClass : list) {
        const std::string name = NameOf(*netClass);
        // The class gets an entry of its own, so one without nets, attributes or rules is still
        // known.
        inventory.Remember({List::NetClass}, name);
        // Members are held by id and remembered by net name. Without a net manager none are
        // remembered, and an id that finds no net is skipped.
        for (int i = 0; nets != nullptr && i < netClass->GetNetCount(); ++i) {
            if (SetObj* net = nets->GetById(netClass->GetNetId(i)))
                inventory.Remember(HostInventory::Owner::Named(List::NetClassMember, name), NameOf(*net));
        }
        RememberAttributes(inventory, HostInventory::Owner::Named(List::NetClassAttribute, name), netClass->GetAttrs());
        RememberLayerRules(inventory, HostInventory::Owner::Named(List::NetClassLayerRule, name),
                           netClass->GetLayerRules());
    }
    for (int i = 0; i < classes.GetClassToClassCount(); ++i) {
        const ClassToClassRule& rule = classes.GetClassToClassAt(i);
        const std::string first = classes.GetNameStringById(static_cast<short>(rule.firstId)).GetString();
        const std::string second = classes.GetNameStringById(static_cast<short>(rule.secondId)).GetString();
        // The pair's name does not depend on which class the rule puts first, so both orders lead
        // to the same entries.
        const std::string pair = HostInventory::ClassPairName(first, second);
        inventory.Remember({List::ClassToClass}, pair);
        if (rule.attributes != nullptr)
            RememberAttributes(inventory, HostInventory::Owner::Named(List::ClassToClassAttribute, pair),
                               *rule.attributes);
        if (rule.layerRules != nullptr)
            RememberLayerRules(inventory, HostInventory::Owner::Named(List::ClassToClassLayerRule, pair),
                               *rule.layerRules);
    }
}

void RememberRooms(HostInventory& inventory, RoomMgr& rooms)
{
    for (Room* room : rooms.GetRooms()) {
        auto* qenRoom = dynamic_cast<QenRoom*>(room);
        if (qenRoom == nullptr)
            continue;
        const std::string name = qenRoom->GetName().GetString();
        // The room gets no entry of its own here: one with neither components nor attributes
        // leaves nothing behind.
        for (const AString& refDes : *qenRoom->GetComponentList())
            inventory.Remember(HostInventory::Owner::Named(List::RoomMember, name), refDes.GetString());
        RememberAttributes(inventory, HostInventory::Owner::Named(List::RoomAttribute, name),
                           *qenRoom->GetAttributes());
    }
}

}  // namespace

namespace {

// Writes the length before the part, so GND becomes 3:GND. A part may then hold colons or null
// characters, and the prefix for POWER (5:POWER) cannot match POWER2 (6:POWER2).
void AppendPart(std::string& key, const std::string& part)
{
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

// The parts of a key after its list: the owner's name, its ids, the text, the name.
std::vector<std::string> PartsOf(const std::string& key)
{
    std::vector<std::string> parts;
    // Starts at 1 to skip the list's character. After it, attribute Width of net 12 with a second
    // id of 0 reads 0:4:12:00:5:WIDTH, which gives an empty name, 12:0, an empty text and WIDTH.
    // The colon inside 12:0 is passed over because its length is known.
    for (std::size_t at = 1; at < key.size();) {
        const std::size_t colon = key.find(':', at);
        if (colon == std::string::npos)
            break;
        const std::size_t length = std::stoul(key.substr(at, colon - at));
        parts.push_back(key.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return parts;
}

}  // namespace

std::string HostInventory::OwnerPrefix(List list, const std::string& ownerName)
{
    // The list takes exactly one character, which PartsOf relies on, so list values must stay
    // distinct when cast to char.
    std::string key(1, static_cast<char>(list));
    AppendPart(key, platform::AsciiUpper(ownerName));
    return key;
}

std::string HostInventory::IdsPrefix(const Owner& owner)
{
    std::string key = OwnerPrefix(owner.list, owner.name);
    // Both ids form a single part, which keeps a full key at four parts.
    AppendPart(key, std::to_string(owner.id1) + ':' + std::to_string(owner.id2));
    return key;
}

std::string HostInventory::ListPrefix(const Owner& owner)
{
    std::string key = IdsPrefix(owner);
    AppendPart(key, platform::AsciiUpper(owner.text));
    return key;
}

std::string HostInventory::Key(const Owner& owner, const std::string& name)
{
    std::string key = ListPrefix(owner);
    AppendPart(key, platform::AsciiUpper(name));
    return key;
}

template <typename Visit>
void HostInventory::ForEachWithPrefix(const std::string& prefix, Visit visit) const
{
    // In sorted order the keys sharing a prefix follow one another from its lower bound, so the
    // first mismatch ends the walk. The visitor must not erase entries, as that could invalidate
    // the iterator.
    for (auto at = entries.lower_bound(prefix); at != entries.end() && at->compare(0, prefix.size(), prefix) == 0;
         ++at)
        visit(*at);
}

void HostInventory::ErasePrefix(const std::string& prefix)
{
    // The same range is cut from the entries and from the attribute forms, so that no form
    // outlives its entry.
    auto from = entries.lower_bound(prefix);
    auto to = from;
    while (to != entries.end() && to->compare(0, prefix.size(), prefix) == 0)
        ++to;
    entries.erase(from, to);
    auto formFrom = attributeForms.lower_bound(prefix);
    auto formTo = formFrom;
    while (formTo != attributeForms.end() && formTo->first.compare(0, prefix.size(), prefix) == 0)
        ++formTo;
    attributeForms.erase(formFrom, formTo);
}

void HostInventory::ForgetOwner(List list, const std::string& ownerName)
{
    // The prefix stops after the owner's name, so entries under all ids and texts of that owner
    // go, such as the rules of a class on each layer.
    ErasePrefix(OwnerPrefix(list, ownerName));
}

std::vector<std::string> HostInventory::KnownNames(const Owner& owner) const
{
    std::vector<std::string> names;
    // The last part of a full key is the entry's name. The order is that of the keys, where the
    // length is compared first as text: a name of 10 characters comes before one of 3.
    ForEachWithPrefix(ListPrefix(owner), [&](const std::string& key) { names.push_back(PartsOf(key).back()); });
    return names;
}

std::vector<std::string> HostInventory::KnownTexts(const Owner& owner) const
{
    std::vector<std::string> texts;
    ForEachWithPrefix(IdsPrefix(owner), [&](const std::string& key) {
        const std::vector<std::string> parts = PartsOf(key);
        // Keys with the same text are neighbours, so comparing with the last one taken is enough
        // to drop repeats: rules WIDTH and CLEARANCE on layer TOP give TOP once.
        if (parts.size() == 4 && (texts.empty() || texts.back() != parts[2]))
            texts.push_back(parts[2]);
    });
    return texts;
}

void HostInventory::ForgetList(const Owner& owner)
{
    ErasePrefix(ListPrefix(owner));
}

void HostInventory::ForgetNetClass(const std::string& name)
{
    Forget({List::NetClass}, name);
    ForgetNetClassContents(name);
    // The pairs that name the class, read from the entries of the class-to-class list.
    const std::string upper = platform::AsciiUpper(name);
    std::vector<std::string> pairs;
    for (const std::string& pair : KnownNames({List::ClassToClass})) {
        std::string first;
        std::string second;
        // Names read from keys are capitals, so the class name must be in capitals too before it
        // is compared.
        if (SplitClassPairName(pair, &first, &second) && (first == upper || second == upper))
            pairs.push_back(pair);
    }
    for (const std::string& pair : pairs)
        ForgetClassPair(pair);
}

void HostInventory::ForgetNetClassContents(const std::string& name)
{
    // The entry of the class itself stays; ForgetNetClass removes that as well.
    for (const List list : {List::NetClassMember, List::NetClassAttribute, List::NetClassLayerRule})
        ForgetOwner(list, name);
}

void HostInventory::ForgetClassPair(const std::string& pairName)
{
    Forget({List::ClassToClass}, pairName);
    ForgetClassPairContents(pairName);
}

// Takes the pair's attributes and layer rules but leaves the pair known. The name must have the
// form ClassPairName gives, since the order of the classes counts in the key.
void HostInventory::ForgetClassPairContents(const std::string& pairName)
{
    ForgetOwner(List::ClassToClassAttribute, pairName);
    ForgetOwner(List::ClassToClassLayerRule, pairName);
}

bool HostInventory::SplitClassPairName(const std::string& pairName, std::string* first, std::string* second)
{
    // Without the separator the outputs are left untouched.
    const std::size_t split = pairName.find('\0');
    if (split == std::string::npos)
        return false;
    *first = pairName.substr(0, split);
    *second = pairName.substr(split + 1);
    return true;
}

std::string HostInventory::ClassPairName(const std::string& first, const std::string& second)
{
    std::string a = platform::AsciiUpper(first);
    std::string b = platform::AsciiUpper(second);
    // Sorting makes the name the same for both orders: power with GND and GND with power both give
    // GND, a null character, POWER.
    if (b < a)
        std::swap(a, b);
    // The separator is added as a char; as a string literal it would count as empty and add
    // nothing.
    return a + '\0' + b;
}

void HostInventory::Remember(const Owner& owner, const std::string& name)
{
    // Remembering a known name again changes nothing, and no form is stored with it.
    entries.insert(Key(owner, name));
}

void HostInventory::Forget(const Owner& owner, const std::string& name)
{
    const std::string key = Key(owner, name);
    entries.erase(key);
    attributeForms.erase(key);
}

bool HostInventory::Knows(const Owner& owner, const std::string& name) const
{
    return entries.count(Key(owner, name)) != 0;
}

void HostInventory::Clear()
{
    entries.clear();
    attributeForms.clear();
    componentForms.clear();
}

void HostInventory::RememberForm(const Owner& owner, const std::string& name, const AttributeRecord& form)
{
    // Replaces an earlier form under the key but adds no entry, so Knows does not answer true
    // because of it.
    attributeForms.insert_or_assign(Key(owner, name), PackedRecord<AttributeRecord>(form));
}

void HostInventory::RememberForm(const std::string& refDes, const ComponentRecord& form)
{
    componentForms.insert_or_assign(Key({List::Component}, refDes), PackedRecord<ComponentRecord>(form));
}

void HostInventory::RememberWithForm(const std::string& ownerKey, const std::string& name, const AttributeRecord& form)
{
    // The owner key must equal what ListPrefix builds for the owner; otherwise Key would give
    // another key and Knows and FormOf would miss the entry.
    std::string key = ownerKey;
    AppendPart(key, platform::AsciiUpper(name));
    entries.insert(key);
    attributeForms.insert_or_assign(std::move(key), PackedRecord<AttributeRecord>(form));
}

bool HostInventory::FormOf(const Owner& owner, const std::string& name, AttributeRecord* form) const
{
    // When no form is held, the caller's record is left as it was.
    const auto found = attributeForms.find(Key(owner, name));
    if (found == attributeForms.end())
        return false;
    *form = found->second.Unpack();
    return true;
}

void HostInventory::TakeHostUnitCodes(const std::map<std::string, std::int32_t>& codes)
{
    for (const auto& [key, code] : codes) {
        const auto found = attributeForms.find(key);
        if (found == attributeForms.end())
            continue;
        AttributeRecord form = found->second.Unpack();
        // A code is taken only when it stands for the same unit as the one held, so the form
        // changes in how the unit is coded and not in its meaning. Keys without a form are
        // skipped.
        if (ZubUnitToUnit(code) != ZubUnitToUnit(form.valueType))
            continue;
        form.valueType = code;
        // Forms are held packed, so the changed record has to be packed again and put back.
        found->second = PackedRecord<AttributeRecord>(form);
    }
}

bool HostInventory::FormOf(const std::string& refDes, ComponentRecord* form) const
{
    const auto found = componentForms.find(Key({List::Component}, refDes));
    if (found == componentForms.end())
        return false;
    *form = found->second.Unpack();
    return true;
}

void HostInventory::TakeFromDesign(PlacementDesign& design)
{
    // Everything held before goes first, or objects no longer in the design would stay known.
    Clear();
    Design& document = design.GetDocument();
    if (const AttrMgr* attributes = document.GetAttrMgr())
        RememberAttributes(*this, {List::DesignAttribute}, *attributes);
    if (LayerMgr* layers = document.GetLayerMgr()) {
        // Gathered first for the same reason as the nets: First and Next keep their place in the
        // manager.
        std::vector<QenLayer*> list;
        for (Layer* layer = layers->First(); layer != nullptr; layer = layers->Next()) {
            if (auto* qenLayer = dynamic_cast<QenLayer*>(layer))
                list.push_back(qenLayer);
        }
        for (QenLayer* layer : list)
            RememberAttributes(*this, {List::LayerAttribute, layer->id}, layer->GetAttrs());
    }
    NetMgr* nets = document.GetNetMgr();
    if (nets != nullptr) {
        RememberNets(*this, *nets);
        RememberComponents(*this, *nets);
    }
    // The net manager may be null here; the classes are then remembered without their members.
    if (NetClassMgr* classes = document.GetNetClassMgr())
        RememberNetClasses(*this, *classes, nets);
    if (RoomMgr* rooms = document.GetRoomMgr())
        RememberRooms(*this, *rooms);
}

}  // namespace hostlink
