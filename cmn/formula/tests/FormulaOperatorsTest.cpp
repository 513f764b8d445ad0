/*
 * Runs the formula operators and the vector functions over tables of operands written as short
 * text. MakeOperand turns a text into a stack element, the static entry points of FormulaYacc or
 * the methods of the vector compute a new element, and Outcome reduces that element or the
 * exception thrown to one string for comparison. Ownership is tested along the way: operands start
 * with a count of 1, results come back with a count of 0 and belong to the caller, and operands or
 * vector elements must keep their count.
 */
#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/ErrorStackElement.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaYacc.h"
#include "cmn/formula/IdentifierStackElement.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/QuantityStackElement.h"
#include "cmn/formula/StringStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "cmn/formula/UnitWords.h"
#include "cmn/formula/VectorStackElement.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

using Owned = std::unique_ptr<FormulaStackElement>;

// "mm", "mm*mm", "" -> the unit.
CompoundUnit ParseUnit(const std::string& text)
{
    // Starts dimensionless and multiplies in one word at a time, so "mm*mm" ends as mm^2. With an
    // empty text the first getline fails and the dimensionless unit is returned.
    CompoundUnit unit;
    std::istringstream words(text);
    std::string word;
    while (std::getline(words, word, '*')) {
        const int index = unitwords::Find(word);
        // A negative index means the word is unknown. The exception is none of the kinds Outcome
        // turns into text, so a typing error in a table stops the test instead of passing as an
        // expected refusal.
        if (index < 0)
            throw std::invalid_argument("unit " + word);
        unit = unit.Multiply(CompoundUnit::CompoundUnitFromUnit(unitwords::kUnitWords[index].unit));
    }
    return unit;
}

// An operand written kind:value[:unit]: i integer, f float, q quantity, b Boolean
// (0 or 1), u unit, s string, id identifier, e error.
Owned MakeOperand(const std::string& spec)
{
    std::istringstream parts(spec);
    std::string kind, value, unit;
    // A missing part leaves its string empty, so "i:7" yields an integer without a unit and
    // "i:7:mm" one with mm. A value cannot contain a colon itself, since the rest would be read as
    // the unit.
    std::getline(parts, kind, ':');
    std::getline(parts, value, ':');
    std::getline(parts, unit, ':');
    if (kind == "i")
        return std::make_unique<IntegerStackElement>(std::stoll(value), ParseUnit(unit));
    if (kind == "f")
        return std::make_unique<FloatStackElement>(std::stod(value), ParseUnit(unit));
    if (kind == "q")
        return std::make_unique<QuantityStackElement>(static_cast<std::int32_t>(std::stol(value)));
    if (kind == "b")
        return std::make_unique<BooleanStackElement>(value == "1");
    if (kind == "u")
        return std::make_unique<UnitStackElement>(ParseUnit(value));
    if (kind == "s")
        return std::make_unique<StringStackElement>(value);
    if (kind == "id")
        return std::make_unique<IdentifierStackElement>(value);
    if (kind == "e")
        return std::make_unique<ErrorStackElement>(value);
    throw std::invalid_argument("operand " + spec);
}

const std::map<std::string, BinaryOp>& BinaryOperations()
{
    // Tables look operators up with at(), which throws on a spelling that is not listed here.
    // Equality is spelled "=" in the tables, although its refusal names "operator ==".
    static const std::map<std::string, BinaryOp> operations = {
        {"+", BinaryOp::kAdd},        {"-", BinaryOp::kSubtract},      {"*", BinaryOp::kMultiply},
        {"/", BinaryOp::kDivide},     {"%", BinaryOp::kModulo},        {"^", BinaryOp::kPower},
        {"&&", BinaryOp::kAnd},       {"||", BinaryOp::kOr},           {"<", BinaryOp::kLess},
        {">", BinaryOp::kGreater},    {"<=", BinaryOp::kLessEqual},    {">=", BinaryOp::kGreaterEqual},
        {"=", BinaryOp::kEqual},      {"!=", BinaryOp::kNotEqual},
    };
    return operations;
}

const std::map<std::string, UnaryOp>& UnaryOperations()
{
    // The sign "!" serves two purposes under one operation: a Boolean is negated, so b:1 gives
    // false, while an integer gives its factorial, so i:0 gives 1. Negation of a number is spelled
    // "neg" to keep it apart from the binary "-".
    static const std::map<std::string, UnaryOp> operations = {
        {"neg", UnaryOp::kNegate}, {"!", UnaryOp::kNot},   {"abs", UnaryOp::kAbs},   {"acos", UnaryOp::kAcos},
        {"asin", UnaryOp::kAsin},  {"atan", UnaryOp::kAtan}, {"cos", UnaryOp::kCos}, {"cosh", UnaryOp::kCosh},
        {"exp", UnaryOp::kExp},    {"int", UnaryOp::kInt}, {"ln", UnaryOp::kLn},     {"log", UnaryOp::kLog},
        {"sin", UnaryOp::kSin},    {"sinh", UnaryOp::kSinh}, {"sqrt", UnaryOp::kSqrt}, {"tan", UnaryOp::kTan},
        {"tanh", UnaryOp::kTanh},
    };
    return operations;
}

// "Tag text" for a value, "Class name" for an exception.
std::string Outcome(const std::function<FormulaStackElement*()>& operation)
{
    try {
        // Takes ownership at once, so the result is freed on each way out of the block. Deleting
        // it directly is right because a fresh result has a count of 0; another count is returned
        // as text and fails the comparison.
        const Owned result(operation());
        if (!result)
            return "(none)";
        if (result->GetRefCount() != 0)
            return "(result count " + std::to_string(result->GetRefCount()) + ")";
        // Applied to a reference to a polymorphic object, typeid yields the class of the object
        // itself, which the registry then maps to a tag such as "FloatSE".
        const FormulaStackElement& object = *result;
        return std::string(ClassRegistry::Find(typeid(object))) + " " + result->AsString();
    } catch (const TypeMismatch& e) {
        return "TypeMismatch " + e.GetName();
    } catch (const UnitMismatch& e) {
        return "UnitMismatch " + e.GetName();
    } catch (const MathError& e) {
        return "MathError " + e.GetName();
    } catch (const NotANumber&) {
        return "NotANumber";
    } catch (const DivideByZero&) {
        return "DivideByZero";
    } catch (const UnitUndefined&) {
        return "UnitUndefined";
    }
}

// One row of the matrix. For i:2 + f:3 the right operand is whole and converts, so the result is
// the integer 5; 3.5 does not convert, so the left operand is promoted and the result is the float
// 5.5. Sums take the left operand's unit: 1 mil is 25400 nm, so 1nm + 1mil stays the integer
// 25401nm, whereas 1mm + 1mil needs the float 1.0254mm.
struct OperatorCase {
    const char* left;
    const char* op;
    const char* right;  // empty for unary operations
    // The string Outcome returns: a registry tag and the value's text, or the exception class
    // followed by its name where it carries one.
    const char* expected;
};

// The operators with the driver's retries: promotion, then conversion of the right operand.
const OperatorCase kOperatorMatrix[] = {
    {"i:7", "/", "i:2", "FloatSE 3.5"},
    {"i:6", "/", "i:2", "IntSE 3.0"},
    {"i:6", "/", "i:0", "DivideByZero"},
    {"f:6", "/", "i:0", "DivideByZero"},
    {"i:6", "%", "i:0", "DivideByZero"},
    {"q:6", "/", "q:0", "DivideByZero"},
    {"i:2", "+", "f:3", "IntSE 5.0"},
    {"i:2", "+", "f:3.5", "FloatSE 5.5"},
    {"f:2", "+", "i:3", "FloatSE 5"},
    {"i:1:mm", "+", "i:1:mil", "FloatSE 1.0254mm"},
    {"i:1:mil", "+", "i:1:mm", "FloatSE 40.3701mil"},
    {"i:1:mil", "+", "i:1:nm", "FloatSE 1.00004mil"},
    {"i:1:nm", "+", "i:1:mil", "IntSE 25401.0nm"},
    {"i:1:mm", "+", "i:1:s", "UnitMismatch operator +"},
    {"i:1:mm", "-", "i:1:s", "UnitMismatch operator +"},
    {"f:1:mm", "-", "f:1:s", "UnitMismatch operator -"},
    {"f:1:mm", "+", "f:1:s", "UnitMismatch operator +"},
    {"i:2:mm", "*", "i:3:mm", "IntSE 6.0[mm^2]"},
    {"i:6:mm", "/", "i:2:s", "IntSE 3.0[mm/s]"},
    {"i:7:mm", "/", "i:2:s", "FloatSE 3.5[mm/s]"},
    {"i:2:mm", "^", "i:0", "IntSE 1.0"},
    {"i:2:mm", "^", "i:1", "IntSE 2.0mm"},
    {"i:2:mm", "^", "i:2", "IntSE 4.0[mm^2]"},
    {"i:2:mm", "^", "i:3", "IntSE 8.0[mm^3]"},
    {"i:2:mm", "^", "i:4", "FloatSE 16mm"},
    {"i:2", "^", "i:-1", "FloatSE 0.5"},
    {"i:2", "^", "i:1:mm", "UnitMismatch operator ^"},
    {"f:2:mm", "^", "f:0.5", "FloatSE 1.41421mm"},
    {"i:7", "%", "i:-2", "IntSE 1.0"},
    {"i:-7", "%", "i:2", "IntSE -1.0"},
    {"i:7:mm", "%", "i:2", "IntSE 1.0mm"},
    {"f:7.5:mm", "%", "i:2", "FloatSE 1.5mm"},
    {"i:7:mm", "%", "i:2:mm", "UnitMismatch operator %"},
    {"i:20", "!", "", "IntSE 2432902008176640000.0"},
    {"i:0", "!", "", "IntSE 1.0"},
    {"i:21", "!", "", "NotANumber"},
    {"i:-1", "!", "", "NotANumber"},
    {"i:3:mm", "!", "", "UnitMismatch operator !"},
    {"f:1.5", "!", "", "NotANumber"},
    {"q:2", "!", "", "NotANumber"},
    {"b:1", "!", "", "BoolSE false"},
    {"i:90:deg", "cos", "", "FloatSE 6.12323e-17"},
    {"f:1:rad", "sin", "", "FloatSE 0.841471"},
    {"i:1:mm", "cos", "", "UnitMismatch function cos"},
    {"i:1", "acos", "", "FloatSE 0rad"},
    {"i:2", "acos", "", "MathError acos"},
    {"i:2", "asin", "", "MathError asin"},
    {"i:-1", "ln", "", "MathError log"},
    {"i:0", "log", "", "MathError log10"},
    {"i:-1", "sqrt", "", "MathError sqrt"},
    {"i:0", "^", "i:-1", "MathError pow"},
    {"i:-8", "^", "f:0.333333", "MathError pow"},
    {"i:1000", "exp", "", "MathError exp"},
    {"i:1000", "cosh", "", "MathError cosh"},
    {"i:-1000", "exp", "", "FloatSE 0"},
    {"f:-7", "%", "f:2", "FloatSE -1"},
    {"f:1e308", "*", "i:10", "NotANumber"},
    {"f:1e308", "/", "f:1e-300", "NotANumber"},
    {"f:-1e308", "-", "f:1e308", "NotANumber"},
    {"i:4:mm*mm", "sqrt", "", "FloatSE 2mm"},
    {"i:4:mm", "sqrt", "", "UnitMismatch function sqrt"},
    {"i:1:mm", "exp", "", "UnitMismatch function exp"},
    {"f:-2.7:mm", "int", "", "IntSE -2.0mm"},
    {"i:5", "int", "", "IntSE 5.0"},
    {"f:1e300", "int", "", "IntSE -9223372036854775808.0"},
    {"f:-3:mm", "abs", "", "FloatSE 3mm"},
    {"i:-3:mm", "abs", "", "IntSE 3.0mm"},
    {"i:-9223372036854775808", "abs", "", "IntSE -9223372036854775808.0"},
    {"i:-9223372036854775808", "neg", "", "IntSE -9223372036854775808.0"},
    {"i:-9223372036854775808", "/", "i:-1", "IntSE -9223372036854775808.0"},
    {"i:-9223372036854775808", "%", "i:-1", "IntSE 0.0"},
    {"i:9223372036854775807", "+", "i:1", "IntSE -9223372036854775808.0"},
    {"i:4294967296", "*", "i:4294967296", "IntSE 0.0"},
    {"q:7", "/", "i:2", "QuantitySE 3"},
    {"q:2", "^", "i:5", "QuantitySE 32"},
    {"q:2", "^", "i:-3", "QuantitySE 2"},
    {"q:3", "^", "i:0", "QuantitySE 1"},
    {"q:-1", "^", "i:2147483647", "QuantitySE -1"},
    {"q:5", "+", "f:1.5", "TypeMismatch int"},
    {"q:5", "+", "i:4294967297", "QuantitySE 6"},
    {"q:5", "+", "i:1:mm", "QuantitySE 6"},
    {"q:-2147483648", "/", "i:-1", "QuantitySE -2147483648"},
    {"q:-2147483648", "%", "i:-1", "QuantitySE 0"},
    {"q:2147483647", "+", "q:1", "QuantitySE -2147483648"},
    {"q:-3", "abs", "", "QuantitySE 3"},
    {"q:3", "neg", "", "TypeMismatch operator unary -"},
    {"i:5", "+", "q:3", "IntSE 8.0"},
    {"f:5", "+", "q:3", "FloatSE 8"},
    {"b:0", "&&", "s:x", "BoolSE false"},
    {"b:1", "&&", "i:1", "BoolSE true"},
    {"b:1", "&&", "s:x", "TypeMismatch Boolean"},
    {"i:1", "&&", "b:1", "TypeMismatch operator &&"},
    {"b:1", "||", "s:x", "BoolSE true"},
    {"b:0", "||", "i:0", "BoolSE false"},
    {"id:Net1", "=", "s:NET1", "BoolSE true"},
    {"s:a", "!=", "id:A", "BoolSE false"},
    {"b:1", "=", "i:1", "BoolSE true"},
    {"b:1", "<", "b:0", "TypeMismatch operator <"},
    {"i:1:mm", "=", "i:1:mil", "BoolSE true"},
    {"i:1:mm", "<", "i:2:mil", "BoolSE true"},
    {"i:2", "<", "f:2.5", "BoolSE true"},
    {"f:2.5", ">=", "i:2", "BoolSE true"},
    {"q:2", "<=", "i:4294967298", "BoolSE true"},
    {"e:x", "=", "i:1", "TypeMismatch operator =="},
    {"i:1", "+", "b:1", "TypeMismatch floating point"},
    {"i:1", "*", "u:mm", "TypeMismatch floating point"},
    {"i:1", "+", "s:x", "TypeMismatch floating point"},
    {"f:1", "+", "b:1", "TypeMismatch floating point"},
    {"q:1", "+", "b:1", "TypeMismatch int"},
    {"u:mm", "*", "i:5", "UnitSE mm"},
    {"u:mm", "*", "i:5:s", "UnitSE [mm*s]"},
    {"u:mm", "/", "f:2:s", "UnitSE [mm/s]"},
    {"u:mm", "^", "i:2", "UnitSE [mm^2]"},
    {"u:mm", "^", "q:3", "UnitSE [mm^3]"},
    {"u:mm", "^", "i:101", "NotANumber"},
    {"u:mm", "^", "f:2", "TypeMismatch int"},
    {"u:mm", "+", "i:1", "TypeMismatch operator +"},
    {"u:mm", "%", "i:1", "TypeMismatch operator %"},
    {"b:1", "+", "i:1", "TypeMismatch operator +"},
    {"s:x", "*", "i:1", "TypeMismatch operator *"},
    {"b:1", "abs", "", "TypeMismatch abs"},
    {"s:x", "sqrt", "", "TypeMismatch sqrt"},
    {"b:1", "neg", "", "TypeMismatch operator unary -"},
};

class FormulaOperatorsTest : public testing::Test {
protected:
    FormulaYacc parser_{nullptr};
};

TEST_F(FormulaOperatorsTest, OperatorMatrix)
{
    // Several rows pin the limits of 64-bit integers. The largest value plus 1 wraps to the
    // smallest, and 2^32 * 2^32 wraps to 0. The smallest value divided by -1 stays itself with
    // remainder 0, which plain C++ division leaves undefined. 20! is the last factorial that fits,
    // so 21! is NotANumber. A remainder takes the sign of the left operand: -7 % 2 is -1 and 7 %
    // -2 is 1.
    for (const OperatorCase& c : kOperatorMatrix) {
        const Owned left = MakeOperand(c.left);
        std::string outcome;
        // An empty right operand marks a unary row. It has to be tested before MakeOperand is
        // called, which throws on an empty kind.
        if (*c.right == '\0') {
            const UnaryOp operation = UnaryOperations().at(c.op);
            outcome = Outcome([&] { return FormulaYacc::ApplyUnary(left.get(), operation, c.op); });
        } else {
            const Owned right = MakeOperand(c.right);
            // A left Boolean that settles && or || leaves the right operand unread: b:0 && s:x is
            // false, while b:1 && s:x has to read the string and is refused. Quantities take the
            // low 32 bits of an integer operand, so q:5 + i:4294967297 adds 1 and gives 6.
            const BinaryOp operation = BinaryOperations().at(c.op);
            outcome = Outcome([&] { return FormulaYacc::BinaryOperation(left.get(), right.get(), operation, c.op); });
            // Conversion and promotion work on temporaries, so a reference taken on the right
            // operand and not given back would show up here as a count other than 1.
            EXPECT_EQ(right->GetRefCount(), 1) << "the right operand is not changed";
        }
        EXPECT_EQ(outcome, c.expected) << c.left << " " << c.op << " " << c.right;
    }
}

TEST_F(FormulaOperatorsTest, MathErrorsStayInsideTheEngine)
{
    // Code outside the engine calls the C library as always: no exception, NaN back.
    EXPECT_TRUE(std::isnan(std::acos(2.0)));
    // The engine turns the same inputs into MathError in the matrix, acos of 2 under "acos" and
    // log of 0 under "log10". That handling must not leak into direct calls of the C library.
    EXPECT_TRUE(std::isinf(std::log(0.0)));
}

TEST_F(FormulaOperatorsTest, MissingOperandsAreReportedNotDereferenced)
{
    const IntegerStackElement one(1);
    FormulaStackElement* result = nullptr;
    // Both operands are checked before the function gives up, so two missing ones produce two
    // reports and one missing operand produces one. No exception is thrown; the caller gets null
    // and has to test for it.
    EXPECT_ASSERTS(2, result = FormulaYacc::BinaryOperation(nullptr, nullptr, BinaryOp::kAdd, "+"));
    EXPECT_EQ(result, nullptr);
    EXPECT_ASSERTS(1, result = FormulaYacc::BinaryOperation(&one, nullptr, BinaryOp::kAdd, "+"));
    EXPECT_ASSERTS(1, result = FormulaYacc::ApplyUnary(nullptr, UnaryOp::kAbs, "abs"));
}

// Builds a vector of the operands; the vector holds the only references.
std::unique_ptr<VectorStackElement> MakeVector(std::initializer_list<const char*> specs)
{
    auto vector = std::make_unique<VectorStackElement>();
    for (const char* spec : specs) {
        Owned element = MakeOperand(spec);
        // Append adds the vector's own reference and raises the count from 1 to 2. Giving up the
        // unique_ptr and then releasing the maker's reference brings it back to 1. If the
        // unique_ptr kept the pointer, the element would be deleted while the vector still held
        // it.
        vector->Append(element.get());
        element.release()->Release(true);
    }
    return vector;
}

TEST_F(FormulaOperatorsTest, VectorFunctionsReturnValuesTheCallerOwns)
{
    struct Case {
        std::initializer_list<const char*> elements;
        const char* function;
        const char* expected;
    };
    // One float is enough to make a sum a float: 1 + 2.5 + 3 is FloatSE 6.5, while a minimum or
    // maximum keeps the kind of the element chosen. Two Booleans are refused under the function's
    // own name, but a Boolean after an integer is refused under the conversion it fails. An empty
    // vector yields null, which Outcome shows as "(none)".
    const Case cases[] = {
        {{"i:1", "f:2.5", "i:3"}, "sum", "FloatSE 6.5"},
        {{"i:1", "i:2", "i:3"}, "sum", "IntSE 6.0"},
        {{"i:4:mm"}, "sum", "IntSE 4.0mm"},
        {{"i:1:mm", "i:1:mil"}, "sum", "UnitMismatch operator +"},
        {{"b:1", "b:0"}, "sum", "TypeMismatch sum"},
        {{"s:x"}, "sum", "TypeMismatch sum"},
        {{"i:2", "i:1", "i:1"}, "min", "IntSE 1.0"},
        {{"i:2", "f:1.5", "i:3"}, "min", "FloatSE 1.5"},
        {{"f:2.5", "i:3", "i:1"}, "max", "IntSE 3.0"},
        {{"i:2", "f:2.5"}, "max", "FloatSE 2.5"},
        {{"b:1", "b:0"}, "min", "TypeMismatch min"},
        {{"i:2", "b:1"}, "min", "TypeMismatch floating point"},
        {{}, "max", "(none)"},
        {{}, "sum", "(none)"},
    };
    for (const Case& c : cases) {
        const auto vector = MakeVector(c.elements);
        const std::string name = c.function;
        const std::string outcome = Outcome([&] {
            // A name other than "sum" or "min" runs Max, so a misspelt function in the table would
            // be tested as a maximum.
            return name == "sum" ? vector->Sum() : name == "min" ? vector->Min() : vector->Max();
        });
        EXPECT_EQ(outcome, c.expected) << c.function;
        // The result has been deleted by now. It has to be an object separate from the elements,
        // or the vector would be left holding a freed one.
        for (int i = 0; i < vector->Size(); ++i)
            EXPECT_EQ(vector->GetVector(i)->GetRefCount(), 1) << "elements untouched";
    }
}

TEST_F(FormulaOperatorsTest, TheLastOfEqualValuesIsSelected)
{
    // The integer 1 and the float 1 are equal, so the kind of the result tells which was taken.
    // The float comes last and wins, which requires the comparison to replace the current choice
    // on a tie.
    const auto vector = MakeVector({"i:2", "i:1", "f:1"});
    const Owned min(vector->Min());
    const FormulaStackElement& object = *min;
    EXPECT_STREQ(ClassRegistry::Find(typeid(object)), "FloatSE");
}

}  // namespace
