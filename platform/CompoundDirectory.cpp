/*
 * Reads the directory of a compound file held in memory and builds its tree of storages and
 * streams, with names and stream sizes but not the streams' contents. Walk runs the steps in a
 * fixed order: the header gives the sector size and count, the FAT sector list is gathered and
 * checked, the directory's chain is followed through that FAT, and the entries are then walked
 * from the root. Each step relies on the checks of the one before. Inconsistent data ends the walk
 * with false, and the caller's root may then be partly filled.
 */
#include "platform/CompoundDirectory.h"

#include "platform/LittleEndian.h"

#include <glib.h>

#include <cstring>

namespace platform {
namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatSlots = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint16_t kLittleEndianMark = 0xFFFE;

// Header fields.
constexpr std::size_t kByteOrderAt = 0x1C;
constexpr std::size_t kSectorShiftAt = 0x1E;
constexpr std::size_t kFatSectorCountAt = 0x2C;
constexpr std::size_t kFirstDirectorySectorAt = 0x30;
constexpr std::size_t kFirstDifatSectorAt = 0x44;
constexpr std::size_t kHeaderFatAt = 0x4C;
// 76 + 4 * 109 = 512, so the size check in ReadHeader covers every FAT slot of the header.
static_assert(kHeaderFatAt + 4 * kHeaderFatSlots == kHeaderSize);

// Directory entry fields.
constexpr std::size_t kNameLengthAt = 0x40;
constexpr std::size_t kTypeAt = 0x42;
constexpr std::size_t kLeftAt = 0x44;
constexpr std::size_t kRightAt = 0x48;
constexpr std::size_t kChildAt = 0x4C;
constexpr std::size_t kSizeAt = 0x78;
constexpr std::size_t kMaxNameBytes = 64;  // with the terminator
static_assert(kSizeAt + 8 == kEntrySize);

enum EntryType : std::uint8_t { kStorageEntry = 1, kStreamEntry = 2, kRootEntry = 5 };

// Owns the file's bytes and serves one Walk: the sector lists are appended to and never cleared,
// so a second call would add to the first one's lists.
class DirectoryWalker {
public:
    explicit DirectoryWalker(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    bool Walk(CompoundDirectoryEntry* root)
    {
        if (!ReadHeader() || !ReadFatSectors() || !ReadDirectoryChain())
            return false;
        // Entry 0 exists because ReadDirectoryChain refuses an empty chain.
        if (m_bytes[EntryOffset(0) + kTypeAt] != kRootEntry)
            return false;
        m_seen.assign(EntryCount(), false);
        // A link that leads back to the root is thereby refused as already seen.
        m_seen[0] = true;
        root->isStorage = true;
        return WalkStorage(Word(EntryOffset(0) + kChildAt), root);
    }

private:
    bool ReadHeader()
    {
        // The size is tested first because the reads after it index into the header.
        if (m_bytes.size() < kHeaderSize || std::memcmp(m_bytes.data(), kSignature, sizeof kSignature) != 0 ||
            ReadLE16(&m_bytes[kByteOrderAt]) != kLittleEndianMark)
            return false;
        const std::uint16_t shift = ReadLE16(&m_bytes[kSectorShiftAt]);
        // Sectors are 512 bytes (shift 9) or 4096 bytes (shift 12).
        if (shift != 9 && shift != 12)
            return false;
        m_sectorSize = std::size_t {1} << shift;
        // A last sector cut short reads as zeros, as the sectors past the end do not exist.
        m_sectorCount = m_bytes.size() <= m_sectorSize ? 0 : (m_bytes.size() - 1) / m_sectorSize;
        // Padding to whole sectors lets any sector number below m_sectorCount be read in full.
        // With 512-byte sectors, 1600 bytes give 1599 / 512 = 3 sectors after the header and grow
        // to 2048.
        m_bytes.resize((m_sectorCount + 1) * m_sectorSize);
        return true;
    }

    // The FAT's sectors: the first ones listed in the header, the rest in the DIFAT
    // chain, whose sectors end with the number of the next one.
    bool ReadFatSectors()
    {
        const std::uint32_t count = Word(kFatSectorCountAt);
        if (count > m_sectorCount)
            return false;
        for (std::size_t i = 0; i < kHeaderFatSlots && m_fatSectors.size() < count; ++i)
            m_fatSectors.push_back(Word(kHeaderFatAt + 4 * i));
        // The last word of a DIFAT sector is the link, which leaves 127 FAT sector numbers in 512
        // bytes.
        const std::size_t perDifatSector = m_sectorSize / 4 - 1;
        std::uint32_t difat = Word(kFirstDifatSectorAt);
        for (std::size_t visited = 0; m_fatSectors.size() < count; ++visited) {
            // An end mark is larger than any sector number and fails here too, as the list is
            // still short. Counting the visits ends a chain that loops.
            if (difat >= m_sectorCount || visited >= m_sectorCount)
                return false;
            for (std::size_t i = 0; i < perDifatSector && m_fatSectors.size() < count; ++i)
                m_fatSectors.push_back(Word(SectorOffset(difat) + 4 * i));
            difat = Word(SectorOffset(difat) + 4 * perDifatSector);
        }
        // Checked once here, so that NextSector can read from these sectors without testing them
        // again.
        for (const std::uint32_t sector : m_fatSectors) {
            if (sector >= m_sectorCount)
                return false;
        }
        return true;
    }

    // Looks up the sector's successor in the FAT. With 512-byte sectors each FAT sector holds 128
    // links, so sector 300 is link 44 of FAT sector 2. The value found is not checked; that is
    // left to the caller.
    bool NextSector(std::uint32_t sector, std::uint32_t* next) const
    {
        const std::size_t perFatSector = m_sectorSize / 4;
        const std::size_t fatSector = sector / perFatSector;
        if (fatSector >= m_fatSectors.size())
            return false;
        *next = Word(SectorOffset(m_fatSectors[fatSector]) + 4 * (sector % perFatSector));
        return true;
    }

    // A chain longer than the file has sectors visits one of them twice.
    bool ReadDirectoryChain()
    {
        for (std::uint32_t sector = Word(kFirstDirectorySectorAt); sector != kEndOfChain;) {
            if (sector >= m_sectorCount || m_directory.size() >= m_sectorCount)
                return false;
            m_directory.push_back(sector);
            if (!NextSector(sector, &sector))
                return false;
        }
        return !m_directory.empty();
    }

    // The storage's children: the entries of the sibling tree below `first`, each met once.
    bool WalkStorage(std::uint32_t first, CompoundDirectoryEntry* storage)
    {
        // Siblings wait on this stack, so only nested storages recurse. The right link is pushed
        // last and taken first: an entry B with A on its left and C on its right yields B, C, A.
        std::vector<std::uint32_t> pending {first};
        while (!pending.empty()) {
            const std::uint32_t index = pending.back();
            pending.pop_back();
            // A missing link is normal and must be sorted out before the range test, which would
            // refuse it.
            if (index == kNoEntry)
                continue;
            // The marks are shared by the whole walk, so a loop or an entry reached from two
            // storages makes the read fail.
            if (index >= EntryCount() || m_seen[index])
                return false;
            m_seen[index] = true;
            const std::size_t at = EntryOffset(index);
            const std::uint8_t type = m_bytes[at + kTypeAt];
            if (type != kStorageEntry && type != kStreamEntry)
                return false;
            CompoundDirectoryEntry entry;
            entry.isStorage = type == kStorageEntry;
            if (!ReadName(at, &entry.name))
                return false;
            // The entry's own children are complete before it is moved into its parent.
            if (entry.isStorage && !WalkStorage(Word(at + kChildAt), &entry))
                return false;
            // Files of 512-byte sectors keep only the low half of a stream's size.
            if (!entry.isStorage)
                entry.size = m_sectorSize == kHeaderSize ? Word(at + kSizeAt) : ReadLE64(&m_bytes[at + kSizeAt]);
            storage->children.push_back(std::move(entry));
            pending.push_back(Word(at + kLeftAt));
            pending.push_back(Word(at + kRightAt));
        }
        return true;
    }

    // The UTF-16 name, whose stored length counts its terminator.
    bool ReadName(std::size_t at, std::string* name) const
    {
        const std::size_t length = ReadLE16(&m_bytes[at + kNameLengthAt]);
        // A length of 2 is the terminator alone and gives an empty name.
        if (length < 2 || length > kMaxNameBytes || length % 2 != 0)
            return false;
        gunichar2 units[kMaxNameBytes / 2];
        // A stored length of 10 means four characters; the largest, 64, gives 31 units and fits
        // the array.
        const std::size_t count = length / 2 - 1;
        for (std::size_t i = 0; i < count; ++i)
            units[i] = ReadLE16(&m_bytes[at + 2 * i]);
        gchar* utf8 = g_utf16_to_utf8(units, static_cast<glong>(count), nullptr, nullptr, nullptr);
        // Malformed UTF-16, such as a lone surrogate, fails the whole read.
        if (utf8 == nullptr)
            return false;
        *name = utf8;
        g_free(utf8);
        return true;
    }

    std::size_t EntryCount() const { return m_directory.size() * (m_sectorSize / kEntrySize); }
    // Entries are numbered along the directory's chain, not by place in the file: with four
    // entries per 512-byte sector, entry 6 is in m_directory[1], 256 bytes in.
    std::size_t EntryOffset(std::size_t index) const
    {
        const std::size_t perSector = m_sectorSize / kEntrySize;
        return SectorOffset(m_directory[index / perSector]) + index % perSector * kEntrySize;
    }
    // The header takes up the room of one sector ahead of sector 0. Widening before the addition
    // keeps it from wrapping at 32 bits.
    std::size_t SectorOffset(std::uint32_t sector) const { return (std::size_t {sector} + 1) * m_sectorSize; }
    // Does no range check; the sector or entry behind the offset must have been checked before.
    std::uint32_t Word(std::size_t at) const { return ReadLE32(&m_bytes[at]); }

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_sectorSize = 0;
    std::size_t m_sectorCount = 0;
    std::vector<std::uint32_t> m_fatSectors;
    std::vector<std::uint32_t> m_directory;
    std::vector<bool> m_seen;
};

}  // namespace

bool ReadCompoundDirectory(std::vector<std::uint8_t> bytes, CompoundDirectoryEntry* root)
{
    return DirectoryWalker(std::move(bytes)).Walk(root);
}

}  // namespace platform
