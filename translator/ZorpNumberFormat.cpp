#include "translator/ZorpNumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

// Decimal exponent of `value` once rounded to `significant` digits.
int RoundedExponent(double value, int significant)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
    const char* e = std::strchr(buffer, 'e');
    return e ? std::atoi(e + 1) : 0;
}

std::string Print(double value, int decimals)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

void DropTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
}

std::string ExponentForm(double value, int significant)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
    std::string text = buffer;
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    DropTrailingZeros(mantissa);
    const int exponent = std::atoi(text.c_str() + e + 1);
    return mantissa + "E" + std::to_string(exponent);
}

}  // namespace

std::string ZorpFormatGeneral(double value, int significant, int minDecimals)
{
    if (value == 0 || !std::isfinite(value))
        return "0";
    const int exponent = RoundedExponent(value, significant);
    if (exponent >= significant || std::fabs(value) < 0.0001)
        return ExponentForm(value, significant);
    int decimals = significant - 1 - exponent;
    if (decimals < minDecimals)
        decimals = minDecimals;
    std::string text = Print(value, decimals);
    DropTrailingZeros(text);
    return text;
}

std::string ZorpFormatFixed(double value, int significant, int decimals, bool capSignificant)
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
    std::string text = Print(value, decimals);
    const std::size_t point = text.find('.');
    const std::size_t integerDigits = (point == std::string::npos ? text.size() : point) - (text[0] == '-' ? 1 : 0);
    if (integerDigits > static_cast<std::size_t>(significant))
        return ZorpFormatGeneral(value, significant);
    return text;
}
