#include "gen/FormatChecked.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FormatChecked, FormatsOnlyWhenTheConversionsMatchTheArguments)
{
    EXPECT_EQ(gen::FormatChecked("%s (%d).", "a.cpp", 12).value(), "a.cpp (12).");
    EXPECT_EQ(gen::FormatChecked("%lx %u%%", 255L, 3u).value(), "ff 3%");
    EXPECT_EQ(gen::FormatChecked("%7.3f", 1.5).value(), "  1.500");
    EXPECT_EQ(gen::FormatChecked("100%%").value(), "100%");
    // Each mismatch is reported and formats nothing.
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%s", 5)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%d", "five")));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%d %d", 5)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%d", 5, 6)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%ld", 5)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%f", 5)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%n", 5)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%*d", 5, 6)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%", 5)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked(nullptr)));
    // A field a data file could make gigabytes wide.
    EXPECT_EQ(gen::FormatChecked("%999d|%.999s", 1, "x").value().size(), 999u + 1 + 1);
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%1000d", 1)));
    // Lengths the C library reads in ways of its own.
    EXPECT_EQ(gen::FormatChecked("%hhd %hd", 300, 70000).value(), "44 4464");
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%hhhd=%s", 42, "name")));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%lld", 1L)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%.999999999f", 1.0)));
}

// Conversions that name their arguments read them in the order of their numbers.
TEST(FormatChecked, NumberedConversionsReadTheArgumentsTheyName)
{
    EXPECT_EQ(gen::FormatChecked("%2$s=%1$d (%2$s)", 7, "x").value(), "x=7 (x)");
    EXPECT_EQ(gen::FormatChecked("%1$s %2$.2f %3$5.1f %2$.2f", "w", 1.0, 2.0).value(), "w 1.00   2.0 1.00");
    EXPECT_EQ(gen::FormatChecked("%10d|%05d", 1, 2).value(), "         1|00002");
    // A gap, a mix with unnumbered conversions, one argument read as two kinds, a zero.
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%2$d", 1, 2)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%1$d %d", 1, 2)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%d %1$d", 1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%1$d %1$s", 1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%0$d", 1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(gen::FormatChecked("%1$d", 1, 2)));
}

TEST(FormatChecked, FormatsIntoABufferCutToFitAndAlwaysTerminated)
{
    struct Case {
        const char* format;
        int size;
        const char* text;
        bool whole;
        int asserts;
    };
    const Case cases[] = {
        {"%s=%d", 16, "width=12", true, 0},
        {"%s=%d", 6, "width", false, 0},   // cut: the text kept as far as it fits
        {"%s=%s", 16, "", false, 1},       // a conversion that does not take its argument
        {"%s=%d%n", 16, "", false, 1},     // a conversion that writes
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        bool whole = true;
        EXPECT_ASSERTS(c.asserts, whole = gen::FormatCheckedInto(buffer, c.size, c.format, "width", 12));
        EXPECT_EQ(whole, c.whole) << c.format << " into " << c.size;
        EXPECT_EQ(std::string(buffer), c.text) << c.format << " into " << c.size;
    }
}

}  // namespace
