// Loads the public PADS files of the shared test data and compares what the model holds
// with counts taken from the file text on its own.
#include "translator/PadsFile.h"
#include "translator/tests/SharedPadsFolder.h"
#include "translator/ZorpPadsReader.h"
#include "platform/AsciiCase.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Ends the test program when a loop of the test does not end within `seconds`; put away
// when the test ends, however it ends.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

// Counts of parts, decals and signals read straight from the text: a part line carries
// its glue and mirror letters, a decal line its unit letter and five or more counts,
// and every signal block starts with "*SIGNAL*".
struct TextCounts {
    int Parts = 0;
    int Decals = 0;
    std::set<std::string> Signals;
};

TextCounts CountByText(const std::string& bytes)
{
    TextCounts counts;
    std::string section;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> t = Tokens(line);
        if (t.empty())
            continue;
        if (t[0].size() > 2 && t[0].front() == '*' && t[0].back() == '*' && t[0] != "*REMARK*" && t[0] != "*SIGNAL*") {
            section = t[0];
            continue;
        }
        if (section == "*PART*" && t.size() >= 7 && (t[5] == "U" || t[5] == "G") && (t[6] == "N" || t[6] == "M"))
            ++counts.Parts;
        if (section == "*PARTDECAL*" && t.size() >= 7 && (t[1] == "I" || t[1] == "M"))
            ++counts.Decals;
        if (section == "*ROUTE*" && t[0] == "*SIGNAL*" && t.size() >= 2)
            counts.Signals.insert(platform::AsciiLower(t[1]));
    }
    return counts;
}

struct RealFile {
    const char* Name;
    uint8_t FormatId;
};

const RealFile kRealFiles[] = {
    {"ClaySight_MK1.asc", 19},      {"ClaySight_MK2.asc", 19},   {"Dexter_MotorCtrl.asc", 19},
    {"LCORE_2.asc", 18},            {"controlCARDDockingStation.asc", 19}, {"issue23254.asc", 19},
    {"issue23297.asc", 19},         {"issue23352.asc", 19},      {"issue23856.asc", 19},
    {"padstack-v2022.asc", 19},     {"partsandattr.asc", 17},    {"test_import.asc", 19},
};

}  // namespace

TEST(PadsRealFiles, EveryFileLoadsWithTheCountsOfItsText)
{
    const std::string dir = testsupport::SharedPadsFolder();
    if (dir.empty())
        GTEST_SKIP() << "shared PADS test data absent";
    // A load that does not end meets the watchdog, minutes beyond the seconds the files
    // take however loaded the machine is; their speed is the translator benchmark's.
    const Watchdog watchdog(240);
    for (const RealFile& file : kRealFiles) {
        const std::string path = dir + "/" + file.Name;
        const std::string bytes = testsupport::ReadFileBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        TZorpPadsFileStructure design;
        TZorpPADSReader reader;
        ASSERT_TRUE(reader.Load(design, path)) << file.Name;

        const TextCounts expected = CountByText(bytes);
        const TPADSPCBBoard& board = design.Board;
        EXPECT_EQ(design.FormatId, file.FormatId) << file.Name;
        EXPECT_EQ(board.Parts.Count(), expected.Parts) << file.Name;
        EXPECT_EQ(board.Decals.Count(), expected.Decals) << file.Name;
        EXPECT_EQ(board.Signals.Count(), static_cast<int>(expected.Signals.size())) << file.Name;
        EXPECT_EQ(board.PartTypes.Count() > 0, expected.Parts > 0) << file.Name;
    }
}

// The small synthetic files are not all valid PADS: they must load without a hang or a
// crash, whatever they hold.
TEST(PadsRealFiles, SyntheticFilesLoadWithoutHanging)
{
    const std::string dir = testsupport::SharedPadsFolder();
    if (dir.empty())
        GTEST_SKIP() << "shared PADS test data absent";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".asc")
            continue;
        TZorpPadsFileStructure design;
        TZorpPADSReader reader;
        EXPECT_TRUE(reader.Load(design, entry.path().string())) << entry.path();
    }
}
