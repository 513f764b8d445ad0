/*
 * Gives truth values their operators in formulas. The binary operators read the right operand
 * through GetBoolean, and results are wrapped in new elements by MakeResult, so the operands stay
 * as they were. Assign is the exception: it changes the element itself and returns it.
 */
#include "cmn/formula/BooleanStackElement.h"

#include "cmn/formula/FormulaTexts.h"

FormulaStackElement* BooleanStackElement::Clone() const
{
    return MakeResult<BooleanStackElement>(value_);
}

std::string BooleanStackElement::AsString() const
{
    return formulatext::Text(value_ ? formulatext::kTrue : formulatext::kFalse);
}

CompoundUnit BooleanStackElement::GetUnit() const
{
    return DimensionlessUnit;
}

FormulaStackElement* BooleanStackElement::Assign(const FormulaStackElement& source)
{
    value_ = source.GetBoolean();
    return this;
}

FormulaStackElement* BooleanStackElement::And(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ && right.GetBoolean());
}

FormulaStackElement* BooleanStackElement::Or(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ || right.GetBoolean());
}

FormulaStackElement* BooleanStackElement::Not() const
{
    return MakeResult<BooleanStackElement>(!value_);
}

FormulaStackElement* BooleanStackElement::Equal(const FormulaStackElement& right) const
{
    // Unlike And and Or, this reads the right operand whatever the left value is.
    return MakeResult<BooleanStackElement>(value_ == right.GetBoolean());
}

FormulaStackElement* BooleanStackElement::NotEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ != right.GetBoolean());
}
