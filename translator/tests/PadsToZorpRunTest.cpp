// The command-line run on the bundled sample design: both outputs written beside the
// input, re-runs replace them, the input is never overwritten and failed writes show.
#include "translator/PadsToZorp.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kSample = std::string(SUITE_SOURCE_DIR) + "/translator/samples/sample.asc";

}  // namespace

TEST(PadsToZorpRun, SampleDesignTranslatesBesideTheInput)
{
    testsupport::TempDir temp;
    const std::string input = temp.File("sample.asc");
    ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(kSample)));
    ASSERT_TRUE(testsupport::WriteFileBytes(temp.File("sample.pcb"), "stale"));

    ASSERT_EQ(TranslatePadsFile(input), 0);
    const std::string design = testsupport::ReadFileBytes(temp.File("sample.pcb"));
    EXPECT_EQ(design.rfind("TIRVO_ASCII \"" + temp.File("sample.pcb") + "\"\r\n", 0), 0u);
    EXPECT_TRUE(testsupport::ValidateZorpDesign(design).empty());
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
    EXPECT_NE(testsupport::ReadFileBytes(temp.File("sample.log")).find("Could not create the design file"),
              std::string::npos);
}

TEST(PadsToZorpRun, MissingInputWritesNothing)
{
    testsupport::TempDir temp;
    EXPECT_NE(TranslatePadsFile(temp.File("absent.asc")), 0);
    EXPECT_FALSE(std::filesystem::exists(temp.File("absent.pcb")));
    EXPECT_FALSE(std::filesystem::exists(temp.File("absent.log")));
}
