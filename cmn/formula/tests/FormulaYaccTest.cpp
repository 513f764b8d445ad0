/*
 * Checks the formula parser by evaluating formula texts and comparing the result's class tag,
 * printed number and unit, and the constraints it used, with expected values. A fake symbol table
 * supplies the scopes, and its constraints write their names into a list that the fixture owns, so
 * a test sees both what a formula gave and what it read. The table tests push each row through
 * direct evaluation and then through repeated evaluation of the compiled form, which must agree.
 * Further tests cover how long a result stays valid, memory growth, deep nesting, reading printed
 * values back and the lexer's token numbers. A result belongs to the parser and must be read, or
 * given a reference, before the next evaluation.
 */
#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaLex.h"
#include "cmn/formula/FormulaSymbolTable.h"
#include "cmn/formula/FormulaTexts.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IdentifierStackElement.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/PrecedenceLevelStackElement.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/PrecedenceMemberStackElement.h"
#include "cmn/formula/QuantityStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "cmn/formula/VectorStackElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of live heap bytes.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Wraps a single unit, because Evaluate and the element constructors take compound units while the
// test tables name plain ones.
CompoundUnit U(Unit u)
{
    return CompoundUnit::CompoundUnitFromUnit(u);
}

// A constraint-like value: it records each use, or refuses while it has no value.
class FakeIntegerConstraint : public IntegerStackElement {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive the constraint.
    // The name is stored exactly as given; Enter passes it through ScopeKey first.
    FakeIntegerConstraint(std::string name, std::int64_t value, Unit unit, std::vector<std::string>& uses, bool defined)
        : IntegerStackElement(value, U(unit)), name_(std::move(name)), uses_(uses), defined_(defined)
    {
    }
    void NoteUse() override
    {
        // The check comes before the recording, so an undefined constraint leaves no entry. That
        // is why the row "Gap + 1 mil" expects the error for GAP together with an empty list of
        // uses.
        if (!defined_)
            throw UndefinedIdentifier(name_);
        uses_.push_back(name_);
    }

private:
    std::string name_;
    std::vector<std::string>& uses_;
    bool defined_;
};

class FakeVectorConstraint : public VectorStackElement {
public:
    FakeVectorConstraint(std::string name, std::vector<std::string>& uses) : name_(std::move(name)), uses_(uses) {}
    void NoteUse() override { uses_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& uses_;
};

// A constraint whose evaluation failed: its value is its error.
class FakeErrorConstraint : public ErrorStackElement {
public:
    // The error text is the same for every instance and is what the result prints, as in "ErrorSE
    // Broken value". The name goes only into the list of uses.
    FakeErrorConstraint(std::string name, std::vector<std::string>& uses)
        : ErrorStackElement("Broken value"), name_(std::move(name)), uses_(uses)
    {
    }
    void NoteUse() override { uses_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& uses_;
};

// A value whose class nobody registered.
class UnregisteredValue : public IntegerStackElement {
public:
    // Holds 1, so "Design.Odd + 1" gives 2, whereas "max(Design.Odd)" expects a formula error. The
    // two rows together pin where an unregistered class is accepted and where it is refused.
    UnregisteredValue() : IntegerStackElement(1) {}
    // Records nothing, so rows that read Odd expect an empty list of uses even when they succeed.
    void NoteUse() override {}
};

// One design scope and six level scopes. Every level holds object "X" whose "W" is
// the number of the accessor that reached it, so the keyword mapping shows.
class FakeSymbolTable : public FormulaSymbolTable {
public:
    // Runs once for each test, since the test framework builds a new fixture every time. The class
    // registrations below are therefore repeated within one process and have to tolerate that.
    explicit FakeSymbolTable(std::vector<std::string>& uses) : uses_(uses)
    {
        RegisterFormulaClasses();
        // Each fake gets the tag of the class it derives from, so a result that is still the fake
        // itself is described like a plain value: a FakeErrorConstraint prints as "ErrorSE".
        ClassRegistry::Register(typeid(FakeIntegerConstraint), typeid(IntegerStackElement), "IntSE", false);
        ClassRegistry::Register(typeid(FakeVectorConstraint), typeid(VectorStackElement), "VectorSE", false);
        ClassRegistry::Register(typeid(FakeErrorConstraint), typeid(ErrorStackElement), "ErrorSE", false);

        Enter(design_, "Width", 5, UnitMil);
        Enter(design_, "W", 1, UnitNone);
        // Present in the scope but without a value. It separates "undefined" from "unknown": Gap
        // is found and then refuses its use, while a name such as Nothing is not found at all.
        Enter(design_, "Gap", 0, UnitMil, false);
        // Built directly and not through Enter, so the recorded name is written in upper case here
        // to match what ScopeKey yields for the other constraints.
        auto* widths = new FakeVectorConstraint("WIDTHS", uses_);
        // Element i sits at index i - 1, so Widths[1] is 2 and Widths[0] + Widths[2] is 1 + 3 = 4.
        // Index 3 is the first one past the end, which the table expects to fail.
        for (int i = 1; i <= 3; ++i) {
            auto* element = new IntegerStackElement(i);
            widths->Append(element);
            // Gives up the creator's reference; the vector holds its own, so the element lives as
            // long as the vector does. The same pattern follows each SetAt below.
            element->Release(true);
        }
        design_.SetAt("Widths", widths);
        widths->Release(true);
        auto* broken = new FakeErrorConstraint("BROKEN", uses_);
        design_.SetAt("Broken", broken);
        broken->Release(true);
        auto* odd = new UnregisteredValue();
        design_.SetAt("Odd", odd);
        odd->Release(true);

        // Accessor n returns levels_[n - 2], so W equals n there. Net.X.W giving 4 proves that the
        // keyword Net reaches GetLevel4; a swapped mapping would show another number.
        for (int accessor = 2; accessor <= 7; ++accessor)
            EnterObject(levels_[accessor - 2], "X", "W", accessor, UnitNone);
        // levels_[2] is the level that Net reads. The second word of "My Net" is itself a keyword,
        // so that name is found only when quoted, while "My Bus" also works without quotes.
        EnterObject(levels_[2], "GND", "Width", 10, UnitMil);
        EnterObject(levels_[2], "My Bus", "Width", 12, UnitMil);
        EnterObject(levels_[2], "My Net", "Width", 13, UnitMil);
        EnterObject(levels_[5], "A B C", "Clearance", 20, UnitMil);
    }

    // The accessors hand out pointers to members of this table, so the table must outlive any
    // parser that uses it.
    FormulaStackElement* GetLevel1() override { return &design_; }
    FormulaStackElement* GetLevel2() override { return &levels_[0]; }
    FormulaStackElement* GetLevel3() override { return &levels_[1]; }
    FormulaStackElement* GetLevel4() override { return &levels_[2]; }
    FormulaStackElement* GetLevel5() override { return &levels_[3]; }
    FormulaStackElement* GetLevel6() override { return &levels_[4]; }
    FormulaStackElement* GetLevel7() override { return &levels_[5]; }

    // The design scope again, with its own type, for use as Evaluate's scope argument. With it a
    // bare name like Width resolves; without it the same text evaluates to the string "Width".
    PrecedenceMemberStackElement* Design() { return &design_; }

private:
    void Enter(PrecedenceMemberStackElement& member, const std::string& name, std::int64_t value, Unit unit,
               bool defined = true)
    {
        // The recorded name is the ScopeKey form, so Width is noted as "WIDTH" however the formula
        // spells it. SetAt below receives the name as written.
        auto* constraint = new FakeIntegerConstraint(ScopeKey(name), value, unit, uses_, defined);
        member.SetAt(name, constraint);
        constraint->Release(true);
    }

    void EnterObject(PrecedenceLevelStackElement& level, const std::string& object, const std::string& name,
                     std::int64_t value, Unit unit)
    {
        // Looks for the object first, so that a second value for it joins the existing member and
        // does not replace it.
        PrecedenceMemberStackElement* member = level.Lookup(object);
        if (member == nullptr) {
            member = new PrecedenceMemberStackElement();
            level.SetAt(object, member);
            // The level's reference keeps the member alive after this, which the call to Enter
            // below depends on.
            member->Release(true);
        }
        Enter(*member, name, value, unit);
    }

    std::vector<std::string>& uses_;
    PrecedenceMemberStackElement design_;
    PrecedenceLevelStackElement levels_[6];
};

// Builds the text Describe gives for an error value. With a name the message is formatted around
// it; without one the plain message is used, as for kDivideByZero.
std::string Error(unsigned id, const std::string& name = {})
{
    return "ErrorSE " + (name.empty() ? formulatext::Text(id) : formulatext::Format(id, name));
}

std::string Describe(const FormulaStackElement* value)
{
    // Must come first: typeid on a dereferenced null pointer of a polymorphic class throws
    // std::bad_typeid.
    if (value == nullptr)
        return "(null)";
    // typeid sees the dynamic class, so the tag tells an integer from a float even when the
    // numbers match: "IntSE 5.0mil" against "FloatSE 6mil". An empty vector leaves just the tag
    // and a trailing space.
    return std::string(ClassRegistry::Find(typeid(*value))) + " " + value->AsString();
}

// One table row. The desired unit is a wish: "3 mm" wanted in V stays 3.0mm, because no conversion
// exists. When scoped is set, the design scope is passed along. The uses are compared in order and
// with repeats, so "width + Width" lists WIDTH twice.
struct FormulaCase {
    const char* text;
    Unit desired;
    bool scoped;
    std::string expected;
    std::vector<std::string> uses;
};

class FormulaYaccTest : public testing::Test {
protected:
    // The value of the formula's text, then of its compiled form, also once its numbers
    // and its conversions are kept.
    void Check(const FormulaCase& c)
    {
        // The direct path runs first. Run empties the list of uses, so the comparison that follows
        // sees only this evaluation.
        EXPECT_EQ(Run(c.text, c.desired, c.scoped), c.expected) << c.text;
        EXPECT_EQ(uses_, c.uses) << c.text;
        // A text that cannot be read compiles to nothing and its value is an error.
        const std::shared_ptr<CompiledFormula> compiled = parser_.Compile(c.text);
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // expected text starts with the error tag. A formula that fails to compile while a value
        // was expected is reported here. The recorded uses are not checked in this branch.
        if (compiled == nullptr) {
            EXPECT_EQ(c.expected.rfind("ErrorSE ", 0), 0u) << c.text;
            return;
        }
        // One compiled object serves all three passes, so anything it keeps from an earlier pass
        // must not change a later result. The list is emptied each time, which means that uses
        // have to be noted again on every evaluation and not just on the first.
        for (int pass = 1; pass <= 3; ++pass) {
            uses_.clear();
            const FormulaStackElement* value =
                parser_.Evaluate(*compiled, U(c.desired), c.scoped ? symbols_.Design() : nullptr);
            EXPECT_EQ(Describe(value), c.expected) << c.text << ", compiled, pass " << pass;
            EXPECT_EQ(uses_, c.uses) << c.text << ", compiled, pass " << pass;
        }
    }

    std::string Run(const std::string& text, Unit desired = UnitNone, bool scoped = false)
    {
        // Without this, names from an earlier formula in the same test would remain in the list.
        uses_.clear();
        return Describe(parser_.Evaluate(text, U(desired), scoped ? symbols_.Design() : nullptr));
    }

    // The order of these three members matters: the symbol table keeps a reference to the list and
    // the parser a pointer to the table, so each is constructed after what it needs and destroyed
    // before it.
    std::vector<std::string> uses_;
    FakeSymbolTable symbols_{uses_};
    FormulaYacc parser_{&symbols_};
};

// Rows worth tracing: "2 mil + 3 mil" in mm is 5 * 0.0254 = 0.127. "2 ^ 3 ^ 2" groups from the
// right, 2 ^ 9 = 512, and "-2 ^ 2" negates last, giving -4, while "neg 2 - 1" negates first,
// giving -3. "if 0 > 1 then 1 / 0 else 5" is an error because the branch not taken is evaluated
// too.
TEST_F(FormulaYaccTest, FormulaTable)
{
    using namespace formulatext;
    // Keywords are case-sensitive but names are not: "net.gnd.width" is a syntax error while
    // "Net.gnd.WIDTH" finds the value. "Net.GND.Width.Foo" expects a recorded use along with its
    // syntax error, since the direct path has already read Width when it meets the extra part. A
    // failed index such as Widths[3] records no use.
    const FormulaCase cases[] = {
        {"2 mil + 3 mil", UnitMm, false, "FloatSE 0.127mm", {}},
        {"2 mil + 3 mil", UnitMil, false, "IntSE 5.0mil", {}},
        {"2 mil + 3 mil", UnitNone, false, "IntSE 5.0mil", {}},
        {"1 Ohm * 2 mA", UnitNone, false, "IntSE 2.0mV", {}},
        {"1 Ohm * 2 mA", UnitV, false, "FloatSE 0.002V", {}},
        {"3 mm", UnitV, false, "IntSE 3.0mm", {}},
        // The Ohm·uA -> uV factor is the float 1.0, which an integer reads as the integer 1.
        {"2 Ohm * 3 uA", UnitUV, false, "IntSE 6.0uV", {}},
        {"2 Ohm * 3 uA", UnitMV, false, "FloatSE 0.006mV", {}},
        {"7", UnitMm, false, "IntSE 7.0", {}},
        {"1 mil + 1 V", UnitNone, false, Error(kUnitMismatch, "operator +"), {}},
        // Sums, products and quotients of literals: their units are worked out once.
        {"2 mil + 3 mm", UnitMil, false, "FloatSE 120.11mil", {}},
        {"2 mil + 3 mm", UnitMm, false, "FloatSE 3.0508mm", {}},
        {"2 in - 3 mil", UnitMil, false, "FloatSE 1997mil", {}},
        {"2.5 mm - 1 mil", UnitNone, false, "FloatSE 2.4746mm", {}},
        {"6 [mm^2] / 3 mm", UnitMil, false, "FloatSE 78.7402mil", {}},
        {"7 mm / 2 s", UnitNone, false, "FloatSE 3.5[mm/s]", {}},
        {"1 mm / 0 s", UnitMm, false, Error(kDivideByZero), {}},
        {"1 [mm^60] * 1 [mm^60]", UnitNone, false, Error(kNotANumber), {}},
        {"2 mil * 3", UnitMm, false, "FloatSE 0.1524mm", {}},
        {"(1 mm + 1 mil) * 2 mm", UnitNone, false, "FloatSE 2.0508[mm^2]", {}},
        {"1 +", UnitNone, false, Error(kSyntaxError), {}},
        {"", UnitNone, false, "VectorSE ", {}},
        {" \\", UnitMm, false, "VectorSE ", {}},
        {"{}", UnitNone, false, Error(kSyntaxError), {}},
        {"1,", UnitNone, false, Error(kSyntaxError), {}},
        {"2 $ 3", UnitNone, false, Error(kSyntaxError), {}},
        {"\"open", UnitNone, false, Error(kSyntaxError), {}},
        {"5 mil\\\\", UnitNone, false, "IntSE 5.0mil", {}},
        {"5mil", UnitNone, false, "IntSE 5.0mil", {}},
        {"5 app", UnitMil, false, "IntSE 5.0app", {}},
        {"2 [app^2/s] * 1 s", UnitNone, false, "IntSE 2.0[app^2]", {}},
        {"2 + 3 * 4", UnitNone, false, "IntSE 14.0", {}},
        {"(2 + 3) * 4", UnitNone, false, "IntSE 20.0", {}},
        {"2 ^ 3 ^ 2", UnitNone, false, "FloatSE 512", {}},
        {"(2 ^ 3) ^ 2", UnitNone, false, "IntSE 64.0", {}},
        {"-2 ^ 2", UnitNone, false, "IntSE -4.0", {}},
        {"neg 2 - 1", UnitNone, false, "IntSE -3.0", {}},
        {"7 / 2", UnitNone, false, "FloatSE 3.5", {}},
        {"7 % 4 mm", UnitNone, false, Error(kUnitMismatch, "operator %"), {}},
        {"5!", UnitNone, false, "IntSE 120.0", {}},
        {"3! = 6", UnitNone, false, "BoolSE true", {}},
        {"3 != 4", UnitNone, false, "BoolSE true", {}},
        {"1 = true", UnitNone, false, "BoolSE true", {}},
        {"2 != true", UnitNone, false, Error(kTypeMismatch, "Boolean"), {}},
        {"\"x\" = 1", UnitNone, false, "BoolSE false", {}},
        {"true!", UnitNone, false, "BoolSE false", {}},
        {"postfix 2 3 + 4 *", UnitNone, false, "IntSE 20.0", {}},
        {"postfix 2 neg abs 9 sqrt +", UnitNone, false, "IntSE 5.0", {}},
        {"postfix 2 neg abs 8 sqrt +", UnitNone, false, "FloatSE 4.82843", {}},
        {"postfix 3 ! (1 + 1) /", UnitNone, false, "IntSE 3.0", {}},
        {"if 1 > 0 then 2 mm else 3 mm", UnitNone, false, "IntSE 2.0mm", {}},
        {"if 1 < 0 then 2 else 3 + 1", UnitNone, false, "IntSE 4.0", {}},
        {"if 0 > 1 then 1 / 0 else 5", UnitNone, false, Error(kDivideByZero), {}},
        {"if 3 then 1 else 2", UnitNone, false, Error(kTypeMismatch, "Boolean"), {}},
        {"true and not false", UnitNone, false, "BoolSE true", {}},
        {"yes or no", UnitNone, false, "BoolSE true", {}},
        {"1 < 2 and 2 > 3", UnitNone, false, "BoolSE false", {}},
        {"1 and true", UnitNone, false, Error(kTypeMismatch, "operator &&"), {}},
        {"{1, 2.5, 3}", UnitNone, false, "VectorSE 1,2.5,3", {}},
        {"1, 2.5, 3", UnitNone, false, "VectorSE 1,2.5,3", {}},
        // A vector is shown as numbers: one holding a text or a Boolean is an error value.
        {"{1, \"a\"}", UnitNone, false, Error(kTypeMismatch, "floating point"), {}},
        {"{true, 1}", UnitNone, false, Error(kTypeMismatch, "floating point"), {}},
        {"t, 5", UnitNone, false, Error(kTypeMismatch, "floating point"), {}},
        {"max(1, 7, 3)", UnitNone, false, "IntSE 7.0", {}},
        {"min({4, 2}, 3)", UnitNone, false, "IntSE 2.0", {}},
        {"sum(1 mm, 2 mm)", UnitMil, false, "FloatSE 118.11mil", {}},
        {"sum(1 mm, 2 s)", UnitNone, false, Error(kUnitMismatch, "operator +"), {}},
        {"sqrt(4 [mm^2])", UnitNone, false, "FloatSE 2mm", {}},
        {"5 [mm/s]", UnitNone, false, "IntSE 5.0[mm/s]", {}},
        {"2 [/s]", UnitNone, false, "IntSE 2.0[/s]", {}},
        {"1 [s^-1]", UnitNone, false, "IntSE 1.0[/s]", {}},
        {"1.5 [mm*s^2/V*A]", UnitNone, false, "FloatSE 1.5[mm*s^2/V*A]", {}},
        {"3 []", UnitNone, false, Error(kSyntaxError), {}},
        {"[mm^2]", UnitNone, false, "UnitSE [mm^2]", {}},
        {"mm * mm", UnitNone, false, "UnitSE [mm^2]", {}},
        {"[mm^101]", UnitNone, false, Error(kNotANumber), {}},
        {"cos(90 deg)", UnitNone, false, "FloatSE 6.12323e-17", {}},
        {"acos(2)", UnitNone, false, Error(kMathError, "acos"), {}},
        {"int(2.7 mm)", UnitNone, false, "IntSE 2.0mm", {}},
        {"e", UnitNone, false, "FloatSE 2.71828", {}},
        {"2 * pi", UnitNone, false, "FloatSE 6.28319", {}},
        {"\"GND\" = Net1", UnitNone, false, "BoolSE false", {}},
        {"\"net1\" = Net1", UnitNone, false, "BoolSE true", {}},
        {"\"\"", UnitNone, false, "StringSE ", {}},
        {"Width", UnitNone, false, "StringSE Width", {}},
        {"007", UnitNone, false, Error(kNotANumber), {}},
        {"99999999999999999999", UnitNone, false, Error(kNotANumber), {}},
        {"1e999", UnitNone, false, Error(kNotANumber), {}},
        {"Width * 2", UnitNone, true, "IntSE 10.0mil", {"WIDTH"}},
        {"width + Width", UnitNone, true, "IntSE 10.0mil", {"WIDTH", "WIDTH"}},
        {"Design.Width", UnitNone, false, "IntSE 5.0mil", {"WIDTH"}},
        {"Default.W", UnitNone, false, "IntSE 1.0", {"W"}},
        {"Layer.X.W", UnitNone, false, "IntSE 2.0", {"W"}},
        {"NetClass.X.W", UnitNone, false, "IntSE 3.0", {"W"}},
        {"Net.X.W", UnitNone, false, "IntSE 4.0", {"W"}},
        {"Room.X.W", UnitNone, false, "IntSE 5.0", {"W"}},
        {"Component.X.W", UnitNone, false, "IntSE 6.0", {"W"}},
        {"ClassToClass.X.W", UnitNone, false, "IntSE 7.0", {"W"}},
        {"Net.GND.Width + 1 mil", UnitNone, false, "IntSE 11.0mil", {"WIDTH"}},
        {"net.gnd.width", UnitNone, false, Error(kSyntaxError), {}},
        {"Net.gnd.WIDTH", UnitNone, false, "IntSE 10.0mil", {"WIDTH"}},
        {"Net.My Bus.Width", UnitMm, false, "FloatSE 0.3048mm", {"WIDTH"}},
        {"Net.My Net.Width", UnitNone, false, Error(kUnknownIdentifier, "My"), {}},
        {"Net.\"My Net\".Width", UnitNone, false, "IntSE 13.0mil", {"WIDTH"}},
        {"ClassToClass.A B C.Clearance", UnitNone, false, "IntSE 20.0mil", {"CLEARANCE"}},
        {"Design.Widths[1]", UnitNone, false, "IntSE 2.0", {"WIDTHS"}},
        {"Design.Widths[0] + Design.Widths[2]", UnitNone, false, "IntSE 4.0", {"WIDTHS", "WIDTHS"}},
        {"size(Design.Widths)", UnitNone, false, "IntSE 3.0", {"WIDTHS"}},
        {"Design.Widths[3]", UnitNone, false, Error(kArrayIndex, "3.0"), {}},
        {"Design.Widths[-1]", UnitNone, false, Error(kArrayIndex, "-1.0"), {}},
        {"max(Design.Widths)", UnitNone, false, "IntSE 3.0", {"WIDTHS"}},
        {"max(Design.Widths, 7)", UnitNone, false, "IntSE 7.0", {"WIDTHS"}},
        {"size(Design.Widths)", UnitNone, false, "IntSE 3.0", {"WIDTHS"}},
        {"Gap + 1 mil", UnitNone, true, Error(kUndefinedIdentifier, "GAP"), {}},
        {"Nothing", UnitNone, true, Error(kUnknownIdentifier, "Nothing"), {}},
        {"Net.VCC.Width", UnitNone, false, Error(kUnknownIdentifier, "VCC"), {}},
        {"Net.GND", UnitNone, false, Error(kTypeMismatchPlain), {}},
        {"Design.Odd + 1", UnitNone, false, "IntSE 2.0", {}},
        {"max(Design.Odd)", UnitNone, false, Error(kFormulaError), {}},
        {"Net.GND.Width.Foo", UnitNone, false, Error(kSyntaxError), {"WIDTH"}},
        {"Design.Width[0]", UnitNone, false, Error(kTypeMismatch, "size"), {}},
        // A failing operation on a value that is an error gives that error.
        {"Broken + 1", UnitNone, true, "ErrorSE Broken value", {"BROKEN"}},
        {"1 + Broken", UnitNone, true, Error(kTypeMismatch, "floating point"), {"BROKEN"}},
        {"abs(Broken)", UnitNone, true, Error(kTypeMismatch, "abs"), {"BROKEN"}},
    };
    // Check uses non-fatal expectations, so a failing row does not hide the ones after it, and
    // each message carries the formula's text.
    for (const FormulaCase& c : cases)
        Check(c);
}

// Sums, differences, products and functions of values in different units: the right
// operand is converted into the left one's unit, the result into the wanted unit.
// Worked out by hand: 1 mil is 0.0254 mm, 1 mm is 39.37007874 mil, 1 inch 1000 mil.
TEST_F(FormulaYaccTest, MixedUnits)
{
    using namespace formulatext;
    // "1 mil + 1 in" stays an integer, 1 + 1000 = 1001, while "1 in + 1 mil" needs the fraction
    // 1.001 and becomes a float. "(1.5 mm + 2 mil) * 2" is (1.5 + 0.0508) * 2 = 3.1016 mm, or
    // 122.11 mil. Products keep both units, as in mil*mm. A unit mismatch in a subtraction is
    // reported as "operator +" for the integer 1 mm and as "operator -" for the float 1.5 mm.
    const FormulaCase cases[] = {
        {"1 mm + 1 mil", UnitNone, false, "FloatSE 1.0254mm", {}},
        {"1 mil + 1 mm", UnitNone, false, "FloatSE 40.3701mil", {}},
        {"1 in + 1 mil", UnitNone, false, "FloatSE 1.001inch", {}},
        {"1 mil + 1 in", UnitNone, false, "IntSE 1001.0mil", {}},
        {"1 mil + 1 in", UnitMm, false, "FloatSE 25.4254mm", {}},
        {"1 V + 1 mV", UnitNone, false, "FloatSE 1.001V", {}},
        {"1 mV + 1 V", UnitNone, false, "IntSE 1001.0mV", {}},
        {"1 mm - 2 mil", UnitNone, false, "FloatSE 0.9492mm", {}},
        {"abs(2 mil - 1 mm)", UnitNone, false, "FloatSE 37.3701mil", {}},
        {"(1.5 mm + 2 mil) * 2", UnitMil, false, "FloatSE 122.11mil", {}},
        {"(1.5 mm + 2 mil) * 2", UnitNone, false, "FloatSE 3.1016mm", {}},
        {"2 mil * 1.5 + 1 mm", UnitNone, false, "FloatSE 42.3701mil", {}},
        {"2 mm * 3 mil", UnitNone, false, "IntSE 6.0[mil*mm]", {}},
        {"2 mm * 1.5", UnitMil, false, "FloatSE 118.11mil", {}},
        {"(2 mil)^2 + 1 [mil^2]", UnitNone, false, "IntSE 5.0[mil^2]", {}},
        {"sqrt(9 mil * 4 mil)", UnitMil, false, "FloatSE 6mil", {}},
        {"sqrt(9 mil * 4 mil)", UnitMm, false, "FloatSE 0.1524mm", {}},
        {"sqrt(4 mil)", UnitNone, false, Error(kUnitMismatch, "function sqrt"), {}},
        {"1 mm < 2 mil", UnitNone, false, "BoolSE true", {}},
        {"1 mm - 1 s", UnitNone, false, Error(kUnitMismatch, "operator +"), {}},
        {"1.5 mm - 1 s", UnitNone, false, Error(kUnitMismatch, "operator -"), {}},
        {"sin(90 deg) + 1 mm", UnitNone, false, Error(kUnitMismatch, "operator +"), {}},
        {"1 mm % 2 mil", UnitNone, false, Error(kUnitMismatch, "operator %"), {}},
        {"3 mil / (1 mm - 1 mm)", UnitNone, false, Error(kDivideByZero), {}},
        {"2 mil ^ 1 mm", UnitNone, false, Error(kUnitMismatch, "operator ^"), {}},
    };
    for (const FormulaCase& c : cases)
        Check(c);
}

TEST_F(FormulaYaccTest, ScopeNamesNeedASymbolTable)
{
    // With no symbol table a scope keyword has nothing to reach, and the outcome must be an
    // ordinary error value naming the keyword, here "Design".
    FormulaYacc bare(nullptr);
    EXPECT_EQ(Describe(bare.Evaluate("Design.Width", DimensionlessUnit, nullptr)),
              Error(formulatext::kUnknownIdentifier, "Design"));
}

TEST_F(FormulaYaccTest, TheResultLivesUntilTheNextEvaluation)
{
    FormulaStackElement* first = parser_.Evaluate("1 + 2", DimensionlessUnit, nullptr);
    // The caller's own reference. It has to be taken before the next evaluation, at which the
    // parser drops its hold on this result.
    first->AddRef();
    parser_.Evaluate("3", DimensionlessUnit, nullptr);
    // A count of 1 means that only the test's reference is left; 2 would mean the parser still
    // kept the old result.
    EXPECT_EQ(first->GetRefCount(), 1) << "the parser let go of the first result";
    EXPECT_EQ(first->GetInteger(), 3);
    // Drops the last reference, so the value must not be touched afterwards.
    first->Release(true);
}

TEST_F(FormulaYaccTest, ANumberTheCallerHoldsIsNotFilledAgain)
{
    const std::shared_ptr<CompiledFormula> sum = parser_.Compile("2 mil + 3 mil");
    // Gives 122.11mil, a number unlike either result of the first formula, so that writing it into
    // the held value could not go unnoticed.
    const std::shared_ptr<CompiledFormula> other = parser_.Compile("(1.5 mm + 2 mil) * 2");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(other, nullptr);
    // 5 mil in mm is 0.127. The reference taken next is what keeps this number from being reused
    // by the evaluations in the loop.
    FormulaStackElement* held = parser_.Evaluate(*sum, U(UnitMm), nullptr);
    held->AddRef();
    // The numbers of an evaluation no one holds make the next evaluation's values; each
    // evaluation here makes other numbers than the held one, so a refill would show.
    for (int i = 0; i < 3; ++i) {
        // Results that nobody holds are read within the same statement, before another evaluation
        // can reuse them.
        EXPECT_EQ(parser_.Evaluate(*other, U(UnitMil), nullptr)->AsString(), "122.11mil");
        EXPECT_EQ(held->AsString(), "0.127mm");
        EXPECT_EQ(parser_.Evaluate(*sum, U(UnitMil), nullptr)->AsString(), "5.0mil");
        EXPECT_EQ(held->AsString(), "0.127mm");
        EXPECT_EQ(parser_.Evaluate(*sum, U(UnitMm), nullptr)->AsString(), "0.127mm");
    }
    EXPECT_EQ(held->GetRefCount(), 1) << "the parser let go of the held number";
    held->Release(true);
}

#ifndef NDEBUG
// A number kept without a reference would be filled again by a later evaluation and
// silently read as that one's: debug builds stop at the read instead.
TEST(FormulaYaccDeathTest, ANumberKeptWithoutAReferenceStopsTheProgramWhenReadLater)
{
    // Runs the same late read on both paths, compiled and direct text, since each must detect it.
    const auto readLate = [](bool compiled) {
        FormulaYacc parser(nullptr);
        const std::shared_ptr<CompiledFormula> sum = parser.Compile("2 mil + 3 mil");
        const auto evaluate = [&] {
            return compiled ? parser.Evaluate(*sum, U(UnitMm), nullptr)
                            : parser.Evaluate("2 mil + 3 mil", U(UnitMm), nullptr);
        };
        const FormulaStackElement* kept = evaluate();
        // If the first value is already wrong, the function returns normally. The death
        // expectation then fails, so a broken evaluation cannot pass as the awaited stop.
        if (kept->AsString() != "0.127mm")
            return;
        // This evaluation makes the kept pointer stale; the GetFloat after it is the read that
        // must end the program.
        evaluate();
        static_cast<void>(kept->GetFloat());
    };
    // The statement runs in a child process, so the stop does not end the test run, and the
    // child's error output must match the given text.
    EXPECT_DEATH(readLate(true), "read after a later evaluation");
    EXPECT_DEATH(readLate(false), "read after a later evaluation");
}
#endif

TEST_F(FormulaYaccTest, ManyEvaluationsDoNotGrowMemory)
{
    const auto evaluate = [&] {
        for (int i = 0; i < 1000; ++i) {
            // Keeps the list of uses from gaining a name per evaluation, which would count as
            // growth.
            uses_.clear();
            parser_.Evaluate("Net.GND.Width + max(1, 2) * 2 mil", U(UnitMm), nullptr);
        }
    };
    // A first batch before the baseline, so that memory the parser allocates once and keeps is
    // already included in it.
    evaluate();
#if defined(__SANITIZE_ADDRESS__)
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
#endif
    // 9 rounds of 1000 make 9000 evaluations. A leak of a single byte in each would exceed the
    // 4096 bytes of slack allowed below. Without the address sanitizer nothing is measured and the
    // loop merely has to finish.
    for (int round = 0; round < 9; ++round)
        evaluate();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(__sanitizer_get_current_allocated_bytes(), before + 4096);
#endif
}

TEST_F(FormulaYaccTest, DeepNestingFailsCleanly)
{
    // 5000 levels must come back as a syntax error value and not exhaust the stack; the 100 levels
    // further down must still evaluate. The nesting limit therefore has to lie between the two,
    // for parentheses as well as braces.
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(Run(deep), Error(formulatext::kSyntaxError));
    const std::string braces = std::string(5000, '{') + "1" + std::string(5000, '}');
    EXPECT_EQ(Run(braces), Error(formulatext::kSyntaxError));
    const std::string fine = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(Run(fine), "IntSE 1.0");
    std::string negations;
    // An even number of signs cancels out, so the value is 1. The chain is longer than the nesting
    // refused above, so leading minus signs must not fall under that limit.
    for (int i = 0; i < 20000; ++i)
        negations += "- ";
    EXPECT_EQ(Run(negations + "1"), "IntSE 1.0");
    // 1 << 20 is 1048576 blanks before the number, all of which have to be skipped.
    EXPECT_EQ(Run(std::string(1 << 20, ' ') + "2"), "IntSE 2.0");
}

TEST_F(FormulaYaccTest, EveryValueTextReadsBackToTheSameValue)
{
    const CompoundUnit mm = U(UnitMm);
    std::vector<std::unique_ptr<FormulaStackElement>> values;
    values.push_back(std::make_unique<IntegerStackElement>(5, mm));
    values.push_back(std::make_unique<IntegerStackElement>(-3, mm.Multiply(mm)));
    values.push_back(std::make_unique<IntegerStackElement>(7, DimensionlessUnit.Divide(U(UnitS))));
    values.push_back(std::make_unique<IntegerStackElement>(0));
    // The smallest 64-bit integer: its magnitude, 9223372036854775808, is one more than the
    // largest positive value, so reading the digits apart from the sign would overflow an int64.
    values.push_back(std::make_unique<IntegerStackElement>(INT64_MIN));
    values.push_back(std::make_unique<IntegerStackElement>(42, U(UnitInch)));
    values.push_back(std::make_unique<IntegerStackElement>(2540, U(UnitApp)));
    values.push_back(std::make_unique<FloatStackElement>(0.5, U(UnitApp).Multiply(mm)));
    values.push_back(std::make_unique<FloatStackElement>(2.5, mm.Divide(U(UnitS))));
    values.push_back(std::make_unique<FloatStackElement>(-0.125, U(UnitV)));
    // This value and the 1.5e+10 after it are there for the exponent form, with a negative and a
    // positive exponent.
    values.push_back(std::make_unique<FloatStackElement>(1e-05));
    values.push_back(std::make_unique<FloatStackElement>(1.5e+10, U(UnitHz)));
    values.push_back(std::make_unique<BooleanStackElement>(true));
    values.push_back(std::make_unique<BooleanStackElement>(false));
    values.push_back(std::make_unique<UnitStackElement>(mm));
    values.push_back(std::make_unique<UnitStackElement>(mm.Multiply(mm)));
    values.push_back(std::make_unique<UnitStackElement>(DimensionlessUnit.Divide(U(UnitS))));
    values.push_back(std::make_unique<UnitStackElement>(mm.Multiply(U(UnitOhm)).Divide(U(UnitS).Power(2))));
    values.push_back(std::make_unique<QuantityStackElement>(-4));
    values.push_back(std::make_unique<IdentifierStackElement>("Net1"));
    auto vector = std::make_unique<VectorStackElement>();
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (FormulaStackElement* e : {static_cast<FormulaStackElement*>(new IntegerStackElement(1)),
                                   static_cast<FormulaStackElement*>(new FloatStackElement(2.5)),
                                   static_cast<FormulaStackElement*>(new IntegerStackElement(3))}) {
        vector->Append(e);
        e->Release(true);
    }
    values.push_back(std::move(vector));
    values.push_back(std::make_unique<VectorStackElement>());
    auto single = std::make_unique<VectorStackElement>();
    // Assigning a single value makes a vector of one element. Its text has no comma to mark it as
    // a list, so the round trip relies on the same assignment further down.
    single->Assign(IntegerStackElement(4));
    values.push_back(std::move(single));

    for (const auto& value : values) {
        const std::string text = value->AsString();
        // The value's own unit is the desired one, so reading back does not convert to another.
        // The result is used only within this turn of the loop, before the next evaluation.
        const FormulaStackElement* back = parser_.Evaluate(text, value->GetUnit(), nullptr);
        // Fatal on purpose: an error value must not reach the assignment below, where the failure
        // would be harder to trace to its text.
        ASSERT_FALSE(ClassRegistry::TagEquals(ClassRegistry::Find(typeid(*back)), "ErrorSE")) << text;
        // Assigning the text's value to a copy of the kind gives the value again.
        std::unique_ptr<FormulaStackElement> copy;
        // Vectors and identifiers are read into newly made objects, while every other kind is
        // assigned over a clone, which has the right class and unit.
        if (dynamic_cast<VectorStackElement*>(value.get()) != nullptr) {
            copy = std::make_unique<VectorStackElement>();
        } else if (dynamic_cast<IdentifierStackElement*>(value.get()) != nullptr) {
            copy = std::make_unique<IdentifierStackElement>("");
        } else {
            copy.reset(value->Clone());
        }
        copy->Assign(*back);
        EXPECT_EQ(copy->AsString(), text);
        EXPECT_EQ(copy->GetUnit(), value->GetUnit()) << text;
        if (ClassRegistry::IsKind<IntegerStackElement>(*value) || ClassRegistry::IsKind<FloatStackElement>(*value)) {
            // An exact comparison, without tolerance: the printed text must carry enough digits to
            // restore the same double. Equal texts alone would not show digits lost in printing.
            EXPECT_EQ(copy->GetFloat(), value->GetFloat()) << text;
        }
    }
}

// Pins token numbers to names at selected points, so inserting or moving a token in the lexer's
// table shows up here.
TEST(FormulaLexTest, NamesItsTokens)
{
    const FormulaLex lex;
    EXPECT_STREQ(lex.TokenName(-1), "eof");
    EXPECT_STREQ(lex.TokenName(2), "+");
    EXPECT_STREQ(lex.TokenName(22), "!=");
    EXPECT_STREQ(lex.TokenName(26), "Integer");
    EXPECT_STREQ(lex.TokenName(27), "postfix");
    EXPECT_STREQ(lex.TokenName(69), "ClassToClass");
    EXPECT_STREQ(lex.TokenName(70), "mil");
    EXPECT_STREQ(lex.TokenName(116), "deg");
    EXPECT_STREQ(lex.TokenName(117), "Quoted");
    EXPECT_STREQ(lex.TokenName(118), "QuotedEnd");
    EXPECT_STREQ(lex.TokenName(119), "app");
    EXPECT_STREQ(lex.TokenName(120), "SSLexTokenNotFound");
    EXPECT_EQ(FormulaLex::WordToken("Net"), 66);
    EXPECT_EQ(FormulaLex::WordToken("mV"), 82);
    // Only a whole word counts as a keyword; "Netz" begins with "Net" and is still an ordinary
    // name.
    EXPECT_EQ(FormulaLex::WordToken("Netz"), FormulaLex::kName);
    EXPECT_EQ(FormulaLex::WordToken("app"), 119);
}

}  // namespace
