// The command-line run on the bundled sample design: both outputs written beside the
// input, re-runs replace them, the input is never overwritten and failed writes show.
#include "translator/PadsToZorp.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "platform/ReplacementFile.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

// Runs TranslatePadsFile on copies of the sample in temporary folders and judges it by the
// returned status and by what lies in the folder afterwards. The input name fixes the output
// names: sample.asc gives sample.pcb for the design and sample.log for the report. Most tests
// first put something in an output's place, such as old text, a folder or a symbolic link, and
// look at it again after the run. The tests share nothing but the path below, and the sample
// itself is only read.
const std::string kSample = std::string(SUITE_SOURCE_DIR) + "/translator/samples/sample.asc";

}  // namespace

TEST(PadsToZorpRun, SampleDesignTranslatesBesideTheInput)
{
    testsupport::TempDir temp;
    const std::string input = temp.File("sample.asc");
    ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(kSample)));
    // The old text has to be gone after the run; the check of the first line below would fail on
    // it.
    ASSERT_TRUE(testsupport::WriteFileBytes(temp.File("sample.pcb"), "stale"));

    ASSERT_EQ(TranslatePadsFile(input), 0);
    const std::string design = testsupport::ReadFileBytes(temp.File("sample.pcb"));
    // rfind from position 0 can match at the very start alone, so this is a prefix test: the
    // design opens with the path it was written to and a CRLF line end.
    EXPECT_EQ(design.rfind("TIRVO_ASCII \"" + temp.File("sample.pcb") + "\"\r\n", 0), 0u);
    EXPECT_TRUE(testsupport::ValidateZorpDesign(design).empty());
    // A plain text search, so spacing and number format count: "8.000mil" is found where "8mil"
    // would not be.
    for (const char* form : {"(COMPINST \"R1\"", "(NET \"LED_A\"", "(viaStyleDef \"STDVIA\"",
                             "(via (viaStyleRef \"STDVIA\")", "(layerDef \"Top Silk\"",
                             "(attr \"LineToLineClearance\" \"8.000mil\""})
        EXPECT_NE(design.find(form), std::string::npos) << form;
    const std::string log = testsupport::ReadFileBytes(temp.File("sample.log"));
    EXPECT_NE(log.find("Load Errors : 0\r\n"), std::string::npos);
    EXPECT_NE(log.find("Import Errors : 0\r\n"), std::string::npos);

    // A second run replaces both files.
    ASSERT_TRUE(testsupport::WriteFileBytes(temp.File("sample.log"), "stale"));
    ASSERT_EQ(TranslatePadsFile(input), 0);
    EXPECT_NE(testsupport::ReadFileBytes(temp.File("sample.log")).find("Import Errors : 0"), std::string::npos);
}

TEST(PadsToZorpRun, InputNamedLikeAnOutputIsNeverOverwritten)
{
    testsupport::TempDir temp;
    const std::string bytes = testsupport::ReadFileBytes(kSample);
    // With board.pcb the design's name is the input itself, with board.log the report's name is.
    for (const char* name : {"board.pcb", "board.log"}) {
        const std::string input = temp.File(name);
        ASSERT_TRUE(testsupport::WriteFileBytes(input, bytes));
        EXPECT_NE(TranslatePadsFile(input), 0) << name;
        EXPECT_EQ(testsupport::ReadFileBytes(input), bytes) << name;
    }
}

TEST(PadsToZorpRun, DesignFileThatCannotBeCreatedFailsTheRun)
{
    testsupport::TempDir temp;
    const std::string input = temp.File("sample.asc");
    ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(kSample)));
    // A folder in the design file's place cannot be opened for writing, not even by the superuser.
    ASSERT_TRUE(std::filesystem::create_directory(temp.File("sample.pcb")));
    EXPECT_NE(TranslatePadsFile(input), 0);
    // The report is still written when the design fails, and it carries the reason.
    EXPECT_NE(testsupport::ReadFileBytes(temp.File("sample.log")).find("Could not create the design file"),
              std::string::npos);
}

TEST(PadsToZorpRun, AnOutputThatCannotBeWrittenLeavesTheEarlierFileWhole)
{
    struct Case {
        const char* what;
        const char* output;
        // In the rows below the fault gives the file's name, an error number or 0, and for a full
        // disk a count, 5000 or 100, in place of -1.
        platform::WriteFault fault;
        const char* logSays;  // null: the log is the one that fails
    };
    const Case cases[] = {
        {"design file, read-only folder", "sample.pcb", {"sample.pcb", EACCES, -1},
         "Could not create the design file %s: Permission denied."},
        {"design file, disk full", "sample.pcb", {"sample.pcb", 0, 5000},
         "Could not write the design file %s in full: No space left on device."},
        {"report, read-only folder", "sample.log", {"sample.log", EACCES, -1}, nullptr},
        {"report, disk full", "sample.log", {"sample.log", 0, 100}, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh folder for each row, so that files of an earlier row do not enter the count at
        // the end.
        testsupport::TempDir temp;
        const std::string input = temp.File("sample.asc");
        ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(kSample)));
        const std::string earlier = "an earlier good file";
        ASSERT_TRUE(testsupport::WriteFileBytes(temp.File(c.output), earlier));
        {
            // The inner braces end the fault before the results are read back.
            const platform::ScopedWriteFault fault(c.fault);
            EXPECT_EQ(TranslatePadsFile(input), PadsExit::Failed) << c.what;
        }
        EXPECT_EQ(testsupport::ReadFileBytes(temp.File(c.output)), earlier) << c.what;
        if (c.logSays) {
            std::string expected = c.logSays;
            // Both rows that expect a message are about the design file, so its path always fills
            // the "%s".
            expected.replace(expected.find("%s"), 2, temp.File("sample.pcb"));
            EXPECT_NE(testsupport::ReadFileBytes(temp.File("sample.log")).find(expected), std::string::npos) << c.what;
        }
        // The input and the two outputs make three; a partly written temporary file left behind
        // would make a fourth.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 3) << c.what;
    }
}

TEST(PadsToZorpRun, LinksPlantedAtTheOutputsAreReplacedNotFollowed)
{
    testsupport::TempDir temp;
    const std::string input = temp.File("sample.asc");
    ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(kSample)));
    // Each target holds its own name as content, so a write that went through a link would show in
    // it.
    for (const char* name : {"victim-a", "victim-b"})
        ASSERT_TRUE(testsupport::WriteFileBytes(temp.File(name), name));
    std::filesystem::create_symlink(temp.File("victim-a"), temp.File("sample.pcb"));
    std::filesystem::create_symlink(temp.File("victim-b"), temp.File("sample.log"));
    ASSERT_EQ(TranslatePadsFile(input), PadsExit::Written);
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("victim-a")), "victim-a");
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("victim-b")), "victim-b");
    for (const char* name : {"sample.pcb", "sample.log"})
        EXPECT_FALSE(std::filesystem::is_symlink(temp.File(name))) << name;
    EXPECT_TRUE(testsupport::ValidateZorpDesign(testsupport::ReadFileBytes(temp.File("sample.pcb"))).empty());
}

TEST(PadsToZorpRun, MissingInputWritesNothing)
{
    testsupport::TempDir temp;
    EXPECT_NE(TranslatePadsFile(temp.File("absent.asc")), 0);
    // Creating an output before the input is known to be readable would leave one of these files
    // behind.
    EXPECT_FALSE(std::filesystem::exists(temp.File("absent.pcb")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("absent.log")));
}
