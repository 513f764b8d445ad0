/*
 * Checks that AttributeRecord and its 1212-byte wire form agree, using one sample record and one
 * shared set of golden bytes. Encoding the sample must give those bytes, decoding them and
 * encoding again must give them back, and short or null input must be refused.
 */
#include "protocol/AttributeRecord.h"
#include "testsupport/AttributeRecordGolden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The record of the shared golden bytes.
AttributeRecord SampleRecord()
{
    AttributeRecord r;
    // Four different bytes, so a wrong byte order shows in the encoded form.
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
    r.box[3] = 400;
    r.rotation = 900;
    for (int i = 0; i < AttributeRecord::kUntouchedSize; ++i)
        r.untouched[i] = static_cast<unsigned char>(0xA0 + i);
    r.layerId = -2;
    r.mirrored = -1;
    r.highlight = 7;
    r.visible = 1;
    r.valueType = 4;
    return r;
}

TEST(AttributeRecord, EncodesEveryFieldAtItsOffset)
{
    // The 0xCC background exposes bytes that Encode leaves unwritten, since the whole buffer is
    // compared.
    std::vector<unsigned char> out(1212, 0xCC);
    SampleRecord().Encode(out.data());
    EXPECT_EQ(out, testsupport::AttributeRecordGolden());
}

TEST(AttributeRecord, DecodesTheWireForm)
{
    const std::vector<unsigned char> bytes = testsupport::AttributeRecordGolden();
    AttributeRecord r;
    ASSERT_TRUE(r.Decode(bytes.data(), static_cast<int>(bytes.size())));
    std::vector<unsigned char> again(1212, 0);
    r.Encode(again.data());
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(r.y, -1);
    EXPECT_EQ(r.layerId, -2);
    EXPECT_STREQ(r.value, "10mm");
}

TEST(AttributeRecord, RefusesShortInputAndKeepsTheRecord)
{
    const std::vector<unsigned char> bytes = testsupport::AttributeRecordGolden();
    AttributeRecord r;
    // One byte short of the full 1212. The checks below expect the values of a newly made record,
    // so a partial decode would fail.
    EXPECT_FALSE(r.Decode(bytes.data(), 1211));
    EXPECT_FALSE(r.Decode(nullptr, 1212));
    EXPECT_EQ(r.serialNumber, 0);
    EXPECT_EQ(r.name[0], '\0');
}

}  // namespace
