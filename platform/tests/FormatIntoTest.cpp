#include "platform/FormatInto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// A text that fits is whole; one that does not is cut to the buffer, always terminated,
// and the answer says so.
TEST(FormatInto, CutsToTheBufferAndSaysWhetherTheTextFits)
{
    struct Case {
        int size;
        const char* expected;
        bool whole;
    };
    const Case kCases[] = {{16, "Error 5254: x", true}, {14, "Error 5254: x", true}, {13, "Error 5254: ", false},
                           {6, "Error", false},          {1, "", false}};
    for (const Case& c : kCases) {
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(platform::FormatInto(buffer, c.size, "Error %d: %s", 5254, "x"), c.whole) << c.size;
        EXPECT_EQ(std::string(buffer), c.expected) << c.size;
        if (c.size < 16) {
            EXPECT_EQ(buffer[c.size], '#') << "nothing is written past the buffer, size " << c.size;
        }
    }
}

TEST(FormatInto, NoBufferIsRefused)
{
    char buffer[4] = "abc";
    EXPECT_FALSE(platform::FormatInto(nullptr, 4, "%d", 1));
    EXPECT_FALSE(platform::FormatInto(buffer, 0, "%d", 1));
    EXPECT_EQ(std::string(buffer), "abc");
}

}  // namespace
