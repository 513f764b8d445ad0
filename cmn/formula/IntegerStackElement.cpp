#include "cmn/formula/IntegerStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"
#include "cmn/formula/NumberUnitsYacc.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

using namespace formulamath;

IntegerStackElement* IntegerStackElement::IntegerStackElementFromText(const std::string& text)
{
    NumberUnitsYacc parser(text);
    parser.Parse();
    return new IntegerStackElement(parser.GetInteger(), CompoundUnit::CompoundUnitFromUnit(parser.GetUnit()));
}

IntegerStackElement* IntegerStackElement::IntegerStackElementFromTextAndUnit(const std::string& text,
                                                                           const CompoundUnit& unit)
{
    NumberUnitsYacc parser(text);
    parser.Parse();
    return new IntegerStackElement(parser.GetInteger(), unit);
}

FormulaStackElement* IntegerStackElement::Clone() const
{
    return MakeResult<IntegerStackElement>(value_, unit_);
}

FormulaStackElement* IntegerStackElement::Promote() const
{
    return new FloatStackElement(static_cast<double>(value_), unit_);
}

bool IntegerStackElement::GetBoolean() const
{
    if (value_ != 0 && value_ != 1)
        throw TypeMismatch("Boolean");
    return value_ == 1;
}

std::string IntegerStackElement::AsString() const
{
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 2, value_).ptr;
    *end++ = '.';
    *end++ = '0';
    std::string text(buffer, end);
    text += unit_.ToString();
    return text;
}

FormulaStackElement* IntegerStackElement::Assign(const FormulaStackElement& source)
{
    value_ = source.GetInteger();
    const CompoundUnit unit = source.GetUnit();
    if (unit != DimensionlessUnit)
        unit_ = unit;
    return this;
}

FormulaStackElement* IntegerStackElement::Subtract(const FormulaStackElement& right) const
{
    const CompoundUnit unit = unit_.UnitOfSum(right.GetUnit());
    return MakeResult<IntegerStackElement>(WrapSubtract(value_, right.GetInteger()), unit);
}

FormulaStackElement* IntegerStackElement::Negate() const
{
    return MakeResult<IntegerStackElement>(WrapNegate(value_), unit_);
}

FormulaStackElement* IntegerStackElement::Add(const FormulaStackElement& right) const
{
    const CompoundUnit unit = unit_.UnitOfSum(right.GetUnit());
    return MakeResult<IntegerStackElement>(WrapAdd(value_, right.GetInteger()), unit);
}

FormulaStackElement* IntegerStackElement::Multiply(const FormulaStackElement& right) const
{
    const CompoundUnit unit = unit_.Multiply(right.GetUnit());
    return MakeResult<IntegerStackElement>(WrapMultiply(value_, right.GetInteger()), unit);
}

FormulaStackElement* IntegerStackElement::Divide(const FormulaStackElement& right) const
{
    const std::int64_t r = right.GetInteger();
    if (r == 0)
        throw DivideByZero();
    // An inexact quotient is left to the floating-point retry.
    if (WrapRemainder(value_, r) != 0)
        throw TypeMismatch("operator /");
    const CompoundUnit unit = unit_.Divide(right.GetUnit());
    return MakeResult<IntegerStackElement>(WrapDivide(value_, r), unit);
}

FormulaStackElement* IntegerStackElement::Modulo(const FormulaStackElement& right) const
{
    const std::int64_t r = right.GetInteger();
    if (r == 0)
        throw DivideByZero();
    const CompoundUnit unit = unit_.UnitOfModulo(right.GetUnit());
    return MakeResult<IntegerStackElement>(WrapRemainder(value_, r), unit);
}

FormulaStackElement* IntegerStackElement::Power(const FormulaStackElement& right) const
{
    // Negative and large exponents are left to the floating-point retry.
    const std::int64_t r = right.GetInteger();
    if (r < 0)
        throw TypeMismatch("operator ^");
    unit_.UnitOfPower(right.GetUnit());
    switch (r) {
    case 0:
        return MakeResult<IntegerStackElement>(1);
    case 1:
        return MakeResult<IntegerStackElement>(value_, unit_);
    case 2:
        return MakeResult<IntegerStackElement>(WrapMultiply(value_, value_), unit_.Multiply(unit_));
    case 3:
        return MakeResult<IntegerStackElement>(WrapMultiply(WrapMultiply(value_, value_), value_),
                                               unit_.Multiply(unit_).Multiply(unit_));
    default:
        throw TypeMismatch("operator ^");
    }
}

FormulaStackElement* IntegerStackElement::Not() const
{
    constexpr std::int64_t kLargestFactorialArgument = 20;
    if (value_ < 0 || value_ > kLargestFactorialArgument)
        throw NotANumber();
    unit_.UnitOfFactorial();
    std::int64_t result = 1;
    for (std::int64_t i = 2; i <= value_; ++i)
        result *= i;
    return MakeResult<IntegerStackElement>(result);
}

FormulaStackElement* IntegerStackElement::Less(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ < right.GetInteger());
}

FormulaStackElement* IntegerStackElement::Greater(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ > right.GetInteger());
}

FormulaStackElement* IntegerStackElement::LessEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ <= right.GetInteger());
}

FormulaStackElement* IntegerStackElement::GreaterEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ >= right.GetInteger());
}

FormulaStackElement* IntegerStackElement::Equal(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ == right.GetInteger());
}

FormulaStackElement* IntegerStackElement::NotEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(value_ != right.GetInteger());
}

FormulaStackElement* IntegerStackElement::Abs() const
{
    return MakeResult<IntegerStackElement>(value_ < 0 ? WrapNegate(value_) : value_, unit_.UnitOfAbs());
}
