/*
 * Pins down the behaviour of BitArray at its edges: partly used last words, size changes, wrapped
 * searches, copies and misuse. Most cases start from the Allocated helper, because constructing an
 * array only fixes its size and the storage comes from a separate Allocate call. Misuse is wrapped
 * in EXPECT_ASSERTS, which pairs the refused call with the expected number of assertion reports.
 */
#include "gen/BitArray.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

BitArray Allocated(int size)
{
    BitArray bits(size);
    EXPECT_TRUE(bits.Allocate());
    return bits;
}

TEST(BitArray, AllSetAcrossTwoWords)
{
    // With 37 bits the last word is only partly used, and its spare bits must not affect
    // AreAllSet; 64 bits end on a word boundary.
    BitArray bits = Allocated(37);
    bits.SetAll();
    EXPECT_TRUE(bits.AreAllSet());
    EXPECT_TRUE(bits.Get(36));
    EXPECT_TRUE(bits.Clear(36));
    EXPECT_FALSE(bits.AreAllSet());

    BitArray whole = Allocated(64);
    whole.SetAll();
    EXPECT_TRUE(whole.AreAllSet());
}

TEST(BitArray, SetSizeDropsAndClearsBits)
{
    BitArray bits = Allocated(37);
    bits.SetAll();
    bits.SetSize(35);
    EXPECT_EQ(bits.GetSize(), 35);
    EXPECT_TRUE(bits.AreAllSet());
    // Growing back must show bits 35 and 36 as clear, although they were set before the shrink.
    bits.SetSize(37);
    EXPECT_TRUE(bits.Get(34));
    EXPECT_FALSE(bits.Get(35));
    EXPECT_FALSE(bits.Get(36));

    // Shrinking from 70 to 40 drops a whole word as well as part of one, so bits 40 to 63 must all
    // return clear.
    BitArray wide = Allocated(70);
    wide.SetAll();
    wide.SetSize(40);
    wide.SetSize(64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(wide.Get(i), i < 40) << i;

    wide.GrowBy(-64);  // would leave no bits: nothing happens
    EXPECT_EQ(wide.GetSize(), 64);
    wide.GrowBy(6);
    EXPECT_EQ(wide.GetSize(), 70);
    EXPECT_FALSE(wide.Get(69));
}

TEST(BitArray, FindWithAndWithoutWrap)
{
    BitArray bits = Allocated(8);
    bits.Set(2);
    int index = -1;
    // Only bit 2 is set and the search starts at 5, so it is found only by wrapping round to the
    // front.
    EXPECT_TRUE(bits.Find(index, true, 5, true));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(bits.Find(index, true, 5, false));
    // A start equal to the size is accepted: it wraps to the front, or finds nothing without
    // wrapping.
    EXPECT_TRUE(bits.Find(index, true, 8, true));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(bits.Find(index, true, 8, false));
    EXPECT_TRUE(bits.Find(index, false, 2, false));
    EXPECT_EQ(index, 3);

    bits.SetAll();
    EXPECT_FALSE(bits.Find(index, false, 0, true));
}

TEST(BitArray, BadIndicesAreReportedAndChangeNothing)
{
    BitArray bits = Allocated(8);
    EXPECT_ASSERTS(1, EXPECT_FALSE(bits.Set(8)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(bits.Clear(-1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(bits.Get(8)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(bits.SetValue(9, true)));
    EXPECT_TRUE(bits.IsEmpty());

    // The index is valid here; what is missing is the storage, which must be reported as well.
    BitArray unallocated(8);
    EXPECT_ASSERTS(1, EXPECT_FALSE(unallocated.Set(0)));
    EXPECT_ASSERTS(1, unallocated.SetAll());
    int index = 0;
    EXPECT_ASSERTS(1, EXPECT_FALSE(unallocated.Find(index, false, 0, true)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(unallocated.AreAllSet()));
    EXPECT_ASSERTS(1, BitArray negative(-1));
}

TEST(BitArray, EmptyAfterClearingEveryBit)
{
    BitArray bits = Allocated(40);
    bits.SetAll();
    EXPECT_FALSE(bits.IsEmpty());
    for (int i = 0; i < 40; ++i)
        bits.Clear(i);
    EXPECT_TRUE(bits.IsEmpty());
}

TEST(BitArray, CopiesAndEquality)
{
    BitArray bits = Allocated(40);
    bits.Set(3);
    bits.Set(39);
    BitArray copy(bits);
    EXPECT_TRUE(copy == bits);
    EXPECT_TRUE(copy.Get(39));
    copy.Clear(3);
    EXPECT_TRUE(copy != bits);

    // One bit of difference in size is enough for CopyTo to refuse.
    BitArray other(41);
    EXPECT_ASSERTS(1, EXPECT_FALSE(bits.CopyTo(other)));
    EXPECT_TRUE(BitArray(0) == BitArray(0));
    EXPECT_FALSE(BitArray(1) == BitArray(2));
}

TEST(BitArray, ReallocationGivesClearedStorage)
{
    BitArray bits = Allocated(10);
    bits.SetAll();
    // A second Allocate is reported yet still succeeds, and the old bits are gone.
    EXPECT_ASSERTS(1, EXPECT_TRUE(bits.Allocate()));
    EXPECT_TRUE(bits.IsEmpty());

    bits.SetAll();
    // Unlike SetSize, Resize does not keep the existing bits.
    EXPECT_TRUE(bits.Resize(50));
    EXPECT_EQ(bits.GetSize(), 50);
    EXPECT_TRUE(bits.IsEmpty());
    // A refused Resize must leave the previous size in place.
    EXPECT_ASSERTS(1, EXPECT_FALSE(bits.Resize(0)));
    EXPECT_EQ(bits.GetSize(), 50);
}

}  // namespace
