/*
 * Joins a formula value and a constraint in one object, so that a formula can use a rule directly
 * as an operand. The template supplies the links between the two halves, and each class below adds
 * how its kind stores a result and, where it can, what it is replaced by. Replacements are built
 * from an existing constraint and handed over without a reference.
 */
#pragma once

#include "QEN/constraints/ConstraintInterface.h"
#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/IdentifierStackElement.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/QuantityStackElement.h"
#include "cmn/formula/StringStackElement.h"
#include "cmn/formula/VectorStackElement.h"

// A constraint that is at once a formula value of the kind `ValueBase`: formulas read
// it as a plain value of that kind, and every read is recorded.
template <typename ValueBase>
class TypedConstraint : public ValueBase, public ConstraintInterface {
public:
    // Makes a constraint from a plain rule; the trailing arguments go to the value half, which is
    // built first.
    template <typename... Args>
    TypedConstraint(const Constraint& c, ConstraintReferenceList* references, Args&&... value)
        : ValueBase(std::forward<Args>(value)...), ConstraintInterface(c, references)
    {
    }
    // Makes a replacement: the rule's data, reference list and evaluated flag come from the
    // source, and only the value half is new.
    template <typename... Args>
    TypedConstraint(const ConstraintInterface& source, Args&&... value)
        : ValueBase(std::forward<Args>(value)...), ConstraintInterface(source)
    {
    }

    void ReleaseElement() override { this->Release(true); }
    // Both halves have a GetUnit; the value's must answer, as the one in ConstraintInterface is
    // always dimensionless.
    CompoundUnit GetUnit() const override { return ValueBase::GetUnit(); }
    // Throws through NoteReference when the rule has no value yet, which stops the formula that
    // reads it.
    void NoteUse() override { NoteReference(); }
    // Gives the constraint half access to the value half, which WriteBack and CheckKind rely on.
    FormulaStackElement* AsElement() override { return this; }
    const FormulaStackElement* AsElement() const override { return this; }
};

class IntegerConstraint : public TypedConstraint<IntegerStackElement> {
public:
    using TypedConstraint::TypedConstraint;
    void SetValue(FormulaStackElement* result) override;
    ConstraintInterface* Retype(FormulaStackElement* value) override;
};

// Has no Retype of its own, so it answers null there, like the Boolean, vector and quantity kinds.
class FloatConstraint : public TypedConstraint<FloatStackElement> {
public:
    using TypedConstraint::TypedConstraint;
    void SetValue(FormulaStackElement* result) override;
};

class BooleanConstraint : public TypedConstraint<BooleanStackElement> {
public:
    using TypedConstraint::TypedConstraint;
    void SetValue(FormulaStackElement* result) override;
};

// Any text can be held here, so Retype is the way back to a number once the rule gets one.
class StringConstraint : public TypedConstraint<StringStackElement> {
public:
    using TypedConstraint::TypedConstraint;
    void SetValue(FormulaStackElement* result) override;
    void StoreValueText(FormulaStackElement* value) override;
    ConstraintInterface* Retype(FormulaStackElement* value) override;
};

class IdentifierConstraint : public TypedConstraint<IdentifierStackElement> {
public:
    using TypedConstraint::TypedConstraint;
    void SetValue(FormulaStackElement* result) override;
    ConstraintInterface* Retype(FormulaStackElement* value) override;
};

// Declares its constructors itself, because a replacement has to copy elements after the base is
// built.
class VectorConstraint : public TypedConstraint<VectorStackElement> {
public:
    VectorConstraint(const Constraint& c, ConstraintReferenceList* references) : TypedConstraint(c, references) {}
    // Holds copies of the elements of `value`.
    VectorConstraint(const ConstraintInterface& source, const VectorStackElement& value);
    void SetValue(FormulaStackElement* result) override;
};

class QuantityConstraint : public TypedConstraint<QuantityStackElement> {
public:
    using TypedConstraint::TypedConstraint;
    void SetValue(FormulaStackElement* result) override;
};

// A new typed constraint with its creation reference given up (count 0).
template <typename T, typename... Args>
T* NewHandedOver(Args&&... args)
{
    T* made = new T(std::forward<Args>(args)...);
    // Passing false keeps the object alive at count 0, so that it can be returned; the first
    // holder's reference then makes the count 1.
    made->Release(false);
    return made;
}
