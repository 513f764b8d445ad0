/*
 * Runs the option dialogs with scripted input and checks which edits reach the shared settings
 * objects. A test queues scripts on a ScriptedModalDriver and starts a dialog; the script types
 * and clicks inside the modal run, and the test then reads the configuration, display manager or
 * environment. Those objects belong to the fixtures and are installed as process-wide instances in
 * SetUp and taken out again in TearDown. Message boxes need an answer queued before the dialog
 * that raises them runs. The last test uses the whole application instead, run twice on one start
 * folder.
 */
#include "QEN/app/HostKind.h"
#include "QEN/app/OptionsConfigDlg.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenDisplayPage.h"
#include "QEN/app/SelectionMaskDlg.h"
#include "QEN/app/tests/PlacementCommandsFixture.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/core/AString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/framework/AColor.h"
#include "cmn/framework/ColorChooser.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;

// Loads a resource text by id. GetString may answer null, which a std::string must not be built
// from, so that case becomes an empty string.
std::string Text(int id)
{
    const AString text(id);
    return text.GetString() ? text.GetString() : "";
}

// The message texts of the boxes shown, in order.
std::vector<std::string> Shown(const testsupport::ScriptedMessageBox& boxes)
{
    std::vector<std::string> out;
    for (const auto& box : boxes.Boxes())
        out.push_back(box.request.text);
    return out;
}

// Searches each shown box for the text of `id` as a part, so a box that adds words around the
// resource text still counts. With no box shown the loop does not run and the answer is false for
// whatever id, which the accepted rows with message 0 rely on.
bool HasMessage(const testsupport::ScriptedMessageBox& boxes, int id)
{
    for (const std::string& text : Shown(boxes))
        if (text.find(Text(id)) != std::string::npos)
            return true;
    return false;
}

// The program's configuration, display settings, environment and view manager; the view
// manager counts the redraws asked of it.
class OptionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application has to exist before a test opens its first dialog, since Qt widgets
        // cannot be made without one.
        testsupport::EnsureQtApplication();
        SetHostKind("PCB");
        config.InitTables();
        // From here on the global getters point at members of this fixture. gtest builds a new
        // fixture for each test, so settings changed by one test do not carry over to the next.
        SetConfigMgr(&config);
        DisplayMgr::SetInstance(&display);
        SetEnvironment(&environment);
        // A redraw makes the view manager ask for its site, so counting the calls of this source
        // counts the redraws. The null answer means no window has to be built for it.
        views.SetSiteSource([this]() -> framework::ViewMgrSite* {
            ++redraws;
            return nullptr;
        });
        ViewMgr::SetInstance(&views);
        AMainFrame::Set(&frame);
    }
    void TearDown() override
    {
        // A test's design is a local of the test body and has already ended when TearDown runs, so
        // the active design is cleared before the other instances are taken away.
        testsupport::SetActiveDesign(nullptr);
        AMainFrame::Set(nullptr);
        ViewMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetConfigMgr(nullptr);
        // The host kind is process-wide and one test switches it to SCH; setting it back keeps the
        // tests independent of their order.
        SetHostKind("PCB");
    }

    // Runs the configuration dialog with `script`.
    void RunConfig(ScriptedModalDriver::Script script)
    {
        // The script must be queued before RunModal, which does not return until the dialog has
        // closed, and the driver has to live through that run. LoadFromConfig comes first because
        // it fills the dialog from the installed configuration. RunModal is expected to answer 0
        // after OK and after Cancel alike, so callers judge the outcome by the configuration.
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        OptionsConfigDlg dialog(nullptr);
        ASSERT_TRUE(dialog.LoadFromConfig());
        EXPECT_EQ(dialog.RunModal(), 0);
    }

    // A design closes through the main frame.
    QenMainFrame frame;
    ConfigMgr config;
    QenDisplayMgr display;
    Environment environment;
    ViewMgr views;
    // Raised by the site source set in SetUp; tests compare it before and after a dialog run.
    int redraws = 0;
};

// Each row types into one field and leaves the others as loaded from the configuration, then
// presses OK. The configuration is shared by the rows, so an accepted value is what the next
// dialog starts with.
TEST_F(OptionDialogsTest, TheConfigurationFieldsAreCheckedInOrderAndRefusedOnesKeepTheDialogOpen)
{
    struct Case {
        int control;
        const char* text;
        int message;  // 0: accepted
    };
    // The rows sit on the edges of the ranges. Auto-pan takes 0 to 100: 101 and -1 get the range
    // message 5131, while 2x is no number and gets 5025. The node limit starts at 0. The rotation
    // step has one message, 5050, for a value too large and for text alike. The zoom factor must
    // lie above 1, so 1.0 is refused and 1.01 passes; a comma or a second point is refused as
    // well.
    const Case kCases[] = {
        {OptionsConfigDlg::kAutoPanEdit, "0", 0},       {OptionsConfigDlg::kAutoPanEdit, "100", 0},
        {OptionsConfigDlg::kAutoPanEdit, "101", 5131},  {OptionsConfigDlg::kAutoPanEdit, "-1", 5131},
        {OptionsConfigDlg::kAutoPanEdit, "2x", 5025},   {OptionsConfigDlg::kNodeLimitEdit, "0", 0},
        {OptionsConfigDlg::kNodeLimitEdit, "-1", 21048}, {OptionsConfigDlg::kNodeLimitEdit, "", 5025},
        {OptionsConfigDlg::kRotationStepEdit, "400", 5050}, {OptionsConfigDlg::kRotationStepEdit, "x", 5050},
        {OptionsConfigDlg::kZoomFactorEdit, "1.0", 5026}, {OptionsConfigDlg::kZoomFactorEdit, "1,5", 5026},
        {OptionsConfigDlg::kZoomFactorEdit, "1.2.3", 5026}, {OptionsConfigDlg::kZoomFactorEdit, "-3", 5026},
        {OptionsConfigDlg::kZoomFactorEdit, "1.01", 0},
    };
    for (const Case& c : kCases) {
        // Made anew for each row, so the box count below starts at zero. An answer is queued just
        // for the rows that expect a message.
        testsupport::ScriptedMessageBox boxes;
        if (c.message)
            boxes.Answer(MessageBoxChoice::Ok);
        RunConfig([&](DialogInput& input) {
            input.Type(c.control, c.text);
            input.Click(1);
            ADialog& d = input.Dialog();
            // Refused: still open, nothing in the configuration yet.
            EXPECT_EQ(d.GetMode() == ADialog::kNotRunning, c.message == 0) << c.text;
            // A refused dialog is still in its modal run, so Cancel (2) is needed to end it;
            // otherwise RunConfig would not get its result.
            if (c.message)
                input.Click(2);
        });
        EXPECT_EQ(boxes.Boxes().size(), c.message ? 1u : 0u) << c.text;
        // Checks the text as well as the count: a refusal with the wrong message would still have
        // shown one box.
        EXPECT_EQ(HasMessage(boxes, c.message), c.message != 0) << c.text << " " << c.message;
    }
    // The message of a refused zoom factor says what a zoom factor must be: it is the one
    // of a text that is not a length or grid too.
    EXPECT_NE(Text(5026).find("A zoom factor is above 1, with a point"), std::string::npos);
    // The accepted rows reached the configuration; the refused ones did not.
    EXPECT_EQ(config.cursorStep, 100);
    EXPECT_EQ(config.integers[OptionsConfigDlg::kNodeLimitInteger], 0);
    // zoomFactor is a float and 1.01 has no exact float form: widened to double it is about
    // 1.00999999. That is why the view manager's double is compared with the widened float below
    // and not with 1.01.
    EXPECT_FLOAT_EQ(config.zoomFactor, 1.01f);
    EXPECT_TRUE(config.changed);
    // The view manager zooms and pans by what was stored.
    EXPECT_DOUBLE_EQ(views.GetOptions().zoomFactor, static_cast<double>(1.01f));
    EXPECT_EQ(views.GetOptions().autoPanMargin, 100);
}

TEST_F(OptionDialogsTest, TheConfigurationDialogShowsAndStoresEveryOption)
{
    config.cursorStep = 30;
    config.integers[OptionsConfigDlg::kNodeLimitInteger] = 20;
    // The rotation step is kept in tenths of a degree and edited in degrees: 450 is shown as 45.0
    // with the unit text behind it, and the 90 typed below is stored as 900.
    config.rotationStep = 450;
    config.zoomFactor = 2.5f;
    config.crossProbing = 1;
    // Unit 2 belongs to the millimetre radio and unit 0 to the mil radio, as the checks before and
    // after the edit show.
    config.displayUnit = 2;
    RunConfig([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(OptionsConfigDlg::kAutoPanEdit), "30");
        EXPECT_EQ(d.GetItemTextString(OptionsConfigDlg::kNodeLimitEdit), "20");
        EXPECT_EQ(d.GetItemTextString(OptionsConfigDlg::kRotationStepEdit), "45.0" + Text(2362));
        EXPECT_EQ(d.GetItemTextString(OptionsConfigDlg::kZoomFactorEdit), "2.50");
        EXPECT_EQ(d.IsButtonChecked(OptionsConfigDlg::kCrossProbeCheck), 1);
        EXPECT_EQ(d.IsButtonChecked(OptionsConfigDlg::kMillimetreRadio), 1);
        // The unit text may be left out when typing. The cross-probe click toggles the box, which
        // was loaded as checked, so 0 is expected afterwards.
        input.Type(OptionsConfigDlg::kRotationStepEdit, "90");
        input.Click(OptionsConfigDlg::kCrossProbeCheck);
        input.Click(OptionsConfigDlg::kMilRadio);
        input.Click(1);
    });
    EXPECT_EQ(config.rotationStep, 900);
    EXPECT_EQ(config.crossProbing, 0);
    EXPECT_EQ(config.displayUnit, 0);
    // This field was not edited: the shown "2.50" is read back on OK and must give the same factor
    // again.
    EXPECT_FLOAT_EQ(config.zoomFactor, 2.5f);

    // Cancel after edits leaves everything as it was.
    RunConfig([&](DialogInput& input) {
        input.Type(OptionsConfigDlg::kAutoPanEdit, "7");
        input.Click(OptionsConfigDlg::kMillimetreRadio);
        input.Click(2);
    });
    // Still the 30 set at the start, not the 7 typed before Cancel; the unit likewise stays at the
    // 0 stored by the first run.
    EXPECT_EQ(config.cursorStep, 30);
    EXPECT_EQ(config.displayUnit, 0);
}

TEST_F(OptionDialogsTest, OnlyAChangedUnitRedrawsTheActiveDesign)
{
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    // OK with no edit stores the same unit again, which must not count as a change.
    RunConfig([](DialogInput& input) { input.Click(1); });
    EXPECT_EQ(redraws, 0);
    RunConfig([](DialogInput& input) {
        input.Click(OptionsConfigDlg::kMillimetreRadio);
        input.Click(1);
    });
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(config.displayUnit, 2);
    // Without a design nothing is redrawn.
    testsupport::SetActiveDesign(nullptr);
    // The unit does change here, from 2 back to 0, so a count that stays at 1 comes from the
    // missing design and not from an unchanged unit.
    RunConfig([](DialogInput& input) {
        input.Click(OptionsConfigDlg::kMilRadio);
        input.Click(1);
    });
    EXPECT_EQ(redraws, 1);
}

TEST_F(OptionDialogsTest, TheRotationIsShownForThePcbEditorAndHiddenForTheSchematicEditor)
{
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    // Pairs the design's view rotation, counted in quarter turns, with the radio that must show
    // it.
    const struct {
        int quarterTurns;
        int radio;
    } kRotations[] = {{0, OptionsConfigDlg::kRotation0},
                      {1, OptionsConfigDlg::kRotation90},
                      {2, OptionsConfigDlg::kRotation180},
                      {3, OptionsConfigDlg::kRotation270}};
    for (const auto& r : kRotations) {
        // Set before RunConfig, which builds a new dialog for each turn, so the dialog loads the
        // rotation just given.
        design.SetViewRotation(r.quarterTurns);
        RunConfig([&](DialogInput& input) {
            ADialog& d = input.Dialog();
            for (int id = OptionsConfigDlg::kRotation0; id <= OptionsConfigDlg::kRotation180; ++id) {
                // The matching radio is the one both checked and enabled. With the others disabled
                // the group reports the rotation but offers no way to change it.
                EXPECT_EQ(d.IsButtonChecked(id) == 1, id == r.radio) << id;
                EXPECT_EQ(d.IsItemEnabled(id), id == r.radio) << id;
            }
            EXPECT_TRUE(d.IsItemEnabled(OptionsConfigDlg::kZoomFactorEdit));
            input.Click(2);
        });
    }
    // Must be switched before the dialog is built; TearDown sets it back.
    SetHostKind("SCH");
    RunConfig([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        for (const int id : {OptionsConfigDlg::kNodeLimitEdit, OptionsConfigDlg::kAutoPanEdit,
                             OptionsConfigDlg::kRotationStepEdit, OptionsConfigDlg::kZoomFactorEdit})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_TRUE(d.IsItemEnabled(OptionsConfigDlg::kCrossProbeCheck));
        for (int id = OptionsConfigDlg::kRotationGroup; id <= OptionsConfigDlg::kRotation180; ++id)
            EXPECT_FALSE(d.GetControl(id)->isVisibleTo(d.GetWindow())) << id;
        input.Click(2);
    });
}

// --- the display page ---

class DisplayPageTest : public OptionDialogsTest {
protected:
    // Runs the display options sheet; answers its result.
    // The scripts are the driver's, which the caller holds.
    int RunSheet(ScriptedModalDriver&)
    {
        // Unlike the configuration dialog, the sheet answers 1 after OK and 0 after Cancel, and
        // the tests compare that answer.
        OptionsDisplaySheet sheet(nullptr);
        return sheet.RunModal();
    }
};

TEST_F(DisplayPageTest, TheLabelHeightMustBeAboveFive)
{
    // The accepted "6" comes first on purpose: the five refused texts follow it, and the final
    // check for 6 shows that none of them was stored. "5" is the edge, refused because the height
    // must be above it.
    for (const char* text : {"6", "5", "0", "-1", "", "7x"}) {
        const bool accepted = std::string(text) == "6";
        testsupport::ScriptedMessageBox boxes;
        if (!accepted)
            boxes.Answer(MessageBoxChoice::Ok);
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            input.Type(QenDisplayPage::kLabelHeightEdit, text);
            input.Click(1);
            if (!accepted) {
                // The refused sheet stays open and is left by Cancel, hence the expected answer 0.
                input.Click(2);
            }
        });
        EXPECT_EQ(RunSheet(driver), accepted ? 1 : 0) << text;
        EXPECT_EQ(HasMessage(boxes, 5508), !accepted) << text;
        EXPECT_EQ(display.displaySettingsModified, accepted) << text;
        // An accepted sheet sets this flag, so it is cleared by hand for the next row to start
        // from false.
        display.displaySettingsModified = false;
    }
    EXPECT_EQ(display.maxRefDesLabelHeight, 6);
}

TEST_F(DisplayPageTest, RowButtonsSetALayerAndColumnButtonsSetAValueOfBothLayers)
{
    // The columns are listed in button order, which is not the order of the display values: 1, 2,
    // 4, 3. So before[0][3] holds display value 3, and before[0][2] holds value 4.
    const std::uint32_t before[2][4] = {{display.GetLayerColor(1, 1), display.GetLayerColor(1, 2),
                                         display.GetLayerColor(1, 4), display.GetLayerColor(1, 3)},
                                        {display.GetLayerColor(2, 1), display.GetLayerColor(2, 2),
                                         display.GetLayerColor(2, 4), display.GetLayerColor(2, 3)}};
    const std::uint32_t first = AColor::PaletteColor(0);
    const std::uint32_t second = AColor::PaletteColor(7);
    // The chooser: cell 0 for the row button, cell 7 for the third column's.
    const auto choose = [](int cell) {
        // Captures the cell by value, because the script runs later, after choose has returned.
        // The unchecked cast relies on the colour chooser being the dialog that this script is
        // given.
        return [cell](DialogInput& input) {
            auto& chooser = static_cast<SolidColorDlg&>(input.Dialog());
            // Sends the same key until the wanted cell is current, so the script does not depend
            // on the cell the chooser opens with.
            while (chooser.GetCurrentCell() != cell)
                chooser.OnKeyDown(0x27);
            input.Click(1);
        };
    };
    ScriptedModalDriver driver;
    // Scripts are handed out in the order dialogs open. This one goes to the sheet; its first
    // click opens a chooser, which takes the script for cell 0 and closes before the second click
    // opens the one for cell 7.
    driver.Then([&](DialogInput& input) {
        input.Click(QenDisplayPage::kBottomRowButton);
        input.Click(QenDisplayPage::kColumnButtons[2]);
        input.Click(1);
    });
    driver.Then(choose(0));
    driver.Then(choose(7));
    EXPECT_EQ(RunSheet(driver), 1);
    // The row button gave all four values of layer 2 the first colour. The column button was
    // pressed later, so value 4 holds the second colour while 1, 2 and 3 keep the first.
    EXPECT_EQ(display.GetLayerColor(2, 1), first);
    EXPECT_EQ(display.GetLayerColor(2, 2), first);
    EXPECT_EQ(display.GetLayerColor(2, 3), first);
    // The third column is display value 4 of both layers.
    EXPECT_EQ(display.GetLayerColor(2, 4), second);
    EXPECT_EQ(display.GetLayerColor(1, 4), second);
    // Layer 1 was reached by the column button alone, so its values other than 4 must equal the
    // colours noted at the start.
    EXPECT_EQ(display.GetLayerColor(1, 1), before[0][0]);
    EXPECT_EQ(display.GetLayerColor(1, 2), before[0][1]);
    EXPECT_EQ(display.GetLayerColor(1, 3), before[0][3]);
}

TEST_F(DisplayPageTest, SwatchesAndSwitchesReachTheDisplaySettingsOnlyOnOk)
{
    // Known starting values, so that both a stored edit and a discarded one can be told from them.
    display.layer3Color = 0x000001;
    display.showScrollBars = true;
    const QenDisplayMgr untouched;
    ScriptedModalDriver driver;
    // The layer-3 swatch's chooser picks palette entry 5.
    driver.Then([&](DialogInput& input) {
        // The click does not return until the chooser has closed, so the colour is already picked
        // when the check box is toggled and the sheet is cancelled.
        input.Click(1322);
        input.Click(QenDisplayPage::kScrollBarsCheck);
        input.Click(2);
    });
    driver.Then([](DialogInput& input) {
        auto& chooser = static_cast<SolidColorDlg&>(input.Dialog());
        while (chooser.GetCurrentCell() != 5)
            chooser.OnKeyDown(0x27);
        input.Click(1);
    });
    EXPECT_EQ(RunSheet(driver), 0);
    EXPECT_EQ(display.layer3Color, 0x000001u);
    EXPECT_TRUE(display.showScrollBars);
    EXPECT_FALSE(display.displaySettingsModified);

    // The same edits again, this time with OK. The cancelled run left the settings alone, so the
    // new sheet loads the scroll bars as on and the click turns them off again.
    driver.Then([&](DialogInput& input) {
        input.Click(1322);
        input.Click(QenDisplayPage::kScrollBarsCheck);
        input.Click(1);
    });
    driver.Then([](DialogInput& input) {
        auto& chooser = static_cast<SolidColorDlg&>(input.Dialog());
        while (chooser.GetCurrentCell() != 5)
            chooser.OnKeyDown(0x27);
        input.Click(1);
    });
    EXPECT_EQ(RunSheet(driver), 1);
    EXPECT_EQ(display.layer3Color, AColor::PaletteColor(5));
    // The layer-3 colour can also be read as a layer colour, here under display value 2, and both
    // ways must agree after the store.
    EXPECT_EQ(display.GetLayerColor(3, 2), AColor::PaletteColor(5));
    EXPECT_FALSE(display.showScrollBars);
    EXPECT_TRUE(display.displaySettingsModified);
}

TEST_F(DisplayPageTest, DefaultsRestoreColoursAndSwitchesButNotTheCursorStyle)
{
    // An untouched manager supplies the expected values, so the test follows the defaults if they
    // are changed.
    const QenDisplayMgr defaults;
    display.setBackgroundColor(0x123456);
    display.gridColor = 0x654321;
    display.SetLayerColor(1, 0x111111, 1);
    // Flipped from the default and not set to a fixed value, so the restore is visible whichever
    // way the default lies.
    display.markType10Pads = !defaults.markType10Pads;
    display.maxRefDesLabelHeight = 99;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        // The cursor is chosen before the defaults button is pressed; that it is still checked
        // afterwards shows the button leaves the cursor style alone.
        input.Click(QenDisplayPage::kCursorCross);
        input.Click(QenDisplayPage::kDefaultsButton);
        // Nothing is written before OK.
        EXPECT_EQ(display.gridColor, 0x654321u);
        EXPECT_EQ(d.GetItemTextString(QenDisplayPage::kLabelHeightEdit),
                  std::to_string(QenDisplayMgr::kDefaultMaxRefDesLabelHeight));
        EXPECT_EQ(d.IsButtonChecked(QenDisplayPage::kCursorCross), 1);
        input.Click(1);
    });
    EXPECT_EQ(RunSheet(driver), 1);
    EXPECT_EQ(display.backgroundColor(), defaults.backgroundColor());
    EXPECT_EQ(display.gridColor, defaults.gridColor);
    EXPECT_EQ(display.GetLayerColor(1, 1), defaults.GetLayerColor(1, 1));
    EXPECT_EQ(display.markType10Pads, defaults.markType10Pads);
    EXPECT_EQ(display.maxRefDesLabelHeight, QenDisplayMgr::kDefaultMaxRefDesLabelHeight);
}

TEST_F(DisplayPageTest, TheFullScreenCrossDisablesTheToolTipSwitch)
{
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.Click(QenDisplayPage::kCursorFullCross);
        // The switch follows the cursor choice at once, while the sheet is still open, and comes
        // back when the arrow is chosen.
        EXPECT_FALSE(d.IsItemEnabled(QenDisplayPage::kToolTipsCheck));
        input.Click(QenDisplayPage::kCursorArrow);
        EXPECT_TRUE(d.IsItemEnabled(QenDisplayPage::kToolTipsCheck));
        input.Click(2);
    });
    EXPECT_EQ(RunSheet(driver), 0);
}

// The page's controls lie in the sheet's page area: a mouse click on one reaches it, not the
// area around it.
TEST_F(DisplayPageTest, EveryControlOfThePageTakesTheMouse)
{
    // The page's own template supplies the controls to test, so a control added to it is covered
    // without a change here.
    const resources::DialogTemplate* page = resources::FindDialogTemplate(OptionsDisplaySheet::kPageTemplateId);
    ASSERT_NE(page, nullptr);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        QWidget* window = d.GetWindow();
        int checked = 0;
        for (const resources::ControlTemplate& control : page->controls) {
            // Labels and group boxes are passed over: they are not there to be clicked, and a
            // group box encloses other controls.
            if (control.kind == resources::ControlKind::Static || control.kind == resources::ControlKind::GroupBox)
                continue;
            QWidget* widget = d.GetControl(control.id);
            ASSERT_NE(widget, nullptr) << control.id;
            // childAt finds the innermost visible child at the control's centre, taken in window
            // coordinates. A control built of several widgets may answer with one of its parts,
            // which isAncestorOf accepts; a sibling lying in front, or no child at all, fails.
            QWidget* hit = window->childAt(widget->mapTo(window, widget->rect().center()));
            EXPECT_TRUE(hit == widget || widget->isAncestorOf(hit)) << control.id;
            ++checked;
        }
        // Guards against the loop passing because it had hardly anything to test.
        EXPECT_GT(checked, 30);
        input.Click(2);
    });
    EXPECT_EQ(RunSheet(driver), 0);
}

// --- the selection mask ---

TEST_F(OptionDialogsTest, TheSelectionMaskNeedsOneSwitchAndMapsTheInstanceState)
{
    // The stored mode and the state of the three-way box are numbered differently: mode 2 shows as
    // state 1, and state 2 is stored as mode 1, as the second dialog below checks.
    environment.selectionMask.modes[SelectionMaskDlg::kInstanceKind] = 2;
    environment.selectionMask.blockMode = 1;
    // Entries 1 and 2 belong to switches A and B. Entries 0 and 3 have no part in the clicks and
    // must come through unchanged.
    environment.selectionMask.layerSelectable[0] = 0;
    environment.selectionMask.layerSelectable[1] = 1;
    environment.selectionMask.layerSelectable[2] = 0;
    environment.selectionMask.layerSelectable[3] = 1;
    // A copy of the whole mask, compared byte for byte after the refused OK and the Cancel, so a
    // change to any field would be noticed.
    const SelectionMask before = environment.selectionMask;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.IsButtonChecked(SelectionMaskDlg::kInstanceState), 1);
        EXPECT_FALSE(d.IsItemEnabled(SelectionMaskDlg::kInstanceAttributes));
        EXPECT_EQ(d.IsButtonChecked(1351), 1);
        // Both switches off: refused, the focus on the first.
        input.Click(SelectionMaskDlg::kSwitchA);
        // A was on and has just been clicked off, and B was loaded as off, so no switch is left
        // and OK is refused.
        input.Click(1);
        EXPECT_NE(d.GetMode(), ADialog::kNotRunning);
        EXPECT_EQ(environment.selectionMask.layerSelectable[1], 1);
        input.Click(2);
    });
    SelectionMaskDlg first(nullptr);
    EXPECT_EQ(first.RunModal(), 0);
    EXPECT_TRUE(HasMessage(boxes, 21037));
    EXPECT_EQ(std::memcmp(&environment.selectionMask, &before, sizeof before), 0);
    EXPECT_FALSE(environment.selectionMaskChanged);

    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        // The state is set directly and not by a click, so OnControl is called by hand to let the
        // dialog react and enable the attributes button.
        d.SetButtonCheck(SelectionMaskDlg::kInstanceState, 2);
        d.OnControl(SelectionMaskDlg::kInstanceState, 0, 0);
        EXPECT_TRUE(d.IsItemEnabled(SelectionMaskDlg::kInstanceAttributes));
        // A is on again, as the cancelled dialog stored nothing; B joins it, and entries 1 and 2
        // are both 1 afterwards.
        input.Click(SelectionMaskDlg::kSwitchB);
        input.Click(SelectionMaskDlg::kLastMode);
        input.Click(1);
    });
    SelectionMaskDlg second(nullptr);
    EXPECT_EQ(second.RunModal(), 0);
    const SelectionMask& mask = environment.selectionMask;
    EXPECT_EQ(mask.modes[SelectionMaskDlg::kInstanceKind], 1);
    EXPECT_EQ(mask.blockMode, 2);
    EXPECT_EQ(mask.layerSelectable[0], 0);
    EXPECT_EQ(mask.layerSelectable[1], 1);
    EXPECT_EQ(mask.layerSelectable[2], 1);
    // Objects on the inner layers stay pickable.
    EXPECT_EQ(mask.layerSelectable[3], 1);
    EXPECT_TRUE(environment.selectionMaskChanged);
}

// Instances need a design for their texts.
class SelectionMaskDesignTest : public placementcmdtest::PlacementCommandsFixture {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        PlacementCommandsFixture::SetUp();
        // Installed after the base fixture is ready and taken out before the base is torn down,
        // the reverse order.
        SetEnvironment(&environment);
    }
    void TearDown() override
    {
        SetEnvironment(nullptr);
        PlacementCommandsFixture::TearDown();
    }
    Environment environment;
};

// Names that agree in their first 21 characters and more: the marked one goes, the one
// of its first characters stays.
TEST_F(SelectionMaskDesignTest, TheAttributeButtonDropsTheDefaultsAttributesMarkedForDeletion)
{
    // The prefix has 21 characters and the marked name 27. A removal that went by the first 21
    // characters would take the wrong attribute, or both.
    const std::string prefix = "CLEARANCE_TO_BOARD_ED";
    const std::string marked = "CLEARANCE_TO_BOARD_EDGE_TOP";
    auto* defaults = new CompInstance();
    for (const std::string& name : {std::string("KEEP"), std::string("DROP"), prefix, marked}) {
        auto* attr = new Attr();
        attr->SetName(name.c_str());
        // An attribute is marked for deletion through its value: it holds the resource text 2027
        // in place of a real one. DROP and the long name get the mark, the other two a plain "x".
        attr->SetValue(name == "DROP" || name == marked ? Text(2027).c_str() : "x");
        ASSERT_TRUE(defaults->GetAttributes().Add(attr));
    }
    ASSERT_TRUE(environment.SetDefaultObject(defaults));
    // Mode 1 is the one that enables the attributes button, which the script needs to click.
    environment.selectionMask.modes[SelectionMaskDlg::kInstanceKind] = 1;
    // The literal is split after \xAB because a hex escape takes as many hex digits as follow, and
    // the D and e of Delete are hex digits.
    ASSERT_EQ(Text(2027), "\xAB" "Delete\xBB");
    int sheets = 0;
    // Stands in for the property sheet and answers true as if it had been accepted, so no further
    // dialog opens. It captures locals of this test by reference and therefore has to be removed
    // before the test ends.
    CompInstance::SetPropertySheetRunner([&](CompInstance* pattern, bool selection) {
        ++sheets;
        EXPECT_EQ(pattern, defaults);
        EXPECT_FALSE(selection);
        return true;
    });
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        EXPECT_TRUE(input.Dialog().IsItemEnabled(SelectionMaskDlg::kInstanceAttributes));
        // The marked attributes go when this button's sheet is accepted. The dialog itself is then
        // cancelled, which does not bring them back.
        input.Click(SelectionMaskDlg::kInstanceAttributes);
        input.Click(2);
    });
    SelectionMaskDlg dialog(nullptr);
    dialog.RunModal();
    CompInstance::SetPropertySheetRunner({});
    EXPECT_EQ(sheets, 1);
    EXPECT_NE(defaults->GetAttributes().FindByName("KEEP"), nullptr);
    EXPECT_EQ(defaults->GetAttributes().FindByName("DROP"), nullptr);
    EXPECT_NE(defaults->GetAttributes().FindByName(prefix.c_str()), nullptr);
    EXPECT_EQ(defaults->GetAttributes().FindByName(marked.c_str()), nullptr);
    // Four were added and two were marked, so two remain; the count would also catch an attribute
    // removed or added besides those looked up.
    EXPECT_EQ(defaults->GetAttributes().GetCount(), 2);
}

// --- the running program ---

TEST(OptionDialogsRestart, OptionsChangedInTheirDialogsSurviveARestart)
{
    // Declared outside both blocks so that the two runs get the same start folder, through which
    // the settings pass from one to the other.
    qenapptest::StartFolder folder;
    qenapptest::Log log;
    {
        qenapptest::TestApp app(log, folder.temp.Path());
        ASSERT_TRUE(app.InitInstance());
        ScriptedModalDriver driver;
        // The scripts are queued in the order of the two commands below: configuration first, then
        // display.
        driver.Then([](DialogInput& input) {
            input.Type(OptionsConfigDlg::kZoomFactorEdit, "3.25");
            input.Click(OptionsConfigDlg::kMillimetreRadio);
            input.Click(1);
        });
        driver.Then([](DialogInput& input) {
            input.Type(QenDisplayPage::kLabelHeightEdit, "40");
            // A click toggles the box; the second run expects it off, so it starts out on.
            input.Click(QenDisplayPage::kMarkType10PadsCheck);
            input.Click(1);
        });
        ASSERT_TRUE(app.GetMainFrame()->OnCommand(qencmd::kConfigOptions));
        ASSERT_TRUE(app.GetMainFrame()->OnCommand(qencmd::kDisplayOptions));
        // The first run is closed completely, and its object destroyed at the end of the block,
        // before the second one starts.
        app.ExitInstance();
    }
    {
        qenapptest::TestApp app(log, folder.temp.Path());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_FLOAT_EQ(GetConfigMgr()->zoomFactor, 3.25f);
        EXPECT_EQ(GetConfigMgr()->displayUnit, 2);
        auto* display = static_cast<QenDisplayMgr*>(DisplayMgr::Get());
        EXPECT_EQ(display->maxRefDesLabelHeight, 40);
        EXPECT_FALSE(display->markType10Pads);
        app.ExitInstance();
    }
}

}  // namespace
