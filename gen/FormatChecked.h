#pragma once

#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The one formatter of printf formats that are not literals in the code: a format of the
// string table or the resource library comes from a data file, so its conversions are
// compared with the arguments before it is applied, and a mismatch formats nothing
// instead of reading the wrong argument.
namespace gen {

// What a conversion reads: an int (d i c, with h or hh), an unsigned int (u x X o), a
// long (l with d i), an unsigned long (l with u x X o), a double (f F e E g G), a text (s).
enum class FormatArg { Int, Unsigned, Long, UnsignedLong, Double, Text };

// The arguments a format reads, in order; nullopt for a format that is not one we
// allow (%n, %p, '*' widths, widths or precisions of more than three digits, unknown
// conversions, a lone '%' at the end). Conversions
// may name their arguments ("%2$s"), all of them then, reading each from the first to
// the last named.
std::optional<std::vector<FormatArg>> FormatConversions(const char* format);

namespace detail {

template <typename T>
constexpr FormatArg ArgOf()
{
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return FormatArg::Text;
    else if constexpr (std::is_floating_point_v<U>)
        return FormatArg::Double;
    else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, long long>)
        return FormatArg::Long;
    else if constexpr (std::is_same_v<U, unsigned long> || std::is_same_v<U, unsigned long long>)
        return FormatArg::UnsignedLong;
    else if constexpr (std::is_unsigned_v<U> && !std::is_same_v<U, bool>)
        return FormatArg::Unsigned;
    else {
        static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "a format argument is a number or a text");
        return FormatArg::Int;
    }
}

// Whether an argument of kind `given` may feed a conversion of kind `wanted`: signedness
// of the same width may differ (as printf allows), widths and kinds may not.
bool Compatible(FormatArg wanted, FormatArg given);

}  // namespace detail

// Whether the conversions of `format` take exactly `args`, in kind and number. A null
// format takes nothing.
template <typename... Args>
bool FormatMatches(const char* format, Args...)
{
    const std::optional<std::vector<FormatArg>> wanted = format ? FormatConversions(format) : std::nullopt;
    constexpr FormatArg given[] = {detail::ArgOf<Args>()..., FormatArg::Int};
    bool ok = wanted && wanted->size() == sizeof...(Args);
    for (std::size_t i = 0; ok && i < sizeof...(Args); ++i)
        ok = detail::Compatible((*wanted)[i], given[i]);
    return ok;
}

// Formats `format` with `args` when its conversions match them; otherwise reports the
// mismatch and answers nullopt. A null format is a mismatch too.
template <typename... Args>
std::optional<std::string> FormatChecked(const char* format, Args... args)
{
    if (!GEN_CHECK(FormatMatches(format, args...)))
        return std::nullopt;
    if constexpr (sizeof...(Args) == 0) {
        std::string out;
        // Only "%%" remains to be folded.
        for (const char* p = format; *p; ++p) {
            out += *p;
            if (p[0] == '%' && p[1] == '%')
                ++p;
        }
        return out;
    } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        const int length = std::snprintf(nullptr, 0, format, args...);
        if (length < 0)
            return std::nullopt;
        std::string out(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(out.data(), out.size(), format, args...);
#pragma GCC diagnostic pop
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
}

// FormatChecked into a buffer of `size` bytes, always terminated: false when the format
// does not take the arguments (reported, its text then empty) or when the text was cut
// (not reported: a text of outside bytes may be longer than the buffer).
template <typename... Args>
bool FormatCheckedInto(char* buffer, int size, const char* format, Args... args)
{
    if (!GEN_CHECK(buffer != nullptr && size > 0))
        return false;
    const std::optional<std::string> text = FormatChecked(format, args...);
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t length = text ? std::min(text->size(), room) : 0;
    if (length > 0)
        std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return text && text->size() <= room;
}

}  // namespace gen
