/*
 * Turns captured input messages into recorder events, and recorder events back into messages for
 * playback. OnRecordedMessage filters what is captured and appends events to the EventRecordMgr.
 * In playback GetNext copies out m_current with its wait, and Skip moves on after delivery.
 * PrepareNextMessage refills m_current from the idle message while held, else from m_pending, else
 * from the manager's next event. GetNext leaves its verdict in m_advance and m_held for the
 * following Skip, so the two calls depend on their order.
 */
#include "cmn/framework/Hooks.h"

#include "cmn/core/MessageBox.h"
#include "cmn/framework/EventRecordIds.h"
#include "cmn/framework/EventRecordMgr.h"
#include "gen/GenAssert.h"

namespace {

constexpr std::uint8_t kKeyDownByte = 0xFF;

PlaybackMessage Message(std::uint32_t message, std::uint32_t paramL, std::uint32_t paramH, std::uint32_t time)
{
    PlaybackMessage record;
    record.message = message;
    record.paramL = paramL;
    record.paramH = paramH;
    record.time = time;
    return record;
}

}  // namespace

Hooks::Hooks(EventRecordMgr& manager, HooksHost& host) : m_manager(manager), m_host(host)
{
    m_idleMessage.message = recmsg::kMouseHover;
    m_pending.reserve(kPendingSize);
}

bool Hooks::InstallPlaybackHook()
{
    // The first message must be ready before GetNext is called, because GetNext takes an empty
    // m_current as the end of playback.
    PrepareNextMessage();
    // A press of Pause before the playback does not count.
    m_host.CheckPause();
    m_playbackInstalled = true;
    return true;
}

bool Hooks::RemovePlaybackHook()
{
    m_playbackInstalled = false;
    return true;
}

bool Hooks::InstallRecordHook()
{
    // Zero means no earlier press, so the first click of this recording cannot pair with one from
    // the last.
    m_lastLeftDownTime = 0;
    m_recordInstalled = true;
    return true;
}

bool Hooks::RemoveRecordHook()
{
    m_recordInstalled = false;
    return true;
}

void Hooks::OnRecordedMessage(CapturedMessage m)
{
    switch (m.message) {
    case recmsg::kKeyDown:
    case recmsg::kSysKeyDown: {
        const int key = static_cast<int>(m.paramL & 0xFF);
        // Pause is stored as a suspend event, not as a keystroke. Shift, Ctrl, Alt and Caps Lock
        // alone are dropped; playback sets the modifiers from the flags of the key event they
        // accompany.
        if (key == kVkPauseKey)
            m_manager.AddSuspendEvent();
        else if (key != kVkShiftKey && key != kVkControlKey && key != kVkAltKey && key != kVkCapsLockKey &&
                 m_host.IsForegroundApplicationWindow())
            m_manager.AppendEvent(std::make_unique<KeyStrokeEvent>(m.message, m.paramL));
        return;
    }
    case recmsg::kLeftButtonDown:
        // With a limit of 500 ms, presses at 1000 and 1300 make the second a double-click. The
        // stored time then returns to 0, so a third press at 1400 counts as a plain one. Unsigned
        // subtraction keeps this right when the tick count wraps.
        if (m_lastLeftDownTime != 0 && m.time - m_lastLeftDownTime <= m_host.DoubleClickTime()) {
            m.message = recmsg::kLeftButtonDoubleClick;
            m_lastLeftDownTime = 0;
        } else {
            m_lastLeftDownTime = m.time;
        }
        [[fallthrough]];
    case recmsg::kLeftButtonUp:
    case recmsg::kLeftButtonDoubleClick:
    case recmsg::kRightButtonDown:
    case recmsg::kRightButtonUp: {
        // Clicks on the recording tool are left out, or playback would operate the tool again.
        if (!m_host.IsApplicationWindow(m.window) || m_host.IsRecordingToolWindow(m.window))
            return;
        int x = m.x;
        int y = m.y;
        int mode = kModeFrame;
        // Clicks in a document view are kept in world coordinates, so playback places them by the
        // view as it is then. Other clicks are kept relative to the frame.
        if (m_host.IsDocumentViewWindow(m.window)) {
            m_host.ScreenToWorld(x, y);
            mode = kModeView;
        } else {
            m_host.ScreenToFrame(x, y);
        }
        auto event = std::make_unique<MouseEvent>(m.message, x, y);
        event->mode = mode;
        m_manager.AppendEvent(std::move(event));
        return;
    }
    default:
        return;
    }
}

void Hooks::Skip()
{
    // Taken before the early returns, so each call restarts the interval that GetNext measures.
    m_lastSkipTick = m_host.TickCount();
    if (!m_advance)
        return;
    if (m_host.CheckPause()) {
        m_pending.clear();
        m_manager.StopPlayback();
        m_manager.ClearEvents();
        return;
    }
    if (!m_held) {
        // Blanked but not reset: at the end of the queue PrepareNextMessage needs a filled
        // m_current to know that the cursor must be shown.
        if (m_current)
            *m_current = PlaybackMessage();
        PrepareNextMessage();
        m_advance = false;
    }
}

bool Hooks::GetNext(PlaybackMessage& out, int* wait)
{
    m_held = m_manager.IsHeld();
    // On this path wait is not written, so the caller must test the result first.
    if (!m_current) {
        m_manager.StopPlayback();
        return false;
    }
    out = PlaybackMessage();
    out.message = m_current->message;
    out.paramL = m_current->paramL;
    out.paramH = m_current->paramH;
    out.time = m_current->time;
    if (m_current->applyKeyboardState) {
        out.keyboardState = m_current->keyboardState;
        out.applyKeyboardState = true;
    }
    const auto intervalMs = static_cast<std::int64_t>(m_manager.GetPlaybackInterval() * 1000.0f);
    // With an interval of 250 ms and 100 ms since the last Skip, the wait is 10 + 250 - 100 = 160
    // ms. Signed 64-bit arithmetic lets a late call go below zero and count as due.
    std::int64_t answer = static_cast<std::int64_t>(kMinimumWaitMs) + intervalMs -
                          static_cast<std::int64_t>(m_host.TickCount() - m_lastSkipTick);
    // The second press goes out as a plain button-down without delay, so that it follows the first
    // closely enough to form a double-click.
    if (out.message == recmsg::kLeftButtonDoubleClick) {
        out.message = recmsg::kLeftButtonDown;
        answer = 0;
    } else if (out.message == recmsg::kLeftButtonUp || out.message == recmsg::kRightButtonUp ||
               out.message == recmsg::kMouseMove) {
        out.time = 0;
        answer = 0;
    }
    // Only the outgoing message becomes a hover; m_current keeps the real one for when the hold
    // ends. The waits alternate between 100 and 0 ms.
    if (m_held) {
        out.message = recmsg::kMouseHover;
        answer = m_hoverToggle ? 0 : kHoverWaitMs;
        m_hoverToggle = !m_hoverToggle;
    } else if (answer <= 0) {
        // A wait of 0 means the message is delivered now, and only then may the next Skip advance.
        // After a positive wait the caller asks again for the same message.
        m_advance = true;
        answer = 0;
    }
    *wait = static_cast<int>(answer);
    return true;
}

void Hooks::Push(const PlaybackMessage& message)
{
    // Messages leave from the back, so callers push them in reverse order of delivery. When
    // kPendingSize are waiting, a further one is dropped.
    if (GEN_CHECK(static_cast<int>(m_pending.size()) < kPendingSize))
        m_pending.push_back(message);
}

// Places a played mouse event on the screen; false (playback stopped) when it falls
// outside its window.
bool Hooks::HandMouse(MouseEvent& event)
{
    int x = event.x;
    int y = event.y;
    bool inside = false;
    if (event.mode == kModeView) {
        m_manager.ApplyOrigin(x, y);
        // The shifted world position is stored in the event before FillMessage builds the message
        // from it. The local x and y go on to screen coordinates for the test below.
        event.x = x;
        event.y = y;
        m_host.WorldToScreen(x, y);
        inside = m_host.IsInActiveView(x, y);
    } else {
        m_host.FrameToScreen(x, y);
        inside = m_host.IsInMainWindow(x, y);
    }
    if (inside)
        return true;
    m_manager.StopPlayback();
    ErrorBoxIds(kButtonsOk, nullptr, erid::kOutsideWindow);
    // Without a current message the next GetNext returns false.
    m_current.reset();
    m_manager.ClearEvents();
    return false;
}

void Hooks::PrepareNextMessage()
{
    const auto intervalMs = static_cast<std::uint32_t>(m_manager.GetPlaybackInterval() * 1000.0f);
    // No event is taken from the manager while held, so none is lost.
    if (m_manager.IsHeld()) {
        m_current = m_idleMessage;
        return;
    }
    if (!m_pending.empty()) {
        const PlaybackMessage top = m_pending.back();
        m_pending.pop_back();
        PlaybackMessage next = Message(top.message, top.paramL, top.paramH, top.time);
        next.window = top.window;
        next.applyKeyboardState = top.applyKeyboardState;
        for (const int key : {kVkShiftKey, kVkControlKey, kVkAltKey})
            next.keyboardState[static_cast<std::size_t>(key)] = top.keyboardState[static_cast<std::size_t>(key)];
        m_current = next;
        return;
    }
    std::unique_ptr<Event> event = m_manager.NextPlaybackEvent();
    if (!event) {
        // Playback ends right after the last event.
        if (m_current) {
            m_host.ShowSystemCursor();
            m_current.reset();
        }
        return;
    }
    if (event->GetKind() == kMouseEventKind && !HandMouse(static_cast<MouseEvent&>(*event)))
        return;
    if (!m_current)
        m_current.emplace();
    *m_current = PlaybackMessage();
    event->FillMessage(*m_current);
    m_current->time = m_host.TickCount() + intervalMs;
    PlaybackMessage& current = *m_current;
    if (event->GetKind() == kKeyStrokeEventKind) {
        const auto& key = static_cast<const KeyStrokeEvent&>(*event);
        current.applyKeyboardState = true;
        if (key.alt) {
            // The stack is filled backwards: Alt up goes in first, then the key. Delivery is thus
            // Alt down, key, Alt up.
            Push(Message(recmsg::kSysKeyUp, kVkAltKey, current.paramH, 0));
            Push(Message(current.message, current.paramL, current.paramH, 0));
            current.message = recmsg::kSysKeyDown;
            current.paramL = kVkAltKey;
            current.keyboardState[kVkAltKey] = kKeyDownByte;
        }
        if (key.ctrl)
            current.keyboardState[kVkControlKey] = kKeyDownByte;
        if (key.shift)
            current.keyboardState[kVkShiftKey] = kKeyDownByte;
        return;
    }
    if (event->GetKind() != kMouseEventKind) {
        GEN_FAIL();
        return;
    }
    const auto& mouse = static_cast<const MouseEvent&>(*event);
    const int x = static_cast<int>(current.paramL);
    const int y = static_cast<int>(current.paramH);
    switch (mouse.type) {
    case kMouseLeftDown:
        m_leftDownX = x;
        m_leftDownY = y;
        // The keyboard state is applied without setting a modifier, so that keys really held
        // during playback do not alter a plain click.
        current.applyKeyboardState = true;
        break;
    case kMouseLeftDownWithKeys:
        m_leftDownX = x;
        m_leftDownY = y;
        current.applyKeyboardState = true;
        if (mouse.alt)
            current.keyboardState[kVkAltKey] = kKeyDownByte;
        if (mouse.ctrl)
            current.keyboardState[kVkControlKey] = kKeyDownByte;
        if (mouse.shift)
            current.keyboardState[kVkShiftKey] = kKeyDownByte;
        break;
    case kMouseLeftUp:
    case kMouseRightUp: {
        int& downX = mouse.type == kMouseLeftUp ? m_leftDownX : m_rightDownX;
        int& downY = mouse.type == kMouseLeftUp ? m_leftDownY : m_rightDownY;
        // A drag pressed at 100,100 and released at 180,100 first sends a move to 180,100 and then
        // the release there. A release at the pressed point needs no move.
        if (x != downX || y != downY) {
            PlaybackMessage release = current;
            release.time = 0;
            Push(release);
            current.message = recmsg::kMouseMove;
        }
        downX = -1;
        downY = -1;
        break;
    }
    case kMouseRightDown:
        m_rightDownX = x;
        m_rightDownY = y;
        break;
    case kMouseLeftDoubleClick: current.time = 0; break;
    default: GEN_FAIL();
    }
}
