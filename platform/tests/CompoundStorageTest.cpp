/*
 * Checks the compound file code from three sides: files it writes and reads back itself, files
 * exchanged with Python's olefile, and images that HandMadeFile lays out byte by byte, so a
 * mistake shared by our reader and writer still shows. Storages and streams are held by
 * shared_ptr, and a test that reopens a file does its writing in an inner scope: leaving it
 * releases the handles before the path is read again. The damage test patches single fields of a
 * hand-made image and expects write access to be refused.
 */
#include "platform/CompoundStorage.h"
#include "platform/LittleEndian.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using namespace platform;

constexpr std::uint32_t kCreateMode = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr std::uint32_t kChildMode = kStgmReadWrite | kStgmShareExclusive;

// Debian's interpreter, where python3-olefile is installed.
constexpr const char* kPython = "/usr/bin/python3";

// The command returns zero only when the interpreter starts and the import succeeds, so a machine
// without Python skips the olefile tests just as one without the module does.
bool HaveOlefile()
{
    return std::system((std::string(kPython) + " -c 'import olefile' 2>/dev/null").c_str()) == 0;
}

TEST(CompoundStorage, ChildModesMustBeExclusive)
{
    testsupport::TempDir temp;
    std::shared_ptr<PlatformStorage> root;
    ASSERT_EQ(StgCreateDocfile(temp.File("a.dtp"), kCreateMode, &root), kS_OK);
    std::shared_ptr<PlatformStorage> child;
    // A refused mode must not take the name: the next call creates "Sec" and expects no clash.
    EXPECT_EQ(root->CreateStorage("Sec", kStgmReadWrite | kStgmShareDenyWrite, &child), kStgInvalidFlag);
    ASSERT_EQ(root->CreateStorage("Sec", kChildMode, &child), kS_OK);
    // Names are compared without regard to case, so "SEC" meets the existing "Sec".
    EXPECT_EQ(root->CreateStorage("SEC", kChildMode, &child), kStgFileAlreadyExists);
    // The name field of a directory entry is 64 bytes, 32 UTF-16 units with the terminator, so 31
    // characters is the longest name and 32 is one too many.
    EXPECT_EQ(root->CreateStorage(std::string(32, 'n'), kChildMode, &child), kStgInvalidName);
    EXPECT_EQ(root->CreateStorage("a/b", kChildMode, &child), kStgInvalidName);
    EXPECT_EQ(root->RenameElement("Sec", "sec"), kStgAccessDenied);
}

TEST(CompoundStorage, ReadOnlyOpenRefusesChanges)
{
    testsupport::TempDir temp;
    {
        std::shared_ptr<PlatformStorage> root;
        ASSERT_EQ(StgCreateDocfile(temp.File("a.dtp"), kCreateMode, &root), kS_OK);
    }
    std::shared_ptr<PlatformStorage> root;
    ASSERT_EQ(StgOpenStorage(temp.File("a.dtp"), kStgmRead | kStgmShareDenyWrite, &root), kS_OK);
    std::shared_ptr<PlatformStream> stream;
    EXPECT_EQ(root->CreateStream("s", kChildMode, &stream), kStgAccessDenied);
    // Even a child mode that asks only for reading is refused: creating the stream would itself
    // change the storage.
    EXPECT_EQ(root->CreateStream("s", kStgmRead | kStgmShareExclusive, &stream), kStgAccessDenied);
    EXPECT_EQ(StgOpenStorage(temp.File("none.dtp"), kStgmRead, &root), kStgFileNotFound);
    testsupport::WriteFileBytes(temp.File("text.txt"), "plain text, long enough to be read\n");
    // A file that exists but is no compound file gets a code of its own, distinct from the one for
    // a missing file. The text is longer than the eight signature bytes, so its content is what
    // fails.
    EXPECT_EQ(StgOpenStorage(temp.File("text.txt"), kStgmRead, &root), kStgFileAlreadyExists);
    EXPECT_EQ(StgIsStorageFile(temp.File("text.txt")), kS_FALSE);
    EXPECT_EQ(StgIsStorageFile(temp.File("a.dtp")), kS_OK);
}

// Another reader opens what we write: Debian's olefile lists the tree with its class ids
// and stream bytes.
TEST(CompoundStorage, AnotherReaderOpensOurFiles)
{
    if (!HaveOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    testsupport::TempDir temp;
    const std::string path = temp.File("t.dtp");
    Guid storageClass{};
    ASSERT_TRUE(GuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}", &storageClass));
    {
        std::shared_ptr<PlatformStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreateMode, &root), kS_OK);
        std::shared_ptr<PlatformStorage> section;
        ASSERT_EQ(root->CreateStorage("Section", kChildMode, &section), kS_OK);
        ASSERT_EQ(section->SetClass(storageClass), kS_OK);
        std::shared_ptr<PlatformStream> item;
        // The name goes in as one byte, 0xE9, and olefile must find it as U+00E9, so the writer
        // has to convert names to UTF-16. The script writes its output as UTF-8, where that
        // character becomes the C3 A9 expected below.
        ASSERT_EQ(section->CreateStream("Item\xE9", kChildMode, &item), kS_OK);
        ASSERT_EQ(item->Write("0123456789abcdefPAYLOAD", 23, nullptr), kS_OK);
    }
    const std::string script =
        "import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "out=open(sys.argv[2],'w',encoding='utf-8')\n"
        "out.write(o.getclsid('Section')+'\\n')\n"
        "out.write(o.openstream('Section/Item\\u00e9').read().decode('ascii')+'\\n')\n"
        "out.write(','.join('/'.join(e) for e in o.listdir(streams=True, storages=True))+'\\n')\n";
    testsupport::WriteFileBytes(temp.File("read.py"), script);
    const std::string command = std::string(kPython) + " " + temp.File("read.py") + " " + path + " " + temp.File("out.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("out.txt")),
              "01234567-89AB-CDEF-0123-456789ABCDEF\n0123456789abcdefPAYLOAD\nSection,Section/Item\xC3\xA9\n");
}

TEST(CompoundStorage, WeOpenFilesAnotherWriterMade)
{
    if (!HaveOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    testsupport::TempDir temp;
    const std::string path = temp.File("t.dtp");
    {
        std::shared_ptr<PlatformStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreateMode, &root), kS_OK);
        std::shared_ptr<PlatformStream> stream;
        ASSERT_EQ(root->CreateStream("Data", kChildMode, &stream), kS_OK);
        // Eight bytes, as many as the script writes over them: a write in place cannot change the
        // stream's size.
        ASSERT_EQ(stream->Write("AAAAAAAA", 8, nullptr), kS_OK);
    }
    // olefile writes streams in place: change the bytes with it, then read them back.
    const std::string script =
        "import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1], write_mode=True)\n"
        "o.write_stream('Data', b'BBBBBBBB')\n"
        "o.close()\n";
    testsupport::WriteFileBytes(temp.File("write.py"), script);
    ASSERT_EQ(std::system((std::string(kPython) + " " + temp.File("write.py") + " " + path).c_str()), 0);
    std::shared_ptr<PlatformStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kStgmRead | kStgmShareDenyWrite, &root), kS_OK);
    std::shared_ptr<PlatformStream> stream;
    ASSERT_EQ(root->OpenStream("data", kStgmRead | kStgmShareExclusive, &stream), kS_OK);
    char bytes[9] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(stream->Read(bytes, 16, &got), kS_OK);
    EXPECT_EQ(got, 8u);
    EXPECT_STREQ(bytes, "BBBBBBBB");
}

// A compound file typed in from the published format, field by field: a header, one
// FAT sector, one directory sector (root, storage "Sec" with a class id, stream "Big")
// and the stream's 4096 bytes in eight sectors of 512 bytes (version 3) or one of
// 4096 bytes (version 4).
class HandMadeFile {
public:
    // Takes a shift of 9 or 12. The header, the FAT and the directory fill one sector each and
    // "Big" adds 4096 bytes: 3 * 512 + 4096 = 5632 bytes for shift 9, 3 * 4096 + 4096 = 16384 for
    // shift 12. The zero fill matters, since fields not written below are meant to read as zero.
    explicit HandMadeFile(int sectorShift = 9)
        : m_sectorSize(std::size_t {1} << sectorShift), m_bytes(m_sectorSize * 3 + 4096, '\0')
    {
        const std::uint32_t bigSectors = static_cast<std::uint32_t>(4096 / m_sectorSize);
        Put(0, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1});
        Put16(0x18, 0x003E);  // minor version
        Put16(0x1A, sectorShift == 9 ? 3 : 4);
        Put16(0x1C, 0xFFFE);  // little-endian
        Put16(0x1E, static_cast<std::uint32_t>(sectorShift));
        Put16(0x20, 6);       // mini sector shift
        Put32(0x28, sectorShift == 9 ? 0 : 1);  // directory sectors, counted from version 4 on
        Put32(0x2C, 1);       // FAT sectors
        Put32(0x30, 1);       // first directory sector
        // Only streams shorter than the cutoff live in the mini stream. "Big" is exactly 4096
        // bytes, so it lies in ordinary sectors and the file needs no mini FAT.
        Put32(0x38, 4096);    // mini stream cutoff
        Put32(0x3C, kEnd);    // no mini FAT
        Put32(0x44, kEnd);    // no DIFAT sectors
        Put32(0x4C, 0);       // the FAT is sector 0
        // The header has 109 slots for FAT sector numbers. Slot 0 is used; the other 108 are
        // marked free, up to the last at 0x4C + 4 * 108 = 0x1FC, which ends at byte 512.
        for (int i = 1; i < 109; ++i)
            Put32(0x4C + 4 * i, kFree);

        const std::size_t fat = Sector(0);
        for (std::size_t i = 0; i < m_sectorSize / 4; ++i)
            Put32(fat + 4 * i, kFree);
        Put32(fat, 0xFFFFFFFD);  // the FAT's own sector
        Put32(fat + 4, kEnd);    // the directory
        // Chains the sectors of "Big", which start at 2. With 512-byte sectors, entries 2 to 8
        // point to the next one and entry 9 ends the chain; with 4096-byte sectors the loop does
        // not run and entry 2 is the end at once.
        for (std::uint32_t i = 2; i < 1 + bigSectors; ++i)
            Put32(fat + 4 * i, i + 1);
        Put32(fat + 4 * (1 + bigSectors), kEnd);

        // "Big" sorts before "Sec" (same length, then upper-case order): Sec's left sibling.
        Entry(0, "Root Entry", 5, kFree, kFree, 1, kEnd, 0);
        Entry(1, "Sec", 1, 2, kFree, kFree, 0, 0);
        // Fills the class id field, at 0x50 in entry 1, with A0 to AF. As the bytes all differ, a
        // reader that shifts or reorders them is caught by the checks on the first and last.
        for (int i = 0; i < 16; ++i)
            m_bytes[Sector(1) + 128 + 0x50 + i] = static_cast<char>(0xA0 + i);
        Entry(2, "Big", 2, kFree, kFree, kFree, 2, 4096);
        // A 512-byte directory sector holds four entries, so the fourth is written as unused. With
        // 4096-byte sectors the 28 entries after it stay zero bytes.
        Entry(3, "", 0, kFree, kFree, kFree, 0, 0);
        for (int i = 0; i < 4096; ++i)
            m_bytes[Sector(2) + i] = static_cast<char>('a' + i % 26);
    }

    const std::string& Bytes() const { return m_bytes; }

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFE;
    // Marks an unused FAT entry or header slot, and in a directory entry the absence of a sibling
    // or child.
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;

    // Sector numbers start after the header, which takes a whole sector: sector 1 is at 1024 for
    // 512-byte sectors and at 8192 for 4096-byte ones.
    std::size_t Sector(int index) const { return m_sectorSize * (1 + static_cast<std::size_t>(index)); }
    void Put(std::size_t at, std::initializer_list<int> bytes)
    {
        for (const int b : bytes)
            m_bytes[at++] = static_cast<char>(b);
    }
    void Put16(std::size_t at, std::uint32_t value) { Put(at, {int(value & 0xFF), int(value >> 8 & 0xFF)}); }
    void Put32(std::size_t at, std::uint32_t value)
    {
        Put16(at, value & 0xFFFF);
        Put16(at + 2, value >> 16);
    }
    // One directory entry: UTF-16 name, its byte length with the terminator, type, colour
    // black, left and right siblings, child, first sector and size.
    void Entry(int index, const char* name, int type, std::uint32_t left, std::uint32_t right, std::uint32_t child,
               std::uint32_t start, std::uint32_t size)
    {
        const std::size_t at = Sector(1) + 128 * static_cast<std::size_t>(index);
        const std::size_t length = std::strlen(name);
        for (std::size_t i = 0; i < length; ++i)
            m_bytes[at + 2 * i] = name[i];
        // The length counts bytes and includes the terminator: "Sec" gives 2 * (3 + 1) = 8. An
        // unused entry has length 0, not the 2 of a lone terminator.
        Put16(at + 0x40, length ? static_cast<std::uint32_t>(2 * (length + 1)) : 0);
        m_bytes[at + 0x42] = static_cast<char>(type);
        m_bytes[at + 0x43] = 1;
        Put32(at + 0x44, left);
        Put32(at + 0x48, right);
        Put32(at + 0x4C, child);
        Put32(at + 0x74, start);
        Put32(at + 0x78, size);
    }

    // Must stay declared ahead of m_bytes: members are initialised in this order, and the size of
    // m_bytes is computed from it.
    std::size_t m_sectorSize;
    std::string m_bytes;
};

TEST(CompoundStorage, OpensAFileMadeFromThePublishedFormat)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("hand.cfb");
    testsupport::WriteFileBytes(path, HandMadeFile().Bytes());
    EXPECT_EQ(StgIsStorageFile(path), kS_OK);
    std::shared_ptr<PlatformStorage> root;
    ASSERT_EQ(StgOpenStorage(path, kStgmRead | kStgmShareDenyWrite, &root), kS_OK);
    std::vector<std::string> names;
    ASSERT_EQ(root->EnumElements(&names), kS_OK);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Big", "Sec"}));
    std::shared_ptr<PlatformStorage> sec;
    ASSERT_EQ(root->OpenStorage("SEC", kStgmRead | kStgmShareExclusive, &sec), kS_OK);
    Guid classId{};
    ASSERT_EQ(sec->Stat(nullptr, nullptr, &classId), kS_OK);
    EXPECT_EQ(classId[0], 0xA0);
    EXPECT_EQ(classId[15], 0xAF);
    std::shared_ptr<PlatformStream> big;
    ASSERT_EQ(root->OpenStream("big", kStgmRead | kStgmShareExclusive, &big), kS_OK);
    // Asks for more than the stream holds: the read still succeeds and reports the 4096 bytes
    // there were.
    std::string data(5000, '\0');
    std::uint32_t got = 0;
    ASSERT_EQ(big->Read(data.data(), 5000, &got), kS_OK);
    ASSERT_EQ(got, 4096u);
    EXPECT_EQ(data.substr(0, 3), "abc");
    EXPECT_EQ(data[4095], static_cast<char>('a' + 4095 % 26));
}

}  // namespace

// Sorts the names so that tests do not depend on the order of enumeration. It uses EXPECT_EQ
// because ASSERT_EQ can only return from a void function; after a failed enumeration the caller
// still gets whatever names were filled in.
std::vector<std::string> SortedNames(PlatformStorage& storage)
{
    std::vector<std::string> names;
    EXPECT_EQ(storage.EnumElements(&names), kS_OK);
    std::sort(names.begin(), names.end());
    return names;
}

// The reader leaves out what it cannot read; a file opened for writing is written back
// whole from what was read, so a damaged file opens for reading only and is never changed.
TEST(CompoundStorage, DamagedDirectoryRefusesWriteAccess)
{
    // These offsets hold for the default 512-byte sectors only: header at 0, FAT at 512, directory
    // at 1024 with entries of 128 bytes. They must follow any change to HandMadeFile's layout.
    constexpr std::size_t kFat = 512;
    constexpr std::size_t kSec = 1024 + 128;  // directory entry 1
    constexpr std::size_t kBig = 1024 + 256;  // directory entry 2
    struct Damage {
        const char* what;
        std::size_t at;
        int width;
        std::uint32_t value;
    };
    // The image has four directory entries and sectors 0 to 9, so index 40 and sectors 900, 500
    // and 77 lie outside it. The loops need one link each: Big's right sibling becomes Sec, whose
    // left sibling is Big, and FAT entry 1 is made to point to itself. A name length of 66 is just
    // past the 64-byte field.
    const Damage kDamages[] = {
        {"a sibling index past the directory", kSec + 0x44, 4, 40},
        {"a sibling tree that loops", kBig + 0x48, 4, 1},
        {"a child that is its own storage", kSec + 0x4C, 4, 1},
        {"a name length past the name field", kBig + 0x40, 2, 66},
        {"an odd name length", kBig + 0x40, 2, 7},
        {"an element of no known kind", kBig + 0x42, 1, 0},
        {"a directory chain that loops", kFat + 4, 4, 1},
        {"a directory chain past the end of the file", kFat + 4, 4, 900},
        {"a stream chain past the end of the file", kBig + 0x74, 4, 500},
        {"a FAT sector past the end of the file", 0x4C, 4, 77},
    };
    testsupport::TempDir temp;
    const std::string path = temp.File("damaged.cfb");
    for (const Damage& damage : kDamages) {
        std::string bytes = HandMadeFile().Bytes();
        if (damage.width == 1)
            bytes[damage.at] = static_cast<char>(damage.value);
        else if (damage.width == 2)
            WriteLE16(&bytes[damage.at], static_cast<std::uint16_t>(damage.value));
        else
            WriteLE32(&bytes[damage.at], damage.value);
        testsupport::WriteFileBytes(path, bytes);
        {
            std::shared_ptr<PlatformStorage> root;
            EXPECT_EQ(StgOpenStorage(path, kStgmReadWrite | kStgmShareExclusive, &root), kStgInvalidHeader)
                << damage.what;
            EXPECT_EQ(root, nullptr) << damage.what;
        }
        // Compared after the scope has closed, so a write made while handles are released would
        // show as well.
        EXPECT_EQ(testsupport::ReadFileBytes(path), bytes) << damage.what;
    }

    // The intact file, of either sector size, opens for writing and keeps both elements
    // through a change.
    for (const int sectorShift : {9, 12}) {
        testsupport::WriteFileBytes(path, HandMadeFile(sectorShift).Bytes());
        {
            std::shared_ptr<PlatformStorage> root;
            ASSERT_EQ(StgOpenStorage(path, kStgmReadWrite | kStgmShareExclusive, &root), kS_OK) << sectorShift;
            std::shared_ptr<PlatformStream> added;
            // The change makes the file be written back; the reopening below then shows that "Big"
            // and "Sec" came through together with the new stream.
            ASSERT_EQ(root->CreateStream("New", kChildMode, &added), kS_OK);
        }
        std::shared_ptr<PlatformStorage> root;
        ASSERT_EQ(StgOpenStorage(path, kStgmRead | kStgmShareDenyWrite, &root), kS_OK);
        EXPECT_EQ(SortedNames(*root), (std::vector<std::string>{"Big", "New", "Sec"})) << sectorShift;
        std::shared_ptr<PlatformStream> big;
        ASSERT_EQ(root->OpenStream("Big", kStgmRead | kStgmShareExclusive, &big), kS_OK);
        std::uint64_t size = 0;
        ASSERT_EQ(big->Seek(0, SeekOrigin::End, &size), kS_OK);
        EXPECT_EQ(size, 4096u) << sectorShift;
    }
}

// Every element of a file with a directory of many sectors and a FAT listed partly
// outside the header (more than 109 FAT sectors) is found, so it opens for writing.
TEST(CompoundStorage, LargeFileOpensForWriting)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("large.cfb");
    // 8 MiB fills 16384 sectors of 512 bytes. One FAT sector maps 128 of them, so this stream
    // alone needs 128 FAT sectors, more than the 109 the header can list.
    const std::string big(8 << 20, 'x');
    {
        std::shared_ptr<PlatformStorage> root;
        ASSERT_EQ(StgCreateDocfile(path, kCreateMode, &root), kS_OK);
        std::shared_ptr<PlatformStorage> section;
        ASSERT_EQ(root->CreateStorage("Section", kChildMode, &section), kS_OK);
        // With the root, "Section" and "Big" these make 43 directory entries, which take 11
        // sectors at four entries each.
        for (int i = 0; i < 40; ++i) {
            std::shared_ptr<PlatformStream> item;
            ASSERT_EQ(section->CreateStream("Item" + std::to_string(i), kChildMode, &item), kS_OK);
            ASSERT_EQ(item->Write("abc", 3, nullptr), kS_OK);
        }
        std::shared_ptr<PlatformStream> stream;
        ASSERT_EQ(root->CreateStream("Big", kChildMode, &stream), kS_OK);
        ASSERT_EQ(stream->Write(big.data(), static_cast<std::uint32_t>(big.size()), nullptr), kS_OK);
    }
    // The header field at 0x48 counts the DIFAT sectors. Were it zero, the file would fit the
    // header's own list and the test would pass without reaching the case it is for.
    ASSERT_GT(ReadLE32(testsupport::ReadFileBytes(path).data() + 0x48), 0u) << "the FAT needs DIFAT sectors";
    std::shared_ptr<PlatformStorage> root;
    // Opening for writing is itself the check: it is refused when the reader had to leave
    // something out.
    ASSERT_EQ(StgOpenStorage(path, kStgmReadWrite | kStgmShareExclusive, &root), kS_OK);
    std::shared_ptr<PlatformStorage> section;
    ASSERT_EQ(root->OpenStorage("Section", kChildMode, &section), kS_OK);
    EXPECT_EQ(SortedNames(*section).size(), 40u);
}
