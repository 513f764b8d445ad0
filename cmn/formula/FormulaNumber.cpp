/*
 * Computes binary operations on formula values held as light records of a number and a borrowed
 * unit. The kind of the left operand chooses integer or floating-point rules, and the right
 * operand is converted to match. An operation that cannot be answered this way records a refusal
 * and returns false, while a zero divisor or a failed calculation throws. The unit of an answer
 * points into an operand, a constant or the caller's `made`, so these must outlive the answer
 * until NewValue builds a value from it.
 */
#include "cmn/formula/FormulaNumber.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaMath.h"
#include "cmn/formula/IntegerStackElement.h"
#include "gen/GenAssert.h"

#include <cmath>

using namespace formulamath;

namespace {

// An arithmetic result that overflowed: a value text "inf" would not read back.
double Finite(double value)
{
    // NaN fails this test as well. For example, 1e308 times 10 overflows to infinity and throws
    // here.
    if (!std::isfinite(value))
        throw NotANumber();
    return value;
}

// Any operator not listed counts as kNotEqual, so callers must pass comparisons only. Doubles are
// compared without tolerance: 0.1 + 0.2 does not equal 0.3.
template <typename T>
bool Compare(BinaryOp op, T a, T b)
{
    switch (op) {
    case BinaryOp::kLess: return a < b;
    case BinaryOp::kGreater: return a > b;
    case BinaryOp::kLessEqual: return a <= b;
    case BinaryOp::kGreaterEqual: return a >= b;
    case BinaryOp::kEqual: return a == b;
    default: return a != b;
    }
}

// left times right: a dimensionless factor leaves the other unit as it is, and only a
// product of two units is made (in `made`).
const CompoundUnit* ProductUnit(const CompoundUnit& left, const CompoundUnit& right, CompoundUnit& made)
{
    if (right == DimensionlessUnit)
        return &left;
    if (left == DimensionlessUnit)
        return &right;
    // `right` may itself be `made` when the call came through AnswerOther, so the product has to
    // be complete before `made` is overwritten.
    made = left.Multiply(right);
    return &made;
}

// left divided by right: by the dimensionless unit it stays as it is.
const CompoundUnit* QuotientUnit(const CompoundUnit& left, const CompoundUnit& right, CompoundUnit& made)
{
    // Only the divisor has a shortcut: a dimensionless number divided by a length has a new unit,
    // so a dimensionless `left` still goes through Divide.
    if (right == DimensionlessUnit)
        return &left;
    made = left.Divide(right);
    return &made;
}

// The result is always false, so a caller can record the reason and leave in one statement.
bool Refused(Refusal& refusal, Refusal::Kind kind, const char* name)
{
    refusal.Set(kind, name);
    return false;
}

}  // namespace

FormulaStackElement* FormulaNumber::AnswerValue(BinaryOp op, const FormulaStackElement& left,
                                               const FormulaStackElement& right, Refusal& refusal)
{
    // The qualified name bypasses virtual dispatch; an override that forwards to this function
    // would otherwise be called again without end.
    if (!Answers(op))
        return left.FormulaStackElement::Answer(op, right, refusal);
    FormulaNumber answer;
    // Declared here because the answer may point at it until NewValue has run.
    CompoundUnit made;
    if (!Answer(op, Of(left), Of(right), answer, refusal, made))
        return nullptr;
    return answer.NewValue();
}

// Multiplies the numbers only: the units of both operands are ignored and the result takes `unit`,
// whose address is kept, so the caller must keep it alive. An integer stays an integer unless
// `fraction` is set.
FormulaNumber FormulaNumber::Scaled(const FormulaNumber& number, const FormulaNumber& factor, bool fraction,
                                    const CompoundUnit& unit)
{
    // An integer product reads a whole float factor as an integer.
    FormulaNumber product;
    product.unit_ = &unit;
    const bool wholeFactor = factor.kind_ == Kind::kInteger;
    if (number.kind_ == Kind::kInteger && !fraction) {
        // 3 times 2.0 gives the integer 6. The cast would drop a fraction, turning 2.5 into 2, so
        // such a factor needs `fraction` set; a float factor must also fit in 64 bits.
        product.SetInteger(
            WrapMultiply(number.whole_, wholeFactor ? factor.whole_ : static_cast<std::int64_t>(factor.real_)));
        return product;
    }
    // Integers beyond 2^53 may be rounded here, as a double cannot hold them all.
    const double l = number.kind_ == Kind::kInteger ? static_cast<double>(number.whole_) : number.real_;
    product.SetFloat(Finite(l * (wholeFactor ? static_cast<double>(factor.whole_) : factor.real_)));
    return product;
}

bool FormulaNumber::NotAnswered(BinaryOp op, Refusal& refusal)
{
    // Every caller asks Answers first.
    GEN_FAIL();
    // Gives the caller a defined result should the assertion let execution continue.
    return Refused(refusal, Refusal::kType, op == BinaryOp::kAnd ? "operator &&" : "operator ||");
}

bool FormulaNumber::ReadOtherInteger(std::int64_t& value, Refusal& refusal) const
{
    // A float that gets here is refused, not truncated, so no fraction is lost silently.
    if (kind_ == Kind::kFloat)
        return Refused(refusal, Refusal::kType, "floating point");
    // Only a type mismatch becomes a refusal, keeping its name; other formula exceptions pass
    // through to the caller. On a refusal `value` stays unwritten.
    try {
        value = value_->GetInteger();
        return true;
    } catch (const TypeMismatch& mismatch) {
        refusal.Set(Refusal::kType, mismatch.GetName());
        return false;
    }
}

bool FormulaNumber::ReadOtherFloat(double& value, Refusal& refusal) const
{
    try {
        value = value_->GetFloat();
        return true;
    } catch (const TypeMismatch& mismatch) {
        refusal.Set(Refusal::kType, mismatch.GetName());
        return false;
    }
}

// The left operand must already be a number: any kind but integer is taken as a float.
bool FormulaNumber::AnswerOther(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right,
                                FormulaNumber& answer, Refusal& refusal, CompoundUnit& made,
                                const CompoundUnit* product)
{
    // Any other value is read through its conversions; its unit is read once, into
    // `made`, as an answer may keep it. The answers read an operand's unit before they
    // write `made`.
    made = right.value_->GetUnit();
    // The copy differs only in its unit pointer. An answer that keeps the right unit then points
    // at `made`, which outlives this call, and not at the local copy.
    FormulaNumber read = right;
    read.unit_ = &made;
    return left.kind_ == Kind::kInteger ? IntegerAnswer(op, left, read, answer, refusal, made, product)
                                        : FloatAnswer(op, left, read, answer, refusal, made, product);
}

// `product`, when not null, is the ready-made unit of a multiplication or division and saves
// working it out. Type refusals mark the cases that integers cannot answer exactly.
bool FormulaNumber::IntegerAnswer(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right,
                                  FormulaNumber& answer, Refusal& refusal, CompoundUnit& made,
                                  const CompoundUnit* product)
{
    const std::int64_t l = left.whole_;
    std::int64_t r = 0;
    switch (op) {
    case BinaryOp::kAdd:
    case BinaryOp::kSubtract:
        // Integers check a difference's units as a sum's.
        if (left.Unit() != right.Unit())
            return Refused(refusal, Refusal::kUnit, "operator +");
        if (!right.ReadInteger(r, refusal))
            return false;
        // Overflow wraps: the largest 64-bit integer plus 1 becomes the smallest.
        answer.SetInteger(op == BinaryOp::kAdd ? WrapAdd(l, r) : WrapSubtract(l, r));
        answer.unit_ = left.unit_;
        return true;
    case BinaryOp::kMultiply:
        // A fraction is refused before the units are multiplied: the floating-point
        // retry multiplies them and fails as this would when an exponent overflows.
        if (!right.ReadInteger(r, refusal))
            return false;
        if (product != nullptr)
            answer.unit_ = product;
        else
            answer.unit_ = ProductUnit(left.Unit(), right.Unit(), made);
        answer.SetInteger(WrapMultiply(l, r));
        return true;
    case BinaryOp::kDivide:
        if (!right.ReadInteger(r, refusal))
            return false;
        // Must precede the remainder below, which needs a nonzero divisor. It throws instead of
        // refusing, since floating point could not answer either.
        if (r == 0)
            throw DivideByZero();
        // An inexact quotient is left to floating point.
        if (WrapRemainder(l, r) != 0)
            return Refused(refusal, Refusal::kType, "operator /");
        // The quotient is exact by now: 6 / 2 gives 3, while 7 / 2 left a remainder of 1 and was
        // refused above.
        answer.unit_ = product != nullptr ? product : QuotientUnit(left.Unit(), right.Unit(), made);
        answer.SetInteger(WrapDivide(l, r));
        return true;
    case BinaryOp::kModulo:
        if (!right.ReadInteger(r, refusal))
            return false;
        if (r == 0)
            throw DivideByZero();
        if (right.Unit() != DimensionlessUnit)
            return Refused(refusal, Refusal::kUnit, "operator %");
        // The remainder takes the sign of the left operand: -7 % 3 is -1.
        answer.SetInteger(WrapRemainder(l, r));
        answer.unit_ = left.unit_;
        return true;
    case BinaryOp::kPower:
        // Negative and large exponents are left to floating point.
        if (!right.ReadInteger(r, refusal))
            return false;
        if (r < 0)
            return Refused(refusal, Refusal::kType, "operator ^");
        if (right.Unit() != DimensionlessUnit)
            return Refused(refusal, Refusal::kUnit, "operator ^");
        // The unit is raised along with the number, so a length of 2 to the power 3 is 8 with the
        // unit cubed. Power 0 gives a plain 1, even for a base of 0.
        switch (r) {
        case 0:
            answer.SetInteger(1);
            answer.unit_ = &DimensionlessUnit;
            return true;
        case 1:
            answer.SetInteger(l);
            answer.unit_ = left.unit_;
            return true;
        case 2:
            answer.unit_ = &(made = left.Unit().Multiply(left.Unit()));
            answer.SetInteger(WrapMultiply(l, l));
            return true;
        case 3:
            answer.unit_ = &(made = left.Unit().Multiply(left.Unit()).Multiply(left.Unit()));
            answer.SetInteger(WrapMultiply(WrapMultiply(l, l), l));
            return true;
        default:
            return Refused(refusal, Refusal::kType, "operator ^");
        }
    case BinaryOp::kLess:
    case BinaryOp::kGreater:
    case BinaryOp::kLessEqual:
    case BinaryOp::kGreaterEqual:
    case BinaryOp::kEqual:
    case BinaryOp::kNotEqual:
        if (!right.ReadInteger(r, refusal))
            return false;
        // Only the numbers are compared; the units play no part.
        answer.SetBoolean(Compare(op, l, r));
        return true;
    case BinaryOp::kAnd:
    case BinaryOp::kOr:
        break;
    }
    return NotAnswered(op, refusal);
}

// Follows the integer rules with doubles, but inexact quotients and negative or large exponents
// are answered here.
bool FormulaNumber::FloatAnswer(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right,
                                FormulaNumber& answer, Refusal& refusal, CompoundUnit& made,
                                const CompoundUnit* product)
{
    const double l = left.real_;
    double r = 0;
    switch (op) {
    case BinaryOp::kAdd:
    case BinaryOp::kSubtract:
        if (left.Unit() != right.Unit())
            return Refused(refusal, Refusal::kUnit, op == BinaryOp::kAdd ? "operator +" : "operator -");
        if (!right.ReadFloat(r, refusal))
            return false;
        answer.SetFloat(Finite(op == BinaryOp::kAdd ? l + r : l - r));
        answer.unit_ = left.unit_;
        return true;
    case BinaryOp::kMultiply:
        if (product != nullptr)
            answer.unit_ = product;
        else
            answer.unit_ = ProductUnit(left.Unit(), right.Unit(), made);
        if (!right.ReadFloat(r, refusal))
            return false;
        answer.SetFloat(Finite(l * r));
        return true;
    case BinaryOp::kDivide:
        if (!right.ReadFloat(r, refusal))
            return false;
        // Negative zero compares equal to 0.0 and throws too.
        if (r == 0.0)
            throw DivideByZero();
        answer.unit_ = product != nullptr ? product : QuotientUnit(left.Unit(), right.Unit(), made);
        // A nonzero divisor can still overflow: 1e300 / 1e-300 throws NotANumber.
        answer.SetFloat(Finite(l / r));
        return true;
    case BinaryOp::kModulo:
        if (!right.ReadFloat(r, refusal))
            return false;
        if (r == 0.0)
            throw DivideByZero();
        if (right.Unit() != DimensionlessUnit)
            return Refused(refusal, Refusal::kUnit, "operator %");
        // The lambda selects the double overload of fmod and converts to the plain function
        // pointer that Checked takes. The result has the sign of `l`: -7.5 % 2 is -1.5.
        answer.SetFloat(Checked("fmod", [](double x, double y) { return std::fmod(x, y); }, l, r));
        answer.unit_ = left.unit_;
        return true;
    case BinaryOp::kPower:
        // The unit is kept, not raised: a floating exponent need not be whole.
        if (right.Unit() != DimensionlessUnit)
            return Refused(refusal, Refusal::kUnit, "operator ^");
        if (!right.ReadFloat(r, refusal))
            return false;
        // A negative base with a fractional exponent, such as -8 to the power 0.5, is a domain
        // error and throws MathError with the name "pow".
        answer.SetFloat(Checked("pow", [](double x, double y) { return std::pow(x, y); }, l, r));
        answer.unit_ = left.unit_;
        return true;
    case BinaryOp::kLess:
    case BinaryOp::kGreater:
    case BinaryOp::kLessEqual:
    case BinaryOp::kGreaterEqual:
    case BinaryOp::kEqual:
    case BinaryOp::kNotEqual:
        if (!right.ReadFloat(r, refusal))
            return false;
        answer.SetBoolean(Compare(op, l, r));
        return true;
    case BinaryOp::kAnd:
    case BinaryOp::kOr:
        break;
    }
    return NotAnswered(op, refusal);
}

// Allocates the value for an answer. A float value copies the unit, so it no longer depends on
// `made` or the operands.
FormulaStackElement* FormulaNumber::NewValue() const
{
    FormulaStackElement* value = nullptr;
    switch (kind_) {
    case Kind::kInteger:
        value = new IntegerStackElement(whole_, Unit());
        break;
    case Kind::kFloat:
        value = new FloatStackElement(real_, Unit());
        break;
    case Kind::kBoolean:
        value = new BooleanStackElement(Truth());
        break;
    case Kind::kValue:
        // This kind only refers to an existing value and has no number of its own to build from.
        return nullptr;
    }
    value->Release(false);
    return value;
}
