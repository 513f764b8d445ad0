#include "platform/AsciiCase.h"
#include "platform/Folders.h"
#include "platform/WindowSocket.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(Folders, EnvironmentVariablesChooseTheFolders)
{
    testsupport::TempDir temp;
    testsupport::EnvOverride config("TIRVO_CONFIG_DIR", temp.File("cfg/deeper"));
    testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", temp.File("run"));
    EXPECT_EQ(platform::ConfigFolder(), temp.File("cfg/deeper"));
    EXPECT_EQ(platform::RuntimeFolder(), temp.File("run"));
    struct stat info {};
    ASSERT_EQ(stat(temp.File("run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Anyone can create a folder under /tmp first: a runtime folder that is not a folder
// of ours closed to others is refused, with a line that says what is wrong.
TEST(Folders, RuntimeFolderThatIsNotOursAndPrivateIsRefused)
{
    testsupport::TempDir temp;
    const std::string open = temp.File("open");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    const std::string link = temp.File("link");
    const std::string own = temp.File("own");
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(symlink(own.c_str(), link.c_str()), 0);
    const std::string file = temp.File("file");
    std::fclose(std::fopen(file.c_str(), "w"));
    struct Case {
        std::string folder;
        const char* problem;
    };
    std::vector<Case> cases = {
        {open, "is open to other users (mode 0755); it must be mode 0700"},
        {link, "is not a folder"},
        {file, "is not a folder"},
        {file + "/below", "cannot be created"},
    };
    // Only the superuser can give a folder to another user.
    const std::string foreign = temp.File("foreign");
    if (getuid() == 0 && mkdir(foreign.c_str(), 0700) == 0 && chown(foreign.c_str(), 65534, 65534) == 0)
        cases.push_back({foreign, "belongs to another user (uid 65534)"});
    for (const Case& c : cases) {
        testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", c.folder);
        EXPECT_EQ(platform::RuntimeFolder(), "") << c.folder;
        const std::string problem = platform::RuntimeFolderProblem();
        EXPECT_EQ(problem.rfind("the runtime folder \"" + c.folder + "\" ", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(platform::WindowClassSocketPath("TIRVO PCB"), "") << "nothing listens there";
    }
    testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", own);
    EXPECT_EQ(platform::RuntimeFolderProblem(), "");
    EXPECT_EQ(platform::RuntimeFolder(), own);
}

// The folder is made and checked at its first use, not at every socket path: a folder
// once taken is taken again as it is while the environment names it; a refused folder
// is looked at again, so one put right is taken at once.
TEST(Folders, RuntimeFolderIsCheckedOncePerFolder)
{
    testsupport::TempDir temp;
    const std::string first = temp.File("first");
    const std::string second = temp.File("second");
    {
        testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", first);
        ASSERT_EQ(platform::RuntimeFolder(), first);
        ASSERT_EQ(chmod(first.c_str(), 0755), 0);
        EXPECT_EQ(platform::RuntimeFolder(), first) << "checked already";
    }
    {
        testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", second);
        EXPECT_EQ(platform::RuntimeFolder(), second);
    }
    {
        // Named again after another: checked again, and refused now.
        testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", first);
        EXPECT_EQ(platform::RuntimeFolder(), "");
        ASSERT_EQ(chmod(first.c_str(), 0700), 0);
        EXPECT_EQ(platform::RuntimeFolder(), first);
    }
}

TEST(AsciiCase, FoldsAsciiLettersOnly)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case kCases[] = {
        {"Net1", "NET1", 0},        {"abc", "abd", -1},    {"ab", "abc", -1},
        {"\xc4", "\xe4", -1},        {"[", "a", -1},        {"", "", 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(platform::AsciiCompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

}  // namespace
