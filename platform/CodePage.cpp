/*
 * Converts text between UTF-8 and the two supported code pages. Windows-1252 goes character by
 * character through the table and the UTF-8 routines here, Shift-JIS goes through iconv. An
 * unconvertible place is replaced and the conversion carries on, so the caller learns of a loss
 * only from the `exact` flag, which FromUtf8 starts as true and the helpers only ever lower. The
 * overloads without a code page read the process-wide one at each call.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace platform {
namespace {

CodePage g_activeCodePage = CodePage::Windows1252;

// Unicode of the Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
// Unassigned bytes keep their own value, as Windows maps them.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Each branch puts the high bits in the lead byte and six bits in each following byte: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the character at `pos` and moves past it; an invalid sequence gives
// U+FFFD and moves one byte on.
char32_t NextUtf8(std::string_view s, std::size_t& pos)
{
    // The caller guarantees that pos is inside the text. Stepping over the lead byte first means
    // that every failure below has moved exactly one byte, so a caller's loop always advances.
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    // The smallest code point that needs this many bytes; anything below it was written in an
    // overlong form, such as C0 80 for zero.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    // A sequence cut off by the end loses only its lead byte here, and the bytes left are decoded
    // on their own: E2 82 at the end gives two replacements.
    if (pos + extra > s.size())
        return kReplacement;
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates, which UTF-8 may not
    // carry.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    // The following bytes were only looked at until now; they are consumed once the character is
    // accepted.
    pos += extra;
    return c;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        AppendUtf8(out, (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

int Cp1252Byte(char32_t c)
{
    // Code points 0x80 to 0x9F are left to the table, which holds only some of them: U+0081 gives
    // byte 0x81, but U+0080 gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string Utf8ToCp1252(std::string_view utf8, bool& exact)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Invalid UTF-8 arrives as U+FFFD, which the code page lacks, so it takes the same path as
        // an unsupported character.
        const int byte = Cp1252Byte(NextUtf8(utf8, pos));
        if (byte < 0) {
            exact = false;
            out += '?';
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// One iconv conversion; `onError` decides what an unconvertible input byte becomes.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts `input`; on an input sequence it cannot convert it appends
    // `substitute` and skips `skip(input at that place)` bytes.
    template <typename Skip>
    std::string Convert(std::string_view input, std::string_view substitute, bool& exact, Skip skip)
    {
        std::string out;
        // Without a converter for this pair the result is empty and marked inexact.
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            exact = false;
            return out;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            // E2BIG only means that the buffer is full; iconv has already moved in and inLeft, so
            // the next round goes on from there.
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            exact = false;
            out += substitute;
            // The skip must be at least one byte or the loop would not end; the limit keeps it
            // within the input.
            const std::size_t skipped = std::min(inLeft, skip(std::string_view(in, inLeft)));
            in += skipped;
            inLeft -= skipped;
            // Returns the descriptor to its initial state, so the failed sequence has no effect on
            // what follows.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

// CP932 is Windows' own Shift-JIS (with its NEC and IBM extensions), which is what
// the suite's double-byte texts are written in.
constexpr const char* kShiftJisName = "CP932";

std::string ShiftJisToUtf8(std::string_view text)
{
    bool exact = true;
    Iconv converter("UTF-8", kShiftJisName);
    return converter.Convert(text, "\xEF\xBF\xBD", exact, [](std::string_view rest) {
        // A lead byte takes its trail byte with it, so that the trail byte is not read as a
        // character of its own. A lead byte at the very end is skipped alone.
        return (rest.size() >= 2 && IsShiftJisLeadByte(rest[0])) ? std::size_t{2} : std::size_t{1};
    });
}

std::string Utf8ToShiftJis(std::string_view utf8, bool& exact)
{
    Iconv converter(kShiftJisName, "UTF-8");
    return converter.Convert(utf8, "?", exact, [](std::string_view rest) {
        std::size_t pos = 0;
        // Called only to move pos: a valid character that the code page lacks is skipped whole and
        // gives one '?', while an invalid byte is skipped singly.
        NextUtf8(rest, pos);
        return pos;
    });
}

}  // namespace

CodePage ActiveCodePage()
{
    return g_activeCodePage;
}

void SetActiveCodePage(CodePage codePage)
{
    g_activeCodePage = codePage;
}

std::string ToUtf8(std::string_view text, CodePage codePage)
{
    return codePage == CodePage::ShiftJis ? ShiftJisToUtf8(text) : Cp1252ToUtf8(text);
}

std::string ToUtf8(std::string_view text)
{
    return ToUtf8(text, ActiveCodePage());
}

std::string FromUtf8(std::string_view utf8, CodePage codePage, bool* exact)
{
    bool allConverted = true;
    std::string out = codePage == CodePage::ShiftJis ? Utf8ToShiftJis(utf8, allConverted)
                                                     : Utf8ToCp1252(utf8, allConverted);
    if (exact)
        *exact = allConverted;
    return out;
}

std::string FromUtf8(std::string_view utf8)
{
    return FromUtf8(utf8, ActiveCodePage());
}

}  // namespace platform
