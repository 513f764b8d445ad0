// The first readers of a load: design information with its attributes and grids, the
// layers with their attributes and keepouts, and the board outline of a PCB design.
#include "QEN/hostlink/BoardOutline.h"
#include "cmn/model/objects/DrawPort.h"
#include "QEN/hostlink/HostDescriptions.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostValues.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/PolyKeepout.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"

#include "Zub32/Zub32.h"
#include "protocol/ExchangeUnits.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/document/Design.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/Window.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace hostlink {

namespace {

constexpr int kBoardLayerId = 3;
constexpr int kMaxGridSteps = 5;
constexpr int kGridsLeftOutMessage = 21030;
constexpr int kViewRotationMessage = 21031;
constexpr std::size_t kMaxListedGridText = 512;

QenLayerMgr& Layers(LoadSession& load)
{
    auto* layers = dynamic_cast<QenLayerMgr*>(load.Document().GetLayerMgr());
    if (!GEN_CHECK(layers != nullptr))
        RaiseHostFailure(ZubIllegalOperation);
    return *layers;
}

NetMgr* Nets(LoadSession& load)
{
    return load.Document().GetNetMgr();
}

std::string AttributeName(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

// The host's layers in all, for the message that says how many it has: those given so
// far and the rest of its walk.
int CountHostLayers(std::size_t given, ZubContext& context, LayerRecord& record)
{
    int count = static_cast<int>(given);
    WalkGuard guard;
    while (TGetNextLayer(&context, &record) == 0) {
        guard.Step();
        ++count;
    }
    return count;
}

// The attribute walk of one owner: every record of the first/next pair appended to the
// list while the status is 0; any other status ends it. Answers the end status.
template <typename First, typename Next>
std::int32_t WalkAttributes(LoadSession& load, First first, Next next, AttrMgr& list,
                            const HostInventory::Owner& owner, bool stepEach)
{
    HostAttributeList taken(load, list, owner);
    return WalkHostAttributes(first, next, [&](const AttributeRecord& record) {
        taken.AddRecord(record);
        if (stepEach)
            StepLoadProgress();
    });
}

}  // namespace

std::string FieldText(const char* field, std::size_t size)
{
    const void* nul = std::memchr(field, '\0', size);
    return std::string(field, nul ? static_cast<const char*>(nul) : field + size);
}

void DrawNowInColour(LoadSession& load, DrawObj& object, std::uint32_t colour)
{
    model::DrawingBracket bracket(load.port.Get());
    if (bracket.Port() != nullptr)
        object.Draw(bracket.Port(), colour != 0 ? 1 : 0, colour);
}

void DrawNow(LoadSession& load, DrawObj& object)
{
    DrawNowInColour(load, object, 0);
}

Attr* AttrFromHostRecord(const AttributeRecord& record)
{
    Attr* attr = Attr::AttrWithStyle(0);
    if (!GEN_CHECK(attr != nullptr))
        return nullptr;
    attr->SetName(RecordText(record, kFieldName).c_str());
    attr->SetValue(RecordText(record, kFieldValue).c_str());
    if (record.formulaLength != 0)
        attr->SetFormula(RecordText(record, kFieldFormula).c_str());
    if (record.auxiliaryLength != 0)
        attr->SetAuxiliaryText(RecordText(record, kFieldAuxiliary).c_str());
    attr->SetValueType(ZubUnitToUnit(record.valueType));
    attr->SetVisibilityBits(0);
    return attr;
}

namespace {

// A list's attributes by name but for letter case, as the host and the write compare
// names: those of one name in list order.
void IndexByName(std::multimap<std::string, Attr*>& byName, const AttrMgr* list)
{
    if (list == nullptr)
        return;
    for (Attr* held : list->Items()) {
        if (held != nullptr)
            byName.emplace(platform::AsciiUpper(AttributeName(*held)), held);
    }
}

// Takes the first attribute of the list named `upper` but for letter case out of the
// index; null when none.
Attr* TakeSameNamed(std::multimap<std::string, Attr*>& byName, const std::string& upper)
{
    // The first of a name: equal names keep the order they were put in.
    const auto found = byName.lower_bound(upper);
    if (found == byName.end() || found->first != upper)
        return nullptr;
    Attr* earlier = found->second;
    byName.erase(found);
    return earlier;
}

// The host's unit code of an attribute read, kept where QEN writes the attribute's unit
// under another code; the later of two names alike but for letter case is the one kept.
void NoteHostUnitCode(LoadSession& load, const HostInventory::Owner& owner, const std::string& name,
                      const Attr& attr, std::int32_t hostUnitCode)
{
    const std::string key = HostInventory::EntryKey(owner, name);
    if (hostUnitCode != UnitToZubUnit(attr.GetValueType()))
        load.hostUnitCodes[key] = hostUnitCode;
    else
        load.hostUnitCodes.erase(key);
}

// A record with a text that fills its field without an end: the text the host meant is
// not known. A name read as the whole field would go back to the host as another
// attribute, and any other text cut to leave room for its end would go over the host's.
void RequireEndedEntry(PlacementDesign& design, const HostInventory::Owner& owner, const AttributeRecord& record)
{
    RequireEndedTexts(record, [&] { return DescribeHostEntry(design, owner, FieldText(record.name)); });
}

// Hands the attribute of a host's record to a list.
template <typename List>
void AddFromRecord(List& list, const AttributeRecord& record)
{
    if (Attr* attr = AttrFromHostRecord(record))
        list.Add(attr, record.valueType);
}

}  // namespace

HostAttributeList::HostAttributeList(LoadSession& load, AttrMgr& list, HostInventory::Owner owner)
    : load(load), list(list), owner(std::move(owner))
{
    IndexByName(byName, &list);
}

void HostAttributeList::Add(Attr* attr, std::int32_t hostUnitCode)
{
    std::unique_ptr<Attr> owned(attr);
    const std::string name = AttributeName(*attr);
    std::string upper = platform::AsciiUpper(name);
    if (Attr* earlier = TakeSameNamed(byName, upper)) {
        delete list.Remove(earlier);
        load.repeatedEntries.emplace_back(owner, name);
    }
    NoteHostUnitCode(load, owner, name, *attr, hostUnitCode);
    RequireTaken(list.Add(attr), [&] { return HostObject(kObjectAttributeNamed, name.c_str()); });
    byName.emplace(std::move(upper), owned.release());
}

void HostAttributeList::AddRecord(const AttributeRecord& record)
{
    RequireEndedEntry(load.design, owner, record);
    AddFromRecord(*this, record);
}

HostLayerRuleList::HostLayerRuleList(LoadSession& load, LayerRulesMgr& rules, std::string layer,
                                     HostInventory::Owner owner)
    : load(load), rules(rules), layer(std::move(layer)), owner(std::move(owner))
{
    if (!this->layer.empty())
        IndexByName(byName, rules.GetLayerRules(this->layer.c_str()));
}

void HostLayerRuleList::Add(Attr* attr, std::int32_t hostUnitCode)
{
    std::unique_ptr<Attr> owned(attr);
    const std::string name = AttributeName(*attr);
    if (layer.empty())
        RefuseNameless(HostObject(kObjectLayerOfRule, name.c_str()));
    const auto what = [&] { return HostObject(kObjectLayerRuleNamed, name.c_str(), layer.c_str()); };
    std::string upper = platform::AsciiUpper(name);
    HostInventory::Owner named = owner;
    named.text = layer;
    if (Attr* earlier = TakeSameNamed(byName, upper)) {
        AttrMgr* held = rules.GetLayerRules(layer.c_str());
        if (GEN_CHECK(held != nullptr))
            delete held->Remove(earlier);
        load.repeatedEntries.emplace_back(named, name);
    }
    NoteHostUnitCode(load, named, name, *attr, hostUnitCode);
    // The rule set keeps one rule of a name as it looks names up: a rule it would take for
    // another of a different name cannot be held beside it.
    if (rules.FindRuleByName(layer.c_str(), name.c_str()) != nullptr)
        RefuseRepeated(what());
    RequireTaken(rules.AddRule(layer.c_str(), attr), what);
    byName.emplace(std::move(upper), owned.release());
}

void HostLayerRuleList::AddRecord(const AttributeRecord& record)
{
    HostInventory::Owner named = owner;
    named.text = layer;
    RequireEndedEntry(load.design, named, record);
    AddFromRecord(*this, record);
}

std::int32_t ReadGridsFromHost(LoadSession& load, std::int32_t& index)
{
    auto* grids = dynamic_cast<GridMngr*>(load.Document().GetGridLinks());
    if (!GEN_CHECK(grids != nullptr))
        return ZubIllegalOperation;
    ZubContext& context = GetHostContext();
    std::int32_t wanted = index;
    int position = 0;
    // Grids of valid texts the design cannot take (more steps than it keeps, a grid its
    // list refuses) are left out, and the user is told which; the list stays short enough
    // for its box.
    std::string leftOut;
    const auto leaveOut = [&leftOut](const std::string& text) {
        if (leftOut.size() >= kMaxListedGridText)
            return;
        leftOut += (leftOut.empty() ? "" : ", ") + text;
        if (leftOut.size() >= kMaxListedGridText)
            leftOut = leftOut.substr(0, kMaxListedGridText) + "...";
    };
    GridRecord record;
    WalkGuard guard(kMaxObjectWalk);
    std::int32_t status = TGetFirstGrid(&context, &record);
    for (; status == 0; status = TGetNextGrid(&context, &record)) {
        guard.Step();
        const std::string text = FieldText(record.text);
        if (!grids->CheckGridText(text.c_str(), false)) {
            if (record.index <= wanted)
                --index;
            continue;
        }
        GridDefinition* parsed = nullptr;
        const bool ok = grids->ParseGridText(text.c_str(), &parsed, 5);
        std::unique_ptr<GridDefinition> definition(parsed);
        if (!ok || definition == nullptr || definition->steps.size() > kMaxGridSteps) {
            leaveOut(text);
            continue;
        }
        int at = position;
        bool existed = false;
        if (!grids->InsertGrid(definition.get(), &at, &existed)) {
            leaveOut(text);
            continue;
        }
        if (!existed) {
            definition.release();
            ++position;
        } else if (record.index == wanted) {
            index = at;
            wanted = at;
        } else if (record.index < wanted) {
            --index;
        }
    }
    if (index < 0)
        index = 0;
    if (!leftOut.empty()) {
        load.warnings.push_back([leftOut] {
            WarningBox(kButtonsOk, kGridsLeftOutMessage, platform::GetMainWindow(), leftOut.c_str());
        });
    }
    return EndsWalk(HostWalk::kItems, status) ? 0 : status;
}

std::int32_t ReadDesignInfoFromHost(DesignInfoRecord& record)
{
    ZubContext& context = GetHostContext();
    const std::int32_t status = TGetDesignInfo(&context, &record);
    if (status != 0)
        return status;
    // The design's unit becomes the display unit (mil, inch, mm, cm or application units):
    // lengths are shown in it, and the host's attributes in "the display unit" and QEN's
    // grid texts are read in it. Code 6 is the display unit itself, not a unit of its own.
    const int unit = record.unit != zubprotocol::kDisplayUnitCode ? ZubUnitToUnit(record.unit) : kUnitNone;
    if (unit < kUnitMil || unit > kUnitApp)
        RefuseDesignUnit(record.unit);
    ConfigMgr* config = GetConfigMgr();
    if (GEN_CHECK(config != nullptr))
        config->displayUnit = unit;
    RequireHostWorkspace(record);
    return 0;
}

std::int32_t ReadDesignSettingsFromHost(LoadSession& load, const DesignInfoRecord& record)
{
    ZubContext& context = GetHostContext();
    PlacementDesign& design = load.design;
    if (AttrMgr* attributes = design.GetDocument().GetAttrMgr()) {
        WalkAttributes(load, [&](AttributeRecord* r) { return TGetFirstDesignAttribute(&context, r); },
                       [&](AttributeRecord* r) { return TGetNextDesignAttribute(&context, r); }, *attributes,
                       {HostInventory::List::DesignAttribute}, false);
        if (IsPcbTopic())
            RequireDesignClearance(*attributes);
    }

    if (IsPcbTopic()) {
        auto* grids = dynamic_cast<GridMngr*>(design.GetDocument().GetGridLinks());
        if (GEN_CHECK(grids != nullptr)) {
            if (record.primaryGridInUse != 0) {
                std::int32_t index = record.primaryGrid;
                if (const std::int32_t gridStatus = ReadGridsFromHost(load, index); gridStatus != 0)
                    return gridStatus;
                if (index < 0 || index >= grids->GetGridCount())
                    RefuseGridIndex(true, record.primaryGrid);
                grids->SetCurrentGrid(index);
                grids->UsePrimaryGrid((record.primaryGridInUse & 0xFF) != 0);
            } else {
                std::int32_t index = record.alternateGrid;
                if (const std::int32_t gridStatus = ReadGridsFromHost(load, index); gridStatus != 0)
                    return gridStatus;
                if (index < 0 || index >= grids->GetGridCount())
                    RefuseGridIndex(false, record.alternateGrid);
                grids->SetOrigin(GenPoint(record.gridOriginX, record.gridOriginY));
                grids->SetAlternateGrid(index);
            }
        }
    }
    const bool turnable = record.viewRotation >= 0 && record.viewRotation <= 3;
    design.SetViewRotation(turnable ? record.viewRotation : 0);
    if (!turnable) {
        const int rotation = record.viewRotation;
        load.warnings.push_back([rotation] {
            WarningBox(kButtonsOk, kViewRotationMessage, platform::GetMainWindow(), rotation);
        });
    }
    return 0;
}

void ReadLayerAttributesFromHost(LoadSession& load, QenLayer& layer, const LayerRecord& record)
{
    ZubContext& context = GetHostContext();
    const auto id = static_cast<std::uint32_t>(record.id);
    WalkAttributes(load, [&](AttributeRecord* r) { return TGetFirstLayerAttribute(&context, id, r); },
                   [&](AttributeRecord* r) { return TGetNextLayerAttribute(&context, r); }, layer.GetAttrs(),
                   {HostInventory::List::LayerAttribute, layer.id}, true);
}

void ReadPolyPointsFromHost(LoadSession& load, const ItemRecord& item)
{
    const auto what = [&] { return HostObject(kObjectKeepout, static_cast<int>(item.poly.id)); };
    RequireHostLayer(load, item.poly.layerId, what);
    if (!load.readPolygons.insert(item.poly.id).second)
        return;
    ZubContext& context = GetHostContext();
    AppPoly polygon;
    PointRecord point;
    WalkGuard guard(kMaxObjectWalk);
    std::int32_t status = TGetFirstPolyPoint(&context, static_cast<std::uint32_t>(item.poly.id), &point);
    for (; status == 0; status = TGetNextPolyPoint(&context, &point)) {
        guard.Step();
        RequireInWorkspace(load, point.x, point.y, what);
        const GenPoint p(point.x, point.y);
        polygon.AddPoint(&p);
    }
    EndOfWalk(HostWalk::kItems, status);
    if (polygon.GetCount() < 1)
        return;
    auto keepout = std::make_unique<PolyKeepout>();
    keepout->SetPolygon(&polygon, true);
    keepout->SetLayerId(static_cast<std::int16_t>(item.poly.layerId));
    keepout->ComputeBoundingBox();
    // A keepout the design refused would be missing from the placement checks.
    NetMgr* nets = Nets(load);
    RequireTaken(nets != nullptr && nets->AddObject(keepout.get(), 1, 1), what);
    PolyKeepout* entered = keepout.release();
    DrawNow(load, *entered);
    load.design.GetKeepouts().Add(entered);
}

void ReadLayerItemsFromHost(LoadSession& load, std::int32_t layerId)
{
    ZubContext& context = GetHostContext();
    auto item = std::make_unique<ItemRecord>();
    WalkGuard guard;
    std::int32_t status = TGetFirstLayerItem(&context, static_cast<std::uint32_t>(layerId), item.get());
    for (; status == 0; status = TGetNextLayerItem(&context, item.get())) {
        guard.Step();
        if (item->kind == ItemKindKeepout)
            ReadPolyPointsFromHost(load, *item);
        // The first walk that shows the pads' nets: a net the design cannot hold is
        // refused before the long walk of the components.
        if (item->kind == ItemKindPad) {
            const std::int32_t netId = item->pad.netId;
            RequireIdInDesign(kNetIdBeyondDesign, netId, [&] { return HostNetName(netId); });
        }
        CountLoadProgress();
    }
    EndOfWalk(HostWalk::kItems, status);
}

bool ReadBoardOutlineItems(LoadSession& load)
{
    PlacementDesign& design = load.design;
    NetMgr* nets = Nets(load);
    ZubContext& context = GetHostContext();
    bool result = true;
    std::vector<Line*> outline;
    // Chords of the arcs: only the outline list holds them, never the design.
    std::vector<std::unique_ptr<Line>> chords;
    // The outline's items have no id: an item of the values of one already read is that
    // item again, and the outline would drop it as lying on itself.
    std::set<std::array<std::int32_t, 7>> read;
    auto item = std::make_unique<ItemRecord>();
    WalkGuard guard;
    std::int32_t status = TGetFirstLayerItem(&context, kBoardLayerId, item.get());
    for (; status == 0; status = TGetNextLayerItem(&context, item.get())) {
        guard.Step();
        CountLoadProgress();
        if (item->kind == ItemKindLine || item->kind == ItemKindArc) {
            const LineRecord& l = item->line;
            const ArcRecord& a = item->arc;
            const bool first = item->kind == ItemKindLine
                                   ? read.insert({ItemKindLine, l.x1, l.y1, l.x2, l.y2, l.width, 0}).second
                                   : read.insert({ItemKindArc, a.centerX, a.centerY, a.radius, a.startAngle,
                                                  a.endAngle, a.width}).second;
            if (!first)
                continue;
        }
        if (item->kind == ItemKindLine) {
            const LineRecord& r = item->line;
            RequireHostLine(load, r, [&] {
                return HostObject(kObjectOutlineLine, ShownLength(r.x1).c_str(), ShownLength(r.y1).c_str(),
                                  ShownLength(r.x2).c_str(), ShownLength(r.y2).c_str());
            });
            Line* line = Line::LineFromCoords(r.x1, r.y1, r.x2, r.y2, r.width, Line::kContinuous);
            if (!GEN_CHECK(line != nullptr))
                continue;
            line->SetLayerId(kBoardLayerId);
            line->ComputeBoundingBox();
            if (nets != nullptr && nets->AddObject(line, 1, 1)) {
                outline.push_back(line);
                DrawNow(load, *line);
            } else {
                // A line the design refused stays the reader's.
                chords.emplace_back(line);
                outline.push_back(line);
                result = false;
            }
        } else if (item->kind == ItemKindArc) {
            const ArcRecord& r = item->arc;
            RequireHostArc(load, r, [&] {
                return HostObject(kObjectOutlineArc, ShownLength(r.centerX).c_str(), ShownLength(r.centerY).c_str());
            });
            VaskoArc* arc = VaskoArc::VaskoArcFromGeometry(GenPoint(r.centerX, r.centerY), r.radius, r.startAngle,
                                                           r.endAngle, r.width);
            if (!GEN_CHECK(arc != nullptr))
                continue;
            arc->SetLayerId(kBoardLayerId);
            arc->ComputeBoundingBox();
            if (nets == nullptr || !nets->AddObject(arc, 1, 1)) {
                delete arc;
                result = false;
                continue;
            }
            DrawNow(load, *arc);
            AppendArcChords(*arc, chords, outline);
        }
    }
    EndOfWalk(HostWalk::kItems, status);
    if (result && !BuildBoardOutline(outline, design.GetBoardOutline()))
        result = false;
    return result;
}

void ReadLayersFromHost(LoadSession& load)
{
    QenLayerMgr& layers = Layers(load);
    ZubContext& context = GetHostContext();
    const bool pcb = IsPcbTopic();
    bool outlineFound = false;
    // A layer the design has already (a built-in one) is read again, but the host gives
    // each of its layers once: a layer of an id given before ends the load.
    std::set<std::int32_t> given;
    LayerRecord record;
    WalkGuard guard(LayerMgr::kMaxLayerId + 1);
    std::int32_t status = TGetFirstLayer(&context, &record);
    for (; status == 0; status = TGetNextLayer(&context, &record)) {
        guard.Step();
        const auto what = [&] {
            return HostObject(kObjectLayer, static_cast<int>(record.id), FieldText(record.name).c_str());
        };
        if (!given.insert(record.id).second)
            RefuseRepeated(what());
        const bool fixed = record.id >= 1 && record.id <= 3;
        StepLoadProgress();
        QenLayer* layer = layers.GetQenLayerById(record.id);
        if (layer == nullptr) {
            // A layer the design refuses (it holds at most kMaxLayers) would go unread
            // with its items and attributes.
            // Every layer given so far is in the design: the design's own layers take the
            // rest of its room.
            if (layers.GetLayerCount() >= LayerMgr::kMaxLayers)
                RefuseLayerCount(CountHostLayers(given.size(), context, record), static_cast<int>(given.size()) - 1);
            auto created = std::make_unique<QenLayer>(record.type, fixed, record.id);
            const GenRect extent = layers.GetWorkspaceExtent();
            created->CreateLocatorAndName(&extent, FieldText(record.name).c_str(), &load.design.GetDocument());
            RequireTaken(layers.AddLayer(created.get()), what);
            layer = created.release();
        }
        if (!pcb)
            continue;
        if (record.type == QenLayer::kSignal) {
            ReadLayerAttributesFromHost(load, *layer, record);
            ReadLayerItemsFromHost(load, record.id);
        }
        if (record.id == kBoardLayerId && ReadBoardOutlineItems(load))
            outlineFound = true;
    }
    EndOfWalk(HostWalk::kLayers, status);
    if (!pcb)
        return;
    if (!outlineFound)
        RaiseFailure(FailureKind::kNoBoardOutline);
    layers.StoreTopBottomRuleMaxima();
}

}  // namespace hostlink
