#include "RTL/Rt_Util.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(Rt_Util, TextEqualsFoldsAsciiLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Pad", "PAD", true},     {"Pad", "Pad ", false}, {"", "", true},
        {"\xC9t", "\xE9t", false}, {"\xC9t", "\xC9T", true}, {"a_b", "A_B", true},
        {"[", "{", false},          {"@", "`", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEquals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Rt_Util, ClearIOResultLeavesNoPendingCode)
{
    errno = ENOENT;
    ClearIOResult();
    EXPECT_EQ(errno, 0);
    ClearIOResult();
    EXPECT_EQ(errno, 0);
}
