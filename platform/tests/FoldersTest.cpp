#include "platform/AsciiCase.h"
#include "platform/Folders.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(Folders, RuntimeFolderOpenToOthersIsRefused)
{
    testsupport::TempDir temp;
    const std::string open = temp.File("open");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", open);
    EXPECT_EQ(platform::RuntimeFolder(), "");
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
