// Counts the machine instructions of OLK's side of each of its operations on the test
// host's generated design at three sizes (2 components and 10 items a net for every 5
// nets), through the exchange library as OLK reads: the net list a dialog fills, each
// analysis with every net selected (connection lengths, impedance, matched lengths,
// parallelism), parallelism of one net against all others, the selection of nets by an
// attribute, and a run that replaces an earlier report. Each size of each operation is a
// run of this program of its own under callgrind that counts only the operation and
// checks what it left (the report's nets and lines, no message to the user); a figure is
// printed only for a run that passed its check. Beside OLK's count stands the test host's:
// the instructions of its answers to the operation's requests, counted in the host under
// callgrind. Instructions do not move with the machine's load as times do; the growth
// between the two larger sizes is printed as the exponent of the nets.
//   olk_analyses_benchmark [NETS NETS NETS]                  (default 500 1000 2000)
//   olk_analyses_benchmark --check NETS                      every operation once, checked,
//                                                            not counted
//   olk_analyses_benchmark --count OPERATION NETS HOSTCOUNT  one counted run (under
//                                                            callgrind); the host's count
//                                                            goes to the file HOSTCOUNT
#include "olk/AnalysisDialogModel.h"
#include "olk/OlkUi.h"
#include "olk/zub32/Zub32ExchangeClient.h"
#include "platform/FileSystem.h"
#include "testsupport/HostProgram.h"
#include "testsupport/InstructionCount.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace olk;

// Answers Yes, and keeps what it was told.
class BenchmarkUi : public OlkUi {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override
    {
        ++questions;
        return true;
    }
    void ShowStackupError() override { messages.push_back("stack-up"); }
    void ProgressShow(const std::string&) override {}
    void ProgressText(const std::string&) override {}
    void ProgressHide() override {}
    void ShowReport(const std::string&) override {}

    std::vector<std::string> messages;
    int questions = 0;
};

const char* const kOperations[] = {"net-list", "connection-lengths", "impedance", "matched-lengths",
                                   "parallelism", "parallelism-one-net", "by-attribute", "replace-report"};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The report lines that start with a net name of the generated design ("N12").
std::size_t NetLines(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = text.find("\r\nN"); at != std::string::npos; at = text.find("\r\nN", at + 3)) {
        if (at + 3 < text.size() && text[at + 3] >= '0' && text[at + 3] <= '9')
            ++count;
    }
    return count;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One counted operation on the generated design of `nets` nets; 0 when it did what it
// should, with its check's words on standard output.
// One counted operation against the host started; 0 when it did what it should, with its
// check's words on standard output.
int CountedOperation(const std::string& operation, int nets, const testsupport::TempDir& folder)
{
    const std::string reportFile = folder.File("generated.txt");
    Zub32ExchangeClient client;
    BenchmarkUi ui;
    OlkSettings settings;
    settings.reportPath = platform::ToWindowsPath(reportFile);
    settings.destination = 1;
    settings.connectionViolationsOnly = 0;
    settings.stackupLines = {"Top       1    10.0mils", "GND Plane 4 G/P10.0mils", "Bottom    2    0.0mils"};
    settings.stackupValid = 1;
    // The generated lines are 5,000 units (about 2 mils) long and lie 5,000 units above
    // their net's first pad: with no minimum every overlap within 4 mils is a pair.
    settings.searchDistance = 4.0;
    settings.minimumViolation = 0.0;
    AnalysisKind kind = AnalysisKind::ConnectionLengths;
    if (operation == "impedance")
        kind = AnalysisKind::Impedance;
    else if (operation == "matched-lengths")
        kind = AnalysisKind::MatchedLengths;
    else if (operation == "parallelism" || operation == "parallelism-one-net")
        kind = AnalysisKind::Parallelism;

    if (operation == "net-list") {
        AnalysisDialogModel dialog(kind, settings, client, ui);
        testsupport::StartCounting();
        dialog.Initialise();
        testsupport::StopCounting();
        // The list is sorted as the dialog shows it: N1, N10, N100, ...
        const auto& entries = dialog.Entries();
        const bool right = static_cast<int>(entries.size()) == nets && entries.front() == "N1" &&
                           std::is_sorted(entries.begin(), entries.end()) && ui.messages.empty();
        std::printf("%zu nets listed%s\n", entries.size(), right ? "" : ", not the design's");
        return right ? 0 : 1;
    }

    if (operation == "replace-report") {
        // The earlier report, written by the same run.
        AnalysisDialogModel dialog(kind, settings, client, ui);
        dialog.Initialise();
        dialog.SetAllNets();
        dialog.Run();
        if (ReadBytes(reportFile).empty()) {
            std::printf("no earlier report\n");
            return 1;
        }
    }
    if (operation == "by-attribute") {
        settings.selectByAttribute = 1;
        settings.attributeName = "Width";
    }
    AnalysisDialogModel dialog(kind, settings, client, ui);
    dialog.Initialise();
    if (operation == "parallelism-one-net")
        dialog.Select(0, true);
    else
        dialog.SetAllNets();
    if (operation == "by-attribute")
        dialog.SetAttributeEdits("Width", "");
    testsupport::StartCounting();
    dialog.Run();
    testsupport::StopCounting();

    const std::string report = ReadBytes(reportFile);
    const bool ended = EndsWith(report, "\r\n\r\n\r\n");
    std::size_t expected = static_cast<std::size_t>(nets);
    std::size_t found = 0;
    bool right = ended && ui.messages.empty();
    if (operation == "connection-lengths" || operation == "replace-report") {
        // A line a net: its name, lengths and verdict.
        found = NetLines(report);
        right = right && (operation != "replace-report" || ui.questions == 1);
    } else if (operation == "by-attribute") {
        // No net of the generated design carries an attribute of its own.
        expected = 0;
        found = NetLines(report);
        right = right && report.find("Net attribute type: Width\r\n") != std::string::npos;
    } else if (operation == "impedance") {
        found = Count(report, "\r\nNet: ");
        // Every line is a 1,500-unit copper line on Top, 10 mils above the plane: each has its
        // impedance, and every net has lines.
        right = right && Count(report, " ohms\r\n") >= static_cast<std::size_t>(nets) &&
                Count(report, "Undefined") == 0 && Count(report, "No copper traces") == 0;
    } else if (operation == "matched-lengths") {
        // Every net is as long as every other: only the references are listed.
        found = Count(report, "\r\n---------------------------------------------------\r\n");
        right = right && Count(report, "VIOLATION") == 0;
    } else if (operation == "parallelism" || operation == "parallelism-one-net") {
        if (operation == "parallelism-one-net")
            expected = 1;
        found = Count(report, "\r\nNet: ");
        // Found pairs are written as a victim line, an aggressor line and an empty one.
        right = right && Count(report, "\r\n\r\nNet: ") + Count(report, "No segments parallel to this net") >= found;
    }
    right = right && found == expected;
    std::printf("%zu bytes of report, %zu of %zu nets%s\n", report.size(), found, expected,
                right ? "" : ", not what was expected");
    for (const std::string& message : ui.messages)
        std::printf("told: %s\n", message.c_str());
    return right ? 0 : 1;
}

// The test host under callgrind, counting only its answers to requests; `countFile` takes
// the count when it ends. Without valgrind the host runs as it is.
testsupport::HostProgram StartHost(int nets, const std::string& countFile)
{
    const std::vector<std::string> arguments = {"--generated", std::to_string(nets * 2 / 5), std::to_string(nets),
                                                std::to_string(nets * 10), "--no-journal"};
    std::optional<std::vector<std::string>> words =
        countFile.empty() ? std::nullopt : testsupport::UnderCallgrind(ZUBHOST_PROGRAM_PATH, arguments, countFile);
    if (!words)
        return testsupport::HostProgram(ZUBHOST_PROGRAM_PATH, arguments);
    words->insert(words->begin() + 1, "--toggle-collect=testsupport::HostDesignServer::Handle(unsigned int, int,*");
    return testsupport::HostProgram(words->front(), {words->begin() + 1, words->end()});
}

// The count of an ended host, into the file the parent reads.
bool KeepHostCount(const std::string& countFile, const std::string& hostCountFile)
{
    const std::optional<std::uint64_t> counted = testsupport::ReadCount(countFile);
    std::FILE* out = counted ? std::fopen(hostCountFile.c_str(), "w") : nullptr;
    if (out == nullptr)
        return false;
    const bool written = std::fprintf(out, "%llu\n", static_cast<unsigned long long>(*counted)) > 0;
    return std::fclose(out) == 0 && written;
}

int CountedRun(const std::string& operation, int nets, const std::string& hostCountFile)
{
    testsupport::TempDir folder;
    const std::string hostCalls = hostCountFile.empty() ? std::string() : folder.File("host.callgrind");
    testsupport::HostProgram host = StartHost(nets, hostCalls);
    if (!host.WaitForWindow("TIRVO PCB", 2400)) {
        std::fprintf(stderr, "olk_analyses_benchmark: the test host did not start\n");
        return 1;
    }
    const int verdict = CountedOperation(operation, nets, folder);
    // The host writes its counts when it ends as asked.
    if (host.End(SIGTERM) != 0 && !hostCalls.empty())
        return 1;
    if (!hostCalls.empty() && !KeepHostCount(hostCalls, hostCountFile))
        return 1;
    return verdict;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--count") == 0)
        return CountedRun(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        // Every operation once, uncounted, each checked as a counted run is.
        bool right = std::atoi(argv[2]) >= 5;
        for (const char* operation : kOperations)
            right = CountedRun(operation, std::atoi(argv[2]), "") == 0 && right;
        return right ? 0 : 1;
    }
    std::vector<int> sizes = {500, 1000, 2000};
    if (argc == 4) {
        for (int i = 0; i < 3; ++i)
            sizes[static_cast<std::size_t>(i)] = std::atoi(argv[i + 1]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: olk_analyses_benchmark [NETS NETS NETS]\n");
        return 1;
    }
    for (int size : sizes) {
        if (size < 5 || size > 100000) {
            std::fprintf(stderr, "olk_analyses_benchmark: sizes from 5 to 100000 nets\n");
            return 1;
        }
    }
    std::printf("Instructions at %d, %d and %d nets (the exponent between the larger two): OLK's, then the "
                "host's answers\n",
                sizes[0], sizes[1], sizes[2]);
    const auto exponent = [&](const std::vector<double>& counts) {
        return std::log(counts[2] / counts[1]) / std::log(static_cast<double>(sizes[2]) / sizes[1]);
    };
    testsupport::TempDir folder;
    const std::string hostCountFile = folder.File("host-count");
    bool all = true;
    for (const char* operation : kOperations) {
        std::vector<double> counts;
        std::vector<double> hostCounts;
        for (int size : sizes) {
            std::remove(hostCountFile.c_str());
            const std::optional<std::uint64_t> counted = testsupport::CountInstructions(
                argv[0], {"--count", operation, std::to_string(size), hostCountFile});
            std::FILE* in = std::fopen(hostCountFile.c_str(), "r");
            unsigned long long hostCount = 0;
            const bool hostCounted = in != nullptr && std::fscanf(in, "%llu", &hostCount) == 1;
            if (in != nullptr)
                std::fclose(in);
            if (!counted || !hostCounted) {
                std::printf("%-20s no count at %d nets (valgrind missing, or the run failed its check)\n", operation,
                            size);
                all = false;
                break;
            }
            counts.push_back(static_cast<double>(*counted));
            hostCounts.push_back(static_cast<double>(hostCount));
        }
        if (counts.size() != 3)
            continue;
        std::printf("%-20s %11.0f %11.0f %11.0f  n^%.2f   host %10.0f %10.0f %10.0f  n^%.2f\n", operation, counts[0],
                    counts[1], counts[2], exponent(counts), hostCounts[0], hostCounts[1], hostCounts[2],
                    exponent(hostCounts));
    }
    return all ? 0 : 1;
}
