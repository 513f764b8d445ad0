// Net classes another client changes while QEN writes: a net is in one class, and every
// change of the other client's that the write meets is asked about before it is undone,
// whenever it comes (before the write, at any request of its net-class steps, while a
// question is up, during a later pass or while the reconnect question is up). Yes ends
// with QEN's classes written, No with the host's version whole.
#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredBoxes.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/WriteBackTableSupport.h"

#include "protocol/ZubStatus.h"
#include "cmn/core/ResourceString.h"
#include "platform/MessageBox.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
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
using testsupport::HostDesign;
using writebacktable::CommandsOfHonestWrite;
using writebacktable::ExpectNoFailedCheck;
using writebacktable::NetInClass;

constexpr int kReconnectCaption = 21061;
// The questions one attempt of a write asks at most.
constexpr std::size_t kMaxQuestions = 4;

struct Topic {
    const char* topic;
    const char* windowClass;
};
const Topic kTopics[] = {{"PCB", "TIRVO PCB"}, {"SCH", "Tirvo Schematic"}};

// Answers every message box with OK and keeps its caption; `whileShown` runs before the
// answer of a box captioned `caption`.
class BoxesWithChanges : public platform::MessageBoxPresenter {
public:
    BoxesWithChanges(std::string caption, std::function<void()> whileShown)
        : caption(std::move(caption)), whileShown(std::move(whileShown)),
          previous(platform::SetMessageBoxPresenter(this))
    {
    }
    ~BoxesWithChanges() override { platform::SetMessageBoxPresenter(previous); }
    BoxesWithChanges(const BoxesWithChanges&) = delete;
    BoxesWithChanges& operator=(const BoxesWithChanges&) = delete;
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        captions.push_back(request.caption);
        texts.push_back(request.text);
        if (request.caption == caption && whileShown)
            whileShown();
        return platform::MessageBoxChoice::Ok;
    }
    std::vector<std::string> captions;
    std::vector<std::string> texts;

private:
    std::string caption;
    std::function<void()> whileShown;
    platform::MessageBoxPresenter* previous;
};

// The other client's net move: `net` leaves whatever class holds it for `to`.
void MoveNet(HostDesign& d, const char* net, const char* to)
{
    const testsupport::HostNet* moved = d.FindNetByName(net);
    testsupport::HostNetClass* target = d.FindNetClassByName(to);
    if (moved == nullptr || target == nullptr)
        return;
    for (auto& [id, netClass] : d.netClasses)
        std::erase(netClass.nets, moved->id);
    target->nets.push_back(moved->id);
}

// The other client's delete of a class, with its class-to-class rules.
void DeleteClass(HostDesign& d, const char* name)
{
    if (const testsupport::HostNetClass* netClass = d.FindNetClassByName(name))
        d.DeleteNetClass(netClass->id);
}

// What the host lacks of qen-board's classes as QEN holds them, one line each: each class
// with exactly its nets, each net in one class, the rule between POWER and SIGNAL with its
// attribute and its per-layer rule. Empty when the host holds them all.
std::string MissingClasses(HostDesign& d)
{
    std::string missing;
    const std::vector<std::pair<const char*, std::vector<const char*>>> wanted = {
        {"POWER", {"GND", "VCC"}}, {"SIGNAL", {"SIG1", "SIG2"}}};
    for (const auto& [name, nets] : wanted) {
        const testsupport::HostNetClass* netClass = d.FindNetClassByName(name);
        if (netClass == nullptr) {
            missing += std::string("class ") + name + "\n";
            continue;
        }
        std::set<std::int32_t> want;
        for (const char* net : nets)
            want.insert(d.FindNetByName(net)->id);
        if (std::set<std::int32_t>(netClass->nets.begin(), netClass->nets.end()) != want ||
            netClass->nets.size() != want.size())
            missing += std::string("the nets of ") + name + "\n";
        if (FindAttribute(netClass->attributes, "Width") == nullptr)
            missing += std::string("the width of ") + name + "\n";
    }
    for (const char* net : {"GND", "VCC", "SIG1", "SIG2"}) {
        int classes = 0;
        for (const auto& [id, netClass] : d.netClasses)
            classes += static_cast<int>(std::count(netClass.nets.begin(), netClass.nets.end(), d.FindNetByName(net)->id));
        if (classes != 1)
            missing += std::string(net) + " in " + std::to_string(classes) + " classes\n";
    }
    const testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
    const testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
    const std::int32_t pair = power != nullptr && signal != nullptr ? d.FindClassToClass(power->id, signal->id) : 0;
    if (pair == 0) {
        missing += "the rule POWER to SIGNAL\n";
    } else {
        const testsupport::HostClassToClass& rule = d.classToClass.at(pair);
        const testsupport::HostAttribute* clearance = FindAttribute(rule.attributes, "Clearance");
        if (clearance == nullptr || clearance->value != "12mil" || rule.layerRules.size() != 1)
            missing += "the rules of POWER to SIGNAL\n";
    }
    return missing;
}

// The other client's two changes of a row: a net moved into another class and the class
// QEN holds it in deleted, with its rule to the other class.
struct Scenario {
    const char* net;
    const char* from;
    const char* to;
    // How the question names the net put back where QEN holds it.
    const char* named;
};
const Scenario kScenarios[] = {
    {"VCC", "POWER", "SIGNAL", "net VCC in net class POWER"},
    {"SIG1", "SIGNAL", "POWER", "net SIG1 in net class SIGNAL"},
};

// When the two changes come, the move first or the delete (together, they leave the host
// alike in either order).
struct Timing {
    const char* name;
    bool moveFirst;
    // The first change comes before the write; else at the row's position.
    bool firstBeforeWrite;
    // The second change comes at the end of the class steps; else at the row's position.
    bool secondAtEnd;
};
const Timing kTimings[] = {
    {"the move and the delete together", true, false, false},
    {"the move before the write, the delete at the position", true, true, false},
    {"the delete before the write, the move at the position", false, true, false},
    {"the move at the position, the delete at the end of the class steps", true, false, true},
    {"the delete at the position, the move at the end of the class steps", false, false, true},
};

// Another client moves a net out of a class of qen-board into the other class and deletes
// the class it left (with the rule between the two), in either order, before the write or
// at any request of the write's net-class and class-to-class steps (a change before an
// earlier step is one before the write for them). Whatever the write meets is asked
// about; Yes ends with each class holding exactly QEN's nets, no net in two classes, and
// the rule written whole, the moved net named in a question (its class changes on the
// host); No, or a write that met nothing, leaves the host as the other client left it.
// The write succeeds and says no failure.
TEST(WriteBackClassesTable, ANetMovedAndItsClassDeletedEndsInOneClass)
{
    LoadProgram program;
    for (const Topic& t : kTopics) {
        SCOPED_TRACE(t.topic);
        alarm(1200);
        hostlink::SetHostTopic(t.topic);
        const HostDesign original = Fixture("qen-board.json");
        testsupport::ZubTestHost host(t.windowClass);
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());
        const std::vector<std::string> commands = CommandsOfHonestWrite(host, [](LoadTestDesign&) {});
        ASSERT_FALSE(testing::Test::HasFailure());
        const auto classSteps = std::find(commands.begin(), commands.end(), "ZUB_TGetFirstNetClass");
        const auto rooms = std::find(classSteps, commands.end(), "ZUB_TGetFirstRoom");
        const auto begin = static_cast<std::uint64_t>(classSteps - commands.begin());
        const auto end = static_cast<std::uint64_t>(rooms - commands.begin());
        ASSERT_GT(end, begin + 20);
        std::vector<std::uint64_t> positions = {0};
        for (std::uint64_t position = begin; position <= end; ++position)
            positions.push_back(position);

        for (const Scenario& scenario : kScenarios) {
            for (const Timing& timing : kTimings) {
                for (const std::uint64_t position : positions) {
                    const std::uint64_t first = timing.firstBeforeWrite ? 0 : position;
                    const std::uint64_t second = timing.secondAtEnd ? end : position;
                    if (first > second)
                        continue;
                    for (const bool writeOurs : {true, false}) {
                        const std::string where = std::string(scenario.net) + ", " + timing.name + ", position " +
                                                  std::to_string(position) + (writeOurs ? ", Yes" : ", No");
                        host.InspectDesign([&](HostDesign& d) { d = original; });
                        LoadTestDesign design;
                        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                        std::string theirs;
                        int changes = 0;
                        const auto change = [&](HostDesign& d, bool isFirst) {
                            ++changes;
                            if (isFirst == timing.moveFirst)
                                MoveNet(d, scenario.net, scenario.to);
                            else
                                DeleteClass(d, scenario.from);
                            if (!isFirst)
                                theirs = d.Dump();
                        };
                        const auto changesAt = [&](HostDesign& d, std::uint64_t at) {
                            if (at == first)
                                change(d, true);
                            if (at == second)
                                change(d, false);
                        };
                        host.InspectDesign([&](HostDesign& d) { changesAt(d, 0); });
                        std::uint64_t seen = 0;
                        host.SetReplyFilter([&](const char*, const std::string&, std::string&, std::uint32_t&) {
                            ++seen;
                            if (seen == first || seen == second)
                                host.InspectDesign([&](HostDesign& d) { changesAt(d, seen); });
                        });
                        AnsweredQuestion question(writeOurs);
                        AnsweredBoxes boxes;
                        const int result = hostlink::UpdateHostDesign(design);
                        host.SetReplyFilter({});
                        // A write shorter than the honest one ends before the last change.
                        if (changes == 1)
                            host.InspectDesign([&](HostDesign& d) { change(d, false); });
                        ExpectNoFailedCheck(where);
                        EXPECT_EQ(result, 0) << where;
                        EXPECT_TRUE(boxes.texts.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
                        EXPECT_LE(question.asked.size(), writeOurs ? kMaxQuestions - 1 : 1) << where;
                        std::string missing;
                        std::string now;
                        host.InspectDesign([&](HostDesign& d) {
                            missing = MissingClasses(d);
                            now = d.Dump();
                        });
                        if (writeOurs && !question.asked.empty()) {
                            EXPECT_EQ(missing, "") << where << "\n" << question.All();
                            EXPECT_NE(question.All().find(scenario.named), std::string::npos)
                                << where << ": " << question.All();
                        } else {
                            EXPECT_EQ(now, theirs) << where << "\n" << question.All();
                        }
                        hostlink::CloseHostDesign();
                        if (testing::Test::HasFailure())
                            return;
                    }
                }
            }
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// Another client deletes SIGNAL (with its rule to POWER) before the write, and deletes
// POWER too at a later moment the first question did not cover: while that question is up,
// at any request of the pass Yes starts, or while the reconnect question is up after that
// pass failed. The write asks once more, naming POWER, and Yes writes QEN's version: both
// classes with their nets and the rule between them. No to the second question keeps POWER
// deleted and SIGNAL made again.
TEST(WriteBackClassesTable, AChangeTheQuestionDidNotCoverIsAskedInTurn)
{
    LoadProgram program;
    for (const Topic& t : kTopics) {
        SCOPED_TRACE(t.topic);
        alarm(1200);
        hostlink::SetHostTopic(t.topic);
        const HostDesign original = Fixture("qen-board.json");
        testsupport::ZubTestHost host(t.windowClass);
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());

        // The requests of the pass that Yes to SIGNAL starts.
        std::uint64_t secondPass = 0;
        {
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            host.InspectDesign([&](HostDesign& d) { DeleteClass(d, "SIGNAL"); });
            AnsweredQuestion question(true);
            std::uint64_t asked = 0;
            question.whileAsked = [&](std::size_t) { asked = host.RequestCount(); };
            ASSERT_EQ(hostlink::UpdateHostDesign(design), 0);
            ASSERT_EQ(question.asked.size(), 1u);
            secondPass = host.RequestCount() - asked;
            hostlink::CloseHostDesign();
        }
        host.InspectDesign([&](HostDesign& d) { d = original; });
        ASSERT_GT(secondPass, 40u);

        struct Moment {
            std::string name;
            // Before the second pass's request `position`; -1 while the question is up, -2
            // while the reconnect question is up.
            std::int64_t position;
        };
        std::vector<Moment> moments = {{"while the question is up", -1},
                                       {"while the reconnect question is up", -2}};
        for (std::uint64_t position = 0; position < secondPass; ++position)
            moments.push_back({"before request " + std::to_string(position) + " of the second pass",
                               static_cast<std::int64_t>(position)});
        bool neverAsked = true;
        for (const Moment& moment : moments) {
            for (const bool secondYes : {true, false}) {
                const std::string where = moment.name + (secondYes ? ", Yes" : ", No");
                host.InspectDesign([&](HostDesign& d) { d = original; });
                LoadTestDesign design;
                ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                host.InspectDesign([&](HostDesign& d) { DeleteClass(d, "SIGNAL"); });
                AnsweredQuestion question(true);
                std::uint64_t seen = 0;
                bool armed = false;
                const auto deletePower = [&] { host.InspectDesign([&](HostDesign& d) { DeleteClass(d, "POWER"); }); };
                question.whileAsked = [&](std::size_t number) {
                    question.writeOurs = number == 0 || secondYes;
                    if (number != 0)
                        return;
                    if (moment.position == -1)
                        deletePower();
                    else if (moment.position == -2)
                        host.InjectAtRequest(host.RequestCount(), testsupport::ZubScriptedAnswer::WithStatus(ZubServerError));
                    else if (moment.position == 0)
                        deletePower();
                    else
                        armed = true;
                };
                host.SetReplyFilter([&](const char*, const std::string&, std::string&, std::uint32_t&) {
                    if (armed && ++seen == static_cast<std::uint64_t>(moment.position)) {
                        armed = false;
                        deletePower();
                    }
                });
                BoxesWithChanges boxes(LoadedText(kReconnectCaption), [&] {
                    if (moment.position == -2)
                        deletePower();
                });
                const int result = hostlink::UpdateHostDesign(design);
                host.SetReplyFilter({});
                ExpectNoFailedCheck(where);
                EXPECT_EQ(result, 0) << where;
                if (moment.position == -2) {
                    ASSERT_EQ(boxes.captions.size(), 2u) << where;
                    EXPECT_EQ(boxes.captions[1], LoadedText(kReconnectCaption)) << where;
                } else {
                    EXPECT_TRUE(boxes.texts.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
                }
                ASSERT_GE(question.asked.size(), 1u) << where;
                EXPECT_NE(question.asked[0].find("net class SIGNAL"), std::string::npos) << where;
                std::string missing;
                bool power = false;
                bool signal = false;
                host.InspectDesign([&](HostDesign& d) {
                    missing = MissingClasses(d);
                    power = d.FindNetClassByName("POWER") != nullptr;
                    signal = NetInClass(d, "SIG1", "SIGNAL") && NetInClass(d, "SIG2", "SIGNAL");
                });
                // A delete that comes after the pass was done with POWER is met by nothing.
                const bool met = question.asked.size() > 1;
                if (met) {
                    EXPECT_EQ(question.asked.size(), 2u) << where << "\n" << question.All();
                    EXPECT_NE(question.asked[1].find("net class POWER"), std::string::npos)
                        << where << ": " << question.asked[1];
                    EXPECT_EQ(question.asked[1].find("SIGNAL"), std::string::npos)
                        << where << ": the answered change is asked again: " << question.asked[1];
                    neverAsked = false;
                }
                if (!met || secondYes) {
                    EXPECT_EQ(missing, met ? "" : "class POWER\nGND in 0 classes\nVCC in 0 classes\nthe rule POWER to SIGNAL\n")
                        << where;
                    if (moment.position < 0) {
                        EXPECT_TRUE(met) << where;
                    }
                } else {
                    EXPECT_FALSE(power) << where;
                    EXPECT_TRUE(signal) << where;
                }
                hostlink::CloseHostDesign();
                if (testing::Test::HasFailure())
                    return;
            }
        }
        EXPECT_FALSE(neverAsked);
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// Another client deletes POWER before the write and again each time the write makes it
// again: whatever the user chose is changed again during the pass that writes it. The
// questions end at their bound, and the write succeeds with POWER kept as the host has it
// and said in the status line; No to any question ends them at once.
TEST(WriteBackClassesTable, AClassAnotherClientKeepsDeletingEndsTheQuestions)
{
    LoadProgram program;
    for (const Topic& t : kTopics) {
        SCOPED_TRACE(t.topic);
        alarm(600);
        hostlink::SetHostTopic(t.topic);
        const HostDesign original = Fixture("qen-board.json");
        testsupport::ZubTestHost host(t.windowClass);
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());
        for (const std::size_t noAt : {std::size_t {0}, std::size_t {2}, kMaxQuestions}) {
            const std::string where = "No at question " + std::to_string(noAt);
            host.InspectDesign([&](HostDesign& d) { d = original; });
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
            host.InspectDesign([&](HostDesign& d) { DeleteClass(d, "POWER"); });
            AnsweredQuestion question(true);
            question.whileAsked = [&](std::size_t number) { question.writeOurs = number != noAt; };
            host.SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
                if (std::string(command) == "ZUB_TCreateNetClass")
                    host.InspectDesign([&](HostDesign& d) { DeleteClass(d, "POWER"); });
            });
            AnsweredBoxes boxes;
            hostlink::WriteCounts counts;
            const int result = hostlink::UpdateHostDesign(design, &counts);
            host.SetReplyFilter({});
            ExpectNoFailedCheck(where);
            EXPECT_EQ(result, 0) << where;
            EXPECT_TRUE(boxes.texts.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
            EXPECT_EQ(question.asked.size(), std::min(noAt + 1, kMaxQuestions)) << where;
            for (const std::string& asked : question.asked)
                EXPECT_NE(asked.find("net class POWER"), std::string::npos) << where << ": " << asked;
            const bool keptPower = std::any_of(counts.kept.begin(), counts.kept.end(), [](const std::string& kept) {
                return kept.find("net class POWER") != std::string::npos;
            });
            EXPECT_TRUE(keptPower) << where;
            host.InspectDesign([&](HostDesign& d) {
                EXPECT_EQ(d.FindNetClassByName("POWER"), nullptr) << where;
                EXPECT_TRUE(NetInClass(d, "SIG1", "SIGNAL")) << where;
            });
            hostlink::CloseHostDesign();
            if (testing::Test::HasFailure())
                return;
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
