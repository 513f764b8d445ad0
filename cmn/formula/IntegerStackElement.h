#pragma once

#include "cmn/formula/FormulaStackElement.h"

// A signed 64-bit integer with a unit. Arithmetic wraps modulo 2^64.
class IntegerStackElement : public FormulaStackElement {
public:
    explicit IntegerStackElement(std::int64_t value, const CompoundUnit& unit = DimensionlessUnit)
        : FormulaStackElement(ValueKind::kInteger), value_(value), unit_(unit)
    {
    }
    IntegerStackElement(const IntegerStackElement& other)
        : FormulaStackElement(ValueKind::kInteger), value_(other.value_), unit_(other.unit_)
    {
    }

    // The number is read with the number-with-units grammar; the first form takes
    // the unit written in the text, the second keeps `unit`.
    static IntegerStackElement* IntegerStackElementFromText(const std::string& text);
    static IntegerStackElement* IntegerStackElementFromTextAndUnit(const std::string& text, const CompoundUnit& unit);

    FormulaStackElement* Clone() const override;
    FormulaStackElement* Promote() const override;
    std::int64_t GetInteger() const override
    {
        CheckLive();
        return value_;
    }
    double GetFloat() const override
    {
        CheckLive();
        return static_cast<double>(value_);
    }
    bool GetBoolean() const override;
    std::string AsString() const override;
    std::int32_t GetInt() const override
    {
        CheckLive();
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value_));
    }
    CompoundUnit GetUnit() const override
    {
        CheckLive();
        return unit_;
    }
    const CompoundUnit& NumberUnit() const
    {
        CheckLive();
        return unit_;
    }
    FormulaStackElement* Assign(const FormulaStackElement& source) override;

    // Integers refuse a fraction, an inexact quotient and a negative or large power as
    // kinds, to be worked out in floating point, and a sum of other units as a unit.
    FormulaStackElement* Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const override;
    // Integers work out their negation, factorial and absolute value; every other
    // function refuses them as a kind.
    FormulaStackElement* Answer(UnaryOp op, Refusal& refusal) const override;

    FormulaStackElement* Subtract(const FormulaStackElement& right) const override;
    FormulaStackElement* Negate() const override;
    FormulaStackElement* Add(const FormulaStackElement& right) const override;
    FormulaStackElement* Multiply(const FormulaStackElement& right) const override;
    FormulaStackElement* Divide(const FormulaStackElement& right) const override;
    FormulaStackElement* Modulo(const FormulaStackElement& right) const override;
    FormulaStackElement* Power(const FormulaStackElement& right) const override;
    FormulaStackElement* Not() const override;
    FormulaStackElement* Less(const FormulaStackElement& right) const override;
    FormulaStackElement* Greater(const FormulaStackElement& right) const override;
    FormulaStackElement* LessEqual(const FormulaStackElement& right) const override;
    FormulaStackElement* GreaterEqual(const FormulaStackElement& right) const override;
    FormulaStackElement* Equal(const FormulaStackElement& right) const override;
    FormulaStackElement* NotEqual(const FormulaStackElement& right) const override;
    FormulaStackElement* Abs() const override;

    // Replaces number and unit at once, for values filled again in place.
    void SetNumber(std::int64_t value, const CompoundUnit& unit)
    {
        value_ = value;
        unit_ = unit;
    }

private:
    std::int64_t value_;
    CompoundUnit unit_;
};
