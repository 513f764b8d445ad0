// A load is whole or it is no load: one failure of the host at any request of an honest
// load ends the load with one message, and the host's design is left as it was.
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/tests/AnsweredBoxes.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "protocol/AttributeRecord.h"
#include "protocol/CmnZubUtils.h"
#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/DrawingRecords.h"
#include "protocol/ItemRecord.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "cmn/framework/CancelDlg.h"
#include "platform/LittleEndian.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::LoadProgram;
using loadtest::Bytes;
using loadtest::EndlessAttribute;
using loadtest::AnsweredBoxes;
using loadtest::Fixture;
using loadtest::LoadTestDesign;
using loadtest::RepeatedRecord;
using loadtest::SetText;
using testsupport::HostAttribute;
using testsupport::HostLayer;
using testsupport::ZubScriptedAnswer;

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
// The command of the request the host received at `index` (as RequestCount counts them),
// while it is among the requests the host keeps; empty otherwise. A load that failed asks
// the host once more whether it is still there: the failing request need not be the last.
std::string CommandAt(testsupport::ZubTestHost& host, std::uint64_t index)
{
    const std::vector<testsupport::ZubRecordedRequest> requests = host.Requests();
    const std::uint64_t count = host.RequestCount();
    if (index >= count || count - index > requests.size())
        return {};
    return requests[requests.size() - (count - index)].command;
}

struct LoadCase {
    const char* fixture;
    const char* topic;
    const char* windowClass;
};

struct Fault {
    const char* name;
    ZubScriptedAnswer answer;
    // The fault spoils only a record the reply carries: a reply without one (the end of
    // a walk) is still whole, and so is the load.
    bool spoilsRecordOnly;
    // The message a load it ends shows; 0 where the exchange library words the status.
    int messageId = 0;
};

// The host's statuses that QEN's own reasons once shared (the user's cancel, a net not
// fetched, an object refused, a value refused, a runaway walk), and one outside every
// table: each is the host's status, and ends the load with the table's message.
const Fault kHostStatuses[] = {
    {"host status -1", ZubScriptedAnswer::WithStatus(-1), false, 21027},
    {"host status 1", ZubScriptedAnswer::WithStatus(1), false, 21027},
    {"host status 2", ZubScriptedAnswer::WithStatus(2), false, 21027},
    {"host status 3", ZubScriptedAnswer::WithStatus(3), false, 21027},
    {"host status 32258", ZubScriptedAnswer::WithStatus(ZubInternalParameterError), false, 21027},
    {"host status 123456789", ZubScriptedAnswer::WithStatus(123456789), false, 21027},
};

// The loads of both fixtures from both editors, each with one fault at each request
// position in turn; `pick` chooses the fault of a position. A failure ends the load with
// one message (that of the fault where it has one), or (a short record where the reply
// has none) the load reads the whole design; the first open is made again and loads
// without a message. Nothing is left pending, no check of the program fails, and the
// host's design is unchanged after the close.
template <typename Pick>
void LoadWithAFaultAtEveryRequest(Pick pick)
{
    const LoadCase loads[] = {
        {"small-board.json", "PCB", "TIRVO PCB"},
        {"small-board.json", "SCH", "Tirvo Schematic"},
        {"qen-board.json", "PCB", "TIRVO PCB"},
        {"qen-board.json", "SCH", "Tirvo Schematic"},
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
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            whole = Summary(design);
        }
        const std::uint64_t requests = host.RequestCount() - first;
        hostlink::CloseHostDesign();
        const std::string dump = host.DumpDesign();
        ASSERT_GT(requests, 20u);

        ++turn;
        for (std::uint64_t position = 0; position < requests; ++position) {
            const Fault& fault = pick(position + turn);
            const std::uint64_t at = host.RequestCount() + position;
            host.InjectAtRequest(at, fault.answer);
            AnsweredBoxes boxes;
            bool failed = false;
            std::string read;
            {
                LoadTestDesign design;
                failed = hostlink::LoadDesignFromHost(nullptr);
                read = Summary(design);
                EXPECT_FALSE(design.IsModified());
            }
            const std::string failing = CommandAt(host, at);
            hostlink::CloseHostDesign();
            const std::string where = "request " + std::to_string(position) + " (" + failing + "), " + fault.name;
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
            EXPECT_EQ(hostlink::GetProgressDialog(), nullptr) << where;
            EXPECT_TRUE(hostlink::GetPendingRecords().empty()) << where;
            if (position == 0) {
                EXPECT_FALSE(failed) << where << ": the open is made again";
                EXPECT_TRUE(boxes.captions.empty()) << where;
            } else if (failed) {
                EXPECT_EQ(boxes.captions.size(), 1u) << where;
                // Whatever the host answers for a pad's net, the net was not fetched: that
                // is the message.
                const int messageId = failing == "ZUB_TGetNetById" ? 21219 : fault.messageId;
                if (messageId != 0 && !boxes.captions.empty()) {
                    EXPECT_NE(boxes.captions[0].find(std::to_string(messageId)), std::string::npos)
                        << where << ": " << boxes.captions[0];
                }
            } else {
                EXPECT_TRUE(fault.spoilsRecordOnly) << where << ": loaded " << read;
                EXPECT_EQ(read, whole) << where << ": a load that succeeds reads the whole design";
                EXPECT_TRUE(boxes.captions.empty()) << where;
            }
            EXPECT_EQ(host.DumpDesign(), dump) << where;
            if (testing::Test::HasFailure())
                return;
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// Each request of the honest load in turn answers with a failure, the kinds taking turns
// from one request to the next (and shifted from one load to the next), so every walk
// meets every kind.
TEST(LoadWhole, AFailureAtAnyRequestEndsTheLoadWithOneMessage)
{
    std::vector<Fault> faults = {
        {"server error 32004", ZubScriptedAnswer::WithStatus(ZubServerError), false, 21018},
        {"refused request", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kRefuse), false},
        {"reply without status", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kNoStatus), false},
        {"record of the wrong length", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kShortRecord), true},
    };
    faults.insert(faults.end(), std::begin(kHostStatuses), std::end(kHostStatuses));
    LoadWithAFaultAtEveryRequest(
        [&faults](std::uint64_t turn) -> const Fault& { return faults[turn % faults.size()]; });
}

// A host status of -1 is no Cancel of the user: at every request it ends the load with
// the failure's message.
TEST(LoadWhole, AHostStatusOfMinusOneAtAnyRequestIsAFailureNotACancel)
{
    LoadWithAFaultAtEveryRequest([](std::uint64_t) -> const Fault& { return kHostStatuses[0]; });
}

// A reply that carries only `status`.
std::string StatusReply(std::int32_t status)
{
    std::string block(16, '\0');
    platform::WriteLE32(block.data(), 1);
    platform::WriteLE32(block.data() + 4, ParamStatus);
    platform::WriteLE32(block.data() + 8, 4);
    platform::WriteLE32(block.data() + 12, static_cast<std::uint32_t>(status));
    return block;
}

// Answers the `index`-th request of the walk of layer 0's items (0: its first) with
// `status`; the other requests as the design does.
class BoardWalkAnswer {
public:
    BoardWalkAnswer(int index, std::int32_t status) : index(index), status(status) {}
    void operator()(const char* command, const std::string& request, std::string& reply, std::uint32_t& size)
    {
        const std::string name = command;
        if (name == "ZUB_TGetFirstLayerItem") {
            ParameterBlock block;
            std::int32_t layer = -1;
            if (block.Deserialize(request.data(), static_cast<int>(request.size())))
                block.GetItem(ParamLayerId, &layer, sizeof layer);
            position = layer == 0 ? 0 : -1;
        } else if (name == "ZUB_TGetNextLayerItem" && position >= 0) {
            ++position;
        } else {
            return;
        }
        if (position == index) {
            reply = StatusReply(status);
            size = static_cast<std::uint32_t>(reply.size());
        }
    }

private:
    int index;
    std::int32_t status;
    int position = -1;
};

// Host designs QEN cannot hold, each a plausible answer of a host: the load ends with one
// message (that of the refusal), no check of the program fails and the host's design is
// left as it was. "Invalid layer" ends the walk of layer 0 only as its first answer (a
// board without components); in the middle of the walk it would cut the components short.
TEST(LoadWhole, AHostDesignQenCannotHoldEndsTheLoadWithOneMessage)
{
    struct Case {
        const char* name;
        const char* topic;
        std::function<void(testsupport::HostDesign&)> change;
        // The request of the walk of layer 0 answered "invalid layer"; -1 for none.
        int invalidLayerAt = -1;
        // The message; 0 for a load that succeeds.
        int messageId = 21027;
        // The warning a load that succeeds shows; 0 for none.
        int warningId = 0;
        // What the message names.
        const char* named = nullptr;
    };
    const auto sixStepGrid = [](testsupport::HostDesign& d) { d.grids.push_back({2, "1,2,3,4,5,6"}); };
    const auto viewTurnedSeven = [](testsupport::HostDesign& d) { d.info.viewRotation = 7; };
    const Case cases[] = {
        {"unit code 65536", "PCB", [](testsupport::HostDesign& d) { d.info.unitCode = 65536; }, -1, 21204, 0, "65536"},
        {"unit code of the display unit", "SCH", [](testsupport::HostDesign& d) { d.info.unitCode = 6; }, -1, 21204, 0,
         "code 6,"},
        {"unit code of inches", "PCB", [](testsupport::HostDesign& d) { d.info.unitCode = 4; }, -1, 0},
        {"a layer rule of an empty layer name", "SCH",
         [](testsupport::HostDesign& d) {
             for (auto& [id, net] : d.nets) {
                 if (!net.layerRules.empty()) {
                     net.layerRules[0].layerName.clear();
                     return;
                 }
             }
             ADD_FAILURE() << "the fixture has no layer rules";
         },
         -1, 21208, 0, "a layer rule"},
        {"998 layers", "PCB",
         [](testsupport::HostDesign& d) {
             for (std::int32_t id = 100; d.layers.size() < 998; ++id) {
                 HostLayer layer;
                 layer.id = id;
                 layer.name = "Layer " + std::to_string(id);
                 layer.type = 2;
                 d.layers[id] = layer;
             }
         },
         // The design's own twelve layers, four of which the host gives, leave room for 992.
         -1, 21205, 0, "The host has 998 layers; QEN holds at most 992."},
        // Two attributes of one name load: the later is kept, and a warning names them.
        {"two design attributes of one name", "PCB",
         [](testsupport::HostDesign& d) {
             HostAttribute again = d.attributes.front();
             again.id = 0x7FFF0000;
             again.value = "99mil";
             d.attributes.push_back(again);
         },
         -1, 0, 5601},
        {"two attributes of one name on a net class", "SCH",
         [](testsupport::HostDesign& d) {
             for (auto& [id, netClass] : d.netClasses) {
                 if (!netClass.attributes.empty()) {
                     HostAttribute again = netClass.attributes.front();
                     again.id = 0x7FFF0000;
                     netClass.attributes.push_back(again);
                     return;
                 }
             }
             ADD_FAILURE() << "the fixture has no net-class attributes";
         },
         -1, 0, 5601},
        {"invalid layer in the middle of the walk of layer 0", "PCB", {}, 2},
        {"invalid layer as the first answer of the walk of layer 0", "PCB", {}, 0, 0},
        // What the host serves that the design has no place for is left out with a
        // warning, shown once the design is loaded: a load that fails says only why.
        {"a grid of six steps", "PCB", sixStepGrid, -1, 0, 21030},
        {"a view turned by seven quarter turns", "SCH", viewTurnedSeven, -1, 0, 21031},
        {"a view turned by seven quarter turns, then invalid layer in the board's walk", "PCB", viewTurnedSeven, 2},
    };
    LoadProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alarm(120);
        testsupport::ZubTestHost host(std::string(c.topic) == "PCB" ? "TIRVO PCB" : "Tirvo Schematic");
        testsupport::HostDesign served = Fixture("small-board.json");
        if (c.change)
            c.change(served);
        host.ServeDesign(served);
        BoardWalkAnswer answer(c.invalidLayerAt, ZubInvalidLayer);
        if (c.invalidLayerAt >= 0) {
            host.SetReplyFilter([&answer](const char* command, const std::string& request, std::string& reply,
                                          std::uint32_t& size) { answer(command, request, reply, size); });
        }
        ASSERT_TRUE(host.Start());
        const std::string dump = host.DumpDesign();
        hostlink::SetHostTopic(c.topic);
        AnsweredBoxes boxes;
        bool failed = false;
        {
            LoadTestDesign design;
            failed = hostlink::LoadDesignFromHost(nullptr);
            EXPECT_FALSE(design.IsModified());
            if (!failed && c.invalidLayerAt == 0) {
                EXPECT_EQ(design.components.GetCount(), 0) << "the board's walk ended at its first answer";
            }
        }
        hostlink::CloseHostDesign();
        for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
            ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
        if (c.messageId == 0) {
            EXPECT_FALSE(failed);
            ASSERT_EQ(boxes.captions.size(), c.warningId != 0 ? 1u : 0u);
            if (c.warningId != 0) {
                EXPECT_NE(boxes.captions[0].find(std::to_string(c.warningId)), std::string::npos) << boxes.captions[0];
            }
        } else {
            EXPECT_TRUE(failed);
            ASSERT_EQ(boxes.captions.size(), 1u);
            EXPECT_NE(boxes.captions[0].find(std::to_string(c.messageId)), std::string::npos) << boxes.captions[0];
            if (c.named != nullptr) {
                EXPECT_NE(boxes.texts[0].find(c.named), std::string::npos) << boxes.texts[0];
            }
        }
        EXPECT_TRUE(hostlink::GetPendingRecords().empty());
        EXPECT_EQ(host.DumpDesign(), dump);
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

std::string ArcItemBytes()
{
    ItemRecord record;
    record.kind = ItemKindArc;
    record.arc.width = 2540;
    record.arc.radius = 25400;
    record.arc.centerX = 1000000;
    record.arc.centerY = 1000000;
    record.arc.endAngle = 3600;
    record.arc.reserved28[5] = 7;
    std::unique_ptr<unsigned char[]> bytes;
    int length = 0;
    EXPECT_TRUE(PackItemRecord(record, &bytes, &length));
    platform::WriteLE32(bytes.get(), 7);
    return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(length));
}

// The lines the design holds on the board layer.
int BoardLines(Design& design)
{
    Layer* board = design.GetLayerMgr()->GetLayerById(3);
    int lines = 0;
    if (board != nullptr && board->locator != nullptr) {
        board->locator->AnyObject([&lines](const DrawObj& object) {
            lines += object.kind == VaskoObj::kLine ? 1 : 0;
            return false;
        });
    }
    return lines;
}

// A host that answers every next of one walk with the same record never ends that walk.
// Each kind of walk is bounded: the load fails with its message after a bounded number of
// requests (the walks' bounds are lowered here, so that the test does not walk 65,536
// steps a walk), and Cancel pressed inside the walk ends the load there, silently: the
// design's own attributes and grids too, which are walked right after its name is read.
// In the walks of the whole design the host repeats a record of its own: an object the
// design holds once (a layer, net or net class by id, a component by reference, a room by
// name, a rule by its pair of classes) given again ends the load at once; an attribute
// given again takes the place of the one of its name before it, and an object without an
// id of its own (an outline line, a free pad, a keepout read before) given again is the
// same object and is not held twice; their walks are bounded like the others.
TEST(LoadWhole, AHostThatNeverEndsAWalkCannotHoldTheLoad)
{
    GridRecord grid;
    grid.index = 99;
    SetText(grid.text, "?");
    LayerRecord layer;
    SetText(layer.name, "Top");
    PointRecord point;
    point.x = 1000000;
    point.y = 1000000;
    CompGraphicRecord graphic;
    SetText(graphic.name, "Default");
    PadRecord pad;
    pad.padStyleId = 1;
    pad.x = 1000000;
    pad.y = 1000000;
    pad.padNumber = 1;
    SetText(pad.pinNumber, "1");
    ComponentRecord member;
    SetText(member.refDes, "U1");
    PinRecord pin;
    SetText(pin.pinDesignator, "1");
    pin.padNumber = 1;

    // The walk of the whole design that repeats a record of the host's own.
    struct Repeat {
        const char* first;
        int layer;
        int index;
    };
    struct Row {
        const char* topic;
        const char* command;
        int parameter;
        std::string record;
        Repeat repeat {};
        // The repeat itself ends the load, before the walk's bound and any Cancel.
        bool endsAtRepeat = false;
    };
    const Row rows[] = {
        {"PCB", "ZUB_TGetNextDesignAttribute", ParamAttribute, EndlessAttribute()},
        {"PCB", "ZUB_TGetNextGrid", ParamGrid, Bytes(grid)},
        {"PCB", "ZUB_TGetNextLayerAttribute", ParamAttribute, EndlessAttribute()},
        {"PCB", "ZUB_TGetNextLayerItem", ParamItem, ArcItemBytes()},
        {"PCB", "ZUB_TGetNextPolyPoint", ParamPolyPoint, Bytes(point)},
        {"PCB", "ZUB_TGetNextCompAttribute", ParamAttribute, EndlessAttribute()},
        // The same graphics again are two graphics of one name in one pattern.
        {"PCB", "ZUB_TGetNextCompGraphic", ParamCompGraphic, Bytes(graphic), {}, true},
        {"PCB", "ZUB_TGetNextCompGraphicPad", ParamPad, Bytes(pad)},
        {"PCB", "ZUB_TGetNextCompGraphicItem", ParamItem, ArcItemBytes()},
        {"PCB", "ZUB_TGetNextNetAttribute", ParamAttribute, EndlessAttribute()},
        {"PCB", "ZUB_TGetNextNetLayerRuleLayerName", ParamLayer, Bytes(layer)},
        {"PCB", "ZUB_TGetNextNetLayerRule", ParamAttribute, EndlessAttribute()},
        {"PCB", "ZUB_TGetNextNetClassAttribute", ParamAttribute, EndlessAttribute()},
        {"PCB", "ZUB_TGetNextClassToClassAttribute", ParamAttribute, EndlessAttribute()},
        {"PCB", "ZUB_TGetNextIncludedRoomComponent", ParamComponent, Bytes(member)},
        {"PCB", "ZUB_TGetNextRoomAttribute", ParamAttribute, EndlessAttribute()},
        {"SCH", "ZUB_TGetNextCompPin", ParamPin, Bytes(pin)},
        // The board's walk (layer 0) gives the components U1, U2, R1 and C1, then the two
        // free pads, then the keepout; the board layer (3) its four outline lines.
        {"PCB", "ZUB_TGetNextLayer", 0, {}, {"ZUB_TGetFirstLayer", -1, 0}, true},
        {"PCB", "ZUB_TGetNextLayerItem", 0, {}, {"ZUB_TGetFirstLayerItem", 3, 0}},
        {"PCB", "ZUB_TGetNextLayerItem", 0, {}, {"ZUB_TGetFirstLayerItem", 0, 1}, true},
        {"PCB", "ZUB_TGetNextLayerItem", 0, {}, {"ZUB_TGetFirstLayerItem", 0, 4}},
        {"PCB", "ZUB_TGetNextLayerItem", 0, {}, {"ZUB_TGetFirstLayerItem", 0, 6}},
        {"PCB", "ZUB_TGetNextRoom", 0, {}, {"ZUB_TGetFirstRoom", -1, 0}, true},
        {"PCB", "ZUB_TGetNextNetClass", 0, {}, {"ZUB_TGetFirstNetClass", -1, 1}, true},
        {"PCB", "ZUB_TGetNextClassToClass", 0, {}, {"ZUB_TGetFirstClassToClass", -1, 0}, true},
        {"SCH", "ZUB_TGetNextNet", 0, {}, {"ZUB_TGetFirstNet", -1, 2}, true},
        {"SCH", "ZUB_TGetNextComponent", 0, {}, {"ZUB_TGetFirstComponent", -1, 0}, true},
    };
    constexpr int kCap = 300;
    constexpr std::uint64_t kHonest = 300;
    hostlink::CapWalkLimits(kCap);
    LoadProgram program;
    for (const Row& row : rows) {
        for (const bool cancel : {false, true}) {
            const std::string name = row.repeat.first == nullptr
                                         ? std::string(row.command)
                                         : std::string(row.command) + " repeating record " +
                                               std::to_string(row.repeat.index) + " of layer " +
                                               std::to_string(row.repeat.layer);
            SCOPED_TRACE(name + (cancel ? ", cancelled" : ""));
            alarm(120);
            testsupport::ZubTestHost host(std::string(row.topic) == "PCB" ? "TIRVO PCB" : "Tirvo Schematic");
            host.ServeDesign(Fixture("qen-board.json"));
            RepeatedRecord repeated(row.repeat.first != nullptr ? row.repeat.first : "", row.command,
                                    row.repeat.layer, row.repeat.index);
            if (row.repeat.first != nullptr) {
                host.SetReplyFilter([&repeated](const char* command, const std::string& request, std::string& reply,
                                                std::uint32_t& size) { repeated(command, request, reply, size); });
            } else {
                ZubScriptedAnswer endless;
                endless.items = {{row.parameter, row.record}};
                host.Script(row.command, endless);
            }
            ASSERT_TRUE(host.Start());
            hostlink::SetHostTopic(row.topic);
            // Cancel is pressed once the load has sent more requests than the whole honest
            // load does: inside the walk that does not end.
            std::uint32_t now = 0;
            hostlink::SetProgressClock([&] {
                if (cancel && host.RequestCount() > kHonest) {
                    if (CancelDlg* dialog = hostlink::GetProgressDialog())
                        dialog->OnControl(2, 0, 0);
                }
                return now += 1000;
            });
            AnsweredBoxes boxes;
            {
                LoadTestDesign design;
                EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr));
                // The fixture's four outline lines, two free pads and one keepout, each held once.
                EXPECT_LE(BoardLines(design), 4);
                EXPECT_LE(design.freePads.GetCount(), 2);
                EXPECT_LE(design.keepouts.GetCount(), 1);
            }
            hostlink::SetProgressClock({});
            hostlink::CloseHostDesign();
            if (row.endsAtRepeat) {
                // An object given twice, or one the design did not take a second time.
                ASSERT_EQ(boxes.captions.size(), 1u);
                EXPECT_TRUE(boxes.captions[0].find("21209") != std::string::npos ||
                            boxes.captions[0].find("21213") != std::string::npos)
                    << boxes.captions[0];
                EXPECT_LE(host.RequestCount(), kHonest) << "the load ends at the repeat, not at the walk's bound";
            } else if (cancel) {
                EXPECT_TRUE(boxes.captions.empty());
                EXPECT_LE(host.RequestCount(), kHonest + 10) << "the walk stops at the Cancel";
            } else {
                ASSERT_EQ(boxes.captions.size(), 1u);
                EXPECT_NE(boxes.captions[0].find("21220"), std::string::npos) << boxes.captions[0];
                EXPECT_LE(host.RequestCount(), kHonest + 8u * kCap) << "the walk is bounded";
                EXPECT_GT(host.RequestCount(), kHonest) << "the walk ran to its bound";
            }
            EXPECT_TRUE(hostlink::GetPendingRecords().empty());
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
            host.Stop();
        }
    }
    hostlink::CapWalkLimits(0);
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
