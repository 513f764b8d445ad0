/*
 * Checks how typed constraints take the result of an evaluation, change kind to suit it, record
 * reads, and are created by the engine from a value type code. Make builds the plain constraint,
 * Typed wraps it in the wanted class together with a reference list, and Held keeps the resulting
 * object alive. A value then goes in through SetValue or Retype, and the tests look at the text,
 * the unit, the change flags and the evaluated state. The closing tests cover which values fit a
 * type code and which kind the engine makes for it.
 */
#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/TypedConstraints.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

CompoundUnit U(Unit u)
{
    return CompoundUnit::CompoundUnitFromUnit(u);
}

// Formula, value and type code are written straight into the attribute instead of through the
// constraint's own setters. Tests that expect no change flag after an evaluation build on this
// starting state.
Constraint Make(const std::string& formula, const std::string& value, std::int32_t code)
{
    Constraint c;
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, "Width");
    c.SetDomain21093();
    c.SetObjectName("NET1");
    c.Attribute().SetFormula(formula);
    c.Attribute().SetValue(value);
    c.Attribute().valueType = code;
    return c;
}

// Holds the one reference of a typed constraint handed over with count 0.
template <typename T>
class Held {
public:
    explicit Held(T* t) : t_(t)
    {
        if (t_ != nullptr)
            t_->AsElement()->AddRef();
    }
    ~Held()
    {
        if (t_ != nullptr)
            t_->ReleaseElement();
    }
    // A copied holder would release a reference it never added.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return t_; }
    T* get() const { return t_; }

private:
    T* t_;
};

template <typename T, typename... Args>
Held<T> Typed(const Constraint& c, ConstraintReferenceList* refs, Args&&... value)
{
    // Held can be neither copied nor moved, so this return relies on C++17 building the result
    // directly in the caller's variable. The tests declare the reference list before the holder,
    // so the list outlives the constraint that points to it.
    return Held<T>(NewHandedOver<T>(c, refs, std::forward<Args>(value)...));
}

// Turns the exception into a comparable text, so a call that throws nothing shows up as a readable
// mismatch. Exceptions of other types pass through and fail the test.
std::string TypeMismatchName(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TypeMismatch& e) {
        return e.GetName();
    }
    return "(nothing thrown)";
}

TEST(TypedConstraints, RegisteredUnderTheirValueClassesTags)
{
    EXPECT_STREQ(ClassRegistry::Find(typeid(IntegerConstraint)), "IntSE");
    EXPECT_STREQ(ClassRegistry::Find(typeid(QuantityConstraint)), "QuantitySE");
    // Strings and identifiers share one tag, so a tag alone cannot tell the two classes apart.
    EXPECT_TRUE(ClassRegistry::TagEquals(ClassRegistry::Find(typeid(IdentifierStackElement)),
                                         ClassRegistry::Find(typeid(StringConstraint))));
    // Registering a class again throws a plain bool, and the first entry stays in force, as the
    // next check shows.
    EXPECT_THROW(ClassRegistry::Register(typeid(IntegerConstraint), typeid(FormulaYacc), "IntSE", false), bool);
    EXPECT_STREQ(ClassRegistry::Find(typeid(IntegerConstraint)), "IntSE");
}

TEST(TypedConstraints, IntegerTakesTheResultsUnitWhenItHasNone)
{
    ConstraintReferenceList refs;
    // Type 53 stands for no unit here, so the 5 mil result brings its own: the type becomes mil,
    // the text "5.0mil", and both changes are flagged.
    auto t = Typed<IntegerConstraint>(Make("W", "", 53), &refs, std::int64_t{0});
    const IntegerStackElement result(5, U(UnitMil));
    t->SetValue(const_cast<IntegerStackElement*>(&result));
    EXPECT_EQ(t->GetValueType(), UnitMil);
    EXPECT_TRUE(t->IsUnitChanged());
    EXPECT_EQ(t->GetValueText(), "5.0mil");
    EXPECT_TRUE(t->IsValueChanged());
    EXPECT_TRUE(t->IsEvaluated());

    // A dimensionless result takes the constraint's own unit.
    auto m = Typed<IntegerConstraint>(Make("", "7", UnitMil), &refs, std::int64_t{0}, U(UnitMil));
    IntegerStackElement plain(7);
    // The constraint has no formula and its value already agrees with the result, so the text
    // stays "7" rather than becoming "7.0mil".
    m->SetValue(&plain);
    EXPECT_EQ(m->GetUnit(), U(UnitMil));
    EXPECT_EQ(m->GetInteger(), 7);
    EXPECT_EQ(m->GetValueText(), "7");
    EXPECT_FALSE(m->IsUnitChanged() || m->IsValueChanged());
}

TEST(TypedConstraints, WrongKindsThrowAndLeaveTheConstraintUnchanged)
{
    ConstraintReferenceList refs;
    auto integer = Typed<IntegerConstraint>(Make("W", "1", 53), &refs, std::int64_t{0});
    FloatStackElement half(2.5);
    // The integer constraint reports the kind it was offered, whereas the identifier, vector and
    // Boolean constraints below report the kind they wanted.
    EXPECT_EQ(TypeMismatchName([&] { integer->SetValue(&half); }), "floating point");
    // The throw comes before anything is stored, so the constraint still counts as not evaluated
    // and keeps its old text.
    EXPECT_FALSE(integer->IsEvaluated());
    EXPECT_EQ(integer->GetValueText(), "1");

    auto identifier = Typed<IdentifierConstraint>(Make("W", "", 6), &refs, std::string());
    IntegerStackElement three(3);
    EXPECT_EQ(TypeMismatchName([&] { identifier->SetValue(&three); }), "identifier");
    auto vector = Typed<VectorConstraint>(Make("W", "", 53), &refs);
    EXPECT_EQ(TypeMismatchName([&] { vector->SetValue(&three); }), "vector");
    auto boolean = Typed<BooleanConstraint>(Make("W", "", 41), &refs, false);
    EXPECT_EQ(TypeMismatchName([&] { boolean->SetValue(&three); }), "Boolean");
}

TEST(TypedConstraints, RetypeBuildsTheKindOfTheValue)
{
    ConstraintReferenceList refs;
    auto integer = Typed<IntegerConstraint>(Make("W", "", UnitMm), &refs, std::int64_t{0}, U(UnitMm));
    // Set by hand so that the test can see Retype carry the evaluated state over to the new
    // object.
    integer->SetEvaluated(true);
    FloatStackElement half(2.5);
    // Retype returns a new object with count 0, which Held takes over; the original stays valid
    // and is used again below.
    Held<ConstraintInterface> asFloat(integer->Retype(&half));
    ASSERT_NE(dynamic_cast<FloatConstraint*>(asFloat.get()), nullptr);
    EXPECT_EQ(asFloat->AsElement()->GetRefCount(), 1);
    EXPECT_EQ(asFloat->GetAttrName(), "Width");
    EXPECT_EQ(asFloat->GetObjectName(), "NET1");
    EXPECT_TRUE(asFloat->IsEvaluated());
    EXPECT_EQ(asFloat->GetReferenceList(), &refs);
    EXPECT_EQ(asFloat->AsElement()->GetFloat(), 2.5);
    // The value 2.5 has no unit, so the new constraint keeps the millimetres of the old one.
    // Further down, 3 mil brings its own unit to an identifier that had none.
    EXPECT_EQ(asFloat->GetUnit(), U(UnitMm));
    StringStackElement text("x");
    // A number does not turn into a text: the answer is null, with no assertion reported.
    EXPECT_EQ(integer->Retype(&text), nullptr);

    auto identifier = Typed<IdentifierConstraint>(Make("W", "", 6), &refs, std::string());
    IntegerStackElement three(3, U(UnitMil));
    Held<ConstraintInterface> asInteger(identifier->Retype(&three));
    ASSERT_NE(dynamic_cast<IntegerConstraint*>(asInteger.get()), nullptr);
    EXPECT_EQ(asInteger->GetUnit(), U(UnitMil));

    // Strings and identifiers are one kind: each retypes a text into the other.
    auto string = Typed<StringConstraint>(Make("W", "", 6), &refs, std::string());
    Held<ConstraintInterface> asIdentifier(string->Retype(&text));
    ASSERT_NE(dynamic_cast<IdentifierConstraint*>(asIdentifier.get()), nullptr);
    EXPECT_EQ(asIdentifier->AsElement()->AsString(), "x");
    Held<ConstraintInterface> asString(identifier->Retype(&text));
    EXPECT_NE(dynamic_cast<StringConstraint*>(asString.get()), nullptr);

    UnitStackElement unit(U(UnitMil));
    // A bare unit is no value for a constraint, so this null comes with one reported assertion,
    // unlike the one for the integer above.
    EXPECT_ASSERTS(1, EXPECT_EQ(string->Retype(&unit), nullptr));
}

TEST(TypedConstraints, TextsAndVectors)
{
    ConstraintReferenceList refs;
    StringStackElement result("Result");
    auto plain = Typed<StringConstraint>(Make("", "typed in", 6), &refs, std::string());
    // Without a formula the typed text wins: the result is ignored and the element itself takes
    // "typed in". With a formula, as in the next case, the result replaces the old text.
    plain->SetValue(&result);
    EXPECT_EQ(plain->GetValueText(), "typed in");
    EXPECT_EQ(plain->AsElement()->AsString(), "typed in");
    auto computed = Typed<StringConstraint>(Make("F", "old", 6), &refs, std::string());
    computed->SetValue(&result);
    EXPECT_EQ(computed->GetValueText(), "Result");
    StringStackElement sameButCase("RESULT");
    // The first result set the value flag, so it must be cleared before the check that a case-only
    // difference changes nothing.
    computed->ClearChangeFlags();
    computed->SetValue(&sameButCase);
    EXPECT_EQ(computed->GetValueText(), "Result");
    EXPECT_FALSE(computed->IsValueChanged());

    auto identifier = Typed<IdentifierConstraint>(Make("F", "", 7), &refs, std::string());
    identifier->SetValue(&result);
    EXPECT_EQ(identifier->GetValueText(), "Result");

    VectorStackElement list;
    list.Append(NewHandedOver<IntegerStackElement>(1));
    list.Append(NewHandedOver<FloatStackElement>(2.5));
    auto vector = Typed<VectorConstraint>(Make("F", "", UnitMil), &refs);
    // A list has no single unit, so the type goes from mil to 53 and the unit is flagged as
    // changed. The text joins the elements with commas and no blanks.
    vector->SetValue(&list);
    EXPECT_EQ(vector->GetValueText(), "1,2.5");
    EXPECT_EQ(vector->GetValueType(), 53);
    EXPECT_TRUE(vector->IsUnitChanged());
    EXPECT_EQ(vector->AsElement()->Size(), 2);
}

TEST(TypedConstraints, QuantityTruncatesTowardZero)
{
    struct Case {
        double value;
        std::int32_t count;
    };
    // The value is cut to a 64-bit integer first and then to its low 32 bits: 4294967297 is 2^32 +
    // 1, which leaves 1.
    const Case kCases[] = {{2.9, 2}, {-2.9, -2}, {4294967297.0, 1}, {-0.5, 0}};
    ConstraintReferenceList refs;
    for (const Case& c : kCases) {
        auto q = Typed<QuantityConstraint>(Make("F", "", 42), &refs, std::int32_t{0});
        FloatStackElement value(c.value);
        q->SetValue(&value);
        EXPECT_EQ(q->AsElement()->GetInt(), c.count) << c.value;
    }
    // Beyond the 64-bit range there is no truncation: a math error, nothing stored.
    for (const double v : {1e30, -1e30, std::numeric_limits<double>::quiet_NaN()}) {
        auto q = Typed<QuantityConstraint>(Make("F", "7", 42), &refs, std::int32_t{7});
        FloatStackElement value(v);
        // NaN has to be refused too, though it compares as neither too large nor too small. The
        // old count 7 survives the exception.
        EXPECT_THROW(q->SetValue(&value), MathError) << v;
        EXPECT_EQ(q->AsElement()->GetInt(), 7);
        EXPECT_FALSE(q->IsEvaluated());
    }
}

TEST(TypedConstraints, ReadsAreRecordedOnceTheValueIsThere)
{
    ConstraintReferenceList refs;
    auto t = Typed<FloatConstraint>(Make("", "", 53), &refs, 0.0);
    try {
        // Reading a constraint that has no value yet throws with the attribute's name and records
        // nothing, which the count of 2 below confirms.
        t->AsElement()->NoteUse();
        FAIL() << "a read before evaluation must fail";
    } catch (const UndefinedIdentifier& e) {
        EXPECT_EQ(e.GetName(), "Width");
    }
    IntegerStackElement three(3);
    // A float constraint accepts an integer and holds it as 3.0.
    t->SetValue(&three);
    EXPECT_EQ(t->AsElement()->GetFloat(), 3.0);
    t->AsElement()->NoteUse();
    t->AsElement()->NoteUse();
    // NoteUse adds an entry on each call, without removing duplicates, while the plain GetFloat
    // above adds none.
    ASSERT_EQ(refs.GetCount(), 2u);
    EXPECT_EQ(refs[0], t.get());
}

TEST(TypedConstraints, StoreValueTextKeepsTheText)
{
    ConstraintReferenceList refs;
    auto s = Typed<StringConstraint>(Make("", "a b", 6), &refs, std::string("?"));
    StringStackElement text("a b");
    // The element's initial "?" gives way to the text, and since the constraint already holds "a
    // b", no change is flagged.
    s->StoreValueText(&text);
    EXPECT_TRUE(s->IsEvaluated());
    EXPECT_EQ(s->AsElement()->AsString(), "a b");
    EXPECT_FALSE(s->IsValueChanged());
    // A null result is reported as one assertion instead of being dereferenced.
    EXPECT_ASSERTS(1, s->SetValue(nullptr));
}

}  // namespace

TEST(TypedConstraints, ValueFitsTheKindOfItsType)
{
    const IntegerStackElement mm(5, U(UnitMm));
    const IntegerStackElement bare(5);
    const FloatStackElement floatMm(0.5, U(UnitMm));
    const BooleanStackElement yes(true);
    const QuantityStackElement count(3);
    const StringStackElement text("x");
    const ErrorStackElement error("failed");
    struct Case {
        const FormulaStackElement* value;
        std::int32_t code;
        bool fits;
    };
    // Units are compared, not converted: 5 mm does not fit mil, though a bare number fits a unit.
    // Code 41 takes the Boolean but not a bare number; 42 takes a count or a bare integer, but not
    // one with a unit. The text codes 6 and 43 and the code without a unit are looser, and the
    // latter even takes a Boolean.
    const Case kCases[] = {
        // An error value fits no type, not even a text or a rule without a type.
        {&error, UnitMm, false}, {&error, 41, false}, {&error, 42, false}, {&error, 6, false},
        {&error, ConstraintAttr::kNoUnit, false},
        // Numbers in the type's unit or in none.
        {&mm, UnitMm, true}, {&bare, UnitMm, true}, {&floatMm, UnitMm, true}, {&mm, UnitMil, false},
        {&yes, UnitMm, false}, {&count, UnitMm, false},
        {&yes, 41, true}, {&bare, 41, false},
        {&bare, 42, true}, {&count, 42, true}, {&mm, 42, false}, {&yes, 42, false},
        {&text, 6, true}, {&yes, 43, true},
        {&yes, ConstraintAttr::kNoUnit, true}, {&mm, ConstraintAttr::kNoUnit, true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ValueFitsType(*c.value, c.code), c.fits) << c.value->AsString() << " as type " << c.code;
}

// Number rules start out as integers whatever they will evaluate to; Retype is what builds the
// float kind later.
TEST(TypedConstraints, EngineMakesTheKindOfTheValueType)
{
    ConstraintEngine engine;
    struct Case {
        std::int32_t code;
        ValueTypeKind kind;
        const char* tag;
        // The unit a number rule is made with; only numbers carry one.
        CompoundUnit unit = DimensionlessUnit;
    };
    const Case kCases[] = {
        {6, ValueTypeKind::kText, "StringSE"},
        {7, ValueTypeKind::kText, "StringSE"},
        {43, ValueTypeKind::kText, "StringSE"},
        {41, ValueTypeKind::kBoolean, "BoolSE"},
        {42, ValueTypeKind::kCount, "QuantitySE"},
        {UnitMm, ValueTypeKind::kNumberInUnit, "IntSE", U(UnitMm)},
        {UnitGHz, ValueTypeKind::kNumberInUnit, "IntSE", U(UnitGHz)},
        {ConstraintAttr::kNoUnit, ValueTypeKind::kAny, "IntSE", DimensionlessUnit},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(KindOfValueType(c.code), c.kind) << c.code;
        const Constraint rule = Make("", "", c.code);
        const Held<ConstraintInterface> made(engine.CreateTypedConstraint(&rule));
        ASSERT_NE(made.get(), nullptr) << c.code;
        // typeid gives the actual class only for an object expression, so the pointer is
        // dereferenced first.
        const FormulaStackElement& element = *made->AsElement();
        EXPECT_TRUE(ClassRegistry::TagEquals(ClassRegistry::Find(typeid(element)), c.tag)) << c.code;
        if (c.kind == ValueTypeKind::kNumberInUnit || c.kind == ValueTypeKind::kAny) {
            EXPECT_EQ(made->GetUnit(), c.unit) << c.code;
        }
    }
    // Codes that name no unit are no type: reported, and nothing is made.
    for (const std::int32_t code : {5, 52, 58, -1}) {
        // The kind is the same as for a rule without a unit, so it cannot reveal a bad code. Only
        // the assertion and the null from CreateTypedConstraint do.
        EXPECT_EQ(KindOfValueType(code), ValueTypeKind::kAny) << code;
        const Constraint rule = Make("", "", code);
        // Declared outside the macro so that the pointer can still be checked after the captured
        // statement has run.
        ConstraintInterface* made = nullptr;
        EXPECT_ASSERTS(1, made = engine.CreateTypedConstraint(&rule));
        EXPECT_EQ(made, nullptr) << code;
    }
}
