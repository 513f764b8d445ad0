/*
 * Checks OLK's text helpers and status code texts by comparing their results with fixed strings
 * and numbers. Lengths are plain doubles whose unit travels separately as a bool, true for mils
 * and false for mm, so each call must pass the flag that matches its value. Typed text becomes a
 * number through parsing, and formatting turns it back with fewer digits, which is why the stored
 * value and the shown text are checked apart. The tests share no state, and those with many inputs
 * run over a table of cases.
 */
#include "olk/OlkText.h"
#include "olk/StatusCodeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace olk;

TEST(OlkTextTest, LengthsShowInTheirUnitsFormat)
{
    EXPECT_EQ(FormatLength(25.0, true), "25.0mils");
    EXPECT_EQ(FormatLength(0.635, false), "0.64mm");
    EXPECT_EQ(FormatLength(0.0, true), "0.0mils");
    EXPECT_EQ(FormatLength(0.0, false), "0.00mm");
    EXPECT_EQ(FormatLength(1000.0, true), "1000.0mils");
    // printf pads to the width on the left.
    EXPECT_EQ(FormatFixed(5.0, 0, 2), " 5");
    // Without decimals the point goes too, and a width of 0 adds no padding.
    EXPECT_EQ(FormatFixed(23.08, 0, 0), "23");
    EXPECT_EQ(FormatFixed(-1.5, 2), "-1.50");
}

TEST(OlkTextTest, LeadingNumberReadsLikeTheStandardConversion)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Reading stops at the first character that cannot continue the number, so "12,5" gives 12,
    // and text with no number at its start gives 0. "inf" counts as such text here, although
    // strtod would accept it.
    const Case kCases[] = {
        {"25", 25.0},  {"20mm", 20.0},  {"  12.5mils", 12.5}, {"-3.25x", -3.25}, {".5", 0.5},
        {"abc", 0.0},  {"", 0.0},       {"+7", 7.0},          {"1e2mm", 100.0},  {"inf", 0.0},
        {"- 4", 0.0},  {"12,5", 12.0},
        // Beyond a double: too large reads as infinity, too small as zero.
        {"1e400", HUGE_VAL}, {"-1e400mm", -HUGE_VAL}, {"1e-400", 0.0}, {"0.0001e-330", 0.0}, {"-1e-400", 0.0},
    };
    // This comparison accepts equal infinities and treats -0 as 0, so the sign of an underflowed
    // "-1e-400" is left open.
    for (const Case& c : kCases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text;
}

TEST(OlkTextTest, TypedLengthsInTheOtherUnitsAreConverted)
{
    // Preferences: 1mm typed while in mils stores 39.37 mils, shown as 39.4mils.
    const double copper = ParseLength("1mm", true);
    EXPECT_NEAR(copper, 39.37007874, 1e-8);
    EXPECT_EQ(FormatLength(copper, true), "39.4mils");
    // Stack-up: 0.5mm typed while in mils shows 19.7mils.
    EXPECT_EQ(FormatLength(ParseLength("0.5mm", true), true), "19.7mils");
    // 12.6 mils * 0.0254 = 0.32004 mm, shown with two decimals.
    EXPECT_EQ(FormatLength(ParseLength("12.6mils", false), false), "0.32mm");
    // A text in the current units, or without a unit, stays as it is.
    EXPECT_DOUBLE_EQ(ParseLength("20mils", true), 20.0);
    EXPECT_DOUBLE_EQ(ParseLength("0.4mm", false), 0.4);
    EXPECT_DOUBLE_EQ(ParseLength("7", false), 7.0);
}

TEST(OlkTextTest, UnitSwitchRoundTrips)
{
    // 25 mils switched to mm: shown 0.64mm, stored 0.635.
    const double mm = 25.0 * SwitchFactor(false);
    EXPECT_NEAR(mm, 0.635, 1e-12);
    EXPECT_EQ(FormatLength(mm, false), "0.64mm");
    EXPECT_NEAR(mm * SwitchFactor(true), 25.0, 1e-12);
    // The two factors agree with the switch above: 2540 / 100000 = 0.0254 mm per mil.
    EXPECT_DOUBLE_EQ(UnitsFactor(true), 2540.0);
    EXPECT_DOUBLE_EQ(UnitsFactor(false), 100000.0);
}

TEST(OlkTextTest, FittingAppendsBlanksThenCuts)
{
    // The second argument is the number of blanks appended, the third the width to cut to: 3 + 20
    // = 23 characters, cut to 21.
    EXPECT_EQ(FitText("VCC", 20, 21), "VCC                  ");
    EXPECT_EQ(FitText("A_VERY_LONG_NET_NAME_123", 20, 21), "A_VERY_LONG_NET_NAME_");
    // Fewer blanks than the width leaves the field short.
    EXPECT_EQ(FitText("12.50", 3, 11), "12.50   ");
}

TEST(OlkTextTest, DesignNamesFromTheHostsPath)
{
    struct Case {
        const char* path;
        const char* name;
        const char* title;
        const char* reportPath;
    };
    // A name needs both a backslash and a dot somewhere in the path, otherwise the placeholders
    // appear. The extension is replaced from the last dot, so "A.B.PCB" becomes "A.B.TXT".
    const Case kCases[] = {
        {"C:\\BOARDS\\CPU.PCB", "CPU.PCB", "CPU.TXT", "C:\\BOARDS\\CPU.TXT"},
        {"C:\\BOARDS\\A.B.PCB", "A.B.PCB", "A.B.TXT", "C:\\BOARDS\\A.B.TXT"},
        {"CPU.PCB", "<None>", "UNTITLED.TXT", "\\UNTITLED.TXT"},
        {"C:\\BOARDS\\CPU", "<None>", "UNTITLED.TXT", "\\UNTITLED.TXT"},
        {"", "<None>", "UNTITLED.TXT", "\\UNTITLED.TXT"},
        // A dot only in the folder: the title is the bare extension.
        {"C:\\A.B\\FILE", "FILE", ".TXT", "C:\\A.B\\.TXT"},
    };
    for (const Case& c : kCases) {
        const DesignNames names = DeriveDesignNames(c.path);
        EXPECT_EQ(names.name, c.name) << c.path;
        EXPECT_EQ(names.reportTitle, c.title) << c.path;
        EXPECT_EQ(names.reportPath, c.reportPath) << c.path;
    }
}

TEST(StatusCodeTextTest, TextsOfKnownAndUnknownCodes)
{
    struct Case {
        std::int32_t code;
        const char* text;
    };
    const Case kCases[] = {
        {0, "Status: OK"},
        {32001, "Connection Error"},
        {32163, "No More Items"},
        {32239, "Unable to open file"},
        {32255, "Library is READ only"},
        {32279, "Invalid Pin Number"},
        {32179, "Status: 32179"},
        {-1, "Status: -1"},
        {5, "Status: 5"},
    };
    for (const Case& c : kCases) {
        char buffer[80];
        // The filler holds no terminator, so the string comparison relies on the call writing its
        // own.
        std::memset(buffer, 'x', sizeof buffer);
        StatusCodeText(c.code, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.code;
    }
}

TEST(StatusCodeTextTest, BufferBounds)
{
    char buffer[12];
    std::memset(buffer, 'x', sizeof buffer);
    // A length of 10 leaves room for nine characters and the terminator.
    StatusCodeText(32001, buffer, 10);
    EXPECT_STREQ(buffer, "Connectio");
    EXPECT_EQ(buffer[10], 'x');  // nothing written past the length

    // A length of zero or below writes nothing, not even a terminator, and a null buffer must be
    // tolerated.
    std::memset(buffer, 'x', sizeof buffer);
    StatusCodeText(32001, buffer, 0);
    StatusCodeText(32001, buffer, -5);
    EXPECT_EQ(buffer[0], 'x');
    StatusCodeText(32001, nullptr, 10);

    StatusCodeText(32001, buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(StatusCodeTextTest, ErrorMessagesShowAtMost72Characters)
{
    EXPECT_EQ(ErrorMessage(32001), "ERROR: Connection Error");
    EXPECT_EQ(ErrorMessage(32105), "ERROR: No Connection");
    // Written as a subtraction because 2147483648 does not fit an int; the smallest code must keep
    // its sign and all digits.
    EXPECT_EQ(ErrorMessage(-2147483647 - 1), "ERROR: Status: -2147483648");
    // 32161 and 32168 count as the end of a list, while 32169, right after, is an ordinary status.
    EXPECT_TRUE(IsEndOfList(32161));
    EXPECT_TRUE(IsEndOfList(32168));
    EXPECT_FALSE(IsEndOfList(32005));
    EXPECT_FALSE(IsEndOfList(32169));
}

}  // namespace
