/*
 * Turns numbers into the texts OLK shows, reads typed texts back into numbers, and derives a
 * report's title and path from a design path. Lengths go out through FormatFixed and come in
 * through LeadingNumber, whose result ParseLength converts when the text names the other units.
 * Both directions use the charconv functions, so the decimal point is a point in every locale. The
 * path functions cut design paths at the last backslash and ask the platform layer which folders
 * this system has and can write to.
 */
#include "olk/OlkText.h"

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace olk {

std::string FormatFixed(double value, int precision, int width)
{
    // The largest double has 309 digits before the point, so with a sign, a point and a few
    // decimals it fits. A precision that overflows the buffer gives an empty text, which is then
    // padded like the others.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    // The width is a minimum: a longer number is kept whole, a shorter one gets blanks on its
    // left.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string FormatLength(double value, bool unitsMils)
{
    return unitsMils ? FormatFixed(value, 1, 3) + "mils" : FormatFixed(value, 2, 4) + "mm";
}

namespace {

// Whether a decimal number that does not fit a double is too large rather than too small:
// the power of ten of its first significant digit, with the exponent, is not negative.
bool TooLarge(std::string_view number)
{
    // With `order` the number reads as 0.d... times ten to that power: "12" gives 2, "0.001" gives
    // -2. So "12e400" comes to 402 and is too large, while "0.001e-400" comes to -402 and is too
    // small.
    long long order = 0;
    bool significant = false;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            fraction = true;
        } else if (!significant && number[i] == '0') {
            if (fraction)
                --order;
        } else {
            significant = true;
            if (!fraction)
                ++order;
        }
    }
    // A number of zeros only is zero whatever its exponent says.
    if (!significant)
        return false;
    long long exponent = 0;
    bool negative = false;
    if (++i < number.size() && (number[i] == '+' || number[i] == '-'))
        negative = number[i++] == '-';
    // The cap at each digit keeps a very long exponent from overflowing. Without an exponent `i`
    // is already past the end and the loop does not run.
    for (; i < number.size(); ++i)
        exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
    return order + (negative ? -exponent : exponent) > 0;
}

}  // namespace

double LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading "+".
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only a decimal number: no sign after the sign, no "inf" or "nan" from a typed word.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    // A lone "." passes the check above, but from_chars finds no number in it.
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // from_chars leaves `value` untouched when the number is out of range, and the same code
    // stands for both ends. "1e999" must become infinity and "1e-999" zero, so the matched
    // characters are examined again.
    if (result.ec == std::errc::result_out_of_range)
        value = TooLarge(std::string_view(text.data() + i, static_cast<std::size_t>(result.ptr - (text.data() + i))))
                    ? HUGE_VAL
                    : 0.0;
    return negative ? -value : value;
}

double ParseLength(const std::string& text, bool unitsMils)
{
    // The unit name may stand anywhere in the text. In mils "2.54mm" gives 100, and in millimetres
    // "100mils" gives 2.54; a text without the other unit's name is taken as it is.
    const double value = LeadingNumber(text);
    if (unitsMils && text.find("mm") != std::string::npos)
        return MmToMils(value);
    if (!unitsMils && text.find("mils") != std::string::npos)
        return MilsToMm(value);
    return value;
}

std::string FitText(const std::string& text, int blanks, int width)
{
    // Neither number may be negative, as the casts would make it huge. The result has exactly
    // `width` characters whenever `blanks` is at least `width`; otherwise a short text may stay
    // shorter.
    std::string fitted = text + std::string(static_cast<std::size_t>(blanks), ' ');
    if (static_cast<int>(fitted.size()) > width)
        fitted.resize(static_cast<std::size_t>(width));
    return fitted;
}

DesignNames DeriveDesignNames(const std::string& designPath)
{
    const std::size_t slash = designPath.rfind('\\');
    // A path without a backslash or without any dot counts as no design. Otherwise
    // "C:\work\board.pcb" gives "board.pcb", "board.TXT" and "C:\work\board.TXT".
    if (slash == std::string::npos || designPath.find('.') == std::string::npos)
        return {kNoDesignName, kUntitledTitle, kUntitledPath};
    DesignNames names;
    names.name = designPath.substr(slash + 1);
    // The last dot of the whole path: a name without a dot in a folder with one keeps
    // only what lies before it, as the program always did.
    const std::size_t dot = names.name.rfind('.');
    names.reportTitle = (dot == std::string::npos ? std::string() : names.name.substr(0, dot)) + ".TXT";
    names.reportPath = designPath.substr(0, slash + 1) + names.reportTitle;
    return names;
}

std::string ShownReportPath(const std::string& reportPath)
{
    const std::string local = platform::ToPosixPath(reportPath);
    return local.empty() ? reportPath : platform::FromUtf8(local);
}

std::string WritableReportPath(const std::string& reportPath, const std::string& reportTitle)
{
    const std::string local = platform::ToPosixPath(reportPath);
    const std::size_t slash = local.rfind('/');
    // A file directly under the root has its slash at 0, where the cut would leave an empty folder
    // name, so "/" is passed instead. A path with no form on this system has no slash and goes on
    // to the work folder.
    if (slash != std::string::npos && platform::IsWritableFolder(slash == 0 ? "/" : local.substr(0, slash)))
        return reportPath;
    const std::string folder = platform::WritableWorkFolder();
    if (folder.empty())
        return reportPath;
    // The root is dropped before joining so that the path does not begin with two slashes.
    return platform::ToWindowsPath((folder == "/" ? std::string() : folder) + "/" + platform::ToUtf8(reportTitle));
}

std::string DesignNameOf(const std::string& designPath)
{
    return DeriveDesignNames(designPath).name;
}

}  // namespace olk
