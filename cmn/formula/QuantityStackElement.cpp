/*
 * Arithmetic and comparison for formula values held as a 32-bit count. The binary operations read
 * the right operand through GetInt and return a new element from MakeResult, leaving both operands
 * as they were; comparisons give a BooleanStackElement instead of a count. Assign is the one
 * operation that changes the element itself.
 */
#include "cmn/formula/QuantityStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"

using namespace formulamath;

FormulaStackElement* QuantityStackElement::Clone() const
{
    return MakeResult<QuantityStackElement>(value_);
}

std::string QuantityStackElement::AsString() const
{
    return std::to_string(value_);
}

FormulaStackElement* QuantityStackElement::Assign(const FormulaStackElement& source)
{
    // Only the source's integer value is taken; its unit is not looked at. The return value is
    // this element, not a new one.
    value_ = source.GetInt();
    return this;
}

FormulaStackElement* QuantityStackElement::Subtract(const FormulaStackElement& right) const
{
    return MakeResult<QuantityStackElement>(WrapSubtract(value_, right.GetInt()));
}

FormulaStackElement* QuantityStackElement::Add(const FormulaStackElement& right) const
{
    // Past the top of the range the sum wraps: 2147483647 + 1 gives -2147483648.
    return MakeResult<QuantityStackElement>(WrapAdd(value_, right.GetInt()));
}

FormulaStackElement* QuantityStackElement::Multiply(const FormulaStackElement& right) const
{
    return MakeResult<QuantityStackElement>(WrapMultiply(value_, right.GetInt()));
}

FormulaStackElement* QuantityStackElement::Divide(const FormulaStackElement& right) const
{
    const std::int32_t r = right.GetInt();
    // Tested before dividing, so a zero divisor surfaces as a formula exception and never reaches
    // WrapDivide.
    if (r == 0)
        throw DivideByZero();
    // -2147483648 / -1 does not fit in 32 bits and is undefined for the built-in operator, so the
    // quotient goes through the wrapping helper.
    return MakeResult<QuantityStackElement>(WrapDivide(value_, r));
}

FormulaStackElement* QuantityStackElement::Modulo(const FormulaStackElement& right) const
{
    const std::int32_t r = right.GetInt();
    if (r == 0)
        throw DivideByZero();
    return MakeResult<QuantityStackElement>(WrapRemainder(value_, r));
}

FormulaStackElement* QuantityStackElement::Power(const FormulaStackElement& right) const
{
    // A negative exponent leaves the base as it is.
    const std::int32_t n = right.GetInt();
    // With base 3, an exponent of 2 gives 9 and an exponent of -2 gives 3.
    return MakeResult<QuantityStackElement>(n < 0 ? value_ : WrapPower(value_, n));
}

FormulaStackElement* QuantityStackElement::Not() const
{
    // Refused for every count, zero included: a count has no logical negation.
    throw NotANumber();
}

FormulaStackElement* QuantityStackElement::Less(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ < right.GetInt());
}

FormulaStackElement* QuantityStackElement::Greater(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ > right.GetInt());
}

FormulaStackElement* QuantityStackElement::LessEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ <= right.GetInt());
}

FormulaStackElement* QuantityStackElement::GreaterEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ >= right.GetInt());
}

FormulaStackElement* QuantityStackElement::Equal(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ == right.GetInt());
}

FormulaStackElement* QuantityStackElement::NotEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ != right.GetInt());
}

FormulaStackElement* QuantityStackElement::Abs() const
{
    // -2147483648 has no positive counterpart in 32 bits, so wrapping gives the same negative
    // number back; callers cannot rely on a result of zero or more.
    return MakeResult<QuantityStackElement>(value_ < 0 ? WrapNegate(value_) : value_);
}
