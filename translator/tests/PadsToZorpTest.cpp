/*
 * Runs the converter from outside, through its file and command-line entry points, on real files
 * in temporary directories. The tests compare the exit status, the text on standard error and the
 * files left behind. Good designs must give a design file and a report beside the input, while
 * refused input must give a message. Standard error is captured around each run and compared in
 * full or by its beginning, so the wording of the messages is part of what is fixed here.
 */
#include "translator/PadsToZorp.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The smallest input that converts with an error: a header in mils and one part whose type RES is
// defined nowhere.
const char kSmallDesign[] = "!PADS-POWERPCB-V9.5-MILS!\r\n*PART*\r\nR1 RES 0 0 0 U N 0\r\n*END*\r\n";

}  // namespace

TEST(PadsToZorp, OutputNames)
{
    struct Case {
        const char* Input;
        const char* Pcb;
    };
    // Only a dot after the last separator starts an extension, and slash, backslash and colon all
    // separate. So rev.2/cpu keeps its directory and gains .pcb, while a.b.c loses just .c.
    const Case cases[] = {
        {"C:\\boards\\cpu.asc", "C:\\boards\\cpu.pcb"},
        {"C:\\rev.2\\cpu", "C:\\rev.2\\cpu.pcb"},
        {"/boards/cpu.asc", "/boards/cpu.pcb"},
        {"rev.2/cpu", "rev.2/cpu.pcb"},
        {"cpu", "cpu.pcb"},
        {".asc", ".pcb"},
        {"a.b.c", "a.b.pcb"},
        {"cpu.", "cpu.pcb"},
        {"d:cpu.asc", "d:cpu.pcb"},
        {"x.y:cpu", "x.y:cpu.pcb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadsOutputName(c.Input, ".pcb"), c.Pcb) << c.Input;
    EXPECT_EQ(PadsOutputName("/boards/cpu.asc", ".log"), "/boards/cpu.log");
}

TEST(PadsToZorp, AReadableDesignWritesTheReport)
{
    testsupport::TempDir dir;
    const std::string input = dir.File("cpu.asc");
    ASSERT_TRUE(testsupport::WriteFileBytes(input, kSmallDesign));
    // The second pass finds the files of the first already there and must replace them with the
    // same result.
    for (int run = 0; run < 2; ++run) {
        testing::internal::CaptureStderr();
        // The part names an unknown part type: it is left out, an error that the exit
        // status and the summary tell.
        EXPECT_EQ(TranslatePadsFile(input), PadsExit::Incomplete);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "1 error, 2 warnings, see " + dir.File("cpu.log") + "\n");
        const std::string log = testsupport::ReadFileBytes(dir.File("cpu.log"));
        // rfind with position 0 can match only at the start, so this tests that the report begins
        // with these lines. The file named in it is the output, not the input.
        EXPECT_EQ(log.rfind("PADS PowerPCB To Zorp 2001 Translator Report\r\nPCB ASCII File : " + dir.File("cpu.pcb") +
                                "\r\n",
                            0),
                  0u);
        EXPECT_NE(log.find("\r\nLoad Errors : 0\r\n"), std::string::npos);
        EXPECT_NE(log.find("\r\nImport Errors : 1\r\nPart R1 of unknown part type RES discarded.\r\n"),
                  std::string::npos);
    }
    // The input must be left untouched by both runs.
    EXPECT_EQ(testsupport::ReadFileBytes(input), kSmallDesign);

    // A design without errors exits 0, with the summary still on standard error.
    ASSERT_TRUE(testsupport::WriteFileBytes(input, "!PADS-POWERPCB-V9.5-MILS!\r\n*END*\r\n"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(TranslatePadsFile(input), PadsExit::Written);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "0 errors, 1 warning, see " + dir.File("cpu.log") + "\n");
}

TEST(PadsToZorp, CommandLineHelpAndNoArgumentShowTheUsage)
{
    const char* const noArgument[] = {"PadsToZorp"};
    const char* const help[] = {"PadsToZorp", "--help"};
    // Help wins over whatever follows it: the third argument is not converted.
    const char* const shortHelp[] = {"PadsToZorp", "-h", "ignored.asc"};
    // The arrays have different lengths, but std::pair stores them as pointers, so the three pairs
    // share one type and can stand in one list.
    for (const auto& [argc, argv] : {std::pair{1, noArgument}, std::pair{2, help}, std::pair{3, shortHelp}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(PadsToZorpMain(argc, argv), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Usage: PadsToZorp BOARD.asc\n", 0), 0u) << argc;
    }
}

TEST(PadsToZorp, PathsTooLongAreRefusedNotCut)
{
    testsupport::TempDir dir;
    // A file name longer than the platform allows, and a path longer than a path may be.
    const std::string longName = dir.File(std::string(300, 'a') + ".asc");
    std::string longPath = dir.Path();
    // Each added part is 200 characters long, which is allowed for a name, so only the total
    // length can be the reason for the refusal.
    while (longPath.size() < 5000)
        longPath += "/" + std::string(200, 'b');
    for (const std::string& input : {longName, longPath + "/cpu.asc"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(TranslatePadsFile(input), PadsExit::Failed);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot convert: the path is too long for this system: " + input + "\n");
    }
    // Nothing was written under a cut name either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Four inputs that cannot be converted: a missing file, a text without the header, a directory,
// and a file that is its own output.
TEST(PadsToZorp, FailuresEndWithAMessageAndNoFiles)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("text.asc"), "just some text\n"));
    // A valid design, but its report would also be called board.log. The run must stop before
    // writing, and the last check shows that the input survived.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("board.log"), kSmallDesign));
    struct Case {
        std::string Input;
        std::string Message;
    };
    const Case cases[] = {
        {dir.File("absent.asc"), "Cannot read " + dir.File("absent.asc") + ": No such file or directory\n"},
        {dir.File("text.asc"), "Error Parsing Pads File! " + dir.File("text.asc") +
                                   ": not a PADS ASCII file (the first line holds no PADS header)\n"},
        {dir.Path(), "Cannot read " + dir.Path() + ": Is a directory\n"},
        {dir.File("board.log"), "Cannot convert: the output would replace the input file: " +
                                    dir.File("board.log") + "\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(TranslatePadsFile(c.Input), 1) << c.Input;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Message);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("absent.log")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("text.log")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("text.pcb")));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("board.log")), kSmallDesign);
}

// A design file or report that cannot be written ends the run with the system's reason.
TEST(PadsToZorp, AnUnwritableOutputFailsTheRunWithItsReason)
{
    for (const char* blocked : {"cpu.pcb", "cpu.log"}) {
        // A new directory for each pass, so the blocked name of the first does not disturb the
        // second.
        testsupport::TempDir dir;
        const std::string input = dir.File("cpu.asc");
        ASSERT_TRUE(testsupport::WriteFileBytes(input, kSmallDesign));
        std::filesystem::create_directory(dir.File(blocked));  // the output cannot be created
        testing::internal::CaptureStderr();
        EXPECT_EQ(TranslatePadsFile(input), 1);
        const std::string expected = std::string(blocked) == "cpu.pcb"
                                         ? "Error writing the design file " + dir.File("cpu.pcb") + ": Is a directory\n"
                                         : "Error writing the translation report " + dir.File("cpu.log") +
                                               ": Is a directory\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    }
}

TEST(PadsToZorp, MoreThanOneDesignIsRefusedWithTheUsage)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("a.asc"), kSmallDesign));
    // argv holds a pointer into this string, so it has to live until the call is over.
    const std::string a = dir.File("a.asc");
    const char* const argv[] = {"PadsToZorp", a.c_str(), "b.asc"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(PadsToZorpMain(3, argv), PadsExit::Failed);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text.rfind("PadsToZorp converts one design at a time; 2 files were given.\nUsage: PadsToZorp BOARD.asc\n", 0),
              0u)
        << text;
    // The refusal comes before any work: not even the first design is converted.
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.pcb")));
}
