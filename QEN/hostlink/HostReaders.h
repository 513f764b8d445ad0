#pragma once

#include "QEN/hostlink/HostInventory.h"
#include "cmn/core/AString.h"
#include "cmn/model/objects/DrawPort.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Attr;
class DrawObj;
class Design;
class AttrMgr;
class LayerRulesMgr;
class Net;
class NetClass;
class QenComponent;
class QenLayer;
class QenNet;
class QenNetMgr;
class QenPad;
class QenPattern;
class QenPatternGraphics;
class QenRoom;
struct AttributeRecord;
struct ComponentRecord;
struct DesignInfoRecord;
struct ItemRecord;
struct LayerRecord;
struct NetRecord;
struct PadRecord;
struct PinRecord;

// The readers of a load from the host editor. Each works on the design of the load it is
// given and the host connection, takes a progress step per host object and raises a failure
// (HostFailure) where its walk ends abnormally or the design refuses an object it read:
// a load is whole or it fails.
namespace hostlink {

// The text of a fixed field of a host record: up to its NUL, or all of the field when the
// host left no NUL in it.
std::string FieldText(const char* field, std::size_t size);
template <std::size_t Size>
std::string FieldText(const char (&field)[Size])
{
    return FieldText(field, Size);
}

class PlacementDesign;

// One load: the design it fills and what the readers keep while it runs. The load driver
// makes one for each load, on an empty design, and hands it to every reader.
class LoadSession {
public:
    // The port is the one of the view the load was started for (none draws nothing).
    LoadSession(PlacementDesign& loaded, model::DrawPort* port);
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    // The design being loaded, its document and its nets.
    PlacementDesign& design;
    Design& Document() const;
    QenNetMgr* NetManager() const;
    // Where what is read is drawn as it comes; null once that view is gone.
    model::PortRef port;

    // The polygons of the host already read: the board's walk (layer 0) returns the
    // keepouts of the signal layers again.
    std::set<std::int32_t> readPolygons;
    // The highest suffix given so far to each pattern name that needed one.
    std::map<std::string, std::int32_t> patternSuffixes;

    // What the load left out where the design cannot take it, said once the design is
    // loaded (a load that fails says only why): each shows one warning box.
    std::vector<std::function<void()>> warnings;
    // The entries the load found twice in one host list, by owner and name, in the order
    // met; the user is told of them once the design is loaded.
    std::vector<std::pair<HostInventory::Owner, std::string>> repeatedEntries;
    // The attributes and rules whose host's unit code QEN reads as a unit it writes under
    // another code (no unit is 54 in QEN's records, 0 or a code beyond the table on the
    // host's), by inventory key: the inventory keeps the host's code in their forms, so a
    // write that makes one again makes it as it was.
    std::map<std::string, std::int32_t> hostUnitCodes;
};

// Draws an object the load entered at once, in a drawing bracket of the load's port (in
// a colour of its own when it is not 0); nothing without a port.
void DrawNow(LoadSession& load, DrawObj& object);
void DrawNowInColour(LoadSession& load, DrawObj& object, std::uint32_t colour);

// The design information: the host's workspace is checked and its display unit taken.
std::int32_t ReadDesignInfoFromHost(DesignInfoRecord& record);
// What follows the design information `record`: the design's attributes, its grids and
// the view's rotation. The load shows its progress before this, so these walks can be
// cancelled too.
std::int32_t ReadDesignSettingsFromHost(LoadSession& load, const DesignInfoRecord& record);
std::int32_t ReadGridsFromHost(LoadSession& load, std::int32_t& index);
// A new attribute (the caller's) from the host's record, hidden.
Attr* AttrFromHostRecord(const AttributeRecord& record);
// An owner's attribute list as one walk of the host fills it; `owner` names it as the
// inventory does. An owner's attributes, and its rules on one layer, are known by name: of
// two whose names differ only in letter case the later is kept, as a write matches it, and
// the two are noted in the load's repeatedEntries. The list's names are looked up in a map
// of their upper-case forms, so an owner of many attributes loads in n log n.
class HostAttributeList {
public:
    // The list may hold attributes already: a name the walk gives again replaces the first
    // of them.
    HostAttributeList(LoadSession& load, AttrMgr& list, HostInventory::Owner owner);
    // Hands over an attribute read from the host, the list's from then on, and the unit code
    // of the host's record it was read from.
    void Add(Attr* attr, std::int32_t hostUnitCode);
    // Adds the attribute of a host's record; a record whose name, value, formula or
    // auxiliary text has no end within its field ends the load.
    void AddRecord(const AttributeRecord& record);

private:
    LoadSession& load;
    AttrMgr& list;
    const HostInventory::Owner owner;
    // The list's attributes by upper-case name, those of one name in list order.
    std::multimap<std::string, Attr*> byName;
};

// An owner's rules on one layer as one walk fills them, as HostAttributeList does; a rule
// whose name the rule set would take for another's ends the load.
class HostLayerRuleList {
public:
    HostLayerRuleList(LoadSession& load, LayerRulesMgr& rules, std::string layer, HostInventory::Owner owner);
    void Add(Attr* attr, std::int32_t hostUnitCode);
    void AddRecord(const AttributeRecord& record);

private:
    LoadSession& load;
    LayerRulesMgr& rules;
    const std::string layer;
    const HostInventory::Owner owner;
    std::multimap<std::string, Attr*> byName;
};

void ReadLayersFromHost(LoadSession& load);
void ReadLayerAttributesFromHost(LoadSession& load, QenLayer& layer, const LayerRecord& record);
// The items of a signal layer. A pad of a net whose id the design cannot hold ends the
// load here, before any component is read.
void ReadLayerItemsFromHost(LoadSession& load, std::int32_t layerId);
void ReadPolyPointsFromHost(LoadSession& load, const ItemRecord& item);
bool ReadBoardOutlineItems(LoadSession& load);

// Components, pads, pad styles and pattern graphics.
void ReadPcbComponentsFromHost(LoadSession& load);
// The host's name of a net, for a message; its id when the host does not give it.
std::string HostNetName(std::int32_t hostNetId);
void ReadComponentsFromHost(LoadSession& load);
void ReadCompPinsFromHost(const char* refDes);
void ReadCompAttributesFromHost(LoadSession& load, const ComponentRecord& record, AttrMgr& attributes);
void AddComponentToNamedPartition(LoadSession& load, const char* partitionName, const char* refDes);
void ReadPatternGraphicsFromHost(LoadSession& load, const ComponentRecord& record, QenPattern& pattern,
                                 bool readGraphics, std::vector<std::unique_ptr<PadRecord>>& pads, AttrMgr& attributes);
// `refDes` names the item's component for a refusal.
void AddGraphicItemFromHost(LoadSession& load, QenPatternGraphics& graphics, const ItemRecord& item,
                            const std::string& refDes);
bool IsItemOnReferenceLayer(LoadSession& load, const ItemRecord& item, const std::string& refDes,
                            AttrMgr& attributes);
bool IsItemOnMirroredReferenceLayer(LoadSession& load, const ItemRecord& item, const std::string& refDes,
                                    AttrMgr& attributes);
AString GetReferenceLayerName(LoadSession& load, AttrMgr& attributes);
AString MirrorLayerName(const AString& name);
void MakeUniquePatternName(LoadSession& load, QenPattern& pattern);
bool BuildComponentFromHost(LoadSession& load, const ComponentRecord& record, QenComponent& definition,
                            const std::vector<std::unique_ptr<PadRecord>>& padRecords,
                            const std::vector<std::unique_ptr<PinRecord>>& pinRecords, QenPattern* pattern);
bool AddPinsFromPadRecords(QenComponent& definition, const std::vector<std::unique_ptr<PadRecord>>& records);
bool AddPinsFromPinRecords(QenComponent& definition, const std::vector<std::unique_ptr<PinRecord>>& records);
bool CreateCompInstanceFromHost(LoadSession& load, const ComponentRecord& record, QenComponent& definition,
                                const std::vector<std::unique_ptr<PadRecord>>& pads, AttrMgr& attributes,
                                QenPattern* pattern);
// `refDes` is the pad's component, which a refusal names.
void ConnectPadToHostNet(LoadSession& load, QenPad& pad, const std::string& refDes);
void ReadPadShapesFromHost(LoadSession& load, const PadRecord& pad);
void ReadPadStyleFromHost(LoadSession& load, std::int32_t styleId);
// The id of the design's pad shape for the style on the layer, -1 when the host has none.
std::int32_t ReadPadShapeForLayer(LoadSession& load, std::int32_t styleId, std::int32_t layerId);
std::string MakePadShapeName(std::int32_t shapeType, std::int32_t width, std::int32_t height);

// Nets, net classes, class-to-class rules and rooms.
void ReadNetsFromHost(LoadSession& load);
// Fills the net and adds it to the design's nets; FailureKind::kNetNotFetched, naming the
// net's id and the pad `pad` names, when the host does not give it.
void ReadNetByIdFromHost(LoadSession& load, QenNet& net, std::int32_t hostNetId,
                         const std::function<std::string()>& pad);
void ReadNetAttributesFromHost(LoadSession& load, std::int32_t hostNetId, Net& net);
void ReadNetClassesFromHost(LoadSession& load);
void ReadNetClassNetsFromHost(LoadSession& load, std::int32_t hostClassId, NetClass& netClass);
void ReadNetClassRulesFromHost(LoadSession& load, std::int32_t hostClassId, NetClass& netClass);
void ReadClassToClassFromHost(LoadSession& load);
// `pairName` names the pair to the inventory (HostInventory::ClassPairName).
void ReadClassToClassRulesFromHost(LoadSession& load, AttrMgr& attributes, LayerRulesMgr& layerRules,
                                   std::int32_t firstId, std::int32_t secondId, const std::string& pairName);
void ReadRoomsFromHost(LoadSession& load);
std::int32_t ReadRoomDetailsFromHost(LoadSession& load, QenRoom& room, std::int32_t roomId);

// The walks of a host list stop after this many objects: a host that never ends a walk
// cannot keep a load going for ever.
inline constexpr int kMaxWalkLength = 1 << 24;
// The attributes of one object, and the layers a rule names.
inline constexpr int kMaxAttributeWalk = 1 << 16;
// Every other walk over the parts of one object: the graphics, pads, items and pins of a
// component, the points of a polygon, the members of a net class or a room, the grids.
inline constexpr int kMaxObjectWalk = 1 << 16;
inline constexpr int kMaxLayerNameWalk = 1000;
// The status a step of the write-back ends with when a walk runs past it (a load ends
// with FailureKind::kRunawayWalk).
inline constexpr std::int32_t kRunawayWalk = 32258;
// Lowers every bound of the load's walks to `cap` while it is not 0, so that a test meets
// a host that never ends a walk without walking 65,536 steps; 0 restores the bounds.
void CapWalkLimits(int cap);
// The bound a walk of `limit` steps runs under.
int WalkLimit(int limit);

// The steps one host walk may take: the load's walks and the write-back's walk of the
// same list run under the same bound. A walk past it has run away; a writer ends with
// kRunawayWalk before it sends anything more: a list not read whole must not decide what
// is added or deleted on the host.
class WriteWalkBound {
public:
    explicit WriteWalkBound(int limit) : left(WalkLimit(limit)) {}
    // False once the walk has taken more steps than its bound.
    bool Step() { return --left >= 0; }

private:
    int left;
};

}  // namespace hostlink
