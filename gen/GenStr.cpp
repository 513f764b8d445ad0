/*
 * Handles zero-terminated byte strings: bounded copies, checks, trimming, natural-order
 * comparison, date parsing and the removal of '~' overbar marks. The natural comparison cuts both
 * texts into runs in step and stops at the first difference. The date parser drives state tables
 * over the text, collects the values in DateTimeFields and hands them to mktime. The tilde
 * functions write through BoundedWriter and copy double-byte characters as pairs. GenStrDup and
 * GenStrUnquote return new arrays, while the trimming and case functions change the text in place.
 */
#include "gen/GenStr.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only Shift-JIS text has lead bytes: in Windows-1252 the same bytes are letters
// such as 'é', and a '~' after them is a toggle like any other.
bool IsLeadByte(char c)
{
    return platform::IsLeadByte(static_cast<unsigned char>(c), platform::ActiveCodePage());
}

}  // namespace

char* GenStrCopy(char* destination, const char* source, int size)
{
    if (!destination || !source || size < 1)
        return nullptr;
    // strncpy adds no terminator when the source has size bytes or more, so the last byte is set
    // separately: "abcdef" with size 4 gives "abc".
    std::strncpy(destination, source, static_cast<std::size_t>(size));
    destination[size - 1] = '\0';
    return destination;
}

int GenStrCompareNoCase(const char* a, const char* b)
{
    if (!a && !b)
        return 0;
    // A null text ranks as an empty one, so null and "" are equal and null comes before anything
    // longer.
    if (!a)
        return *b ? -1 : 0;
    if (!b)
        return *a ? 1 : 0;
    return platform::AsciiCompareNoCase(a, b);
}

const char* GenStrFindNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    const std::size_t textLength = std::strlen(text);
    const std::size_t patternLength = std::strlen(pattern);
    // An empty pattern matches at offset 0, and one longer than the text never enters the loop.
    // The condition adds because textLength - patternLength would wrap around as an unsigned
    // value.
    for (std::size_t at = 0; at + patternLength <= textLength; ++at) {
        if (platform::AsciiEqualNoCase(std::string_view(text + at, patternLength), pattern))
            return text + at;
    }
    return nullptr;
}

bool GenStrIsDecimal(const char* text)
{
    if (!text || !*text)
        return false;
    bool dotSeen = false;
    for (const char* p = text; *p; ++p) {
        if (IsDigit(static_cast<unsigned char>(*p)))
            continue;
        if (*p != '.' || dotSeen)
            return false;
        dotSeen = true;
    }
    return true;
}

bool GenStrIsInteger(const char* text)
{
    if (!GEN_CHECK(text))
        return false;
    if (!*text)
        return false;
    bool digitSeen = false;
    bool blankAfterDigits = false;
    bool signOrDigitSeen = false;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (IsDigit(c)) {
            // Blanks may lead, follow the sign or trail, but not split the digits: "- 12 " passes
            // and "1 2" does not.
            if (digitSeen && blankAfterDigits)
                return false;
            digitSeen = true;
            signOrDigitSeen = true;
        } else if (c == '+' || c == '-') {
            if (signOrDigitSeen)
                return false;
            signOrDigitSeen = true;
        } else if (c == ' ') {
            if (digitSeen)
                blankAfterDigits = true;
        } else {
            return false;
        }
    }
    return true;
}

char* GenStrDup(const char* text)
{
    if (!GEN_CHECK(text))
        return nullptr;
    const std::size_t length = std::strlen(text);
    // The caller owns the copy and releases it with delete[].
    char* copy = new (std::nothrow) char[length + 1];
    if (!GEN_CHECK(copy))
        return nullptr;
    std::memcpy(copy, text, length + 1);
    return copy;
}

char* GenStrUnquote(const char* quoted)
{
    if (!GEN_CHECK(quoted))
        return nullptr;
    const std::size_t length = std::strlen(quoted);
    GEN_CHECK(length >= 1 && quoted[0] == '"' && quoted[length - 1] == '"');
    // For two bytes or more, the inner text and its terminator take at most length - 1 bytes, so
    // this is enough; an empty input still needs one byte for the terminator. The caller releases
    // the array with delete[].
    char* result = new (std::nothrow) char[length > 0 ? length : 1];
    if (!result)
        return nullptr;
    char* out = result;
    // The bytes between the first and the last; a backslash yields the byte after it.
    const std::size_t innerEnd = length > 0 ? length - 1 : 0;
    for (std::size_t i = 1; i < innerEnd; ++i) {
        if (quoted[i] == '\\') {
            // The input "a\"b" gives a"b, since the escaped byte is copied without being looked at
            // again. A backslash just before the last byte has nothing left to yield and is
            // dropped.
            ++i;
            if (i >= innerEnd)
                break;
        }
        *out++ = quoted[i];
    }
    *out = '\0';
    return result;
}

char* GenStrToUpper(char* text)
{
    if (!text)
        return nullptr;
    for (char* p = text; *p; ++p)
        *p = platform::AsciiToUpper(*p);
    return text;
}

char* GenStrToLower(char* text)
{
    if (!text)
        return nullptr;
    for (char* p = text; *p; ++p)
        *p = platform::AsciiToLower(*p);
    return text;
}

const char* GenStrSkipChars(const char* text, const char* set)
{
    if (!text || !set)
        return text;
    return text + std::strspn(text, set);
}

char* GenStrTrim(char* text)
{
    if (!text)
        return nullptr;
    constexpr const char* kSpace = " \t\r\n";
    const std::size_t start = std::strspn(text, kSpace);
    std::size_t end = std::strlen(text);
    // The test against start ends the loop for a text of blanks only, which becomes empty.
    while (end > start && std::strchr(kSpace, text[end - 1]))
        --end;
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
    return text;
}

char* GenStrStripQuotes(char* text)
{
    if (!text)
        return nullptr;
    std::size_t length = std::strlen(text);
    if (length < 2)
        return text;
    if (text[length - 1] == '"')
        text[--length] = '\0';
    // The length bytes from the second one on include the terminator. For "ab" with its quotes,
    // length has fallen from 4 to 3, and the move takes a, b and the zero byte. Either quote is
    // removed even when the other is missing.
    if (text[0] == '"')
        std::memmove(text, text + 1, length);
    return text;
}

int GenStrLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// ---------------------------------------------------------------------------
// Natural order

namespace {

// Digit runs up to this long are integers a double holds exactly.
constexpr int kExactDigits = 15;

struct NaturalRun {
    int end;
    bool number;
};

unsigned char ByteAt(const char* text, int position, int length)
{
    // Reads as a terminator beyond the given length, so counted texts and zero-terminated ones end
    // alike in the walk.
    return position < length ? static_cast<unsigned char>(text[position]) : 0;
}

// Cuts the run that starts at `start` (which holds a byte other than the terminator).
NaturalRun CutRun(const char* text, int start, int length)
{
    int at = start;
    const unsigned char first = ByteAt(text, at, length);
    // A dot opens a number only when a digit follows. So "1.2.3" is cut into 1.2 and .3, while a
    // dot without digits is compared as text.
    if (first == '.') {
        ++at;
        while (IsDigit(ByteAt(text, at, length)))
            ++at;
        return {at, at - start > 1};
    }
    if (IsDigit(first)) {
        bool dotSeen = false;
        for (;;) {
            const unsigned char c = ByteAt(text, at, length);
            if (IsDigit(c)) {
                ++at;
            } else if (c == '.' && !dotSeen) {
                dotSeen = true;
                ++at;
            } else {
                break;
            }
        }
        return {at, true};
    }
    // Dots inside a text run belong to it: "ab.5" is cut into "ab." and "5". The first byte is
    // neither a digit nor the terminator, so the run is not empty and the walk advances.
    while (at < length && text[at] && !IsDigit(ByteAt(text, at, length)))
        ++at;
    return {at, false};
}

double RunValue(const char* text, int start, int end)
{
    // Up to 15 digits without a dot are an integer a double holds exactly.
    if (end - start <= 15) {
        std::int64_t whole = 0;
        int at = start;
        while (at < end && IsDigit(static_cast<unsigned char>(text[at])))
            whole = whole * 10 + (text[at++] - '0');
        if (at == end)
            return static_cast<double>(whole);
    }
    double value = 0;
    // from_chars ignores the locale and leaves value untouched when the number is out of range, so
    // overflow and underflow have to be told apart below.
    if (std::from_chars(text + start, text + end, value).ec != std::errc::result_out_of_range)
        return value;
    // Beyond the range of a double: huge when a digit other than 0 comes before the
    // dot, else a fraction too small to tell from 0.
    const char* const dot = std::find(text + start, text + end, '.');
    const bool huge = std::any_of(text + start, dot, [](char c) { return c >= '1' && c <= '9'; });
    // Two huge runs thus compare equal, and the texts after them decide.
    return huge ? HUGE_VAL : 0.0;
}

template <typename Fold>
int CompareRunBytes(const char* a, int startA, int endA, const char* b, int startB, int endB, Fold fold)
{
    const int common = std::min(endA - startA, endB - startB);
    for (int i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(fold(a[startA + i]));
        const auto cb = static_cast<unsigned char>(fold(b[startB + i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    const int lengthA = endA - startA;
    const int lengthB = endB - startB;
    if (lengthA == lengthB)
        return 0;
    return lengthA < lengthB ? -1 : 1;
}

// One walk for both forms: `fold` maps each byte before it is compared, so the
// case-insensitive form needs no copies of the texts.
template <typename Fold>
int NaturalCompare(const char* a, int lengthA, const char* b, int lengthB, Fold fold)
{
    int atA = 0;
    int atB = 0;
    // Both texts open with a run of other bytes: skip what they share of it. Where the
    // shared part ends, a run that ends there (at a digit or the end) is the shorter
    // and so the lesser; when both end, the next runs decide.
    if (ByteAt(a, 0, lengthA) != '.' && ByteAt(b, 0, lengthB) != '.') {
        int at = 0;
        for (;;) {
            const unsigned char ca = ByteAt(a, at, lengthA);
            // Stopping at a digit keeps digit runs whole for the comparison by value: "file9" and
            // "file10" share "file", and then 9 meets 10.
            if (ca == 0 || IsDigit(ca) || fold(static_cast<char>(ca)) != fold(static_cast<char>(ByteAt(b, at, lengthB))))
                break;
            ++at;
        }
        if (at > 0) {
            const unsigned char ca = ByteAt(a, at, lengthA);
            const unsigned char cb = ByteAt(b, at, lengthB);
            const bool endA = ca == 0 || IsDigit(ca);
            const bool endB = cb == 0 || IsDigit(cb);
            // With "ab1" against "abc" the first run ends here and the second does not, so "ab1"
            // is the lesser.
            if (!endA || !endB) {
                if (endA)
                    return -1;
                if (endB)
                    return 1;
                return static_cast<unsigned char>(fold(static_cast<char>(ca)))
                               < static_cast<unsigned char>(fold(static_cast<char>(cb)))
                           ? -1
                           : 1;
            }
            atA = at;
            atB = at;
        }
    }
    while (atA < lengthA && a[atA] && atB < lengthB && b[atB]) {
        if (IsDigit(static_cast<unsigned char>(a[atA])) && IsDigit(static_cast<unsigned char>(b[atB]))) {
            // Two runs of digits without a dot, short enough to be exact integers:
            // the longer value (leading zeros aside) is the greater, else the bytes decide.
            int endA = atA;
            while (IsDigit(ByteAt(a, endA, lengthA)))
                ++endA;
            int endB = atB;
            while (IsDigit(ByteAt(b, endB, lengthB)))
                ++endB;
            // A dot after the digits belongs to the number, so such runs take the general path
            // below, where 1.5 against 1.25 is decided by value.
            if (endA - atA <= kExactDigits && endB - atB <= kExactDigits && ByteAt(a, endA, lengthA) != '.'
                && ByteAt(b, endB, lengthB) != '.') {
                int firstA = atA;
                // The last digit is kept, so "000" becomes "0". Then 007 and 7 are equal and the
                // walk goes on behind them, while 9 is less than 10 by length alone.
                while (firstA + 1 < endA && a[firstA] == '0')
                    ++firstA;
                int firstB = atB;
                while (firstB + 1 < endB && b[firstB] == '0')
                    ++firstB;
                if (endA - firstA != endB - firstB)
                    return endA - firstA < endB - firstB ? -1 : 1;
                const int bytes = std::memcmp(a + firstA, b + firstB, static_cast<std::size_t>(endA - firstA));
                if (bytes != 0)
                    return bytes < 0 ? -1 : 1;
                atA = endA;
                atB = endB;
                continue;
            }
        }
        const NaturalRun runA = CutRun(a, atA, lengthA);
        const NaturalRun runB = CutRun(b, atB, lengthB);
        if (runA.number && runB.number) {
            const double valueA = RunValue(a, atA, runA.end);
            const double valueB = RunValue(b, atB, runB.end);
            // Numbers of equal value, such as 1.5 and 1.50, count as the same, and the walk
            // continues after both.
            if (valueA != valueB)
                return valueA < valueB ? -1 : 1;
        } else {
            const int bytes = CompareRunBytes(a, atA, runA.end, b, atB, runB.end, fold);
            if (bytes != 0)
                return bytes;
        }
        atA = runA.end;
        atB = runB.end;
    }
    const auto lastA = static_cast<signed char>(fold(static_cast<char>(ByteAt(a, atA, lengthA))));
    const auto lastB = static_cast<signed char>(fold(static_cast<char>(ByteAt(b, atB, lengthB))));
    // At least one text has ended here and reads as 0, so two finished texts give 0. "ab" against
    // "ab1" gives 0 - 49: only the sign of the result has a meaning, not its size.
    return lastA - lastB;
}

// The byte maps of the two orders, as types so that the compare inlines them.
struct Unchanged {
    char operator()(char c) const { return c; }
};
struct UpperAscii {
    char operator()(char c) const { return platform::AsciiToUpper(c); }
};

}  // namespace

int GenStrNaturalCompareN(const char* a, int lengthA, const char* b, int lengthB)
{
    return NaturalCompare(a ? a : "", a ? lengthA : 0, b ? b : "", b ? lengthB : 0, Unchanged());
}

int GenStrNaturalCompare(const char* a, const char* b)
{
    // The walk stops at the terminators, so the texts need not be measured first.
    return NaturalCompare(a ? a : "", a ? INT_MAX : 0, b ? b : "", b ? INT_MAX : 0, Unchanged());
}

int GenStrNaturalCompareNoCase(const char* a, const char* b)
{
    GEN_CHECK(a);
    GEN_CHECK(b);
    if (!a)
        a = "";
    if (!b)
        b = "";
    return NaturalCompare(a, INT_MAX, b, INT_MAX, UpperAscii());
}

// ---------------------------------------------------------------------------
// Date and time

namespace {

// Transition tables: a next state, or one of the two outcomes.
constexpr signed char kFail = -1;
// Both outcomes are negative, so they cannot be mistaken for a row of the tables.
constexpr signed char kAccept = -2;

enum NumericClass { kNumBlank, kNumSeparator, kNumDigit, kNumEnd, kNumOther, kNumClasses };
// States 1, 3 and 5 read the three fields, 2 and 4 stand just past a separator, and 0 skips
// leading blanks. Two fields are enough, as a blank or the end accepts from 3 as well as 5: "3/4"
// runs through 0, 1, 2, 3 and accept. The columns follow the order of NumericClass.
constexpr signed char kNumericTable[6][kNumClasses] = {
    {0, kFail, 1, kFail, kFail},
    {kFail, 2, 1, kFail, kFail},
    {kFail, kFail, 3, kFail, kFail},
    {kAccept, 4, 3, kAccept, kFail},
    {kFail, kFail, 5, kFail, kFail},
    {kAccept, kFail, 5, kAccept, kFail},
};

enum NameClass { kNameBlank, kNameComma, kNameLetter, kNameDigit, kNameEnd, kNameOther, kNameClasses };
// State 1 reads the month name, 3 the day and 5 the year; 2 and 4 skip the blanks in between. Only
// a comma leads from day to year. "Jan 5, 98" is read whole, while in "Jan 5 98" the scan accepts
// at the blank after 5 and leaves "98" to the time scan, which fails for lack of a colon.
constexpr signed char kNameTable[6][kNameClasses] = {
    {0, kFail, 1, kFail, kFail, kFail},
    {2, kFail, 1, kFail, kFail, kFail},
    {2, kFail, kFail, 3, kFail, kFail},
    {kAccept, 4, kFail, 3, kAccept, kFail},
    {4, kFail, kFail, 5, kFail, kFail},
    {kAccept, kFail, kFail, 5, kAccept, kFail},
};

// Full name, then short name, for every month in calendar order.
constexpr const char* kMonthNames[24] = {
    "January", "Jan", "February", "Feb", "March", "Mar",     "April",    "Apr",
    "May",     "May", "June",     "Jun", "July",  "Jul",     "August",   "Aug",
    "September", "Sep", "October", "Oct", "November", "Nov", "December", "Dec",
};

// The zero time fields are what a date without a time keeps, which means midnight.
struct DateTimeFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A field's digits, saturated far above any valid value so long runs cannot overflow.
void AddDigit(long& value, unsigned char digit)
{
    constexpr long kCeiling = 1000000000L;
    if (value < kCeiling)
        value = value * 10 + (digit - '0');
}

bool InRange(long value, long low, long high)
{
    return value >= low && value <= high;
}

int NumericClassOf(unsigned char c, char separator)
{
    if (c == ' ')
        return kNumBlank;
    if (c == static_cast<unsigned char>(separator))
        return kNumSeparator;
    if (IsDigit(c))
        return kNumDigit;
    if (c == '\0')
        return kNumEnd;
    return kNumOther;
}

int NameClassOf(unsigned char c)
{
    if (c == ' ')
        return kNameBlank;
    if (c == ',')
        return kNameComma;
    if (IsAsciiLetter(c))
        return kNameLetter;
    if (IsDigit(c))
        return kNameDigit;
    if (c == '\0')
        return kNameEnd;
    return kNameOther;
}

// Moves `at` past the byte that ended an accepted scan, unless that byte ends the text.
void StepPastEnd(const char*& at)
{
    if (*at)
        ++at;
}

// The numeric scanner with '/' ('m/d[/y]') or ':' ('h:m[:s]'). `fieldDone(from, to, value)`
// takes a finished field (to is kAccept when the scan accepts) and answers false to fail.
template <typename FieldDone>
bool ScanNumeric(const char*& at, char separator, FieldDone fieldDone)
{
    int state = 0;
    long value = 0;
    for (;;) {
        const auto c = static_cast<unsigned char>(*at);
        const int next = kNumericTable[state][NumericClassOf(c, separator)];
        if (next == kFail)
            return false;
        if (next == kAccept) {
            StepPastEnd(at);
            return fieldDone(state, next, value);
        }
        if (IsDigit(c)) {
            AddDigit(value, c);
        } else if (next != state) {
            // A non-digit that changes the state closes a field. In "12/25" the slash moves from 1
            // to 2 and passes 12, and the end of the text passes 25 with kAccept.
            if (!fieldDone(state, next, value))
                return false;
            value = 0;
        }
        state = next;
        ++at;
    }
}

bool ScanNumericDate(const char*& at, DateTimeFields& fields)
{
    return ScanNumeric(at, '/', [&fields](int from, int to, long value) {
        if (from == 1) {
            fields.month = static_cast<int>(value);
            return InRange(value, 0, 12);
        }
        if (from == 3) {
            fields.day = static_cast<int>(value);
            return InRange(value, 1, 31);
        }
        // Without a third field the year keeps what the caller put there, the current year.
        if (from == 5 && to == kAccept)
            fields.year = static_cast<int>(value);
        return true;
    });
}

bool ScanTime(const char*& at, DateTimeFields& fields)
{
    // A blank or the end must follow the last digit: "10:30 PM" leaves "PM" for ApplyMeridiem, but
    // in "10:30PM" the letter fails the scan.
    return ScanNumeric(at, ':', [&fields](int from, int to, long value) {
        if (from == 1) {
            fields.hour = static_cast<int>(value);
            return InRange(value, 0, 23);
        }
        if (from == 3) {
            fields.minute = static_cast<int>(value);
            return InRange(value, 0, 59);
        }
        if (from == 5 && to == kAccept) {
            fields.second = static_cast<int>(value);
            return InRange(value, 0, 59);
        }
        return true;
    });
}

int MonthOfName(std::string_view name)
{
    // The names come in pairs, so i / 2 gives the month: "Feb" at index 3 yields 2. May fills both
    // its places to keep the pairs aligned. The whole word must match, so "Sept" yields 0.
    for (int i = 0; i < 24; ++i) {
        if (platform::AsciiEqualNoCase(name, kMonthNames[i]))
            return i / 2 + 1;
    }
    return 0;
}

bool ScanNameDate(const char*& at, DateTimeFields& fields)
{
    int state = 0;
    long value = 0;
    const char* nameStart = at;
    for (;;) {
        const auto c = static_cast<unsigned char>(*at);
        const int next = kNameTable[state][NameClassOf(c)];
        if (next == kFail)
            return false;
        if (next == kAccept) {
            StepPastEnd(at);
            if (state == 3) {
                fields.day = static_cast<int>(value);
                return InRange(value, 1, 31);
            }
            fields.year = static_cast<int>(value);
            return true;
        }
        if (state == 0 && next == 1)
            nameStart = at;
        // The name ends at this blank, so the distance from nameStart is its length.
        if (state == 1 && next == 2) {
            fields.month = MonthOfName(std::string_view(nameStart, static_cast<std::size_t>(at - nameStart)));
            if (fields.month == 0)
                return false;
        }
        // The day has to be taken here, because the comma clears value before the year is read.
        if (state == 3 && next == 4) {
            fields.day = static_cast<int>(value);
            if (!InRange(value, 1, 31))
                return false;
        }
        if (IsDigit(c))
            AddDigit(value, c);
        else
            value = 0;
        state = next;
        ++at;
    }
}

// An "AM" or "PM" word after the time turns a 12-hour clock into the 24-hour one,
// so '10:30 PM' is 22:30 rather than 10:30. Any other following text is ignored.
bool ApplyMeridiem(const char* rest, DateTimeFields& fields)
{
    while (*rest == ' ')
        ++rest;
    const char* wordEnd = rest;
    while (IsAsciiLetter(static_cast<unsigned char>(*wordEnd)))
        ++wordEnd;
    if (*wordEnd != '\0' && *wordEnd != ' ')
        return true;
    const std::string_view word(rest, static_cast<std::size_t>(wordEnd - rest));
    const bool am = platform::AsciiEqualNoCase(word, "AM");
    const bool pm = platform::AsciiEqualNoCase(word, "PM");
    if (!am && !pm)
        return true;
    // A 12-hour clock has no other hours, so "13:00 PM" fails the whole text.
    if (!InRange(fields.hour, 1, 12))
        return false;
    // 12 % 12 is 0, so 12 AM becomes 0 and 12 PM stays 12, while 10 PM becomes 22.
    fields.hour = fields.hour % 12 + (pm ? 12 : 0);
    return true;
}

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

bool GenStrParseDateTime(const char* text, std::time_t& result)
{
    if (!text)
        return false;
    const int currentYear = LocalNow().tm_year + 1900;
    DateTimeFields fields;
    fields.year = currentYear;

    const char* at = text;
    const bool dateParsed = IsDigit(static_cast<unsigned char>(*text)) ? ScanNumericDate(at, fields)
                                                                      : ScanNameDate(at, fields);
    if (!dateParsed)
        return false;
    if (*at) {
        if (!ScanTime(at, fields))
            return false;
        if (!ApplyMeridiem(at, fields))
            return false;
    }
    // Years of one or two digits fall in the current century, with no sliding window: while the
    // current year is in the 2000s, 99 becomes 2099.
    if (fields.year < 100)
        fields.year += currentYear / 100 * 100;

    std::tm calendar{};
    calendar.tm_year = fields.year - 1900;
    calendar.tm_mon = fields.month - 1;
    calendar.tm_mday = fields.day;
    calendar.tm_hour = fields.hour;
    calendar.tm_min = fields.minute;
    calendar.tm_sec = fields.second;
    // A negative value lets mktime work out whether daylight saving time applies at that moment.
    calendar.tm_isdst = -1;
    // mktime carries over days that a month does not have: 30 February becomes 2 March in a year
    // of 365 days.
    const std::time_t converted = std::mktime(&calendar);
    // mktime reports failure as -1. The result is written only after this test, so a failed parse
    // leaves the caller's value as it was.
    if (converted == static_cast<std::time_t>(-1))
        return false;
    result = converted;
    return true;
}

// ---------------------------------------------------------------------------
// Overbar toggles

namespace {

// Appends bytes to a caller's buffer, never past its last byte (kept for the terminator).
class BoundedWriter {
public:
    // The size must be at least 1: m_limit is the index of the last byte, which Put leaves free so
    // that Terminate has room.
    BoundedWriter(char* buffer, int size) : m_buffer(buffer), m_limit(size - 1) {}

    void Put(char c)
    {
        if (m_length < m_limit)
            m_buffer[m_length++] = c;
        else
            m_overflowed = true;
    }
    int Length() const { return m_length; }
    bool Overflowed() const { return m_overflowed; }
    void Terminate() { m_buffer[m_length] = '\0'; }

private:
    char* m_buffer;
    int m_limit;
    int m_length = 0;
    bool m_overflowed = false;
};

}  // namespace

char* GenStrRemoveTildes(const char* source, char* destination, int size)
{
    if (!GEN_CHECK(source && destination && size > 0))
        return destination;
    GEN_CHECK(static_cast<int>(std::strlen(source)) < size);

    BoundedWriter out(destination, size);
    char previous = '\0';
    bool overbar = false;
    for (const char* p = source; *p; ++p) {
        const char c = *p;
        // The second byte of a Shift-JIS character can have the value of '~', so the pair is
        // copied without testing that byte as a toggle.
        if (IsLeadByte(c)) {
            out.Put(c);
            if (p[1])
                out.Put(*++p);
            previous = c;
        } else if (c == '~' && previous == '~') {
            // This is a literal tilde: the first '~' had opened an overbar, which is undone here.
            // Clearing previous keeps a third '~' from pairing with the second.
            out.Put('~');
            overbar = false;
            previous = '\0';
        } else if (c == '~' && overbar) {
            // Closing clears previous, so a '~' right after it opens a new overbar. "A~~B" gives
            // "A~B", but in "~A~~B" the pair closes one overbar and opens the next, giving "AB".
            overbar = false;
            previous = '\0';
        } else if (c == '~') {
            overbar = true;
            previous = c;
        } else {
            // An overbar ends with its line. Otherwise, when "~A" is followed by a line break and
            // "~~", the first of the two would close the old overbar and the literal tilde would
            // be lost.
            if (c == '\r' || c == '\n')
                overbar = false;
            out.Put(c);
            previous = c;
        }
    }
    out.Terminate();
    return destination;
}

void GenStrRemoveTildesCString(CString& text)
{
    // Removing marks never lengthens the text, so its length plus a terminator is enough.
    std::vector<char> buffer(static_cast<std::size_t>(text.GetLength()) + 1);
    GenStrRemoveTildes(text.GetString(), buffer.data(), static_cast<int>(buffer.size()));
    text = buffer.data();
}

// Callers pass the returned pointer back in until null comes; the position alone carries the state
// from call to call. "AB~CD~E" yields "AB" plain, "CD" with overbar set and "E" plain, and a
// fourth call finds no text and returns null.
const char* GenStrNextTildeSegment(const char* text, char* segment, int size, bool& overbar)
{
    if (!GEN_CHECK(text && segment && size > 0))
        return nullptr;
    if (!GEN_CHECK(static_cast<int>(std::strlen(text)) < size))
        return nullptr;

    BoundedWriter out(segment, size);
    bool overbarred = false;
    bool skipNext = false;
    char previous = '\0';
    const char* p = text;
    while (*p) {
        const char c = *p;
        if (skipNext) {
            skipNext = false;
        } else if (c == '~' && overbarred) {
            // The closing '~' is passed over, or the next call would take it for an opening one.
            // This test comes before the one for a pair, so "~A~~B~" yields two overbarred
            // segments and no literal tilde.
            ++p;
            break;
        } else if (c == '~' && p[1] == '~') {
            out.Put('~');
            skipNext = true;
        } else if (c == '~' && previous == '\0') {
            overbarred = true;
        } else if (c == '~') {
            // After plain text the '~' is left unread, so that it opens the next segment.
            break;
        } else if (IsLeadByte(c) && p[1]) {
            out.Put(c);
            out.Put(*++p);
        } else {
            out.Put(c);
        }
        previous = c;
        ++p;
    }
    out.Terminate();
    // When no bytes came out, overbar keeps the caller's value.
    if (out.Length() == 0)
        return nullptr;
    overbar = overbarred;
    return p;
}
