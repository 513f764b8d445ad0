/*
 * Writes the attributes found at each level of the design, as indented text or as comma-separated
 * rows. Run opens the report, picks the form by dataFormat and finishes. Both forms call
 * CollectLevels, which builds the whole content in memory as levels, entries and lines, and then
 * only format what it returns. The List methods put names into the shared member rows, which is
 * refilled for one level after another, so a level must be used up before the next List call. When
 * nothing is found, the text form writes a no-rows message and the data form just its header.
 */
#include "QEN/app/PrecedenceLevelReportGenerator.h"

#include "QEN/app/QenReportDesign.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"

// Collecting happens inside the two writers, so whether the design has any attributes is not known
// until the report is already open.
bool PrecedenceLevelReportGenerator::Run()
{
    if (!OpenReport(kSuffixId, kTitleId))
        return false;
    if (dataFormat)
        WriteReportAlternate();
    else
        WriteReport();
    return Finish();
}

// --- names ---

void PrecedenceLevelReportGenerator::CollectDesignAttrLines(RowList& out)
{
    Design* design = qenreports::ActiveDesign();
    AttrMgr* attrs = design ? design->GetAttrMgr() : nullptr;
    if (attrs && attrs->GetCount() > 0)
        CollectFromAttrMgr(*attrs, out);
}

// Each List method clears rows first, so without an active design it leaves an empty list instead
// of the names of the level before.
void PrecedenceLevelReportGenerator::ListLayerNames()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        for (QenLayer* layer : qenreports::SignalAndPlaneLayers(*design))
            rows.push_back(layer->GetLayerName());
}

void PrecedenceLevelReportGenerator::ListNetClassNames()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        rows = qenreports::SortedNetClassNames(*design);
}

void PrecedenceLevelReportGenerator::ListNetNames()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        rows = qenreports::SortedNetNames(*design);
}

void PrecedenceLevelReportGenerator::ListClassPairNames()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        rows = qenreports::SortedClassPairNames(*design);
}

void PrecedenceLevelReportGenerator::ListRoomNames()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        rows = qenreports::SortedRoomNames(*design);
}

void PrecedenceLevelReportGenerator::ListComponentNames()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        rows = qenreports::SortedComponentNames(*design);
}

// --- gathering ---

void PrecedenceLevelReportGenerator::GatherLayers(const LayerRulesMgr* rules, Entry& entry)
{
    // Null means the object has no per-layer rules; hasLayerRules then stays false and the text
    // form skips its layer block.
    if (!rules)
        return;
    std::vector<CString> layerNames;
    rules->GetLayerNames(layerNames);
    // Set by the presence of layer names alone: a layer whose rules hold no attributes is still
    // listed, with no lines under it.
    entry.hasLayerRules = !layerNames.empty();
    for (const CString& layer : layerNames) {
        RowList lines;
        const AttrMgr* attrs = rules->GetLayerRules(layer.GetString());
        if (attrs && attrs->GetCount() > 0)
            CollectFromAttrMgr(*attrs, lines);
        entry.layers.emplace_back(AString(layer), std::move(lines));
    }
}

// Builds the levels in report order and, once there is a design, adds a level even when it has no
// entries. Objects with nothing to show get entries as well, as the writers decide what is left
// out.
std::vector<PrecedenceLevelReportGenerator::Level> PrecedenceLevelReportGenerator::CollectLevels()
{
    std::vector<Level> levels;
    Design* design = qenreports::ActiveDesign();
    if (!design)
        return levels;

    // The design is a single entry with no name; the writers test for kDesignId and never print
    // one.
    Level designLevel{kDesignId, {}};
    designLevel.entries.emplace_back();
    CollectDesignAttrLines(designLevel.entries.back().own);
    levels.push_back(std::move(designLevel));

    Level layerLevel{kLayersId, {}};
    ListLayerNames();
    for (const AString& name : rows) {
        auto* layer = dynamic_cast<QenLayer*>(design->GetLayerMgr()->FindLayerByName(name.GetString()));
        if (!GEN_CHECK(layer != nullptr))
            continue;
        Entry entry{name, {}, false, {}};
        if (layer->GetAttrs().GetCount() > 0)
            CollectFromAttrMgr(layer->GetAttrs(), entry.own);
        layerLevel.entries.push_back(std::move(entry));
    }
    levels.push_back(std::move(layerLevel));

    // Net classes and nets: their own attributes through their visitors.
    const auto visitorEntry = [this](const AString& name, auto& object, const LayerRulesMgr* rules) {
        Entry entry{name, {}, false, {}};
        VaskoSList attrs;
        object.ForEachAttr(&attrs);
        if (attrs.GetCount() > 0)
            CollectFromCollection(attrs, entry.own);
        // The entry must have taken its lines before this empties the list.
        attrs.Truncate(nullptr);
        GatherLayers(rules, entry);
        return entry;
    };
    Level classLevel{kNetClassesId, {}};
    ListNetClassNames();
    if (NetClassMgr* classes = design->GetNetClassMgr()) {
        for (const AString& name : rows) {
            NetClass* netClass = classes->FindByName(name.GetString());
            if (GEN_CHECK(netClass != nullptr))
                classLevel.entries.push_back(visitorEntry(name, *netClass, &netClass->GetLayerRules()));
        }
    }
    levels.push_back(std::move(classLevel));

    Level netLevel{kNetsId, {}};
    ListNetNames();
    if (NetMgr* nets = design->GetNetMgr()) {
        for (const AString& name : rows) {
            Net* net = nets->FindByName(name.GetString());
            if (GEN_CHECK(net != nullptr))
                netLevel.entries.push_back(visitorEntry(name, *net, net->GetLayerRules()));
        }
    }
    levels.push_back(std::move(netLevel));

    Level pairLevel{kClassToClassId, {}};
    ListClassPairNames();
    if (NetClassMgr* classes = design->GetNetClassMgr()) {
        for (const AString& name : rows) {
            AString first;
            AString second;
            // A pair comes as one name; both class names must be split out of it before either
            // lookup, and a name that cannot be split is skipped.
            if (!GEN_CHECK(!name.IsEmpty()) || !NetClassMgr::SplitClassPairName(name.GetString(), &first, &second))
                continue;
            AttrMgr* attrs = classes->GetClassToClassAttrMgr(first.GetString(), second.GetString());
            LayerRulesMgr* rules = classes->GetClassToClassLayerRules(first.GetString(), second.GetString());
            // Missing managers trip the check in the data form only; in both forms the entry is
            // still added, with whatever part was found.
            if (dataFormat)
                GEN_CHECK(attrs != nullptr && rules != nullptr);
            Entry entry{name, {}, false, {}};
            if (attrs && attrs->GetCount() > 0)
                CollectFromAttrMgr(*attrs, entry.own);
            GatherLayers(rules, entry);
            pairLevel.entries.push_back(std::move(entry));
        }
    }
    levels.push_back(std::move(pairLevel));

    Level roomLevel{kRoomsId, {}};
    ListRoomNames();
    if (RoomMgr* rooms = design->GetRoomMgr()) {
        for (const AString& name : rows) {
            Room* room = rooms->FindRoomByName(name);
            if (!GEN_CHECK(room != nullptr))
                continue;
            Entry entry{name, {}, false, {}};
            if (room->GetAttributes()->GetCount() > 0)
                CollectFromAttrMgr(*room->GetAttributes(), entry.own);
            roomLevel.entries.push_back(std::move(entry));
        }
    }
    levels.push_back(std::move(roomLevel));

    Level componentLevel{kComponentsId, {}};
    ListComponentNames();
    for (const AString& refDes : rows) {
        // Unlike a missing layer, class, net or room, a component that is not found is passed over
        // without a check.
        CompInstance* instance = qenreports::FindComponent(*design, refDes.GetString());
        if (!instance)
            continue;
        Entry entry{refDes, {}, false, {}};
        if (instance->GetAttributes().GetCount() > 0)
            CollectFromAttrMgr(instance->GetAttributes(), entry.own);
        componentLevel.entries.push_back(std::move(entry));
    }
    levels.push_back(std::move(componentLevel));
    rows.clear();
    return levels;
}

// --- text form ---

void PrecedenceLevelReportGenerator::WriteReport()
{
    // Reset for each report, since WriteLevelText uses it across levels to tell the first heading
    // from later ones; if it is still false after the last level, the no-rows text is written.
    anyHeading = false;
    for (const Level& level : CollectLevels())
        WriteLevelText(level);
    if (!anyHeading)
        WriteIndentedText(kNoRowsId);
    CloseWriter();
}

void PrecedenceLevelReportGenerator::WriteLevelText(const Level& level)
{
    bool levelHeading = false;
    // Puts the heading off until an entry really has something to write, so empty levels leave no
    // trace. If the design has no attributes but layers and nets do, layers gets WriteHeading and
    // nets, coming later, WriteSectionBreak.
    const auto headingIfDue = [&] {
        if (levelHeading)
            return;
        if (anyHeading)
            WriteSectionBreak(level.id);
        else
            WriteHeading(level.id);
        anyHeading = true;
        levelHeading = true;
    };
    for (const Entry& entry : level.entries) {
        if (level.id == kDesignId) {
            if (entry.own.empty())
                continue;
            headingIfDue();
            WriteIndented(4, Joined(entry.own));
            continue;
        }
        if (entry.own.empty() && !entry.hasLayerRules)
            continue;
        headingIfDue();
        WriteIndented(4, std::string(entry.name.GetString()) + "\n");
        if (!entry.own.empty())
            WriteIndented(8, Joined(entry.own));
        if (!entry.hasLayerRules)
            continue;
        WriteIndented(12, Text(kLayersId) + "\n");
        for (const auto& [layer, lines] : entry.layers) {
            WriteIndented(16, std::string(layer.GetString()) + "\n");
            if (!lines.empty())
                WriteIndented(20, Joined(lines));
        }
    }
}

// --- data form ---

void PrecedenceLevelReportGenerator::WriteReportAlternate()
{
    // The header is written before anything is collected, so a design without attributes still
    // gives this one line.
    writer.Write((Text(kLevelTitleId) + "," + Text(kObjectTitleId) + "," + CsvHeaderLine().GetString()).c_str());
    for (const Level& level : CollectLevels())
        WriteLevelData(level);
    CloseWriter();
}

void PrecedenceLevelReportGenerator::WriteLevelData(const Level& level)
{
    const std::string levelText = Text(level.id);
    for (const Entry& entry : level.entries) {
        if (level.id == kDesignId) {
            if (!entry.own.empty())
                WriteRowsPrefixed(entry.own, (Quoted(levelText, true) + ",,").c_str());
            continue;
        }
        const std::string object = Quoted(entry.name.GetString(), true);
        if (!entry.own.empty())
            WriteRowsPrefixed(entry.own, (Quoted(levelText, true) + "," + object + ",").c_str());
        // Per-layer rows carry a combined level text, such as the nets title followed by the
        // layers title, which sets them apart from the object's own rows.
        const std::string layerLevel = Quoted(levelText + " " + Text(kLayersId), true);
        // Layers without lines give no row here, whereas the text form still names them.
        for (const auto& [layer, lines] : entry.layers)
            if (!lines.empty())
                WriteRowsPrefixed(lines,
                                  (layerLevel + "," + object + "," + Quoted(layer.GetString(), true) + ",").c_str());
    }
}
