// A change of the group writers (net classes and their members, class-to-class rules,
// rooms' components) that the host refuses ends the write with the step's message, which
// names the change and the host's status.
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "protocol/ZubStatus.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using loadtest::Fixture;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::ScriptedMessageBox;
using testsupport::ZubScriptedAnswer;

// The name must belong to a net of the design, since the result of the lookup is dereferenced
// without a test for null.
Net& NetNamed(LoadTestDesign& design, const char* name)
{
    return *static_cast<Net*>(design.nets->FindByName(name));
}

// Membership is held on both sides, in the class's list of nets and as a class id in the net, so
// both are changed together; id 0 stands for no class here.
void LeaveClass(LoadTestDesign& design, const char* net, const char* className)
{
    design.GetNetClassMgr()->FindByName(className)->RemoveNet(&NetNamed(design, net));
    NetNamed(design, net).SetNetClassId(0);
}

// A net class new in QEN.
void AddClass(LoadTestDesign& design, const char* name)
{
    // The manager takes the class over through release(). A failed ASSERT_TRUE leaves only this
    // helper, so the calling edit would run on without the class.
    NetClassMgr& classes = *design.GetNetClassMgr();
    auto netClass = std::make_unique<NetClass>(classes.GetFreeId());
    netClass->SetName(name);
    ASSERT_TRUE(classes.Add(netClass.release()));
}

// The loaded design must hold a room called ANALOG, because the reference is formed without a test
// for null.
Room& Analog(LoadTestDesign& design)
{
    return *design.rooms->FindRoomByName(AString("ANALOG"));
}

// Each case loads the served design, makes one edit and writes it back to a host scripted to
// refuse a single command. The other commands the edit causes are left unscripted, so the message
// has to name the change that was refused and not merely the first one sent.
TEST(MergeGroups, AChangeTheHostRefusesIsNamedWithTheHostsStatus)
{
    // The step is the message number looked for in the box's caption. The named text ends with a
    // space because the status part is joined straight onto it.
    struct Case {
        const char* name;
        const char* command;
        std::function<void(LoadTestDesign&)> edit;
        const char* step;
        const char* named;
    };
    // Joined to a case's text this gives, for example, "The host refused to create the net class
    // FAST (status 32004: The host editor refused the request.)."
    const char* refused = "(status 32004: The host editor refused the request.).";
    const Case cases[] = {
        {"a member not deleted", "ZUB_TDeleteNetClassNet", [](LoadTestDesign& d) { LeaveClass(d, "SIG2", "SIGNAL"); },
         "5517", "The host refused to delete the net SIG2 from the net class SIGNAL "},
        {"a member not added", "ZUB_TAddNetClassNet",
         [](LoadTestDesign& d) {
             // Moving SIG2 takes a removal from SIGNAL as well as an addition to POWER; only the
             // addition is scripted to fail, so POWER is the class named.
             LeaveClass(d, "SIG2", "SIGNAL");
             d.GetNetClassMgr()->FindByName("POWER")->AddNet(&NetNamed(d, "SIG2"));
         },
         "5517", "The host refused to add the net SIG2 to the net class POWER "},
        {"a class not deleted", "ZUB_TDeleteNetClass",
         [](LoadTestDesign& d) {
             // The class gives up its nets and its rule with POWER before it is deleted, yet the
             // refusal expected is that of the class itself.
             NetClassMgr& classes = *d.GetNetClassMgr();
             LeaveClass(d, "SIG1", "SIGNAL");
             LeaveClass(d, "SIG2", "SIGNAL");
             ASSERT_TRUE(classes.DeleteClassToClass(classes.FindByName("POWER"), classes.FindByName("SIGNAL")));
             ASSERT_TRUE(classes.DeleteByName("SIGNAL"));
         },
         "5517", "The host refused to delete the net class SIGNAL "},
        {"a class not created", "ZUB_TCreateNetClass", [](LoadTestDesign& d) { AddClass(d, "FAST"); }, "5517",
         "The host refused to create the net class FAST "},
        {"a pair not deleted", "ZUB_TDeleteClassToClass",
         [](LoadTestDesign& d) {
             NetClassMgr& classes = *d.GetNetClassMgr();
             ASSERT_TRUE(classes.DeleteClassToClass(classes.FindByName("POWER"), classes.FindByName("SIGNAL")));
         },
         "5518", "The host refused to delete the class-to-class rule of POWER and SIGNAL "},
        {"a pair not created", "ZUB_TCreateClassToClass",
         [](LoadTestDesign& d) {
             // The pair is entered as FAST and POWER but the expected text says POWER and FAST, so
             // the message does not follow the order of the arguments.
             NetClassMgr& classes = *d.GetNetClassMgr();
             AddClass(d, "FAST");
             ASSERT_TRUE(classes.AddClassToClass(classes.FindByName("FAST"), classes.FindByName("POWER"), nullptr,
                                                 nullptr));
         },
         "5518", "The host refused to create the class-to-class rule of POWER and FAST "},
        {"a component not taken out of a room", "ZUB_TDeleteIncludedRoomComponent",
         [](LoadTestDesign& d) { Analog(d).RemoveComponent(AString("C1")); }, "5519",
         "The host refused to take the component C1 out of the room ANALOG "},
        {"a component not put in a room", "ZUB_TAddIncludedRoomComponent",
         [](LoadTestDesign& d) { Analog(d).AddComponent(AString("R1")); }, "5519",
         "The host refused to put the component R1 in the room ANALOG "},
    };
    // One limit of 300 seconds covers all the cases together: if a host conversation hangs, the
    // alarm signal ends the process instead of leaving the run stuck.
    alarm(300);
    LoadProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case keeps one case's script and changes out of the next.
        testsupport::ZubTestHost host;
        host.ServeDesign(Fixture());
        host.Script(c.command, ZubScriptedAnswer::WithStatus(ZubServerError));
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic("PCB");
        ScriptedMessageBox boxes;
        // The step's failure, then the question whether to connect again and write once
        // more, declined.
        boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Cancel);
        {
            // The design lives only in this block, so it is destroyed before the host design is
            // closed.
            LoadTestDesign design;
            // False means the load succeeded. The edit must come after it, as it looks up nets,
            // classes and rooms by name.
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            c.edit(design);
            EXPECT_NE(hostlink::UpdateHostDesign(design), 0);
        }
        hostlink::CloseHostDesign();
        host.Stop();
        // This must hold before the first box is read by index.
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        const platform::MessageBoxRequest& box = boxes.Boxes()[0].request;
        EXPECT_NE(box.caption.find(c.step), std::string::npos) << box.caption;
        EXPECT_NE(box.text.find(std::string(c.named) + refused), std::string::npos) << box.text;
        // A refusal by the host is an ordinary outcome, so a check that failed on the way counts
        // as an error of the case.
        for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
            ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
    }
    hostlink::SetHostTopic("");
    // Cancels the pending alarm, which would otherwise strike during a later test.
    alarm(0);
}

// A status the table has no text of its own for is named by its number alone, and a
// step that fails without a refused change keeps its own message alone.
TEST(MergeGroups, AStatusWithoutATextOfItsOwnIsNamedByItsNumber)
{
    LoadProgram program;
    LoadTestDesign design;
    hostlink::WriteSession write(design);
    // No host is needed here, as the refusal is noted directly. Deleting a class concerns one
    // object, so the second name stays empty.
    write.NoteRefusal(hostlink::kWriteRefusedClassDelete, "SIGNAL", {}, ZubDeleteError);
    const hostlink::HostFailure failure = hostlink::WriteStepFailure(5517, write.TakeRefusal());
    EXPECT_EQ(failure.messageId, 5517);
    // The step's own message comes first, then a blank line, then the refusal. Status 32013
    // appears without the colon and text that 32004 has in the test above.
    EXPECT_NE(failure.text.find("The net classes could not be written to the host.\n\n"
                                "The host refused to delete the net class SIGNAL (status 32013). "),
              std::string::npos)
        << failure.text;
    // The refusal was already taken for the failure above, so this take finds nothing, and an
    // empty refusal in turn yields an empty failure text.
    EXPECT_TRUE(write.TakeRefusal().empty()) << "a refusal is told once";
    EXPECT_TRUE(hostlink::WriteStepFailure(5517, write.TakeRefusal()).text.empty());
}

}  // namespace
