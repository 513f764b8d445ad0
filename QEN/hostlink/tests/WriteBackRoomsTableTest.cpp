// A room another client deletes on the host, before the write or at any request of it. No
// request of the exchange makes a room again: the write leaves it deleted, names it with
// what it kept as the host has it, writes every other edit of the user's and succeeds, and
// so does the next write. A host status the exchange gives a meaning is said with it.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredBoxes.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"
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

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::AnsweredBoxes;
using loadtest::AnsweredQuestion;
using loadtest::FindAttribute;
using loadtest::Fixture;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using loadtest::NewAttr;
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

// The user's edits: components moved, turned, flipped and fixed; a net's rule changed and
// its rules on one layer deleted; a net class's rule changed; a new net class with a net
// taken from another and a new class-to-class rule between it and POWER; the rule Room
// Height of room ANALOG deleted. Answers where each component is to end.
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

    Room* analog = design.rooms->FindRoomByName(AString("ANALOG"));
    EXPECT_NE(analog, nullptr);
    if (analog != nullptr) {
        AttrMgr* room = analog->GetAttributes();
        delete room->Remove(room->FindByName("Room Height"));
    }
    return wanted;
}

// The edits the host's design lacks, one line each; empty when it holds every one. A
// component turned about a pivot may land a unit or two beside the exact point. The rule
// of room ANALOG counts while the host has the room.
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
    const std::int32_t pair = fast != nullptr && power != nullptr ? d.FindClassToClass(fast->id, power->id) : 0;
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

const testsupport::HostRoom* RoomNamed(const HostDesign& d, const char* name)
{
    for (const auto& [id, room] : d.rooms) {
        if (testsupport::HostNamesEqual(room.name, name))
            return &room;
    }
    return nullptr;
}

// The room a request names by its id; 0 when it names none.
std::int32_t RoomIdIn(const std::string& request)
{
    ParameterBlock block;
    std::int32_t id = 0;
    if (block.Deserialize(request.data(), static_cast<int>(request.size())))
        block.GetItem(ParamRoomId, &id, sizeof id);
    return id;
}

// Another client's change that a write asks about, made with the delete: the design's
// Revision "B" edited to "C".
void EditRevision(HostDesign& d)
{
    for (testsupport::HostAttribute& attribute : d.attributes) {
        if (testsupport::HostNamesEqual(attribute.name, "Revision"))
            attribute.value = "C";
    }
}

// The room of `fixture` that another client deletes, and how the write names it: the user
// deleted the rule Room Height of ANALOG, not of any other room.
struct DeletedRoom {
    const char* fixture;
    const char* room;
    const char* named;
};

// Another client deletes the room, and edits the design's Revision, before the user
// writes (position 0) or before any request of the write. Whatever the position, and
// whichever answer the user gives the question where one is asked: the write succeeds
// with no message, every other edit of the user's is on the host, the room stays deleted,
// the question never names the room (Yes could not make it), and the status line names it
// with what was kept once the write met it; a second write succeeds too and names it.
void DeleteTheRoomAtEveryRequest(const DeletedRoom& row)
{
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    alarm(600);
    const HostDesign original = Fixture(row.fixture);
    ASSERT_NE(RoomNamed(original, row.room), nullptr);
    const std::int32_t roomId = RoomNamed(original, row.room)->id;
    testsupport::ZubTestHost host;
    host.ServeDesign(original);
    ASSERT_TRUE(host.Start());

    // The honest write's requests, and the last that names the room by its id.
    std::vector<std::string> commands;
    std::size_t lastAboutRoom = 0;
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        Edit(design);
        host.SetReplyFilter([&](const char* command, const std::string& request, std::string&, std::uint32_t&) {
            if (RoomIdIn(request) == roomId)
                lastAboutRoom = commands.size();
            commands.emplace_back(command);
        });
        ASSERT_EQ(hostlink::UpdateHostDesign(design), 0);
        host.SetReplyFilter({});
    }
    hostlink::CloseHostDesign();
    const auto roomStep = std::find(commands.begin(), commands.end(), "ZUB_TGetFirstRoom");
    ASSERT_NE(roomStep, commands.end());
    const auto afterRoomWalk = static_cast<std::size_t>(
        std::find_if(roomStep + 1, commands.end(), [](const std::string& c) { return c != "ZUB_TGetNextRoom"; }) -
        commands.begin());
    ASSERT_GT(lastAboutRoom, afterRoomWalk);

    const std::string named = row.named;
    // Up to the room's own words: the user's change of it may have gone before the delete.
    const std::string gone = "room " + std::string(row.room) + " (deleted on the host";
    int asked = 0;
    // Writes that met the delete in the room step, after its walk of the rooms.
    int metInRoomStep = 0;
    for (std::size_t position = 0; position < commands.size(); ++position) {
        for (const bool writeOurs : {false, true}) {
            const std::string where = "before request " + std::to_string(position) + " (" + commands[position] +
                                      (writeOurs ? "), QEN's version chosen" : "), the host's kept");
            host.InspectDesign([&](HostDesign& d) { d = original; });
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
            const std::map<std::string, Placement> wanted = Edit(design);
            const auto deleteRoom = [&](HostDesign& d) {
                d.rooms.erase(roomId);
                EditRevision(d);
            };
            std::size_t seen = 0;
            if (position == 0)
                host.InspectDesign(deleteRoom);
            else
                host.SetReplyFilter([&](const char*, const std::string&, std::string&, std::uint32_t&) {
                    if (++seen == position)
                        host.InspectDesign(deleteRoom);
                });
            AnsweredQuestion question(writeOurs);
            AnsweredBoxes boxes(LoadedText(kReconnectCaption));
            hostlink::WriteCounts counts;
            const int result = hostlink::UpdateHostDesign(design, &counts);
            host.SetReplyFilter({});
            EXPECT_EQ(result, 0) << where;
            EXPECT_TRUE(boxes.texts.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
            ASSERT_LE(question.asked.size(), 1u) << where;
            const std::string questionText = question.asked.empty() ? std::string() : question.asked[0];
            EXPECT_EQ(questionText.find("room " + std::string(row.room)), std::string::npos) << where;
            const bool revisionChosen =
                writeOurs && questionText.find("the design's attribute Revision") != std::string::npos;
            asked += question.asked.empty() ? 0 : 1;

            // A write that came to the room after the delete met it; so did a second pass
            // after Yes, which goes over every room again.
            const bool met = position <= lastAboutRoom || (writeOurs && !question.asked.empty());
            metInRoomStep += position >= afterRoomWalk && position <= lastAboutRoom ? 1 : 0;
            const std::string status = hostlink::WrittenText(counts);
            EXPECT_EQ(status.find(gone) != std::string::npos, met) << where << ": " << status;
            EXPECT_EQ(status.find(gone, status.find(gone) + 1), std::string::npos) << where << ": named once";
            if (position == 0) {
                EXPECT_NE(status.find(" The host's version was kept of: "), std::string::npos) << where;
                EXPECT_NE(status.find(named), std::string::npos) << where << ": " << status;
            }
            host.InspectDesign([&](HostDesign& d) {
                EXPECT_EQ(MissingEdits(d, wanted), "") << where;
                EXPECT_EQ(RoomNamed(d, row.room), nullptr) << where;
                EXPECT_EQ(FindAttribute(d.attributes, "Revision")->value, revisionChosen ? "B" : "C") << where;
            });

            // The next write meets the room gone from its start.
            question.asked.clear();
            hostlink::WriteCounts again;
            EXPECT_EQ(hostlink::UpdateHostDesign(design, &again), 0) << where << ", the next write";
            EXPECT_TRUE(boxes.texts.empty()) << where << ", the next write";
            EXPECT_NE(hostlink::WrittenText(again).find(gone), std::string::npos)
                << where << ", the next write: " << hostlink::WrittenText(again);
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << where << ", the next write: a failed check at " << report.path << ":" << report.line;
            host.InspectDesign([&](HostDesign& d) { EXPECT_EQ(MissingEdits(d, wanted), "") << where; });
            hostlink::CloseHostDesign();
            if (testing::Test::HasFailure())
                return;
        }
    }
    // The design attributes' step meets the Revision edited before many requests.
    EXPECT_GT(asked, 4) << "writes that asked";
    EXPECT_GT(metInRoomStep, 4) << "writes that met the delete after the room walk";
    host.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

TEST(WriteBackRoomsTable, AnotherClientDeletesRoomAnalogOfTheSmallBoard)
{
    DeleteTheRoomAtEveryRequest(
        {"small-board.json", "ANALOG", "room ANALOG (deleted on the host; changed in QEN too)"});
}

TEST(WriteBackRoomsTable, AnotherClientDeletesRoomOutputOfTheSmallBoard)
{
    DeleteTheRoomAtEveryRequest({"small-board.json", "OUTPUT", "room OUTPUT (deleted on the host)"});
}

TEST(WriteBackRoomsTable, AnotherClientDeletesRoomAnalogOfTheQenBoard)
{
    DeleteTheRoomAtEveryRequest(
        {"qen-board.json", "ANALOG", "room ANALOG (deleted on the host; changed in QEN too)"});
}

// The statuses a write meets when a request names what the host does not hold, or an
// answer lacks its record, are said with what the exchange says they mean: a walk of the
// room step that fails with one, and a change of a room's components the host refuses
// with one (the room is still there, so the failure stands). The user put R1 into room
// ANALOG.
TEST(WriteBackRoomsTable, AStatusTheExchangeGivesAMeaningIsSaidWithIt)
{
    struct Status {
        std::int32_t status;
        const char* meaning;
    };
    const Status statuses[] = {
        {ZubRoomNotFound, "no such room"},
        {ZubComponentNotFound, "no such component"},
        {ZubInternalParameterError, "its answer held no record, or one that could not be read"},
    };
    struct Request {
        const char* command;
        // What the failure message says before and after "status <status>: <meaning>".
        const char* before;
        const char* after;
    };
    const Request requests[] = {
        {"ZUB_TGetFirstIncludedRoomComponent", "The host editor answered with ", "."},
        {"ZUB_TAddIncludedRoomComponent", "The host refused to put the component R1 in the room ANALOG (", ")."},
    };
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    alarm(300);
    const HostDesign original = Fixture("qen-board.json");
    testsupport::ZubTestHost host;
    host.ServeDesign(original);
    ASSERT_TRUE(host.Start());
    const auto putR1InAnalog = [](LoadTestDesign& design) {
        Room* analog = design.rooms->FindRoomByName(AString("ANALOG"));
        ASSERT_NE(analog, nullptr);
        analog->AddComponent(AString("R1"));
    };

    std::vector<std::string> commands;
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        putR1InAnalog(design);
        host.SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
            commands.emplace_back(command);
        });
        ASSERT_EQ(hostlink::UpdateHostDesign(design), 0);
        host.SetReplyFilter({});
    }
    hostlink::CloseHostDesign();

    for (const Request& request : requests) {
        const auto at = std::find(commands.begin(), commands.end(), request.command);
        ASSERT_NE(at, commands.end()) << request.command;
        for (const Status& s : statuses) {
            const std::string where = std::string(request.command) + " answers " + std::to_string(s.status);
            host.InspectDesign([&](HostDesign& d) { d = original; });
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
            putR1InAnalog(design);
            host.InjectAtRequest(host.RequestCount() + static_cast<std::uint64_t>(at - commands.begin()),
                                 ZubScriptedAnswer::WithStatus(s.status));
            AnsweredBoxes boxes(LoadedText(kReconnectCaption));
            EXPECT_NE(hostlink::UpdateHostDesign(design), 0) << where;
            ASSERT_EQ(boxes.texts.size(), 2u) << where << ": the failure, then the reconnect question";
            const std::string failure = boxes.texts[0];
            EXPECT_EQ(failure.rfind("The rooms could not be written to the host.\n\n", 0), 0u)
                << where << ": " << failure;
            const std::string said = std::string(request.before) + "status " + std::to_string(s.status) + ": " +
                                     s.meaning + request.after;
            EXPECT_NE(failure.find(said), std::string::npos) << where << ": " << failure;
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
            hostlink::CloseHostDesign();
        }
    }
    host.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
