#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// What every exchange record shares. A record is a standard-layout struct of 32-bit
// integers and fixed character arrays whose object representation is its wire form:
// each struct pins its size and every field offset below its definition, and the
// records travel only between little-endian machines, so bytes are copied whole.
static_assert(std::endian::native == std::endian::little,
              "exchange records are held in memory exactly as they travel: little-endian");

// Pins one field of a record to the offset its layout gives.
#define EXCHANGE_FIELD_AT(Record, field, offset) \
    static_assert(offsetof(Record, field) == (offset), #Record "::" #field " must sit at byte " #offset)

namespace zubprotocol {

// The record layout a client works with, chosen by the client version it opened with.
enum class ClientLayout { Current, V15000, V14000 };

template <class Record>
concept ExchangeRecord = std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>;

// Writes the record's wire form, sizeof(Record) bytes.
template <ExchangeRecord Record>
void EncodeRecord(const Record& record, unsigned char* out)
{
    std::memcpy(out, &record, sizeof(Record));
}

// Reads a record's wire form; false, the record unchanged, unless exactly
// sizeof(Record) bytes are given.
template <ExchangeRecord Record>
bool DecodeRecord(const unsigned char* in, int size, Record* record)
{
    if (in == nullptr || record == nullptr || size != static_cast<int>(sizeof(Record)))
        return false;
    std::memcpy(record, in, sizeof(Record));
    return true;
}

// Copies a fixed text field as strncpy of the field size does: the characters up to
// the first NUL (at most `size`), then NULs to the end of the field. A text that fills
// the field keeps no NUL.
void CopyFixedText(unsigned char* target, const unsigned char* source, int size);

// The layout a client version chooses: 14000 and 15000 have their own, every other
// accepted version the current one. Asked on every call.
inline ClientLayout ClientLayoutOf(std::int32_t clientVersion)
{
    if (clientVersion == 14000)
        return ClientLayout::V14000;
    if (clientVersion == 15000)
        return ClientLayout::V15000;
    return ClientLayout::Current;
}

// The byte size of the record that parameter `parameterId` carries in `layout`, or 0
// when the parameter carries no record.
int RecordSize(int parameterId, ClientLayout layout);

}  // namespace zubprotocol
