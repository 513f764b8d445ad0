// A load is whole or it is no load: one failure of the host at any request of an honest
// load ends the load with one message, and the host's design is left as it was.
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "Zub32/protocol/ZubStatus.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "platform/MessageBox.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::ZubScriptedAnswer;

testsupport::HostDesign Fixture(const char* name)
{
    testsupport::HostDesign design;
    std::string error;
    EXPECT_TRUE(testsupport::LoadDesignFixture(std::string(TESTHOST_FIXTURE_DIR) + "/" + name, &design, &error))
        << error;
    return design;
}

// Answers every box with OK and keeps what it was shown.
class CountingBoxes : public platform::MessageBoxPresenter {
public:
    CountingBoxes() : previous(platform::SetMessageBoxPresenter(this)) {}
    ~CountingBoxes() override { platform::SetMessageBoxPresenter(previous); }
    CountingBoxes(const CountingBoxes&) = delete;
    CountingBoxes& operator=(const CountingBoxes&) = delete;
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        captions.push_back(request.caption);
        return platform::MessageBoxChoice::Ok;
    }
    std::vector<std::string> captions;

private:
    platform::MessageBoxPresenter* previous;
};

// What a load read, in counts: two loads that read the same design agree here.
std::string Summary(LoadTestDesign& design)
{
    return "components " + std::to_string(design.components.GetCount()) + ", patterns " +
           std::to_string(design.patterns.GetCount()) + ", nets " + std::to_string(design.nets->GetCount()) +
           ", classes " + std::to_string(design.GetNetClassMgr()->GetCount()) + ", rooms " +
           std::to_string(design.rooms->GetRoomCount()) + ", keepouts " + std::to_string(design.keepouts.GetCount()) +
           ", free pads " + std::to_string(design.freePads.GetCount()) + ", outline " +
           std::to_string(design.outline.GetCount()) + ", attributes, rules and members " +
           std::to_string(design.GetHostInventory().Size());
}

// The command of the request that ended a load: the last one before the close.
std::string LastCommandBeforeClose(testsupport::ZubTestHost& host)
{
    const std::vector<testsupport::ZubRecordedRequest> requests = host.Requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->command != "ZUB_TCloseDesign")
            return it->command;
    }
    return {};
}

ZubScriptedAnswer Status(std::int32_t status)
{
    ZubScriptedAnswer answer;
    answer.status = status;
    return answer;
}

ZubScriptedAnswer Fault(ZubScriptedAnswer::Kind kind)
{
    ZubScriptedAnswer answer;
    answer.kind = kind;
    return answer;
}

struct LoadCase {
    const char* fixture;
    const char* topic;
    const char* windowClass;
};

struct FailureKind {
    const char* name;
    ZubScriptedAnswer answer;
    // The fault spoils only a record the reply carries: a reply without one (the end of
    // a walk) is still whole, and so is the load.
    bool spoilsRecordOnly;
};

// Each request of the honest load in turn answers with a failure, the kinds taking turns
// from one request to the next (and shifted from one load to the next), so every walk
// meets every kind. A failure ends the load with one message, or (a short record where
// the reply has none) the load reads the whole design; the first open is made again and
// loads without a message. Nothing is left pending, no check of the program fails, and
// the host's design is unchanged after the close.
TEST(LoadWhole, AFailureAtAnyRequestEndsTheLoadWithOneMessage)
{
    const LoadCase loads[] = {
        {"small-board.json", "PCB", "TIRVO PCB"},
        {"small-board.json", "SCH", "Tirvo Schematic"},
        {"qen-board.json", "PCB", "TIRVO PCB"},
        {"qen-board.json", "SCH", "Tirvo Schematic"},
    };
    const FailureKind kinds[] = {
        {"server error 32004", Status(ZubServerError), false},
        {"refused request", Fault(ZubScriptedAnswer::kRefuse), false},
        {"reply without status", Fault(ZubScriptedAnswer::kNoStatus), false},
        {"record of the wrong length", Fault(ZubScriptedAnswer::kShortRecord), true},
    };
    LoadProgram program;
    std::size_t turn = 0;
    for (const LoadCase& load : loads) {
        SCOPED_TRACE(std::string(load.fixture) + " " + load.topic);
        alarm(300);
        testsupport::ZubTestHost host(load.windowClass);
        host.ServeDesign(Fixture(load.fixture));
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic(load.topic);

        std::string whole;
        const std::uint64_t first = host.RequestCount();
        {
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost());
            whole = Summary(design);
        }
        const std::uint64_t requests = host.RequestCount() - first;
        hostlink::CloseHostDesign();
        const std::string dump = host.DumpDesign();
        ASSERT_GT(requests, 20u);

        ++turn;
        for (std::uint64_t position = 0; position < requests; ++position) {
            {
                const FailureKind& kind = kinds[(position + turn) % std::size(kinds)];
                host.InjectAtRequest(host.RequestCount() + position, kind.answer);
                CountingBoxes boxes;
                bool failed = false;
                std::string read;
                {
                    LoadTestDesign design;
                    failed = hostlink::LoadDesignFromHost();
                    read = Summary(design);
                    EXPECT_FALSE(design.IsModified());
                }
                const std::string failing = LastCommandBeforeClose(host);
                hostlink::CloseHostDesign();
                const std::string where = "request " + std::to_string(position) + " (" + failing + "), " + kind.name;
                for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                    ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
                EXPECT_EQ(hostlink::GetProgressDialog(), nullptr) << where;
                EXPECT_TRUE(hostlink::GetPendingRecords().empty()) << where;
                if (position == 0) {
                    EXPECT_FALSE(failed) << where << ": the open is made again";
                    EXPECT_TRUE(boxes.captions.empty()) << where;
                } else if (failed) {
                    EXPECT_EQ(boxes.captions.size(), 1u) << where;
                } else {
                    EXPECT_TRUE(kind.spoilsRecordOnly) << where << ": loaded " << read;
                    EXPECT_EQ(read, whole) << where << ": a load that succeeds reads the whole design";
                    EXPECT_TRUE(boxes.captions.empty()) << where;
                }
                EXPECT_EQ(host.DumpDesign(), dump) << where;
                if (testing::Test::HasFailure())
                    return;
            }
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
