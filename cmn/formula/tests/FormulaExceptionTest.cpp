/*
 * Checks that an error object turns into the right message. An error may carry a name,
 * GetErrorText picks the text of its class and fills the name in, and the expected strings come
 * from the same text table through Format and Text, so the wording is not repeated here.
 */
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/FormulaTexts.h"

#include <gtest/gtest.h>

namespace {

// The parameter is a reference to the root class, so the text has to come from the class of the
// object passed in.
std::string TextOf(const FormulaException& error)
{
    std::string text;
    error.GetErrorText(text);
    return text;
}

TEST(FormulaExceptionTest, EachClassWritesItsOwnTextThroughTheRoot)
{
    using namespace formulatext;
    struct Case {
        std::string text;
        std::string expected;
    };
    // A TypeMismatch with an empty name falls back to a text of its own.
    const Case cases[] = {
        {TextOf(TypeMismatch("operator +")), Format(kTypeMismatch, "operator +")},
        {TextOf(TypeMismatch("")), Text(kTypeMismatchPlain)},
        {TextOf(UnitMismatch("operator -")), Format(kUnitMismatch, "operator -")},
        {TextOf(MathError("acos")), Format(kMathError, "acos")},
        {TextOf(UnknownIdentifier("Width")), Format(kUnknownIdentifier, "Width")},
        {TextOf(UndefinedIdentifier("Gap")), Format(kUndefinedIdentifier, "Gap")},
        {TextOf(ArrayIndex("-1.0")), Format(kArrayIndex, "-1.0")},
        {TextOf(NotANumber()), Text(kNotANumber)},
        {TextOf(DivideByZero()), Text(kDivideByZero)},
        {TextOf(UnitUndefined()), Text(kUnitUndefined)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.text.empty());
        EXPECT_EQ(c.text, c.expected);
    }
    EXPECT_NE(TextOf(TypeMismatch("operator +")), TextOf(TypeMismatch("")));
    EXPECT_NE(Format(kUnitMismatch, "x").find('x'), std::string::npos);
}

TEST(FormulaExceptionTest, CaughtAsTheRootItStillSpeaksForItsClass)
{
    try {
        throw UnitMismatch("operator +");
    } catch (const FormulaException& error) {
        EXPECT_EQ(TextOf(error), formulatext::Format(formulatext::kUnitMismatch, "operator +"));
        EXPECT_NE(TextOf(error), formulatext::Text(formulatext::kFormulaError));
    }
}

TEST(FormulaExceptionTest, ACopyKeepsTheNameAndAPercentInANameIsNoFormat)
{
    const MathError original("log10");
    const MathError copy = original;
    EXPECT_EQ(copy.GetName(), "log10");
    EXPECT_EQ(TextOf(copy), TextOf(original));
    // The name is an argument and must come out verbatim; read as a format, %s and %n would reach
    // for arguments that were not passed.
    EXPECT_EQ(TextOf(UnknownIdentifier("%s%n")), formulatext::Format(formulatext::kUnknownIdentifier, "%s%n"));
    EXPECT_NE(TextOf(UnknownIdentifier("%s%n")).find("%s%n"), std::string::npos);
}

}  // namespace
