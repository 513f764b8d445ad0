/*
 * Checks the platform file functions against real folders: Windows paths with drive letters and
 * backslashes go in, and the answers are compared with what the temporary folder and
 * std::filesystem show. TIRVO_DRIVE_T makes a temporary folder drive T for the length of one test,
 * C stands for the root folder, and Q has no folder and serves the failing cases. The current
 * directory belongs to the whole process, so the tests that change it hold a guard that puts it
 * back.
 */
#include "platform/FileSystem.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

// Restores the current directory a test changes.
class CurrentDirGuard {
public:
    CurrentDirGuard() : m_saved(std::filesystem::current_path()) {}
    ~CurrentDirGuard() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

TEST(FileSystem, DrivesMapToFolders)
{
    testsupport::TempDir temp;
    // The slash at the end of the value must not reach the result: DriveRoot answers the bare
    // path, so joining "/dir" to it gives one slash, not two.
    testsupport::EnvOverride drive("TIRVO_DRIVE_T", temp.Path() + "/");
    EXPECT_EQ(platform::DriveRoot('t'), temp.Path());
    EXPECT_EQ(platform::DriveRoot('C'), "/");
    EXPECT_EQ(platform::DriveRoot('Q'), "");
    EXPECT_EQ(platform::GetDriveType('T'), platform::DriveType::Fixed);
    EXPECT_EQ(platform::GetDriveType('C'), platform::DriveType::Fixed);
    EXPECT_EQ(platform::GetDriveType('Q'), platform::DriveType::NoRootDir);

    EXPECT_EQ(platform::ToPosixPath("T:\\dir\\file.txt"), temp.Path() + "/dir/file.txt");
    EXPECT_EQ(platform::ToPosixPath("c:\\tmp/x"), "/tmp/x");
    EXPECT_EQ(platform::ToPosixPath("\\tmp\\x"), "/tmp/x");
    EXPECT_EQ(platform::ToPosixPath("sub\\x"), "sub/x");
    EXPECT_EQ(platform::ToPosixPath("Q:\\x"), "");
    // The way back takes the drive whose folder holds the path: below the temporary folder that is
    // T, although C, the root folder, holds it as well. Only a path outside T becomes a C path.
    EXPECT_EQ(platform::ToWindowsPath(temp.Path() + "/dir/file.txt"), "T:\\dir\\file.txt");
    EXPECT_EQ(platform::ToWindowsPath(temp.Path()), "T:\\");
    EXPECT_EQ(platform::ToWindowsPath("/usr/lib"), "C:\\usr\\lib");
}

TEST(FileSystem, NamesAreUtf8OnDisk)
{
    testsupport::TempDir temp;
    testsupport::EnvOverride drive("TIRVO_DRIVE_T", temp.Path());
    // The program's names are single-byte text, where E9 is one character; on disk the same
    // character is the two UTF-8 bytes C3 A9. The search and ToWindowsPath must give the single
    // byte back.
    std::FILE* file = platform::OpenFile("T:\\caf\xE9.txt", "wb");
    ASSERT_TRUE(file);
    std::fclose(file);
    EXPECT_TRUE(std::filesystem::exists(temp.File("caf\xC3\xA9.txt")));
    std::vector<std::string> names;
    ASSERT_TRUE(platform::FindFiles("T:\\caf*", &names));
    EXPECT_EQ(names, std::vector<std::string>{"caf\xE9.txt"});
    EXPECT_EQ(platform::ToWindowsPath(temp.File("caf\xC3\xA9.txt")), "T:\\caf\xE9.txt");
}

TEST(FileSystem, CurrentDirectoryAndDriveChange)
{
    // Declared first and so destroyed last: the old directory comes back after the drive override
    // and the temporary folder are gone.
    CurrentDirGuard guard;
    testsupport::TempDir temp;
    testsupport::EnvOverride drive("TIRVO_DRIVE_T", temp.Path());
    std::filesystem::create_directory(temp.File("sub"));
    ASSERT_TRUE(platform::ChangeDirectory("T:\\sub"));
    std::string current;
    ASSERT_TRUE(platform::GetCurrentDirectory(current));
    EXPECT_EQ(platform::ToWindowsPath(current), "T:\\sub");
    EXPECT_EQ(platform::CurrentDrive(), 'T');
    EXPECT_EQ(platform::ToPosixPath("T:file"), temp.File("sub/file"));
    // Drives are numbered from A = 1, so 'T' - 64 is 84 - 64 = 20.
    EXPECT_TRUE(platform::ChangeDrive('T' - 64));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(temp.File("sub")));
    // Changing to C succeeds but moves nothing: the current directory stays in T's folder, so
    // CurrentDrive still answers T.
    EXPECT_TRUE(platform::ChangeDrive('C' - 64));
    EXPECT_EQ(platform::CurrentDrive(), 'T');
    EXPECT_FALSE(platform::ChangeDrive('Q' - 64));
    // Resolved from T:\sub: ".." climbs to T:\, "a" goes down and "." drops out. Neither a nor
    // b.txt exists, so the path is worked out from its text.
    EXPECT_EQ(platform::FullPath("..\\a\\.\\b.txt"), "T:\\a\\b.txt");
}

// The folder proposed for a file: the current folder, but not the root folder (where a
// program the desktop starts runs), whose place the home folder takes; the root folder
// only when nothing else may be written.
TEST(FileSystem, TheWorkFolderIsTheCurrentOneUnlessThatIsTheRoot)
{
    CurrentDirGuard guard;
    testsupport::TempDir current;
    testsupport::TempDir home;
    testsupport::EnvOverride homeVariable("HOME", home.Path());
    ASSERT_TRUE(platform::ChangeDirectory(current.Path().c_str()));
    EXPECT_EQ(platform::WritableWorkFolder(), current.Path());
    ASSERT_TRUE(platform::ChangeDirectory("/"));
    EXPECT_EQ(platform::WritableWorkFolder(), home.Path());
    // Hides the first HOME with a folder that does not exist while the current directory is still
    // the root. The answer then depends on whether the user running the test may write there.
    testsupport::EnvOverride noHome("HOME", home.File("missing"));
    EXPECT_EQ(platform::WritableWorkFolder(), platform::IsWritableFolder("/") ? "/" : "");
}

TEST(FileSystem, ListsWithWildcardsIncludingDotEntries)
{
    testsupport::TempDir temp;
    testsupport::WriteFileBytes(temp.File("one.TXT"), "1");
    testsupport::WriteFileBytes(temp.File("two.dat"), "2");
    std::vector<std::string> names;
    ASSERT_TRUE(platform::FindFiles(temp.Path() + "\\*", &names));
    // The order of a directory listing is not fixed, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one.TXT", "two.dat"}));
    // The same vector is passed again without being cleared, so FindFiles has to replace its
    // contents. The lower-case pattern must also find the upper-case extension.
    ASSERT_TRUE(platform::FindFiles(temp.Path() + "\\*.txt", &names));
    EXPECT_EQ(names, std::vector<std::string>{"one.TXT"});
    EXPECT_FALSE(platform::FindFiles(temp.Path() + "\\nodir\\*", &names));
}

TEST(FileSystem, CreateDirTellsWhyItFailed)
{
    testsupport::TempDir temp;
    EXPECT_EQ(platform::CreateDir(temp.File("a")), platform::CreateDirResult::Created);
    EXPECT_EQ(platform::CreateDir(temp.File("a")), platform::CreateDirResult::AlreadyExists);
    // The parent x is missing, so only the last folder of a path is ever made, not the ones above
    // it.
    EXPECT_EQ(platform::CreateDir(temp.File("x\\y")), platform::CreateDirResult::PathNotFound);
}

TEST(FileSystem, StatusBitsAndSizes)
{
    testsupport::TempDir temp;
    testsupport::WriteFileBytes(temp.File("f"), "abc");
    platform::FileStatus status;
    ASSERT_TRUE(platform::GetFileStatus(temp.File("f"), &status));
    EXPECT_TRUE(status.isRegular);
    EXPECT_EQ(status.size, 3);
    ASSERT_TRUE(platform::GetFileStatus("C:", &status));
    EXPECT_TRUE(status.isDirectory);
    EXPECT_FALSE(platform::GetFileStatus("Q:", &status));
    EXPECT_GT(platform::DiskSize(), 0u);
    EXPECT_LE(platform::DiskFreeBytes(), platform::DiskSize());
    EXPECT_EQ(platform::ModuleFileName().substr(0, 3), "C:\\");
}

}  // namespace
