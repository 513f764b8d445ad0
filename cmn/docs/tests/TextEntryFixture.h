/*
 * Builds the surroundings the text tool tests need, so that a test body starts with an empty
 * design and a current style. SetUp hands the fixture's own members to process-wide setters;
 * TearDown closes what a test left open and then clears those pointers. Tests click through the
 * mouse helper, reach the open dialog through PlaceDialog or ModifyDialog, and read the outcome
 * back from the locators through Texts.
 */
#pragma once

// A small design for the text tools, driven through a view offscreen: one layer over a
// 1000 x 1000 workspace, a net manager that enters objects into the layer's locator and
// records them for undo, the select tool, the text style "PLAIN" (stroke face LETTERS,
// 100 units high: 'A' is 60 x 100 units) current, and a 100 x 100 pixel view showing
// the whole workspace (10 units a pixel, y upwards).

#include "cmn/core/Environment.h"
#include "cmn/docs/ModifyTextDlg.h"
#include "cmn/docs/PlaceTextDlg.h"
#include "cmn/docs/PlaceTextTool.h"
#include "cmn/docs/TextDialog.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/VaskoText.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/UndoMgr.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "cmn/tools/tests/ToolViewSetup.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texttest {

class TextEntryTest : public testing::Test, public seltest::ViewMouse {
protected:
    static constexpr int kWorkspace = 1000;

    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetEnvironment(&environment);
        seltest::SelectEverything(environment);
        DisplayMgr::SetInstance(&display);
        testsupport::SetActiveDesign(&design);

        fonts.UseFontFolder();
        // The face holds two glyphs from 'A' on, both 6 wide. At style height 100 that width
        // becomes 60 units, a factor of ten, and the border test counts on it: four letters take
        // 240 units.
        fonts.Write("LETTERS",
                    testsupport::SingleByteFontFile(
                        'A', 2, 8, -2,
                        {{'A', 6,
                          testsupport::Words({testsupport::MoveTo(0, 0), testsupport::DrawTo(0, 8),
                                              testsupport::DrawTo(4, 8), testsupport::GlyphEnd()})},
                         {'B', 6,
                          testsupport::Words({testsupport::MoveTo(0, 0), testsupport::DrawTo(4, 4),
                                              testsupport::GlyphEnd()})}}));
        Vasko3Font letters;
        ASSERT_TRUE(letters.Define("LETTERS", VaskoFont::kFamilyModern, 100, 10, 400, 0));
        auto* builtIn = new TextStyle(0);
        ASSERT_TRUE(builtIn->Init("Default text style", "", &letters, nullptr, false, false));
        ASSERT_TRUE(styles.InitWithBuiltInStyle(builtIn));
        auto* plain = new TextStyle(0);
        ASSERT_TRUE(plain->Init("PLAIN", "", &letters, nullptr, false, false));
        StyleObj* added = plain;
        ASSERT_TRUE(styles.AddStyleUnique(&added));
        ASSERT_TRUE(styles.SetCurrentStyleByName("PLAIN"));

        layers.AddLayer(1);
        seltest::HandParts(design, layers, nets, grid, observers, eco);
        design.textStyles = &styles;
        testsupport::SetActiveDesign(&design);
        docs::ModifyTextEditing::Install();

        ASSERT_TRUE(seltest::ShowSquareWorkspace(view, viewDesign, &placeTool, &grid, kWorkspace));
        // The scale must agree with the view: 1000 units over 100 pixels are 10 units a pixel.
        DriveMouse(view, keys, 10);
        // The design's select tool works in the view beside the current tool.
        select.SetPort(view.GetPort());
        select.ShowIdlePrompt();
        // These states outlive the fixture. Without the reset, a rotation left by one test, such
        // as 900, would turn the first text of the next.
        docs::SharedTextEntry() = docs::TextEntryState();
        docs::SharedTextLayouts() = docs::TextDialogLayouts();
    }

    // Dialogs and selection go first, while the design and display are still set. The global
    // pointers are cleared afterwards, because they refer to members that die with the fixture. A
    // fatal failure in SetUp skips the test body but still leads here.
    void TearDown() override
    {
        placeTool.Cancel();
        if (TextDialog* dialog = select.GetAttachedDialog())
            dialog->Close(true);
        select.SetAttachedDialog(nullptr);
        select.Deselect(false, true, nullptr);
        model::Active().textEditing = nullptr;
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveView(nullptr);
        testsupport::SetActiveDesign(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
        // The busy depth is counted outside the fixture, so waits still open are ended here until
        // it is back to zero for the next test.
        while (ACursor::GetBusyDepth() > 0)
            ACursor::EndWaitCursor();
    }

    docs::PlaceTextDlg* PlaceDialog() { return placeTool.GetDialog(); }
    // Null when no dialog is attached, and also when the attached one is of another type.
    docs::ModifyTextDlg* ModifyDialog() { return dynamic_cast<docs::ModifyTextDlg*>(select.GetAttachedDialog()); }

    // The texts of the design, in the locator's order.
    std::vector<VaskoText*> Texts()
    {
        std::vector<VaskoText*> found;
        for (Layer* layer = layers.First(); layer; layer = layers.Next())
            layer->locator->AnyObject([&](const DrawObj& obj) {
                if (auto* text = dynamic_cast<const VaskoText*>(&obj))
                    found.push_back(const_cast<VaskoText*>(text));
                // False asks AnyObject to go on; true would end the walk at the first text and
                // hide the rest of that layer.
                return false;
            });
        return found;
    }

    testsupport::FakeKeyState keys;
    testsupport::ScriptedMessageBox boxes;
    testsupport::StrokeFontFolder fonts;
    Environment environment;
    DisplayMgr display;
    // Members are built in the order written, so design is not constructed yet at this point and
    // its address is all that may be used.
    StyleMgr styles{&design};
    seltest::Layers layers{GenRect(0, 0, kWorkspace, kWorkspace)};
    seltest::LocatorNets nets{layers};
    seltest::Grid grid;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    testsupport::FakeDesign design;
    FakeViewDesign viewDesign;
    AView view;
    SelectTool select;
    docs::PlaceTextTool placeTool;
};

}  // namespace texttest
