// OLK's analyses through the exchange library against the test host running as a
// program of its own and serving its small fixture design.
#include "olk/AnalysisDialogModel.h"
#include "olk/zub32/Zub32ExchangeClient.h"

#include "olk/tests/FakeExchangeClient.h"
#include "platform/FileSystem.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using namespace olk;

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";

// Binary mode keeps the report's CR LF line ends, which the expectations spell out. A file that
// cannot be opened gives an empty string, so a report that was not written shows up as a mismatch.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts a host program for each test and runs the dialog model against it. m_folder is declared
// first and so destroyed last, after the client, the host and the settings that point into it.
class OlkEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        // If the host or an exchange hangs, SIGALRM ends the test program after 120 seconds;
        // TearDown cancels the alarm.
        alarm(120);
        if (!std::filesystem::exists(kFixture))
            GTEST_SKIP() << "the test host has no fixture design yet";
        m_host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                            std::vector<std::string> {"--design", kFixture});
        // A fatal failure in SetUp keeps the test body from running, so no analysis starts before
        // the host's window is there.
        ASSERT_TRUE(m_host->WaitForWindow("TIRVO PCB"));
        m_settings.reportPath = platform::ToWindowsPath(m_folder.File("small.txt"));
        m_settings.destination = 1;
        m_settings.connectionViolationsOnly = 0;
        m_settings.matchedViolationsOnly = 0;
    }
    void TearDown() override { alarm(0); }

    // Runs one analysis over all nets with a fresh dialog, while settings, client and recorded
    // messages carry over between calls. Every kind is read back from the same small.txt, so the
    // returned text is the only copy a test keeps once it calls Run again.
    std::string Run(AnalysisKind kind)
    {
        AnalysisDialogModel dialog(kind, m_settings, m_client, m_ui);
        dialog.Initialise();
        dialog.SetAllNets();
        dialog.Run();
        return ReadBytes(m_folder.File("small.txt"));
    }

    testsupport::TempDir m_folder;
    Zub32ExchangeClient m_client;
    std::unique_ptr<testsupport::HostProgram> m_host;
    olktest::RecordingUi m_ui;
    OlkSettings m_settings;
};

TEST_F(OlkEndToEndTest, ConnectionAndMatchedLengthsOfTheFixture)
{
    // ReadDesignName writes into m_settings, so the report path is set again after it: Run reads
    // small.txt in the test's folder and nowhere else.
    ReadDesignName(m_client, m_ui, m_settings);
    EXPECT_EQ(m_settings.designName, "small.pcb");
    m_settings.reportPath = platform::ToWindowsPath(m_folder.File("small.txt"));
    // The whole report is compared byte for byte, so spacing and line ends count as well as the
    // figures.
    EXPECT_EQ(Run(AnalysisKind::ConnectionLengths), ReadBytes(std::string(SUITE_TEST_DATA_DIR) + "/small_connection_lengths.txt"));
    EXPECT_EQ(Run(AnalysisKind::MatchedLengths), ReadBytes(std::string(SUITE_TEST_DATA_DIR) + "/small_matched_lengths.txt"));
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(OlkEndToEndTest, ImpedanceAndParallelismOfTheFixture)
{
    ReadDesignName(m_client, m_ui, m_settings);
    m_settings.reportPath = platform::ToWindowsPath(m_folder.File("small.txt"));
    // Top 10 mils above the plane; Bottom 10 mils below it.
    m_settings.stackupLines = {"Top       1    10.0mils", "GND Plane 4 G/P10.0mils", "Bottom    2    0.0mils"};
    m_settings.stackupValid = 1;
    // In the sum below, 59.8 is 5.98 times the 10 mil height and 17.5 is 0.8 times the 20 mil
    // width plus 1.5, as in the usual microstrip formula.
    const std::string impedance = Run(AnalysisKind::Impedance);
    // GND's two 20-mil lines on Top: 87 / sqrt(6.11) * ln(59.8 / 17.5) = 43.2 ohms.
    EXPECT_NE(impedance.find("Net: GND\r\n(400.00, 500.00)       (800.00, 500.00)      Top         43.2 ohms\r\n"),
              std::string::npos)
        << impedance;
    // SIG2 has only a from-to connection.
    EXPECT_NE(impedance.find("Net: SIG2\r\nNo copper traces in this net \r\n"), std::string::npos);

    // GND's first line and SIG1's line run 200 mils apart over 300 mils.
    m_settings.searchDistance = 250.0;
    // The pair described above lies within these limits: 200 is below the search distance of 250,
    // and 300 is above the minimum of 100.
    m_settings.minimumViolation = 100.0;
    // The lines share x from 500 to 800, which gives the 300.00, and lie at y 500 and 700, which
    // gives the 200.00.
    const std::string parallelism = Run(AnalysisKind::Parallelism);
    EXPECT_NE(parallelism.find("Net: GND\r\n(400.00, 500.00)      (800.00, 500.00)      Top         200.00   300.00  \r\n"
                               "(500.00, 700.00)      (1000.00, 700.00)     Top         SIG1\r\n"),
              std::string::npos)
        << parallelism;
    EXPECT_NE(parallelism.find("Net: VCC\r\nNo segments parallel to this net\r\n"), std::string::npos);
    EXPECT_TRUE(m_ui.messages.empty());
}

}  // namespace

// Without a display OLK says so and ends with status 1, where the toolkit would abort.
TEST(OlkProgram, WithoutADisplayItSaysSoAndEnds)
{
    testsupport::TempDir dir;
    const std::string output = dir.File("olk.txt");
    // Holds the variables that were set, so that later tests get them back; one that was unset at
    // the start stays unset.
    std::map<std::string, std::string> saved;
    // QT_QPA_PLATFORM goes too, because it could pick a Qt platform that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        // The value is copied before unsetenv, which may invalidate the pointer getenv returned.
        if (const char* value = std::getenv(name))
            saved[name] = value;
        unsetenv(name);
    }
    testsupport::HostProgram olk(OLK_PROGRAM_PATH, {}, output);
    // The environment is restored only after the program has ended, and before the results are
    // checked.
    const int status = olk.End();
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(output), "OLK: no display could be opened: DISPLAY is not set\n");
}
