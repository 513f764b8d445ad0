/*
 * Checks the value classes for conversion, setting, assignment, ordering and pattern matching. A
 * getter that cannot convert throws the type of its own object, a setter or AssignFrom answers
 * false instead, and a comparison whose conversion fails is false. The fixture fixes the time zone
 * and installs a configuration manager before each test, because dates and lengths are checked
 * against exact texts and numbers.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/PropertyValue.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace {

// Local time pinned to UTC, a configuration manager with the display unit mil.
class PropertyValueTest : public testing::Test {
protected:
    PropertyValueTest() : m_tz(std::make_unique<testsupport::EnvOverride>("TZ", "UTC"))
    {
        // The C library reads TZ again on tzset, so the call has to follow the override here and
        // its removal in the destructor.
        tzset();
        m_config.InitTables();
        m_config.integers[ConfigMgr::kMetricDecimals] = 3;
        SetConfigMgr(&m_config);
    }
    ~PropertyValueTest() override
    {
        // Unregistered while m_config is still alive, so that the global pointer never refers to a
        // destroyed manager.
        SetConfigMgr(nullptr);
        m_tz.reset();
        tzset();
    }

    // Held by pointer so that the destructor can end the override before it calls tzset; a plain
    // member would live until after the destructor body.
    std::unique_ptr<testsupport::EnvOverride> m_tz;
    ConfigMgr m_config;
};

// 2003-01-02 00:00:00 UTC and the same day at 14:30 and at 08:00.
constexpr std::int32_t kMidnight = 1041465600;
// 52200 seconds after midnight, which gives 1041517800.
constexpr std::int32_t kAfternoon = kMidnight + 14 * 3600 + 30 * 60;
constexpr std::int32_t kMorning = kMidnight + 8 * 3600;

// Runs the call and returns the type it threw, or kPropertyValueNone if it returned normally. An
// exception of another type is not caught here and fails the test.
template <typename Call>
PropertyValueType Thrown(Call call)
{
    try {
        call();
    } catch (PropertyValueType type) {
        return type;
    }
    return kPropertyValueNone;
}

TEST_F(PropertyValueTest, GettersConvertOrThrowTheirType)
{
    const PropertyValueInt integer(7);
    const PropertyValueBool boolean(true);
    const PropertyValueString text("42abc");
    const PropertyValueAppUnit length(25400);
    const PropertyValueDateTime time(kAfternoon);
    const PropertyValueCompType type(3);

    EXPECT_EQ(integer.GetString(), "7");
    // GetCompType on an integer keeps a number it knows, such as 4, and turns others, such as 7,
    // into 0.
    EXPECT_EQ(integer.GetCompType(), 0);
    EXPECT_EQ(PropertyValueInt(4).GetCompType(), 4);
    EXPECT_EQ(boolean.GetInt(), 1);
    EXPECT_EQ(boolean.GetString(), "True");
    // Leading digits are enough for a number, so 42abc reads as 42. Text that is no date gives 0
    // and does not throw.
    EXPECT_EQ(text.GetInt(), 42);
    EXPECT_DOUBLE_EQ(PropertyValueString("2.5x").GetDouble(), 2.5);
    EXPECT_TRUE(PropertyValueString("YES").GetBool());
    EXPECT_FALSE(PropertyValueString("2").GetBool());
    EXPECT_EQ(text.GetDateTime(), 0);
    EXPECT_EQ(PropertyValueString("1/2/2003").GetDateTime(), kMidnight);
    // One mil is 2540 units, so 25400 units print as 10.0.
    EXPECT_EQ(length.GetString(), "10.0");
    EXPECT_EQ(time.GetString(), "01/02/2003 14:30:00");
    EXPECT_EQ(time.GetInt(), kAfternoon);
    EXPECT_EQ(type.GetString(), "Module");
    EXPECT_EQ(PropertyValueString("3").GetCompType(), 3);
    EXPECT_EQ(PropertyValueString("module").GetCompType(), 3);
    EXPECT_EQ(PropertyValueString("Other").GetCompType(), 0);

    EXPECT_EQ(Thrown([&] { (void)boolean.GetDateTime(); }), kPropertyValueBool);
    EXPECT_EQ(Thrown([&] { (void)time.GetBool(); }), kPropertyValueDateTime);
    EXPECT_EQ(Thrown([&] { (void)type.GetDouble(); }), kPropertyValueCompType);
    EXPECT_EQ(Thrown([&] { (void)length.GetCompType(); }), kPropertyValueAppUnit);
}

TEST_F(PropertyValueTest, SettersAnswerWhetherTheyTookTheValue)
{
    PropertyValueBool boolean;
    EXPECT_TRUE(boolean.SetFromString("yes"));
    EXPECT_TRUE(boolean.GetBool());
    EXPECT_FALSE(boolean.SetFromString("2"));
    EXPECT_TRUE(boolean.GetBool());
    EXPECT_FALSE(boolean.SetDateTime(1));

    PropertyValueCompType type;
    EXPECT_TRUE(type.SetInt(7));
    // SetInt keeps 7 although it has no name, so the text is empty while GetCompType still returns
    // 7.
    EXPECT_EQ(type.GetString(), "");
    EXPECT_EQ(type.GetCompType(), 7);
    // Digits are refused here, whereas GetCompType of a PropertyValueString takes either a number
    // or a name.
    EXPECT_FALSE(type.SetFromString("3"));
    EXPECT_TRUE(type.SetFromString("sheet connector"));
    EXPECT_EQ(type.GetCompType(), 2);

    PropertyValueString text;
    EXPECT_TRUE(text.SetDouble(1.5));
    EXPECT_EQ(text.GetString(), "1.500000");
    EXPECT_FALSE(PropertyValueInt().SetDouble(1.0));

    PropertyValueAppUnit length(5);
    EXPECT_TRUE(length.SetFromString("2"));
    EXPECT_EQ(length.GetInt(), 5080);
    // The blank before the unit makes the text invalid, and a refused length also loses its old
    // value: 5080 becomes 0. The boolean above and the time below keep theirs.
    EXPECT_FALSE(length.SetFromString("10 mil"));
    EXPECT_EQ(length.GetInt(), 0);

    PropertyValueDateTime time(1);
    EXPECT_FALSE(time.SetFromString("never"));
    EXPECT_EQ(time.GetDateTime(), 1);

    std::unique_ptr<PropertyValue> created(CreatePropertyValue(kPropertyValueCompType));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetType(), kPropertyValueCompType);
    EXPECT_ASSERTS(1, EXPECT_EQ(CreatePropertyValue(18004), nullptr));
}

TEST_F(PropertyValueTest, AssignmentTakesTheOtherThroughOneGetter)
{
    PropertyValueAppUnit length;
    EXPECT_TRUE(length.AssignFrom(PropertyValueString("10mil")));
    EXPECT_EQ(length.GetInt(), 25400);
    EXPECT_FALSE(length.AssignFrom(PropertyValueString("ten")));
    EXPECT_EQ(length.GetInt(), 0);
    // An integer is taken as raw units, so 99 stays 99, while the text 10mil is converted to
    // 25400.
    EXPECT_TRUE(length.AssignFrom(PropertyValueInt(99)));
    EXPECT_EQ(length.GetInt(), 99);
    EXPECT_FALSE(length.AssignFrom(PropertyValueBool(true)));

    PropertyValueString text;
    EXPECT_TRUE(text.AssignFrom(PropertyValueCompType(1)));
    EXPECT_EQ(text.GetString(), "Power");
    PropertyValueDateTime time;
    EXPECT_FALSE(time.AssignFrom(PropertyValueCompType(1)));
    EXPECT_TRUE(time.AssignFrom(PropertyValueString("1/2/2003")));
    EXPECT_EQ(time.GetDateTime(), kMidnight);
}

TEST_F(PropertyValueTest, ComparisonsUseTheLeftClassGetter)
{
    const PropertyValueString net10("net10"), net9("Net9"), upper("NET10");
    // Runs of digits compare as numbers, so 10 is above 9. A plain character comparison would put
    // net10 first, because 1 sorts before 9.
    EXPECT_TRUE(net10 > net9);
    EXPECT_TRUE(net10 == upper);
    EXPECT_FALSE(net10 != upper);
    // The left side is an integer, so the boolean is read through GetInt and 7 is compared with 1.
    EXPECT_TRUE(PropertyValueInt(7) > PropertyValueBool(true));
    EXPECT_TRUE(PropertyValueInt(kAfternoon) == PropertyValueDateTime(kAfternoon));

    const PropertyValueDateTime time(kAfternoon);
    const PropertyValueBool boolean(true);
    // A boolean throws when asked for a time, and that failure makes all six operators false. So
    // for such a pair != is not the negation of ==.
    EXPECT_FALSE(time == boolean);
    EXPECT_FALSE(time != boolean);
    EXPECT_FALSE(time < boolean);
    EXPECT_FALSE(time > boolean);
    EXPECT_FALSE(time <= boolean);
    EXPECT_FALSE(time >= boolean);

    EXPECT_TRUE(PropertyValueCompType(7) > PropertyValueInt(4));
    EXPECT_TRUE(PropertyValueCompType(7) == PropertyValueCompType(7));
    EXPECT_TRUE(PropertyValueAppUnit(100) < PropertyValueInt(101));
}

TEST_F(PropertyValueTest, DateWithoutTimeMatchesTheWholeDay)
{
    const PropertyValueDateTime afternoon(kAfternoon);
    // A pattern at exactly midnight stands for its whole day, so 14:30 matches it. The 08:00
    // pattern carries a time and does not match 14:30 on the same day.
    EXPECT_TRUE(afternoon.Match(PropertyValueDateTime(kMidnight)));
    EXPECT_FALSE(afternoon.Match(PropertyValueDateTime(kMorning)));
    EXPECT_TRUE(afternoon.NotMatch(PropertyValueDateTime(kMidnight + 86400)));
    // The wildcards stand in the argument, and a number is matched by its text: 120 fits 1?0.
    EXPECT_TRUE(PropertyValueString("U12").Match(PropertyValueString("u*")));
    EXPECT_TRUE(PropertyValueInt(120).Match(PropertyValueString("1?0")));
    EXPECT_FALSE(PropertyValueBool(true).Match(PropertyValueDateTime(0)));
}

}  // namespace
