#pragma once

#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/ParserKit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The binary and unary value operations by name, for the evaluator's driver
// (cmn/formula/FormulaOperations.def lists them).
enum class BinaryOp : std::uint8_t {
#define FORMULA_BINARY(enumerator, operation, refusal, text, token, infix, postfix, bothOrders) enumerator,
#include "cmn/formula/FormulaOperations.def"
};
enum class UnaryOp : std::uint8_t {
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) enumerator,
#include "cmn/formula/FormulaOperations.def"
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
        owned_.emplace(std::move(name));
    }
    // Throws the TypeMismatch or UnitMismatch refused.
    [[noreturn]] void Throw() const;

private:
    Kind kind_ = kNone;
    const char* literal_ = nullptr;
    // A name no literal holds, from an exception caught on the way.
    std::optional<std::string> owned_;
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

    // The evaluator fills some number values again for each evaluation; a caller that
    // keeps one past the next evaluation takes a reference. Debug builds fill none
    // again: the number is retired instead, and reading a retired number ends the
    // program with a message, as a caller that kept it without a reference would
    // otherwise read another evaluation's number.
#ifndef NDEBUG
    void Retire() { retired_ = true; }
    void CheckLive() const
    {
        if (retired_)
            ReadAfterRetired();
    }
#else
    void CheckLive() const {}
#endif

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

    // The operations, one per row of cmn/formula/FormulaOperations.def. The root
    // refuses each with the row's name (Not throws NotANumber).
#define FORMULA_BINARY(enumerator, operation, refusal, text, token, infix, postfix, bothOrders) \
    virtual FormulaStackElement* operation(const FormulaStackElement& right) const;
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) virtual FormulaStackElement* operation() const;
#include "cmn/formula/FormulaOperations.def"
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
    // A new element handed out with count 0, for the receiver to take.
    template <typename T, typename... Args>
    static T* MakeResult(Args&&... args)
    {
        T* result = new T(std::forward<Args>(args)...);
        result->Release(false);
        return result;
    }

private:
#ifndef NDEBUG
    [[noreturn]] static void ReadAfterRetired();
    bool retired_ = false;
#endif
    ValueKind kind_ = ValueKind::kOther;
};

// Enters the formula classes in the class registry; runs once, however often it is
// called. It runs during start-up; code that registers classes derived from the
// formula classes during its own static initialisation calls it first.
void RegisterFormulaClasses();
