/*
 * Checks the table of unit conversion factors that FormulaYacc shares between parsers. A factor
 * carries its own unit, target over source, so multiplying a value by it both scales the value and
 * cancels the old unit. Some tests walk the whole table and compare it with rules and with unit
 * sizes computed here on their own; others pin chosen rows, converted values and undefined pairs.
 * The table exists only while a parser does, which the fixture and the last test depend on.
 */
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IntegerStackElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

CompoundUnit U(Unit u)
{
    return CompoundUnit::CompoundUnitFromUnit(u);
}

class UnitConversionMapTest : public testing::Test {
protected:
    // Must stay declared before table_: members are built in order, and ConversionTable() answers
    // null while no parser lives.
    FormulaYacc parser_{nullptr};
    std::shared_ptr<const FormulaYacc::UnitConversionMap> table_ = FormulaYacc::ConversionTable();

    // The factor is borrowed from the table. A pair without an entry throws UnitUndefined instead
    // of giving null.
    const FormulaStackElement* Factor(const CompoundUnit& from, const CompoundUnit& to) const
    {
        return table_->GetDesiredUnit(from).GetFactor(to);
    }

    static bool IsInteger(const FormulaStackElement& e) { return ClassRegistry::IsKind<IntegerStackElement>(e); }

    // value (in from) converted to `to`, as the evaluator and the operators do it.
    static std::unique_ptr<FormulaStackElement> Convert(const FormulaStackElement& value, const CompoundUnit& to)
    {
        // The factor stays the table's and must not be freed here, while the product of
        // BinaryOperation is a new element that the unique_ptr takes over.
        const FormulaStackElement* factor = FormulaYacc::FindConversionFactor(value, to);
        return std::unique_ptr<FormulaStackElement>(
            FormulaYacc::BinaryOperation(&value, factor, BinaryOp::kMultiply, "operator *"));
    }
};

TEST_F(UnitConversionMapTest, EveryEntryKeepsTheTableRules)
{
    // Ohm*uA to uV is the one pair whose factor is a whole number, 1, yet is held as a float; the
    // integer check below leaves room for it.
    const CompoundUnit ohmMicroamp = U(UnitOhm).Multiply(U(UnitUA));
    int entries = 0;
    for (const auto& [from, desired] : table_->units) {
        ASSERT_NE(desired, nullptr);
        for (const auto& [to, factor] : desired->factors) {
            ++entries;
            ASSERT_NE(factor, nullptr);
            EXPECT_NE(from, to) << from.ToString();
            EXPECT_EQ(factor->GetRefCount(), 0);
            // The unit a converted value ends up in: for mil to nm the factor's nm/mil times mil
            // leaves nm.
            const CompoundUnit landed = factor->GetUnit().Multiply(from);
            // DimensionlessUnit as a target is no real target: it marks the entry that turns a
            // product into its natural unit, as mV*A into mW.
            if (to == DimensionlessUnit) {
                // A natural entry lands in one single unit to the first power.
                const Unit natural = landed.GetSingleUnit();
                EXPECT_EQ(landed, U(natural)) << from.ToString();
            } else {
                EXPECT_EQ(landed, to) << from.ToString() << " -> " << to.ToString();
            }
            const double value = factor->GetFloat();
            // Whole factors from 1 to 1e18 are held as integers, which fits 64 bits (about
            // 9.22e18). So 25400 is an integer, while 0.001 and 1e21 are floats.
            const bool whole = value >= 1 && value <= 1e18 && std::floor(value) == value;
            const bool exception = from == ohmMicroamp && to == U(UnitUV);
            EXPECT_EQ(IsInteger(*factor), whole && !exception) << from.ToString() << " -> " << to.ToString();
        }
    }
    // Counts source and target pairs, not source units, so a row added or lost shows up here even
    // when it follows the rules above.
    EXPECT_EQ(entries, 680);
}

// The size of one unit in its base unit (metre, volt, ampere, henry, farad, second,
// watt, hertz, ohm, radian), written from the unit names.
double SizeOf(Unit unit)
{
    switch (unit) {
    case UnitMil: return 2.54e-05;
    case UnitInch: return 0.0254;
    case UnitM: case UnitV: case UnitA: case UnitH: case UnitF: case UnitS: case UnitW: case UnitHz:
    case UnitOhm: case UnitRad:
        return 1;
    case UnitCm: return 0.01;
    case UnitMm: case UnitMV: case UnitMA: case UnitMH: case UnitMF: case UnitMs: case UnitMW: return 1e-3;
    case UnitUm: case UnitUV: case UnitUA: case UnitUH: case UnitUF: case UnitUs: case UnitUW: return 1e-6;
    case UnitNm: case UnitNV: case UnitNA: case UnitNH: case UnitNF: case UnitNs: case UnitNW: return 1e-9;
    case UnitPm: case UnitPV: case UnitPA: case UnitPH: case UnitPF: case UnitPs: case UnitPW: return 1e-12;
    case UnitKHz: return 1e3;
    case UnitMHz: return 1e6;
    case UnitGHz: return 1e9;
    case UnitDeg: return Pi / 180;
    default:
        // A unit missing from the switch fails the test by name; the 0 returned is only there to
        // let the run go on.
        ADD_FAILURE() << "no size for unit " << unit;
        return 0;
    }
}

// Multiplies the sizes of the single units, each raised to its exponent: mV/A is 1e-3 to the power
// 1 times 1 to the power -1, so 1e-3. Units with exponent 0 are skipped, so no size is asked for a
// unit that is not in the product.
double SizeOf(const CompoundUnit& unit)
{
    double size = 1;
    for (int i = 0; i < CompoundUnit::kDimensions; ++i) {
        if (unit.Exponent(i) != 0)
            size *= std::pow(SizeOf(CompoundUnit::GetUnitOfIndex(i)), unit.Exponent(i));
    }
    return size;
}

TEST_F(UnitConversionMapTest, EveryFactorIsTheRatioOfTheUnitSizes)
{
    for (const auto& [from, desired] : table_->units) {
        for (const auto& [to, factor] : desired->factors) {
            const CompoundUnit landed = factor->GetUnit().Multiply(from);
            // For mil to nm this is 2.54e-05 / 1e-9 = 25400. Dividing by the unit landed in, not
            // by `to`, makes the same formula hold for natural entries. The check below is on the
            // quotient because factors span many powers of ten, where one absolute tolerance would
            // not fit.
            const double expected = SizeOf(from) / SizeOf(landed);
            // Metric to imperial uses 39.37007874 in/m, which differs from 1/0.0254 in the 12th digit.
            EXPECT_NEAR(factor->GetFloat() / expected, 1.0, 1e-10) << from.ToString() << " -> " << to.ToString();
        }
    }
}

TEST_F(UnitConversionMapTest, OppositeConversionsUndoEachOther)
{
    for (const auto& [from, desired] : table_->units) {
        for (const auto& [to, factor] : desired->factors) {
            // A natural entry has no unit to convert back from.
            if (to == DimensionlessUnit)
                continue;
            const auto back = table_->units.find(to);
            // Pairs that exist in one direction only are passed over, not failed.
            if (back == table_->units.end() || !back->second->factors.contains(from))
                continue;
            // For m and mil this is 39370.07874 * 2.54e-05, about 4e-12 short of 1.
            const double product = factor->GetFloat() * back->second->factors.at(from)->GetFloat();
            // Lengths mix 39.37007874 in/m with exactly 0.0254 m/in.
            EXPECT_NEAR(product, 1.0, 1e-9) << from.ToString() << " <-> " << to.ToString();
        }
    }
}

TEST_F(UnitConversionMapTest, TellingRows)
{
    const CompoundUnit nat = DimensionlessUnit;
    // `exact` means the factor is held as an integer element, not that its value is free of
    // rounding.
    struct Case {
        CompoundUnit from;
        CompoundUnit to;
        bool exact;
        double factor;
        std::string factorUnit;
    };
    // The two W rows straddle the integer limit: 1 W/uA is 1e6 V or 1e18 pV, still an integer, and
    // 1 W/nA is 1e21 pV, which has to be a float.
    const Case cases[] = {
        {U(UnitMil), U(UnitNm), true, 25400, "[nm/mil]"},
        {U(UnitInch), U(UnitPm), true, 25400000000.0, "[pm/inch]"},
        {U(UnitM), U(UnitMil), false, 39370.07874, "[mil/m]"},
        {U(UnitW).Divide(U(UnitUA)), U(UnitPV), true, 1e18, "[pV*uA/W]"},
        {U(UnitW).Divide(U(UnitNA)), U(UnitPV), false, 1e21, "[pV*nA/W]"},
        {U(UnitMV).Multiply(U(UnitA)), nat, true, 1, "[mW/mV*A]"},
        {U(UnitPV).Multiply(U(UnitPA)), nat, false, 1e-12, "[pW/pV*pA]"},
        {U(UnitMV).Divide(U(UnitA)), U(UnitOhm), false, 0.001, "[Ohm*A/mV]"},
        {U(UnitOhm).Multiply(U(UnitUA)), U(UnitUV), false, 1.0, "[uV/Ohm*uA]"},
        {U(UnitOhm).Multiply(U(UnitMA)), U(UnitMV), true, 1, "[mV/Ohm*mA]"},
        {U(UnitRad), U(UnitDeg), false, 180 / Pi, "[deg/rad]"},
        {U(UnitGHz), U(UnitHz), true, 1e9, "[Hz/GHz]"},
    };
    for (const Case& c : cases) {
        const FormulaStackElement* factor = Factor(c.from, c.to);
        EXPECT_EQ(IsInteger(*factor), c.exact) << c.from.ToString();
        // Compared without tolerance, so the digits written in the table, such as 39370.07874, are
        // pinned as they stand.
        EXPECT_EQ(factor->GetFloat(), c.factor) << c.from.ToString();
        EXPECT_EQ(factor->GetUnit().ToString(), c.factorUnit);
    }
}

TEST_F(UnitConversionMapTest, ConvertingValues)
{
    const auto nm = Convert(IntegerStackElement(3, U(UnitMil)), U(UnitNm));
    EXPECT_TRUE(IsInteger(*nm));
    // 3 * 25400 = 76200; the text shows ".0" although the element is an integer.
    EXPECT_EQ(nm->AsString(), "76200.0nm");
    // One mil is 25.4 um, not a whole number, so the factor is a float and makes the product one
    // too.
    const auto um = Convert(IntegerStackElement(3, U(UnitMil)), U(UnitUm));
    EXPECT_FALSE(IsInteger(*um));
    EXPECT_EQ(um->GetFloat(), 3 * 25.4);
    EXPECT_EQ(um->GetUnit(), U(UnitUm));
    EXPECT_EQ(Convert(IntegerStackElement(1, U(UnitM)), U(UnitMil))->GetFloat(), 39370.07874);

    const auto natural = Convert(IntegerStackElement(7, U(UnitOhm).Multiply(U(UnitMA))), DimensionlessUnit);
    EXPECT_EQ(natural->AsString(), "7.0mV");
    // mV*pA is 1e-15 W, a thousandth of a pW, so 5 becomes 0.005 pW.
    const auto tiny = Convert(IntegerStackElement(5, U(UnitMV).Multiply(U(UnitPA))), DimensionlessUnit);
    EXPECT_EQ(tiny->GetUnit(), U(UnitPW));
    EXPECT_DOUBLE_EQ(tiny->GetFloat(), 0.005);
}

TEST_F(UnitConversionMapTest, MissingPairsAreUndefined)
{
    // A unit has no entry to itself, so mm to mm is undefined, and a single unit has no natural
    // entry. Reciprocals such as s and Hz or mho and Ohm are not conversions. mV/A does convert to
    // Ohm, but only when Ohm is asked for.
    const CompoundUnit undefined[][2] = {
        {U(UnitMV).Divide(U(UnitA)), DimensionlessUnit},
        {U(UnitMho), U(UnitOhm)},
        {U(UnitApp), U(UnitMil)},
        {U(UnitS), U(UnitHz)},
        {U(UnitMm), U(UnitMm)},
        {U(UnitMm), DimensionlessUnit},
    };
    for (const auto& pair : undefined)
        EXPECT_THROW(Factor(pair[0], pair[1]), UnitUndefined) << pair[0].ToString() << " -> " << pair[1].ToString();
}

// Uses no fixture, because the fixture's own parser would keep the table alive past
// second.reset().
TEST(UnitConversionTableLifetime, TheTableLivesWhileAnyParserLives)
{
    auto first = std::make_unique<FormulaYacc>(nullptr);
    auto second = std::make_unique<FormulaYacc>(nullptr);
    // A raw pointer, so the test does not become an owner of the table itself.
    const FormulaYacc::UnitConversionMap* table = FormulaYacc::ConversionTable().get();
    first.reset();
    ASSERT_EQ(FormulaYacc::ConversionTable().get(), table);
    EXPECT_EQ(FormulaYacc::FindConversionFactor(IntegerStackElement(1, U(UnitMil)), U(UnitNm))->GetInteger(), 25400);
    second.reset();
    EXPECT_EQ(FormulaYacc::ConversionTable(), nullptr);
}

}  // namespace
