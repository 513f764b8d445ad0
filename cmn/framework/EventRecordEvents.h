#pragma once

#include "platform/KeyState.h"

#include <array>
#include <cstdint>
#include <string>

// The events of an input recording: a mouse button or a key stroke stands for one
// input message (captured, played, and written as one line of an event-record file);
// user events mark places where playback stops for something else.

// The input messages the recorder captures and plays.
namespace recmsg {
constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kKeyUp = 0x0101;
constexpr std::uint32_t kSysKeyDown = 0x0104;
constexpr std::uint32_t kSysKeyUp = 0x0105;
constexpr std::uint32_t kMouseMove = 0x0200;
constexpr std::uint32_t kLeftButtonDown = 0x0201;
constexpr std::uint32_t kLeftButtonUp = 0x0202;
constexpr std::uint32_t kLeftButtonDoubleClick = 0x0203;
constexpr std::uint32_t kRightButtonDown = 0x0204;
constexpr std::uint32_t kRightButtonUp = 0x0205;
constexpr std::uint32_t kMouseHover = 0x02A1;
}  // namespace recmsg

constexpr int kVkShiftKey = platform::kVkShift;
constexpr int kVkControlKey = platform::kVkControl;
constexpr int kVkAltKey = platform::kVkMenu;
constexpr int kVkPauseKey = platform::kVkPause;
constexpr int kVkCapsLockKey = platform::kVkCapital;

// One message as playback hands it out. The window is left null: the player routes
// by position and focus.
struct PlaybackMessage {
    std::uint32_t message = 0;
    std::uint32_t paramL = 0;
    std::uint32_t paramH = 0;
    std::uint32_t time = 0;
    void* window = nullptr;
    // One byte per virtual key, 0x80 set = down.
    std::array<std::uint8_t, 256> keyboardState{};
    bool applyKeyboardState = false;
};

// Where recorded positions come from and go to: the active view's world coordinates,
// the main window's frame, and the screen.
class EventRecordWindows {
public:
    virtual ~EventRecordWindows() = default;
    virtual bool WorldToScreen(int& x, int& y) = 0;
    virtual bool ScreenToWorld(int& x, int& y) = 0;
    virtual bool FrameToScreen(int& x, int& y) = 0;
    virtual bool ScreenToFrame(int& x, int& y) = 0;
    virtual bool IsInActiveView(int screenX, int screenY) = 0;
    virtual bool IsInMainWindow(int screenX, int screenY) = 0;
};

// The installed windows; null before the main window exists (positions then stay).
EventRecordWindows* GetEventRecordWindows();
void SetEventRecordWindows(EventRecordWindows* windows);

enum EventKind { kKeyStrokeEventKind = 0, kMouseEventKind = 1, kUserEventKind = 2 };
enum UserEventType { kCommandUserEvent = 0, kOriginUserEvent = 1, kSuspendUserEvent = 2, kWaitUserEvent = 3,
                     kDelayUserEvent = 4 };
enum MouseEventType { kMouseLeftDown = 0, kMouseLeftUp = 1, kMouseRightDown = 2, kMouseRightUp = 3,
                      kMouseLeftDoubleClick = 4, kMouseLeftDownWithKeys = 5 };
enum MouseEventMode { kModeView = 0, kModeFrame = 1, kModeWindow = 2 };

class Event {
public:
    explicit Event(std::int32_t kind) : kind(kind) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    std::int32_t GetKind() const { return kind; }
    virtual void FillMessage(PlaybackMessage& message) = 0;
    virtual bool Parse(const std::string& text) = 0;
    // The event's line of an event-record file, without the line end.
    virtual std::string Format() = 0;

    std::int32_t kind;
};

class MouseEvent : public Event {
public:
    // From a captured message whose position the caller converted already; a left
    // press with Alt, Ctrl or Shift held becomes type 5.
    MouseEvent(std::uint32_t message, int x, int y);
    MouseEvent(int x, int y, int type);

    void FillMessage(PlaybackMessage& message) override;
    // Sets the mode from a coordinate word.
    bool Parse(const std::string& text) override;
    bool ParseModifiers(const std::string& text);
    // The mode a coordinate word names; -1 for another word.
    static int ModeOfWord(const std::string& text);
    std::string Format() override;
    // Converts the position to screen pixels in place.
    void ToScreen();

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t mode = kModeView;
    std::int32_t type = kMouseLeftDown;
    std::uint8_t shift = 0;
    std::uint8_t ctrl = 0;
    std::uint8_t alt = 0;
};

class KeyStrokeEvent : public Event {
public:
    KeyStrokeEvent() : Event(kKeyStrokeEventKind) {}
    // From a captured key press: the flags of the held modifiers, none for a modifier key.
    KeyStrokeEvent(std::uint32_t message, std::uint32_t paramL);

    void FillMessage(PlaybackMessage& message) override;
    // One key group: modifier words each followed by "+", then a key name.
    bool Parse(const std::string& text) override;
    std::string Format() override;

    std::int32_t virtualKey = 0;
    std::uint8_t shift = 0;
    std::uint8_t ctrl = 0;
    std::uint8_t alt = 0;
    std::uint8_t capsLock = 0;
};

class UserEvent : public Event {
public:
    explicit UserEvent(std::int32_t userType) : Event(kUserEventKind), userType(userType) {}
    void FillMessage(PlaybackMessage& message) override;
    bool Parse(const std::string& text) override;
    std::string Format() override;

    std::int32_t userType;
};

class CommandUserEvent : public UserEvent {
public:
    explicit CommandUserEvent(std::string command = std::string())
        : UserEvent(kCommandUserEvent), command(std::move(command))
    {
    }
    std::string Format() override;
    std::string command;
};

class OriginUserEvent : public UserEvent {
public:
    OriginUserEvent() : UserEvent(kOriginUserEvent) {}
    std::string Format() override;
};

class SuspendUserEvent : public UserEvent {
public:
    SuspendUserEvent() : UserEvent(kSuspendUserEvent) {}
    std::string Format() override;
};

class WaitUserEvent : public UserEvent {
public:
    explicit WaitUserEvent(std::int32_t value = 1) : UserEvent(kWaitUserEvent), value(value) {}
    std::string Format() override;
    std::int32_t value;
};

class DelayUserEvent : public UserEvent {
public:
    explicit DelayUserEvent(float seconds) : UserEvent(kDelayUserEvent), seconds(seconds) {}
    std::string Format() override;
    float seconds;
};
