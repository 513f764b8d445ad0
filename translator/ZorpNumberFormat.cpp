#include "translator/ZorpNumberFormat.h"

#include <charconv>
#include <cmath>

namespace {

// `value` with exactly `decimals` decimals, correctly rounded, onto `out`; a value that
// rounds to zero loses its minus sign.
void AppendFixed(std::string& out, double value, int decimals)
{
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

}  // namespace

void ZorpAppendGeneral(std::string& out, double value, int significant, int minDecimals)
{
    if (value == 0 || !std::isfinite(value)) {
        out += '0';
        return;
    }
    // The exponent before rounding: when rounding carries into the next power of ten,
    // the extra decimal is a trailing zero and is dropped below.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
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
