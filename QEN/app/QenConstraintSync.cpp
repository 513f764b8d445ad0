/*
 * Keeps the constraint engine and the attributes of the open design in step. A build collects the
 * constraints from the design's attribute lists, lets the engine evaluate them, asks the user
 * about values that differ and writes the results back. Later changes go to the engine first, and
 * the constraints it reports as changed are then copied into their attributes. Creating and
 * deleting the attributes themselves are separate calls. The main frame forwards to one instance,
 * made on first use, which shares its values-changed and overlay flags by reference.
 */
#include "QEN/app/QenConstraintSync.h"

#include "QEN/app/ConstraintErrorDlg.h"
#include "QEN/app/ConstraintOwners.h"
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/constraints/ConstraintText.h"
#include "QEN/constraints/TypedConstraints.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/model/objects/AttrReg.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ADesign.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/WindowUpdate.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kReferenceLayerAttrId = 14535;
constexpr int kNonSignalLayer = QenLayer::kNonSignal;
constexpr const char* kPairNameFormat = "%s %s";

// The constraint's value, formula and comment written into the design's attribute. The
// attribute keeps its value type: that is what the host, a template or the user's new rule
// gave it. An evaluation may give the constraint another one (a rule without a unit takes
// the unit of its value, a list of numbers drops its unit), and that is the engine's
// reading of the value, not a change of the rule: stored here, Write to Host would send the
// host a unit code nobody changed. The text's placement is the owner's business.
void CopyInto(const ConstraintAttr& from, Attr& to)
{
    to.SetValue(from.GetValueString().c_str());
    to.SetFormula(from.GetFormula().c_str());
    to.SetAuxiliaryText(from.GetComment().c_str());
}

// A new design attribute of the constraint: its name, texts and value type.
std::unique_ptr<Attr> AttrOf(const ConstraintAttr& from)
{
    auto attr = std::make_unique<Attr>();
    attr->SetName(from.GetNameString().c_str());
    CopyInto(from, *attr);
    // CopyInto leaves the value type alone, so a new attribute has to be given it here.
    attr->SetValueType(from.valueType);
    return attr;
}

Attr* FindOwnerAttr(AttrMgr& owner, const Constraint& c)
{
    // The lookup goes by attribute name, not by name id, so a constraint finds its attribute again
    // only while both carry the same name.
    return owner.FindByName(c.GetAttrName().c_str());
}

}  // namespace

// With onlyPartition set, the partition attribute is the one exclusion, so primary attributes
// become constraints too. The walk over the whole design collects that way. Without it, primary
// attributes and the reference layer attribute are left out as well.
bool IsExcludedConstraintAttr(const Attr& attr, bool onlyPartition)
{
    // The partition attribute is a user attribute of that name.
    if (attr.HasNameId(QenConstraintSync::kPartitionAttrId)
        || (attr.IsUserDefined()
            && constrainttext::MbsEqualNoCase(rules::AttrName(attr),
                                              LoadedText(QenConstraintSync::kPartitionAttrId))))
        return true;
    if (onlyPartition)
        return false;
    return attr.IsPrimaryAttr() || attr.HasNameId(kReferenceLayerAttrId);
}

// The constraint is a copy with no pointer back to the attribute. Domain, object name and second
// name are what later lead to the owning list again, so they must be given exactly as the owner is
// known. The second name is the layer for a per-layer rule and empty otherwise.
Constraint MakeAttrConstraint(const Attr& attr, const std::string& domain, const std::string& objectName,
                              const std::string& secondName)
{
    Constraint c;
    ConstraintAttr& copy = c.Attribute();
    copy.SetName(attr.nameId, rules::AttrName(attr));
    copy.SetValue(rules::AttrValue(attr));
    copy.SetFormula(attr.GetFormula().GetString());
    copy.SetComment(attr.GetAuxiliaryText().GetString());
    copy.valueType = attr.GetValueType();
    c.SetDomain(domain);
    c.SetObjectName(objectName);
    c.SetSecondObjectName(secondName);
    return c;
}

QenConstraintSync::QenConstraintSync(Site& site, ConstraintEngine& engine, bool& valuesChanged,
                                     bool& overlayRedrawPending)
    : site(site), engine(engine), valuesChanged(valuesChanged), overlayRedrawPending(overlayRedrawPending)
{
}

void QenConstraintSync::MarkModified()
{
    // The build after a load passes through here for attributes it merely writes back.
    // ShowLoadedDesign makes up for the mark held back here when a value did change.
    if (settlingLoad)
        return;
    if (DesignContext* design = site.GetDesign())
        design->SetModified();
}

// --- after a load ---

void QenConstraintSync::ShowLoadedDesign()
{
    site.UpdateNow();
    DesignContext* design = site.GetDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    auto* document = dynamic_cast<ADesign*>(design);
    // The build writes the rules' values back into the attributes they came from: the
    // loaded design is changed only where the conflict pass changed a value. It is not
    // marked meanwhile: its windows show no modified mark while the panes fill, which
    // takes long for a large design.
    bool built = false;
    {
        // The flag has to be down again before MarkModified is called below, or that call would
        // return at once. The local object lowers it at the end of the block, and also when the
        // build throws.
        settlingLoad = true;
        const struct Settled {
            bool& flag;
            ~Settled() { flag = false; }
        } settled{settlingLoad};
        built = BuildConstraintsFromDesign(kModeAfterLoad);
    }
    if (built) {
        // The conflict pass inside the build has set valuesChanged, so it tells here whether the
        // design now differs from what was loaded.
        if (valuesChanged)
            MarkModified();
        site.ShowDesignInPanes(*design);
        // The flags are cleared after the panes are filled, so a mark set while they were filling
        // goes too. After a real change they stay as they are.
        if (!valuesChanged && document) {
            document->SetModifiedFlag(false);
            document->SetChanged(false);
        }
        return;
    }
    // The user cancelled the conflict pass: the design is marked unchanged, is not shown in the
    // panes, and its closing is requested.
    if (document) {
        document->SetModifiedFlag(false);
        document->SetChanged(false);
    }
    site.PostCloseDesign();
}

// A cancelled conflict pass returns before ModifyConstraints, so no attribute has been written by
// then, although the engine has already been rebuilt. The list of changes is dropped because
// ModifyConstraints has already written it to the attributes. Run outside a load, the same build
// marks the design as modified.
bool QenConstraintSync::BuildConstraintsFromDesign(int mode)
{
    ConstraintList all;
    CollectDesignConstraints(all);
    ConstraintList evaluated;
    engine.Rebuild(all, evaluated);
    ConstraintList accepted;
    if (!ResolveConstraintConflicts(mode, evaluated, accepted))
        return false;
    ConstraintList changes;
    ModifyConstraints(accepted, changes);
    return true;
}

void QenConstraintSync::ResetConstraintModel()
{
    engine.Reset();
    site.ClearPanes();
}

namespace {

void CollectAttrConstraintsOf(AttrMgr& attrs, int scopeId, const std::string& objectName,
                              const std::string& secondName, ConstraintList& target, bool onlyPartition)
{
    const std::string domain = constrainttext::DomainText(scopeId);
    for (const Attr* attr : attrs.Items()) {
        if (!attr || IsExcludedConstraintAttr(*attr, onlyPartition))
            continue;
        target.Add(MakeAttrConstraint(*attr, domain, objectName, secondName));
    }
}

// The labels of the rules an engine left in error, in its order.
std::vector<std::string> LabelsInError(const ConstraintEngine& engine)
{
    std::vector<std::string> labels;
    for (const Constraint& c : engine.CollectRulesInError())
        labels.push_back(RuleLabel(c));
    return labels;
}

}  // namespace

void QenConstraintSync::CollectAttrConstraints(AttrMgr& attrs, int scopeId, const std::string& objectName,
                                               const std::string& secondName, ConstraintList& target,
                                               bool onlyPartition)
{
    CollectAttrConstraintsOf(attrs, scopeId, objectName, secondName, target, onlyPartition);
}

void QenConstraintSync::CollectDesignConstraints(ConstraintList& target)
{
    DesignContext* active = site.GetDesign();
    // The leading :: is needed: inside this class the plain name finds this member, which takes
    // one argument, and hides the free function.
    if (GEN_CHECK(active != nullptr))
        ::CollectDesignConstraints(*active, target);
}

// Evaluates the design in an engine of its own, so the rules held by the session's engine stay
// untouched. There is no conflict pass and nothing is written back; the evaluated list is dropped
// and only the labels are returned.
std::vector<std::string> RulesInErrorOf(DesignContext& design)
{
    ConstraintList all;
    CollectDesignConstraints(design, all);
    ConstraintEngine engine;
    ConstraintList evaluated;
    engine.Rebuild(all, evaluated);
    return LabelsInError(engine);
}

// Appends the rules in a fixed order: design, layers, net classes, nets, class pairs, rooms,
// component instances. A manager the design does not have skips its part; only the design's own
// attribute list is checked as required. The target is not emptied first.
void CollectDesignConstraints(DesignContext& design, ConstraintList& target)
{
    using namespace constrainttext;
    // Per-layer rules carry the layer's name as second object name, which is what tells a net's
    // rule on one layer from the same rule on another. A layer name without a list adds nothing.
    const auto collectLayers = [&](LayerRulesMgr& rules, int scope, const std::string& name) {
        std::vector<CString> layers;
        rules.GetLayerNames(layers);
        for (const CString& layer : layers)
            if (AttrMgr* list = rules.GetLayerRules(layer.GetString()))
                CollectAttrConstraintsOf(*list, scope, name, layer.GetString(), target, true);
    };

    if (AttrMgr* attrs = design.GetAttrMgr(); GEN_CHECK(attrs != nullptr))
        CollectAttrConstraintsOf(*attrs, kDesign, "", "", target, true);

    if (LayerMgr* layers = design.GetLayerMgr()) {
        const std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
        void* item = nullptr;
        // Without an iterator the condition is false from the start, so the walk is not touched.
        for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
            auto* qenLayer = dynamic_cast<QenLayer*>(static_cast<Layer*>(item));
            // Layers of another class and non-signal layers are passed over, so rules attached to
            // them do not reach the engine.
            if (!qenLayer || qenLayer->GetLayerType() == kNonSignalLayer)
                continue;
            CollectAttrConstraintsOf(qenLayer->GetAttrs(), kLayers, qenLayer->GetLayerName().GetString(), "",
                                     target, true);
        }
    }

    NetClassMgr* classes = design.GetNetClassMgr();
    if (classes) {
        for (SetObj* set = classes->GetFirst(); set; set = classes->GetNext()) {
            auto* netClass = dynamic_cast<NetClass*>(set);
            if (!netClass)
                continue;
            // A std::string must not be built from a null pointer, so a class without a name text
            // gets an empty object name.
            const std::string name = netClass->GetNameText() ? netClass->GetNameText() : "";
            CollectAttrConstraintsOf(netClass->GetAttrs(), kNetClasses, name, "", target, true);
            collectLayers(netClass->GetLayerRules(), kNetClasses, name);
        }
    }

    NetMgr* nets = design.GetNetMgr();
    if (nets) {
        for (SetObj* set = nets->GetFirst(); set; set = nets->GetNext()) {
            auto* net = dynamic_cast<Net*>(set);
            if (!net)
                continue;
            const std::string name = net->GetNameText() ? net->GetNameText() : "";
            CollectAttrConstraintsOf(*net->GetAttrMgr(), kNets, name, "", target, true);
            collectLayers(*net->GetLayerRules(), kNets, name);
        }
    }

    if (classes) {
        for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
            ClassToClassRule& pair = classes->GetClassToClassAt(i);
            AString name;
            // The format puts one blank between the two texts it is given, so A and B become "A
            // B". This text is the pair's object name, by which its owner is looked up later.
            classes->FormatClassPairName(&name, pair, kPairNameFormat);
            // A pair may have general rules, per-layer rules, both or neither, so the two pointers
            // are tested separately.
            if (pair.attributes)
                CollectAttrConstraintsOf(*pair.attributes, kClassToClass, name.GetString(), "", target, true);
            if (pair.layerRules)
                collectLayers(*pair.layerRules, kClassToClass, name.GetString());
        }
    }

    if (RoomMgr* rooms = design.GetRoomMgr()) {
        for (Room* room : rooms->GetRooms())
            if (room)
                CollectAttrConstraintsOf(*room->GetAttributes(), kRooms, room->GetName().GetString(), "", target,
                                         true);
    }

    if (nets) {
        const std::unique_ptr<NetMgr::ObjectIterator> walk = nets->CreateObjectIterator();
        for (DrawObj* obj = walk ? walk->Next() : nullptr; obj; obj = walk->Next()) {
            // The kind is what justifies the static_cast below; other drawing objects must be gone
            // before it.
            if (obj->kind != VaskoObj::kCompInstance)
                continue;
            auto* instance = static_cast<CompInstance*>(obj);
            CollectAttrConstraintsOf(instance->GetAttributes(), kComponents, instance->GetRefDes().GetString(),
                                     "", target, true);
        }
    }
}

// --- the conflict pass ---

bool QenConstraintSync::ResolveConstraintConflicts(int mode, const ConstraintList& evaluated,
                                                   ConstraintList& accepted)
{
    const constraints::WaitCursorScope wait;
    // The three flags carry the user's answer from one conflict to the next. Entries are accepted
    // in the order evaluated. On cancel the current entry is still added, but the false result
    // makes the build drop the whole list.
    bool keepGoing = true;
    bool applyToAll = false;
    bool keepConstraint = true;
    // Reset for this pass, so afterwards the flag speaks of this build alone and not of an earlier
    // one.
    valuesChanged = false;

    // The constraint takes the design's value as its formula; a formula equal to it but
    // for case and surrounding blanks stays as it is, unmarked.
    const auto takeDesignValue = [](Constraint& c, const std::string& designValue) {
        // Only the formula is changed here. The value text stays as evaluated until the build
        // hands the accepted list to the engine again.
        const std::string value = constrainttext::Trim(designValue);
        GEN_CHECK(value.size() <= ConstraintAttr::kMaxTextLength);
        c.SetFormula(value);
    };

    for (int i = 0; keepGoing && i < evaluated.GetCount(); ++i) {
        const Constraint* entry = evaluated.GetAt(i);
        if (!GEN_CHECK(entry != nullptr))
            continue;
        // The evaluated list is read-only, and the user's choice may replace the formula, so the
        // work is done on a copy.
        Constraint c = *entry;
        AttrMgr* owner = FindConstraintAttrMgr(c);
        Attr* ownerAttr = owner ? FindOwnerAttr(*owner, c) : nullptr;
        // Without an attribute there is no design value to compare, so the constraint is accepted
        // unchanged and no question is asked.
        if (!GEN_CHECK(ownerAttr != nullptr)) {
            accepted.Add(c);
            continue;
        }
        GEN_CHECK(constrainttext::MbsEqualNoCase(rules::AttrName(*ownerAttr), c.GetAttrName()));
        const std::string designValue = rules::AttrValue(*ownerAttr);
        // Case does not count: "10mil" against "10MIL" is no conflict and raises no question.
        if (constrainttext::MbsEqualNoCase(c.GetValueText(), designValue)) {
            accepted.Add(c);
            continue;
        }

        // Suppose three rules conflict and at the first the user ticks the check box and takes the
        // design's value. applyToAll is then true and keepConstraint false, so the second and
        // third get the design's value as formula here, without a dialog.
        if (applyToAll) {
            if (!keepConstraint)
                takeDesignValue(c, designValue);
            // This counts as a change even when the constraint is kept, because its value then
            // differs from the one in the design.
            MarkModified();
            valuesChanged = true;
            accepted.Add(c);
            continue;
        }

        std::string label = c.GetDomainName();
        if (!c.IsDomain21088())
            label += "{" + c.GetObjectName() + "}";
        label += "." + c.GetAttrName();
        const std::string message = FormattedText(kConflictMessageId, label.c_str());
        // keepConstraint passes the previous answer on to the next dialog; it starts as true, in
        // favour of the constraint.
        ConstraintErrorDlg dialog(mode != kModeRebuild, message, c.GetFormula(), c.GetValueText(), designValue,
                                  keepConstraint, site.DialogParent());
        if (dialog.RunModal() == win::IDOK) {
            applyToAll = dialog.GetCheck();
            if (dialog.IsSecondChoice()) {
                keepConstraint = false;
                takeDesignValue(c, designValue);
            } else if (dialog.IsFirstChoice()) {
                keepConstraint = true;
            }
            MarkModified();
            valuesChanged = true;
        } else {
            // Any other way out of the dialog ends the loop, and the pass returns false.
            keepGoing = false;
        }
        accepted.Add(c);
    }
    return keepGoing;
}

// --- owners ---

AttrMgr* QenConstraintSync::FindConstraintAttrMgr(const Constraint& c)
{
    // This form reports a missing owner and lets the lookup make a per-layer list that does not
    // exist yet, so calling it can change the design. CaptureConstraintAttributes, which only
    // reads, takes the quiet form.
    return OwnerOf(c, true);
}

AttrMgr* QenConstraintSync::OwnerOf(const Constraint& c, bool report)
{
    // Quietly, a missing owner is no fault and no per-layer list is made.
    DesignContext* design = site.GetDesign();
    // GEN_CHECK is evaluated only in the reporting form, so a quiet lookup without a design raises
    // nothing; both forms return null.
    if (report ? !GEN_CHECK(design != nullptr) : design == nullptr)
        return nullptr;
    return constraintowner::FindOwner(*design, c.GetDomainId(), c.GetObjectName(), c.GetSecondObjectName(),
                                      {.report = report, .makeLayerSet = report});
}

// --- checks before a change ---

std::string RuleLabel(const Constraint& c)
{
    // Domain D, object X, layer L and attribute W give "D{X}{L}.W"; without a layer it is
    // "D{X}.W", and in the domain tested here "D.W". ShowRulesPutInError compares these labels
    // across a change, so a rule has to give the same text before and after.
    std::string label = c.GetDomainName();
    if (!c.IsDomain21088()) {
        label += "{" + c.GetObjectName() + "}";
        if (!c.GetSecondObjectName().empty())
            label += "{" + c.GetSecondObjectName() + "}";
    }
    return label + "." + c.GetAttrName();
}

namespace {

constexpr int kRefusedValueId = 25066;
constexpr int kRefusedValueWhyId = 25067;
constexpr int kRefusedFormulaId = 25068;
constexpr int kRefusedCycleId = 25069;
constexpr int kNegativeSizeId = 25074;

// Chooses the message from the most specific case down: a cycle, a type that has no format to
// quote, a negative size, then a plain bad value with or without a reason. The cycle comes first
// because it needs no value type.
std::string RefusalText(const ConstraintRefusal& refusal)
{
    const ConstraintRefusal& r = refusal;
    const std::string label = RuleLabel(r.rule);
    if (r.kind == ConstraintRefusal::kCycle) {
        std::string rules;
        // Rules A and B of a cycle are listed as "A, B".
        for (const Constraint& c : r.cycle)
            rules += (rules.empty() ? "" : ", ") + RuleLabel(c);
        return FormattedText(kRefusedCycleId, label.c_str(), rules.c_str());
    }
    const std::int32_t code = r.rule.GetValueType();
    CString type;
    AttrReg::GetTypeName(&type, code);
    // For these types there is no expected format to name, so the message quotes the text and the
    // engine's error. The text comes before the label here, unlike in the other messages; the
    // arguments must stay in step with the resource string.
    if (KindOfValueType(code) == ValueTypeKind::kAny || KindOfValueType(code) == ValueTypeKind::kText || type.IsEmpty())
        return FormattedText(kRefusedFormulaId, r.text.c_str(), label.c_str(), r.error.c_str());
    CString kind;
    AttrReg::GetTypeNameAlt(&kind, AttrReg::ClassifyTypeCode(code));
    // Tested before the error text, so a negative size is explained by its own string whatever the
    // engine put into r.error.
    if (r.negative)
        return FormattedText(kRefusedValueWhyId, label.c_str(), type.GetString(), kind.GetString(), r.text.c_str(),
                         LoadedText(kNegativeSizeId).c_str());
    if (r.error.empty())
        return FormattedText(kRefusedValueId, label.c_str(), type.GetString(), kind.GetString(), r.text.c_str());
    return FormattedText(kRefusedValueWhyId, label.c_str(), type.GetString(), kind.GetString(), r.text.c_str(),
                     r.error.c_str());
}

}  // namespace

// The refusal text is written only when the result is false; on success the caller's string stays
// as it was. The list is not const, because the engine receives it as one it may alter.
bool QenConstraintSync::CheckConstraintChanges(ConstraintList& changes, std::string& refusal)
{
    ConstraintRefusal why;
    if (engine.CheckChanges(changes, why))
        return true;
    refusal = RefusalText(why);
    return false;
}

// Takes the present state from the design's attributes, not from the list, which only says which
// rules are meant. Entries without an owner or attribute are left out, so the result can be
// shorter than the list and must not be matched to it by position.
void QenConstraintSync::CaptureConstraintAttributes(const ConstraintList& list, ConstraintList& out)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const Constraint* c = list.GetAt(i);
        AttrMgr* owner = c ? OwnerOf(*c, false) : nullptr;
        const Attr* attr = owner ? FindOwnerAttr(*owner, *c) : nullptr;
        if (attr == nullptr)
            continue;
        Constraint held = MakeAttrConstraint(*attr, c->GetDomainName(), c->GetObjectName(), c->GetSecondObjectName());
        // The name and its id come from the caller's entry instead of the attribute, so the
        // captured rule carries the identity it was asked for with.
        held.Attribute().SetName(c->Attribute().GetNameId(), c->GetAttrName());
        out.Add(held);
    }
}

bool QenConstraintSync::HasConstraintOwner(const Constraint& c)
{
    // A per-layer rule set goes when its last rule does: the object is what must be there.
    DesignContext* design = site.GetDesign();
    return design != nullptr && constraintowner::FindOwner(*design, c.GetDomainId(), c.GetObjectName(), std::string(),
                                                           {.report = false, .makeLayerSet = false}) != nullptr;
}

std::vector<QenConstraintSync::RuleInError> QenConstraintSync::FindRulesInError() const
{
    std::vector<RuleInError> rules;
    for (const Constraint& c : engine.CollectRulesInError())
        rules.push_back({RuleLabel(c), c.GetValueText()});
    return rules;
}

std::vector<std::string> QenConstraintSync::LabelRulesInError() const { return LabelsInError(engine); }

// --- write-through ---

void QenConstraintSync::ForEachConstraintOwner(const ConstraintList& list,
                                                const std::function<void(const Constraint&, AttrMgr&)>& step)
{
    // The common loop of the three attribute writers below. A null entry or one without an owner
    // is reported and skipped, and the rest of the list still runs.
    for (int i = 0; i < list.GetCount(); ++i) {
        const Constraint* c = list.GetAt(i);
        if (!GEN_CHECK(c != nullptr))
            continue;
        // Noted before the step, so a displayed rule about to be removed is tested while its
        // attribute is still there.
        NoteOverlayRule(*c);
        AttrMgr* owner = FindConstraintAttrMgr(*c);
        if (!GEN_CHECK(owner != nullptr))
            continue;
        // The step may drop the per-layer list that owner refers to, so owner must not be used
        // after this call.
        step(*c, *owner);
        MarkModified();
    }
}

void QenConstraintSync::AddConstraintAttributes(const ConstraintList& list)
{
    ForEachConstraintOwner(list, [](const Constraint& c, AttrMgr& owner) {
        // An attribute that already exists is left as it is: it is neither doubled nor overwritten
        // with the constraint's texts.
        if (!FindOwnerAttr(owner, c)) {
            std::unique_ptr<Attr> copy = AttrOf(c.Attribute());
            // The list owns the attribute only once Add has succeeded. If it fails, the unique_ptr
            // keeps the attribute and frees it.
            if (GEN_CHECK(owner.Add(copy.get())))
                copy.release();
        }
    });
}

void QenConstraintSync::UpdateConstraintAttributes(const ConstraintList& list)
{
    ForEachConstraintOwner(list, [this](const Constraint& c, AttrMgr& owner) {
        if (Attr* attr = FindOwnerAttr(owner, c); GEN_CHECK(attr != nullptr))
            CopyInto(c.Attribute(), *attr);
        // The owner lookup may just have made a per-layer list for a rule whose attribute is not
        // there. Such an empty list is dropped again instead of staying in the design.
        if (owner.GetCount() == 0)
            DropEmptyLayerRuleSets(c);
    });
}

void QenConstraintSync::RemoveConstraintAttributes(const ConstraintList& list)
{
    ForEachConstraintOwner(list, [this](const Constraint& c, AttrMgr& owner) {
        if (Attr* attr = FindOwnerAttr(owner, c); GEN_CHECK(attr != nullptr)) {
            // Remove takes the attribute out of the list and hands it back, so it is deleted here;
            // attr must not be used afterwards.
            Attr* removed = owner.Remove(attr);
            GEN_CHECK(removed == attr);
            delete removed;
        }
        // A per-layer list left empty goes with its layer entry.
        if (owner.GetCount() == 0)
            DropEmptyLayerRuleSets(c);
    });
}

// The attributes written are those of the constraints the engine reports in changes, not those of
// the list passed in, so other rules it reports are brought up to date too. The write expects
// existing attributes, so those of new rules must be made by AddConstraintAttributes beforehand.
void QenConstraintSync::AddConstraints(const ConstraintList& list, ConstraintList& changes)
{
    engine.AddConstraints(list, changes);
    UpdateConstraintAttributes(changes);
}

// The build uses this as well, with the constraints accepted in the conflict pass, to bring the
// evaluated values into the design.
void QenConstraintSync::ModifyConstraints(const ConstraintList& list, ConstraintList& changes)
{
    engine.UpdateConstraints(list, changes);
    UpdateConstraintAttributes(changes);
}

// Writes the rules the engine reports after the removal. The deleted rules' own attributes are not
// taken out here; that is the work of RemoveConstraintAttributes.
void QenConstraintSync::DeleteConstraints(const ConstraintList& list, ConstraintList& changes)
{
    engine.RemoveConstraints(list, changes);
    UpdateConstraintAttributes(changes);
}

void QenConstraintSync::NoteOverlayRule(const Constraint& c)
{
    // Once the flag is up, further rules are not tested, so a long list costs one redraw, made
    // later by FlushOverlayRedraw.
    if (!overlayRedrawPending)
        overlayRedrawPending = site.IsDisplayedRuleConstraint(c);
}

void QenConstraintSync::FlushOverlayRedraw()
{
    if (!overlayRedrawPending)
        return;
    // The flag comes down after the notice has been given, so rules noted from now on ask for a
    // new redraw.
    site.NotifySelectionChanged();
    overlayRedrawPending = false;
}

void QenConstraintSync::DropEmptyLayerRuleSets(const Constraint& c)
{
    // A rule without a second name does not belong to a layer, so an empty list of its owner is no
    // reason to clean up.
    if (c.GetSecondObjectName().empty())
        return;
    DesignContext* design = site.GetDesign();
    if (!GEN_CHECK(design != nullptr))
        return;
    // A class pair whose rules are gone has nothing to drop; a net or class must be there.
    if (LayerRulesMgr* rules =
            constraintowner::FindLayerRules(*design, c.GetDomainId(), c.GetObjectName(), !c.IsDomain21094()))
        rules->RemoveEmptyLayers();
}

// --- the main frame's side ---

namespace {

// The synchronisation of the main frame over the frame's engine and flags.
class FrameConstraintSync : public QenConstraintSync::Site {
public:
    // sync gets *this while the object is still being built. That works because its constructor
    // merely stores the reference and makes no call on the site.
    FrameConstraintSync(QenMainFrame& frame, ConstraintEngine& engine, bool& valuesChanged,
                        bool& overlayRedrawPending)
        : frame(frame), sync(*this, engine, valuesChanged, overlayRedrawPending)
    {
    }

    // Asked anew at each call and not kept, so the synchronisation follows a change of the active
    // design.
    DesignContext* GetDesign() override { return DesignContext::GetActive(); }
    void UpdateNow() override { framework::UpdateWindowNow(frame.GetFrameHandle()); }
    // The design-manager pane shows the design's trees, the constraint editor its
    // constraints by domain.
    void ShowDesignInPanes(DesignContext& design) override
    {
        if (DesignManagerView* pane = frame.GetDesignManagerView()) {
            pane->Clear();
            // The cast gives null for a design of another class, and the pane then gets null after
            // it has been cleared.
            pane->SetDesign(dynamic_cast<QenDesign*>(&design));
        }
        if (ConstraintPrecedenceView* editor = frame.GetConstraintEditorView()) {
            editor->Reset();
            editor->SetHostKind(GetHostKind());
            if (auto* shown = dynamic_cast<Design*>(&design))
                editor->SetDesign(shown);
        }
    }
    void ClearPanes() override
    {
        if (DesignManagerView* pane = frame.GetDesignManagerView())
            pane->Clear();
        if (ConstraintPrecedenceView* editor = frame.GetConstraintEditorView())
            editor->Reset();
    }
    void PostCloseDesign() override
    {
        // Posted, not sent, so the design is closed from the message loop after the load that gave
        // up has returned.
        frame.PostMessage(win::WM_COMMAND, qencmd::kCloseDesign, 0);
    }
    void NotifySelectionChanged() override
    {
        auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        if (!design)
            return;
        if (AView::GetActive())
            design->InvalidateBoardArea();
        // Views of other classes are passed over; the rest are invalidated whether or not one of
        // them is active.
        for (platform::DocumentView* shown : design->GetViews())
            if (auto* view = dynamic_cast<AView*>(shown))
                view->InvalidateView(nullptr, false);
    }
    bool IsDisplayedRuleConstraint(const Constraint& c) override
    {
        auto* design = dynamic_cast<hostlink::PlacementDesign*>(Design::GetActiveDesign());
        // Without an active placement design no rule counts as displayed, so no redraw is asked
        // for.
        return design && design->IsDisplayedRuleConstraint(c);
    }
    platform::WindowHandle DialogParent() override { return frame.GetFrameHandle(); }

    QenMainFrame& frame;
    QenConstraintSync sync;
};

}  // namespace

QenConstraintSync& QenMainFrame::GetConstraintSync()
{
    if (!constraintSync) {
        auto holder =
            std::make_shared<FrameConstraintSync>(*this, *constraintEngine, valuesChanged, overlayRedrawPending);
        // The pointer leads to the sync member but shares ownership of the whole holder. The site
        // that sync refers to therefore lives as long as anyone keeps the pointer.
        constraintSync = std::shared_ptr<QenConstraintSync>(holder, &holder->sync);
        // The message protocol's changes reach the attributes through it, unless other
        // links were given.
        if (!constraintModel)
            SetConstraintModelLinks(constraintSync.get());
    }
    return *constraintSync;
}

std::vector<std::string> QenMainFrame::RulesInError() { return GetConstraintSync().LabelRulesInError(); }

// The argument is what RulesInError returned before the change. With {A} before and A and B in
// error now, only B is named: "B: " and its error. Two new ones are joined by "; ".
void QenMainFrame::ShowRulesPutInError(const std::vector<std::string>& before)
{
    const std::vector<QenConstraintSync::RuleInError> now = GetConstraintSync().FindRulesInError();
    const std::unordered_set<std::string> wasInError(before.begin(), before.end());
    std::string named;
    std::unordered_set<std::string> labels;
    bool namedStillInError = false;
    for (const QenConstraintSync::RuleInError& rule : now) {
        if (!wasInError.contains(rule.label)) {
            named += (named.empty() ? "" : "; ") + rule.label + ": " + rule.error;
            labels.insert(rule.label);
        }
        // Looks at the rules named by the previous message, so it must run before
        // rulesNamedInError is replaced below.
        namedStillInError = namedStillInError || rulesNamedInError.contains(rule.label);
    }
    StatusLine* line = StatusLine::Get();
    // Without a status line nothing is shown, and the remembered text and labels stay as they
    // were.
    if (line == nullptr)
        return;
    if (!named.empty()) {
        rulesInErrorText = FormattedText(kRulesPutInErrorId, named.c_str());
        // The new labels replace the old ones: the message speaks only of the latest rules, so
        // only they decide how long it stays.
        rulesNamedInError = std::move(labels);
        line->ShowText(rulesInErrorText);
        return;
    }
    // The word stays while a rule it names is in error; then it goes, unless the status
    // line says something else by now.
    if (namedStillInError || rulesInErrorText.empty())
        return;
    std::string shown;
    line->GetText(&shown);
    // Only our own text is cleared; something shown since then is left standing. The memory of the
    // message is dropped in both cases, so a later call does not look for it again.
    if (shown == rulesInErrorText)
        line->ClearText();
    rulesInErrorText.clear();
    rulesNamedInError.clear();
}

// The calls from here on go through GetConstraintSync, so whichever comes first creates the
// synchronisation and, if none were given, sets the model links.
void QenMainFrame::ShowLoadedDesign() { GetConstraintSync().ShowLoadedDesign(); }
bool QenMainFrame::BuildConstraintsFromDesign(int mode) { return GetConstraintSync().BuildConstraintsFromDesign(mode); }
void QenMainFrame::ResetConstraintModel() { GetConstraintSync().ResetConstraintModel(); }

void QenMainFrame::AddConstraints(const ConstraintList& list, ConstraintList& changes)
{
    GetConstraintSync().AddConstraints(list, changes);
}

void QenMainFrame::ModifyConstraints(const ConstraintList& list, ConstraintList& changes)
{
    GetConstraintSync().ModifyConstraints(list, changes);
}

void QenMainFrame::DeleteConstraints(const ConstraintList& list, ConstraintList& changes)
{
    GetConstraintSync().DeleteConstraints(list, changes);
}

void QenMainFrame::AddConstraintAttributes(const ConstraintList& list) { GetConstraintSync().AddConstraintAttributes(list); }
void QenMainFrame::UpdateConstraintAttributes(const ConstraintList& list)
{
    GetConstraintSync().UpdateConstraintAttributes(list);
}
void QenMainFrame::RemoveConstraintAttributes(const ConstraintList& list)
{
    GetConstraintSync().RemoveConstraintAttributes(list);
}
void QenMainFrame::NoteOverlayRule(const Constraint& c) { GetConstraintSync().NoteOverlayRule(c); }
void QenMainFrame::FlushOverlayRedraw() { GetConstraintSync().FlushOverlayRedraw(); }
