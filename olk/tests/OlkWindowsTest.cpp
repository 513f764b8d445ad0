#include "olk/gui/AnalysisDialog.h"
#include "olk/gui/LayerStackupDialog.h"
#include "olk/gui/MainDialog.h"
#include "olk/gui/PreferencesDialog.h"
#include "olk/gui/QtOlkUi.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/WinMessages.h"
#include "olk/tests/FakeExchangeClient.h"
#include "platform/FileSystem.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <filesystem>

namespace {

using namespace olk;
using olktest::FakeExchangeClient;
using olktest::RecordingUi;
using framework::DialogInput;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "olk_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

FakeExchangeClient Design()
{
    FakeExchangeClient client;
    client.AddNet(1, "VCC", 100 * 2540);
    client.AddNet(2, "clk", 200 * 2540);
    client.AddNet(3, "ADDR0", 300 * 2540);
    client.layers = {{1, "Top", kLayerSignal}, {4, "GND", kLayerPlane}, {2, "Bottom", kLayerSignal}};
    return client;
}

QString Text(const QWidget* parent, int id) { return Control<QLabel>(parent, id)->text(); }

std::string ItemText(DialogInput& in, int id) { return in.Dialog().GetItemTextString(id); }
bool Enabled(DialogInput& in, int id) { return in.Dialog().IsItemEnabled(id); }
bool Checked(DialogInput& in, int id) { return in.Dialog().IsButtonChecked(id) != 0; }

// The user leaves an edit (kill focus), which reformats its value.
void Leave(DialogInput& in, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(in.Dialog().GetControl(id));
    ASSERT_NE(edit, nullptr) << id;
    emit edit->editingFinished();
}

TEST(OlkWindowsTest, AnalysisTemplatesHoldTheirKindsControls)
{
    EnsureApplication();
    struct Case {
        AnalysisKind kind;
        unsigned templateId;
        std::vector<int> ids;
    };
    const Case kCases[] = {
        {AnalysisKind::ConnectionLengths, 113,
         {211, 225, 212, 213, 241, 101, 246, 214, 247, 215, 220, 221, 222, 223, 224, 226, 216, 217, 218, 219, 1}},
        {AnalysisKind::Impedance, 110,
         {180, 190, 181, 182, 242, 101, 248, 184, 249, 185, 186, 187, 207, 194, 188, 189, 177, 178, 179, 183, 1}},
        {AnalysisKind::MatchedLengths, 114,
         {227, 244, 229, 228, 240, 101, 250, 230, 251, 231, 232, 233, 234, 235, 236, 245, 239, 237, 238, 1}},
        {AnalysisKind::Parallelism, 112,
         {200, 208, 205, 204, 243, 201, 252, 203, 253, 202, 209, 195, 197, 198, 196, 210, 206, 191, 192, 101, 254, 1}},
    };
    for (const Case& c : kCases) {
        FakeExchangeClient client = Design();
        RecordingUi ui;
        AnalysisDialog dialog(c.kind, OlkSettings(), client, ui);
        EXPECT_EQ(dialog.GetTemplateId(), c.templateId);
        framework::ScriptedModalDriver driver;
        driver.Then([&](DialogInput& in) {
            for (int id : c.ids)
                EXPECT_NE(in.Dialog().GetControl(id), nullptr) << c.templateId << " control " << id;
            in.PressEscape();
        });
        EXPECT_EQ(dialog.RunModal(), win::IDCANCEL) << c.templateId;
    }
}

TEST(OlkWindowsTest, AnalysisDialogSelectionCountAndRunButton)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    AnalysisDialog dialog(AnalysisKind::ConnectionLengths, OlkSettings(), client, ui);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& in) {
        ADialog& d = in.Dialog();
        ASSERT_EQ(d.ListGetCount(211), 3);
        std::string first;
        d.ListGetTextString(211, 0, first);
        EXPECT_EQ(first, "ADDR0");
        EXPECT_EQ(ItemText(in, 225), "0 nets selected");
        EXPECT_FALSE(Enabled(in, 216));

        in.Choose(211, 2);
        EXPECT_EQ(ItemText(in, 225), "1 net selected");
        EXPECT_TRUE(Enabled(in, 216));
        in.Click(212);
        EXPECT_EQ(ItemText(in, 225), "3 nets selected");
        EXPECT_EQ(d.ListGetSelCount(211), 3);
        in.Click(213);
        EXPECT_EQ(ItemText(in, 225), "0 nets selected");
        EXPECT_EQ(d.ListGetSelCount(211), 0);

        // By attribute: the edits decide, and the list is out of use.
        in.Click(101);
        EXPECT_FALSE(Enabled(in, 216));
        EXPECT_FALSE(Enabled(in, 211));
        EXPECT_FALSE(Enabled(in, 212));
        EXPECT_TRUE(Enabled(in, 214));
        in.Type(215, "fast");
        EXPECT_TRUE(Enabled(in, 216));

        // The units radios are one group, and mm rescales the dialog's lengths.
        in.Click(223);
        EXPECT_TRUE(Checked(in, 223));
        EXPECT_FALSE(Checked(in, 222));
        EXPECT_EQ(ItemText(in, 217), "0.64mm");
        // Edits take at most 12 characters.
        in.Type(218, "1234567890123456");
        EXPECT_EQ(ItemText(in, 218), "123456789012");
        in.Type(218, "20");
        Leave(in, 218);
        EXPECT_EQ(ItemText(in, 218), "20.00mm");
        in.Click(1);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(dialog.Settings().selectByAttribute, 1);
    EXPECT_EQ(dialog.Settings().attributeValue, "fast");
    EXPECT_FALSE(dialog.Settings().unitsMils);
}

// A parameter that cannot be one is said once, the run does not start and the dialog stays
// open with the edit focused; the same in the preferences on OK.
TEST(OlkWindowsTest, ARefusedParameterKeepsTheDialogOpen)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    AnalysisDialog dialog(AnalysisKind::Impedance, OlkSettings(), client, ui);
    framework::ScriptedModalDriver driver;
    driver.Then([&](DialogInput& in) {
        in.Click(181);  // every net: the run button is enabled
        in.Type(179, "abc");
        Leave(in, 179);
        EXPECT_EQ(ItemText(in, 179), "abc");  // left as typed, the value kept
        in.Click(177);
        EXPECT_EQ(ui.messages, std::vector<std::string> {"Copper Height: \"abc\" is not a number."});
        EXPECT_EQ(ui.stackupErrors, 0);  // the run did not start
        EXPECT_EQ(in.Dialog().GetWindow()->focusWidget(), in.Dialog().GetControl(179));
        in.Type(179, "-1");
        in.Click(1);
        EXPECT_EQ(ui.messages.back(), "Copper Height must be greater than 0.");
        EXPECT_EQ(in.Dialog().GetMode(), ADialog::kModal);
        in.Type(179, "2");
        in.Click(1);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(dialog.Settings().copperHeight, 2.0);

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    PreferencesDialog preferences(OlkSettings{});
    driver.Then([](DialogInput& in) {
        in.Type(135, "150");
        in.Click(1);
        EXPECT_EQ(in.Dialog().GetWindow()->focusWidget(), in.Dialog().GetControl(135));
        in.Type(135, "5");
        in.Click(1);
    });
    EXPECT_EQ(preferences.RunModal(), win::IDOK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Matched Lengths Tolerance must be at most 100 %.");
    EXPECT_EQ(preferences.Settings().matchedTolerance, 5.0);
}

TEST(OlkWindowsTest, MatchedLengthsNeedsTwoNets)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    AnalysisDialog dialog(AnalysisKind::MatchedLengths, OlkSettings(), client, ui);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& in) {
        in.Choose(227, 0);
        EXPECT_EQ(ItemText(in, 244), "1 net selected");
        EXPECT_FALSE(Enabled(in, 239));
        in.Click(229);
        EXPECT_EQ(ItemText(in, 244), "3 nets selected");
        EXPECT_TRUE(Enabled(in, 239));
        in.Click(228);
        EXPECT_FALSE(Enabled(in, 239));
        in.PressEscape();
    });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);
}

TEST(OlkWindowsTest, MainFormCancelKeepsEverythingOkTakesBack)
{
    EnsureApplication();
    testsupport::TempDir drive;  // the host's C: drive, with the design's folder
    std::filesystem::create_directory(drive.File("BOARDS"));
    testsupport::EnvOverride driveC("TIRVO_DRIVE_C", drive.Path());
    FakeExchangeClient client = Design();
    RecordingUi ui;
    MainDialog window(client, ui);
    window.OnInitialUpdate();
    EXPECT_EQ(Text(&window, 175), "CPU.PCB");
    EXPECT_EQ(window.Settings().reportPath, "C:\\BOARDS\\CPU.TXT");

    // The user selects a net and switches to mm, then leaves with Cancel; the second
    // time with OK.
    framework::ScriptedModalDriver driver;
    for (bool accept : {false, true}) {
        driver.Then([accept](DialogInput& in) {
            in.Choose(211, 1);
            in.Click(223);
            if (accept)
                in.Click(1);
            else
                in.PressEscape();
        });
    }
    window.OnCheckConnectionLength();
    EXPECT_TRUE(window.Settings().unitsMils);
    EXPECT_TRUE(window.Settings().selectedNets.empty());
    EXPECT_DOUBLE_EQ(window.Settings().minimumNetLength, 25.0);
    // The net names read by the dialog were dropped with it.
    EXPECT_TRUE(window.Settings().netNames.empty());

    window.OnCheckConnectionLength();
    EXPECT_FALSE(window.Settings().unitsMils);
    EXPECT_EQ(window.Settings().selectedNets, std::vector<int> {1});
    EXPECT_DOUBLE_EQ(window.Settings().minimumNetLength, 0.635);
    EXPECT_NEAR(window.Settings().searchDistance, 2.54, 1e-12);
    EXPECT_EQ(window.Settings().netNames.size(), 3u);
    ASSERT_EQ(driver.Runs().size(), 2u);
    EXPECT_EQ(driver.Runs()[1].templateId, 113u);
}

// The frame fits its form and is not sized by the user, so a window manager draws no
// resize handle under it; a longer design name, read once it shows, widens it to show the
// name whole.
TEST(OlkWindowsTest, MainFormHasAFixedSizeThatShowsTheDesignName)
{
    EnsureApplication();
    testsupport::TempDir drive;
    std::filesystem::create_directory(drive.File("BOARDS"));
    testsupport::EnvOverride driveC("TIRVO_DRIVE_C", drive.Path());
    FakeExchangeClient client = Design();
    RecordingUi ui;
    MainDialog window(client, ui);
    window.OnInitialUpdate();
    window.show();
    QApplication::processEvents();
    for (const char* path : {"C:\\BOARDS\\CPU.PCB", "C:\\BOARDS\\MAIN-CONTROLLER-BOARD-REVISION-C-FINAL.PCB"}) {
        SCOPED_TRACE(path);
        client.designPath = path;
        window.OnInitialUpdate();
        QApplication::processEvents();
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        EXPECT_EQ(window.size(), window.minimumSize());
        const QLabel* name = Control<QLabel>(&window, 175);
        EXPECT_GE(name->width(), name->sizeHint().width());
        EXPECT_LE(name->mapTo(&window, QPoint(name->width(), 0)).x(), window.width());
    }
}

TEST(OlkWindowsTest, NoHostDisablesTheAnalyses)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    client.openStatus = 32001;
    RecordingUi ui;
    MainDialog window(client, ui);
    window.OnInitialUpdate();
    EXPECT_EQ(Text(&window, 175), "<None>");
    for (int id : {171, 172, 173, 174})
        EXPECT_FALSE(Control<QPushButton>(&window, id)->isEnabled()) << id;
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Connection Error"});

    // The About box stays available and ends with its OK button.
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& in) {
        char title[64] = {};
        EXPECT_TRUE(in.Dialog().GetTitle(title, sizeof title));
        EXPECT_STREQ(title, "About ZUB OLK");
        in.Click(1);
    });
    window.OnAbout();
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, 116u);
    EXPECT_FALSE(driver.Runs()[0].leftOpen);
}

TEST(OlkWindowsTest, PreferencesSwitchEveryDialogsUnits)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    MainDialog window(client, ui);
    framework::ScriptedModalDriver driver;
    // Cancel keeps the form's settings.
    driver.Then([](DialogInput& in) {
        in.Click(160);
        in.Click(101);
        in.Click(2);
    });
    driver.Then([](DialogInput& in) {
        EXPECT_EQ(in.Dialog().GetTemplateId(), 105u);
        EXPECT_TRUE(Checked(in, 159));
        in.Type(165, "1mm");
        Leave(in, 165);
        EXPECT_EQ(ItemText(in, 165), "39.4mils");
        in.Click(160);
        EXPECT_TRUE(Checked(in, 160));
        EXPECT_FALSE(Checked(in, 159));
        EXPECT_EQ(ItemText(in, 131), "0.64mm");
        in.Click(1);
    });
    driver.Then([](DialogInput& in) {
        EXPECT_EQ(ItemText(in, 179), "1.00mm");
        EXPECT_TRUE(Checked(in, 194));
        EXPECT_FALSE(Checked(in, 207));
        in.PressEscape();
    });
    window.OnEditPreferences();
    EXPECT_TRUE(window.Settings().unitsMils);
    EXPECT_EQ(window.Settings().adjacentLayers, OlkSettings().adjacentLayers);
    window.OnEditPreferences();
    EXPECT_FALSE(window.Settings().unitsMils);
    window.OnVerifyImpedance();
}

TEST(OlkWindowsTest, LayerStackupConfirmedWithOkMakesTheStackupValid)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    AnalysisDialog dialog(AnalysisKind::Parallelism, OlkSettings(), client, ui);
    framework::ScriptedModalDriver driver;
    driver.Then([&](DialogInput& in) {
        // The first stack-up comes from the host with default distances.
        EXPECT_EQ(dialog.Settings().stackupLines.front(), "Top       1    DEFAULT_THICKNESS");
        in.Click(205);
        in.Click(206);
        EXPECT_EQ(ui.stackupErrors, 1);
        in.Click(254);  // Cancel: nothing changes
        EXPECT_EQ(dialog.Settings().stackupValid, 0);
        in.Click(254);  // OK after a modified distance
        EXPECT_EQ(dialog.Settings().stackupValid, 1);
        in.Click(1);
    });
    driver.Then([](DialogInput& in) {
        in.Choose(146, 0);
        in.Type(148, "0.5mm");
        in.Click(149);
        in.Click(2);
    });
    driver.Then([](DialogInput& in) {
        EXPECT_EQ(in.Dialog().GetTemplateId(), 107u);
        ASSERT_EQ(in.Dialog().ListGetCount(146), 3);
        in.Choose(146, 0);
        EXPECT_EQ(ItemText(in, 167), "Top       ");
        EXPECT_EQ(ItemText(in, 148), "12.6mils");
        in.Type(148, "0.5mm");
        Leave(in, 148);
        EXPECT_EQ(ItemText(in, 148), "19.7mils");
        in.Click(149);
        // The list shows the modified line, still selected.
        std::string line;
        in.Dialog().ListGetTextString(146, 0, line);
        EXPECT_NE(line.find("19.7"), std::string::npos) << line;
        EXPECT_EQ(ItemText(in, 148), "19.7mils");
        in.Click(1);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(dialog.Settings().stackupValid, 1);
    EXPECT_EQ(dialog.Settings().refreshStackup, 0);
    EXPECT_EQ(dialog.Settings().stackupLines.front(), "Top       1    19.7mils");
}

TEST(OlkWindowsTest, MessageBoxesOfTheScreen)
{
    EnsureApplication();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::No);
    QtOlkUi ui;
    ui.ShowMessage("ERROR: Server Busy");
    EXPECT_FALSE(ui.AskYesNo("C:\\R.TXT\nThis file already exists.\n\nReplace existing file?"));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "OLK");
    EXPECT_EQ(boxes.Boxes()[1].request.buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.Boxes()[1].request.icon, platform::MessageBoxIcon::Warning);

    // The stack-up error box: its own template with the three lines and OK.
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& in) {
        char title[16] = {};
        in.Dialog().GetTitle(title, sizeof title);
        EXPECT_STREQ(title, "Error");
        EXPECT_EQ(ItemText(in, StackupErrorDialog::kText),
                  "Invalid layer data.  Press the \"Layer Stackup...\"\nbutton and save the layer information before\n"
                  "continuing with this operation.");
        in.Click(1);
    });
    ui.ShowStackupError();
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, 118u);
}

// A report written for the screen whose viewer cannot be started: the box names the report
// as this system names it.
TEST(OlkWindowsTest, AViewerThatCannotStartNamesTheReportByItsLocalPath)
{
    EnsureApplication();
    testsupport::TempDir folder;
    const std::string report = folder.File("small.TXT");
    ASSERT_TRUE(testsupport::WriteFileBytes(report, "report\r\n"));
    // No xdg-open on the search path.
    const testsupport::EnvOverride path("PATH", folder.Path());
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    QtOlkUi ui;
    ui.ShowReport(platform::ToWindowsPath(report));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& text = boxes.Boxes()[0].request.text;
    EXPECT_NE(text.find("xdg-open"), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + report), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

TEST(OlkWindowsTest, ProgressBoxShowsStepsAndEscapeCancels)
{
    EnsureApplication();
    QtOlkUi ui;
    ui.ProgressShow("Check Connection Length");
    ProgressDialog* progress = ui.Progress();
    ASSERT_NE(progress, nullptr);
    char title[64] = {};
    progress->GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "Check Connection Length");
    ui.ProgressText("Reading nets...");
    EXPECT_EQ(progress->GetItemTextString(ProgressDialog::kStepText), "Reading nets...");

    // Escape closes the box and cancels the run; its later steps are shown nowhere.
    EXPECT_FALSE(ui.Stopped());
    DialogInput in(*progress);
    in.PressEscape();
    EXPECT_EQ(ui.Progress(), nullptr);
    EXPECT_TRUE(ui.Stopped());
    ui.ProgressText("Writing report...");
    ui.ProgressHide();
    EXPECT_FALSE(ui.Stopped());

    // A new box after a closed one.
    ui.ProgressShow("Nets");
    ASSERT_NE(ui.Progress(), nullptr);
    ui.ProgressHide();
    EXPECT_EQ(ui.Progress(), nullptr);
}

// The window manager shows the box's caption in its title bar beside the icon and the
// buttons: the box is wide enough for the whole caption, its step text and Cancel still
// centred in it.
TEST(OlkWindowsTest, TheProgressBoxIsWideEnoughForItsCaption)
{
    EnsureApplication();
    QtOlkUi ui;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (const char* caption : {"Check Connection Length", "Check Matched Lengths", "Nets"}) {
        SCOPED_TRACE(caption);
        ui.ProgressShow(caption);
        ProgressDialog* progress = ui.Progress();
        ASSERT_NE(progress, nullptr);
        const QWidget* box = progress->GetWindow();
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(caption) + 4 * bar);
        EXPECT_GE(box->width(), 260);  // the template's width
        for (int id : {ProgressDialog::kStepText, 2}) {
            const QRect control = progress->GetControl(id)->geometry();
            EXPECT_NEAR(control.center().x(), box->width() / 2, 1) << id;
            EXPECT_GE(control.left(), 0) << id;
        }
        ui.ProgressHide();
    }
}

}  // namespace

namespace {

// While a run shows its progress the window that started it takes no input, and the
// box's Cancel button cancels the run.
TEST(OlkWindowsTest, ARunBlocksItsWindowAndCancelEndsIt)
{
    EnsureApplication();
    QWidget owner;
    QtOlkUi ui(&owner);
    ui.ProgressShow("Check Impedance");
    EXPECT_FALSE(owner.isEnabled());
    ProgressDialog* progress = ui.Progress();
    ASSERT_NE(progress, nullptr);
    DialogInput in(*progress);
    in.Click(2);
    EXPECT_TRUE(ui.Stopped());
    ui.ProgressHide();
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(ui.Stopped());
}

}  // namespace

namespace {

// The analysis dialog closed under its run (Cancel, as Escape and the close box send it):
// the run stops at once and writes nothing, and the dialog closes when it has.
TEST(OlkWindowsTest, ClosingTheDialogUnderItsRunStopsTheRun)
{
    struct CloseOnText : RecordingUi {
        ADialog* dialog = nullptr;
        void ProgressText(const std::string& text) override
        {
            RecordingUi::ProgressText(text);
            if (text.rfind("Reading net connections (11 ", 0) == 0)
                dialog->OnCommand(win::MakeWParam(win::IDCANCEL, win::BN_CLICKED), 0);
        }
    };
    EnsureApplication();
    testsupport::TempDir dir;
    FakeExchangeClient client;
    for (int i = 0; i < 25; ++i)
        client.AddNet(i + 1, "N" + std::to_string(i), 2540);
    CloseOnText ui;
    OlkSettings settings;
    settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
    AnalysisDialog dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    ui.dialog = &dialog;
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& in) {
        in.Click(212);
        in.Click(216);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);
    EXPECT_EQ(ui.progress.back(), "hide");
    EXPECT_EQ(std::count_if(ui.progress.begin(), ui.progress.end(),
                            [](const std::string& text) { return text.rfind("Reading net connections", 0) == 0; }),
              2)
        << "the run went on after the dialog was closed";
    EXPECT_FALSE(std::filesystem::exists(dir.File("CPU.TXT")));
    EXPECT_EQ(client.opens, client.closes);
}

}  // namespace

namespace {

// The progress box closed by the user while the run reads the nets' connections: the run
// stops there, and the report the folder held stays as it was.
TEST(OlkWindowsTest, EscapeInTheProgressBoxKeepsTheEarlierReport)
{
    struct EscapeAtNet : QtOlkUi {
        int inputs = 0;
        void TakeInput() override
        {
            // The nets' names, the nets looked up, then the third net's connections.
            if (++inputs == 25 + 25 + 3 && Progress() != nullptr) {
                // Over a modal analysis dialog only a modal box takes the user's keys.
                EXPECT_EQ(Progress()->GetWindow()->windowModality(), Qt::ApplicationModal);
                DialogInput in(*Progress());
                in.PressEscape();
            }
            QtOlkUi::TakeInput();
        }
    };
    EnsureApplication();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Yes).Answer(platform::MessageBoxChoice::Ok);
    testsupport::TempDir dir;
    FakeExchangeClient client;
    for (int i = 0; i < 25; ++i)
        client.AddNet(i + 1, "N" + std::to_string(i), 2540);
    EscapeAtNet ui;
    OlkSettings settings;
    settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("CPU.TXT"), "earlier report"));
    AnalysisDialogModel dialog(AnalysisKind::ConnectionLengths, settings, client, ui);
    dialog.Initialise();
    dialog.SetAllNets();
    dialog.Run();
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("CPU.TXT")), "earlier report");
    EXPECT_FALSE(std::filesystem::exists(dir.File("CPU.TXT.partial")));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].request.text.rfind("The analysis was cancelled", 0), 0u) << boxes.Boxes()[1].request.text;
}

// Escape in the progress box while the report compares the nets (matched lengths, and the
// parallelism's comparison): the window takes it between two nets, well before the box's
// next count, and the run stops there with the earlier report kept.
TEST(OlkWindowsTest, EscapeWhileTheReportComparesTheNetsStopsBeforeTheNextNet)
{
    struct EscapeAtCount : QtOlkUi {
        std::vector<std::string> shown;
        void ProgressText(const std::string& text) override
        {
            shown.push_back(text);
            QtOlkUi::ProgressText(text);
            // Posted, not sent: only the run's own looks at its input deliver it.
            if (text == "Creating report (11 of 30)" && Progress() != nullptr)
                QCoreApplication::postEvent(Progress()->GetWindow(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
    };
    EnsureApplication();
    for (const AnalysisKind kind : {AnalysisKind::MatchedLengths, AnalysisKind::Parallelism}) {
        SCOPED_TRACE(kind == AnalysisKind::Parallelism ? "parallelism" : "matched lengths");
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Yes).Answer(platform::MessageBoxChoice::Ok);
        testsupport::TempDir dir;
        FakeExchangeClient client;
        for (int i = 0; i < 30; ++i) {
            client.AddNet(i + 1, "N" + std::to_string(i), 2540).items = {
                FakeExchangeClient::Line(kItemCopperLine, 0, i * 2540, 1000 * 2540, i * 2540, 1),
                FakeExchangeClient::Line(kItemFromTo, 0, 0, 5, 5, 1)};
        }
        EscapeAtCount ui;
        OlkSettings settings;
        settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
        settings.stackupValid = 1;
        settings.stackupLines = {"Top       1    10.0mils"};
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("CPU.TXT"), "earlier report"));
        AnalysisDialogModel dialog(kind, settings, client, ui);
        dialog.Initialise();
        dialog.SetAllNets();
        dialog.Run();
        EXPECT_EQ(ui.shown.back(), "Creating report (11 of 30)");
        EXPECT_EQ(testsupport::ReadFileBytes(dir.File("CPU.TXT")), "earlier report");
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[1].request.text.rfind("The analysis was cancelled", 0), 0u)
            << boxes.Boxes()[1].request.text;
    }
}

// Escape in the progress box while the report is written: the window takes it between two
// nets, or after the last net before the run ends, and the run stops there as it does in
// the comparison: the same message, and the earlier report kept.
TEST(OlkWindowsTest, EscapeWhileTheReportIsWrittenDiscardsIt)
{
    struct EscapeAtText : QtOlkUi {
        std::string at;
        std::vector<std::string> shown;
        void ProgressText(const std::string& text) override
        {
            shown.push_back(text);
            QtOlkUi::ProgressText(text);
            // Posted, not sent: only the run's own looks at its input deliver it.
            if (text == at && Progress() != nullptr)
                QCoreApplication::postEvent(Progress()->GetWindow(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
    };
    struct Case {
        const char* analysis;
        AnalysisKind kind;
        int nets;
        const char* at;
    };
    const Case kCases[] = {
        {"connection lengths", AnalysisKind::ConnectionLengths, 30, "Writing report (11 of 30 nets)"},
        {"impedance", AnalysisKind::Impedance, 30, "Writing report (21 of 30 nets)"},
        {"parallelism", AnalysisKind::Parallelism, 30, "Writing report (11 of 30 nets)"},
        // At the count of the last net: no net follows, and the run ends after it.
        {"connection lengths", AnalysisKind::ConnectionLengths, 21, "Writing report (21 of 21 nets)"},
        {"parallelism", AnalysisKind::Parallelism, 21, "Writing report (21 of 21 nets)"},
        {"matched lengths", AnalysisKind::MatchedLengths, 21, "Creating report (21 of 21)"},
    };
    EnsureApplication();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.analysis) + ", " + c.at);
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Yes).Answer(platform::MessageBoxChoice::Ok);
        testsupport::TempDir dir;
        FakeExchangeClient client;
        for (int i = 0; i < c.nets; ++i) {
            client.AddNet(i + 1, "N" + std::to_string(i), 2540).items = {
                FakeExchangeClient::Line(kItemCopperLine, 0, i * 2540, 1000 * 2540, i * 2540, 1),
                FakeExchangeClient::Line(kItemFromTo, 0, 0, 5, 5, 1)};
        }
        EscapeAtText ui;
        ui.at = c.at;
        OlkSettings settings;
        settings.reportPath = platform::ToWindowsPath(dir.File("CPU.TXT"));
        settings.destination = 1;
        settings.stackupValid = 1;
        settings.stackupLines = {"Top       1    10.0mils"};
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("CPU.TXT"), "earlier report"));
        AnalysisDialogModel dialog(c.kind, settings, client, ui);
        dialog.Initialise();
        dialog.SetAllNets();
        dialog.Run();
        EXPECT_EQ(ui.shown.back(), c.at);
        EXPECT_EQ(testsupport::ReadFileBytes(dir.File("CPU.TXT")), "earlier report");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
                  1)
            << "nothing is left beside the report";
        EXPECT_EQ(boxes.Boxes().size(), 2u);
        if (boxes.Boxes().size() == 2) {
            EXPECT_EQ(boxes.Boxes()[1].request.text,
                      "The analysis was cancelled: no report was written, and the earlier report is kept.\n" +
                          dir.File("CPU.TXT"));
        }
    }
}

}  // namespace
