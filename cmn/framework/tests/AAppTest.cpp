/*
 * Checks that the pointer a lookup gives for a registered frame window class stays valid, with its
 * contents unchanged, after a hundred further registrations.
 */
#include "cmn/framework/AApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameWindowClass, AFoundClassOutlivesLaterRegistrations)
{
    ASSERT_TRUE(RegisterFrameWindowClass("TIRVO First Frame"));
    const FrameWindowClass* first = FindFrameWindowClass("TIRVO First Frame");
    ASSERT_NE(first, nullptr);

    // Enough additions to make a contiguous array move its elements, which would leave `first`
    // dangling.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(RegisterFrameWindowClass(("TIRVO Frame " + std::to_string(i)).c_str()));

    // Still the same registration, readable where it was found.
    EXPECT_EQ(first->name, "TIRVO First Frame");
    EXPECT_EQ(first->style, 11u);
    EXPECT_EQ(first->iconId, 128);
    EXPECT_EQ(FindFrameWindowClass("TIRVO First Frame"), first);
    const FrameWindowClass* last = FindFrameWindowClass("TIRVO Frame 99");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name, "TIRVO Frame 99");
    // The loop ends at 99, so this name was never registered.
    EXPECT_EQ(FindFrameWindowClass("TIRVO Frame 100"), nullptr);
}

}  // namespace
