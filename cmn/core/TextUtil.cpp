/*
 * Compares and appends string-table texts, checks names against a rule table, escapes text, edits
 * digit strings, and converts alphabetic indexes, designators and angles to and from text. The
 * formatting functions build their result in a std::string and hand it to CopyCut, which bounds
 * and terminates it. AlphaIndexText and ParseAlphaIndex are inverse for the letter indexes 1 to
 * 18278, and the functions that add or cut an index suffix rest on that pair. Nothing is kept
 * between calls, but several functions edit the caller's text in place.
 */
#include "cmn/core/TextUtil.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// String-table texts are read into a 255-byte buffer, so 254 characters take part.
constexpr int kResTextSize = 255;
constexpr int kDegreeTextId = 2362;
// SplitDesignatorName works on a copy of at most 255 characters.
constexpr int kDesignatorCopySize = 256;

// The table text of `id`; a missing one is reported and answers an empty text.
std::string ResText(int id)
{
    char text[kResTextSize] = "";
    GEN_CHECK(platform::LoadString(id, text, sizeof text));
    return text;
}

std::string_view Prefix(std::string_view text, int n)
{
    return text.substr(0, n < 0 ? 0 : static_cast<std::size_t>(n));
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One validity rule of IsValidName.
struct NameRule {
    bool emptyAllowed;
    int maxLength;  // 0: no limit
    bool sevenBit;
    bool noDoubleByte;
    const char* forbidden;
    bool digitsFrom25;  // characters 25..29 (from 1) must be digits
};

// Rooms: the room manager's rules minus uniqueness, since a name already in use is
// valid here too.
constexpr std::array<NameRule, 14> kNameRules = {{
    /* 0 */ {true, 30, true, false, ":,- \t", true},
    /* 1 */ {false, 0, false, false, " \t", false},
    /* 2 */ {false, 0, false, false, "\t", false},
    /* 3 */ {false, 0, false, false, "", false},
    /* 4 */ {false, 0, true, true, " \t", false},  // net classes: ASCII only (no multi-byte character)
    /* 5 */ {false, 0, true, false, ",- \t", false},
    /* 6 */ {false, 0, true, false, " \t", false},
    /* 7 */ {false, 20, true, false, ",- \t[]()", false},
    /* 8 */ {false, 0, false, true, " \t", false},
    /* 9 */ {false, 20, false, false, " ", false},
    /* 10 */ {false, 0, false, true, " \t", false},
    /* 11 */ {false, 30, false, false, "()", false},
    /* 12 */ {true, 20, true, false, ",- \t[]()", false},
    /* 13 */ {false, 30, true, false, " \t", false},
}};

bool Follows(const NameRule& rule, std::string_view name)
{
    if (name.empty())
        return rule.emptyAllowed;
    if (rule.maxLength > 0 && name.size() > static_cast<std::size_t>(rule.maxLength))
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (rule.sevenBit && static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (rule.noDoubleByte && platform::IsShiftJisLeadByte(c))
            return false;
        if (std::strchr(rule.forbidden, c))
            return false;
        // Positions count from 0 here. A name of 24 characters is untouched by the rule, while one
        // of 26 must end in two digits.
        if (rule.digitsFrom25 && i >= 24 && i <= 28 && !IsDigit(c))
            return false;
    }
    return true;
}

char EscapeLetter(char c)
{
    switch (c) {
    case '\\': return '\\';
    case '"': return '"';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\f': return 'f';
    default: return '\0';
    }
}

// Copies `text` into `out` cut to size - 1; answers whether it fitted.
bool CopyCut(std::string_view text, char* out, int size)
{
    if (size < 1)
        return false;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    // memmove lets the text and the buffer overlap. "12345" with a size of 4 leaves "123" and
    // answers false.
    std::memmove(out, text.data(), length);
    out[length] = '\0';
    return length == text.size();
}

// Letters count without a zero digit, so each length starts afresh: 26 is "Z", 27 "AA", 702 "ZZ"
// and 703 "AAA". Subtracting 27 or 703 makes the index an offset within its length, which plain
// base 26 then spells.
std::string AlphaIndexText(int index, bool letters)
{
    if (index <= 0)
        return {};
    if (!letters)
        return std::to_string(index);
    std::string text;
    if (index <= 26) {
        text += static_cast<char>('A' + index - 1);
    } else if (index <= 702) {
        const int i = index - 27;
        text += static_cast<char>('A' + i / 26);
        text += static_cast<char>('A' + i % 26);
    } else {
        const int i = index - 703;
        // The remainder wraps the first letter: 18279 gives offset 17576, 17576 / 676 is 26, and
        // the text is "AAA" again.
        text += static_cast<char>('A' + (i / 676) % 26);
        text += static_cast<char>('A' + (i / 26) % 26);
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

std::string TrimmedInPlace(char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return {};
    return GenStrTrim(name);
}

void FormatNameWithIndex(std::string text, int index, char* out, int size, bool letters)
{
    if (!GEN_CHECK(out != nullptr && size > 0))
        return;
    if (index > 0)
        text += ':' + AlphaIndexText(index, letters);
    CopyCut(text, out, size);
}

}  // namespace

// The table text is the left operand, so a positive answer means that it sorts after `text`; a
// null `text` compares as empty.
int CompareResString(int id, const char* text)
{
    return std::strcmp(ResText(id).c_str(), text ? text : "");
}

int CompareResStringNoCase(int id, const char* text)
{
    return platform::AsciiCompareNoCase(ResText(id), text ? text : "");
}

int HasResStringPrefix(int id, const char* text)
{
    const std::string table = ResText(id);
    // Cutting `text` to the table text's length turns a whole comparison into a prefix test; a
    // shorter `text` stays unequal. An empty table text gives 0 whatever `text` is.
    return platform::AsciiCompareNoCase(table, Prefix(text ? text : "", static_cast<int>(table.size())));
}

int CompareResStringN(int id, const char* text, int n)
{
    const std::string table = ResText(id);
    return platform::AsciiCompareNoCase(Prefix(table, n), Prefix(text ? text : "", n));
}

// The size of `dst` is not known here: it must have room for its own text, up to 254 more
// characters and the terminator.
char* AppendResString(char* dst, int id)
{
    if (!GEN_CHECK(dst != nullptr))
        return dst;
    return std::strcat(dst, ResText(id).c_str());
}

char* AppendResStringN(char* dst, int id, int n)
{
    if (!GEN_CHECK(dst != nullptr) || n <= 0)
        return dst;
    // strncat adds a terminator after the characters it copies, so `dst` needs up to n + 1 bytes
    // from its present end. The test above keeps a negative n from becoming a huge size.
    return std::strncat(dst, ResText(id).c_str(), static_cast<std::size_t>(n));
}

char* DupResString(int id)
{
    char text[kResTextSize];
    if (!platform::LoadString(id, text, sizeof text))
        return nullptr;
    return GenStrDup(text);
}

int GetResStringLength(int id)
{
    return static_cast<int>(ResText(id).size());
}

bool IsValidName(int kind, const char* name)
{
    if (!GEN_CHECK(kind >= 0 && kind < static_cast<int>(kNameRules.size())))
        return true;
    if (!GEN_CHECK(name != nullptr))
        return false;
    return Follows(kNameRules[static_cast<std::size_t>(kind)], name);
}

void MakeIdentifier(CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != '$' && c != '-' && c != '_')
            text.SetAt(i, '_');
    }
}

char* EscapeString(const char* text, char* buffer, int size)
{
    if (!GEN_CHECK(text != nullptr && buffer != nullptr && size > 0))
        return nullptr;
    std::string escaped;
    escaped.reserve(std::strlen(text) * 2 + 1);
    for (const char* p = text; *p; ++p) {
        const char letter = EscapeLetter(*p);
        if (letter) {
            escaped += '\\';
            escaped += letter;
        } else {
            escaped += *p;
        }
    }
    GEN_CHECK(CopyCut(escaped, buffer, size));
    return buffer;
}

CString EscapeCString(const CString& text)
{
    CString escaped;
    // The worst case doubles every character: three newlines become six characters and a
    // terminator, 7 bytes, so this copy is never cut.
    const int size = text.GetLength() * 2 + 1;
    EscapeString(text.GetString(), escaped.GetBuffer(size), size);
    escaped.ReleaseBuffer();
    return escaped;
}

int StripLeadingZeros(char* digits)
{
    if (!GEN_CHECK(digits != nullptr))
        return 0;
    std::size_t zeros = 0;
    while (digits[zeros] == '0')
        ++zeros;
    const std::size_t length = std::strlen(digits + zeros);
    std::memmove(digits, digits + zeros, length + 1);
    return static_cast<int>(length);
}

int StripTrailingZeros(char* number)
{
    if (!GEN_CHECK(number != nullptr))
        return 0;
    std::size_t length = std::strlen(number);
    // Without a point the zeros carry value, so "100" must stay. With one, the loop below stops at
    // the point at the latest, and "100.00" becomes "100".
    if (!std::strchr(number, '.'))
        return static_cast<int>(length);
    while (length > 0 && number[length - 1] == '0')
        --length;
    if (length > 0 && number[length - 1] == '.')
        --length;
    number[length] = '\0';
    return static_cast<int>(length);
}

CString LeadingNumber(const CString& text)
{
    int end = 0;
    bool digit = false;
    while (end < text.GetLength() && (IsDigit(text[end]) || text[end] == '.')) {
        digit = digit || IsDigit(text[end]);
        ++end;
    }
    return digit ? text.Left(end) : CString();
}

const char* NextTildeSegment(const char* text, char* segment, int size, char* overbar)
{
    bool on = false;
    const char* next = GenStrNextTildeSegment(text, segment, size, on);
    if (next && GEN_CHECK(overbar != nullptr))
        *overbar = on ? 1 : 0;
    return next;
}

bool IncrementAlnumChar(char* c)
{
    if (!GEN_CHECK(c != nullptr))
        return false;
    struct Range {
        char first, last;
    };
    for (const Range range : {Range{'0', '9'}, Range{'A', 'Z'}, Range{'a', 'z'}}) {
        if (*c < range.first || *c > range.last)
            continue;
        if (*c == range.last) {
            *c = range.first;
            return true;
        }
        ++*c;
        return false;
    }
    *c = 'a';
    return false;
}

void IncrementDecimalString(CString& digits)
{
    // "129" turns its 9 to 0 with a carry, its 2 to 3 without, and stops at "130".
    for (int i = digits.GetLength() - 1; i >= 0; --i) {
        char c = digits[i];
        GEN_CHECK(IsDigit(c));
        const bool carry = IncrementAlnumChar(&c);
        digits.SetAt(i, c);
        if (!carry)
            return;
    }
    // Reached only when each digit wrapped, as "999" becoming "000" and then "1000", or when the
    // text was empty, which gives "1".
    digits = "1" + digits;
}

int ParseAlphaIndex(char* text)
{
    if (!GEN_CHECK(text != nullptr) || text[0] == '\0')
        return 0;
    const std::size_t length = std::strlen(text);
    if (std::all_of(text, text + length, IsDigit)) {
        long long value = 0;
        // Stopping just past INT_MAX keeps the value within long long however many digits follow.
        for (std::size_t i = 0; i < length && value <= INT_MAX; ++i)
            value = value * 10 + (text[i] - '0');
        return value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    if (!std::all_of(text, text + length, IsAsciiLetter))
        return INT_MIN;
    int index = 0;
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = platform::AsciiToUpper(text[i]);
        // "AB" gives 1 * 26 + 2 = 28. Letters after the third are upper-cased but not added, which
        // keeps the sum at 18278 or less.
        if (i < 3)
            index = index * 26 + (text[i] - 'A' + 1);
    }
    return length > 3 ? INT_MAX : index;
}

void FormatAlphaIndex(int index, bool letters, char* out, int size)
{
    if (!GEN_CHECK(out != nullptr && size > 0))
        return;
    GEN_CHECK(size >= 5);
    CopyCut(AlphaIndexText(index, letters), out, size);
}

void FormatIndexedName(char* name, int index, char* out, int size, bool letters)
{
    FormatNameWithIndex(TrimmedInPlace(name), index, out, size, letters);
}

void FormatDesignatorName(char* name, int number, int index, char* out, int size, bool letters)
{
    // " U " with number 12 and index 2 gives "U12:B" with letters, "U12:2" without.
    std::string text = TrimmedInPlace(name);
    if (number > 0)
        text += std::to_string(number);
    FormatNameWithIndex(std::move(text), index, out, size, letters);
}

int SplitIndexSuffix(char* text)
{
    if (!GEN_CHECK(text != nullptr) || text[0] == '\0')
        return 0;
    // The search starts at the second character, so a leading colon is part of the name, and the
    // last colon wins: "A:B:2" gives "A:B" and 2.
    char* colon = std::strrchr(text + 1, ':');
    if (!colon)
        return 0;
    const int index = ParseAlphaIndex(colon + 1);
    // An index of 0 leaves the text whole, so "U1:" and "U1:0" keep their colon. A mixed suffix
    // such as "A1" gives INT_MIN, which is not 0, and is cut off too.
    if (index != 0)
        *colon = '\0';
    return index;
}

bool SplitDesignatorName(const char* text, char* name, int size, int* number, int* index)
{
    if (!GEN_CHECK(text != nullptr && name != nullptr && size > 0 && number != nullptr && index != nullptr))
        return false;
    char copy[kDesignatorCopySize];
    CopyCut(text, copy, sizeof copy);
    *index = SplitIndexSuffix(copy);
    std::size_t digitsStart = std::strlen(copy);
    while (digitsStart > 0 && IsDigit(copy[digitsStart - 1]))
        --digitsStart;
    // Leading zeros do not count against the limit of nine digits. In "U012" the digits start at
    // 1, the significant ones at 2.
    std::size_t significant = digitsStart;
    while (copy[significant] == '0')
        ++significant;
    const std::string digits(copy + significant);
    // Must follow the copy of the digits, since the terminator overwrites the first of them.
    copy[digitsStart] = '\0';
    CopyCut(copy, name, size);
    *number = 0;
    // Nine digits reach at most 999999999, which fits an int. On failure `name` and `index` are
    // already set and `number` is 0.
    if (digits.size() > 9)
        return false;
    for (char c : digits)
        *number = *number * 10 + (c - '0');
    return true;
}

void SplitNameParts(const CString& text, CString* prefix, CString* digits, CString* suffix)
{
    if (!GEN_CHECK(!text.IsEmpty()) || !GEN_CHECK(prefix && digits && suffix))
        return;
    CString rest = text;
    *suffix = CString();
    const int colon = text.ReverseFind(':');
    // A colon in the first or last place parts off no suffix, so ":B" and "U1:" give an empty one.
    if (colon > 0 && colon < text.GetLength() - 1) {
        *suffix = text.Mid(colon + 1);
        rest = text.Left(colon + 1);
    }
    int digitsStart = rest.GetLength();
    while (digitsStart > 0 && IsDigit(rest[digitsStart - 1]))
        --digitsStart;
    *prefix = rest.Left(digitsStart);
    *digits = rest.Mid(digitsStart);
}

bool ParseAngle(const char* text, int* tenths)
{
    if (!GEN_CHECK(tenths != nullptr))
        return false;
    *tenths = 0;
    float degrees = 0;
    if (!GEN_CHECK(text != nullptr) || std::sscanf(text, "%f", &degrees) != 1)
        return false;
    // Written as a negation so that a NaN, which fails both comparisons, is refused. What follows
    // rounds to the nearest tenth: 45.26 becomes 453.1 and is cut to 453, while 360 becomes 3600
    // and the remainder turns it into 0.
    if (!(degrees >= 0 && degrees <= 360))
        return false;
    *tenths = static_cast<int>((degrees + 0.05) * 10) % 3600;
    return true;
}

bool FormatAngle(char* buffer, int tenths, int size, bool withUnit)
{
    if (!GEN_CHECK(buffer != nullptr && size > 0))
        return false;
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", tenths / 10.0);
    std::string text = number;
    if (withUnit) {
        char unit[kResTextSize];
        // Failing here leaves the buffer unwritten, while a text that is merely too long is stored
        // cut before false is answered.
        if (!GEN_CHECK(platform::LoadString(kDegreeTextId, unit, sizeof unit)))
            return false;
        text += unit;
    }
    return GEN_CHECK(CopyCut(text, buffer, size));
}
