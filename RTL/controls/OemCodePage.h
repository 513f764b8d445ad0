#pragma once

#include <string>

// The OEM code page of the in-place edits (437): text in the active code page to OEM
// bytes and back. A character the other side lacks becomes "?".
std::string CharToOem(const std::string& text);
std::string OemToChar(const std::string& oem);
