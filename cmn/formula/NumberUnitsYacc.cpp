/*
 * Parses a number with an optional unit word into one element that holds both. Parse sets up the
 * scanner and runs the generated parser with this object; NewStackElement makes the token
 * elements, and Reduce builds the number and records it in result_. The getters read result_, so
 * they need a successful Parse first. The element stack owns the elements, and result_ only
 * borrows from it.
 */
#include "cmn/formula/NumberUnitsYacc.h"

#include "cmn/formula/FormulaException.h"
#include "cmn/formula/NumberUnitsParser.hpp"
#include "cmn/formula/NumberUnitsScanner.hpp"
#include "cmn/formula/UnitWords.h"
#include "gen/GenAssert.h"

#include <memory>

namespace {

// These numbers follow the grammar's productions and must change with them. From 5 on there is one
// production for each unit word, in table order.
constexpr int kIntegerProduction = 1;
constexpr int kIntegerWithUnitProduction = 2;
[[maybe_unused]] constexpr int kFloatProduction = 3;
constexpr int kFloatWithUnitProduction = 4;
constexpr int kFirstUnitProduction = 5;

// Releases a new element to count 0, for the element stack to take.
template <typename T>
T* Handed(T* element)
{
    // With false the element survives at count 0. Push then raises it to 1, so the single release
    // in ReleaseStack destroys it.
    element->Release(false);
    return element;
}

struct ScannerDeleter {
    void operator()(void* scanner) const { nulex_destroy(scanner); }
};

}  // namespace

NumberUnitsYacc::NumberUnitsYacc(std::string text) : text_(std::move(text)) {}

void NumberUnitsYacc::Parse()
{
    void* raw = nullptr;
    if (nulex_init(&raw) != 0)
        throw SSException("SSLex: cannot create the lexer");
    // Owns the scanner from here on, so it is destroyed on the throws below as well as after a
    // normal parse.
    const std::unique_ptr<void, ScannerDeleter> scanner(raw);
    // The scanner takes its length as an int, so a longer text must be stopped before the cast.
    if (text_.size() > static_cast<std::size_t>(INT32_MAX))
        throw SSException("SSLex: text too long");
    nu_scan_bytes(text_.data(), static_cast<int>(text_.size()), scanner.get());
    numberunits::NumberUnitsParser parser(scanner.get(), *this);
    try {
        parser.parse();
    } catch (...) {
        // A number followed by text that is not its unit is no number at all.
        result_ = nullptr;
        throw;
    }
}

const NumberUnitsStackElement& NumberUnitsYacc::Result() const
{
    if (result_ == nullptr)
        throw NotANumber();
    return *result_;
}

std::int64_t NumberUnitsYacc::GetInteger() const { return Result().GetInteger(); }
double NumberUnitsYacc::GetFloat() const { return Result().GetFloat(); }
Unit NumberUnitsYacc::GetUnit() const { return Result().GetUnit(); }

SSYaccStackElement* NumberUnitsYacc::NewStackElement(const std::string& lexeme)
{
    auto* element = new NumberUnitsStackElement();
    element->SetLexeme(lexeme);
    return Push(Handed(element));
}

const std::string& NumberUnitsYacc::TokenText(int index) const
{
    return ElementFromProduction(index)->GetLexemeText();
}

SSYaccStackElement* NumberUnitsYacc::Reduce(int production, int length)
{
    // Production 5 + n stands for entry n of the table: production 7 gives the unit of
    // kUnitWords[2].
    if (production >= kFirstUnitProduction && production < kFirstUnitProduction + unitwords::kUnitWordCount)
        return Handed(new NumberUnitsStackElement(unitwords::kUnitWords[production - kFirstUnitProduction].unit));
    // The length is tested before element 0 is read, because ElementFromProduction throws on an
    // empty production. The plain element returned here leaves result_ as it was.
    if (production < kIntegerProduction || production > kFloatWithUnitProduction || length < 1 ||
        !GEN_CHECK(ElementFromProduction(0)->HasLexeme()))
        return Handed(new NumberUnitsStackElement());
    Unit unit = UnitNone;
    // NewStackElement and Reduce both make NumberUnitsStackElement objects, which is what lets the
    // static cast hold for element 1.
    if (production == kIntegerWithUnitProduction || production == kFloatWithUnitProduction)
        unit = static_cast<const NumberUnitsStackElement*>(ElementFromProduction(1))->GetUnit();
    NumberUnitsStackElement* number = nullptr;
    if (production == kIntegerProduction || production == kIntegerWithUnitProduction)
        number = new IntNumberUnitsStackElement(TokenText(0), unit);
    else
        number = new FloatNumberUnitsStackElement(TokenText(0), unit);
    // Stays valid after the count drops to 0 below, because ReduceProduction pushes the returned
    // element and the stack keeps it until Reset.
    result_ = number;
    return Handed(number);
}
