// The readers of placed components: per host component its pattern with the pattern
// graphics, the component definition with pins and pad-to-pin table, the placed instance
// with its attributes, partition and pad nets; the free pads of the board; pad styles and
// their shapes.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostPlacement.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostValues.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/PadShapeObj.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"

#include "Zub32/Zub32.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/document/Design.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace hostlink {


namespace {

constexpr int kNoPinStringId = 2054;
constexpr int kReferenceLayerAttrId = 14535;
constexpr int kPartitionAttrStringId = 14536;
constexpr int kReferenceLayerConfigString = 2;
// Orientations 0 to 3 are the plain quarter turns and 4 to 7 the mirrored ones:
// BringOtherGraphicsToLocal splits a number by comparing it with 4 and taking the remainder, so 6
// is mirrored with two quarter turns.
constexpr int kOrientations = 8;
// These ids serve both as the layer an instance is placed on and as the layer asked of the host
// for a pad style's shape.
constexpr int kTopLayer = 1;
constexpr int kBottomLayer = 2;
// The names of component definitions and of their pad-to-pin tables, which carry the
// pattern's name, hold this many characters.
constexpr std::size_t kMaxDefinitionName = 30;

bool EqualsNoCase(const char* a, const char* b)
{
    return platform::AsciiCompareNoCase(a, b) == 0;
}

// The marker for a pad without a pin is a loaded resource text, compared without regard to case,
// so it follows the resource and not a literal in the code.
bool IsNoPinText(const char* pinNumber)
{
    return EqualsNoCase(pinNumber, LoadedText(kNoPinStringId).c_str());
}

// The five mirror pairs of the built-in layer names.
constexpr const char* kMirrorPairs[][2] = {
    {"Top", "Bottom"}, {"Top Mask", "Bot Mask"}, {"Top Silk", "Bot Silk"}, {"Top Paste", "Bot Paste"},
    {"Top Assy", "Bot Assy"},
};

// Whatever is not a line is read as an arc, so callers test the kind first: ItemLayerName returns
// early for other kinds, and AddGraphicItemFromHost asks for the id only within its line and arc
// branches.
std::int32_t ItemLayerId(const ItemRecord& item)
{
    if (item.kind == ItemKindLine)
        return item.line.layerId;
    // The arc member keeps its layer id at byte 48, among the words it does not name.
    std::int32_t layerId = 0;
    // The offset is tied to the layout of the arc record and has to move with it. Copying the
    // bytes avoids reading the word through a pointer of another type.
    std::memcpy(&layerId, reinterpret_cast<const unsigned char*>(&item.arc) + 48, sizeof layerId);
    return layerId;
}

std::string ComponentObject(const std::string& refDes)
{
    return HostObject(kObjectComponent, refDes.c_str());
}

// The layer name of a line or arc item of the component `refDes`; false for other kinds.
// An item on a layer the design does not have ends the load.
bool ItemLayerName(LoadSession& load, const ItemRecord& item, const std::string& refDes, AString& name)
{
    if (item.kind != ItemKindLine && item.kind != ItemKindArc)
        return false;
    auto* layers = dynamic_cast<QenLayerMgr*>(load.Document().GetLayerMgr());
    const std::int32_t layerId = ItemLayerId(item);
    // A layer manager that is missing or of another class gives no layer either, and so ends the
    // load in the same way as an unknown id.
    QenLayer* layer = layers != nullptr ? layers->GetQenLayerById(layerId) : nullptr;
    if (layer == nullptr) {
        const int itemOf = item.kind == ItemKindLine ? kObjectItemLineOf : kObjectItemArcOf;
        RefuseUnknownLayer(HostObject(itemOf, ComponentObject(refDes).c_str()), layerId);
    }
    // The layer is used without a further test, which relies on the refusal above not returning.
    name = layer->GetLayerName();
    return true;
}

// Takes the instance's pads out of the nets they joined, before it is discarded.
void DetachPadsFromNets(LoadSession& load, CompInstance& instance)
{
    QenNetMgr* nets = load.NetManager();
    if (nets == nullptr)
        return;
    for (QenPad* pad : instance.GetPads()) {
        if (pad->netId == 0)
            continue;
        // A pad still waiting for its net carries the host's net id without being a node.
        QenNet* net = nets->GetQenNet(pad->netId);
        // A pad is in the net's list if it has a predecessor or is the first member. A pad with
        // neither was given its net id but not yet connected, and removing it would touch a list
        // it is not part of.
        if (net != nullptr && (pad->prevInNet != nullptr || net->GetFirstMember() == pad))
            net->RemoveNode(pad, 0, 0);
    }
}

// A pin of the component definition, for a refusal.
std::string PinObject(const QenComponent& definition, const std::string& pinNumber)
{
    const char* name = definition.GetNameText();
    const std::string type = HostObject(kObjectComponentType, name != nullptr ? name : "");
    return HostObject(kObjectPin, pinNumber.c_str(), type.c_str());
}

// Takes the object out of the set by its id and hands it to the caller, who then owns it. The cast
// is unchecked, so T has to be the class the set holds.
template <typename T>
T* TakeFromSet(SetMgr& set, const SetObj* object)
{
    return static_cast<T*>(set.RemoveById(object->id));
}

}  // namespace

// Works in both directions: "Top Silk" gives "Bot Silk" and "Bot Silk" gives "Top Silk". A layer
// outside the pairs is its own mirror, so for a flipped component it still matches itself.
AString MirrorLayerName(const AString& name)
{
    for (const auto& pair : kMirrorPairs) {
        if (name == pair[0])
            return AString(pair[1]);
        if (name == pair[1])
            return AString(pair[0]);
    }
    return name;
}

// The component's own attribute wins over the design's, and the design's over the configuration.
// An attribute that is found decides even if its value is empty, and without a configuration
// manager the result is an empty name. The component's attributes must therefore have been read
// before this is asked.
AString GetReferenceLayerName(LoadSession& load, AttrMgr& attributes)
{
    Attr* attr = attributes.FindByNameId(kReferenceLayerAttrId);
    if (attr == nullptr) {
        if (AttrMgr* designAttrs = load.Document().GetAttrMgr())
            attr = designAttrs->FindByNameId(kReferenceLayerAttrId);
    }
    if (attr != nullptr) {
        AString value;
        attr->GetValueString(&value);
        return value;
    }
    char text[80] {};
    if (ConfigMgr* config = GetConfigMgr())
        config->GetString(kReferenceLayerConfigString, text, sizeof text);
    return AString(text);
}

// Items other than lines and arcs answer false without a layer lookup. A line or arc on an unknown
// layer does not answer at all, as ItemLayerName ends the load.
bool IsItemOnReferenceLayer(LoadSession& load, const ItemRecord& item, const std::string& refDes,
                            AttrMgr& attributes)
{
    AString layerName;
    if (!ItemLayerName(load, item, refDes, layerName))
        return false;
    return EqualsNoCase(layerName.GetString(), GetReferenceLayerName(load, attributes).GetString());
}

// The counterpart of IsItemOnReferenceLayer for a flipped component, whose items the host gives on
// the opposite side: with the reference layer "Top Silk" the items kept are those on "Bot Silk".
bool IsItemOnMirroredReferenceLayer(LoadSession& load, const ItemRecord& item, const std::string& refDes,
                                    AttrMgr& attributes)
{
    AString layerName;
    if (!ItemLayerName(load, item, refDes, layerName))
        return false;
    return layerName == MirrorLayerName(GetReferenceLayerName(load, attributes));
}

// Turns one host line or arc into a drawing object that the graphics takes. The record is checked
// before any geometry is made from it, and an item of another kind adds nothing. Coordinates are
// entered as the host gives them; ToLocal is applied later to the graphics as a whole.
void AddGraphicItemFromHost(LoadSession& load, QenPatternGraphics& graphics, const ItemRecord& item,
                            const std::string& refDes)
{
    DrawObj* made = nullptr;
    // The description is built when a check asks for it, so the texts are not put together for
    // items that pass.
    const auto what = [&] {
        const std::string of =
            HostObject(kObjectGraphics, graphics.name.GetString(), ComponentObject(refDes).c_str());
        return HostObject(item.kind == ItemKindLine ? kObjectLineOf : kObjectArcOf, static_cast<int>(ItemLayerId(item)),
                          of.c_str());
    };
    if (item.kind == ItemKindLine) {
        const LineRecord& r = item.line;
        RequireHostLine(load, r, what);
        made = Line::LineFromCoords(r.x1, r.y1, r.x2, r.y2, r.width, Line::kContinuous);
    } else if (item.kind == ItemKindArc) {
        const ArcRecord& r = item.arc;
        RequireHostArc(load, r, what);
        made = VaskoArc::VaskoArcFromGeometry(GenPoint(r.centerX, r.centerY), r.radius, r.startAngle, r.endAngle,
                                              r.width);
    }
    if (made != nullptr)
        graphics.AddItem(made);
}

// Finds the partition by name or creates it, then enters the component by its reference
// designator. An empty or null argument fails the check and changes nothing.
void AddComponentToNamedPartition(LoadSession& load, const char* partitionName, const char* refDes)
{
    if (!GEN_CHECK(partitionName && *partitionName && refDes && *refDes))
        return;
    PartitionMgr& partitions = load.design.GetPartitionMgr();
    Partition* partition = partitions.FindPartition(partitionName);
    if (partition == nullptr) {
        auto made = std::make_unique<Partition>(partitionName, partitions.GetFreeId());
        // The name comes from the host: one the partitions cannot take ends the load.
        RequireTaken(partitions.Add(made.get()), [&] { return HostObject(kObjectPartition, partitionName); });
        // Ownership is given up only after the manager has taken the partition; if RequireTaken
        // raises, the new partition is still freed here.
        partition = made.release();
    }
    partition->AddComponent(refDes);
}

// One walk over the component's attributes does two jobs: it stores each record in the given
// manager, and it enters the component in a partition when the attribute with the partition name
// has a value. The caller's manager is later applied to the instance, and on the board path it
// also supplies the reference layer.
void ReadCompAttributesFromHost(LoadSession& load, const ComponentRecord& record, AttrMgr& attributes)
{
    ZubContext& context = GetHostContext();
    const std::string refDes = FieldText(record.refDes);
    const AString partitionName(kPartitionAttrStringId);
    HostAttributeList taken(load, attributes, {HostInventory::List::CompAttribute, 0, 0, refDes});
    WalkHostAttributes([&](AttributeRecord* r) { return TGetFirstCompAttribute(&context, refDes.c_str(), r); },
                       [&](AttributeRecord* r) { return TGetNextCompAttribute(&context, r); },
                       [&](const AttributeRecord& attribute) {
                           taken.AddRecord(attribute);
                           const std::string name = FieldText(attribute.name);
                           // An empty value names no partition; the attribute is kept.
                           const std::string value = RecordText(attribute, kFieldValue);
                           if (EqualsNoCase(name.c_str(), partitionName.GetString()) && !value.empty())
                               AddComponentToNamedPartition(load, value.c_str(), refDes.c_str());
                       });
}

// Picks the first free name of the form name_number and leaves the number in the shared counter.
// ReadPcbComponentsFromHost then puts the same number on the definition's name and sets the
// counter back to 0. With the counter at 0, the first clash on "DIP14" gives "DIP14_1"; the next
// starts from the remembered 1 and gives "DIP14_2". The pattern must not be in the set yet.
void MakeUniquePatternName(LoadSession& load, QenPattern& pattern)
{
    SetMgr& patterns = load.design.GetPatternSet();
    char name[64] {};
    pattern.GetName(name, sizeof name, 0);
    std::int32_t& counter = PatternNameCounter();
    // The suffixes of a name are given in turn from 1, so every suffix up to the last one
    // given is taken: the search starts after it and finds the name it would have found
    // from the counter.
    std::int32_t& given = load.patternSuffixes[name];
    if (counter < given)
        counter = given;
    for (;;) {
        ++counter;
        const std::string candidate = std::string(name) + "_" + std::to_string(counter);
        if (patterns.FindByName(candidate.c_str()) == nullptr) {
            pattern.SetName(candidate.c_str());
            // Remembering the number spares the next clash on this name the search through
            // suffixes already used.
            given = counter;
            return;
        }
    }
}

namespace {

// The host supplies a graphics kept for an orientation already placed in that orientation:
// it is taken back by the turn and mirror of the first orientation that names it, so placing
// it later at the instance's rotation turns it once. A graphics that no orientation names is
// placed like the one shown.
void BringOtherGraphicsToLocal(LoadSession& load, const ComponentRecord& record, QenPattern& pattern,
                               const AString& current, const GenPoint& origin)
{
    // The view rotation counts quarter turns; a value outside 0 to 3 is taken as no rotation.
    int view = load.design.GetViewRotation();
    if (view < 0 || view > 3)
        view = 0;
    for (QenPatternGraphics* graphics : pattern.GetGraphics()) {
        // The graphics shown was already brought to local coordinates while it was read, and a
        // second turn would misplace it.
        if (!GEN_CHECK(graphics != nullptr) || graphics->name.CompareNoCase(current.GetString()) == 0)
            continue;
        // These starting values are the instance's own flip and turn, used if no orientation below
        // names the graphics.
        bool mirrored = record.flipped != 0;
        int angle = NormalisedTurn(record.rotation);
        for (const auto& [orientation, name] : pattern.orientationGraphics) {
            if (orientation < 0 || orientation >= kOrientations ||
                name.CompareNoCase(graphics->name.GetString()) != 0)
                continue;
            mirrored = orientation >= 4;
            // A quarter turn is 900 and a full one 3600. The view's turns are taken off, and a
            // mirrored orientation under an odd view loses another half turn. Orientation 4 under
            // view 1 gives -900 - 1800 = -2700, which the next step brings to 900. Orientation 2
            // under view 3 gives -900, which becomes 2700.
            long long turn = static_cast<long long>(orientation % 4 - view) * 900;
            if (mirrored && (view & 1) != 0)
                turn -= 1800;
            // The remainder of a negative number is negative in C++, so a full turn is added
            // before the second remainder to land in 0 to 3599.
            angle = static_cast<int>(((turn % 3600) + 3600) % 3600);
            break;
        }
        graphics->ToLocal(mirrored, angle, origin);
    }
}

} // namespace

// Fills the pattern in a fixed order: the graphics with their pads and items, the table of
// orientations, the turn to local coordinates, the extents, and last the entry in the pattern set.
// The pad records of the graphics shown are handed back in pads, where the pins and pad nets are
// later taken from. On return the set holds the pattern, so the caller must give up its ownership.
// With readGraphics false just the pending records are freed.
void ReadPatternGraphicsFromHost(LoadSession& load, const ComponentRecord& record, QenPattern& pattern,
                                 bool readGraphics, std::vector<std::unique_ptr<PadRecord>>& pads, AttrMgr& attributes)
{
    ZubContext& context = GetHostContext();
    const std::string refDes = FieldText(record.refDes);
    const GenPoint origin(record.x, record.y);
    if (readGraphics) {
        const AString current = pattern.currentGraphicsName;
        CompGraphicRecord graphic;
        WalkGuard graphicsGuard(kMaxObjectWalk);
        auto item = std::make_unique<ItemRecord>();
        std::int32_t status = TGetFirstCompGraphic(&context, refDes.c_str(), &graphic);
        for (; status == 0; status = TGetNextCompGraphic(&context, &graphic)) {
            graphicsGuard.Step();
            const std::string graphicName = FieldText(graphic.name);
            const auto graphicsObject = [&] {
                return HostObject(kObjectGraphics, graphicName.c_str(), ComponentObject(refDes).c_str());
            };
            // Later lookups go by name, both for the orientation table and for the turn to local,
            // so two graphics of one name in a pattern could not be told apart.
            RequireNewGraphicsName(pattern, graphicName.c_str(), graphicsObject);
            auto graphics = std::make_unique<QenPatternGraphics>();
            graphics->name = graphicName.c_str();
            const bool isCurrent = EqualsNoCase(graphicName.c_str(), current.GetString());

            // The pads and the items of a graphics each get a guard of their own, so their steps
            // are counted per graphics and not over the whole component.
            WalkGuard padGuard(kMaxObjectWalk);
            auto padRecord = std::make_unique<PadRecord>();
            std::int32_t padStatus =
                TGetFirstCompGraphicPad(&context, refDes.c_str(), graphicName.c_str(), padRecord.get());
            for (; padStatus == 0; padStatus = TGetNextCompGraphicPad(&context, padRecord.get())) {
                padGuard.Step();
                RequireHostPad(load, *padRecord, [&] {
                    return HostObject(kObjectPad, static_cast<int>(padRecord->padNumber), graphicsObject().c_str());
                });
                auto pad = std::make_unique<QenPad>(&load.design, GenPoint(padRecord->x, padRecord->y),
                                                    padRecord->rotation, padRecord->padStyleId, padRecord->padNumber);
                // Styles are loaded on demand: the first pad that names a style brings it in with
                // its shapes, and for a style already in the set the call returns early.
                ReadPadStyleFromHost(load, padRecord->padStyleId);
                // Just the low byte of the host's flag counts. 255 is kept as a state of its own,
                // 0 is not mirrored and any other value is mirrored; 256 has a low byte of 0 and
                // so counts as not mirrored.
                const std::uint8_t mirror = static_cast<std::uint8_t>(padRecord->flipped & 0xFF);
                pad->SetMirrorState(mirror == 255 ? QenPad::kMirroredByHost
                                                  : (mirror != 0 ? QenPad::kMirrored : QenPad::kNotMirrored));
                graphics->AddPad(pad.release());
                if (isCurrent) {
                    // The record moves to the caller's list, so the walk needs a new one to write
                    // into. The walk goes on from the context and not from the record's contents.
                    // For the other graphics one record is reused throughout.
                    pads.push_back(std::move(padRecord));
                    padRecord = std::make_unique<PadRecord>();
                }
            }
            EndOfWalk(HostWalk::kItems, padStatus);

            WalkGuard itemGuard(kMaxObjectWalk);
            std::int32_t itemStatus =
                TGetFirstCompGraphicItem(&context, refDes.c_str(), graphicName.c_str(), item.get());
            for (; itemStatus == 0; itemStatus = TGetNextCompGraphicItem(&context, item.get())) {
                itemGuard.Step();
                // Lines and arcs off the reference layer are dropped. The component's attributes
                // can name that layer, which is why they have to be read before its graphics.
                const bool keep = record.flipped != 0
                                      ? IsItemOnMirroredReferenceLayer(load, *item, refDes, attributes)
                                      : IsItemOnReferenceLayer(load, *item, refDes, attributes);
                if (keep)
                    AddGraphicItemFromHost(load, *graphics, *item, refDes);
            }
            EndOfWalk(HostWalk::kItems, itemStatus);
            // The graphics shown lies on the board as the instance does, so the instance's own
            // flip, turn and position take it back. The other graphics wait until the orientation
            // table is known.
            if (isCurrent)
                graphics->ToLocal(record.flipped != 0, NormalisedTurn(record.rotation), origin);
            pattern.AddGraphics(graphics.release());
        }
        EndOfWalk(HostWalk::kItems, status);

        std::int32_t orientationStatus = 0;
        // This runs after the graphics walk because a name is accepted only if the pattern already
        // has such graphics. An orientation the host does not find is left unset and the next is
        // tried, while any other status ends the loop and is judged further down.
        for (int o = 0; o < kOrientations; ++o) {
            orientationStatus = TGetCompGraphicByOrientation(&context, refDes.c_str(), static_cast<std::uint32_t>(o),
                                                             &graphic);
            if (orientationStatus == ZubItemNotFound)
                continue;
            if (orientationStatus != 0)
                break;
            const std::string name = FieldText(graphic.name);
            // The host may name graphics the component does not have: such an entry is
            // left out rather than pointing at nothing.
            if (pattern.FindGraphics(name.c_str()) != nullptr)
                pattern.SetOrientationGraphics(o, name.c_str());
        }
        // The orientation table has to be complete here, as the turn of each remaining graphics is
        // looked up in it.
        BringOtherGraphicsToLocal(load, record, pattern, current, origin);
        pattern.useOrientationGraphics = OrientationGraphicsAsRead(record.orientationGraphics);
        // An item not found and the end of the items are ordinary answers for a component with
        // fewer orientations; anything else ends the load before the pattern reaches the set.
        if (orientationStatus != 0 && orientationStatus != ZubItemNotFound && orientationStatus != ZubNoMoreItems)
            RaiseHostFailure(orientationStatus);
        RequireHostGraphics(pattern, [&] { return ComponentObject(refDes); });
    }
    FreePendingRecords();
    if (!readGraphics)
        return;
    // The extents depend on the coordinates, so they are computed after the last turn to local.
    pattern.RecomputeExtents();
    RequireTaken(load.design.GetPatternSet().Add(&pattern),
                 [&] { return HostObject(kObjectPattern, pattern.hostName.GetString()); });
}

// Makes one pin for each pad that has one and points the pad's entry in the table at it. Pad
// numbers count from 1 and table entries from 0, and pins are numbered in the order of the
// records. Pads 1, 2 and 3 with the pins "A", none and "B" give the entries 0, -1 and 1. False
// means the definition could not be completed and must not be used.
bool AddPinsFromPadRecords(QenComponent& definition, const std::vector<std::unique_ptr<PadRecord>>& records)
{
    const int padCount = definition.GetCurrentPadCount();
    int pinIndex = 0;
    for (const auto& record : records) {
        // Pad numbers come from the host: one outside the table is refused before it
        // indexes anything.
        if (record->padNumber < 1 || record->padNumber > padCount)
            return false;
        const int padIndex = record->padNumber - 1;
        const std::string pinNumber = FieldText(record->pinNumber);
        if (IsNoPinText(pinNumber.c_str())) {
            // The pad is marked as having no pin, and pinIndex stays where it is so that the pin
            // indexes remain without gaps.
            definition.SetPinForPad(padIndex, -1);
            continue;
        }
        RequireHostPinValues(record->electricalType, record->partNumber, record->symbolPinNumber,
                             [&] { return PinObject(definition, pinNumber); });
        auto pin = std::make_unique<ComponentPin>();
        if (!pin->SetPinNumber(pinNumber.c_str()))
            return false;
        pin->SetElectricalType(record->electricalType);
        pin->SetPartNumber(record->partNumber);
        pin->SetSymbolPinNumber(record->symbolPinNumber);
        pin->pinEquivalence = record->pinEquivalence;
        pin->gateEquivalence = record->gateEquivalence;
        if (!definition.InsertPin(pin.get(), pinIndex))
            return false;
        // The definition owns the pin once InsertPin has accepted it; before that a return or an
        // exception frees it here.
        pin.release();
        definition.SetPinForPad(padIndex, pinIndex);
        ++pinIndex;
    }
    return true;
}

// The way to the pins when there is no pattern. The pad number of a pin record is used directly as
// the table index, from 0, unlike that of a pad record, which counts from 1. A pin whose pad
// number lies outside the table is still added and is just not tied to a pad, whereas
// AddPinsFromPadRecords refuses such a number.
bool AddPinsFromPinRecords(QenComponent& definition, const std::vector<std::unique_ptr<PinRecord>>& records)
{
    const int padCount = definition.GetCurrentPadCount();
    int pinIndex = 0;
    for (const auto& record : records) {
        const std::string pinNumber = FieldText(record->pinDesignator);
        if (IsNoPinText(pinNumber.c_str()))
            continue;
        RequireHostPinValues(record->electricalType, 0, 0, [&] { return PinObject(definition, pinNumber); });
        auto pin = std::make_unique<ComponentPin>();
        if (!pin->SetPinNumber(pinNumber.c_str()))
            return false;
        pin->SetElectricalType(record->electricalType);
        if (!definition.InsertPin(pin.get(), pinIndex))
            return false;
        pin.release();
        if (record->padNumber >= 0 && record->padNumber < padCount)
            definition.SetPinForPad(record->padNumber, pinIndex);
        ++pinIndex;
    }
    return true;
}

// Completes a new definition and enters it in the component set. With a pattern, the two are
// linked by their ids and the pins come from the pad records; without one, the pins come from the
// pin records. On false the definition has not been taken by the set and still belongs to the
// caller.
bool BuildComponentFromHost(LoadSession& load, const ComponentRecord& record, QenComponent& definition,
                            const std::vector<std::unique_ptr<PadRecord>>& padRecords,
                            const std::vector<std::unique_ptr<PinRecord>>& pinRecords, QenPattern* pattern)
{
    if (pattern != nullptr)
        definition.patternId = pattern->id;
    // The host's flag has the opposite sense, so zero means homogeneous.
    definition.SetHomogeneous(record.heterogeneous == 0);
    definition.alphaPartNumbering = static_cast<std::uint8_t>(record.alphaPartNumbering & 0xFF);
    definition.hostCount = record.typeCount;
    const int padCount = record.padCount >= 0 ? record.padCount : 0;
    // The table comes before the pins, because adding them reads its pad count and writes its
    // entries. A negative pad count from the host was turned into an empty table.
    if (!definition.AddPadPinMapNamed(FieldText(record.patternName).c_str(), padCount))
        return false;
    definition.componentId = definition.id;
    bool pinsOk = false;
    if (pattern != nullptr) {
        pattern->componentId = definition.id;
        pinsOk = AddPinsFromPadRecords(definition, padRecords);
    } else {
        pinsOk = AddPinsFromPinRecords(definition, pinRecords);
    }
    if (!pinsOk)
        return false;
    // The set gets the definition last, so a failure while adding pins leaves nothing to take out
    // of it.
    return load.design.GetComponentSet().Add(&definition);
}

// Gives a net a name fit for a message. A failed lookup is not raised, since the caller is already
// reporting something else: a net 412 without a readable name is shown as "#412".
std::string HostNetName(std::int32_t hostNetId)
{
    NetRecord record;
    const std::int32_t status = TGetNetById(&GetHostContext(), static_cast<std::uint32_t>(hostNetId), &record);
    const std::string name = status == 0 ? FieldText(record.name) : std::string();
    return name.empty() ? "#" + std::to_string(hostNetId) : name;
}

// On entry the pad carries the host's net id without belonging to the net. The net is looked up by
// that id, or read from the host if this is its first pad, and the pad is then added as a node. A
// failure leaves by exception, and CreateCompInstanceFromHost then detaches the pads already
// connected.
void ConnectPadToHostNet(LoadSession& load, QenPad& pad, const std::string& refDes)
{
    QenNetMgr* nets = load.NetManager();
    if (!GEN_CHECK(nets != nullptr))
        RaiseHostFailure(ZubIllegalOperation);
    // The id is copied first because the pad's own field is cleared before the pad is added.
    const std::int32_t hostNetId = pad.netId;
    // A host id beyond the design's cannot be held without taking another net's place.
    RequireIdInDesign(kNetIdBeyondDesign, hostNetId, [&] { return HostNetName(hostNetId); });
    const auto padObject = [&] {
        return HostObject(kObjectPad, static_cast<int>(pad.padNumber), ComponentObject(refDes).c_str());
    };
    RequireSetId(*nets, hostNetId, [&] { return HostObject(kObjectNetOfId, static_cast<int>(hostNetId)); });
    QenNet* net = nets->GetQenNet(hostNetId);
    if (net == nullptr) {
        auto made = std::make_unique<QenNet>(static_cast<short>(hostNetId));
        try {
            ReadNetByIdFromHost(load, *made, hostNetId, padObject);
        } catch (const HostFailure&) {
            // A net the manager took before its attributes failed is the manager's.
            if (nets->GetQenNet(hostNetId) == made.get())
                made.release();
            throw;
        }
        // Reading the net also entered it in the manager, which owns it from here on.
        net = made.release();
    }
    // Until now the field named a net the pad was still waiting for. It is cleared so that AddNode
    // receives a pad that belongs to no net.
    pad.SetNetId(0);
    // A pad its net refuses would be left out of the net.
    RequireTaken(net->AddNode(&pad), padObject);
}

// Places one instance of a finished definition, connects its pads and hands it to the net manager.
// The definition must have its ids set, since the instance refers to pattern and component through
// them. False means the manager was missing or refused the instance; a host failure passes through
// as an exception. In both cases the instance is destroyed and its pads are first taken out of any
// nets they joined.
bool CreateCompInstanceFromHost(LoadSession& load, const ComponentRecord& record, QenComponent& definition,
                                const std::vector<std::unique_ptr<PadRecord>>& pads, AttrMgr& attributes,
                                QenPattern* pattern)
{
    (void)pattern;
    QenNetMgr* nets = load.NetManager();
    if (!GEN_CHECK(nets != nullptr))
        return false;
    const std::string refDes = FieldText(record.refDes);
    const std::string value = FieldText(record.componentValue);
    const AppPoint location(record.x, record.y);
    auto instance = std::make_unique<CompInstance>(
        load.design, refDes.c_str(), location, location, value.c_str(), NormalisedTurn(record.rotation), 0, 0,
        definition.patternId, static_cast<std::int16_t>(record.flipped != 0 ? kBottomLayer : kTopLayer),
        definition.componentId, static_cast<std::uint8_t>(record.flipped & 0xFF));
    // The low byte holds the state, and 255 stands for -1: 0 stays 0, 1 stays 1 and 255 becomes
    // -1.
    const std::uint8_t fixed = static_cast<std::uint8_t>(record.fixed & 0xFF);
    instance->SetFixed(fixed == 255 ? static_cast<std::int8_t>(-1) : static_cast<std::int8_t>(fixed));
    instance->GetAttributes().ApplyEdits(&attributes);
    instance->useOrientationGraphics = OrientationGraphicsAsRead(record.orientationGraphics);
    if (IsPcbTopic()) {
        DrawNow(load, *instance);
        std::vector<CompInstance::HostPadNet> padNets;
        padNets.reserve(pads.size());
        for (const auto& pad : pads)
            padNets.push_back({pad->padNumber, pad->netId});
        // The host's net ids are handed over by pad number. They are pending ids at this point,
        // and the loop below turns each one that is not 0 into a real connection.
        instance->AssignPadNets(padNets);
        try {
            for (QenPad* pad : instance->GetPads()) {
                if (pad->netId != 0)
                    ConnectPadToHostNet(load, *pad, refDes);
            }
        } catch (const HostFailure&) {
            // The instance goes with the failed load: its pads leave the nets first.
            DetachPadsFromNets(load, *instance);
            throw;
        }
    }
    // The instance is inserted after its pads are connected. If it is refused it is destroyed on
    // return, and nets still listing its pads would point at freed memory.
    if (!nets->ReinsertObject(instance.get())) {
        DetachPadsFromNets(load, *instance);
        return false;
    }
    instance.release();
    return true;
}

namespace {

// Looks the definition up by name, telling apart definitions of one name by the host's
// count; a new one is built and added. Null when it cannot be made.
QenComponent* FindOrBuildDefinition(LoadSession& load, const ComponentRecord& record, std::string name,
                                    const std::vector<std::unique_ptr<PadRecord>>& padRecords,
                                    const std::vector<std::unique_ptr<PinRecord>>& pinRecords, QenPattern* pattern,
                                    bool& created)
{
    SetMgr& components = load.design.GetComponentSet();
    created = false;
    auto* found = static_cast<QenComponent*>(components.FindByName(name.c_str()));
    // One type name with two different counts means two definitions, told apart by the difference.
    // If "CONN" is known with 14 and the record says 16, the name becomes "CONN_2" and is looked
    // up again, so a later component with 16 finds the same definition.
    if (found != nullptr && found->hostCount != record.typeCount) {
        // The subtraction is done in 64 bits, as the difference of two 32-bit counts can exceed 32
        // bits.
        const long long difference = std::llabs(static_cast<long long>(found->hostCount) - record.typeCount);
        name += "_" + std::to_string(difference);
        found = static_cast<QenComponent*>(components.FindByName(name.c_str()));
    }
    if (found != nullptr)
        return found;
    // QEN's suffix (of a pattern made unique, or a count told apart) counts too.
    if (name.size() > kMaxDefinitionName) {
        const std::string hostType = FieldText(record.componentType);
        // If a suffix made the name too long, the message gives both the host's type and the name
        // derived from it, as the user would not recognise the latter alone.
        RefuseLongName(name == hostType ? HostObject(kObjectComponentType, name.c_str())
                                        : HostObject(kObjectComponentTypeAs, hostType.c_str(), name.c_str()),
                       name.size(), kMaxDefinitionName);
    }
    auto definition = std::make_unique<QenComponent>(components.GetFreeId());
    definition->SetName(name.c_str());
    definition->SetHostName(FieldText(record.componentType).c_str());
    // On failure the new definition is freed here, and created stays false, so DiscardComponent
    // has just the pattern to remove.
    if (!BuildComponentFromHost(load, record, *definition, padRecords, pinRecords, pattern))
        return nullptr;
    created = true;
    return definition.release();
}

// Undoes what one refused component left in the sets: its pattern and a definition made
// for it alone.
void DiscardComponent(LoadSession& load, QenPattern* pattern, QenComponent* definition, bool createdDefinition)
{
    PlacementDesign& design = load.design;
    // A definition that was found and not made stays in the set, because instances read earlier
    // may refer to it. The pattern below was made for this one component and goes in any case.
    if (createdDefinition && definition != nullptr)
        delete TakeFromSet<QenComponent>(design.GetComponentSet(), definition);
    if (pattern != nullptr)
        delete TakeFromSet<QenPattern>(design.GetPatternSet(), pattern);
}

// The pattern's name, which the component's pad-to-pin table carries.
void RequirePatternName(const ComponentRecord& record)
{
    const std::string name = FieldText(record.patternName);
    if (name.size() > kMaxDefinitionName)
        RefuseLongName(HostObject(kObjectPattern, name.c_str()), name.size(), kMaxDefinitionName);
}

}  // namespace

// Reads the board in a single walk over its items: keepouts and free pads go to their own readers,
// components are built here, and other kinds are passed over. A component is read in dependent
// steps: its attributes, then the pattern with the graphics, then the definition from the
// pattern's pad records, and last the instance that refers to both. A component that cannot be
// completed is taken out of the sets again before the load is refused.
void ReadPcbComponentsFromHost(LoadSession& load)
{
    PlacementDesign& design = load.design;
    ZubContext& context = GetHostContext();
    // Free pads have no id: a pad of the values of one already read is that pad again.
    std::set<std::array<std::int32_t, 9>> freePads;
    auto item = std::make_unique<ItemRecord>();
    WalkGuard guard;
    bool first = true;
    std::int32_t status = TGetFirstLayerItem(&context, 0, item.get());
    for (; status == 0; status = TGetNextLayerItem(&context, item.get())) {
        guard.Step();
        // Still true after the loop if the walk gave no item at all, which lets EndOfWalk tell a
        // failure of the first call from one further on.
        first = false;
        if (item->kind == ItemKindKeepout) {
            ReadPolyPointsFromHost(load, *item);
            continue;
        }
        if (item->kind == ItemKindPad) {
            const PadRecord& p = item->pad;
            const std::array<std::int32_t, 9> values {p.padStyleId, p.x,      p.y,      p.rotation, p.padNumber,
                                                      p.box[0],     p.box[1], p.box[2], p.box[3]};
            // The insertion itself is the test: it succeeds for values not seen before, so a pad
            // met again in the walk is read once.
            if (freePads.insert(values).second)
                ReadPadShapesFromHost(load, p);
            continue;
        }
        if (item->kind != ItemKindComponent)
            continue;

        // The walk's item record is reused by the nested walks below.
        const ComponentRecord record = item->component;
        RequireHostComponent(load, record);
        RequirePatternName(record);
        const std::string refDes = FieldText(record.refDes);
        if (!GEN_CHECK(!refDes.empty()))
            continue;
        AttrMgr attributes;
        // The attributes come first because they may name the reference layer, which decides which
        // lines and arcs of the graphics are kept.
        ReadCompAttributesFromHost(load, record, attributes);
        CountLoadProgress();

        SetMgr& patterns = design.GetPatternSet();
        // Each component gets a pattern of its own, even if several share the host's pattern.
        // hostName keeps the host's name when the pattern itself is renamed.
        auto pattern = std::make_unique<QenPattern>(patterns.GetFreeId());
        const std::string patternName = FieldText(record.patternName);
        pattern->SetName(patternName.c_str());
        pattern->hostName = patternName.c_str();
        pattern->currentGraphicsName = FieldText(record.graphicsName).c_str();
        pattern->defaultGraphicsName = FieldText(record.defaultGraphicsName).c_str();
        // The test has to come before the pattern is entered in the set, where it would find
        // itself.
        if (patterns.FindByName(patternName.c_str()) != nullptr)
            MakeUniquePatternName(load, *pattern);
        std::vector<std::unique_ptr<PadRecord>> pads;
        ReadPatternGraphicsFromHost(load, record, *pattern, true, pads, attributes);
        // The set has owned the pattern since the call above. Up to that point an exception frees
        // it through the unique pointer; afterwards it is removed by DiscardComponent.
        QenPattern* entered = pattern.release();

        std::string name = FieldText(record.componentType);
        std::int32_t& counter = PatternNameCounter();
        // A counter other than 0 means the pattern was just renamed. The definition takes the same
        // number, so a type "RES" whose pattern became "R0805_3" is looked up as "RES_3" and stays
        // paired with that pattern. The reset keeps the number from reaching the next component.
        if (counter != 0) {
            name += "_" + std::to_string(counter);
            counter = 0;
        }
        bool created = false;
        QenComponent* definition = FindOrBuildDefinition(load, record, name, pads, {}, entered, created);
        if (definition == nullptr ||
            !CreateCompInstanceFromHost(load, record, *definition, pads, attributes, entered)) {
            DiscardComponent(load, entered, definition, created);
            RefuseNotTaken(ComponentObject(refDes));
        }
    }
    EndOfWalk(HostWalk::kBoardItems, status, first);
}

// Appends the component's pin records to the shared pending list and does not clear it first. The
// caller has to free the list before the next component, or that one would also get these pins.
void ReadCompPinsFromHost(const char* refDes)
{
    ZubContext& context = GetHostContext();
    auto& pending = GetPendingRecords();
    auto record = std::make_unique<PinRecord>();
    WalkGuard guard(kMaxObjectWalk);
    std::int32_t status = TGetFirstCompPin(&context, refDes, record.get());
    for (; status == 0; status = TGetNextCompPin(&context, record.get())) {
        guard.Step();
        // The list takes the record, so a new one is made for the next answer.
        pending.push_back(std::move(record));
        record = std::make_unique<PinRecord>();
        StepLoadProgress();
    }
    EndOfWalk(HostWalk::kItems, status);
}

// Reads components without board data: there are no patterns and no pad records, and pins come
// from the pending list. Since no pattern is renamed here, definitions are shared by type name and
// count alone.
void ReadComponentsFromHost(LoadSession& load)
{
    ZubContext& context = GetHostContext();
    ComponentRecord record;
    WalkGuard guard;
    std::int32_t status = TGetFirstComponent(&context, &record);
    for (; status == 0; status = TGetNextComponent(&context, &record)) {
        guard.Step();
        RequireHostComponent(load, record);
        RequirePatternName(record);
        const std::string refDes = FieldText(record.refDes);
        ReadCompPinsFromHost(refDes.c_str());
        CountLoadProgress();
        bool created = false;
        QenComponent* definition = FindOrBuildDefinition(load, record, FieldText(record.componentType), {},
                                                         GetPendingRecords(), nullptr, created);
        // The attributes can be read after the definition here, because there are no graphics
        // whose reference layer depends on them.
        AttrMgr attributes;
        ReadCompAttributesFromHost(load, record, attributes);
        if (definition == nullptr || !CreateCompInstanceFromHost(load, record, *definition, {}, attributes, nullptr)) {
            DiscardComponent(load, nullptr, definition, created);
            RefuseNotTaken(ComponentObject(refDes));
        }
        // The definition has copied what it needs from the records, and the emptied list is what
        // the next component's pins are appended to.
        FreePendingRecords();
    }
    EndOfWalk(HostWalk::kItems, status);
}

// The name doubles as the key under which ReadPadShapeForLayer finds an equal shape again. Sizes
// are divided by 2540 and the remainder is dropped: 152400 by 76200 ends in "60_30", and widths
// from 152400 to 154939 all give 60. A type outside 0 to 10 gets the prefix that types 3 and 8
// have.
std::string MakePadShapeName(std::int32_t shapeType, std::int32_t width, std::int32_t height)
{
    static constexpr int kPrefixIds[] = {21003, 21004, 21005, 21006, 21008, 21009, 21010, 21011, 21006, 21001, 21002};
    const int prefixId = shapeType >= 0 && shapeType <= 10 ? kPrefixIds[shapeType] : 21006;
    // Cutting the prefix to 19 characters makes the name fit: a 32-bit size divided by 2540 takes
    // at most 7 characters with its sign, so the longest name has 19 + 7 + 1 + 7 = 34.
    const std::string prefix = LoadedText(prefixId).substr(0, 19);
    char name[50] {};
    std::snprintf(name, sizeof name, "%s%ld_%ld", prefix.c_str(), static_cast<long>(width / 2540),
                  static_cast<long>(height / 2540));
    return name;
}

namespace {

// Translates the host's shape type to the descriptor's code, with 3 for a type outside 0 to 10,
// and centres the shape's box on the origin. A width of 100000 runs from -50000 to 50000. Halving
// drops the remainder on both sides, so a width of 5 runs from -2 to 2.
std::unique_ptr<PadShapeObj::Descriptor> MakePadShapeDescriptor(std::int32_t shapeType, std::int32_t width,
                                                                std::int32_t height)
{
    static constexpr int kShapeCodes[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 12};
    const int code = shapeType >= 0 && shapeType <= 10 ? kShapeCodes[shapeType] : 3;
    return std::make_unique<PadShapeObj::Descriptor>(
        PadShapeObj::Descriptor {100, 8, 7, code, -width / 2, -height / 2, 0, width / 2, height / 2, 0});
}

}  // namespace

// Returns the id in the design's shape set, or -1 if the style has no shape on this layer. That is
// the case when the host has no entry for it and also when a size is 0. A shape whose name is
// already in the set is reused and not made again.
std::int32_t ReadPadShapeForLayer(LoadSession& load, std::int32_t styleId, std::int32_t layerId)
{
    PadShapeRecord record;
    const std::int32_t status = TGetPadShapeByLayer(&GetHostContext(), static_cast<std::uint32_t>(styleId),
                                                    static_cast<std::uint32_t>(layerId), &record);
    if (status == ZubNoMoreItems)
        return -1;
    if (status != 0)
        RaiseHostFailure(status);
    std::int32_t width = record.width;
    std::int32_t height = record.height;
    // Types 4 to 7 are described by one size, which serves as both width and height; their own
    // width and height fields are not used.
    if (record.shapeType >= 4 && record.shapeType <= 7)
        width = height = record.size;
    const auto what = [&] { return HostObject(kObjectPadShape, static_cast<int>(layerId), static_cast<int>(styleId)); };
    // The sizes are checked after that choice, so the values tested are the ones the name and
    // descriptor are made from.
    for (const std::int32_t size : {width, height}) {
        if (!IsHostSize(size))
            RefuseValue(what(), kValueSize, ShownLength(size), ShownLength(0), ShownLength(kMaxHostExtent));
    }
    if (width == 0 || height == 0)
        return -1;
    SetMgr& shapes = load.design.GetPadShapeSet();
    const std::string name = MakePadShapeName(record.shapeType, width, height);
    if (SetObj* existing = shapes.FindByName(name.c_str()))
        return existing->id;
    auto shape = std::make_unique<PadShapeObj>(shapes.GetFreeId());
    shape->SetDescriptor(MakePadShapeDescriptor(record.shapeType, width, height));
    shape->width = width;
    shape->height = height;
    shape->shapeType = record.shapeType;
    shape->SetName(name.c_str());
    // A shape the set refused would leave its pads without one on this layer.
    RequireTaken(shapes.Add(shape.get()), what);
    return shape.release()->id;
}

// Loads a style and its shapes into the design once; if the id is already in the set nothing is
// asked of the host. The id is checked before it is narrowed to short, as a larger one could
// otherwise be taken for another style.
void ReadPadStyleFromHost(LoadSession& load, std::int32_t styleId)
{
    SetMgr& styles = load.design.GetPadStyleSet();
    const auto what = [&] { return HostObject(kObjectPadStyle, static_cast<int>(styleId)); };
    RequireSetId(styles, styleId, what);
    if (styles.GetById(static_cast<short>(styleId)) != nullptr)
        return;
    PadStyleRecord record;
    const std::int32_t status = TGetPadStyle(&GetHostContext(), static_cast<std::uint32_t>(styleId), &record);
    if (status != 0)
        RaiseHostFailure(status);
    const std::int32_t bottom = ReadPadShapeForLayer(load, styleId, kBottomLayer);
    const std::int32_t top = ReadPadShapeForLayer(load, styleId, kTopLayer);
    SetMgr& shapes = load.design.GetPadShapeSet();
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The order matters: the top shape comes last, so its size is the style's if both exist. With
    // neither shape the size stays 0 by 0.
    for (const std::int32_t id : {bottom, top}) {
        if (id < 0)
            continue;
        if (auto* shape = static_cast<PadShapeObj*>(shapes.GetById(static_cast<short>(id)))) {
            width = shape->width;
            height = shape->height;
        }
    }
    // A bottom id of 12 with a top of -1 gives a style for the bottom only. Both sides is the
    // answer if both shapes exist and also if neither does.
    const int sideMode = bottom >= 0 && top < 0 ? QenPadStyle::kBottomOnly
                                                : (top >= 0 && bottom < 0 ? QenPadStyle::kTopOnly : QenPadStyle::kBothSides);
    auto style = std::make_unique<QenPadStyle>(static_cast<short>(styleId));
    style->SetValues(FieldText(record.name).c_str(), "", record.styleValue, width, height, sideMode, bottom, top,
                     top >= 0 ? top : bottom, false);
    // A style the set refuses would leave its pads without a style.
    RequireTaken(styles.Add(style.get()), what);
    style.release();
}

// Reads one free pad, in spite of the plural name. The pad's values are checked, pads off the
// board or without a top shape are left out, and the rest go to the net manager, with their
// outline kept in the design. The board outline has to be loaded before this runs, as it decides
// which pads stay.
void ReadPadShapesFromHost(LoadSession& load, const PadRecord& pad)
{
    PlacementDesign& design = load.design;
    const auto what = [&] { return HostObject(kObjectFreePad, static_cast<int>(pad.padStyleId)); };
    RequireHostPad(load, pad, what);
    RequireInWorkspace(load, pad.box[0], pad.box[1], what);
    RequireInWorkspace(load, pad.box[2], pad.box[3], what);
    GenRect box(0, pad.box[0], pad.box[1], pad.box[2], pad.box[3]);
    AppPoly rectangle;
    rectangle.SetRectangleFromRect(&box);
    // The test uses the pad's box, so a pad that lies partly over the board is kept.
    if (!rectangle.Overlaps(&design.GetBoardOutline()))
        return;
    PadShapeRecord shape;
    // Just the status of this answer is used here; the shape itself is read again when the style
    // is loaded.
    const std::int32_t shapeStatus =
        TGetPadShapeByLayer(&GetHostContext(), static_cast<std::uint32_t>(pad.padStyleId), kTopLayer, &shape);
    // A style without a shape on the top layer leaves the pad out; a failed answer ends the load.
    if (shapeStatus == ZubNoMoreItems)
        return;
    if (shapeStatus != 0)
        RaiseHostFailure(shapeStatus);
    // The style is loaded after both filters, so a pad that is left out does not bring an unused
    // style into the design.
    ReadPadStyleFromHost(load, pad.padStyleId);
    auto freePad =
        std::make_unique<QenPad>(&design, GenPoint(pad.x, pad.y), pad.rotation, pad.padStyleId, pad.padNumber);
    freePad->ComputeBoundingBox();
    // The pad's outline is kept with the pad: a pad the design refused leaves none.
    NetMgr* nets = load.Document().GetNetMgr();
    RequireTaken(nets != nullptr && nets->AddObject(freePad.get(), 0, 0), what);
    // The manager has owned the pad since the line above, so the local pointer gives it up here.
    // An exception while drawing therefore does not free a pad the manager still holds.
    DrawNow(load, *freePad.release());
    auto outline = std::make_unique<VaskoPoly>();
    outline->SetPolygon(&rectangle, true);
    design.GetFreePadOutlines().Add(outline.release());
}

}  // namespace hostlink
