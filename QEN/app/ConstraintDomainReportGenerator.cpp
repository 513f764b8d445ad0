/*
 * Gathers the constraint attributes of a design, from the design itself down to its components,
 * and reports them by kind. Each collector passes its attributes to CollectAttr, which files a
 * constraint in the list of each kind the attribute's name belongs to, in attribute-name order.
 * The writers rely on that order, so collecting has to be complete before writing starts. The text
 * form nests object lines under domains and domains under attribute names, while the data form
 * gives one comma-separated record per constraint.
 */
#include "QEN/app/ConstraintDomainReportGenerator.h"

#include "QEN/app/QenConstraintSync.h"
#include "QEN/app/QenReportDesign.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/constraints/ConstraintText.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <cstring>

namespace {

// Character order with letters taken as lower case.
int CompareLowerCase(const std::string& a, const std::string& b)
{
    // Names that differ only in ASCII case compare as 0, which is what lets InsertByAttrName put
    // them side by side.
    return std::strcmp(platform::AsciiLower(a).c_str(), platform::AsciiLower(b).c_str());
}

// The attributes of a list, emptied afterwards without deleting them.
void DrainList(VaskoSList& list)
{
    list.Truncate(nullptr);
}

}  // namespace

bool ConstraintDomainReportGenerator::Run()
{
    // Without an open report nothing is collected or written.
    if (!OpenReport(kSuffixId, kTitleId))
        return false;
    CollectData();
    if (dataFormat)
        WriteReportAlternate();
    else
        WriteReport();
    return Finish();
}

// --- collecting ---

void ConstraintDomainReportGenerator::CollectData()
{
    // This sequence is also the order of the domains under each attribute name in the report,
    // because InsertByAttrName puts a constraint after those of the same name already there.
    CollectDesignConstraints();
    CollectLayerConstraints();
    CollectNetClassConstraints();
    CollectNetConstraints();
    CollectClassToClassConstraints();
    CollectRoomConstraints();
    CollectComponentConstraints();
}

void ConstraintDomainReportGenerator::CollectDesignConstraints()
{
    Design* design = qenreports::ActiveDesign();
    AttrMgr* attrs = design ? design->GetAttrMgr() : nullptr;
    // CollectConstraintsFromAttrMgr checks that it gets at least one attribute, so its callers
    // test the count first. The design has no object name, and the formatting methods check that
    // it stays empty.
    if (attrs && attrs->GetCount() > 0)
        CollectConstraintsFromAttrMgr(*attrs, constrainttext::DomainText(constrainttext::kDesign), "");
}

void ConstraintDomainReportGenerator::CollectLayerConstraints()
{
    Design* design = qenreports::ActiveDesign();
    if (!design)
        return;
    auto* layers = dynamic_cast<QenLayerMgr*>(design->GetLayerMgr());
    // A layer manager of another type gives a count of 0, and the domain is then left out.
    const int count = layers ? layers->CountSignalLayers() + layers->CountPlaneLayers() : 0;
    if (count < 1)
        return;
    const std::string domain = constrainttext::DomainText(constrainttext::kLayers);
    const std::vector<QenLayer*> visited = qenreports::SignalAndPlaneLayers(*design);
    for (QenLayer* layer : visited) {
        const std::string name = layer->GetLayerName().GetString();
        GEN_CHECK(!name.empty());
        if (layer->GetAttrs().GetCount() > 0)
            CollectConstraintsFromAttrMgr(layer->GetAttrs(), domain, name);
    }
    // The layers visited have to match the manager's own count, including those without
    // attributes.
    GEN_CHECK(static_cast<int>(visited.size()) == count);
}

void ConstraintDomainReportGenerator::CollectNetClassConstraints()
{
    Design* design = qenreports::ActiveDesign();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (!classes || classes->GetCount() < 1)
        return;
    const std::string domain = constrainttext::DomainText(constrainttext::kNetClasses);
    // One list serves all the classes; CollectOwnAndLayerConstraints leaves it empty, so each
    // class starts without the attributes of the one before.
    VaskoSList list;
    for (const AString& name : qenreports::SortedNetClassNames(*design)) {
        NetClass* netClass = classes->FindByName(name.GetString());
        // The names come from the same design, so a failed lookup is checked rather than passed
        // over quietly.
        if (!GEN_CHECK(netClass != nullptr))
            continue;
        netClass->ForEachAttr(&list);
        CollectOwnAndLayerConstraints(list, netClass->GetLayerRules(), domain, name.GetString());
    }
}

void ConstraintDomainReportGenerator::CollectNetConstraints()
{
    Design* design = qenreports::ActiveDesign();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!nets || nets->GetCount() < 1)
        return;
    const std::string domain = constrainttext::DomainText(constrainttext::kNets);
    VaskoSList list;
    for (const AString& name : qenreports::SortedNetNames(*design)) {
        Net* net = nets->FindByName(name.GetString());
        if (!GEN_CHECK(net != nullptr))
            continue;
        net->ForEachAttr(&list);
        CollectOwnAndLayerConstraints(list, *net->GetLayerRules(), domain, name.GetString());
    }
}

// Expects `list` to hold the object's own attributes, files those, and then reuses the list for
// each layer that has rules. A layer's constraints get the object and layer names joined by a
// space: net CLK on layer TOP becomes "CLK TOP". The list is empty on return.
void ConstraintDomainReportGenerator::CollectOwnAndLayerConstraints(VaskoSList& list, const LayerRulesMgr& rules,
                                                                    const std::string& domain,
                                                                    const std::string& objectName)
{
    // CollectConstraintsFromList checks that it meets at least one item, so an empty list is held
    // back here and in the loop below.
    if (list.GetCount() > 0)
        CollectConstraintsFromList(list, domain, objectName);
    DrainList(list);
    std::vector<CString> layerNames;
    rules.GetLayerNames(layerNames);
    for (const CString& layer : layerNames) {
        rules.CollectLayerRules(layer.GetString(), &list);
        if (list.GetCount() > 0)
            CollectConstraintsFromList(list, domain, objectName + " " + layer.GetString());
        // Emptied after each layer, so that its attributes are not filed again under the next
        // layer's name.
        DrainList(list);
    }
}

void ConstraintDomainReportGenerator::CollectClassToClassConstraints()
{
    Design* design = qenreports::ActiveDesign();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (!classes)
        return;
    const std::string domain = constrainttext::DomainText(constrainttext::kClassToClass);
    for (const AString& pair : qenreports::SortedClassPairNames(*design)) {
        AString first;
        AString second;
        if (!NetClassMgr::SplitClassPairName(pair.GetString(), &first, &second))
            continue;
        AttrMgr* attrs = classes->GetClassToClassAttrMgr(first.GetString(), second.GetString());
        if (attrs && attrs->GetCount() > 0)
            CollectConstraintsFromAttrMgr(*attrs, domain, pair.GetString());
        // Looked up whether or not the pair has attributes of its own, since a pair can have rules
        // on single layers only.
        LayerRulesMgr* rules = classes->GetClassToClassLayerRules(first.GetString(), second.GetString());
        if (!GEN_CHECK(rules != nullptr))
            continue;
        std::vector<CString> layerNames;
        rules->GetLayerNames(layerNames);
        for (const CString& layer : layerNames) {
            AttrMgr* layerRules = rules->GetLayerRules(layer.GetString());
            // Layers without attributes are passed over; the others name their object by the pair
            // and the layer, as for nets and net classes.
            if (layerRules && layerRules->GetCount() > 0)
                CollectConstraintsFromAttrMgr(*layerRules, domain,
                                              std::string(pair.GetString()) + " " + layer.GetString());
        }
    }
}

void ConstraintDomainReportGenerator::CollectRoomConstraints()
{
    Design* design = qenreports::ActiveDesign();
    RoomMgr* rooms = design ? design->GetRoomMgr() : nullptr;
    if (!rooms)
        return;
    const std::string domain = constrainttext::DomainText(constrainttext::kRooms);
    for (const AString& name : qenreports::SortedRoomNames(*design)) {
        Room* room = rooms->FindRoomByName(name);
        // Only rooms that have attributes are filed, which also keeps the callee's count check
        // satisfied.
        if (room && room->GetAttributes()->GetCount() > 0)
            CollectConstraintsFromAttrMgr(*room->GetAttributes(), domain, name.GetString());
    }
}

void ConstraintDomainReportGenerator::CollectComponentConstraints()
{
    Design* design = qenreports::ActiveDesign();
    if (!design)
        return;
    const std::string domain = constrainttext::DomainText(constrainttext::kComponents);
    for (const AString& refDes : qenreports::SortedComponentNames(*design)) {
        CompInstance* instance = qenreports::FindComponent(*design, refDes.GetString());
        if (instance && instance->GetAttributes().GetCount() > 0)
            CollectConstraintsFromAttrMgr(instance->GetAttributes(), domain, refDes.GetString());
    }
}

void ConstraintDomainReportGenerator::CollectConstraintsFromAttrMgr(const AttrMgr& attrs, const std::string& domain,
                                                                    const std::string& objectName)
{
    GEN_CHECK(attrs.GetCount() > 0);
    for (const Attr* attr : attrs.Items())
        if (attr)
            CollectAttr(*attr, domain, objectName);
}

void ConstraintDomainReportGenerator::CollectConstraintsFromList(VaskoCollection& attrs, const std::string& domain,
                                                                 const std::string& objectName)
{
    // The collection hands out untyped pointers, so whatever it holds has to be an Attr. A null
    // item satisfies the check for a non-empty list but files no constraint.
    void* item = nullptr;
    bool any = false;
    for (bool more = attrs.MoveFirst(&item); more; more = attrs.MoveNext(&item)) {
        any = true;
        if (item)
            CollectAttr(*static_cast<const Attr*>(item), domain, objectName);
    }
    GEN_CHECK(any);
}

// An attribute that belongs to several kinds gets a separate constraint in each of their lists,
// and so appears in several sections. One that belongs to none does not appear in the report.
void ConstraintDomainReportGenerator::CollectAttr(const Attr& attr, const std::string& domain,
                                                  const std::string& objectName)
{
    bool flags[kKindCount] = {};
    ClassifyByObjectKind(attr, flags);
    for (int k = 0; k < kKindCount; ++k)
        if (flags[k])
            InsertByAttrName(kindLists[k], MakeConstraint(attr, domain, objectName));
}

// Only the attribute's name decides, not its value or owner. Each of the kKindCount flags is
// overwritten, so the caller's array needs that many entries.
void ConstraintDomainReportGenerator::ClassifyByObjectKind(const Attr& attr, bool flags[kKindCount])
{
    const std::string name = rules::AttrName(attr);
    for (int k = 0; k < kKindCount; ++k)
        flags[k] = AttrReg::IsAttrOfKind(kKinds[k], name.c_str());
}

Constraint ConstraintDomainReportGenerator::MakeConstraint(const Attr& attr, const std::string& domain,
                                                           const std::string& objectName)
{
    GEN_CHECK(!rules::AttrName(attr).empty());
    // Only constraints outside the design domain may name an object; the formatting methods check
    // the same rule.
    GEN_CHECK(domain != Text(kDesignTextId) || objectName.empty());
    return MakeAttrConstraint(attr, domain, objectName, "");
}

void ConstraintDomainReportGenerator::InsertByAttrName(KindList& list, const Constraint& c)
{
    const std::string name = c.GetAttrName();
    GEN_CHECK(!name.empty());
    const std::size_t before = list.size();
    auto at = list.begin();
    // Equal names are passed over too, so the new constraint goes after them: Width put into Gap,
    // WIDTH gives Gap, WIDTH, Width. Stopping at an equal name instead would reverse the
    // collecting order within the name, and with it the order of the domains.
    while (at != list.end() && CompareLowerCase(at->GetAttrName(), name) <= 0)
        ++at;
    list.insert(at, c);
    GEN_CHECK(list.size() == before + 1);
}

// --- writing ---

std::string ConstraintDomainReportGenerator::FormatConstraintLine(const Constraint& c) const
{
    const std::string object = c.GetObjectName();
    const std::string formula = c.GetFormula();
    const std::string value = c.GetValueText();
    const std::string comment = c.GetComment();
    std::string line;
    // A design constraint has no object to name, so its line starts with the space alone.
    if (c.GetDomainName() == Text(kDesignTextId)) {
        GEN_CHECK(object.empty());
    } else {
        GEN_CHECK(!object.empty());
        line = object + ":";
    }
    line += " ";
    // With object U1, formula 2*W, value 10 and comment checked, the line reads "U1: 2*W=10;
    // checked". The equals sign appears only when both texts are there; otherwise the one present
    // stands alone.
    if (!formula.empty() && !value.empty())
        line += formula + "=" + value;
    else
        line += formula.empty() ? value : formula;
    if (!comment.empty())
        line += "; " + comment;
    return line + "\n";
}

std::string ConstraintDomainReportGenerator::FormatConstraintRecord(const Constraint& c) const
{
    const std::string name = c.GetAttrName();
    const std::string domain = c.GetDomainName();
    GEN_CHECK(!name.empty());
    GEN_CHECK(!domain.empty());
    std::string object = c.GetObjectName();
    if (domain == Text(constrainttext::kDesign)) {
        GEN_CHECK(object.empty());
        // Cleared as well as checked, so that the object column of a design record is empty even
        // if the run goes on after a failed check.
        object.clear();
    } else {
        GEN_CHECK(!object.empty());
    }
    // Empty fields are written too, so that each record keeps its six columns.
    return Quoted(name) + "," + Quoted(domain) + "," + Quoted(object) + "," + Quoted(c.GetFormula()) + ","
           + Quoted(c.GetValueText()) + "," + Quoted(c.GetComment()) + "\n";
}

void ConstraintDomainReportGenerator::WriteReport()
{
    // Tells the first section written, which gets a plain heading, from later ones, which get a
    // section break. Kinds without constraints are skipped, so the first section need not be the
    // first kind.
    bool written = false;
    for (int k = 0; k < kKindCount; ++k) {
        if (kindLists[k].empty())
            continue;
        if (written)
            WriteSectionBreak(kKindTextIds[k]);
        else
            WriteHeading(kKindTextIds[k]);
        written = true;
        WriteKindSection(kindLists[k]);
    }
    // Reached without a section only when the lists of all kinds are empty; the report then says
    // so instead of staying blank.
    if (!written)
        WriteIndentedText(kNoRowsId);
    CloseWriter();
}

// Cuts the list into runs of one attribute name, ignoring case, and writes a run when the name
// changes. This needs equal names to be adjacent, as InsertByAttrName leaves them. The spelling of
// a run's first constraint becomes its heading.
void ConstraintDomainReportGenerator::WriteKindSection(const KindList& list)
{
    GEN_CHECK(!list.empty());
    KindList group;
    std::string current;
    for (const Constraint& c : list) {
        const std::string name = c.GetAttrName();
        GEN_CHECK(!name.empty());
        if (!constrainttext::MbsEqualNoCase(name, current)) {
            // The name is empty only before the first constraint, when there is no run to write
            // yet.
            if (!current.empty())
                WriteAttrGroup(group, current);
            group.clear();
            current = name;
        }
        group.push_back(c);
    }
    // No change of name follows the last run, so it is written here.
    if (!group.empty())
        WriteAttrGroup(group, current);
}

void ConstraintDomainReportGenerator::WriteAttrGroup(const KindList& group, const std::string& attrName)
{
    WriteIndented(8, attrName + "\n");
    std::string previousDomain;
    bool first = true;
    for (const Constraint& c : group) {
        GEN_CHECK(!c.GetAttrName().empty() && constrainttext::MbsEqualNoCase(c.GetAttrName(), attrName));
        const std::string domain = c.GetDomainName();
        GEN_CHECK(!domain.empty());
        // The domain is written once for neighbouring constraints that share it. That gives one
        // heading per domain because the collectors finish a domain before starting the next.
        if (first || !constrainttext::MbsEqualNoCase(domain, previousDomain))
            WriteIndented(12, domain + "\n");
        first = false;
        previousDomain = domain;
        WriteIndented(16, FormatConstraintLine(c));
    }
    writer.Write("\n");
}

void ConstraintDomainReportGenerator::WriteReportAlternate()
{
    // The section title stands for the prefix added per kind; the other six follow the field order
    // of FormatConstraintRecord, so the two have to change together.
    const int titles[] = {kSectionTitleId, kNameTitleId,    kDomainTitleId, kObjectTitleId,
                          kFormulaTitleId, kValueTitleId, kCommentTitleId};
    std::string header;
    for (int id : titles)
        header += (header.empty() ? "" : ",") + Text(id);
    writer.Write((header + "\n").c_str());
    for (int k = 0; k < kKindCount; ++k) {
        // The quoted kind title fills the section column of each record, since the data form has
        // no headings between kinds.
        if (!kindLists[k].empty())
            WriteKindSectionAlternate(kindLists[k], Quoted(Text(kKindTextIds[k]), true) + ",");
    }
    CloseWriter();
}

void ConstraintDomainReportGenerator::WriteKindSectionAlternate(const KindList& list, const std::string& prefix)
{
    GEN_CHECK(!prefix.empty());
    // One record per constraint: the list is already in attribute-name order.
    for (const Constraint& c : list)
        writer.Write((prefix + FormatConstraintRecord(c)).c_str());
}
