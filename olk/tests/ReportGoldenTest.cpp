/*
 * Builds small nets by hand, runs the olk report writers on them and compares the text byte for
 * byte with golden files. Each report test goes the same way: fill the nets, run the analysis step
 * where the report needs one, write into a string and compare. Some then write again with
 * violations only and look for single rows. The last test drives the file stream through open,
 * write, commit and discard in one folder, where each step starts from the files the step before
 * left.
 */
#include "olk/Analyses.h"
#include "olk/ReportStream.h"
#include "olk/tests/ParallelismReference.h"
#include "platform/ReplacementFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

using namespace olk;

// Coordinates and widths are given as multiples of this, and the 2540.0 passed to the reports is
// the same scale.
constexpr std::int32_t kMil = 2540;

// Binary mode keeps the CR LF pairs as they are on disk. A file that can't be opened reads as an
// empty string, so a missing golden file shows up as a mismatch and not as an error of its own.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const char* name) { return ReadBytes(std::string(SUITE_TEST_DATA_DIR) + "/" + name); }

// Keeps the report in memory with CR LF after every line, so that it can be compared with a golden
// file as it stands.
class StringReport : public ReportStream {
public:
    void WriteLine(const std::string& line) override { bytes += line + "\r\n"; }
    std::string bytes;
};

std::unique_ptr<AnalysisNet> Net(std::int32_t id, const char* name, double copper)
{
    return std::make_unique<AnalysisNet>(id, name, copper);
}

// The nets fall on either side of the limits 25 and 1000: CLK at 100 lies between them, DATA at 10
// plus a connection of a few mils stays under 25, and the third, at 1200.5, is over 1000. That one
// also has a 24-character name, to hold the layout for long names.
TEST(ReportGoldenTest, ConnectionLengths)
{
    AnalysisNets nets;
    nets.push_back(Net(1, "CLK", 100.0));
    nets.push_back(Net(2, "DATA", 10.0));
    nets.back()->connectionSegments.push_back(std::make_unique<TraceSegment>(0, 0, 3 * kMil, 2 * kMil, 1, "DATA", 0));
    nets.push_back(Net(3, "A_VERY_LONG_NET_NAME_123", 1200.5));
    ComputeNetLengths(nets, kMil);
    ConnectionLengthsReport report {"CPU.PCB", 2540.0, 25.0, 1000.0, "25.0mils", "1000.0mils", false};
    StringReport out;
    olktest::SilentUi ui;
    WriteConnectionLengthsReport(out, report, nets, ui);
    EXPECT_EQ(out.bytes, Golden("connection_lengths.txt"));

    // Violations only: the OK net is left out.
    report.violationsOnly = true;
    StringReport violations;
    WriteConnectionLengthsReport(violations, report, nets, ui);
    // The space after the name makes the search match a name followed by padding.
    EXPECT_EQ(violations.bytes.find("CLK "), std::string::npos);
    EXPECT_NE(violations.bytes.find("DATA "), std::string::npos);
}

TEST(ReportGoldenTest, Impedance)
{
    // The order of the lines is the order of the layers, not their numbers: layer 2 is last and
    // layer 5 lies between the two G/P layers. The fields line up by column, so keep the spacing
    // when editing.
    const std::vector<std::string> stack {"Top       1    10.0mils", "GND       4 G/P10.0mils",
                                          "Inner     5    10.0mils", "PWR       6 G/P10.0mils",
                                          "Bottom    2    0.0mils"};
    AnalysisNets nets;
    nets.push_back(Net(1, "CLK", 0.0));
    auto& segments = nets.back()->traceSegments;
    segments.push_back(std::make_unique<TraceSegment>(0, 0, 1000 * kMil, 0, 1, "CLK", 8 * kMil));
    // Drawn downwards into negative coordinates, and 1270 is half a mil, so the length is 500.5
    // mils and not a whole number.
    segments.push_back(std::make_unique<TraceSegment>(1000 * kMil, 0, 1000 * kMil, -500 * kMil - 1270, 5, "CLK", 8 * kMil));
    // Layer 4 is marked G/P in the stack-up, and layer 150 of the next segment is in neither the
    // stack-up nor the names. The net GND after them has no segments at all.
    segments.push_back(std::make_unique<TraceSegment>(0, 0, 10 * kMil, 0, 4, "CLK", 8 * kMil));
    segments.push_back(std::make_unique<TraceSegment>(0, 0, 10 * kMil, 0, 150, "CLK", 8 * kMil));
    nets.push_back(Net(2, "GND", 0.0));
    const LayerNames names {{1, "Top"}, {2, "Bottom"}, {4, "GND"}, {5, "Inner"}, {6, "PWR"}};

    StringReport out;
    olktest::SilentUi ui;
    // The test writes these two heading lines itself, and the golden file holds them ahead of the
    // writer's own text.
    out.WriteLine("Net attribute type:  CLOCK");
    out.WriteLine("Net attribute value: fast");
    WriteImpedanceReport(out, {"CPU.PCB", {2540.0, 1.5, 4.7}}, nets, BuildStackupLayers(stack, true), LayerIndex(stack),
                         names, ui);
    EXPECT_EQ(out.bytes, Golden("impedance.txt"));
}

// The limit of 25 acts as a percentage of the reference net: against B, A is 300 off, about 23
// percent of 1300 and so OK, while C at 0 is 100 percent off.
TEST(ReportGoldenTest, MatchedLengths)
{
    AnalysisNets nets;
    nets.push_back(Net(1, "A", 1000.0));
    nets.push_back(Net(2, "B", 1300.0));
    nets.push_back(Net(3, "C", 0.0));
    ComputeNetLengths(nets, kMil);
    MatchedLengthsReport report {"CPU.PCB", 2540.0, 25.0, "25.0", false};
    StringReport out;
    olktest::SilentUi ui;
    WriteMatchedLengthsReport(out, report, nets, ui);
    EXPECT_EQ(out.bytes, Golden("matched_lengths.txt"));

    // Violations only: B's block keeps its reference line and rule but not A's OK row.
    report.violationsOnly = true;
    StringReport violations;
    WriteMatchedLengthsReport(violations, report, nets, ui);
    // One unbroken string from B's reference line to C's row, so a row for A between them would
    // make the search fail.
    EXPECT_NE(violations.bytes.find("B                    1300\r\n" + std::string(51, '-') +
                                    "\r\nC                     0 "),
              std::string::npos);
}

// A and B run 8 mils apart and overlap from 500 to 1000, so 500 mils, which meets the search
// distance of 10 and the minimum of 400. C is 500 mils from A and stays out.
TEST(ReportGoldenTest, Parallelism)
{
    AnalysisNets nets;
    nets.push_back(Net(1, "A", 0.0));
    nets.back()->traceSegments.push_back(std::make_unique<TraceSegment>(0, 0, 1000 * kMil, 0, 1, "A", kMil));
    nets.push_back(Net(2, "B", 0.0));
    nets.back()->traceSegments.push_back(
        std::make_unique<TraceSegment>(500 * kMil, 8 * kMil, 1500 * kMil, 8 * kMil, 1, "B", kMil));
    nets.push_back(Net(3, "C", 0.0));
    nets.back()->traceSegments.push_back(
        std::make_unique<TraceSegment>(0, 500 * kMil, 1000 * kMil, 500 * kMil, 1, "C", kMil));
    ParallelismParameters parameters;
    parameters.searchDistance = 10.0;
    parameters.minimumViolation = 400.0;
    ParallelPairs pairs;
    AnalysisNets none;
    olktest::SilentUi ui;
    // With several nets kept they are compared among themselves, so the list of all nets can be
    // empty. This has to run before the report is written: the writer is given the nets but not
    // the pairs.
    ComparePairs(nets, none, parameters, LayerIndex(), pairs, ui);
    StringReport out;
    WriteParallelismReport(out, {"CPU.PCB", 2540.0}, nets, {{1, "Top"}}, ui);
    EXPECT_EQ(out.bytes, Golden("parallelism.txt"));
}

// The files of the folder other than the report: where the lines go until the commit.
std::vector<std::string> Beside(const testsupport::TempDir& dir, const std::string& report)
{
    // Full paths, so that the caller can read the files. The folder is listed in no fixed order.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename() != report)
            others.push_back(entry.path().string());
    return others;
}

TEST(ReportGoldenTest, FileStreamEndsEveryLineWithCrLfAndReplacesOnlyWhenCommitted)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("r.txt");
    // The temporary stream closes at the end of the statement, so the earlier report is on disk
    // before the stream opens.
    std::ofstream(path, std::ios::binary) << "earlier";
    FileReportStream stream;
    ASSERT_TRUE(stream.Open(path));
    stream.WriteLine("one");
    stream.WriteLine("");
    // Flushed line by line beside the report, which stays as it was until the commit.
    const std::vector<std::string> beside = Beside(dir, "r.txt");
    // Stops the test here if the count is wrong, since beside[0] is read next.
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(ReadBytes(beside[0]), "one\r\n\r\n");
    EXPECT_EQ(ReadBytes(path), "earlier");
    EXPECT_TRUE(stream.Commit());
    EXPECT_EQ(ReadBytes(path), "one\r\n\r\n");
    EXPECT_TRUE(Beside(dir, "r.txt").empty());

    // A run that is dropped leaves the report and no partial file.
    ASSERT_TRUE(stream.Open(path));
    stream.WriteLine("two");
    stream.Discard();
    EXPECT_EQ(ReadBytes(path), "one\r\n\r\n");
    EXPECT_TRUE(Beside(dir, "r.txt").empty());
    EXPECT_FALSE(stream.Open(dir.File("missing/r.txt")));

    // A full disk: the commit fails and the earlier report stays.
    {
        const platform::ScopedWriteFault full({"r.txt", 0, 3});
        ASSERT_TRUE(stream.Open(path));
        stream.WriteLine("three");
        // WriteLine returns nothing, so the failed write is seen in the result of Commit, which
        // also removes the partial file without a call to Discard.
        EXPECT_FALSE(stream.Commit());
        EXPECT_EQ(ReadBytes(path), "one\r\n\r\n");
        EXPECT_TRUE(Beside(dir, "r.txt").empty());
    }
    // A read-only folder: the open fails and says why.
    {
        const platform::ScopedWriteFault readOnly({"r.txt", EACCES, -1});
        EXPECT_FALSE(stream.Open(path));
        EXPECT_EQ(stream.Problem(), "Permission denied");
    }
    // A link planted at the report's name, or at any name beside it, is never written through.
    std::ofstream(dir.File("victim"), std::ios::binary) << "theirs";
    // The report has to go first, because create_symlink fails on a name that exists.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(dir.File("victim"), path);
    std::filesystem::create_symlink(dir.File("victim"), path + ".partial");
    ASSERT_TRUE(stream.Open(path));
    stream.WriteLine("four");
    EXPECT_TRUE(stream.Commit());
    EXPECT_EQ(ReadBytes(dir.File("victim")), "theirs");
    // Reading follows links, so these bytes, with the victim unchanged, show that the commit put a
    // file of its own in place of the link.
    EXPECT_EQ(ReadBytes(path), "four\r\n");
}

}  // namespace
