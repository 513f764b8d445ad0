/*
 * Exercises the fixed-capacity queue: order, wrap-around, refusal when full or empty, copying and
 * resizing. Capacity is one less than the slot count, which the growth test relies on. Resizing
 * discards the contents, so a caller who wants to keep them copies them into a second queue and
 * back.
 */
#include "gen/tsmqueue.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Empties the queue while reading it, so a test can check the contents this way only once.
std::string Drain(TSmQueue<char>& queue)
{
    std::string values;
    while (queue.Count() > 0)
        values += queue.Get();
    return values;
}

TEST(TSmQueue, HoldsItsCapacityAndRefusesMore)
{
    TSmQueue<char> queue(3);
    EXPECT_TRUE(queue.Put('a'));
    EXPECT_TRUE(queue.Put('b'));
    EXPECT_TRUE(queue.Put('c'));
    EXPECT_ASSERTS(1, EXPECT_FALSE(queue.Put('d')));
    // The refused put lost nothing.
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(Drain(queue), "abc");
    // An empty queue reports the call and hands back a zero value.
    EXPECT_ASSERTS(1, EXPECT_EQ(queue.Get(), '\0'));
}

TEST(TSmQueue, WrapsAroundItsSlots)
{
    TSmQueue<char> queue(3);
    // From 'c' on, each put fills the queue and the oldest item is taken out again. Ten puts and
    // eight gets leave the last two letters.
    for (char c : std::string("abcdefghij")) {
        queue.Put(c);
        if (queue.Count() == 3)
            queue.Get();
    }
    EXPECT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(Drain(queue), "ij");
}

TEST(TSmQueue, AssignCopiesAndKeepsTheSource)
{
    TSmQueue<char> source(3);
    // Move the head past the end of the slots first.
    source.Put('x');
    source.Put('y');
    source.Get();
    source.Get();
    source.Enqueue('a');
    source.Enqueue('b');
    source.Enqueue('c');

    TSmQueue<char> copy(5);
    // Assign replaces the contents, so this item must not appear in the drained copy.
    copy.Put('z');
    copy.Assign(source);
    EXPECT_EQ(Drain(copy), "abc");
    EXPECT_EQ(source.Dequeue(), 'a');
    EXPECT_EQ(Drain(source), "bc");
}

TEST(TSmQueue, BadCapacitiesAreReported)
{
    EXPECT_ASSERTS(1, TSmQueue<int> none(0));
    EXPECT_ASSERTS(1, TSmQueue<int> huge(TSmQueue<int>::kMaxCapacity + 1));
    // The queue is needed after construction, so it is built outside the macro and its report is
    // collected separately on the next line.
    TSmQueue<int> none(0);
    (void)testsupport::TakeAsserts();
    EXPECT_ASSERTS(1, EXPECT_FALSE(none.Put(1)));
    EXPECT_EQ(none.Count(), 0u);
}

TEST(TSmQueue, GrowsThroughAnotherQueueKeepingTheOrder)
{
    TSmQueue<char> queue(3);
    queue.Put('x');
    queue.Get();
    for (char c : std::string("abc"))
        queue.Put(c);
    EXPECT_EQ(queue.GetSlotCount(), 4u);

    // Four slots hold three items, so this capacity is just enough for a full queue.
    TSmQueue<char> items(queue.GetSlotCount() - 1);
    items.Assign(queue);
    ASSERT_TRUE(queue.ResizeSlots(queue.GetSlotCount() * 2));
    EXPECT_EQ(queue.GetCount(), 0u);
    queue.Assign(items);
    EXPECT_EQ(queue.GetSlotCount(), 8u);
    // Eight slots hold seven items: the three copied back and these four.
    for (char c : std::string("defg"))
        EXPECT_TRUE(queue.Put(c));
    EXPECT_EQ(Drain(queue), "abcdefg");
    // A single slot would leave a capacity of 0, so the resize is refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(queue.ResizeSlots(1)));
}

}  // namespace
