#include "cmn/formula/FormulaTexts.h"

#include "gen/GenAssert.h"

#include <array>
#include <utility>

namespace formulatext {
namespace {

// The Boolean words are the grammar's own keywords, so a Boolean's text reads back.
constexpr std::array<std::pair<unsigned, const char*>, 14> kTexts{{
    {kTrue, "true"},
    {kFalse, "false"},
    {kSyntaxError, "The formula cannot be read: syntax error."},
    {kDivideByZero, "Division by zero."},
    {kTypeMismatchPlain, "Type mismatch."},
    {kUnitMismatch, "Units do not match in %s."},
    {kMathError, "Math error in function %s."},
    {kNotANumber, "Not a number."},
    {kUnknownIdentifier, "Unknown identifier %s."},
    {kUndefinedIdentifier, "Identifier %s has no value yet."},
    {kArrayIndex, "Index %s is out of range."},
    {kFormulaError, "Formula error."},
    {kTypeMismatch, "Type mismatch in %s."},
    {kUnitUndefined, "No conversion between these units."},
}};

}  // namespace

std::string Text(unsigned id)
{
    for (const auto& [key, text] : kTexts) {
        if (key == id)
            return text;
    }
    GEN_FAIL();
    return {};
}

std::string Format(unsigned id, const std::string& name)
{
    std::string text = Text(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

}  // namespace formulatext
