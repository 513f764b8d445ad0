#pragma once

#include "QEN/constraints/Constraint.h"
#include "cmn/formula/CompoundUnit.h"
#include "gen/tvector.h"

#include <memory>

class CompiledFormula;
class FormulaStackElement;
class PrecedenceMemberStackElement;
class ConstraintInterface;

// The engine's list of the constraints a formula read, in reading order.
using ConstraintReferenceList = TVector<ConstraintInterface*>;

// What the constraint engine needs of a typed constraint: take the result of an
// evaluation, store a value text, rebuild itself as another kind when the result
// does not fit, and record that a formula read it.
//
// A typed constraint is reference-counted through its value base: the symbol table's
// entry holds the reference that keeps it alive. Every operation that makes a new
// typed constraint hands it over with a count of 0, so its first holder's reference
// is the only one.
class ConstraintInterface : public Constraint {
public:
    ConstraintInterface(const Constraint& c, ConstraintReferenceList* references);
    // The interface copy: constraint data, reference list and evaluated flag.
    ConstraintInterface(const ConstraintInterface& source);
    ~ConstraintInterface() override = default;

    // Releases one reference; the typed constraint is destroyed at zero.
    virtual void ReleaseElement() = 0;
    // The element's unit for numbers; dimensionless for the other kinds.
    virtual CompoundUnit GetUnit() const;
    // Stores the result of evaluating the formula or value text. Throws TypeMismatch,
    // leaving the constraint unchanged, when the result is of another kind.
    virtual void SetValue(FormulaStackElement* result);
    // Keeps the text of `value` as the value text; used for a value text that does not evaluate.
    virtual void StoreValueText(FormulaStackElement* value);
    // A new typed constraint of another kind holding `value` (count 0), or null.
    virtual ConstraintInterface* Retype(FormulaStackElement* value);

    // Called when a formula reads this constraint: throws UndefinedIdentifier with the
    // attribute name while it has no value, else appends it to the reference list.
    void NoteReference();

    // The same object seen as a formula value.
    virtual FormulaStackElement* AsElement() = 0;
    virtual const FormulaStackElement* AsElement() const = 0;

    bool IsEvaluated() const { return evaluated_ != 0; }
    void SetEvaluated(bool evaluated) { evaluated_ = evaluated ? 1 : 0; }
    ConstraintReferenceList* GetReferenceList() const { return references_; }

    // What the engine keeps on the constraint while it is registered: its node in the
    // precedence graph (-1 without one), whether it waits in the queue, the scope of its
    // formula (its object's member, which lives while it holds the constraint; null while
    // it is not registered), and the parse of the text it was last evaluated from. A copy
    // starts without them.
    struct EngineState {
        bool Registered() const { return scope != nullptr; }
        int node = -1;
        bool queued = false;
        PrecedenceMemberStackElement* scope = nullptr;
        std::shared_ptr<CompiledFormula> compiled;
    };
    EngineState& Engine() { return engine_; }
    const EngineState& Engine() const { return engine_; }

protected:
    // The result's unit, or the value type's unit when the result has none.
    CompoundUnit ResultUnit(const FormulaStackElement& result) const;
    // With a formula, the element's own text becomes the value text.
    void WriteBack();
    // A constraint without a unit takes the result's single unit.
    void AdoptUnit(const CompoundUnit& unit);
    // Throws TypeMismatch with `name` unless `result` has this constraint's kind tag.
    void CheckKind(const FormulaStackElement& result, const char* name) const;
    void ClearUnitToNone();

private:
    ConstraintReferenceList* references_;
    std::uint8_t evaluated_ = 0;
    EngineState engine_;
};

// The unit of a value-type code; codes without a dimension (texts, Booleans,
// quantities) give the dimensionless unit.
CompoundUnit UnitOfValueType(std::int32_t code);

// A replacement typed constraint for `value`, chosen by its kind tag in the order
// integer, float, Boolean, vector, quantity, text; a text value gives an identifier
// constraint when `textAsIdentifier`, else a string constraint. Its interface part is
// copied from `source`; it comes with count 0 and without the value stored. Null
// (reported) for any other kind.
ConstraintInterface* BuildReplacement(const ConstraintInterface& source, const FormulaStackElement& value,
                                      bool textAsIdentifier);

// What a rule of a value type takes: a number in the type's unit (or without one) for
// the physical units, a Boolean, a count, a text, or anything for a rule without a type.
enum class ValueTypeKind { kAny, kNumberInUnit, kBoolean, kCount, kText };
ValueTypeKind KindOfValueType(std::int32_t code);
// Whether an evaluated value is one a rule of that value type takes; error values never are.
bool ValueFitsType(const FormulaStackElement& value, std::int32_t code);

// Enters the typed constraints in the class registry, after the formula classes.
// Runs once, however often it is called; it also runs during start-up.
void RegisterConstraintClasses();
