// Values of host records that the design cannot hold: each ends the load with one
// message that names the object, the value and the limit, and none reaches a check of
// the program (the test main fails a test on any failed check it did not take).
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostValues.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "protocol/AttributeRecord.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using loadtest::LoadProgram;
using loadtest::Fixture;
using loadtest::LoadTestDesign;
using testsupport::HostDesign;
using testsupport::HostItem;
using testsupport::HostItemForm;
using testsupport::HostNet;
using testsupport::ScriptedMessageBox;
using testsupport::ZubScriptedAnswer;

// Coordinates run at 100000 units to the millimetre, so this limit appears in a message as
// 21474.83647mm.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// The pads of a component in the design's items.
HostItem& PadOf(HostDesign& design, const char* refDes, int index)
{
    // A component's pads are keys into the design's items, not the items themselves, so an edit
    // through this reference changes what the host serves. The component must exist in the
    // fixture; an index past its pads throws from at().
    return design.items[design.FindComponent(refDes)->pads.at(static_cast<std::size_t>(index))];
}

// Takes the first match in the order of the map. Items with a component set are passed over, so a
// free pad is found and not one that belongs to a part.
HostItem& FirstItemOn(HostDesign& design, std::int32_t layerId, HostItemForm form)
{
    for (auto& [serial, item] : design.items) {
        if (item.layerId == layerId && item.form == form && item.component == 0)
            return item;
    }
    // ADD_FAILURE marks the test failed but does not leave the function, so some item must still
    // be returned; the first one serves, which needs a design that is not empty.
    ADD_FAILURE() << "no such item on layer " << layerId;
    return design.items.begin()->second;
}

// Rewrites the record (the first parameter other than the status) of the first reply to
// the command that holds one.
struct ReplyPatch {
    // Null means that replies go out as they are; LoadEdited then installs no filter.
    const char* command = nullptr;
    // May change the bytes but must keep the record's length, since the length word in the reply
    // is not rewritten. It is not called when sizeWord is set, so it may be null there.
    std::function<void(std::string& record)> patch;
    // Rewrites the size word instead, when not negative.
    int sizeWord = -1;
};

// Whether the reply was patched: one without a record is left for the next.
bool PatchReply(const ReplyPatch& patch, std::string& reply, std::uint32_t& size)
{
    // The reply's bytes stay whole and only the size reported with them changes, so the load sees
    // a size word that disagrees with the data. This takes the first reply to the command, whether
    // or not it holds a record.
    if (patch.sizeWord >= 0) {
        size = static_cast<std::uint32_t>(patch.sizeWord);
        return true;
    }
    // Count, then id, length and bytes of each parameter; the record keeps its length.
    std::size_t at = 4;
    // The id and length words must fit before they are read; this also keeps the subtraction below
    // from going under zero.
    while (at + 8 <= reply.size()) {
        const std::int32_t id = platform::ReadLE32Signed(reply.data() + at);
        const std::uint32_t length = platform::ReadLE32(reply.data() + at + 4);
        // A length that runs past the reply ends the walk with nothing patched.
        if (length > reply.size() - at - 8)
            return false;
        // The status is skipped because a patch is meant for the data. With a status of 4 bytes at
        // offset 4, the next parameter starts at 4 + 8 + 4 = 16.
        if (id != ParamStatus) {
            std::string record = reply.substr(at + 8, length);
            patch.patch(record);
            reply.replace(at + 8, length, record);
            return true;
        }
        at += 8 + length;
    }
    // The caller keeps its flag unset on this answer and tries the next reply to the same command.
    return false;
}

// Writes four bytes, low byte first, at an offset that the caller must keep inside the record. A
// negative value goes out in two's complement.
void PutWord(std::string& record, std::size_t offset, std::int32_t value)
{
    platform::WriteLE32(record.data() + offset, static_cast<std::uint32_t>(value));
}

// Clearing the whole field first removes the old text and leaves NULs after a shorter new one, so
// "" makes the field empty. The text must not be longer than size.
void PutText(std::string& record, std::size_t offset, std::size_t size, const char* text)
{
    std::memset(record.data() + offset, 0, size);
    std::memcpy(record.data() + offset, text, std::strlen(text));
}

// Fills the name field of an attribute record to its end with no NUL.
void UnendedName(std::string& record)
{
    // The name's length word is left alone, which shows that a plausible length does not save a
    // name without a NUL.
    std::memset(record.data() + AttributeRecord::kOffsetName, 'N', AttributeRecord::kNameSize);
}

struct Case {
    const char* name;
    // May be null when the case alters a reply or injects a failure instead of editing the design.
    std::function<void(HostDesign&)> edit;
    ReplyPatch reply {};
    // "PCB" or "SCH"; LoadEdited picks the host's name from it as well as the topic of the load.
    const char* topic = "PCB";
    // A failure injected in place of the design's answer.
    const char* injectedCommand = nullptr;
};

// The load of the edited fixture from a host of its own; answers the boxes it showed.
std::vector<ScriptedMessageBox::Shown> LoadEdited(const Case& c)
{
    // Each case starts from a new fixture, so no edit carries over to the next.
    HostDesign design = Fixture();
    if (c.edit)
        c.edit(design);
    testsupport::ZubTestHost host(std::string(c.topic) == "PCB" ? "TIRVO PCB" : "Tirvo Schematic");
    host.ServeDesign(design);
    // Set once a reply has been patched, so that later replies to the same command go out
    // untouched.
    bool patched = false;
    if (c.reply.command != nullptr) {
        // The lambda refers to locals of this function and runs while the host answers, so the
        // host is stopped before the function returns.
        host.SetReplyFilter([&c, &patched](const char* command, const std::string&, std::string& reply,
                                           std::uint32_t& size) {
            if (!patched && std::strcmp(command, c.reply.command) == 0)
                patched = PatchReply(c.reply, reply, size);
        });
    }
    if (c.injectedCommand != nullptr) {
        // The command gets this status as its answer, which lets a case fail one step of a load
        // whose design is sound.
        ZubScriptedAnswer failure;
        failure.status = ZubServerError;
        host.Inject(c.injectedCommand, 0, failure);
    }
    EXPECT_TRUE(host.Start());
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    hostlink::SetHostTopic(c.topic);
    {
        LoadTestDesign loaded;
        // True means that the load ended without a design. The design it was filling must also not
        // count as modified afterwards.
        EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr));
        EXPECT_FALSE(loaded.IsModified());
    }
    // The host's design is closed while the host still runs, and the host is stopped after that.
    hostlink::CloseHostDesign();
    host.Stop();
    return boxes.Boxes();
}

// A refusal's message, and what its text names: the object, the value and the limit.
struct Refusal {
    Case load;
    // Looked for within the caption, so the words around the number are free to change.
    const char* messageId;
    // Each entry must occur somewhere in the text. An empty list, as for 21018 and 21019, leaves
    // the message number and the count of boxes as the checks.
    std::vector<std::string> named;
};

TEST(HostValues, AValueTheDesignCannotHoldEndsTheLoadWithOneMessage)
{
    alarm(300);
    LoadProgram program;
    // Most rows step just past one limit, so the message can be traced to a single value. Angles
    // are in tenths of a degree: 3601 is one step over a full turn. Lengths are in units of
    // 0.00001mm: a width of 100000001 reads 1000.00001mm, one unit over 1000.0mm, and a point at
    // 5080001 reads 50.80001mm against a workspace edge of 50.8mm.
    const Refusal cases[] = {
        // Pins and pads.
        {{"a pad number outside the pattern", [](HostDesign& d) { PadOf(d, "U1", 2).padNumber = 7; }},
         "21211", {"graphics Default of component U1", "pad number 7; QEN holds 1 to 3."}},
        {{"a pad number of 0", [](HostDesign& d) { PadOf(d, "U1", 0).padNumber = 0; }},
         "21211", {"graphics Default of component U1", "pad number 0; QEN holds 1 to 3."}},
        {{"an electrical type above 10", [](HostDesign& d) { PadOf(d, "U1", 1).electricalType = 11; }},
         "21211", {"pin 4 of component type LM324", "electrical type 11; QEN holds 0 to 10."}},
        {{"a negative electrical type", [](HostDesign& d) { PadOf(d, "U1", 1).electricalType = -1; }},
         "21211", {"pin 4 of component type LM324", "electrical type -1; QEN holds 0 to 10."}},
        {{"a part number below the shared part", [](HostDesign& d) { PadOf(d, "U1", 0).partNumber = -2; }},
         "21211", {"pin 1 of component type LM324", "part number -2; QEN holds -1 to"}},
        {{"a schematic pin of electrical type 11",
         [](HostDesign& d) { d.FindComponent("U1")->pins.at(0).electricalType = 11; }, {}, "SCH"},
         "21211", {"pin 1 of component type LM324", "electrical type 11"}},
        // Arcs.
        {{"an arc angle beyond a full turn",
         [](HostDesign& d) { d.FindComponent("U1")->graphics.at(0).items.at(1).startAngle = 3601; }},
         "21211", {"arc on layer 1 of graphics Default of component U1", "start angle 3601; QEN holds 0 to 3600."}},
        {{"a negative arc angle",
          [](HostDesign& d) { d.FindComponent("U1")->graphics.at(0).items.at(1).endAngle = -1; }},
         "21211", {"end angle -1; QEN holds 0 to 3600."}},
        {{"an arc wider than any width",
         [](HostDesign& d) { d.FindComponent("U1")->graphics.at(0).items.at(1).width = 100000001; }},
         "21211", {"width 1000.00001mm; QEN holds 0.0mm to 1000.0mm."}},
        {{"a board arc of radius 0 (no chord step)",
         [](HostDesign& d) {
             // No radius is set here and the message is expected to give it as 0.0mm. The angles 0
             // and 900 and the width 2540 are within their limits, so the radius is what ends the
             // load. The centre 1000000 reads as 10.0mm in the message.
             HostItem arc;
             arc.form = HostItemForm::Arc;
             arc.objectType = 7;
             arc.layerId = 3;
             arc.x1 = 1000000;
             arc.y1 = 1000000;
             arc.width = 2540;
             arc.startAngle = 0;
             arc.endAngle = 900;
             d.AddItem(arc);
         }},
         "21211", {"board outline arc about (10.0mm, 10.0mm)", "radius 0.0mm; QEN holds 0.00001mm to"}},
        // Names and ids.
        {{"two graphics of one name", [](HostDesign& d) { d.FindComponent("U1")->graphics.at(1).name = "Default"; }},
         "21209", {"graphics Default of component U1 twice"}},
        {{"a graphics item on an unknown layer",
         [](HostDesign& d) { d.FindComponent("U1")->graphics.at(0).items.at(0).layerId = 77; }},
         "21212", {"line of component U1 is on layer 77,"}},
        {{"a net class of id 0", [](HostDesign& d) { d.netClasses.begin()->second.id = 0; }},
         "21211", {"net class POWER has the id 0; QEN holds 1 to 32767."}},
        {{"a negative net-class id", [](HostDesign& d) { d.netClasses.begin()->second.id = -4; }},
         "21211", {"net class POWER has the id -4"}},
        {{"two net classes of one id",
         [](HostDesign& d) { std::next(d.netClasses.begin())->second.id = d.netClasses.begin()->second.id; }},
         "21222", {"net class SIGNAL has the id 1,"}},
        {{"two net classes of one name",
         [](HostDesign& d) { std::next(d.netClasses.begin())->second.name = d.netClasses.begin()->second.name; }},
         "21209", {"net class POWER twice"}},
        {{"a net already in another class",
         [](HostDesign& d) {
             // Takes the first net of the first class, GND of POWER, and lists it in the second
             // class, SIGNAL, as well. The message is expected from the second class, since GND
             // has its class by then.
             std::next(d.netClasses.begin())->second.nets.push_back(d.netClasses.begin()->second.nets.at(0));
         }},
         "21214", {"net GND in net class SIGNAL, but it is in net class POWER already"}},
        {{"a class member without a name", nullptr,
         {"ZUB_TGetFirstNetClassNet", [](std::string& r) { PutText(r, 4, 100, ""); }}},
         "21208", {"a member of net class POWER without a name"}},
        {{"a class pair with id 0", nullptr, {"ZUB_TGetFirstClassToClass", [](std::string& r) { PutWord(r, 0, 0); }}},
         "21215", {"class-to-class rule of POWER and SIGNAL names the net class POWER of id 0"}},
        {{"a class pair without a name", nullptr,
         {"ZUB_TGetFirstClassToClass", [](std::string& r) { PutText(r, 108, 100, ""); }}},
         "21208", {"class-to-class rule of the classes of ids 1 and 2 without a name"}},
        {{"a class pair naming an unknown class", nullptr,
         {"ZUB_TGetFirstClassToClass", [](std::string& r) { PutText(r, 8, 100, "NO SUCH CLASS"); }}},
         "21215", {"names the net class NO SUCH CLASS of id 1"}},
        {{"a class pair whose ids are other classes'", nullptr,
         {"ZUB_TGetFirstClassToClass", [](std::string& r) { PutWord(r, 0, platform::ReadLE32Signed(r.data() + 4)); }}},
         "21215", {"names the net class POWER of id 2"}},
        {{"a room member without a name", nullptr,
         {"ZUB_TGetFirstIncludedRoomComponent", [](std::string& r) { PutText(r, 4, 100, ""); }}},
         "21208", {"a component of room ANALOG without a name"}},
        // Attribute and rule records whose name has no end, one of each kind of owner.
        {{"a design attribute's name without an end", nullptr, {"ZUB_TGetFirstDesignAttribute", UnendedName}},
         "21228", {"the design's attribute NNNN", "within the 100 characters"}},
        {{"a layer attribute's name without an end", nullptr, {"ZUB_TGetFirstLayerAttribute", UnendedName}},
         "21228", {"attribute NNNN", "N of layer "}},
        {{"a net attribute's name without an end", nullptr, {"ZUB_TGetFirstNetAttribute", UnendedName}},
         "21228", {"attribute NNNN", "N of net "}},
        {{"a net rule's name without an end", nullptr, {"ZUB_TGetFirstNetLayerRule", UnendedName}},
         "21228", {"rule NNNN", "N of net ", " on layer "}},
        {{"a component attribute's name without an end", nullptr, {"ZUB_TGetFirstCompAttribute", UnendedName}},
         "21228", {"attribute NNNN", "N of component "}},
        {{"a net class attribute's name without an end", nullptr, {"ZUB_TGetFirstNetClassAttribute", UnendedName}},
         "21228", {"attribute NNNN", "N of net class POWER"}},
        {{"a net class rule's name without an end", nullptr, {"ZUB_TGetFirstNetClassLayerRule", UnendedName}},
         "21228", {"rule NNNN", "N of net class POWER on layer "}},
        {{"a class-to-class attribute's name without an end", nullptr,
          {"ZUB_TGetFirstClassToClassAttribute", UnendedName}},
         "21228", {"attribute NNNN", "N of the rule between net classes POWER and SIGNAL"}},
        {{"a class-to-class rule's name without an end", nullptr, {"ZUB_TGetFirstClassToClassLayerRule", UnendedName}},
         "21228", {"rule NNNN", "N between net classes POWER and SIGNAL on layer "}},
        {{"a room attribute's name without an end", nullptr, {"ZUB_TGetFirstRoomAttribute", UnendedName}},
         "21228", {"attribute NNNN", "N of room ANALOG"}},
        {{"a schematic design attribute's name without an end", nullptr,
          {"ZUB_TGetFirstDesignAttribute", UnendedName}, "SCH"},
         "21228", {"the design's attribute NNNN"}},
        {{"a schematic net attribute's name without an end", nullptr, {"ZUB_TGetFirstNetAttribute", UnendedName}, "SCH"},
         "21228", {"N of net "}},
        {{"a schematic component attribute's name without an end", nullptr,
          {"ZUB_TGetFirstCompAttribute", UnendedName}, "SCH"},
         "21228", {"N of component "}},
        {{"a schematic net class attribute's name without an end", nullptr,
          {"ZUB_TGetFirstNetClassAttribute", UnendedName}, "SCH"},
         "21228", {"N of net class POWER"}},
        {{"a schematic net of a net's id",
         [](HostDesign& d) { std::next(d.nets.begin())->second.id = d.nets.begin()->second.id; }, {}, "SCH"},
         "21222", {"net VCC has the id"}},
        // Partial or odd loads.
        {{"a design without Clearance",
         [](HostDesign& d) {
             for (auto it = d.attributes.begin(); it != d.attributes.end(); ++it) {
                 if (it->name == "Clearance") {
                     // Erasing invalidates the iterator that the loop would step next, so the
                     // break has to follow at once.
                     d.attributes.erase(it);
                     break;
                 }
             }
         }},
         "21216", {"no clearance rule"}},
        {{"a failed first graphic", nullptr, {}, "PCB", "ZUB_TGetFirstCompGraphic"},
         "21018", {}},
        {{"a pad style the design cannot take (a name taken)",
         [](HostDesign& d) { d.padStyles.at(2).name = d.padStyles.at(1).name; }},
         "21213", {"pad style 1"}},
        {{"a grid index beyond the grids", [](HostDesign& d) { d.info.primaryGrid = 40; }},
         "21217", {"primary grid is number 40"}},
        {{"a reply whose size word is 2", nullptr, {"ZUB_TGetFirstNetClass", nullptr, 2}},
         "21019", {}},
        // Coordinates and sizes.
        {{"a pad near the 32-bit limit", [](HostDesign& d) { PadOf(d, "U1", 0).x1 = kMaxInt - 100; }},
         "21210", {"pad 1 of graphics Default of component U1 lies at (21474.83547mm,", "to (50.8mm, 38.1mm)"}},
        {{"a pad of a graphics near the 32-bit limit",
         [](HostDesign& d) { d.FindComponent("U1")->graphics.at(1).pads.at(0).y1 = kMinInt + 3; }},
         "21210", {"pad 1 of graphics Rotated of component U1"}},
        {{"a component outside the workspace", [](HostDesign& d) { d.FindComponent("U2")->x = -5; }},
         "21210", {"component U2 lies at (-0.00005mm,"}},
        {{"a free pad outside the workspace",
         [](HostDesign& d) { FirstItemOn(d, 1, HostItemForm::Pad).x1 = kMinInt; }},
         "21210", {"free pad of pad style"}},
        {{"a keepout point outside the workspace",
         [](HostDesign& d) { FirstItemOn(d, 1, HostItemForm::Poly).points.at(0).x = 5080001; }},
         "21210", {"keepout 20 lies at (50.80001mm, 2.54mm)"}},
        {{"an outline line at the limit", [](HostDesign& d) { FirstItemOn(d, 3, HostItemForm::Line).x2 = kMaxInt; }},
         "21210", {"board outline line from (1.27mm, 1.27mm) to (21474.83647mm, 1.27mm)"}},
        {{"a room corner outside the workspace", [](HostDesign& d) { d.rooms.begin()->second.y2 = kMaxInt; }},
         "21210", {"room ANALOG lies at"}},
        {{"a workspace of width 0", [](HostDesign& d) { d.info.width = 0; }},
         "21206", {"workspace is 0 by 3810000 units", "1 to 536870912"}},
        {{"a workspace beyond the largest", [](HostDesign& d) { d.info.height = hostlink::kMaxHostExtent + 1; }},
         "21206", {"by 536870913 units"}},
        {{"a pad shape of negative width", [](HostDesign& d) { d.padStyles.at(1).shapes.at(1).width = -152400; }},
         "21211", {"pad shape on layer 1 of pad style 1 has the size -1.524mm"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.load.name);
        const auto boxes = LoadEdited(c.load);
        // Exactly one box: none would mean a silent end, and two a second message for the same
        // cause. The assert also guards the use of boxes[0] below.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].request.caption.find(c.messageId), std::string::npos) << boxes[0].request.caption;
        for (const std::string& named : c.named)
            EXPECT_NE(boxes[0].request.text.find(named), std::string::npos) << boxes[0].request.text;
    }
    // The topic outlives a single load, so it is cleared for whichever test runs next in the
    // process.
    hostlink::SetHostTopic("");
    alarm(0);
}

// A host id above the design's 16-bit ids ends the load with the message that names the
// object and its id, whichever walk reads it first: the schematic's nets, a net that only
// its class names, a net class (a net of a pad is in LoadDriverTest).
TEST(HostValues, AnIdAboveTheDesignsIdsEndsTheLoadNamingTheObject)
{
    alarm(120);
    LoadProgram program;
    struct IdCase {
        Case load;
        const char* messageId;
        const char* named;
    };
    // 70001 is above 65535, the largest value of 16 bits. Cut to 16 bits it would be 70001 - 65536
    // = 4465, a number that looks like an ordinary id, so the load has to stop before it narrows
    // the value. Nets are refused under 21028 and net classes under 21029.
    const IdCase cases[] = {
        {{"a schematic net", [](HostDesign& d) { d.nets.begin()->second.id = 70001; }, {}, "SCH"}, "21028", "GND"},
        {{"a net only its class names",
          [](HostDesign& d) {
              // No pad or pin is given this net, so the walk over the class's members is where the
              // load first meets its id.
              HostNet spare;
              spare.id = 70001;
              spare.name = "SPARE";
              d.netClasses.begin()->second.nets.push_back(d.AddNet(spare));
          }},
         "21028", "SPARE"},
        {{"a net class", [](HostDesign& d) { d.netClasses.begin()->second.id = 70001; }}, "21029", "POWER"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.load.name);
        const auto boxes = LoadEdited(c.load);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].request.caption.find(c.messageId), std::string::npos) << boxes[0].request.caption;
        // The text must hold both the object's name and the id as the host gave it, not a narrowed
        // one.
        for (const char* named : {c.named, "70001"})
            EXPECT_NE(boxes[0].request.text.find(named), std::string::npos) << boxes[0].request.text;
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// The values at the edges of what the design holds still load.
TEST(HostValues, ValuesAtTheEdgesLoad)
{
    alarm(120);
    LoadProgram program;
    HostDesign design = Fixture();
    // The top of the range 0 to 10; the refusal cases show that 11 is turned away.
    PadOf(design, "U1", 1).electricalType = 10;
    // The lowest part number held, that of the shared part; -2 is refused.
    PadOf(design, "U1", 0).partNumber = -1;
    // A full turn is still a valid end angle; the limit is 3600 itself, and 3601 is beyond it.
    design.FindComponent("U1")->graphics.at(0).items.at(1).endAngle = 3600;
    // Puts the component on the workspace's far edge, which shows that the edge counts as inside.
    design.FindComponent("U2")->y = design.info.height;
    testsupport::ZubTestHost host;
    host.ServeDesign(design);
    ASSERT_TRUE(host.Start());
    hostlink::SetHostTopic("PCB");
    {
        LoadTestDesign loaded;
        // False is the answer of a load that went through, the opposite of what LoadEdited
        // expects.
        EXPECT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        // Shows that the part on the edge was placed and not left out without a word.
        EXPECT_NE(loaded.nets->FindPlacedObject("U2"), nullptr);
    }
    hostlink::CloseHostDesign();
    host.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

// The texts of an attribute record as the load reads them and a write compares them, from
// the record's wire bytes: a text ends at the length word the host gives it, or at a NUL
// before that; a length word the field cannot hold (below 0, or the field's size or more)
// bounds nothing, and the text then ends at its NUL or has no end. The name ends at its NUL
// alone.
TEST(HostValues, AnAttributeTextEndsAtItsLengthWordOrANulBeforeIt)
{
    struct Row {
        const char* name;
        // The field's offset and size, and the offset of its length word.
        int offset;
        // A length word is usable from 0 to one less than this. For a value that is 0 to 255,
        // which leaves room for the NUL.
        int size;
        int lengthOffset;
        // A std::string, because some rows need a NUL in the middle or a field filled to its last
        // byte. The rows give a count wherever a NUL is inside; without it the literal would stop
        // there.
        std::string bytes;
        // Written to the wire as it stands, even where the field could not hold so many
        // characters.
        std::int32_t length;
        int fieldId;
        // The text read; empty with `unended`.
        std::string text;
        bool unended;
    };
    using R = AttributeRecord;
    // Traces of the rule: "10mil" with length 3 reads "10m", and with length 256 the word is
    // ignored and the NUL ends it at "10mil". 256 characters with length 255 read as 255 of them;
    // with length 256 neither the word nor a NUL ends the text. A length of 0 is usable and gives
    // an empty text even over a full field. The name row reads "Width" in spite of its length 3,
    // because a name takes no notice of that word.
    const Row rows[] = {
        {"a value and its length", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength, std::string("10mil\0old", 9),
         5, hostlink::kFieldValue, "10mil", false},
        {"a value longer than its length", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength, "10mil", 3,
         hostlink::kFieldValue, "10m", false},
        {"a value of length 0", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength, "10mil", 0,
         hostlink::kFieldValue, "", false},
        {"a value whose length runs past its NUL", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength,
         std::string("10mil\0old", 9), 9, hostlink::kFieldValue, "10mil", false},
        {"a value of a negative length", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength, "10mil", -1,
         hostlink::kFieldValue, "10mil", false},
        {"a value of the field's length", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength, "10mil", 256,
         hostlink::kFieldValue, "10mil", false},
        {"a full value its length ends", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength, std::string(256, 'V'),
         255, hostlink::kFieldValue, std::string(255, 'V'), false},
        {"a full value of the field's length", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength,
         std::string(256, 'V'), 256, hostlink::kFieldValue, "", true},
        {"a full value of a negative length", R::kOffsetValue, R::kValueSize, R::kOffsetValueLength,
         std::string(256, 'V'), -7, hostlink::kFieldValue, "", true},
        {"a formula of length 0 over a text", R::kOffsetFormula, R::kFormulaSize, R::kOffsetFormulaLength, "2*x", 0,
         hostlink::kFieldFormula, "", false},
        {"a full formula of its whole length", R::kOffsetFormula, R::kFormulaSize, R::kOffsetFormulaLength,
         std::string(512, 'F'), 600, hostlink::kFieldFormula, "", true},
        {"a full formula of length 0", R::kOffsetFormula, R::kFormulaSize, R::kOffsetFormulaLength,
         std::string(512, 'F'), 0, hostlink::kFieldFormula, "", false},
        {"an auxiliary text longer than its length", R::kOffsetAuxiliary, R::kAuxiliarySize,
         R::kOffsetAuxiliaryLength, std::string("ab\0cd", 5), 5, hostlink::kFieldAuxiliary, "ab", false},
        {"a name longer than its length", R::kOffsetName, R::kNameSize, R::kOffsetNameLength, "Width", 3,
         hostlink::kFieldName, "Width", false},
        {"a full name with a length", R::kOffsetName, R::kNameSize, R::kOffsetNameLength, std::string(100, 'N'), 4,
         hostlink::kFieldName, "", true},
    };
    for (const Row& row : rows) {
        // Zeroed, so each text that a row does not set is empty and has its end.
        unsigned char wire[AttributeRecord::kSize] {};
        // A name and a value that both end properly, so that an unended field can only be the one
        // the row writes.
        std::memcpy(wire + AttributeRecord::kOffsetName, "Tail", 4);
        std::memcpy(wire + AttributeRecord::kOffsetValue, "1", 1);
        platform::WriteLE32(wire + AttributeRecord::kOffsetNameLength, 4);
        platform::WriteLE32(wire + AttributeRecord::kOffsetValueLength, 1);
        // Clears the row's whole field, since it may be the name or value just written. The zeros
        // left after shorter bytes are the NUL that ends them; a row that fills the field leaves
        // none.
        std::memset(wire + row.offset, 0, static_cast<std::size_t>(row.size));
        std::memcpy(wire + row.offset, row.bytes.data(), row.bytes.size());
        // Comes after the lengths 4 and 1 above, so in a name or value row this word replaces
        // them.
        platform::WriteLE32(wire + row.lengthOffset, static_cast<std::uint32_t>(row.length));
        AttributeRecord record;
        ASSERT_TRUE(record.Decode(wire, AttributeRecord::kSize));
        const std::optional<hostlink::UnendedField> unended = hostlink::FindUnendedField(record);
        EXPECT_EQ(unended.has_value(), row.unended) << row.name;
        if (row.unended) {
            // The EXPECT before this does not stop the test, so an assert is needed before the
            // optional is read.
            ASSERT_TRUE(unended.has_value()) << row.name;
            EXPECT_EQ(unended->fieldId, row.fieldId) << row.name;
            EXPECT_EQ(unended->fieldSize, static_cast<std::size_t>(row.size)) << row.name;
            // A field without an end has no text to compare, so the row is done once its id and
            // size match.
            continue;
        }
        EXPECT_EQ(hostlink::RecordText(record, row.fieldId), row.text) << row.name;
    }
}

}  // namespace
