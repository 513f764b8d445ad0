#include "QEN/app/QenMainFrame.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "cmn/core/Environment.h"
#include "cmn/framework/AChildFrame.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/tools/SelToolDialogs.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

// The running frame with a design from the PCB editor in it.
class FrameSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHostKind("PCB");
        overlay::ResetSwitches();
        ASSERT_TRUE(app.InitInstance());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(app.OnLoadFromPcbEditor());
        design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        ASSERT_NE(design, nullptr);
        child = app.GetChildFrame(design);
        ASSERT_NE(child, nullptr);
    }
    void TearDown() override
    {
        app.ExitInstance();
        overlay::ResetSwitches();
        SetHostKind("PCB");
    }
    bool Command(int id) { return frame->SendMessage(win::WM_COMMAND, static_cast<win::WPARAM>(id), 0) != 0; }
    bool Checked(int id) { return frame->GetCommandState(id).checked; }

    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
    QenMainFrame* frame = nullptr;
    QenDesign* design = nullptr;
    QenChildFrame* child = nullptr;
};

TEST_F(FrameSwitchesTest, TheMarkModesAndTheViewCursorShowAsCheckMarks)
{
    // The mark commands are offered only while a placement engine runs.
    EXPECT_FALSE(frame->GetCommandState(qencmd::kMarkModeA).enabled);
    QenMainFrame::SetPlacementEngineActive(true);
    EXPECT_TRUE(frame->GetCommandState(qencmd::kMarkModeA).enabled);
    EXPECT_TRUE(frame->GetCommandState(qencmd::kMarkModeB).enabled);
    EXPECT_FALSE(Checked(qencmd::kMarkModeA));
    EXPECT_FALSE(Checked(qencmd::kMarkModeB));

    // Mark mode A lets the command go on; B ends it. Each shows its own mode only.
    EXPECT_FALSE(Command(qencmd::kMarkModeA));
    EXPECT_TRUE(IsMarkModeAOn());
    EXPECT_TRUE(Checked(qencmd::kMarkModeA));
    EXPECT_FALSE(Checked(qencmd::kMarkModeB));
    EXPECT_TRUE(Command(qencmd::kMarkModeB));
    EXPECT_TRUE(Checked(qencmd::kMarkModeB));
    Command(qencmd::kMarkModeA);
    EXPECT_FALSE(Checked(qencmd::kMarkModeA));
    EXPECT_TRUE(Checked(qencmd::kMarkModeB));
    QenMainFrame::SetPlacementEngineActive(false);

    // The view cursor's command: its mark follows the active view's cursor, both ways.
    ASSERT_NE(ContextMgr::GetActiveView(), nullptr);
    const bool before = ACursor::IsViewCursorEnabled();
    EXPECT_EQ(Checked(qencmd::kToggleViewCursor), before);
    EXPECT_TRUE(Command(qencmd::kToggleViewCursor));
    EXPECT_EQ(ACursor::IsViewCursorEnabled(), !before);
    EXPECT_EQ(Checked(qencmd::kToggleViewCursor), !before);
    Command(qencmd::kToggleViewCursor);
    EXPECT_EQ(Checked(qencmd::kToggleViewCursor), before);
}

TEST_F(FrameSwitchesTest, ThePlacementEngineSwitchReachesEveryChildFrame)
{
    AToolBar& layoutBar = child->GetLayoutViewOptionsBar();
    AToolBar& assist = frame->GetLayoutAssistToolbar();
    ASSERT_TRUE(layoutBar.IsVisible());

    // No engine runs: nothing starts, the Layout Assist toolbar stays hidden, and every
    // child frame still toggles its layout bar.
    Command(qencmd::kPlacementEngineSwitch);
    EXPECT_FALSE(assist.IsVisible());
    EXPECT_FALSE(layoutBar.IsVisible());
    EXPECT_FALSE(QenMainFrame::IsPlacementEngineActive());

    // A running engine is stopped: its toolbar goes.
    QenMainFrame::SetPlacementEngineActive(true);
    assist.ShowBar(true);
    Command(qencmd::kPlacementEngineSwitch);
    EXPECT_FALSE(assist.IsVisible());
    EXPECT_TRUE(layoutBar.IsVisible());
    QenMainFrame::SetPlacementEngineActive(false);
}

TEST(OverlayDrawFlagTest, ARunningEngineDrawsEveryObjectElseTheObjectDecides)
{
    overlay::ResetSwitches();
    VaskoPoly poly;
    EXPECT_FALSE(QueryOverlayDrawFlag(&poly)) << "no kind of object asks to be drawn";
    SetPlacementEngineActive(true);
    EXPECT_TRUE(QueryOverlayDrawFlag(&poly));
    SetPlacementEngineActive(false);
    EXPECT_FALSE(QueryOverlayDrawFlag(&poly));
    overlay::ResetSwitches();
}

TEST_F(FrameSwitchesTest, StatusLineRequestsWithoutAHandlerChangeNothing)
{
    Environment* environment = GetEnvironment();
    ASSERT_NE(environment, nullptr);
    const int grid = environment->GetCurrentGrid();
    design->SetModifiedFlag(false);
    for (unsigned message : {static_cast<unsigned>(StatusLine::kFrameButtonMessage),
                             static_cast<unsigned>(StatusLine::kSetEnvironmentGrid),
                             static_cast<unsigned>(StatusLine::kSelectEnvironmentGrid)}) {
        EXPECT_EQ(frame->SendMessage(message, 0, 254000), 0) << message;
        frame->PostMessage(message, 0, 254000);
    }
    frame->DispatchPostedMessages();
    EXPECT_EQ(environment->GetCurrentGrid(), grid);
    EXPECT_FALSE(design->IsModified());
}

TEST_F(FrameSwitchesTest, TheJumpCommandRunsTheJumpDialogOverTheView)
{
    framework::ScriptedModalDriver driver;
    driver.ThenCancel();
    EXPECT_TRUE(Command(qencmd::kJumpToLocation));
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, JumpLocationDlg::kTemplateId);
}

TEST_F(FrameSwitchesTest, TheWindowCommandsArrangeTheWorkbook)
{
    for (int command : {AMainFrame::kCommandWindowCascade, AMainFrame::kCommandWindowTile}) {
        child->ActivateFrame(AChildFrame::kShowMaximized);
        ASSERT_TRUE(child->isMaximized());
        EXPECT_TRUE(Command(command)) << command;
        EXPECT_FALSE(child->isMaximized()) << command;
    }
}

// The help viewer's requests.
class RecordingViewer : public HelpViewer {
public:
    RecordingViewer() : previous(SetHelpViewer(this)) {}
    ~RecordingViewer() override { SetHelpViewer(previous); }
    bool Show(platform::WindowHandle, const HelpRequest& request) override
    {
        contexts.push_back(request.context);
        return true;
    }
    HelpViewer* previous;
    std::vector<int> contexts;
};

// A click: the press, the release, then the events that wait for the click to be over.
void Press(QWidget* target, Qt::MouseButton button)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

TEST_F(FrameSwitchesTest, TheContextHelpModeAsksForTheHelpOfTheNextClick)
{
    RecordingViewer viewer;
    QWidget* window = frame->GetFrameWidget();
    ASSERT_NE(window, nullptr);

    // Escape and the right button leave the mode without help. While it runs, the prompt
    // says that QEN waits for the click.
    char before[256] = "";
    frame->GetPrompt().GetPromptText(before, sizeof before);
    EXPECT_TRUE(Command(qencmd::kContextHelp));
    EXPECT_TRUE(frame->IsContextHelpModeActive());
    char waiting[256] = "";
    frame->GetPrompt().GetPromptText(waiting, sizeof waiting);
    EXPECT_STREQ(waiting, "Help: click a toolbar button, a menu item, a pane or the board to read about it; Esc leaves");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    EXPECT_FALSE(frame->IsContextHelpModeActive());
    char after[256] = "";
    frame->GetPrompt().GetPromptText(after, sizeof after);
    EXPECT_STREQ(after, before);
    Command(qencmd::kContextHelp);
    Press(window, Qt::RightButton);
    EXPECT_FALSE(frame->IsContextHelpModeActive());
    EXPECT_TRUE(viewer.contexts.empty());

    // A click on the frame opens the frame's help; one on a toolbar button the help of
    // the button's command. Each click ends the mode.
    Command(qencmd::kContextHelp);
    Press(window, Qt::LeftButton);
    EXPECT_FALSE(frame->IsContextHelpModeActive());
    ASSERT_EQ(viewer.contexts.size(), 1u);
    EXPECT_EQ(viewer.contexts[0], 0) << "the frame's help opens at its contents";

    QToolBar* bar = frame->GetPcbToolbar().GetToolBar();
    ASSERT_NE(bar, nullptr);
    QAction* action = nullptr;
    for (QAction* each : bar->actions())
        if (each->data().toInt() > 0 && qobject_cast<QToolButton*>(bar->widgetForAction(each)))
            action = each;
    ASSERT_NE(action, nullptr);
    Command(qencmd::kContextHelp);
    Press(bar->widgetForAction(action), Qt::LeftButton);
    ASSERT_EQ(viewer.contexts.size(), 2u);
    EXPECT_EQ(viewer.contexts[1], static_cast<int>(framework::ContextHelpMode::kCommandHelpBase) + action->data().toInt());

    // The Zoom In button of the design window's bar: its help opens, and only its help.
    QToolBar* layoutBar = child->GetLayoutViewOptionsBar().GetToolBar();
    ASSERT_NE(layoutBar, nullptr);
    QAction* zoomIn = nullptr;
    for (QAction* each : layoutBar->actions())
        if (each->data().toInt() == qencmd::kZoomInMode)
            zoomIn = each;
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_NE(layoutBar->widgetForAction(zoomIn), nullptr);
    Command(qencmd::kContextHelp);
    Press(layoutBar->widgetForAction(zoomIn), Qt::LeftButton);
    ASSERT_EQ(viewer.contexts.size(), 3u);
    EXPECT_EQ(viewer.contexts[2], static_cast<int>(framework::ContextHelpMode::kCommandHelpBase) + qencmd::kZoomInMode);
    EXPECT_FALSE(frame->GetCommandState(qencmd::kZoomInMode).checked) << "the click started Zoom In";

    // A click in a pane asks for the help of the View command that shows it; one in the
    // placement view for the select tool's, which it works with.
    const int base = static_cast<int>(framework::ContextHelpMode::kCommandHelpBase);
    const struct {
        QWidget* target;
        int command;
    } kClicks[] = {
        {frame->GetDesignManagerPane().GetContent(), qencmd::kDesignManager},
        {frame->GetConstraintEditorPane().GetContent(), qencmd::kConstraintEditor},
        {child->GetView() ? child->GetView()->QtWindow().GetWidget() : nullptr, qencmd::kSelectTool},
    };
    for (const auto& click : kClicks) {
        ASSERT_NE(click.target, nullptr) << click.command;
        Command(qencmd::kContextHelp);
        Press(click.target, Qt::LeftButton);
        EXPECT_FALSE(frame->IsContextHelpModeActive());
        ASSERT_FALSE(viewer.contexts.empty());
        EXPECT_EQ(viewer.contexts.back(), base + click.command);
    }

    // A click on the menu bar opens its menu and stays in the mode, for a click on an item.
    const std::size_t asked = viewer.contexts.size();
    auto* menuBar = window->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    Command(qencmd::kContextHelp);
    Press(menuBar, Qt::LeftButton);
    EXPECT_TRUE(frame->IsContextHelpModeActive());
    QApplication::sendEvent(window, &escape);
    EXPECT_FALSE(frame->IsContextHelpModeActive());
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(viewer.contexts.size(), asked);
}

// F1 in a dialog opens the help page at the dialog's own entry, which the page holds.
TEST_F(FrameSwitchesTest, F1InADialogOpensTheHelpAtTheDialogsEntry)
{
    RecordingViewer viewer;
    framework::ScriptedModalDriver driver;
    driver.Then([](framework::DialogInput& input) {
        QWidget* window = input.Dialog().GetWindow();
        ASSERT_NE(window, nullptr);
        // The key reaches the control that has the focus, which leaves it to the dialog.
        auto* edit = window->findChild<QLineEdit*>();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(edit ? static_cast<QWidget*>(edit) : window, &f1);
        input.PressEscape();
    });
    EXPECT_TRUE(Command(qencmd::kJumpToLocation));
    ASSERT_EQ(driver.Runs().size(), 1u);
    ASSERT_EQ(viewer.contexts.size(), 1u);
    const int context = static_cast<int>(framework::ContextHelpMode::kResourceHelpBase) + JumpLocationDlg::kTemplateId;
    EXPECT_EQ(viewer.contexts[0], context);
    const std::string page =
        testsupport::ReadFileBytes((std::filesystem::path(QEN_PROGRAM_PATH).parent_path() / "QEN.html").string());
    EXPECT_NE(page.find("id=\"context-" + std::to_string(context) + "\""), std::string::npos);
}

}  // namespace
