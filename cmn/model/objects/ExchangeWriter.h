#pragma once

#include <cstdint>

// The design's exchange object: drawable objects read and write their items of the
// host's exchange form through it. Values are 32-bit integers unless stated.
class ExchangeWriter {
public:
    virtual ~ExchangeWriter() = default;
    virtual bool ReadInt(int* out) = 0;
    // The next flag word.
    virtual bool ReadFlags(unsigned* out) = 0;
    // The size of the item held, in bytes.
    virtual int GetSize() = 0;
    virtual bool BeginItem(int kind) = 0;
    virtual bool EndItem(int tag) = 0;
    virtual bool WriteInt(int value) = 0;
    virtual bool WriteBool(bool value) = 0;
    virtual bool WriteByte(std::uint8_t value) = 0;
};
