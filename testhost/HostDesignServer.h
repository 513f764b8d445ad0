#pragma once

#include "protocol/ParameterBlock.h"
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

    // Every command served, in table order.
    static std::vector<std::string> Commands();

    // Answers `command` for `connection`, adding the reply's parameters; the status.
    // 32121 for a command the server does not serve.
    int Handle(std::uint32_t connection, const char* command, ParameterBlock& request, ParameterBlock& reply);
    // The same for the command of CommandIndex, for a caller that looked it up once.
    int Handle(std::uint32_t connection, int command, ParameterBlock& request, ParameterBlock& reply);
    // The index of a command served; −1 for one that is not.
    static int CommandIndex(const char* name);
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
    // Whether the command at an index changes the design (and answers the record it
    // changed).
    static bool ChangesDesign(int command);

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
    // The handlers the command table names for the walks that need no code of their own.
    template <Family family>
    int ContinueWalkOf(Call& call) { return ContinueWalk(call, family); }
    template <Family family, OwnerKind kind, bool rules>
    int StartAttributeWalkOf(Call& call) { return StartAttributeWalk(call, family, kind, rules); }
    template <Family family, OwnerKind kind>
    int StartRuleLayerWalkOf(Call& call) { return StartRuleLayerWalk(call, family, kind); }
    int ChangeAttribute(Call& call, OwnerKind kind, bool rules, char change);

    bool ReplyItem(Call& call, const HostItem& item);
    bool ReplyComponentItem(Call& call, const HostComponent& component);
    // Adds the record's wire item to the reply under the type word `typeWord`; false
    // for a kind without a wire form.
    bool AddItemReply(Call& call, const ItemRecord& record, std::int32_t typeWord);
    const HostGraphic* FindGraphic(const HostComponent& component, const std::string& name) const;
    int ReadGraphic(Call& call, Owner* owner, const HostComponent** component, const HostGraphic** graphic);
    int ReadClassMember(Call& call, HostNetClass** netClass, const HostNet** net);
    int ReadRoomMember(Call& call, HostRoom** room, std::int32_t* serial);

    // The read handlers.
    int GetDesignInfo(Call& call);
    int GetFirstGrid(Call& call);
    int GetFirstLayer(Call& call);
    int GetFirstLayerItem(Call& call);
    int GetFirstPolyPoint(Call& call);
    int GetFirstCompGraphic(Call& call);
    int GetCompGraphicByOrientation(Call& call);
    int GetFirstCompGraphicPad(Call& call);
    int GetFirstCompGraphicItem(Call& call);
    int GetPadStyle(Call& call);
    int GetPadShapeByLayer(Call& call);
    int GetNetById(Call& call);
    int GetNetByName(Call& call);
    int GetFirstNet(Call& call);
    int GetFirstNetItem(Call& call);
    int GetFirstComponent(Call& call);
    int GetCompByRefDes(Call& call);
    int GetFirstCompPin(Call& call);
    int GetFirstCompPad(Call& call);
    int GetFirstNetClass(Call& call);
    int GetFirstNetClassNet(Call& call);
    int GetFirstClassToClass(Call& call);
    int GetFirstRoom(Call& call);
    int GetFirstIncludedRoomComponent(Call& call);

    // The change handlers.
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
