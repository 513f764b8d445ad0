// Reads the input as a number with an optional unit word, as unit-bearing settings and
// exchange values are read.
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/NumberUnitsYacc.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    NumberUnitsYacc parser{std::string(fuzz::Text(data, size))};
    try {
        parser.Parse();
        static_cast<void>(parser.GetInteger());
        static_cast<void>(parser.GetFloat());
        static_cast<void>(parser.GetUnit());
    } catch (const SSException&) {
    } catch (const FormulaException&) {
    }
    return 0;
}
