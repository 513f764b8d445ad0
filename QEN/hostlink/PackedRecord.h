#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace hostlink {

// An exchange record held in few bytes. Most of a record is text fields padded with
// zeros, so it is kept as runs: a count of zero bytes, a count of other bytes, those
// bytes, and so on. Unpacking gives back every byte as it was, bytes after the end of a
// text included, so a record sent back to the host is the one it gave.
template <typename Record>
class PackedRecord {
    static_assert(std::is_trivially_copyable_v<Record>);

public:
    explicit PackedRecord(const Record& record) { Pack(record); }
    PackedRecord& operator=(const Record& record)
    {
        Pack(record);
        return *this;
    }

    Record Unpack() const
    {
        unsigned char raw[sizeof(Record)] = {};
        const auto* in = reinterpret_cast<const unsigned char*>(runs.data());
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < runs.size();) {
            at += in[i];
            const std::size_t others = in[i + 1];
            std::memcpy(raw + at, in + i + 2, others);
            at += others;
            i += 2 + others;
        }
        Record record;
        std::memcpy(static_cast<void*>(&record), raw, sizeof record);
        return record;
    }

    // The bytes the record takes here, for a check that packing pays.
    std::size_t PackedSize() const { return runs.size(); }

private:
    static constexpr std::size_t kMaxRun = 255;

    void Pack(const Record& record)
    {
        const auto* in = reinterpret_cast<const unsigned char*>(&record);
        // Each run takes at least one byte and adds two counts: one zero between single
        // other bytes costs the most, three bytes for two.
        unsigned char packed[2 * sizeof(Record) + 2];
        std::size_t size = 0;
        for (std::size_t at = 0; at < sizeof(Record);) {
            std::size_t zeros = 0;
            while (at < sizeof(Record) && in[at] == 0 && zeros < kMaxRun) {
                ++at;
                ++zeros;
            }
            const std::size_t start = at;
            while (at < sizeof(Record) && in[at] != 0 && at - start < kMaxRun)
                ++at;
            packed[size++] = static_cast<unsigned char>(zeros);
            packed[size++] = static_cast<unsigned char>(at - start);
            std::memcpy(packed + size, in + start, at - start);
            size += at - start;
        }
        runs.assign(reinterpret_cast<const char*>(packed), size);
    }

    std::string runs;
};

}  // namespace hostlink
