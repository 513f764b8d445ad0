#pragma once

#include <cstddef>
#include <string>

// The format with its first "%s" replaced by the argument; "%%" gives "%". Any other
// '%' (and a second "%s") stays as it is, so a text from the string table never reads
// beyond the one argument it is given.
inline std::string FormatWithText(const std::string& format, const std::string& argument)
{
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !used) {
                out += argument;
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}
