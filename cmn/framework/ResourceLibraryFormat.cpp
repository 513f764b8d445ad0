/*
 * Works out which argument types a printf format would consume, without formatting anything, and
 * tells whether one type can stand for another. The string is walked once, giving one entry a
 * conversion in order. Text without conversions gives an empty list, which differs from the empty
 * optional for a refused format.
 */
#include "cmn/framework/ResourceLibraryFormat.h"

#include <cstring>

namespace resources {

std::optional<std::vector<FormatArg>> FormatConversions(const char* format)
{
    std::vector<FormatArg> args;
    if (!format)
        return std::nullopt;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        // strchr also finds the terminating null, so *p is tested first to keep the scan inside
        // the string.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        int longs = 0;
        bool shorts = false;
        while (*p == 'l' || *p == 'h') {
            if (*p == 'l')
                ++longs;
            else
                shorts = true;
            ++p;
        }
        // Refuses "%lld", "%lhd" and a format that ends inside a conversion, such as "50%".
        if (longs > 1 || (longs && shorts) || !*p)
            return std::nullopt;
        switch (*p) {
        case 'd': case 'i':
            // An h changes nothing here, since a short is passed as an int.
            args.push_back(longs ? FormatArg::Long : FormatArg::Int);
            break;
        case 'c':
            if (longs)
                return std::nullopt;
            args.push_back(FormatArg::Int);
            break;
        case 'u': case 'x': case 'X': case 'o':
            args.push_back(longs ? FormatArg::UnsignedLong : FormatArg::Unsigned);
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            if (shorts)
                return std::nullopt;
            // "%lf" lands here too: printf takes a double with or without the l.
            args.push_back(FormatArg::Double);
            break;
        case 's':
            if (longs || shorts)
                return std::nullopt;
            args.push_back(FormatArg::Text);
            break;
        default:
            // %n writes through a pointer, %p and '*' read what a data file must not choose.
            return std::nullopt;
        }
    }
    return args;
}

namespace detail {

bool Compatible(FormatArg wanted, FormatArg given)
{
    // Signedness is ignored, but int and long stay apart because their sizes can differ.
    const auto intLike = [](FormatArg a) { return a == FormatArg::Int || a == FormatArg::Unsigned; };
    const auto longLike = [](FormatArg a) { return a == FormatArg::Long || a == FormatArg::UnsignedLong; };
    if (intLike(wanted))
        return intLike(given);
    if (longLike(wanted))
        return longLike(given);
    return wanted == given;
}

}  // namespace detail
}  // namespace resources
