#pragma once

#include <cstdint>
#include <type_traits>

// Arithmetic of the formula engine that must not fault: integers wrap in two's
// complement, and C math calls are checked so a domain, pole or overflow error
// becomes MathError with the C function's name. Only the engine's own calls are
// checked; math anywhere else in the program is untouched.
namespace formulamath {

template <typename T>
inline T WrapAdd(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
}

template <typename T>
inline T WrapSubtract(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
}

template <typename T>
inline T WrapMultiply(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
}

template <typename T>
inline T WrapNegate(T a)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(U{0} - static_cast<U>(a));
}


// Quotient and remainder truncated toward zero; the divisor is not zero. The
// quotient of the most negative value by -1 wraps to itself, its remainder is 0.
template <typename T>
T WrapDivide(T a, T b);
template <typename T>
T WrapRemainder(T a, T b);

// a to the power n >= 0, wrapping: the same as multiplying a by itself n - 1 times.
std::int32_t WrapPower(std::int32_t a, std::int32_t n);

// Calls fn and throws MathError(name) when the C library reports a domain, pole or
// overflow error through errno.
double Checked(const char* name, double (*fn)(double), double x);
double Checked(const char* name, double (*fn)(double, double), double x, double y);

}  // namespace formulamath
