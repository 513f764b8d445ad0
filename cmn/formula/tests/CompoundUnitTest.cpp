/*
 * Exercises units held as integer exponents, one per dimension, so that mm^2/s is mm with 2 and s
 * with -1. Multiply, Divide, Power and the UnitOf functions return new units, and the cases chain
 * them from U and compare text, exponents, equality and hash. Calls that report an assertion
 * instead of throwing run inside EXPECT_ASSERTS with the expected number of reports, while the
 * inner check pins the fallback value.
 */
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaException.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CompoundUnit U(Unit u)
{
    return CompoundUnit::CompoundUnitFromUnit(u);
}

TEST(CompoundUnitTest, TextForms)
{
    const CompoundUnit mm = U(UnitMm);
    struct Case {
        CompoundUnit unit;
        const char* text;
    };
    // Positive exponents stand before the slash and negative ones after it, with an exponent of 1
    // left unwritten. Brackets appear once a unit is more than one plain name. Code 41 has a
    // dimension but an empty text.
    const Case cases[] = {
        {mm, "mm"},
        {mm.Multiply(mm), "[mm^2]"},
        {mm.Multiply(U(UnitOhm)).Divide(U(UnitS).Power(2)), "[mm*Ohm/s^2]"},
        {DimensionlessUnit.Divide(U(UnitS)), "[/s]"},
        {U(UnitV).Divide(U(UnitA)), "[V/A]"},
        {DimensionlessUnit, ""},
        {mm.Divide(U(UnitS)).Power(-1), "[s/mm]"},
        {U(UnitGHz).Multiply(U(UnitW)), "[GHz*W]"},
        {U(static_cast<Unit>(41)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.unit.ToString(), c.text);
}

TEST(CompoundUnitTest, EveryCodeMapsToItsIndexAndBack)
{
    for (int code = 0; code <= 57; ++code) {
        const auto unit = static_cast<Unit>(code);
        // Codes 0 to 4 and 47 to 51 are their own index, codes 6 to 46 move down by one, and code
        // 54 takes the free index 46. Code 6 gives 5 and code 46 gives 45, so indices 0 to 51 are
        // each used once. The remaining codes keep -1 and have no dimension.
        int expected = -1;
        if (code <= 4 || (code >= 47 && code <= 51))
            expected = code;
        else if (code >= 6 && code <= 46)
            expected = code - 1;
        else if (code == 54)
            expected = 46;
        if (expected < 0) {
            if (code == UnitNone) {
                EXPECT_EQ(U(unit), DimensionlessUnit);
                continue;
            }
            EXPECT_FALSE(CompoundUnit::HasDimension(unit)) << code;
            EXPECT_THROW(U(unit), UnitUndefined) << code;
            EXPECT_ASSERTS(1, EXPECT_EQ(CompoundUnit::GetIndexOfUnit(unit), 0));
            continue;
        }
        EXPECT_EQ(CompoundUnit::GetIndexOfUnit(unit), expected) << code;
        EXPECT_EQ(CompoundUnit::GetUnitOfIndex(expected), unit) << code;
        EXPECT_EQ(U(unit).Exponent(expected), 1) << code;
    }
    EXPECT_ASSERTS(1, EXPECT_EQ(CompoundUnit::GetUnitOfIndex(52), UnitNone));
    EXPECT_ASSERTS(1, EXPECT_EQ(CompoundUnit::UnitName(UnitNone), ""));
    EXPECT_EQ(CompoundUnit::UnitName(static_cast<Unit>(60)), "");
}

TEST(CompoundUnitTest, ExponentLimitIsCheckedOnTheTrueResult)
{
    // An exponent of 100 is still allowed. Sums of 101 and 160, a difference of -101 and a product
    // of 51 * 2 = 102 are refused, while 100 - 1 = 99 passes.
    const CompoundUnit mm100 = U(UnitMm).Power(100);
    EXPECT_THROW(mm100.Multiply(U(UnitMm)), NotANumber);
    EXPECT_THROW(mm100.Multiply(U(UnitMm).Power(60)), NotANumber);
    EXPECT_THROW(DimensionlessUnit.Divide(mm100).Divide(U(UnitMm)), NotANumber);
    EXPECT_THROW(DimensionlessUnit.Power(101), NotANumber);
    EXPECT_THROW(U(UnitMm).Power(-101), NotANumber);
    EXPECT_THROW(U(UnitMm).Power(51).Power(2), NotANumber);
    EXPECT_EQ(mm100.Divide(U(UnitMm)).Exponent(2), 99);
}

TEST(CompoundUnitTest, HashAndEquality)
{
    HashKey<CompoundUnit> hash;
    EXPECT_EQ(hash(DimensionlessUnit), 0u);
    EXPECT_EQ(hash(U(UnitNone)), 0u);
    // pW sits at position 51: nine more positions multiply its exponent by 33 each.
    std::uint32_t expected = 1;
    for (int i = 52; i <= 60; ++i)
        expected *= 33u;
    EXPECT_EQ(hash(U(UnitPW)), expected);
    // The exponent -1 enters the hash as an unsigned 32-bit value, so the result is the negated
    // hash modulo 2^32.
    EXPECT_EQ(hash(U(UnitPW).Power(-1)), 0u - expected);
    EXPECT_NE(hash(U(UnitMm)), hash(U(UnitMil)));
    EXPECT_NE(hash(U(UnitMm).Power(-1)), hash(U(UnitMm)));
    EXPECT_EQ(U(UnitMm), CompoundUnit::CompoundUnitCopy(U(UnitMm)));
    CompoundUnit unit;
    unit.SetUnit(UnitV);
    EXPECT_NE(unit, U(UnitMV));
}

TEST(CompoundUnitTest, TheHashFollowsEveryOperation)
{
    // h = h * 33 + exponent over the dimensions, worked out here from the exponents.
    const auto byHand = [](const CompoundUnit& unit) {
        std::uint32_t h = 0;
        for (int i = 0; i < CompoundUnit::kDimensions; ++i)
            h = h * 33u + static_cast<std::uint32_t>(unit.Exponent(i));
        return h;
    };
    const CompoundUnit mm2 = U(UnitMm).Multiply(U(UnitMm));
    // The square root halves the exponents, so mm^2*Ohm^4 becomes mm*Ohm^2. Power(0) and dividing
    // a unit by itself must bring the hash back to 0.
    const CompoundUnit units[] = {
        U(UnitMil),
        mm2,
        U(UnitV).Divide(U(UnitMA)),
        U(UnitPW).Multiply(U(UnitMil)).Power(-3),
        U(UnitGHz).Power(0),
        mm2.Multiply(U(UnitOhm).Power(4)).UnitOfSqrt(),
        mm2.Divide(mm2),
        U(UnitMil).Power(100).Divide(U(UnitPW).Power(100)),
    };
    HashKey<CompoundUnit> hash;
    for (const CompoundUnit& unit : units)
        EXPECT_EQ(hash(unit), byHand(unit)) << unit.ToString();
    // Equal units made two ways are equal and hash alike.
    EXPECT_EQ(mm2.Multiply(U(UnitOhm).Power(4)).UnitOfSqrt(), U(UnitMm).Multiply(U(UnitOhm).Power(2)));
    EXPECT_EQ(mm2.Divide(mm2), DimensionlessUnit);
    EXPECT_EQ(hash(mm2.Divide(mm2)), 0u);
}

TEST(CompoundUnitTest, UnitRules)
{
    const CompoundUnit mm = U(UnitMm);
    EXPECT_EQ(mm.Multiply(mm).UnitOfSqrt(), mm);
    EXPECT_EQ(DimensionlessUnit.UnitOfSqrt(), DimensionlessUnit);
    try {
        // The odd exponent of mm^3 cannot be halved, so the call throws before FAIL is reached.
        mm.Power(3).UnitOfSqrt();
        FAIL();
    } catch (const UnitMismatch& e) {
        EXPECT_EQ(e.GetName(), "function sqrt");
    }
    EXPECT_EQ(U(UnitRad).UnitOfCos(), DimensionlessUnit);
    EXPECT_EQ(U(UnitDeg).UnitOfSin(), DimensionlessUnit);
    EXPECT_THROW(U(UnitRad).Power(2).UnitOfCos(), UnitMismatch);
    EXPECT_THROW(U(UnitRad).Divide(U(UnitS)).UnitOfTan(), UnitMismatch);
    EXPECT_EQ(DimensionlessUnit.UnitOfAcos(), U(UnitRad));
    EXPECT_THROW(mm.UnitOfExp(), UnitMismatch);
    EXPECT_THROW(mm.UnitOfFactorial(), UnitMismatch);
}

TEST(CompoundUnitTest, SingleUnitLooksAtPositiveExponentsOnly)
{
    const CompoundUnit mm = U(UnitMm);
    EXPECT_EQ(mm.Multiply(mm).Divide(U(UnitS)).GetSingleUnit(), UnitMm);
    EXPECT_EQ(DimensionlessUnit.GetSingleUnit(), UnitNone);
    // Two positive exponents leave no single unit: the call reports an assertion and still returns
    // one of them, here s.
    EXPECT_ASSERTS(1, EXPECT_EQ(mm.Multiply(U(UnitS)).GetSingleUnit(), UnitS));
    EXPECT_TRUE(mm.Divide(U(UnitS)).HasAtMostOneUnit());
    EXPECT_FALSE(mm.Multiply(U(UnitS)).HasAtMostOneUnit());
    EXPECT_EQ(Pi, std::atan(1.0) * 4);
}

}  // namespace
