/*
 * Pins down the text helpers: resource string comparison, name validation, escaping, digit
 * trimming, counters, letter indexes, designator names and angles. Most tests run a table of
 * inputs through one function, copying each text into a writable buffer where the function edits
 * in place. Output variables often start with a junk value, so a function that forgets to write
 * them is noticed. EXPECT_ASSERTS wraps the calls that must report a misuse, and the checks around
 * it fix what the caller still gets back.
 */
#include "cmn/core/TextUtil.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// An id with no text behind it, for the lookups that must fail.
constexpr int kUnknownId = 2147483000;

TEST(TextUtil, ResourceStringComparisons)
{
    // The comparisons follow strcmp: 0 means equal, and the sign gives the order.
    EXPECT_EQ(CompareResString(8501, "VASKO_HIGHLIGHT"), 0);
    EXPECT_NE(CompareResString(8501, "vasko_highlight"), 0);
    EXPECT_EQ(CompareResStringNoCase(8501, "vasko_highlight"), 0);
    EXPECT_LT(CompareResStringNoCase(8501, "w"), 0);
    // Zero means a match here too. The given text must begin with the whole resource string, in
    // either case, so the shorter "vasko" does not match.
    EXPECT_EQ(HasResStringPrefix(8501, "vasko_highlight NET"), 0);
    EXPECT_NE(HasResStringPrefix(8501, "vasko"), 0);
    // The counted comparison ignores case: five characters agree, while the sixth sets '_' against
    // 'X'.
    EXPECT_EQ(CompareResStringN(8501, "vaskoXYZ", 5), 0);
    EXPECT_NE(CompareResStringN(8501, "vaskoXYZ", 6), 0);
    EXPECT_EQ(GetResStringLength(8501), 15);

    char buffer[64] = "topic ";
    EXPECT_EQ(AppendResString(buffer, 8501), buffer);
    EXPECT_STREQ(buffer, "topic VASKO_HIGHLIGHT");
    std::strcpy(buffer, "[");
    AppendResStringN(buffer, 8501, 5);
    EXPECT_STREQ(buffer, "[VASKO");

    char* copy = DupResString(8501);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "VASKO_HIGHLIGHT");
    // The copy belongs to the caller and was made with new[], so it needs delete[].
    delete[] copy;
    EXPECT_EQ(DupResString(kUnknownId), nullptr);  // no report

    // A missing text is reported and takes part as an empty text.
    EXPECT_ASSERTS(1, EXPECT_EQ(CompareResString(kUnknownId, ""), 0));
    EXPECT_ASSERTS(1, EXPECT_EQ(GetResStringLength(kUnknownId), 0));
}

TEST(TextUtil, IsValidName)
{
    // These names probe position and length. With a digit in the 25th place a name may run to 30
    // characters, even ending in a letter; letterAt25 has a letter in that place and is refused at
    // only 26.
    const std::string thirty = std::string(24, 'N') + "12345" + "X";
    const std::string thirtyOne = std::string(24, 'N') + "1234567";
    const std::string letterAt25 = std::string(24, 'N') + "A1";
    // One character too many for kinds 9 and 12.
    const std::string twentyOne(21, 'R');
    struct Case {
        int kind;
        std::string name;
        bool valid;
    };
    // Each kind has its own rules. Kinds 0 and 12 accept an empty name; kind 1 refuses blanks and
    // tabs but takes the byte 0xE9; kind 3 takes a tab and a blank but not an empty name.
    const Case kCases[] = {
        {0, "", true},        {0, "R1", true},      {0, thirty, true},   {0, "R-1", false},
        {0, "R 1", false},    {0, "R:1", false},    {0, "R,1", false},   {0, thirtyOne, false},
        {0, letterAt25, false}, {0, "R\xE9", false}, {0, std::string(24, 'N') + "12", true},
        {1, "", false},       {1, "A B", false},    {1, "A\tB", false},  {1, "A\xE9", true},
        {2, "A B", true},     {2, "A\tB", false},   {2, "", false},
        {3, "", false},       {3, "A\tB C", true},
        {4, "NET1", true},    {4, "NET 1", false},  {4, "\x93\xFA", false}, {4, "", false}, {4, "N\xC3\x89T", false},
        {8, "\xA0", true},    {10, "A\tB", false},
        {5, "A-B", false},    {5, "A,B", false},    {5, "A\xE9", false}, {5, "A_B", true},
        {6, "A-B", true},     {6, "A\xE9", false},
        {7, "", false},       {7, "A[1]", false},   {7, "ROOM", true},
        {9, "", false},       {9, twentyOne, false}, {9, "Room 1", false}, {9, "Room1", true},
        {11, "A(1)", false},  {11, "A 1", true},    {11, "", false},     {11, thirtyOne, false},
        {12, "", true},       {12, "A(1)", false},  {12, twentyOne, false}, {12, "ABC", true},
        {13, "", false},      {13, "A B", false},   {13, "A\xE9", false}, {13, thirty, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsValidName(c.kind, c.name.c_str()), c.valid) << "kind " << c.kind << " '" << c.name << "'";
    // A kind outside the table is reported, yet the name still counts as valid.
    EXPECT_ASSERTS(1, EXPECT_TRUE(IsValidName(14, "A B")));
}

TEST(TextUtil, MakeIdentifier)
{
    // The blank, the dot and the byte 0xE9 each become one underscore, so the length stays the
    // same.
    CString text("a b$-_9.\xE9");
    MakeIdentifier(text);
    EXPECT_EQ(text, "a_b$-_9__");
}

TEST(TextUtil, EscapeString)
{
    char buffer[32];
    EXPECT_EQ(EscapeString("a\"b", buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "a\\\"b");
    EscapeString("\\\n\r\t\f", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "\\\\\\n\\r\\t\\f");
    EscapeString("plain", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "plain");

    // Filled without a NUL, so the terminator found afterwards must come from EscapeString.
    char small[4] = {'x', 'x', 'x', 'x'};
    // Two quotes escape to four characters and need 5 bytes. The cut goes by bytes, not by escape
    // pairs, so three characters remain and the last is a lone backslash.
    EXPECT_ASSERTS(1, EscapeString("\"\"", small, 4));
    EXPECT_STREQ(small, "\\\"\\");
    EXPECT_ASSERTS(1, EscapeString("abcdef", small, 4));
    EXPECT_STREQ(small, "abc");
    EXPECT_ASSERTS(1, EXPECT_EQ(EscapeString(nullptr, buffer, 4), nullptr));

    EXPECT_EQ(EscapeCString(CString("say \"hi\"\n")), "say \\\"hi\\\"\\n");
    EXPECT_EQ(EscapeCString(CString("")), "");
}

TEST(TextUtil, DigitStrings)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The zero before a decimal point goes too, and a text of zeros only becomes empty. The return
    // value is the new length.
    const Case kLeading[] = {{"0.50", ".50"}, {"0.5", ".5"}, {"007", "7"}, {"000", ""}, {"12", "12"}};
    for (const Case& c : kLeading) {
        char text[32];
        std::strcpy(text, c.in);
        EXPECT_EQ(StripLeadingZeros(text), static_cast<int>(std::strlen(c.out)));
        EXPECT_STREQ(text, c.out) << c.in;
    }
    // Only zeros after a decimal point are dropped, and the point goes with the last of them;
    // "100" has no point and stays whole.
    const Case kTrailing[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"12.", "12"}, {"0.000", "0"}, {"100", "100"}};
    for (const Case& c : kTrailing) {
        char text[32];
        std::strcpy(text, c.in);
        EXPECT_EQ(StripTrailingZeros(text), static_cast<int>(std::strlen(c.out)));
        EXPECT_STREQ(text, c.out) << c.in;
    }
    EXPECT_EQ(LeadingNumber("12.5mm"), "12.5");
    // A point without a digit is no number, though ".5" is one.
    EXPECT_EQ(LeadingNumber(".mm"), "");
    EXPECT_EQ(LeadingNumber("mm12"), "");
    EXPECT_EQ(LeadingNumber(".5"), ".5");
}

TEST(TextUtil, NextTildeSegment)
{
    char segment[16];
    // Neither 0 nor 1, so the first call must set it.
    char overbar = 7;
    // Each tilde switches the overbar: "AB" comes before the first one and has none, "CD" comes
    // after it and has one. The returned pointer is the start for the next call, and nullptr ends
    // the walk without an empty segment for the last tilde.
    const char* next = NextTildeSegment("AB~CD~", segment, sizeof segment, &overbar);
    EXPECT_STREQ(segment, "AB");
    EXPECT_EQ(overbar, 0);
    next = NextTildeSegment(next, segment, sizeof segment, &overbar);
    EXPECT_STREQ(segment, "CD");
    EXPECT_EQ(overbar, 1);
    EXPECT_EQ(NextTildeSegment(next, segment, sizeof segment, &overbar), nullptr);
}

TEST(TextUtil, Counters)
{
    struct Case {
        char in;
        char out;
        bool carry;
    };
    // The result is the carry: '9', 'Z' and 'z' wrap within their own range and return true. A
    // character such as '-' starts over at 'a' with no carry.
    const Case kCases[] = {{'0', '1', false}, {'8', '9', false}, {'9', '0', true}, {'A', 'B', false},
                           {'Z', 'A', true},  {'y', 'z', false}, {'z', 'a', true}, {'-', 'a', false}};
    for (const Case& c : kCases) {
        char value = c.in;
        EXPECT_EQ(IncrementAlnumChar(&value), c.carry) << c.in;
        EXPECT_EQ(value, c.out) << c.in;
    }
    // A carry out of the first digit makes the text longer, and an empty text counts as zero.
    const std::pair<const char*, const char*> kDecimal[] = {{"199", "200"}, {"99", "100"}, {"", "1"}, {"0", "1"}};
    for (const auto& [in, out] : kDecimal) {
        CString digits(in);
        IncrementDecimalString(digits);
        EXPECT_EQ(digits, out) << in;
    }
    CString notDigits("1x");
    // The bad character is reported but still stepped, from 'x' to 'y'.
    EXPECT_ASSERTS(1, IncrementDecimalString(notDigits));
    EXPECT_EQ(notDigits, "1y");
}

TEST(TextUtil, AlphaIndexes)
{
    struct Case {
        const char* text;
        int index;
        const char* after;
    };
    // Letters count in base 26 without a zero: "AA" is 26 + 1 = 27 and "ZZZ" is 17576 + 676 + 26 =
    // 18278. Four letters give INT_MAX, a mix of letters and digits INT_MIN, and plain digits
    // their decimal value. The text itself is changed to upper case.
    const Case kParse[] = {{"b", 2, "B"},         {"AA", 27, "AA"},       {"ZZZ", 18278, "ZZZ"},
                           {"ABCD", INT_MAX, "ABCD"}, {"A1", INT_MIN, "A1"}, {"007", 7, "007"},
                           {"", 0, ""},           {"zz", 702, "ZZ"}};
    for (const Case& c : kParse) {
        char text[16];
        std::strcpy(text, c.text);
        EXPECT_EQ(ParseAlphaIndex(text), c.index) << c.text;
        EXPECT_STREQ(text, c.after);
    }

    // Zero and negative indexes give an empty text. Past 18278 the letters wrap, so 18279 reads
    // "AAA" like 703, which is why the round trip below stops at 18278.
    const std::pair<int, const char*> kFormat[] = {{1, "A"},     {26, "Z"},  {27, "AA"}, {702, "ZZ"},
                                                   {703, "AAA"}, {18278, "ZZZ"}, {0, ""}, {-5, ""},
                                                   {18279, "AAA"}};
    for (const auto& [index, text] : kFormat) {
        char out[8] = "junk";
        FormatAlphaIndex(index, true, out, sizeof out);
        EXPECT_STREQ(out, text) << index;
    }
    char out[8];
    FormatAlphaIndex(42, false, out, sizeof out);
    EXPECT_STREQ(out, "42");
    char tiny[3];
    // "AAA" needs 4 bytes, so it is reported and cut to two letters.
    EXPECT_ASSERTS(1, FormatAlphaIndex(703, true, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "AA");

    // Every index survives the round trip through letters.
    for (int index = 1; index <= 18278; ++index) {
        char letters[8];
        FormatAlphaIndex(index, true, letters, sizeof letters);
        ASSERT_EQ(ParseAlphaIndex(letters), index) << letters;
    }
}

TEST(TextUtil, IndexedAndDesignatorNames)
{
    char name[32] = " U1 \t";
    char out[32];
    // The name is also trimmed in place, at both ends; the flag chooses a letter for the index, so
    // 2 becomes ":B".
    FormatIndexedName(name, 2, out, sizeof out, true);
    EXPECT_STREQ(out, "U1:B");
    EXPECT_STREQ(name, "U1");
    FormatIndexedName(name, 0, out, sizeof out, true);
    EXPECT_STREQ(out, "U1");
    char r[8] = "R";
    FormatDesignatorName(r, 7, 2, out, sizeof out, false);
    EXPECT_STREQ(out, "R7:2");
    // A zero number and a zero index are both left out.
    FormatDesignatorName(r, 0, 0, out, sizeof out, false);
    EXPECT_STREQ(out, "R");
    char cut[4];
    FormatDesignatorName(r, 1234, 0, cut, sizeof cut, false);
    EXPECT_STREQ(cut, "R12");

    char text[16] = "U1:b";
    EXPECT_EQ(SplitIndexSuffix(text), 2);
    EXPECT_STREQ(text, "U1");
    // With nothing before the colon there is no name to split from, so the text stays as it is.
    char leading[16] = ":B";
    EXPECT_EQ(SplitIndexSuffix(leading), 0);
    EXPECT_STREQ(leading, ":B");
    char none[16] = "U1";
    EXPECT_EQ(SplitIndexSuffix(none), 0);

    struct Case {
        const char* text;
        bool ok;
        const char* name;
        int number;
        int index;
    };
    // The number may have nine digits after its leading zeros. "C1234567890" has ten and is
    // refused even though the value would fit a 32-bit int.
    const Case kCases[] = {
        {"U012:B", true, "U", 12, 2}, {"R0", true, "R", 0, 0},   {"R7:2", true, "R", 7, 2},
        {"GND", true, "GND", 0, 0},   {"C1234567890", false, "C", 0, 0}, {"C000123456789", true, "C", 123456789, 0},
    };
    for (const Case& c : kCases) {
        char split[16];
        int number = -1;
        int index = -1;
        EXPECT_EQ(SplitDesignatorName(c.text, split, sizeof split, &number, &index), c.ok) << c.text;
        // After a refusal the outputs are not compared.
        if (!c.ok)
            continue;
        EXPECT_STREQ(split, c.name) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
}

TEST(TextUtil, SplitNameParts)
{
    struct Case {
        const char* text;
        const char* prefix;
        const char* digits;
        const char* suffix;
    };
    // With a colon, the prefix runs through it, and what follows goes to the digits or the suffix:
    // "U1:B" leaves the digits empty, as the 1 belongs to the prefix.
    const Case kCases[] = {
        {"NET12", "NET", "12", ""}, {"123", "", "123", ""},  {"GND", "GND", "", ""},
        {"U1:B", "U1:", "", "B"},   {"U1:", "U1:", "", ""},    {":1", ":", "1", ""},
    };
    for (const Case& c : kCases) {
        CString prefix("x"), digits("x"), suffix("x");
        SplitNameParts(c.text, &prefix, &digits, &suffix);
        EXPECT_EQ(prefix, c.prefix) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
        EXPECT_EQ(suffix, c.suffix) << c.text;
    }
    CString prefix, digits, suffix;
    EXPECT_ASSERTS(1, SplitNameParts("", &prefix, &digits, &suffix));
}

TEST(TextUtil, Angles)
{
    struct Case {
        const char* text;
        bool ok;
        int tenths;
    };
    // Results are tenths of a degree, rounded and then wrapped: 45.25 gives 452.5 and so 453,
    // while 359.97 rounds to 3600 and becomes 0. Text after the number is ignored.
    const Case kCases[] = {{"45.25", true, 453}, {"360", true, 0},   {"359.97", true, 0}, {"-1", false, 0},
                           {"361", false, 0},    {"90deg", true, 900}, {"abc", false, 0}, {"0", true, 0},
                           {" 12.3", true, 123}};
    for (const Case& c : kCases) {
        // A refused text must overwrite this with 0.
        int tenths = 99;
        EXPECT_EQ(ParseAngle(c.text, &tenths), c.ok) << c.text;
        EXPECT_EQ(tenths, c.tenths) << c.text;
    }

    char buffer[16];
    EXPECT_TRUE(FormatAngle(buffer, 900, sizeof buffer, false));
    EXPECT_STREQ(buffer, "90.0");
    EXPECT_TRUE(FormatAngle(buffer, 5, sizeof buffer, false));
    EXPECT_STREQ(buffer, "0.5");
    EXPECT_TRUE(FormatAngle(buffer, 3599, sizeof buffer, true));
    EXPECT_STREQ(buffer, "359.9\xB0");
    char small[4];
    // "90.0" needs 5 bytes; the call fails but leaves the part that fits, terminated.
    EXPECT_ASSERTS(1, EXPECT_FALSE(FormatAngle(small, 900, sizeof small, false)));
    EXPECT_STREQ(small, "90.");
}

}  // namespace
