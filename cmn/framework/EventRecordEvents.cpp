/*
 * Converts input events between three shapes: captured window messages, text lines of a recording,
 * and messages handed to playback. The capturing constructors sample the held modifier keys at
 * once. Format writes the fields with words loaded from resources, and the parse methods match
 * against the same words, so both directions depend on one set of ids. FillMessage builds the
 * playback message, a mouse position passing through the installed windows object to reach screen
 * pixels; user events have no message.
 */
#include "cmn/framework/EventRecordEvents.h"

#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/EventRecordIds.h"
#include "cmn/framework/KeyBindings.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/KeyState.h"

#include <vector>

namespace {

// Not owned: whoever installs the object must put null back before it is destroyed, since ToScreen
// calls through this pointer.
EventRecordWindows* g_windows = nullptr;

// Indexed by MouseEventType, so the order must follow that enum: type 4, kMouseLeftDoubleClick,
// picks kLeftDouble.
constexpr int kMouseKeywords[] = {erid::kLeftDown, erid::kLeftUp,     erid::kRightDown,
                                  erid::kRightUp,  erid::kLeftDouble, erid::kLeftDownWith};

bool KeyDown(int key)
{
    return platform::GetKeyStateSource().IsKeyDown(key);
}

// Coordinate and mouse-modifier words compare as the string class does.
bool IsWord(const std::string& text, int id)
{
    return AString(text) == LoadedText(id).c_str();
}

// Key-group modifiers ignore case.
bool IsKeyModifier(const std::string& text, int id)
{
    return platform::AsciiEqualNoCase(text, LoadedText(id));
}

// The modifier words present, each followed by "+", in the order Alt, Ctrl, Shift.
std::string ModifierPrefix(bool alt, bool ctrl, bool shift)
{
    std::string text;
    if (alt)
        text += LoadedText(erid::kAltWord) + "+";
    if (ctrl)
        text += LoadedText(erid::kCtrlWord) + "+";
    if (shift)
        text += LoadedText(erid::kShiftWord) + "+";
    return text;
}

// Yields at least one part, possibly empty, so callers may use back() without a check: "A+B" gives
// "A" and "B", "A+" gives "A" and "", and "" gives one empty part.
std::vector<std::string> SplitPlus(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = text.find('+', start);
        parts.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            return parts;
        start = plus + 1;
    }
}

}  // namespace

EventRecordWindows* GetEventRecordWindows()
{
    return g_windows;
}

void SetEventRecordWindows(EventRecordWindows* windows)
{
    g_windows = windows;
}

MouseEvent::MouseEvent(std::uint32_t message, int x, int y) : Event(kMouseEventKind), x(x), y(y)
{
    switch (message) {
    case recmsg::kLeftButtonDown:
        // The arguments carry no modifiers, so the keys are read as they stand at construction;
        // build the event while its message is being handled.
        alt = KeyDown(kVkAltKey);
        ctrl = KeyDown(kVkControlKey);
        shift = KeyDown(kVkShiftKey);
        type = (alt || ctrl || shift) ? kMouseLeftDownWithKeys : kMouseLeftDown;
        break;
    case recmsg::kLeftButtonUp: type = kMouseLeftUp; break;
    case recmsg::kLeftButtonDoubleClick: type = kMouseLeftDoubleClick; break;
    case recmsg::kRightButtonDown: type = kMouseRightDown; break;
    case recmsg::kRightButtonUp: type = kMouseRightUp; break;
    default: GEN_FAIL(); type = kMouseLeftDown;
    }
}

// The first argument's type picks the overload: a std::uint32_t selects the capturing constructor,
// an int lands here and is taken as x. The mode stays kModeView and the modifiers 0 until a parse
// sets them.
MouseEvent::MouseEvent(int x, int y, int type) : Event(kMouseEventKind), x(x), y(y), type(type) {}

void MouseEvent::ToScreen()
{
    EventRecordWindows* windows = GetEventRecordWindows();
    if (!windows)
        return;
    if (mode == kModeView)
        windows->WorldToScreen(x, y);
    else
        windows->FrameToScreen(x, y);
}

void MouseEvent::FillMessage(PlaybackMessage& message)
{
    switch (type) {
    case kMouseLeftUp: message.message = recmsg::kLeftButtonUp; break;
    case kMouseRightDown: message.message = recmsg::kRightButtonDown; break;
    case kMouseRightUp: message.message = recmsg::kRightButtonUp; break;
    case kMouseLeftDoubleClick:
        message.message = recmsg::kLeftButtonDoubleClick;
        message.time = 0;
        break;
    case kMouseLeftDown:
    case kMouseLeftDownWithKeys: message.message = recmsg::kLeftButtonDown; break;
    default: GEN_FAIL();
    }
    // Overwrites the event's x and y with screen pixels, so fill a message once per event and do
    // not expect the recorded coordinates afterwards.
    ToScreen();
    message.paramL = static_cast<std::uint32_t>(x);
    message.paramH = static_cast<std::uint32_t>(y);
}

int MouseEvent::ModeOfWord(const std::string& text)
{
    // Needs the coordinate word ids to be consecutive and in MouseEventMode order: a match on
    // kViewWord + 1 returns 1, kModeFrame. Format relies on the same order when it adds the mode
    // to kViewWord.
    for (int word = erid::kViewWord; word <= erid::kWindowWord; ++word)
        if (IsWord(text, word))
            return word - erid::kViewWord;
    return -1;
}

bool MouseEvent::Parse(const std::string& text)
{
    const int parsed = ModeOfWord(text);
    if (!GEN_CHECK(parsed >= 0))
        return false;
    mode = parsed;
    return true;
}

bool MouseEvent::ParseModifiers(const std::string& text)
{
    // Flags set before an unknown word stay set when this returns false; the type is not changed
    // here.
    for (const std::string& part : SplitPlus(text)) {
        if (IsWord(part, erid::kAltWord))
            alt = 1;
        else if (IsWord(part, erid::kCtrlWord))
            ctrl = 1;
        else if (IsWord(part, erid::kShiftWord))
            shift = 1;
        else
            return false;
    }
    return true;
}

std::string MouseEvent::Format()
{
    if (!GEN_CHECK(type >= 0 && type <= kMouseLeftDownWithKeys) || !GEN_CHECK(mode >= 0 && mode <= 2))
        return std::string();
    const std::string keyword = LoadedText(kMouseKeywords[type]);
    const std::string word = LoadedText(erid::kViewWord + mode);
    if (type != kMouseLeftDownWithKeys)
        return FormattedText(erid::kMouseFormat, keyword.c_str(), x, word.c_str(), y, word.c_str());
    std::string modifiers = ModifierPrefix(alt, ctrl, shift);
    // Drops the trailing "+", so "Alt+Shift+" becomes "Alt+Shift". A type 5 event without flags
    // gives an empty text, on which pop_back would be undefined.
    if (!modifiers.empty())
        modifiers.pop_back();
    return FormattedText(erid::kMouseKeysFormat, keyword.c_str(), x, word.c_str(), y, word.c_str(),
                             modifiers.c_str());
}

KeyStrokeEvent::KeyStrokeEvent(std::uint32_t message, std::uint32_t paramL) : Event(kKeyStrokeEventKind)
{
    GEN_CHECK(message == recmsg::kKeyDown || message == recmsg::kSysKeyDown);
    // The virtual key is the low byte: 0x141 gives 0x41, the key 'A'.
    virtualKey = static_cast<std::int32_t>(paramL & 0xFF);
    // Without this return a press of Ctrl alone would find Ctrl held and be written with its own
    // word as a prefix.
    if (virtualKey == kVkShiftKey || virtualKey == kVkControlKey || virtualKey == kVkAltKey ||
        virtualKey == kVkCapsLockKey)
        return;
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    alt = keys.IsKeyDown(kVkAltKey);
    ctrl = keys.IsKeyDown(kVkControlKey);
    shift = keys.IsKeyDown(kVkShiftKey);
    capsLock = keys.IsKeyToggled(kVkCapsLockKey);
}

void KeyStrokeEvent::FillMessage(PlaybackMessage& message)
{
    // Windows sends key presses made with Alt held as system key messages. Ctrl and Shift are not
    // carried in the message.
    message.message = alt ? recmsg::kSysKeyDown : recmsg::kKeyDown;
    message.paramL = static_cast<std::uint32_t>(virtualKey);
    message.paramH = 0;
}

bool KeyStrokeEvent::Parse(const std::string& text)
{
    const std::vector<std::string> parts = SplitPlus(text);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (IsKeyModifier(parts[i], erid::kAltWord))
            alt = 1;
        else if (IsKeyModifier(parts[i], erid::kCtrlWord))
            ctrl = 1;
        else if (IsKeyModifier(parts[i], erid::kShiftWord))
            shift = 1;
        else
            return false;
    }
    const std::string& name = parts.back();
    // A text ending in "+" names no key: a bad key, like any other name of none.
    if (name.empty())
        return false;
    int key = 0;
    int state = 0;
    // KeyName must know the key too, so that a key accepted here can be written back by Format.
    // virtualKey changes only on success.
    if (!ParseKeyTextString(name, &key, &state) || state != 0 || KeyName(key).empty())
        return false;
    virtualKey = key;
    return true;
}

std::string KeyStrokeEvent::Format()
{
    const std::string name = KeyName(virtualKey);
    if (name.empty()) {
        ErrorBox(kButtonsOk, erid::kKeyWithoutName, nullptr);
        return std::string();
    }
    // The prefix has no word for Caps Lock, so on a letter key it is written as Shift; the flag
    // stays set on the event after the call.
    if (capsLock && ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= 'a' && virtualKey <= 'z')))
        shift = 1;
    const std::string text = ModifierPrefix(alt, ctrl, shift) + name;
    return FormattedText(erid::kKeyFormat, text.c_str());
}

void UserEvent::FillMessage(PlaybackMessage&)
{
    // User events never become messages.
    GEN_FAIL();
}

bool UserEvent::Parse(const std::string&)
{
    // The reader builds user events directly.
    GEN_FAIL();
    return false;
}

std::string UserEvent::Format()
{
    return std::string();
}

std::string CommandUserEvent::Format()
{
    GEN_FAIL();
    return std::string();
}

std::string OriginUserEvent::Format()
{
    // The string LoadedText returns lives until the whole expression ends, so its c_str() stays
    // valid during the call.
    return FormattedText(erid::kBareFormat, LoadedText(erid::kOrigin).c_str());
}

std::string SuspendUserEvent::Format()
{
    return FormattedText(erid::kBareFormat, LoadedText(erid::kSuspend).c_str());
}

std::string WaitUserEvent::Format()
{
    // Waits are read from files only; nothing records one.
    GEN_FAIL();
    return FormattedText(erid::kWaitFormat, LoadedText(erid::kWait).c_str(), value);
}

std::string DelayUserEvent::Format()
{
    return FormattedText(erid::kDelayFormat, LoadedText(erid::kDelay).c_str(),
                             static_cast<double>(seconds));
}
