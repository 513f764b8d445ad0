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
    FormulaYacc parser_{nullptr};
    std::shared_ptr<const FormulaYacc::UnitConversionMap> table_ = FormulaYacc::ConversionTable();

    const FormulaStackElement* Factor(const CompoundUnit& from, const CompoundUnit& to) const
    {
        return table_->GetDesiredUnit(from).GetFactor(to);
    }

    static bool IsInteger(const FormulaStackElement& e) { return ClassRegistry::IsKind<IntegerStackElement>(e); }

    // value (in from) converted to `to`, as the evaluator and the operators do it.
    static std::unique_ptr<FormulaStackElement> Convert(const FormulaStackElement& value, const CompoundUnit& to)
    {
        const FormulaStackElement* factor = FormulaYacc::GetConversionFactor(value, to);
        return std::unique_ptr<FormulaStackElement>(
            FormulaYacc::BinaryOperation(&value, factor, &FormulaStackElement::Multiply, "operator *"));
    }
};

TEST_F(UnitConversionMapTest, EveryEntryKeepsTheTableRules)
{
    const CompoundUnit ohmMicroamp = U(UnitOhm).Multiply(U(UnitUA));
    int entries = 0;
    for (const auto& [from, desired] : table_->units) {
        ASSERT_NE(desired, nullptr);
        for (const auto& [to, factor] : desired->factors) {
            ++entries;
            ASSERT_NE(factor, nullptr);
            EXPECT_NE(from, to) << from.ToString();
            EXPECT_EQ(factor->GetRefCount(), 0);
            const CompoundUnit landed = factor->GetUnit().Multiply(from);
            if (to == DimensionlessUnit) {
                // A natural entry lands in one single unit to the first power.
                const Unit natural = landed.GetSingleUnit();
                EXPECT_EQ(landed, U(natural)) << from.ToString();
            } else {
                EXPECT_EQ(landed, to) << from.ToString() << " -> " << to.ToString();
            }
            const double value = factor->GetFloat();
            const bool whole = value >= 1 && value <= 1e18 && std::floor(value) == value;
            const bool exception = from == ohmMicroamp && to == U(UnitUV);
            EXPECT_EQ(IsInteger(*factor), whole && !exception) << from.ToString() << " -> " << to.ToString();
        }
    }
    EXPECT_EQ(entries, 680);
}

TEST_F(UnitConversionMapTest, OppositeConversionsUndoEachOther)
{
    for (const auto& [from, desired] : table_->units) {
        for (const auto& [to, factor] : desired->factors) {
            if (to == DimensionlessUnit)
                continue;
            const auto back = table_->units.find(to);
            if (back == table_->units.end() || !back->second->factors.contains(from))
                continue;
            const double product = factor->GetFloat() * back->second->factors.at(from)->GetFloat();
            // Lengths mix 39.37007874 in/m with exactly 0.0254 m/in.
            EXPECT_NEAR(product, 1.0, 1e-9) << from.ToString() << " <-> " << to.ToString();
        }
    }
}

TEST_F(UnitConversionMapTest, TellingRows)
{
    const CompoundUnit nat = DimensionlessUnit;
    struct Case {
        CompoundUnit from;
        CompoundUnit to;
        bool exact;
        double factor;
        std::string factorUnit;
    };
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
        EXPECT_EQ(factor->GetFloat(), c.factor) << c.from.ToString();
        EXPECT_EQ(factor->GetUnit().ToString(), c.factorUnit);
    }
}

TEST_F(UnitConversionMapTest, ConvertingValues)
{
    const auto nm = Convert(IntegerStackElement(3, U(UnitMil)), U(UnitNm));
    EXPECT_TRUE(IsInteger(*nm));
    EXPECT_EQ(nm->AsString(), "76200.0nm");
    const auto um = Convert(IntegerStackElement(3, U(UnitMil)), U(UnitUm));
    EXPECT_FALSE(IsInteger(*um));
    EXPECT_EQ(um->GetFloat(), 3 * 25.4);
    EXPECT_EQ(um->GetUnit(), U(UnitUm));
    EXPECT_EQ(Convert(IntegerStackElement(1, U(UnitM)), U(UnitMil))->GetFloat(), 39370.07874);

    const auto natural = Convert(IntegerStackElement(7, U(UnitOhm).Multiply(U(UnitMA))), DimensionlessUnit);
    EXPECT_EQ(natural->AsString(), "7.0mV");
    const auto tiny = Convert(IntegerStackElement(5, U(UnitMV).Multiply(U(UnitPA))), DimensionlessUnit);
    EXPECT_EQ(tiny->GetUnit(), U(UnitPW));
    EXPECT_DOUBLE_EQ(tiny->GetFloat(), 0.005);
}

TEST_F(UnitConversionMapTest, MissingPairsAreUndefined)
{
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

TEST(UnitConversionTableLifetime, TheTableLivesWhileAnyParserLives)
{
    auto first = std::make_unique<FormulaYacc>(nullptr);
    auto second = std::make_unique<FormulaYacc>(nullptr);
    const FormulaYacc::UnitConversionMap* table = FormulaYacc::ConversionTable().get();
    first.reset();
    ASSERT_EQ(FormulaYacc::ConversionTable().get(), table);
    EXPECT_EQ(FormulaYacc::GetConversionFactor(IntegerStackElement(1, U(UnitMil)), U(UnitNm))->GetInteger(), 25400);
    second.reset();
    EXPECT_EQ(FormulaYacc::ConversionTable(), nullptr);
}

}  // namespace
