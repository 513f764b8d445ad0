#pragma once

#include "cmn/core/ResourceString.h"
#include "platform/Window.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Message boxes by string id: information, warning and error messages whose texts
// and captions come from the string table, with printf-style arguments. While a
// message log is open (a macro's batch mode) every box is written to the log instead
// and answers OK or Yes.

// Kinds: 0 information, 1 warning, 2 error.
// Button sets: 0 OK, 1 Yes and No, 2 Yes, No and Cancel, 3 OK and Cancel.
// Answers: 1 OK or Yes, 2 No, 0 Cancel or a box that could not be shown.
enum MessageBoxKind { kInfoBox = 0, kWarningBox = 1, kErrorBox = 2 };
enum MessageBoxButtonSet { kButtonsOk = 0, kButtonsYesNo = 1, kButtonsYesNoCancel = 2, kButtonsOkCancel = 3 };
enum MessageBoxAnswer { kAnswerCancel = 0, kAnswerOkYes = 1, kAnswerNo = 2 };

// Caption buffers hold 79 characters, message texts 1023.
constexpr int kMessageCaptionSize = 80;
constexpr int kMessageTextSize = 1024;

// Loads the kind's caption (its format applied to `messageId`) and the message text.
// A missing text shows an error box of its own (string 5002 with the id) and answers false.
bool LoadMessageBoxTexts(int kind, int messageId, char* text, char* caption);
int ShowMessageBox(int kind, int buttons, const char* text, const char* caption, platform::WindowHandle owner);
// The message text followed directly by the texts of the non-zero extra ids.
int MessageBoxByIds(int buttons, int kind, platform::WindowHandle owner, int messageId, int extraId1 = 0,
                    int extraId2 = 0, int extraId3 = 0);

int InfoBoxText(int buttons, const char* format, platform::WindowHandle owner, ...)
    __attribute__((format(printf, 2, 4)));
// The box of `kind` whose text is the message's format, given to `format` with a buffer of
// kMessageTextSize bytes to write the text into.
int BoxWithFormat(int kind, int buttons, int messageId, platform::WindowHandle owner,
                  const std::function<void(const char* format, char* text)>& format);
// The message text is the printf format of the further arguments: a text whose conversions
// do not take them is reported and shows empty (gen::FormatChecked).
template <typename... Args>
int MessageBoxFormatted(int kind, int buttons, int messageId, platform::WindowHandle owner, Args... args)
{
    return BoxWithFormat(kind, buttons, messageId, owner, [&](const char* format, char* text) {
        gen::FormatCheckedInto(text, kMessageTextSize, format, args...);
    });
}
template <typename... Args>
int InfoBox(int buttons, int messageId, platform::WindowHandle owner, Args... args)
{
    return MessageBoxFormatted(kInfoBox, buttons, messageId, owner, args...);
}
template <typename... Args>
int WarningBox(int buttons, int messageId, platform::WindowHandle owner, Args... args)
{
    return MessageBoxFormatted(kWarningBox, buttons, messageId, owner, args...);
}
template <typename... Args>
int ErrorBox(int buttons, int messageId, platform::WindowHandle owner, Args... args)
{
    return MessageBoxFormatted(kErrorBox, buttons, messageId, owner, args...);
}
int InfoBoxIds(int buttons, platform::WindowHandle owner, int messageId, int extraId1 = 0, int extraId2 = 0,
               int extraId3 = 0);
int WarningBoxIds(int buttons, platform::WindowHandle owner, int messageId, int extraId1 = 0, int extraId2 = 0,
                  int extraId3 = 0);
int ErrorBoxIds(int buttons, platform::WindowHandle owner, int messageId, int extraId1 = 0, int extraId2 = 0,
                int extraId3 = 0);
// An error box with a ready text, captioned with `errorNumber`.
int ErrorBoxText(int buttons, int errorNumber, const char* text, platform::WindowHandle owner);
int ErrorBoxTextFormat(int buttons, const char* format, int errorNumber, platform::WindowHandle owner, ...)
    __attribute__((format(printf, 2, 5)));
// The box of `kind` captioned with `messageId` whose text is what `text` makes of the
// message's own text, cut to the kMessageTextSize - 1 bytes a message text holds.
int BoxWithText(int kind, int buttons, int messageId, platform::WindowHandle owner,
                const std::function<std::string(const char* messageText)>& text);

// Messages that tell what a file held that was ignored quote the file's bytes and list
// one note a line; both are kept short enough that the message stays whole.
// The file's text as a message quotes it: control bytes shown as '?', cut to
// kQuotedFileText characters followed by "..." when it is longer.
constexpr std::size_t kQuotedFileText = 40;
std::string QuotedFileText(const std::string& text);
// The string table's text `formatId` formatted with the arguments (FormattedText), cut to
// the kMessageTextSize - 1 bytes a message text holds.
template <typename... Args>
std::string FormattedMessage(int formatId, Args... args)
{
    return FormattedText(formatId, args...).substr(0, kMessageTextSize - 1);
}
// The notes, each on a line of its own ("\n" before it), at most `listed` of them and no
// more than keep the lines within `room` characters; the text `moreId` ("... and %d
// more.") with the count of the rest ends the lines when some were left out.
std::string ListedNotes(const std::vector<std::string>& notes, std::size_t listed, int moreId, std::size_t room);
// The room a message text leaves for further lines once `text` is in it.
std::size_t MessageRoomAfter(const std::string& text);

// Opens the message log (nested: an inner call only counts, answers false and needs
// its own EndMessageLog). A log that cannot be opened shows error 5017.
bool BeginMessageLog(const char* path);
void EndMessageLog();

void SoundBeep();
