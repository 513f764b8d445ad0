/*
 * Writes design files in three block forms, reads them back, and then damages them or makes a
 * write fail to see that errors are reported. WriteDesign and ReadDesign are the two halves of
 * most tests: signature, header, numbered records and an empty record go out in that order, and
 * the reader insists on the same sequence. Data collects in a block buffer, so a failure to write
 * may show no earlier than Close. Several tests therefore look at the file both before and after
 * closing.
 */
#include "cmn/core/DesignFile.h"
#include "cmn/core/FileHeader.h"
#include "platform/ReplacementFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// These two letters open the file. The reader is given the same pair, and a file that starts with
// another letter is refused.
constexpr char kKind0 = 'Q';
constexpr char kKind1 = 'D';
constexpr int kNetRecord = 34;

// kOld uses the small block size. The other two share the large one and differ in whether blocks
// are compressed.
enum class Form { kOld, kPlain, kCompressed };

// Writes a complete file and returns false at the first step that fails. Block size and revision
// are separate arguments, so a test can pair them in ways the reader must refuse.
bool WriteDesign(const std::string& path, Form form, int revision, int records)
{
    DesignFile file;
    const int size = form == Form::kOld ? DesignFile::kOldBlockSize : DesignFile::kBlockSize;
    // The buffers are allocated before the file is opened, and the signature comes ahead of the
    // header and the records.
    if (!file.AllocateBuffers(size, size, form == Form::kCompressed) || !file.Open(path.c_str(), FileObj::kWrite) ||
        !file.WriteSignature(kKind0, kKind1, DesignFile::kFormat0, DesignFile::kFormat1))
        return false;
    FileHeader header;
    header.Set(1, "Tirvo", "V1.0", revision, "R");
    if (!header.Write(&file))
        return false;
    for (int i = 0; i < records; ++i) {
        const std::string name = "NET" + std::to_string(i);
        if (!file.BeginRecord(kNetRecord) || !file.WriteLong(i) || !file.WriteString(name.c_str()))
            return false;
        // Padding makes the records long enough to run over many blocks. It is nearly all zeros,
        // so it compresses well, and the one varying value keeps the records from being alike.
        for (int pad = 0; pad < 25; ++pad)
            if (!file.WriteLong(pad == 3 ? i : 0))
                return false;
        if (!file.EndRecord())
            return false;
    }
    // The empty record marks the end of the data; ReadDesign looks for it to tell a complete file
    // from a broken one.
    return file.WriteEmptyRecord() && file.Close();
}

// Opens the file and reads every record back; the number read, or -1.
int ReadDesign(const std::string& path, int* revision = nullptr)
{
    DesignFile* opened = nullptr;
    FileHeader header;
    if (!OpenDesignFile(path.c_str(), &opened, &header, kKind0, kKind1))
        return -1;
    // A successful open hands over a new DesignFile, which the caller has to delete.
    std::unique_ptr<DesignFile> file(opened);
    if (revision)
        *revision = header.GetRevision();
    int count = 0;
    // The padding of a record is left unread, so the next ReadRecord also has to skip the rest of
    // the current one.
    while (file->ReadRecord(kNetRecord)) {
        // The id must equal the running count, so a lost, repeated or misplaced record ends the
        // read with -1.
        int id = -1;
        char name[16];
        if (!file->ReadLong(&id) || id != count || file->ReadString(name, sizeof name) < 0 ||
            std::string(name) != "NET" + std::to_string(count))
            return -1;
        ++count;
    }
    // ReadRecord returns false at the end as well as on an error. Type 0 is the empty end record;
    // anything else means the reading broke off.
    return file->recordType == 0 ? count : -1;
}

TEST(DesignFile, EveryFormReadsBackRecordForRecord)
{
    TempDir dir;
    struct Case {
        Form form;
        int revision;
        const char* name;
    };
    const Case cases[] = {{Form::kOld, 2, "old.dsn"}, {Form::kPlain, 3, "plain.dsn"}, {Form::kCompressed, 3, "packed.dsn"}};
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteDesign(path, c.form, c.revision, 1000)) << c.name;
        int revision = 0;
        EXPECT_EQ(ReadDesign(path, &revision), 1000) << c.name;
        EXPECT_EQ(revision, c.revision) << c.name;
    }
    const std::string old = ReadFileBytes(dir.File("old.dsn"));
    // Uncompressed files consist of whole blocks, so the last one is filled up: the size is a
    // multiple of 4096 here and of 32767 for the large form.
    EXPECT_EQ(old.size() % 4096, 0u);
    EXPECT_GT(old.size(), 4096u * 25);
    EXPECT_EQ(ReadFileBytes(dir.File("plain.dsn")).size() % 32767, 0u);
    const std::string packed = ReadFileBytes(dir.File("packed.dsn"));
    // The two kind letters are followed by the format pair 2 and 4, then by 0 and 1. The explicit
    // length of 6 is needed because the zero byte would otherwise end the string.
    EXPECT_EQ(packed.substr(0, 6), std::string("QD\x02\x04\x00\x01", 6));
    EXPECT_LT(packed.size(), 32767u);
}

// Small blocks are accepted only with an old revision, so revision 3 in that form must not open.
// The reverse pairing, large blocks with revision 2, must.
TEST(DesignFile, OldBlocksNeedAnOldRevision)
{
    TempDir dir;
    const std::string path = dir.File("d.dsn");
    ASSERT_TRUE(WriteDesign(path, Form::kOld, 3, 10));
    EXPECT_EQ(ReadDesign(path), -1);
    // Large blocks under an old revision open in both their forms, with no failed check:
    // the revision is the file's, and every record reads, those beyond the first 4096
    // bytes too.
    for (const Form form : {Form::kPlain, Form::kCompressed}) {
        for (const int records : {10, 1000}) {
            ASSERT_TRUE(WriteDesign(path, form, 2, records));
            int revision = 0;
            EXPECT_ASSERTS(0, EXPECT_EQ(ReadDesign(path, &revision), records)
                                  << (form == Form::kPlain ? "plain, " : "compressed, ") << records << " records");
            EXPECT_EQ(revision, 2);
        }
    }
}

// Changes one header byte at a time and expects a refusal for each. Byte 7 is the high byte of the
// block length: 0x80 there makes it at least 32768, one more than a block can hold.
TEST(DesignFile, DamagedCompressedBlockHeadersAreRefused)
{
    TempDir dir;
    const std::string path = dir.File("d.dsn");
    ASSERT_TRUE(WriteDesign(path, Form::kCompressed, 3, 10));
    const std::string good = ReadFileBytes(path);
    struct Case {
        std::size_t offset;
        char value;
    };
    // Bytes 4-5 other than 0, 1; lengths above 32767; another kind.
    const Case cases[] = {{4, 1}, {5, 0}, {7, '\x80'}, {7, '\xFF'}, {0, 'X'}};
    for (const Case& c : cases) {
        // Starts from the good bytes again, so that no earlier damage can be the cause of the
        // refusal.
        std::string bad = good;
        bad[c.offset] = c.value;
        ASSERT_TRUE(WriteFileBytes(path, bad));
        EXPECT_EQ(ReadDesign(path), -1) << c.offset;
    }
}

TEST(DesignFile, DamagedCompressedDataIsRefusedWithoutOverrun)
{
    TempDir dir;
    const std::string path = dir.File("d.dsn");
    ASSERT_TRUE(WriteDesign(path, Form::kCompressed, 3, 10));
    const std::string good = ReadFileBytes(path);
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        std::string bad = good;
        // Offsets start at 8, past the signature and length, so the damage hits the compressed
        // data. The XOR value lies between 1 and 255, so each step alters the byte it picks.
        for (int flips = 0; flips < 4; ++flips)
            bad[8 + random() % (bad.size() - 8)] ^= static_cast<char>(1 + random() % 255);
        ASSERT_TRUE(WriteFileBytes(path, bad));
        // The result is ignored because damaged data can still happen to decode. What counts is
        // that the read returns; the checks it failed are then collected so that they do not count
        // against the test.
        ReadDesign(path);
        testsupport::TakeAsserts();
    }
    // A file cut short is a bad file, not a fault of the program.
    ASSERT_TRUE(WriteFileBytes(path, good.substr(0, good.size() - 5)));
    EXPECT_EQ(ReadDesign(path), -1);
}

TEST(DesignFile, CloseFlushesOnlyWhatWasWritten)
{
    TempDir dir;
    const std::string path = dir.File("d.dsn");
    {
        DesignFile file;
        ASSERT_TRUE(file.AllocateBuffers(4096, 4096, false));
        ASSERT_TRUE(file.Open(path.c_str(), FileObj::kWrite));
        ASSERT_TRUE(file.BeginRecord(7) && file.WriteLong(42) && file.EndRecord());
        // The record is still in the buffer at this point. Close writes it out as one full block
        // of 4096 bytes.
        EXPECT_TRUE(ReadFileBytes(path).empty());
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(ReadFileBytes(path).size(), 4096u);

        ASSERT_TRUE(file.Open(path.c_str(), FileObj::kRead));
        ASSERT_TRUE(file.ReadRecord(7));
        // A block that was only read is not written again, so the size stays the same. The second
        // Close below finds no open file and returns false.
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(ReadFileBytes(path).size(), 4096u);
        EXPECT_FALSE(file.Close());
    }
    ASSERT_TRUE(WriteFileBytes(path, ""));
    // The same sequence with compression on and the file opened for reading and writing; the block
    // must still go out on Close, with the compressed signature.
    DesignFile file;
    ASSERT_TRUE(file.AllocateBuffers(4096, 4096, true));
    ASSERT_TRUE(file.Open(path.c_str(), FileObj::kReadWrite));
    ASSERT_TRUE(file.WriteSignature(kKind0, kKind1, 2, 4));
    ASSERT_TRUE(file.BeginRecord(7) && file.WriteLong(42) && file.EndRecord());
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(path).substr(0, 6), std::string("QD\x02\x04\x00\x01", 6));
}

TEST(DesignFile, AFailedLastWriteFailsTheCloseAndKeepsTheEarlierFile)
{
    TempDir dir;
    const std::string path = dir.File("full.dsn");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "earlier design"));
    // Installed after the earlier file is in place, so that only the new file's writes are hit. It
    // lasts until the end of the test.
    const platform::ScopedWriteFault full({"full.dsn", 0, 100});
    DesignFile file;
    ASSERT_TRUE(file.AllocateBuffers(DesignFile::kBlockSize, DesignFile::kBlockSize, false));
    ASSERT_TRUE(file.Open(path.c_str(), FileObj::kWrite));
    ASSERT_TRUE(file.BeginRecord(7) && file.WriteLong(42) && file.EndRecord());
    // The single record first leaves the buffer here, so this is where the write error appears.
    // The old contents must survive it.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFileBytes(path), "earlier design");
}

// Random numbers do not shrink when compressed. The 1000 values stay within one 4096-byte block,
// so the failure comes from Close and not from a WriteLong.
TEST(DesignFile, ABlockThatDoesNotCompressIntoItselfFailsTheWrite)
{
    TempDir dir;
    DesignFile file;
    ASSERT_TRUE(file.AllocateBuffers(4096, 4096, true));
    ASSERT_TRUE(file.Open(dir.File("d.dsn").c_str(), FileObj::kWrite));
    std::mt19937 random(1);
    ASSERT_TRUE(file.BeginRecord(7));
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(file.WriteLong(static_cast<int>(random())));
    ASSERT_TRUE(file.EndRecord());
    EXPECT_ASSERTS(1, EXPECT_FALSE(file.Close()));
    EXPECT_TRUE(ReadFileBytes(dir.File("d.dsn")).empty());
}

// A missing file is an ordinary failure and returns false quietly. An unknown mode, or opening a
// file that is already open, is a caller's mistake and also fails a check.
TEST(DesignFile, OpenChecksItsArguments)
{
    TempDir dir;
    DesignFile file;
    ASSERT_TRUE(file.AllocateBuffers(4096, 4096, false));
    EXPECT_FALSE(file.Open(dir.File("missing").c_str(), FileObj::kRead));
    EXPECT_ASSERTS(1, EXPECT_FALSE(file.Open(dir.File("x").c_str(), 4)));
    ASSERT_TRUE(file.Open(dir.File("x").c_str(), FileObj::kWrite));
    EXPECT_ASSERTS(1, EXPECT_FALSE(file.Open(dir.File("x").c_str(), FileObj::kWrite)));
    DesignFile* opened = nullptr;
    FileHeader header;
    EXPECT_FALSE(OpenDesignFile(dir.File("missing").c_str(), &opened, &header, kKind0, kKind1));
    // A failed open leaves the pointer null, so the caller has nothing to delete.
    EXPECT_EQ(opened, nullptr);
}

}  // namespace
