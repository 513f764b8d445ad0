// Evaluates the input as a formula without a scope and shows the value, as the
// constraint engine does with a value text. Evaluation never throws and every value
// it gives can be shown.
#include "cmn/formula/CompoundUnit.h"
#include "cmn/formula/FormulaYacc.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static FormulaYacc parser(nullptr);
    const FormulaStackElement* value = parser.Evaluate(std::string(fuzz::Text(data, size)), DimensionlessUnit, nullptr);
    if (value == nullptr)
        std::abort();
    static_cast<void>(value->AsString());
    return 0;
}
