/*
 * Checks AttributeRecord's Encode and Decode against a 1212-byte image written out by hand.
 * SampleRecord and SampleBytes describe the same record, once as fields and once as bytes, so a
 * change to one needs the matching change in the other.
 */
#include "Zub32/protocol/AttributeRecord.h"
#include "testsupport/ByteLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using testsupport::Put;
using testsupport::PutText;

AttributeRecord SampleRecord()
{
    AttributeRecord r;
    r.serialNumber = 0x01020304;
    std::strcpy(r.name, "WIDTH");
    std::strcpy(r.value, "10mm");
    std::strcpy(r.formula, "a+b");
    std::strcpy(r.auxiliaryText, "x");
    r.nameLength = 5;
    r.valueLength = 4;
    r.formulaLength = 3;
    r.auxiliaryLength = 1;
    r.textStyleId = 2;
    r.justification = 5;
    r.x = 1000;
    r.y = -1;
    r.box[0] = 1;
    r.box[1] = 2;
    r.box[2] = 300;
    r.box[3] = 0x7FFFFFFF;
    r.rotation = 900;
    // Each byte differs from its neighbours, so a shifted or reordered copy shows up.
    for (int i = 0; i < AttributeRecord::kUntouchedSize; ++i)
        r.untouched[i] = static_cast<unsigned char>(0xA0 + i);
    r.layerId = -2;
    r.mirrored = -1;
    r.highlight = 7;
    r.visible = 1;
    r.valueType = 32515;
    return r;
}

// The sample record's wire form, laid out field by field from the record's table.
std::vector<unsigned char> SampleBytes()
{
    // Starts from zeros, so the bytes after each text are expected to be zero.
    std::vector<unsigned char> b(1212, 0);
    Put(b, 0, {0x04, 0x03, 0x02, 0x01});
    PutText(b, 4, "WIDTH");
    PutText(b, 104, "10mm");
    PutText(b, 360, "a+b");
    PutText(b, 872, "x");
    Put(b, 1128, {5, 0, 0, 0});
    Put(b, 1132, {4, 0, 0, 0});
    Put(b, 1136, {3, 0, 0, 0});
    Put(b, 1140, {1, 0, 0, 0});
    Put(b, 1144, {2, 0, 0, 0});
    Put(b, 1148, {5, 0, 0, 0});
    Put(b, 1152, {0xE8, 0x03, 0, 0});
    Put(b, 1156, {0xFF, 0xFF, 0xFF, 0xFF});
    Put(b, 1160, {1, 0, 0, 0, 2, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    Put(b, 1176, {0x84, 0x03, 0, 0});
    Put(b, 1180, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB});
    Put(b, 1192, {0xFE, 0xFF, 0xFF, 0xFF});
    Put(b, 1196, {0xFF, 0xFF, 0xFF, 0xFF});
    Put(b, 1200, {7, 0, 0, 0});
    Put(b, 1204, {1, 0, 0, 0});
    // 32515 is 0x7F03, low byte first.
    Put(b, 1208, {0x03, 0x7F, 0, 0});
    return b;
}

TEST(AttributeRecord, EncodesEveryFieldAtItsOffset)
{
    // The 0xCC fill occurs nowhere in the sample, so a byte that Encode leaves unwritten makes the
    // comparison fail.
    std::vector<unsigned char> out(1212, 0xCC);
    SampleRecord().Encode(out.data());
    EXPECT_EQ(out, SampleBytes());
}

TEST(AttributeRecord, DecodesTheWireForm)
{
    const std::vector<unsigned char> bytes = SampleBytes();
    AttributeRecord r;
    ASSERT_TRUE(r.Decode(bytes.data(), static_cast<int>(bytes.size())));
    // Encoding again compares the whole decoded record at once; the direct checks below catch a
    // mistake that Encode and Decode might share.
    std::vector<unsigned char> again(1212, 0);
    r.Encode(again.data());
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(r.y, -1);
    EXPECT_EQ(r.layerId, -2);
    EXPECT_STREQ(r.value, "10mm");
}

TEST(AttributeRecord, RefusesShortInputAndKeepsTheRecord)
{
    const std::vector<unsigned char> bytes = SampleBytes();
    AttributeRecord r;
    // One byte short of the full record.
    EXPECT_FALSE(r.Decode(bytes.data(), 1211));
    EXPECT_FALSE(r.Decode(nullptr, 1212));
    // The record was fresh, so these values show that the refused calls wrote nothing to the two
    // fields.
    EXPECT_EQ(r.serialNumber, 0);
    EXPECT_EQ(r.name[0], '\0');
}

}  // namespace
