/*
 * Converts between a list of component names and the bytes a drag carries. Reading goes through
 * Reader, whose position moves on only past a field that is there in full, while ReadCount and
 * ReadLength step from the short to the longer forms. Writing appends the same forms in the same
 * order, so the two directions must be changed together.
 */
#include "QEN/app/QenDragComponents.h"

#include <cstdint>

namespace qen {

namespace {

// A little-endian reader that refuses to read beyond its bytes.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}
    bool Read(int size, std::uint32_t* value)
    {
        if (bytes.size() - at < static_cast<std::size_t>(size))
            return false;
        *value = 0;
        // The detour through unsigned char matters: a signed char of 0x80 or more would widen with
        // ones and spoil the higher bytes.
        for (int i = 0; i < size; ++i)
            *value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += static_cast<std::size_t>(size);
        return true;
    }
    bool Take(std::size_t size, std::string* out)
    {
        // `at` never passes the end, so this subtraction cannot wrap; testing `at + size` could,
        // with a 32-bit size_t.
        if (bytes.size() - at < size)
            return false;
        out->assign(bytes.substr(at, size));
        at += size;
        return true;
    }
    std::size_t Left() const { return bytes.size() - at; }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

bool ReadCount(Reader& in, std::uint32_t* count)
{
    if (!in.Read(2, count))
        return false;
    // The bytes FF FF 70 11 01 00 read as 0xFFFF first, then as 70000 from the four that follow.
    return *count != 0xFFFF || in.Read(4, count);
}

bool ReadLength(Reader& in, std::uint32_t* length)
{
    if (!in.Read(1, length))
        return false;
    if (*length != 0xFF)
        return true;
    if (!in.Read(2, length))
        return false;
    // 0xFFFE marks a wide-character string, which a drag of names never carries.
    if (*length == 0xFFFE)
        return false;
    return *length != 0xFFFF || in.Read(4, length);
}

void Append(std::string* out, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool ReadDraggedComponents(std::string_view bytes, std::vector<std::string>* names)
{
    names->clear();
    Reader in(bytes);
    std::uint32_t count = 0;
    // Every name takes at least its length byte.
    if (!ReadCount(in, &count) || count > kMaxDraggedNames || count > in.Left())
        return false;
    // Reserving only after the checks keeps a false count from asking for a huge block.
    names->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        std::string name;
        if (!ReadLength(in, &length) || !in.Take(length, &name)) {
            names->clear();
            return false;
        }
        names->push_back(std::move(name));
    }
    // Bytes left over mean that the count and the data disagree, so the names already read are
    // dropped too.
    if (in.Left() != 0) {
        names->clear();
        return false;
    }
    return true;
}

std::string WriteDraggedComponents(const std::vector<std::string>& names)
{
    std::string out;
    const auto count = static_cast<std::uint32_t>(names.size());
    if (count < 0xFFFF) {
        Append(&out, count, 2);
    } else {
        Append(&out, 0xFFFF, 2);
        Append(&out, count, 4);
    }
    for (const std::string& name : names) {
        const auto length = static_cast<std::uint32_t>(name.size());
        // The marker values themselves need the next longer form: a length of 254 takes one byte,
        // 255 takes three (FF FF 00) and 65534 takes seven.
        if (length < 0xFF) {
            Append(&out, length, 1);
        } else if (length < 0xFFFE) {
            Append(&out, 0xFF, 1);
            Append(&out, length, 2);
        } else {
            Append(&out, 0xFF, 1);
            Append(&out, 0xFFFF, 2);
            Append(&out, length, 4);
        }
        out += name;
    }
    return out;
}

}  // namespace qen
