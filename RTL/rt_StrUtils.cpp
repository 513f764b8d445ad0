/*
 * Orders strings naturally and cuts them at delimiters. CompareNatural first runs PlainCompare,
 * which alone can declare two texts equal, then lets CompareNaturalCore look for a natural
 * difference and falls back on the plain result if there is none. The core walks both texts in
 * step: ScanRun takes a run off the front of each view, and CompareRuns compares the pairs until
 * one differs or both texts are used up.
 */
#include "RTL/rt_StrUtils.h"

#include "platform/AsciiCase.h"
#include "platform/Module.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A stretch of all digits or all non-digits, judged by its first character; blanks
// inside it do not end it.
struct Run {
    std::string_view text;  // with its blanks
    std::size_t length = 0;  // without its blanks
    bool digits = false;
};

// Takes the next run off the front of `rest`. A non-empty `rest` loses at least one character,
// which is what ends the loop in CompareNaturalCore. Trailing blanks go with the run, so the
// following run starts on a non-blank: "a 12" gives "a " with length 1, then "12".
Run ScanRun(std::string_view& rest)
{
    Run run;
    if (rest.empty())
        return run;
    run.digits = IsDigit(rest.front());
    std::size_t end = 0;
    while (end < rest.size() && (rest[end] == ' ' || IsDigit(rest[end]) == run.digits)) {
        if (rest[end] != ' ')
            ++run.length;
        ++end;
    }
    run.text = rest.substr(0, end);
    rest.remove_prefix(end);
    return run;
}

class NonBlankReader {
public:
    explicit NonBlankReader(std::string_view text) : m_text(text) {}
    unsigned char Next()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos++]) : 0;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

unsigned char Fold(unsigned char c)
{
    return static_cast<unsigned char>(platform::AsciiToLower(static_cast<char>(c)));
}

int CompareRuns(const Run& a, const Run& b, bool caseSensitive)
{
    const bool shortIsB = b.length < a.length;
    const Run& s = shortIsB ? b : a;
    const Run& l = shortIsB ? a : b;
    const bool numeric = a.digits && b.digits;
    NonBlankReader shortChars(s.text);
    NonBlankReader longChars(l.text);
    for (std::size_t i = 1; i <= l.length; ++i) {
        unsigned char sc;
        // Numbers are padded in front with '0', other runs at the end with 0, so numbers of any
        // length compare without conversion or overflow. For "2" and "10", position 1 compares '0'
        // with '1', and the 2 is smaller.
        if (numeric && i <= l.length - s.length)
            sc = '0';
        else if (!numeric && i > s.length)
            sc = 0;
        else
            sc = shortChars.Next();
        unsigned char lc = longChars.Next();
        if (!caseSensitive && !numeric) {
            sc = Fold(sc);
            lc = Fold(lc);
        }
        const int difference = int(sc) - int(lc);
        if (difference != 0)
            return shortIsB ? -difference : difference;
    }
    return 0;
}

int PlainCompare(std::string_view a, std::string_view b, bool caseSensitive)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        char ca = a[i];
        char cb = b[i];
        if (!caseSensitive) {
            ca = platform::AsciiToUpper(ca);
            cb = platform::AsciiToUpper(cb);
        }
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view SkipBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

template <typename String>
void SplitAt(String& text, const String& delimiter, String& head)
{
    // An empty delimiter counts as not found; find() would report it at 0, and a caller looping
    // until `text` is empty would never finish.
    const std::size_t at = delimiter.empty() ? String::npos : text.find(delimiter);
    if (at == String::npos) {
        head = text;
        text.clear();
        return;
    }
    head = text.substr(0, at);
    text.erase(0, at + delimiter.size());
}

}  // namespace

int CompareNaturalCore(const std::string& a, const std::string& b, bool caseSensitive)
{
    if (a.empty() || b.empty())
        return static_cast<int>(a.size()) - static_cast<int>(b.size());
    // Leading blanks go first, because ScanRun would take one as the start of a non-digit run, and
    // " 5" would no longer match "5".
    std::string_view restA = SkipBlanks(a);
    std::string_view restB = SkipBlanks(b);
    for (;;) {
        const Run runA = ScanRun(restA);
        const Run runB = ScanRun(restB);
        if (runA.text.empty() && runB.text.empty())
            return 0;
        if (const int r = CompareRuns(runA, runB, caseSensitive))
            return r;
    }
}

int CompareNatural(const std::string& a, const std::string& b, bool caseSensitive)
{
    const int base = PlainCompare(a, b, caseSensitive);
    if (base == 0)
        return 0;
    int r = CompareNaturalCore(a, b, caseSensitive);
    // "a01" and "a1" tie in the natural comparison; the plain result, -1, keeps them apart.
    if (r == 0)
        r = base;
    return r > 0 ? 1 : -1;
}

void SplitAtDelimiter(std::string& text, const std::string& delimiter, std::string& head)
{
    SplitAt(text, delimiter, head);
}

void SplitAtDelimiterW(std::u16string& text, const std::u16string& delimiter, std::u16string& head)
{
    SplitAt(text, delimiter, head);
}

std::string GetModuleBaseName()
{
    return platform::ModuleBaseNameOf(reinterpret_cast<const void*>(&GetModuleBaseName));
}
