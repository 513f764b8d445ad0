#pragma once

#include <cstdarg>

namespace platform {

// printf into a buffer of `size` bytes: the text is cut to fit and always terminated, and
// a format that fails leaves the buffer empty. False when the text was cut or the format
// failed; a caller whose text must fit checks the answer.
bool FormatInto(char* buffer, int size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
bool FormatInto(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace platform
