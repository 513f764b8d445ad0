#include "platform/Process.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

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

// Children of this process that have ended and were never reaped.
int DefunctChildren()
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    while (const dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        count += state == 'Z' && parent == getpid() ? 1 : 0;
    }
    closedir(proc);
    return count;
}

// Several programs started at once, ending with errors: the event loop reaps each of them
// and tells each caller its exit status, with nothing left defunct.
TEST(Process, EveryStartedProgramIsReapedAndItsEndIsTold)
{
    testsupport::EnsureQtApplication();
    std::vector<int> told;
    for (int status : {0, 3, 4, 5, 6})
        ASSERT_EQ(platform::StartProgram({"sh", "-c", "exit " + std::to_string(status)},
                                         [&told](int ended) { told.push_back(ended); }),
                  platform::kStartOk);
    ASSERT_EQ(platform::StartProgram({"sh", "-c", "kill -TERM $$"}, [&told](int ended) { told.push_back(ended); }),
              platform::kStartOk);
    // Without a caller to tell, the program is still reaped.
    ASSERT_EQ(platform::StartProgram({"true"}), platform::kStartOk);
    for (int i = 0; i < 3000 && platform::RunningPrograms() > 0; ++i) {  // up to 30 s on a loaded machine
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(platform::RunningPrograms(), 0u);
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<int> {0, 3, 4, 5, 6, 128 + 15}));
    EXPECT_EQ(DefunctChildren(), 0);
}

// A caller told of an end may hold a modal loop open, as a message box does: programs that
// end meanwhile are reaped and told inside it, not left defunct until it closes.
TEST(Process, ProgramsEndingWhileACallerHoldsAModalLoopAreReapedInIt)
{
    testsupport::EnsureQtApplication();
    testsupport::TempDir temp;
    const std::string shown = temp.File("shown");
    std::vector<int> told;
    bool reapedInside = false;
    // The second program ends only once the first one's caller holds its loop.
    ASSERT_EQ(platform::StartProgram({"sh", "-c", "while [ ! -e '" + shown + "' ]; do sleep 0.02; done; exit 5"},
                                     [&told](int ended) { told.push_back(ended); }),
              platform::kStartOk);
    ASSERT_EQ(platform::StartProgram({"sh", "-c", "exit 4"},
                                     [&](int ended) {
                                         told.push_back(ended);
                                         std::ofstream(shown) << "box";
                                         QEventLoop modal;
                                         QTimer poll;
                                         int polls = 0;
                                         QObject::connect(&poll, &QTimer::timeout, [&] {
                                             // Up to 30 s on a loaded machine.
                                             if (platform::RunningPrograms() == 0 || ++polls > 3000)
                                                 modal.quit();
                                         });
                                         poll.start(10);
                                         modal.exec();
                                         reapedInside = platform::RunningPrograms() == 0;
                                     }),
              platform::kStartOk);
    for (int i = 0; i < 3000 && (platform::RunningPrograms() > 0 || told.size() < 2); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(reapedInside);
    EXPECT_EQ(told, (std::vector<int>{4, 5}));
    EXPECT_EQ(DefunctChildren(), 0);
}

}  // namespace
