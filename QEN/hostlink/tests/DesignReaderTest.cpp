// The design's unit: a host design in any unit QEN shows lengths in loads, reads its
// lengths and shows them in that unit, and writes them back as the host keeps them.
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using loadtest::FindAttribute;
using loadtest::Fixture;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using loadtest::NewAttr;
using testsupport::HostDesign;
using testsupport::ScriptedMessageBox;

// The small board in the unit of `code`, with one grid "2" and the design's clearance
// "2" in the host's display unit (code 6): both read in the design's unit.
HostDesign BoardInUnit(std::int32_t code)
{
    HostDesign design = Fixture("small-board.json");
    design.info.unitCode = code;
    design.grids = {{0, "2"}};
    design.info.primaryGrid = 0;
    design.info.primaryGridInUse = 1;
    for (testsupport::HostAttribute& attribute : design.attributes) {
        if (attribute.name == "Clearance") {
            attribute.value = "2";
            attribute.unitCode = 6;
        }
    }
    return design;
}

std::string Dump(testsupport::ZubTestHost& host)
{
    std::string dump;
    host.InspectDesign([&](HostDesign& d) { dump = d.Dump(); });
    return dump;
}

// Each length unit of the host: the grid and the clearance are read as 2 of the unit,
// the grid is shown in it, an untouched write-back leaves the host's design as it was,
// a changed clearance keeps the host's code 6, and a new rule in QEN's display unit goes
// out in the design's own code.
TEST(DesignReader, ADesignInEveryLengthUnitLoadsAndWritesBackInIt)
{
    struct Case {
        std::int32_t code;
        int unit;
        // 2 of the unit in application units (10 nm), and the grid as shown.
        int two;
        const char* grid;
    };
    const Case cases[] = {
        {1, kUnitMil, 5080, "2.0"},
        {2, kUnitMm, 200000, "2.000"},
        {3, kUnitCm, 2000000, "2.0000"},
        {4, kUnitInch, 5080000, "2.0000"},
        {5, kUnitApp, 2, "2"},
    };
    alarm(300);
    LoadProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE("unit code " + std::to_string(c.code));
        testsupport::ZubTestHost host;
        host.ServeDesign(BoardInUnit(c.code));
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic("PCB");
        {
            ScriptedMessageBox boxes;
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_EQ(program.config->displayUnit, c.unit);

            auto* grids = dynamic_cast<GridMngr*>(design.GetGridLinks());
            ASSERT_NE(grids, nullptr);
            const GridDefinition* grid = grids->GetGrid(grids->GetCurrentGrid());
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->steps.size(), 1u);
            EXPECT_EQ(grid->steps[0], c.two);
            char shown[GridMngr::kMaxGridText + 1] {};
            ASSERT_TRUE(grids->FormatCurrentGrid(shown, sizeof shown));
            EXPECT_EQ(std::string(shown), c.grid);
            int clearance = 0;
            ASSERT_TRUE(
                design.rules->GetDesignRule(QenLayer::kDesignClearanceId, clearance, QenRulesMgr::kDisplayUnit));
            EXPECT_EQ(clearance, c.two);

            const std::string before = Dump(host);
            EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
            EXPECT_EQ(Dump(host), before) << "an untouched write-back leaves the host's design as it was";

            design.GetAttrMgr()->FindByNameId(QenLayer::kDesignClearanceId)->SetValue("3");
            Attr* probe = NewAttr("Probe", "1");
            probe->SetValueType(kUnitDisplay);
            ASSERT_TRUE(design.GetAttrMgr()->Add(probe));
            EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
            EXPECT_TRUE(boxes.Boxes().empty());
        }
        HostDesign after;
        host.InspectDesign([&](HostDesign& d) { after = d; });
        const testsupport::HostAttribute* written = FindAttribute(after.attributes, "Clearance");
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->value, "3");
        EXPECT_EQ(written->unitCode, 6) << "the host's display unit is still the design's";
        const testsupport::HostAttribute* probe = FindAttribute(after.attributes, "Probe");
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->unitCode, c.code);
        hostlink::CloseHostDesign();
        host.Stop();
        for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
            ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// A design unit that names no unit QEN shows lengths in ends the load with a message that
// names the code: no code, the display unit itself (which is no unit of its own), metres
// and micrometres (lengths, but not shown), a degree, no unit, a code beyond the table.
TEST(DesignReader, AUnitQenCannotShowLengthsInEndsTheLoadNamingItsCode)
{
    alarm(120);
    LoadProgram program;
    for (const std::int32_t code : {0, 6, 9, 10, 14, 54, 65536}) {
        SCOPED_TRACE("unit code " + std::to_string(code));
        testsupport::ZubTestHost host;
        host.ServeDesign(BoardInUnit(code));
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic("PCB");
        ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        {
            LoadTestDesign design;
            EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr));
        }
        hostlink::CloseHostDesign();
        host.Stop();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const platform::MessageBoxRequest& box = boxes.Boxes()[0].request;
        EXPECT_NE(box.caption.find("21204"), std::string::npos) << box.caption;
        EXPECT_NE(box.text.find("code " + std::to_string(code) + ","), std::string::npos) << box.text;
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
