#pragma once

#include <cstdint>
#include <string>

// The text of an exchange status for the user: the code's own text, or "Status: " and
// the code. Copies at most length - 1 characters and always ends the buffer (position
// length - 1) with NUL; does nothing for a null buffer or a length of 0 or less.
void StatusCodeText(std::int32_t status, char* buffer, int length);

namespace olk {

// The message of a failed exchange call: "ERROR: " and at most 72 characters of the
// status text.
std::string ErrorMessage(std::int32_t status);

// The statuses that end a walk of nets, layers, items and the like: every other
// non-zero status of a walk is a failure the user is told of.
inline bool IsEndOfList(std::int32_t status) { return status >= 32161 && status <= 32168; }

}  // namespace olk
