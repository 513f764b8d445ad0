// Object Properties on the components of a design loaded from either editor of the host.
// OK with nothing changed leaves the design as it was: no failed check, no message, no
// modified mark and nothing to undo. A value changed through the sheet is applied to the
// component, one undo step, in both editors; the schematic editor's components, which
// have no pattern, take it without a failed check or a workspace refusal.
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/AttrPropertyPage.h"
#include "cmn/rules/RulesText.h"
#include "cmn/tools/SelTool.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace qenapptest;
using framework::DialogInput;
using framework::ScriptedModalDriver;

const std::string kFixtureFolder = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures";

// ChooseTab takes the first two and Type the third. The change test reaches the attribute table
// and its value field by these numbers, so they must agree with the dialogs.
constexpr int kSheetTabs = 998;
constexpr int kAttributeTab = 4;
constexpr int kAttrValueEdit = 1027;

// Select All (in the PCB editor it takes other kinds of objects too, and the sheet is not
// offered for those), every component clicked with Shift, or U1 clicked.
enum class Picked { kAll, kComponents, kU1 };

// The parameter of both suites: name becomes the test's name, schematic picks the host and the
// load command, and picked tells Pick what to select.
struct Case {
    const char* name;
    bool schematic;
    Picked picked;
};

const Case kCases[] = {
    {"PCB editor, every component", false, Picked::kComponents},
    {"PCB editor, U1", false, Picked::kU1},
    {"schematic editor, Select All", true, Picked::kAll},
    {"schematic editor, U1", true, Picked::kU1},
};
// Of all the components only U1 and R1 have attributes, none alike: a value to change is
// offered for U1 alone.
const Case kChangeCases[] = {
    {"PCB editor, U1", false, Picked::kU1},
    {"schematic editor, U1", true, Picked::kU1},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names must
// differ within a suite. "PCB editor, U1" becomes "PCB_editor__U1", with one underscore for the
// comma and one for the space.
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    // isalnum is undefined for negative values, hence the cast of each char.
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Each test gets its own app and its own test host serving the same board. SetUp loads the design
// through the editor the case names, Pick selects, ObjectProperties runs the sheet, and Components
// takes snapshots to compare before and after.
class QenObjectPropertiesTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // A dialog that no script closes could block forever, so the alarm signal ends the process
        // after 120 seconds. TearDown cancels it.
        alarm(120);
        ASSERT_TRUE(app.InitInstance());
        app.realLoad = true;
        testsupport::HostDesign served;
        std::string error;
        ASSERT_TRUE(testsupport::LoadDesignFixture(kFixtureFolder + "/qen-board.json", &served, &error)) << error;
        const bool schematic = GetParam().schematic;
        // The same flag chooses the host's name here and the load command below, so the two must
        // stay in step.
        host = std::make_unique<testsupport::ZubTestHost>(schematic ? "Tirvo Schematic" : "TIRVO PCB");
        host->ServeDesign(std::move(served));
        ASSERT_TRUE(host->Start());
        ASSERT_TRUE(schematic ? app.OnLoadFromSchematicEditor() : app.OnLoadFromPcbEditor());
        frame = app.GetMainFrame();
        design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(design, nullptr);
        // Pending events and idle work run before the checks below, so the tests start from a
        // settled, unmodified design.
        Settle();
        frame->OnIdle();
        tool = dynamic_cast<SelectTool*>(design->GetSelectTool());
        ASSERT_NE(tool, nullptr);
        ASSERT_FALSE(design->IsModified());
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT stopped SetUp, so host may still be null. The
        // write-back and the host kind are not members of this fixture and would outlast it, so
        // they are reset for the next case.
        app.ExitInstance();
        QenDesign::SetHostWriteBack(nullptr);
        if (host)
            host->Stop();
        SetHostKind("PCB");
        alarm(0);
    }
    void Settle()
    {
        // Handling one event can post another, so several rounds are run, with a fixed limit.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }
    CompInstance* Instance(const char* refDes)
    {
        return dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject(refDes));
    }
    // An ASSERT here only leaves this helper, so the tests call it inside ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void Pick()
    {
        if (GetParam().picked == Picked::kAll) {
            ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
        } else {
            const std::vector<const char*> picked =
                GetParam().picked == Picked::kU1 ? std::vector<const char*>{"U1"}
                                                 : std::vector<const char*>{"U1", "U2", "R1", "C1"};
            for (const char* refDes : picked) {
                CompInstance* instance = Instance(refDes);
                ASSERT_NE(instance, nullptr) << refDes;
                tool->SetObjectSelected(instance, true, true);
            }
            // Called once after the loop, when the whole selection is in place.
            tool->UpdateSelectionState();
        }
        Settle();
        ASSERT_GT(tool->GetSelectionCount(), 0);
    }
    // Each component's place, turn, side, fixed state and attributes.
    using Attributes = std::map<std::string, std::string>;
    using State = std::tuple<int, int, int, int, int, Attributes>;
    // The snapshot holds copies, so later edits don't alter it. A component that isn't found is
    // left out, which shows up as a smaller map.
    std::map<std::string, State> Components()
    {
        std::map<std::string, State> components;
        for (const char* refDes : {"U1", "U2", "R1", "C1"}) {
            CompInstance* instance = Instance(refDes);
            if (!instance)
                continue;
            Attributes attributes;
            for (const Attr* attr : instance->GetAttributes().Items())
                if (attr)
                    attributes[rules::AttrName(*attr)] = rules::AttrValue(*attr);
            components[refDes] = {instance->GetLocation().x, instance->GetLocation().y, instance->rotation,
                                  instance->GetSide(), instance->GetFixedState(), attributes};
        }
        return components;
    }
    // Edit, Object Properties (a key of QEN.KEY reaches it in either editor) with the
    // sheet worked by the scripts.
    void ObjectProperties(std::vector<ScriptedModalDriver::Script> scripts)
    {
        // The scripts are queued before the command is sent, one for each dialog in the order they
        // open.
        ScriptedModalDriver driver;
        for (ScriptedModalDriver::Script& script : scripts)
            driver.Then(std::move(script));
        frame->OnCommand(qencmd::kObjectProperties);
        Settle();
    }
    bool Marked() { return app.GetChildFrame(design)->GetCaption().find(" *") != std::string::npos; }

    // Members are built in this order and destroyed in reverse: app takes log and the folder's
    // path, so both must come before it.
    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
    std::unique_ptr<testsupport::ZubTestHost> host;
    QenMainFrame* frame = nullptr;
    QenDesign* design = nullptr;
    SelectTool* tool = nullptr;
};

TEST_P(QenObjectPropertiesTest, OkWithNoChangeChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Pick());
    const auto before = Components();
    ASSERT_EQ(before.size(), 4u);
    const int selected = tool->GetSelectionCount();

    testsupport::ScriptedMessageBox boxes;
    // Without this flag the test would pass even if the sheet never opened, since nothing would
    // change then either.
    bool sheetShown = false;
    ObjectProperties({[&](DialogInput& input) {
        sheetShown = true;
        input.PressEnter();
    }});
    ASSERT_TRUE(sheetShown) << "the sheet opens";
    for (const auto& box : boxes.Boxes())
        ADD_FAILURE() << "said: " << box.request.caption << ": " << box.request.text;
    EXPECT_EQ(Components(), before);
    EXPECT_FALSE(design->IsModified());
    EXPECT_FALSE(Marked()) << app.GetChildFrame(design)->GetCaption();
    EXPECT_FALSE(frame->GetCommandState(qencmd::kUndo).enabled) << "nothing to take back";
    EXPECT_EQ(tool->GetSelectionCount(), selected) << "the selection stays";
}

using QenObjectPropertiesChangeTest = QenObjectPropertiesTest;

TEST_P(QenObjectPropertiesChangeTest, AValueChangedInTheSheetIsApplied)
{
    ASSERT_NO_FATAL_FAILURE(Pick());
    auto expected = Components();
    // Checked first because the assignment below would otherwise add a missing Height without a
    // word.
    ASSERT_EQ(std::get<5>(expected["U1"]).count("Height"), 1u);
    std::get<5>(expected["U1"])["Height"] = "2.5mm";

    testsupport::ScriptedMessageBox boxes;
    // The first script works the sheet, and its double click opens the value dialog that the
    // second one fills in.
    ObjectProperties({[&](DialogInput& input) {
                          input.ChooseTab(kSheetTabs, kAttributeTab);
                          // Height is the first of U1's attributes.
                          input.DoubleClick(AttrPropertyPage::kTableId, 0);
                          input.PressEnter();
                      },
                      [](DialogInput& input) {
                          input.Type(kAttrValueEdit, "2.5mm");
                          input.PressEnter();
                      }});
    for (const auto& box : boxes.Boxes())
        ADD_FAILURE() << "said: " << box.request.caption << ": " << box.request.text;
    // Comparing the whole map also proves that no other component, place or attribute moved.
    EXPECT_EQ(Components(), expected);
    EXPECT_TRUE(design->IsModified());
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(frame->GetCommandState(qencmd::kUndo).enabled);
    EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
    Settle();
    // Height went from 1.75mm to 2.5mm, and a single undo must bring back 1.75mm with everything
    // else unchanged.
    std::get<5>(expected["U1"])["Height"] = "1.75mm";
    EXPECT_EQ(Components(), expected) << "one undo step takes it back";
}

// The alias gives the change test a suite name of its own, so it runs on the two U1 cases while
// the no-change test runs on all four.
INSTANTIATE_TEST_SUITE_P(Editors, QenObjectPropertiesTest, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Editors, QenObjectPropertiesChangeTest, ::testing::ValuesIn(kChangeCases), CaseName);

}  // namespace
