/*
 * Exercises the matrix's cell layout, its zeroed start and its reports. Allocate has to succeed
 * once before cells are used, and a second call is refused without touching the contents.
 */
#include "gen/tsmmatrx.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Binding {
    std::int32_t kind;
    std::uint8_t index;
};

TEST(TSmMatrix, CellsAreRowAfterRowAndStartZero)
{
    TSmMatrix<Binding> keys(255, 4, 1);
    ASSERT_TRUE(keys.Allocate());
    EXPECT_EQ(keys.At(0, 0).kind, 0);
    EXPECT_EQ(keys.At(254, 3).index, 0);
    keys.At(254, 3) = Binding{7, 9};
    keys.At(1, 0).kind = 5;
    // Rows of 4 cells lie one after another, so the offset is 254 * 4 + 3 = 1019.
    EXPECT_EQ(&keys.At(254, 3) - &keys.At(0, 0), 1019);
    EXPECT_EQ(&keys.At(1, 0) - &keys.At(0, 0), 4);
    EXPECT_EQ(keys.At(254, 3).kind, 7);
    EXPECT_EQ(keys.At(1, 0).kind, 5);

    TSmMatrix<int> deep(2, 3, 2);
    ASSERT_TRUE(deep.Allocate());
    // The third dimension multiplies the offset: (1 * 3 + 2) * 2 = 10.
    EXPECT_EQ(&deep.At(1, 2) - &deep.At(0, 0), 10);
}

TEST(TSmMatrix, BadIndicesAndReallocationAreReported)
{
    TSmMatrix<int> matrix(2, 2, 1);
    EXPECT_ASSERTS(1, matrix.At(0, 0) = 3);  // not allocated yet
    ASSERT_TRUE(matrix.Allocate());
    matrix.At(1, 1) = 4;
    EXPECT_ASSERTS(1, EXPECT_FALSE(matrix.Allocate()));
    EXPECT_EQ(matrix.At(1, 1), 4);
    EXPECT_ASSERTS(1, matrix.At(2, 0) = 9);
    EXPECT_ASSERTS(1, matrix.At(0, 2) = 9);
    // The refused writes of 3 and 9 must not have reached a real cell.
    EXPECT_EQ(matrix.At(0, 0), 0);
    EXPECT_EQ(matrix.At(1, 0), 0);
    EXPECT_EQ(matrix.At(0, 1), 0);
}

}  // namespace
