/*
 * Drives the menu bar, the docking pane and the saved bar layout against a real Qt main window.
 * Each test starts from the fixture's frame, whose creation has to succeed before Window() can
 * return a main window. The tests act through the framework classes and then read the Qt actions
 * and docks directly, so the two sides have to agree. The layout tests keep their profile in a
 * temporary directory and edit it by hand between a save and a load.
 */
#include "cmn/framework/ADockingPane.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AMenuBar.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/framework/tests/DialogResources.h"
#include "platform/Profile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class FrameBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, so this comes ahead of
        // OnCreate; the frame member itself is already constructed when SetUp runs.
        testsupport::EnsureQtApplication();
        LoadDialogTestResources();
        ASSERT_EQ(frame.OnCreate(), 0);
        ASSERT_NE(Window(), nullptr);
    }
    QMainWindow* Window() { return qobject_cast<QMainWindow*>(frame.GetFrameWidget()); }
    std::vector<std::string> BarTitles()
    {
        std::vector<std::string> titles;
        for (QAction* action : Window()->menuBar()->actions())
            titles.push_back(action->text().toStdString());
        return titles;
    }
    // Searches all actions below the menu bar, so entries of sub-menus are found too. An action
    // that opens a sub-menu is passed over even if its text matches. Null means no such item,
    // which the tests use as proof of a removal.
    QAction* Item(const char* text)
    {
        for (QAction* action : Window()->menuBar()->findChildren<QAction*>())
            if (action->text() == QString::fromLatin1(text) && !action->menu())
                return action;
        return nullptr;
    }

    AMainFrame frame{0};
};

TEST_F(FrameBarsTest, AMenuIsMadeFromItsResourceAndChangedByCommand)
{
    AMenuBar menu;
    // A resource that cannot be loaded leaves the menu unloaded, and an unloaded menu refuses to
    // be shown.
    EXPECT_FALSE(menu.LoadMenu(9031));
    EXPECT_FALSE(menu.IsLoaded());
    EXPECT_FALSE(menu.ShowIn(frame));
    ASSERT_TRUE(menu.LoadMenu(9030));
    ASSERT_TRUE(menu.ShowIn(frame));
    EXPECT_EQ(BarTitles(), (std::vector<std::string>{"Skipped", "Copy", "More"}));
    EXPECT_EQ(menu.GetCommandIds(), (std::vector<int>{1, 3005, 3006}));

    // Items are found by command inside sub-menus too, and the shown menu follows.
    ASSERT_TRUE(menu.SetItemText(3006, "Deeper"));
    EXPECT_EQ(menu.GetItemText(3006), "Deeper");
    EXPECT_NE(Item("Deeper"), nullptr);
    EXPECT_FALSE(menu.SetItemText(4000, "None"));
    ASSERT_TRUE(menu.RemoveItem(3006));
    EXPECT_FALSE(menu.HasItem(3006));
    EXPECT_EQ(Item("Deeper"), nullptr);
    // The item went with the first removal, so a second one reports failure, as does renaming the
    // unknown command 4000 above.
    EXPECT_FALSE(menu.RemoveItem(3006));
}

TEST_F(FrameBarsTest, AChosenItemRunsOnlyWhileItsCommandIsEnabled)
{
    AMenuBar menu;
    ASSERT_TRUE(menu.LoadMenu(9030));
    ASSERT_TRUE(menu.ShowIn(frame));
    std::vector<int> ran;
    bool enabled = false;
    // Both handlers refer to the locals above, so setting enabled to true later changes the next
    // answer without installing a handler again.
    menu.SetCommandHandler([&ran](int command) { ran.push_back(command); });
    // The first value is the enabled state, the second the check mark. Command 3005 therefore
    // comes out greyed but checked, which shows that the two do not depend on each other.
    menu.SetUpdateHandler([&enabled](int command) { return framework::CommandState{enabled, command == 3005}; });
    menu.UpdateItems();
    ASSERT_NE(Item("Copy"), nullptr);
    EXPECT_FALSE(Item("Copy")->isEnabled());
    EXPECT_TRUE(Item("Copy")->isChecked());
    EXPECT_TRUE(menu.IsItemChecked(3005));
    // A refused command must not reach the handler: a call here would leave two entries in ran and
    // break the comparison below.
    EXPECT_FALSE(menu.TriggerItem(3005));
    // The item's state is asked again when it is chosen, not taken from the last pass.
    enabled = true;
    EXPECT_TRUE(menu.TriggerItem(3005));
    EXPECT_EQ(ran, (std::vector<int>{3005}));
    EXPECT_TRUE(Item("Copy")->shortcut().isEmpty());
}

TEST_F(FrameBarsTest, ShowingAnotherMenuReplacesTheFirst)
{
    AMenuBar first;
    AMenuBar second;
    ASSERT_TRUE(first.LoadMenu(9030));
    ASSERT_TRUE(second.LoadMenu(9030));
    ASSERT_TRUE(first.ShowIn(frame));
    ASSERT_TRUE(second.ShowIn(frame));
    EXPECT_FALSE(first.IsShown());
    EXPECT_TRUE(second.IsShown());
    // The first keeps its items and can be shown again.
    first.SetItemText(3005, "Again");
    // The new text was set while the other menu was on show, so finding it now proves that showing
    // a menu uses its current items.
    ASSERT_TRUE(first.ShowIn(frame));
    EXPECT_NE(Item("Again"), nullptr);
}

TEST_F(FrameBarsTest, APaneDocksOnlyWhereItMayAndTakesNewContent)
{
    ADockingPane pane;
    ASSERT_TRUE(pane.Create(frame, "Pane", ADockingPane::kWindowVisible, 3888, 700));
    // A pane can be created once; a second call fails even with another id.
    EXPECT_FALSE(pane.Create(frame, "Pane", 0, 0, 701));
    // Until EnableDocking names the permitted sides there are none, so even a plain dock to the
    // right is refused.
    EXPECT_FALSE(pane.Dock(ADockingPane::kAlignRight, 0, 0, 1.0, 100));
    pane.EnableDocking(ADockingPane::kAlignRight | ADockingPane::kAlignBottom);
    // Left is not in the mask of right and bottom just given, so the pane stays undocked.
    EXPECT_FALSE(pane.Dock(ADockingPane::kAlignLeft, 0, 0, 1.0, 100));
    ASSERT_TRUE(pane.Dock(ADockingPane::kAlignBottom, 1, 0, 0.4, 100));
    EXPECT_EQ(pane.GetDockedSide(), ADockingPane::kAlignBottom);
    EXPECT_TRUE(pane.IsVisible());
    EXPECT_EQ(pane.GetFloatingWindow(), nullptr);

    // The pane owns its content. The QPointer becomes null when its widget is destroyed, so it
    // shows that setting the second widget deletes the first.
    QPointer<QWidget> first = framework::MakeEmptyPaneContent();
    pane.SetContent(first);
    EXPECT_EQ(pane.GetContent(), first.data());
    auto* second = new QWidget();
    pane.SetContent(second);
    EXPECT_EQ(pane.GetContent(), second);
    EXPECT_TRUE(first.isNull());

    pane.SetFloating(true);
    EXPECT_NE(pane.GetFloatingWindow(), nullptr);
    pane.ShowPane(false);
    // A floating pane that is hidden reports no floating window, the same answer as a docked one.
    EXPECT_EQ(pane.GetFloatingWindow(), nullptr);
}

TEST_F(FrameBarsTest, ARightClickOnAPaneOrBarOpensNoMenuOfItsOwn)
{
    // The View menu shows and hides the bars; a list of them made by the toolkit would also
    // offer the bars of the other host kind and the untitled status line.
    ADockingPane pane;
    ASSERT_TRUE(pane.Create(frame, "Pane", ADockingPane::kWindowVisible, 3888, 700));
    pane.EnableDocking(ADockingPane::kAlignBottom);
    ASSERT_TRUE(pane.Dock(ADockingPane::kAlignBottom, 1, 0, 0.4, 100));
    Window()->show();
    auto* dock = Window()->findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    bool menuShown = false;
    // A menu run with its own event loop would block the sendEvent below. The zero timer fires
    // inside that loop and closes the popup, so the test fails instead of hanging.
    QTimer::singleShot(0, [&menuShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), dock->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dock, &click);
    // Catches a popup that was opened without a loop of its own and is still showing when
    // sendEvent returns.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        menuShown = true;
        popup->close();
    }
    // Lets the timer run while menuShown still exists, because its lambda refers to that local.
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
}

TEST_F(FrameBarsTest, TheBarLayoutRoundTripsThroughTheProfile)
{
    testsupport::TempDir temp;
    const std::string profile = temp.File("layout.ini");
    ADockingPane pane;
    ASSERT_TRUE(pane.Create(frame, "Pane", ADockingPane::kWindowVisible, 0, 700));
    pane.EnableDocking(ADockingPane::kAlignAny);
    ASSERT_TRUE(pane.Dock(ADockingPane::kAlignRight, 0, 0, 1.0, 120));

    // An earlier layout of more bars leaves no stale sections behind.
    platform::WritePrivateProfileString("Bars-Summary", "Bars", "5", profile);
    platform::WritePrivateProfileString("Bars-Bar4", "BarID", "99", profile);
    // Ids are written in the order given and repeats are kept: the list 10, 10, 700 makes a count
    // of 3 and the sections Bar0 to Bar2.
    ASSERT_TRUE(framework::SaveBarState(frame, profile, "Bars", {10, 10, 700}));
    char text[32] = {};
    platform::GetPrivateProfileString("Bars-Summary", "Bars", "", text, sizeof text, profile);
    EXPECT_STREQ(text, "3");
    for (const auto& [section, id] : std::vector<std::pair<const char*, const char*>>{
             {"Bars-Bar0", "10"}, {"Bars-Bar1", "10"}, {"Bars-Bar2", "700"}, {"Bars-Bar4", ""}}) {
        platform::GetPrivateProfileString(section, "BarID", "", text, sizeof text, profile);
        EXPECT_STREQ(text, id) << section;
    }

    // The pane was visible when saved, so hiding it first makes the load responsible for showing
    // it again.
    pane.ShowPane(false);
    ASSERT_TRUE(framework::LoadBarState(frame, profile, "Bars"));
    EXPECT_TRUE(pane.IsVisible());
    EXPECT_EQ(pane.GetDockedSide(), ADockingPane::kAlignRight);

    // A layout that cannot be read changes nothing.
    pane.ShowPane(false);
    // The asterisk is outside the base64 alphabet, so the state cannot be decoded.
    platform::WritePrivateProfileString("Bars-Summary", "State", "not*base64", profile);
    EXPECT_FALSE(framework::LoadBarState(frame, profile, "Bars"));
    EXPECT_FALSE(framework::LoadBarState(frame, profile, "Missing"));
    EXPECT_FALSE(pane.IsVisible());
}

// The count of the last layout's bars comes from the file: the save removes the stale bar
// sections the file holds, whatever the count says, and keeps every other section.
TEST_F(FrameBarsTest, ASavedLayoutRemovesTheStaleBarsTheFileHoldsWhateverItsCount)
{
    testsupport::TempDir temp;
    const std::string profile = temp.File("layout.ini");
    // The largest 32-bit signed integer: a save that counted up to it would run through two
    // billion section names.
    platform::WritePrivateProfileString("Bars-Summary", "Bars", "2147483647", profile);
    // Bar1 is written anew, Bar3 and the oddly cased BAR900 are stale. Bar03 with its leading
    // zero, Bar2x with its tail and the section of another prefix are not bar names of this
    // layout, so they must survive.
    for (const char* section : {"Bars-Bar1", "Bars-Bar3", "bars-BAR900", "Bars-Bar03", "Bars-Bar2x", "Other-Bar5"})
        platform::WritePrivateProfileString(section, "BarID", "99", profile);
    ASSERT_TRUE(framework::SaveBarState(frame, profile, "Bars", {10, 700}));
    for (const auto& [section, id] : std::vector<std::pair<const char*, const char*>>{
             {"Bars-Bar0", "10"}, {"Bars-Bar1", "700"}, {"Bars-Bar3", ""}, {"Bars-Bar900", ""},
             {"Bars-Bar03", "99"}, {"Bars-Bar2x", "99"}, {"Other-Bar5", "99"}}) {
        char text[32] = {};
        platform::GetPrivateProfileString(section, "BarID", "", text, sizeof text, profile);
        EXPECT_STREQ(text, id) << section;
    }
}

// A layout saved in a large frame with a tall pane, restored in a smaller frame (another
// screen, no window manager to size it): the pane gives back room until the workbook has two
// fifths of the frame's height, and keeps it when the frame shrinks again.
TEST_F(FrameBarsTest, ARestoredLayoutLeavesTheWorkbookItsShareOfTheFrame)
{
    testsupport::TempDir temp;
    const std::string profile = temp.File("layout.ini");
    ADockingPane pane;
    ASSERT_TRUE(pane.Create(frame, "Pane", ADockingPane::kWindowVisible, 0, 700));
    pane.EnableDocking(ADockingPane::kAlignAny);
    ASSERT_TRUE(pane.Dock(ADockingPane::kAlignBottom, 1, 0, 1.0, 100));
    QMainWindow* window = Window();
    QWidget* workbook = window->centralWidget();
    ASSERT_NE(workbook, nullptr);
    auto* dock = window->findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    // One pass of events can post further layout and resize events, so several passes are run
    // before sizes are read.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    window->resize(1200, 1000);
    window->show();
    settle();
    window->resizeDocks({dock}, {800}, Qt::Vertical);
    settle();
    // Without a pane that is really this tall, the restore below would have nothing to give back
    // and the test would prove nothing.
    ASSERT_GT(dock->height(), 700);
    ASSERT_TRUE(framework::SaveBarState(frame, profile, "Bars", {700}));

    window->resize(800, 600);
    settle();
    ASSERT_TRUE(framework::LoadBarState(frame, profile, "Bars"));
    settle();
    // The share is taken from the window's actual height, with one pixel allowed for rounding: at
    // 600 the workbook needs 240, less one.
    EXPECT_GE(workbook->height(), window->height() * 2 / 5 - 1) << "pane " << dock->height();
    EXPECT_TRUE(pane.IsVisible());

    window->resize(700, 400);
    settle();
    EXPECT_GE(workbook->height(), window->height() * 2 / 5 - 1) << "pane " << dock->height();
    window->hide();
}

}  // namespace
