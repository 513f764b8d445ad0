/*
 * Pins how the value classes of the formula stack behave on their own, without the operator
 * driver: reference counts, conversions, text, assignment, copying, construction from text and
 * registry tags. A new element starts with a count of 1 that belongs to its maker; containers add
 * a reference of their own, and Release(true) deletes the element when the last one goes. Refused
 * conversions and operations throw TypeMismatch with the name of what was asked for, and most
 * tests compare that name. The last test applies the same counting to the two scope classes, which
 * map names to elements.
 */
#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaLex.h"
#include "cmn/formula/FormulaTexts.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IdentifierStackElement.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/PrecedenceLevelStackElement.h"
#include "cmn/formula/PrecedenceMemberStackElement.h"
#include "cmn/formula/QuantityStackElement.h"
#include "cmn/formula/StringStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "cmn/formula/VectorStackElement.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CompoundUnit U(Unit u)
{
    return CompoundUnit::CompoundUnitFromUnit(u);
}

// Runs the callable and returns the name carried by its TypeMismatch. Other exceptions pass
// through and fail the test, and a call that does not throw yields a text that matches no expected
// name.
template <typename Fn>
std::string TypeMismatchName(Fn fn)
{
    try {
        fn();
    } catch (const TypeMismatch& e) {
        return e.GetName();
    }
    return "(no exception)";
}

TEST(FormulaValuesTest, CountsFollowTheOwnershipRules)
{
    const IntegerStackElement original(5, U(UnitMm));
    EXPECT_EQ(original.GetRefCount(), 1);
    FormulaStackElement* clone = original.Clone();
    // A clone starts at 0, unlike a constructed element, so whoever keeps it must take a reference
    // first. It carries over the value and the unit but no lexeme.
    EXPECT_EQ(clone->GetRefCount(), 0);
    EXPECT_EQ(clone->GetInteger(), 5);
    EXPECT_EQ(clone->GetUnit(), U(UnitMm));
    EXPECT_FALSE(clone->HasLexeme());
    // Raises the count to 1 so that the following release brings it to 0 and deletes the clone.
    clone->AddRef();
    clone->Release(true);  // gone: LeakSanitizer would tell otherwise

    // Promote hands out an element whose count is already 1, in contrast to Clone. The unique_ptr
    // deletes it without going through Release.
    const std::unique_ptr<FormulaStackElement> promoted(original.Promote());
    EXPECT_EQ(promoted->GetRefCount(), 1);
    const FormulaStackElement& object = *promoted;
    EXPECT_EQ(ClassRegistry::Find(typeid(object)), std::string("FloatSE"));
    EXPECT_EQ(promoted->GetUnit(), U(UnitMm));

    auto* value = new QuantityStackElement(3);
    // With false the count drops from 1 to 0 but the object stays alive. A further release finds
    // no reference left and throws, so the element has to be deleted by hand.
    value->Release(false);
    EXPECT_THROW(value->Release(true), SSException);
    delete value;
}

TEST(FormulaValuesTest, OnlyIntegersPromote)
{
    const FloatStackElement f(1.5);
    const BooleanStackElement b(true);
    const QuantityStackElement q(2);
    // Null tells the caller that there is no wider kind to retry with; it is not an error and
    // nothing is thrown.
    EXPECT_EQ(f.Promote(), nullptr);
    EXPECT_EQ(b.Promote(), nullptr);
    EXPECT_EQ(q.Promote(), nullptr);
}

TEST(FormulaValuesTest, Conversions)
{
    EXPECT_TRUE(IntegerStackElement(1).GetBoolean());
    EXPECT_FALSE(IntegerStackElement(0).GetBoolean());
    // Just 0 and 1 convert to a Boolean; other integers are refused instead of counting as true.
    EXPECT_EQ(TypeMismatchName([] { IntegerStackElement(2).GetBoolean(); }), "Boolean");
    EXPECT_EQ(FloatStackElement(3.0, U(UnitMm)).GetInteger(), 3);
    EXPECT_EQ(TypeMismatchName([] { FloatStackElement(3.5).GetInteger(); }), "floating point");
    EXPECT_EQ(TypeMismatchName([] { FloatStackElement(1e19).GetInteger(); }), "floating point");
    // This is 2^63, one above the largest 64-bit integer, so it must be refused before the cast,
    // which would be undefined. The negative bound -2^63 is itself a valid value and converts.
    EXPECT_EQ(TypeMismatchName([] { FloatStackElement(9223372036854775808.0).GetInteger(); }), "floating point");
    EXPECT_EQ(FloatStackElement(-9223372036854775808.0).GetInteger(), INT64_MIN);
    // GetInt keeps the low 32 bits, so 2^32 + 5 becomes 5 without an error.
    EXPECT_EQ(IntegerStackElement((std::int64_t{1} << 32) + 5).GetInt(), 5);
    EXPECT_EQ(QuantityStackElement(-7).GetInteger(), -7);
    EXPECT_EQ(TypeMismatchName([] { BooleanStackElement(true).GetInteger(); }), "integer");
    EXPECT_EQ(TypeMismatchName([] { StringStackElement("x").GetFloat(); }), "floating point");
    // GetInt refuses a float even when it is whole, whereas GetInteger accepts 3.0.
    EXPECT_EQ(TypeMismatchName([] { FloatStackElement(1).GetInt(); }), "int");
    EXPECT_EQ(TypeMismatchName([] { IntegerStackElement(1).GetVector(0); }), "vector");
    EXPECT_EQ(TypeMismatchName([] { IntegerStackElement(1).Size(); }), "size");
}

TEST(FormulaValuesTest, TextForms)
{
    const CompoundUnit mm2 = U(UnitMm).Multiply(U(UnitMm));
    struct Case {
        std::string text;
        std::string expected;
    };
    auto* a = new IntegerStackElement(1);
    auto* b = new FloatStackElement(2.5, U(UnitMm));
    auto* c = new QuantityStackElement(3);
    VectorStackElement three;
    // The casts give the braced list a single element type, since the three pointers differ in
    // class.
    for (FormulaStackElement* e : {static_cast<FormulaStackElement*>(a), static_cast<FormulaStackElement*>(b),
                                   static_cast<FormulaStackElement*>(c)}) {
        // The vector takes its own reference, after which the maker's is released. The raw
        // pointers stay valid for as long as the vector lives.
        three.Append(e);
        e->Release(true);
    }
    // An integer prints with a trailing ".0" and a float with six significant digits, so 1234567.0
    // becomes 1.23457e+06. Inside a vector the elements appear as bare values joined by commas: 1
    // loses its ".0" and 2.5mm its unit.
    const Case cases[] = {
        {IntegerStackElement(5, U(UnitMm)).AsString(), "5.0mm"},
        {IntegerStackElement(5).AsString(), "5.0"},
        {IntegerStackElement(-3, mm2).AsString(), "-3.0[mm^2]"},
        {IntegerStackElement(INT64_MIN).AsString(), "-9223372036854775808.0"},
        {FloatStackElement(2.5, U(UnitMm)).AsString(), "2.5mm"},
        {FloatStackElement(0.1).AsString(), "0.1"},
        {FloatStackElement(1.0 / 3).AsString(), "0.333333"},
        {FloatStackElement(1234567.0).AsString(), "1.23457e+06"},
        {BooleanStackElement(true).AsString(), formulatext::Text(formulatext::kTrue)},
        {BooleanStackElement(false).AsString(), formulatext::Text(formulatext::kFalse)},
        {UnitStackElement(mm2).AsString(), "[mm^2]"},
        {QuantityStackElement(-4).AsString(), "-4"},
        {VectorStackElement().AsString(), ""},
        {three.AsString(), "1,2.5,3"},
        {IdentifierStackElement("Net1").AsString(), "Net1"},
        {ErrorStackElement("bad").AsString(), "bad"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.text, row.expected);
    EXPECT_ASSERTS(1, EXPECT_EQ(FormulaStackElement().AsString(), ""));
}

TEST(FormulaValuesTest, AssignTakesTheSourcesContent)
{
    IntegerStackElement i(7, U(UnitMm));
    // A source without a unit changes the number and leaves mm in place; the next source brings
    // mil and replaces it. A source that is not whole is refused.
    i.Assign(FloatStackElement(2.0));
    EXPECT_EQ(i.GetInteger(), 2);
    EXPECT_EQ(i.GetUnit(), U(UnitMm));
    i.Assign(FloatStackElement(3.0, U(UnitMil)));
    EXPECT_EQ(i.GetUnit(), U(UnitMil));
    EXPECT_EQ(TypeMismatchName([&] { i.Assign(FloatStackElement(2.5)); }), "floating point");

    QuantityStackElement q(1);
    q.Assign(IntegerStackElement((std::int64_t{1} << 32) + 9));
    EXPECT_EQ(q.GetInt(), 9);

    IdentifierStackElement id("a");
    id.Assign(StringStackElement("b"));
    EXPECT_EQ(id.AsString(), "b");
    // An identifier takes text from a string but ignores an integer, so the earlier "b" remains
    // and nothing is thrown.
    id.Assign(IntegerStackElement(1));
    EXPECT_EQ(id.AsString(), "b");

    ErrorStackElement error("x");
    // An error element takes the full text of its source, unit included, whatever its kind.
    error.Assign(IntegerStackElement(4, U(UnitMm)));
    EXPECT_EQ(error.AsString(), "4.0mm");
}

TEST(FormulaValuesTest, VectorCopiesHoldTheirOwnElements)
{
    VectorStackElement source;
    std::vector<IntegerStackElement*> items;
    // After Append each item has two references, one held here and one by the source vector.
    // Copying must leave that at 2 and create separate objects with a count of 1.
    for (int i = 1; i <= 3; ++i) {
        items.push_back(new IntegerStackElement(i));
        source.Append(items.back());
    }
    VectorStackElement copy;
    copy.CopyElements(source);
    ASSERT_EQ(copy.Size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(copy.GetVector(i), items[static_cast<std::size_t>(i)]);
        EXPECT_EQ(copy.GetVector(i)->GetRefCount(), 1);
        EXPECT_EQ(copy.GetVector(i)->GetInteger(), i + 1);
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->GetRefCount(), 2);
    }
    // Copying again releases what the vector held.
    copy.CopyElements(source);
    EXPECT_EQ(copy.Size(), 3);
    // Gives back the references held here; the source vector still owns the items and frees them
    // when it goes out of scope.
    for (IntegerStackElement* item : items)
        item->Release(true);

    // A kind without copies is reported and left out.
    VectorStackElement strings;
    auto* text = new StringStackElement("x");
    strings.Append(text);
    text->Release(true);
    // The copy held three integers. They are released before the new elements are read, and the
    // string cannot be cloned, so the vector ends up empty instead of keeping its old content.
    EXPECT_ASSERTS(1, copy.CopyElements(strings));
    EXPECT_EQ(copy.Size(), 0);
}

TEST(FormulaValuesTest, AVectorAssignedAPlainValueHoldsIt)
{
    VectorStackElement vector;
    // A plain number becomes the single element of the vector, while a string is refused under the
    // name "vector".
    vector.Assign(IntegerStackElement(4, U(UnitMm)));
    ASSERT_EQ(vector.Size(), 1);
    EXPECT_EQ(vector.GetVector(0)->GetInteger(), 4);
    EXPECT_EQ(TypeMismatchName([&] { vector.Assign(StringStackElement("s")); }), "vector");
}

TEST(FormulaValuesTest, TextConstructorsReadTheNumberGrammar)
{
    const std::unique_ptr<IntegerStackElement> i(IntegerStackElement::IntegerStackElementFromText("5 mil"));
    EXPECT_EQ(i->GetInteger(), 5);
    EXPECT_EQ(i->GetUnit(), U(UnitMil));
    // The unit passed in wins over the one written in the text, so "5 mil" becomes 5 mm; the
    // number is not converted.
    const std::unique_ptr<IntegerStackElement> kept(
        IntegerStackElement::IntegerStackElementFromTextAndUnit("5 mil", U(UnitMm)));
    EXPECT_EQ(kept->GetUnit(), U(UnitMm));
    const std::unique_ptr<FloatStackElement> f(FloatStackElement::FloatStackElementFromText("2.5 mm"));
    EXPECT_EQ(f->GetFloat(), 2.5);
    EXPECT_EQ(f->GetUnit(), U(UnitMm));
    // Leading zeros are outside the number grammar and 1e999 exceeds the range of a double, so
    // both are NotANumber. An unknown unit word is reported as SSException instead.
    EXPECT_THROW(IntegerStackElement::IntegerStackElementFromText("007"), NotANumber);
    EXPECT_THROW(FloatStackElement::FloatStackElementFromText("1e999"), NotANumber);
    EXPECT_THROW(IntegerStackElement::IntegerStackElementFromText("5 parsec"), SSException);
}

TEST(FormulaValuesTest, RootOperationsRefuseWithTheirNames)
{
    const FormulaStackElement root;
    const IntegerStackElement one(1);
    EXPECT_EQ(TypeMismatchName([&] { root.Subtract(one); }), "operator -");
    EXPECT_EQ(TypeMismatchName([&] { root.Negate(); }), "operator unary -");
    EXPECT_EQ(TypeMismatchName([&] { root.And(one); }), "operator &&");
    EXPECT_EQ(TypeMismatchName([&] { root.Or(one); }), "operator ||");
    EXPECT_EQ(TypeMismatchName([&] { root.Equal(one); }), "operator ==");
    EXPECT_EQ(TypeMismatchName([&] { root.Tanh(); }), "tanh");
    // The root refuses "!" with NotANumber and not with a type mismatch, which is also what a
    // quantity gives in the operator matrix.
    EXPECT_THROW(root.Not(), NotANumber);
    EXPECT_EQ(root.GetUnit(), DimensionlessUnit);
    // The root has nothing to copy: it reports an assertion and returns null, so callers of Clone
    // have to allow for null.
    EXPECT_ASSERTS(1, EXPECT_EQ(root.Clone(), nullptr));
    FormulaStackElement plain;
    EXPECT_ASSERTS(1, plain.NoteUse());
}

TEST(FormulaValuesTest, RegistryTagsTheKinds)
{
    struct Case {
        std::unique_ptr<FormulaStackElement> value;
        const char* tag;
    };
    // Identifiers share the tag of strings, which is why the kind test below accepts an identifier
    // as a string.
    Case cases[] = {
        {std::make_unique<IntegerStackElement>(1), "IntSE"},
        {std::make_unique<FloatStackElement>(1), "FloatSE"},
        {std::make_unique<BooleanStackElement>(true), "BoolSE"},
        {std::make_unique<UnitStackElement>(UnitMm), "UnitSE"},
        {std::make_unique<VectorStackElement>(), "VectorSE"},
        {std::make_unique<IdentifierStackElement>("a"), "StringSE"},
        {std::make_unique<StringStackElement>("a"), "StringSE"},
        {std::make_unique<QuantityStackElement>(1), "QuantitySE"},
        {std::make_unique<ErrorStackElement>("a"), "ErrorSE"},
    };
    for (const Case& c : cases) {
        const FormulaStackElement& object = *c.value;
        EXPECT_STREQ(ClassRegistry::Find(typeid(object)), c.tag);
    }
    EXPECT_TRUE(ClassRegistry::IsKind<StringStackElement>(IdentifierStackElement("a")));
    EXPECT_FALSE(ClassRegistry::IsKind<ErrorStackElement>(IntegerStackElement(1)));
    // The parser classes are final: nothing may be registered below them.
    EXPECT_THROW(ClassRegistry::Register(typeid(int), typeid(FormulaYacc), "X", false), bool);
    // Any unregistered type would do as the derived class. The refusals must leave no entry
    // behind, which the lookup of int below confirms.
    EXPECT_THROW(ClassRegistry::Register(typeid(int), typeid(FormulaLex), "X", false), bool);
    EXPECT_THROW(ClassRegistry::Find(typeid(int)), bool);
    EXPECT_STREQ(ClassRegistry::Find(typeid(PrecedenceLevelStackElement)), "PLSE");
    EXPECT_STREQ(ClassRegistry::Find(typeid(CompoundUnit)), "Unit");
}

}  // namespace

namespace {

TEST(ScopeElementsTest, EntriesHoldOneReferenceAndIgnoreCase)
{
    PrecedenceMemberStackElement member;
    auto* width = new IntegerStackElement(5);
    member.SetAt("Width", width);
    // One reference belongs to this test and one to the entry. Lookup adds none, so its result
    // must not be released.
    EXPECT_EQ(width->GetRefCount(), 2);
    EXPECT_EQ(member.Lookup("WIDTH"), width);
    EXPECT_EQ(member.Lookup("wIdTh"), width);
    EXPECT_EQ(member.Lookup("Gap"), nullptr);

    // Replacing an entry releases the old value; removing hands its reference over.
    auto* other = new IntegerStackElement(6);
    member.SetAt("width", other);
    EXPECT_EQ(width->GetRefCount(), 1);
    width->Release(true);
    EXPECT_EQ(member.RemoveEntry("WIDTH"), other);
    EXPECT_EQ(member.Lookup("Width"), nullptr);
    // The entry is gone but its reference now belongs to the caller of RemoveEntry, on top of the
    // one from construction. Hence the two releases that follow; with one fewer the element would
    // leak.
    EXPECT_EQ(other->GetRefCount(), 2);
    other->Release(true);
    other->Release(true);

    PrecedenceLevelStackElement level;
    auto* net = new PrecedenceMemberStackElement();
    auto* value = new IntegerStackElement(1);
    // Once the local references are released, the value is held by the member alone and the member
    // by the level alone. Clearing the level therefore has to free both, and net must not be used
    // afterwards.
    net->SetAt("W", value);
    value->Release(true);
    level.SetAt("gnd", net);
    net->Release(true);
    EXPECT_EQ(level.Lookup("GND"), net);
    level.Clear();  // releases the member and, through it, its value: LeakSanitizer checks
    EXPECT_EQ(level.Lookup("GND"), nullptr);
}

}  // namespace
