/*
 * Checks how ZubTopicObj copies a design attribute into an AttributeRecord and back.
 * TopicAttribute plays the attribute and keeps whatever is set, and Sample gives each test a fresh
 * one with known texts, so a change can be read straight from its fields. The fill tests look at
 * the record or its encoded bytes, the apply tests at the attribute. Calls with bad arguments are
 * wrapped in EXPECT_ASSERTS with the number of assertions they must raise.
 */
#include "protocol/AttributeRecord.h"
#include "cmn/core/ExchangeAttribute.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/core/ZubTopicObj.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/AttributeRecordGolden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An attribute as the exchange topic sees one: a design object of the attribute kind
// with the exchange face. It takes every value it is given.
class TopicAttribute : public VaskoObj, public ExchangeAttribute {
public:
    // The kind has to be set: ZubTopicObj refuses an object of another kind even when it has the
    // exchange face, as the last test shows.
    TopicAttribute() { kind = kAttr; }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

    using VaskoObj::GetName;
    int GetName(char* buffer, int length) const override { return CopyOut(name, buffer, length); }
    int GetValue(char* buffer, int length) const override { return CopyOut(value, buffer, length); }
    const AString& GetFormula() const override { return formula; }
    const AString& GetAuxiliaryText() const override { return auxiliaryText; }
    TextPlacement GetTextPlacement() const override { return text; }
    std::int32_t GetValueType() const override { return valueType; }
    bool SetValue(const char* newValue) override
    {
        value = newValue;
        return true;
    }
    void SetFormula(const char* newText) override { formula = newText; }
    void SetAuxiliaryText(const char* newText) override { auxiliaryText = newText; }
    void SetValueType(std::int32_t type) override { valueType = type; }

    std::string name;
    std::string value;
    AString formula;
    AString auxiliaryText;
    TextPlacement text;
    std::int32_t valueType = 53;

private:
    // Copies what fits and returns the count without the terminator: "10mm" into 3 bytes gives
    // "10" and 2. The length must be at least 1, since the terminator takes one byte.
    static int CopyOut(const std::string& from, char* buffer, int length)
    {
        const int copied = std::min(static_cast<int>(from.size()), length - 1);
        std::memcpy(buffer, from.data(), static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
        return copied;
    }
};

// An attribute with known name, value, formula and second text; tests compare with these to see
// that a refused call left them alone.
struct Sample {
    Sample()
    {
        attr.text.styleId = -1;
        attr.name = "WIDTH";
        attr.value = "10mm";
        attr.formula = "a+b";
        attr.auxiliaryText = "x";
    }
    TopicAttribute attr;
};

TEST(ZubTopicObjAttribute, FilledRecordHasEveryFieldAtItsOffset)
{
    Sample s;
    TopicAttribute& a = s.attr;
    a.serialNumber = 0x01020304;
    a.text.styleId = 2;
    a.text.justification = 5;
    a.text.position = GenPoint(1000, -1);
    a.text.box = GenRect(1, 2, 300, 400);
    a.text.rotation = 900;
    a.text.layerId = -2;
    a.text.mirrored = 2;
    a.text.highlight = 7;
    a.text.visible = 1;
    a.valueType = 1;

    AttributeRecord record;
    // Distinct bytes counting up from 0xA0 make it visible in the encoded record if filling
    // overwrites or shifts this field.
    for (int i = 0; i < AttributeRecord::kUntouchedSize; ++i)
        record.untouched[i] = static_cast<unsigned char>(0xA0 + i);
    ZubTopicObj topic;
    EXPECT_EQ(topic.FillAttributeRecord(&a, &record), 0);
    // The buffer starts as 0xCC, so a byte that Encode skips differs from one it writes as zero.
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
    // Bit 0 wins over bit 1: 3 gives 1 just as 1 does, and only 2, with bit 1 alone, gives -1.
    const Case kCases[] = {{0, 0}, {1, 1}, {2, -1}, {3, 1}};
    for (const Case& c : kCases) {
        Sample s;
        s.attr.text.visible = c.bits;
        s.attr.text.mirrored = c.bits;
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
    // Without a zero in the field beforehand, the terminator found below must come from
    // FillAttributeRecord.
    std::memset(record.formula, 'z', sizeof record.formula);
    ZubTopicObj topic;
    topic.FillAttributeRecord(&s.attr, &record);
    // The formula field has 512 bytes, so 511 of the 600 characters stay and the last byte holds
    // the terminator. The recorded length is that of the cut text, not 600.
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
    // All 512 bytes are filled, so reading must stop at the end of the field; the attribute then
    // gets exactly 512 characters.
    std::memset(record.formula, 'q', sizeof record.formula);  // unterminated from a peer
    std::strcpy(record.auxiliaryText, "note");
    // Record and attribute number their types differently: 4 in the record arrives as 1.
    record.valueType = 4;
    record.x = 777;
    EXPECT_TRUE(ZubTopicObj::ApplyAttributeRecord(&s.attr, &record));
    EXPECT_EQ(s.attr.value, "25mil");
    EXPECT_EQ(std::string(s.attr.formula.GetString()), std::string(512, 'q'));
    EXPECT_STREQ(s.attr.auxiliaryText.GetString(), "note");
    EXPECT_EQ(s.attr.valueType, 1);
    // The position is not taken over from a record, so x stays 0 in spite of the 777.
    EXPECT_EQ(s.attr.text.position.x, 0);
}

TEST(ZubTopicObjAttribute, MissingArgumentsAreReportedAndChangeNothing)
{
    Sample s;
    AttributeRecord record;
    // Differs from the sample's "a+b", so a refused call that still wrote the formula would show
    // in the last check.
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
    // A length is a positive number followed directly by mm, mil in either case, or nothing. A
    // blank before the number or the unit, a missing number and another unit are refused.
    const Case kCases[] = {{"10mm", true},  {"10MIL", true},  {"12", true},     {"0.5mm", true},
                           {"10 mm", false}, {"0", false},    {"-5mm", false},  {"10inch", false},
                           {"", false},      {"mm", false},   {" 10", false}};
    for (const Case& c : kCases) {
        Sample s;
        AttributeRecord record;
        std::strcpy(record.value, c.value);
        EXPECT_EQ(ZubTopicObj::ApplyAttributeLengthValue(&s.attr, &record), c.taken) << c.value;
        // A refused text leaves the sample's own "10mm" in place.
        EXPECT_EQ(s.attr.value, c.taken ? c.value : "10mm") << c.value;
    }
}

TEST(ZubTopicObjAttribute, AnObjectOfAnotherKindIsNoAttribute)
{
    Sample s;
    // The object is still a TopicAttribute in C++ terms; only its kind changes, and that alone
    // must make both directions fail.
    s.attr.kind = VaskoObj::kVaskoText;
    AttributeRecord record;
    std::strcpy(record.value, "25mil");
    EXPECT_ASSERTS(1, EXPECT_EQ(ZubTopicObj().FillAttributeRecord(&s.attr, &record), -1));
    EXPECT_ASSERTS(1, EXPECT_FALSE(ZubTopicObj::ApplyAttributeRecord(&s.attr, &record)));
    EXPECT_EQ(s.attr.value, "10mm");
}

}  // namespace
