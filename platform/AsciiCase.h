#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Case folding for every case-insensitive compare in the suite: ASCII letters only,
// whatever the locale, so bytes above 127 (Windows-1252, Shift-JIS) compare exactly.
namespace platform {

constexpr char AsciiToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with its ASCII letters in upper or lower case; every other byte stays.
inline std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        c = AsciiToUpper(c);
    return text;
}

inline std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = AsciiToLower(c);
    return text;
}

// Compares like stricmp: the texts' bytes as unsigned values after lower-casing ASCII letters.
constexpr int AsciiCompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiToLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiToLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

constexpr bool AsciiEqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && AsciiCompareNoCase(a, b) == 0;
}

}  // namespace platform
