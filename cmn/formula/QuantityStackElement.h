/*
 * Declares the formula value whose whole state is one 32-bit integer, from which the numeric
 * getters, the text and the operators all answer. The operators are const and hand back new
 * elements, so an element can serve as operand several times; Assign overwrites the integer in
 * place.
 */
#pragma once

#include "cmn/formula/FormulaStackElement.h"

// A signed 32-bit count without a unit. Arithmetic wraps modulo 2^32 and ignores
// the right operand's unit.
class QuantityStackElement : public FormulaStackElement {
public:
    explicit QuantityStackElement(std::int32_t value) : value_(value) {}
    // The base is default-constructed, not copied, so per-object state kept there does not pass
    // from the original to the copy.
    QuantityStackElement(const QuantityStackElement& other) : FormulaStackElement(), value_(other.value_) {}

    FormulaStackElement* Clone() const override;
    std::int64_t GetInteger() const override { return value_; }
    // A double holds every 32-bit integer exactly, so this widening loses nothing.
    double GetFloat() const override { return value_; }
    std::string AsString() const override;
    std::int32_t GetInt() const override { return value_; }
    // Constant, because Assign drops the unit of its source and no operation stores one.
    CompoundUnit GetUnit() const override { return DimensionlessUnit; }
    FormulaStackElement* Assign(const FormulaStackElement& source) override;

    FormulaStackElement* Subtract(const FormulaStackElement& right) const override;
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

private:
    std::int32_t value_;
};
