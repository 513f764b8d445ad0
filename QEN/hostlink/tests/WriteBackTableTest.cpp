// A write is whole or it says so: one failure of the host, or a walk that ends early, at
// any request of the write-back of an edited design ends the write with one message and
// the reconnect question, or the write succeeds and the host holds every edit.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredBoxes.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "protocol/ParameterBlock.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/ResourceString.h"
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

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::Fixture;
using loadtest::AnsweredBoxes;
using loadtest::FindAttribute;
using loadtest::NewAttr;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::HostDesign;
using testsupport::ZubScriptedAnswer;

constexpr int kReconnectCaption = 21061;

struct Placement {
    std::int32_t x;
    std::int32_t y;
    std::int32_t rotation;
    bool flipped;
    bool fixed;
};

// The edits of the table: components moved, turned, flipped and fixed; a net's rule
// changed and its rules on one layer deleted; a net class's rule changed; a new net class
// with a net taken from another and a new class-to-class rule between it and POWER; a
// room's rule deleted. Answers where each component is to end.
std::map<std::string, Placement> Edit(LoadTestDesign& design)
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

    AttrMgr* room = design.rooms->GetRooms().front()->GetAttributes();
    delete room->Remove(room->FindByName("Room Height"));
    return wanted;
}

// The edits the host's design lacks, one line each; empty when it holds every one. A
// component turned about a pivot may land a unit or two beside the exact point.
std::string MissingEdits(HostDesign& d, const std::map<std::string, Placement>& wanted)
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

// The status a reply carries; 0 when it has none.
std::int32_t ReplyStatus(const std::string& reply)
{
    ParameterBlock block;
    std::int32_t status = 0;
    if (block.Deserialize(reply.data(), static_cast<int>(reply.size())))
        block.GetItem(ParamStatus, &status, sizeof status);
    return status;
}

// The pair of a walk's commands: "ZUB_TGetFirstX" for "ZUB_TGetNextX" and the other way.
std::string WalkKey(const std::string& command)
{
    for (const char* prefix : {"ZUB_TGetFirst", "ZUB_TGetNext"}) {
        if (command.rfind(prefix, 0) == 0)
            return command.substr(std::string(prefix).size());
    }
    return {};
}

TEST(WriteBackTable, AFailureOrAnEarlyEndAtAnyRequestNeverLeavesAnEditUnwritten)
{
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    for (const char* fixture : {"small-board.json", "qen-board.json"}) {
        SCOPED_TRACE(fixture);
        alarm(600);
        const HostDesign original = Fixture(fixture);
        testsupport::ZubTestHost host;
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());

        // The honest write: its requests, and the end status of every walk it makes.
        std::vector<std::string> commands;
        std::map<std::string, std::int32_t> walkEnds;
        host.SetReplyFilter([&](const char* command, const std::string&, std::string& reply, std::uint32_t&) {
            commands.push_back(command);
            const std::string walk = WalkKey(command);
            if (const std::int32_t status = ReplyStatus(reply); !walk.empty() && status != 0)
                walkEnds[walk] = status;
        });
        {
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            const std::map<std::string, Placement> wanted = Edit(design);
            commands.clear();
            AnsweredBoxes boxes(LoadedText(kReconnectCaption));
            ASSERT_EQ(hostlink::UpdateHostDesign(design), 0);
            EXPECT_TRUE(boxes.captions.empty());
            std::string missing;
            host.InspectDesign([&](HostDesign& d) { missing = MissingEdits(d, wanted); });
            ASSERT_EQ(missing, "") << "the honest write holds every edit";
        }
        host.SetReplyFilter({});
        hostlink::CloseHostDesign();
        const std::vector<std::string> written = commands;
        ASSERT_GT(written.size(), 50u);
        ASSERT_FALSE(walkEnds.empty());

        std::size_t failed = 0;
        std::size_t succeeded = 0;
        for (std::size_t position = 0; position < written.size(); ++position) {
            const std::string walk = WalkKey(written[position]);
            const auto end = walkEnds.find(walk);
            struct Kind {
                const char* name;
                ZubScriptedAnswer answer;
            };
            std::vector<Kind> kinds = {{"server error 32004", ZubScriptedAnswer::WithStatus(ZubServerError)}};
            if (!walk.empty())
                kinds.push_back({"the walk's end", ZubScriptedAnswer::WithStatus(
                                                       end != walkEnds.end() ? end->second : ZubNoMoreItems)});
            for (const Kind& kind : kinds) {
                const std::string where =
                    "request " + std::to_string(position) + " (" + written[position] + "), " + kind.name;
                host.InspectDesign([&](HostDesign& d) { d = original; });
                LoadTestDesign design;
                ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                const std::map<std::string, Placement> wanted = Edit(design);
                host.InjectAtRequest(host.RequestCount() + position, kind.answer);
                AnsweredBoxes boxes(LoadedText(kReconnectCaption));
                const int result = hostlink::UpdateHostDesign(design);
                for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                    ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
                EXPECT_EQ(hostlink::GetProgressDialog(), nullptr) << where;
                std::string missing;
                host.InspectDesign([&](HostDesign& d) { missing = MissingEdits(d, wanted); });
                ++(result == 0 ? succeeded : failed);
                if (result == 0) {
                    EXPECT_TRUE(boxes.captions.empty()) << where;
                    EXPECT_EQ(missing, "") << where << ": a write that succeeds holds every edit";
                } else if (boxes.captions.size() == 2) {
                    EXPECT_EQ(boxes.captions[1], LoadedText(kReconnectCaption)) << where;
                } else {
                    // The component lists compared before anything is written: one message,
                    // and no question, for nothing was sent.
                    EXPECT_EQ(boxes.captions.size(), 1u) << where << ", result " << result;
                    EXPECT_TRUE(design.IsModified()) << where;
                }
                hostlink::CloseHostDesign();
                if (testing::Test::HasFailure())
                    return;
            }
        }
        // Most positions fail the write; an early end of a walk whose rest the write does
        // not need, or a failure the host's first open makes good, lets it succeed.
        EXPECT_GT(failed, written.size() / 2);
        EXPECT_GT(succeeded, 0u);
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
