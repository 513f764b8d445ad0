/*
 * Gives an event recorder its access to the running Qt program: clock, prompt, indicators,
 * dialogs, coordinate conversions and questions about windows. Attach must come first, since it
 * stores the recorder and builds the hooks and the player that the install calls and dialogs
 * depend on. It also registers the object as the program's event-record windows until destruction.
 * The main window and the active view are looked up anew on each call, so they may change or
 * vanish between calls.
 */
#include "cmn/framework/FrameEventRecordSite.h"

#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/EventRecordDialogs.h"
#include "cmn/framework/PercentCancelDlg.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/QtInputHooks.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/framework/ViewQtWindow.h"
#include "gen/GenAssert.h"
#include "platform/KeyState.h"
#include "platform/QtWindow.h"
#include "platform/WindowMessages.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace framework {

// Remembers a press of the Pause key anywhere in the program until it is asked for.
class PauseKeyWatch : public QObject {
public:
    // A filter on the application object sees events before the objects they are meant for, so the
    // key is noticed whichever window has the focus. Without an application object nothing is
    // watched.
    PauseKeyWatch()
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~PauseKeyWatch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    PauseKeyWatch(const PauseKeyWatch&) = delete;
    PauseKeyWatch& operator=(const PauseKeyWatch&) = delete;

    // Reading clears the flag, so one press is reported once.
    bool TakePress()
    {
        const bool was = pressed;
        pressed = false;
        return was;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Pause)
            pressed = true;
        // The key press is noted but not consumed; the focused window still gets it.
        return QObject::eventFilter(watched, event);
    }

private:
    bool pressed = false;
};

namespace {

QWidget* MainWidget()
{
    if (AMainFrame* frame = AMainFrame::Get())
        if (QWidget* widget = frame->GetFrameWidget())
            return widget;
    // Used when there is no frame or its window does not exist yet.
    return platform::WidgetOf(platform::GetMainWindow());
}

// The active view's window and its client area, the pixels its drawing port maps to;
// null without an active view.
QWidget* ActiveViewWindow()
{
    AView* view = AView::GetActive();
    return view ? view->QtWindow().GetWidget() : nullptr;
}

// A scroll area draws in its viewport, so device coordinates count from there and not from the
// outer widget with its border and scroll bars.
QWidget* ActiveViewClient()
{
    QWidget* window = ActiveViewWindow();
    auto* area = qobject_cast<QAbstractScrollArea*>(window);
    return area ? area->viewport() : window;
}

// The top-level window a window belongs to: its own, then the owner's, up the chain.
QWidget* OwningTopLevel(QWidget* widget)
{
    // window() stops at the nearest top-level widget, which for a dialog is the dialog itself. The
    // loop therefore goes on through the parent: from a button to its dialog, then to the main
    // window that owns the dialog.
    QWidget* top = widget ? widget->window() : nullptr;
    while (top && top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

// The pointer must have been made from a QWidget pointer, as a cast back from void neither checks
// nor adjusts it.
QWidget* AsWidget(const void* window)
{
    return static_cast<QWidget*>(const_cast<void*>(window));
}

// isAncestorOf stays inside one top-level window, so a dialog opened from `outer` does not count
// as within it.
bool Within(const QWidget* outer, const QWidget* widget)
{
    return outer && widget && (outer == widget || outer->isAncestorOf(widget));
}

}  // namespace

FrameEventRecordSite::FrameEventRecordSite() : pauseWatch(std::make_unique<PauseKeyWatch>()) {}

FrameEventRecordSite::~FrameEventRecordSite()
{
    // Another site may have registered itself since, and its registration must stay.
    if (GetEventRecordWindows() == this)
        SetEventRecordWindows(nullptr);
    // The player's pump goes before the hooks it steps.
    player.reset();
    hooks.reset();
}

void FrameEventRecordSite::Attach(EventRecordMgr& recorder)
{
    // A site serves one recorder for its whole life; a second call is refused and leaves the
    // existing hooks and player in place.
    if (!GEN_CHECK(manager == nullptr))
        return;
    manager = &recorder;
    hooks = std::make_unique<Hooks>(recorder, *this);
    // The player keeps working on the hooks, so they have to exist before it, and the destructor
    // takes the two down in the opposite order.
    player = std::make_unique<QtInputHooks>(*hooks);
    SetEventRecordWindows(this);
}

std::uint32_t FrameEventRecordSite::TickCount()
{
    return platform::GetTickCount();
}

void FrameEventRecordSite::SetRecorderIndicator(int state)
{
    if (StatusLine* line = StatusLine::Get())
        line->SetRecorderIndicator(state);
}

void FrameEventRecordSite::PaintIndicators()
{
    if (StatusLine* line = StatusLine::Get())
        line->PaintIndicators();
}

void FrameEventRecordSite::SetPromptId(int stringId)
{
    if (Prompt* prompt = Prompt::Get())
        prompt->SetPromptId(stringId, 0);
}

void FrameEventRecordSite::ClearPrompt()
{
    if (Prompt* prompt = Prompt::Get())
        prompt->ClearPrompt();
}

int FrameEventRecordSite::GetCursorStyle()
{
    return ACursor::GetCursorStyle();
}

void FrameEventRecordSite::SetCursorEngaged(bool engaged)
{
    ACursor::SetCursorEngaged(engaged);
}

void FrameEventRecordSite::ShowDrawingCursor()
{
    ACursor::ShowDrawingCursor();
}

// The recorder deletes a command event once it has run, so the message carries no
// pointer to it; a main window that runs command events takes their text from the file.
void FrameEventRecordSite::PostUserEvent(unsigned message, std::intptr_t value, const std::string&)
{
    if (AMainFrame* frame = AMainFrame::Get())
        frame->PostMessage(message, 0, message == kErmCommand ? 0 : static_cast<win::LPARAM>(value));
}

void FrameEventRecordSite::ActivateMainWindow()
{
    if (QWidget* main = MainWidget()) {
        main->raise();
        main->activateWindow();
    }
}

std::unique_ptr<DelayCountdownDialog> FrameEventRecordSite::CreateDelayDialog(const std::string& title,
                                                                              const std::string& message,
                                                                              int maximum,
                                                                              const std::string& cancelText)
{
    return MakePercentDelayDialog(platform::HandleOf(MainWidget()), title, message, maximum, cancelText);
}

bool FrameEventRecordSite::InstallPlaybackHook()
{
    // Playback starts only once the hook is in; if Attach has not run or the hook refuses, the
    // player is left alone.
    if (!GEN_CHECK(hooks != nullptr) || !hooks->InstallPlaybackHook())
        return false;
    player->StartPlayback();
    return true;
}

bool FrameEventRecordSite::RemovePlaybackHook()
{
    // Before Attach there is no hook to remove, which counts as success.
    return !hooks || hooks->RemovePlaybackHook();
}

bool FrameEventRecordSite::InstallRecordHook()
{
    if (!GEN_CHECK(hooks != nullptr) || !hooks->InstallRecordHook())
        return false;
    player->Watch();
    return true;
}

bool FrameEventRecordSite::RemoveRecordHook()
{
    return !hooks || hooks->RemoveRecordHook();
}

void FrameEventRecordSite::PlaceFloatingDialog(ADialog& dialog)
{
    QWidget* main = MainWidget();
    win::RECT rect;
    if (!main || !dialog.GetDialogRect(&rect))
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Example: a dialog of 200 by 100 and a main window 1000 wide give x = 1000 - 300 = 700 and y
    // = 50. The right edge is then at 900, half a dialog width short of 1000.
    const int x = static_cast<int>(main->width() - 1.5 * width);
    const int y = static_cast<int>(0.5 * height);
    dialog.MoveDialogFrame(win::RECT{x, y, x + width, y + height});
}

void FrameEventRecordSite::OpenRecordingTool()
{
    if (!GEN_CHECK(manager != nullptr))
        return;
    // Opening again replaces the earlier dialog, which is destroyed after the new one has been
    // built.
    recordingTool = std::make_unique<EventRecordRecordingToolDlg>(*manager);
    PlaceFloatingDialog(*recordingTool);
}

void FrameEventRecordSite::CloseRecordingTool()
{
    recordingTool.reset();
}

void FrameEventRecordSite::OpenResumeDialog()
{
    if (!GEN_CHECK(manager != nullptr))
        return;
    resumeDialog = std::make_unique<EventRecordResumeDlg>(*manager);
    PlaceFloatingDialog(*resumeDialog);
}

void FrameEventRecordSite::CloseResumeDialog()
{
    resumeDialog.reset();
}

// Goes from world to device coordinates through the view's mapping, then from the client area to
// the screen. `x` and `y` change only on success, so a caller still has its own values after
// false.
bool FrameEventRecordSite::WorldToScreen(int& x, int& y)
{
    AView* view = AView::GetActive();
    QWidget* client = ActiveViewClient();
    GenPoint point(x, y);
    if (!view || !client || !view->Mapping().WorldToDevice(&point))
        return false;
    const QPoint screen = client->mapToGlobal(QPoint(point.x, point.y));
    x = screen.x();
    y = screen.y();
    return true;
}

bool FrameEventRecordSite::ScreenToWorld(int& x, int& y)
{
    AView* view = AView::GetActive();
    QWidget* client = ActiveViewClient();
    if (!view || !client)
        return false;
    // The steps of WorldToScreen in reverse: the screen position becomes a client pixel first,
    // because the mapping knows only the view's device coordinates.
    const QPoint device = client->mapFromGlobal(QPoint(x, y));
    GenPoint point(device.x(), device.y());
    if (!view->Mapping().DeviceToWorld(&point))
        return false;
    x = point.x;
    y = point.y;
    return true;
}

bool FrameEventRecordSite::FrameToScreen(int& x, int& y)
{
    QWidget* main = MainWidget();
    if (!main)
        return false;
    // frameGeometry includes the title bar and borders, so positions count from the outer corner.
    // With that corner at (100, 50), the point (10, 20) becomes (110, 70); ScreenToFrame subtracts
    // the same corner.
    const QPoint corner = main->frameGeometry().topLeft();
    x += corner.x();
    y += corner.y();
    return true;
}

bool FrameEventRecordSite::ScreenToFrame(int& x, int& y)
{
    QWidget* main = MainWidget();
    if (!main)
        return false;
    const QPoint corner = main->frameGeometry().topLeft();
    x -= corner.x();
    y -= corner.y();
    return true;
}

bool FrameEventRecordSite::IsInActiveView(int screenX, int screenY)
{
    QWidget* window = ActiveViewWindow();
    // Tests the whole view window, including scroll bars, and not just the client area that the
    // conversions use.
    return window && window->isVisible() && window->rect().contains(window->mapFromGlobal(QPoint(screenX, screenY)));
}

bool FrameEventRecordSite::IsInMainWindow(int screenX, int screenY)
{
    QWidget* main = MainWidget();
    // The title bar and borders count as part of the main window here.
    return main && main->isVisible() && main->frameGeometry().contains(QPoint(screenX, screenY));
}

std::uint32_t FrameEventRecordSite::DoubleClickTime()
{
    return static_cast<std::uint32_t>(QApplication::doubleClickInterval());
}

bool FrameEventRecordSite::CheckPause()
{
    // Both are asked, so an earlier press is forgotten even while the key is held.
    const bool pressed = pauseWatch->TakePress();
    // The remembered press catches a key that went down and up again between two calls, which the
    // key state alone would miss.
    return platform::GetKeyStateSource().IsKeyDown(platform::kVkPause) || pressed;
}

bool FrameEventRecordSite::IsApplicationWindow(const void* window)
{
    QWidget* main = MainWidget();
    // Dialogs count too when their chain of owners ends at the main window; a top-level window
    // without an owner does not.
    return window && main && OwningTopLevel(AsWidget(window)) == main;
}

bool FrameEventRecordSite::IsDocumentViewWindow(const void* window)
{
    return Within(ActiveViewWindow(), AsWidget(window));
}

bool FrameEventRecordSite::IsRecordingToolWindow(const void* window)
{
    return recordingTool && Within(recordingTool->GetWindow(), AsWidget(window));
}

bool FrameEventRecordSite::IsForegroundApplicationWindow()
{
    // activeWindow is null while another program is in front, and the null test in
    // IsApplicationWindow turns that into false.
    return IsApplicationWindow(QApplication::activeWindow());
}

void FrameEventRecordSite::ShowSystemCursor()
{
    // Hiding and showing are counted, so one call may not be enough: from a count of -1, with each
    // call adding one, it takes two to reach 1.
    while (ACursor::GetCursorShowCount() < 1)
        ACursor::ShowCursor(true);
}

}  // namespace framework
