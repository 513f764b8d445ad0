// The attribute list edited the way every command edits one: through the model's
// attribute dialogs, run by the sheet, its page and the single-attribute dialog.
#include "cmn/tools/AttrDialogRunner.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/tools/tests/AttrDialogFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using attrtest::Text;
using framework::DialogInput;

// The runner is a member, so it is installed as the model's dialogs before SetUp runs, and list
// reaches it through AttrDialogs without being given it.
class AttrDialogRunnerTest : public attrtest::AttrDialogFixture {
protected:
    void SetUp() override
    {
        AttrDialogFixture::SetUp();
        VaskoPropertySheet::ForgetRememberedPages();
        ASSERT_EQ(model::AttrDialogs::Get(), &runner);
    }

    AttrDialogRunner runner;
    AttrMgr list;
};

// Uses no fixture, since the fixture's own runner would already be installed and the first check
// for null would fail. Runners nest: each puts back what it found, so they must go in the reverse
// order of their making.
TEST(AttrDialogRunnerInstall, ARunnerIsTheModelsDialogsWhileItLivesAndPutsBackThePrevious)
{
    EXPECT_EQ(model::AttrDialogs::Get(), nullptr);
    {
        AttrDialogRunner outer;
        EXPECT_EQ(model::AttrDialogs::Get(), &outer);
        EXPECT_EQ(AttrPropertySheet::GetPageFactory(), &outer);
        {
            AttrDialogRunner inner;
            EXPECT_EQ(model::AttrDialogs::Get(), &inner);
        }
        EXPECT_EQ(model::AttrDialogs::Get(), &outer);
        EXPECT_EQ(AttrPropertySheet::GetPageFactory(), &outer);
    }
    EXPECT_EQ(model::AttrDialogs::Get(), nullptr);
    EXPECT_EQ(AttrPropertySheet::GetPageFactory(), nullptr);
}

TEST_F(AttrDialogRunnerTest, EditInSheetAddsThroughTheAttributeDialog)
{
    list.Add(MakeAttr("Note", "hello"));
    framework::ScriptedModalDriver driver;
    std::string title;
    driver.Then([&](DialogInput& sheet) {
        char buffer[80] = {};
        sheet.Dialog().GetTitle(buffer, sizeof buffer);
        title = buffer;
        sheet.Click(1134);  // Add: the attribute dialog runs with the next script
        sheet.PressEnter();
    });
    // Queued before EditInSheet is called, because that call does not return until the sheet
    // closes. The scripts are used in order: the first works the sheet, and its click on Add opens
    // the attribute dialog that takes this one.
    driver.Then([](DialogInput& dialog) {
        EXPECT_EQ(dialog.Dialog().GetTemplateId(), 204u);
        dialog.Type(1025, "Owner");
        dialog.Type(1027, "me");
        dialog.PressEnter();
    });
    EXPECT_EQ(list.EditInSheet(nullptr, "Design attributes", 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(title, "Design attributes");
    // The new attribute goes behind the existing one, so it is item 1.
    ASSERT_EQ(list.GetCount(), 2);
    const Attr* added = list.Items()[1];
    EXPECT_EQ(NameOf(*added), "Owner");
    EXPECT_EQ(ValueOf(*added), "me");
    // Added without placement: hidden.
    EXPECT_EQ(added->GetVisibility(), 0);
}

TEST_F(AttrDialogRunnerTest, EditAttrDialogModifiesTheNamedAttribute)
{
    list.Add(MakeAttr("Note", "hello"));
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& dialog) {
        EXPECT_EQ(dialog.Dialog().GetItemTextString(1027), "hello");
        dialog.Type(1027, "bye");
        dialog.PressEnter();
    });
    // The name is looked up without regard to case: "NOTE" finds "Note".
    EXPECT_TRUE(list.EditAttrDialog(nullptr, "NOTE", 0, 0));
    EXPECT_EQ(ValueOf(*list.Items()[0]), "bye");
}

}  // namespace
