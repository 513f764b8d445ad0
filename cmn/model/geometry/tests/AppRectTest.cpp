/*
 * Checks that a rectangle survives storage, can be turned into a rotated polygon, and is reported
 * both filled and as an outline. The storage tests write to a memory store and reopen it for
 * reading; a record has to be loaded with ReadRecord before the rectangle can read it.
 */
#include "cmn/model/geometry/AppRect.h"

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using testsupport::ReportCapture;

constexpr int kUnitMm = 2;
constexpr int kPerMm = 100000;

TEST(AppRect, RecordHoldsTopBottomLeftRight)
{
    MemoryStore store(64, 128);
    store.Open("", FileObj::kWrite);
    const AppRect rect(1, 2, 3, 4);
    ASSERT_TRUE(rect.Write(&store));
    ASSERT_TRUE(store.Close());
    // Type 3, a length of 16, then top, bottom, left and right as 4-byte numbers. That order
    // differs from the constructor's left, bottom, right, top, so 1, 2, 3, 4 is stored as 4, 2, 1,
    // 3.
    const std::vector<std::uint8_t> expected = {0x03, 0x10, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                                                0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xFF};
    const auto& block = store.blocks.at(0);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<long>(expected.size())),
              expected);

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    AppRect back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back, GenRect(1, 2, 3, 4));
    // The record has been used up, so reading again without loading another asserts.
    EXPECT_ASSERTS(1, EXPECT_FALSE(back.Read(&store)));
}

TEST(AppRect, ReadRefusesOtherAndShortRecords)
{
    MemoryStore store(64, 128);
    store.Open("", FileObj::kWrite);
    // The right size under the wrong type, so the type alone must cause the refusal. The next
    // record has the right type but only 12 of the 16 bytes.
    store.BeginRecord(VaskoObj::kRecordPoint);
    store.WriteLong(1);
    store.WriteLong(2);
    store.WriteLong(3);
    store.WriteLong(4);
    store.EndRecord();
    store.BeginRecord(VaskoObj::kRecordRect);
    store.WriteLong(1);
    store.WriteLong(2);
    store.WriteLong(3);
    store.EndRecord();
    store.Close();
    store.Open("", FileObj::kRead);
    AppRect rect(9, 9, 9, 9);
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    EXPECT_FALSE(rect.Read(&store));
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    EXPECT_FALSE(rect.Read(&store));
    // Three values of the short record could be read, but none may reach the rectangle.
    EXPECT_EQ(rect, GenRect(9, 9, 9, 9));
}

TEST(AppRect, ToRotatedPolygonTurnsTheCorners)
{
    const AppRect rect(0, 0, 10, 20);
    const GenPoint origin(0, 0);
    AppPoly out;
    ASSERT_TRUE(rect.ToRotatedPolygon(&origin, 900, &out));
    // A quarter turn counter-clockwise takes (x, y) to (-y, x), so (10, 20) becomes (-20, 10). The
    // corner order is kept.
    const std::vector<GenPoint> expected = {{0, 0}, {0, 10}, {-20, 10}, {-20, 0}};
    EXPECT_EQ(std::vector<GenPoint>(out.Vertices().begin(), out.Vertices().end()), expected);
    EXPECT_EQ(out.GetBox(), GenRect(-20, 0, 0, 10));
}

TEST_F(ReportCapture, RectangleReportsFilledAndOutlined)
{
    // Two by one millimetres, so that exchanged width and height would show.
    const AppRect rect(0, 0, 2 * kPerMm, kPerMm);
    ASSERT_TRUE(rect.WriteReport(&m_writer, kUnitMm, "R", false));
    ASSERT_TRUE(rect.WriteReport(&m_writer, kUnitMm, nullptr, true));
    const std::vector<ReportCapture::Entity> solids = Entities("SOLID");
    // The outlined call must add no filled entity.
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(solids[0].Text(8), "R");
    std::vector<double> corners;
    for (int code : {10, 20, 11, 21, 12, 22, 13, 23})
        corners.push_back(solids[0].Number(code));
    EXPECT_EQ(corners, (std::vector<double>{0, 0, 2, 0, 2, 1, 0, 1}));
    // The four sides of a rectangle that is not a square.
    std::vector<std::vector<double>> sides;
    for (const ReportCapture::Entity& line : Entities("LINE"))
        sides.push_back({line.Number(10), line.Number(20), line.Number(11), line.Number(21)});
    EXPECT_EQ(sides, (std::vector<std::vector<double>>{{0, 0, 2, 0}, {2, 0, 2, 1}, {2, 1, 0, 1}, {0, 1, 0, 0}}));
}

}  // namespace
