// The readers of nets with their attributes and layer rules, net classes, class-to-class
// rules and, for a PCB design, rooms.
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostValues.h"
#include "QEN/hostlink/HostWalk.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenRoom.h"

#include "Zub32/Zub32.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"

#include <memory>
#include <string>
#include <vector>

namespace hostlink {


namespace {

constexpr int kBoardLayerId = 3;
// Colour of a room whose side is not 1, 2 or 3, and of a room whose side has a colour but no
// display object to ask for it.
constexpr std::uint32_t kOtherSideRoomColour = 8388608;

using List = HostInventory::List;

// A list of an owner the inventory knows by name: a net class, a class pair or a room.
HostInventory::Owner Named(List list, const std::string& name)
{
    return HostInventory::Owner::Named(list, name);
}

// The walk of an owner's attributes, or of its rules on one layer, into `list` (a
// HostAttributeList or a HostLayerRuleList).
template <typename First, typename Next, typename List>
std::int32_t WalkAttributeRecords(First first, Next next, List& list)
{
    // Inside this template List is the collector's type and hides the alias above. The caller
    // passes the two host calls as lambdas, so one walk serves nets, classes, class pairs and
    // rooms. The status is returned for a caller that passes it on, as the room reader does.
    return WalkHostAttributes(first, next, [&](const AttributeRecord& record) { list.AddRecord(record); });
}

// The names of the layers an owner's rules are on; `owner` names it for a refusal.
template <typename First, typename Next>
std::vector<std::string> WalkLayerNames(First first, Next next, const HostObjectName& owner)
{
    // All names are gathered before the caller reads the rules of any layer, so this walk is
    // finished when the rule walks start on the same context. An owner without layer rules gives
    // an empty vector, and the caller's loop over the layers then does nothing.
    std::vector<std::string> names;
    LayerRecord record;
    WalkGuard guard(kMaxLayerNameWalk);
    std::int32_t status = first(&record);
    for (; status == 0; status = next(&record)) {
        guard.Step();
        // Rules are kept by layer name: one without a name has no place.
        std::string name = FieldText(record.name);
        if (name.empty())
            RefuseNameless(HostObject(kObjectLayerRuleOf, owner().c_str()));
        names.push_back(std::move(name));
    }
    // The loop stops on any status but 0, so the plain end of the list and a host failure both
    // arrive here; EndOfWalk gets the status to tell them apart.
    EndOfWalk(HostWalk::kItems, status);
    return names;
}

std::string ClassName(const SetObj& netClass)
{
    // A std::string cannot be built from a null pointer, so a class without name text counts as
    // one with an empty name.
    const char* name = netClass.GetNameText();
    return name != nullptr ? name : "";
}

std::string NetObject(const std::string& name)
{
    return HostObject(kObjectNet, name.c_str());
}

std::string NetClassObject(const std::string& name)
{
    return HostObject(kObjectNetClass, name.c_str());
}

// A net's name as the design holds it: at most Net::kMaxNameLength characters.
void RequireNetName(const std::string& name)
{
    // The limit itself is allowed: a name of exactly kMaxNameLength characters passes, one
    // character more is refused. An empty name passes too; a reader that needs a name has to test
    // for that itself.
    if (name.size() > static_cast<std::size_t>(Net::kMaxNameLength))
        RefuseLongName(NetObject(name), name.size(), Net::kMaxNameLength);
}

// A new net of the host's name and id: the design holds one net of each.
void RequireNewNet(QenNetMgr& nets, const NetRecord& record)
{
    const std::string name = FieldText(record.name);
    RequireNetName(name);
    // Nameless nets skip the test for a repeated name, so the design can hold several of them,
    // told apart by id. The id test below applies to them as to the others.
    if (!name.empty() && nets.FindByName(name.c_str()) != nullptr)
        RefuseRepeated(NetObject(name));
    RequireNewSetId(nets, record.id, [&] { return NetObject(name); });
}

}  // namespace

// Reads the net's attributes and then its layer rules, one walk per layer, into the managers the
// net already has. The host is asked by hostNetId, while net.id marks the owner of the lists for
// the inventory, so the net must have its final id before this runs.
void ReadNetAttributesFromHost(LoadSession& load, std::int32_t hostNetId, Net& net)
{
    ZubContext& context = GetHostContext();
    const auto id = static_cast<std::uint32_t>(hostNetId);
    HostAttributeList attributes(load, *net.GetAttrMgr(), {List::NetAttribute, net.id});
    WalkAttributeRecords([&](AttributeRecord* r) { return TGetFirstNetAttribute(&context, id, r); },
                         [&](AttributeRecord* r) { return TGetNextNetAttribute(&context, r); }, attributes);
    const std::vector<std::string> layers =
        WalkLayerNames([&](LayerRecord* r) { return TGetFirstNetLayerRuleLayerName(&context, id, r); },
                       [&](LayerRecord* r) { return TGetNextNetLayerRuleLayerName(&context, r); },
                       [&] {
                           // Room for the longest name RequireNetName lets through, plus the
                           // closing zero.
                           char name[Net::kMaxNameLength + 1] {};
                           net.GetName(name, sizeof name, 0);
                           return NetObject(name);
                       });
    LayerRulesMgr* rules = net.GetLayerRules();
    for (const std::string& layer : layers) {
        HostLayerRuleList layerRules(load, *rules, layer, {List::NetLayerRule, net.id});
        WalkAttributeRecords([&](AttributeRecord* r) { return TGetFirstNetLayerRule(&context, id, layer.c_str(), r); },
                             [&](AttributeRecord* r) { return TGetNextNetLayerRule(&context, r); }, layerRules);
    }
}

// Checks each record, enters its net in the manager and reads that net's attributes before asking
// for the next net. The walk over the nets therefore stays open while the attribute and layer
// walks run on the same context.
void ReadNetsFromHost(LoadSession& load)
{
    QenNetMgr* nets = load.NetManager();
    if (!GEN_CHECK(nets != nullptr))
        RaiseHostFailure(ZubIllegalOperation);
    ZubContext& context = GetHostContext();
    NetRecord record;
    WalkGuard guard;
    std::int32_t status = TGetFirstNet(&context, &record);
    for (; status == 0; status = TGetNextNet(&context, &record)) {
        guard.Step();
        CountLoadProgress();
        // Has to come before the cast below: a short keeps 16 bits, so an id of 70000 would become
        // 4464 and could pass for another net.
        RequireIdInDesign(kNetIdBeyondDesign, record.id, [&] { return FieldText(record.name); });
        RequireNewNet(*nets, record);
        auto net = std::make_unique<QenNet>(static_cast<short>(record.id));
        net->SetName(FieldText(record.name).c_str());
        // The low byte alone is kept: a displayFlag of 0x101 is held as 1.
        net->hostFlag = static_cast<std::uint8_t>(record.displayFlag & 0xFF);
        net->ShowConnections(0);
        // The unique_ptr lets go after the manager has accepted the net. If RequireTaken ends the
        // load instead, the net is still owned here and is destroyed on the way out.
        RequireTaken(nets->Add(net.get()), [&] { return NetObject(FieldText(record.name)); });
        QenNet* added = net.release();
        ReadNetAttributesFromHost(load, record.id, *added);
    }
    EndOfWalk(HostWalk::kNets, status);
}

// Fetches a single net by id into an object the caller supplies, filling in its name, flag and
// attributes and entering it in the manager. `pad` gives the text that names the pad when the net
// cannot be fetched.
void ReadNetByIdFromHost(LoadSession& load, QenNet& net, std::int32_t hostNetId, const HostObjectName& pad)
{
    QenNetMgr* nets = load.NetManager();
    if (!GEN_CHECK(nets != nullptr))
        RaiseHostFailure(ZubIllegalOperation);
    NetRecord record;
    // Status 0 is not enough: the record must also carry the id asked for, or the name of another
    // net would be entered under this one.
    if (TGetNetById(&GetHostContext(), static_cast<std::uint32_t>(hostNetId), &record) != 0 || record.id != hostNetId)
        RaiseNetNotFetched(hostNetId, pad());
    // Runs before the caller's net is touched, so a refused record leaves its name and flag as
    // they were.
    RequireNewNet(*nets, record);
    const std::string name = FieldText(record.name);
    net.SetName(name.c_str());
    net.hostFlag = static_cast<std::uint8_t>(record.displayFlag & 0xFF);
    RequireTaken(nets->Add(&net), [&] { return NetObject(name); });
    ReadNetAttributesFromHost(load, hostNetId, net);
}

// Puts the nets the host lists for a class into netClass. Members are looked up by name in the net
// manager, and one that is not there yet is made on the spot, so a class can bring in nets of its
// own.
void ReadNetClassNetsFromHost(LoadSession& load, std::int32_t hostClassId, NetClass& netClass)
{
    QenNetMgr* nets = load.NetManager();
    NetClassMgr* classManager = load.Document().GetNetClassMgr();
    if (!GEN_CHECK(nets != nullptr && classManager != nullptr))
        return;
    const NetClassMgr& classes = *classManager;
    ZubContext& context = GetHostContext();
    NetRecord record;
    WalkGuard guard(kMaxObjectWalk);
    std::int32_t status = TGetFirstNetClassNet(&context, static_cast<std::uint32_t>(hostClassId), &record);
    for (; status == 0; status = TGetNextNetClassNet(&context, &record)) {
        guard.Step();
        const std::string name = FieldText(record.name);
        if (name.empty())
            RefuseNameless(HostObject(kObjectMemberOf, NetClassObject(ClassName(netClass)).c_str()));
        // Tested before the lookup, so an overlong name is refused rather than searched for.
        RequireNetName(name);
        Net* net = static_cast<Net*>(nets->FindByName(name.c_str()));
        if (net == nullptr) {
            // A member made here goes through the same checks and order as in ReadNetsFromHost,
            // attributes included. A net found by name is used as it stands; its attributes are
            // not read again.
            RequireIdInDesign(kNetIdBeyondDesign, record.id, [&] { return name; });
            RequireNewNet(*nets, record);
            auto made = std::make_unique<QenNet>(static_cast<short>(record.id));
            made->SetName(name.c_str());
            made->hostFlag = static_cast<std::uint8_t>(record.displayFlag & 0xFF);
            made->ShowConnections(0);
            RequireTaken(nets->Add(made.get()), [&] { return NetObject(name); });
            net = made.release();
            ReadNetAttributesFromHost(load, record.id, *net);
        }
        // A net belongs to one class at most.
        if (net->GetNetClassId() != 0) {
            // Class id 0 stands for no class. The class already holding the net is looked up just
            // to name it in the refusal, and an id the manager does not know gives an empty name
            // there.
            const SetObj* held = classes.GetById(net->GetNetClassId());
            RefuseSecondClass(name, ClassName(netClass), held != nullptr ? ClassName(*held) : std::string());
        }
        netClass.AddNet(net);
    }
    EndOfWalk(HostWalk::kNetClassNets, status);
}

// The inventory knows the lists of a class by the class name, where those of a net go by id. The
// name must therefore be set on the class before this runs.
void ReadNetClassRulesFromHost(LoadSession& load, std::int32_t hostClassId, NetClass& netClass)
{
    ZubContext& context = GetHostContext();
    char nameField[NetMgr::kObjectNameSize] {};
    netClass.GetName(nameField, sizeof nameField, 0);
    const std::string className = nameField;
    const auto id = static_cast<std::uint32_t>(hostClassId);
    HostAttributeList attributes(load, netClass.GetAttrs(), Named(List::NetClassAttribute, className));
    WalkAttributeRecords([&](AttributeRecord* r) { return TGetFirstNetClassAttribute(&context, id, r); },
                         [&](AttributeRecord* r) { return TGetNextNetClassAttribute(&context, r); }, attributes);
    const std::vector<std::string> layers =
        WalkLayerNames([&](LayerRecord* r) { return TGetFirstNetClassLayerRuleLayerName(&context, id, r); },
                       [&](LayerRecord* r) { return TGetNextNetClassLayerRuleLayerName(&context, r); },
                       [&] { return NetClassObject(ClassName(netClass)); });
    LayerRulesMgr& rules = netClass.GetLayerRules();
    // Every layer gets a collector of its own, so the records of one walk are filed under that
    // layer's name.
    for (const std::string& layer : layers) {
        HostLayerRuleList layerRules(load, rules, layer, Named(List::NetClassLayerRule, className));
        WalkAttributeRecords(
            [&](AttributeRecord* r) { return TGetFirstNetClassLayerRule(&context, id, layer.c_str(), r); },
            [&](AttributeRecord* r) { return TGetNextNetClassLayerRule(&context, r); }, layerRules);
    }
}

// Must run before ReadClassToClassFromHost, which looks up both classes of a pair in the manager
// filled here. Without a class manager it returns with nothing read, where the net reader ends the
// load.
void ReadNetClassesFromHost(LoadSession& load)
{
    NetClassMgr* classes = load.Document().GetNetClassMgr();
    if (!GEN_CHECK(classes != nullptr))
        return;
    ZubContext& context = GetHostContext();
    NetClassRecord record;
    WalkGuard guard;
    std::int32_t status = TGetFirstNetClass(&context, &record);
    for (; status == 0; status = TGetNextNetClass(&context, &record)) {
        guard.Step();
        CountLoadProgress();
        const std::string name = FieldText(record.name);
        // As with nets, the id is tested before the cast to short further down.
        RequireIdInDesign(kNetClassIdBeyondDesign, record.id, [&] { return name; });
        const auto what = [&] { return NetClassObject(name); };
        if (name.size() > static_cast<std::size_t>(NetClass::kMaxNameLength))
            RefuseLongName(what(), name.size(), NetClass::kMaxNameLength);
        // Unlike the test for nets, this one makes no exception for an empty name.
        if (classes->FindByName(name.c_str()) != nullptr)
            RefuseRepeated(what());
        RequireNewSetId(*classes, record.id, what);
        auto netClass = std::make_unique<NetClass>(static_cast<short>(record.id));
        netClass->SetName(name.c_str());
        NetClass* held = netClass.get();
        // The class is in the manager before its members are read. When a later class lists a net
        // of this one, the refusal can then find this class by id and name it.
        RequireTaken(classes->Add(held), what);
        // `held` stays usable after the release, because the object now lives in the manager;
        // until then the unique_ptr would have destroyed a refused class.
        netClass.release();
        ReadNetClassNetsFromHost(load, record.id, *held);
        ReadNetClassRulesFromHost(load, record.id, *held);
    }
    EndOfWalk(HostWalk::kNetClasses, status);
}

// Fills two containers of the caller's instead of a rule in the design, so nothing is entered if a
// walk fails. The host is asked by the two ids in the order of its record, while the inventory
// knows the lists by pairName.
void ReadClassToClassRulesFromHost(LoadSession& load, AttrMgr& attributes, LayerRulesMgr& layerRules,
                                   std::int32_t firstId, std::int32_t secondId, const std::string& pairName)
{
    ZubContext& context = GetHostContext();
    const auto a = static_cast<std::uint32_t>(firstId);
    const auto b = static_cast<std::uint32_t>(secondId);
    HostAttributeList taken(load, attributes, Named(List::ClassToClassAttribute, pairName));
    WalkAttributeRecords([&](AttributeRecord* r) { return TGetFirstClassToClassAttribute(&context, a, b, r); },
                         [&](AttributeRecord* r) { return TGetNextClassToClassAttribute(&context, r); }, taken);
    const std::vector<std::string> layers =
        WalkLayerNames([&](LayerRecord* r) { return TGetFirstClassToClassLayerRuleLayerName(&context, a, b, r); },
                       [&](LayerRecord* r) { return TGetNextClassToClassLayerRuleLayerName(&context, r); }, [&] {
                           return HostObject(kObjectClassPairOfIds, static_cast<int>(firstId),
                                             static_cast<int>(secondId));
                       });
    for (const std::string& layer : layers) {
        HostLayerRuleList rules(load, layerRules, layer, Named(List::ClassToClassLayerRule, pairName));
        WalkAttributeRecords(
            [&](AttributeRecord* r) { return TGetFirstClassToClassLayerRule(&context, a, b, layer.c_str(), r); },
            [&](AttributeRecord* r) { return TGetNextClassToClassLayerRule(&context, r); }, rules);
    }
}

// Each rule is read in three steps: both classes are found in the design, the attributes and layer
// rules are gathered in locals, and then the pair is added and filled.
void ReadClassToClassFromHost(LoadSession& load)
{
    NetClassMgr* classes = load.Document().GetNetClassMgr();
    if (!GEN_CHECK(classes != nullptr))
        return;
    ZubContext& context = GetHostContext();
    ClassToClassRecord record;
    WalkGuard guard;
    std::int32_t status = TGetFirstClassToClass(&context, &record);
    for (; status == 0; status = TGetNextClassToClass(&context, &record)) {
        guard.Step();
        const std::string name1 = FieldText(record.netClassName1);
        const std::string name2 = FieldText(record.netClassName2);
        const auto what = [&] { return HostObject(kObjectClassPair, name1.c_str(), name2.c_str()); };
        if (name1.empty() || name2.empty())
            RefuseNameless(HostObject(kObjectClassPairOfIds, static_cast<int>(record.netClassId1),
                                      static_cast<int>(record.netClassId2)));
        NetClass* first = classes->FindByName(name1.c_str());
        NetClass* second = classes->FindByName(name2.c_str());
        // A class must match by name and by id: if the name finds class 7 but the record says 9,
        // the pair is refused. The null test comes before first->id is read, and an id of 0 is
        // refused outright.
        if (record.netClassId1 == 0 || first == nullptr || first->id != record.netClassId1)
            RefuseUnlistedClass(what(), name1, record.netClassId1);
        if (record.netClassId2 == 0 || second == nullptr || second->id != record.netClassId2)
            RefuseUnlistedClass(what(), name2, record.netClassId2);
        // The design holds one rule of a pair of classes, in either order: the host giving a
        // pair again ends the load.
        if (classes->GetClassToClassRecord(first->id, second->id) != nullptr)
            RefuseRepeated(what());
        // Gathered before the pair exists, so a host failure while reading leaves no half-filled
        // rule in the class manager.
        AttrMgr attributes;
        LayerRulesMgr layerRules;
        ReadClassToClassRulesFromHost(load, attributes, layerRules, record.netClassId1, record.netClassId2,
                                      HostInventory::ClassPairName(name1, name2));
        VaskoArray list(4);
        for (Attr* attr : attributes.Items())
            list.Add(attr);
        const bool added = classes->AddClassToClass(first, second, &list, nullptr);
        // The list holds the same pointers as `attributes`, which goes on holding them. It is
        // emptied before RequireTaken, so that this also happens when the pair was refused.
        list.Truncate(nullptr);
        RequireTaken(added, what);
        // AddClassToClass was given the attributes but no layer rules, so the new rule is fetched
        // again to copy them in. A missing rule, a missing layerRules and a failed copy are all
        // reported as the pair not being taken.
        ClassToClassRule* pair = classes->GetClassToClassRecord(first->id, second->id);
        RequireTaken(pair != nullptr && pair->layerRules != nullptr && layerRules.CopyTo(pair->layerRules.get()),
                     what);
    }
    EndOfWalk(HostWalk::kClassToClass, status);
}

// Reads the room's components and then its attributes. Returns 0 when both walks ended normally; a
// status that EndsWalk does not accept goes back to the caller, which raises it.
std::int32_t ReadRoomDetailsFromHost(LoadSession& load, QenRoom& room, std::int32_t roomId)
{
    ZubContext& context = GetHostContext();
    const auto id = static_cast<std::uint32_t>(roomId);
    ComponentRecord component;
    WalkGuard guard(kMaxObjectWalk);
    std::int32_t status = TGetFirstIncludedRoomComponent(&context, id, &component);
    for (; status == 0; status = TGetNextIncludedRoomComponent(&context, &component)) {
        guard.Step();
        const std::string refDes = FieldText(component.refDes);
        if (refDes.empty())
            RefuseNameless(HostObject(kObjectComponentOf, HostObject(kObjectRoom, room.GetName().GetString()).c_str()));
        // Components are recorded by their refDes text and not looked up in the design, so this
        // does not depend on their having been read.
        room.AddComponent(AString(refDes));
        StepLoadProgress();
    }
    // A failed component walk returns here, before any attribute of the room is asked for.
    if (!EndsWalk(HostWalk::kItems, status))
        return status;
    HostAttributeList attributes(load, *room.GetAttributes(), Named(List::RoomAttribute, room.GetName().GetString()));
    status = WalkAttributeRecords([&](AttributeRecord* r) { return TGetFirstRoomAttribute(&context, id, r); },
                                  [&](AttributeRecord* r) { return TGetNextRoomAttribute(&context, r); }, attributes);
    // A walk that ended normally also leaves a status other than 0, so it is turned into 0 here;
    // otherwise the caller would take the end of the list for a failure.
    return EndsWalk(HostWalk::kItems, status) ? 0 : status;
}

// Enters each room in the room manager and in the board layer's index, draws it, then reads its
// components and attributes. Without a room manager the load ends at once; a missing net manager
// ends it at the first room that has to be entered.
void ReadRoomsFromHost(LoadSession& load)
{
    Design& document = load.Document();
    RoomMgr* rooms = document.GetRoomMgr();
    NetMgr* nets = document.GetNetMgr();
    if (!GEN_CHECK(rooms != nullptr))
        RaiseHostFailure(ZubIllegalOperation);
    ZubContext& context = GetHostContext();
    std::vector<std::string> leftOut;
    RoomRecord record;
    WalkGuard guard;
    std::int32_t status = TGetFirstRoom(&context, &record);
    for (; status == 0; status = TGetNextRoom(&context, &record)) {
        guard.Step();
        CountLoadProgress();
        // Rooms are known by name, and the design's rooms by names of its own rules: a
        // room of a name the design cannot hold is left out, and the write-back, which
        // matches rooms by name, never reaches it on the host.
        const std::string name = FieldText(record.name);
        if (!Room::IsValidRoomName(AString(name))) {
            // Skipped names are collected so that the user gets one warning for all of them after
            // the walk.
            leftOut.push_back(name);
            continue;
        }
        // Comes after the name test, so a room that is left out anyway is not checked here and
        // cannot end the load.
        RequireHostRoom(load, record);
        auto room = std::make_unique<QenRoom>(record.x1, record.y1, record.x2, record.y2,
                                              FieldText(record.name).c_str(), kBoardLayerId, 1, record.side,
                                              record.id);
        std::uint32_t colour = kOtherSideRoomColour;
        const DisplayMgr* display = DisplayMgr::Get();
        // Sides 1 and 2 take their colour from the layer display and side 3 from the placement
        // display. If the one needed is not there, the remaining tests fail as well and the colour
        // set above stays.
        if (record.side == 1 && display != nullptr)
            colour = display->GetLayerColor(1, 3);
        else if (record.side == 2 && display != nullptr)
            colour = display->GetLayerColor(2, 3);
        else if (record.side == 3 && PlacementDisplay::Get() != nullptr)
            colour = PlacementDisplay::Get()->GetRoomSide3Color();
        // Rooms are known by name: the design holds one room of a name, so a room the host
        // gives again ends the load.
        if (!rooms->AddRoom(room.get()))
            RefuseRepeated(HostObject(kObjectRoom, name.c_str()));
        // The board layer's index owns the room; one it refuses is not kept anywhere.
        if (nets == nullptr || !nets->AddObject(room.get(), 1, 1)) {
            // The room is still owned by the unique_ptr, which destroys it when the refusal leaves
            // this function. It has to be out of the manager first, or the manager would be left
            // with a pointer to a destroyed room.
            rooms->RemoveRoom(room.get());
            RefuseNotTaken(HostObject(kObjectRoom, name.c_str()));
        }
        // Released once both the manager and the index have accepted the room; from here on the
        // index owns it and `entered` just points to it.
        QenRoom* entered = room.release();
        DrawNowInColour(load, *entered, colour);
        // By now the room is entered and drawn, so a failure here ends the load with the room
        // already in the design.
        if (const std::int32_t details = ReadRoomDetailsFromHost(load, *entered, record.id); details != 0)
            RaiseHostFailure(details);
    }
    EndOfWalk(HostWalk::kRooms, status);
    // Reached when EndOfWalk has accepted the end of the walk, so the warning covers the host's
    // whole list of rooms.
    if (!leftOut.empty())
        WarnRoomsLeftOut(load, leftOut);
}

}  // namespace hostlink
