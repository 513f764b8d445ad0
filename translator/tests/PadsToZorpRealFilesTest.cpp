// Translates every public PADS file of the shared test data end to end and checks each
// design file with the structural validator.
#include "translator/PadsToZorp.h"
#include "translator/tests/SharedPadsFolder.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

TEST(PadsToZorpRealFiles, EveryFileTranslatesToASoundDesignFile)
{
    const std::string folder = testsupport::SharedPadsFolder();
    if (folder.empty() || !std::filesystem::is_directory(folder))
        GTEST_SKIP() << "shared PADS test data not present";
    testsupport::TempDir temp;
    // Files of later releases and other tools whose only oddities carry nothing: rules
    // sections without their empty net-class and group blocks, an empty "*NET*" section.
    const std::set<std::string> kWithoutErrors = {"ClaySight_MK1.asc", "ClaySight_MK2.asc", "issue23391.asc"};
    int translated = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".asc")
            continue;
        const std::string name = entry.path().filename().string();
        const std::string input = temp.File(name);
        ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(entry.path().string())));
        testing::internal::CaptureStderr();
        const int status = TranslatePadsFile(input);
        const std::string summary = testing::internal::GetCapturedStderr();
        // Written, perhaps with errors in the report; the summary names the report.
        ASSERT_TRUE(status == PadsExit::Written || status == PadsExit::Incomplete) << name << ": " << summary;
        EXPECT_EQ(status == PadsExit::Incomplete, summary.rfind("0 errors", 0) != 0) << name << ": " << summary;
        if (kWithoutErrors.count(name)) {
            EXPECT_EQ(status, PadsExit::Written) << name << ": " << summary;
        }
        const std::string design = testsupport::ReadFileBytes(PadsOutputName(input, ".pcb"));
        ASSERT_FALSE(design.empty()) << name;
        EXPECT_FALSE(testsupport::ReadFileBytes(PadsOutputName(input, ".log")).empty()) << name;
        const std::vector<std::string> problems = testsupport::ValidateZorpDesign(design);
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.size() << " problem(s), the first: "
                                      << (problems.empty() ? "" : problems.front());
        ++translated;
    }
    EXPECT_GT(translated, 0);
}
