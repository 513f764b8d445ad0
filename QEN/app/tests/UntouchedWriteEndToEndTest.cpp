// Write to Host through the whole application: the design loaded from the host, shown in
// the panes and the constraint editor, and written without a change, leaves the host's
// design as it was, byte for byte, and asks nothing; an edit of one rule's value changes
// that rule alone, under the unit code the host gave it.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/ConstraintEditorInput.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/StatusLine.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace qenapptest;
using testsupport::HostAttribute;
using testsupport::HostDesign;
using testsupport::HostLayerRule;

const std::string kFixtureFolder = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures";

// The file names of the host's fixtures, in name order.
std::vector<std::string> FixtureNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtureFolder)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

HostDesign FixtureDesign(const std::string& name)
{
    HostDesign design;
    std::string error;
    EXPECT_TRUE(testsupport::LoadDesignFixture(kFixtureFolder + "/" + name, &design, &error)) << error;
    return design;
}

// Lengths under every unit code the host gives a length: none (0, 54 and a code past the
// table), mil, millimetre, centimetre, inch, application units, the display unit, metre,
// micrometre, nanometre and picometre; a length in a unit other than the code's, a plain
// number, a list of numbers under a length's code, and values a formula gives.
struct CodedValue {
    std::int32_t code;
    const char* value;
    const char* formula = "";
};
const CodedValue kCodedValues[] = {
    {0, "11mil"},      {0, "12"},         {0, "0.3mm"},     {54, "13mil"},        {99, "14mil"},
    {1, "11mil"},      {1, "12"},         {1, "0.3mm"},     {2, "0.3mm"},         {3, "0.03cm"},
    {4, "0.011inch"},  {5, "2794"},       {6, "0.3"},       {9, "0.0003meter"},   {10, "300um"},
    {11, "300000nm"},  {12, "300000pm"},  {1, "1,2,3"},
    {0, "12.0mil", "2*6mil"},  {1, "12.0mil", "2*6mil"},  {2, "0.6mm", "2*0.3mm"},
};

std::string CodedName(std::size_t index)
{
    return "LengthRule" + std::to_string(index) + "Code" + std::to_string(kCodedValues[index].code);
}

void AddCodedRules(HostDesign& design, std::vector<HostAttribute>& list)
{
    for (std::size_t i = 0; i < std::size(kCodedValues); ++i) {
        const CodedValue& coded = kCodedValues[i];
        ASSERT_NE(design.AddAttribute(list, {0, CodedName(i), coded.value, coded.formula, "", coded.code}), 0)
            << CodedName(i);
    }
}

// The list of rules on the layer, made when there is none.
std::vector<HostAttribute>& RulesOn(std::vector<HostLayerRule>& rules, const std::string& layer)
{
    for (HostLayerRule& rule : rules) {
        if (testsupport::HostNamesEqual(rule.layerName, layer))
            return rule.attributes;
    }
    rules.push_back({layer, {}});
    return rules.back().attributes;
}

// The coded rules on every kind of owner the host has: the design, a signal layer, a
// component, a net, a net class and a class pair with their rules on that layer, and a room.
void AddCodedRulesEverywhere(HostDesign& design)
{
    AddCodedRules(design, design.attributes);
    std::string layer;
    for (auto& [id, hostLayer] : design.layers) {
        if (hostLayer.type == 0 && layer.empty()) {
            layer = hostLayer.name;
            AddCodedRules(design, hostLayer.attributes);
        }
    }
    ASSERT_FALSE(layer.empty());
    ASSERT_FALSE(design.components.empty());
    AddCodedRules(design, design.components.begin()->second.attributes);
    ASSERT_FALSE(design.nets.empty());
    testsupport::HostNet& net = design.nets.begin()->second;
    AddCodedRules(design, net.attributes);
    AddCodedRules(design, RulesOn(net.layerRules, layer));
    ASSERT_FALSE(design.netClasses.empty());
    testsupport::HostNetClass& netClass = design.netClasses.begin()->second;
    AddCodedRules(design, netClass.attributes);
    AddCodedRules(design, RulesOn(netClass.layerRules, layer));
    ASSERT_FALSE(design.classToClass.empty());
    testsupport::HostClassToClass& pair = design.classToClass.begin()->second;
    AddCodedRules(design, pair.attributes);
    AddCodedRules(design, RulesOn(pair.layerRules, layer));
    ASSERT_FALSE(design.rooms.empty());
    AddCodedRules(design, design.rooms.begin()->second.attributes);
}

// Every item of the constraint editor's tree, opened and chosen in turn, as a user looks
// through the rules: the editor fills its grid for each.
void LookThroughEveryItem(ConstraintPrecedenceView& editor)
{
    QenTreeCtrl& tree = editor.GetTree().GetTreeCtrl();
    std::vector<QenTreeCtrl::Item> items;
    const std::function<void(QenTreeCtrl::Item)> visit = [&](QenTreeCtrl::Item item) {
        for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
            tree.Expand(item, true);
            editor.OnTreeItemExpanded(item, true);
            items.push_back(item);
            visit(tree.GetChildItem(item));
        }
    };
    visit(tree.GetChildItem(tree.GetRootItem()));
    for (QenTreeCtrl::Item item : items) {
        tree.ClearSelection();
        tree.SelectItem(item, true);
        editor.OnTreeSelChanged();
    }
}

// QEN started, with a host in-process that serves a design for one kind of editor.
class HostWriteThroughAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alarm(600);
        ASSERT_TRUE(app.InitInstance());
        app.realLoad = true;
    }
    void TearDown() override
    {
        app.ExitInstance();
        QenDesign::SetHostWriteBack(nullptr);
        if (host)
            host->Stop();
        SetHostKind("PCB");
        alarm(0);
    }

    // Serves `design` for the PCB editor (or the schematic editor) and loads it as File,
    // Load does, with all a load does after it; the host's dump before the load.
    std::string Load(HostDesign design, bool schematic)
    {
        // The design of the host before goes with its host.
        app.CloseAllDocuments();
        if (host)
            host->Stop();
        host = std::make_unique<testsupport::ZubTestHost>(schematic ? "Tirvo Schematic" : "TIRVO PCB");
        host->ServeDesign(std::move(design));
        EXPECT_TRUE(host->Start());
        const std::string before = host->DumpDesign();
        EXPECT_TRUE(schematic ? app.OnLoadFromSchematicEditor() : app.OnLoadFromPcbEditor());
        frame = app.GetMainFrame();
        qenDesign = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        EXPECT_NE(frame, nullptr);
        EXPECT_NE(qenDesign, nullptr);
        // The windows show the design, and the frame's idle time comes, as after a load
        // in the program.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        if (frame != nullptr) {
            frame->OnIdle();
            editor = frame->GetConstraintEditorView();
        }
        return before;
    }
    // File, Write to Host; the status line's text after it. No box may show.
    std::string Write()
    {
        testsupport::ScriptedMessageBox boxes;
        EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
        for (const auto& box : boxes.Boxes())
            ADD_FAILURE() << "the write asked or said: " << box.request.text;
        std::string status;
        frame->GetStatusLine()->GetText(&status);
        return status;
    }
    // The load, a look through every rule, the write: the host's design as it was.
    void ExpectAnUntouchedWriteChangesNothing(HostDesign design, bool schematic)
    {
        const std::string before = Load(std::move(design), schematic);
        ASSERT_TRUE(frame != nullptr && qenDesign != nullptr && editor != nullptr);
        LookThroughEveryItem(*editor);
        EXPECT_FALSE(qenDesign->IsModified());
        EXPECT_EQ(Write(), hostlink::WrittenText({}));
        EXPECT_EQ(host->DumpDesign(), before);
    }

    StartFolder folder;
    Log log;
    TestApp app {log, folder.temp.Path()};
    std::unique_ptr<testsupport::ZubTestHost> host;
    QenMainFrame* frame = nullptr;
    QenDesign* qenDesign = nullptr;
    ConstraintPrecedenceView* editor = nullptr;
};

// A component's two length rules that the host keeps without a unit code, as another
// program leaves them: QEN reads their unit from their values, and writes none of it.
TEST_F(HostWriteThroughAppTest, LengthRulesWithoutUnitCodeAreNotWrittenUntouched)
{
    HostDesign design = FixtureDesign("qen-board.json");
    testsupport::HostComponent* u1 = design.FindComponent("U1");
    ASSERT_NE(u1, nullptr);
    design.AddAttribute(u1->attributes, {0, "ClearanceToCopperPourA", "11mil", "", "", 0});
    design.AddAttribute(u1->attributes, {0, "ClearanceToCopperPourB", "12mil", "", "", 0});
    ExpectAnUntouchedWriteChangesNothing(std::move(design), false);
}

// Every fixture, for both kinds of editor, as the host serves it and with rules under
// every length unit code on every kind of owner.
TEST_F(HostWriteThroughAppTest, EveryFixtureWrittenUntouchedStaysAsTheHostHasIt)
{
    const std::vector<std::string> fixtures = FixtureNames();
    ASSERT_GE(fixtures.size(), 2u);
    for (const std::string& fixture : fixtures) {
        for (const bool coded : {false, true}) {
            for (const bool schematic : {false, true}) {
                SCOPED_TRACE(fixture + (schematic ? " SCH" : " PCB") + (coded ? " coded rules" : ""));
                HostDesign design = FixtureDesign(fixture);
                if (coded) {
                    ASSERT_NO_FATAL_FAILURE(AddCodedRulesEverywhere(design));
                }
                ExpectAnUntouchedWriteChangesNothing(std::move(design), schematic);
            }
        }
    }
}

// One rule's value typed in the constraint editor: the host gets that value under the
// unit code it gave the rule, and nothing else changes; the status line counts a changed
// attribute of a component as a changed component. A number typed without a unit into
// a rule of a length unit is written in that unit.
TEST_F(HostWriteThroughAppTest, AnEditedValueChangesThatRuleAloneUnderTheHostsUnitCode)
{
    using List = std::function<std::vector<HostAttribute>&(HostDesign&)>;
    const List ofU1 = [](HostDesign& d) -> std::vector<HostAttribute>& { return d.FindComponent("U1")->attributes; };
    const List ofGnd = [](HostDesign& d) -> std::vector<HostAttribute>& { return d.FindNetByName("GND")->attributes; };
    const List ofPower = [](HostDesign& d) -> std::vector<HostAttribute>& {
        return d.FindNetClassByName("POWER")->attributes;
    };
    struct Case {
        std::vector<std::string> path;
        std::size_t coded;  // the rule, by its place in kCodedValues
        const char* typed;
        const char* written;
        List list;
    };
    const Case cases[] = {
        {{"Components", "U1"}, 0, "13mil", "13mil", ofU1},    // no unit code
        {{"Components", "U1"}, 4, "0.5mm", "0.5mm", ofU1},    // a code past the table
        {{"Nets", "GND"}, 12, "0.4", "0.4mm", ofGnd},         // the display unit, millimetres here
        {{"Nets", "GND"}, 1, "15mil", "15mil", ofGnd},        // a plain number without a unit code
        {{"Net Classes", "POWER"}, 8, "0.4mm", "0.4mm", ofPower},
    };
    for (const Case& c : cases) {
        const std::string name = CodedName(c.coded);
        SCOPED_TRACE(c.path.front() + " " + name + " = " + c.typed);
        HostDesign design = FixtureDesign("qen-board.json");
        ASSERT_NO_FATAL_FAILURE(AddCodedRules(design, design.FindComponent("U1")->attributes));
        ASSERT_NO_FATAL_FAILURE(AddCodedRules(design, design.FindNetByName("GND")->attributes));
        ASSERT_NO_FATAL_FAILURE(AddCodedRules(design, design.FindNetClassByName("POWER")->attributes));
        HostDesign expected = design;
        bool found = false;
        for (HostAttribute& attribute : c.list(expected)) {
            if (attribute.name == name) {
                attribute.value = c.written;
                found = true;
            }
        }
        ASSERT_TRUE(found);

        Load(std::move(design), false);
        ASSERT_TRUE(frame != nullptr && qenDesign != nullptr && editor != nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectInTree(*editor, c.path));
        const int row = RowOf(*editor, name.c_str());
        ASSERT_NE(row, 0);
        editor->GetGrid().EditCell(row, 1, c.typed);
        editor->DispatchPostedMessages();
        // A changed attribute of a component counts as a change of the component.
        const hostlink::WriteCounts counts =
            c.path.front() == "Components" ? hostlink::WriteCounts {1, 0, 0} : hostlink::WriteCounts {0, 1, 0};
        EXPECT_EQ(Write(), hostlink::WrittenText(counts));
        EXPECT_EQ(host->DumpDesign(), expected.Dump());
    }
}

}  // namespace
