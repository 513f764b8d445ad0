/*
 * Answers rule lookups from the narrowest scope outwards: a net falls back to its class, a class,
 * component or room to the layer, and a layer to the design. Rules are attributes whose texts are
 * read at each lookup, and the scope that succeeds writes the description. A second part caches
 * the largest clearance of nets, classes, class pairs and layers; it is negative until first
 * computed, and the added, removed and changed calls keep it current. A net's class comes from an
 * index that is rebuilt when memberships change.
 */
#include "QEN/hostlink/QenRulesMgr.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/VaskoLayerIterator.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <climits>
#include <memory>

namespace {

// Scope words of the descriptions.
constexpr int kDesignWord = 21190;
constexpr int kLayerWord = 21191;
constexpr int kRoomWord = 21192;
constexpr int kComponentWord = 21193;
constexpr int kNetClassWord = 21194;
constexpr int kNetWord = 21195;

// Texts a truth value may take, compared ignoring case.
constexpr int kTrueWords[] = {2047, 2168};
constexpr int kFalseWords[] = {2048, 2169};

// Names of nets, net classes and component instances are shown with at most this many
// characters.
constexpr int kNameBufferLength = 32;

// The rule's value text at a scope; false when the scope does not carry the rule.
bool FindValue(const AttrMgr& attrs, int ruleId, AString* text)
{
    const Attr* attr = attrs.FindByNameId(ruleId);
    if (!attr)
        return false;
    attr->GetValueString(text);
    return true;
}

// A length with the unit argument as the default unit of a bare number.
bool ParseRuleLength(const AString& text, int unit, int& out)
{
    const int defaultUnit = unit == QenRulesMgr::kDisplayUnit ? GetDisplayUnit() : unit;
    // The result goes through a local value so that a failed parse leaves out as it was for the
    // next scope to fill.
    int value = 0;
    if (text.IsEmpty() || !ParseLength(text.GetString(), &value, defaultUnit))
        return false;
    out = value;
    return true;
}

bool MatchesAnyWord(const AString& text, const int (&words)[2], const char* digit)
{
    for (int id : words) {
        if (GenStrCompareNoCase(text.GetString(), AString(id).GetString()) == 0)
            return true;
    }
    return GenStrCompareNoCase(text.GetString(), digit) == 0;
}

// A set member by id; null for an id outside the manager's range or of no member.
SetObj* MemberById(SetMgr& members, int id)
{
    // Ids start at 0 or 1 depending on the manager, and the slot count is an exclusive upper
    // bound. The SHRT_MAX test keeps the cast from wrapping: in a manager with enough slots, 65537
    // would become 1 and find an unrelated member.
    const int lowest = members.HasZeroBasedIds() ? 0 : 1;
    if (id < lowest || id >= members.GetSlotCount() || id > SHRT_MAX)
        return nullptr;
    return members.GetById(static_cast<short>(id));
}

AString NameOf(VaskoObj& obj)
{
    // The buffer starts zeroed, so an object that writes no name gives an empty string.
    char name[kNameBufferLength] = {};
    obj.GetName(name, kNameBufferLength, 0);
    return AString(name);
}

// Builds text of the form scope{name}.rule=value. The value is the attribute's text as written,
// not the parsed number. A null description means that the caller wants none.
void Describe(AString* description, int scopeWord, const AString& name, int ruleId, const AString& value)
{
    if (!description)
        return;
    *description = AString(scopeWord) + "{" + name + "}." + AString(ruleId) + "=" + value;
}

}  // namespace

QenRulesMgr::QenRulesMgr(DesignContext& owner) : design(owner) {}

QenRulesMgr::~QenRulesMgr() = default;

void QenRulesMgr::Recalculate()
{
    // Only the clearance maximum needs this: rule texts are read at each lookup, and the class
    // index checks itself before use.
    RecomputeMaxClearance();
}

// Lookups.

bool QenRulesMgr::GetDesignRule(int ruleId, int& out, int unit, AString* description)
{
    // The design is the last scope tried, so false from here ends the narrower lookups as not
    // found.
    if (unit == kRefusedUnit)
        return false;
    AttrMgr* attrs = design.GetAttrMgr();
    AString text;
    if (!GEN_CHECK(attrs) || !FindValue(*attrs, ruleId, &text) || text.IsEmpty())
        return false;
    // With this unit the text is a layer's name and the result is that layer's id. A name that
    // matches no layer counts as no rule here, unlike in GetComponentRule.
    if (unit == kLayerNameUnit) {
        LayerMgr* layers = design.GetLayerMgr();
        const Layer* layer = GEN_CHECK(layers) ? layers->FindLayerByName(text.GetString()) : nullptr;
        if (!layer)
            return false;
        out = layer->id;
    } else if (!ParseRuleLength(text, unit, out))
        return false;
    if (description)
        *description = AString(kDesignWord) + "." + AString(ruleId) + "=" + text;
    return true;
}

bool QenRulesMgr::GetLayerRule(int ruleId, int layerId, int& out, int unit, AString* description)
{
    // The layer's own value wins. The design is asked when the layer has no such rule or its text
    // does not parse as a length.
    return FindLayerRule(ruleId, layerId, out, unit, description) || GetDesignRule(ruleId, out, unit, description);
}

bool QenRulesMgr::FindLayerRule(int ruleId, int layerId, int& out, int unit, AString* description)
{
    LayerMgr* layers = design.GetLayerMgr();
    // The cast gives null both for a missing layer and for one of another class; either is
    // reported and treated as a layer without the rule.
    auto* layer = dynamic_cast<QenLayer*>(layers ? layers->GetLayerById(layerId) : nullptr);
    AString text;
    if (!GEN_CHECK(layer) || !FindValue(layer->GetAttrs(), ruleId, &text) || !ParseRuleLength(text, unit, out))
        return false;
    if (description) {
        GEN_CHECK(!layer->GetLayerName().IsEmpty());
        Describe(description, kLayerWord, layer->GetLayerName(), ruleId, text);
    }
    return true;
}

bool QenRulesMgr::LayerOrDesignRule(int ruleId, int layerId, int& out, int unit, AString* description)
{
    // Layer id 0 stands for no particular layer, so the search goes straight to the design.
    if (layerId != 0)
        return GetLayerRule(ruleId, layerId, out, unit, description);
    return GetDesignRule(ruleId, out, unit, description);
}

bool QenRulesMgr::GetNetClassRule(int ruleId, int classId, int layerId, int& out, int unit, AString* description)
{
    NetClassMgr* classes = design.GetNetClassMgr();
    auto* netClass = static_cast<NetClass*>(classes ? MemberById(*classes, classId) : nullptr);
    AString text;
    // A class that does not exist is reported and then treated like one without the rule, so the
    // caller can still get the layer's or the design's value.
    if (GEN_CHECK(netClass) && unit != kRefusedUnit && FindValue(netClass->GetAttrs(), ruleId, &text) &&
        ParseRuleLength(text, unit, out)) {
        Describe(description, kNetClassWord, NameOf(*netClass), ruleId, text);
        return true;
    }
    return LayerOrDesignRule(ruleId, layerId, out, unit, description);
}

bool QenRulesMgr::GetNetRule(int ruleId, int netId, int layerId, int& out, int unit, AString* description)
{
    NetMgr* nets = design.GetNetMgr();
    Net* net = static_cast<Net*>(nets ? MemberById(*nets, netId) : nullptr);
    AString text;
    if (GEN_CHECK(net) && unit != kRefusedUnit && FindValue(*net->GetAttrMgr(), ruleId, &text)) {
        bool found = true;
        // For this rule out becomes 1 or 0 instead of a length. A text that matches neither leaves
        // out untouched while the result is still true, so the caller must set it to a default
        // beforehand.
        if (ruleId == kSpanningTreeRule) {
            // A truth value; a text that is neither true nor false still counts as given.
            if (MatchesAnyWord(text, kTrueWords, "1"))
                out = 1;
            else if (MatchesAnyWord(text, kFalseWords, "0"))
                out = 0;
        } else
            found = ParseRuleLength(text, unit, out);
        if (found) {
            Describe(description, kNetWord, NameOf(*net), ruleId, text);
            return true;
        }
    }
    // Only the lowest-numbered class is asked. For a net in classes 3 and 7, a rule held by class
    // 7 alone is not seen, and the search goes on from class 3 to the layer or the design.
    if (const int classId = LowestClassOf(netId); classId != 0)
        return GetNetClassRule(ruleId, classId, layerId, out, unit, description);
    return LayerOrDesignRule(ruleId, layerId, out, unit, description);
}

bool QenRulesMgr::GetComponentRule(int ruleId, CompInstance* instance, int layerId, int& out, int unit,
                                   AString* description)
{
    AString text;
    // An empty text counts as no rule. Without this test an empty layer name could be answered
    // with layer 0 as found, which would hide the design's value.
    if (GEN_CHECK(instance) && FindValue(instance->GetAttributes(), ruleId, &text) && !text.IsEmpty()) {
        bool found = true;
        if (unit == kLayerNameUnit) {
            // A layer that does not exist gives layer 0, which still counts as found.
            LayerMgr* layers = design.GetLayerMgr();
            const Layer* layer = GEN_CHECK(layers) ? layers->FindLayerByName(text.GetString()) : nullptr;
            out = layer ? layer->id : 0;
        } else
            found = ParseRuleLength(text, unit, out);
        if (found) {
            Describe(description, kComponentWord, NameOf(*instance), ruleId, text);
            return true;
        }
    }
    return LayerOrDesignRule(ruleId, layerId, out, unit, description);
}

bool QenRulesMgr::GetRoomRule(int ruleId, Room* room, int layerId, int& out, int unit, AString* description)
{
    AString text;
    // The room's text is read as a length; one that does not parse sends the search on, just as a
    // missing rule does.
    if (GEN_CHECK(room) && FindValue(*room->GetAttributes(), ruleId, &text) && !text.IsEmpty() &&
        ParseRuleLength(text, unit, out)) {
        Describe(description, kRoomWord, room->GetName(), ruleId, text);
        return true;
    }
    return LayerOrDesignRule(ruleId, layerId, out, unit, description);
}

int QenRulesMgr::LowestClassOf(int netId)
{
    NetClassMgr* classes = design.GetNetClassMgr();
    if (!classes)
        return 0;
    // The index is rebuilt when the manager is a different one, the membership generation has
    // moved or the number of classes has changed. Otherwise a lookup is a single search instead of
    // a walk through the nets of every class. The generation belongs to NetClass as a whole, not
    // to this manager.
    if (classIndexOwner != classes || classIndexGeneration != NetClass::GetMembershipGeneration() ||
        classIndexCount != classes->GetCount()) {
        classOfNet.clear();
        // Classes in ascending id order: the first class to claim a net keeps it.
        const int slots = classes->GetSlotCount();
        for (int id = classes->HasZeroBasedIds() ? 0 : 1; id < slots; ++id) {
            const auto* netClass = static_cast<const NetClass*>(MemberById(*classes, id));
            if (!netClass)
                continue;
            // Since emplace leaves an existing entry alone, a net in classes 3 and 7 is entered
            // with 3 and stays so when the walk reaches 7.
            for (int i = 0; i < netClass->GetNetCount(); ++i)
                classOfNet.emplace(netClass->GetNetId(i), netClass->id);
        }
        // These three values describe the state the index was built from and must be stored with
        // each rebuild, or the test above would compare against an older state.
        classIndexOwner = classes;
        classIndexGeneration = NetClass::GetMembershipGeneration();
        classIndexCount = classes->GetCount();
    }
    const auto found = classOfNet.find(netId);
    return found == classOfNet.end() ? 0 : found->second;
}

// The clearance maximum.

bool QenRulesMgr::IsClearanceRule(const Attr* attr)
{
    // A user-defined attribute is ruled out first, even if its name id lies among the clearance
    // rules. The layer clearances are one run of ids with both ends included, so a new one must
    // fall inside that run to be counted.
    if (!attr || attr->IsUserDefined())
        return false;
    return attr->HasNameId(kDesignClearanceRule) ||
           (attr->nameId >= kFirstLayerClearanceRule && attr->nameId <= kLastLayerClearanceRule);
}

int QenRulesMgr::ClearanceValueOf(const Attr* attr)
{
    AString text;
    if (!attr || !attr->GetValueString(&text))
        return 0;
    int value = 0;
    // A text that does not parse, a zero and a negative length all give 0, which can neither raise
    // a computed maximum nor cause a recomputation when the rule is removed.
    return ParseRuleLength(text, kDisplayUnit, value) && value > 0 ? value : 0;
}

void QenRulesMgr::RaiseMaxClearance(const AttrMgr& attrs)
{
    for (const Attr* attr : attrs.Items()) {
        if (!IsClearanceRule(attr))
            continue;
        if (const int value = ClearanceValueOf(attr); value > maxClearance)
            maxClearance = value;
    }
}

void QenRulesMgr::RecomputeMaxClearance()
{
    // Starting at 0 and not at a negative value marks the maximum as computed even when the design
    // has no clearance at all.
    maxClearance = 0;
    if (NetMgr* nets = design.GetNetMgr()) {
        const int slots = nets->GetSlotCount();
        for (int id = nets->HasZeroBasedIds() ? 0 : 1; id < slots; ++id) {
            if (auto* net = static_cast<Net*>(MemberById(*nets, id)))
                RaiseMaxClearance(*net->GetAttrMgr());
        }
    }
    if (NetClassMgr* classes = design.GetNetClassMgr()) {
        for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
            const ClassToClassRule& pair = classes->GetClassToClassAt(i);
            // A pair counts only while both of its classes exist, so rules left behind for a
            // deleted class do not raise the maximum.
            if (pair.attributes && MemberById(*classes, pair.firstId) && MemberById(*classes, pair.secondId))
                RaiseMaxClearance(*pair.attributes);
        }
        const int slots = classes->GetSlotCount();
        for (int id = classes->HasZeroBasedIds() ? 0 : 1; id < slots; ++id) {
            if (auto* netClass = static_cast<NetClass*>(MemberById(*classes, id)))
                RaiseMaxClearance(netClass->GetAttrs());
        }
    }
    if (LayerMgr* layers = design.GetLayerMgr()) {
        const std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
        void* item = nullptr;
        for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
            // The iterator hands out untyped pointers, so the item must become a Layer before the
            // dynamic cast can test its class.
            const auto* layer = dynamic_cast<const QenLayer*>(static_cast<Layer*>(item));
            if (!layer || (layer->GetLayerType() != QenLayer::kSignal && layer->GetLayerType() != QenLayer::kPlane))
                continue;
            // Layer rules are numbered from 1, with kRuleCount included. Their values arrive as
            // numbers and need no parsing.
            for (int k = 1; k <= QenLayer::kRuleCount; ++k) {
                if (const int value = layer->GetLayerRuleK(k); value > maxClearance)
                    maxClearance = value;
            }
        }
    }
}

// A maximum not yet computed stays so: raising it now would hide the larger values that
// the first computation is still to find.
void QenRulesMgr::ClearanceRuleAdded(const Attr* attr)
{
    if (!GEN_CHECK(attr) || maxClearance < 0 || !IsClearanceRule(attr))
        return;
    // An added rule can only raise the maximum, so one comparison is enough.
    if (const int value = ClearanceValueOf(attr); value > maxClearance)
        maxClearance = value;
}

void QenRulesMgr::ClearanceRuleRemoved(const Attr* attr)
{
    if (!GEN_CHECK(attr) || !IsClearanceRule(attr))
        return;
    const int value = ClearanceValueOf(attr);
    // Only removing the largest value can lower the maximum: with a maximum of 12, removing an 8
    // changes nothing. Another rule may also hold 12, so everything is measured again. The
    // attribute must already be out of its set, or the walk would count it once more. A maximum
    // not yet computed is negative and cannot match.
    if (value > 0 && value == maxClearance)
        RecomputeMaxClearance();
}

int QenRulesMgr::GetMaxClearance()
{
    // The first call pays for the full walk. The result is at least 0 afterwards, so later calls
    // return the stored value.
    if (maxClearance == -1)
        RecomputeMaxClearance();
    return maxClearance;
}

void QenRulesMgr::ClearanceValueChanged(int oldValue, int newValue)
{
    if (maxClearance < 0)
        return;
    // With a maximum of 10, a change from 10 to 6 needs a new walk, one from 6 to 12 just raises
    // it, and one from 6 to 8 does nothing. The walk reads the stored rules, so the new value must
    // be in place before this call.
    if (oldValue == maxClearance)
        RecomputeMaxClearance();
    else if (newValue > maxClearance)
        maxClearance = newValue;
}
