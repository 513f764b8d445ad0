/*
 * Products, quotients and powers of bare units, each returned as a new unit element with no number
 * attached.
 */
#include "cmn/formula/UnitStackElement.h"

FormulaStackElement* UnitStackElement::Clone() const
{
    return MakeResult<UnitStackElement>(unit_);
}

FormulaStackElement* UnitStackElement::Assign(const FormulaStackElement& source)
{
    // A source that is not a unit element is ignored without an exception, and the old unit stays,
    // even if that source has a unit of its own.
    if (const auto* unit = dynamic_cast<const UnitStackElement*>(&source))
        unit_ = unit->unit_;
    return this;
}

FormulaStackElement* UnitStackElement::Multiply(const FormulaStackElement& right) const
{
    return MakeResult<UnitStackElement>(unit_.Multiply(right.GetUnit()));
}

FormulaStackElement* UnitStackElement::Divide(const FormulaStackElement& right) const
{
    return MakeResult<UnitStackElement>(unit_.Divide(right.GetUnit()));
}

FormulaStackElement* UnitStackElement::Power(const FormulaStackElement& right) const
{
    return MakeResult<UnitStackElement>(unit_.Power(right.GetInt()));
}
