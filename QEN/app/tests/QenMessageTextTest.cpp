/*
 * Runs FormatWithText over a table of cases: only the first %s takes the argument, %% becomes %,
 * %d and a lone % stay, and an argument's own placeholders are copied untouched.
 */
#include "QEN/app/QenMessageText.h"

#include <gtest/gtest.h>

TEST(QenMessageText, OnlyTheFirstPlaceholderTakesTheArgument)
{
    const struct {
        const char* format;
        const char* argument;
        const char* expected;
    } cases[] = {
        {"Report for %s", "QEN", "Report for QEN"},
        {"%s and %s", "A", "A and %s"},
        {"100%% of %s", "B", "100% of B"},
        {"%d %s %", "C", "%d C %"},
        {"no placeholder", "D", "no placeholder"},
        {"%s", "%s%%", "%s%%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithText(c.format, c.argument), c.expected) << c.format;
}
