// The natural order as it was first written, run by run: the faster compare must
// order every pair of texts exactly as this does.
#include "gen/GenStr.h"

#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

struct NaturalRun {
    int end;
    bool number;
};

unsigned char ByteAt(const char* text, int position, int length)
{
    return position < length ? static_cast<unsigned char>(text[position]) : 0;
}

// Cuts the run that starts at `start` (which holds a byte other than the terminator).
NaturalRun CutRun(const char* text, int start, int length)
{
    int at = start;
    const unsigned char first = ByteAt(text, at, length);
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
    if (std::from_chars(text + start, text + end, value).ec != std::errc::result_out_of_range)
        return value;
    // Beyond the range of a double: huge when a digit other than 0 comes before the
    // dot, else a fraction too small to tell from 0.
    const char* const dot = std::find(text + start, text + end, '.');
    const bool huge = std::any_of(text + start, dot, [](char c) { return c >= '1' && c <= '9'; });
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
    while (atA < lengthA && a[atA] && atB < lengthB && b[atB]) {
        const NaturalRun runA = CutRun(a, atA, lengthA);
        const NaturalRun runB = CutRun(b, atB, lengthB);
        if (runA.number && runB.number) {
            const double valueA = RunValue(a, atA, runA.end);
            const double valueB = RunValue(b, atB, runB.end);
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
    return lastA - lastB;
}

char Unchanged(char c)
{
    return c;
}

int ReferenceCompare(const char* a, const char* b, bool noCase)
{
    return noCase ? NaturalCompare(a, INT_MAX, b, INT_MAX, platform::AsciiToUpper)
                  : NaturalCompare(a, INT_MAX, b, INT_MAX, Unchanged);
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Texts built from the pieces that matter to the order: letters in both cases, digit
// runs with leading zeros, dots inside and before numbers, long runs, bytes above 127.
std::string RandomText(std::mt19937& random)
{
    static const char* const kPieces[] = {"R", "r", "C", "TP", "tp", "U", "0", "00", "1", "7", "9", "10", "010",
                                          "123456789012345678", "99999999999999999999", ".", ".5", "1.5", "2.",
                                          "-", "_", " ", "\xe4", "A", "a", "Z", "z", "..", "0.0001"};
    std::uniform_int_distribution<int> count(0, 5);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::string text;
    for (int n = count(random); n > 0; --n) {
        text += kPieces[piece(random)];
    }
    return text;
}

TEST(NaturalOrderReference, EveryPairOrdersAsTheRunByRunCompare)
{
    std::mt19937 random(12345);
    for (int i = 0; i < 200000; ++i) {
        const std::string a = RandomText(random);
        const std::string b = (i % 4 == 0) ? a + RandomText(random) : RandomText(random);
        ASSERT_EQ(Sign(GenStrNaturalCompare(a.c_str(), b.c_str())), Sign(ReferenceCompare(a.c_str(), b.c_str(), false)))
            << '"' << a << "\" vs \"" << b << '"';
        ASSERT_EQ(Sign(GenStrNaturalCompareNoCase(a.c_str(), b.c_str())),
                  Sign(ReferenceCompare(a.c_str(), b.c_str(), true)))
            << '"' << a << "\" vs \"" << b << '"';
    }
}

TEST(NaturalOrderReference, DesignatorsSortAsBefore)
{
    std::vector<std::string> names;
    const char* const kPrefixes[] = {"R", "C", "U", "J", "TP", "r", "c"};
    for (int i = 0; i < 5000; ++i)
        names.push_back(kPrefixes[i % 7] + std::to_string(i / 7 + 1));
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    std::vector<std::string> expected = names;
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return ReferenceCompare(a.c_str(), b.c_str(), false) < 0;
    });
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return GenStrNaturalCompare(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(names, expected);
    // Case-sensitive: upper-case letters before lower-case ones.
    EXPECT_LT(GenStrNaturalCompare("Z1", "a1"), 0);
}

}  // namespace
