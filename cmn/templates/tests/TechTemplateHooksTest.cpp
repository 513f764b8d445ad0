/*
 * Runs the template editor on a template on disk, with its dialogs and message boxes scripted, and
 * checks what Apply, Store, Delete, Edit and opening do to the tree, the boxes and the file. The
 * fixture writes a template with the empty group G; a test adds what it needs through a
 * TechnologyTemplate of its own and closes that before the editor runs. Dialog steps and box
 * answers are queued before RunModal and used up during it, so results in the file are read back
 * afterwards by opening it again.
 */
#include "cmn/core/Environment.h"
#include "cmn/templates/TechnologyItemStream.h"
#include "cmn/templates/tests/EditorFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

using namespace templates;
using namespace templatetest;
using framework::DialogInput;
using Choice = platform::MessageBoxChoice;

namespace {

// An application's editor that handles the kinds the base leaves to it.
class HookedEditor : public TechTemplateDlg {
public:
    HookedEditor() : TechTemplateDlg(nullptr) {}
    bool ApplyKind15(TechnologyTemplateItem* item) override
    {
        // Each hook notes its kind and the item's name, so the list shows which items were reached
        // and in what order.
        calls.push_back("15 " + item->GetName());
        return true;
    }
    bool ApplyKind25(TechnologyTemplateItem* item) override
    {
        calls.push_back("25 " + item->GetName());
        // The call is noted before the failure is returned, so the item that stops section 12
        // still appears in the list.
        return false;
    }
    bool ApplyKind18(TechnologyTemplateItem* item) override
    {
        calls.push_back("18 " + item->GetName());
        return true;
    }
    std::vector<std::string> calls;
};

class HooksTest : public EditorFixture {
protected:
    void SetUp() override
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Create(chosenPath, true));
        ASSERT_TRUE(tmpl.OpenRoot()->AddGroup("G"));
        // The root from OpenRoot is a temporary that is gone by now, so no entry outlives the open
        // template.
        tmpl.Close();
    }

    // An item of a kind without payload, given a header so that it opens.
    void AddHeaderedItem(int sectionKind, const std::string& name)
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        auto group = tmpl.OpenEntry(Path({"G"}));
        const std::string sectionName = TechnologyTemplate::SectionDisplayName(sectionKind);
        // A second item of the same kind, such as ZZ after TWELVE, reuses the section: AddSection
        // refuses a kind the group already has.
        if (!group->OpenChild(sectionName, false)) {
            ASSERT_TRUE(group->AddSection(sectionKind));
        }
        auto section = group->OpenChild(sectionName, false);
        ASSERT_TRUE(section->AddItem(name, sectionKind + kSectionToItem));
        // Opened with false because the item has no header yet; with true, OpenChild fails on such
        // an item.
        auto item = section->OpenChild(name, false);
        auto* stream = item->GetStream();
        ASSERT_TRUE(stream);
        TechnologyItemStream store(stream, true);
        TechnologyItemHeader header;
        ASSERT_TRUE(header.StampCreation());
        ASSERT_TRUE(store.WriteItemHeader(sectionKind + kSectionToItem, header));
        ASSERT_TRUE(store.Flush());
        // Entries are let go from the innermost outwards, and all of them before the template
        // closes.
        item.reset();
        section.reset();
        group.reset();
        ASSERT_TRUE(tmpl.Close());
    }
};

// The sections are added in the order 2, 12, 5 but applied as 5, 12, 2, so the order of adding
// does not count. Within section 12, ZZ comes before TWELVE although it was added later, because
// shorter names are listed first. Its hook returns false, so TWELVE is not reached. Sections 5, 12
// and 2 reach the hooks for kinds 18, 25 and 15.
TEST_F(HooksTest, AGroupAppliesSectionsInItsOrderAndSection2AfterAFailedSection12)
{
    AddHeaderedItem(kSection2, "TWO");
    AddHeaderedItem(kSection12, "TWELVE");
    AddHeaderedItem(kSection12, "ZZ");
    AddHeaderedItem(kSection5, "FIVE");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
        Select(editor, Path({"G"}));
        input.Click(TechTemplateDlg::kApply);
    }));
    HookedEditor editor;
    editor.RunModal();
    // Section 5 before 12; 12 stops at its first item; 2 still runs.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"18 FIVE", "25 ZZ", "15 TWO"}));
    // One box for the whole Apply, although one of the three sections failed.
    EXPECT_EQ(BoxIds(boxes), std::vector<int>{5919});
}

// Without an override the first item already fails, so two items still lead to a single box and
// the design stays unchanged.
TEST_F(HooksTest, TheBaseEditorStopsASectionOfItemsItDoesNotHandle)
{
    AddHeaderedItem(kSection2, "A");
    AddHeaderedItem(kSection2, "B");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
        Select(editor, Path({"G", TechnologyTemplate::SectionDisplayName(kSection2)}));
        // Enabled by hand, so that the click arrives whatever state the selection left the button
        // in.
        editor.EnableItem(TechTemplateDlg::kApply, true);
        input.Click(TechTemplateDlg::kApply);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(BoxIds(boxes), std::vector<int>{5919});
    EXPECT_FALSE(editor.designChanged);
}

TEST_F(HooksTest, AnItemThatCannotBeOpenedIsReportedOnceAndTheTreeGoesOn)
{
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        auto group = tmpl.OpenEntry(Path({"G"}));
        ASSERT_TRUE(group->AddSection(kSection2));
        ASSERT_TRUE(group->AddSection(kNetRulesSection));
        auto section = group->OpenChild(TechnologyTemplate::SectionDisplayName(kSection2), false);
        // The item gets no header, which is what makes it impossible to open.
        ASSERT_TRUE(section->AddItem("EMPTY", kItem15));
        section.reset();
        group.reset();
        ASSERT_TRUE(tmpl.Close());
    }
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Yes);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput&, TechTemplateDlg& editor) {
        EXPECT_TRUE(editor.FindTreeItemByPath(Path({"G", TechnologyTemplate::SectionDisplayName(kNetRulesSection)})));
        // The root, G and the two sections make 4; EMPTY gets no tree item.
        EXPECT_EQ(editor.Tree().GetCount(), 4);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // The editor closes by handing the pending changes to the observers; the design's
    // undo history went when it opened.
    EXPECT_EQ(design.undoClearedCount, 1);
}

// The first Store adds the item without a question; the second finds it there and brings up the
// overwrite dialog. That dialog's step is queued second but runs inside the second click, while
// the editor's step is still under way.
TEST_F(HooksTest, StoringGridsTwiceAsksAndKeepsOneItem)
{
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        ASSERT_TRUE(tmpl.OpenEntry(Path({"G"}))->AddSection(kGridSection));
        ASSERT_TRUE(tmpl.Close());
    }
    const std::string section = TechnologyTemplate::SectionDisplayName(kGridSection);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok).Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver
        .Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, Path({"G", section}));
            EXPECT_TRUE(editor.IsItemEnabled(TechTemplateDlg::kNew));
            editor.EnableItem(TechTemplateDlg::kStore, true);
            input.Click(TechTemplateDlg::kStore);
            // The section now holds its item, and New is no longer offered.
            EXPECT_FALSE(editor.IsItemEnabled(TechTemplateDlg::kNew));
            editor.EnableItem(TechTemplateDlg::kStore, true);
            input.Click(TechTemplateDlg::kStore);
            // Still the root, G, the section and one item, so the second Store replaced the item
            // and did not add another.
            EXPECT_EQ(editor.Tree().GetCount(), 4);
        }))
        .Then(Overwrite(TechnologyItemOverwriteBox::kYesButton));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5922, 5922}));
    TechnologyTemplate tmpl;
    std::vector<std::string> names;
    ASSERT_TRUE(tmpl.Open(chosenPath, false));
    tmpl.ListChildren(Path({"G", section}), &names);
    EXPECT_EQ(names, std::vector<std::string>{"Grids"});
}

// The same deletion is asked for twice. After No the tree keeps its 4 items (root, G, section, A);
// after Yes only the root is left, since the group takes its section and item along.
TEST_F(HooksTest, DeletingAskedFirstAndRemovesTheElementWithItsTreeItem)
{
    AddHeaderedItem(kSection2, "A");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::No).Answer(Choice::Yes);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
        Select(editor, Path({"G"}));
        input.Click(TechTemplateDlg::kDelete);
        EXPECT_EQ(editor.Tree().GetCount(), 4);
        Select(editor, Path({"G"}));
        input.Click(TechTemplateDlg::kDelete);
        EXPECT_EQ(editor.Tree().GetCount(), 1);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5933, 5933}));
    EXPECT_NE(boxes.Boxes()[0].request.text.find("\"G\""), std::string::npos);
    TechnologyTemplate tmpl;
    // HasSeveralGroups takes a path and looks into the file itself, so it is called while tmpl is
    // still closed.
    EXPECT_EQ(tmpl.HasSeveralGroups(chosenPath), false);
    ASSERT_TRUE(tmpl.Open(chosenPath, false));
    EXPECT_EQ(tmpl.GetKind(Path({"G"})), kNoTemplateKind);
}

TEST_F(HooksTest, EditingANetListWritesTheDialogsList)
{
    {
        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Open(chosenPath, true));
        auto group = tmpl.OpenEntry(Path({"G"}));
        ASSERT_TRUE(group->AddSection(kNetClassDefinitionSection));
        // Items of this kind open right after AddItem, so no header has to be written by hand as
        // in AddHeaderedItem.
        ASSERT_TRUE(group->OpenChild(TechnologyTemplate::SectionDisplayName(kNetClassDefinitionSection), false)
                        ->AddItem("PWR", kNetClassDefinitionItem));
        group.reset();
        ASSERT_TRUE(tmpl.Close());
    }
    const std::string path = Path({"G", TechnologyTemplate::SectionDisplayName(kNetClassDefinitionSection), "PWR"});
    framework::ScriptedModalDriver driver;
    driver
        .Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, path);
            // The net list dialog runs within this click and is served by the next queued step.
            input.Click(TechTemplateDlg::kEdit);
        }))
        .Then([](DialogInput& input) {
            input.Type(NetClassDefinitionDlg::kNetEdit, "VCC");
            input.Click(NetClassDefinitionDlg::kAdd);
            input.Click(1);
        });
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    TechnologyTemplate tmpl;
    ASSERT_TRUE(tmpl.Open(chosenPath, false));
    auto entry = tmpl.OpenEntry(path);
    // The entry keeps ownership; the cast gives null if the element was opened as another type.
    auto* item = dynamic_cast<TechnologyItemNetClassDefinition*>(entry.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ReadNetNames(), std::vector<std::string>{"VCC"});
}

}  // namespace

namespace {

// The first run finds the remembered file and shows no chooser; the second remembers a path with
// no file behind it, so the chooser runs once and its answer becomes the remembered path.
TEST_F(HooksTest, TheRememberedTemplateOpensAtOnceAndAMissingOneAsksForAFile)
{
    Environment environment;
    // The environment is a local object, so the pointer has to be taken back before the test
    // returns. The body uses EXPECT and not ASSERT, which would return early and skip that.
    SetEnvironment(&environment);
    environment.SetLastTemplatePath(CString(chosenPath.c_str()));
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) { input.Click(2); });
    {
        TechTemplateDlg editor(nullptr);
        // Cancel ends the dialog with 1 too.
        EXPECT_EQ(editor.RunModal(), 1);
        EXPECT_EQ(editor.templatePath, chosenPath);
    }
    EXPECT_EQ(chooserRuns, 0);

    const std::string other = dir.File("other.dtp");
    environment.SetLastTemplatePath(CString(dir.File("gone.dtp").c_str()));
    // This is the path the chooser hands back, as the remembered path shows at the end.
    chosenPath = other;
    driver.Then([](DialogInput& input) { input.Click(1); });
    {
        TechTemplateDlg editor(nullptr);
        editor.RunModal();
    }
    EXPECT_EQ(chooserRuns, 1);
    CString remembered;
    environment.GetLastTemplatePath(&remembered);
    EXPECT_EQ(std::string(remembered.GetString()), other);
    SetEnvironment(nullptr);
}

}  // namespace
