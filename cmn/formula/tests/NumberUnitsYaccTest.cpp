/*
 * Parses texts holding a number with an optional unit word and checks the value, unit or exception
 * that comes out. A parser takes its text at construction, Parse() does the work, and the getters
 * are read afterwards. The element tests build from number text directly, without the parser, to
 * pin the rules for integer range and finite floats.
 */
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/NumberUnitsLex.h"
#include "cmn/formula/NumberUnitsStackElement.h"
#include "cmn/formula/NumberUnitsYacc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NumberUnitsYaccTest, ReadsANumberAndAnOptionalUnitWord)
{
    // `integer` says which getter must work: GetFloat answers in both cases, GetInteger throws
    // TypeMismatch when it is false.
    struct Case {
        const char* text;
        bool integer;
        double value;
        Unit unit;
    };
    // The spelling decides the kind, not the value: "1e3 GHz" is 1000 but still a float, because
    // it is written with an exponent.
    const Case cases[] = {
        {"5 mil", true, 5, UnitMil},     {"5", true, 5, UnitNone},      {"2.5 mm", false, 2.5, UnitMm},
        {"3in", true, 3, UnitInch},      {"3 inch", true, 3, UnitInch}, {"-4 ps", true, -4, UnitPs},
        {"1e3 GHz", false, 1000, UnitGHz}, {".5 deg", false, 0.5, UnitDeg}, {" 7\tKHz ", true, 7, UnitKHz},
        {"2 Ohm", true, 2, UnitOhm},     {"2 mho", true, 2, UnitMho},   {"9 pW", true, 9, UnitPW},
    };
    for (const Case& c : cases) {
        NumberUnitsYacc parser(c.text);
        parser.Parse();
        EXPECT_EQ(parser.GetUnit(), c.unit) << c.text;
        EXPECT_EQ(parser.GetFloat(), c.value) << c.text;
        if (c.integer)
            EXPECT_EQ(parser.GetInteger(), static_cast<std::int64_t>(c.value)) << c.text;
        else
            EXPECT_THROW(parser.GetInteger(), TypeMismatch) << c.text;
    }
}

TEST(NumberUnitsYaccTest, RefusesTextsThatAreNotOneNumberWithOneUnit)
{
    for (const char* text : {"", "mil", "5 furlong", "5 mil mm", "5 mil 3", "5 MM", "1.2.3", "5 \"mil\"", "5\n#"}) {
        NumberUnitsYacc parser(text);
        EXPECT_THROW(parser.Parse(), SSException) << text;
        // A refused text leaves no number behind, so the 5 of "5 mil mm" cannot be read after the
        // failed Parse.
        EXPECT_THROW(parser.GetFloat(), NotANumber) << text;
    }
}

TEST(NumberUnitsYaccTest, IntegerTextMustBeTheNumberAsWritten)
{
    EXPECT_EQ(IntNumberUnitsStackElement("12").GetInteger(), 12);
    // A fraction is cut off rather than refused here: 12.5 gives 12.
    EXPECT_EQ(IntNumberUnitsStackElement("12.5").GetInteger(), 12);
    EXPECT_EQ(IntNumberUnitsStackElement("12.0").GetInteger(), 12);
    EXPECT_EQ(IntNumberUnitsStackElement("-3").GetInteger(), -3);
    EXPECT_EQ(IntNumberUnitsStackElement("9223372036854775807").GetInteger(), INT64_MAX);
    EXPECT_EQ(IntNumberUnitsStackElement("-9223372036854775808").GetInteger(), INT64_MIN);
    // Leading zeros, a plus sign, a negative zero and trailing letters are refused, and so is
    // 9223372036854775808, which is INT64_MAX + 1.
    for (const char* text : {"007", "0012", "+5", "92233720368547758070", "9223372036854775808", "-0", "12x"})
        EXPECT_THROW(IntNumberUnitsStackElement{text}, NotANumber) << text;
    NumberUnitsYacc parser("0012 mm");
    EXPECT_THROW(parser.Parse(), NotANumber);
}

TEST(NumberUnitsYaccTest, FloatTextMustBeFinite)
{
    EXPECT_EQ(FloatNumberUnitsStackElement("2.5").GetFloat(), 2.5);
    // The largest finite double is about 1.8e308, so 1e999 would become infinity.
    EXPECT_THROW(FloatNumberUnitsStackElement("1e999"), NotANumber);
    NumberUnitsYacc parser("1e400 mm");
    EXPECT_THROW(parser.Parse(), NotANumber);
    EXPECT_THROW(FloatNumberUnitsStackElement("2.5").GetInteger(), TypeMismatch);
    EXPECT_EQ(IntNumberUnitsStackElement("4").GetFloat(), 4.0);
    EXPECT_THROW(NumberUnitsStackElement(UnitMm).GetFloat(), TypeMismatch);
    EXPECT_EQ(NumberUnitsStackElement(UnitMm).GetUnit(), UnitMm);
}

TEST(NumberUnitsYaccTest, ClonesAreNewCountedElements)
{
    const IntNumberUnitsStackElement original("42", UnitMm);
    NumberUnitsStackElement* copy = original.Clone();
    EXPECT_EQ(copy->GetInteger(), 42);
    EXPECT_EQ(copy->GetUnit(), UnitMm);
    // The copy starts with one reference, held by this test, which gives it back through Release.
    EXPECT_EQ(copy->GetRefCount(), 1);
    copy->Release(true);
}

TEST(NumberUnitsYaccTest, LexerNamesItsTokens)
{
    const NumberUnitsLex lex;
    EXPECT_STREQ(lex.TokenName(-2), "%error");
    EXPECT_STREQ(lex.TokenName(2), "Float");
    EXPECT_STREQ(lex.TokenName(3), "Integer");
    EXPECT_STREQ(lex.TokenName(4), "mil");
    EXPECT_STREQ(lex.TokenName(5), "in");
    EXPECT_STREQ(lex.TokenName(48), "GHz");
    EXPECT_STREQ(lex.TokenName(50), "deg");
    // Number 50 is still a unit; 51 already gets the fallback name instead of a null pointer.
    EXPECT_STREQ(lex.TokenName(51), "SSLexTokenNotFound");
}

}  // namespace
