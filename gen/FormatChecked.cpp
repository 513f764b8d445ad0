#include "gen/FormatChecked.h"

#include <cstring>
#include <utility>

namespace gen {
namespace {

constexpr long kMaxFieldDigits = 3;

}  // namespace

std::optional<std::vector<FormatArg>> FormatConversions(const char* format)
{
    if (!format)
        return std::nullopt;
    // The conversions in the order they stand, each with its argument's number (from 1)
    // when it names one ("%2$s"), else 0.
    std::vector<std::pair<int, FormatArg>> conversions;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        int number = 0;
        const char* digits = p;
        while (*p >= '0' && *p <= '9' && number <= 99)
            number = number * 10 + (*p++ - '0');
        if (*p == '$' && p > digits && number > 0 && number <= 99)
            ++p;
        else {
            number = 0;
            p = digits;
        }
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Widths and precisions of up to three digits: a text of a data file cannot make
        // the formatter write, or allocate, gigabytes.
        const auto passDigits = [&p] {
            const char* first = p;
            while (*p >= '0' && *p <= '9')
                ++p;
            return p - first <= kMaxFieldDigits;
        };
        if (!passDigits())
            return std::nullopt;
        if (*p == '.') {
            ++p;
            if (!passDigits())
                return std::nullopt;
        }
        // The length: none, h, hh or l; the C library reads any other run of them its own way.
        int longs = 0;
        int shortCount = 0;
        while (*p == 'l' || *p == 'h') {
            if (*p == 'l')
                ++longs;
            else
                ++shortCount;
            ++p;
        }
        const bool shorts = shortCount > 0;
        if (longs > 1 || shortCount > 2 || (longs && shorts) || !*p)
            return std::nullopt;
        FormatArg arg = FormatArg::Int;
        switch (*p) {
        case 'd': case 'i':
            arg = longs ? FormatArg::Long : FormatArg::Int;
            break;
        case 'c':
            if (longs)
                return std::nullopt;
            arg = FormatArg::Int;
            break;
        case 'u': case 'x': case 'X': case 'o':
            arg = longs ? FormatArg::UnsignedLong : FormatArg::Unsigned;
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            if (shorts)
                return std::nullopt;
            arg = FormatArg::Double;
            break;
        case 's':
            if (longs || shorts)
                return std::nullopt;
            arg = FormatArg::Text;
            break;
        default:
            // %n writes through a pointer, %p and '*' read what a data file must not choose.
            return std::nullopt;
        }
        conversions.emplace_back(number, arg);
    }
    std::vector<FormatArg> args;
    const bool numbered = !conversions.empty() && conversions.front().first > 0;
    if (!numbered) {
        for (const auto& [number, arg] : conversions) {
            if (number > 0)
                return std::nullopt;
            args.push_back(arg);
        }
        return args;
    }
    // Numbered conversions: every conversion names its argument, each argument from the
    // first to the last named is read, and one read more than once is read as the same kind.
    std::vector<std::optional<FormatArg>> byNumber;
    for (const auto& [number, arg] : conversions) {
        if (number == 0)
            return std::nullopt;
        if (byNumber.size() < static_cast<std::size_t>(number))
            byNumber.resize(static_cast<std::size_t>(number));
        std::optional<FormatArg>& slot = byNumber[static_cast<std::size_t>(number) - 1];
        if (slot && *slot != arg)
            return std::nullopt;
        slot = arg;
    }
    for (const std::optional<FormatArg>& slot : byNumber) {
        if (!slot)
            return std::nullopt;
        args.push_back(*slot);
    }
    return args;
}

namespace detail {

bool Compatible(FormatArg wanted, FormatArg given)
{
    const auto intLike = [](FormatArg a) { return a == FormatArg::Int || a == FormatArg::Unsigned; };
    const auto longLike = [](FormatArg a) { return a == FormatArg::Long || a == FormatArg::UnsignedLong; };
    if (intLike(wanted))
        return intLike(given);
    if (longLike(wanted))
        return longLike(given);
    return wanted == given;
}

}  // namespace detail
}  // namespace gen
