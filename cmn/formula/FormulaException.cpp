/*
 * Turns a caught formula error into message text: each override replaces the caller's string, and
 * the errors that carry a name put it into a formatted text. The call is virtual, so a handler
 * that caught the base class by reference still gets the message of the class that was thrown.
 */
#include "cmn/formula/FormulaException.h"

#include "cmn/formula/FormulaTexts.h"

void FormulaException::GetErrorText(std::string& text) const
{
    text = formulatext::Text(formulatext::kFormulaError);
}

void TypeMismatch::GetErrorText(std::string& text) const
{
    // A mismatch may be thrown with an empty name; it then takes the text that has no place for
    // one.
    text = GetName().empty() ? formulatext::Text(formulatext::kTypeMismatchPlain)
                             : formulatext::Format(formulatext::kTypeMismatch, GetName());
}

void UnitMismatch::GetErrorText(std::string& text) const
{
    text = formulatext::Format(formulatext::kUnitMismatch, GetName());
}

void MathError::GetErrorText(std::string& text) const
{
    text = formulatext::Format(formulatext::kMathError, GetName());
}

void UnknownIdentifier::GetErrorText(std::string& text) const
{
    text = formulatext::Format(formulatext::kUnknownIdentifier, GetName());
}

void UndefinedIdentifier::GetErrorText(std::string& text) const
{
    text = formulatext::Format(formulatext::kUndefinedIdentifier, GetName());
}

void ArrayIndex::GetErrorText(std::string& text) const
{
    text = formulatext::Format(formulatext::kArrayIndex, GetName());
}

void NotANumber::GetErrorText(std::string& text) const
{
    text = formulatext::Text(formulatext::kNotANumber);
}

void DivideByZero::GetErrorText(std::string& text) const
{
    text = formulatext::Text(formulatext::kDivideByZero);
}

void UnitUndefined::GetErrorText(std::string& text) const
{
    text = formulatext::Text(formulatext::kUnitUndefined);
}
