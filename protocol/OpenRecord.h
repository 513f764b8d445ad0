#pragma once

#include <cstdint>

// The payload of parameter 33 of the first request of a connection.
struct OpenRecord {
    static constexpr int kSize = 272;
    static constexpr int kTargetSize = 260;

    std::uint32_t word0 = 0;
    std::uint32_t protocolVersion = 18000;
    std::uint32_t word2 = 8;
    // The qualifier of TOpenDesign's appSpec or TOpenLibrary's path, NUL-terminated.
    char target[kTargetSize] {};

    // Writes the record's wire form, kSize bytes.
    void Encode(unsigned char* out) const;
};
