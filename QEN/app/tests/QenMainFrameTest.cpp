/*
 * Tests the main frame in two settings. Over a fake design it asks which commands are enabled or
 * checked in each of a fixed set of design states. Inside a started application it checks the
 * frame's bars, panes, menus, key bindings, tab labels and the bar layout kept in the settings
 * file. Command ids tie these together: the same number names a menu entry, a button, a key's
 * command, a row of the command tables and often the bar that the command shows or hides. Each
 * application test starts the program in its own folder and shuts it down afterwards.
 */
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/ConstraintPrecedenceView.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/MenuCommands.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "cmn/core/IniFile.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/tests/FakeFrameDesign.h"
#include "platform/Profile.h"
#include "platform/ReplacementFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

// --- command enabling over a fake design ---

class SelectTool : public ViewTool {
public:
    int GetKind() const override { return kSelectTool; }
};

// Current in the last of the states; its kind must differ from kSelectTool for that state to show
// which commands depend on the select tool.
class OtherTool : public ViewTool {
public:
    int GetKind() const override { return 7; }
};

// The design states of the table's columns.
enum State { kNoDesign, kIdle, kBusy, kTwoParts, kThreeParts, kOneOther, kUndoRedo, kOtherTool, kStateCount };

// Holds one fake design and changes it from state to state, while the frame finds it through the
// active design.
class CommandEnablingTest : public ::testing::Test {
protected:
    // The switch is static and outlives the frame, so a test that turned it on would change the
    // rules for the tests after it.
    void TearDown() override { QenMainFrame::SetPlacementEngineActive(false); }

    // Makes the state current; the design lives in the fixture.
    void Enter(State state)
    {
        // Starting from a new value keeps flags and selection of the state before from leaking in.
        // The object's address stays the same.
        design = frametest::FakeFrameDesign();
        design.select = &select;
        design.current = &select;
        switch (state) {
        // Returns at once, because the assignment after the switch would make the design active
        // again.
        case kNoDesign: active.frameSide = nullptr; return;
        case kIdle: break;
        case kBusy: design.busy = true; break;
        // The selection lists kinds of objects. In these states 19 and 35 count as parts, and 5 as
        // something else.
        case kTwoParts: design.selection = {19, 35}; break;
        case kThreeParts: design.selection = {19, 19, 19}; break;
        case kOneOther: design.selection = {5}; break;
        case kUndoRedo:
            design.canUndo = true;
            design.canRedo = true;
            break;
        case kOtherTool:
            design.current = &other;
            design.selection = {19, 19};
            break;
        default: break;
        }
        active.frameSide = &design;
    }

    // Builds one character per state in the order of the enum, so a whole rule can be compared as
    // a string and a failure shows every state at once.
    std::string Row(QenMainFrame& frame, int command)
    {
        std::string row;
        for (int state = 0; state < kStateCount; ++state) {
            // The state has to be entered before the question, since the answer depends on the
            // design that is active at that moment.
            Enter(static_cast<State>(state));
            row += frame.IsCommandEnabled(static_cast<unsigned>(command)) ? '1' : '0';
        }
        return row;
    }

    frametest::FakeFrameDesign design;
    frametest::ActiveFrameDesign active;
    SelectTool select;
    OtherTool other;
};

TEST_F(CommandEnablingTest, EveryCommandFollowsItsRuleInEveryState)
{
    struct Case {
        int command;
        // One flag per state: none, idle, busy, two parts, three parts, one other object,
        // undo and redo, another tool current.
        const char* enabled;
    };
    // Read by position, "11011111" is off only while busy, and "10000000" is on only without a
    // design. "01011110" needs a design that is not busy and the select tool. "00011100" needs
    // something selected, "00011000" needs parts, and "00010000" needs exactly two of them.
    const Case kCases[] = {
        {32773, "11011111"}, {32788, "11011111"}, {32797, "11011111"}, {32799, "11011111"},
        {32801, "11011111"}, {32819, "11011111"}, {32822, "11011111"}, {32871, "11011111"},
        {33127, "11011111"}, {57651, "11011111"}, {57668, "11011111"}, {59393, "11011111"},
        {32770, "01011111"}, {32772, "01011111"}, {32784, "01011111"}, {32898, "01011111"},
        {33126, "01011111"}, {32774, "01011110"}, {32787, "01011110"}, {33047, "01011110"},
        {32775, "00011100"}, {32777, "00011000"}, {32780, "00011100"},
        {32782, "00011100"}, {32786, "00000010"}, {32877, "00000010"}, {33131, "00000010"},
        {32879, "00010000"}, {32880, "00011000"}, {32885, "00011000"}, {32890, "00011000"},
        {32896, "00011000"}, {32873, "10000000"}, {32874, "10000000"}, {32800, "11111111"},
        {32805, "00000000"}, {32798, "00000000"}, {32806, "00000000"}, {32813, "00000000"},
        {32870, "00000000"},
        // Fix and Unfix also need a selected instance they would change, which the parts of
        // this design are not (QenFixedComponentsTest works them on instances).
        {32778, "00000000"}, {32779, "00000000"},
        // Ids of no rule need a design only: the view's keys, the gap in the arrange range.
        {32844, "01111111"}, {32894, "01111111"}, {33001, "01111111"},
    };
    // One frame answers for all rows and states, so an answer remembered from an earlier state
    // would show up as a wrong flag.
    QenMainFrame frame;
    for (const Case& c : kCases)
        EXPECT_EQ(Row(frame, c.command), c.enabled) << c.command;
}

// Compared with the table above, 32798 and 32870 go from off in all states to on in all of them,
// even while busy. 32806 still needs selected parts, and 32805 stays off despite the switch.
TEST_F(CommandEnablingTest, ThePlacementEngineSwitchOpensItsCommands)
{
    QenMainFrame::SetPlacementEngineActive(true);
    const struct {
        int command;
        const char* enabled;
    } kCases[] = {
        {32798, "11111111"}, {32870, "11111111"}, {32806, "00011000"}, {32807, "01011111"},
        {32811, "01011110"}, {32805, "00000000"},
    };
    QenMainFrame frame;
    for (const auto& c : kCases)
        EXPECT_EQ(Row(frame, c.command), c.enabled) << c.command;
}

TEST_F(CommandEnablingTest, TheCurrentToolsCommandIsChecked)
{
    QenMainFrame frame;
    Enter(kIdle);
    EXPECT_TRUE(frame.GetCommandState(32785).checked);
    EXPECT_FALSE(frame.GetCommandState(32898).checked);
    // Only one tool command is checked at a time, so checking this one has to release 32785, the
    // one a new frame starts with.
    frame.SetCurrentToolCommand(32898);
    EXPECT_TRUE(frame.GetCommandState(32898).checked);
    EXPECT_FALSE(frame.GetCommandState(32785).checked);
}

// --- the frame in the running application ---

QToolBar* QtBar(AToolBar& bar)
{
    return bar.GetToolBar();
}

// A pane does not hand out its dock, so it is reached as the parent of the pane's content. The
// result is null for a pane without content or one whose content sits elsewhere.
QDockWidget* Dock(ADockingPane& pane)
{
    return qobject_cast<QDockWidget*>(pane.GetContent() ? pane.GetContent()->parentWidget() : nullptr);
}

QMainWindow* Window(QenMainFrame& frame)
{
    return qobject_cast<QMainWindow*>(frame.GetFrameWidget());
}

// Runs the application for each test. The frame belongs to the application and is only borrowed
// here.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host kind is global and is set before the start. It is set again at the end, because
        // a test may have loaded a design from the other editor.
        SetHostKind("PCB");
        ASSERT_TRUE(app.InitInstance());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        app.ExitInstance();
        SetHostKind("PCB");
    }

    StartFolder folder;
    Log log;
    // The application uses the log and the folder, so both must be declared before it: they are
    // then built earlier and destroyed later.
    TestApp app{log, folder.temp.Path()};
    QenMainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, StartsWithItsBarsAndPanesAndNoCommandToolbar)
{
    // The three toolbars exist from the start but stay hidden, since no design is open yet.
    for (AToolBar* bar : {&frame->GetPcbToolbar(), &frame->GetSchToolbar(), &frame->GetLayoutAssistToolbar()}) {
        ASSERT_NE(QtBar(*bar), nullptr);
        EXPECT_FALSE(bar->IsVisible()) << bar->GetWindowText();
        EXPECT_EQ(bar->GetDockingSides(), AToolBar::kAlignAny);
    }
    // Both command toolbars answer to one id, so a single menu entry serves whichever is in use;
    // their resources tell them apart.
    EXPECT_EQ(frame->GetPcbToolbar().GetDlgCtrlID(), 32797);
    EXPECT_EQ(frame->GetSchToolbar().GetDlgCtrlID(), 32797);
    EXPECT_EQ(frame->GetPcbToolbar().GetResourceId(), 130);
    EXPECT_EQ(frame->GetSchToolbar().GetResourceId(), 134);
    EXPECT_EQ(frame->GetLayoutAssistToolbar().GetWindowText(), "Layout Assist Toolbar");
    EXPECT_EQ(Window(*frame)->toolBarArea(QtBar(frame->GetLayoutAssistToolbar())), Qt::LeftToolBarArea);
    EXPECT_EQ(Window(*frame)->toolBarArea(QtBar(frame->GetPcbToolbar())), Qt::TopToolBarArea);

    ADockingPane& manager = frame->GetDesignManagerPane();
    ADockingPane& editor = frame->GetConstraintEditorPane();
    EXPECT_EQ(manager.GetTitle(), "Design Manager");
    // The pane's id is also the command that shows and hides it, as with the constraint editor's
    // 32871 below.
    EXPECT_EQ(manager.GetDlgCtrlID(), 32872);
    EXPECT_EQ(manager.GetDockedSide(), ADockingPane::kAlignRight);
    EXPECT_EQ(editor.GetTitle(), "Constraint Editor");
    EXPECT_EQ(editor.GetDlgCtrlID(), 32871);
    EXPECT_EQ(editor.GetDockedSide(), ADockingPane::kAlignBottom);
    EXPECT_TRUE(manager.IsVisible());
    EXPECT_TRUE(editor.IsVisible());
    // The constraint editor shows its tree and grid.
    ASSERT_NE(frame->GetConstraintEditorView(), nullptr);
    EXPECT_EQ(editor.GetContent(), frame->GetConstraintEditorView()->GetWindow());

    EXPECT_TRUE(frame->GetStatusLineBar().IsVisible());
    // Other code reaches the status line and the prompt through these global getters, so they must
    // lead to this frame's own objects.
    EXPECT_EQ(StatusLine::Get(), frame->GetStatusLine());
    EXPECT_EQ(Prompt::Get(), &frame->GetPrompt());
    EXPECT_EQ(frame->GetPrompt().GetPaneText(), "Ready");
    EXPECT_NE(GetKeybdMgr(), nullptr);
    EXPECT_EQ(frame->GetCurrentToolCommand(), 32785);

    // No design: the frame's own menu, with the help texts set.
    EXPECT_EQ(frame->GetCurrentMenu(), &frame->GetFrameMenu());
    EXPECT_EQ(frame->GetFrameMenu().GetItemText(32821), "&Help Topics");
    EXPECT_EQ(frame->GetFrameMenu().GetItemText(32822), "&About QEN...");
    EXPECT_TRUE(frame->GetSchematicMenu().IsLoaded());
}

// The command tables: each command has one row in the frame's table and in the view's;
// every entry of the frame's three menus has a row there, and an entry whose row has no
// handler is run by the placement view, or else by the child frame, the application or
// the workbook.
TEST_F(MainFrameTest, EveryMenuCommandHasOneRowAndATargetThatRunsIt)
{
    // The tables are counted by id rather than searched, because a second row for an id would
    // otherwise go unnoticed.
    std::map<int, int> frameRows;
    std::set<int> runByFrame;
    for (const QenMainFrame::CommandRow& row : QenMainFrame::CommandTable()) {
        ++frameRows[row.id];
        if (row.run)
            runByFrame.insert(row.id);
    }
    std::map<int, int> viewRows;
    std::set<int> runByView;
    for (const QenView::CommandRow& row : QenView::CommandTable()) {
        ++viewRows[row.id];
        if (row.run)
            runByView.insert(row.id);
    }
    // These checks come before the menus are walked: looking up a missing id there adds it to the
    // map with a count of 0.
    for (const auto& [id, count] : frameRows)
        EXPECT_EQ(count, 1) << "frame row " << id;
    for (const auto& [id, count] : viewRows)
        EXPECT_EQ(count, 1) << "view row " << id;

    using namespace qencmd;
    // Commands whose rows have no handler because the child frame, the application or the workbook
    // runs them. The list is kept by hand, so a new command of that sort has to be entered here.
    const std::set<int> runElsewhere = {kAppExit,  kLoadFromPcbEditor, kLoadFromSchematicEditor, kWindowNew,
                                        kHelpUsing, kAppAbout,         kLayoutViewOptionsBar,    kVcaBar,
                                        kWindowCascade, kWindowTile,   kWindowArrange};
    for (int menu : {QenMainFrame::kFrameMenu, QenMainFrame::kDesignMenu, QenMainFrame::kSchematicMenu}) {
        std::vector<APopupMenu::Entry> entries;
        ASSERT_TRUE(APopupMenu::LoadResourceEntries(static_cast<unsigned>(menu), entries)) << menu;
        qenapptest::ForEachMenuCommand(entries, [&](const APopupMenu::Entry& entry) {
            const int id = entry.commandId;
            // An entry without a row reads as 0 and fails here.
            EXPECT_EQ(frameRows[id], 1) << menu << " " << id;
            // A sum of 0 is a menu entry that does nothing when chosen; a sum of 2 means that two
            // places claim the command.
            const int targets = int(runByFrame.count(id)) + int(runByView.count(id)) + int(runElsewhere.count(id));
            EXPECT_EQ(targets, 1) << menu << " " << id;
        });
    }
}

// Each command's name stands for the menu entry of that name in the resources: the
// entries' texts, typed here from the menus, against the ids the names give.
TEST_F(MainFrameTest, EachNamedCommandIsTheMenuEntryOfItsName)
{
    // A set, because one id may appear in several menus under different texts, and one match is
    // enough.
    std::map<int, std::set<std::string>> texts;
    // Tries every number in the range; those without a menu resource fail to load and are skipped.
    for (unsigned menu = 100; menu < 400; ++menu) {
        std::vector<APopupMenu::Entry> entries;
        if (APopupMenu::LoadResourceEntries(menu, entries))
            qenapptest::ForEachMenuCommand(
                entries, [&](const APopupMenu::Entry& entry) { texts[entry.commandId].insert(entry.text); });
    }
    using namespace qencmd;
    struct Case {
        int id;
        const char* text;
    };
    // For a block of ids such as the arrange modes, an end of the block is checked: the first id
    // is used as it is and the last is first + qen::kArrangeModeCount - 1. A mode added or removed
    // without its menu entry then shows as a wrong text.
    const Case kCases[] = {
        {kCloseDesign, "&Close Design"},
        {kWriteToHost, "&Write to Host"},
        {kWriteToHostToo, "&Write to Host"},
        {kTechnologyTemplates, "&Technology Templates..."},
        {kConstraintReports, "Constraint &Reports..."},
        {kAppExit, "E&xit"},
        {kLoadFromPcbEditor, "Load from &PCB Editor"},
        {kLoadFromSchematicEditor, "Load from &Schematic Editor"},
        {kUndo, "&Undo"},
        {kRedo, "&Redo"},
        {kUndoPlacement, "Undo &Placement"},
        {kUndoLastMove, "Undo &Last Move"},
        {kUndoAllMoves, "Undo &All Moves"},
        {kSelectTool, "&Select Tool"},
        {kBypassCaps, "&Bypass Capacitor Tool"},
        {kSelectAll, "Select &All"},
        {kDeselectAll, "&Deselect All"},
        {kSelectSingleSided, "Select Si&ngle-Sided Components"},
        {kPickFromOverlap, "Pick from &Overlapping Objects"},
        {kObjectProperties, "Object &Properties"},
        {kFix, "&Fix"},
        {kUnfix, "&Unfix"},
        {kAlign, "Al&ign"},
        {kSwap, "&Swap"},
        {kRotateTo0, "0"},
        {kRotateTo90, "90"},
        {kRotateTo180, "180"},
        {kRotateTo270, "270"},
        {kSideTop, "&Top"},
        {kSideBottom, "&Bottom"},
        {kArrangeByRefDes, "By &Reference Designator"},
        {kArrangeByName, "By Component &Name"},
        {kArrangeByArea, "By &Area"},
        {kArrangeByCount, "By Component &Count"},
        {kArrangeByLength, "By &Length Attribute"},
        {kArrangeByValue, "By &Value Group"},
        {kHighlightSelection, "&Highlight Selection"},
        {kUnhighlightSelection, "U&nhighlight Selection"},
        {kClearHighlights, "Unhighlight A&ll"},
        {kMeasure, "&Measure"},
        {kRedraw, "&Redraw"},
        {kZoomAll, "Zoom &All"},
        {kZoomPrevious, "Zoom &Previous"},
        {kZoomExtent, "Zoom to E&xtent"},
        {kCenterMode, "&Center"},
        {kZoomInMode, "Zoom &In"},
        {kZoomOutMode, "Zoom &Out"},
        {kZoomWindowMode, "Zoom &Window"},
        {kJumpToLocation, "&Jump to Location..."},
        {kToggleViewCursor, "View C&ursor"},
        {kClearanceOverlay, "Clearance O&verlay"},
        {kNetDistanceOverlay, "&Net-Distance Overlay"},
        {kRoomOverlay, "Roo&m Overlay"},
        {kCommandToolbar, "&Command Toolbar"},
        {kStatusLine, "&Status Line"},
        {kPromptBar, "&Prompt Bar"},
        {kLayoutViewOptionsBar, "La&yout View Options Toolbar"},
        {kVcaBar, "VCA &Toolbar"},
        {kConstraintEditor, "Constraint &Editor"},
        {kDesignManager, "&Design Manager"},
        {kSelectionMask, "Selection &Mask..."},
        {kConfigOptions, "&Configuration..."},
        {kGridOptions, "&Grids..."},
        {kDisplayOptions, "&Display..."},
        {kPreferences, "&Preferences..."},
        {kSchematicOptions, "Sc&hematic Options"},
        {kWindowNew, "&New Window"},
        {kWindowArrange, "&Arrange Icons"},
        {kWindowCascade, "&Cascade"},
        {kWindowTile, "&Tile"},
        {kHelpFinder, "&Help Topics"},
        {kHelpUsing, "&Using Help"},
        {kAppAbout, "&About QEN..."},
        // The design-manager pane's menus.
        {kListSelect, "&Select"},
        {kListJumpTo, "&Jump To"},
        {kListArrangeFirst, "By &Reference Designator"},
        {kListArrangeFirst + qen::kArrangeModeCount - 1, "By &Value"},
        {kNetsShowConnections, "&Show Connections"},
        {kNetsHideConnectionsFlagged, "Hide Connections (&Flagged)"},
        {kNetsJumpToPin, "&Jump To Pin"},
        {kNewPartition, "&New Partition"},
        {kAddToPartition, "&Add Selected Components"},
        {kRemoveFromPartition, "&Remove From Partition"},
        {kPartitionsHighlightNets, "Highlight &Nets"},
        {kHighlightRooms, "Highlight &Rooms"},
        {kRemoveFromRooms, "&Remove From Rooms"},
        {kRoomsJumpTo, "&Jump To"},
        {kNewNetClass, "&New Net Class"},
        {kRenameNetClass, "&Rename"},
        {kRemoveFromClass, "&Remove From Class"},
        {kClassesHideConnections, "Hi&de Connections"},
        {kNewClassToClass, "&New Class to Class"},
        {kPairsShowConnections, "&Show Connections"},
        {kPairsHideConnections, "Hi&de Connections"},
        // The constraint editor's menus.
        {kDesignAddConstraint, "&Add Constraint..."},
        {kClassesAddLayerRule, "Add &Layer Rule..."},
        {kClassesPlaceFirst, "As Selected"},
        {kComponentsJumpTo, "&Jump To"},
        {kNetsSelectComponents, "&Select Components"},
        {kRoomsPlaceFirst + qen::kArrangeModeCount - 1, "Stacked"},
        {kGridDeleteConstraints, "&Delete Constraints"},
        {kMixedDeleteConstraints, "&Delete All Constraints"},
    };
    // An id that is in no menu gives an empty set, so it is reported with its number like any
    // wrong text.
    for (const Case& c : kCases)
        EXPECT_TRUE(texts[c.id].count(c.text)) << c.id << " is not \"" << c.text << "\"";
}

TEST_F(MainFrameTest, ADesignFromThePcbEditorShowsThePcbToolbarAndMenu)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    EXPECT_TRUE(frame->GetPcbToolbar().IsVisible());
    EXPECT_FALSE(frame->GetSchToolbar().IsVisible());
    EXPECT_FALSE(frame->GetLayoutAssistToolbar().IsVisible());
    ASSERT_EQ(frame->GetCurrentMenu(), &frame->GetDesignMenu());
    AMenuBar& menu = frame->GetDesignMenu();
    EXPECT_EQ(menu.GetItemText(32821), "&Help Topics");
    EXPECT_EQ(menu.GetItemText(32822), "&About QEN...");
    // The update pass takes the schematic options out of a PCB menu.
    EXPECT_FALSE(menu.HasItem(32820));
    // Checked are the select tool, the command toolbar and the design manager, all in use as soon
    // as the design is loaded.
    EXPECT_TRUE(menu.IsItemChecked(32785));
    EXPECT_TRUE(menu.IsItemChecked(32797));
    EXPECT_TRUE(menu.IsItemChecked(32872));
    // Loading is off because a design is open now, whereas 32770 needs one and is on.
    EXPECT_FALSE(menu.IsItemEnabled(32873));
    EXPECT_TRUE(menu.IsItemEnabled(32770));
    // The menus are swapped inside the window's own menu bar, which must still be the one it
    // shows.
    EXPECT_EQ(Window(*frame)->menuWidget(), Window(*frame)->menuBar());
}

TEST_F(MainFrameTest, ADesignFromTheSchematicEditorShowsItsToolbarAndMenu)
{
    ASSERT_TRUE(app.OnLoadFromSchematicEditor());
    EXPECT_TRUE(frame->GetSchToolbar().IsVisible());
    EXPECT_FALSE(frame->GetPcbToolbar().IsVisible());
    ASSERT_EQ(frame->GetCurrentMenu(), &frame->GetSchematicMenu());
    AMenuBar& menu = frame->GetSchematicMenu();
    EXPECT_EQ(menu.GetResourceId(), 307);
    EXPECT_EQ(menu.GetItemText(32822), "&About QEN...");
    // The schematic menu keeps the entry that the update pass removes from a PCB menu.
    EXPECT_TRUE(menu.HasItem(32820));

    // The two command toolbars share their id: the command reaches the one shown.
    ASSERT_TRUE(frame->OnCommand(32797));
    EXPECT_FALSE(frame->GetSchToolbar().IsVisible());
    EXPECT_FALSE(frame->GetPcbToolbar().IsVisible());
    // The second command brings back the schematic toolbar. A frame that picked by id alone could
    // show the PCB one instead.
    ASSERT_TRUE(frame->OnCommand(32797));
    EXPECT_TRUE(frame->GetSchToolbar().IsVisible());
    EXPECT_FALSE(frame->GetPcbToolbar().IsVisible());
}

TEST_F(MainFrameTest, BarCommandsToggleTheirBarsAndChecks)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    // Visibility is read from the bar itself and not from the frame, so a check mark that drifts
    // away from the real state is caught.
    const struct {
        int command;
        std::function<bool()> visible;
    } kCases[] = {
        {32872, [this] { return frame->GetDesignManagerPane().IsVisible(); }},
        {32871, [this] { return frame->GetConstraintEditorPane().IsVisible(); }},
        {32799, [this] { return frame->GetStatusLineBar().IsVisible(); }},
        {59393, [this] { return Window(*frame)->statusBar()->isVisibleTo(Window(*frame)); }},
        {32797, [this] { return frame->GetPcbToolbar().IsVisible(); }},
    };
    for (const auto& c : kCases) {
        const bool before = c.visible();
        EXPECT_EQ(frame->GetCommandState(c.command).checked, before) << c.command;
        ASSERT_TRUE(frame->OnCommand(c.command)) << c.command;
        EXPECT_NE(c.visible(), before) << c.command;
        EXPECT_EQ(frame->GetCommandState(c.command).checked, !before) << c.command;
        // Runs the command again, both to test the way back and to leave the bar as it was for the
        // next case.
        frame->OnCommand(c.command);
        EXPECT_EQ(c.visible(), before) << c.command;
    }
}

TEST_F(MainFrameTest, TheIdlePassEnablesTheToolbarButtons)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    // Buttons take over the command states during this pass only, so it has to run before they are
    // looked at.
    frame->OnIdle();
    AToolBar& bar = frame->GetPcbToolbar();
    // The pointer is used right after, so a missing button has to stop the test.
    ASSERT_NE(bar.FindButton(32786), nullptr);
    // A fresh design has nothing to undo; the select tool is current.
    EXPECT_FALSE(bar.FindButton(32786)->isEnabled());
    EXPECT_TRUE(bar.FindButton(32771)->isEnabled());
    EXPECT_TRUE(bar.FindButton(32785)->isChecked());
    // The select tool shows its idle prompt.
    EXPECT_EQ(frame->GetPrompt().GetPaneText(), "Select: click an object, or drag a box around objects");

    // Without a design the frame's own menu comes back.
    app.CloseAllDocuments();
    // The pass is repeated after the close, so that the frame can act on there being no design any
    // more.
    frame->OnIdle();
    EXPECT_EQ(frame->GetCurrentMenu(), &frame->GetFrameMenu());
}

// Keys reach their commands through the keyboard manager's bindings. A shortcut on the menu action
// would open a second way to the same command.
TEST_F(MainFrameTest, MenuItemsBindNoKeys)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QMainWindow* window = Window(*frame);
    int items = 0;
    for (QAction* action : window->menuBar()->findChildren<QAction*>()) {
        // Separators and entries that only open a submenu run no command and are not counted.
        if (action->isSeparator() || action->menu())
            continue;
        ++items;
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    // Keeps the loop from passing over an empty or half-built menu.
    EXPECT_GT(items, 40);
    // A disabled item does nothing when chosen.
    EXPECT_FALSE(frame->GetDesignMenu().TriggerItem(32873));
}

// Scrolling is bracketed by two calls: the first hides the floating panes that lie over the view,
// the second shows those again. Both panes float here, so only their position tells them apart.
TEST_F(MainFrameTest, AFloatingPaneOverTheViewHidesForAScroll)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    AView* view = ContextMgr::GetActiveView();
    ASSERT_NE(view, nullptr);
    QWidget* viewWidget = view->QtWindow().GetWidget();
    ASSERT_TRUE(viewWidget->isVisible());
    // Floating panes are windows of their own, placed in screen coordinates, so the view's corner
    // is converted to the same system.
    const QPoint viewOrigin = viewWidget->mapToGlobal(QPoint(0, 0));

    ADockingPane& manager = frame->GetDesignManagerPane();
    ADockingPane& editor = frame->GetConstraintEditorPane();
    manager.SetFloating(true);
    editor.SetFloating(true);
    QDockWidget* managerDock = Dock(manager);
    QDockWidget* editorDock = Dock(editor);
    ASSERT_NE(managerDock, nullptr);
    // Five pixels inside the view's corner, so it surely overlaps. The other pane is put 2000
    // pixels beyond the view's right edge.
    managerDock->setGeometry(viewOrigin.x() + 5, viewOrigin.y() + 5, 100, 80);
    // The editor floats far from the view.
    editorDock->setGeometry(viewOrigin.x() + viewWidget->width() + 2000, viewOrigin.y(), 100, 80);
    // The window is made active first, because a widget in an inactive window does not get the
    // focus at once.
    QApplication::setActiveWindow(Window(*frame));
    viewWidget->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);

    frame->BeforeViewScroll();
    EXPECT_FALSE(managerDock->isVisible());
    EXPECT_TRUE(editorDock->isVisible());
    frame->AfterViewScroll();
    EXPECT_TRUE(managerDock->isVisible());
    EXPECT_TRUE(editorDock->isVisible());
    // Showing a pane again must not take the focus from the view, or the next key would go to the
    // pane.
    EXPECT_EQ(QApplication::focusWidget(), focus);

    // A docked pane never hides.
    manager.SetFloating(false);
    // The pane is docked again and the same pair of calls must leave it visible, although it was
    // hidden by them a moment ago.
    frame->BeforeViewScroll();
    EXPECT_TRUE(managerDock->isVisible());
    frame->AfterViewScroll();
}

// --- the saved bar layout ---

void WriteBars(const std::string& profile, const std::vector<int>& ids)
{
    // The layout is one summary section with the number of bars and one section per bar, numbered
    // from 0. For three ids it writes Bars=3 and the sections Toolbars-Bar0 to Toolbars-Bar2.
    platform::WritePrivateProfileString("Toolbars-Summary", "Bars", std::to_string(ids.size()).c_str(), profile);
    for (std::size_t i = 0; i < ids.size(); ++i)
        platform::WritePrivateProfileString(("Toolbars-Bar" + std::to_string(i)).c_str(), "BarID",
                                            std::to_string(ids[i]).c_str(), profile);
}

TEST_F(MainFrameTest, OnlyALayoutWithTheThreeBarsIsComplete)
{
    const std::string profile = GetIniFile()->GetPath();
    // A layout needs 32797, 32798 and 32799. Order and further bars do not matter, as the second
    // row shows, but two of the three are not enough, even when another bar makes the count three.
    const struct {
        std::vector<int> ids;
        bool complete;
    } kCases[] = {
        {{32797, 32798, 32799}, true},
        {{59393, 32799, 32872, 32798, 32797}, true},
        {{32797, 32799, 32872}, false},
        {{32798, 32799}, false},
        {{}, false},
    };
    for (const auto& c : kCases) {
        // A null key removes the whole section.
        platform::WritePrivateProfileString("Toolbars-Summary", nullptr, nullptr, profile);
        // Six sections are cleared, one more than the longest case writes, so no bar of an earlier
        // case can complete a later one.
        for (int i = 0; i < 6; ++i)
            platform::WritePrivateProfileString(("Toolbars-Bar" + std::to_string(i)).c_str(), nullptr, nullptr,
                                                profile);
        WriteBars(profile, c.ids);
        EXPECT_EQ(QenMainFrame::BarStateIsComplete("Toolbars"), c.complete) << c.ids.size();
    }
    // A count the sections do not back is no layout, however large.
    platform::WritePrivateProfileString("Toolbars-Summary", "Bars", "-3", profile);
    EXPECT_FALSE(QenMainFrame::BarStateIsComplete("Toolbars"));
    // The three needed bars are really there, so only the count can be the reason for the refusal.
    WriteBars(profile, {32797, 32798, 32799});
    platform::WritePrivateProfileString("Toolbars-Summary", "Bars", "2147483647", profile);
    EXPECT_FALSE(QenMainFrame::BarStateIsComplete("Toolbars"));
    // The summary says four bars, then the fourth section is removed. The needed three are still
    // present, yet a gap in the list makes the whole layout count as incomplete.
    WriteBars(profile, {32797, 32798, 32799, 1});
    platform::WritePrivateProfileString("Toolbars-Bar3", nullptr, nullptr, profile);
    EXPECT_FALSE(QenMainFrame::BarStateIsComplete("Toolbars")) << "a bar the file lacks";
}

// The layout is written when the frame closes with a design open, and read when a frame is
// created. A second frame on the same settings file stands for the next start.
TEST_F(MainFrameTest, ClosingWithADesignSavesTheLayoutWhichTheNextStartRestores)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    // The editor pane is visible by default, so finding it hidden later can only come from the
    // saved layout.
    frame->GetConstraintEditorPane().ShowPane(false);
    ASSERT_TRUE(frame->OnClose());
    const std::string profile = GetIniFile()->GetPath();
    EXPECT_TRUE(QenMainFrame::BarStateIsComplete("Toolbars"));
    char id[16] = {};
    platform::GetPrivateProfileString("Toolbars-Bar1", "BarID", "", id, sizeof id, profile);
    EXPECT_STREQ(id, "32797");

    QenMainFrame next;
    // The new frame takes the place of the application's frame before it is created, since code
    // that asks for the main frame should find this one.
    AMainFrame::Set(&next);
    testsupport::ScriptedMessageBox boxes;
    ASSERT_EQ(next.OnCreate(), 0);
    EXPECT_FALSE(next.GetConstraintEditorPane().IsVisible());
    EXPECT_TRUE(next.GetDesignManagerPane().IsVisible());
    // Whatever the layout said, the command toolbars wait for a design.
    EXPECT_FALSE(next.GetPcbToolbar().IsVisible());
    // The second frame is a local object, so the global pointer is cleared before it is destroyed.
    AMainFrame::Set(nullptr);
}

// A failed write must not keep the user from closing. The failure is remembered in the settings
// object and told later, when its report is asked for.
TEST_F(MainFrameTest, ALayoutThatCannotBeWrittenIsSaidWithTheSettings)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    {
        // A full disk: the layout is the only thing written at the close.
        const platform::ScopedWriteFault full({"QEN.INI", 0, 0});
        // The fault lasts only for this block, so it hits the write at the close and nothing
        // later.
        ASSERT_TRUE(frame->OnClose());
    }
    EXPECT_FALSE(QenMainFrame::BarStateIsComplete("Toolbars"));
    EXPECT_EQ(GetIniFile()->SaveFailure(), "No space left on device");
    testsupport::ScriptedMessageBox boxes;
    // The answer has to be scripted before the report, which waits for the box to be closed.
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(GetIniFile()->ReportSaveFailure());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5464");
}

// Two ways to end without a layout: a busy design refuses the close altogether, and without a
// design the close succeeds but writes nothing.
TEST_F(MainFrameTest, ClosingWithoutADesignOrWhileBusySavesNoLayout)
{
    const std::string profile = GetIniFile()->GetPath();
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    frametest::FakeFrameDesign busy;
    SelectTool tool;
    // One tool serves as both the select tool and the current one, so the busy flag is the only
    // thing against closing.
    busy.select = busy.current = &tool;
    busy.busy = true;
    {
        // Stands in for the loaded design within this block only. The real one stays open behind
        // it and is counted below.
        frametest::ActiveFrameDesign standIn(&busy);
        EXPECT_FALSE(frame->OnClose());
        // The user's close of the window asks the frame, which refuses it too.
        Window(*frame)->close();
        // Still visible, so the window has obeyed the frame's refusal.
        EXPECT_TRUE(Window(*frame)->isVisible());
    }
    EXPECT_FALSE(QenMainFrame::BarStateIsComplete("Toolbars"));
    EXPECT_EQ(AMainFrame::CountOpenDocuments(), 1);

    // With the design gone, the same frame may close.
    app.CloseAllDocuments();
    EXPECT_TRUE(frame->OnClose());
    EXPECT_FALSE(Window(*frame)->isVisible());
    EXPECT_FALSE(QenMainFrame::BarStateIsComplete("Toolbars"));
    char placement[80] = {};
    // The default passed is empty, so an empty result means that no entry was written under this
    // number.
    GetIniFile()->GetString(6042u, placement, sizeof placement, "");
    EXPECT_STREQ(placement, "");
}

// --- key bindings, tab labels, clipboard formats ---

TEST_F(MainFrameTest, TheDefaultBindingsReachTheirCommands)
{
    KeybdMgr* keys = GetKeybdMgr();
    ASSERT_NE(keys, nullptr);
    // The frame has installed its bindings at the start already. Clearing them makes the lookups
    // and counts below depend on this one call.
    keys->ClearBindings();
    frame->InstallDefaultKeyBindings(*keys);
    // The state is part of the binding, so one key can reach several commands: 'S' gives 32771
    // with state 1 and 32785 with state 0. The reverse holds too: 0x6B and 0xBB both reach 32858.
    // The kind says in which of the two command lists the binding's index counts.
    const struct {
        int key;
        int state;
        int kind;
        int command;
    } kCases[] = {
        {'S', 1, kKeyMenuCommand, 32771},     // the shared name reaches the first command
        {'S', 0, kKeyMenuCommand, 32785},     {'Z', 1, kKeyMenuCommand, 32786},
        {'U', 2, kKeyMenuCommand, 33131},     {'F', 2, kKeyMenuCommand, 32778},
        {'F', 1, kKeyMenuCommand, 32779},     {0x74, 2, kKeyMenuCommand, 57650},
        {0x73, 2, kKeyMenuCommand, 57651},    {0x70, 0, kKeyMenuCommand, 32821},
        {'J', 0, kKeyShortcutCommand, 32838}, {'G', 2, kKeyShortcutCommand, 32841},
        {0x26, 1, kKeyShortcutCommand, 32845}, {0x22, 1, kKeyShortcutCommand, 32855},
        {0x1B, 0, kKeyShortcutCommand, 32857}, {0x6B, 0, kKeyShortcutCommand, 32858},
        {0xBB, 0, kKeyShortcutCommand, 32858}, {0xBD, 0, kKeyShortcutCommand, 32859},
        {'X', 0, kKeyShortcutCommand, 32863},
    };
    for (const auto& c : kCases) {
        // The kind is settled first, because an index means a different command in each list.
        ASSERT_EQ(keys->GetBindingKind(c.key, c.state), c.kind) << c.key << "/" << c.state;
        EXPECT_EQ(keys->GetCommand(c.kind, keys->GetBindingIndex(c.key, c.state)), c.command)
            << c.key << "/" << c.state;
    }
    // A key without a binding must be reported as such and not as the first entry of a list.
    EXPECT_EQ(keys->GetBindingKind('A', 1), kKeyUnbound);
    // Both totals are fixed here, so adding or removing a command in either list means adjusting
    // them.
    EXPECT_EQ(keys->GetCount(kKeyMenuCommand), 67);
    EXPECT_EQ(keys->GetCount(kKeyShortcutCommand), 25);
}

// A key has no greyed-out entry to stop it, so SendCommand itself asks whether the command is
// enabled before running it.
TEST_F(MainFrameTest, AKeyRunsItsCommandOnlyWhileTheCommandIsEnabled)
{
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    const bool shown = frame->GetDesignManagerPane().IsVisible();
    frame->SendCommand(32872);
    EXPECT_NE(frame->GetDesignManagerPane().IsVisible(), shown);
    // Loading is refused while a design is open: the key does nothing.
    const int loads = app.loads;
    // The application counts its loads, and an unchanged count shows that the command was not
    // started at all.
    frame->SendCommand(32873);
    EXPECT_EQ(app.loads, loads);
}

// Preferences, Keyboard: the page's list shows the name of each of QEN's menu commands,
// shortcuts and macros whole, without a scroll bar under it, and so does the line that
// says what a key is bound to.
TEST_F(MainFrameTest, TheKeyboardPageShowsEveryNameWhole)
{
    // Names that do not fit are gathered while the dialog is open and reported after it has
    // closed, so one run lists them all.
    std::vector<std::string> cut;
    int listed = 0;
    framework::ScriptedModalDriver driver;
    // The step is queued beforehand, because the command that opens the dialog returns only when
    // the dialog has closed.
    driver.Then([&](framework::DialogInput& in) {
        // The width left for text: the control's width less its frame on both sides, a vertical
        // scroll bar and 6 pixels. With a width of 200, a frame of 1 and a bar of 16, that is 200
        // - 2 - 16 - 6 = 176. The bar is deducted even if none is shown, so a longer list still
        // fits.
        const auto room = [](const QWidget* control) {
            const auto* frame = qobject_cast<const QFrame*>(control);
            const int border = frame ? 2 * frame->frameWidth() : 0;
            return control->width() - border - control->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 6;
        };
        // Each of these controls fills the same list with another group of names, so the list is
        // read anew after every click.
        for (const int kind : {1246, 1247, 1248}) {
            in.Click(kind);
            auto* list = qobject_cast<QListWidget*>(in.Dialog().GetControl(1113));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) {
                ++listed;
                const QString name = list->item(i)->text();
                if (list->fontMetrics().horizontalAdvance(name) > room(list))
                    cut.push_back(name.toStdString());
            }
            ASSERT_TRUE(list->isVisible());
            // Lays the items out now; otherwise the state of the scroll bar could still be that of
            // the group shown before.
            list->doItemsLayout();
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the list of " << kind << " scrolls sideways";
            // The line under the key box names a command as the list does.
            const QWidget* bound = in.Dialog().GetControl(1330);
            ASSERT_NE(bound, nullptr);
            // The line has no scroll bar of its own, so its full width is compared.
            for (int i = 0; i < list->count(); ++i)
                if (bound->fontMetrics().horizontalAdvance(list->item(i)->text()) > bound->width())
                    cut.push_back("bound to: " + list->item(i)->text().toStdString());
        }
        // Ends the dialog without accepting it, which lets the command below return.
        in.PressEscape();
    });
    EXPECT_TRUE(frame->OnCommand(qencmd::kPreferences));
    // The dialog must have been opened once, or the step above would not have run and there would
    // be nothing to report.
    ASSERT_EQ(driver.Runs().size(), 1u);
    // Protects against empty lists, in which no name could be cut.
    EXPECT_GT(listed, 40);
    for (const std::string& name : cut)
        ADD_FAILURE() << "cut: " << name;
}

// The label is the file name without folder and extension. A number other than 0 goes in front
// with a colon, so 2 gives "2:board1".
TEST_F(MainFrameTest, TabsAreLabelledWithTheDesignsFileName)
{
    // The path is set during the load, so that the design has its name before any label is asked
    // for.
    app.onLoad = [] { Design::GetActiveDesign()->SetPathName("C:\\boards\\board1.pcb"); };
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    EXPECT_STREQ(frame->GetTabLabel(0), "board1");
    EXPECT_STREQ(frame->GetTabLabel(2), "2:board1");

    // The workbook's tab asks the frame, also after the window's caption changed.
    frame->SetTabbedWorkbook(true);
    auto* tabs = frame->GetFrameWidget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "board1");
    // Qt would put the window's caption on the tab. The changed caption shows whether the workbook
    // replaces it with the frame's label again.
    app.GetChildFrame(dynamic_cast<QenDesign*>(Design::GetActiveDesign()))->SetCaption("Another caption");
    // Handles the events that the change of caption has queued, so a label overwritten late is
    // seen as well.
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabText(0).toStdString(), "board1");
}

// The formats belong to the class and not to one frame: a second frame must find the same numbers,
// or data dragged from one would not be recognised by the other.
TEST(QenMainFrameFormats, TheDragFormatsAreRegisteredOnce)
{
    const std::uint16_t components = QenMainFrame::GetComponentsFormat();
    const std::uint16_t nets = QenMainFrame::GetNetsFormat();
    // Zero is what a failed registration gives, and equal numbers would let nets pass for
    // components.
    EXPECT_NE(components, 0);
    EXPECT_NE(nets, 0);
    EXPECT_NE(components, nets);
    QenMainFrame another;
    EXPECT_EQ(QenMainFrame::GetComponentsFormat(), components);
    EXPECT_EQ(QenMainFrame::GetNetsFormat(), nets);
}

}  // namespace
