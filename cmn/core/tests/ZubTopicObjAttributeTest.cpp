#include "Zub32/protocol/AttributeRecord.h"
#include "cmn/core/ZubTopicObj.h"
#include "cmn/model/objects/Attr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/AttributeRecordGolden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An attribute without a text style, so that setting its texts needs no design.
struct Sample {
    Sample()
    {
        attr.styleId = -1;
        attr.SetName("WIDTH");
        attr.SetValue("10mm");
        attr.formula = "a+b";
        attr.auxiliaryText = "x";
    }
    Attr attr;
};

TEST(ZubTopicObjAttribute, FilledRecordHasEveryFieldAtItsOffset)
{
    Sample s;
    Attr& a = s.attr;
    a.serialNumber = 0x01020304;
    a.styleId = 2;
    a.justification = 5;
    a.position = GenPoint(1000, -1);
    a.box = GenRect(1, 2, 300, 400);
    a.rotation = 900;
    a.layerId = -2;
    a.SetMirrorState(2);
    a.highlight = 7;
    a.SetVisibilityBits(1);
    a.valueType = 1;

    AttributeRecord record;
    for (int i = 0; i < AttributeRecord::kUntouchedSize; ++i)
        record.untouched[i] = static_cast<unsigned char>(0xA0 + i);
    ZubTopicObj topic;
    EXPECT_EQ(topic.FillAttributeRecord(&a, &record), 0);
    std::vector<unsigned char> out(1212, 0xCC);
    record.Encode(out.data());

    EXPECT_EQ(out, testsupport::AttributeRecordGolden());
}

TEST(ZubTopicObjAttribute, FlagsBecomeTriStates)
{
    struct Case {
        int bits;
        int expected;
    };
    const Case kCases[] = {{0, 0}, {1, 1}, {2, -1}, {3, 1}};
    for (const Case& c : kCases) {
        Sample s;
        s.attr.SetVisibilityBits(c.bits);
        s.attr.SetMirrorState(c.bits);
        AttributeRecord record;
        ZubTopicObj topic;
        topic.FillAttributeRecord(&s.attr, &record);
        EXPECT_EQ(record.visible, c.expected) << c.bits;
        EXPECT_EQ(record.mirrored, c.expected) << c.bits;
    }
}

// A formula or second text too long for its field keeps a terminator and a length
// the field can hold, so a reader never runs past the field.
TEST(ZubTopicObjAttribute, LongTextsAreCutWithTheirTerminator)
{
    Sample s;
    s.attr.formula = std::string(600, 'f').c_str();
    s.attr.auxiliaryText = std::string(256, 'g').c_str();
    AttributeRecord record;
    std::memset(record.formula, 'z', sizeof record.formula);
    ZubTopicObj topic;
    topic.FillAttributeRecord(&s.attr, &record);
    EXPECT_EQ(std::string(record.formula), std::string(511, 'f'));
    EXPECT_EQ(record.formulaLength, 511);
    EXPECT_EQ(std::string(record.auxiliaryText), std::string(255, 'g'));
    EXPECT_EQ(record.auxiliaryLength, 255);
}

TEST(ZubTopicObjAttribute, ApplyRecordSetsValueTextsAndType)
{
    Sample s;
    AttributeRecord record;
    std::strcpy(record.value, "25mil");
    std::memset(record.formula, 'q', sizeof record.formula);  // unterminated from a peer
    std::strcpy(record.auxiliaryText, "note");
    record.valueType = 4;
    record.x = 777;
    EXPECT_TRUE(ZubTopicObj::ApplyAttributeRecord(&s.attr, &record));
    AString value;
    EXPECT_STREQ(s.attr.GetValueString(&value)->GetString(), "25mil");
    EXPECT_EQ(std::string(s.attr.formula.GetString()), std::string(512, 'q'));
    EXPECT_STREQ(s.attr.auxiliaryText.GetString(), "note");
    EXPECT_EQ(s.attr.valueType, 1);
    EXPECT_EQ(s.attr.position.x, 0);
}

TEST(ZubTopicObjAttribute, MissingArgumentsAreReportedAndChangeNothing)
{
    Sample s;
    AttributeRecord record;
    std::strcpy(record.formula, "new");
    record.valueType = 4;
    EXPECT_ASSERTS(1, EXPECT_FALSE(ZubTopicObj::ApplyAttributeRecord(nullptr, &record)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(ZubTopicObj::ApplyAttributeRecord(&s.attr, nullptr)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(ZubTopicObj::ApplyAttributeLengthValue(&s.attr, nullptr)));
    EXPECT_ASSERTS(1, EXPECT_EQ(ZubTopicObj().FillAttributeRecord(&s.attr, nullptr), -1));
    EXPECT_STREQ(s.attr.formula.GetString(), "a+b");
}

TEST(ZubTopicObjAttribute, LengthValueOnlyForPositiveLengths)
{
    struct Case {
        const char* value;
        bool taken;
    };
    const Case kCases[] = {{"10mm", true},  {"10MIL", true},  {"12", true},     {"0.5mm", true},
                           {"10 mm", false}, {"0", false},    {"-5mm", false},  {"10inch", false},
                           {"", false},      {"mm", false},   {" 10", false}};
    for (const Case& c : kCases) {
        Sample s;
        AttributeRecord record;
        std::strcpy(record.value, c.value);
        EXPECT_EQ(ZubTopicObj::ApplyAttributeLengthValue(&s.attr, &record), c.taken) << c.value;
        AString value;
        EXPECT_STREQ(s.attr.GetValueString(&value)->GetString(), c.taken ? c.value : "10mm") << c.value;
    }
}

}  // namespace
