#pragma once

// What the write-back tables share: the user's edits of the loaded design and the check
// that the host holds them, and the host's classes, rooms and rules as the rows look at them.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace writebacktable {

using loadtest::FindAttribute;
using loadtest::LoadTestDesign;
using loadtest::NewAttr;
using testsupport::HostDesign;

struct Placement {
    std::int32_t x;
    std::int32_t y;
    std::int32_t rotation;
    bool flipped;
    bool fixed;
};

// The user's edits of the tables: components moved, turned, flipped and fixed; a net's rule
// changed and its rules on one layer deleted; a net class's rule changed; a new net class
// with a net taken from another and a new class-to-class rule between it and POWER; a
// room's rule deleted. Answers where each component is to end.
inline std::map<std::string, Placement> Edit(LoadTestDesign& design)
{
    struct Move {
        const char* refDes;
        std::int32_t dx;
        std::int32_t dy;
        std::int32_t rotation;
        bool flip;
        bool fix;
    };
    const Move moves[] = {
        {"U1", 254000, 0, 900, false, false},
        {"U2", 0, -127001, 0, true, false},
        {"R1", -50801, 25400, 2700, false, false},
        {"C1", 0, 0, -1, false, true},
    };
    std::map<std::string, Placement> wanted;
    for (const Move& m : moves) {
        auto* instance = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject(m.refDes));
        EXPECT_NE(instance, nullptr) << m.refDes;
        if (instance == nullptr)
            continue;
        instance->location.x += m.dx;
        instance->location.y += m.dy;
        if (m.rotation >= 0)
            instance->rotation = m.rotation;
        if (m.flip)
            instance->SetSide(instance->IsFlipped() ? 0 : 1);
        if (m.fix)
            instance->SetFixed(1);
        wanted[m.refDes] = {instance->location.x, instance->location.y, instance->rotation, instance->IsFlipped(),
                            instance->GetHostFixed() != 0};
    }

    auto* gnd = static_cast<Net*>(design.nets->FindByName("GND"));
    gnd->GetAttrMgr()->FindByName("Width")->SetValue("25mil");
    gnd->GetLayerRules()->RemoveLayer("Top");

    NetClassMgr& classes = *design.GetNetClassMgr();
    NetClass* power = classes.FindByName("POWER");
    power->GetAttrs().FindByName("Width")->SetValue("28mil");
    NetClass* signal = classes.FindByName("SIGNAL");
    auto* sig2 = static_cast<Net*>(design.nets->FindByName("SIG2"));
    signal->RemoveNet(sig2);
    sig2->SetNetClassId(0);
    auto fast = std::make_unique<NetClass>(classes.GetFreeId());
    fast->SetName("FAST");
    NetClass* held = fast.get();
    EXPECT_TRUE(classes.Add(fast.release()));
    EXPECT_TRUE(held->AddNet(sig2));
    EXPECT_TRUE(classes.AddClassToClass(held, power, nullptr, nullptr));
    classes.GetClassToClassAttrMgr("FAST", "POWER")->Add(NewAttr("Clearance", "9mil"));

    // A schematic load holds no rooms.
    if (!design.rooms->GetRooms().empty()) {
        Room* analog = design.rooms->FindRoomByName(AString("ANALOG"));
        EXPECT_NE(analog, nullptr);
        if (analog != nullptr) {
            AttrMgr* room = analog->GetAttributes();
            delete room->Remove(room->FindByName("Room Height"));
        }
    }
    return wanted;
}

// The edits the host's design lacks, one line each; empty when it holds every one. A
// component turned about a pivot may land a unit or two beside the exact point.
inline std::string MissingEdits(HostDesign& d, const std::map<std::string, Placement>& wanted)
{
    std::string missing;
    for (const auto& [refDes, to] : wanted) {
        const testsupport::HostComponent* c = d.FindComponent(refDes);
        if (c == nullptr || std::abs(c->x - to.x) > 2 || std::abs(c->y - to.y) > 2 || c->rotation != to.rotation ||
            (c->flipped != 0) != to.flipped || (c->fixed != 0) != to.fixed)
            missing += "component " + refDes + "\n";
    }
    const testsupport::HostNet* gnd = d.FindNetByName("GND");
    const testsupport::HostAttribute* width = gnd != nullptr ? FindAttribute(gnd->attributes, "Width") : nullptr;
    if (width == nullptr || width->value != "25mil")
        missing += "GND's width\n";
    for (const auto& rule : gnd != nullptr ? gnd->layerRules : std::vector<testsupport::HostLayerRule>()) {
        if (testsupport::HostNamesEqual(rule.layerName, "Top") && !rule.attributes.empty())
            missing += "GND's rules on Top deleted\n";
    }
    const testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
    const testsupport::HostAttribute* classWidth =
        power != nullptr ? FindAttribute(power->attributes, "Width") : nullptr;
    if (classWidth == nullptr || classWidth->value != "28mil")
        missing += "POWER's width\n";
    const testsupport::HostNetClass* fast = d.FindNetClassByName("FAST");
    const testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
    const testsupport::HostNet* sig2 = d.FindNetByName("SIG2");
    const auto holds = [&](const testsupport::HostNetClass* c) {
        return c != nullptr && sig2 != nullptr && std::find(c->nets.begin(), c->nets.end(), sig2->id) != c->nets.end();
    };
    if (!holds(fast) || holds(signal))
        missing += "SIG2 moved to FAST\n";
    const std::int32_t pair =
        fast != nullptr && power != nullptr ? d.FindClassToClass(fast->id, power->id) : 0;
    const testsupport::HostAttribute* clearance =
        pair != 0 ? FindAttribute(d.classToClass.at(pair).attributes, "Clearance") : nullptr;
    if (clearance == nullptr || clearance->value != "9mil")
        missing += "the rule FAST to POWER\n";
    for (const auto& [id, room] : d.rooms) {
        if (testsupport::HostNamesEqual(room.name, "ANALOG") && FindAttribute(room.attributes, "Room Height") != nullptr)
            missing += "ANALOG's height deleted\n";
    }
    return missing;
}

// The host's room of the name; null when the host has none.
template <typename Host>
auto RoomNamed(Host& d, const char* name) -> decltype(&d.rooms.begin()->second)
{
    for (auto& [id, room] : d.rooms) {
        if (testsupport::HostNamesEqual(room.name, name))
            return &room;
    }
    return nullptr;
}

inline std::int32_t PowerSignal(HostDesign& d)
{
    const testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
    const testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
    return power != nullptr && signal != nullptr ? d.FindClassToClass(power->id, signal->id) : 0;
}

// The host's rule between POWER and SIGNAL; the host must have it.
inline testsupport::HostClassToClass& PowerSignalPair(HostDesign& d)
{
    return d.classToClass.at(PowerSignal(d));
}

inline bool NetInClass(HostDesign& d, const char* net, const char* className)
{
    const testsupport::HostNetClass* netClass = d.FindNetClassByName(className);
    const testsupport::HostNet* member = d.FindNetByName(net);
    return netClass != nullptr && member != nullptr &&
           std::find(netClass->nets.begin(), netClass->nets.end(), member->id) != netClass->nets.end();
}

// The host's rules of `rules` on layer Top, made empty when it has none.
inline std::vector<testsupport::HostAttribute>& RulesOnTop(std::vector<testsupport::HostLayerRule>& rules)
{
    for (testsupport::HostLayerRule& rule : rules) {
        if (testsupport::HostNamesEqual(rule.layerName, "Top"))
            return rule.attributes;
    }
    rules.push_back({"Top", {}});
    return rules.back().attributes;
}

// Each check of the program that failed since the last call is a failure of the row.
inline void ExpectNoFailedCheck(const std::string& where)
{
    for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
        ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
}

// The requests of a write of the host's design, loaded and edited by `edit`, while no
// other client works, in the order the host served them.
inline std::vector<std::string> CommandsOfHonestWrite(testsupport::ZubTestHost& host,
                                                      const std::function<void(LoadTestDesign&)>& edit)
{
    std::vector<std::string> commands;
    {
        LoadTestDesign design;
        EXPECT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        edit(design);
        host.SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
            commands.emplace_back(command);
        });
        EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
        host.SetReplyFilter({});
    }
    hostlink::CloseHostDesign();
    return commands;
}

}  // namespace writebacktable
