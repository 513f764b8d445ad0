#pragma once

#include <string>
#include <string_view>

class QString;

// Text inside the suite is 8-bit bytes in the active code page: Windows-1252, or
// Shift-JIS where double-byte text is handled. It is converted only where it meets
// Qt, UTF-8 files of our own or the file system's names.
namespace platform {

enum class CodePage { Windows1252, ShiftJis };

// The process-wide code page of the suite's texts (Windows-1252 at start).
CodePage ActiveCodePage();
void SetActiveCodePage(CodePage codePage);

constexpr bool IsShiftJisLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True when `c` starts a two-byte character in `codePage` (never in Windows-1252).
constexpr bool IsLeadByte(unsigned char c, CodePage codePage)
{
    return codePage == CodePage::ShiftJis && IsShiftJisLeadByte(c);
}

// Bytes in `codePage` as UTF-8. Windows-1252's five unassigned bytes map to the
// control characters of the same number, as Windows maps them; a byte sequence
// that is not Shift-JIS becomes U+FFFD.
std::string ToUtf8(std::string_view text, CodePage codePage);
std::string ToUtf8(std::string_view text);

// UTF-8 as bytes in `codePage`. A character the code page lacks (or invalid UTF-8)
// becomes '?', and `exact`, when given, is set false; otherwise true.
std::string FromUtf8(std::string_view utf8, CodePage codePage, bool* exact = nullptr);
std::string FromUtf8(std::string_view utf8);

QString ToQString(std::string_view text, CodePage codePage);
QString ToQString(std::string_view text);
std::string FromQString(const QString& text, CodePage codePage, bool* exact = nullptr);
std::string FromQString(const QString& text);

}  // namespace platform
