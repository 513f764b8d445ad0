/*
 * Runs the DTP rules item dialog with scripted input and checks what it lists, which double-clicks
 * and buttons open a further dialog, and how edits reach the attributes and layer rules. The
 * fixture fills an attribute manager and a layer rule manager; Run opens the dialog on both, plays
 * the test's script and closes it with button 1. A fake takes the place of the attribute dialogs,
 * so a nested edit is a logged call followed by a callback that changes the data. The managers
 * outlive the dialog, so the tests read the outcome from them once Run has returned.
 */
#include "QEN/app/DTPRulesItemPropDlg.h"
#include "QEN/app/tests/PlacementCommandsFixture.h"
#include "cmn/core/AString.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/rules/EditNetLayerAttrsDlg.h"
#include "platform/CString.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// Expected texts are looked up by number instead of being spelled out, so the checks hold whatever
// the wording is. A null string is turned into an empty one, because building a std::string from a
// null pointer is undefined.
std::string Text(int id)
{
    const AString text(id);
    return text.GetString() ? text.GetString() : "";
}

Attr* MakeAttr(const char* name, const std::string& value)
{
    // The new attribute comes back as a raw pointer, and the callers here pass it straight to Add
    // or AddRule.
    auto* attr = new Attr();
    attr->SetName(name);
    attr->SetValue(value.c_str());
    return attr;
}

std::string ValueOf(const Attr* attr)
{
    AString value;
    attr->GetValueString(&value);
    return value.GetString() ? value.GetString() : "";
}

// The attribute dialogs in place of the user: each call is recorded and its edit runs.
class FakeAttrDialogs : public model::AttrDialogs {
public:
    // The initializer reads the installed object before the body replaces it, so the destructor
    // can put the old one back. Swapping the two steps would make the fake restore itself.
    FakeAttrDialogs() : previous(Get()) { Install(this); }
    ~FakeAttrDialogs() override { Install(previous); }

    int RunAttrPropertyDlg(Attr* attribute, int, int, int, platform::WindowHandle, int) override
    {
        AString name;
        attribute->GetNameString(&name);
        // Logged before the edit runs, so the entry holds the name the attribute had when the
        // dialog was asked for.
        calls.push_back(std::string("attribute ") + name.GetString());
        if (editAttr)
            editAttr(*attribute);
        return answer;
    }
    int RunAttrPropertySheet(AttrMgr* list, const char* caption, int, int, int, int, platform::WindowHandle,
                             int) override
    {
        // A null caption is logged as "sheet " with nothing after it.
        calls.push_back(std::string("sheet ") + (caption ? caption : ""));
        if (editList)
            editList(*list);
        return answer;
    }

    std::vector<std::string> calls;
    std::function<void(Attr&)> editAttr;
    std::function<void(AttrMgr&)> editList;
    // Both calls return this whether or not a callback is set. No test here changes it.
    int answer = 1;

private:
    // Not owned: it is only kept to be installed again.
    model::AttrDialogs* previous;
};

// The result keeps the list's order, so an index into it is also the row number to pass to
// DoubleClick. An empty list gives an empty vector.
std::vector<std::string> Lines(ADialog& d, int id)
{
    std::vector<std::string> out;
    for (int i = 0; i < d.ListGetCount(id); ++i) {
        std::string line;
        d.ListGetTextString(id, i, line);
        out.push_back(line);
    }
    return out;
}

// Attributes are texts of a design.
class DTPRulesItemPropDlgTest : public placementcmdtest::PlacementCommandsFixture {
protected:
    void SetUp() override
    {
        // Qt widgets cannot be created without an application object, so this comes ahead of the
        // base set-up.
        testsupport::EnsureQtApplication();
        PlacementCommandsFixture::SetUp();
        // The tests rely on the rows this data gives. The attribute list has WIDTH at 0 and GAP at
        // 1; the layer list has BOTTOM at 0, its CLEAR at 1, TOP at 2, its CLEAR at 3 and NECK at
        // 4. GAP and NECK hold text 2037, which the dialog shows as text 55804.
        attributes.Add(MakeAttr("WIDTH", "10mil"));
        attributes.Add(MakeAttr("GAP", Text(2037)));
        layers.AddRule("top", MakeAttr("CLEAR", "5mil"));
        layers.AddRule("top", MakeAttr("NECK", Text(2037)));
        layers.AddRule("bottom", MakeAttr("CLEAR", "6mil"));
    }

    // Runs the dialog with `script`; answers whether it reported a change.
    bool Run(bool readOnly, int kind, std::function<void(DialogInput&)> script)
    {
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            // A failed ASSERT in the script returns from the script alone, so the click still
            // follows and the modal run can end.
            script(input);
            input.Click(1);
        });
        // The dialog works on the fixture's own managers through pointers, so a second Run in the
        // same test starts from what the first one left.
        DTPRulesItemPropDlg dialog("VCC", kind, &attributes, &layers, readOnly, nullptr);
        EXPECT_EQ(dialog.RunModal(), 1);
        return dialog.IsChanged();
    }

    AttrMgr attributes;
    LayerRulesMgr layers;
    // Installed for as long as the fixture lives, so it covers each Run of a test.
    FakeAttrDialogs dialogs;
};

TEST_F(DTPRulesItemPropDlgTest, TheListsShowAttributesAndLayersWithTheMixedTextOfTheirOwn)
{
    // If the two texts were equal, the lists below could not show that one is replaced by the
    // other.
    ASSERT_NE(Text(55804), Text(2037));
    const bool changed = Run(false, 21, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(DTPRulesItemPropDlg::kItemText), Text(2097) + " : VCC");
        EXPECT_EQ(Lines(d, DTPRulesItemPropDlg::kAttributeList),
                  (std::vector<std::string>{"WIDTH=10mil", "GAP=" + Text(55804)}));
        // TOP was added first as "top", yet BOTTOM is listed first and both names are in upper
        // case. The leading tab tells a rule line from a layer line.
        EXPECT_EQ(Lines(d, DTPRulesItemPropDlg::kLayerRuleList),
                  (std::vector<std::string>{"BOTTOM", "\tCLEAR=6mil", "TOP", "\tCLEAR=5mil", "\tNECK=" + Text(55804)}));
        EXPECT_EQ(d.ListGetHorizontalExtent(DTPRulesItemPropDlg::kLayerRuleList), DTPRulesItemPropDlg::kListExtent);
        EXPECT_TRUE(d.IsItemEnabled(DTPRulesItemPropDlg::kAddAttributes));
    });
    // Filling the lists and closing the dialog does not count as a change.
    EXPECT_FALSE(changed);
    // The class-to-class label puts the name on a line of its own.
    Run(false, 16, [&](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetItemTextString(DTPRulesItemPropDlg::kItemText), Text(2129) + " :\nVCC");
    });
    // For kind 24 the label is empty: not even the name VCC is shown.
    Run(false, 24, [&](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetItemTextString(DTPRulesItemPropDlg::kItemText), "");
    });
}

TEST_F(DTPRulesItemPropDlgTest, ReadOnlyItemsCanBeBrowsedButNotEdited)
{
    // The callback is set so that a dialog opened by mistake would leave two traces, an entry in
    // the log and the value 99mil.
    dialogs.editAttr = [](Attr& attr) { attr.SetValue("99mil"); };
    const bool changed = Run(true, 20, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_FALSE(d.IsItemEnabled(DTPRulesItemPropDlg::kAddAttributes));
        EXPECT_FALSE(d.IsItemEnabled(DTPRulesItemPropDlg::kLayerRulesButton));
        input.DoubleClick(DTPRulesItemPropDlg::kAttributeList, 0);
        // Row 1 is a rule line and row 0 a layer line; the two take different paths when editing
        // is allowed, so both are tried.
        input.DoubleClick(DTPRulesItemPropDlg::kLayerRuleList, 1);
        input.DoubleClick(DTPRulesItemPropDlg::kLayerRuleList, 0);
    });
    EXPECT_FALSE(changed);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(ValueOf(attributes.FindByName("WIDTH")), "10mil");
}

TEST_F(DTPRulesItemPropDlgTest, DoubleClicksEditTheAttributeOrTheRuleOfTheLayerAbove)
{
    dialogs.editAttr = [](Attr& attr) { attr.SetValue("7mil"); };
    const bool changed = Run(false, 21, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.DoubleClick(DTPRulesItemPropDlg::kAttributeList, 0);
        // The line is read while the dialog is still open, so the list must be refreshed right
        // after the edit and not at closing.
        EXPECT_EQ(Lines(d, DTPRulesItemPropDlg::kAttributeList)[0], "WIDTH=7mil");
        // The rule line under TOP.
        input.DoubleClick(DTPRulesItemPropDlg::kLayerRuleList, 3);
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"attribute WIDTH", "attribute CLEAR"}));
    EXPECT_EQ(ValueOf(layers.FindRuleByName("TOP", "CLEAR")), "7mil");
    // BOTTOM has a CLEAR as well. Its unchanged 6mil shows that the rule was found through the
    // layer line above row 3, not by its name alone.
    EXPECT_EQ(ValueOf(layers.FindRuleByName("BOTTOM", "CLEAR")), "6mil");
}

// A name may hold '=': a double-click edits the attribute or rule of its line, not the
// one named by the line's text up to its first '='.
TEST_F(DTPRulesItemPropDlgTest, DoubleClicksEditTheLinesOwnAttributeOrRuleWhateverItsName)
{
    // Cut at its first '=', the line "WIDTH=TOP=1mil" would give WIDTH, an attribute that exists.
    // A lookup by that text would change the 10mil without failing, which is why both values are
    // checked at the end.
    attributes.Add(MakeAttr("WIDTH=TOP", "1mil"));
    layers.AddRule("top", MakeAttr("CLEAR=PAD", "2mil"));
    dialogs.editAttr = [](Attr& attr) { attr.SetValue("7mil"); };
    const bool changed = Run(false, 21, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        ASSERT_EQ(Lines(d, DTPRulesItemPropDlg::kAttributeList)[2], "WIDTH=TOP=1mil");
        input.DoubleClick(DTPRulesItemPropDlg::kAttributeList, 2);
        // The new rule follows CLEAR and NECK under TOP, which puts it at row 5. The ASSERT stops
        // the script before a double-click on some other line if that order changes.
        ASSERT_EQ(Lines(d, DTPRulesItemPropDlg::kLayerRuleList)[5], "\tCLEAR=PAD=2mil");
        input.DoubleClick(DTPRulesItemPropDlg::kLayerRuleList, 5);
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"attribute WIDTH=TOP", "attribute CLEAR=PAD"}));
    EXPECT_EQ(ValueOf(attributes.FindByName("WIDTH=TOP")), "7mil");
    EXPECT_EQ(ValueOf(attributes.FindByName("WIDTH")), "10mil");
    EXPECT_EQ(ValueOf(layers.FindRuleByName("TOP", "CLEAR=PAD")), "7mil");
    EXPECT_EQ(ValueOf(layers.FindRuleByName("TOP", "CLEAR")), "5mil");
}

TEST_F(DTPRulesItemPropDlgTest, TheDeleteTextRemovesARuleAndAnEmptiedLayerDisappears)
{
    // The sheet over BOTTOM's rules asks to delete its only rule.
    dialogs.editList = [](AttrMgr& list) {
        ASSERT_EQ(list.GetCount(), 1);
        // Text 2027, set as the value, is what asks for the rule to be deleted; the sheet itself
        // removes nothing from its list.
        list.Items()[0]->SetValue(Text(2027).c_str());
    };
    const bool changed = Run(false, 21, [&](DialogInput& input) {
        // A double-click on a layer line opens the sheet over that layer's rules, while one on a
        // rule line opens the dialog for a single attribute.
        input.DoubleClick(DTPRulesItemPropDlg::kLayerRuleList, 0);
        EXPECT_EQ(Lines(input.Dialog(), DTPRulesItemPropDlg::kLayerRuleList),
                  (std::vector<std::string>{"TOP", "\tCLEAR=5mil", "\tNECK=" + Text(55804)}));
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"sheet BOTTOM " + Text(13502)}));
    // A layer without rules has no list at all, so callers of GetLayerRules must expect null.
    EXPECT_EQ(layers.GetLayerRules("bottom"), nullptr);
}

TEST_F(DTPRulesItemPropDlgTest, MixedValuesKeepEachLayersOwnAndNewRulesAreAdded)
{
    // This local manager hides the fixture's member of the same name. No dialog is opened here, as
    // ApplyCommonRules is called directly.
    LayerRulesMgr layers;
    layers.AddRule("L1", MakeAttr("CLEAR", "5mil"));
    layers.AddRule("L1", MakeAttr("OLD", "1mil"));
    layers.AddRule("L2", MakeAttr("CLEAR", "6mil"));
    layers.AddRule("L2", MakeAttr("OLD", "1mil"));
    AttrMgr edited;
    // Four cases in one list: text 2037 leaves CLEAR as it is in each layer, text 2027 removes
    // OLD, an ordinary value adds NEW, and GONE asks to delete a rule that no layer has, which
    // must do no harm.
    edited.Add(MakeAttr("CLEAR", Text(2037)));
    edited.Add(MakeAttr("OLD", Text(2027)));
    edited.Add(MakeAttr("NEW", "3mil"));
    edited.Add(MakeAttr("GONE", Text(2027)));
    // L3 has no rules before the call. It still receives NEW, and it must not gain a CLEAR or GONE
    // entry that holds one of the special texts; the loop below checks this for GONE.
    DTPRulesItemPropDlg::ApplyCommonRules(layers, {CString("L1"), CString("L2"), CString("L3")}, edited);
    EXPECT_EQ(ValueOf(layers.FindRuleByName("L1", "CLEAR")), "5mil");
    EXPECT_EQ(ValueOf(layers.FindRuleByName("L2", "CLEAR")), "6mil");
    for (const char* layer : {"L1", "L2", "L3"}) {
        EXPECT_EQ(layers.FindRuleByName(layer, "OLD"), nullptr) << layer;
        EXPECT_EQ(layers.FindRuleByName(layer, "GONE"), nullptr) << layer;
        ASSERT_NE(layers.FindRuleByName(layer, "NEW"), nullptr) << layer;
        EXPECT_EQ(ValueOf(layers.FindRuleByName(layer, "NEW")), "3mil");
    }
    // A value equal but for case is no change.
    AttrMgr same;
    same.Add(MakeAttr("NEW", "3MIL"));
    DTPRulesItemPropDlg::ApplyCommonRules(layers, {CString("L1")}, same);
    // The stored "3mil" keeps its spelling, since "3MIL" does not replace it.
    EXPECT_EQ(ValueOf(layers.FindRuleByName("L1", "NEW")), "3mil");
}

}  // namespace

namespace {

// Button 1988: the editor chooses TOP and BOTTOM, the sheet changes their common rule
// and deletes it where asked; the editor comes again with them chosen and is closed.
TEST_F(DTPRulesItemPropDlgTest, TheLayerRulesButtonEditsTheRulesTheChosenLayersShare)
{
    // Tells the two sheets apart. The first sees CLEAR as 6mil in BOTTOM and 5mil in TOP, hence
    // text 2037, and sets 8mil; the second sees the shared 8mil and asks for deletion.
    int sheets = 0;
    dialogs.editList = [&](AttrMgr& list) {
        ++sheets;
        // NECK exists in TOP alone, so the list of common rules holds just CLEAR.
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(ValueOf(list.FindByName("CLEAR")), sheets == 1 ? Text(2037) : std::string("8mil"));
        list.FindByName("CLEAR")->SetValue(sheets == 1 ? "8mil" : Text(2027).c_str());
    };
    const auto chooseBoth = [](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetTemplateId(), EditNetLayerAttrsDlg::kTemplate);
        // Rows are found by layer name because the list may hold other layers too. The value -1
        // marks that no match has been found yet; the first match goes through Choose, and each
        // match is then selected so that both end up chosen.
        int first = -1;
        for (int row = 0; row < d.ListViewGetItemCount(EditNetLayerAttrsDlg::kLayerList); ++row) {
            const std::string name = d.ListViewItemText(EditNetLayerAttrsDlg::kLayerList, row, 0);
            if (name != "TOP" && name != "BOTTOM")
                continue;
            if (first < 0)
                input.Choose(EditNetLayerAttrsDlg::kLayerList, first = row);
            d.ListViewSelectItem(EditNetLayerAttrsDlg::kLayerList, true, row);
        }
        input.PressEnter();
    };
    const bool changed = Run(false, 20, [&](DialogInput& input) {
        // A second driver, nested in the outer script, answers the layer editor. One click on the
        // button opens that editor twice, first to choose layers and again after the sheet, so two
        // steps are queued per click.
        ScriptedModalDriver editor;
        editor.Then(chooseBoth)
            .Then([](DialogInput& again) {
                EXPECT_EQ(again.Dialog().ListViewGetSelectedCount(EditNetLayerAttrsDlg::kLayerList), 2);
                again.PressEscape();
            });
        input.Click(DTPRulesItemPropDlg::kLayerRulesButton);
        EXPECT_EQ(Lines(input.Dialog(), DTPRulesItemPropDlg::kLayerRuleList),
                  (std::vector<std::string>{"BOTTOM", "\tCLEAR=8mil", "TOP", "\tCLEAR=8mil", "\tNECK=" + Text(55804)}));
        // The first two steps are used up by now, so the second click needs two of its own.
        editor.Then(chooseBoth).Then([](DialogInput& again) { again.PressEscape(); });
        input.Click(DTPRulesItemPropDlg::kLayerRulesButton);
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"sheet " + Text(55807), "sheet " + Text(55807)}));
    // The delete text took the rule from both layers; BOTTOM, left empty, is gone.
    EXPECT_EQ(layers.GetLayerRules("BOTTOM"), nullptr);
    EXPECT_EQ(layers.FindRuleByName("TOP", "CLEAR"), nullptr);
    // NECK was not shared by the chosen layers, so the deletion passes it by and TOP remains.
    EXPECT_NE(layers.FindRuleByName("TOP", "NECK"), nullptr);
}

}  // namespace
