#pragma once

#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaStackElement.h"
#include "cmn/formula/IntegerStackElement.h"

#include <cstdint>

// A number with its unit as the arithmetic of the integer and float values works on
// it: read from an integer or float value, or made by an operation (a comparison
// makes a truth value). Any other value is carried as itself and read through its
// conversions. The arithmetic of both number kinds is written here once: the values
// answer their operations with it, and the evaluator runs a formula's steps and unit
// conversions on numbers with it, making a value only for what it keeps.
class FormulaNumber {
public:
    enum class Kind : std::uint8_t { kInteger, kFloat, kBoolean, kValue };

    FormulaNumber() = default;
    // The number of an integer or float value, its unit read in place; any other value as itself.
    static FormulaNumber Of(const FormulaStackElement& value)
    {
        FormulaNumber number;
        switch (value.GetKind()) {
        case FormulaStackElement::ValueKind::kInteger: {
            const auto& integer = static_cast<const IntegerStackElement&>(value);
            number.kind_ = Kind::kInteger;
            number.whole_ = integer.IntegerStackElement::GetInteger();
            number.unit_ = &integer.NumberUnit();
            break;
        }
        case FormulaStackElement::ValueKind::kFloat: {
            const auto& real = static_cast<const FloatStackElement&>(value);
            number.kind_ = Kind::kFloat;
            number.real_ = real.FloatStackElement::GetFloat();
            number.unit_ = &real.NumberUnit();
            break;
        }
        default:
            number.value_ = &value;
            break;
        }
        return number;
    }
    static bool IsNumber(const FormulaStackElement& value)
    {
        return value.GetKind() == FormulaStackElement::ValueKind::kInteger ||
               value.GetKind() == FormulaStackElement::ValueKind::kFloat;
    }

    Kind GetKind() const { return kind_; }
    bool IsNumber() const { return kind_ == Kind::kInteger || kind_ == Kind::kFloat; }
    std::int64_t Whole() const { return whole_; }
    double Real() const { return real_; }
    bool Truth() const { return whole_ != 0; }
    // kValue: the value carried.
    const FormulaStackElement& Value() const { return *value_; }
    // The unit of a number (kInteger, kFloat); of a value while an operation reads it.
    const CompoundUnit& Unit() const { return *unit_; }
    // The number with `other`'s unit, which equals its own: spares comparing the two.
    FormulaNumber InUnitOf(const FormulaNumber& other) const
    {
        FormulaNumber same = *this;
        same.unit_ = other.unit_;
        return same;
    }
    // An integer as a float of the same unit.
    FormulaNumber Promoted() const
    {
        FormulaNumber promoted = *this;
        promoted.kind_ = Kind::kFloat;
        promoted.real_ = static_cast<double>(whole_);
        return promoted;
    }

    // left op right by the rules of left's kind (an integer or a float). A kind or unit
    // the operation refuses is given back in `refusal` and false; every other failure
    // throws. A unit the answer works out is written to `made`, which must outlive the
    // answer; every other unit of an answer is an operand's, which outlives it too.
    // `product`, when given, is the unit a product or quotient is known to have (a
    // conversion's target, or a unit worked out before), which spares working it out.
    static bool Answer(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right, FormulaNumber& answer,
                       Refusal& refusal, CompoundUnit& made, const CompoundUnit* product = nullptr)
    {
        if (!right.IsNumber())
            return AnswerOther(op, left, right, answer, refusal, made, product);
        if (left.kind_ == Kind::kInteger)
            return IntegerAnswer(op, left, right, answer, refusal, made, product);
        return FloatAnswer(op, left, right, answer, refusal, made, product);
    }
    // number times `factor` (both numbers; `fraction` tells a factor that is no whole
    // number), the product in `unit`: what Answer makes of the product with `unit` given,
    // where an integer times a fraction is made in floating point at once. A conversion by
    // a table factor is this product.
    static FormulaNumber Scaled(const FormulaNumber& number, const FormulaNumber& factor, bool fraction,
                                const CompoundUnit& unit);
    // Whether Answer takes `op` (the arithmetic and the comparisons).
    static bool Answers(BinaryOp op) { return op != BinaryOp::kAnd && op != BinaryOp::kOr; }
    // left op right for an integer or float `left`, as the values answer it: a new value
    // with count 0, or null with the refusal. What Answer does not take is answered as
    // any value answers it.
    static FormulaStackElement* AnswerValue(BinaryOp op, const FormulaStackElement& left,
                                           const FormulaStackElement& right, Refusal& refusal);

    // A new value of the answer (integer, float or Boolean), handed out with count 0.
    FormulaStackElement* NewValue() const;

private:
    void SetInteger(std::int64_t value)
    {
        kind_ = Kind::kInteger;
        whole_ = value;
    }
    void SetFloat(double value)
    {
        kind_ = Kind::kFloat;
        real_ = value;
    }
    void SetBoolean(bool value)
    {
        kind_ = Kind::kBoolean;
        whole_ = value ? 1 : 0;
    }
    // An operation Answer does not take, which its callers never hand it.
    [[gnu::noinline]] static bool NotAnswered(BinaryOp op, Refusal& refusal);
    // Answer with a right operand that is no number.
    [[gnu::noinline]] static bool AnswerOther(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right,
                                              FormulaNumber& answer, Refusal& refusal, CompoundUnit& made,
                                              const CompoundUnit* product);
    static bool IntegerAnswer(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right,
                              FormulaNumber& answer, Refusal& refusal, CompoundUnit& made, const CompoundUnit* product);
    static bool FloatAnswer(BinaryOp op, const FormulaNumber& left, const FormulaNumber& right, FormulaNumber& answer,
                            Refusal& refusal, CompoundUnit& made, const CompoundUnit* product);
    // The operand read as the integer and float operations read it; false with the
    // refusal its reading gives.
    bool ReadInteger(std::int64_t& value, Refusal& refusal) const
    {
        if (kind_ == Kind::kInteger) {
            value = whole_;
            return true;
        }
        if (kind_ == Kind::kFloat && IsWholeInt64(real_)) {
            value = static_cast<std::int64_t>(real_);
            return true;
        }
        return ReadOtherInteger(value, refusal);
    }
    bool ReadFloat(double& value, Refusal& refusal) const
    {
        if (kind_ == Kind::kInteger) {
            value = static_cast<double>(whole_);
            return true;
        }
        if (kind_ == Kind::kFloat) {
            value = real_;
            return true;
        }
        return ReadOtherFloat(value, refusal);
    }
    bool ReadOtherInteger(std::int64_t& value, Refusal& refusal) const;
    bool ReadOtherFloat(double& value, Refusal& refusal) const;

    Kind kind_ = Kind::kValue;
    std::int64_t whole_ = 0;
    double real_ = 0;
    const CompoundUnit* unit_ = &DimensionlessUnit;
    const FormulaStackElement* value_ = nullptr;
};
