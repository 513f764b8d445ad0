/*
 * Turns the text of a number into a value and refuses text that does not convert exactly enough.
 * The text constructors run ReadInteger or ReadFloat while initializing, so a failed conversion
 * throws before an element exists. Clones copy the value and unit without reading the text again.
 */
#include "cmn/formula/NumberUnitsStackElement.h"

#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

NumberUnitsStackElement* NumberUnitsStackElement::Clone() const
{
    GEN_FAIL();
    return nullptr;
}

std::int64_t NumberUnitsStackElement::GetInteger() const
{
    // Floating elements inherit this, so asking for the integer of 2.5 throws instead of cutting
    // it to 2.
    throw TypeMismatch("integer");
}

double NumberUnitsStackElement::GetFloat() const
{
    throw TypeMismatch("floating point");
}

namespace {

std::int64_t ReadInteger(const std::string& text)
{
    // strtoll clamps on overflow; the written-back check below then tells.
    errno = 0;
    const std::int64_t value = std::strtoll(text.c_str(), nullptr, 10);
    const std::string written = std::to_string(value);
    std::size_t i = 0;
    // For "12.5" the written value is "12" and i stops at 2, where the text has its point, so it
    // passes. For "99999999999999999999" strtoll clamps to 9223372036854775807, i stops at 1, and
    // neither condition holds.
    while (i < text.size() && i < written.size() && text[i] == written[i])
        ++i;
    const bool bothEnded = i == text.size() && i == written.size();
    const bool fractionFollows = i == written.size() && i < text.size() && text[i] == '.';
    if (!bothEnded && !fractionFollows)
        throw NotANumber();
    return value;
}

double ReadFloat(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    // strtod answers infinity on overflow, so a text such as "1e999" is refused here.
    if (!std::isfinite(value))
        throw NotANumber();
    return value;
}

}  // namespace

IntNumberUnitsStackElement::IntNumberUnitsStackElement(const std::string& text, Unit unit)
    : NumberUnitsStackElement(unit), value_(ReadInteger(text))
{
}

NumberUnitsStackElement* IntNumberUnitsStackElement::Clone() const
{
    return new IntNumberUnitsStackElement(value_, GetUnit());
}

FloatNumberUnitsStackElement::FloatNumberUnitsStackElement(const std::string& text, Unit unit)
    : NumberUnitsStackElement(unit), value_(ReadFloat(text))
{
}

NumberUnitsStackElement* FloatNumberUnitsStackElement::Clone() const
{
    if (!std::isfinite(value_))
        throw NotANumber();
    return new FloatNumberUnitsStackElement(value_, GetUnit());
}
