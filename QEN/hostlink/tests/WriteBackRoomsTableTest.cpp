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
#include "QEN/hostlink/tests/WriteBackTableSupport.h"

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
using writebacktable::CommandsOfHonestWrite;
using writebacktable::Edit;
using writebacktable::ExpectNoFailedCheck;
using writebacktable::MissingEdits;
using writebacktable::Placement;
using writebacktable::RoomNamed;

constexpr int kReconnectCaption = 21061;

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
            ExpectNoFailedCheck(where);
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
            ExpectNoFailedCheck(where + ", the next write");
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

    const std::vector<std::string> commands = CommandsOfHonestWrite(host, putR1InAnalog);
    ASSERT_FALSE(testing::Test::HasFailure());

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
            ExpectNoFailedCheck(where);
            hostlink::CloseHostDesign();
        }
    }
    host.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
