/*
 * Implements the floating point formula value, a double paired with a unit. It is read from text
 * or computed, and operators return new elements instead of changing their operands. Binary
 * operators go through Answered with an operation code, and Answer passes the work to
 * FormulaNumber. The mathematical functions first ask the unit for the result's unit, which throws
 * on an unsuitable one, and then run the calculation through Function. Assign alone changes the
 * element in place.
 */
#include "cmn/formula/FloatStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"
#include "cmn/formula/FormulaNumber.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/NumberUnitsYacc.h"

#include <cmath>
#include <cstdio>
#include <limits>


// Takes number and unit from the text. A unit the algebra has no dimension for throws
// UnitUndefined. The caller owns the new element.
FloatStackElement* FloatStackElement::FloatStackElementFromText(const std::string& text)
{
    NumberUnitsYacc parser(text);
    parser.Parse();
    const double value = parser.GetFloat();
    if (!std::isfinite(value))
        throw NotANumber();
    return new FloatStackElement(value, CompoundUnit::CompoundUnitFromUnit(parser.GetUnit()));
}

// The unit comes from the caller, and the unit the parser found is not asked for.
FloatStackElement* FloatStackElement::FloatStackElementFromTextAndUnit(const std::string& text, const CompoundUnit& unit)
{
    NumberUnitsYacc parser(text);
    parser.Parse();
    const double value = parser.GetFloat();
    if (!std::isfinite(value))
        throw NotANumber();
    return new FloatStackElement(value, unit);
}

FormulaStackElement* FloatStackElement::Clone() const
{
    return MakeResult<FloatStackElement>(value_, unit_);
}

std::int64_t FloatStackElement::GetInteger() const
{
    // 3.0 gives 3, while 3.5 or a value beyond 64 bits throws. The unit plays no part.
    if (!IsWholeInt64(value_))
        throw TypeMismatch("floating point");
    return static_cast<std::int64_t>(value_);
}

std::string FloatStackElement::AsString() const
{
    CheckLive();
    char buffer[40];
    // Keeps six significant digits, so 1234567 becomes 1.23457e+06 and the text cannot restore the
    // exact value.
    std::snprintf(buffer, sizeof buffer, "%.6g", value_);
    // No space goes between number and unit: 2.5 in mm reads 2.5mm.
    return buffer + unit_.ToString();
}

FormulaStackElement* FloatStackElement::Assign(const FormulaStackElement& source)
{
    value_ = source.GetFloat();
    const CompoundUnit unit = source.GetUnit();
    // A plain number takes on the unit already here: assigning 5 to a value in mm gives 5 mm. A
    // source with a unit replaces it, and the number is not converted.
    if (unit != DimensionlessUnit)
        unit_ = unit;
    return this;
}

FormulaStackElement* FloatStackElement::Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const
{
    // Does no arithmetic itself: this element goes in as the left operand, and refusal is handed
    // on untouched.
    return FormulaNumber::AnswerValue(op, *this, right, refusal);
}

FormulaStackElement* FloatStackElement::Subtract(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kSubtract, right);
}

FormulaStackElement* FloatStackElement::Negate() const
{
    // Has no second operand to reconcile, so it needs no operation code and keeps its unit.
    return MakeResult<FloatStackElement>(-value_, unit_);
}

FormulaStackElement* FloatStackElement::NotEqual(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kNotEqual, right);
}

FormulaStackElement* FloatStackElement::Equal(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kEqual, right);
}

FormulaStackElement* FloatStackElement::GreaterEqual(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kGreaterEqual, right);
}

FormulaStackElement* FloatStackElement::LessEqual(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kLessEqual, right);
}

FormulaStackElement* FloatStackElement::Greater(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kGreater, right);
}

FormulaStackElement* FloatStackElement::Less(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kLess, right);
}

FormulaStackElement* FloatStackElement::Power(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kPower, right);
}

FormulaStackElement* FloatStackElement::Modulo(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kModulo, right);
}

FormulaStackElement* FloatStackElement::Divide(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kDivide, right);
}

FormulaStackElement* FloatStackElement::Multiply(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kMultiply, right);
}

FormulaStackElement* FloatStackElement::Add(const FormulaStackElement& right) const
{
    return Answered(BinaryOp::kAdd, right);
}

FormulaStackElement* FloatStackElement::Abs() const
{
    return MakeResult<FloatStackElement>(std::fabs(value_), unit_.UnitOfAbs());
}

// Expects x already converted and unit already checked by the caller. The callers wrap library
// functions in lambdas because names such as std::acos are overloaded, and a lambda fixes the
// double version.
FormulaStackElement* FloatStackElement::Function(const char* name, double (*fn)(double), double x,
                                                 const CompoundUnit& unit) const
{
    return MakeResult<FloatStackElement>(formulamath::Checked(name, fn, x), unit);
}

// 90 deg gives Pi * 90 / 180, or Pi / 2. Any other unit returns the value unchanged, so the caller
// still has to check the unit.
double FloatStackElement::Radians() const
{
    if (unit_ == CompoundUnit::CompoundUnitFromUnit(UnitDeg))
        return (Pi * value_) / 180;
    return value_;
}

FormulaStackElement* FloatStackElement::Acos() const
{
    // Asked before the calculation, so 0.5 mm is refused for its unit before acos is run.
    const CompoundUnit unit = unit_.UnitOfAcos();
    return Function("acos", [](double x) { return std::acos(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Asin() const
{
    const CompoundUnit unit = unit_.UnitOfAsin();
    return Function("asin", [](double x) { return std::asin(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Atan() const
{
    const CompoundUnit unit = unit_.UnitOfAtan();
    return Function("atan", [](double x) { return std::atan(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Cos() const
{
    const double x = Radians();
    // Returns a dimensionless unit for plain numbers, rad and deg, and throws for others, in which
    // case x goes unused.
    const CompoundUnit unit = unit_.UnitOfCos();
    return Function("cos", [](double v) { return std::cos(v); }, x, unit);
}

FormulaStackElement* FloatStackElement::Cosh() const
{
    // Unlike Cos, this accepts plain numbers only: rad and deg are refused as well.
    const CompoundUnit unit = unit_.UnitOfCosh();
    return Function("cosh", [](double x) { return std::cosh(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Exp() const
{
    const CompoundUnit unit = unit_.UnitOfExp();
    return Function("exp", [](double x) { return std::exp(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Int() const
{
    const CompoundUnit unit = unit_.UnitOfInt();
    // Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2. The unit is kept: 2.7 mm becomes 2 mm.
    const double whole = std::trunc(value_);
    // Out of range (or not a number) gives the most negative integer, stated here
    // rather than left to an undefined conversion.
    const std::int64_t result = IsWholeInt64(whole) ? static_cast<std::int64_t>(whole)
                                                    : std::numeric_limits<std::int64_t>::min();
    return MakeResult<IntegerStackElement>(result, unit);
}

FormulaStackElement* FloatStackElement::Ln() const
{
    const CompoundUnit unit = unit_.UnitOfLn();
    // Passes the C library's name log, whereas a unit mismatch reports function ln.
    return Function("log", [](double x) { return std::log(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Log() const
{
    const CompoundUnit unit = unit_.UnitOfLog();
    // The base 10 logarithm, so 1000 gives 3.
    return Function("log10", [](double x) { return std::log10(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Sin() const
{
    const double x = Radians();
    const CompoundUnit unit = unit_.UnitOfSin();
    return Function("sin", [](double v) { return std::sin(v); }, x, unit);
}

FormulaStackElement* FloatStackElement::Sinh() const
{
    const CompoundUnit unit = unit_.UnitOfSinh();
    return Function("sinh", [](double x) { return std::sinh(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Sqrt() const
{
    // Halves the exponents: 4 mm^2 gives 2 mm, while 4 mm throws because its exponent is odd.
    const CompoundUnit unit = unit_.UnitOfSqrt();
    return Function("sqrt", [](double x) { return std::sqrt(x); }, value_, unit);
}

FormulaStackElement* FloatStackElement::Tan() const
{
    // A plain number is taken as radians.
    const double x = Radians();
    const CompoundUnit unit = unit_.UnitOfTan();
    return Function("tan", [](double v) { return std::tan(v); }, x, unit);
}

FormulaStackElement* FloatStackElement::Tanh() const
{
    const CompoundUnit unit = unit_.UnitOfTanh();
    return Function("tanh", [](double x) { return std::tanh(x); }, value_, unit);
}
