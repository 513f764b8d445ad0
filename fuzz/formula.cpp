// Evaluates the input as a formula without a scope and shows the value, as the
// constraint engine does with a value text. Evaluation never throws and every value
// it gives can be shown. A text that compiles gives the same value when its compiled
// form is evaluated, the first time and once its literals are kept.
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaYacc.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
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
    const CompoundUnit mm = CompoundUnit::CompoundUnitFromUnit(UnitMm);
    const std::string direct = Shown(parser.Evaluate(text, mm, nullptr));
    const auto compiled = parser.Compile(text);
    if (compiled == nullptr)
        return 0;
    for (int round = 0; round < 2; ++round) {
        if (Shown(parser.Evaluate(*compiled, mm, nullptr)) != direct)
            std::abort();
    }
    return 0;
}
