/*
 * Runs floating-point library functions and turns their errors into records. The exception flags
 * are cleared before a call and read after it. A raised flag goes as a record to the one installed
 * handler, and the value left in that record becomes the call's answer.
 */
#include "cmn/core/MathError.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <cfenv>
#include <cmath>

namespace {

MathErrorHandler g_handler = nullptr;

// The error the library raised since the flags were cleared; 0 for none.
int RaisedError()
{
    // The first raised flag in this order decides, so a call has one type: log(-1) gives
    // kMathDomain, log(0) kMathSingularity.
    if (std::fetestexcept(FE_INVALID))
        return kMathDomain;
    if (std::fetestexcept(FE_DIVBYZERO))
        return kMathSingularity;
    if (std::fetestexcept(FE_OVERFLOW))
        return kMathOverflow;
    if (std::fetestexcept(FE_UNDERFLOW))
        return kMathUnderflow;
    return 0;
}

double Handled(int type, const char* name, double x, double y, double result)
{
    if (type == 0)
        return result;
    MathErrorRecord record{type, name, x, y, result};
    return CallMathErrorHandler(&record) ? record.retval : result;
}

}  // namespace

void SetMathErrorHandler(MathErrorHandler handler)
{
    GEN_CHECK(handler != nullptr);
    g_handler = handler;
}

int CallMathErrorHandler(MathErrorRecord* record)
{
    if (!g_handler || !GEN_CHECK(record != nullptr))
        return 0;
    // The handler's own answer is dropped; it acts on the result only through the record's retval.
    g_handler(record);
    return 1;
}

int DefaultMathErrorHandler(MathErrorRecord* record)
{
    if (!GEN_CHECK(record != nullptr))
        return 0;
    if (record->type != kMathDomain || !record->name || !platform::AsciiEqualNoCase(record->name, "atan2"))
        return 0;
    record->retval = 0.0;
    return 1;
}

double CheckedMath(const char* name, double (*function)(double), double x)
{
    // Flags stay raised until cleared, so one left by earlier arithmetic would be taken for this
    // call's error.
    std::feclearexcept(FE_ALL_EXCEPT);
    const double result = function(x);
    return Handled(RaisedError(), name, x, 0.0, result);
}

double CheckedMath(const char* name, double (*function)(double, double), double x, double y)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    const double result = function(x, y);
    return Handled(RaisedError(), name, x, y, result);
}

double CheckedAtan2(double y, double x)
{
    // The library answers this pair without raising a flag, so it is caught here; -0.0 compares
    // equal to 0.0 and counts too.
    if (y == 0.0 && x == 0.0)
        return Handled(kMathDomain, "atan2", y, x, std::atan2(y, x));
    return CheckedMath("atan2", static_cast<double (*)(double, double)>(std::atan2), y, x);
}
