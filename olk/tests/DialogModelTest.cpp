/*
 * Checks the dialog models, the settings and the files a run leaves behind, with
 * FakeExchangeClient in place of the host and RecordingUi in place of the screen. A dialog works
 * on a copy of the settings: Initialise brings in the net names, from the settings or the host, a
 * selection or an attribute follows, Run writes the report, and Accept hands the settings back for
 * TakeBackAnalysis to merge. Reports go to temporary folders, and where a failed or cancelled run
 * has to leave the file alone, it is given earlier contents first.
 */
#include "olk/AnalysisDialogModel.h"
#include "olk/LayerStackupModel.h"
#include "olk/OlkText.h"
#include "olk/PreferencesModel.h"
#include "olk/StatusCodeText.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include "olk/tests/FakeExchangeClient.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace olk;
using olktest::FakeExchangeClient;
using olktest::RecordingUi;
using Parameter = AnalysisDialogModel::Parameter;

// Database units in one mil; the lengths and coordinates given to the fake host are in these
// units.
constexpr std::int32_t kMil = 2540;

// Binary mode keeps the line ends as written, so comparisons are exact. A file that cannot be
// opened reads as empty, so a match with a non-empty text also shows that the file is there.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on. Earlier contents are replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

FakeExchangeClient SmallDesign()
{
    // The host gives the names out of alphabetical order and in mixed letter case, so that the
    // sorting of the dialog's list shows.
    FakeExchangeClient client;
    client.AddNet(1, "data", 300 * kMil).attributes = {{"CLOCK", "fast"}};
    client.AddNet(2, "CLK", 1000 * kMil).attributes = {{"CLOCK", "FAST"}};
    client.AddNet(3, "ADDR", 1300 * kMil);
    client.layers = {{1, "Top", kLayerSignal}, {2, "Bottom", kLayerSignal}};
    return client;
}

TEST(AnalysisDialogModelTest, NetListSelectionAndRunButton)
{
    FakeExchangeClient client = SmallDesign();
    RecordingUi ui;
    OlkSettings settings;
    // These settings hold no net names, so Initialise has to read them from the host.
    AnalysisDialogModel dialog(AnalysisKind::MatchedLengths, settings, client, ui);
    dialog.Initialise();
    // Sorted without regard to letter case; the design name comes with the names.
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string> {"ADDR", "CLK", "data"}));
    EXPECT_EQ(dialog.Settings().designName, "CPU.PCB");
    EXPECT_EQ(dialog.CountLabel(), "0 nets selected");
    EXPECT_FALSE(dialog.RunEnabled());
    // Indexes refer to the sorted list: 0 is ADDR, which the host gave last, and 1 is CLK.
    dialog.Select(1, true);
    EXPECT_EQ(dialog.CountLabel(), "1 net selected");
    EXPECT_FALSE(dialog.RunEnabled());  // matched lengths needs two
    dialog.SetAllNets();
    EXPECT_EQ(dialog.CountLabel(), "3 nets selected");
    EXPECT_TRUE(dialog.RunEnabled());

    // In this mode the edits decide instead of the selection: three nets are still selected, yet
    // two empty edits leave nothing to search for. One filled edit is enough.
    dialog.SetSelectByAttribute(true);
    dialog.SetAttributeEdits("", "");
    EXPECT_FALSE(dialog.RunEnabled());
    dialog.SetAttributeEdits("", "fast");
    EXPECT_TRUE(dialog.RunEnabled());

    dialog.SetSelectByAttribute(false);
    // Reading the names again clears the selection, as an old index could point at another net
    // afterwards.
    dialog.RefreshNets();
    EXPECT_EQ(dialog.CountLabel(), "0 nets selected");
    EXPECT_FALSE(dialog.RunEnabled());

    // Connection lengths are checked net by net, so one selected net is enough here.
    AnalysisDialogModel connection(AnalysisKind::ConnectionLengths, settings, client, ui);
    connection.Initialise();
    connection.Select(0, true);
    EXPECT_TRUE(connection.RunEnabled());
}

TEST(AnalysisDialogModelTest, SavedNamesAndSelectionComeBackWithoutReading)
{
    FakeExchangeClient client = SmallDesign();
    RecordingUi ui;
    OlkSettings settings;
    // Saved names are taken as they are and the host is not opened. The selection is a list of
    // positions: 0 and 2 mark b and c, and 7, past the three names, is dropped.
    settings.netNames = {"b", "A", "c"};
    settings.selectedNets = {0, 2, 7};
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    dialog.Initialise();
    EXPECT_EQ(client.opens, 0);
    EXPECT_EQ(dialog.Selected(), (std::vector<bool> {true, false, true}));
    dialog.Select(1, true);
    dialog.SetAttributeEdits("N", "V");
    // The selection comes back as ascending positions, with the one added since and without the 7.
    const OlkSettings& back = dialog.Accept();
    EXPECT_EQ(back.selectedNets, (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(back.attributeName, "N");
    // The main form's copy is untouched until it takes the dialog's back.
    EXPECT_EQ(settings.selectedNets, (std::vector<int> {0, 2, 7}));
}

// Reading the net list for the dialog is stopped from its progress box at the k-th net:
// no further request reaches the host, the message says how many nets the list holds, and
// that list is not kept as the design's: the next dialog reads it again. A Refresh that is
// not stopped brings the whole list back, and it is kept.
TEST(AnalysisDialogModelTest, AStoppedNetListSaysWhatItHoldsAndIsNotKept)
{
    // Cancels at the chosen net and notes how many requests the host had served by then; -1 means
    // that the stop was not reached. client has to be set before the dialog is initialised,
    // because TakeInput reads through it.
    struct StopAtNet : RecordingUi {
        FakeExchangeClient* client = nullptr;
        int stopAt = 0;
        int inputs = 0;
        int callsAtStop = -1;
        void TakeInput() override
        {
            if (++inputs == stopAt) {
                cancelled = true;
                callsAtStop = client->calls;
            }
        }
    };
    // 1 checks the singular in the message and 7 a stop in the middle. At 30 the list does hold
    // the 30 nets, but the read was stopped before it met the end, so it still counts as partial.
    for (const int k : {1, 7, 30}) {
        SCOPED_TRACE(k);
        FakeExchangeClient client;
        for (int i = 0; i < 30; ++i)
            client.AddNet(i + 1, "N" + std::to_string(i), kMil);
        StopAtNet ui;
        ui.client = &client;
        ui.stopAt = k;
        OlkSettings settings;
        AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
        dialog.Initialise();
        ASSERT_GE(ui.callsAtStop, 0);
        // The net whose input stopped the read is in the list; no further net is asked
        // for, only the design's name before the connection closes.
        EXPECT_EQ(client.calls, ui.callsAtStop + 1);
        EXPECT_EQ(client.opens, client.closes);
        EXPECT_EQ(dialog.Entries().size(), static_cast<std::size_t>(k));
        EXPECT_FALSE(dialog.NetsWhole());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "Reading the nets was cancelled: the list holds the " + std::to_string(k) +
                                      (k == 1 ? " net" : " nets") + " read so far.\nRefresh Nets reads them all again.");
        EXPECT_EQ(ui.progress.back(), "hide");
        // Selecting the whole list first shows that Accept drops the selection together with the
        // names. Empty netNames are what makes the next dialog read the list again.
        dialog.SetAllNets();
        const OlkSettings back = dialog.Accept();
        EXPECT_TRUE(back.netNames.empty());
        EXPECT_TRUE(back.selectedNets.empty());

        ui.cancelled = false;
        // inputs is above 0 by now, so a stopAt of 0 cannot match and the refresh runs to the end.
        ui.stopAt = 0;
        dialog.RefreshNets();
        EXPECT_EQ(dialog.Entries().size(), 30u);
        EXPECT_TRUE(dialog.NetsWhole());
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(dialog.Accept().netNames.size(), 30u);
    }
}

// A host that fails in the middle of the net list says so once, with its reason and how
// many nets the list holds; one that cannot be reached at all says only why.
TEST(AnalysisDialogModelTest, ANetListThatFailsIsSaidOnceWithItsReason)
{
    FakeExchangeClient client;
    for (int i = 0; i < 30; ++i)
        client.AddNet(i + 1, "N" + std::to_string(i), kMil);
    // Twelve nets are handed out before the failure. The reason and the count have to arrive in
    // one message, not in one from the reading and another from the dialog.
    client.failNetAt = 12;
    RecordingUi ui;
    OlkSettings settings;
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    dialog.Initialise();
    EXPECT_EQ(dialog.Entries().size(), 12u);
    EXPECT_FALSE(dialog.NetsWhole());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], ErrorMessage(client.failStatus) +
                                  "\n\nThe nets were read in part: the list holds the 12 nets read so far.\n"
                                  "Refresh Nets reads them all again.");
    EXPECT_EQ(client.opens, client.closes);

    // Now the connection itself fails. The twelve names from before are cleared instead of being
    // left as if they were current, and there is no count to report.
    client.openStatus = 32005;
    ui.messages.clear();
    dialog.RefreshNets();
    EXPECT_TRUE(dialog.Entries().empty());
    EXPECT_EQ(ui.messages, std::vector<std::string> {ErrorMessage(32005)});
    EXPECT_TRUE(dialog.Accept().netNames.empty());
}

TEST(AnalysisDialogModelTest, UnitsAndParameterEdits)
{
    FakeExchangeClient client = SmallDesign();
    RecordingUi ui;
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, OlkSettings(), client, ui);
    // A unit typed into this edit is ignored: "20mm" becomes 20 mils, not the 787 that 20 mm would
    // be.
    EXPECT_EQ(dialog.CommitParameter(Parameter::MinimumNetLength, "20mm"), "20.0mils");
    EXPECT_DOUBLE_EQ(dialog.Settings().minimumNetLength, 20.0);
    dialog.CommitParameter(Parameter::MinimumNetLength, "25");
    // 25 mils are 0.635 mm. The text is rounded to two decimals while the setting keeps the full
    // value.
    dialog.SwitchUnits(false);
    EXPECT_EQ(dialog.ParameterText(Parameter::MinimumNetLength), "0.64mm");
    EXPECT_DOUBLE_EQ(dialog.Settings().minimumNetLength, 0.635);
    // Lengths the dialog does not hold stay for the main form to rescale.
    EXPECT_DOUBLE_EQ(dialog.Settings().copperHeight, 1.5);
    // Choosing the unit already in use must not scale again; 0.635 would otherwise shrink to
    // 0.016.
    dialog.SwitchUnits(false);
    EXPECT_DOUBLE_EQ(dialog.Settings().minimumNetLength, 0.635);

    AnalysisDialogModel impedance(AnalysisKind::Impedance, OlkSettings(), client, ui);
    // These values have no unit: the dielectric constant is shown with two decimals, the tolerance
    // with one, and the letter after the number is dropped.
    EXPECT_EQ(impedance.CommitParameter(Parameter::DielectricConstant, "4.5x"), "4.50");
    AnalysisDialogModel matched(AnalysisKind::MatchedLengths, OlkSettings(), client, ui);
    EXPECT_EQ(matched.CommitParameter(Parameter::MatchedTolerance, "10"), "10.0");
}

TEST(AnalysisDialogModelTest, AskBeforeReplacing)
{
    testsupport::TempDir dir;
    const std::string path = platform::ToWindowsPath(dir.File("report.txt"));
    FakeExchangeClient client = SmallDesign();
    RecordingUi ui;
    OlkSettings settings;
    settings.destination = 1;
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    dialog.Initialise();
    dialog.SetAllNets();

    // A new file: the first run creates it without a question; every later run would
    // replace it and asks, the second too.
    dialog.ChooseReportFile("report.txt", path);
    EXPECT_EQ(dialog.Settings().askBeforeReplacing, 0);
    dialog.Run();
    EXPECT_TRUE(ui.questions.empty());
    // Marks the file, so that a declined run can be told from one that wrote the report again.
    WriteBytes(dir.File("report.txt"), "mine");
    ui.answerYes = false;
    dialog.Run();
    ASSERT_EQ(ui.questions.size(), 1u);
    // The question names the file in this system's form.
    EXPECT_EQ(ui.questions[0], dir.File("report.txt") + "\nThis file already exists.\n\nReplace existing file?");
    EXPECT_EQ(ReadBytes(dir.File("report.txt")), "mine");
    dialog.Run();
    EXPECT_EQ(ui.questions.size(), 2u);

    // An existing file chosen: the first run asks already.
    dialog.ChooseReportFile("report.txt", path);
    EXPECT_EQ(dialog.Settings().askBeforeReplacing, 1);
    ui.answerYes = true;
    dialog.Run();
    EXPECT_EQ(ui.questions.size(), 3u);
    EXPECT_NE(ReadBytes(dir.File("report.txt")), "mine");
    EXPECT_TRUE(ui.viewed.empty());  // "File": only written
    EXPECT_TRUE(ui.messages.empty());
}

TEST(AnalysisDialogModelTest, BrowseStartsInTheReportsFolder)
{
    FakeExchangeClient client;
    RecordingUi ui;
    OlkSettings settings;
    settings.reportPath = "C:\\BOARDS\\CPU.TXT";
    settings.reportTitle = "CPU.TXT";
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    EXPECT_EQ(dialog.BrowseFolder(), "C:\\BOARDS");
    EXPECT_EQ(dialog.BrowseFileName(), "CPU.TXT");
    // Without a path the folder is the root and the file name is empty, although the title is
    // still CPU.TXT.
    settings.reportPath = "";
    AnalysisDialogModel untitled(AnalysisKind::ConnectionLengths, settings, client, ui);
    EXPECT_EQ(untitled.BrowseFolder(), "\\");
    EXPECT_EQ(untitled.BrowseFileName(), "");
}

TEST(AnalysisDialogModelTest, RunsThatWriteNothing)
{
    testsupport::TempDir dir;
    FakeExchangeClient client = SmallDesign();
    RecordingUi ui;
    OlkSettings settings;
    settings.reportPath = platform::ToWindowsPath(dir.File("imp.txt"));
    // The stack-up has a line, but stackupValid is left at 0, and that alone refuses the impedance
    // run: the stack-up error is raised and no file appears.
    settings.stackupLines = {"Top       1    10.0mils"};
    AnalysisDialogModel impedance(AnalysisKind::Impedance, settings, client, ui);
    impedance.Initialise();
    impedance.SetAllNets();
    impedance.Run();
    EXPECT_EQ(ui.stackupErrors, 1);
    EXPECT_FALSE(ReportFileExists(settings.reportPath));

    // A folder that does not exist: the run says so and shows nothing.
    settings.reportPath = platform::ToWindowsPath(dir.File("missing/imp.txt"));
    // A dialog copies its settings when it is built, so the changed path needs a new one. The run
    // does not create the missing folder.
    AnalysisDialogModel connection(AnalysisKind::ConnectionLengths, settings, client, ui);
    connection.Initialise();
    connection.SetAllNets();
    connection.Run();
    // It names the file in this system's form and says why.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "ERROR: The report file cannot be created.\n" + dir.File("missing/imp.txt") +
                                  "\nNo such file or directory");
    EXPECT_TRUE(ui.viewed.empty());
    // The progress box has to be taken down after a failure as well.
    EXPECT_EQ(ui.progress.back(), "hide");

    // A disk that fills while the report is written: the message says why, the earlier
    // report stays, and nothing is shown.
    settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
    WriteBytes(dir.File("CPU.TXT"), "earlier report");
    AnalysisDialogModel full(AnalysisKind::ConnectionLengths, settings, client, ui);
    full.Initialise();
    full.SetAllNets();
    {
        // The inner block ends the fault with the run, so that the checks below work on an
        // ordinary disk again.
        const platform::ScopedWriteFault disk({"CPU.TXT", 0, 10});
        full.Run();
    }
    // The three runs share one interface, so this is the second message in all; the refused
    // impedance run added none.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1], "ERROR: The report file could not be written in full.\n" + dir.File("CPU.TXT") +
                                  "\nNo space left on device\nThe earlier report is kept.");
    EXPECT_EQ(ReadBytes(dir.File("CPU.TXT")), "earlier report");
    EXPECT_TRUE(ui.viewed.empty());
}

// A host that goes away during a run: one message says so and what became of the report,
// the walk stops at the failure, and the earlier report is left as it was.
TEST(AnalysisDialogModelTest, AHostThatGoesAwayEndsTheRunOnce)
{
    // Nets found by attribute and nets looked up by name are walked in different ways, so the
    // failure is tried in both.
    for (const bool byAttribute : {false, true}) {
        SCOPED_TRACE(byAttribute ? "by attribute" : "named nets");
        testsupport::TempDir dir;
        FakeExchangeClient client;
        for (int i = 0; i < 200; ++i)
            client.AddNet(i + 1, "N" + std::to_string(i), kMil).attributes = {{"CLOCK", "fast"}};
        RecordingUi ui;
        OlkSettings settings;
        settings.destination = 0;
        settings.selectByAttribute = byAttribute ? 1 : 0;
        settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
        WriteBytes(dir.File("CPU.TXT"), "earlier report");
        AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
        dialog.Initialise();
        dialog.SetAllNets();
        // The edits matter in the attribute case; with named nets the selection decides.
        dialog.SetAttributeEdits("CLOCK", "fast");
        // Counted from the calls Initialise has already made, so the names are read in full and
        // the failure falls inside the run, long before 200 nets are through.
        client.goneAfterCalls = client.calls + 40;
        dialog.Run();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("The analysis stopped: no report was written, and the earlier report is kept."),
                  std::string::npos)
            << ui.messages[0];
        // Leaves room for a few closing requests after the failure, but not for going on through
        // the remaining nets.
        EXPECT_LT(client.calls, client.goneAfterCalls + 5);
        EXPECT_EQ(ReadBytes(dir.File("CPU.TXT")), "earlier report");
        // rfind with position 0 tests for a beginning: no temporary file named after the report
        // may stay in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind(".CPU.TXT.", 0), std::string::npos) << entry.path();
        EXPECT_TRUE(ui.viewed.empty());
    }
}

// The progress box counts the nets it reads, those the report compares and those it has
// written, and a run cancelled from it, in any of these steps, writes nothing.
TEST(AnalysisDialogModelTest, ACancelledRunKeepsTheEarlierReport)
{
    // shown is the whole progress of a run, up to the text that triggers the Cancel and the hide
    // that follows it.
    struct Case {
        AnalysisKind kind;
        const char* cancelAt;
        std::vector<std::string> shown;
    };
    // The lists also fix the steps of each kind. The two length checks read connections and
    // calculate lengths, while parallelism and impedance read traces. Matched lengths and
    // parallelism count their nets while comparing; connection lengths and impedance go straight
    // from "Creating report..." to the writing.
    const Case kCases[] = {
        {AnalysisKind::MatchedLengths,
         "Reading net connections (11 of 25)",
         {"show Check Matched Lengths", "Reading nets...", "Reading nets (1 of 25)", "Reading nets (11 of 25)", "Reading nets (21 of 25)",
          "Reading net connections (1 of 25)",
          "Reading net connections (11 of 25)", "hide"}},
        {AnalysisKind::MatchedLengths,
         "Creating report (11 of 25)",
         {"show Check Matched Lengths", "Reading nets...", "Reading nets (1 of 25)", "Reading nets (11 of 25)", "Reading nets (21 of 25)",
          "Reading net connections (1 of 25)",
          "Reading net connections (11 of 25)", "Reading net connections (21 of 25)", "Calculating net lengths...",
          "Creating report...", "Creating report (1 of 25)", "Creating report (11 of 25)", "hide"}},
        {AnalysisKind::Parallelism,
         "Creating report (21 of 25)",
         {"show Check Parallelism", "Reading nets...", "Reading nets (1 of 25)", "Reading nets (11 of 25)", "Reading nets (21 of 25)",
          "Reading net traces (1 of 25)", "Reading net traces (11 of 25)",
          "Reading net traces (21 of 25)", "Creating report...", "Creating report (1 of 25)",
          "Creating report (11 of 25)", "Creating report (21 of 25)", "hide"}},
        // The reports written net by net count the nets they have written.
        {AnalysisKind::Parallelism,
         "Writing report (11 of 25 nets)",
         {"show Check Parallelism", "Reading nets...", "Reading nets (1 of 25)", "Reading nets (11 of 25)", "Reading nets (21 of 25)",
          "Reading net traces (1 of 25)", "Reading net traces (11 of 25)",
          "Reading net traces (21 of 25)", "Creating report...", "Creating report (1 of 25)",
          "Creating report (11 of 25)", "Creating report (21 of 25)", "Writing report (1 of 25 nets)",
          "Writing report (11 of 25 nets)", "hide"}},
        {AnalysisKind::ConnectionLengths,
         "Writing report (21 of 25 nets)",
         {"show Check Connection Length", "Reading nets...", "Reading nets (1 of 25)", "Reading nets (11 of 25)", "Reading nets (21 of 25)",
          "Reading net connections (1 of 25)",
          "Reading net connections (11 of 25)", "Reading net connections (21 of 25)", "Calculating net lengths...",
          "Creating report...", "Writing report (1 of 25 nets)", "Writing report (11 of 25 nets)",
          "Writing report (21 of 25 nets)", "hide"}},
        {AnalysisKind::Impedance,
         "Writing report (1 of 25 nets)",
         {"show Check Impedance", "Reading nets...", "Reading nets (1 of 25)", "Reading nets (11 of 25)", "Reading nets (21 of 25)",
          "Reading net traces (1 of 25)", "Reading net traces (11 of 25)",
          "Reading net traces (21 of 25)", "Creating report...", "Writing report (1 of 25 nets)", "hide"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cancelAt);
        testsupport::TempDir dir;
        FakeExchangeClient client;
        for (int i = 0; i < 25; ++i) {
            // Each net has a trace and a connection, so each kind finds something to read. The
            // traces are 1000 mils long and 1 mil apart, inside the default search of 100 mils and
            // above the default minimum of 400, so all 25 nets have pairs for the parallelism
            // report.
            client.AddNet(i + 1, "N" + std::to_string(i), kMil).items = {
                FakeExchangeClient::Line(kItemCopperLine, 0, i * kMil, 1000 * kMil, i * kMil, 1),
                FakeExchangeClient::Line(kItemFromTo, 0, 0, 5, 5, 1)};
        }
        RecordingUi ui;
        OlkSettings settings;
        settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
        // Lets the impedance case past the check that refuses a stack-up not marked valid; a
        // refused run would show no writing to cancel.
        settings.stackupValid = 1;
        settings.stackupLines = {"Top       1    10.0mils"};
        WriteBytes(dir.File("CPU.TXT"), "earlier report");
        AnalysisDialogModel dialog(c.kind, settings, client, ui);
        dialog.Initialise();
        dialog.SetAllNets();
        // Drops what Initialise has shown, so that the comparison starts with the run. The Cancel
        // is set after Initialise too, so that the net list is read whole.
        ui.progress.clear();
        ui.cancelAt = c.cancelAt;
        dialog.Run();
        EXPECT_EQ(ui.progress, c.shown);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "The analysis was cancelled: no report was written, and the earlier report is kept.\n" +
                                      dir.File("CPU.TXT"));
        EXPECT_EQ(ReadBytes(dir.File("CPU.TXT")), "earlier report");
        EXPECT_TRUE(ui.viewed.empty());
    }
}

// The screen takes the user's input once a net, so a Cancel given while a net is read stops
// the run before the next net: no further request reaches the host.
TEST(AnalysisDialogModelTest, ACancelStopsTheRunWithinOneNet)
{
    // Cancels from inside TakeInput rather than at a progress text, and notes the requests made by
    // then, so that any later request to the host shows as a difference.
    struct CancelOnInput : RecordingUi {
        FakeExchangeClient* client = nullptr;
        int inputs = 0;
        int callsAtCancel = -1;
        void TakeInput() override
        {
            // The 25 nets' names, 25 nets looked up, then the connections of the third net.
            if (++inputs == 25 + 25 + 3) {
                cancelled = true;
                callsAtCancel = client->calls;
            }
        }
    };
    testsupport::TempDir dir;
    FakeExchangeClient client;
    for (int i = 0; i < 25; ++i) {
        auto& net = client.AddNet(i + 1, "N" + std::to_string(i), kMil);
        net.items = {FakeExchangeClient::Line(kItemFromTo, 0, 0, 5, 5, 1), FakeExchangeClient::Line(kItemFromTo, 5, 5, 9, 9, 1)};
    }
    CancelOnInput ui;
    ui.client = &client;
    OlkSettings settings;
    settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
    WriteBytes(dir.File("CPU.TXT"), "earlier report");
    // Initialise and Run use the same interface, so the 25 inputs taken while the names are read
    // are part of the 53 counted.
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    dialog.Initialise();
    dialog.SetAllNets();
    dialog.Run();
    ASSERT_GE(ui.callsAtCancel, 0) << "the run never took the user's input";
    // Equal, not one more: unlike the stopped net list, a cancelled run does not ask for the
    // design's name. The connection is still closed, and that is not among the counted calls.
    EXPECT_EQ(client.calls, ui.callsAtCancel) << "requests after the Cancel";
    EXPECT_EQ(client.opens, client.closes);
    EXPECT_EQ(ReadBytes(dir.File("CPU.TXT")), "earlier report");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("The analysis was cancelled", 0), 0u) << ui.messages[0];
}

TEST(AnalysisDialogModelTest, ImpedanceRunByAttributeWritesTheReport)
{
    testsupport::TempDir dir;
    FakeExchangeClient client;
    auto& clk = client.AddNet(10, "CLK", 0);
    // The attribute that matches is the second one and differs from the search in letter case, so
    // the selection has to look past the first.
    clk.attributes = {{"SPEED", "slow"}, {"clock", "FAST"}};
    // The lines differ in what the report has to tell apart: traces on signal layers 1 and 5, a
    // from-to that is no trace, a trace on plane layer 4, and one on 150, a layer the design does
    // not list. The second trace is 500.5 mils long, as 1270 units are half a mil.
    clk.items = {FakeExchangeClient::Line(kItemCopperLine, 0, 0, 1000 * kMil, 0, 1, 8 * kMil),
                 FakeExchangeClient::Line(kItemFromTo, 0, 0, 5, 5, 1),
                 FakeExchangeClient::Line(kItemCopperLine, 1000 * kMil, 0, 1000 * kMil, -500 * kMil - 1270, 5, 8 * kMil),
                 FakeExchangeClient::Line(kItemCopperLine, 0, 0, 10 * kMil, 0, 4, 8 * kMil),
                 FakeExchangeClient::Line(kItemCopperLine, 0, 0, 10 * kMil, 0, 150, 8 * kMil)};
    // VCC has the attribute with another value and is not selected. GND is selected but has no
    // lines.
    client.AddNet(11, "VCC", 0).attributes = {{"CLOCK", "slow"}};
    client.AddNet(12, "GND", 0).attributes = {{"CLOCK", "fast"}};
    client.layers = {{1, "Top", kLayerSignal}, {4, "GND", kLayerPlane}, {5, "Inner", kLayerSignal},
                     {6, "PWR", kLayerPlane}, {2, "Bottom", kLayerSignal}};
    RecordingUi ui;
    OlkSettings settings;
    settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
    settings.selectByAttribute = 1;
    settings.stackupValid = 1;
    settings.stackupLines = {"Top       1    10.0mils", "GND       4 G/P10.0mils", "Inner     5    10.0mils",
                             "PWR       6 G/P10.0mils", "Bottom    2    0.0mils"};
    AnalysisDialogModel dialog(AnalysisKind::Impedance, settings, client, ui);
    dialog.Initialise();
    dialog.SetAttributeEdits("CLOCK", "fast");
    ASSERT_TRUE(dialog.RunEnabled());
    dialog.Run();
    // Compared byte for byte with a stored report, so a change in spacing, rounding or line ends
    // shows here and needs the stored file to change with it.
    EXPECT_EQ(ReadBytes(dir.File("CPU.TXT")), ReadBytes(std::string(SUITE_TEST_DATA_DIR) + "/impedance.txt"));
    EXPECT_EQ(ui.viewed, std::vector<std::string> {settings.reportPath});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(client.opens, client.closes);
    EXPECT_EQ(dialog.Accept().attributeName, "CLOCK");
}

// The current folder of the process for the lifetime of the object.
class InFolder {
public:
    // The old folder is saved before the change, and the destructor goes back to it even when an
    // ASSERT leaves the test early. The current folder belongs to the whole process, so other
    // threads would see the change too.
    explicit InFolder(const std::string& folder) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

TEST(OlkSettingsTest, ReadDesignName)
{
    // The host's C: drive is a folder here that holds the design's folder.
    testsupport::TempDir drive;
    // The folder has to be there before the design is read; without it the report path would move
    // elsewhere, as the next test shows.
    std::filesystem::create_directory(drive.File("BOARDS"));
    testsupport::EnvOverride driveC("TIRVO_DRIVE_C", drive.Path());
    RecordingUi ui;
    FakeExchangeClient client;
    OlkSettings settings;
    ReadDesignName(client, ui, settings);
    // The title is the design's name with the extension TXT, and the path puts it in the design's
    // own folder.
    EXPECT_EQ(settings.designName, "CPU.PCB");
    EXPECT_EQ(settings.reportTitle, "CPU.TXT");
    EXPECT_EQ(settings.reportPath, "C:\\BOARDS\\CPU.TXT");

    // The same design again keeps the report file the user chose.
    settings.reportPath = "D:\\MINE.TXT";
    ReadDesignName(client, ui, settings);
    EXPECT_EQ(settings.reportPath, "D:\\MINE.TXT");

    // No design information: "<None>", the report file stays.
    client.designInfoStatus = 32004;
    ReadDesignName(client, ui, settings);
    EXPECT_EQ(settings.designName, "<None>");
    EXPECT_EQ(settings.reportPath, "D:\\MINE.TXT");
    EXPECT_TRUE(ui.messages.empty());

    // No host: the status is kept and shown.
    client.openStatus = 32001;
    OlkSettings fresh;
    ReadDesignName(client, ui, fresh);
    EXPECT_EQ(fresh.openStatus, 32001);
    EXPECT_EQ(fresh.designName, "<None>");
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Connection Error"});
    // The refused open is counted but has no close; the three reads before it closed theirs.
    EXPECT_EQ(client.opens, client.closes + 1);
}

TEST(OlkSettingsTest, AReportBesideADesignThatIsNotOnThisSystemGoesToAFolderThatIs)
{
    testsupport::TempDir drive;
    testsupport::EnvOverride driveC("TIRVO_DRIVE_C", drive.Path());
    testsupport::TempDir here;
    // Declared after here and so destroyed before it: the process leaves the folder before the
    // folder is removed.
    const InFolder current(here.Path());
    RecordingUi ui;
    FakeExchangeClient client;  // its design lies in C:\BOARDS, a folder this system lacks
    OlkSettings settings;
    ReadDesignName(client, ui, settings);
    EXPECT_EQ(settings.reportTitle, "CPU.TXT");
    EXPECT_EQ(platform::ToPosixPath(settings.reportPath), here.File("CPU.TXT"));
    EXPECT_TRUE(ui.messages.empty());

    // A run writes it there.
    client = SmallDesign();
    // The first client had no nets to select, so SmallDesign took its place. The settings go on
    // with the report path found above.
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    dialog.Initialise();
    dialog.SetAllNets();
    dialog.Run();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(here.File("CPU.TXT")));
}

// The title keeps its letters in the folder it moves to: "\xC4" is one letter of the code page.
TEST(OlkSettingsTest, AMovedReportKeepsALetterOutsideAscii)
{
    testsupport::TempDir drive;
    testsupport::EnvOverride driveC("TIRVO_DRIVE_C", drive.Path());
    testsupport::TempDir here;
    const InFolder current(here.Path());
    // BOARDS is missing on the drive, so the title moves to the current folder. Report paths hold
    // the letter as the single byte \xC4, while file names on this system are UTF-8, where the
    // same letter is the two bytes \xC3\x84.
    const std::string moved = WritableReportPath("C:\\BOARDS\\\xC4.TXT", "\xC4.TXT");
    EXPECT_EQ(moved, platform::ToWindowsPath(here.File("\xC3\x84.TXT")));
    EXPECT_EQ(platform::ToPosixPath(moved), here.File("\xC3\x84.TXT"));
}

TEST(OlkSettingsTest, ParameterProblems)
{
    using P = SettingsParameter;
    // The limits differ by parameter: copper height has to be above 0, the dielectric constant at
    // least 1, a net length may be 0, and the tolerance may reach 100 itself. A unit or a leading
    // blank is accepted, a lone sign or an empty text is not a number, and 1e999 is beyond the
    // range of a double.
    const struct {
        P parameter;
        const char* text;
        const char* problem;
    } kCases[] = {
        {P::CopperHeight, "1.5mils", ""},
        {P::CopperHeight, "abc", "Copper Height: \"abc\" is not a number."},
        {P::CopperHeight, "", "Copper Height: \"\" is not a number."},
        {P::CopperHeight, "0", "Copper Height must be greater than 0."},
        {P::CopperHeight, "-1", "Copper Height must be greater than 0."},
        {P::DielectricConstant, "4.7", ""},
        {P::DielectricConstant, "0.5", "Dielectric Constant must be at least 1."},
        {P::MinimumNetLength, "0", ""},
        {P::MinimumNetLength, " .5mm", ""},
        {P::MaximumNetLength, "-2", "Maximum Net Length cannot be negative."},
        {P::MaximumNetLength, "1e999", "Maximum Net Length: 1e999 is too large."},
        {P::SearchDistance, "+", "Parallelism Search Distance: \"+\" is not a number."},
        {P::MinimumViolation, "-0.1", "Minimum Parallelism Violation cannot be negative."},
        {P::MatchedTolerance, "100", ""},
        {P::MatchedTolerance, "100.5", "Matched Lengths Tolerance must be at most 100 %."},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ParameterProblem(c.parameter, c.text), c.problem) << c.text;

    // A refused text leaves the value as it was.
    FakeExchangeClient client;
    RecordingUi ui;
    AnalysisDialogModel dialog(AnalysisKind::Impedance, OlkSettings(), client, ui);
    const double before = dialog.Settings().copperHeight;
    // The refused text comes back as it was typed, not replaced by the old value in its usual
    // format.
    EXPECT_EQ(dialog.CommitParameter(P::CopperHeight, "abc"), "abc");
    EXPECT_EQ(dialog.Settings().copperHeight, before);
    // The braces matter: with parentheses this line would declare a function instead of an object.
    PreferencesModel preferences{OlkSettings()};
    EXPECT_EQ(preferences.Commit(P::DielectricConstant, "-3"), "-3");
    EXPECT_EQ(preferences.Settings().dielectricConstant, OlkSettings().dielectricConstant);
}

TEST(OlkSettingsTest, TakingBackADialogRescalesWhatItDoesNotHold)
{
    OlkSettings settings;
    OlkSettings dialog = settings;
    dialog.unitsMils = false;
    // This dialog holds the two net lengths and has them in mm already, so they are copied as they
    // are. Lengths it does not hold are scaled from the main form's own values: 1.5 mils become
    // 0.0381 mm, 100 become 2.54 and 400 become 10.16. That is why the 99.0 below leaves no trace.
    dialog.minimumNetLength = 0.635;
    dialog.maximumNetLength = 25.4;
    dialog.copperHeight = 99.0;  // not held by this dialog: ignored
    dialog.selectedNets = {1};
    TakeBackAnalysis(AnalysisKind::ConnectionLengths, settings, dialog);
    EXPECT_FALSE(settings.unitsMils);
    EXPECT_DOUBLE_EQ(settings.minimumNetLength, 0.635);
    EXPECT_NEAR(settings.copperHeight, 0.0381, 1e-12);
    EXPECT_NEAR(settings.searchDistance, 2.54, 1e-12);
    EXPECT_NEAR(settings.minimumViolation, 10.16, 1e-12);
    EXPECT_EQ(settings.selectedNets, std::vector<int> {1});

    // The stack-up comes back only from the dialogs that edit it.
    OlkSettings parallel = settings;
    parallel.stackupValid = 1;
    parallel.stackupLines = {"Top       1    0.32mm"};
    TakeBackAnalysis(AnalysisKind::MatchedLengths, settings, parallel);
    EXPECT_EQ(settings.stackupValid, 0);
    TakeBackAnalysis(AnalysisKind::Parallelism, settings, parallel);
    EXPECT_EQ(settings.stackupValid, 1);
    EXPECT_EQ(settings.stackupLines, parallel.stackupLines);
}

TEST(PreferencesModelTest, UnitsAndEdits)
{
    PreferencesModel preferences {OlkSettings()};
    // Unlike the net length edit of the analysis dialog, this one converts a typed unit: 1 mm is 1
    // / 0.0254 = 39.37 mils, shown as 39.4. The dielectric constant is no length, so the mm after
    // 4.7 is dropped.
    EXPECT_EQ(preferences.Commit(PreferencesModel::Field::CopperHeight, "1mm"), "39.4mils");
    EXPECT_NEAR(preferences.Settings().copperHeight, 39.37, 0.001);
    EXPECT_EQ(preferences.Commit(PreferencesModel::Field::DielectricConstant, "4.7mm"), "4.70");
    EXPECT_EQ(preferences.Text(PreferencesModel::Field::MatchedTolerance), "25.0");
    // Switching scales the lengths, 25 mils to 0.635 mm, and has to leave the dielectric constant
    // and the percentage alone.
    preferences.SwitchUnits(false);
    EXPECT_EQ(preferences.Text(PreferencesModel::Field::MinimumNetLength), "0.64mm");
    EXPECT_EQ(preferences.Text(PreferencesModel::Field::DielectricConstant), "4.70");
    EXPECT_EQ(preferences.Text(PreferencesModel::Field::MatchedTolerance), "25.0");

    OlkSettings settings;
    TakeBackPreferences(settings, preferences.Settings());
    EXPECT_FALSE(settings.unitsMils);
    // 1000 mils times 0.0254 in double arithmetic, which does not come out at exactly 25.4.
    EXPECT_DOUBLE_EQ(settings.maximumNetLength, 25.400000000000002);
}

TEST(LayerStackupModelTest, FirstOpenRefreshesLaterOpensConvert)
{
    FakeExchangeClient client = SmallDesign();
    // The host lists the bottom layer first. The stack-up has to put the top first and the bottom
    // last with the plane between them, an order that follows neither the host's list nor the
    // layer numbers 1, 4, 2.
    client.layers = {{2, "Bottom", kLayerSignal}, {1, "Top", kLayerSignal}, {4, "GND", kLayerPlane}};
    RecordingUi ui;
    // With the refresh flag at 1 the saved line is replaced by lines built from the host's layers.
    // The flag is cleared by this, so a later open keeps the lines it is given, and the new
    // stack-up does not count as valid yet.
    LayerStackupModel first({"Top       1    DEFAULT_THICKNESS"}, true, 1, 0, client, ui);
    first.Initialise();
    EXPECT_EQ(first.Lines(), (std::vector<std::string> {"Top       1    12.6mils", "GND       4 G/P12.6mils",
                                                        "Bottom    2    0.0mils"}));
    EXPECT_EQ(first.RefreshStackup(), 0);
    EXPECT_EQ(first.StackupValid(), 0);

    // Reopened in mm with the refresh flag clear.
    LayerStackupModel second(first.Lines(), false, 0, 1, client, ui);
    second.Initialise();
    EXPECT_EQ(second.DistanceOf(0), "0.32mm");
    EXPECT_EQ(second.DisplayLines()[1], "GND            \t4 \tG/P\t0.32mm");
    EXPECT_EQ(second.NameOf(1), "GND       ");
    EXPECT_TRUE(second.PlaneOf(1));
}

TEST(LayerStackupModelTest, EditingLines)
{
    FakeExchangeClient client;
    RecordingUi ui;
    LayerStackupModel stack({"Top       1    12.6mils", "Inner     3    12.6mils", "Bottom    2    0.0mils"}, true, 0,
                            0, client, ui);
    stack.Initialise();
    // The typed unit is converted to the one in use: 0.5 / 0.0254 = 19.69, shown with one decimal.
    EXPECT_EQ(stack.CommitDistance("0.5mm"), "19.7mils");
    EXPECT_TRUE(stack.Modify(1, true, "19.7mils"));
    EXPECT_EQ(stack.Lines()[1], "Inner     3 G/P19.7mils");
    // The positions just before the first and just after the last of the three lines are refused.
    EXPECT_FALSE(stack.Modify(-1, true, "1mils"));
    EXPECT_FALSE(stack.Modify(3, true, "1mils"));

    // The selected position is passed by reference and moves with its line, so the same line stays
    // selected after a shift. The first line cannot go up nor the last one down; the shift is then
    // refused and the position stays as it was.
    int selected = 1;
    EXPECT_TRUE(stack.ShiftUp(selected));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(stack.NameOf(0), "Inner     ");
    EXPECT_FALSE(stack.ShiftUp(selected));
    selected = 2;
    EXPECT_FALSE(stack.ShiftDown(selected));
    EXPECT_EQ(selected, 2);
    // The stack-up was opened as not valid; accepting it sets the mark that an impedance run asks
    // for.
    stack.Accept();
    EXPECT_EQ(stack.StackupValid(), 1);
}

}  // namespace
