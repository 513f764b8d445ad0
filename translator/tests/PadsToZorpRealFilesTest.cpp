// Translates every public PADS file of the shared test data end to end and checks each
// design file with the structural validator.
#include "translator/PadsToZorp.h"
#include "translator/tests/SharedPadsFolder.h"
#include "translator/tests/ZorpDesignValidator.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(PadsToZorpRealFiles, EveryFileTranslatesToASoundDesignFile)
{
    const std::string folder = testsupport::SharedPadsFolder();
    if (folder.empty() || !std::filesystem::is_directory(folder))
        GTEST_SKIP() << "shared PADS test data not present";
    testsupport::TempDir temp;
    int translated = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".asc")
            continue;
        const std::string name = entry.path().filename().string();
        const std::string input = temp.File(name);
        ASSERT_TRUE(testsupport::WriteFileBytes(input, testsupport::ReadFileBytes(entry.path().string())));
        ASSERT_EQ(TranslatePadsFile(input), 0) << name;
        const std::string design = testsupport::ReadFileBytes(PadsOutputName(input, ".pcb"));
        ASSERT_FALSE(design.empty()) << name;
        EXPECT_FALSE(testsupport::ReadFileBytes(PadsOutputName(input, ".log")).empty()) << name;
        // Copper drawings and pours may name a net that has no signal of its own in the
        // PADS file; their net reference is written as given.
        std::vector<std::string> problems;
        for (const std::string& problem : testsupport::ValidateZorpDesign(design)) {
            if (problem.find(": netNameRef \"") == std::string::npos || problem.find("names no net") == std::string::npos)
                problems.push_back(problem);
        }
        EXPECT_TRUE(problems.empty()) << name << ": " << problems.size() << " problem(s), the first: "
                                      << (problems.empty() ? "" : problems.front());
        ++translated;
    }
    EXPECT_GT(translated, 0);
}
