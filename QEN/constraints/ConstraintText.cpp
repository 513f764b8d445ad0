/*
 * Folds case, compares, hashes and trims texts byte by byte, and turns a domain id into its name.
 * The two functions that fold case fetch the active code page once per call, so one page governs
 * the whole text.
 */
#include "QEN/constraints/ConstraintText.h"

#include "cmn/core/AString.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

namespace constrainttext {

std::string DomainText(std::int32_t domainId)
{
    return AString(static_cast<int>(domainId)).str();
}

std::string MbsUpper(std::string_view text)
{
    const platform::CodePage codePage = platform::ActiveCodePage();
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // A trail byte can have the value of an ASCII letter, so the pair is stepped over whole; a
        // lead byte that ends the text just ends the loop.
        if (platform::IsLeadByte(static_cast<unsigned char>(upper[i]), codePage)) {
            ++i;
            continue;
        }
        upper[i] = platform::AsciiToUpper(upper[i]);
    }
    return upper;
}

bool MbsEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const platform::CodePage codePage = platform::ActiveCodePage();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(a[i]), codePage)) {
            // The sizes are equal, so one bounds check covers both trail bytes.
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1]))
                return false;
            ++i;
            continue;
        }
        if (platform::AsciiToUpper(a[i]) != platform::AsciiToUpper(b[i]))
            return false;
    }
    return true;
}

// The result of one run can start the next: from 0, "A" gives 65 and "B" then gives 65 * 33 + 66 =
// 2211, the same as "AB" at once.
std::uint32_t HashRun(std::uint32_t h, std::string_view text)
{
    for (const char c : text)
        h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    return h;
}

std::int32_t TextHash(std::string_view text)
{
    return static_cast<std::int32_t>(HashRun(0, text));
}

std::string Trim(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace constrainttext
