#include "olk/gui/AnalysisDialog.h"
#include "olk/gui/LayerStackupDialog.h"
#include "olk/gui/MainDialog.h"
#include "olk/gui/PreferencesDialog.h"
#include "olk/gui/QtOlkUi.h"

#include "olk/tests/FakeExchangeClient.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace olk;
using olktest::FakeExchangeClient;
using olktest::RecordingUi;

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

TEST(OlkWindowsTest, AnalysisDialogSelectionCountAndRunButton)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    AnalysisDialog dialog(AnalysisKind::ConnectionLengths, OlkSettings(), client, ui);
    dialog.OnInitDialog();
    auto* list = Control<QListWidget>(&dialog, 211);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "ADDR0");
    EXPECT_EQ(Text(&dialog, 225), "0 nets selected");
    auto* run = Control<QPushButton>(&dialog, 216);
    EXPECT_FALSE(run->isEnabled());

    list->item(2)->setSelected(true);
    EXPECT_EQ(Text(&dialog, 225), "1 net selected");
    EXPECT_TRUE(run->isEnabled());
    Control<QPushButton>(&dialog, 212)->click();
    EXPECT_EQ(Text(&dialog, 225), "3 nets selected");
    Control<QPushButton>(&dialog, 213)->click();
    EXPECT_EQ(Text(&dialog, 225), "0 nets selected");

    // By attribute: the edits decide, and the list is out of use.
    Control<QCheckBox>(&dialog, 101)->setChecked(true);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(&dialog, 214)->isEnabled());
    Control<QLineEdit>(&dialog, 215)->setText("fast");
    EXPECT_TRUE(run->isEnabled());

    // The units radio rescales the dialog's lengths.
    Control<QRadioButton>(&dialog, 223)->click();
    EXPECT_EQ(Control<QLineEdit>(&dialog, 217)->text(), "0.64mm");
    EXPECT_EQ(Control<QLineEdit>(&dialog, 217)->maxLength(), 12);
}

TEST(OlkWindowsTest, MatchedLengthsNeedsTwoNets)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    AnalysisDialog dialog(AnalysisKind::MatchedLengths, OlkSettings(), client, ui);
    dialog.OnInitDialog();
    auto* list = Control<QListWidget>(&dialog, 227);
    list->item(0)->setSelected(true);
    EXPECT_FALSE(Control<QPushButton>(&dialog, 239)->isEnabled());
    list->item(1)->setSelected(true);
    EXPECT_TRUE(Control<QPushButton>(&dialog, 239)->isEnabled());
}

TEST(OlkWindowsTest, MainFormCancelKeepsEverythingOkTakesBack)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    MainDialog window(client, ui);
    window.OnInitialUpdate();
    EXPECT_EQ(Text(&window, 175), "CPU.PCB");
    EXPECT_EQ(window.Settings().reportPath, "C:\\BOARDS\\CPU.TXT");

    // The user selects a net and switches to mm, then leaves with Cancel.
    bool accept = false;
    window.SetModalRunner([&](QDialog& dialog) {
        auto* analysis = dynamic_cast<AnalysisDialog*>(&dialog);
        if (analysis == nullptr)
            return false;
        Control<QListWidget>(analysis, 211)->item(1)->setSelected(true);
        Control<QRadioButton>(analysis, 223)->click();
        if (accept)
            Control<QPushButton>(analysis, 1)->click();
        return accept;
    });
    window.OnCheckConnectionLength();
    EXPECT_TRUE(window.Settings().unitsMils);
    EXPECT_TRUE(window.Settings().selectedNets.empty());
    EXPECT_DOUBLE_EQ(window.Settings().minimumNetLength, 25.0);
    // The net names read by the dialog were dropped with it.
    EXPECT_TRUE(window.Settings().netNames.empty());

    accept = true;
    window.OnCheckConnectionLength();
    EXPECT_FALSE(window.Settings().unitsMils);
    EXPECT_EQ(window.Settings().selectedNets, std::vector<int> {1});
    EXPECT_DOUBLE_EQ(window.Settings().minimumNetLength, 0.635);
    EXPECT_NEAR(window.Settings().searchDistance, 2.54, 1e-12);
    EXPECT_EQ(window.Settings().netNames.size(), 3u);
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
}

TEST(OlkWindowsTest, PreferencesSwitchEveryDialogsUnits)
{
    EnsureApplication();
    FakeExchangeClient client = Design();
    RecordingUi ui;
    MainDialog window(client, ui);
    window.SetModalRunner([&](QDialog& dialog) {
        if (auto* preferences = dynamic_cast<PreferencesDialog*>(&dialog)) {
            auto* copper = Control<QLineEdit>(preferences, 165);
            copper->setText("1mm");
            emit copper->editingFinished();
            EXPECT_EQ(copper->text(), "39.4mils");
            Control<QRadioButton>(preferences, 160)->click();
            EXPECT_EQ(Control<QLineEdit>(preferences, 131)->text(), "0.64mm");
            return true;
        }
        if (auto* analysis = dynamic_cast<AnalysisDialog*>(&dialog)) {
            EXPECT_EQ(Control<QLineEdit>(analysis, 179)->text(), "1.00mm");
            EXPECT_TRUE(Control<QRadioButton>(analysis, 194)->isChecked());
        }
        return false;
    });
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
    dialog.OnInitDialog();
    // The first stack-up comes from the host with default distances.
    EXPECT_EQ(dialog.Settings().stackupLines.front(), "Top       1    DEFAULT_THICKNESS");
    dialog.Model().SetAllNets();
    dialog.OnRun();
    EXPECT_EQ(ui.stackupErrors, 1);

    dialog.SetModalRunner([](QDialog& d) {
        auto& stackup = dynamic_cast<LayerStackupDialog&>(d);
        auto* list = Control<QListWidget>(&stackup, 146);
        EXPECT_EQ(list->count(), 3);
        list->setCurrentRow(0);
        EXPECT_EQ(Control<QLabel>(&stackup, 167)->text(), "Top       ");
        EXPECT_EQ(Control<QLineEdit>(&stackup, 148)->text(), "12.6mils");
        Control<QLineEdit>(&stackup, 148)->setText("0.5mm");
        emit Control<QLineEdit>(&stackup, 148)->editingFinished();
        Control<QPushButton>(&stackup, 149)->click();
        Control<QPushButton>(&stackup, 1)->click();
        return true;
    });
    dialog.OnLayerStackup();
    EXPECT_EQ(dialog.Settings().stackupValid, 1);
    EXPECT_EQ(dialog.Settings().refreshStackup, 0);
    EXPECT_EQ(dialog.Settings().stackupLines.front(), "Top       1    19.7mils");
}

TEST(OlkWindowsTest, MessageBoxesOfTheScreen)
{
    EnsureApplication();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok)
        .Answer(platform::MessageBoxChoice::No)
        .Answer(platform::MessageBoxChoice::Ok);
    QtOlkUi ui;
    ui.ShowMessage("ERROR: Server Busy");
    EXPECT_FALSE(ui.AskYesNo("C:\\R.TXT\nThis file already exists.\n\nReplace existing file?"));
    ui.ShowStackupError();
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].request.buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.Boxes()[1].request.icon, platform::MessageBoxIcon::Warning);
    EXPECT_EQ(boxes.Boxes()[2].request.caption, "Error");
    EXPECT_EQ(boxes.Boxes()[2].request.text,
              "Invalid layer data.  Press the \"Layer Stackup...\"\nbutton and save the layer information before\n"
              "continuing with this operation.");

    ui.ProgressShow("Check Connection Length");
    ui.ProgressText("Reading nets...");
    ui.ProgressHide();
}

}  // namespace
