// File, Technology Templates... in the running application: the board loaded from the test
// host, a template's layer clearances applied to it, and the panes that show its rules.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenTechTemplateDlg.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "cmn/core/Environment.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/TemplateDialogs.h"
#include "cmn/templates/TemplateKinds.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using namespace templates;

class TechTemplatesEndToEndTest : public qenapptest::LoadedBoardTest {};

// The template file is written first, and the dialog then opens it while the menu command runs.
// The editor's design and its tree are checked before and after, so the last checks show that
// rebuilding the constraints left the editor with a filled tree of the same design.
TEST_F(TechTemplatesEndToEndTest, AppliedLayerClearancesLeaveTheConstraintEditorShowingTheDesign)
{
    ConstraintPrecedenceView* editor = app.GetMainFrame()->GetConstraintEditorView();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetDesign(), design);
    // Without this check an editor that was empty from the start could not be told from one the
    // apply had emptied.
    ASSERT_GT(editor->GetTree().GetTreeCtrl().GetChildCount(editor->GetTree().GetTreeCtrl().GetRootItem()), 0);

    // A template whose clearance section holds the board's top layer.
    const std::string layerName = "Top";
    ASSERT_NE(design->GetLayerMgr()->FindLayerByName(layerName.c_str()), nullptr);
    testsupport::TempDir temp;
    const std::string path = temp.File("rules.tpl");
    {
        TechnologyTemplate file;
        ASSERT_TRUE(file.Create(path, true));
        auto root = file.OpenRoot();
        ASSERT_TRUE(root->AddGroup("G"));
        auto group = root->OpenChild("G", true);
        ASSERT_TRUE(group->AddSection(kLayerClearanceSection));
        auto section = group->OpenChild(TechnologyTemplate::SectionDisplayName(kLayerClearanceSection), true);
        ASSERT_TRUE(section->AddItem(layerName, kLayerClearanceItem));
        auto item = section->OpenChild(layerName, true);
        auto* clearances = dynamic_cast<TechnologyItemLayerRules*>(item.get());
        ASSERT_NE(clearances, nullptr);
        ASSERT_TRUE(clearances->WriteClearances({2540, 5080, 7620, 10160, 12700, 15240}));
        // The entries are let go from the innermost outwards, each before the parent it was opened
        // from, so none is still held when the file closes. The dialog opens the same path later
        // and needs the file finished by then.
        item.reset();
        section.reset();
        group.reset();
        root.reset();
        file.Close();
    }
    GetEnvironment()->SetLastTemplatePath(CString(path.c_str()));
    // This flag belongs to the class and not to one dialog, so it is set before the command makes
    // the dialog and does not depend on what ran earlier in the process.
    TechTemplateDlg::readOnly = false;

    ScriptedModalDriver driver;
    // The step is only queued here. It runs inside the dialog's modal loop, which the command
    // further down starts, so it has to be in place before that call.
    driver.Then([&](DialogInput& input) {
        auto& dialog = static_cast<QenTechTemplateDlg&>(input.Dialog());
        ASSERT_TRUE(dialog.GetTemplate()->Open(path, false));
        dialog.overwriteAnswer = TechTemplateDlg::kYesToAll;
        // The path names each level from the root down: group G, the clearance section by its
        // display name, then the item Top. Making "G" a std::string turns the first + into a
        // joining of text.
        const std::string itemPath = TechnologyTemplate::kSeparator + std::string("G") + TechnologyTemplate::kSeparator
                                     + TechnologyTemplate::SectionDisplayName(kLayerClearanceSection)
                                     + TechnologyTemplate::kSeparator + layerName;
        auto item = dialog.GetTemplate()->OpenEntry(itemPath);
        EXPECT_TRUE(dialog.ApplyLayerClearances(dynamic_cast<TechnologyTemplateItem*>(item.get())));
        // The item goes before Close for the same reason as when the file was written.
        item.reset();
        dialog.GetTemplate()->Close();
        input.Click(1);
    });
    ASSERT_TRUE(app.GetMainFrame()->RunFrameCommand(qencmd::kTechnologyTemplates));

    // The constraints were built again, and the editor shows them.
    EXPECT_EQ(editor->GetDesign(), design);
    EXPECT_GT(editor->GetTree().GetTreeCtrl().GetChildCount(editor->GetTree().GetTreeCtrl().GetRootItem()), 0);
}

}  // namespace
