/*
 * Checks the texts a component's pin pages are made of: part labels, formatted pin rows, and
 * electrical type names. The row tests share a component with four pins and a four-pad table, and
 * BuildPinRows turns it into one tab-separated line per pad, or per pin once the table has no
 * pads. Expected words come from the string table through Text, so the tests compare string ids
 * and not wording.
 */
#include "QEN/hostlink/ComponentPageText.h"

#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/ComponentTypeName.h"
#include "QEN/hostlink/PadPinMap.h"
#include "QEN/hostlink/tests/PagesTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using hostlink::PinRowTexts;
using pagestest::MakePin;
using pagestest::Text;

TEST(ComponentPageTextTest, PartLabelsAndTheirParts)
{
    struct Case {
        int part;
        bool letters;
        const char* label;
    };
    const Case kCases[] = {{1, true, "A"},   {26, true, "Z"},   {27, true, "AA"},
                           {28, true, "AB"}, {1, false, "1"},   {12, false, "12"}};
    for (const Case& c : kCases) {
        // Letters count without a zero, so Z (26) is followed by AA (27) and AB (28). Both
        // directions are checked on the same pairs.
        EXPECT_EQ(hostlink::PartLabel(c.part, c.letters), c.label) << c.part;
        EXPECT_EQ(hostlink::PartFromLabel(c.label, c.letters), c.part) << c.label;
    }
    EXPECT_EQ(hostlink::PartFromLabel("", false), -1);
    EXPECT_EQ(hostlink::PartFromLabel("x", false), -1);
    EXPECT_EQ(hostlink::PartFromLabel("A-", true), -1);

    const std::vector<std::string> labels = hostlink::PartLabels(28, true);
    ASSERT_EQ(labels.size(), 28u);
    EXPECT_EQ(labels[25], "Z");
    EXPECT_EQ(labels[27], "AB");
}

TEST(ComponentPageTextTest, RowFormatsTakeANumberThenSevenTexts)
{
    const PinRowTexts texts = {"1", "A", "2", "IN", "0", "Swap3", "Input"};
    std::string line;
    ASSERT_TRUE(hostlink::FormatPinRow("%d|%s|%s|%s|%s|%s|%s|%s", 3, texts, &line));
    EXPECT_EQ(line, "3|1|A|2|IN|0|Swap3|Input");
    // Width, left alignment and a doubled percent sign are allowed: 7 in "%-3d" gives "7" and two
    // blanks, and "1" in "%4s" gets three blanks before it.
    ASSERT_TRUE(hostlink::FormatPinRow("%-3d%%%4s%s%s%s%s%s%s", 7, texts, &line));
    EXPECT_EQ(line, "7  %   1A2IN0Swap3Input");

    // Formats that would read the arguments otherwise are refused and leave the line.
    const char* const kRefused[] = {"%s%s%s%s%s%s%s%s", "%d%s%s%s%s%s%s", "%d%s%s%s%s%s%s%s%s",
                                    "%d%s%s%s%s%s%s%n", "%d%s%s%s%s%s%s%x", "%d%s%s%s%s%s%s%"};
    // Each format lacks the leading number, has six or eight texts, or puts %n, %x or a lone
    // percent sign where the seventh text belongs.
    for (const char* format : kRefused) {
        line = "kept";
        EXPECT_FALSE(hostlink::FormatPinRow(format, 1, texts, &line)) << format;
        EXPECT_EQ(line, "kept");
    }
}

// A definition of pins 1..4 whose table maps pads 1..4 to pins 0, 1, -1, 2.
class PinRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        component.AddPin(MakePin("1", "IN", 1, 2, 2, -1, 0));
        component.AddPin(MakePin("2", "VCC", 0, 5, 10));
        component.AddPin(MakePin("3", "SHARED", -1, 3, 0, -3, 4));
        component.AddPin(MakePin("4", "ANAVERYLONGPINNAME", 2, 1, 11, 7, 1));
        // SetPinForPad counts pads from 0, so pad 1 is not set here and keeps the new table's
        // entry, pin 0.
        ASSERT_TRUE(component.AddPadPinMapNamed("DIP4", 4));
        ASSERT_TRUE(component.SetPinForPad(1, 1));
        ASSERT_TRUE(component.SetPinForPad(2, -1));
        ASSERT_TRUE(component.SetPinForPad(3, 2));
    }

    std::string Row(int number, const PinRowTexts& texts)
    {
        std::string line = std::to_string(number);
        for (const std::string& text : texts)
            line += "\t" + text;
        return line;
    }

    Component component{1};
};

TEST_F(PinRowsTest, OneRowPerPadWithTheUnusedPadsMarked)
{
    std::vector<std::string> rows;
    ASSERT_TRUE(hostlink::BuildPinRows(component, &rows));
    // An equivalence of -1 gives the bare text 2365 and -3 gives it with a "3" behind. Part 0 and
    // part -1 have texts of their own, and the unused pad keeps its row number.
    const std::vector<std::string> expected = {
        Row(1, {"1", "1", "2", "IN", "0", Text(2365), Text(2862)}),
        Row(2, {"2", Text(2304), "0", "VCC", "0", "0", Text(2870)}),
        Row(3, {Text(2054), "", "", "", "", "", ""}),
        Row(4, {"3", Text(2303), "3", "SHARED", "4", Text(2365) + "3", Text(2860)}),
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(PinRowsTest, WithoutPadsOneRowPerPinInListOrder)
{
    component.AddPadPinMapNamed("NONE", 0);
    std::vector<std::string> rows;
    ASSERT_TRUE(hostlink::BuildPinRows(component, &rows));
    ASSERT_EQ(rows.size(), 4u);
    // The pin name is cut to its first 12 characters.
    EXPECT_EQ(rows[3], Row(4, {"4", "2", "1", "ANAVERYLONGP", "1", "7", Text(2860)}));
}

TEST_F(PinRowsTest, APadOfAMissingPinEndsTheRows)
{
    ASSERT_NE(component.GetCurrentMap(), nullptr);
    // Index 9 lies beyond the four pins. The row of the first pad is already in the list and stays
    // there.
    component.GetCurrentMap()->pinOfPad[1] = 9;
    std::vector<std::string> rows;
    EXPECT_ASSERTS(1, EXPECT_FALSE(hostlink::BuildPinRows(component, &rows)));
    EXPECT_EQ(rows.size(), 1u);
}

TEST(ComponentTypeNameTest, TypesOutsideOneToTenShareTheUnknownName)
{
    char name[40];
    for (int type : {-1, 0, 11}) {
        ASSERT_TRUE(GetComponentTypeName(type, name, sizeof name));
        EXPECT_EQ(name, Text(2860)) << type;
    }
    ASSERT_TRUE(GetComponentTypeName(10, name, sizeof name));
    EXPECT_EQ(name, Text(2870));
}

}  // namespace
