// A write is whole or it says so: one failure of the host, or a walk that ends early, at
// any request of the write-back of an edited design ends the write with one message and
// the reconnect question, or the write succeeds and the host holds every edit.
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
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::AnsweredBoxes;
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
using writebacktable::NetInClass;
using writebacktable::Placement;
using writebacktable::PowerSignal;
using writebacktable::PowerSignalPair;
using writebacktable::RoomNamed;
using writebacktable::RulesOnTop;

constexpr int kReconnectCaption = 21061;
constexpr int kNothingWrittenMessage = 21342;

// The status a reply carries; 0 when it has none.
std::int32_t ReplyStatus(const std::string& reply)
{
    ParameterBlock block;
    std::int32_t status = 0;
    if (block.Deserialize(reply.data(), static_cast<int>(reply.size())))
        block.GetItem(ParamStatus, &status, sizeof status);
    return status;
}

// The component a request or a reply names: its reference-designator key, else the
// designator in its component record; empty when it names none.
std::string ComponentIn(const std::string& block)
{
    ParameterBlock parameters;
    if (!parameters.Deserialize(block.data(), static_cast<int>(block.size())))
        return {};
    for (const int id : {static_cast<int>(ParamRefDes), static_cast<int>(ParamComponent)}) {
        const int index = parameters.FindItem(id);
        const int length = index >= 0 ? parameters.GetItemLengthAt(index) : 0;
        const std::size_t offset = id == ParamComponent ? 4 : 0;
        if (length <= static_cast<int>(offset))
            continue;
        std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
        if (parameters.GetItem(id, bytes.data(), length) == 0)
            return std::string(bytes.c_str() + offset);
    }
    return {};
}

// One request of a write as the host served it: its command, the component it asked
// about and the component its reply carried.
struct Served {
    std::string command;
    std::string asked;
    std::string answered;
};

// Records every request the host serves while it lives.
class ServedRequests {
public:
    explicit ServedRequests(testsupport::ZubTestHost& host) : host(host)
    {
        host.SetReplyFilter([this](const char* command, const std::string& request, std::string& reply,
                                   std::uint32_t&) { served.push_back({command, ComponentIn(request), ComponentIn(reply)}); });
    }
    ~ServedRequests() { host.SetReplyFilter({}); }
    ServedRequests(const ServedRequests&) = delete;
    ServedRequests& operator=(const ServedRequests&) = delete;

    std::vector<Served> served;

private:
    testsupport::ZubTestHost& host;
};

bool ChangesComponent(const Served& request, const std::string& refDes)
{
    return request.asked == refDes &&
           (request.command == "ZUB_TRotateComponent" || request.command == "ZUB_TFlipComponent" ||
            request.command == "ZUB_TModifyComponent");
}

// Where the honest write first and last sends a change of `refDes`; 0 when it sends none.
std::pair<std::size_t, std::size_t> ChangesOf(const std::vector<Served>& served, const std::string& refDes)
{
    std::pair<std::size_t, std::size_t> span {0, 0};
    for (std::size_t at = 0; at < served.size(); ++at) {
        if (!ChangesComponent(served[at], refDes))
            continue;
        if (span.first == 0)
            span.first = at;
        span.second = at;
    }
    return span;
}

// The requests of the honest write: the host's design loaded, the user's edits made and
// written while no other client works.
void HonestWrite(testsupport::ZubTestHost& host, std::vector<Served>* served)
{
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        Edit(design);
        ServedRequests recorded(host);
        ASSERT_EQ(hostlink::UpdateHostDesign(design), 0);
        *served = recorded.served;
    }
    hostlink::CloseHostDesign();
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
                ExpectNoFailedCheck(where);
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

using loadtest::AnsweredQuestion;

// Another client's changes: U1 moved (the user moves it too), the design's Revision edited
// and its Designer deleted, GND taken out of net class POWER and VCC moved from POWER to
// SIGNAL, the rule between POWER and SIGNAL deleted and C1 moved from room ANALOG to room
// OUTPUT (taken out of ANALOG alone where the design has no OUTPUT).
constexpr std::int32_t kTheirU1X = 1041400;

testsupport::HostRoom* Analog(HostDesign& d)
{
    return RoomNamed(d, "ANALOG");
}

bool C1InRoom(HostDesign& d, const char* name)
{
    const testsupport::HostRoom* room = RoomNamed(d, name);
    const std::int32_t c1 = d.FindComponentSerial("C1");
    return room != nullptr && std::find(room->components.begin(), room->components.end(), c1) != room->components.end();
}

void OtherClientChanges(HostDesign& d)
{
    if (testsupport::HostComponent* u1 = d.FindComponent("U1"))
        u1->x = kTheirU1X;
    for (testsupport::HostAttribute& attribute : d.attributes) {
        if (testsupport::HostNamesEqual(attribute.name, "Revision"))
            attribute.value = "C";
    }
    d.attributes.erase(std::remove_if(d.attributes.begin(), d.attributes.end(),
                                      [](const auto& a) { return testsupport::HostNamesEqual(a.name, "Designer"); }),
                       d.attributes.end());
    testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
    testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
    const testsupport::HostNet* gnd = d.FindNetByName("GND");
    const testsupport::HostNet* vcc = d.FindNetByName("VCC");
    if (power != nullptr && gnd != nullptr && vcc != nullptr && signal != nullptr) {
        for (const std::int32_t taken : {gnd->id, vcc->id})
            power->nets.erase(std::remove(power->nets.begin(), power->nets.end(), taken), power->nets.end());
        signal->nets.push_back(vcc->id);
    }
    if (const std::int32_t pair = PowerSignal(d); pair != 0)
        d.classToClass.erase(pair);
    const std::int32_t c1 = d.FindComponentSerial("C1");
    if (testsupport::HostRoom* room = Analog(d))
        room->components.erase(std::remove(room->components.begin(), room->components.end(), c1),
                               room->components.end());
    if (testsupport::HostRoom* output = RoomNamed(d, "OUTPUT"))
        output->components.push_back(c1);
}

// Whatever request another client's changes come before, none is undone unasked: each
// object they touched ends as the other client left it, unless a question of the write
// named it and the user chose QEN's version (then QEN's is there): the first, or the one
// after it that names what the pass Yes started met and the first did not cover (changes
// that came after the write was done with those objects). Every other edit of the
// user's is written, the write succeeds, and no check fails. The exception no client can
// avoid (see the README): a move of U1 that comes between the write's last read of U1 and
// its last change of U1, the requests that place it, is met by nothing the host answers,
// and QEN's placement goes over it. A delete of the rule between POWER and SIGNAL at any
// point is named like any other change: the write makes no rule the host listed. A net or
// component put back where QEN holds it leaves the class or room the other client moved it
// to, and the Designer made again is the host's as it was, unit code and all.
TEST(WriteBackTable, AnotherClientsChangeBeforeAnyRequestIsNeverUndoneUnasked)
{
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    for (const char* fixture : {"small-board.json", "qen-board.json"}) {
        SCOPED_TRACE(fixture);
        alarm(600);
        HostDesign original = Fixture(fixture);
        const testsupport::HostAttribute theirDesigner = *FindAttribute(original.attributes, "Designer");
        const bool hasOutput = RoomNamed(original, "OUTPUT") != nullptr;
        testsupport::ZubTestHost host;
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());

        // The honest write's requests: where it sends the first and the last change of U1.
        std::vector<Served> served;
        ASSERT_NO_FATAL_FAILURE(HonestWrite(host, &served));
        const std::uint64_t requests = served.size();
        ASSERT_GT(requests, 50u);
        const auto [firstU1Change, lastU1Change] = ChangesOf(served, "U1");
        ASSERT_GT(firstU1Change, 0u);

        for (std::uint64_t position = 0; position < requests; ++position) {
            const bool writeOurs = position % 2 != 0;
            const std::string where = "before request " + std::to_string(position) +
                                      (writeOurs ? ", QEN's version chosen" : ", the host's kept");
            host.InspectDesign([&](HostDesign& d) { d = original; });
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
            const std::map<std::string, Placement> wanted = Edit(design);
            std::uint64_t seen = 0;
            if (position == 0)
                host.InspectDesign(OtherClientChanges);
            else
                host.SetReplyFilter([&](const char*, const std::string&, std::string&, std::uint32_t&) {
                    if (++seen == position)
                        host.InspectDesign(OtherClientChanges);
                });
            AnsweredQuestion question(writeOurs);
            AnsweredBoxes boxes;
            const int result = hostlink::UpdateHostDesign(design);
            host.SetReplyFilter({});
            EXPECT_EQ(result, 0) << where;
            EXPECT_TRUE(boxes.captions.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
            EXPECT_LE(question.asked.size(), writeOurs ? 2u : 1u) << where;
            ExpectNoFailedCheck(where);

            std::string named;
            for (const std::string& asked : question.asked)
                named += asked + "\n";
            const auto chose = [&](const std::string& object) {
                return writeOurs && named.find(object) != std::string::npos;
            };
            std::string missing;
            std::string revision;
            bool designer = false;
            std::int32_t u1 = 0;
            bool gndInPower = false;
            bool vccInPower = false;
            bool vccInSignal = false;
            bool paired = false;
            bool c1InAnalog = false;
            bool c1InOutput = false;
            host.InspectDesign([&](HostDesign& d) {
                missing = MissingEdits(d, wanted);
                revision = FindAttribute(d.attributes, "Revision")->value;
                if (const testsupport::HostAttribute* made = FindAttribute(d.attributes, "Designer")) {
                    designer = true;
                    EXPECT_EQ(made->value, theirDesigner.value) << where;
                    EXPECT_EQ(made->formula, theirDesigner.formula) << where;
                    EXPECT_EQ(made->auxiliary, theirDesigner.auxiliary) << where;
                    EXPECT_EQ(made->unitCode, theirDesigner.unitCode) << where;
                }
                u1 = d.FindComponent("U1")->x;
                gndInPower = NetInClass(d, "GND", "POWER");
                vccInPower = NetInClass(d, "VCC", "POWER");
                vccInSignal = NetInClass(d, "VCC", "SIGNAL");
                paired = PowerSignal(d) != 0;
                c1InAnalog = C1InRoom(d, "ANALOG");
                c1InOutput = C1InRoom(d, "OUTPUT");
            });
            const bool u1Chosen = chose("component U1");
            const bool unseen = position >= firstU1Change && position <= lastU1Change;
            if (!unseen) {
                EXPECT_EQ(std::abs(u1 - wanted.at("U1").x) <= 2, u1Chosen) << where;
                if (!u1Chosen) {
                    EXPECT_EQ(u1, kTheirU1X) << where;
                }
            }
            if (u1 == kTheirU1X) {
                const std::string u1Line = "component U1\n";
                if (const std::size_t at = missing.find(u1Line); at != std::string::npos)
                    missing.erase(at, u1Line.size());
            }
            EXPECT_EQ(missing, "") << where;
            EXPECT_EQ(revision, chose("the design's attribute Revision") ? "B" : "C") << where;
            EXPECT_EQ(designer, chose("the design's attribute Designer")) << where;
            EXPECT_EQ(gndInPower, chose("net GND in net class POWER")) << where;
            EXPECT_EQ(vccInPower, chose("net VCC in net class POWER")) << where;
            EXPECT_EQ(vccInSignal, !vccInPower) << where;
            EXPECT_EQ(c1InAnalog, chose("component C1 in room ANALOG")) << where;
            if (hasOutput) {
                EXPECT_EQ(c1InOutput, !c1InAnalog) << where;
            }
            EXPECT_EQ(paired, chose("class-to-class rule POWER \x96 SIGNAL")) << where;
            hostlink::CloseHostDesign();
            if (testing::Test::HasFailure())
                return;
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// A text of an attribute or rule record the host sends without its end: the name, the
// value, the formula or the auxiliary text filling its whole field. A load refuses it with
// one message that names the record and the field, whichever owner it belongs to: read
// whole it would go back cut short. A write whose reading meets it (the host sent it ended
// at the load) says so in one message, with what went before, asks nothing and sends
// nothing: the untouched design leaves the host as it was.
struct TextOwner {
    const char* name;
    std::vector<testsupport::HostAttribute>& (*list)(HostDesign& d);
    // How the messages name the attribute: %s is its name as the host sends it.
    const char* described;
    bool pcbOnly = false;
};

const TextOwner kTextOwners[] = {
    {"the design", [](HostDesign& d) -> auto& { return d.attributes; }, "the design's attribute %s"},
    {"a layer", [](HostDesign& d) -> auto& { return d.FindLayer(1)->attributes; }, "attribute %s of layer Top", true},
    {"a net", [](HostDesign& d) -> auto& { return d.FindNetByName("GND")->attributes; }, "attribute %s of net GND"},
    {"a net's rules on Top", [](HostDesign& d) -> auto& { return RulesOnTop(d.FindNetByName("GND")->layerRules); },
     "rule %s of net GND on layer Top"},
    {"a component", [](HostDesign& d) -> auto& { return d.FindComponent("U1")->attributes; },
     "attribute %s of component U1"},
    {"a net class", [](HostDesign& d) -> auto& { return d.FindNetClassByName("POWER")->attributes; },
     "attribute %s of net class POWER"},
    {"a net class's rules on Top",
     [](HostDesign& d) -> auto& { return RulesOnTop(d.FindNetClassByName("POWER")->layerRules); },
     "rule %s of net class POWER on layer Top"},
    {"a class pair", [](HostDesign& d) -> auto& { return PowerSignalPair(d).attributes; },
     "attribute %s of the rule between net classes POWER and SIGNAL"},
    {"a class pair's rules on Top", [](HostDesign& d) -> auto& { return RulesOnTop(PowerSignalPair(d).layerRules); },
     "rule %s between net classes POWER and SIGNAL on layer Top"},
    {"a room", [](HostDesign& d) -> auto& { return RoomNamed(d, "ANALOG")->attributes; },
     "attribute %s of room ANALOG", true},
};

struct TextField {
    // As the messages name it.
    const char* name;
    int size;
    testsupport::HostAttribute attribute;
};

const TextField kTextFields[] = {
    {"a name", 100, {0, std::string(100, 'N'), "1", "", "", 0}},
    {"a value", 256, {0, "Tail", std::string(256, 'V'), "", "", 0}},
    {"a formula", 512, {0, "Tail", "1", std::string(512, 'F'), "", 0}},
    {"an auxiliary text", 256, {0, "Tail", "1", "", std::string(256, 'T'), 0}},
};

// The host's id of the row's attribute, added to the owner's list of the fixture.
std::int32_t AddTextRow(HostDesign& d, const TextOwner& owner, const TextField& field, bool unended)
{
    testsupport::HostAttribute attribute = field.attribute;
    attribute.unended = unended;
    return d.AddAttribute(owner.list(d), attribute);
}

TEST(WriteBackTable, AHostTextWithoutItsEndIsRefusedAtTheLoadAndNeverWrittenOver)
{
    LoadProgram program;
    alarm(600);
    const HostDesign original = Fixture("small-board.json");
    for (const char* topic : {"PCB", "SCH"}) {
        const bool pcb = std::string(topic) == "PCB";
        testsupport::ZubTestHost host(pcb ? "TIRVO PCB" : "Tirvo Schematic");
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic(topic);
        for (const TextOwner& owner : kTextOwners) {
            if (owner.pcbOnly && !pcb)
                continue;
            for (const TextField& field : kTextFields) {
                const std::string where = std::string(topic) + ", " + owner.name + ", " + field.name;
                const std::string name = field.attribute.name;
                std::string described = owner.described;
                described.replace(described.find("%s"), 2, name);
                const std::string withinField = "within the " + std::to_string(field.size) + " characters";

                HostDesign served = original;
                std::int32_t id = AddTextRow(served, owner, field, true);
                ASSERT_NE(id, 0) << where;
                host.ServeDesign(served);
                {
                    LoadTestDesign design;
                    AnsweredBoxes boxes;
                    EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr)) << where << ": the load refuses";
                    ASSERT_EQ(boxes.texts.size(), 1u) << where;
                    for (const std::string& named : {described, std::string(field.name), withinField})
                        EXPECT_NE(boxes.texts[0].find(named), std::string::npos) << where << ": " << boxes.texts[0];
                }
                hostlink::CloseHostDesign();

                // The host sends the text with its end at the load, and without it after.
                served = original;
                id = AddTextRow(served, owner, field, false);
                host.ServeDesign(served);
                LoadTestDesign design;
                {
                    AnsweredBoxes boxes;
                    ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                    ASSERT_TRUE(boxes.texts.empty()) << where << ": " << boxes.texts[0];
                }
                host.InspectDesign([&](HostDesign& d) {
                    for (testsupport::HostAttribute& attribute : owner.list(d)) {
                        if (attribute.id == id)
                            attribute.unended = true;
                    }
                });
                const std::string before = host.DumpDesign();
                std::vector<std::string> changes;
                host.SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
                    const std::string sent = command;
                    for (const char* change : {"ZUB_TModify", "ZUB_TAdd", "ZUB_TDelete", "ZUB_TCreate"}) {
                        if (sent.rfind(change, 0) == 0)
                            changes.push_back(sent);
                    }
                });
                AnsweredBoxes boxes;
                EXPECT_NE(hostlink::UpdateHostDesign(design), 0) << where;
                host.SetReplyFilter({});
                EXPECT_EQ(host.DumpDesign(), before) << where;
                EXPECT_TRUE(changes.empty()) << where << ": " << (changes.empty() ? "" : changes[0]);
                // Said once, with what went before: connecting again would meet the record
                // again, so it is not offered.
                ASSERT_EQ(boxes.texts.size(), 1u) << where << ": " << boxes.texts.back();
                for (const std::string& named : {described, std::string(field.name), withinField,
                                                 LoadedText(kNothingWrittenMessage)})
                    EXPECT_NE(boxes.texts[0].find(named), std::string::npos) << where << ": " << boxes.texts[0];
                ExpectNoFailedCheck(where);
                hostlink::CloseHostDesign();
                if (testing::Test::HasFailure())
                    return;
            }
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// Another client deletes net class SIGNAL, and with it the host's rule between POWER and
// SIGNAL, before a request of the write's net-class step or any later one. A write that
// meets the class gone names the class in its question whenever it names the rule, for
// the rule cannot be made without it: Yes makes the class again with its member and its
// rule, then the rule with its attribute and its per-layer rule, and the write succeeds;
// No leaves both deleted. A write that never met the delete (it came after the write was
// done with both) names neither. Every other edit of the user's is written either way.
TEST(WriteBackTable, AClassAnotherClientDeletesDuringTheWriteIsNamedAndYesMakesItAgainWithItsRule)
{
    struct Topic {
        const char* topic;
        const char* windowClass;
    };
    LoadProgram program;
    for (const Topic& t : {Topic {"PCB", "TIRVO PCB"}, Topic {"SCH", "Tirvo Schematic"}}) {
        SCOPED_TRACE(t.topic);
        alarm(600);
        hostlink::SetHostTopic(t.topic);
        const HostDesign original = Fixture("small-board.json");
        testsupport::ZubTestHost host(t.windowClass);
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());

        const std::vector<std::string> commands =
            CommandsOfHonestWrite(host, [](LoadTestDesign& design) { Edit(design); });
        ASSERT_FALSE(testing::Test::HasFailure());
        const auto classStep = std::find(commands.begin(), commands.end(), "ZUB_TGetFirstNetClass");
        ASSERT_NE(classStep, commands.end());
        const auto first = static_cast<std::uint64_t>(classStep - commands.begin());

        int named = 0;
        for (std::uint64_t position = first; position < commands.size(); ++position) {
            for (const bool writeOurs : {true, false}) {
                const std::string where = "before request " + std::to_string(position) + " (" + commands[position] +
                                          (writeOurs ? "), QEN's version chosen" : "), the host's kept");
                host.InspectDesign([&](HostDesign& d) { d = original; });
                LoadTestDesign design;
                ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                const std::map<std::string, Placement> wanted = Edit(design);
                std::uint64_t seen = 0;
                host.SetReplyFilter([&](const char*, const std::string&, std::string&, std::uint32_t&) {
                    if (++seen == position)
                        host.InspectDesign([](HostDesign& d) { d.DeleteNetClass(d.FindNetClassByName("SIGNAL")->id); });
                });
                AnsweredQuestion question(writeOurs);
                // A failure is declined at the reconnect question.
                AnsweredBoxes boxes(LoadedText(kReconnectCaption));
                const int result = hostlink::UpdateHostDesign(design);
                host.SetReplyFilter({});
                EXPECT_EQ(result, 0) << where;
                EXPECT_TRUE(boxes.texts.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
                EXPECT_LE(question.asked.size(), 1u) << where;
                ExpectNoFailedCheck(where);

                const std::string asked = question.asked.empty() ? std::string() : question.asked[0];
                const bool namesClass = asked.find("net class SIGNAL") != std::string::npos;
                const bool namesRule = asked.find("class-to-class rule POWER \x96 SIGNAL") != std::string::npos;
                EXPECT_EQ(namesRule, namesClass) << where << ": " << asked;
                named += namesClass ? 1 : 0;
                host.InspectDesign([&](HostDesign& d) {
                    std::string missing = MissingEdits(d, wanted);
                    if (!hostlink::IsPcbTopic()) {
                        // A schematic write places no components, and its load holds no rooms.
                        std::vector<std::string> lines = {"ANALOG's height deleted\n"};
                        for (const auto& [refDes, to] : wanted)
                            lines.push_back("component " + refDes + "\n");
                        for (const std::string& line : lines) {
                            if (const std::size_t at = missing.find(line); at != std::string::npos)
                                missing.erase(at, line.size());
                        }
                    }
                    EXPECT_EQ(missing, "") << where;
                    EXPECT_FALSE(NetInClass(d, "SIG1", "FAST")) << where;
                    const testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
                    const std::int32_t pair = PowerSignal(d);
                    if (!(writeOurs && namesClass)) {
                        EXPECT_EQ(signal, nullptr) << where;
                        EXPECT_EQ(pair, 0) << where;
                        return;
                    }
                    ASSERT_NE(signal, nullptr) << where;
                    EXPECT_TRUE(NetInClass(d, "SIG1", "SIGNAL")) << where;
                    EXPECT_EQ(signal->nets.size(), 1u) << where;
                    const testsupport::HostAttribute* width = FindAttribute(signal->attributes, "Width");
                    EXPECT_TRUE(width != nullptr && width->value == "8mil") << where;
                    ASSERT_NE(pair, 0) << where;
                    const testsupport::HostClassToClass& rule = d.classToClass.at(pair);
                    const testsupport::HostAttribute* clearance = FindAttribute(rule.attributes, "Clearance");
                    EXPECT_TRUE(clearance != nullptr && clearance->value == "12mil") << where;
                    ASSERT_EQ(rule.layerRules.size(), 1u) << where;
                    EXPECT_EQ(rule.layerRules[0].layerName, "Bottom") << where;
                    const testsupport::HostAttribute* onBottom =
                        FindAttribute(rule.layerRules[0].attributes, "Clearance");
                    EXPECT_TRUE(onBottom != nullptr && onBottom->value == "15mil") << where;
                });
                hostlink::CloseHostDesign();
                if (testing::Test::HasFailure())
                    return;
            }
        }
        // The class-to-class step meets the delete before many of its requests.
        EXPECT_GT(named, 4) << "writes whose question named the class";
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// Another client moves U2, which the user moved and flipped too, after the write's walk
// of the host's components read U2 and before the write places it: while the walk reads
// the rest of the components and while the write places those that come before U2. The
// write reads U2 again just before it places it and meets the move like any other: its one
// question names U2; No keeps U2 where the other client put it, Yes writes QEN's placement.
// Every other edit is written either way. Only a move between that read and U2's own
// requests is met by nothing the host answers (see the README).
TEST(WriteBackTable, AnotherClientsMoveOfAComponentAfterTheWalkReadItIsAsked)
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

        std::vector<Served> served;
        ASSERT_NO_FATAL_FAILURE(HonestWrite(host, &served));
        // The walk's read of U2 that the write places it after, and its first change.
        const std::size_t firstU2Change = ChangesOf(served, "U2").first;
        ASSERT_GT(firstU2Change, 0u);
        std::size_t walkRead = 0;
        for (std::size_t at = 0; at < firstU2Change; ++at) {
            if (served[at].answered == "U2" && WalkKey(served[at].command) == "Component")
                walkRead = at;
        }
        ASSERT_GT(walkRead, 0u);
        ASSERT_GT(firstU2Change - walkRead, 2u) << "the rest of the walk and other components' changes lie between";

        const std::int32_t theirX = original.components.at(original.FindComponentSerial("U2")).x + 50800;
        std::size_t rows = 0;
        for (std::size_t position = walkRead + 1; position <= firstU2Change; ++position) {
            // The move that falls after U2 was read again is met by nothing the host answers.
            const Served& before = served[position - 1];
            if (before.command == "ZUB_TGetCompByRefDes" && before.asked == "U2")
                continue;
            for (const bool writeOurs : {false, true}) {
                ++rows;
                const std::string where = "before request " + std::to_string(position) + " (" +
                                          served[position].command + " " + served[position].asked + "), " +
                                          (writeOurs ? "QEN's version chosen" : "the host's kept");
                host.InspectDesign([&](HostDesign& d) { d = original; });
                LoadTestDesign design;
                ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                const std::map<std::string, Placement> wanted = Edit(design);
                std::size_t seen = 0;
                host.SetReplyFilter([&](const char*, const std::string&, std::string&, std::uint32_t&) {
                    if (++seen == position)
                        host.InspectDesign([&](HostDesign& d) { d.FindComponent("U2")->x = theirX; });
                });
                AnsweredQuestion question(writeOurs);
                AnsweredBoxes boxes;
                const int result = hostlink::UpdateHostDesign(design);
                host.SetReplyFilter({});
                EXPECT_EQ(result, 0) << where;
                EXPECT_TRUE(boxes.captions.empty()) << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
                ExpectNoFailedCheck(where);
                ASSERT_EQ(question.asked.size(), 1u) << where << ": QEN's placement went over the other client's move";
                EXPECT_NE(question.asked[0].find("component U2 (changed in QEN too)"), std::string::npos)
                    << where << ": " << question.asked[0];
                std::string missing;
                testsupport::HostComponent u2;
                host.InspectDesign([&](HostDesign& d) {
                    missing = MissingEdits(d, wanted);
                    u2 = *d.FindComponent("U2");
                });
                const testsupport::HostComponent& theirs = original.components.at(original.FindComponentSerial("U2"));
                if (writeOurs) {
                    EXPECT_EQ(missing, "") << where;
                } else {
                    EXPECT_EQ(missing, "component U2\n") << where;
                    EXPECT_EQ(u2.x, theirX) << where;
                    EXPECT_EQ(u2.y, theirs.y) << where;
                    EXPECT_EQ(u2.flipped, theirs.flipped) << where;
                    EXPECT_EQ(u2.rotation, theirs.rotation) << where;
                }
                hostlink::CloseHostDesign();
                if (testing::Test::HasFailure())
                    return;
            }
        }
        EXPECT_GE(rows, 2 * (firstU2Change - walkRead - 1)) << "at most the one request after U2's read goes unasked";
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
