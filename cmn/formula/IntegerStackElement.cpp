/*
 * Implements formula integers that carry a unit. The arithmetic and comparison operators go
 * through Answered with their operation code, and the binary Answer leaves the work to
 * FormulaNumber::AnswerValue. Negation, factorial and absolute value are worked out here, and the
 * unary Answer leads to the same three methods. These build a new element and leave the operand
 * alone, whereas Assign changes this element in place and returns it.
 */
#include "cmn/formula/IntegerStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"
#include "cmn/formula/FormulaNumber.h"
#include "cmn/formula/NumberUnitsYacc.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

using namespace formulamath;

IntegerStackElement* IntegerStackElement::IntegerStackElementFromText(const std::string& text)
{
    // The parser's stack owns the parsed element, so number and unit are copied out while the
    // parser is alive. "5 mil" gives the value 5 with the compound unit made from mil; a text
    // parsed as a floating number makes GetInteger throw TypeMismatch.
    NumberUnitsYacc parser(text);
    parser.Parse();
    return new IntegerStackElement(parser.GetInteger(), CompoundUnit::CompoundUnitFromUnit(parser.GetUnit()));
}

IntegerStackElement* IntegerStackElement::IntegerStackElementFromTextAndUnit(const std::string& text,
                                                                           const CompoundUnit& unit)
{
    // A unit word in the text must still parse, but it is then ignored: "5 mil" read with a
    // millimetre `unit` gives 5 mm, with no conversion.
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
    // A double holds every integer only up to 2^53, so larger values may round: 9007199254740993
    // becomes 9007199254740992.
    return new FloatStackElement(static_cast<double>(value_), unit_);
}

bool IntegerStackElement::GetBoolean() const
{
    // Only 0 and 1 count as truth values; 2 or -1 throws instead of being taken as true.
    if (value_ != 0 && value_ != 1)
        throw TypeMismatch("Boolean");
    return value_ == 1;
}

std::string IntegerStackElement::AsString() const
{
    CheckLive();
    // The longest value, -9223372036854775808, needs 20 characters, so to_chars cannot run out of
    // the 30 it is offered, and the two bytes held back take the ".0". The value 12 is written as
    // "12.0" followed by the text of its unit.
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
    // A dimensionless source changes the number and keeps the unit: assigning 7 to 5 mm gives 7
    // mm, while assigning 7 mil replaces both.
    if (unit != DimensionlessUnit)
        unit_ = unit;
    return this;
}

FormulaStackElement* IntegerStackElement::Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const
{
    return FormulaNumber::AnswerValue(op, *this, right, refusal);
}

FormulaStackElement* IntegerStackElement::Answer(UnaryOp op, Refusal& refusal) const
{
    switch (op) {
    case UnaryOp::kNegate:
        return Negate();
    case UnaryOp::kNot:
        return Not();
    case UnaryOp::kAbs:
        return Abs();
    default:
        // A refused function is reported through `refusal` with a null result, not by an
        // exception. An argument out of range for the factorial still throws from Not.
        refusal.Set(Refusal::kType, FunctionName(op));
        return nullptr;
    }
}

FormulaStackElement* IntegerStackElement::Subtract(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kSubtract, right);
}

FormulaStackElement* IntegerStackElement::Negate() const
{
    // Negation wraps like the other arithmetic, so the smallest 64-bit value, which has no
    // positive counterpart, gives itself.
    return MakeResult<IntegerStackElement>(WrapNegate(value_), unit_);
}

FormulaStackElement* IntegerStackElement::Add(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kAdd, right);
}

FormulaStackElement* IntegerStackElement::Multiply(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kMultiply, right);
}

FormulaStackElement* IntegerStackElement::Divide(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kDivide, right);
}

FormulaStackElement* IntegerStackElement::Modulo(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kModulo, right);
}

FormulaStackElement* IntegerStackElement::Power(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kPower, right);
}

FormulaStackElement* IntegerStackElement::Not() const
{
    // 20! is 2432902008176640000 and fits in a signed 64-bit integer, but 21! does not, so larger
    // arguments throw here rather than wrap.
    constexpr std::int64_t kLargestFactorialArgument = 20;
    if (value_ < 0 || value_ > kLargestFactorialArgument)
        throw NotANumber();
    // Nothing is kept from this call; the result below takes the constructor's default,
    // dimensionless unit.
    unit_.UnitOfFactorial();
    std::int64_t result = 1;
    // 0 and 1 skip the loop and give 1; 4 gives 2 * 3 * 4 = 24.
    for (std::int64_t i = 2; i <= value_; ++i)
        result *= i;
    return MakeResult<IntegerStackElement>(result);
}

FormulaStackElement* IntegerStackElement::Less(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kLess, right);
}

FormulaStackElement* IntegerStackElement::Greater(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kGreater, right);
}

FormulaStackElement* IntegerStackElement::LessEqual(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kLessEqual, right);
}

FormulaStackElement* IntegerStackElement::GreaterEqual(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kGreaterEqual, right);
}

FormulaStackElement* IntegerStackElement::Equal(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kEqual, right);
}

FormulaStackElement* IntegerStackElement::NotEqual(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kNotEqual, right);
}

FormulaStackElement* IntegerStackElement::Abs() const
{
    // Negate keeps unit_ as it is, but here the result's unit is the one UnitOfAbs answers.
    return MakeResult<IntegerStackElement>(value_ < 0 ? WrapNegate(value_) : value_, unit_.UnitOfAbs());
}
