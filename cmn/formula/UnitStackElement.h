#pragma once

#include "cmn/formula/FormulaStackElement.h"

// A bare unit used as a value, as in the bracketed unit of "5 [mm/s]".
class UnitStackElement : public FormulaStackElement {
public:
    explicit UnitStackElement(const CompoundUnit& unit) : unit_(unit) {}
    explicit UnitStackElement(Unit unit) : unit_(CompoundUnit::CompoundUnitFromUnit(unit)) {}
    UnitStackElement(const UnitStackElement& other) : FormulaStackElement(), unit_(other.unit_) {}

    FormulaStackElement* Clone() const override;
    std::string AsString() const override { return unit_.ToString(); }
    CompoundUnit GetUnit() const override { return unit_; }
    FormulaStackElement* Assign(const FormulaStackElement& source) override;

    // The right operand contributes only its unit (its exponent for Power).
    FormulaStackElement* Multiply(const FormulaStackElement& right) const override;
    FormulaStackElement* Divide(const FormulaStackElement& right) const override;
    FormulaStackElement* Power(const FormulaStackElement& right) const override;

private:
    CompoundUnit unit_;
};
