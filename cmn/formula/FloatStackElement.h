#pragma once

#include "cmn/formula/FormulaStackElement.h"

// A double with a unit; the mathematical functions live here.
class FloatStackElement : public FormulaStackElement {
public:
    explicit FloatStackElement(double value, const CompoundUnit& unit = DimensionlessUnit)
        : FormulaStackElement(ValueKind::kFloat), value_(value), unit_(unit)
    {
    }
    FloatStackElement(const FloatStackElement& other)
        : FormulaStackElement(ValueKind::kFloat), value_(other.value_), unit_(other.unit_)
    {
    }

    // The number is read with the number-with-units grammar; a value that is not a
    // finite number throws NotANumber. The second form keeps `unit`.
    static FloatStackElement* FloatStackElementFromText(const std::string& text);
    static FloatStackElement* FloatStackElementFromTextAndUnit(const std::string& text, const CompoundUnit& unit);

    FormulaStackElement* Clone() const override;
    std::int64_t GetInteger() const override;
    double GetFloat() const override
    {
        CheckLive();
        return value_;
    }
    std::string AsString() const override;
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

    // Floats refuse a sum, difference, remainder or power of other units as a unit.
    FormulaStackElement* Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const override;
    using FormulaStackElement::Answer;

    FormulaStackElement* Subtract(const FormulaStackElement& right) const override;
    FormulaStackElement* Negate() const override;
    FormulaStackElement* Add(const FormulaStackElement& right) const override;
    FormulaStackElement* Multiply(const FormulaStackElement& right) const override;
    FormulaStackElement* Divide(const FormulaStackElement& right) const override;
    FormulaStackElement* Modulo(const FormulaStackElement& right) const override;
    FormulaStackElement* Power(const FormulaStackElement& right) const override;
    FormulaStackElement* Less(const FormulaStackElement& right) const override;
    FormulaStackElement* Greater(const FormulaStackElement& right) const override;
    FormulaStackElement* LessEqual(const FormulaStackElement& right) const override;
    FormulaStackElement* GreaterEqual(const FormulaStackElement& right) const override;
    FormulaStackElement* Equal(const FormulaStackElement& right) const override;
    FormulaStackElement* NotEqual(const FormulaStackElement& right) const override;
    FormulaStackElement* Abs() const override;
    FormulaStackElement* Acos() const override;
    FormulaStackElement* Asin() const override;
    FormulaStackElement* Atan() const override;
    FormulaStackElement* Cos() const override;
    FormulaStackElement* Cosh() const override;
    FormulaStackElement* Exp() const override;
    FormulaStackElement* Int() const override;
    FormulaStackElement* Ln() const override;
    FormulaStackElement* Log() const override;
    FormulaStackElement* Sin() const override;
    FormulaStackElement* Sinh() const override;
    FormulaStackElement* Sqrt() const override;
    FormulaStackElement* Tan() const override;
    FormulaStackElement* Tanh() const override;

    // Replaces number and unit at once, for values filled again in place.
    void SetNumber(double value, const CompoundUnit& unit)
    {
        value_ = value;
        unit_ = unit;
    }

private:
    // The argument of cos, sin and tan in radians: a value in degrees is converted.
    double Radians() const;
    FormulaStackElement* Function(const char* name, double (*fn)(double), double x, const CompoundUnit& unit) const;

    double value_;
    CompoundUnit unit_;
};

// Whether v is a whole number within the signed 64-bit range, exactly.
inline bool IsWholeInt64(double v)
{
    // Inside the range (which leaves out NaN and the infinities) the conversion to an
    // integer drops the fraction, so it comes back unchanged exactly for whole numbers.
    // 2^63 exactly: INT64_MAX itself is no double and would round up to it.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(v >= -kTwoTo63 && v < kTwoTo63))
        return false;
    return static_cast<double>(static_cast<std::int64_t>(v)) == v;
}
