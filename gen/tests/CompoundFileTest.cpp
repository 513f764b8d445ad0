/*
 * Builds compound files, trees of storages and streams reached by slash-separated paths, in a
 * temporary directory and checks what survives on disk. The fixture lays out one storage with a
 * stream inside it and one root stream, and its tests then close and reopen the same path to see
 * what was really stored. A failure code is read right after the call that failed, since it
 * describes the latest failure. The last two tests do without the fixture because they need a file
 * that cannot be written or one of the wrong format.
 */
#include "gen/CompoundFile.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::uint32_t kCreate = platform::kStgmCreate | platform::kStgmReadWrite | platform::kStgmShareExclusive;
constexpr std::uint32_t kReadWrite = platform::kStgmReadWrite | platform::kStgmShareExclusive;
// Elements opened from a file in this mode refuse writes with kStgAccessDenied.
constexpr std::uint32_t kReadShared = platform::kStgmRead | platform::kStgmShareDenyWrite;

// Fills the id with consecutive values, so a shifted or swapped byte shows up: MakeId(50) holds 50
// to 65.
ClassId MakeId(std::uint8_t seed)
{
    ClassId id{};
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<std::uint8_t>(seed + i);
    return id;
}

// Sorts the names so that no test depends on the enumeration order. The sort is by byte, which
// puts upper case before lower case.
std::vector<std::string> Children(CompoundFile& file, const std::string& path)
{
    std::vector<std::string> names;
    EXPECT_TRUE(file.EnumChildren(path, &names));
    std::sort(names.begin(), names.end());
    return names;
}

class CompoundFileTest : public testing::Test {
protected:
    // /Sec has to come before /Sec/item, because a stream cannot be created below a storage that
    // is not there. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_file.Create(m_path, kCreate));
        ASSERT_TRUE(m_file.CreateStorage("/Sec", MakeId(1)));
        ASSERT_TRUE(m_file.CreateStream("/Sec/item", MakeId(50)));
        ASSERT_TRUE(m_file.CreateStream("/Plain", ClassId{}));
    }

    // Declared first: m_path is built from it, and m_file is destroyed before it.
    testsupport::TempDir m_temp;
    std::string m_path = m_temp.File("tech.dtp");
    CompoundFile m_file;
};

TEST_F(CompoundFileTest, ReopenedFileKeepsTreeAndClassIds)
{
    ASSERT_TRUE(m_file.Close());
    // A second Close has nothing open to close and reports false.
    EXPECT_FALSE(m_file.Close());
    ASSERT_TRUE(m_file.Open(m_path, kReadShared));
    EXPECT_EQ(Children(m_file, "/"), (std::vector<std::string>{"Plain", "Sec"}));
    EXPECT_EQ(Children(m_file, "/Sec"), std::vector<std::string>{"item"});
    std::unique_ptr<CompoundStorage> sec = m_file.OpenStorage("/Sec");
    ASSERT_TRUE(sec);
    EXPECT_EQ(sec->ReadClassId(), MakeId(1));
    std::unique_ptr<CompoundElement> item = m_file.OpenElement("/Sec/item");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetKind(), CompoundElement::kStream);
    EXPECT_EQ(item->ReadClassId(), MakeId(50));
    EXPECT_EQ(item->GetFullPath(), "/Sec/item");
    // A stream's class id is its data: the first 16 bytes.
    auto* stream = static_cast<CompoundStream*>(item.get());
    std::uint8_t head[16] = {};
    // Reading starts from a known position, whatever ReadClassId did to it.
    ASSERT_TRUE(stream->SeekToStart());
    ASSERT_TRUE(stream->Read(head, sizeof head));
    EXPECT_EQ(head[0], 50);
    EXPECT_EQ(head[15], 65);
    // The null class id is not written: the stream stays empty.
    std::unique_ptr<CompoundElement> plain = m_file.OpenElement("/Plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->ReadClassId(), ClassId{});
    // The element reports exclusive sharing although the file itself was opened with deny-write.
    EXPECT_EQ(plain->GetOpenMode(), platform::kStgmRead | platform::kStgmShareExclusive);
}

TEST_F(CompoundFileTest, PathsNameOnlyWhatIsThere)
{
    // The path exists but names a stream, so only OpenElement, which takes either kind, accepts
    // it.
    EXPECT_FALSE(m_file.OpenStorage("/Sec/item"));
    EXPECT_TRUE(m_file.OpenElement("/Sec/item"));
    EXPECT_FALSE(m_file.OpenElement("/Plain/x"));
    EXPECT_FALSE(m_file.OpenElement("/None"));
    EXPECT_EQ(m_file.GetLastFailureCode(), platform::kStgFileNotFound);
    // Missing parent storages are not created on the way.
    EXPECT_FALSE(m_file.CreateStream("/None/x", ClassId{}));
    std::unique_ptr<CompoundStorage> root = m_file.GetRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetKind(), CompoundElement::kStorage);
    EXPECT_FALSE(m_file.CreateStorage("/Sec", ClassId{}));
    EXPECT_EQ(m_file.GetLastFailureCode(), platform::kStgFileAlreadyExists);
}

TEST_F(CompoundFileTest, RenameGoesThroughATemporaryNameWhenOnlyCaseChanges)
{
    // Only the case differs. The listing must show one entry in the new spelling, with neither the
    // old name nor a temporary one left beside it.
    EXPECT_TRUE(m_file.Rename("/Sec/item", "Item"));
    EXPECT_EQ(Children(m_file, "/Sec"), std::vector<std::string>{"Item"});
    // Renaming to the very same name counts as success.
    EXPECT_TRUE(m_file.Rename("/Sec/Item", "Item"));
    EXPECT_EQ(Children(m_file, "/Sec"), std::vector<std::string>{"Item"});
    EXPECT_TRUE(m_file.Rename("/Sec", "Section"));
    EXPECT_TRUE(m_file.OpenElement("/Section/Item"));
    // The name is taken by the storage renamed above, so /Plain stays and can still be deleted.
    EXPECT_FALSE(m_file.Rename("/Plain", "Section"));
    EXPECT_TRUE(m_file.Delete("/Plain"));
    EXPECT_FALSE(m_file.Delete("/Plain"));
    ASSERT_TRUE(m_file.Close());
    ASSERT_TRUE(m_file.Open(m_path, kReadWrite));
    EXPECT_EQ(Children(m_file, "/"), std::vector<std::string>{"Section"});
    EXPECT_EQ(m_file.OpenElement("/Section/Item")->ReadClassId(), MakeId(50));
}

TEST_F(CompoundFileTest, ElementsOutliveTheDocument)
{
    std::unique_ptr<CompoundElement> item = m_file.OpenElement("/Sec/item");
    ASSERT_TRUE(item);
    // Open and Create refuse while a file is open, and leave the open file and its elements
    // usable.
    EXPECT_FALSE(m_file.Open(m_path, kReadWrite));
    EXPECT_FALSE(m_file.Create(m_path, kCreate));
    ASSERT_TRUE(m_file.Close());
    auto* stream = static_cast<CompoundStream*>(item.get());
    // The stream already holds its 16-byte class id, so the text lands in bytes 16 to 19.
    ASSERT_TRUE(stream->SeekToEnd());
    ASSERT_TRUE(stream->Write("tail", 4));
    EXPECT_EQ(item->GetFullPath(), "/Sec/item");
    // The element still holds the file it came from, so it is let go before the path is opened
    // again.
    item.reset();
    ASSERT_TRUE(m_file.Open(m_path, kReadShared));
    std::unique_ptr<CompoundElement> again = m_file.OpenElement("/Sec/item");
    auto* reread = static_cast<CompoundStream*>(again.get());
    char bytes[21] = {};
    ASSERT_TRUE(reread->Read(bytes, 40));
    EXPECT_EQ(std::string(bytes + 16, 4), "tail");
    EXPECT_FALSE(reread->Write("x", 1));
    EXPECT_EQ(reread->GetLastFailureCode(), platform::kStgAccessDenied);
}

TEST(CompoundFile, CloseReportsAFileThatCannotBeWritten)
{
    testsupport::TempDir temp;
    // The file gets a subdirectory of its own, which can be removed while the file is open.
    std::filesystem::create_directory(temp.File("gone"));
    CompoundFile file;
    ASSERT_TRUE(file.Create(temp.File("gone/t.dtp"), kCreate));
    ASSERT_TRUE(file.CreateStream("/Data", MakeId(7)));
    std::filesystem::remove_all(temp.File("gone"));
    EXPECT_FALSE(file.Close());
    EXPECT_LT(file.GetLastFailureCode(), 0);
    EXPECT_FALSE(file.Close());
}

TEST(CompoundFile, PlainTextIsNotACompoundFile)
{
    testsupport::TempDir temp;
    testsupport::WriteFileBytes(temp.File("a.txt"), "just some text in a file\n");
    // Wrong content and a missing file give the same answer, false.
    EXPECT_FALSE(CompoundFile::IsCompoundFile(temp.File("a.txt")));
    EXPECT_FALSE(CompoundFile::IsCompoundFile(temp.File("missing")));
    CompoundFile file;
    EXPECT_FALSE(file.Open(temp.File("a.txt"), kReadShared));
    EXPECT_LT(file.GetLastFailureCode(), 0);
    EXPECT_FALSE(file.GetRoot());
}

}  // namespace
