#include "RTL/Rt_Util.h"

#include "platform/AsciiCase.h"

#include <cerrno>

bool TextEquals(std::string_view a, std::string_view b)
{
    return platform::AsciiEqualNoCase(a, b);
}

void ClearIOResult()
{
    errno = 0;
}
