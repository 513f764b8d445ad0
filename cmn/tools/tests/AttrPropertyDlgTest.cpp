/*
 * Runs the attribute dialog with scripted input and checks what it shows and what it writes back
 * into the attribute. Run queues a script, opens the dialog modally and returns 1 for OK or 0 for
 * Cancel; the script looks at the controls while the dialog is open, and the test looks at the
 * attribute afterwards. Lengths are shown in mils of 2540 units, and rotations in degrees but
 * stored in tenths. The editing state and the style dialog runner are static hooks of the dialog
 * class, so a test that sets one puts the earlier one back.
 */
#include "cmn/tools/AttrPropertyDlg.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/tools/tests/AttrDialogFixture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using attrtest::Text;
using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;

// Control ids of the dialog. The justification radios have no names here and are used by number,
// 1208 to 1216.
constexpr int kName = 1025;
constexpr int kKinds = 1099;
constexpr int kNames = 1100;
constexpr int kValue = 1027;
constexpr int kX = 1028;
constexpr int kY = 1029;
constexpr int kStyle = 1002;
constexpr int kRotation = 1026;
constexpr int kMirror = 1415;
constexpr int kRightReading = 4734;
constexpr int kVisible = 1416;

class AttrPropertyDlgTest : public attrtest::AttrDialogFixture {
protected:
    // Runs the dialog on the attribute with the script; answers the dialog's result.
    int Run(Attr& attr, bool showGraphics, int mode, ScriptedModalDriver::Script script, int objectKind = 0)
    {
        // The script is queued before RunModal, which does not return until the dialog closes. A
        // script must therefore end the dialog itself with Enter or Escape.
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        AttrPropertyDlg dialog(&attr, showGraphics, objectKind, mode, nullptr);
        return dialog.RunModal();
    }

    // The control that has the focus within the dialog (whether or not its window is active).
    static bool Focused(ADialog& dialog, int id)
    {
        return dialog.GetWindow()->focusWidget() == dialog.GetControl(id);
    }
};

// Checks the way from stored value to shown text and back: 2540 units show as "1.0", 900 tenths of
// a degree as "90.0", and justification 5 as radio 1212. OK without an edit must bring back the
// same numbers, so the conversion may not round them away.
TEST_F(AttrPropertyDlgTest, ModifyShowsTheAttributeAndOkWithoutEditsKeepsIt)
{
    std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "http://example.com/sheet.pdf"));
    attr->rotation = 900;
    attr->justification = 5;
    attr->SetStyleId(1);
    attr->SetMirrorState(1);
    attr->SetVisibilityBits(1);
    const std::unique_ptr<Attr> before(static_cast<Attr*>(attr->Clone()));

    std::string title;
    const int result = Run(*attr, true, AttrPropertyDlg::kModeModify, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        char buffer[80] = {};
        d.GetTitle(buffer, sizeof buffer);
        title = buffer;
        EXPECT_EQ(d.GetItemTextString(kName), Text(14537));
        EXPECT_FALSE(d.IsItemEnabled(kKinds));
        EXPECT_FALSE(d.IsItemEnabled(kNames));
        EXPECT_EQ(d.ListCaretText(kNames), Text(14537));
        EXPECT_EQ(d.GetItemTextString(kValue), "http://example.com/sheet.pdf");
        EXPECT_EQ(d.GetItemTextString(kX), "1.0");
        EXPECT_EQ(d.GetItemTextString(kY), "2.0");
        EXPECT_EQ(d.GetItemTextString(kRotation), "90.0");
        EXPECT_EQ(d.ComboSelectedText(kStyle), "BIG");
        EXPECT_EQ(d.IsButtonChecked(1212), 1);
        EXPECT_EQ(d.IsButtonChecked(kMirror), 1);
        EXPECT_EQ(d.IsButtonChecked(kVisible), 1);
        EXPECT_TRUE(d.IsItemEnabled(kX));
        EXPECT_TRUE(d.IsItemEnabled(kRotation));
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, Text(2008));
    EXPECT_TRUE(attr->IsEqual(before.get()));
    EXPECT_EQ(attr->position, before->position);
    EXPECT_EQ(attr->rotation, 900);
    EXPECT_EQ(attr->justification, 5);
    EXPECT_EQ(attr->styleId, 1);
    EXPECT_EQ(attr->GetMirrored(), 1);
    EXPECT_EQ(ValueOf(*attr), "http://example.com/sheet.pdf");
}

// Each field is read by itself: the bad y text leaves y at 5080, while "10" sets x to 10 * 2540 =
// 25400 and "180" sets the rotation to 1800. OK still succeeds with a coordinate it cannot read,
// unlike a bad rotation, which is refused.
TEST_F(AttrPropertyDlgTest, EditedPlacementIsAppliedAndCancelChangesNothing)
{
    std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "old"));
    attr->SetVisibilityBits(1);
    EXPECT_EQ(Run(*attr, true, AttrPropertyDlg::kModeModify,
                  [](DialogInput& input) {
                      input.Type(kValue, "new");
                      input.Type(kX, "10");
                      input.Type(kY, "not a length");
                      input.Type(kRotation, "180");
                      input.Choose(kStyle, 0);  // sorted: "BIG" first
                      input.Click(1216);
                      input.Click(kMirror);
                      input.PressEnter();
                  }),
              1);
    EXPECT_EQ(ValueOf(*attr), "new");
    EXPECT_EQ(attr->position.x, 25400);
    EXPECT_EQ(attr->position.y, 5080);  // a text that does not read keeps the coordinate
    EXPECT_EQ(attr->rotation, 1800);
    // Row 0 of the sorted combo is BIG, whose id is 1: a row number is not a style id.
    EXPECT_EQ(attr->styleId, 1);
    EXPECT_EQ(attr->justification, 2);
    EXPECT_EQ(attr->GetMirrored(), 1);

    EXPECT_EQ(Run(*attr, true, AttrPropertyDlg::kModeModify,
                  [](DialogInput& input) {
                      input.Type(kValue, "discarded");
                      input.PressEscape();
                  }),
              0);
    EXPECT_EQ(ValueOf(*attr), "new");
}

// Each radio stands for a fixed code. 3 and 7 belong to none of them, so the dialog opens on 1208
// and OK stores 8 in their place. The code -1 checks no radio, and with none checked OK leaves the
// stored -1 alone.
TEST_F(AttrPropertyDlgTest, JustificationOpensOnItsRadioAndUnknownCodesBecomeTopLeft)
{
    struct Case {
        int stored;
        int checkedRadio;  // 0: none
        int afterOk;
    };
    const Case kCases[] = {{8, 1208, 8}, {4, 1209, 4}, {0, 1210, 0}, {10, 1214, 10}, {6, 1215, 6},
                           {3, 1208, 8}, {7, 1208, 8},  {-1, 0, -1}};
    for (const Case& c : kCases) {
        std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "v"));
        attr->SetVisibilityBits(1);
        attr->justification = c.stored;
        int checked = 0;
        Run(*attr, true, AttrPropertyDlg::kModeModify, [&](DialogInput& input) {
            // Goes through the whole group to catch two checked radios: the first one found stores
            // its id, and a further one turns the result into -1, which matches no case.
            for (int id = 1208; id <= 1216; ++id)
                if (input.Dialog().IsButtonChecked(id) == 1)
                    checked = checked == 0 ? id : -1;
            input.PressEnter();
        });
        EXPECT_EQ(checked, c.checkedRadio) << c.stored;
        EXPECT_EQ(attr->justification, c.afterOk) << c.stored;
    }
}

// The new attribute starts hidden at (-1, -1). Making it visible in this mode enables the style
// but not the position or the rotation, so OK leaves those two as they were.
TEST_F(AttrPropertyDlgTest, AddModeNeedsANameAndKeepsPositionAndRotation)
{
    std::unique_ptr<Attr> attr(new Attr());
    attr->SetPosition(-1, -1);
    attr->SetVisibilityBits(0);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    std::string title;
    const int result = Run(*attr, true, AttrPropertyDlg::kModeAdd, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        char buffer[80] = {};
        d.GetTitle(buffer, sizeof buffer);
        title = buffer;
        EXPECT_EQ(d.ListCaretText(kNames), Text(14525));
        EXPECT_EQ(d.ListCaretIndex(kKinds), 0);
        input.PressEnter();  // no name: refused, the dialog stays
        // Still modal after Enter, so the refusal did not close the dialog and the script can go
        // on.
        EXPECT_EQ(d.GetMode(), ADialog::kModal);
        EXPECT_TRUE(Focused(d, kName));
        input.Click(kVisible);
        EXPECT_FALSE(d.IsItemEnabled(kX));
        EXPECT_FALSE(d.IsItemEnabled(kRotation));
        EXPECT_TRUE(d.IsItemEnabled(kStyle));
        int row = -1;
        ASSERT_TRUE(d.ListFindStringExact(kNames, -1, Text(14537).c_str(), &row));
        input.Choose(kNames, row);
        EXPECT_EQ(d.GetItemTextString(kName), Text(14537));
        input.Type(kValue, "doc.pdf");
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, Text(2007));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, Text(5032));
    EXPECT_TRUE(attr->HasNameId(14537));
    EXPECT_EQ(ValueOf(*attr), "doc.pdf");
    EXPECT_EQ(attr->position, GenPoint(-1, -1));
    EXPECT_EQ(attr->rotation, 0);
    EXPECT_EQ(attr->GetVisibility(), 1);
    // Shown on no layer: it goes to the current layer.
    EXPECT_EQ(attr->layerId, kCurrentLayer);
}

// An empty name field alone is not what OK refuses: a field left untouched is refused, as in the
// test above, but one that was typed into and emptied again is taken as a user-defined name of no
// characters.
TEST_F(AttrPropertyDlgTest, AddModeNameTypedThenEmptiedIsAnEmptyUserName)
{
    std::unique_ptr<Attr> attr(new Attr());
    EXPECT_EQ(Run(*attr, false, AttrPropertyDlg::kModeAdd,
                  [](DialogInput& input) {
                      input.Type(kName, "X");
                      input.Type(kName, "");
                      input.PressEnter();
                  }),
              1);
    EXPECT_TRUE(attr->IsUserDefined());
    EXPECT_EQ(NameOf(*attr), "");
}

TEST_F(AttrPropertyDlgTest, ChoosingAKindRefillsTheNamesAndTheUserEntryClearsTheName)
{
    std::unique_ptr<Attr> attr(new Attr());
    Run(*attr, false, AttrPropertyDlg::kModeAdd, [](DialogInput& input) {
        ADialog& d = input.Dialog();
        const int allNames = d.ListGetCount(kNames);
        input.Choose(kKinds, 5);
        EXPECT_EQ(d.ListCaretIndex(kNames), 0);
        EXPECT_EQ(d.ListGetCount(kNames), 3);  // the user entry and kind 5's two names
        input.Choose(kNames, 1);
        EXPECT_EQ(d.GetItemTextString(kName), Text(14576));
        // Choosing a name counts as an edit of the name field, though nothing was typed. The user
        // entry below empties the field and clears that flag too, so the field is as if never
        // touched.
        EXPECT_TRUE(d.IsEditModified(kName));
        input.Choose(kNames, 0);
        EXPECT_EQ(d.GetItemTextString(kName), "");
        EXPECT_FALSE(d.IsEditModified(kName));
        EXPECT_GT(allNames, 3);
        input.PressEscape();
    });
}

// Registered names longer than 20 characters are taken whole from the list, and a typed
// name is kept up to the 99 characters a host's attribute record carries.
TEST_F(AttrPropertyDlgTest, NamesChosenOrTypedAreKeptWholeUpToTheHostsLength)
{
    for (const int id : {14555, 14556, 14599}) {
        std::unique_ptr<Attr> attr(new Attr());
        ASSERT_GT(Text(id).size(), 20u) << id;
        Run(*attr, false, AttrPropertyDlg::kModeAdd, [&](DialogInput& input) {
            int row = -1;
            ASSERT_TRUE(input.Dialog().ListFindStringExact(kNames, -1, Text(id).c_str(), &row)) << id;
            input.Choose(kNames, row);
            EXPECT_EQ(input.Dialog().GetItemTextString(kName), Text(id));
            input.PressEnter();
        });
        EXPECT_TRUE(attr->HasNameId(id)) << id;
    }
    // 24 characters, then 74, then 1 make 99. The closing "1" differs from the run of T before it,
    // so a name that lost its last character in favour of another T would not pass.
    const std::string longest = "CLEARANCE_TO_BOARD_EDGE_" + std::string(74, 'T') + "1";
    ASSERT_EQ(longest.size(), 99u);
    std::unique_ptr<Attr> attr(new Attr());
    Run(*attr, false, AttrPropertyDlg::kModeAdd, [&](DialogInput& input) {
        input.Type(kName, (longest + "X").c_str());  // typing cannot go past the host's length
        EXPECT_EQ(input.Dialog().GetItemTextString(kName), longest);
        input.PressEnter();
    });
    EXPECT_TRUE(attr->IsUserDefined());
    EXPECT_EQ(NameOf(*attr), longest);
}

// OK applies the value and the style first and checks the rotation afterwards, so a refused
// rotation leaves the earlier ones changed, and a result of 0 does not mean an untouched
// attribute. Right reading refuses 45 but takes 270. A right reading of -1 refuses 45 just as 1
// does; with 0, "45" is stored as 450.
TEST_F(AttrPropertyDlgTest, RotationChecksStopOkAfterNameValueAndStyleWereApplied)
{
    struct Case {
        const char* rotation;
        int rightReading;
        int message;  // 0: accepted
        int stored;
    };
    const Case kCases[] = {
        {"45", 1, 5054, 0},  {"45", -1, 5054, 0}, {"45", 0, 0, 450},
        {"270", 1, 0, 2700}, {"abc", 0, 5050, 0},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "old"));
        attr->SetVisibilityBits(1);
        attr->SetRightReading(c.rightReading);
        testsupport::ScriptedMessageBox boxes;
        if (c.message)
            boxes.Answer(MessageBoxChoice::Ok);
        const int result = Run(*attr, true, AttrPropertyDlg::kModeModify, [&](DialogInput& input) {
            input.Type(kValue, "new");
            input.Choose(kStyle, 0);
            input.Type(kRotation, c.rotation);
            input.PressEnter();
            // After a refusal the dialog is still open with the focus on the rotation, so the
            // script has to leave it with Escape. After an accepted OK it is already closed.
            if (c.message) {
                EXPECT_TRUE(Focused(input.Dialog(), kRotation)) << c.rotation;
                input.PressEscape();
            }
        });
        if (c.message) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].request.text, Text(c.message)) << c.rotation;
            EXPECT_EQ(attr->rotation, 0);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(attr->rotation, c.stored);
        }
        // Applied before the rotation was looked at, and not taken back by Cancel.
        EXPECT_EQ(ValueOf(*attr), "new") << c.rotation;
        EXPECT_EQ(attr->styleId, 1) << c.rotation;
    }
}

// A property that differs holds a marker: Text(2037) for the value, -1 for x, rotation,
// justification and right reading, 2 for mirroring. The dialog shows these as empty fields or as
// checks in the third state, and OK must leave the markers in place rather than store what the
// empty fields say. The y of 5080 is common to all and is kept too.
TEST_F(AttrPropertyDlgTest, PatternOfSeveralAttributesLeavesDifferingPropertiesAlone)
{
    // A pattern: names, values, rotations, positions and right reading differ.
    std::unique_ptr<Attr> pattern(new Attr());
    pattern->SetValue(Text(2037).c_str());
    pattern->SetPosition(-1, 5080);
    pattern->rotation = -1;
    pattern->justification = -1;
    pattern->SetRightReading(-1);
    pattern->SetVisibilityBits(1);
    pattern->SetMirrorState(2);
    pattern->SetLayerId(3);
    EXPECT_EQ(Run(*pattern, true, AttrPropertyDlg::kModeModify,
                  [](DialogInput& input) {
                      ADialog& d = input.Dialog();
                      EXPECT_FALSE(d.IsItemEnabled(kName));
                      EXPECT_EQ(d.GetItemTextString(kValue), "");
                      EXPECT_EQ(d.GetItemTextString(kX), "");
                      EXPECT_EQ(d.GetItemTextString(kRotation), "");
                      EXPECT_EQ(d.IsButtonChecked(kMirror), 2);
                      EXPECT_EQ(d.IsButtonChecked(kRightReading), 2);
                      input.PressEnter();
                  }),
              1);
    // Unlike in Add mode, OK does not ask for a name here.
    EXPECT_EQ(pattern->nameId, Attr::kNoName);
    EXPECT_EQ(ValueOf(*pattern), Text(2037));
    EXPECT_EQ(pattern->position, GenPoint(-1, 5080));
    // A differing rotation is no reason to refuse right-reading texts.
    EXPECT_EQ(pattern->rotation, -1);
    EXPECT_EQ(pattern->justification, -1);
    EXPECT_EQ(pattern->GetMirrored(), 2);
    EXPECT_EQ(pattern->GetRightReading(), -1);
}

// With showGraphics false the controls for visibility, style, position, rotation, mirroring and
// justification are off. OK then hides the attribute, even one that was visible before, but keeps
// its rotation of 450 and its layer 3.
TEST_F(AttrPropertyDlgTest, WithoutGraphicsOkAppliesNameAndValueAndHidesTheAttribute)
{
    std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "v"));
    attr->SetVisibilityBits(1);
    attr->rotation = 450;
    EXPECT_EQ(Run(*attr, false, AttrPropertyDlg::kModeModify,
                  [](DialogInput& input) {
                      ADialog& d = input.Dialog();
                      for (const int id : {kVisible, kStyle, kX, kRotation, kMirror, 1208})
                          EXPECT_FALSE(d.IsItemEnabled(id)) << id;
                      input.Type(kValue, "w");
                      input.PressEnter();
                  }),
              1);
    EXPECT_EQ(ValueOf(*attr), "w");
    EXPECT_EQ(attr->GetVisibility(), 0);
    EXPECT_EQ(attr->rotation, 450);
    EXPECT_EQ(attr->layerId, 3);
}

// A value of 600 characters is loaded whole, and typing is then held to that same length, so the
// added y is dropped.
TEST_F(AttrPropertyDlgTest, ALongValueIsShownAndKeptWhole)
{
    const std::string longValue(600, 'x');
    std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), longValue.c_str()));
    Run(*attr, false, AttrPropertyDlg::kModeModify, [&](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetItemTextString(kValue), longValue);
        input.Type(kValue, (longValue + "y").c_str());  // typing cannot make it longer
        EXPECT_EQ(input.Dialog().GetItemTextString(kValue).size(), longValue.size());
        input.PressEnter();
    });
    EXPECT_EQ(ValueOf(*attr).size(), longValue.size());
}

// Answers the dialog's questions about the selection and the tool from its fields, which each case
// sets before it opens the dialog. The defaults lock nothing.
class LockingState : public AttrPropertyDlg::EditingState {
public:
    bool SelectionHasOwnedParts() override { return ownedParts; }
    int CurrentToolKind() override { return toolKind; }
    bool ownedParts = false;
    int toolKind = 1;
};

// The lock needs both a name it applies to and a reason. 14526 is locked by owned parts and 14528
// by tool kind 35; 14527 with neither stays editable, and 14537 stays editable with both.
TEST_F(AttrPropertyDlgTest, PrimaryValuesAreReadOnlyWhileTheSelectionOrToolHoldsThem)
{
    struct Case {
        int nameId;
        bool ownedParts;
        int toolKind;
        bool editable;
    };
    const Case kCases[] = {{14526, true, 1, false}, {14528, false, 35, false}, {14527, false, 1, true},
                           {14537, true, 35, true}};
    LockingState state;
    // The state lives only as long as this test, so the dialog class must not keep it: the
    // previous one is held here and put back at the end.
    AttrPropertyDlg::EditingState* previous = AttrPropertyDlg::SetEditingState(&state);
    for (const Case& c : kCases) {
        state.ownedParts = c.ownedParts;
        state.toolKind = c.toolKind;
        std::unique_ptr<Attr> attr(MakeAttr(Text(c.nameId).c_str(), "old"));
        bool readOnly = false;
        Run(*attr, false, AttrPropertyDlg::kModeModify, [&](DialogInput& input) {
            // A read-only field is still enabled in Qt, so IsItemEnabled would not tell; the
            // widget itself is asked.
            auto* edit = qobject_cast<QLineEdit*>(input.Dialog().GetControl(kValue));
            ASSERT_NE(edit, nullptr);
            readOnly = edit->isReadOnly();
            input.PressEscape();
        });
        EXPECT_EQ(readOnly, !c.editable) << c.nameId;
    }
    AttrPropertyDlg::SetEditingState(previous);
}

// The style dialog the style button runs: it sees the design's current style and, when
// told to, makes another style current and ends with OK.
struct StyleDialogStandIn {
    // Static, because Run is called without an object. They outlast a test, so the list is cleared
    // before use and chooses is reset afterwards.
    static inline std::vector<std::string> seenCurrent;
    static inline const char* chooses = nullptr;

    static bool Run()
    {
        StyleMgr* styles = DesignContext::GetActive()->GetTextStyleMgr();
        seenCurrent.emplace_back(styles->GetCurrentStyle()->GetNameText());
        // Null plays the cancelled dialog: the current style stays as it was.
        if (!chooses)
            return false;
        styles->SetCurrentStyleByName(chooses);
        return true;
    }
};

// The style goes both ways. The button makes the combo's BIG current before it runs the dialog,
// which is why both runs see BIG. After OK the combo lists three styles and stands on the one the
// dialog made current; after a cancel it still shows BIG.
TEST_F(AttrPropertyDlgTest, StyleButtonRunsTheStyleDialogOnTheCombosStyleAndShowsTheChosenOne)
{
    StyleDialogStandIn::seenCurrent.clear();
    const AttrPropertyDlg::StyleDialogRunner previous = AttrPropertyDlg::SetStyleDialogRunner(&StyleDialogStandIn::Run);
    std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "v"));
    attr->SetVisibilityBits(1);
    std::vector<std::string> shown;
    EXPECT_EQ(Run(*attr, true, AttrPropertyDlg::kModeModify,
                  [&](DialogInput& input) {
                      ADialog& d = input.Dialog();
                      input.Choose(kStyle, 0);  // "BIG"
                      StyleDialogStandIn::chooses = nullptr;
                      input.Click(1137);        // cancelled
                      shown.push_back(d.ComboSelectedText(kStyle));
                      // A style the dialog added and made current is listed and selected.
                      StyleObj* added = new testsupport::TestTextStyle("ADDED");
                      ASSERT_TRUE(styles.AddStyleUnique(&added));
                      StyleDialogStandIn::chooses = "ADDED";
                      input.Click(1137);
                      shown.push_back(d.ComboSelectedText(kStyle));
                      EXPECT_EQ(d.ComboGetCount(kStyle), 3);
                      input.PressEnter();
                  }),
              1);
    AttrPropertyDlg::SetStyleDialogRunner(previous);
    StyleDialogStandIn::chooses = nullptr;
    EXPECT_EQ(StyleDialogStandIn::seenCurrent, (std::vector<std::string>{"BIG", "BIG"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"BIG", "ADDED"}));
    EXPECT_EQ(attr->styleId, styles.GetIdByName("ADDED"));
}

// With no runner set, the click raises one assertion, and the dialog stays open with BIG still
// chosen.
TEST_F(AttrPropertyDlgTest, StyleButtonWithoutAStyleDialogIsReportedAndChangesNothingElse)
{
    const AttrPropertyDlg::StyleDialogRunner previous = AttrPropertyDlg::SetStyleDialogRunner(nullptr);
    std::unique_ptr<Attr> attr(MakeAttr(Text(14537).c_str(), "v"));
    attr->SetVisibilityBits(1);
    Run(*attr, true, AttrPropertyDlg::kModeModify, [](DialogInput& input) {
        input.Choose(kStyle, 0);
        EXPECT_ASSERTS(1, input.Click(1137));
        EXPECT_EQ(input.Dialog().ComboSelectedText(kStyle), "BIG");
        input.PressEscape();
    });
    AttrPropertyDlg::SetStyleDialogRunner(previous);
}

}  // namespace
