/*
 * Tests the conversion of lengths between integer application units and text, points and other
 * units, where 2540 units make a mil and 100000 a millimetre. The functions take no configuration
 * argument, so the fixture installs its own manager globally, and tests change its display unit or
 * decimals between calls. Tables cover formatting, parsing, unit names and exchange codes. Refused
 * input is checked for what it leaves in the output as well as for the result.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "gen/GenPoint.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A configuration manager with the table defaults: display unit mil, 3 metric decimals.
class UnitsTest : public testing::Test {
protected:
    UnitsTest()
    {
        m_config.InitTables();
        // Set after InitTables, so that the tables cannot replace it.
        m_config.integers[ConfigMgr::kMetricDecimals] = 3;
        SetConfigMgr(&m_config);
    }
    // The global pointer is cleared while m_config still exists, since members are destroyed only
    // after this body has run.
    ~UnitsTest() override { SetConfigMgr(nullptr); }

    ConfigMgr m_config;
};

// Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
// function that returns a string.
std::string Format(double value, int unit, bool suffix, int precision = 0, bool usePrecision = false)
{
    char buffer[64] = "";
    EXPECT_TRUE(FormatUnitValue(value, buffer, sizeof buffer, unit, suffix, precision, usePrecision));
    return buffer;
}

TEST_F(UnitsTest, FormatLengthInEachUnit)
{
    struct Case {
        double value;
        int unit;
        bool suffix;
        int precision;
        bool usePrecision;
        const char* expected;
    };
    // Without usePrecision the unit sets the decimals: one for mil, four for inch and cm, and the
    // configured three for mm, so 0.0254 mm shows as "0.025". An explicit precision of 0 still
    // keeps the point, as in "100.".
    const Case cases[] = {
        {2540, kUnitMil, false, 0, false, "1.0"},      {2540, kUnitMil, true, 0, false, "1.0mil"},
        {2540, kUnitInch, false, 0, false, "0.0010"},  {2540, kUnitMm, false, 0, false, "0.025"},
        {2540, kUnitCm, false, 0, false, "0.0025"},    {2540, kUnitApp, false, 0, false, "2540"},
        {2540, kUnitApp, true, 0, false, "2540app"},   {-1270, kUnitMil, false, 1, true, "-0.5"},
        {0, kUnitMm, false, 2, true, "0.00"},          {254000, kUnitMil, false, 0, true, "100."},
        {254000, kUnitInch, true, 0, false, "0.1000in"}, {1234567, kUnitMm, true, 5, true, "12.34567mm"},
        {2.5, kUnitApp, false, 1, false, "2.5"},       {1, kUnitCm, false, 0, false, "0.0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.unit, c.suffix, c.precision, c.usePrecision), c.expected) << c.value;

    m_config.integers[ConfigMgr::kMetricDecimals] = 9;  // out of range counts as 3
    EXPECT_EQ(Format(2540, kUnitMm, false), "0.025");
    m_config.integers[ConfigMgr::kMetricDecimals] = 5;
    EXPECT_EQ(Format(2540, kUnitMm, false), "0.02540");
}

TEST_F(UnitsTest, FormattingNeverOverrunsTheBuffer)
{
    // "1.0mil" needs 7 bytes. A length that does not fit fails and leaves the old text whole
    // instead of a cut number, which could be read as another value.
    char small[4] = "abc";
    EXPECT_FALSE(FormatLength(2540, small, sizeof small, kUnitMil, true));
    EXPECT_STREQ(small, "abc");
    // Three characters and the NUL fill the buffer exactly.
    char exact[4];
    EXPECT_TRUE(FormatLength(2540, exact, sizeof exact, kUnitMil, false));
    EXPECT_STREQ(exact, "1.0");
    EXPECT_ASSERTS(1, EXPECT_FALSE(FormatLength(1, exact, sizeof exact, 7, false)));
    // kUnitDisplay resolves to the configured unit, here mil: 25400 / 2540 = 10.
    EXPECT_EQ(LengthToString(25400, kUnitDisplay, true), "10.0mil");
    EXPECT_ASSERTS(1, EXPECT_EQ(FormatLengthTrimmed(25400, small, 3, false, false), nullptr));
}

TEST_F(UnitsTest, TrimmedFormatFallsBackToMillimetres)
{
    EXPECT_EQ(LengthToStringTrimmed(25400, false, false), "10.0");
    EXPECT_EQ(LengthToStringTrimmed(25400, true, true), "10.0 mil");
    // 100000 units are about 39.37 mil but exactly 1 mm, so millimetres are used. The unit is then
    // written even with both flags off, since the number would otherwise be read as mils.
    EXPECT_EQ(LengthToStringTrimmed(100000, false, false), "1.0mm");
    EXPECT_EQ(LengthToStringTrimmed(100000, true, true), "1.0 mm");
    EXPECT_EQ(LengthToStringTrimmed(3810, false, false), "1.5");
    m_config.displayUnit = kUnitInch;
    EXPECT_EQ(LengthToStringTrimmed(2540000, false, false), "1.0");
    // Application units are whole numbers, so 1234 needs no other unit.
    m_config.displayUnit = kUnitApp;
    EXPECT_EQ(LengthToStringTrimmed(1234, true, true), "1234 app");
    EXPECT_EQ(LengthToStringTrimmed(1234, false, false), "1234");
}

TEST_F(UnitsTest, ParseLength)
{
    struct Case {
        const char* text;
        int defaultUnit;
        bool ok;
        int value;
    };
    // A unit in the text wins over the default. No blank may stand between number and unit, and a
    // plus sign or an exponent is refused. Results round to whole units, so 25nm is 2.5 and gives
    // 3. They must also fit an int: 21475mm would be 2147500000, just above 2147483647.
    const Case cases[] = {
        {"10", kUnitMil, true, 25400},      {"1in", kUnitMil, true, 2540000},    {"1inch", kUnitMil, true, 2540000},
        {"1\"", kUnitMil, true, 2540000},   {"1 in", kUnitMil, false, 0},       {"  0.5mm  ", kUnitMil, true, 50000},
        {"-.5mil", kUnitMil, true, -1270},  {"5.", kUnitMm, true, 500000},      {"5mils", kUnitMil, false, 0},
        {"5m", kUnitMil, true, 500000000},  {"5m ", kUnitMil, false, 0},        {"3um", kUnitMil, true, 300},
        {"25nm", kUnitMil, true, 3},        {"+5", kUnitMil, false, 0},         {"21475mm", kUnitMil, false, 0},
        {"2CM", kUnitMil, true, 2000000},   {"7APP", kUnitMil, true, 7},        {".", kUnitMil, false, 0},
        {"-", kUnitMil, false, 0},          {"", kUnitMil, false, 0},           {"5x", kUnitMil, false, 0},
        {"5 ", kUnitMil, false, 0},         {"1.5", kUnitPicometre, true, 2},   {"-21475mm", kUnitMil, false, 0},
        {"2", kUnitMetre, true, 200000000}, {"8", kUnitNanometre, true, 1},     {"1e5", kUnitMil, false, 0},
    };
    for (const Case& c : cases) {
        // A refused text must leave this value untouched.
        int value = 12345;
        EXPECT_EQ(ParseLength(c.text, &value, c.defaultUnit), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
    }
    int value = 0;
    EXPECT_FALSE(ParseLength(std::string(40, '1').c_str(), &value, kUnitApp));
    // Leading zeros do no harm: 39 of them still parse as zero.
    EXPECT_TRUE(ParseLength(std::string(39, '0').c_str(), &value, kUnitApp));
    EXPECT_ASSERTS(1, EXPECT_FALSE(ParseLength("5", &value, 12)));
}

TEST_F(UnitsTest, UnitNames)
{
    struct Case {
        const char* text;
        int unit;
    };
    // 53 is the answer for a name that is not recognised, the empty one included. Case matters for
    // a single letter: "m" is the metre, "M" is unknown. A longer name must not be taken for a
    // shorter one inside it: "farad" gives 31, not the 12 of "rad".
    const Case cases[] = {
        {"millivolt", 17}, {"pF", 53},         {"ufarad", 33}, {"m", 8},       {"mega", 53},     {"mil", 0},
        {"mils", 0},       {"milliamp", 22},   {"farad", 31},  {"rad", 12},    {"kilo hertz", 45}, {"ounce", 57},
        {"oz", 57},        {"volt", 16},       {"uvolt", 18},  {"meter", 8},   {"M", 53},        {"second", 36},
        {"deg C", 13},     {"celsius", 56},    {"", 53},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitFromName(c.text), c.unit) << c.text;
}

TEST_F(UnitsTest, ExchangeUnitCodes)
{
    struct Case {
        int unit;
        int zub;
    };
    // These pairs convert in both directions without loss.
    const Case both[] = {{0, 1}, {2, 2}, {3, 3}, {1, 4}, {4, 5}, {6, 7}, {51, 52}, {54, 53}, {20, 21}};
    for (const Case& c : both) {
        EXPECT_EQ(UnitToZubUnit(c.unit), c.zub) << c.unit;
        EXPECT_EQ(ZubUnitToUnit(c.zub), c.unit) << c.zub;
    }
    // Units 52 and 53 share code 54, which comes back as 53, so 52 does not survive the round
    // trip.
    EXPECT_EQ(UnitToZubUnit(52), 54);
    EXPECT_EQ(UnitToZubUnit(53), 54);
    EXPECT_EQ(UnitToZubUnit(kUnitDisplay), 1);
    // Code 6 stands for the display unit and is resolved when it is read, so its meaning follows
    // the configuration.
    EXPECT_EQ(ZubUnitToUnit(6), kUnitMil);
    EXPECT_EQ(ZubUnitToUnit(54), 53);
    EXPECT_EQ(ZubUnitToUnit(0), 53);
    m_config.displayUnit = kUnitMm;
    EXPECT_EQ(UnitToZubUnit(kUnitDisplay), 2);
    EXPECT_EQ(ZubUnitToUnit(6), kUnitMm);
    // A design in inches, centimetres or application units shows lengths in its own unit,
    // and the display unit's code travels as that unit's code.
    const Case shown[] = {{kUnitInch, 4}, {kUnitCm, 3}, {kUnitApp, 5}};
    for (const Case& c : shown) {
        m_config.displayUnit = c.unit;
        EXPECT_EQ(UnitToZubUnit(kUnitDisplay), c.zub) << c.unit;
        EXPECT_EQ(ZubUnitToUnit(6), c.unit) << c.unit;
    }
    // A unit lengths are not shown in is no display unit.
    m_config.displayUnit = 20;
    EXPECT_ASSERTS(1, EXPECT_EQ(UnitToZubUnit(kUnitDisplay), 54));
    EXPECT_ASSERTS(1, EXPECT_EQ(ZubUnitToUnit(6), 53));
}

TEST_F(UnitsTest, ConversionsRoundHalfAwayFromZero)
{
    EXPECT_EQ(TenMils, 25400);
    GenPoint point;
    // 1.5 * 2540 = 3810 and -0.25 * 2540 = -635.
    EXPECT_TRUE(MilsToPoint(1.5, -0.25, &point));
    EXPECT_EQ(point, GenPoint(3810, -635));
    // Both coordinates are half a unit, and each rounds away from zero, to 1 and -1.
    EXPECT_TRUE(MmToPoint(0.000005, -0.000005, &point));
    EXPECT_EQ(point, GenPoint(1, -1));
    double x = 0, y = 0;
    EXPECT_TRUE(PointToInches(GenPoint(2540000, -1270000), &x, &y));
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, -0.5);
    EXPECT_EQ(MilsToAppUnits(-0.5 / 2540 * 1), -1);
    EXPECT_EQ(NanometresToAppUnits(25), 3);
    EXPECT_EQ(NanometresToAppUnits(-25), -3);
    EXPECT_DOUBLE_EQ(AppUnitsToUnit(kUnitInch, 2540000), 1.0);
    EXPECT_EQ(UnitToAppUnits(kUnitCm, 1.5), 1500000);
    // Application units are no source unit for this conversion: the call is reported and gives 0.
    EXPECT_ASSERTS(1, EXPECT_EQ(UnitToAppUnits(kUnitApp, 1.0), 0));
    EXPECT_EQ(TextToAppUnits("2mm", kUnitMil), 200000);
    EXPECT_EQ(TextToAppUnits("2", kUnitMm), 200000);
    // An ounce counts as 3556 units, which is 1.4 mil, so 1.5 ounces give 5334.
    EXPECT_EQ(TextToAppUnits("1.5", kUnitOunce), 5334);
    EXPECT_EQ(TextToAppUnits("-1.5", kUnitOunce), -5334);
    // A value too large for an int, a NaN and unreadable text all give 0, so the result alone
    // cannot tell them from a real zero.
    EXPECT_EQ(TextToAppUnits("1e300", kUnitOunce), 0);
    EXPECT_EQ(TextToAppUnits("nan", kUnitOunce), 0);
    EXPECT_EQ(TextToAppUnits("junk", kUnitMil), 0);
    EXPECT_ASSERTS(1, EXPECT_EQ(TextToAppUnits("1", 14), 0));
    char suffix[8];
    // The suffix here is "mils", while formatted lengths end in "mil". A short buffer gets a cut,
    // terminated suffix.
    EXPECT_STREQ(GetUnitSuffix(kUnitMil, suffix, sizeof suffix), "mils");
    EXPECT_STREQ(GetUnitSuffix(kUnitApp, suffix, 3), "ap");
}

}  // namespace
