// The reports dialog in the running application: the design loaded from the test host in
// a process of its own, the dialog opened by the frame's command, every report written.
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenReportsDlg.h"
#include "QEN/app/tests/PathChooser.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "platform/FileSystem.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";
constexpr int kReportsCommand = 32897;

class ReportsEndToEndTest : public qenapptest::StartedAppTest {
protected:
    testsupport::TempDir out;
};

TEST_F(ReportsEndToEndTest, TheReportsCommandWritesEveryReportOfTheLoadedDesignInBothForms)
{
    alarm(120);
    auto host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                            std::vector<std::string>{"--design", kFixture});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    app.realLoad = true;
    ASSERT_TRUE(app.OnLoadFromPcbEditor());
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    const int reports[] = {QenReportsDlg::kClassToClass, QenReportsDlg::kNetClasses, QenReportsDlg::kPartitions,
                           QenReportsDlg::kPrecedenceLevels, QenReportsDlg::kConstraintDomains};
    PathChooser chooser({platform::ToWindowsPath(out.File("text.rpt")), platform::ToWindowsPath(out.File("data.csv"))});
    framework::ScriptedModalDriver driver;
    std::string shownAtStart;
    driver.Then([&](framework::DialogInput& in) {
        shownAtStart = in.Dialog().GetItemTextString(QenReportsDlg::kBasePath);
        for (int id : reports)
            in.Click(id);
        in.Click(QenReportsDlg::kFileOnly);
        in.Click(QenReportsDlg::kTextForm);
        in.Click(QenReportsDlg::kBrowse);
        in.Click(QenReportsDlg::kGenerate);
        in.Click(QenReportsDlg::kDataForm);
        in.Click(QenReportsDlg::kBrowse);
        in.Click(QenReportsDlg::kGenerate);
        in.PressEnter();
    });
    // As the menu item sends it.
    frame->SendMessage(win::WM_COMMAND, kReportsCommand, 0);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, QenReportsDlg::kTemplateId);
    // The host's design lies in a folder this system does not have: the current folder is
    // proposed, with the design's name.
    std::string current;
    ASSERT_TRUE(platform::GetCurrentDirectory(current));
    EXPECT_EQ(shownAtStart, current + "/placement") << "the design's name without its extension, in a folder of this system";
    host.reset();

    const auto read = [&](const char* name) { return testsupport::ReadFileBytes(out.File(name)); };
    // Text form.
    EXPECT_EQ(read("text_c2c.rpt").rfind("Class to Class: POWER SIGNAL\r\n", 0), 0u) << read("text_c2c.rpt");
    EXPECT_EQ(read("text_netclasses.rpt").rfind("Net Classes: POWER\r\n    GND\r\n    VCC\r\n\r\n", 0), 0u)
        << read("text_netclasses.rpt");
    EXPECT_EQ(read("text_partitions.rpt"), "    The design has no partitions.\r\n");
    EXPECT_EQ(read("text_levels.rpt").rfind("Design\r\n", 0), 0u) << read("text_levels.rpt");
    EXPECT_NE(read("text_levels.rpt").find("    ANALOG\r\n"), std::string::npos) << read("text_levels.rpt");
    EXPECT_NE(read("text_domains.rpt").find("        Clearance\r\n"), std::string::npos) << read("text_domains.rpt");
    // Data form.
    EXPECT_EQ(read("data_c2c.rpt").rfind("Net Class,Net Class,Attribute,Formula,Value,Comment\r\n"
                                         "\"POWER\",\"SIGNAL\",\"Clearance\",",
                                         0),
              0u)
        << read("data_c2c.rpt");
    EXPECT_EQ(read("data_netclasses.rpt").rfind("Net Classes,Nets\r\n\"POWER\",\"GND\"\r\n", 0), 0u)
        << read("data_netclasses.rpt");
    EXPECT_EQ(read("data_partitions.rpt"), "Partition,Component\r\n");
    EXPECT_NE(read("data_levels.rpt").find("\"Rooms\",\"ANALOG\","), std::string::npos) << read("data_levels.rpt");
    EXPECT_EQ(read("data_domains.rpt").rfind("Section,Attribute,Domain,Object,Formula,Value,Comment\r\n", 0), 0u)
        << read("data_domains.rpt");
    EXPECT_NE(read("data_domains.rpt").find("\"Clearance\""), std::string::npos) << read("data_domains.rpt");
    alarm(0);
}

}  // namespace
