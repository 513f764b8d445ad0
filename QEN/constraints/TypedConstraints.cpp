/*
 * Stores evaluation results in constraints that are themselves formula values, and builds a
 * constraint of another kind when a result does not suit the present one. SetValue puts a result
 * into the value half, writes it back as text for rules with a formula, and marks the rule
 * evaluated; until then, reading the rule through NoteReference throws. Retype and
 * BuildReplacement instead make a new object that carries on the rule's data. Kinds are told apart
 * by the tags registered at the end, which must be in place before any value is tested.
 */
#include "QEN/constraints/TypedConstraints.h"

#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"

#include <array>
#include <cmath>

namespace {

// Compares registered tags, not C++ types, so an IntegerConstraint counts as an
// IntegerStackElement. Strings and identifiers share a tag and cannot be told apart here.
bool HasTag(const FormulaStackElement& value, const std::type_info& kind)
{
    return ClassRegistry::TagEquals(ClassRegistry::Find(typeid(value)), ClassRegistry::Find(kind));
}

// The value's unit, or `fallback` when the value has none.
CompoundUnit UnitOr(const FormulaStackElement& value, const CompoundUnit& fallback)
{
    const CompoundUnit unit = value.GetUnit();
    return unit == DimensionlessUnit ? fallback : unit;
}

// Truncates toward zero. A value beyond the 64-bit range (or not a number) has no
// truncation: it is a math error.
std::int32_t QuantityOf(double v)
{
    const double truncated = std::trunc(v);
    // Written as a negated range test so that not-a-number, which fails both comparisons, also
    // throws. The upper bound is excluded because 2^63 itself does not fit.
    if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0))
        throw MathError("int");
    const auto whole = static_cast<std::int64_t>(truncated);
    // Keeps the low 32 bits: 2.9 gives 2, -2.9 gives -2, and 4294967297 (2^32 + 1) gives 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

}  // namespace

ConstraintInterface::ConstraintInterface(const Constraint& c, ConstraintReferenceList* references)
    : Constraint(c), references_(references)
{
}

// The copy records its reads in the same list as the source and starts out as evaluated as the
// source was.
ConstraintInterface::ConstraintInterface(const ConstraintInterface& source)
    : Constraint(source), references_(source.references_), evaluated_(source.evaluated_)
{
}

CompoundUnit ConstraintInterface::GetUnit() const
{
    return DimensionlessUnit;
}

// The base has no value half to store into, so any result is a type mismatch; the typed classes
// override this.
void ConstraintInterface::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    throw TypeMismatch("result");
}

// Takes over only the text of the value. A kind whose value half must agree with that text has to
// override this, as StringConstraint does.
void ConstraintInterface::StoreValueText(FormulaStackElement* value)
{
    if (!GEN_CHECK(value != nullptr))
        return;
    SetValueText(value->AsString());
    SetEvaluated(true);
}

// Null means that this kind offers no replacement; kinds that can change override it.
ConstraintInterface* ConstraintInterface::Retype(FormulaStackElement* value)
{
    GEN_CHECK(value != nullptr);
    return nullptr;
}

// Called when a formula reads this rule. The evaluated test comes first, so a rule without a value
// throws and is not recorded as read. Reads are appended without a search for duplicates: a rule
// read twice is listed twice.
void ConstraintInterface::NoteReference()
{
    if (!IsEvaluated())
        throw UndefinedIdentifier(GetAttrName());
    if (!GEN_CHECK(references_ != nullptr))
        return;
    const std::uint32_t count = references_->GetCount();
    if (GEN_CHECK(references_->Resize(count + 1)))
        (*references_)[count] = this;
}

// The result's own unit wins; a bare number gets the unit of the rule's value type, so 25 in a mil
// rule is 25 mil.
CompoundUnit ConstraintInterface::ResultUnit(const FormulaStackElement& result) const
{
    return UnitOr(result, UnitOfValueType(GetValueType()));
}

// Must run after the value half is set, since the text is taken from it. A rule without a formula
// keeps its text as entered: "10mil" does not become "10.0mil".
void ConstraintInterface::WriteBack()
{
    if (HasFormula())
        SetValueText(AsElement()->AsString());
}

// Only a rule without a unit takes over that of its result, and only when it is a single unit; a
// product or quotient of units is left out.
void ConstraintInterface::AdoptUnit(const CompoundUnit& unit)
{
    if (GetValueType() != ConstraintAttr::kNoUnit || !unit.HasAtMostOneUnit())
        return;
    SetUnit(unit.GetSingleUnit());
}

// Compares against the tag of the object's actual class, so each typed constraint accepts results
// of its own kind. The name goes into the error.
void ConstraintInterface::CheckKind(const FormulaStackElement& result, const char* name) const
{
    const FormulaStackElement& self = *AsElement();
    if (!HasTag(result, typeid(self)))
        throw TypeMismatch(name);
}

void ConstraintInterface::ClearUnitToNone()
{
    SetUnit(ConstraintAttr::kNoUnit);
}

namespace {

CompoundUnit ComputeUnitOfValueType(std::int32_t code)
{
    const auto unit = static_cast<Unit>(code);
    return CompoundUnit::HasDimension(unit) ? CompoundUnit::CompoundUnitFromUnit(unit) : DimensionlessUnit;
}

}  // namespace

CompoundUnit UnitOfValueType(std::int32_t code)
{
    // Every evaluation asks for its rule's unit, so the codes in use are worked out once.
    constexpr std::int32_t kTabled = 64;
    static const std::array<CompoundUnit, kTabled> kUnits = [] {
        std::array<CompoundUnit, kTabled> units{};
        for (std::int32_t c = 0; c < kTabled; ++c)
            units[static_cast<std::size_t>(c)] = ComputeUnitOfValueType(c);
        return units;
    }();
    // Codes outside 0 to 63, negative ones included, must not index the table and are worked out
    // on each call.
    if (code >= 0 && code < kTabled)
        return kUnits[static_cast<std::size_t>(code)];
    return ComputeUnitOfValueType(code);
}

ValueTypeKind KindOfValueType(std::int32_t code)
{
    // These codes are settled before the number is taken as a Unit, so the unit lookup below
    // cannot claim them. A code with no dimension ends as kAny.
    switch (code) {
    case 6:
    case 7:
    case 43:
        return ValueTypeKind::kText;
    case 41:
        return ValueTypeKind::kBoolean;
    case 42:
        return ValueTypeKind::kCount;
    case ConstraintAttr::kNoUnit:
        return ValueTypeKind::kAny;
    default:
        break;
    }
    return CompoundUnit::HasDimension(static_cast<Unit>(code)) ? ValueTypeKind::kNumberInUnit : ValueTypeKind::kAny;
}

// An error fits no type, not even text. For a rule in mil, 25 and 25 mil fit, while true does not;
// a count must have no unit at all; text and untyped rules take whatever is left.
bool ValueFitsType(const FormulaStackElement& value, std::int32_t code)
{
    if (value.GetKind() == FormulaStackElement::ValueKind::kError)
        return false;
    const bool number = HasTag(value, typeid(IntegerStackElement)) || HasTag(value, typeid(FloatStackElement));
    switch (KindOfValueType(code)) {
    case ValueTypeKind::kNumberInUnit: {
        const CompoundUnit unit = value.GetUnit();
        return number && (unit == DimensionlessUnit || unit == UnitOfValueType(code));
    }
    case ValueTypeKind::kBoolean:
        return HasTag(value, typeid(BooleanStackElement));
    case ValueTypeKind::kCount:
        return (number || HasTag(value, typeid(QuantityStackElement))) && value.GetUnit() == DimensionlessUnit;
    case ValueTypeKind::kText:
    case ValueTypeKind::kAny:
        break;
    }
    return true;
}

// The kind of the value picks the class, and the source supplies the rule's data and, for a number
// without a unit, its unit. The result has a count of 0, so the caller must take a reference to
// keep it; null is answered, and reported, for a value of no listed kind.
ConstraintInterface* BuildReplacement(const ConstraintInterface& source, const FormulaStackElement& value,
                                      bool textAsIdentifier)
{
    const CompoundUnit ownUnit = source.GetUnit();
    if (HasTag(value, typeid(IntegerStackElement)))
        return NewHandedOver<IntegerConstraint>(source, value.GetInteger(), UnitOr(value, ownUnit));
    if (HasTag(value, typeid(FloatStackElement)))
        return NewHandedOver<FloatConstraint>(source, value.GetFloat(), UnitOr(value, ownUnit));
    if (HasTag(value, typeid(BooleanStackElement)))
        return NewHandedOver<BooleanConstraint>(source, value.GetBoolean());
    if (HasTag(value, typeid(VectorStackElement))) {
        const auto* vector = dynamic_cast<const VectorStackElement*>(&value);
        if (!GEN_CHECK(vector != nullptr))
            return nullptr;
        return NewHandedOver<VectorConstraint>(source, *vector);
    }
    if (HasTag(value, typeid(QuantityStackElement)))
        return NewHandedOver<QuantityConstraint>(source, value.GetInt());
    if (HasTag(value, typeid(StringStackElement))) {
        // The shared tag cannot say which of the two text classes is wanted, so the caller does: a
        // string rule asks for an identifier, an identifier rule for a string.
        if (textAsIdentifier)
            return NewHandedOver<IdentifierConstraint>(source, value.AsString());
        return NewHandedOver<StringConstraint>(source, value.AsString());
    }
    GEN_FAIL();
    return nullptr;
}

// The number is stored before WriteBack, which reads it, and the evaluated flag is set last, so a
// conversion that throws does not mark the rule as evaluated.
void IntegerConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    const CompoundUnit unit = ResultUnit(*result);
    SetNumber(result->GetInteger(), unit);
    WriteBack();
    AdoptUnit(unit);
    SetEvaluated(true);
}

ConstraintInterface* IntegerConstraint::Retype(FormulaStackElement* value)
{
    if (!GEN_CHECK(value != nullptr))
        return nullptr;
    if (!HasTag(*value, typeid(IntegerStackElement)) && !HasTag(*value, typeid(FloatStackElement)))
        return nullptr;
    return NewHandedOver<FloatConstraint>(*this, value->GetFloat(), UnitOr(*value, GetUnit()));
}

void FloatConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    const CompoundUnit unit = ResultUnit(*result);
    SetNumber(result->GetFloat(), unit);
    WriteBack();
    AdoptUnit(unit);
    SetEvaluated(true);
}

void BooleanConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    const CompoundUnit unit = ResultUnit(*result);
    const BooleanStackElement value(result->GetBoolean());
    BooleanStackElement::Assign(value);
    WriteBack();
    AdoptUnit(unit);
    SetEvaluated(true);
}

void QuantityConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    // Goes through the float reading, so 7.9 counts as 7. An out-of-range number throws here,
    // before the old count is touched. No unit is adopted, as a count has none.
    const QuantityStackElement value(QuantityOf(result->GetFloat()));
    QuantityStackElement::Assign(value);
    WriteBack();
    SetEvaluated(true);
}

void StringConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    // Without a formula the entered text itself is the value, not the form the evaluated result
    // would print in.
    const StringStackElement text(HasFormula() ? result->AsString() : GetValueText());
    StringStackElement::Assign(text);
    WriteBack();
    SetEvaluated(true);
}

// Sets the value half as well, so that formulas reading the rule see the same text as its value
// text.
void StringConstraint::StoreValueText(FormulaStackElement* value)
{
    if (!GEN_CHECK(value != nullptr))
        return;
    const StringStackElement text(value->AsString());
    StringStackElement::Assign(text);
    ConstraintInterface::StoreValueText(value);
}

ConstraintInterface* StringConstraint::Retype(FormulaStackElement* value)
{
    if (!GEN_CHECK(value != nullptr))
        return nullptr;
    return BuildReplacement(*this, *value, true);
}

// The kind is checked before anything is stored, so a refused result leaves the old text. Plain
// strings pass, since they share the identifier's tag.
void IdentifierConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    CheckKind(*result, "identifier");
    const IdentifierStackElement text(result->AsString());
    IdentifierStackElement::Assign(text);
    WriteBack();
    SetEvaluated(true);
}

ConstraintInterface* IdentifierConstraint::Retype(FormulaStackElement* value)
{
    if (!GEN_CHECK(value != nullptr))
        return nullptr;
    return BuildReplacement(*this, *value, false);
}

VectorConstraint::VectorConstraint(const ConstraintInterface& source, const VectorStackElement& value)
    : TypedConstraint(source)
{
    CopyElements(value);
}

void VectorConstraint::SetValue(FormulaStackElement* result)
{
    if (!GEN_CHECK(result != nullptr))
        return;
    CheckKind(*result, "vector");
    const auto* vector = dynamic_cast<const VectorStackElement*>(result);
    if (!GEN_CHECK(vector != nullptr))
        return;
    // The elements are copied, so the rule does not depend on the result living on.
    CopyElements(*vector);
    WriteBack();
    // A unit left from an earlier number would not describe a vector, so the rule goes back to
    // having none.
    ClearUnitToNone();
    SetEvaluated(true);
}

namespace {

// Holds references to type_info objects, which live until the program ends.
struct Registration {
    const std::type_info& cls;
    const std::type_info& base;
    const char* tag;
};

// Each typed constraint carries the tag of its value class.
const Registration kRegistrations[] = {
    {typeid(ConstraintInterface), typeid(ConstraintInterface), "CI"},
    {typeid(IntegerConstraint), typeid(IntegerStackElement), "IntSE"},
    {typeid(FloatConstraint), typeid(FloatStackElement), "FloatSE"},
    {typeid(BooleanConstraint), typeid(BooleanStackElement), "BoolSE"},
    {typeid(IdentifierConstraint), typeid(IdentifierStackElement), "StringSE"},
    {typeid(StringConstraint), typeid(StringStackElement), "StringSE"},
    {typeid(VectorConstraint), typeid(VectorStackElement), "VectorSE"},
    {typeid(QuantityConstraint), typeid(QuantityStackElement), "QuantitySE"},
};

bool RegisterAll()
{
    // The value classes are registered first, because the table names them as bases.
    RegisterFormulaClasses();
    for (const Registration& r : kRegistrations)
        ClassRegistry::Register(r.cls, r.base, r.tag, false);
    return true;
}

// Runs the registration while this file's globals are set up. The table must stay defined above
// it, since globals of one file are initialised in order.
[[maybe_unused]] const bool kRegisteredAtStartUp = (RegisterConstraintClasses(), true);

}  // namespace

// The local static makes the first call do the work and later calls do nothing, so code that needs
// the tags early can call this freely.
void RegisterConstraintClasses()
{
    static const bool registered = RegisterAll();
    (void)registered;
}
