#pragma once

#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/ParserKit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The binary and unary value operations by name, for the evaluator's driver.
enum class BinaryOp : std::uint8_t {
    kAdd, kSubtract, kMultiply, kDivide, kModulo, kPower, kAnd, kOr,
    kLess, kGreater, kLessEqual, kGreaterEqual, kEqual, kNotEqual,
};
enum class UnaryOp : std::uint8_t {
    kNegate, kNot, kAbs, kAcos, kAsin, kAtan, kCos, kCosh, kExp, kInt, kLn, kLog, kSin, kSinh, kSqrt, kTan, kTanh,
};

// What a value operation answers in place of throwing TypeMismatch or UnitMismatch:
// the evaluator then promotes an integer operand (a refused kind) or converts the
// right operand into the left one's unit (a refused unit), and throws the refusal
// only when neither helps.
class Refusal {
public:
    enum Kind : std::uint8_t { kNone, kType, kUnit };

    Kind GetKind() const { return kind_; }
    // `name` is a text that outlives the refusal.
    void Set(Kind kind, const char* name)
    {
        kind_ = kind;
        literal_ = name;
    }
    void Set(Kind kind, std::string name)
    {
        kind_ = kind;
        literal_ = nullptr;
        owned_ = std::move(name);
    }
    // Throws the TypeMismatch or UnitMismatch refused.
    [[noreturn]] void Throw() const;

private:
    Kind kind_ = kNone;
    const char* literal_ = nullptr;
    std::string owned_;
};

class FormulaStackElement;
using BinaryOperationFn = FormulaStackElement* (FormulaStackElement::*)(const FormulaStackElement&) const;
using UnaryOperationFn = FormulaStackElement* (FormulaStackElement::*)() const;

// The root of every formula value: a counted parser stack element with the value
// operations. The root answers each operation with the kind's refusal; a kind
// overrides what it supports.
//
// Ownership: Clone and every operation result come back with count 0 and the
// receiver takes the first reference (AddRef). Promote comes back with count 1
// and its caller deletes it outright. Release(true) deletes at count 0.
class FormulaStackElement : public SSYaccStackElement {
public:
    // The kinds the evaluator works out directly; every other kind is kOther.
    enum class ValueKind : std::uint8_t { kOther, kInteger, kFloat, kVector, kError };

    FormulaStackElement();
    ~FormulaStackElement() override = default;

    ValueKind GetKind() const { return kind_; }

    // left op right (this is left) as the operation answers it, with TypeMismatch and
    // UnitMismatch given back in `refusal` (and no value) instead of thrown. Every other
    // failure throws as the operation does. The root answers through the operation.
    virtual FormulaStackElement* Answer(BinaryOp op, const FormulaStackElement& right, Refusal& refusal) const;
    virtual FormulaStackElement* Answer(UnaryOp op, Refusal& refusal) const;
    static BinaryOperationFn OperationOf(BinaryOp op);
    static UnaryOperationFn OperationOf(UnaryOp op);
    // The name of a function of one value, which its refusals and errors quote.
    static const char* FunctionName(UnaryOp op);
    // A number's own unit, else the element's GetUnit in `scratch`.
    static const CompoundUnit& UnitOf(const FormulaStackElement& element, std::optional<CompoundUnit>& scratch);

    virtual FormulaStackElement* Clone() const;
    virtual FormulaStackElement* Promote() const;
    // The use hook: a constraint records that a formula named it. Plain values do not expect it.
    virtual void NoteUse();

    virtual std::int64_t GetInteger() const;
    virtual double GetFloat() const;
    virtual bool GetBoolean() const;
    virtual std::string AsString() const;
    virtual std::int32_t GetInt() const;
    virtual CompoundUnit GetUnit() const;
    // The element at `index`, still owned by the vector; the index is not checked.
    virtual FormulaStackElement* GetVector(int index) const;
    virtual FormulaStackElement* Assign(const FormulaStackElement& source);

    virtual FormulaStackElement* Subtract(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Negate() const;
    virtual FormulaStackElement* Add(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Multiply(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Divide(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Modulo(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Power(const FormulaStackElement& right) const;
    virtual FormulaStackElement* And(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Or(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Not() const;
    virtual FormulaStackElement* Less(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Greater(const FormulaStackElement& right) const;
    virtual FormulaStackElement* LessEqual(const FormulaStackElement& right) const;
    virtual FormulaStackElement* GreaterEqual(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Equal(const FormulaStackElement& right) const;
    virtual FormulaStackElement* NotEqual(const FormulaStackElement& right) const;
    virtual FormulaStackElement* Abs() const;
    virtual FormulaStackElement* Acos() const;
    virtual FormulaStackElement* Asin() const;
    virtual FormulaStackElement* Atan() const;
    virtual FormulaStackElement* Cos() const;
    virtual FormulaStackElement* Cosh() const;
    virtual FormulaStackElement* Exp() const;
    virtual FormulaStackElement* Int() const;
    virtual FormulaStackElement* Ln() const;
    virtual FormulaStackElement* Log() const;
    virtual FormulaStackElement* Sin() const;
    virtual FormulaStackElement* Sinh() const;
    virtual FormulaStackElement* Sqrt() const;
    virtual FormulaStackElement* Tan() const;
    virtual FormulaStackElement* Tanh() const;
    virtual int Size() const;

    // An evaluation makes and drops a handful of values: their blocks come from and
    // go back to a store of freed blocks kept per thread, not the heap. Blocks too
    // large for the store, and every block in a build with the address sanitizer,
    // come from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

protected:
    explicit FormulaStackElement(ValueKind kind);

    // The operation's answer, or its refusal thrown.
    FormulaStackElement* Answered(BinaryOp op, const FormulaStackElement& right) const;
    // The right operand's number and unit as the operations read them. A kind that has
    // no such number refuses with the TypeMismatch its reading throws.
    static bool ReadInteger(const FormulaStackElement& element, std::int64_t& value, Refusal& refusal);
    static bool ReadFloat(const FormulaStackElement& element, double& value, Refusal& refusal);
    // The comparison `op` of two numbers.
    template <typename T>
    static bool Compare(BinaryOp op, T a, T b)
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
    static FormulaStackElement* Refused(Refusal& refusal, Refusal::Kind kind, const char* name)
    {
        refusal.Set(kind, name);
        return nullptr;
    }

    // A new element handed out with count 0, for the receiver to take.
    template <typename T, typename... Args>
    static T* MakeResult(Args&&... args)
    {
        T* result = new T(std::forward<Args>(args)...);
        result->Release(false);
        return result;
    }

private:
    ValueKind kind_ = ValueKind::kOther;
};

// Enters the formula classes in the class registry; runs once, however often it is
// called. It runs during start-up; code that registers classes derived from the
// formula classes during its own static initialisation calls it first.
void RegisterFormulaClasses();
