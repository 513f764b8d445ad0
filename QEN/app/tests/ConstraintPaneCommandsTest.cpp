/*
 * Runs the constraint pane's menu, keyboard and dialog commands against the real
 * ConstraintPrecedenceView over a two-net design. A test selects tree items or grid cells, then
 * triggers a command by a right click, a key event or a direct command id. Menus, dialogs and
 * message boxes get scripted answers, which must be in place before the trigger because they are
 * needed while the call is still running. What the pane sends to its frame ends up in the sent
 * list; grid messages are queued until DispatchPostedMessages runs.
 */
#include "QEN/app/ConstraintPaneCommands.h"

#include "QEN/app/AddConstraintDlg.h"
#include "QEN/app/tests/DesignFixture.h"
#include "QEN/app/tests/MenuCommands.h"
#include "QEN/constraints/ConstraintList.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPoint>
#include <QTableView>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// Chooses one command of the next menu and remembers what the menu offered.
class ChoosingTracker : public APopupMenu::Tracker {
public:
    // Installing itself here and restoring the previous tracker in the destructor ties the
    // replacement to a scope, so the object must be alive when the menu opens.
    explicit ChoosingTracker(int choice) : choice(choice), previous(APopupMenu::SetTracker(this)) {}
    ~ChoosingTracker() override { APopupMenu::SetTracker(previous); }

    int Track(const std::vector<APopupMenu::Entry>& entries, win::POINT) override
    {
        // offered keeps what ForEachMenuCommand passes on; returning choice makes the menu act as
        // if that command had been picked. Tests that pass 0 are after the offered list alone.
        qenapptest::ForEachMenuCommand(entries,
                                       [this](const APopupMenu::Entry& entry) { offered.push_back(entry.commandId); });
        return choice;
    }

    int choice;
    APopupMenu::Tracker* previous;
    std::vector<int> offered;
};

struct Sent {
    unsigned message;
    win::WPARAM wParam;
    std::vector<std::string> texts;
};

// The real pane over a small design, its commands sending to a recording frame.
class PaneCommandsTest : public qenapptest::DesignFixture {
protected:
    PaneCommandsTest()
    {
        // GND carries a Width and VCC has nothing; the adding test depends on this difference. The
        // send hook and the command handler are set before the design is shown.
        Net* gnd = AddNet("GND");
        auto* width = new Attr();
        width->styleId = -1;
        width->SetName("Width");
        width->SetValue("10");
        gnd->GetAttrMgr()->Add(width);
        AddNet("VCC");
        EXPECT_TRUE(view.Create(nullptr));
        view.SetFrameSend(record);
        view.SetCommandHandler(&commands);
        view.SetDesign(&design);
    }

    void SelectNets(const std::vector<std::string>& names)
    {
        view.GetTree().ClearSelection();
        for (const std::string& name : names) {
            PrecedenceMember member;
            member.domainName = view.GetDomainText(ConstraintPrecedenceView::kNets);
            member.objectName = name;
            view.GetTree().SelectMemberItem(member, true);
        }
        view.CollectSelection();
    }

    std::vector<Sent> sent;
    // lParam is a bare pointer whose real type depends on the message, so the message is tested
    // before the cast. The texts are copied during the call instead of keeping the pointer.
    // Messages other than these two are recorded with no texts.
    ConstraintPrecedenceView::FrameSend record = [this](unsigned message, win::WPARAM wParam, win::LPARAM lParam) {
        Sent s{message, wParam, {}};
        if (message == qen::QM_ADD_CONSTRAINTS) {
            const auto* list = reinterpret_cast<const ConstraintList*>(lParam);
            for (int i = 0; i < list->GetCount(); ++i)
                s.texts.push_back(list->GetAt(i)->GetObjectName() + "/" + list->GetAt(i)->GetAttrName());
        } else if (message == qen::QM_HIGHLIGHT_NETS) {
            for (const CString& name : *reinterpret_cast<const qen::NameList*>(lParam))
                s.texts.push_back(name.GetString());
        }
        sent.push_back(s);
        return win::LRESULT{1};
    };
    ConstraintPrecedenceView view;
    // Built from view and record, so it must stay declared after both: members are initialised in
    // declaration order.
    ConstraintPaneCommands commands{view, record};
};

TEST_F(PaneCommandsTest, TreeMenuOffersTheEnabledCommandsAndSendsTheNames)
{
    SelectNets({"GND", "VCC"});
    // 32932 is the command that sends QM_HIGHLIGHT_NETS, so the right click below both lists the
    // menu and ends in one send.
    ChoosingTracker tracker(32932);
    view.NotifyRightClick(qen::kConstraintTreeId);
    // Plain nets: menu 348, whose add, layer-rule and delete items are enabled.
    EXPECT_NE(std::find(tracker.offered.begin(), tracker.offered.end(), 33137), tracker.offered.end());
    EXPECT_NE(std::find(tracker.offered.begin(), tracker.offered.end(), 32931), tracker.offered.end());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_HIGHLIGHT_NETS);
    EXPECT_EQ(sent[0].texts, (std::vector<std::string>{"GND", "VCC"}));
}

TEST_F(PaneCommandsTest, ARightClickInTheTreeWindowOpensTheTreeMenu)
{
    SelectNets({"GND"});
    ChoosingTracker tracker(32932);
    // The window system's context-menu request, as a right click on the tree raises it.
    QWidget* window = view.GetTree().GetTreeCtrl().GetWindow();
    ASSERT_NE(window, nullptr);
    // Emitting the signal by hand tests the connection from the tree's window to the menu, which a
    // direct NotifyRightClick call bypasses.
    emit window->customContextMenuRequested(QPoint(5, 5));
    EXPECT_NE(std::find(tracker.offered.begin(), tracker.offered.end(), 33137), tracker.offered.end());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_HIGHLIGHT_NETS);
    EXPECT_EQ(sent[0].texts, std::vector<std::string>{"GND"});
}

TEST_F(PaneCommandsTest, ARightClickOnAWholeRowsHeaderOffersToDeleteItsConstraints)
{
    SelectNets({"GND"});
    view.FillGrid();
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
    view.GetGrid().SelectRows(1, 1, false);
    ChoosingTracker tracker(0);
    auto* table = qobject_cast<QTableView*>(view.GetGrid().GetWindow());
    ASSERT_NE(table, nullptr);
    table->resize(400, 200);
    // Qt counts header sections from 0, so section 0 is the grid's row 1; the point lies 2 pixels
    // inside it.
    const QPoint rowHeader(2, table->verticalHeader()->sectionViewportPosition(0) + 2);
    emit table->verticalHeader()->customContextMenuRequested(rowHeader);
    EXPECT_NE(std::find(tracker.offered.begin(), tracker.offered.end(), 32958), tracker.offered.end());
}

TEST_F(PaneCommandsTest, AfterAddingAConstraintTheObjectStaysSelectedInTheTree)
{
    // GND with a rule on one layer: its tree item is a branch with the layers below it.
    auto* clearance = new Attr();
    clearance->styleId = -1;
    clearance->SetName("Clearance");
    clearance->SetValue("8");
    ASSERT_TRUE(design.GetNetMgr()->FindByName("GND")->GetLayerRules()->AddRule("Top", clearance));
    // The rule was added after the fixture had shown the design, so the design is set again to get
    // the new branch into the tree.
    view.SetDesign(&design);
    SelectNets({"GND"});
    ASSERT_EQ(view.GetMembers().size(), 1u);
    ScriptedModalDriver driver;
    // The answer is queued before the command because OnCommand returns after the dialog has
    // closed.
    driver.Then([](DialogInput& input) {
        input.Type(AddConstraintDlg::kNameBox, "Length");
        input.Click(win::IDOK);
    });
    EXPECT_EQ(commands.GetCommands().OnCommand(32930), 1);
    std::vector<std::unique_ptr<PrecedenceMember>> selected;
    // Asks the tree itself, not the pane's members, since adding rebuilds the tree and the
    // selection has to be restored on new items.
    view.GetTree().GetSelectedMembers(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->objectName, "GND");
}

TEST_F(PaneCommandsTest, TheDesignsMenuOffersToDeleteItsConstraintsWhenItHasSome)
{
    PrecedenceMember member;
    member.domainName = view.GetDomainText(ConstraintPrecedenceView::kDesign);
    member.objectName = member.domainName;
    const auto offeredDelete = [&] {
        view.GetTree().ClearSelection();
        view.GetTree().SelectMemberItem(member, true);
        ChoosingTracker tracker(0);
        view.NotifyRightClick(qen::kConstraintTreeId);
        return std::find(tracker.offered.begin(), tracker.offered.end(), 32900) != tracker.offered.end();
    };
    EXPECT_FALSE(offeredDelete());
    auto* clearance = new Attr();
    clearance->styleId = -1;
    clearance->SetName("Clearance");
    clearance->SetValue("10");
    design.GetAttrMgr()->Add(clearance);
    // No SetDesign comes between the two checks, so the menu has to look at the design's present
    // attributes.
    EXPECT_TRUE(offeredDelete());
}

TEST_F(PaneCommandsTest, TheDeleteKeyEmptiesTheSelectedCellOrAsksToDeleteTheSelectedRows)
{
    SelectNets({"GND"});
    view.FillGrid();
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
    QWidget* table = view.GetGrid().GetWindow();
    ASSERT_NE(table, nullptr);
    const auto pressDelete = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(table, &press);
    };
    // A comment cell alone: emptied and reported.
    view.GetGrid().SetValueRange(1, 4, "keep clear");
    AGridWnd::CellRange cell;
    cell.top = cell.bottom = 1;
    cell.left = cell.right = 4;
    view.GetGrid().SelectRange(cell, false);
    pressDelete();
    EXPECT_EQ(view.GetGrid().GetValueRowCol(1, 4), "");
    // The cell is already empty, but the report still waits in the queue. Dispatching it now
    // brings the count back to zero for the row case.
    EXPECT_EQ(view.CountPostedMessages(), 1);
    view.DispatchPostedMessages();
    // The whole row: the pane is asked to delete its constraints.
    sent.clear();
    view.GetGrid().SelectRows(1, 1, false);
    pressDelete();
    EXPECT_EQ(view.CountPostedMessages(), 1);
    testsupport::ScriptedMessageBox boxes;
    // The question is asked while the message is dispatched, so No is queued first; with that
    // answer the deletion must not reach the frame.
    boxes.Answer(platform::MessageBoxChoice::No);
    view.DispatchPostedMessages();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PaneCommandsTest, TheClipboardKeysCopyCutAndPasteTheSelectedCell)
{
    SelectNets({"GND"});
    view.FillGrid();
    ASSERT_EQ(view.GetGrid().GetRowCount(), 1);
    QWidget* table = view.GetGrid().GetWindow();
    ASSERT_NE(table, nullptr);
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(table, &event);
        // Cut and paste post messages too; flushing after each key keeps them from piling up
        // between the steps.
        view.DispatchPostedMessages();
    };
    AGridWnd::CellRange comment;
    comment.top = comment.bottom = 1;
    comment.left = comment.right = 4;
    view.GetGrid().SetValueRange(1, 4, "keep clear");
    view.GetGrid().SelectRange(comment, false);
    press(Qt::Key_C);
    EXPECT_EQ(view.GetGrid().GetValueRowCol(1, 4), "keep clear") << "a copy leaves the cell";
    press(Qt::Key_X);
    EXPECT_EQ(view.GetGrid().GetValueRowCol(1, 4), "") << "a cut empties it";
    press(Qt::Key_V);
    EXPECT_EQ(view.GetGrid().GetValueRowCol(1, 4), "keep clear") << "and a paste puts the text back";
}

TEST_F(PaneCommandsTest, AddingAConstraintSendsItForTheNetsThatLackIt)
{
    SelectNets({"GND", "VCC"});
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(AddConstraintDlg::kNameBox, "Width");
        input.Click(win::IDOK);
    });
    EXPECT_EQ(commands.GetCommands().OnCommand(32930), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, qen::QM_ADD_CONSTRAINTS);
    // GND already has a Width, so of the two selected nets VCC alone is sent.
    EXPECT_EQ(sent[0].texts, std::vector<std::string>{"VCC/Width"});
    EXPECT_EQ(driver.Runs().size(), 1u);
}

}  // namespace
