/*
 * Runs AToolBar through Create, LoadToolBar, style changes and docking, and checks the result on
 * the QToolBar and QActions behind it. A bar needs Create before it can load a resource, and it
 * needs EnableDocking for a side before it can be docked there. The loading test reads the
 * installed resources, while the failure test installs a small hand-written module and takes it
 * out again before the module goes out of scope. The last test docks into the window that
 * AMainFrame provides once OnCreate has run.
 */
#include "cmn/framework/AToolBar.h"

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/Pictures.h"
#include "cmn/framework/ResourceLibraryFile.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QToolBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tips and fly-by help are left out here, so a test that needs them adds the flags itself.
constexpr unsigned kStyle = AToolBar::kWindowChild | AToolBar::kWindowVisible | AToolBar::kAlignTop;

// Renders the icon at the bar's own icon size and converts it to ARGB32, because QImage equality
// also depends on the pixel format. An unknown command id gives a null image instead of a crash.
QImage ButtonImage(const AToolBar& bar, int commandId)
{
    QAction* action = bar.FindButton(commandId);
    return action ? action->icon().pixmap(bar.GetToolBar()->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32)
                  : QImage();
}

TEST(AToolBar, LoadsButtonsSeparatorsAndTheirImagesFromTheStrip)
{
    testsupport::EnsureQtApplication();
    QMainWindow frame;
    AToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, kStyle | AToolBar::kToolTips, 32797));
    // The bar already has its window, so a second Create is refused and the first one stays in
    // use.
    EXPECT_FALSE(bar.Create(&frame, kStyle, 32797));
    ASSERT_TRUE(bar.LoadToolBar(130));
    EXPECT_EQ(bar.GetDlgCtrlID(), 32797);
    // A separator is listed as id 0 and keeps its place: six buttons and three separators make
    // nine entries, matching the nine actions.
    EXPECT_EQ(bar.GetItemIds(), (std::vector<int>{32771, 0, 32786, 33131, 0, 32785, 0, 32778, 32779}));
    ASSERT_EQ(bar.GetToolBar()->actions().size(), 9);
    EXPECT_TRUE(bar.GetToolBar()->actions()[1]->isSeparator());
    // Separators take no image: the fourth button (32785) shows the strip's fourth image.
    const QImage strip = framework::LoadPicture(resources::PictureKind::Bitmap, 130).convertToFormat(QImage::Format_ARGB32);
    // Images are 16 by 15 cells side by side in the strip, so image index 3 starts at x = 48.
    // Button 32779 is the sixth button and takes index 5, from x = 80.
    EXPECT_EQ(ButtonImage(bar, 32785), strip.copy(3 * 16, 0, 16, 15));
    EXPECT_EQ(ButtonImage(bar, 32779), strip.copy(5 * 16, 0, 16, 15));
    EXPECT_NE(ButtonImage(bar, 32786), ButtonImage(bar, 33131));

    // Tips and status-line help follow the bar style.
    EXPECT_EQ(bar.FindButton(32786)->toolTip().toStdString(), "Undo");
    // The style has kToolTips but not yet kFlyBy, so the status tip is still empty.
    EXPECT_TRUE(bar.FindButton(32786)->statusTip().isEmpty());
    // The new style must reach buttons that are already loaded, without another LoadToolBar.
    bar.SetBarStyle(bar.GetBarStyle() | AToolBar::kFlyBy);
    EXPECT_EQ(bar.FindButton(32786)->statusTip().toStdString(), "Undo the last change");
    // This replaces the whole style rather than adding to it, so kToolTips is dropped and the tip
    // goes away.
    bar.SetBarStyle(AToolBar::kAlignTop);
    EXPECT_TRUE(bar.FindButton(32786)->toolTip().isEmpty());

    bar.SetWindowText("Command Toolbar");
    EXPECT_EQ(bar.GetWindowText(), "Command Toolbar");
    EXPECT_EQ(bar.GetToolBar()->windowTitle().toStdString(), "Command Toolbar");

    // A pressed button hands its command id to the owner.
    std::vector<int> commands;
    bar.SetCommandHandler([&](int id) { commands.push_back(id); });
    bar.FindButton(33131)->trigger();
    EXPECT_EQ(commands, std::vector<int>{33131});
}

// Loads a good toolbar first, then checks after each refused load that the resource id, the item
// list and the actions are still those of 903. A load that cleared the old buttons before it had
// checked the new resource would fail here.
TEST(AToolBar, AResourceThatCannotBeLoadedLeavesTheBarAsItWas)
{
    testsupport::EnsureQtApplication();
    // Toolbar 900 has two buttons of 4 by 2 pixels and so needs a strip 8 pixels wide, but its
    // rows have 5.
    std::string narrow = "TOOLBAR 900 4 2\nBUTTON 1\nBUTTON 2\nEND\nBITMAP 900\nCOLOR \"k\" 000000\nROW \"kkkkk\"\nROW \"kkkkk\"\nEND\n";
    narrow += "TOOLBAR 901 4 2\nBUTTON 1\nEND\n";                                         // no bitmap
    narrow += "TOOLBAR 902 4 3\nBUTTON 1\nEND\nBITMAP 902\nCOLOR \"k\" 000000\nROW \"kkkk\"\nEND\n";  // too low
    // The one good toolbar: two images of 4 pixels fill the 8 pixel rows, and the separator
    // between the buttons takes none.
    narrow += "TOOLBAR 903 4 2\nBUTTON 7\nSEPARATOR\nBUTTON 8\nEND\nBITMAP 903\nCOLOR \"k\" 000000\nROW \"kkkkkkkk\"\nROW \"kkkkkkkk\"\nEND\n";
    resources::ResourceModule module;
    std::string error;
    // The FILE line carries the member's length in bytes, so it is built only after the last
    // toolbar has been appended.
    const std::string bundle = "TIRVO RESOURCE LIBRARY 1\r\nFILE t.dlg " + std::to_string(narrow.size()) + "\r\n" + narrow + "\r\n";
    ASSERT_TRUE(resources::ReadResourceBundle(bundle, module, error)) << error;
    ASSERT_TRUE(module.problems.empty()) << module.problems.front();
    resources::InstallResourceModule(&module);

    AToolBar unmade;
    EXPECT_FALSE(unmade.LoadToolBar(903));  // no window yet

    QMainWindow frame;
    AToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, kStyle, 1));
    ASSERT_TRUE(bar.LoadToolBar(903));
    // 904 is not in the module at all; the other three are there but cannot be used.
    for (const int id : {900, 901, 902, 904}) {
        EXPECT_FALSE(bar.LoadToolBar(id)) << id;
        EXPECT_EQ(bar.GetResourceId(), 903) << id;
        EXPECT_EQ(bar.GetItemIds(), (std::vector<int>{7, 0, 8})) << id;
        EXPECT_EQ(bar.GetToolBar()->actions().size(), 3) << id;
    }
    resources::InstallResourceModule(nullptr);
}

TEST(AToolBar, DocksOnAllowedSidesAndNextToAnotherBarInItsRow)
{
    testsupport::EnsureQtApplication();
    QMainWindow frame;
    frame.resize(900, 400);
    AToolBar options, vca, other;
    ASSERT_TRUE(options.Create(&frame, kStyle, 32801));
    ASSERT_TRUE(vca.Create(&frame, kStyle, 33127));
    ASSERT_TRUE(other.Create(&frame, kStyle, 5));
    ASSERT_TRUE(options.LoadToolBar(132));
    ASSERT_TRUE(vca.LoadToolBar(135));
    ASSERT_TRUE(other.LoadToolBar(134));

    // A bar docks only on a side it allows.
    EXPECT_FALSE(framework::DockControlBar(&frame, options, AToolBar::kAlignTop));
    options.EnableDocking(AToolBar::kAlignAny);
    vca.EnableDocking(AToolBar::kAlignAny);
    other.EnableDocking(AToolBar::kAlignLeft);
    EXPECT_FALSE(framework::DockControlBar(&frame, other, AToolBar::kAlignTop));
    ASSERT_TRUE(framework::DockControlBar(&frame, options, AToolBar::kAlignTop));
    ASSERT_TRUE(framework::DockControlBar(&frame, other, AToolBar::kAlignLeft));
    EXPECT_EQ(frame.toolBarArea(other.GetToolBar()), Qt::LeftToolBarArea);

    // Another bar already follows the options bar in its row: the VCA bar still goes
    // directly to the options bar's right.
    other.EnableDocking(AToolBar::kAlignAny);
    // Moves the bar from the left side into the top row, behind the options bar, so that the next
    // call has to insert between two bars.
    ASSERT_TRUE(framework::DockControlBar(&frame, other, AToolBar::kAlignTop));
    ASSERT_TRUE(framework::DockControlBarNextTo(&frame, vca, options));
    // Qt settles toolbar geometry when the window is shown and its events are handled, so the
    // rectangles are read only after both.
    frame.show();
    QApplication::processEvents();
    const QRect a = options.GetToolBar()->geometry();
    const QRect b = vca.GetToolBar()->geometry();
    const QRect c = other.GetToolBar()->geometry();
    EXPECT_EQ(frame.toolBarArea(vca.GetToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(b.top(), a.top());
    EXPECT_GT(b.left(), a.right());
    EXPECT_GT(c.left(), b.right());
    EXPECT_EQ(c.top(), a.top());

    // A bar created without the visible style stays hidden when docked.
    AToolBar hidden;
    ASSERT_TRUE(hidden.Create(&frame, AToolBar::kWindowChild, 7));
    hidden.EnableDocking(AToolBar::kAlignAny);
    ASSERT_TRUE(framework::DockControlBar(&frame, hidden, AToolBar::kAlignBottom));
    // The frame is on screen by now, so a false here comes from the bar's own state and not from a
    // hidden parent.
    EXPECT_FALSE(hidden.IsVisible());
    hidden.ShowBar(true);
    EXPECT_TRUE(hidden.IsVisible());
}

TEST(AToolBar, DocksInTheMainFramesWindow)
{
    testsupport::EnsureQtApplication();
    AMainFrame frame('p');
    // There is no window to dock in until OnCreate has succeeded.
    EXPECT_EQ(framework::FrameDockWindow(frame), nullptr);
    ASSERT_EQ(frame.OnCreate(), 0);
    QMainWindow* window = framework::FrameDockWindow(frame);
    ASSERT_NE(window, nullptr);
    AToolBar assist;
    ASSERT_TRUE(assist.Create(window, kStyle, 32798));
    ASSERT_TRUE(assist.LoadToolBar(131));
    assist.SetWindowText("Layout Assist Toolbar");
    assist.EnableDocking(AToolBar::kAlignAny);
    ASSERT_TRUE(framework::DockControlBar(window, assist, AToolBar::kAlignLeft));
    EXPECT_EQ(window->toolBarArea(assist.GetToolBar()), Qt::LeftToolBarArea);
    // Finding the bar from the window shows that it became a descendant of the window it was
    // created for.
    EXPECT_EQ(window->findChild<QToolBar*>(), assist.GetToolBar());
}

}  // namespace
