/*
 * Builds message texts and captions from the string table and shows them as boxes, or writes the
 * text to a log while one is open. The box functions load or format into fixed buffers and pass
 * them to ShowMessageBox, which picks log or screen and turns the platform's choice into an
 * answer. The log state is shared: the outermost BeginMessageLog opens it and its matching
 * EndMessageLog commits it. Further helpers keep quoted file text and lists of notes short enough
 * for a message.
 */
#include "cmn/core/MessageBox.h"

#include "cmn/core/ResourceString.h"
#include "gen/FormatChecked.h"
#include "gen/GenAssert.h"
#include "platform/FileSystem.h"
#include "platform/FormatInto.h"
#include "platform/MessageBox.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kErrorCaptionFormat = 5001;
constexpr int kMissingTextFormat = 5002;
constexpr int kMissingTextNumber = 5003;
constexpr int kLogOpenFailed = 5017;
constexpr int kReadyTextCaption = 5020;
// Extra texts appended by MessageBoxByIds hold at most 255 characters.
constexpr int kExtraTextSize = 256;

struct KindStyle {
    int captionFormat;
    platform::MessageBoxIcon icon;
};
// Indexed by kind, so the rows must stay in the order information, warning, error; kButtonSets
// depends on its order in the same way.
constexpr std::array<KindStyle, 3> kKinds = {{
    {5019, platform::MessageBoxIcon::Information},
    {5018, platform::MessageBoxIcon::Warning},
    {kErrorCaptionFormat, platform::MessageBoxIcon::Error},
}};

constexpr std::array<platform::MessageBoxButtons, 4> kButtonSets = {
    platform::MessageBoxButtons::Ok, platform::MessageBoxButtons::YesNo,
    platform::MessageBoxButtons::YesNoCancel, platform::MessageBoxButtons::OkCancel};

bool IsKind(int kind)
{
    return kind >= 0 && kind < static_cast<int>(kKinds.size());
}

struct MessageLog {
    int depth = 0;
    // The log takes its name's place when it ends, so an earlier log stays whole until then.
    platform::ReplacementFile replacement;
    std::FILE* file = nullptr;
};

MessageLog g_log;

// The log is a text file: a line feed the text does not already pair with a carriage
// return goes out as CR LF; everything else is written as it stands.
void WriteLogText(const char* text)
{
    // A line feed is itself the previous byte of the next one, so "\n\n" goes out as CR LF CR LF,
    // while "\r\n" is left unchanged.
    char previous = '\0';
    for (const char* p = text; *p; previous = *p++) {
        if (*p == '\n' && previous != '\r')
            std::fputc('\r', g_log.file);
        std::fputc(*p, g_log.file);
    }
}

// The caption of `kind` applied to `number`; the bare number when the format is missing.
void FormatCaption(int kind, int number, char* caption)
{
    char format[kMessageCaptionSize];
    // The fallback goes through snprintf, which turns "%%d" into "%d", so number 5017 gives the
    // caption "5017".
    if (!IsKind(kind) || !platform::LoadString(kKinds[kind].captionFormat, format, sizeof format))
        std::snprintf(format, sizeof format, "%%d");
    gen::FormatCheckedInto(caption, kMessageCaptionSize, format, number);
}

void ShowMissingTextBox(int kind, int messageId)
{
    char caption[kMessageCaptionSize];
    FormatCaption(kind, kMissingTextNumber, caption);
    char format[kMessageTextSize];
    if (!platform::LoadString(kMissingTextFormat, format, sizeof format))
        std::snprintf(format, sizeof format, "%%d");
    char text[kMessageTextSize];
    gen::FormatCheckedInto(text, sizeof text, format, messageId);
    // The box is built here because LoadMessageBoxTexts would call this function again, without
    // end, if the table lacked kMissingTextFormat too.
    platform::MessageBoxRequest request;
    request.icon = platform::MessageBoxIcon::Error;
    request.text = text;
    request.caption = caption;
    request.plain = true;
    platform::ShowMessageBox(request);
}

}  // namespace

bool LoadMessageBoxTexts(int kind, int messageId, char* text, char* caption)
{
    if (!GEN_CHECK(text != nullptr && caption != nullptr))
        return false;
    caption[0] = '\0';
    // The caption is made before the text is looked up, so it is set even when the answer is
    // false; an unknown kind leaves it empty.
    if (GEN_CHECK(IsKind(kind)))
        FormatCaption(kind, messageId, caption);
    if (platform::LoadString(messageId, text, kMessageTextSize))
        return true;
    text[0] = '\0';
    ShowMissingTextBox(kind, messageId);
    return false;
}

int ShowMessageBox(int kind, int buttons, const char* text, const char* caption, platform::WindowHandle owner)
{
    if (!GEN_CHECK(text != nullptr))
        return kAnswerCancel;
    // The log takes the text without its caption and answers OK or Yes whatever the button set, so
    // a question does not stop a batch run.
    if (g_log.file) {
        WriteLogText(text);
        return kAnswerOkYes;
    }
    platform::MessageBoxRequest request;
    // A kind or button set out of range is reported, yet the box still appears, without an icon or
    // with OK alone.
    request.icon = GEN_CHECK(IsKind(kind)) ? kKinds[kind].icon : platform::MessageBoxIcon::None;
    request.buttons = GEN_CHECK(buttons >= 0 && buttons < static_cast<int>(kButtonSets.size()))
                          ? kButtonSets[buttons]
                          : platform::MessageBoxButtons::Ok;
    request.text = text;
    request.caption = caption ? caption : "";
    request.owner = owner;
    switch (platform::ShowMessageBox(request)) {
    case platform::MessageBoxChoice::Ok:
    case platform::MessageBoxChoice::Yes: return kAnswerOkYes;
    case platform::MessageBoxChoice::No: return kAnswerNo;
    case platform::MessageBoxChoice::Cancel:
    case platform::MessageBoxChoice::NotShown: return kAnswerCancel;
    case platform::MessageBoxChoice::Other: break;
    }
    GEN_FAIL();
    return kAnswerCancel;
}

// Buttons come before kind here, the reverse of ShowMessageBox; both are ints, so swapped
// arguments still compile.
int MessageBoxByIds(int buttons, int kind, platform::WindowHandle owner, int messageId, int extraId1, int extraId2,
                    int extraId3)
{
    char text[kMessageTextSize];
    char caption[kMessageCaptionSize];
    if (!LoadMessageBoxTexts(kind, messageId, text, caption))
        return kAnswerCancel;
    std::string whole = text;
    for (int extraId : {extraId1, extraId2, extraId3}) {
        if (extraId == 0)
            continue;
        char extra[kExtraTextSize] = "";
        GEN_CHECK(platform::LoadString(extraId, extra, sizeof extra));
        whole += extra;
    }
    // One byte is kept for the terminator: a 900-byte message with 200 bytes of extra texts is
    // reported and cut from 1100 to 1023.
    if (!GEN_CHECK(whole.size() < static_cast<std::size_t>(kMessageTextSize)))
        whole.resize(kMessageTextSize - 1);
    return ShowMessageBox(kind, buttons, whole.c_str(), caption, owner);
}

int InfoBoxText(int buttons, const char* format, platform::WindowHandle owner, ...)
{
    if (!GEN_CHECK(format != nullptr))
        return kAnswerCancel;
    char caption[kMessageCaptionSize] = "";
    platform::LoadString(kReadyTextCaption, caption, sizeof caption);
    char text[kMessageTextSize];
    va_list args;
    va_start(args, owner);
    GEN_CHECK(platform::FormatInto(text, sizeof text, format, args));
    va_end(args);
    return ShowMessageBox(kInfoBox, buttons, text, caption, owner);
}

int BoxWithFormat(int kind, int buttons, int messageId, platform::WindowHandle owner,
                  const std::function<void(const char* format, char* text)>& format)
{
    char text[kMessageTextSize];
    char caption[kMessageCaptionSize];
    if (!LoadMessageBoxTexts(kind, messageId, text, caption))
        return kAnswerCancel;
    // Starts as an empty string, so a callback that writes nothing shows an empty text instead of
    // stray bytes.
    char formatted[kMessageTextSize] = "";
    format(text, formatted);
    return ShowMessageBox(kind, buttons, formatted, caption, owner);
}

int InfoBoxIds(int buttons, platform::WindowHandle owner, int messageId, int extraId1, int extraId2, int extraId3)
{
    return MessageBoxByIds(buttons, kInfoBox, owner, messageId, extraId1, extraId2, extraId3);
}

int WarningBoxIds(int buttons, platform::WindowHandle owner, int messageId, int extraId1, int extraId2, int extraId3)
{
    return MessageBoxByIds(buttons, kWarningBox, owner, messageId, extraId1, extraId2, extraId3);
}

int ErrorBoxIds(int buttons, platform::WindowHandle owner, int messageId, int extraId1, int extraId2, int extraId3)
{
    return MessageBoxByIds(buttons, kErrorBox, owner, messageId, extraId1, extraId2, extraId3);
}

// The number only fills the caption and need not be an id in the string table.
int ErrorBoxText(int buttons, int errorNumber, const char* text, platform::WindowHandle owner)
{
    char caption[kMessageCaptionSize];
    FormatCaption(kErrorBox, errorNumber, caption);
    return ShowMessageBox(kErrorBox, buttons, text, caption, owner);
}

int ErrorBoxTextFormat(int buttons, const char* format, int errorNumber, platform::WindowHandle owner, ...)
{
    if (!GEN_CHECK(format != nullptr))
        return kAnswerCancel;
    char text[kMessageTextSize];
    va_list args;
    va_start(args, owner);
    GEN_CHECK(platform::FormatInto(text, sizeof text, format, args));
    va_end(args);
    return ErrorBoxText(buttons, errorNumber, text, owner);
}

int BoxWithText(int kind, int buttons, int messageId, platform::WindowHandle owner,
                const std::function<std::string(const char* messageText)>& text)
{
    // BoxWithFormat calls the lambda before it returns, so capturing `text` by reference holds; at
    // most 1023 bytes are copied, which leaves room for the terminator.
    return BoxWithFormat(kind, buttons, messageId, owner, [&text](const char* messageText, char* out) {
        const std::string whole = text(messageText);
        const std::size_t length = std::min(whole.size(), static_cast<std::size_t>(kMessageTextSize - 1));
        std::memcpy(out, whole.data(), length);
        out[length] = '\0';
    });
}

std::string QuotedFileText(const std::string& text)
{
    std::string shown = text.substr(0, kQuotedFileText);
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // would become '?' too.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    if (text.size() > kQuotedFileText)
        shown += "...";
    return shown;
}

std::string ListedNotes(const std::vector<std::string>& notes, std::size_t listed, int moreId, std::size_t room)
{
    // First measured with the count of all notes, which has at least as many digits as any later
    // rest, so the line finally written fits the room kept for it.
    const auto moreLine = [moreId](std::size_t count) {
        return "\n" + FormattedText(moreId, static_cast<int>(count));
    };
    // Room is kept for the closing line whenever a note might be left out.
    const std::size_t closing = moreLine(notes.size()).size();
    std::string lines;
    std::size_t shown = 0;
    for (const std::string& note : notes) {
        if (shown == listed)
            break;
        const bool last = shown + 1 == notes.size();
        // The 1 is the note's line feed, and the last note needs no closing line after it. With
        // three 10-character notes, a 16-character closing line and room 30, the first note needs
        // 11 + 16 = 27 and fits, the second needs 22 + 16 = 38 and ends the list, and "2 more"
        // follows. With room 40 the second fits, and the third needs only 33, so all are listed.
        if (lines.size() + 1 + note.size() + (last ? 0 : closing) > room)
            break;
        lines += '\n' + note;
        ++shown;
    }
    // Each note listed before the last left room for the closing line, so the size test fails only
    // when no note was listed and the room is smaller than that line; the result is then empty.
    if (shown < notes.size() && lines.size() + closing <= room)
        lines += moreLine(notes.size() - shown);
    return lines;
}

std::size_t MessageRoomAfter(const std::string& text)
{
    const std::size_t whole = static_cast<std::size_t>(kMessageTextSize) - 1;
    // The comparison keeps the unsigned subtraction from wrapping: 1000 characters leave 23, and
    // 1023 or more leave 0.
    return text.size() < whole ? whole - text.size() : 0;
}

bool BeginMessageLog(const char* path)
{
    // An inner call leaves its path unused, since its boxes go to the log already open.
    if (g_log.depth > 0) {
        ++g_log.depth;
        return false;
    }
    if (!GEN_CHECK(path != nullptr))
        return false;
    if (!g_log.replacement.Create(path)) {
        // No log is open yet, so this error goes to the screen; the depth stays 0, and an
        // EndMessageLog that follows does nothing.
        ErrorBox(kButtonsOk, kLogOpenFailed, nullptr, path);
        return false;
    }
    g_log.file = g_log.replacement.Stream();
    g_log.depth = 1;
    return true;
}

void EndMessageLog()
{
    if (g_log.depth == 0)
        return;
    if (--g_log.depth > 0)
        return;
    // Sends later boxes to the screen again, and drops the stream before Commit finishes the file
    // it belongs to.
    g_log.file = nullptr;
    g_log.replacement.Commit();
}

void SoundBeep()
{
    platform::Beep();
}
