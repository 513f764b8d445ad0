#pragma once

#include "platform/LittleEndian.h"

#include <cstdint>
#include <cstring>

// The exchange form of one attribute: a fixed record of 1212 bytes, little-endian,
// texts single-byte. Every text field holds its text and a NUL inside the field; the
// length fields never exceed what the text field can hold.
struct AttributeRecord {
    static constexpr int kSize = 1212;
    static constexpr int kNameSize = 100;
    static constexpr int kValueSize = 256;
    static constexpr int kFormulaSize = 512;
    static constexpr int kAuxiliarySize = 256;
    static constexpr int kUntouchedSize = 12;

    static constexpr int kOffsetSerial = 0;
    static constexpr int kOffsetName = 4;
    static constexpr int kOffsetValue = 104;
    static constexpr int kOffsetFormula = 360;
    static constexpr int kOffsetAuxiliary = 872;
    static constexpr int kOffsetNameLength = 1128;
    static constexpr int kOffsetValueLength = 1132;
    static constexpr int kOffsetFormulaLength = 1136;
    static constexpr int kOffsetAuxiliaryLength = 1140;
    static constexpr int kOffsetStyleId = 1144;
    static constexpr int kOffsetJustification = 1148;
    static constexpr int kOffsetX = 1152;
    static constexpr int kOffsetY = 1156;
    static constexpr int kOffsetBox = 1160;
    static constexpr int kOffsetRotation = 1176;
    static constexpr int kOffsetUntouched = 1180;
    static constexpr int kOffsetLayerId = 1192;
    static constexpr int kOffsetMirrored = 1196;
    static constexpr int kOffsetHighlight = 1200;
    static constexpr int kOffsetVisible = 1204;
    static constexpr int kOffsetValueType = 1208;

    static_assert(kOffsetName == kOffsetSerial + 4);
    static_assert(kOffsetValue == kOffsetName + kNameSize);
    static_assert(kOffsetFormula == kOffsetValue + kValueSize);
    static_assert(kOffsetAuxiliary == kOffsetFormula + kFormulaSize);
    static_assert(kOffsetNameLength == kOffsetAuxiliary + kAuxiliarySize);
    static_assert(kOffsetRotation == kOffsetBox + 16);
    static_assert(kOffsetLayerId == kOffsetUntouched + kUntouchedSize);
    static_assert(kOffsetValueType + 4 == kSize);

    std::int32_t serialNumber = 0;
    char name[kNameSize] {};
    char value[kValueSize] {};
    char formula[kFormulaSize] {};
    char auxiliaryText[kAuxiliarySize] {};
    std::int32_t nameLength = 0;
    std::int32_t valueLength = 0;
    std::int32_t formulaLength = 0;
    std::int32_t auxiliaryLength = 0;
    std::int32_t textStyleId = 0;
    std::int32_t justification = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // x1, y1, x2, y2.
    std::int32_t box[4] {};
    std::int32_t rotation = 0;
    // Bytes the attribute conversions leave as they are.
    unsigned char untouched[kUntouchedSize] {};
    std::int32_t layerId = 0;
    // 1, 0, or -1 for mixed.
    std::int32_t mirrored = 0;
    std::int32_t highlight = 0;
    // 1, 0, or -1 for mixed.
    std::int32_t visible = 0;
    // An exchange unit code.
    std::int32_t valueType = 0;

    // Writes the wire form, kSize bytes.
    void Encode(unsigned char* out) const
    {
        using platform::WriteLE32;
        WriteLE32(out + kOffsetSerial, static_cast<std::uint32_t>(serialNumber));
        std::memcpy(out + kOffsetName, name, kNameSize);
        std::memcpy(out + kOffsetValue, value, kValueSize);
        std::memcpy(out + kOffsetFormula, formula, kFormulaSize);
        std::memcpy(out + kOffsetAuxiliary, auxiliaryText, kAuxiliarySize);
        for (const Int32Field& f : kInt32Fields)
            WriteLE32(out + f.offset, static_cast<std::uint32_t>(this->*f.member));
        for (int i = 0; i < 4; ++i)
            WriteLE32(out + kOffsetBox + 4 * i, static_cast<std::uint32_t>(box[i]));
        std::memcpy(out + kOffsetUntouched, untouched, kUntouchedSize);
    }

    // Reads the wire form; false, the record unchanged, when fewer than kSize bytes
    // are given. The texts are taken as the fields hold them: readers bound them by
    // the field size, since a peer need not terminate them.
    bool Decode(const unsigned char* in, int size)
    {
        if (in == nullptr || size < kSize)
            return false;
        using platform::ReadLE32Signed;
        serialNumber = ReadLE32Signed(in + kOffsetSerial);
        std::memcpy(name, in + kOffsetName, kNameSize);
        std::memcpy(value, in + kOffsetValue, kValueSize);
        std::memcpy(formula, in + kOffsetFormula, kFormulaSize);
        std::memcpy(auxiliaryText, in + kOffsetAuxiliary, kAuxiliarySize);
        for (const Int32Field& f : kInt32Fields)
            this->*f.member = ReadLE32Signed(in + f.offset);
        for (int i = 0; i < 4; ++i)
            box[i] = ReadLE32Signed(in + kOffsetBox + 4 * i);
        std::memcpy(untouched, in + kOffsetUntouched, kUntouchedSize);
        return true;
    }

private:
    struct Int32Field {
        int offset;
        std::int32_t AttributeRecord::*member;
    };
    static constexpr Int32Field kInt32Fields[] = {
        {kOffsetNameLength, &AttributeRecord::nameLength},
        {kOffsetValueLength, &AttributeRecord::valueLength},
        {kOffsetFormulaLength, &AttributeRecord::formulaLength},
        {kOffsetAuxiliaryLength, &AttributeRecord::auxiliaryLength},
        {kOffsetStyleId, &AttributeRecord::textStyleId},
        {kOffsetJustification, &AttributeRecord::justification},
        {kOffsetX, &AttributeRecord::x},
        {kOffsetY, &AttributeRecord::y},
        {kOffsetRotation, &AttributeRecord::rotation},
        {kOffsetLayerId, &AttributeRecord::layerId},
        {kOffsetMirrored, &AttributeRecord::mirrored},
        {kOffsetHighlight, &AttributeRecord::highlight},
        {kOffsetVisible, &AttributeRecord::visible},
        {kOffsetValueType, &AttributeRecord::valueType},
    };
};
