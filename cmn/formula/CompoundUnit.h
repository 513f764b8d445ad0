#pragma once

#include "cmn/formula/Unit.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// A product of powers of single units: one signed exponent per dimension. Every
// named unit is its own dimension (mil and inch differ); converting between them
// is the conversion table's job.
class CompoundUnit {
public:
    static constexpr int kDimensions = 61;
    static constexpr int kExponentLimit = 100;

    constexpr CompoundUnit() = default;
    constexpr virtual ~CompoundUnit() = default;
    constexpr CompoundUnit(const CompoundUnit&) = default;
    constexpr CompoundUnit& operator=(const CompoundUnit&) = default;

    // Exponent 1 at the dimension of u; 53 gives the dimensionless unit. A code the
    // algebra has no dimension for (5, 52, 55-57, unknown codes) throws UnitUndefined:
    // a fahrenheit or display-unit value must not quietly become a length in mil.
    static CompoundUnit CompoundUnitFromUnit(Unit u);
    static CompoundUnit CompoundUnitCopy(const CompoundUnit& other) { return other; }
    void SetUnit(Unit u) { *this = CompoundUnitFromUnit(u); }

    // Whether the algebra has a dimension for u (53 counts: it is the empty product).
    static bool HasDimension(Unit u);

    bool operator==(const CompoundUnit& other) const
    {
        // Units of different hashes differ; equal hashes need every exponent compared.
        if (this == &other)
            return true;
        if (hash_ != other.hash_)
            return false;
        std::uint64_t differ = 0;
        for (std::size_t at = 0; at < kStored; at += sizeof differ) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, exponents_.data() + at, sizeof a);
            std::memcpy(&b, other.exponents_.data() + at, sizeof b);
            differ |= a ^ b;
        }
        return differ == 0;
    }
    bool operator!=(const CompoundUnit& other) const { return !(*this == other); }

    // These throw NotANumber when an exponent would leave -100..100.
    CompoundUnit Multiply(const CompoundUnit& right) const;
    CompoundUnit Divide(const CompoundUnit& right) const;
    CompoundUnit Power(int n) const;

    static int GetIndexOfUnit(Unit u);
    static Unit GetUnitOfIndex(int index);
    static std::string UnitName(Unit u);
    Unit GetSingleUnit() const;
    bool HasAtMostOneUnit() const;
    std::string ToString() const;

    int Exponent(int index) const { return exponents_[static_cast<std::size_t>(index)]; }
    // HashKey<CompoundUnit>: h = h * 33 + exponent over the dimensions in order, in
    // unsigned 32 bits. The hash is a sum of each exponent times a power of 33, so it
    // is kept beside the exponents and follows every operation on them at once.
    std::uint32_t Hash() const { return hash_; }

    // Unit rules: each checks an operand's unit and gives the result's unit, or
    // throws UnitMismatch with the operator's or function's name.
    CompoundUnit UnitOfFactorial() const;
    CompoundUnit UnitOfAbs() const { return *this; }
    CompoundUnit UnitOfInt() const { return *this; }
    CompoundUnit UnitOfAcos() const;
    CompoundUnit UnitOfAsin() const;
    CompoundUnit UnitOfAtan() const;
    CompoundUnit UnitOfCos() const;
    CompoundUnit UnitOfSin() const;
    CompoundUnit UnitOfTan() const;
    CompoundUnit UnitOfCosh() const;
    CompoundUnit UnitOfSinh() const;
    CompoundUnit UnitOfTanh() const;
    CompoundUnit UnitOfExp() const;
    CompoundUnit UnitOfLn() const;
    CompoundUnit UnitOfLog() const;
    CompoundUnit UnitOfSqrt() const;

private:
    // Calls visit(index, exponent) for every exponent that is not 0, in index order;
    // words of zeros are passed over whole.
    template <typename Visit>
    void ForEachExponent(Visit visit) const
    {
        for (std::size_t at = 0; at < kStored; at += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, exponents_.data() + at, sizeof word);
            if (word == 0)
                continue;
            for (std::size_t i = at; i < at + sizeof word; ++i) {
                if (exponents_[i] != 0)
                    visit(static_cast<int>(i), static_cast<int>(exponents_[i]));
            }
        }
    }

    CompoundUnit RequireDimensionless(const char* name) const;
    CompoundUnit RadiansOf(const char* name) const;
    CompoundUnit AngleArgument(const char* name) const;

    // Stored as 64 so that copies and comparisons work a word at a time; the
    // positions past kDimensions are always 0.
    static constexpr std::size_t kStored = 64;
    std::array<std::int8_t, kStored> exponents_{};
    std::uint32_t hash_ = 0;
};

// The dimensionless unit every unit rule and unit-less value compares against.
extern const CompoundUnit DimensionlessUnit;

// atan(1) * 4 (the same double as std::numbers::pi): degrees to radians in the
// trigonometric functions and the rad/deg factors.
extern const double Pi;

template <typename Key>
struct HashKey;

template <>
struct HashKey<CompoundUnit> {
    std::uint32_t operator()(const CompoundUnit& unit) const { return unit.Hash(); }
};
