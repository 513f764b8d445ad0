/*
 * Checks how a rectangle is stored as a binary record, read back, turned into a rotated polygon
 * and written to a report. The record tests write to an in-memory store, close it and open it
 * again for reading, while the report test writes through the ReportCapture fixture and inspects
 * the resulting lines.
 */
#include "cmn/model/AppRect.h"

#include "cmn/model/AppPoly.h"
#include "cmn/model/VaskoObj.h"
#include "cmn/model/tests/ReportCapture.h"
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
// Internal units per millimetre, so 2 * kPerMm is reported as 2.0000.
constexpr int kPerMm = 100000;

TEST(AppRect, RecordHoldsTopBottomLeftRight)
{
    MemoryStore store(64, 128);
    store.Open("", FileObj::kWrite);
    const AppRect rect(1, 2, 3, 4);
    ASSERT_TRUE(rect.Write(&store));
    ASSERT_TRUE(store.Close());
    // The constructor takes 1, 2, 3, 4 but the record stores 4, 2, 1, 3, each as four bytes with
    // the lowest first, after three leading bytes and before a closing 0xFF.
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
    // The one record has been used up, so a second Read without a new ReadRecord fails and raises
    // one assertion.
    EXPECT_ASSERTS(1, EXPECT_FALSE(back.Read(&store)));
}

TEST(AppRect, ReadRefusesOtherAndShortRecords)
{
    MemoryStore store(64, 128);
    store.Open("", FileObj::kWrite);
    // Four longs would be enough for a rectangle, so it is the record kind that makes Read refuse
    // this one.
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
    EXPECT_EQ(rect, GenRect(9, 9, 9, 9));
}

TEST(AppRect, ToRotatedPolygonTurnsTheCorners)
{
    const AppRect rect(0, 0, 10, 20);
    const GenPoint origin(0, 0);
    AppPoly out;
    ASSERT_TRUE(rect.ToRotatedPolygon(&origin, 900, &out));
    // The angle is in tenths of a degree, counterclockwise: 900 sends (x, y) to (-y, x), so the
    // corner (10, 20) becomes (-20, 10).
    const std::vector<GenPoint> expected = {{0, 0}, {0, 10}, {-20, 10}, {-20, 0}};
    EXPECT_EQ(std::vector<GenPoint>(out.Vertices().begin(), out.Vertices().end()), expected);
    EXPECT_EQ(out.GetBox(), GenRect(-20, 0, 0, 10));
}

TEST_F(ReportCapture, RectangleReportsFilledAndOutlined)
{
    const AppRect rect(0, 0, 2 * kPerMm, kPerMm);
    ASSERT_TRUE(rect.WriteReport(&m_writer, kUnitMm, "R", false));
    ASSERT_TRUE(rect.WriteReport(&m_writer, kUnitMm, nullptr, true));
    // The last argument selects the form: false writes one QUAD record, true writes four LINE
    // records.
    EXPECT_EQ(Lines(" QUAD "),
              std::vector<std::string>{"R QUAD 0.0000 0.0000 2.0000 0.0000 2.0000 1.0000 0.0000 1.0000"});
    // The four sides of a rectangle that is not a square.
    EXPECT_EQ(Lines(" LINE "), (std::vector<std::string>{
                                   "0 LINE CONTINUOUS 0.0000 0.0000 2.0000 0.0000",
                                   "0 LINE CONTINUOUS 2.0000 0.0000 2.0000 1.0000",
                                   "0 LINE CONTINUOUS 2.0000 1.0000 0.0000 1.0000",
                                   "0 LINE CONTINUOUS 0.0000 1.0000 0.0000 0.0000",
                               }));
}

}  // namespace
