/*
 * Exercises the fixed-capacity stack: last in, first out, with pushes beyond the capacity and pops
 * from an empty stack reported and refused.
 */
#include "gen/tsmstack.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TSmStack, PushAndPopWithinCapacity)
{
    TSmStack<std::string> stack(2);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(stack.Push("a"));
    EXPECT_TRUE(stack.Push(std::string(40, 'b')));
    EXPECT_EQ(stack.Pop(), std::string(40, 'b'));
    EXPECT_EQ(stack.Pop(), "a");
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(TSmStack, OverflowAndUnderflowAreReportedAndRefused)
{
    TSmStack<int> stack(2);
    stack.Push(1);
    stack.Push(2);
    EXPECT_ASSERTS(1, EXPECT_FALSE(stack.Push(3)));
    // The refused push leaves both earlier items in place.
    EXPECT_EQ(stack.GetCount(), 2u);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    // An empty stack gives back a zero value along with the report.
    EXPECT_ASSERTS(1, EXPECT_EQ(stack.Pop(), 0));
    EXPECT_TRUE(stack.IsEmpty());

    TSmStack<int> none(0);
    // With no capacity, even the first push is refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(none.Push(1)));
}

}  // namespace
