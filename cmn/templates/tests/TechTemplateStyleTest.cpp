/*
 * Applies and renames text style items through the scripted editor, with a style manager and fonts
 * of the real kind behind the design. The fixture puts two styles into the design and items whose
 * names equal them or differ in case into groups G and H. Apply runs one editor session and leaves
 * the numbers of the boxes shown in ids, which the tests compare along with the styles left in the
 * manager.
 */
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/templates/tests/EditorFixture.h"

#include <gtest/gtest.h>

using namespace templates;
using namespace templatetest;
using framework::DialogInput;
using Choice = platform::MessageBoxChoice;

namespace {

// Text styles of a design made with real fonts.
class StyleApplyTest : public EditorFixture {
protected:
    void SetUp() override
    {
        fonts.UseFontFolder();
        // Set before the first style is initialised; it is shared by the whole program, so
        // TearDown clears it again.
        docs::GetFontServices().makeTrueTypeFont = TTFont::Make;
        auto* builtIn = new TextStyle(0);
        ASSERT_TRUE(builtIn->Init("Default text style", "", nullptr, nullptr, false, false));
        ASSERT_TRUE(realStyles.InitWithBuiltInStyle(builtIn));
        StyleObj* labels = new TextStyle(0);
        ASSERT_TRUE(static_cast<TextStyle*>(labels)->Init("LABELS", "", nullptr, nullptr, false, false));
        ASSERT_TRUE(realStyles.AddStyleUnique(&labels));
        // Read after AddStyleUnique, which takes the pointer by address and may change it; the
        // replacement test looks the style up by this id.
        labelsId = labels->id;
        design.textStyles = &realStyles;

        TechnologyTemplate tmpl;
        ASSERT_TRUE(tmpl.Create(chosenPath, true));
        // Names of one section differ by more than case: the second goes into group H.
        for (const auto& [groupName, items] :
             {std::pair{"G", std::vector<const char*>{"Default text style", "labels"}},
              std::pair{"H", std::vector<const char*>{"default TEXT style"}}}) {
            ASSERT_TRUE(tmpl.OpenRoot()->AddGroup(groupName));
            auto group = tmpl.OpenEntry(Path({groupName}));
            ASSERT_TRUE(group->AddSection(kTextStyleSection));
            auto section = group->OpenChild(TechnologyTemplate::SectionDisplayName(kTextStyleSection), false);
            for (const char* name : items)
                ASSERT_TRUE(section->AddItem(name, kTextStyleItem)) << name;
        }
        ASSERT_TRUE(tmpl.Close());
    }
    void TearDown() override
    {
        // realStyles belongs to this class and is destroyed before the base fixture's design, so
        // the design must stop pointing to it first.
        design.textStyles = &styles;
        docs::GetFontServices().makeTrueTypeFont = nullptr;
    }

    void Apply(const char* group, const char* item, std::initializer_list<Choice> answers, int overwriteButton = 0)
    {
        // A new script for each call, so that ids holds the boxes of this call alone.
        boxes = std::make_unique<testsupport::ScriptedMessageBox>();
        for (Choice choice : answers)
            boxes->Answer(choice);
        framework::ScriptedModalDriver driver;
        driver.Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, Path({group, TechnologyTemplate::SectionDisplayName(kTextStyleSection), item}));
            input.Click(TechTemplateDlg::kApply);
        }));
        // 0 means that no overwrite dialog is expected; otherwise its step follows the editor's
        // and runs during the click on Apply.
        if (overwriteButton)
            driver.Then(Overwrite(overwriteButton));
        TechTemplateDlg editor(nullptr);
        editor.RunModal();
        ids = BoxIds(*boxes);
        boxes.reset();
    }

    testsupport::StrokeFontFolder fonts;
    StyleMgr realStyles{&design};
    short labelsId = 0;
    std::unique_ptr<testsupport::ScriptedMessageBox> boxes;
    std::vector<int> ids;
};

// Both names lead to the same two boxes, so the count tells the cases apart: the exact name leaves
// it as it was, the name in another case raises it by one.
TEST_F(StyleApplyTest, TheBuiltInStylesNameAddsNothingButAnotherCaseIsAddedBeside)
{
    const int before = realStyles.GetCount();
    Apply("G", "Default text style", {Choice::Yes, Choice::Ok});
    EXPECT_EQ(ids, (std::vector<int>{25144, 5919}));
    EXPECT_EQ(realStyles.GetCount(), before);

    Apply("H", "default TEXT style", {Choice::Yes, Choice::Ok});
    EXPECT_EQ(ids, (std::vector<int>{25144, 5919}));
    ASSERT_EQ(realStyles.GetCount(), before + 1);
    EXPECT_TRUE(realStyles.FindByName("default TEXT style"));
}

// The item "labels" meets the style "LABELS", so a name differing in case is enough for the
// overwrite question. After Yes the style has the item's name but the old id, which keeps
// references by id valid.
TEST_F(StyleApplyTest, AnotherStyleOfTheNameIsReplacedUnderItsIdAfterYes)
{
    Apply("G", "labels", {Choice::Ok}, TechnologyItemOverwriteBox::kYesButton);
    EXPECT_EQ(ids, std::vector<int>{5919});
    SetObj* replaced = realStyles.GetById(labelsId);
    ASSERT_TRUE(replaced);
    EXPECT_STREQ(replaced->GetNameText(), "labels");
    // The lookup by name is case-sensitive: "labels" is there, "LABELS" is not found.
    EXPECT_FALSE(realStyles.FindByName("LABELS"));
}

TEST_F(StyleApplyTest, RenamingAStyleItemRenamesTheStyleInside)
{
    const std::string section = TechnologyTemplate::SectionDisplayName(kTextStyleSection);
    framework::ScriptedModalDriver driver;
    driver
        .Then(Editor([&](DialogInput& input, TechTemplateDlg& editor) {
            Select(editor, Path({"G", section, "labels"}));
            input.Click(TechTemplateDlg::kRename);
            // The name dialog has already run inside the click above, so the tree shows the new
            // name. The typed "tags" has become "TAGS".
            EXPECT_TRUE(editor.FindTreeItemByPath(Path({"G", section, "TAGS"})));
        }))
        .Then([](DialogInput& input) {
            EXPECT_EQ(input.Dialog().GetItemTextString(EnterNameDlg::kNameEdit), "labels");
            input.Type(EnterNameDlg::kNameEdit, "tags");
            input.Click(1);
        });
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    TechnologyTemplate tmpl;
    ASSERT_TRUE(tmpl.Open(chosenPath, false));
    auto entry = tmpl.OpenEntry(Path({"G", section, "TAGS"}));
    auto* item = dynamic_cast<TechnologyItemText*>(entry.get());
    ASSERT_TRUE(item);
    // The name is stored twice, as the element's name and in the style inside the item; this reads
    // the second one.
    std::unique_ptr<TextStyle> style = item->ReadTextStyle();
    ASSERT_TRUE(style);
    EXPECT_STREQ(style->GetNameText(), "TAGS");
}

}  // namespace
