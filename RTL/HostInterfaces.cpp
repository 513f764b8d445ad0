/*
 * Turns a negative host status into an exception that carries both code and text.
 */
#include "RTL/HostInterfaces.h"

#include <cstdio>

namespace {

std::string StatusText(std::int32_t status)
{
    char text[32];
    // The cast prints the status as unsigned bits, so -1 reads "Host error FFFFFFFF".
    std::snprintf(text, sizeof text, "Host error %08X", static_cast<std::uint32_t>(status));
    return text;
}

}  // namespace

EOleSysError::EOleSysError(std::int32_t status) : EOleError(StatusText(status)), m_status(status)
{
}

void OleCheck(std::int32_t status)
{
    if (status < 0)
        throw EOleSysError(status);
}
