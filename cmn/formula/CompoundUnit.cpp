/*
 * Does the algebra of units: multiplying, dividing, raising and rooting products of unit powers,
 * naming them, and deciding which units a function accepts. A table maps unit codes to dimension
 * indexes and names, and its inverse and the hash weights are worked out from constants at compile
 * time. Each operation builds a new unit with exponents and hash in step, because equality rejects
 * on the hash before it looks at exponents. Exponents outside -100..100 and unsuitable units end
 * in exceptions.
 */
#include "cmn/formula/CompoundUnit.h"

#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"

#include <numbers>

// Constant-initialised, so registrations and tables built during static
// initialisation of other files already see them.
constinit const CompoundUnit DimensionlessUnit;
constinit const double Pi = std::numbers::pi;

namespace {

constexpr int kNoIndex = -1;
constexpr int kHighestCode = 54;

// Unit code -> dimension index and text. Codes 6-46 sit at code - 1, GHz between MHz and W.
struct UnitRow {
    int index;
    const char* name;
};

// A row's position is its unit code, so rows cannot be moved or inserted freely. For example W has
// code 47 and index 47, while GHz has code 54 and index 46. Some rows have an index but an empty
// name: such units calculate normally and print as nothing.
constexpr UnitRow kUnitRows[kHighestCode + 1] = {
    {0, "mil"}, {1, "inch"}, {2, "mm"}, {3, "cm"}, {4, "app"},
    {kNoIndex, ""},
    {5, ""}, {6, ""},
    {7, "m"}, {8, "um"}, {9, "nm"}, {10, "pm"},
    {11, "rad"}, {12, "deg"},
    {13, "Ohm"}, {14, "mho"},
    {15, "V"}, {16, "mV"}, {17, "uV"}, {18, "nV"}, {19, "pV"},
    {20, "A"}, {21, "mA"}, {22, "uA"}, {23, "nA"}, {24, "pA"},
    {25, "H"}, {26, "mH"}, {27, "uH"}, {28, "nH"}, {29, "pH"},
    {30, "F"}, {31, "mF"}, {32, "uF"}, {33, "nF"}, {34, "pF"},
    {35, "s"}, {36, "ms"}, {37, "us"}, {38, "ns"}, {39, "ps"},
    {40, ""}, {41, ""}, {42, ""},
    {43, "Hz"}, {44, "KHz"}, {45, "MHz"},
    {47, "W"}, {48, "mW"}, {49, "uW"}, {50, "nW"}, {51, "pW"},
    {kNoIndex, ""},
    {kNoIndex, ""},
    {46, "GHz"},
};

// Dimension index -> unit code, the inverse of the rows; kNoIndex where no code sits.
constexpr auto kCodeOfIndex = [] {
    std::array<int, CompoundUnit::kDimensions> codes{};
    // Indexes 52 to 60 have no row and keep this mark, which GetUnitOfIndex checks for.
    codes.fill(kNoIndex);
    for (int code = 0; code <= kHighestCode; ++code) {
        if (kUnitRows[code].index != kNoIndex)
            codes[static_cast<std::size_t>(kUnitRows[code].index)] = code;
    }
    return codes;
}();

bool HasRow(Unit u)
{
    return u >= 0 && u <= kHighestCode;
}

// The weight of each dimension in the hash: 33 to the power of the dimensions after it.
constexpr auto kHashWeights = [] {
    std::array<std::uint32_t, CompoundUnit::kDimensions> weights{};
    std::uint32_t weight = 1;
    // Runs from the last dimension to the first: index 60 weighs 1, 59 weighs 33, 58 weighs 1089.
    // Larger powers wrap modulo 2^32, which is well defined for unsigned numbers.
    for (int i = CompoundUnit::kDimensions; i-- > 0;) {
        weights[static_cast<std::size_t>(i)] = weight;
        weight *= 33u;
    }
    return weights;
}();

// Takes an int so that a product such as 100 * 100 = 10000 is tested before it is narrowed to 8
// bits.
std::int8_t CheckedExponent(int value)
{
    if (value < -CompoundUnit::kExponentLimit || value > CompoundUnit::kExponentLimit)
        throw NotANumber();
    return static_cast<std::int8_t>(value);
}

}  // namespace

bool CompoundUnit::HasDimension(Unit u)
{
    // UnitNone needs its own test because its row has no index.
    return u == UnitNone || (HasRow(u) && kUnitRows[u].index != kNoIndex);
}

CompoundUnit CompoundUnit::CompoundUnitFromUnit(Unit u)
{
    CompoundUnit unit;
    if (u == UnitNone)
        return unit;
    // Must come before GetIndexOfUnit, whose fallback 0 is the index of mil.
    if (!HasDimension(u))
        throw UnitUndefined();
    const auto index = static_cast<std::size_t>(GetIndexOfUnit(u));
    unit.exponents_[index] = 1;
    // One exponent of 1 makes the hash sum equal to that dimension's weight.
    unit.hash_ = kHashWeights[index];
    return unit;
}

namespace {

using Exponents = std::array<std::int8_t, 64>;

// Sixteen exponents at a time, in the compiler's vector types.
using SignedLanes = std::int8_t __attribute__((vector_size(16)));
using UnsignedLanes = std::uint8_t __attribute__((vector_size(16)));

// Exponent-wise a + b, or a - b when `negate`; NotANumber when an exponent would leave
// -100..100. The sums are made in 8 bits, sixteen at a time: a sum that wrapped has
// the other sign than both its terms.
Exponents Combined(const Exponents& a, const Exponents& b, bool negate)
{
    Exponents sum;
    SignedLanes outOfRange{};
    for (std::size_t at = 0; at < sum.size(); at += sizeof(SignedLanes)) {
        SignedLanes x;
        SignedLanes y;
        std::memcpy(&x, a.data() + at, sizeof x);
        std::memcpy(&y, b.data() + at, sizeof y);
        // Turns subtraction into addition. Exponents stay within -100..100, so the one 8-bit value
        // without a negative, -128, does not occur.
        if (negate)
            y = reinterpret_cast<SignedLanes>(UnsignedLanes{} - reinterpret_cast<UnsignedLanes>(y));
        // Added as unsigned because wrapping is defined there: 100 + 100 becomes -56, whose sign
        // differs from both terms. 60 + 50 = 110 does not wrap and is caught by the limit instead.
        const auto w = reinterpret_cast<SignedLanes>(reinterpret_cast<UnsignedLanes>(x) +
                                                     reinterpret_cast<UnsignedLanes>(y));
        const SignedLanes limit = SignedLanes{} + CompoundUnit::kExponentLimit;
        // A comparison of lanes gives all bits set where it holds and 0 elsewhere, so the OR
        // collects a failure from any lane of any round.
        outOfRange |= reinterpret_cast<SignedLanes>((((x ^ w) & (y ^ w)) < 0) | (w > limit) | (w < -limit));
        std::memcpy(sum.data() + at, &w, sizeof w);
    }
    std::uint64_t words[2];
    std::memcpy(words, &outOfRange, sizeof words);
    if ((words[0] | words[1]) != 0)
        throw NotANumber();
    return sum;
}

}  // namespace

CompoundUnit CompoundUnit::Multiply(const CompoundUnit& right) const
{
    CompoundUnit result;
    result.exponents_ = Combined(exponents_, right.exponents_, false);
    result.hash_ = hash_ + right.hash_;
    return result;
}

CompoundUnit CompoundUnit::Divide(const CompoundUnit& right) const
{
    CompoundUnit result;
    result.exponents_ = Combined(exponents_, right.exponents_, true);
    // Wraps modulo 2^32 just as the weights do. A unit divided by itself returns to hash 0 and
    // zero exponents, and so equals DimensionlessUnit.
    result.hash_ = hash_ - right.hash_;
    return result;
}

CompoundUnit CompoundUnit::Power(int n) const
{
    // Bounding n first keeps each product below within 10000 in size. It also means that even a
    // dimensionless unit cannot be raised to 101. A power of 0 gives the dimensionless unit.
    if (n < -kExponentLimit || n > kExponentLimit)
        throw NotANumber();
    CompoundUnit result;
    for (std::size_t i = 0; i < exponents_.size(); ++i)
        result.exponents_[i] = CheckedExponent(exponents_[i] * n);
    // A negative n becomes its value modulo 2^32, which matches the hash of the negated exponents.
    result.hash_ = hash_ * static_cast<std::uint32_t>(n);
    return result;
}

int CompoundUnit::GetIndexOfUnit(Unit u)
{
    if (!GEN_CHECK(HasRow(u) && kUnitRows[u].index != kNoIndex))
        return 0;
    return kUnitRows[u].index;
}

Unit CompoundUnit::GetUnitOfIndex(int index)
{
    // The range is tested first, so the table is not read outside its bounds.
    if (!GEN_CHECK(index >= 0 && index < kDimensions && kCodeOfIndex[static_cast<std::size_t>(index)] != kNoIndex))
        return UnitNone;
    return static_cast<Unit>(kCodeOfIndex[static_cast<std::size_t>(index)]);
}

std::string CompoundUnit::UnitName(Unit u)
{
    if (!GEN_CHECK(u != UnitNone))
        return {};
    // An unknown code gives an empty name without failing a check, unlike UnitNone above.
    if (!HasRow(u))
        return {};
    return kUnitRows[u].name;
}

// Looks at positive exponents only and expects no more than one: m/s and m^2 both give m, and 1/s
// gives UnitNone.
Unit CompoundUnit::GetSingleUnit() const
{
    int found = 0;
    Unit unit = UnitNone;
    ForEachExponent([&](int index, int exponent) {
        if (exponent <= 0)
            return;
        ++found;
        if (found != 3)
            unit = GetUnitOfIndex(index);
    });
    GEN_CHECK(found < 2);
    return unit;
}

// Tells whether GetSingleUnit may be called without failing its check. Units below the fraction
// line and the size of an exponent do not count.
bool CompoundUnit::HasAtMostOneUnit() const
{
    int found = 0;
    for (int i = 0; i < kDimensions; ++i) {
        if (Exponent(i) > 0)
            ++found;
    }
    return found < 2;
}

std::string CompoundUnit::ToString() const
{
    // The usual units first: none, or one unit to the first power, which is its name alone.
    int used = 0;
    int last = -1;
    ForEachExponent([&](int index, int) {
        ++used;
        last = index;
    });
    if (used == 0)
        return {};
    // An exponent of 2 or -1 does not qualify and takes the long form below.
    if (used == 1 && Exponent(last) == 1)
        return UnitName(GetUnitOfIndex(last));

    // The long form lists positive powers, then a slash and the negative ones, in brackets: m with
    // exponent 1 and s with -2 give [m/s^2], and s with -1 alone gives [/s]. Names follow the
    // dimension order, so equal units give equal text however they were multiplied.
    std::string text;
    int positive = 0;
    bool anyNegative = false;
    bool first = true;
    for (int i = 0; i < kDimensions; ++i) {
        const int e = Exponent(i);
        if (e < 0)
            anyNegative = true;
        if (e <= 0)
            continue;
        if (!first)
            text += '*';
        first = false;
        text += UnitName(GetUnitOfIndex(i));
        if (e > 1)
            text += '^' + std::to_string(e);
        positive += e;
    }
    int negative = 0;
    if (anyNegative) {
        text += '/';
        first = true;
        for (int i = 0; i < kDimensions; ++i) {
            const int e = Exponent(i);
            if (e >= 0)
                continue;
            if (!first)
                text += '*';
            first = false;
            text += UnitName(GetUnitOfIndex(i));
            if (e < -1)
                text += '^' + std::to_string(-e);
            // e is negative here, so subtracting it adds its size.
            negative -= e;
        }
    }
    const bool bare = (positive == 0 && negative == 0) || (positive == 1 && negative == 0);
    return bare ? text : '[' + text + ']';
}

CompoundUnit CompoundUnit::UnitOfFactorial() const
{
    return RequireDimensionless("operator !");
}

CompoundUnit CompoundUnit::RequireDimensionless(const char* name) const
{
    if (*this != DimensionlessUnit)
        throw UnitMismatch(name);
    // The unit is dimensionless at this point, so callers can return it directly as the unit of
    // their result.
    return *this;
}

// For the inverse functions: a plain number goes in and an angle in radians comes out.
CompoundUnit CompoundUnit::RadiansOf(const char* name) const
{
    RequireDimensionless(name);
    return CompoundUnitFromUnit(UnitRad);
}

// Checks the unit only. Turning a value in degrees into radians is left to the caller, as
// FloatStackElement::Radians does.
CompoundUnit CompoundUnit::AngleArgument(const char* name) const
{
    if (*this != DimensionlessUnit && *this != CompoundUnitFromUnit(UnitRad) &&
        *this != CompoundUnitFromUnit(UnitDeg))
        throw UnitMismatch(name);
    return DimensionlessUnit;
}

CompoundUnit CompoundUnit::UnitOfAcos() const { return RadiansOf("function acos"); }
CompoundUnit CompoundUnit::UnitOfAsin() const { return RadiansOf("function asin"); }
CompoundUnit CompoundUnit::UnitOfAtan() const { return RadiansOf("function atan"); }
CompoundUnit CompoundUnit::UnitOfCos() const { return AngleArgument("function cos"); }
CompoundUnit CompoundUnit::UnitOfSin() const { return AngleArgument("function sin"); }
CompoundUnit CompoundUnit::UnitOfTan() const { return AngleArgument("function tan"); }
CompoundUnit CompoundUnit::UnitOfCosh() const { return RequireDimensionless("function cosh"); }
CompoundUnit CompoundUnit::UnitOfSinh() const { return RequireDimensionless("function sinh"); }
CompoundUnit CompoundUnit::UnitOfTanh() const { return RequireDimensionless("function tanh"); }
CompoundUnit CompoundUnit::UnitOfExp() const { return RequireDimensionless("function exp"); }
CompoundUnit CompoundUnit::UnitOfLn() const { return RequireDimensionless("function ln"); }
CompoundUnit CompoundUnit::UnitOfLog() const { return RequireDimensionless("function log"); }

CompoundUnit CompoundUnit::UnitOfSqrt() const
{
    // Halved in a local array and checked all at once, which the compiler works many at a time.
    Exponents halves{};
    std::uint8_t odd = 0;
    for (std::size_t i = 0; i < halves.size(); ++i) {
        // The low bit marks odd exponents of either sign, since -3 & 1 is 1 too.
        odd |= static_cast<std::uint8_t>(exponents_[i] & 1);
        // Exact for even exponents, so m^2/s^2 becomes m/s. Truncated halves of odd ones are
        // dropped by the throw below.
        halves[i] = static_cast<std::int8_t>(exponents_[i] / 2);
    }
    if (odd != 0)
        throw UnitMismatch("function sqrt");
    CompoundUnit result;
    result.exponents_ = halves;
    // Halving has no counterpart on a hash taken modulo 2^32: it is summed anew.
    result.ForEachExponent([&result](int index, int exponent) {
        result.hash_ += static_cast<std::uint32_t>(exponent) * kHashWeights[static_cast<std::size_t>(index)];
    });
    return result;
}
