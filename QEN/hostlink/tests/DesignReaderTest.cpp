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
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "platform/AsciiCase.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// What an owner's list holds once the host's entries are loaded: each name but for letter
// case once, with the value of its last entry, in the order of those last entries.
NamedValues LastOfEachName(const std::vector<testsupport::HostAttribute>& entries)
{
    std::map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < entries.size(); ++i)
        last[platform::AsciiUpper(entries[i].name)] = i;
    NamedValues kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (last[platform::AsciiUpper(entries[i].name)] == i)
            kept.emplace_back(platform::AsciiUpper(entries[i].name), entries[i].value);
    }
    return kept;
}

NamedValues Held(const AttrMgr& list)
{
    NamedValues held;
    for (const Attr* attr : list.Items()) {
        AString name;
        AString value;
        attr->GetNameString(&name);
        attr->GetValueString(&value);
        held.emplace_back(platform::AsciiUpper(name.GetString()), value.GetString());
    }
    return held;
}

// `count` entries named `stem` (a capital, then small letters) and a number, with every
// fifth name given again in other letters a few entries later, and the first name a third
// time at the end. Their host ids count up from `id`, far above the fixture's own.
void AddManyEntries(std::vector<testsupport::HostAttribute>& entries, const std::string& stem, int count,
                    std::int32_t id)
{
    const std::string upper = platform::AsciiUpper(stem);
    for (int i = 0; i < count; ++i) {
        entries.push_back({id++, stem + std::to_string(i), "first " + std::to_string(i), "", "", 0});
        if (i >= 10 && i % 5 == 0)
            entries.push_back({id++, upper + std::to_string(i - 10), "again " + std::to_string(i - 10), "", "", 0});
    }
    std::string third = stem + "0";
    third[0] = static_cast<char>(third[0] - 'A' + 'a');
    entries.push_back({id, third, "third", "", "", 0});
}

// A net with many attributes and many rules on one layer, names given again in other
// letters among them: the load keeps each name once, with its last value, in the order of
// the last entries, tells the user once, and an untouched write-back changes nothing.
TEST(DesignReader, AnOwnerOfManyAttributesKeepsTheLastOfEachName)
{
    alarm(300);
    LoadProgram program;
    HostDesign served = Fixture("small-board.json");
    testsupport::HostNet* gnd = served.FindNetByName("GND");
    ASSERT_NE(gnd, nullptr);
    AddManyEntries(gnd->attributes, "Tag", 1500, 100000);
    testsupport::HostLayerRule* top = nullptr;
    for (testsupport::HostLayerRule& rules : gnd->layerRules) {
        if (rules.layerName == "Top")
            top = &rules;
    }
    ASSERT_NE(top, nullptr);
    AddManyEntries(top->attributes, "Gap", 600, 200000);
    const NamedValues attributes = LastOfEachName(gnd->attributes);
    const NamedValues rules = LastOfEachName(top->attributes);
    ASSERT_GT(gnd->attributes.size(), attributes.size() + 250);

    testsupport::ZubTestHost host;
    host.ServeDesign(served);
    ASSERT_TRUE(host.Start());
    hostlink::SetHostTopic("PCB");
    {
        ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const platform::MessageBoxRequest& told = boxes.Boxes()[0].request;
        EXPECT_NE(told.caption.find("5601"), std::string::npos) << told.caption;
        EXPECT_NE(told.text.find("attribute TAG0 of net GND"), std::string::npos) << told.text;

        auto* net = static_cast<Net*>(design.nets->FindByName("GND"));
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(Held(*net->GetAttrMgr()), attributes);
        const AttrMgr* held = net->GetLayerRules()->GetLayerRules("Top");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(Held(*held), rules);

        const std::string before = Dump(host);
        EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
        EXPECT_EQ(Dump(host), before) << "an untouched write-back leaves the host's design as it was";
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    hostlink::CloseHostDesign();
    host.Stop();
    for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
        ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
