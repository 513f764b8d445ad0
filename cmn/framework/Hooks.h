#pragma once

#include "cmn/framework/EventRecordEvents.h"

#include <cstdint>
#include <optional>
#include <vector>

class EventRecordMgr;

// An input message of the program's own windows as the recorder captures it: a
// button or key-down message, its screen position, its time and its window.
struct CapturedMessage {
    std::uint32_t message = 0;
    // The virtual key of a key message.
    std::uint32_t paramL = 0;
    int x = 0;
    int y = 0;
    std::uint32_t time = 0;
    const void* window = nullptr;
};

// What capture and playback need of the window system besides the coordinate
// conversions.
class HooksHost : public EventRecordWindows {
public:
    virtual std::uint32_t TickCount() = 0;
    virtual std::uint32_t DoubleClickTime() = 0;
    // The Pause key is down, or was pressed since the last call.
    virtual bool CheckPause() = 0;
    // The window belongs to the main window (its top-level ancestor is the main window).
    virtual bool IsApplicationWindow(const void* window) = 0;
    virtual bool IsDocumentViewWindow(const void* window) = 0;
    // The recording tool or one of its children.
    virtual bool IsRecordingToolWindow(const void* window) = 0;
    virtual bool IsForegroundApplicationWindow() = 0;
    virtual void ShowSystemCursor() = 0;
};

// Capture and playback of input for the event recorder. Capture turns every button
// and key-down message of the program's own windows into an event of the recorder's
// queue; playback takes the queue's events one by one, turns each into one or more
// messages and hands them out with the recorded timing. Both work on the program's
// own windows only. A player asks `GetNext` for the message to deliver (again after
// the wait it answers) and calls `Skip` once it delivered it.
class Hooks {
public:
    static constexpr int kPendingSize = 10;
    static constexpr std::uint32_t kMinimumWaitMs = 10;
    static constexpr int kHoverWaitMs = 100;

    Hooks(EventRecordMgr& manager, HooksHost& host);

    bool InstallPlaybackHook();
    bool RemovePlaybackHook();
    bool InstallRecordHook();
    bool RemoveRecordHook();
    bool IsPlaybackInstalled() const { return m_playbackInstalled; }
    bool IsRecordInstalled() const { return m_recordInstalled; }

    // Capture: records the message when it is one the recorder keeps.
    void OnRecordedMessage(CapturedMessage message);

    // Playback: the delivered message is done; prepares the next one.
    void Skip();
    // The message to deliver into `out` and the milliseconds to wait before it; false
    // when there is none left (the recorder then stops the playback).
    bool GetNext(PlaybackMessage& out, int* wait);
    void PrepareNextMessage();

private:
    void Push(const PlaybackMessage& message);
    bool HandMouse(MouseEvent& event);

    EventRecordMgr& m_manager;
    HooksHost& m_host;
    bool m_playbackInstalled = false;
    bool m_recordInstalled = false;
    std::uint32_t m_lastLeftDownTime = 0;
    int m_leftDownX = -1;
    int m_leftDownY = -1;
    int m_rightDownX = -1;
    int m_rightDownY = -1;

    std::optional<PlaybackMessage> m_current;
    std::vector<PlaybackMessage> m_pending;
    PlaybackMessage m_idleMessage;
    bool m_advance = true;
    bool m_held = false;
    bool m_hoverToggle = false;
    std::uint32_t m_lastSkipTick = 0;
};
