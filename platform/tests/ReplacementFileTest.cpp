/*
 * Checks that a file is replaced as a whole or keeps its earlier bytes. The order of calls is a
 * Create call, writing to the stream, then Commit, which puts the new content in the target's
 * place. Scoped faults imitate a full disk or a folder that refuses new files. Afterwards the
 * tests look at the target, the recorded error and any stray names in the folder. The last test
 * follows the same promise through the profile functions, which report the reason in errno.
 */
#include "platform/Profile.h"
#include "platform/ReplacementFile.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names in the folder other than the ones given: what a failed write left behind.
std::vector<std::string> Others(const testsupport::TempDir& dir, std::initializer_list<std::string> known)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            names.push_back(name);
    }
    return names;
}

// The caller passes in the file object so that it can still ask for the error afterwards. The
// count from fwrite is not looked at; a failed write has to show in the answer of Commit.
bool WriteWhole(const std::string& target, const std::string& bytes, platform::ReplacementFile* file)
{
    if (!file->CreateForPosixPath(target))
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file->Stream());
    return file->Commit();
}

TEST(ReplacementFile, ReplacesTheTargetWithItsModeAndLeavesNothingElse)
{
    testsupport::TempDir dir;
    const std::string target = dir.File("board.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "old"));
    // The mode is set explicitly and differs from the 0644 that new files commonly get, so the
    // check below shows that it was carried over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    platform::ReplacementFile file;
    ASSERT_TRUE(WriteWhole(target, std::string(100000, 'n'), &file));
    EXPECT_EQ(testsupport::ReadFileBytes(target), std::string(100000, 'n'));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(file.Error(), 0);
    EXPECT_TRUE(Others(dir, {"board.txt"}).empty());
}

TEST(ReplacementFile, APlantedLinkIsReplacedNeverWrittenThrough)
{
    testsupport::TempDir dir;
    const std::string other = dir.File("someone-elses.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(other, "theirs"));
    // 0604 is an unlikely mode for a new file, so finding it on the target would mean it was taken
    // through the link.
    ASSERT_EQ(::chmod(other.c_str(), 0604), 0);
    const std::string target = dir.File("report.txt");
    fs::create_symlink(other, target);
    platform::ReplacementFile file;
    ASSERT_TRUE(WriteWhole(target, "mine", &file));
    EXPECT_EQ(testsupport::ReadFileBytes(other), "theirs");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(testsupport::ReadFileBytes(target), "mine");
    // The new file does not take the mode of what the link pointed to.
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & 0777, 0604u);
}

TEST(ReplacementFile, AFailureLeavesTheEarlierFileWholeAndSaysWhy)
{
    struct Case {
        const char* what;
        platform::WriteFault fault;
        std::size_t bytes;
        int error;
        bool created;
    };
    // The last number of a fault is how many bytes fit before the disk is full; the row with -1
    // fails at creation instead. With 4096 bytes against a limit of 4000, the data may sit in the
    // stream's buffer until Commit, so the error can appear that late. A megabyte outgrows the
    // usual buffer and fails during fwrite. The last row's fault names a different file, so this
    // write succeeds.
    const Case cases[] = {
        {"read-only folder", {"", EACCES, -1}, 10, EACCES, false},
        {"disk full at once", {"", 0, 0}, 10, ENOSPC, true},
        {"disk full in the buffer", {"", 0, 4000}, 4096, ENOSPC, true},
        {"disk full while writing", {"", 0, 70000}, 1 << 20, ENOSPC, true},
        {"another file's fault", {"other.txt", EACCES, 0}, 10, 0, true},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const std::string target = dir.File("settings.txt");
        ASSERT_TRUE(testsupport::WriteFileBytes(target, "earlier"));
        // The fault has to be in force before the file is created. Being declared first, it also
        // outlasts the file object, which is destroyed while the fault still applies.
        const platform::ScopedWriteFault fault(c.fault);
        platform::ReplacementFile file;
        EXPECT_EQ(file.CreateForPosixPath(target), c.created) << c.what;
        // After a failed creation there is no stream to write to.
        if (file.Stream())
            std::fwrite(std::string(c.bytes, 'x').data(), 1, c.bytes, file.Stream());
        // The && keeps Commit from being called in the row where creation is expected to fail.
        EXPECT_EQ(c.created && file.Commit(), c.error == 0) << c.what;
        EXPECT_EQ(file.Error(), c.error) << c.what;
        EXPECT_EQ(file.Reason().empty(), c.error == 0) << c.what;
        EXPECT_EQ(testsupport::ReadFileBytes(target), c.error == 0 ? std::string(c.bytes, 'x') : "earlier") << c.what;
        // The file object is still alive here, so a failed Commit must itself have removed the
        // unfinished file; the destructor has not run yet.
        EXPECT_TRUE(Others(dir, {"settings.txt"}).empty()) << c.what;
    }
    EXPECT_EQ(platform::ErrorText(ENOSPC), "No space left on device");
}

TEST(ReplacementFile, AFolderOrADeviceAtTheTargetIsRefusedBeforeAnythingIsWritten)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.File("QEN.INI"));
    platform::ReplacementFile file;
    EXPECT_FALSE(file.Create(dir.File("QEN.INI").c_str()));
    EXPECT_EQ(file.Error(), EISDIR);
    EXPECT_TRUE(Others(dir, {"QEN.INI"}).empty());
    // The same object is used again after a failure, and its error now belongs to this call.
    // Putting a new file in the device's place would turn the node into a plain file, which the
    // last check would notice.
    EXPECT_FALSE(file.CreateForPosixPath("/dev/null"));
    EXPECT_EQ(file.Error(), EINVAL);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(ReplacementFile, AnAppendCopiesThePresentBytesFirst)
{
    testsupport::TempDir dir;
    const std::string target = dir.File("changes.eco");
    platform::ReplacementFile file;
    // Nothing there yet: an empty start.
    ASSERT_TRUE(file.CreateForPosixPath(target));
    ASSERT_TRUE(file.CopyTarget());
    std::fputs("first\r\n", file.Stream());
    ASSERT_TRUE(file.Commit());
    // The object can be used again after Commit. Without CopyTarget the new file would hold only
    // "second", since Commit replaces the target and adds nothing to it.
    ASSERT_TRUE(file.CreateForPosixPath(target));
    ASSERT_TRUE(file.CopyTarget());
    std::fputs("second\r\n", file.Stream());
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(testsupport::ReadFileBytes(target), "first\r\nsecond\r\n");

    // A full disk in the middle of the copy keeps the file as it was.
    const std::string big(200000, 'b');
    ASSERT_TRUE(testsupport::WriteFileBytes(target, big));
    const platform::ScopedWriteFault full({"", 0, 100000});
    ASSERT_TRUE(file.CreateForPosixPath(target));
    // The error may show during the copy or only at Commit, and either is accepted.
    EXPECT_FALSE(file.CopyTarget() && file.Commit());
    EXPECT_EQ(file.Error(), ENOSPC);
    // If the copy failed, Commit was never called, so the unfinished file is given up explicitly
    // before the target is compared.
    file.Discard();
    EXPECT_EQ(testsupport::ReadFileBytes(target), big);
}

TEST(ReplacementFile, ProfileWritesKeepTheEarlierFileAndGiveTheReason)
{
    testsupport::TempDir dir;
    const std::string ini = dir.File("QEN.INI");
    // The long comment line brings the file to 8022 bytes, well past the 4096 that fit below, so
    // the rewrite breaks off partway.
    const std::string earlier = "[Orvanel]\r\nGrid=25\r\n" + std::string(8000, ';') + "\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(ini, earlier));
    {
        // The fault gives the bare file name and still applies to the full path. Its block ends
        // before the next write, which has to succeed.
        const platform::ScopedWriteFault full({"QEN.INI", 0, 4096});
        // Cleared first, so that the value checked afterwards comes from this call.
        errno = 0;
        EXPECT_EQ(platform::WritePrivateProfileString("Orvanel", "Grid", "50", ini), 0);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(testsupport::ReadFileBytes(ini), earlier);
    }
    // A planted link is replaced; the file it named keeps its bytes.
    const std::string other = dir.File("other.ini");
    ASSERT_TRUE(testsupport::WriteFileBytes(other, "[x]\r\n"));
    // A symbolic link cannot be created over an existing name, so the file goes first.
    fs::remove(ini);
    fs::create_symlink(other, ini);
    EXPECT_EQ(platform::WritePrivateProfileString("Orvanel", "Grid", "50", ini), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(other), "[x]\r\n");
    EXPECT_FALSE(fs::is_symlink(ini));

    // A folder in the file's place: nothing is written, and the reason is given.
    const std::string folder = dir.File("FOLDER.INI");
    fs::create_directory(folder);
    errno = 0;
    EXPECT_EQ(platform::WritePrivateProfileString("Orvanel", "Grid", "50", folder), 0);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
