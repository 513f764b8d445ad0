/*
 * Checks how string table entries are copied into fixed buffers and how they are formatted with
 * arguments. ReplacedStrings supplies known formats under ids 9001 to 9005, so the formatting
 * results do not depend on the real table.
 */
#include "cmn/core/ResourceString.h"

#include "testsupport/AssertCapture.h"
#include "testsupport/ReplacedStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

TEST(ResourceString, LoadResourceStringCopiesOrLeavesTheBuffer)
{
    char buffer[8] = "xxxxxxx";
    // A size of 1 has room only for the terminator, and this still counts as success.
    EXPECT_TRUE(LoadResourceString(2366, buffer, 1));
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "keep");
    EXPECT_FALSE(LoadResourceString(1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "keep");
    EXPECT_ASSERTS(1, EXPECT_FALSE(LoadResourceString(2366, buffer, 0)));
}

// A text of the string table is a format read from a data file: applied only when its
// conversions take the arguments, and taken whole however long it is.
TEST(ResourceString, ResourceFormatsAreAppliedOnlyWhenTheyTakeTheArguments)
{
    const std::string longFormat = std::string(1500, 'x') + " %d";
    const testsupport::ReplacedStrings strings({{9001, "%s at %d"}, {9002, "100%% of %s"}, {9003, longFormat},
                                                {9004, "%s%n"}, {9005, "Done."}});
    EXPECT_EQ(FormatResourceString(9001, "U1", 5), "U1 at 5");
    EXPECT_EQ(FormattedText(9002, "C3"), "100% of C3");
    EXPECT_EQ(FormattedText(9005), "Done.");
    EXPECT_EQ(FormattedText(9003, 7), std::string(1500, 'x') + " 7");
    // Arguments must agree in order, type and number: %s cannot take 5, and %d cannot go without a
    // value. The %n conversion and the absent id 9006 are refused as well, and FormattedText turns
    // a refusal into an empty string.
    EXPECT_ASSERTS(1, EXPECT_EQ(FormatResourceString(9001, 5, "U1"), std::nullopt));
    EXPECT_ASSERTS(1, EXPECT_EQ(FormatResourceString(9001, "U1"), std::nullopt));
    EXPECT_ASSERTS(1, EXPECT_EQ(FormatResourceString(9004, "U1"), std::nullopt));
    EXPECT_ASSERTS(1, EXPECT_EQ(FormatResourceString(9006, 1), std::nullopt));
    EXPECT_ASSERTS(1, EXPECT_EQ(FormattedText(9006), ""));
}

}  // namespace
