#pragma once

#include <string_view>

// True when the texts have the same length and the same characters, ASCII letters
// compared without regard to case; no locale rules.
bool TextEquals(std::string_view a, std::string_view b);

// Reads and discards the pending input/output error code of the last file operation.
void ClearIOResult();
