#pragma once

#include <string>

// The user-visible texts of the formula engine: string-table ids and their lookup.
namespace formulatext {

enum : unsigned {
    kTrue = 2168,
    kFalse = 2169,
    kSyntaxError = 25031,
    kDivideByZero = 25032,
    kTypeMismatchPlain = 25033,
    kUnitMismatch = 25034,
    kMathError = 25035,
    kNotANumber = 25036,
    kUnknownIdentifier = 25037,
    kUndefinedIdentifier = 25038,
    kArrayIndex = 25039,
    kFormulaError = 25040,
    kTypeMismatch = 25045,
    kUnitUndefined = 25048,
};

// The text of `id`; an unknown id is reported and gives an empty text.
std::string Text(unsigned id);

// The text of `id` with its one "%s" placeholder replaced by `name`. The name is
// data, never a format: a '%' in it is copied as it stands.
std::string Format(unsigned id, const std::string& name);

}  // namespace formulatext
