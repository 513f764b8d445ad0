/*
 * Declares the formula value that holds a single truth value. Operands and results are passed as
 * the base class, so callers can combine values without knowing their concrete type.
 */
#pragma once

#include "cmn/formula/FormulaStackElement.h"

class BooleanStackElement : public FormulaStackElement {
public:
    explicit BooleanStackElement(bool value) : value_(value) {}
    // The base is built afresh instead of copied, so only the truth value carries over from other.
    BooleanStackElement(const BooleanStackElement& other) : FormulaStackElement(), value_(other.value_) {}

    FormulaStackElement* Clone() const override;
    bool GetBoolean() const override { return value_; }
    std::string AsString() const override;
    CompoundUnit GetUnit() const override;
    FormulaStackElement* Assign(const FormulaStackElement& source) override;

    // And and Or read the right operand only when the left value does not decide.
    FormulaStackElement* And(const FormulaStackElement& right) const override;
    FormulaStackElement* Or(const FormulaStackElement& right) const override;
    FormulaStackElement* Not() const override;
    FormulaStackElement* Equal(const FormulaStackElement& right) const override;
    FormulaStackElement* NotEqual(const FormulaStackElement& right) const override;

private:
    bool value_;
};
