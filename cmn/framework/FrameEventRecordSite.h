#pragma once

#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/Hooks.h"

#include <cstdint>
#include <memory>
#include <string>

class ADialog;
class EventRecordRecordingToolDlg;
class EventRecordResumeDlg;
class QtInputHooks;
class QWidget;

namespace framework {

class PauseKeyWatch;

// The recorder's surroundings in a program with a main frame: the frame's status line
// and prompt bar, the active view's drawing cursor, the main window and its posted
// messages, the countdown dialog of a delay, the hooks that capture and play input on the
// program's own windows, and the recording tool and resume dialog. Positions of view mode
// are world units of the active view; those of frame mode are pixels from the main
// window's top-left corner.
class FrameEventRecordSite : public EventRecordSite, public HooksHost {
public:
    FrameEventRecordSite();
    ~FrameEventRecordSite() override;
    FrameEventRecordSite(const FrameEventRecordSite&) = delete;
    FrameEventRecordSite& operator=(const FrameEventRecordSite&) = delete;

    // Binds the hooks to the recorder they feed and makes the site the windows that
    // played positions are placed in. Once, before the recorder plays or records.
    void Attach(EventRecordMgr& manager);

    // The floating dialogs while they are open; null otherwise.
    EventRecordRecordingToolDlg* GetRecordingTool() const { return recordingTool.get(); }
    EventRecordResumeDlg* GetResumeDialog() const { return resumeDialog.get(); }

    // What the recorder asks of the program.
    std::uint32_t TickCount() override;
    void SetRecorderIndicator(int state) override;
    void PaintIndicators() override;
    void SetPromptId(int stringId) override;
    void ClearPrompt() override;
    int GetCursorStyle() override;
    void SetCursorEngaged(bool engaged) override;
    void ShowDrawingCursor() override;
    void PostUserEvent(unsigned message, std::intptr_t value, const std::string& command) override;
    void ActivateMainWindow() override;
    std::unique_ptr<DelayCountdownDialog> CreateDelayDialog(const std::string& title, const std::string& message,
                                                            int maximum, const std::string& cancelText) override;
    bool InstallPlaybackHook() override;
    bool RemovePlaybackHook() override;
    bool InstallRecordHook() override;
    bool RemoveRecordHook() override;
    void OpenRecordingTool() override;
    void CloseRecordingTool() override;
    void OpenResumeDialog() override;
    void CloseResumeDialog() override;

    // What the hooks ask of the window system.
    bool WorldToScreen(int& x, int& y) override;
    bool ScreenToWorld(int& x, int& y) override;
    bool FrameToScreen(int& x, int& y) override;
    bool ScreenToFrame(int& x, int& y) override;
    bool IsInActiveView(int screenX, int screenY) override;
    bool IsInMainWindow(int screenX, int screenY) override;
    std::uint32_t DoubleClickTime() override;
    bool CheckPause() override;
    bool IsApplicationWindow(const void* window) override;
    bool IsDocumentViewWindow(const void* window) override;
    bool IsRecordingToolWindow(const void* window) override;
    bool IsForegroundApplicationWindow() override;
    void ShowSystemCursor() override;

private:
    // Puts a floating dialog near the main window's top right corner.
    void PlaceFloatingDialog(ADialog& dialog);

    EventRecordMgr* manager = nullptr;
    std::unique_ptr<Hooks> hooks;
    std::unique_ptr<QtInputHooks> player;
    std::unique_ptr<PauseKeyWatch> pauseWatch;
    std::unique_ptr<EventRecordRecordingToolDlg> recordingTool;
    std::unique_ptr<EventRecordResumeDlg> resumeDialog;
};

}  // namespace framework
