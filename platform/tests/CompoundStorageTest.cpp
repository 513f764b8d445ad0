#include "platform/CompoundStorage.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace platform;

constexpr std::uint32_t kCreateMode = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr std::uint32_t kChildMode = kStgmReadWrite | kStgmShareExclusive;

// Debian's interpreter, where python3-olefile is installed.
constexpr const char* kPython = "/usr/bin/python3";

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
    EXPECT_EQ(root->CreateStorage("Sec", kStgmReadWrite | kStgmShareDenyWrite, &child), kStgInvalidFlag);
    ASSERT_EQ(root->CreateStorage("Sec", kChildMode, &child), kS_OK);
    EXPECT_EQ(root->CreateStorage("SEC", kChildMode, &child), kStgFileAlreadyExists);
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
    EXPECT_EQ(root->CreateStream("s", kStgmRead | kStgmShareExclusive, &stream), kStgAccessDenied);
    EXPECT_EQ(StgOpenStorage(temp.File("none.dtp"), kStgmRead, &root), kStgFileNotFound);
    testsupport::WriteFileBytes(temp.File("text.txt"), "plain text, long enough to be read\n");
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

}  // namespace
