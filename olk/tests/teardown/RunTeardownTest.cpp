// A run that stops, whether the user stopped it or the host failed, says so before it lets
// go of what it read and worked out: what it frees before its message is a handful of
// blocks, however large the design. What it then frees follows the nets and lines it
// read, never the parallel pairs it found, which on a large design outnumber them many
// times. The frees are counted by this program's own operator delete.
#include "olk/AnalysisDialogModel.h"
#include "olk/ExchangeClient.h"
#include "olk/OlkUi.h"
#include "olk/tests/FakeExchangeClient.h"
#include "platform/FileSystem.h"
#include "testsupport/AllocationCount.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace olk;
using olktest::FakeExchangeClient;

constexpr std::int32_t kMil = 2540;
constexpr int kNets = 200;

// Where the stop fell: the frees counted then.
struct StopMark {
    bool reached = false;
    std::uint64_t frees = 0;
    void Reach()
    {
        if (!reached) {
            reached = true;
            frees = testsupport::AllocationsSoFar().frees;
        }
    }
};

// Stops the run when the progress box shows `stopAt`; counts the frees when the run's end
// is said.
class StopUi : public OlkUi {
public:
    explicit StopUi(StopMark& mark) : m_mark(mark) { messages.reserve(4); }

    void ShowMessage(const std::string& text) override
    {
        if (messages.empty())
            freesAtMessage = testsupport::AllocationsSoFar().frees;
        messages.push_back(text);
    }
    bool AskYesNo(const std::string&) override { return true; }
    void ShowStackupError() override { messages.push_back("stack-up"); }
    void ProgressShow(const std::string&) override {}
    void ProgressText(const std::string& text) override
    {
        if (!stopAt.empty() && text == stopAt) {
            m_mark.Reach();
            m_stopped = true;
        }
    }
    void ProgressHide() override {}
    void ShowReport(const std::string&) override {}
    bool Stopped() const override { return m_stopped; }

    std::string stopAt;
    std::vector<std::string> messages;
    std::uint64_t freesAtMessage = 0;

private:
    StopMark& m_mark;
    bool m_stopped = false;
};

// The host goes away when it is asked for the items of its `goneAtNet`-th net (counted from
// 1 across the run's walks; never when 0).
class HostGoneAtNet : public FakeExchangeClient {
public:
    explicit HostGoneAtNet(StopMark& mark) : m_mark(mark) {}

    std::int32_t GetFirstNetItem(std::int32_t netId, ItemInfo& item) override
    {
        if (goneAtNet > 0 && ++m_walked == goneAtNet) {
            goneAfterCalls = calls;
            m_mark.Reach();
        }
        return FakeExchangeClient::GetFirstNetItem(netId, item);
    }

    int goneAtNet = 0;

private:
    StopMark& m_mark;
    int m_walked = 0;
};

// kNets nets, each one copper line 1000 mils long 2 mils above the net before and one
// from-to: within the search distance of 100 mils each line runs parallel to the lines of
// the 50 nets on either side, so the comparison finds some 8,700 pairs among 200 lines.
void FillDesign(FakeExchangeClient& client)
{
    for (int n = 0; n < kNets; ++n) {
        const std::int32_t y = n * 2 * kMil;
        client.AddNet(n + 1, "N" + std::to_string(1000 + n), 1000 * kMil).items = {
            FakeExchangeClient::Line(kItemCopperLine, 0, y, 1000 * kMil, y, 1, 8 * kMil),
            FakeExchangeClient::Line(kItemFromTo, 0, y, 5 * kMil, y + 5 * kMil, 1)};
    }
    client.layers = {{1, "Top", kLayerSignal}};
}

TEST(RunTeardownTest, AStoppedRunSaysSoBeforeItFreesWhatItHeld)
{
    struct Row {
        const char* what;
        AnalysisKind kind;
        const char* stopAt;  // the user's stop where the box shows this
        int hostGoneAtNet;   // or the host's failure at this net's items
        bool oneNet;         // one net selected, compared against the whole design
        const char* said;    // how the message begins
    };
    const std::string cancelled = "The analysis was cancelled: no report was written.";
    const Row kRows[] = {
        {"parallelism stopped while its report is written", AnalysisKind::Parallelism,
         "Writing report (101 of 200 nets)", 0, false, "The analysis was cancelled"},
        {"parallelism stopped while it compares", AnalysisKind::Parallelism, "Creating report (101 of 200)", 0,
         false, "The analysis was cancelled"},
        {"parallelism stopped while it reads the lines", AnalysisKind::Parallelism,
         "Reading net traces (101 of 200)", 0, false, "The analysis was cancelled"},
        {"one net's parallelism stopped while it compares", AnalysisKind::Parallelism,
         "Creating report (101 of 200)", 0, true, "The analysis was cancelled"},
        {"impedance stopped while its report is written", AnalysisKind::Impedance,
         "Writing report (101 of 200 nets)", 0, false, "The analysis was cancelled"},
        {"connection lengths stopped while the report is written", AnalysisKind::ConnectionLengths,
         "Writing report (101 of 200 nets)", 0, false, "The analysis was cancelled"},
        {"matched lengths stopped while they are compared", AnalysisKind::MatchedLengths,
         "Creating report (101 of 200)", 0, false, "The analysis was cancelled"},
        {"parallelism cut short by the host", AnalysisKind::Parallelism, "", 151, false, "ERROR"},
    };
    // What saying the stop may free: the message's own texts, the discarded report's file
    // and the like; a net or a pair of the run is never among them.
    constexpr std::uint64_t kSayingFrees = 64;
    // What letting the run go may free for each net and line it holds (a net, its name and
    // its lists; a line and its net's name) and in all (the pairs' few blocks and the rest).
    constexpr std::uint64_t kFreesPerObject = 4;
    constexpr std::uint64_t kFreesInAll = 64;

    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir dir;
        StopMark mark;
        HostGoneAtNet client(mark);
        FillDesign(client);
        StopUi ui(mark);
        OlkSettings settings;
        settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
        settings.destination = 1;
        settings.stackupValid = 1;
        settings.stackupLines = {"Top       1    10.0mils"};
        AnalysisDialogModel dialog(row.kind, settings, client, ui);
        dialog.Initialise();
        if (row.oneNet)
            dialog.Select(0, true);
        else
            dialog.SetAllNets();
        ui.stopAt = row.stopAt;
        client.goneAtNet = row.hostGoneAtNet;
        dialog.Run();
        const std::uint64_t freesAtEnd = testsupport::AllocationsSoFar().frees;

        ASSERT_TRUE(mark.reached) << "the run never came to its stop";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].rfind(row.said, 0), 0u) << ui.messages[0];
        if (row.hostGoneAtNet == 0) {
            EXPECT_EQ(ui.messages[0], cancelled + "\n" + dir.File("CPU.TXT"));
        }
        EXPECT_LE(ui.freesAtMessage - mark.frees, kSayingFrees) << "freed before the stop was said";
        // The run's nets (with one net selected, the design's too) and their lines.
        const std::uint64_t held = (row.oneNet ? 1 + kNets : kNets) * 2;
        EXPECT_LE(freesAtEnd - ui.freesAtMessage, held * kFreesPerObject + kFreesInAll)
            << "freed after the stop was said";
    }
}

}  // namespace
