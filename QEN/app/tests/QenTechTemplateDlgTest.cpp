/*
 * Checks how layer clearances and layer rules move between a design and a technology template file
 * through the dialog. SetUp builds both sides, and RunWithTemplate queues a step that opens the
 * template inside the running dialog, hands the dialog to the test, closes the template and ends
 * the dialog. Whether the design was changed comes back in `changed`. The same hooks are run with
 * the host kind "PCB", where they act, and "SCH", where they do nothing. The last test goes
 * through the frame's command instead and looks at the constraint graph.
 */
#include "QEN/app/DTPRulesItemPropDlg.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenTechTemplateDlg.h"
#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/app/tests/PlacementCommandsFixture.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/TemplateDialogs.h"
#include "cmn/templates/TemplateKinds.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;
using namespace templates;

// Whole mils, which the layers' rules keep exactly.
constexpr TechnologyItemLayerRules::Clearances kStored = {2540, 5080, 7620, 10160, 12700, 15240};

// Puts the separator before every name, the first included: with "/" as separator, {"G", "S"}
// would give "/G/S". An empty list gives an empty path.
std::string PathOf(std::initializer_list<std::string> names)
{
    std::string path;
    for (const std::string& name : names)
        path += TechnologyTemplate::kSeparator + name;
    return path;
}

// A design of the PCB editor with a signal layer INNER1 and a non-signal layer SILK, and a
// template file with a layer-clearance section holding INNER1 and a layer the design lacks.
class QenTechTemplateDlgTest : public placementcmdtest::PlacementCommandsFixture {
protected:
    // The config manager and the attribute registry are set up before the base fixture, the
    // environment after it. The design and its layer manager are used only once the base SetUp has
    // run.
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetConfigMgr(&config);
        AttrReg::Initialize();
        PlacementCommandsFixture::SetUp();
        SetEnvironment(&environment);
        // The clearance of layers without rules of their own.
        Attr* clearance = Attr::AttrWithStyle(0);
        clearance->SetNameById(QenLayer::kDesignClearanceId);
        // 8 mils are 20320 units, more than the largest value in kStored (15240), so a layer that
        // merely falls back to this clearance cannot pass for one that got the stored rules.
        clearance->SetValue("8mil");
        ASSERT_TRUE(design->GetAttrMgr()->Add(clearance));
        auto* layers = dynamic_cast<QenLayerMgr*>(design->GetLayerMgr());
        ASSERT_NE(layers, nullptr);
        for (const auto& [id, name, type] : {std::tuple{20, "INNER1", QenLayer::kSignal},
                                             std::tuple{21, "SILK", QenLayer::kNonSignal}}) {
            auto* layer = new QenLayer(type, false, id);
            // The layer gets its name before it is added; the tests find it by that name through
            // Layer().
            ASSERT_TRUE(layer->CreateLocatorAndName(&layers->GetWorkspaceExtent(), name, design.get()));
            ASSERT_TRUE(layers->AddLayer(layer));
        }
        path = temp.File("rules.tpl");
        TechnologyTemplate file;
        ASSERT_TRUE(file.Create(path, true));
        auto root = file.OpenRoot();
        // The file is built from the top down, each level being added to its parent and then
        // opened: group G, in it the clearance section, in that the two items.
        ASSERT_TRUE(root->AddGroup("G"));
        auto group = root->OpenChild("G", true);
        ASSERT_TRUE(group->AddSection(kLayerClearanceSection));
        // Paths use the section's display name, not its kind, so it is kept for Entry() and the
        // tree look-ups.
        sectionName = TechnologyTemplate::SectionDisplayName(kLayerClearanceSection);
        auto section = group->OpenChild(sectionName, true);
        for (const char* name : {"INNER1", "GONE"}) {
            ASSERT_TRUE(section->AddItem(name, kLayerClearanceItem));
            auto item = section->OpenChild(name, true);
            auto* clearances = dynamic_cast<TechnologyItemLayerRules*>(item.get());
            ASSERT_NE(clearances, nullptr);
            ASSERT_TRUE(clearances->WriteClearances(kStored));
        }
        // The open entries are let go from the innermost outwards, and all of them before the file
        // closes.
        section.reset();
        group.reset();
        root.reset();
        file.Close();
        environment.SetLastTemplatePath(CString(path.c_str()));
        // A static of the dialog class, so a value set by another test would otherwise still hold
        // here.
        TechTemplateDlg::readOnly = false;
    }
    // Undoes SetUp in reverse: the environment goes before the base fixture is torn down, the
    // config manager after it. Both are members of this fixture, so the global pointers must not
    // outlive it.
    void TearDown() override
    {
        SetEnvironment(nullptr);
        SetHostKind("PCB");
        PlacementCommandsFixture::TearDown();
        SetConfigMgr(nullptr);
    }

    // Null when the design has no such layer. The tests use the result unchecked, so only names
    // that SetUp added may be passed.
    QenLayer* Layer(const char* name)
    {
        return dynamic_cast<QenLayer*>(design->GetLayerMgr()->FindLayerByName(name));
    }

    // Runs the dialog; `work` gets it with its template open (for writing when asked).
    void RunWithTemplate(bool forWriting, std::function<void(QenTechTemplateDlg&)> work,
                         ScriptedModalDriver& driver)
    {
        // The step is queued first and runs inside RunModal below, so the captured references are
        // still alive. A fatal check inside `work` returns only from `work`; the template is still
        // closed and the dialog still ended by the click.
        driver.Then([&](DialogInput& input) {
            // The running dialog is the one built below, so the cast needs no check.
            auto& dialog = static_cast<QenTechTemplateDlg&>(input.Dialog());
            ASSERT_TRUE(dialog.GetTemplate()->Open(path, forWriting));
            work(dialog);
            dialog.GetTemplate()->Close();
            input.Click(1);
        });
        QenTechTemplateDlg dialog(nullptr);
        dialog.RunModal();
        // Each run overwrites the flag, so it tells only of the latest dialog.
        changed = dialog.designChanged;
    }

    // An empty name opens the clearance section itself, any other name the item of that name in
    // it. The caller owns the entry and must drop it before the template closes; a local of `work`
    // does so by itself.
    std::unique_ptr<TechnologyTemplateEntry> Entry(QenTechTemplateDlg& dialog, const std::string& name)
    {
        return dialog.GetTemplate()->OpenEntry(name.empty() ? PathOf({"G", sectionName})
                                                            : PathOf({"G", sectionName, name}));
    }

    testsupport::TempDir temp;
    ConfigMgr config;
    Environment environment;
    std::string path;
    std::string sectionName;
    bool changed = false;
};

TEST_F(QenTechTemplateDlgTest, ApplyingClearancesWritesTheSixRulesInOrder)
{
    ScriptedModalDriver driver;
    RunWithTemplate(false, [&](QenTechTemplateDlg& dialog) {
        // Answers the question about replacing existing rules beforehand, so no box opens and the
        // driver needs no further step.
        dialog.overwriteAnswer = TechTemplateDlg::kYesToAll;
        auto item = Entry(dialog, "INNER1");
        EXPECT_TRUE(dialog.ApplyLayerClearances(dynamic_cast<TechnologyTemplateItem*>(item.get())));
    }, driver);
    EXPECT_TRUE(changed);
    // The rule ids are consecutive and follow the order of kStored: the first id must hold 2540,
    // the sixth 15240.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Layer("INNER1")->GetLayerRule(QenLayer::kFirstRuleId + i), kStored[static_cast<std::size_t>(i)]) << i;
}

TEST_F(QenTechTemplateDlgTest, AMissingLayerWarnsAndAnswersTheUsersChoice)
{
    testsupport::ScriptedMessageBox boxes;
    // GONE is in the template but not in the design, so a box opens. The No given here is what
    // makes the apply return false below.
    boxes.Answer(MessageBoxChoice::No);
    ScriptedModalDriver driver;
    RunWithTemplate(false, [&](QenTechTemplateDlg& dialog) {
        dialog.overwriteAnswer = TechTemplateDlg::kYesToAll;
        auto item = Entry(dialog, "GONE");
        EXPECT_FALSE(dialog.ApplyLayerClearances(dynamic_cast<TechnologyTemplateItem*>(item.get())));
    }, driver);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("GONE"), std::string::npos);
    EXPECT_FALSE(changed);
}

TEST_F(QenTechTemplateDlgTest, WithTheSchematicEditorLayerHooksSucceedDoingNothing)
{
    SetHostKind("SCH");
    Layer("INNER1")->SetLayerRule(QenLayer::kFirstRuleId, 7620);
    // Read back instead of taken as 7620, so the comparison at the end does not depend on how the
    // layer keeps the value.
    const int before = Layer("INNER1")->GetLayerRule(QenLayer::kFirstRuleId);
    ScriptedModalDriver driver;
    // Opened for writing, so that a store that did act would reach the file and show in the list
    // of children.
    RunWithTemplate(true, [&](QenTechTemplateDlg& dialog) {
        dialog.overwriteAnswer = TechTemplateDlg::kYesToAll;
        auto item = Entry(dialog, "GONE");
        // The same call fails with a warning when the host is "PCB"; here it succeeds without a
        // box, as the layer is never looked for.
        EXPECT_TRUE(dialog.ApplyLayerClearances(dynamic_cast<TechnologyTemplateItem*>(item.get())));
        EXPECT_TRUE(dialog.StoreClearances(dynamic_cast<TechnologyTemplateItem*>(item.get())));
        auto section = Entry(dialog, "");
        EXPECT_TRUE(dialog.StoreClearanceSection(section.get()));
        std::vector<std::string> names;
        section->ListChildren(&names);
        // Still just INNER1 and GONE from SetUp. With the host "PCB", storing the section adds
        // further signal layers.
        EXPECT_EQ(names.size(), 2u);
    }, driver);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Layer("INNER1")->GetLayerRule(QenLayer::kFirstRuleId), before);
}

TEST_F(QenTechTemplateDlgTest, StoringTheSectionSkipsNonSignalLayersAndAsksBeforeReplacing)
{
    // Differs from the 2540 that the file holds as INNER1's first clearance, so a store made in
    // spite of the No would show when the item is read back.
    Layer("INNER1")->SetLayerRule(QenLayer::kFirstRuleId, 7777);
    ScriptedModalDriver driver;
    std::vector<std::string> names;
    RunWithTemplate(true, [&](QenTechTemplateDlg& dialog) {
        // Plain yes, unlike yes to all, leaves the dialog asking about each existing item. The
        // answer is queued from within the running step, ready for the box that
        // StoreClearanceSection opens.
        dialog.overwriteAnswer = TechTemplateDlg::kYes;
        // The question for the existing INNER1: no.
        driver.Then([](DialogInput& input) { input.Click(TechnologyItemOverwriteBox::kNoButton); });
        auto section = Entry(dialog, "");
        EXPECT_TRUE(dialog.StoreClearanceSection(section.get()));
        section->ListChildren(&names);
        auto inner = Entry(dialog, "INNER1");
        auto* item = dynamic_cast<TechnologyItemLayerRules*>(inner.get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ReadClearances(), kStored);
    }, driver);
    // The dialog itself and one overwrite box. Only INNER1 is in both the design and the file, so
    // nothing else is asked about.
    EXPECT_EQ(driver.Runs().size(), 2u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "SILK"), 0);
    // One entry means that the existing item was neither removed nor doubled.
    EXPECT_EQ(std::count(names.begin(), names.end(), "INNER1"), 1);
    // Storing does not clear out items whose layer the design lacks.
    EXPECT_EQ(std::count(names.begin(), names.end(), "GONE"), 1);
    // The design's other signal layers were added.
    EXPECT_GT(names.size(), 2u);
}

TEST_F(QenTechTemplateDlgTest, LayerRulesMergeOrReplaceEachLayersSet)
{
    LayerRulesMgr target;
    LayerRulesMgr source;
    // Makes a new attribute on each call, so the target and the source never share one, even for
    // the same name.
    const auto rule = [](const char* name, const char* value) {
        auto* attr = new Attr();
        attr->SetName(name);
        attr->SetValue(value);
        return attr;
    };
    const auto value = [](const Attr* attr) {
        AString text;
        attr->GetValueString(&text);
        return std::string(text.GetString());
    };
    // The target's TOP starts with A=1 and B=2, the source's with B=3 and C=4. Merging leaves A,
    // B=3 and C=4; replacing leaves B=3 and C=4. In both modes the source wins for B, so only A
    // tells them apart.
    for (const int mode : {TechTemplateDlg::kMergeMode, TechTemplateDlg::kReplaceMode}) {
        // Both managers serve both passes, so the result of the merge must be gone before the
        // replace starts.
        target.RemoveAll();
        source.RemoveAll();
        target.AddRule("TOP", rule("A", "1"));
        target.AddRule("TOP", rule("B", "2"));
        source.AddRule("TOP", rule("B", "3"));
        source.AddRule("TOP", rule("C", "4"));
        ScriptedModalDriver driver;
        RunWithTemplate(false, [&](QenTechTemplateDlg& dialog) {
            dialog.mergeMode = mode;
            dialog.ApplyLayerRules(&target, &source);
        }, driver);
        EXPECT_TRUE(changed);
        EXPECT_EQ(target.FindRuleByName("TOP", "A") != nullptr, mode == TechTemplateDlg::kMergeMode) << mode;
        EXPECT_EQ(value(target.FindRuleByName("TOP", "B")), "3") << mode;
        EXPECT_EQ(value(target.FindRuleByName("TOP", "C")), "4") << mode;
    }
}

TEST_F(QenTechTemplateDlgTest, ClearanceSectionsAndItemsSetTheButtons)
{
    for (const bool schematic : {false, true}) {
        SetHostKind(schematic ? "SCH" : "PCB");
        ScriptedModalDriver driver;
        RunWithTemplate(false, [&](QenTechTemplateDlg& dialog) {
            ASSERT_TRUE(dialog.Tree().SelectItem(dialog.FindTreeItemByPath(PathOf({"G", sectionName, "INNER1"}))));
            // The buttons are read only after this explicit update, which brings them in line with
            // the new selection.
            EXPECT_TRUE(dialog.UpdateControls());
            // Storing and applying depend on the host; editing and statistics concern the template
            // alone and stay available with either.
            EXPECT_EQ(dialog.IsItemEnabled(TechTemplateDlg::kStore), !schematic);
            EXPECT_EQ(dialog.IsItemEnabled(TechTemplateDlg::kApply), !schematic);
            EXPECT_TRUE(dialog.IsItemEnabled(TechTemplateDlg::kEdit));
            EXPECT_TRUE(dialog.IsItemEnabled(TechTemplateDlg::kStatistics));
            ASSERT_TRUE(dialog.Tree().SelectItem(dialog.FindTreeItemByPath(PathOf({"G", sectionName}))));
            EXPECT_TRUE(dialog.UpdateControls());
            EXPECT_EQ(dialog.IsItemEnabled(TechTemplateDlg::kStore), !schematic);
            // A section has no values of its own to edit, but new items can be made in it.
            EXPECT_FALSE(dialog.IsItemEnabled(TechTemplateDlg::kEdit));
            EXPECT_TRUE(dialog.IsItemEnabled(TechTemplateDlg::kNew));
        }, driver);
    }
}

TEST_F(QenTechTemplateDlgTest, TheFrameCommandRebuildsTheConstraintsOnlyAfterADesignChange)
{
    ScriptedModalDriver driver;
    // First the dialog is ended without touching the design. The empty graph below shows that the
    // command did not build the constraints.
    driver.Then([](DialogInput& input) { input.Click(1); });
    EXPECT_TRUE(frame.RunFrameCommand(qencmd::kTechnologyTemplates));
    EXPECT_EQ(frame.GetConstraintEngine().GetGraph().GetNodeCount(), 0);

    // The command creates its own dialog, so RunWithTemplate cannot be used and its steps are
    // repeated here.
    driver.Then([&](DialogInput& input) {
        auto& dialog = static_cast<QenTechTemplateDlg&>(input.Dialog());
        ASSERT_TRUE(dialog.GetTemplate()->Open(path, false));
        dialog.overwriteAnswer = TechTemplateDlg::kYesToAll;
        auto item = Entry(dialog, "INNER1");
        EXPECT_TRUE(dialog.ApplyLayerClearances(dynamic_cast<TechnologyTemplateItem*>(item.get())));
        // In RunWithTemplate the entry ends with `work`; here it lives in the same step that
        // closes the template, so it has to be dropped by hand first.
        item.reset();
        dialog.GetTemplate()->Close();
        input.Click(1);
    });
    EXPECT_TRUE(frame.RunFrameCommand(qencmd::kTechnologyTemplates));
    // The design's clearance and the six rules of INNER1, at least.
    EXPECT_GE(frame.GetConstraintEngine().GetGraph().GetNodeCount(), 7);
}

}  // namespace
