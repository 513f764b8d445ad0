#include "platform/Process.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Process, SplitsCommandLinesWithQuotes)
{
    EXPECT_EQ(platform::SplitCommandLine("  viewer -x  \"a b\"c \"\""),
              (std::vector<std::string>{"viewer", "-x", "a bc", ""}));
}

TEST(Process, MissingProgramIsNotFound)
{
    EXPECT_EQ(platform::StartProgram({"no-such-program-tirvo"}), platform::kStartFileNotFound);
    EXPECT_EQ(platform::StartProgram({"/no/such/dir/program"}), platform::kStartFileNotFound);
    EXPECT_EQ(platform::StartProgram({}), platform::kStartFileNotFound);
}

TEST(Process, ArgumentsReachTheProgramUnchanged)
{
    testsupport::TempDir temp;
    const std::string out = temp.File("out");
    const std::string tricky = "it's a \"name\" ; touch " + temp.File("injected");
    const char* script = "import sys; open(sys.argv[1] + '.tmp', 'w').write('|'.join(sys.argv[2:])); "
                         "import os; os.rename(sys.argv[1] + '.tmp', sys.argv[1])";
    ASSERT_EQ(platform::StartProgram({"python3", "-c", script, out, tricky, "two words"}), platform::kStartOk);
    std::string written;
    for (int i = 0; i < 1500 && written.empty(); ++i) {  // up to 30 s on a loaded machine
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        written = testsupport::ReadFileBytes(out);
    }
    EXPECT_EQ(written, tricky + "|two words");
    EXPECT_TRUE(testsupport::ReadFileBytes(temp.File("injected")).empty());
}

}  // namespace
