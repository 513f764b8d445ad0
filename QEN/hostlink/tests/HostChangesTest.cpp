// Names a host list gives twice load with the later kept: the test host serves a fixture
// with such names, QEN loads it, the model is edited, the design is written, and the
// host's design shows what changed.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "cmn/core/ResourceString.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::Fixture;
using loadtest::FindAttribute;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::HostAttribute;
using testsupport::HostDesign;
using testsupport::ScriptedMessageBox;

// GND's rules on a layer of the host; null when it has none there.
std::vector<HostAttribute>* GndRules(HostDesign& d, const char* layer)
{
    testsupport::HostNet* gnd = d.FindNetByName("GND");
    if (gnd == nullptr)
        return nullptr;
    for (auto& rules : gnd->layerRules) {
        if (testsupport::HostNamesEqual(rules.layerName, layer))
            return &rules.attributes;
    }
    return nullptr;
}

std::string ValueOf(const Attr* attr)
{
    AString value;
    if (attr == nullptr)
        return "(none)";
    attr->GetValueString(&value);
    return value.GetString();
}

// The host's design with a second attribute of a name in other letters, given after the
// first, on the design, a net, a net class and a net's rules on a layer. Ids far above the
// host's own.
void AddRepeatedNames(HostDesign& d)
{
    d.attributes.push_back({9001, "REVISION", "C", "", "", 0});
    d.FindNetByName("GND")->attributes.push_back({9002, "WIDTH", "21mil", "", "", 1});
    d.FindNetClassByName("POWER")->attributes.push_back({9003, "WIDTH", "26mil", "", "", 1});
    GndRules(d, "Top")->push_back({9004, "CLEARANCE", "11mil", "", "", 1});
}

// The later of two attributes of a name is the one QEN holds and writes: the load says
// once which names it met twice, an untouched write leaves the host's design as it was,
// and a write of edits changes the later entries alone. No check fails on the way.
TEST(HostChanges, TheLaterOfTwoAttributesOfANameLoadsAndIsTheOneWritten)
{
    LoadProgram program;
    alarm(120);
    for (const char* fixture : {"small-board.json", "qen-board.json"}) {
        SCOPED_TRACE(fixture);
        HostDesign served = Fixture(fixture);
        AddRepeatedNames(served);
        testsupport::ZubTestHost host;
        host.ServeDesign(served);
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic("PCB");
        {
            auto design = std::make_unique<LoadTestDesign>();
            ScriptedMessageBox boxes;
            boxes.Answer(platform::MessageBoxChoice::Ok);
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            const std::string& told = boxes.Boxes()[0].request.text;
            // Named as QEN holds them: a registered name in its own letters.
            for (const char* named : {"the design's attribute Revision", "attribute WIDTH of net GND",
                                      "attribute WIDTH of net class POWER", "rule Clearance of net GND on layer Top"})
                EXPECT_NE(told.find(named), std::string::npos) << named << " in " << told;

            auto* gnd = static_cast<Net*>(design->nets->FindByName("GND"));
            ASSERT_EQ(gnd->GetAttrMgr()->GetCount(), 1);
            EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "21mil");
            EXPECT_EQ(ValueOf(design->GetAttrMgr()->FindByName("Revision")), "C");
            NetClass* power = design->GetNetClassMgr()->FindByName("POWER");
            EXPECT_EQ(ValueOf(power->GetAttrs().FindByName("Width")), "26mil");
            EXPECT_EQ(ValueOf(gnd->GetLayerRules()->FindRuleByName("Top", "Clearance")), "11mil");

            ScriptedMessageBox noBox;
            const std::string before = host.DumpDesign();
            ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
            EXPECT_EQ(host.DumpDesign(), before) << "an untouched write changes nothing";

            gnd->GetAttrMgr()->FindByName("Width")->SetValue("22mil");
            design->GetAttrMgr()->FindByName("Revision")->SetValue("D");
            power->GetAttrs().FindByName("Width")->SetValue("27mil");
            gnd->GetLayerRules()->FindRuleByName("Top", "Clearance")->SetValue("12mil");
            ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
            EXPECT_TRUE(noBox.Boxes().empty());

            HostDesign expected = served;
            expected.attributes.back().value = "D";
            expected.FindNetByName("GND")->attributes.back().value = "22mil";
            expected.FindNetClassByName("POWER")->attributes.back().value = "27mil";
            GndRules(expected, "Top")->back().value = "12mil";
            EXPECT_EQ(host.DumpDesign(), expected.Dump());
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
        }
        hostlink::CloseHostDesign();
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
