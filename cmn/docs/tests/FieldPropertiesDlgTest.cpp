/*
 * Runs the field properties dialog on one Field with a scripted user and checks what the items
 * show on opening and what the Field holds after closing. The fixture makes the configuration and
 * main frame current, then each test hands Run a script that inspects items and clicks, types or
 * presses keys. Accepting yields 1 and cancelling 0, and the Field is examined once the dialog has
 * returned.
 */
#include "cmn/docs/FieldPropertiesDlg.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/docs/Field.h"
#include "cmn/docs/tests/DocObjectsFixture.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/WinMessages.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

class FieldPropertiesDlgTest : public docstest::Fixture {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        docstest::Fixture::SetUp();
        SetConfigMgr(&config);
        AMainFrame::Set(&frame);
        field.SetFieldId(8005);
        field.SetPosition(10000, 20000);
        field.SetText("Controller");
    }
    void TearDown() override
    {
        AMainFrame::Set(nullptr);
        SetConfigMgr(nullptr);
        docstest::Fixture::TearDown();
    }

    // The driver must stay alive while the dialog is modal, because the script is played inside
    // that call. The result is the dialog's own: 1 after an accepted Enter, 0 after Escape.
    int Run(const ScriptedModalDriver::Script& script)
    {
        ScriptedModalDriver driver;
        driver.Then(script);
        return FieldPropertiesDlg::Run(&field);
    }

    ConfigMgr config;
    // Member initialisers run before SetUp, so the comma expression creates the Qt application
    // before the frame is built. The reference below needs this holder declared ahead of it.
    std::unique_ptr<AMainFrame> frameHolder = (testsupport::EnsureQtApplication(), std::make_unique<AMainFrame>('p'));
    AMainFrame& frame = *frameHolder;
    Field field;
};

TEST_F(FieldPropertiesDlgTest, ShowsTheFieldAndTakesTheJustificationAboutTheSameAnchor)
{
    EXPECT_EQ(Run([&](DialogInput& input) {
                  ADialog& d = input.Dialog();
                  EXPECT_EQ(d.GetItemTextString(FieldPropertiesDlg::kName), "Title");
                  EXPECT_EQ(d.GetItemTextString(FieldPropertiesDlg::kValue), "Controller");
                  EXPECT_FALSE(d.IsItemEnabled(FieldPropertiesDlg::kName));
                  EXPECT_EQ(d.GetItemTextString(FieldPropertiesDlg::kX), LengthToString(10000, config.displayUnit, true));
                  EXPECT_EQ(d.IsButtonChecked(1239), 1);  // bottom left
                  EXPECT_EQ(d.ComboSelectedText(FieldPropertiesDlg::kStyle), "PLAIN");
                  input.Click(1237);  // middle centre
                  input.PressEnter();
              }),
              1);
    EXPECT_EQ(field.justification, VaskoText::kMiddleCentre);
    // Only the justification changes; the anchor stays where it was.
    EXPECT_EQ(field.position, GenPoint(10000, 20000));
}

TEST_F(FieldPropertiesDlgTest, ACoordinateThatDiffersStaysUntouchedUnlessTyped)
{
    // The marker stands for an x that differs between several fields. It is shown as empty text,
    // and leaving that empty keeps the marker.
    field.position.x = VaskoText::kMixed;
    EXPECT_EQ(Run([&](DialogInput& input) {
                  EXPECT_EQ(input.Dialog().GetItemTextString(FieldPropertiesDlg::kX), "");
                  input.PressEnter();
              }),
              1);
    EXPECT_EQ(field.position, GenPoint(VaskoText::kMixed, 20000));

    // A coordinate that is no length is said, and the dialog stays open.
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_EQ(Run([&](DialogInput& input) {
                  input.Type(FieldPropertiesDlg::kY, "north");
                  input.PressEnter();
                  // The message box was answered inside PressEnter, so its count can be checked
                  // here, while the dialog is still open for Escape to end.
                  EXPECT_EQ(boxes.Boxes().size(), 1u);
                  input.PressEscape();
              }),
              0);
    EXPECT_EQ(field.position, GenPoint(VaskoText::kMixed, 20000));
}

TEST_F(FieldPropertiesDlgTest, FieldsOfDifferentNamesOnlyChangeTheirStyle)
{
    // With mixed names there is no single name or value to show, and position and justification
    // are locked.
    field.SetMixedName(true);
    EXPECT_EQ(Run([&](DialogInput& input) {
                  ADialog& d = input.Dialog();
                  EXPECT_EQ(d.GetItemTextString(FieldPropertiesDlg::kName), "");
                  EXPECT_EQ(d.GetItemTextString(FieldPropertiesDlg::kValue), "");
                  EXPECT_FALSE(d.IsItemEnabled(FieldPropertiesDlg::kX));
                  EXPECT_FALSE(d.IsItemEnabled(1237));
                  EXPECT_TRUE(d.IsItemEnabled(FieldPropertiesDlg::kStyle));
                  EXPECT_TRUE(d.IsItemEnabled(FieldPropertiesDlg::kStyleButton));
                  input.PressEscape();
              }),
              0);
}

}  // namespace
