#include "gen/Dbcs.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(Dbcs, KanjiIndex)
{
    struct Case {
        std::uint16_t code;
        std::uint16_t index;
    };
    const Case kCases[] = {
        {0x8140, 256},     // row 0x21, cell 0x21: the first double-byte glyph
        {0x889F, 1696},    // row 0x30, cell 0x21
        {0x8180, 256 + 63},  // a trail byte above 0x7F skips the gap at 0x7F
        {0xE040, 256 + 0x3E * 96},  // the second lead range continues the rows
        {0xF040, 0xFFFF},
        {0x817F, 0xFFFF},
        {0x813E, 0xFFFF},
        {0x81FD, 0xFFFF},
        {0x0041, 0xFFFF},  // no lead byte: no double-byte glyph
        {0xA040, 0xFFFF},  // half-width katakana are no lead bytes either
        {0xDFFC, 0xFFFF},
        {0x8040, 0xFFFF},
        {0x9FFC, 256 + 0x3D * 96 + 0x5D},  // the last cell of the first lead range
        {0xEFFC, 256 + 0x5D * 96 + 0x5D},  // the last cell below the rejected 0xF0
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DbcsToKanjiIndex(c.code), c.index) << std::hex << c.code;
}

TEST(Dbcs, FindsCharactersOutsideTrailBytes)
{
    const char* text = "\x95\\a\\";
    EXPECT_EQ(DbcsStrChr(text, '\\'), text + 3);
    EXPECT_EQ(DbcsStrChr(text, 0x95), text);  // a lead byte itself may be searched for
    EXPECT_EQ(DbcsStrChr(text, 'z'), nullptr);
    EXPECT_EQ(DbcsStrChr("\x81", 'a'), nullptr);  // a lead byte at the end stops the walk
    EXPECT_ASSERTS(1, EXPECT_EQ(DbcsStrChr(nullptr, 'a'), nullptr));

    EXPECT_TRUE(DbcsHasDoubleByte("ab\xE0\x40"));
    EXPECT_FALSE(DbcsHasDoubleByte("ab\xA0\xDF"));
    EXPECT_FALSE(DbcsHasDoubleByte(nullptr));
}

}  // namespace
