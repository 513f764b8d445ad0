#include "cmn/formula/FormulaMath.h"

#include "cmn/formula/FormulaException.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <type_traits>

namespace formulamath {

template <typename T>
T WrapDivide(T a, T b)
{
    if (b == -1)
        return WrapNegate(a);
    return a / b;
}

template <typename T>
T WrapRemainder(T a, T b)
{
    if (b == -1)
        return 0;
    return a % b;
}

template std::int64_t WrapDivide(std::int64_t, std::int64_t);
template std::int64_t WrapRemainder(std::int64_t, std::int64_t);
template std::int32_t WrapDivide(std::int32_t, std::int32_t);
template std::int32_t WrapRemainder(std::int32_t, std::int32_t);

std::int32_t WrapPower(std::int32_t a, std::int32_t n)
{
    // Multiplication modulo 2^32 is associative, so squaring gives the same bits
    // as the long chain of products without its cost for large n.
    std::uint32_t result = 1;
    std::uint32_t base = static_cast<std::uint32_t>(a);
    for (auto e = static_cast<std::uint32_t>(n); e != 0; e >>= 1) {
        if (e & 1u)
            result *= base;
        base *= base;
    }
    return static_cast<std::int32_t>(result);
}

namespace {

void ThrowOnError(const char* name, double result)
{
    if (errno == EDOM)
        throw MathError(name);
    // ERANGE also reports underflow, which is no error: the result is merely tiny.
    if (errno == ERANGE && std::isinf(result))
        throw MathError(name);
    if (std::isnan(result))
        throw MathError(name);
}

}  // namespace

double Checked(const char* name, double (*fn)(double), double x)
{
    errno = 0;
    const double result = fn(x);
    ThrowOnError(name, result);
    return result;
}

double Checked(const char* name, double (*fn)(double, double), double x, double y)
{
    errno = 0;
    const double result = fn(x, y);
    ThrowOnError(name, result);
    return result;
}

}  // namespace formulamath
