#pragma once

#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/ParserKit.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The root of every formula value: a counted parser stack element with the value
// operations. The root answers each operation with the kind's refusal; a kind
// overrides what it supports.
//
// Ownership: Clone and every operation result come back with count 0 and the
// receiver takes the first reference (AddRef). Promote comes back with count 1
// and its caller deletes it outright. Release(true) deletes at count 0.
class FormulaStackElement : public SSYaccStackElement {
public:
    FormulaStackElement();
    ~FormulaStackElement() override = default;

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
    // A new element handed out with count 0, for the receiver to take.
    template <typename T, typename... Args>
    static T* MakeResult(Args&&... args)
    {
        T* result = new T(std::forward<Args>(args)...);
        result->Release(false);
        return result;
    }
};

using BinaryOperationFn = FormulaStackElement* (FormulaStackElement::*)(const FormulaStackElement&) const;
using UnaryOperationFn = FormulaStackElement* (FormulaStackElement::*)() const;

// Enters the formula classes in the class registry; runs once, however often it is
// called. It runs during start-up; code that registers classes derived from the
// formula classes during its own static initialisation calls it first.
void RegisterFormulaClasses();
