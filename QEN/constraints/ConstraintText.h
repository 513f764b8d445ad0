#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text rules of the constraint manager: comparisons as the platform's multibyte
// string functions make them (bytes exactly, or with single-byte ASCII letters folded
// and double-byte characters of the active code page kept whole), the text hash of
// keys and domains, and the domain ids.
namespace constrainttext {

// The domains, by the string ids of their names.
enum DomainId : std::int32_t {
    kNoDomain = 0,
    kDesign = 21088,
    kLayers = 21089,
    kRooms = 21090,
    kComponents = 21091,
    kNetClasses = 21092,
    kNets = 21093,
    kClassToClass = 21094,
};

// Wherever domains are tried in turn, this is the order.
inline constexpr DomainId kDomainOrder[] = {kDesign,       kLayers, kNetClasses, kNets,
                                            kClassToClass, kRooms,  kComponents};

// The name of a domain, from the string table.
std::string DomainText(std::int32_t domainId);

// ASCII letters upper-cased; the trail byte of a double-byte character stays as it is.
std::string MbsUpper(std::string_view text);
bool MbsEqualNoCase(std::string_view a, std::string_view b);

// h = h * 33 + c over the bytes, each taken as a signed 8-bit value, wrapping at 32 bits.
std::uint32_t HashRun(std::uint32_t h, std::string_view text);
// The text hash as a signed number: the empty text hashes to 0.
std::int32_t TextHash(std::string_view text);

// The text without leading and trailing white space (blank, tab, CR, LF, VT, FF).
std::string Trim(std::string_view text);

}  // namespace constrainttext
