#include "translator/ZorpNumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// The integer nearest to value * 10^decimals from a product in F when the product can be
// rounded without doubt: with exact powers of ten the product is off by at most half a
// unit in its last place, so a fraction clearly away from one half, by more than that
// rounding error, rounds as the exact product would. False when in doubt and for
// products from `limit` up (digits F cannot hold whole, or not infinite). The double
// product with a limit of 2^52 settles the common case; long double, up to 2^62, the
// rest it can.
template <typename F>
bool ScaledNearestIn(double value, int decimals, F limit, uint64_t& nearest)
{
    static constexpr F kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9)
        return false;
    const F scaled = std::fabs(static_cast<F>(value)) * kPowers[decimals];
    if (!(scaled < limit))
        return false;
    const auto whole = static_cast<int64_t>(scaled);
    const F fraction = scaled - static_cast<F>(whole);
    const F doubt = (scaled + 1) * std::numeric_limits<F>::epsilon() * 4;
    if (std::fabs(fraction - F(0.5)) <= doubt)
        return false;
    nearest = static_cast<uint64_t>(whole) + (fraction > F(0.5) ? 1 : 0);
    return true;
}

// The new end of a number's text with a decimal point that ends at `end`: without the
// trailing zeros of its decimals, and without the point when no decimal is left.
char* DropTrailingZeros(char* end)
{
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    return end;
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// The text of `nearest` / 10^decimals, written backwards to end at `end`, with at least
// one digit before the point and a minus sign when `negative`; answers its first byte.
char* PutScaled(char* end, uint64_t nearest, int decimals, bool negative)
{
    char* first = end;
    // Two digits a step where two are wanted.
    const auto putPair = [&first](uint64_t pair) {
        first -= 2;
        first[0] = kDigitPairs[2 * pair];
        first[1] = kDigitPairs[2 * pair + 1];
    };
    int fraction = decimals;
    for (; fraction >= 2; fraction -= 2) {
        putPair(nearest % 100);
        nearest /= 100;
    }
    if (fraction == 1) {
        *--first = static_cast<char>('0' + nearest % 10);
        nearest /= 10;
    }
    if (decimals > 0)
        *--first = '.';
    while (nearest >= 100) {
        putPair(nearest % 100);
        nearest /= 100;
    }
    if (nearest >= 10)
        putPair(nearest);
    else
        *--first = static_cast<char>('0' + nearest);
    if (negative)
        *--first = '-';
    return first;
}

// `value` with exactly `decimals` decimals, correctly rounded, onto `out`; a value that
// rounds to zero loses its minus sign. With `dropZeros` the trailing zeros of the
// decimals go, and the point with them when no decimal is left.
void AppendFixed(std::string& out, double value, int decimals, bool dropZeros = false)
{
    // The text goes into `buffer` as [first, end).
    char buffer[400];
    const char* first = buffer;
    char* end = buffer;
    uint64_t nearest = 0;
    if (ScaledNearestIn(value, decimals, 0x1p52, nearest) || ScaledNearestIn(value, decimals, 0x1p62L, nearest)) {
        end = buffer + sizeof buffer;
        first = PutScaled(end, nearest, decimals, value < 0 && nearest != 0);
    } else {
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
        if (buffer[0] == '-') {
            bool allZero = true;
            for (const char* p = buffer + 1; p < end && allZero; ++p)
                allZero = *p == '0' || *p == '.';
            if (allZero)
                ++first;
        }
    }
    // Fixed text with decimals has its point.
    if (dropZeros && decimals > 0)
        end = DropTrailingZeros(end);
    out.append(first, static_cast<std::size_t>(end - first));
}

// Decimal exponent of `value` once rounded to `significant` digits.
int RoundedExponent(double value, int significant)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
    for (const char* p = buffer; p < result.ptr; ++p) {
        if (*p != 'e')
            continue;
        int exponent = 0;
        const char* digits = p + 1 < result.ptr && p[1] == '+' ? p + 2 : p + 1;
        std::from_chars(digits, result.ptr, exponent);
        return exponent;
    }
    return 0;
}

// floor(log10(magnitude)) for a finite magnitude above zero. Magnitudes clearly inside
// a decade of the common range are placed by comparing with its powers of ten; those
// near a power of ten, or outside the range, take the logarithm, so that the answer is
// the logarithm's in every case.
int DecimalExponent(double magnitude)
{
    static constexpr double kPowers[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,
                                         1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10};
    constexpr int kFirst = -6;
    constexpr double kMargin = 1e-9;
    constexpr int kDecades = static_cast<int>(std::size(kPowers)) - 1;
    // Each decade's bounds, clear of its powers of ten by the margin.
    struct Decade {
        double Above, Below;
    };
    static constexpr auto kBounds = [] {
        std::array<Decade, kDecades> bounds{};
        for (int i = 0; i < kDecades; ++i)
            bounds[static_cast<std::size_t>(i)] = {kPowers[i] * (1 + kMargin), kPowers[i + 1] * (1 - kMargin)};
        return bounds;
    }();
    for (int i = 0; i < kDecades; ++i) {
        const Decade& decade = kBounds[static_cast<std::size_t>(i)];
        if (magnitude >= decade.Below)
            continue;
        if (magnitude > decade.Above)
            return kFirst + i;
        break;
    }
    return static_cast<int>(std::floor(std::log10(magnitude)));
}

}  // namespace

void ZorpAppendGeneral(std::string& out, double value, int significant, int minDecimals)
{
    if (value == 0 || !std::isfinite(value)) {
        out += '0';
        return;
    }
    // The exponent before rounding: when rounding carries into the next power of ten,
    // the extra decimal is a trailing zero and is dropped below.
    const int exponent = DecimalExponent(std::fabs(value));
    int decimals = significant - 1 - exponent;
    if (decimals < minDecimals)
        decimals = minDecimals;
    if (decimals < 0)
        decimals = 0;
    AppendFixed(out, value, decimals, true);
}

std::string ZorpFormatGeneral(double value, int significant, int minDecimals)
{
    std::string text;
    ZorpAppendGeneral(text, value, significant, minDecimals);
    return text;
}

void ZorpAppendFixed(std::string& out, double value, int significant, int decimals, bool capSignificant)
{
    if (!std::isfinite(value))
        value = 0;
    if (capSignificant && value != 0) {
        const int kept = significant - 1 - RoundedExponent(value, significant);
        if (kept < decimals) {
            const double scale = std::pow(10.0, kept);
            value = std::round(value * scale) / scale;
        }
    }
    AppendFixed(out, value, decimals);
}

std::string ZorpFormatFixed(double value, int significant, int decimals, bool capSignificant)
{
    std::string text;
    ZorpAppendFixed(text, value, significant, decimals, capSignificant);
    return text;
}
