/*
 * Implements the string's comparisons, hash, wildcard match and word wrap. Equality and ordering
 * read the process-wide switches at each call, so a container sorted with these operators relies
 * on the switches staying as they were. Natural ordering cuts both texts into digit and text runs
 * and compares them pairwise. Wildcard matching first compiles the pattern into tokens, then walks
 * the text, going back only to the latest star.
 */
#include "cmn/core/AString.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Natural order of two texts (digit runs by numeric value), folding ASCII case to
// upper when `fold` is set.
// TODO(gen): replace with GenStrNaturalCompare / GenStrNaturalCompareNoCase.
struct Run {
    // Position just past the run, counted from the start of the whole text.
    std::size_t end;
    bool number;
};

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `pos` must lie inside `s`. A number takes at most one dot, so `1.2.3` is cut into `1.2` and
// `.3`. A dot at the start of a run opens a number only if a digit follows, and a dot met inside a
// text run stays in it: `v.5` gives `v.` and `5`.
Run CutRun(std::string_view s, std::size_t pos)
{
    std::size_t end = pos;
    if (s[pos] == '.') {
        ++end;
        while (end < s.size() && IsDigit(s[end]))
            ++end;
        return {end, end - pos > 1};
    }
    if (IsDigit(s[pos])) {
        bool dot = false;
        while (end < s.size() && (IsDigit(s[end]) || (s[end] == '.' && !dot))) {
            dot = dot || s[end] == '.';
            ++end;
        }
        return {end, true};
    }
    while (end < s.size() && !IsDigit(s[end]))
        ++end;
    return {end, false};
}

double RunValue(std::string_view run)
{
    // A one-character number is always a digit, since CutRun does not call a lone dot a number.
    if (run.size() == 1)
        return run[0] - '0';
    double value = 0;
    std::from_chars(run.data(), run.data() + run.size(), value);
    return value;
}

unsigned char Folded(char c, bool fold)
{
    return static_cast<unsigned char>(fold ? platform::AsciiToUpper(c) : c);
}

// Only the sign of the result matters. `a10` against `a9`: the runs `a` are equal, then 10 > 9
// gives 1, where a byte comparison would put `a10` first. Equal values pass whatever their
// spelling, so `a007` and `a7` compare as 0.
int NaturalCompare(std::string_view a, std::string_view b, bool fold)
{
    std::size_t pa = 0;
    std::size_t pb = 0;
    while (pa < a.size() && pb < b.size()) {
        const Run ra = CutRun(a, pa);
        const Run rb = CutRun(b, pb);
        const std::string_view sa = a.substr(pa, ra.end - pa);
        const std::string_view sb = b.substr(pb, rb.end - pb);
        if (ra.number && rb.number) {
            const double va = RunValue(sa);
            const double vb = RunValue(sb);
            if (va != vb)
                return va < vb ? -1 : 1;
        } else {
            const std::size_t common = std::min(sa.size(), sb.size());
            for (std::size_t i = 0; i < common; ++i) {
                const unsigned char ca = Folded(sa[i], fold);
                const unsigned char cb = Folded(sb[i], fold);
                if (ca != cb)
                    return ca < cb ? -1 : 1;
            }
            // When one run is the beginning of the other, the shorter goes first, whatever follows
            // it in the text.
            if (sa.size() != sb.size())
                return sa.size() < sb.size() ? -1 : 1;
        }
        pa = ra.end;
        pb = rb.end;
    }
    // At least one text is used up here and counts as 0: `a` against `a1` gives 0 - 49, so the
    // shorter goes first.
    const auto ca = static_cast<signed char>(pa < a.size() ? Folded(a[pa], fold) : 0);
    const auto cb = static_cast<signed char>(pb < b.size() ? Folded(b[pb], fold) : 0);
    return ca - cb;
}

// Upper-cases ASCII letters, leaving the trail byte of a double-byte character alone.
std::string UpperCased(std::string_view text)
{
    const platform::CodePage codePage = platform::ActiveCodePage();
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // The trail byte can have the value of a lower-case letter, and changing it would make
        // another character. A lead byte at the very end just ends the loop.
        if (platform::IsLeadByte(static_cast<unsigned char>(upper[i]), codePage))
            ++i;
        else
            upper[i] = platform::AsciiToUpper(upper[i]);
    }
    return upper;
}

// One element of a compiled wildcard pattern.
struct PatternToken {
    // The kind decides, not `c`: an escaped star is a kLiteral holding '*' and matches only a
    // star.
    enum Kind { kLiteral, kAnyOne, kAnyRun } kind;
    char c;
};

std::vector<PatternToken> CompilePattern(std::string_view pattern)
{
    std::vector<PatternToken> tokens;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*')
            tokens.push_back({PatternToken::kAnyRun, '*'});
        else if (pattern[i] == '?')
            tokens.push_back({PatternToken::kAnyOne, '?'});
        else if (pattern[i] == '\\' && i + 1 < pattern.size())
            tokens.push_back({PatternToken::kLiteral, pattern[++i]});
        else
            tokens.push_back({PatternToken::kLiteral, pattern[i]});
    }
    return tokens;
}

// Glob match: on a mismatch the most recent star absorbs one more character.
bool MatchTokens(const std::vector<PatternToken>& tokens, std::string_view text)
{
    // `*ab` on `aab`: the star first takes nothing, `a` matches, `b` fails on the second `a`; the
    // star then takes one character and `ab` matches the rest.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t afterStar = 0;
    std::size_t starText = 0;
    bool haveStar = false;
    while (t < text.size()) {
        if (p < tokens.size() && tokens[p].kind == PatternToken::kAnyRun) {
            afterStar = ++p;
            starText = t;
            haveStar = true;
            continue;
        }
        if (p < tokens.size() &&
            (tokens[p].kind == PatternToken::kAnyOne || tokens[p].c == text[t])) {
            ++p;
            ++t;
            continue;
        }
        // Also reached when the pattern is used up while text remains; without a star to widen,
        // that is a mismatch.
        if (!haveStar)
            return false;
        p = afterStar;
        t = ++starText;
    }
    // Stars left over match the empty rest; any other token left over needs a character and fails
    // the match.
    while (p < tokens.size() && tokens[p].kind == PatternToken::kAnyRun)
        ++p;
    return p == tokens.size();
}

}  // namespace

AString::AString(int id)
{
    const std::string* text = platform::FindString(id);
    if (GEN_CHECK(text != nullptr))
        CString::operator=(CString(*text));
}

unsigned AString::Hash(unsigned buckets) const
{
    if (!GEN_CHECK(buckets != 0) || IsEmpty())
        return 0;
    const auto lowered = [](char c) {
        // The cast through signed char extends the sign of bytes from 0x80 up, so the hash is the
        // same whether plain char is signed or not.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(platform::AsciiToLower(c))));
    };
    const std::string_view text = view();
    std::uint32_t h = lowered(text[0]);
    // `AB` starts as 97; then 98 + 97 * 256 = 24930, and 97 xor 24930 = 24835. With 100 buckets
    // the result is 35. Overflow wraps at 32 bits.
    for (std::size_t i = 1; i < text.size(); ++i)
        h ^= lowered(text[i]) + h * 256u;
    return h % buckets;
}

bool AString::operator==(const char* text) const
{
    // A null text compares like an empty one.
    const char* other = text ? text : "";
    if (CaseSensitive)
        return std::strcmp(GetString(), other) == 0;
    return platform::AsciiCompareNoCase(view(), other) == 0;
}

int AString::Order(const char* text) const
{
    const std::string_view other = text ? text : "";
    // Natural order is tried first, with case still following its own switch. Texts such as `a07`
    // and `a7` then order as equal although operator== tells them apart.
    if (NaturalOrder)
        return NaturalCompare(view(), other, !CaseSensitive);
    // strcmp needs a terminated text; `other` spans a whole C string, so its data is one.
    if (CaseSensitive)
        return std::strcmp(GetString(), other.data());
    return platform::AsciiCompareNoCase(view(), other);
}

bool AString::NaturalLess(const AString& other) const
{
    return NaturalCompare(view(), other.view(), true) < 0;
}

bool AString::MatchWildcard(const AString& pattern) const
{
    if (CaseSensitive)
        return MatchTokens(CompilePattern(pattern.view()), view());
    // Both sides are raised before matching; the pattern's special characters are not letters and
    // keep their meaning.
    return MatchTokens(CompilePattern(UpperCased(pattern.view())), UpperCased(view()));
}

AString AString::WordWrap(int width) const
{
    // A width of 0 would keep the loop below running forever.
    if (!GEN_CHECK(width > 0))
        return *this;
    const std::string_view text = view();
    const auto window = static_cast<std::size_t>(width);
    std::string wrapped;
    std::size_t pos = 0;
    // Every pass moves `pos` forward by at least one and never past the end, so the subtraction
    // cannot wrap. With width 8, `the cat sat` has its last blank at 7, giving `the cat`, a
    // newline and `sat`; the blank itself is dropped.
    while (text.size() - pos >= window) {
        const std::string_view next = text.substr(pos, window);
        const std::size_t newline = next.find('\n');
        const std::size_t blank = next.rfind(' ');
        // An existing newline wins over a blank, so counting restarts with each line of the text.
        if (newline != std::string_view::npos) {
            wrapped.append(next.substr(0, newline)) += '\n';
            pos += newline + 1;
        } else if (blank != std::string_view::npos) {
            wrapped.append(next.substr(0, blank)) += '\n';
            pos += blank + 1;
        } else {
            wrapped.append(next) += '\n';
            pos += window;
        }
    }
    wrapped.append(text.substr(pos));
    return AString(std::move(wrapped));
}
