#pragma once

#include "cmn/framework/EventRecordReader.h"
#include "gen/GenPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The messages a main window may handle to run the user events of a playback.
constexpr unsigned kErmWait = 0x0400 + 1256;
constexpr unsigned kErmOrigin = 0x0400 + 1257;
constexpr unsigned kErmCommand = 0x0400 + 1258;
constexpr unsigned kErmSuspend = 0x0400 + 1259;
constexpr unsigned kErmDelay = 0x0400 + 1260;

// The countdown dialog of a playback delay (a cancel dialog with a percentage bar).
class DelayCountdownDialog {
public:
    virtual ~DelayCountdownDialog() = default;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void SetPosition(int position) = 0;
    // Lets the dialog see its Cancel button; true once it was pressed.
    virtual bool PollCancel() = 0;
    virtual void End(int result) = 0;
};

// What the recorder needs of the program around it: the clock, the status line's
// indicator, the prompt bar, the drawing cursor, the main window, the hooks that
// capture and play input, and its two floating dialogs.
class EventRecordSite {
public:
    virtual ~EventRecordSite() = default;
    // Milliseconds, wrapping like the system tick count.
    virtual std::uint32_t TickCount() = 0;
    virtual void SetRecorderIndicator(int state) = 0;
    virtual void PaintIndicators() = 0;
    virtual void SetPromptId(int stringId) = 0;
    virtual void ClearPrompt() = 0;
    virtual int GetCursorStyle() = 0;
    virtual void SetCursorEngaged(bool engaged) = 0;
    virtual void ShowDrawingCursor() = 0;
    // Posts a user-event message to the main window; `command` is the text of a
    // command event (the value of the others is in `value`).
    virtual void PostUserEvent(unsigned message, std::intptr_t value, const std::string& command) = 0;
    virtual void ActivateMainWindow() = 0;
    virtual std::unique_ptr<DelayCountdownDialog> CreateDelayDialog(const std::string& title,
                                                                    const std::string& message, int maximum,
                                                                    const std::string& cancelText) = 0;
    virtual bool InstallPlaybackHook() = 0;
    virtual bool RemovePlaybackHook() = 0;
    virtual bool InstallRecordHook() = 0;
    virtual bool RemoveRecordHook() = 0;
    virtual void OpenRecordingTool() = 0;
    virtual void CloseRecordingTool() = 0;
    virtual void OpenResumeDialog() = 0;
    virtual void CloseResumeDialog() = 0;
};

enum EventRecordState { kRecorderIdle = 0, kRecorderRecording = 1, kRecorderPlaying = 2,
                        kRecorderRecordingPaused = 3, kRecorderSuspended = 4, kRecorderPickingOrigin = 5 };

// Records the user's input into a queue of events and plays such a queue, loaded
// from an event-record file, back as input to the program's own windows.
class EventRecordMgr {
public:
    explicit EventRecordMgr(EventRecordSite& site);
    virtual ~EventRecordMgr();
    EventRecordMgr(const EventRecordMgr&) = delete;
    EventRecordMgr& operator=(const EventRecordMgr&) = delete;

    // Reserved for the application.
    virtual bool OnRecordingStarted() = 0;
    // The recording tool's OK.
    virtual bool OnRecordingAccepted() = 0;
    virtual bool OnRecordingEnded() = 0;

    bool IsIdle() const { return m_state == kRecorderIdle; }
    bool IsRecording() const { return m_state == kRecorderRecording; }
    bool IsPlaying() const { return m_state == kRecorderPlaying; }
    bool IsRecordingPaused() const { return m_state == kRecorderRecordingPaused; }
    bool IsSuspended() const { return m_state == kRecorderSuspended; }
    int GetState() const { return m_state; }
    // Playback waits: for a dialog, a wait or a delay.
    bool IsHeld();
    // Runs one countdown step; true while a delay runs.
    bool UpdateDelay();
    void TickDelay();

    // Plays the file; false when it cannot be read or holds no event.
    bool PlayFile(const char* path);
    bool StartPlayback();
    // The next event to play, the caller's to delete; null at the end or at a user event.
    std::unique_ptr<Event> NextEvent();
    std::unique_ptr<Event> NextPlaybackEvent();
    void StopPlayback();
    void RunUserEvent();
    void ClearEvents();
    void ApplyOrigin(int& x, int& y);

    bool StartDelay(int seconds);
    bool StartWait(int milliseconds);
    bool BeginOriginPick();
    bool SetOriginAndResume(const GenPoint& world);
    bool ShowResumeDialog();
    bool ResumePlayback();
    void CancelPlayback();
    // Starts a program from the words of the command line, never through a shell.
    bool RunCommandLine(const std::string& commandLine);

    bool StartRecording(const char* path);
    bool PauseRecording();
    bool ResumeRecording();
    bool CancelRecording();
    bool FinishRecording();
    bool AddSuspendEvent();
    bool AddOriginEvent();
    int AppendEvent(std::unique_ptr<Event> event);
    void RecordDelay();

    int ListRecordFiles(std::vector<std::string>& names) const;
    void MakeRecordFilePath(std::string& name) const;
    std::string GetRecordDirectory() const { return m_recordDirectory; }
    void SetRecordDirectory(const std::string& directory);
    static bool ValidateDirectory(const std::string& path, std::string* message);
    static bool ValidateSeconds(float value, std::string* message);
    static void ShowSettingsError(int formatId, const std::string& text);
    void SaveSettings();

    // The dialogs' hold of a playback: a modal, file or cancel dialog opened while the
    // playback plays (and no delay counts down) holds it until the dialog closes or
    // waits for input; a dialog during a delay leaves the hold alone.
    void HoldForDialog();
    void ReleaseDialogHold();
    void SetHeldForDialog(bool held) { m_heldForDialog = held; }
    bool IsHeldForDialog() const { return m_heldForDialog; }
    bool IsDelayActive() const { return m_delayActive; }
    bool IsWaitActive() const { return m_waitActive; }
    bool IsUserEventPending() const { return m_userEventPending; }
    float GetPlaybackInterval() const { return m_playbackInterval; }
    void SetPlaybackInterval(float seconds) { m_playbackInterval = seconds; }
    float GetDialogDelay() const { return m_dialogDelay; }
    void SetDialogDelay(float seconds) { m_dialogDelay = seconds; }
    const EventQueue& Events() const { return m_events; }
    const std::string& CurrentFile() const { return m_currentFile; }
    GenPoint GetOrigin() const { return m_origin; }
    EventRecordSite& Site() { return m_site; }

private:
    void SetState(int state);

    EventRecordSite& m_site;
    std::string m_currentFile;
    // The reader while PlayFile runs.
    EventRecordReader* m_reader = nullptr;
    EventQueue m_events;
    std::string m_recordDirectory;
    float m_playbackInterval = 0;
    float m_dialogDelay = 0;
    bool m_originActive = false;
    bool m_userEventPending = false;
    GenPoint m_origin{};
    int m_originOffsetX = 0;
    int m_originOffsetY = 0;
    int m_state = kRecorderIdle;
    int m_savedCursorStyle = 0;
    bool m_recordingToolOpen = false;
    bool m_resumeDialogOpen = false;
    std::unique_ptr<Event> m_pendingUserEvent;
    bool m_heldForDialog = false;
    bool m_waitActive = false;
    bool m_delayActive = false;
    std::unique_ptr<DelayCountdownDialog> m_delayDialog;
    int m_delayRemaining = 0;
    std::uint32_t m_delayLastTick = 0;
    int m_delayElapsed = 0;
    int m_waitLength = 0;
    std::uint32_t m_waitStart = 0;
};

// The program's recorder; null before the application creates it.
EventRecordMgr* GetEventRecordMgr();
void SetEventRecordMgr(EventRecordMgr* manager);
