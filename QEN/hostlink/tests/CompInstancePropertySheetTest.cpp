/*
 * Runs the component instance property sheet modally with scripted input and checks what it shows,
 * what it enables and what it writes back. The fixture builds a small design with definitions, a
 * pattern, a pad style and one instance; Run queues a script, opens the sheet on an object and
 * answers the modal result. The script executes while the sheet is open, so checks of controls
 * stand inside the lambda and checks of applied values come after it. The sheet works in two
 * modes: one edits defaults and keeps the pad and component tabs disabled, the other shows a
 * merged selection in which differing values appear blank or as a third check state.
 */
#include "QEN/hostlink/CompInstancePropertySheet.h"

#include "QEN/hostlink/CompInstancePadPage.h"
#include "QEN/hostlink/CompInstancePropertyPage.h"
#include "QEN/hostlink/QenAttrPropertyPage.h"
#include "QEN/hostlink/tests/PagesTestDesign.h"
#include "cmn/core/Units.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/TableControl.h"
#include "cmn/model/objects/Attr.h"
#include "testsupport/AssertCapture.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using pagestest::MakePin;
using pagestest::Text;
using platform::MessageBoxChoice;

// Control ids by which the scripts reach the sheet and its pages; they have to agree with the ids
// that the pages use.
constexpr int kTabs = 998;
constexpr int kComponentCombo = 1345;
constexpr int kRefDes = 1353;
constexpr int kValue = 1354;
constexpr int kLocationX = 1356;
constexpr int kFlipped = 1358;
constexpr int kFixed = 1359;
constexpr int kRotation = 1360;
constexpr int kGraphics = 3102;
constexpr int kOrientation = 3108;
constexpr int kPadList = 1361;
constexpr int kPadX = 1366;
constexpr int kPadY = 1368;
constexpr int kXLabel = 1365;
constexpr int kNetLabel = 1372;
constexpr int kNetText = 1373;
constexpr int kStyleText = 1374;
constexpr int kLinkText = 1949;
constexpr int kOpenLink = 1946;
constexpr int kDisplayName = 1304;
constexpr int kAttrAdd = 1134;

// Formats with the display unit in force at the moment, so the expected text follows the unit
// instead of assuming one.
std::string Coordinate(int value)
{
    char text[40] = {};
    FormatLength(value, text, sizeof text, GetDisplayUnit(), false);
    return text;
}

std::string Title(ADialog& dialog)
{
    char title[100] = {};
    dialog.GetTitle(title, sizeof title);
    return title;
}

// A control that does not exist counts as hidden too. isHidden tells whether the control itself
// was hidden, so one that is unseen because its parent is not shown does not count.
bool Hidden(ADialog& dialog, int id)
{
    QWidget* control = dialog.GetControl(id);
    return !control || control->isHidden();
}

// A design of one definition (pins Z, -, A for pads 1, 2, 3), one with a hidden name, a
// pattern of three pads and an instance U1 of them.
class CompInstancePropertySheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        style = design.AddPadStyle(1, "ROUND");
        definition = design.AddComponent(1, "NE555");
        definition->SetHostName("NE555 (host)");
        definition->AddPin(MakePin("1", "Z", 1, 1));
        definition->AddPin(MakePin("3", "A", 1, 2));
        // The map is indexed from 0. Entry 1 is pad 2, which gets no pin, and entry 2 is pad 3,
        // which gets pin index 1, named "A".
        definition->AddPadPinMapNamed("TRI", 3);
        definition->SetPinForPad(1, -1);
        definition->SetPinForPad(2, 1);
        definition->patternId = 1;
        design.AddComponent(2, "[Hidden]");
        // Of the three definitions, the combo box is expected to list this one and "NE555"; the
        // name in brackets is left out.
        design.AddComponent(3, "LM324");
        design.AddPattern(1, "TRI", {1, 2, 3}, 1);
        instance = std::make_unique<CompInstance>(design, "U1", AppPoint(1000, 2000), AppPoint(1000, 2000), "10k", 900,
                                                  0, 0, 1, 1, 1, 0);
    }

    // Runs the sheet on the object in the mode; answers the modal result.
    int Run(CompInstance* object, bool selection, ScriptedModalDriver::Script script)
    {
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        // The sheet gets the address of this pointer, not of the caller's, so emptying the slot
        // leaves the caller's object alone and open to checks after the run.
        CompInstance* slot = object;
        int result = -1;
        {
            // The inner scope destroys the sheet before the slot is checked for null.
            CompInstancePropertySheet sheet(&slot, selection ? 1 : 0, nullptr);
            result = sheet.RunModal();
            EXPECT_EQ(slot, object) << "the slot holds the object while the sheet lives";
        }
        EXPECT_EQ(slot, nullptr) << "the general page empties the slot when it goes";
        return result;
    }

    // Finds a pad by its number, not by its place in the list; null if the instance has no such
    // pad.
    QenPad* PadNumbered(int number)
    {
        for (QenPad* pad : instance->GetPads())
            if (pad->padNumber == number)
                return pad;
        return nullptr;
    }

    // Declared before the instance, so the design that the instance was built from is destroyed
    // after it.
    pagestest::PagesDesign design;
    QenPadStyle* style = nullptr;
    QenComponent* definition = nullptr;
    std::unique_ptr<CompInstance> instance;
};

TEST_F(CompInstancePropertySheetTest, DefaultsModeEditsTheGeneralPageOnly)
{
    CompInstance defaults;
    // Puts the check box for the fixed state into its third state, 2, when the sheet opens.
    defaults.SetFixed(-1);
    const int result = Run(&defaults, false, [&](DialogInput& input) {
        auto& sheet = static_cast<CompInstancePropertySheet&>(input.Dialog());
        EXPECT_EQ(Title(sheet), Text(21040));
        for (int tab : {1, 2, 3})
            EXPECT_FALSE(sheet.IsTabEnabled(tab)) << tab;
        EXPECT_TRUE(sheet.IsTabEnabled(4));
        EXPECT_EQ(sheet.ComboGetCount(kComponentCombo), 2);
        EXPECT_EQ(sheet.ComboFindStringExact(kComponentCombo, -1, "[Hidden]", nullptr), false);
        EXPECT_EQ(sheet.IsButtonChecked(kFixed), 2);
        EXPECT_EQ(sheet.IsButtonChecked(kOrientation), 2);
        EXPECT_TRUE(sheet.IsItemEnabled(kRefDes));
        // Defaults belong to no placed instance, so the designator can be edited but the location
        // cannot.
        EXPECT_FALSE(sheet.IsItemEnabled(kLocationX));
        EXPECT_EQ(sheet.GetItemTextString(kRotation), "");
        // The box takes a component name, and the object receives the id that belongs to it:
        // "LM324" is stored as 3.
        input.Type(kComponentCombo, "LM324");
        input.Type(kRefDes, "R7");
        input.Type(kValue, "4k7");
        sheet.SetButtonCheck(kFixed, 1);
        sheet.SetButtonCheck(kOrientation, 0);
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(defaults.componentId, 3);
    EXPECT_STREQ(defaults.refDes.GetString(), "R7");
    EXPECT_STREQ(defaults.compValue.GetString(), "4k7");
    EXPECT_EQ(defaults.GetFixedState(), DrawObj::kFixed);
    EXPECT_EQ(defaults.useOrientationGraphics, 0);

    // An empty component box names no component.
    Run(&defaults, false, [&](DialogInput& input) {
        // The second sheet finds the name again from the id stored by the first.
        EXPECT_EQ(input.Dialog().GetItemTextString(kComponentCombo), "LM324");
        input.Type(kComponentCombo, "");
        input.PressEnter();
    });
    EXPECT_EQ(defaults.componentId, CompInstance::kNone);
}

TEST_F(CompInstancePropertySheetTest, AnInvalidReferenceDesignatorKeepsTheSheetOpenAndTheObjectUnchanged)
{
    CompInstance defaults;
    defaults.refDes = "R1";
    testsupport::ScriptedMessageBox boxes;
    // Three answers for three refusals of "R-2": Enter on the general page, leaving that page, and
    // Enter on tab 4.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    const int result = Run(&defaults, false, [&](DialogInput& input) {
        auto& sheet = static_cast<CompInstancePropertySheet&>(input.Dialog());
        input.Type(kRefDes, "R-2");
        // A valid change next to the invalid one. It must not reach the object either, which shows
        // that nothing is applied until all pages agree.
        input.Type(kValue, "changed");
        input.PressEnter();  // refused on the general page
        EXPECT_EQ(sheet.GetCurTab(), 0);
        // Leaving the page cannot be refused; OK on another page still is, before any
        // page applies, and shows the page that refused.
        input.ChooseTab(kTabs, 4);
        EXPECT_EQ(sheet.GetCurTab(), 4);
        input.PressEnter();
        // The refusal came from the general page, so the sheet goes back to it from tab 4.
        EXPECT_EQ(sheet.GetCurTab(), 0);
        EXPECT_STREQ(defaults.refDes.GetString(), "R1");
        EXPECT_STREQ(defaults.compValue.GetString(), "");
        input.PressEscape();
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    for (const auto& box : boxes.Boxes())
        EXPECT_NE(box.request.text.find(Text(5095)), std::string::npos);
    EXPECT_STREQ(defaults.refDes.GetString(), "R1");
    EXPECT_STREQ(defaults.compValue.GetString(), "");
}

TEST_F(CompInstancePropertySheetTest, SelectionModeShowsMixedValuesAndKeepsThem)
{
    CompInstance merged;
    ASSERT_TRUE(instance->CopyTo(&merged));
    // These are the values that a merge leaves for fields that differ. Of the location, x alone is
    // mixed, so its box has to be blank.
    merged.rotation = CompInstance::kNone;
    merged.location = AppPoint(-1, 2000);
    merged.SetFixed(-1);
    merged.useOrientationGraphics = CompInstance::kMixedByte;
    merged.SetSide(1);
    const int result = Run(&merged, true, [&](DialogInput& input) {
        auto& sheet = static_cast<CompInstancePropertySheet&>(input.Dialog());
        EXPECT_EQ(Title(sheet), Text(21039));
        for (int tab : {1, 2, 3, 4})
            EXPECT_TRUE(sheet.IsTabEnabled(tab)) << tab;
        EXPECT_EQ(sheet.GetItemTextString(kRotation), "");
        EXPECT_EQ(sheet.GetItemTextString(kLocationX), "");
        EXPECT_EQ(sheet.GetItemTextString(kComponentCombo), "NE555");
        EXPECT_EQ(sheet.GetItemTextString(kRefDes), "U1");
        EXPECT_EQ(sheet.GetItemTextString(kGraphics), "G1");
        EXPECT_EQ(sheet.IsButtonChecked(kFixed), 2);
        EXPECT_EQ(sheet.IsButtonChecked(kOrientation), 2);
        // The side is definite here, so the box is plainly checked while the two mixed ones show
        // 2.
        EXPECT_EQ(sheet.IsButtonChecked(kFlipped), 1);
        // The merged values are shown but cannot be changed on this page in selection mode.
        for (int id : {kRefDes, kValue, kComponentCombo, kFlipped, kFixed, kOrientation})
            EXPECT_FALSE(sheet.IsItemEnabled(id)) << id;
        // Confirms without an edit. Blank boxes and third states must go back as mixed; a 0 or 1
        // in their place would later overwrite differing instances.
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(merged.GetFixedState(), DrawObj::kMixed);
    EXPECT_EQ(merged.useOrientationGraphics, CompInstance::kMixedByte);
    EXPECT_EQ(merged.rotation, CompInstance::kNone);
}

TEST_F(CompInstancePropertySheetTest, PadDetailsBelongToTheEntryAtTheCaret)
{
    Net* ground = design.AddNet("GND");
    QenPad* padA = PadNumbered(3);
    QenPad* padZ = PadNumbered(1);
    ASSERT_TRUE(padA && padZ);
    // Pad 3 alone gets a net, so moving between the two entries has to change the net text and the
    // state of its label.
    padA->netId = ground->id;
    Run(instance.get(), true, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.ChooseTab(kTabs, 1);
        // Pad 2 has no pin and no entry; the sorted list puts pad 3's pin first.
        ASSERT_EQ(d.ListGetCount(kPadList), 2);
        std::string first;
        d.ListGetTextString(kPadList, 0, first);
        EXPECT_EQ(first, "A");
        // The page opens with the details of the first entry, before anything is chosen.
        EXPECT_EQ(d.GetItemTextString(kPadX), Coordinate(padA->location.x));
        EXPECT_EQ(d.GetItemTextString(kPadY), Coordinate(padA->location.y));
        EXPECT_TRUE(d.IsItemEnabled(kXLabel));
        EXPECT_EQ(d.GetItemTextString(kNetText), "GND");
        EXPECT_TRUE(d.IsItemEnabled(kNetLabel));
        EXPECT_EQ(d.GetItemTextString(kStyleText), "ROUND");
        // Entry 1 is pin "Z" on pad 1. It has no net, so the text is emptied and the label
        // disabled rather than left showing "GND".
        input.Choose(kPadList, 1);
        EXPECT_EQ(d.GetItemTextString(kPadX), Coordinate(padZ->location.x));
        EXPECT_EQ(d.GetItemTextString(kNetText), "");
        EXPECT_FALSE(d.IsItemEnabled(kNetLabel));
        input.PressEscape();
    });
}

// The sheet shows an instance of a design that is not the active one from its own design:
// its definition, its pattern's pads, their pin names, styles and nets, while the active
// design holds other definitions, patterns, styles and nets under the same ids.
TEST_F(CompInstancePropertySheetTest, AnInstanceOfADesignThatIsNotActiveShowsItsOwnData)
{
    Net* ground = design.AddNet("GND");
    PadNumbered(3)->netId = ground->id;

    placementtest::ActivePlacementDesign other;
    NetMgr otherNets;
    otherNets.Init(NetMgr::kNetBuckets, false);
    // The net has the same id as "GND" in the fixture's design, so a lookup in the active design
    // would show "VCC".
    auto* power = new Net(ground->id);
    power->SetName("VCC");
    ASSERT_TRUE(otherNets.Add(power));
    other.nets = &otherNets;
    other.netLinks = &otherNets;
    // Text styles are shared with the fixture's design; the sets filled below are what sets the
    // two designs apart.
    other.textStyles = &design.styles;
    // Id 1 is also what the fixture uses for its definition, pattern and pad style. A lookup in
    // the wrong design therefore succeeds and shows "OTHER" instead of failing unnoticed.
    for (auto [set, member] : {std::pair<SetMgr*, SetObj*>{&other.components, new QenComponent(1)},
                               std::pair<SetMgr*, SetObj*>{&other.patterns, new QenPattern(1)},
                               std::pair<SetMgr*, SetObj*>{&other.padStyles, new QenPadStyle(1)}}) {
        member->SetName("OTHER");
        ASSERT_TRUE(set->Add(member));
    }
    testsupport::SetActiveDesign(&other);
    // Without the other design being active, the checks below would pass without proving anything.
    ASSERT_EQ(hostlink::PlacementDesign::Current(), &other);

    Run(instance.get(), true, [&](DialogInput& input) {
        auto& sheet = static_cast<CompInstancePropertySheet&>(input.Dialog());
        EXPECT_EQ(sheet.GetItemTextString(kComponentCombo), "NE555");
        // Compares the pointer, since a definition of the same id also exists in the active
        // design.
        EXPECT_EQ(sheet.GetComponent(), definition);
        for (int tab : {1, 2, 3, 4})
            EXPECT_TRUE(sheet.IsTabEnabled(tab)) << tab;
        input.ChooseTab(kTabs, 1);
        ASSERT_EQ(sheet.ListGetCount(kPadList), 2);
        std::string first;
        sheet.ListGetTextString(kPadList, 0, first);
        EXPECT_EQ(first, "A");
        EXPECT_EQ(sheet.GetItemTextString(kNetText), "GND");
        EXPECT_EQ(sheet.GetItemTextString(kStyleText), "ROUND");
        input.ChooseTab(kTabs, 2);
        EXPECT_EQ(sheet.GetItemTextString(kDisplayName), "NE555 (host)");
        input.PressEscape();
    });
    // The other design is a local variable, so the fixture's own becomes active again before it
    // goes out of scope.
    testsupport::SetActiveDesign(&design);
}

TEST_F(CompInstancePropertySheetTest, TabsWithoutAnythingToShowAreDisabled)
{
    CompInstance noComponent;
    ASSERT_TRUE(instance->CopyTo(&noComponent));
    // Everything else is copied from the instance, so the missing component is the one reason for
    // the disabled tabs.
    noComponent.componentId = CompInstance::kNone;
    Run(&noComponent, true, [&](DialogInput& input) {
        auto& sheet = static_cast<CompInstancePropertySheet&>(input.Dialog());
        for (int tab : {1, 2, 3})
            EXPECT_FALSE(sheet.IsTabEnabled(tab)) << tab;
        // A merged selection without one component shows no reference designator.
        EXPECT_EQ(sheet.GetItemTextString(kRefDes), "");
        input.PressEscape();
    });

    // A pattern whose current graphics has no pads disables the pad tab alone.
    design.AddPattern(2, "EMPTY", {}, 1);
    // The definition is unchanged, so tabs 2 and 3 still have something to show.
    instance->patternId = 2;
    Run(instance.get(), true, [&](DialogInput& input) {
        auto& sheet = static_cast<CompInstancePropertySheet&>(input.Dialog());
        EXPECT_FALSE(sheet.IsTabEnabled(1));
        EXPECT_TRUE(sheet.IsTabEnabled(2));
        EXPECT_TRUE(sheet.IsTabEnabled(3));
        input.PressEscape();
    });
}

TEST_F(CompInstancePropertySheetTest, TheComponentPageOpensTheInstancesLink)
{
    auto* link = new Attr();
    // The name is taken from the string table by id, not written out, so the test does not depend
    // on its wording.
    link->SetNameById(14537);
    link->SetValue("docs/ne555.pdf");
    ASSERT_TRUE(instance->AddAttribute(link));
    pagestest::RecordingOpener opener;
    testsupport::ScriptedMessageBox boxes;
    // One answer is enough: the first click opens the link without a message, and the second one
    // fails and reports it.
    boxes.Answer(MessageBoxChoice::Ok);
    Run(instance.get(), true, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.ChooseTab(kTabs, 2);
        EXPECT_EQ(d.GetItemTextString(kDisplayName), "NE555 (host)");
        EXPECT_EQ(d.GetItemTextString(kLinkText), "docs/ne555.pdf");
        input.Click(kOpenLink);
        // From here on the opener refuses, so the same click now has to end in the message.
        opener.answer = false;
        input.Click(kOpenLink);
        input.PressEscape();
    });
    // Both clicks reached the opener with the same path; the refusal changed its answer and not
    // the request.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"docs/ne555.pdf", "docs/ne555.pdf"}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find(Text(6104)), std::string::npos);

    // A value that differs across the selection is no link.
    link->SetValue(Text(2037).c_str());
    // The value is now the marker for differing values, so the link text has to be blank and the
    // button disabled instead of the marker being opened as a path.
    Run(instance.get(), true, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.ChooseTab(kTabs, 2);
        EXPECT_EQ(d.GetItemTextString(kLinkText), "");
        EXPECT_FALSE(d.IsItemEnabled(kOpenLink));
        input.PressEscape();
    });
}

TEST_F(CompInstancePropertySheetTest, TheAttributePageHidesItsButtonsForASelection)
{
    for (const bool selection : {true, false}) {
        // A fresh copy for each mode, so neither run sees what the other left.
        CompInstance object;
        ASSERT_TRUE(instance->CopyTo(&object));
        Run(&object, selection, [&](DialogInput& input) {
            input.ChooseTab(kTabs, 4);
            // The button is hidden exactly when the sheet shows a selection, so one comparison
            // covers both modes.
            EXPECT_EQ(Hidden(input.Dialog(), kAttrAdd), selection);
            input.PressEscape();
        });
    }
}

}  // namespace

namespace {

TEST_F(CompInstancePropertySheetTest, TheRunnerAnswersWhetherTheUserConfirmed)
{
    CompInstance defaults;
    // The driver is used directly instead of through Run, because the function under test creates
    // its own sheet.
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(kRefDes, "Q9");
        input.PressEscape();
    });
    // Escape drops the typed designator: the answer is false and the object stays empty.
    EXPECT_FALSE(hostlink::RunCompInstancePropertySheet(&defaults, false));
    EXPECT_STREQ(defaults.refDes.GetString(), "");
    // Queued after the first run has used up its script. The input is the same but for Enter, so
    // the key alone decides the outcome.
    driver.Then([](DialogInput& input) {
        input.Type(kRefDes, "Q9");
        input.PressEnter();
    });
    EXPECT_TRUE(hostlink::RunCompInstancePropertySheet(&defaults, false));
    EXPECT_STREQ(defaults.refDes.GetString(), "Q9");
}

}  // namespace

namespace {

TEST_F(CompInstancePropertySheetTest, TheDefaultsSheetIgnoresTheTablesEditingKeys)
{
    for (const bool selection : {false, true}) {
        CompInstance object;
        ASSERT_TRUE(instance->CopyTo(&object));
        auto* note = new Attr();
        note->SetName("Note");
        note->SetValue("x");
        ASSERT_TRUE(object.AddAttribute(note));
        testsupport::ScriptedMessageBox boxes;
        // In defaults mode no box is expected, so no answer is prepared there.
        if (selection)
            boxes.Answer(MessageBoxChoice::No);
        Run(&object, selection, [&](DialogInput& input) {
            input.ChooseTab(kTabs, 4);
            // Puts the table on the row of "Note" first, so that the delete key has an entry to
            // act on.
            input.Choose(AttrPropertyPage::kTableId, 0);
            // The key counts as handled in both modes, even where the page then ignores it.
            EXPECT_TRUE(input.Dialog().OnControl(AttrPropertyPage::kTableId, framework::table::kDeleteKey, 0));
            input.PressEscape();
        });
        // Only the selection's page asks whether to delete.
        EXPECT_EQ(boxes.Boxes().size(), selection ? 1u : 0u);
        // The attribute survives for two reasons: for a selection the question was answered with
        // No, and for defaults the key does nothing.
        EXPECT_NE(object.FindAttribute("Note"), nullptr);
    }
}

}  // namespace
