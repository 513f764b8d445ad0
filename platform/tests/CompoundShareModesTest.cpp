/*
 * Checks when a compound file may be opened a second time, within one process and from a forked
 * one, and how the path locks behave. Each test makes a real file in a temporary folder, holds it
 * through a shared pointer and tries another open. The hold lasts as long as an object of the
 * opened document lives, so scopes and resets decide when the file is free. Their order is part of
 * each test.
 */
#include "platform/CompoundStorage.h"
#include "platform/FileLock.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;

constexpr std::uint32_t kCreate = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr std::uint32_t kWrite = kStgmReadWrite | kStgmShareExclusive;
constexpr std::uint32_t kRead = kStgmRead | kStgmShareDenyWrite;
constexpr std::uint32_t kChild = kStgmReadWrite | kStgmShareExclusive;

std::string MakeFile(const testsupport::TempDir& temp)
{
    const std::string path = temp.File("t.dtp");
    std::shared_ptr<PlatformStorage> root;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. The root dies on return, so callers get a file nobody holds.
    EXPECT_EQ(StgCreateDocfile(path, kCreate, &root), kS_OK);
    return path;
}

// The storage is dropped on return, so a successful open leaves no hold behind.
HResult OpenOnce(const std::string& path, std::uint32_t mode)
{
    std::shared_ptr<PlatformStorage> root;
    return StgOpenStorage(path, mode, &root);
}

// Readers that deny only writing can share the file; a writer or an exclusive reader on either
// side refuses the second open.
TEST(CompoundShareModes, OpensOfOneFileMeetByTheirModes)
{
    testsupport::TempDir temp;
    const std::string path = MakeFile(temp);
    struct Case {
        const char* what;
        std::uint32_t held;
        std::uint32_t second;
        HResult expected;
    };
    const Case cases[] = {
        {"reader beside reader", kRead, kRead, kS_OK},
        {"writer beside reader", kRead, kWrite, kStgLockViolation},
        {"reader beside writer", kWrite, kRead, kStgLockViolation},
        {"writer beside writer", kWrite, kWrite, kStgLockViolation},
        {"plain reader beside writer", kWrite, kStgmRead, kStgLockViolation},
        {"exclusive reader beside reader", kRead, kStgmRead | kStgmShareExclusive, kStgLockViolation},
    };
    for (const Case& c : cases) {
        std::shared_ptr<PlatformStorage> first;
        ASSERT_EQ(StgOpenStorage(path, c.held, &first), kS_OK) << c.what;
        EXPECT_EQ(OpenOnce(path, c.second), c.expected) << c.what;
        // Released before the retry, which shows that the refusal came from this hold and not from
        // the mode itself.
        first.reset();
        // The file is free again once the first open's document is gone.
        EXPECT_EQ(OpenOnce(path, c.second), kS_OK) << c.what;
    }
    // Replacing a file in use is refused and leaves it as it was.
    std::shared_ptr<PlatformStorage> reader;
    ASSERT_EQ(StgOpenStorage(path, kRead, &reader), kS_OK);
    std::shared_ptr<PlatformStorage> replaced;
    EXPECT_EQ(StgCreateDocfile(path, kCreate, &replaced), kStgLockViolation);
}

TEST(CompoundShareModes, AnElementKeepsTheFileAfterTheRootGoes)
{
    testsupport::TempDir temp;
    const std::string path = MakeFile(temp);
    // Declared outside the block so that it outlives the root: the stream alone must keep the file
    // held.
    std::shared_ptr<PlatformStream> stream;
    {
        std::shared_ptr<PlatformStorage> root;
        ASSERT_EQ(StgOpenStorage(path, kWrite, &root), kS_OK);
        ASSERT_EQ(root->CreateStream("s", kChild, &stream), kS_OK);
    }
    EXPECT_EQ(OpenOnce(path, kRead), kStgLockViolation);
    stream.reset();
    EXPECT_EQ(OpenOnce(path, kRead), kS_OK);
}

TEST(CompoundShareModes, AWriterKeepsTheFileOverItsOwnCommits)
{
    testsupport::TempDir temp;
    const std::string path = MakeFile(temp);
    std::shared_ptr<PlatformStorage> writer;
    ASSERT_EQ(StgOpenStorage(path, kWrite, &writer), kS_OK);
    std::shared_ptr<PlatformStorage> child;
    ASSERT_EQ(writer->CreateStorage("Group", kChild, &child), kS_OK);
    // The commit puts a new file under the name; the writer holds that one too.
    ASSERT_EQ(writer->Commit(), kS_OK);
    EXPECT_EQ(OpenOnce(path, kRead), kStgLockViolation);
    // Both must go: a child storage keeps the file held just as the stream does in the test above.
    writer.reset();
    child.reset();
    std::shared_ptr<PlatformStorage> reader;
    ASSERT_EQ(StgOpenStorage(path, kRead, &reader), kS_OK);
    std::vector<std::string> names;
    ASSERT_EQ(reader->EnumElements(&names), kS_OK);
    // The group is found by a fresh open, so the commit did reach the file.
    EXPECT_EQ(names, std::vector<std::string>{"Group"});
}

TEST(CompoundShareModes, AnotherProcessMeetsTheSameModes)
{
    testsupport::TempDir temp;
    const std::string path = MakeFile(temp);
    // The answer of an open made in a child process, as its exit status: 0 for success,
    // 1 for a lock violation, 2 for anything else.
    auto openInChild = [&](std::uint32_t mode) {
        const pid_t child = fork();
        if (child == 0) {
            const HResult result = OpenOnce(path, mode);
            // _exit skips destructors and exit handlers, so the child does not delete the
            // temporary folder or run the rest of the test program.
            _exit(result == kS_OK ? 0 : result == kStgLockViolation ? 1 : 2);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        // -1 marks a child that was ended by a signal, which matches none of the expected answers.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    {
        std::shared_ptr<PlatformStorage> writer;
        ASSERT_EQ(StgOpenStorage(path, kWrite, &writer), kS_OK);
        EXPECT_EQ(openInChild(kRead), 1);
    }
    {
        std::shared_ptr<PlatformStorage> reader;
        ASSERT_EQ(StgOpenStorage(path, kRead, &reader), kS_OK);
        EXPECT_EQ(openInChild(kRead), 0);
        EXPECT_EQ(openInChild(kWrite), 1);
    }
    // With both holders gone, the mode refused a moment ago succeeds.
    EXPECT_EQ(openInChild(kWrite), 0);
}

TEST(FileLock, SharedAndExclusiveHoldersOfAPath)
{
    testsupport::TempDir temp;
    const std::string path = MakeFile(temp);
    FileLock a, b;
    EXPECT_EQ(a.Acquire(path, false), FileLockResult::Locked);
    EXPECT_EQ(b.Acquire(path, false), FileLockResult::Locked);
    FileLock c;
    EXPECT_EQ(c.Acquire(path, true), FileLockResult::InUse);
    // A refused Acquire leaves the object unheld, so it can be tried again below.
    EXPECT_FALSE(c.IsHeld());
    a.Release();
    // Assigning an empty lock gives up the one b held, the same in effect as Release. Only with
    // both shared holders gone can c lock exclusively.
    b = FileLock();
    EXPECT_EQ(c.Acquire(path, true), FileLockResult::Locked);
    // A path without a file answers Failed, kept apart from InUse.
    EXPECT_EQ(a.Acquire(temp.File("missing"), false), FileLockResult::Failed);
}

}  // namespace
