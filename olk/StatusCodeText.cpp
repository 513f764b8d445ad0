/*
 * Copies the text of a status into a caller's fixed buffer, cut to fit and closed with a null, and
 * builds error messages from it.
 */
#include "olk/StatusCodeText.h"

#include "protocol/ZubStatus.h"

#include <algorithm>
#include <cstring>

void StatusCodeText(std::int32_t status, char* buffer, int length)
{
    if (buffer == nullptr || length <= 0)
        return;
    const std::string text = ZubStatusText(status);
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, text.data(), count);
    if (count < static_cast<std::size_t>(length - 1))
        buffer[count] = '\0';
    buffer[length - 1] = '\0';
}

namespace olk {

std::string ErrorMessage(std::int32_t status)
{
    char message[80] = "ERROR: ";
    // The prefix takes 7 of the 80 characters; of the remaining 73 one is for the null, so a
    // status text is cut after 72.
    StatusCodeText(status, message + 7, 73);
    return message;
}

}  // namespace olk
