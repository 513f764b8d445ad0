/*
 * Builds popup menus from lists of ids and callbacks or from menu resources, and checks which
 * handler a chosen command reaches. Menus are shown through a replaceable tracker, so the tests
 * install one that answers a preset command id and displays nothing. Track leads that id back to
 * its entry and calls the entry's callback or the frame's OnCommand, and the frame logs the call.
 * A menu needs a current frame and an active view, which the fixture sets before each test and
 * clears afterwards.
 */
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/tests/DialogResources.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MenuFrame : public AMainFrame {
public:
    MenuFrame() : AMainFrame('p') {}
    bool First(int stringId)
    {
        calls.push_back("first " + std::to_string(stringId));
        return true;
    }
    bool Second(int stringId)
    {
        calls.push_back("second " + std::to_string(stringId));
        return true;
    }
    bool OnCommand(int commandId) override
    {
        calls.push_back("command " + std::to_string(commandId));
        return true;
    }
    std::vector<std::string> calls;
};

// The cast turns a member pointer of MenuFrame into one of its base class. Calling it is valid
// only on an object that really is a MenuFrame, so the fixture's frame has to be the current one.
AMainFrame::MenuCallback First() { return static_cast<AMainFrame::MenuCallback>(&MenuFrame::First); }
AMainFrame::MenuCallback Second() { return static_cast<AMainFrame::MenuCallback>(&MenuFrame::Second); }

// Chooses a given command from the menu shown, and keeps the entries it was shown.
class ChoosingTracker : public APopupMenu::Tracker {
public:
    // SetTracker answers the tracker that was in place, and the destructor puts it back. Nested
    // trackers must therefore go in the reverse order of their creation.
    ChoosingTracker() : m_previous(APopupMenu::SetTracker(this)) {}
    ~ChoosingTracker() override { APopupMenu::SetTracker(m_previous); }
    int Track(const std::vector<APopupMenu::Entry>& entries, win::POINT) override
    {
        shown = entries;
        return choice;
    }
    int choice = 0;
    std::vector<APopupMenu::Entry> shown;

private:
    APopupMenu::Tracker* m_previous;
};

class PopupMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        AMainFrame::Set(&frame);
        testsupport::SetActiveView(&view);
    }
    void TearDown() override
    {
        testsupport::SetActiveView(nullptr);
        AMainFrame::Set(nullptr);
    }

    MenuFrame frame;
    AView view;
    ChoosingTracker tracker;
};

TEST_F(PopupMenuTest, ItemsGetCommandIdsByPositionAndCallBackWithTheirStringId)
{
    // 2168 and 2169 are texts of the string table.
    const int ids[] = {2168, -1, 2169, 0};
    // The two lists run in parallel; in the ids -1 makes a separator and 0 ends the list. Command
    // ids count from 1024 by position, separators included, so the third entry gets 1024 + 2 =
    // 1026.
    const AMainFrame::MenuCallback callbacks[] = {First(), nullptr, Second(), nullptr};
    APopupMenu menu;
    menu.SetItems(ids, callbacks);
    ASSERT_EQ(menu.Entries().size(), 3u);
    EXPECT_EQ(menu.Entries()[0].commandId, 1024);
    EXPECT_EQ(menu.Entries()[0].text, "true");
    EXPECT_TRUE(menu.Entries()[1].separator);
    EXPECT_EQ(menu.Entries()[2].commandId, 1026);

    tracker.choice = 1026;
    // 1026 leads back to position 2, whose callback receives the string id 2169 and not the
    // command id.
    EXPECT_NE(menu.Track(5, 5), 0);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"second 2169"});

    // A second list replaces the first.
    const int other[] = {2169, 0};
    const AMainFrame::MenuCallback otherCallbacks[] = {First(), nullptr};
    menu.SetItems(other, otherCallbacks);
    EXPECT_EQ(menu.Entries().size(), 1u);
}

TEST_F(PopupMenuTest, EntriesFromTheTwentyFirstOnReachTheFrameAsCommands)
{
    // The 25 items take the ids 1024 to 1048. Position 19 (1043) still runs its callback, while
    // position 20 (1044) goes to OnCommand even though a callback was given for it.
    std::vector<int> ids(25, 2168);
    ids.push_back(0);
    std::vector<AMainFrame::MenuCallback> callbacks(25, First());
    callbacks.push_back(nullptr);
    APopupMenu menu;
    menu.SetItems(ids.data(), callbacks.data());
    tracker.choice = 1043;  // the 20th entry
    menu.Track(0, 0);
    tracker.choice = 1044;  // the 21st
    menu.Track(0, 0);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"first 2168", "command 1044"}));
}

TEST_F(PopupMenuTest, ChoosingASeparatorPositionRunsNothing)
{
    const int ids[] = {2168, -1, 0};
    // The separator has a callback here too, so the empty log shows that the separator itself
    // stops the call, not a null callback.
    const AMainFrame::MenuCallback callbacks[] = {First(), First(), nullptr};
    APopupMenu menu;
    menu.SetItems(ids, callbacks);
    tracker.choice = 1025;
    EXPECT_ASSERTS(1, menu.Track(0, 0));
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(PopupMenuTest, ResourceMenusAreCopiedWithoutCommandOne)
{
    LoadDialogTestResources();

    const int ids[] = {2168, 0};
    const AMainFrame::MenuCallback callbacks[] = {First(), nullptr};
    APopupMenu menu;
    menu.SetItems(ids, callbacks);
    // Each copy of menu 9030 brings three top-level entries, one of them a submenu: 3 inserted + 1
    // own + 3 appended = 7. The own item moves to index 3 but keeps the id 1024 it got in
    // SetItems.
    EXPECT_TRUE(menu.InsertResourceMenu(9030, 0));
    EXPECT_TRUE(menu.AppendResourceMenu(9030));
    EXPECT_FALSE(menu.AppendResourceMenu(9031));
    const auto& entries = menu.Entries();
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0].commandId, 3005);
    EXPECT_TRUE(entries[1].separator);
    EXPECT_TRUE(entries[2].popup);
    ASSERT_EQ(entries[2].subEntries.size(), 1u);
    EXPECT_EQ(entries[2].subEntries[0].commandId, 3006);
    EXPECT_EQ(entries[3].commandId, 1024);
    EXPECT_EQ(entries[4].commandId, 3005);
}

TEST(PopupMenuWithoutFrame, ReportsTheMissingFrameAndView)
{
    AMainFrame::Set(nullptr);
    testsupport::SetActiveView(nullptr);
    // Frame and view are both absent, yet the constructor reports just once.
    EXPECT_ASSERTS(1, APopupMenu menu);
    APopupMenu* menu = nullptr;
    // A menu on the heap outlives the macro's statement, so Track can be tried on it afterwards.
    EXPECT_ASSERTS(1, menu = new APopupMenu());
    EXPECT_ASSERTS(1, EXPECT_EQ(menu->Track(0, 0), 0));
    delete menu;
}

}  // namespace
