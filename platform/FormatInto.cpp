/*
 * Wraps vsnprintf so that a cut text and a failed format both come back as false.
 */
#include "platform/FormatInto.h"

#include <cstdio>

namespace platform {

bool FormatInto(char* buffer, int size, const char* format, va_list args)
{
    if (buffer == nullptr || size < 1)
        return false;
    const int length = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
    if (length < 0)
        buffer[0] = '\0';
    // The length counts the uncut text: with size 8, seven characters fit beside the terminator,
    // eight do not.
    return length >= 0 && length < size;
}

bool FormatInto(char* buffer, int size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool whole = FormatInto(buffer, size, format, args);
    va_end(args);
    return whole;
}

}  // namespace platform
