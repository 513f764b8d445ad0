/*
 * Drives the net-class dialog and the class-to-class dialog with scripted input against a test
 * design. Tests fill the design's class and net managers, queue steps in a ScriptedModalDriver and
 * call RunModal, which plays the steps while the dialog is open. Changes reach the design at once,
 * so the tests compare the list rows during the step and the managers and recorded observer events
 * afterwards. Heard() returns the events since its previous call, so it is called once after the
 * setup to drop the events the setup caused.
 */
#include "cmn/tools/NetClassDlg.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/tests/FakeFrameDesign.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Line.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "cmn/model/objects/tests/NetClassTestDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;

using D = NetClassDlg;
using P = EditClassToClassDlg;

// Collects the text of each row from top to bottom, so one comparison checks both content and
// order. An empty list gives an empty vector.
std::vector<std::string> Rows(ADialog& dialog, int listId)
{
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.ListGetCount(listId); ++i) {
        std::string text;
        dialog.ListGetTextString(listId, i, text);
        rows.push_back(text);
    }
    return rows;
}

// A port without a device.
class UnitPort : public model::DrawPort {
public:
    void Message(int) override {}
};

// The design, with a side for the main frame the test points at its fake.
class FramedDesign : public netclasstest::Design, public frametest::FrameSideHolder {};

// The single-attribute dialog as a double-click runs it: it notes the name of the
// attribute it edits and gives it the next value.
class EditingAttrDialogs : public model::AttrDialogs {
public:
    // The constructor installs the object as the model's handler and the destructor removes it, so
    // it must live for as long as dialogs may open the attribute editor.
    EditingAttrDialogs() { model::AttrDialogs::Install(this); }
    ~EditingAttrDialogs() override { model::AttrDialogs::Install(nullptr); }
    int RunAttrPropertyDlg(Attr* attribute, int, int, int, platform::WindowHandle, int) override
    {
        AString name;
        attribute->GetNameString(&name);
        edited.push_back(name.GetString());
        // The name is already in the list here, so the values run 100, 200, 300. A row's value
        // therefore tells which double-click wrote it.
        attribute->SetValue(std::to_string(edited.size() * 100).c_str());
        return 1;
    }
    int RunAttrPropertySheet(AttrMgr*, const char*, int, int, int, int, platform::WindowHandle, int) override
    {
        // Reaching the sheet fails the test, since a double-click must lead to the
        // single-attribute dialog above.
        ADD_FAILURE() << "a double-click opens no sheet";
        return 0;
    }
    std::vector<std::string> edited;
};

// Holds a design that is filled by AddClass and AddNet before a dialog runs. Both helpers set id
// and name before adding the object to its manager, and the fixture does not delete it afterwards.
class NetClassDlgTest : public testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApplication(); }

    NetClass* AddClass(short id, const char* name)
    {
        auto* netClass = new NetClass(id);
        EXPECT_TRUE(netClass->SetName(name));
        EXPECT_TRUE(design.classMgr.Add(netClass));
        return netClass;
    }
    Net* AddNet(short id, const char* name)
    {
        Net* net = design.netMgr.CreateNet();
        net->id = id;
        EXPECT_TRUE(net->SetName(name));
        EXPECT_TRUE(design.netMgr.Add(net));
        return net;
    }
    // Asks the window for its focus widget, which Qt keeps track of even while the window is not
    // the active one, so the result does not depend on the desktop.
    static bool Focused(ADialog& dialog, int id) { return dialog.GetWindow()->focusWidget() == dialog.GetControl(id); }

    // Observers must outlive the design's observer manager.
    seltest::SelectionListener heardSelection;
    FramedDesign design;
};

TEST_F(NetClassDlgTest, WithoutClassesOnlyAddingIsPossibleAndNamesAreCheckedUpperCased)
{
    AddNet(1, "N1");
    design.Heard();
    testsupport::ScriptedMessageBox boxes;
    // Three answers for three refused names: the duplicate, the one with a space and the one with
    // a character outside ASCII.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        // All of these work on an existing class, so with an empty class list they are disabled,
        // even the list of free nets.
        for (int id : {D::kDeleteClass, D::kRenameClass, D::kMoveIn, D::kMoveOut, D::kEditAttrs, D::kHighlight,
                       D::kUnhighlight, D::kSelectNets, D::kFreeNets})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_TRUE(Focused(d, D::kNameEdit));
        EXPECT_EQ(Rows(d, D::kFreeNets), (std::vector<std::string>{"N1"}));
        EXPECT_FALSE(d.GetControl(D::kSelectNets)->isVisibleTo(d.GetWindow()));

        input.Type(D::kNameEdit, "clk");
        // The name is stored in upper case, the new class becomes the current one and the name
        // field is emptied for the next entry.
        input.Click(D::kAddClass);
        EXPECT_EQ(Rows(d, D::kClassList), (std::vector<std::string>{"CLK"}));
        EXPECT_EQ(d.ListCaretText(D::kClassList), "CLK");
        EXPECT_TRUE(d.IsItemEnabled(D::kDeleteClass));
        EXPECT_EQ(d.GetItemTextString(D::kNameEdit), "");

        input.Type(D::kNameEdit, "Clk");  // the duplicate test runs on the upper-cased name
        input.Click(D::kAddClass);
        input.Type(D::kNameEdit, "two words");
        input.Click(D::kAddClass);
        input.Type(D::kNameEdit, "N\xC3\x89T");  // a character outside ASCII
        input.Click(D::kAddClass);
        EXPECT_EQ(Rows(d, D::kClassList), (std::vector<std::string>{"CLK"}));
        input.PressEscape();
    });
    D dialog(nullptr, false);
    // Escape returns 1 here, just as Enter does in the tests below. The class-to-class dialog
    // differs: it returns 0 for Escape.
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(design.Heard(), (std::vector<std::string>{"NetClassAdd(CLK)"}));
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    // The duplicate gets its own warning, which names the class. The space and the accented letter
    // share error 5084.
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Warning 5403");
    EXPECT_NE(boxes.Boxes()[0].request.text.find("CLK"), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Error 5084");
    EXPECT_EQ(boxes.Boxes()[2].request.caption, "Error 5084");
    // Cancel keeps the class and marks the design modified.
    EXPECT_NE(design.classMgr.FindByName("CLK"), nullptr);
    EXPECT_EQ(design.modifiedCount >= 1, true);
}

TEST_F(NetClassDlgTest, NetsMoveInAndOutAndDeletingAClassGivesItsNetsBackOneByOne)
{
    AddClass(1, "PWR");
    AddNet(1, "N1");
    AddNet(2, "N2");
    AddNet(3, "N3");
    design.Heard();
    // The setup may already have raised the counter, so the test compares against this value.
    const int modifiedBefore = design.modifiedCount;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.ListCaretText(D::kClassList), "PWR");
        EXPECT_FALSE(d.IsItemEnabled(D::kMoveIn));
        input.Choose(D::kFreeNets, 1);
        // Adds row 2 to the selection made by Choose, so N2 and N3 are both selected and move with
        // one click.
        d.ListSetSel(D::kFreeNets, true, 2);
        EXPECT_TRUE(d.IsItemEnabled(D::kMoveIn));
        input.Click(D::kMoveIn);
        EXPECT_EQ(Rows(d, D::kClassNets), (std::vector<std::string>{"N2", "N3"}));
        EXPECT_EQ(Rows(d, D::kFreeNets), (std::vector<std::string>{"N1"}));
        // The moved rows took the selection with them, so the button is disabled until another
        // free net is chosen.
        EXPECT_FALSE(d.IsItemEnabled(D::kMoveIn));

        input.DoubleClick(D::kClassNets, 0);  // N2 leaves the class
        EXPECT_EQ(Rows(d, D::kClassNets), (std::vector<std::string>{"N3"}));
        EXPECT_EQ(Rows(d, D::kFreeNets), (std::vector<std::string>{"N1", "N2"}));

        input.Click(D::kDeleteClass);
        EXPECT_EQ(d.ListGetCount(D::kClassList), 0);
        EXPECT_EQ(Rows(d, D::kFreeNets), (std::vector<std::string>{"N1", "N2", "N3"}));
        input.PressEnter();
    });
    D dialog(nullptr, true);
    EXPECT_EQ(dialog.RunModal(), 1);
    // N3 is reported as leaving before the class is reported as deleted, so observers see an empty
    // class go.
    EXPECT_EQ(design.Heard(), (std::vector<std::string>{"NetClassNetAdd(PWR,N2)", "NetClassNetAdd(PWR,N3)",
                                                        "NetClassNetDelete(PWR,N2)", "NetClassNetDelete(PWR,N3)",
                                                        "NetClassDelete(PWR)"}));
    EXPECT_EQ(design.classMgr.GetCount(), 0);
    // Class id 0 means that the net belongs to no class.
    EXPECT_EQ(design.netMgr.FindByName("N3")->GetNetClassId(), 0);
    EXPECT_EQ(dialog.GetUnassignedNets(), (std::vector<std::string>{"N1", "N2", "N3"}));
    // Several edits were made, but the design is marked modified just once for the whole run of
    // the dialog.
    EXPECT_EQ(design.modifiedCount, modifiedBefore + 1);
}

TEST_F(NetClassDlgTest, RenamingToAnExistingClassSelectsItSilently)
{
    AddClass(1, "A");
    AddClass(2, "B");
    design.Heard();
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.ListCaretText(D::kClassList), "A");
        input.Type(D::kNameEdit, "b");
        // The typed "b" becomes B, which exists. A keeps its name, B becomes the current class,
        // and neither a message nor an event results.
        input.Click(D::kRenameClass);
        EXPECT_EQ(d.ListCaretText(D::kClassList), "B");
        EXPECT_EQ(Rows(d, D::kClassList), (std::vector<std::string>{"A", "B"}));
        input.Type(D::kNameEdit, "fast");
        // The current class is now B, so this renames B to FAST and leaves A alone. It is the only
        // event recorded.
        input.Click(D::kRenameClass);
        EXPECT_EQ(Rows(d, D::kClassList), (std::vector<std::string>{"A", "FAST"}));
        EXPECT_EQ(d.ListCaretText(D::kClassList), "FAST");
        input.PressEnter();
    });
    D dialog(nullptr, true);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(design.Heard(), (std::vector<std::string>{"NetClassRename(B,FAST)"}));
}

TEST_F(NetClassDlgTest, TheNetsOfTheDesignsSelectionArePickedAndAMissIsToldOnce)
{
    AddClass(1, "PWR");
    AddNet(1, "N1");
    AddNet(2, "N2");
    AddNet(3, "N3");
    // Four lines cover the cases: two on free nets, one without a net and one whose net will have
    // left the free list.
    std::unique_ptr<Line> onN3(Line::LineFromCoords(0, 0, 100, 0, 10, 0));
    std::unique_ptr<Line> onN1(Line::LineFromCoords(0, 10, 100, 10, 10, 0));
    std::unique_ptr<Line> onNothing(Line::LineFromCoords(0, 20, 100, 20, 10, 0));
    std::unique_ptr<Line> onMissing(Line::LineFromCoords(0, 30, 100, 30, 10, 0));
    onN3->netId = 3;
    onN1->netId = 1;
    onMissing->netId = 2;  // N2 goes into the class, so it is not in the free list
    SelectTool tool;
    design.selectTool = &tool;
    design.Heard();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        input.Choose(D::kFreeNets, 1);
        input.Click(D::kMoveIn);  // N2 into PWR
        EXPECT_FALSE(d.IsItemEnabled(D::kPickFree));  // nothing selected in the design
        // The lines are selected while the dialog is open, so the pick button has to look at the
        // live selection.
        for (Line* line : {onN3.get(), onN1.get(), onNothing.get(), onMissing.get()})
            tool.selection.Add(line, nullptr);
        input.Choose(D::kFreeNets, 0);  // refreshes the buttons
        EXPECT_TRUE(d.IsItemEnabled(D::kPickFree));
        input.Click(D::kPickFree);
        // The buffer has room for three rows and is then cut to the number returned. The free list
        // holds only N1 and N3 by now.
        std::vector<int> rows(3);
        rows.resize(static_cast<size_t>(d.ListGetSelItems(D::kFreeNets, 3, rows.data())));
        std::vector<std::string> picked;
        for (int row : rows) {
            std::string text;
            d.ListGetTextString(D::kFreeNets, row, text);
            picked.push_back(text);
        }
        // The rows follow the list's order, although the line on N3 was selected first. The line
        // without a net is skipped, and N2 causes the one warning.
        EXPECT_EQ(picked, (std::vector<std::string>{"N1", "N3"}));
        input.PressEnter();
    });
    D dialog(nullptr, true);
    EXPECT_EQ(dialog.RunModal(), 1);
    // Empties the selection while the lines it refers to still exist. The tool is local as well,
    // so the design's pointer to it is cleared next.
    while (tool.selection.PopFirst(nullptr, nullptr)) {
    }
    design.selectTool = nullptr;
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Warning 19093");
}

TEST_F(NetClassDlgTest, TheSelectButtonSelectsExactlyTheChosenClassNetsInTheSelectTool)
{
    // The select tool takes objects only on layers the design knows, and only once it
    // has been the current tool.
    seltest::Layers layers(GenRect(0, 0, 10000, 10000));
    layers.AddLayer(1);
    design.layers = &layers;
    seltest::SelectionListener& heard = heardSelection;
    design.observers.AddObserver(&heard);
    SelectTool tool;
    tool.ShowIdlePrompt();
    design.selectTool = &tool;
    // The selection outline is drawn in the active view.
    UnitPort port;
    testsupport::SetActivePort(&port);
    AView view;
    testsupport::SetActiveView(&view);
    // The button waits for the idle select tool.
    frametest::FakeFrameDesign frame;
    frame.current = frame.select = &tool;
    design.frameSide = &frame;

    AddClass(1, "GND");
    NetClass* pwr = AddClass(2, "PWR");
    Net* n1 = AddNet(1, "N1");
    Net* n2 = AddNet(2, "N2");
    Net* n3 = AddNet(3, "N3");
    ASSERT_TRUE(pwr->AddNet(n1));
    ASSERT_TRUE(pwr->AddNet(n3));
    ASSERT_TRUE(design.classMgr.FindByName("GND")->AddNet(n2));
    std::vector<std::unique_ptr<seltest::Block>> lines;
    // Makes a block that passes for a line and ties it to the net both ways, by its net id and in
    // the net's connections. The vector owns the blocks on the heap, so the returned pointers stay
    // valid as it grows.
    auto connect = [&](Net* net, int y) {
        lines.push_back(std::make_unique<seltest::Block>("", GenRect(0, y, 100, y + 10)));
        lines.back()->kind = VaskoObj::kLine;
        lines.back()->netId = net->id;
        EXPECT_TRUE(net->AddConnection(lines.back().get()));
        return lines.back().get();
    };
    // N1 gets two lines to show that each connection of a net is selected. N2 belongs to GND, so
    // its line must stay unselected.
    DrawObj* n1First = connect(n1, 0);
    DrawObj* n1Second = connect(n1, 20);
    DrawObj* onN2 = connect(n2, 40);
    DrawObj* onN3 = connect(n3, 60);
    design.Heard();

    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        ASSERT_EQ(Rows(d, D::kClassList), (std::vector<std::string>{"GND", "PWR"}));
        // Row 1 is PWR, which holds N1 and N3.
        input.Choose(D::kClassList, 1);
        ASSERT_TRUE(d.IsItemEnabled(D::kSelectNets));
        input.Click(D::kSelectNets);
        input.PressEnter();
    });
    D dialog(nullptr, true);
    EXPECT_EQ(dialog.RunModal(), 1);

    const std::vector<DrawObj*> members = tool.selection.GetMembers();
    // Compared as sets because the order of selection does not matter. The size check after it
    // rules out a line selected twice.
    EXPECT_EQ(std::set<DrawObj*>(members.begin(), members.end()), (std::set<DrawObj*>{n1First, n1Second, onN3}));
    EXPECT_EQ(members.size(), 3u);
    for (DrawObj* obj : {n1First, n1Second, onN3})
        EXPECT_TRUE(obj->IsSelected());
    EXPECT_FALSE(onN2->IsSelected());
    // One notice for the whole selection, and the observers hear again afterwards.
    EXPECT_EQ(heard.changed, (std::vector<DrawObj*>{nullptr}));
    EXPECT_TRUE(design.observers.IsEnabled());

    // The order matters: first the selection is released, then the lines leave their nets. The
    // nets belong to the fixture's design and outlive the lines, which end with this test.
    tool.Deselect(false, true, nullptr);
    for (auto& line : lines)
        GEN_CHECK(design.netMgr.GetNetById(line->netId)->RemoveConnection(line.get(), 0));
    // Frame, view, port, tool and layers are local to this test, so the longer-lived design and
    // the global context must let go of them.
    design.frameSide = nullptr;
    testsupport::SetActiveView(nullptr);
    testsupport::SetActivePort(nullptr);
    design.selectTool = nullptr;
    design.layers = nullptr;
}

// A pair's text is two class names joined by " To ". The match depends on case, so the upper-case
// TO inside X TO Y does not split that name.
TEST(EditClassToClassDlgText, PairsSplitOnTheSeparatorWhateverTheNames)
{
    netclasstest::Design design;
    const std::string forty(30, 'L');
    for (auto [id, name] : {std::pair<short, const char*>{1, "A"}, {2, "MY CLASS"}, {3, "X TO Y"},
                            {4, forty.c_str()}}) {
        auto* c = new NetClass(id);
        c->SetName(name);
        design.classMgr.Add(c);
    }
    struct Case {
        std::string text;
        short first, second;
        bool ok;
    };
    // Reads back the name the class really holds, so the long case tests that text. It expects
    // success only when the name is not empty.
    const std::string longName = design.classMgr.GetById(4) ? design.classMgr.GetById(4)->GetNameText() : "";
    const Case kCases[] = {
        {"A To MY CLASS", 1, 2, true},
        {"MY CLASS To A", 2, 1, true},
        {"X TO Y To A", 3, 1, true},
        {"A To " + longName, 1, 4, longName.size() > 0},
        {"A To NOBODY", 0, 0, false},
        {"A", 0, 0, false},
    };
    // An unknown class and a text without the separator must both fail. The ids are compared only
    // on success.
    for (const Case& c : kCases) {
        short a = 0;
        short b = 0;
        EXPECT_EQ(P::ParsePairText(design.classMgr, c.text, &a, &b), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a, c.first) << c.text;
            EXPECT_EQ(b, c.second) << c.text;
        }
    }
}

TEST_F(NetClassDlgTest, PairsAreAddedInTheChosenOrderReplacedAndDeleted)
{
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    AddClass(3, "C");
    VaskoSList attrs;
    attrs.Add(netclasstest::MakeAttr("GAP", "10"));
    // B is passed first here, and the dialog lists the pair as A To B.
    ASSERT_TRUE(design.classMgr.AddClassToClass(b, a, &attrs, nullptr));
    // The pair keeps its own copy of the attribute: the dialog still shows GAP=10 after this one
    // is deleted.
    delete static_cast<Attr*>(attrs.Pop());
    design.Heard();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(Rows(d, P::kPairList), (std::vector<std::string>{"A To B"}));
        EXPECT_EQ(d.ComboSelectedText(P::kFirstClass), "A");
        EXPECT_EQ(d.ComboSelectedText(P::kSecondClass), "B");
        EXPECT_EQ(Rows(d, P::kAttrList), (std::vector<std::string>{"GAP=10"}));
        EXPECT_TRUE(d.IsItemEnabled(P::kEditAttrs));

        // The combo rows are A, B and C from 0 to 2. The new pair stays in the chosen order, C To
        // A, and is not sorted.
        input.Choose(P::kFirstClass, 2);  // C
        input.Choose(P::kSecondClass, 0);  // A
        input.Click(P::kAddPair);
        EXPECT_EQ(Rows(d, P::kPairList), (std::vector<std::string>{"A To B", "C To A"}));
        EXPECT_EQ(d.ListCaretText(P::kPairList), "C To A");
        input.Click(P::kAddPair);  // the pair exists: 5358

        // Replacing C To A by the existing pair B To A fails and keeps it.
        input.Choose(P::kFirstClass, 1);
        input.Choose(P::kSecondClass, 0);
        // The existing pair is listed as A To B, so the test for duplicates ignores the direction.
        // C To A stays as it was, and this is the second 5358.
        input.Click(P::kReplacePair);
        EXPECT_EQ(Rows(d, P::kPairList), (std::vector<std::string>{"A To B", "C To A"}));

        // A To B becomes B To C with its attribute.
        input.Choose(P::kPairList, 0);
        input.Choose(P::kFirstClass, 1);
        input.Choose(P::kSecondClass, 2);
        // The replaced pair moves to the end of the list and takes GAP=10 with it. Row 0 is C To A
        // from here on, which is the pair deleted below.
        input.Click(P::kReplacePair);
        EXPECT_EQ(Rows(d, P::kPairList), (std::vector<std::string>{"C To A", "B To C"}));
        EXPECT_EQ(Rows(d, P::kAttrList), (std::vector<std::string>{"GAP=10"}));

        input.Choose(P::kPairList, 0);
        input.Click(P::kDeletePair);
        EXPECT_EQ(Rows(d, P::kPairList), (std::vector<std::string>{"B To C"}));
        input.PressEscape();
    });
    P dialog(P::kTemplate, nullptr);
    EXPECT_EQ(dialog.RunModal(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5358");
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Error 5358");
    // Escape does not undo anything: the one pair left is B To C, with the ids 2 and 3.
    EXPECT_EQ(design.classMgr.GetClassToClassCount(), 1);
    EXPECT_NE(design.classMgr.GetClassToClassRecord(2, 3), nullptr);
    // Cancel does not flush: the events wait in the observer manager.
    const std::vector<std::string> heard = design.Heard();
    // The add is reported in the chosen order, C then A, but the delete of the same pair names A
    // first.
    EXPECT_EQ(heard.front(), "ClassToClassAdd(C,A)");
    EXPECT_EQ(heard.back(), "ClassToClassDelete(A,C)");
}

// Attributes whose names agree in their first 20 characters and more, or hold '=':
// each row shows its attribute's whole name, and a double-click edits the attribute
// of its row, in the net-class dialog and in the class-to-class dialog.
TEST_F(NetClassDlgTest, ADoubleClickedAttributeRowEditsItsOwnAttributeWhateverItsName)
{
    // This name is exactly 20 characters long and begins both longer names, which themselves agree
    // in their first 24. Looking an attribute up by a shortened name would reach the wrong one.
    const std::string prefix = "CLEARANCE_TO_BOARD_E";
    const std::string top = "CLEARANCE_TO_BOARD_EDGE_TOP";
    const std::string bottom = "CLEARANCE_TO_BOARD_EDGE_BOTTOM";
    // The row for this attribute reads A=B=1, so cutting the text at its first '=' would give the
    // name A.
    const std::string equals = "A=B";
    NetClass* a = AddClass(1, "A");
    NetClass* b = AddClass(2, "B");
    for (const std::string* name : {&prefix, &top, &bottom, &equals})
        a->GetAttrs().Add(netclasstest::MakeAttr(name->c_str(), "1"));
    VaskoSList attrs;
    for (const std::string* name : {&prefix, &top, &bottom})
        attrs.Add(netclasstest::MakeAttr(name->c_str(), "1"));
    ASSERT_TRUE(design.classMgr.AddClassToClass(a, b, &attrs, nullptr));
    // The pair has its own attributes by now, so the ones in this list are deleted here.
    while (attrs.GetCount() > 0)
        delete static_cast<Attr*>(attrs.Pop());
    const std::vector<std::string> shown{prefix + "=1", top + "=1", bottom + "=1", equals + "=1"};

    // Declared outside the two blocks so that it stays installed for both dialogs.
    EditingAttrDialogs dialogs;
    {
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            ADialog& d = input.Dialog();
            ASSERT_EQ(d.ListCaretText(D::kClassList), "A");
            EXPECT_EQ(Rows(d, D::kAttrList), shown);
            // The rows are edited out of order, 2, 1 and 3, which gives BOTTOM 100, TOP 200 and
            // A=B 300. Row 0 must keep its 1.
            input.DoubleClick(D::kAttrList, 2);
            input.DoubleClick(D::kAttrList, 1);
            input.DoubleClick(D::kAttrList, 3);
            EXPECT_EQ(Rows(d, D::kAttrList),
                      (std::vector<std::string>{prefix + "=1", top + "=200", bottom + "=100", equals + "=300"}));
            input.PressEnter();
        });
        D dialog(nullptr, true);
        EXPECT_EQ(dialog.RunModal(), 1);
    }
    EXPECT_EQ(dialogs.edited, (std::vector<std::string>{bottom, top, equals}));

    // Emptying the list also restarts the values, which depend on its size, so the next edit
    // writes 100 again.
    dialogs.edited.clear();
    {
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            ADialog& d = input.Dialog();
            // The pair was created without the A=B attribute, so the last row is left out. TOP is
            // 1 here although the class's own attribute is now 200, as the two sets are separate.
            EXPECT_EQ(Rows(d, P::kAttrList), (std::vector<std::string>(shown.begin(), shown.end() - 1)));
            input.DoubleClick(P::kAttrList, 2);
            EXPECT_EQ(Rows(d, P::kAttrList),
                      (std::vector<std::string>{prefix + "=1", top + "=1", bottom + "=100"}));
            input.PressEnter();
        });
        P dialog(P::kTemplate, nullptr);
        EXPECT_EQ(dialog.RunModal(), 1);
    }
    EXPECT_EQ(dialogs.edited, (std::vector<std::string>{bottom}));
}

TEST_F(NetClassDlgTest, OkOfThePairDialogFlushesTheChanges)
{
    AddClass(1, "A");
    AddClass(2, "B");
    design.Heard();
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        // With no pair in the list there are no attributes to edit.
        EXPECT_FALSE(d.IsItemEnabled(P::kEditAttrs));
        input.Choose(P::kFirstClass, 1);
        input.Choose(P::kSecondClass, 0);
        input.Click(P::kAddPair);
        input.PressEnter();
    });
    P dialog(P::kTemplate, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    // The log is read directly because Heard() also brings out events that are still waiting, as
    // after the cancel above, and would hide whether OK had flushed them. End() closes the batch.
    EXPECT_EQ(design.log, (std::vector<std::string>{"ClassToClassAdd(B,A)", "End()"}));
}

}  // namespace
