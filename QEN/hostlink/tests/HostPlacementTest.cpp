// A component's placement as the host holds it: a rotation from -3600 to 3600, flip and
// fixed states and an orientation-graphics field with bits QEN does not keep. Each loads
// (its graphics turned back within one turn), an untouched write asks nothing and sends
// nothing, and a change QEN makes reaches the host with the host's other bits kept.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostPlacement.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "protocol/ComponentRecords.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ZubParameterId.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::Fixture;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::HostDesign;
using testsupport::ScriptedMessageBox;

// The commands a host received that change a component or its attributes (the rest of
// the host's design is the dump's to check), and the component records of its modifies,
// kept as they arrive on the host's thread.
class ChangeLog {
public:
    // The filter set here keeps a pointer to this object and runs on the host's thread, so the log
    // has to exist for as long as the host answers commands. It must also be constructed before
    // Start, as both tests do, or the first commands would go uncounted.
    explicit ChangeLog(testsupport::ZubTestHost& host)
    {
        // The reply and its size arrive by reference but stay unnamed, so the load and the write
        // get the host's answer unaltered.
        host.SetReplyFilter([this](const char* command, const std::string& request, std::string&, std::uint32_t&) {
            const std::string name = command;
            if (!IsChange(name))
                return;
            std::lock_guard<std::mutex> hold(lock);
            changes.push_back(name);
            ParameterBlock block;
            ComponentRecord record;
            // A modify whose block cannot be read, or that holds no component parameter, still
            // counts in changes; it just adds no record to modifies.
            if (name == "ZUB_TModifyComponent" &&
                block.Deserialize(request.data(), static_cast<int>(request.size())) &&
                block.GetItem(ParamComponent, &record, sizeof record) == 0)
                modifies.push_back(record);
        });
    }
    // Returns a copy made under the lock, so a test can compare it without sharing the vector with
    // the host's thread.
    std::vector<std::string> Changes()
    {
        std::lock_guard<std::mutex> hold(lock);
        return changes;
    }
    std::vector<ComponentRecord> Modifies()
    {
        std::lock_guard<std::mutex> hold(lock);
        return modifies;
    }

private:
    // A command counts when it has "Comp" anywhere in it and starts with one of the listed verbs.
    // ZUB_TRotateComponent does; ZUB_TGetFirstCompAttribute has "Comp" but starts as a read and is
    // passed over. A changing command with a new verb goes unseen until the verb is listed here.
    static bool IsChange(const std::string& command)
    {
        if (command.find("Comp") == std::string::npos)
            return false;
        for (const char* verb : {"ZUB_TModify", "ZUB_TRotate", "ZUB_TFlip", "ZUB_TPlace", "ZUB_TDelete", "ZUB_TAdd",
                                 "ZUB_TCreate", "ZUB_TRemove", "ZUB_TSet"}) {
            // A backward search from position 0 can match only at the start, which makes this a
            // prefix test.
            if (command.rfind(verb, 0) == 0)
                return true;
        }
        return false;
    }

    std::mutex lock;
    std::vector<std::string> changes;
    std::vector<ComponentRecord> modifies;
};

void AddReferenceLayer(HostDesign& d, const char* layer)
{
    d.AddAttribute(d.attributes, {0, "Reference Layer", layer, "", "", 0});
}

CompInstance* Placed(LoadTestDesign& design, const char* refDes)
{
    // The cast gives null both when nothing is found and when the object found is not a
    // CompInstance, so callers assert on the result before they use it.
    return dynamic_cast<CompInstance*>(design.nets->FindPlacedObject(refDes));
}

struct Case {
    const char* name;
    // Alters the fixture before the host serves it, so the load meets the value as the host's own.
    std::function<void(HostDesign&)> edit;
    const char* refDes;
    // The rotation QEN holds of the component.
    std::int32_t rotation;
    // Its orientation-graphics flag in QEN.
    std::uint8_t orientationGraphics;
};

// The host's forms of a placement: rotations anywhere the host allows (arcs in the
// graphics turned back by them), flip and fixed states and orientation-graphics fields
// of bits beyond what QEN keeps.
const std::vector<Case>& Cases()
{
    // The expected rotations are the host's brought into 0 to 3599: -2700 + 3600 = 900, and both
    // -3600 and 3600 give 0. The expected flag is the low byte of the host's field: 0x101 gives 1
    // and 0xFFFF gives 255. The flip and fixed rows have no expected value for those fields; what
    // they prove is that the untouched write finds no difference in them.
    static const std::vector<Case> cases = {
        {"a quarter turn back, arcs on the reference layer",
         [](HostDesign& d) {
             // -900 + 3600 = 2700, the rotation this row expects of the instance.
             d.FindComponent("U1")->rotation = -900;
             AddReferenceLayer(d, "Top");
         },
         "U1", 2700, 1},
        {"a full turn back", [](HostDesign& d) { d.FindComponent("U1")->rotation = -3600; }, "U1", 0, 1},
        {"a full turn", [](HostDesign& d) { d.FindComponent("U1")->rotation = 3600; }, "U1", 0, 1},
        {"a tenth of a degree back, arcs on the reference layer",
         [](HostDesign& d) {
             // The smallest step below zero: -1 + 3600 = 3599, the top of the range QEN holds.
             d.FindComponent("U1")->rotation = -1;
             AddReferenceLayer(d, "Top");
         },
         "U1", 3599, 1},
        {"three quarters back on the bottom side",
         [](HostDesign& d) { d.FindComponent("R1")->rotation = -2700; }, "R1", 900, 0},
        {"orientation bits above the low byte",
         [](HostDesign& d) { d.FindComponent("U1")->orientationGraphics = 0x101; }, "U1", 0, 1},
        {"an orientation field of all 16 bits",
         [](HostDesign& d) { d.FindComponent("U1")->orientationGraphics = 0xFFFF; }, "U1", 0, 255},
        {"an orientation byte of 200",
         [](HostDesign& d) { d.FindComponent("U1")->orientationGraphics = 200; }, "U1", 0, 200},
        {"a flip of -1", [](HostDesign& d) { d.FindComponent("R1")->flipped = -1; }, "R1", 2700, 0},
        {"fixed bits above the low byte", [](HostDesign& d) { d.FindComponent("U2")->fixed = 0x101; }, "U2", 900, 0},
    };
    return cases;
}

TEST(HostPlacementTable, EachFormOfTheHostsPlacementLoadsAndAnUntouchedWriteSendsNothing)
{
    // If the load or the host's thread hangs, the alarm's signal ends the process after 300
    // seconds; the alarm(0) at the end cancels it.
    alarm(300);
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        HostDesign original = Fixture();
        c.edit(original);
        testsupport::ZubTestHost host;
        host.ServeDesign(original);
        ChangeLog log(host);
        ASSERT_TRUE(host.Start());
        // Taken before the load and compared again once the design is closed, so a change made by
        // a command that IsChange does not count still shows.
        const std::string before = host.DumpDesign();
        {
            LoadTestDesign design;
            ScriptedMessageBox boxes;
            loadtest::AnsweredQuestion question(true);
            // False means the design loaded; a load that ends early answers true.
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            CompInstance* instance = Placed(design, c.refDes);
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->rotation, c.rotation);
            EXPECT_EQ(instance->useOrientationGraphics, c.orientationGraphics);
            // Nothing in the design was touched since the load, so a difference found here could
            // only come from how the host's form of the placement was read.
            EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_TRUE(question.asked.empty());
        }
        hostlink::CloseHostDesign();
        EXPECT_EQ(log.Changes(), std::vector<std::string>());
        EXPECT_EQ(host.DumpDesign(), before);
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// A change QEN makes goes as the change: a move keeps the host's orientation bits, a turn
// from a negative rotation turns by the difference, and the flag QEN changes replaces the
// host's low byte alone.
TEST(HostPlacementTable, AChangeQenMakesKeepsTheHostsOtherBits)
{
    struct Change {
        const char* name;
        std::function<void(HostDesign&)> edit;
        const char* refDes;
        // Applied to the loaded instance between the load and the write, in the place of a user's
        // edit.
        std::function<void(CompInstance&)> change;
        // The orientation field each modify of the component carries.
        std::int32_t sentOrientation;
        // What the host then holds.
        std::int32_t rotation;
        // The test host ends up with the low byte of the field it was sent: 0x101 leaves 1 and
        // 0x300 leaves 0. That is why this differs from sentOrientation in some rows.
        std::int32_t orientationGraphics;
        // Compared as a whole vector, so order and number count: a turn must send the rotate first
        // and then one modify.
        std::vector<std::string> changes;
    };
    // Sent fields worked out: a move leaves the flag at 1, so 0x101 goes back as 0x101; clearing
    // the flag under 0x301 empties the low byte and sends 0x300. In the last row 3600 loads as 0,
    // so a turn to 1800 is a half turn and the host must end at 1800.
    const Change changes[] = {
        {"a move of a component with orientation bits 0x101",
         [](HostDesign& d) { d.FindComponent("U1")->orientationGraphics = 0x101; }, "U1",
         [](CompInstance& i) { i.location.x += 25400; }, 0x101, 0, 1, {"ZUB_TModifyComponent"}},
        {"a move of a component with the orientation byte 200",
         [](HostDesign& d) { d.FindComponent("U1")->orientationGraphics = 200; }, "U1",
         [](CompInstance& i) { i.location.x += 25400; }, 200, 0, 200, {"ZUB_TModifyComponent"}},
        {"the orientation flag cleared under bits above the low byte",
         [](HostDesign& d) { d.FindComponent("U1")->orientationGraphics = 0x301; }, "U1",
         [](CompInstance& i) { i.useOrientationGraphics = 0; }, 0x300, 0, 0, {"ZUB_TModifyComponent"}},
        {"a turn to 0 from -900",
         [](HostDesign& d) {
             // This loads as 2700, so setting the instance to 0 is a turn of 900 more. Added to
             // the host's own -900 it ends at exactly 0, which the check of the host's component
             // asks for.
             d.FindComponent("U1")->rotation = -900;
             AddReferenceLayer(d, "Top");
         },
         "U1", [](CompInstance& i) { i.rotation = 0; }, 1, 0, 1, {"ZUB_TRotateComponent", "ZUB_TModifyComponent"}},
        {"a turn to 1800 from 3600", [](HostDesign& d) { d.FindComponent("U2")->rotation = 3600; }, "U2",
         [](CompInstance& i) { i.rotation = 1800; }, 0, 1800, 0, {"ZUB_TRotateComponent", "ZUB_TModifyComponent"}},
    };
    alarm(300);
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        HostDesign original = Fixture();
        c.edit(original);
        testsupport::ZubTestHost host;
        host.ServeDesign(original);
        ChangeLog log(host);
        ASSERT_TRUE(host.Start());
        {
            LoadTestDesign design;
            ScriptedMessageBox boxes;
            loadtest::AnsweredQuestion question(true);
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            CompInstance* instance = Placed(design, c.refDes);
            ASSERT_NE(instance, nullptr);
            c.change(*instance);
            EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_TRUE(question.asked.empty());
        }
        hostlink::CloseHostDesign();
        EXPECT_EQ(log.Changes(), c.changes);
        for (const ComponentRecord& sent : log.Modifies())
            EXPECT_EQ(sent.orientationGraphics, c.sentOrientation);
        // ASSERT_NE returns from the lambda alone, which is enough to keep the lines after it from
        // using a null component.
        host.InspectDesign([&](HostDesign& d) {
            const testsupport::HostComponent* component = d.FindComponent(c.refDes);
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->rotation, c.rotation);
            EXPECT_EQ(component->orientationGraphics, c.orientationGraphics);
        });
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// The one comparison of a host's placement with QEN's: each field of the host's record as
// the load reads it.
TEST(HostPlacement, TheHostsFieldsCompareAsTheLoadReadsThem)
{
    // Results lie in 0 to 3599. The C++ remainder keeps the sign of a negative number (-900 % 3600
    // is -900), so a bare remainder would not give 2700. 7201 is two full turns and 1.
    EXPECT_EQ(hostlink::NormalisedTurn(-900), 2700);
    EXPECT_EQ(hostlink::NormalisedTurn(3600), 0);
    EXPECT_EQ(hostlink::NormalisedTurn(-3600), 0);
    EXPECT_EQ(hostlink::NormalisedTurn(-1), 3599);
    EXPECT_EQ(hostlink::NormalisedTurn(7201), 1);
    // The low byte of the host's field gives way to QEN's flag and the bits above it stay: 0x101
    // with flag 0 is 0x100.
    EXPECT_EQ(hostlink::OrientationGraphicsToSend(0x101, 0), 0x100);
    // -56 is 0xC8 as a byte. Only that byte may go in; the ones that sign extension puts above it
    // would otherwise overwrite the host's 0x100.
    EXPECT_EQ(hostlink::OrientationGraphicsToSend(0x1FF, -56), 0x1C8) << "QEN's flag is sign-extended";
    // -1 has every bit set; with the low byte replaced by 1 it is 0xFFFFFF01, which is -255.
    EXPECT_EQ(hostlink::OrientationGraphicsToSend(-1, 1), -255);

    struct FieldCase {
        const char* name;
        std::function<void(ComponentRecord&)> host;
        bool differs;
    };
    // Rows that must not differ carry the same value in another form: 900 + 3600 is the same
    // direction, 0x7701 has the low byte 1, 0x200 has the low byte 0, and a flip of 3 is nonzero
    // like 1. Rows that must differ change what is read: 0x100 has the low byte 0 where the form
    // has 1.
    const FieldCase cases[] = {
        {"a rotation a full turn on", [](ComponentRecord& r) { r.rotation = 900 + 3600; }, false},
        {"a rotation a full turn back", [](ComponentRecord& r) { r.rotation = 900 - 3600; }, false},
        {"another rotation", [](ComponentRecord& r) { r.rotation = 1800; }, true},
        {"orientation bits above the byte", [](ComponentRecord& r) { r.orientationGraphics = 0x7701; }, false},
        {"another orientation flag", [](ComponentRecord& r) { r.orientationGraphics = 0x100; }, true},
        {"a flip of 3, read as the bottom side", [](ComponentRecord& r) { r.flipped = 3; }, false},
        {"a flip of 0", [](ComponentRecord& r) { r.flipped = 0; }, true},
        {"fixed bits above the byte", [](ComponentRecord& r) { r.fixed = 0x200; }, false},
        {"a fixed byte of 255, mixed", [](ComponentRecord& r) { r.fixed = 255; }, true},
        {"another location", [](ComponentRecord& r) { r.y += 1; }, true},
        {"another graphics", [](ComponentRecord& r) { loadtest::SetText(r.graphicsName, "Rotated"); }, true},
    };
    ComponentRecord form;
    form.x = 1000;
    form.y = 2000;
    form.rotation = 900;
    form.flipped = 1;
    form.fixed = 0;
    form.orientationGraphics = 1;
    loadtest::SetText(form.graphicsName, "Default");
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so that a difference can come from that row's field alone.
        ComponentRecord host = form;
        c.host(host);
        EXPECT_EQ(hostlink::ComparePlacement(host, form).Any(), c.differs);
    }
}

}  // namespace
