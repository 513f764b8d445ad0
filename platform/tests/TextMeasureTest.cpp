#include "platform/TextMeasure.h"

#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(FontTextMeasure, WidthsGrowWithTheTextInTheCodePage)
{
    testsupport::EnsureQtApplication();
    const platform::FontTextMeasure measure("Sans", 10);
    EXPECT_EQ(measure.Width(""), 0);
    const int one = measure.Width("W");
    EXPECT_GT(one, 0);
    EXPECT_GT(measure.Width("WWW"), 2 * one);
    // A byte of the code page is one character, not a broken sequence.
    EXPECT_EQ(measure.Width("\xE9\xE9"), 2 * measure.Width("\xE9"));
}

}  // namespace
