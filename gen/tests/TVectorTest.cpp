/*
 * Exercises the vector's Resize, which is how elements are created, moved and destroyed here.
 * Strings, nested vectors and an element type with a throwing constructor show that elements are
 * moved as objects, that new ones start fresh and that a failed resize changes nothing. The limit
 * on the element count is checked per element size.
 */
#include "gen/tvector.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Strings long enough to live on the heap and short enough to live inside the string
// object: a byte-wise move corrupts the second kind.
const std::string kLong(40, 'L');
const char* const kShort = "s";

TEST(TVector, ResizeKeepsMovesAndDestroysStrings)
{
    TVector<std::string> strings;
    EXPECT_TRUE(strings.Resize(0));
    EXPECT_EQ(strings.GetCount(), 0u);
    // An empty vector must still give a valid, empty range for loops.
    EXPECT_EQ(strings.begin(), strings.end());

    ASSERT_TRUE(strings.Resize(3));
    strings[0] = kShort;
    strings[1] = kLong;
    strings[2] = "third";
    ASSERT_TRUE(strings.Resize(5));
    EXPECT_EQ(strings[0], kShort);
    EXPECT_EQ(strings[1], kLong);
    EXPECT_EQ(strings[2], "third");
    EXPECT_EQ(strings[3], "");
    EXPECT_EQ(strings[4], "");
    // Shrinking destroys the elements past the new end and leaves the ones before it untouched.
    ASSERT_TRUE(strings.Resize(2));
    EXPECT_EQ(strings.GetCount(), 2u);
    EXPECT_EQ(strings[1], kLong);

    // Growing again shows fresh elements, never the destroyed ones.
    ASSERT_TRUE(strings.Resize(3));
    EXPECT_EQ(strings[2], "");
    // Growing by one each time covers every size up to 199, whenever the storage moves. Element n
    // - 1 is labelled n, so index 150 holds "151".
    for (std::uint32_t n = 4; n < 200; ++n) {
        ASSERT_TRUE(strings.Resize(n));
        strings[n - 1] = std::to_string(n) + kLong;
    }
    EXPECT_EQ(strings[0], kShort);
    EXPECT_EQ(strings[150], "151" + kLong);
    EXPECT_TRUE(strings.Resize(0));
    EXPECT_EQ(strings.GetCount(), 0u);
}

TEST(TVector, PlainElementsStartAtZeroAndNestedVectorsMove)
{
    TVector<int*> pointers;
    ASSERT_TRUE(pointers.Resize(4));
    // New plain elements are zeroed, so pointers start out null.
    for (int* p : pointers)
        EXPECT_EQ(p, nullptr);

    TVector<TVector<std::string>> nested;
    ASSERT_TRUE(nested.Resize(1));
    ASSERT_TRUE(nested[0].Resize(2));
    nested[0][1] = kLong;
    // The larger table has to take over the inner vector together with its strings.
    ASSERT_TRUE(nested.Resize(50));
    EXPECT_EQ(nested[0][1], kLong);
    EXPECT_EQ(nested[49].GetCount(), 0u);

    TVector<std::string> moved(std::move(nested[0]));
    // After the move the source reports no elements, so the strings have a single owner.
    EXPECT_EQ(nested[0].GetCount(), 0u);
    EXPECT_EQ(moved[1], kLong);
}

TEST(TVector, CountsBeyondTheByteLimitAreReported)
{
    // Each limit times its element size gives 2147482624 bytes, 1024 below 2^31: 536870656 * 4
    // here, and 38347904 * 56 for the largest element below.
    EXPECT_EQ(TVector<std::int32_t>::kMaxCount, 536870656u);
    EXPECT_EQ(TVector<double>::kMaxCount, 268435328u);
    struct Sixteen {
        char bytes[16];
    };
    struct FiftySix {
        char bytes[56];
    };
    EXPECT_EQ(TVector<Sixteen>::kMaxCount, 134217664u);
    EXPECT_EQ(TVector<FiftySix>::kMaxCount, 38347904u);
}

// An element whose construction can be made to fail, counting the live ones.
struct Fragile {
    // Goes up in both constructors and down in the destructor, so a leaked or doubly destroyed
    // element shows as a wrong total.
    static inline int live = 0;
    static inline bool failNext = false;
    std::string text;

    Fragile()
    {
        // Throws before the count goes up, because no destructor runs for an object whose
        // constructor failed.
        if (failNext)
            throw std::runtime_error("construction failed");
        ++live;
    }
    // The moved-from object still exists until it is destroyed, so a move adds one to the count.
    Fragile(Fragile&& other) noexcept : text(std::move(other.text)) { ++live; }
    Fragile& operator=(Fragile&&) = default;
    ~Fragile() { --live; }
};

TEST(TVector, AFailedResizeLeavesTheContents)
{
    {
        // The inner scope ends the vector's life before the final check that no element is left.
        TVector<Fragile> items;
        ASSERT_TRUE(items.Resize(2));
        items[0].text = kLong;
        items[1].text = kShort;
        // Growing to 40 needs new elements, and the first default construction throws.
        Fragile::failNext = true;
        EXPECT_THROW(items.Resize(40), std::runtime_error);
        Fragile::failNext = false;
        ASSERT_EQ(items.GetCount(), 2u);
        EXPECT_EQ(items[0].text, kLong);
        EXPECT_EQ(items[1].text, kShort);
        // Exactly the two original elements remain, so the failed attempt left no extra objects
        // behind.
        EXPECT_EQ(Fragile::live, 2);
        ASSERT_TRUE(items.Resize(1));
        EXPECT_EQ(Fragile::live, 1);
    }
    EXPECT_EQ(Fragile::live, 0);
}

}  // namespace
