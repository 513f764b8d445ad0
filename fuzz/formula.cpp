// Evaluates the input as a formula without a scope and shows the value, as the
// constraint engine does with a value text. Evaluation never throws and every value
// it gives can be shown. A text that compiles gives the same value when its compiled
// form is evaluated, the first time and once its literals are kept, in each wanted unit
// as the wanted unit changes from one evaluation to the next.
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaYacc.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

std::string Shown(const FormulaStackElement* value)
{
    if (value == nullptr)
        std::abort();
    return value->AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static FormulaYacc parser(nullptr);
    const std::string text(fuzz::Text(data, size));
    static_cast<void>(Shown(parser.Evaluate(text, DimensionlessUnit, nullptr)));
    const CompoundUnit units[] = {CompoundUnit::CompoundUnitFromUnit(UnitMm),
                                  CompoundUnit::CompoundUnitFromUnit(UnitMil), DimensionlessUnit};
    std::string direct[std::size(units)];
    for (std::size_t u = 0; u < std::size(units); ++u)
        direct[u] = Shown(parser.Evaluate(text, units[u], nullptr));
    const auto compiled = parser.Compile(text);
    if (compiled == nullptr)
        return 0;
    // Twice in millimetres (the literals are kept after the first), then in each unit.
    for (const std::size_t u : {0u, 0u, 1u, 2u, 0u}) {
        if (Shown(parser.Evaluate(*compiled, units[u], nullptr)) != direct[u])
            std::abort();
    }
    return 0;
}
