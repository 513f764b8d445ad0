#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace testsupport {

// Writers of hand-laid golden bytes: literal bytes, and a text without its NUL, at an offset.
inline void Put(std::vector<unsigned char>& bytes, int offset, std::initializer_list<unsigned char> values)
{
    for (unsigned char v : values)
        bytes.at(static_cast<std::size_t>(offset++)) = v;
}

inline void PutText(std::vector<unsigned char>& bytes, int offset, const char* text)
{
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(offset) + length > bytes.size())
        throw std::out_of_range("golden text past the end");
    std::memcpy(bytes.data() + offset, text, length);
}

}  // namespace testsupport
