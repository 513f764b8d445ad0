/*
 * Checks where each member sits in an item record, and how large it is, for the three client
 * layouts. One table holds the expected numbers, and the first test asks the offset, size and
 * total-size functions for each row in each layout. The second test looks at the raw bytes of a
 * newly made record. No state passes between the two.
 */
#include "protocol/ItemRecord.h"

#include <gtest/gtest.h>

namespace {

using zubprotocol::ClientLayout;
using zubprotocol::ItemMember;
using zubprotocol::ItemMemberOffset;
using zubprotocol::ItemMemberSize;

// Offset (size) of every member in the current, 15000 and 14000 layouts.
struct Row {
    // Printed as its integer value when a check fails, so a message names the row by number.
    ItemMember member;
    int current;
    int currentSize;
    int v15000;
    int v15000Size;
    int v14000;
    int v14000Size;
};

// The rows run in record order and the members lie end to end: each offset is the previous offset
// plus the previous size, starting at 4. Arc at 4 with 60 bytes puts Attribute at 64. A member
// that a layout lacks has size 0 and shares its offset with the next one, as LayerStackup and Line
// do at 5696 in the 15000 layout.
const Row kRows[] = {
    {ItemMember::Arc, 4, 60, 4, 56, 4, 56},
    {ItemMember::Attribute, 64, 1212, 60, 1212, 60, 1212},
    {ItemMember::Bus, 1276, 136, 1272, 136, 1272, 136},
    {ItemMember::ClassToClass, 1412, 208, 1408, 208, 1408, 208},
    {ItemMember::Component, 1620, 932, 1616, 932, 1616, 932},
    {ItemMember::Reserved, 2552, 228, 2548, 228, 2548, 228},
    {ItemMember::DesignInfo, 2780, 856, 2776, 856, 2776, 752},
    {ItemMember::Detail, 3636, 804, 3632, 804, 3528, 804},
    {ItemMember::Diagram, 4440, 556, 4436, 556, 4332, 552},
    {ItemMember::Field, 4996, 300, 4992, 300, 4884, 300},
    {ItemMember::Grid, 5296, 260, 5292, 260, 5184, 260},
    {ItemMember::Layer, 5556, 148, 5552, 144, 5444, 144},
    {ItemMember::LayerStackup, 5704, 400, 5696, 0, 5588, 0},
    {ItemMember::Line, 6104, 60, 5696, 56, 5588, 56},
    {ItemMember::MetaFile, 6164, 32, 5752, 32, 5644, 32},
    {ItemMember::Net, 6196, 116, 5784, 116, 5676, 116},
    {ItemMember::NetClass, 6312, 108, 5900, 108, 5792, 108},
    {ItemMember::Pad, 6420, 484, 6008, 480, 5900, 380},
    {ItemMember::PadShape, 6904, 44, 6488, 44, 6280, 40},
    {ItemMember::PadStyle, 6948, 136, 6532, 136, 6320, 136},
    {ItemMember::Pattern, 7084, 116, 6668, 116, 6456, 116},
    {ItemMember::Pin, 7200, 496, 6784, 496, 6572, 396},
    {ItemMember::Point, 7696, 320, 7280, 304, 6968, 300},
    {ItemMember::Poly, 8016, 40, 7584, 40, 7268, 40},
    {ItemMember::Port, 8056, 44, 7624, 44, 7308, 44},
    {ItemMember::Pour, 8100, 60, 7668, 56, 7352, 56},
    {ItemMember::PrintJob, 8160, 264, 7724, 264, 7408, 264},
    {ItemMember::Room, 8424, 164, 7988, 164, 7672, 164},
    {ItemMember::Symbol, 8588, 456, 8152, 456, 7836, 456},
    {ItemMember::Table, 9044, 312, 8608, 312, 8292, 312},
    {ItemMember::Text, 9356, 312, 8920, 312, 8604, 312},
    {ItemMember::TextStyle, 9668, 224, 9232, 224, 8916, 224},
    {ItemMember::Via, 9892, 52, 9456, 48, 9140, 48},
    {ItemMember::Wire, 9944, 44, 9504, 44, 9188, 44},
};

TEST(ItemRecord, MemberOffsetsAndSizesOfEveryLayout)
{
    for (const Row& r : kRows) {
        const int m = static_cast<int>(r.member);
        EXPECT_EQ(ItemMemberOffset(r.member, ClientLayout::Current), r.current) << "member " << m;
        EXPECT_EQ(ItemMemberSize(r.member, ClientLayout::Current), r.currentSize) << "member " << m;
        EXPECT_EQ(ItemMemberOffset(r.member, ClientLayout::V15000), r.v15000) << "member " << m;
        EXPECT_EQ(ItemMemberSize(r.member, ClientLayout::V15000), r.v15000Size) << "member " << m;
        EXPECT_EQ(ItemMemberOffset(r.member, ClientLayout::V14000), r.v14000) << "member " << m;
        EXPECT_EQ(ItemMemberSize(r.member, ClientLayout::V14000), r.v14000Size) << "member " << m;
    }
    // Each total is the end of Wire, the last member: 9944 + 44 = 9988, 9504 + 44 = 9548 and 9188
    // + 44 = 9232.
    EXPECT_EQ(zubprotocol::ItemRecordSize(ClientLayout::Current), 9988);
    EXPECT_EQ(zubprotocol::ItemRecordSize(ClientLayout::V15000), 9548);
    EXPECT_EQ(zubprotocol::ItemRecordSize(ClientLayout::V14000), 9232);
}

TEST(ItemRecord, AFreshRecordHoldsNoKindAndZeroMembers)
{
    const ItemRecord record;
    EXPECT_EQ(record.kind, -1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    int nonZero = 0;
    // The count starts at byte 4 because the first four bytes hold kind, whose -1 is not zero.
    // Going through raw bytes also covers padding and fields that have no check of their own.
    for (std::size_t i = 4; i < sizeof record; ++i)
        nonZero += bytes[i] != 0;
    EXPECT_EQ(nonZero, 0);
}

}  // namespace
