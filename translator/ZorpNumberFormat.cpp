#include "translator/ZorpNumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// The integer nearest to value * 10^decimals when the product can be rounded without
// doubt from an extended-precision product: the fraction must lie clearly away from one
// half, by more than the product's own rounding error. False otherwise, and for
// magnitudes whose digits do not fit 62 bits.
bool ScaledNearest(double value, int decimals, uint64_t& nearest)
{
    static constexpr long double kPowers[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L};
    if (decimals < 0 || decimals > 9 || !std::isfinite(value))
        return false;
    const long double scaled = std::fabs(static_cast<long double>(value)) * kPowers[decimals];
    if (!(scaled < 0x1p62L))
        return false;
    const long double whole = std::floor(scaled);
    const long double fraction = scaled - whole;
    const long double doubt = (scaled + 1) * std::numeric_limits<long double>::epsilon() * 4;
    if (std::fabs(fraction - 0.5L) <= doubt)
        return false;
    nearest = static_cast<uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
    return true;
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// `value` with exactly `decimals` decimals, correctly rounded, onto `out`; a value that
// rounds to zero loses its minus sign.
void AppendFixed(std::string& out, double value, int decimals)
{
    uint64_t nearest = 0;
    if (ScaledNearest(value, decimals, nearest)) {
        // The digits of the scaled integer from the last one back, with the point put in
        // and leading zeros added: at least one digit before the point.
        const bool zero = nearest == 0;
        char text[40];
        char* const end = text + sizeof text;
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
        if (value < 0 && !zero)
            *--first = '-';
        out.append(first, static_cast<std::size_t>(end - first));
        return;
    }
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const char* begin = buffer;
    if (buffer[0] == '-') {
        bool allZero = true;
        for (const char* p = buffer + 1; p < result.ptr && allZero; ++p)
            allZero = *p == '0' || *p == '.';
        if (allZero)
            ++begin;
    }
    out.append(begin, static_cast<std::size_t>(result.ptr - begin));
}

void DropTrailingZeros(std::string& text, std::size_t from)
{
    if (text.find('.', from) == std::string::npos)
        return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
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
    for (int i = 0; i < kDecades; ++i) {
        if (magnitude >= kPowers[i + 1] * (1 - kMargin))
            continue;
        if (magnitude > kPowers[i] * (1 + kMargin))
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
    const std::size_t from = out.size();
    AppendFixed(out, value, decimals);
    DropTrailingZeros(out, from);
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
