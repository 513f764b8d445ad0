#pragma once

#include "Zub32/protocol/ParameterBlock.h"
#include "testhost/HostDesign.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ItemRecord;

namespace testsupport {

// Serves the exchange commands of a design: walks with a cursor per connection and
// walk family, reads by key, and adds, deletes and modifies that change the design.
// Runs on the host's thread; the design is the caller's and must outlive the server.
class HostDesignServer {
public:
    explicit HostDesignServer(HostDesign& design);
    ~HostDesignServer();
    HostDesignServer(const HostDesignServer&) = delete;
    HostDesignServer& operator=(const HostDesignServer&) = delete;

    // Whether `command` ("ZUB_" and the export's name) is one the server answers.
    static bool Serves(const char* command);
    // Every command served, in table order.
    static std::vector<std::string> Commands();

    // Answers `command` for `connection`, adding the reply's parameters; the status.
    // 32121 for a command the server does not serve.
    int Handle(std::uint32_t connection, const char* command, ParameterBlock& request, ParameterBlock& reply);
    // Drops the cursors of a connection that has gone.
    void ForgetConnection(std::uint32_t connection);

    HostDesign& Design() { return m_design; }

    // The walk families; a family has one cursor per connection.
    enum class Family {
        DesignAttribute, Grid, Layer, LayerAttribute, LayerItem, PolyPoint, CompAttribute, CompGraphic,
        GraphicPad, GraphicItem, NetAttribute, NetRuleLayer, NetRule, Net, Component, CompPin, CompPad,
        NetClass, ClassNet, ClassAttribute, ClassRuleLayer, ClassRule, ClassToClass, ClassToClassAttribute,
        ClassToClassRuleLayer, ClassToClassRule, Room, RoomComponent, RoomAttribute, NetItem,
    };

    // Whose attributes a walk or a change addresses.
    enum class OwnerKind { Design, Layer, Component, Net, NetClass, Room, ClassToClass };
    struct Owner {
        OwnerKind kind = OwnerKind::Design;
        std::int32_t id1 = 0;
        std::int32_t id2 = 0;
        // A reference designator, or the graphic name of the graphic walks.
        std::string name;
        // Set for the attributes of a layer rule.
        bool rules = false;
        std::string layerName;
    };

    struct Step {
        std::int32_t a = 0;
        std::int32_t b = 0;
    };

    // The objects a walk visits, fixed by its first call, and how far it has come.
    struct Cursor {
        std::vector<Step> list;
        std::size_t next = 0;
        Owner owner;
    };

    struct Call {
        ParameterBlock& request;
        ParameterBlock& reply;
        std::map<Family, Cursor>& cursors;
    };

private:
    using Handler = int (HostDesignServer::*)(Call&);
    struct Command {
        const char* name;
        Handler handler;
    };
    static const Command kCommands[];
    static const Command* FindCommand(const char* name);

    int StartWalk(Call& call, Family family, std::vector<Step> list);
    int StartWalk(Call& call, Family family, std::vector<Step> list, Owner owner);
    int ContinueWalk(Call& call, Family family);
    int Advance(Call& call, Family family, Cursor& cursor);
    bool Emit(Call& call, Family family, const Cursor& cursor, const Step& handle);

    std::vector<HostAttribute>* Attributes(const Owner& owner, int* status);
    std::vector<HostLayerRule>* Rules(const Owner& owner, int* status);
    bool ReadOwner(Call& call, OwnerKind kind, bool rules, Owner* owner, int* status);
    int StartAttributeWalk(Call& call, Family family, OwnerKind kind, bool rules);
    int StartRuleLayerWalk(Call& call, Family family, OwnerKind kind);
    int ChangeAttribute(Call& call, OwnerKind kind, bool rules, char change);

    bool ReplyItem(Call& call, const HostItem& item);
    bool ReplyComponentItem(Call& call, const HostComponent& component);
    const HostGraphic* FindGraphic(const HostComponent& component, const std::string& name) const;

    // The read handlers.
    int GetDesignInfo(Call& call);
    int GetFirstDesignAttribute(Call& call);
    int GetNextDesignAttribute(Call& call);
    int GetFirstGrid(Call& call);
    int GetNextGrid(Call& call);
    int GetFirstLayer(Call& call);
    int GetNextLayer(Call& call);
    int GetFirstLayerAttribute(Call& call);
    int GetNextLayerAttribute(Call& call);
    int GetFirstLayerItem(Call& call);
    int GetNextLayerItem(Call& call);
    int GetFirstPolyPoint(Call& call);
    int GetNextPolyPoint(Call& call);
    int GetFirstCompAttribute(Call& call);
    int GetNextCompAttribute(Call& call);
    int GetFirstCompGraphic(Call& call);
    int GetNextCompGraphic(Call& call);
    int GetCompGraphicByOrientation(Call& call);
    int GetFirstCompGraphicPad(Call& call);
    int GetNextCompGraphicPad(Call& call);
    int GetFirstCompGraphicItem(Call& call);
    int GetNextCompGraphicItem(Call& call);
    int GetPadStyle(Call& call);
    int GetPadShapeByLayer(Call& call);
    int GetNetById(Call& call);
    int GetNetByName(Call& call);
    int GetFirstNetAttribute(Call& call);
    int GetNextNetAttribute(Call& call);
    int GetFirstNetLayerRuleLayerName(Call& call);
    int GetNextNetLayerRuleLayerName(Call& call);
    int GetFirstNetLayerRule(Call& call);
    int GetNextNetLayerRule(Call& call);
    int GetFirstNet(Call& call);
    int GetNextNet(Call& call);
    int GetFirstNetItem(Call& call);
    int GetNextNetItem(Call& call);
    int GetFirstComponent(Call& call);
    int GetNextComponent(Call& call);
    int GetFirstCompPin(Call& call);
    int GetNextCompPin(Call& call);
    int GetFirstCompPad(Call& call);
    int GetNextCompPad(Call& call);
    int GetFirstNetClass(Call& call);
    int GetNextNetClass(Call& call);
    int GetFirstNetClassNet(Call& call);
    int GetNextNetClassNet(Call& call);
    int GetFirstNetClassAttribute(Call& call);
    int GetNextNetClassAttribute(Call& call);
    int GetFirstNetClassLayerRuleLayerName(Call& call);
    int GetNextNetClassLayerRuleLayerName(Call& call);
    int GetFirstNetClassLayerRule(Call& call);
    int GetNextNetClassLayerRule(Call& call);
    int GetFirstClassToClass(Call& call);
    int GetNextClassToClass(Call& call);
    int GetFirstClassToClassAttribute(Call& call);
    int GetNextClassToClassAttribute(Call& call);
    int GetFirstClassToClassLayerRuleLayerName(Call& call);
    int GetNextClassToClassLayerRuleLayerName(Call& call);
    int GetFirstClassToClassLayerRule(Call& call);
    int GetNextClassToClassLayerRule(Call& call);
    int GetFirstRoom(Call& call);
    int GetNextRoom(Call& call);
    int GetFirstIncludedRoomComponent(Call& call);
    int GetNextIncludedRoomComponent(Call& call);
    int GetFirstRoomAttribute(Call& call);
    int GetNextRoomAttribute(Call& call);

    // The change handlers.
    int AddDesignAttribute(Call& call);
    int DeleteDesignAttribute(Call& call);
    template <OwnerKind kind, bool rules, char change>
    int ChangeAttributeOf(Call& call) { return ChangeAttribute(call, kind, rules, change); }
    int PlaceComponent(Call& call);
    int DeleteComponent(Call& call);
    int ModifyComponent(Call& call);
    int RotateComponent(Call& call);
    int FlipComponent(Call& call);
    int CreateNetClass(Call& call);
    int DeleteNetClass(Call& call);
    int AddNetClassNet(Call& call);
    int DeleteNetClassNet(Call& call);
    int CreateClassToClass(Call& call);
    int DeleteClassToClass(Call& call);
    int AddIncludedRoomComponent(Call& call);
    int DeleteIncludedRoomComponent(Call& call);

    HostDesign& m_design;
    std::map<std::uint32_t, std::map<Family, Cursor>> m_cursors;
    // The item record the item replies are packed from; only the member of the kind
    // sent is written, so it is reused.
    std::unique_ptr<ItemRecord> m_item;
};

}  // namespace testsupport
