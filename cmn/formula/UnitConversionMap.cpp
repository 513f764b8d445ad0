/*
 * Builds the table of unit conversion factors and answers lookups in it. The constructor drives
 * TableBuilder, which chooses an integer or a floating element for each factor and passes it to
 * AddConversion; that files a clone first by source unit, then by target unit. A lookup takes the
 * same two steps, FindDesiredUnit or GetDesiredUnit and then FindFactor or GetFactor. The Find
 * forms return null for a missing entry, the Get forms throw UnitUndefined. The table owns the
 * factors, and callers only borrow them.
 */
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IntegerStackElement.h"
#include "gen/GenAssert.h"

#include <cmath>
#include <span>

namespace {

// A unit of a decimal family with its scale as a power of ten.
struct Scaled {
    Unit unit;
    // One of this unit equals 10^exponent of the family's base unit, so converting between members
    // multiplies by 10^(from - to).
    int exponent;
};

// Voltage, current and power list the same steps, 0 to -12 by threes, in the same order. The
// constructor pairs voltages with currents by index, so an entry inserted in one list alone would
// break the factors of 1 there.
constexpr Scaled kVoltage[] = {{UnitV, 0}, {UnitMV, -3}, {UnitUV, -6}, {UnitNV, -9}, {UnitPV, -12}};
constexpr Scaled kCurrent[] = {{UnitA, 0}, {UnitMA, -3}, {UnitUA, -6}, {UnitNA, -9}, {UnitPA, -12}};
constexpr Scaled kInductance[] = {{UnitH, 0}, {UnitMH, -3}, {UnitUH, -6}, {UnitNH, -9}, {UnitPH, -12}};
constexpr Scaled kCapacitance[] = {{UnitF, 0}, {UnitMF, -3}, {UnitUF, -6}, {UnitNF, -9}, {UnitPF, -12}};
constexpr Scaled kTime[] = {{UnitS, 0}, {UnitMs, -3}, {UnitUs, -6}, {UnitNs, -9}, {UnitPs, -12}};
// Entry i must have exponent -3 * i, because the constructor computes an index into this list from
// an exponent.
constexpr Scaled kPower[] = {{UnitW, 0}, {UnitMW, -3}, {UnitUW, -6}, {UnitNW, -9}, {UnitPW, -12}};
constexpr Scaled kFrequency[] = {{UnitHz, 0}, {UnitKHz, 3}, {UnitMHz, 6}, {UnitGHz, 9}};
// Must equal the exponent of the last entry of kPower.
constexpr int kSmallestPowerExponent = -12;

// Lengths convert by this table (row: from, column: to). Metric to imperial uses
// 39.37007874 inches per metre; imperial to metric exactly 0.0254 m per inch.
constexpr Unit kLengths[] = {UnitMil, UnitInch, UnitM, UnitCm, UnitMm, UnitUm, UnitNm, UnitPm};
// Rows and columns follow the order of kLengths: row 0, column 4 says that 1 mil is 0.0254 mm. The
// metric to imperial figures are rounded, so a round trip is not exact: mm to mil to mm multiplies
// by 39.37007874 * 0.0254 = 0.999999999996.
constexpr double kLengthFactors[8][8] = {
    {1, 0.001, 2.54e-05, 0.00254, 0.0254, 25.4, 25400, 25400000},
    {1000, 1, 0.0254, 2.54, 25.4, 25400, 25400000, 25400000000},
    {39370.07874, 39.37007874, 1, 100, 1000, 1000000, 1000000000, 1e12},
    {393.7007874, 0.3937007874, 0.01, 1, 10, 10000, 10000000, 10000000000},
    {39.37007874, 0.03937007874, 0.001, 0.1, 1, 1000, 1000000, 1000000000},
    {0.03937007874, 3.937007874e-05, 1e-06, 0.0001, 0.001, 1, 1000, 1000000},
    {3.937007874e-05, 3.937007874e-08, 1e-09, 1e-07, 1e-06, 0.001, 1, 1000},
    {3.937007874e-08, 3.937007874e-11, 1e-12, 1e-10, 1e-09, 1e-06, 0.001, 1},
};

// Powers of ten as written literals, so each is the double nearest its decimal value.
constexpr double kPowersOfTen[] = {
    1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
    1e-11, 1e-10, 1e-09, 1e-08, 1e-07, 1e-06, 1e-05, 1e-04, 1e-03, 1e-02, 1e-01, 1e+00,
    1e+01, 1e+02, 1e+03, 1e+04, 1e+05, 1e+06, 1e+07, 1e+08, 1e+09, 1e+10, 1e+11, 1e+12,
    1e+13, 1e+14, 1e+15, 1e+16, 1e+17, 1e+18, 1e+19, 1e+20, 1e+21, 1e+22, 1e+23, 1e+24,
};
// Index of 1e+00 in kPowersOfTen, which has 24 entries before it.
constexpr int kPowerOfTenBias = 24;

double PowerOfTen(int exponent)
{
    // The exponent must lie in -24..24. The constructor uses both ends: pV·pA to W needs -24, and
    // W/pA to pV needs 24. A family with smaller units needs a longer table.
    return kPowersOfTen[exponent + kPowerOfTenBias];
}

// The largest power of ten that fits in a signed 64-bit integer; 1e19 would overflow the cast in
// Store.
constexpr double kLargestExactFactor = 1e18;

CompoundUnit U(Unit unit)
{
    return CompoundUnit::CompoundUnitFromUnit(unit);
}

class TableBuilder {
public:
    explicit TableBuilder(FormulaYacc::UnitConversionMap& map) : map_(map) {}

    // A conversion whose factor unit is to / from.
    void Add(const CompoundUnit& from, const CompoundUnit& to, double factor)
    {
        Store(from, to, to.Divide(from), factor, IsExact(factor));
    }

    // A conversion to the dimensionless unit that lands in `natural`.
    void AddNatural(const CompoundUnit& from, const CompoundUnit& natural, double factor)
    {
        // Filed under the dimensionless target, yet the factor still carries a unit. For Ohm·mA it
        // is 1 mV/(Ohm·mA), so multiplying by it leaves mV.
        Store(from, DimensionlessUnit, natural.Divide(from), factor, IsExact(factor));
    }

    // Keeps the factor floating even when it is a whole number, which Add would store as an
    // integer.
    void AddFloat(const CompoundUnit& from, const CompoundUnit& to, double factor)
    {
        Store(from, to, to.Divide(from), factor, false);
    }

    // Enters both directions of each pair and no unit to itself. From mV to uV the exponent is -3
    // - (-6) = 3, an integer factor of 1000; from uV to mV it is -3, a floating 0.001.
    void AllPairs(std::span<const Scaled> family)
    {
        for (const Scaled& from : family) {
            for (const Scaled& to : family) {
                if (from.unit != to.unit)
                    Add(U(from.unit), U(to.unit), PowerOfTen(from.exponent - to.exponent));
            }
        }
    }

private:
    // Whole factors from 1 to 1e18 qualify, so 1000 is stored as an integer while 25.4 and 0.001
    // stay floating. The range test also keeps the cast in Store defined.
    static bool IsExact(double factor) { return factor >= 1 && factor <= kLargestExactFactor && std::floor(factor) == factor; }

    void Store(const CompoundUnit& from, const CompoundUnit& to, const CompoundUnit& factorUnit, double factor,
               bool exact)
    {
        // The element passed on is a temporary; this works because AddFactor stores a clone of it.
        if (exact)
            map_.AddConversion(from, to, IntegerStackElement(static_cast<std::int64_t>(factor), factorUnit));
        else
            map_.AddConversion(from, to, FloatStackElement(factor, factorUnit));
    }

    FormulaYacc::UnitConversionMap& map_;
};

}  // namespace

FormulaYacc::UnitConversionMap::UnitConversionMap()
{
    TableBuilder table(*this);
    const CompoundUnit ohm = U(UnitOhm);

    for (std::size_t from = 0; from < std::size(kLengths); ++from) {
        for (std::size_t to = 0; to < std::size(kLengths); ++to) {
            if (from != to)
                table.Add(U(kLengths[from]), U(kLengths[to]), kLengthFactors[from][to]);
        }
    }
    for (const auto family : {std::span<const Scaled>(kVoltage), std::span<const Scaled>(kCurrent),
                              std::span<const Scaled>(kInductance), std::span<const Scaled>(kCapacitance),
                              std::span<const Scaled>(kTime), std::span<const Scaled>(kPower),
                              std::span<const Scaled>(kFrequency)})
        table.AllPairs(family);

    // Ohm times a current gives a voltage. Ohm has scale 0, so Ohm·mA to uV is 10^(-3 + 6) = 1000.
    for (std::size_t i = 0; i < std::size(kCurrent); ++i) {
        const CompoundUnit from = ohm.Multiply(U(kCurrent[i].unit));
        for (const Scaled& voltage : kVoltage) {
            const double factor = PowerOfTen(kCurrent[i].exponent - voltage.exponent);
            // Ohm·uA -> uV has always been a floating factor, unlike its siblings.
            if (kCurrent[i].unit == UnitUA && voltage.unit == UnitUV)
                table.AddFloat(from, U(voltage.unit), factor);
            else
                table.Add(from, U(voltage.unit), factor);
        }
        // The voltage at the same index has the same exponent as the current, hence the factor 1.
        table.AddNatural(from, U(kVoltage[i].unit), 1);
    }
    // A voltage over Ohm gives a current, again with the equal-scale one as natural unit: mV/Ohm
    // is mA.
    for (std::size_t i = 0; i < std::size(kVoltage); ++i) {
        const CompoundUnit from = U(kVoltage[i].unit).Divide(ohm);
        for (const Scaled& current : kCurrent)
            table.Add(from, U(current.unit), PowerOfTen(kVoltage[i].exponent - current.exponent));
        table.AddNatural(from, U(kCurrent[i].unit), 1);
    }
    // A voltage over a current gives Ohm: mV/uA is 10^(-3 + 6) = 1000 Ohm.
    for (std::size_t u = 0; u < std::size(kVoltage); ++u) {
        for (std::size_t i = 0; i < std::size(kCurrent); ++i) {
            const CompoundUnit from = U(kVoltage[u].unit).Divide(U(kCurrent[i].unit));
            table.Add(from, ohm, PowerOfTen(kVoltage[u].exponent - kCurrent[i].exponent));
            // Only equal scales, such as mV/mA, come to exactly 1 Ohm. Other quotients get no
            // dimensionless entry here.
            if (u == i)
                table.AddNatural(from, ohm, 1);
        }
    }
    for (const Scaled& voltage : kVoltage) {
        for (const Scaled& current : kCurrent) {
            const CompoundUnit from = U(voltage.unit).Multiply(U(current.unit));
            const int scale = voltage.exponent + current.exponent;
            for (const Scaled& power : kPower)
                table.Add(from, U(power.unit), PowerOfTen(scale - power.exponent));
            // Below a picowatt the natural unit stays pW with a fractional factor.
            const int naturalExponent = std::max(scale, kSmallestPowerExponent);
            // The scale is a multiple of 3 and clamped to -12 or above, so the index stays in
            // 0..4. For mV·uA the scale is -9, which selects entry 3, nW.
            const Unit natural = kPower[static_cast<std::size_t>(-naturalExponent / 3)].unit;
            // The factor is 1 down to a scale of -12. For pV·uA the scale is -18, so the result is
            // in pW with 10^(-18 + 12) = 1e-06.
            table.AddNatural(from, U(natural), PowerOfTen(scale - naturalExponent));
        }
    }
    // A power over a current gives a voltage: mW/uA to V is 10^(-3 + 6 - 0) = 1000. These
    // quotients, and those by voltage below, get no dimensionless entry.
    for (const Scaled& power : kPower) {
        for (const Scaled& current : kCurrent) {
            const CompoundUnit from = U(power.unit).Divide(U(current.unit));
            for (const Scaled& voltage : kVoltage)
                table.Add(from, U(voltage.unit), PowerOfTen(power.exponent - current.exponent - voltage.exponent));
        }
    }
    for (const Scaled& power : kPower) {
        for (const Scaled& voltage : kVoltage) {
            const CompoundUnit from = U(power.unit).Divide(U(voltage.unit));
            for (const Scaled& current : kCurrent)
                table.Add(from, U(current.unit), PowerOfTen(power.exponent - voltage.exponent - current.exponent));
        }
    }
    table.AddFloat(U(UnitRad), U(UnitDeg), 180 / Pi);
    table.AddFloat(U(UnitDeg), U(UnitRad), Pi / 180);
}

void FormulaYacc::UnitConversionMap::AddConversion(const CompoundUnit& from, const CompoundUnit& to,
                                                   const FormulaStackElement& factor)
{
    // The subscript inserts a null slot for a unit not seen before, which is filled at once
    // because lookups count a null slot as a failed check.
    std::unique_ptr<DesiredUnit>& desired = units[from];
    if (!desired)
        desired = std::make_unique<DesiredUnit>();
    desired->AddFactor(to, factor);
}

const FormulaYacc::DesiredUnit& FormulaYacc::UnitConversionMap::GetDesiredUnit(const CompoundUnit& from) const
{
    const DesiredUnit* desired = FindDesiredUnit(from);
    if (desired == nullptr)
        throw UnitUndefined();
    return *desired;
}

const FormulaYacc::DesiredUnit* FormulaYacc::UnitConversionMap::FindDesiredUnit(const CompoundUnit& from) const
{
    const auto found = units.find(from);
    // The end test must come first, since the check dereferences the iterator.
    if (found == units.end() || !GEN_CHECK(found->second != nullptr))
        return nullptr;
    return found->second.get();
}

void FormulaYacc::DesiredUnit::AddFactor(const CompoundUnit& to, const FormulaStackElement& factor)
{
    std::unique_ptr<FormulaStackElement>& slot = factors[to];
    // A duplicate conversion trips the check, but its result is not used: the later factor
    // replaces the earlier one, and pointers to the earlier one become invalid.
    GEN_CHECK(slot == nullptr);
    slot.reset(factor.Clone());
}

const FormulaStackElement* FormulaYacc::DesiredUnit::GetFactor(const CompoundUnit& to) const
{
    const FormulaStackElement* factor = FindFactor(to);
    if (factor == nullptr)
        throw UnitUndefined();
    return factor;
}

const FormulaStackElement* FormulaYacc::DesiredUnit::FindFactor(const CompoundUnit& to) const
{
    const auto found = factors.find(to);
    if (found == factors.end() || !GEN_CHECK(found->second != nullptr))
        return nullptr;
    return found->second.get();
}
