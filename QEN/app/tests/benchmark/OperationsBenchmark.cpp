// Counts the machine instructions of what a user does to many objects at once, on the
// generated large design at three sizes (2,000, 4,000 and 8,000 components unless the
// arguments give others; as many nets and items): Select All's opposite, fix and free every
// component, flip every one and its undo, the nets of every component lit and put out, the
// single-sided ones selected, all arranged by reference designator, the room overlay shown,
// every component put in a room and a partition and taken out again, every net put in a net
// class, a rule changed of that class and of the design, every net lit and its connections
// shown from the design manager (as its commands ask the main frame, and with the nets
// tree's root selected), every component selected by name, the five constraint
// reports written, a second window opened on the design and the design closed.
//
// Each size runs in a process of its own under callgrind (instructions do not move with the
// machine's load as times do); the process checks every step's result and ends with a
// failure when one is wrong, so a figure is printed only for a checked step. The growth
// exponent between the two larger sizes follows each step: 1 grows as the design does.
//   qenapp_operations_benchmark [COMPONENTS COMPONENTS COMPONENTS]
//   qenapp_operations_benchmark --check COMPONENTS   the steps run and checked once, uncounted
// Without valgrind the steps run and are checked once at the first size, uncounted.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenReportsDlg.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/app/QenViewOverlay.h"
#include "QEN/app/tests/PathChooser.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/app/tests/benchmark/GeneratedBoard.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetNameDlg.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenStr.h"
#include "platform/FileSystem.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/InstructionCount.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = "qenapp_operations_benchmark";
// Counts caps the nets at this figure while components and items go on growing, so 50,000
// components are asked for with 32,000 nets and 50,000 items.
constexpr int kMostNets = 32000;

using Item = QenTreeCtrl::Item;

// The child of `parent` with the text; null when there is none.
Item Child(QenTreeCtrl& tree, Item parent, const std::string& text)
{
    // Looks only at the direct children, in sibling order, and the first one with exactly this
    // text wins. Callers that need a deeper item descend a level at a time.
    for (Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == text)
            return child;
    return nullptr;
}

// Gathers the direct children, in sibling order, into a list of its own, so that the caller can
// select or move them without walking the siblings at the same time. A null parent gives an empty
// list, which lets a failed Child lookup be passed straight in.
std::vector<Item> Children(QenTreeCtrl& tree, Item parent)
{
    std::vector<Item> children;
    for (Item child = parent ? tree.GetChildItem(parent) : nullptr; child; child = tree.GetNextSiblingItem(child))
        children.push_back(child);
    return children;
}

// The steps, run one after another on one loaded design; each is counted and checked.
class Operations {
public:
    // Needs a board whose Loaded() is true, because the design and view pointers are dereferenced
    // here without a test. The main frame and the select tool may still come out null; Ready
    // reports that, and has to be asked before Run.
    Operations(qenbench::GeneratedBoard& board, std::string folder)
        : board(board), design(*board.design), view(*board.view), nets(*board.design->GetNetMgr()),
          folder(std::move(folder))
    {
        frame = board.App().GetMainFrame();
        tool = dynamic_cast<QenSelectTool*>(design.GetSelectTool());
        board.ShowWholeBoard();
        for (DrawObj* obj = nets.GetFirstObject(); obj; obj = nets.GetNextObject())
            if (auto* instance = dynamic_cast<CompInstance*>(obj)) {
                // The designator and the location are pushed together, so refDes[i] and places[i]
                // belong to the same component. AtPlaces and Align pair them by index; neither
                // list may be sorted or filtered alone.
                refDes.push_back(instance->GetRefDes().GetString());
                places.push_back(instance->GetLocation());
            }
        // A net without a name still adds an empty string, so that the size of netNames is the
        // number of nets. The class checks and the Select by Net check compare their counts with
        // that size.
        for (SetObj* set = nets.GetFirst(); set; set = nets.GetNext())
            if (auto* net = dynamic_cast<Net*>(set))
                netNames.push_back(net->GetNameText() ? net->GetNameText() : "");
    }

    // Run and its steps use the frame, the select tool and both panes without testing them for
    // null, so this must hold first. The designator count must also equal the loaded component
    // count, since the checks take board.components as the number wanted.
    bool Ready() const
    {
        return frame && tool && frame->GetDesignManagerView() && frame->GetConstraintEditorView() &&
               static_cast<int>(refDes.size()) == board.components;
    }

    // Runs every step, each counted from its start to its end; false, with the failed
    // check said, at the first one whose result is wrong.
    bool Run()
    {
        // The order carries state. DesignManager leaves every component in the new partition and
        // every net in CLASS1; Constraints then changes a rule of that full class, Reports writes
        // about both, and RemoveFromClass empties the class. Windows closes the design, so nothing
        // that uses `design` can follow it. The first false stops the rest.
        return Placement() && DesignManager() && Constraints() && Reports() && RemoveFromClass() && Windows();
    }

private:
    // A counted stretch: `work`, then what it posted, as the program's event loop runs it.
    bool Step(const char* name, const std::function<void()>& work, const std::function<std::string()>& check)
    {
        // Only the work and the events it posted lie between the start and the end of the count.
        // The check runs after EndStretch, so a check may look up every component without adding
        // to the figure. Anything a step needs set up, such as a selection, is done before Step is
        // called for the same reason.
        testsupport::StartCounting();
        work();
        QApplication::processEvents();
        testsupport::EndStretch(name);
        // A check returns an empty string when the result is right and otherwise the words that
        // describe what is wrong, which go into the message after the step's name.
        const std::string wrong = check();
        if (!wrong.empty()) {
            std::fprintf(stderr, "%s: %d components: %s: %s; no figure to report\n", kProgram, board.components, name,
                         wrong.c_str());
            return false;
        }
        std::fprintf(stderr, "%s: %d components: %s checked\n", kProgram, board.components, name);
        return true;
    }

    bool Command(int id) { return frame->OnCommand(id); }

    // Components are found again by designator at each use instead of being kept as pointers. A
    // name that finds nothing, or something that is not a CompInstance, gives null, and the checks
    // count that as a wrong component.
    CompInstance* Instance(const std::string& name)
    {
        return dynamic_cast<CompInstance*>(nets.FindPlacedObject(name.c_str()));
    }

    // How many components fail `test`, as text when any does.
    std::string Failing(const char* what, const std::function<bool(CompInstance&)>& test)
    {
        // `test` returns true for a good component, while `what` describes the bad ones. In the
        // fix step the test is "not free" and the text is "free", so three components left unfixed
        // read "3 components free". A component that is no longer found counts as failing too.
        int failing = 0;
        for (const std::string& name : refDes) {
            CompInstance* instance = Instance(name);
            failing += instance && test(*instance) ? 0 : 1;
        }
        return failing == 0 ? std::string() : std::to_string(failing) + " components " + what;
    }

    // The count must match exactly: a selection with too many objects fails just as one with too
    // few does.
    std::string Selected(int wanted)
    {
        const int count = tool->selection.GetCount();
        return count == wanted ? std::string()
                               : std::to_string(count) + " selected, " + std::to_string(wanted) + " wanted";
    }

    // Every pad of every component lit (or dark), counted.
    std::string PadsLit(bool lit)
    {
        // Pads that are null or whose netId is not above 0 are passed over, whatever their
        // highlight. A component with no other pads therefore passes for lit and for dark alike.
        // One pad in the wrong state is enough to fail its component.
        return Failing(lit ? "with a dark pad" : "with a lit pad", [lit](CompInstance& instance) {
            for (QenPad* pad : instance.GetPads())
                if (pad && pad->netId > 0 && (pad->highlight != 0) != lit)
                    return false;
            return true;
        });
    }

    // Every net's connections shown (or not).
    std::string ConnectionsShown(bool shown)
    {
        // Asks the nets themselves, not the tree items that show them. Sets that are not a QenNet
        // are left out of the count.
        int failing = 0;
        for (SetObj* set = nets.GetFirst(); set; set = nets.GetNext())
            if (auto* net = dynamic_cast<QenNet*>(set))
                failing += net->AreConnectionsShown() == shown ? 0 : 1;
        return failing == 0 ? std::string()
                            : std::to_string(failing) + (shown ? " nets with hidden connections" : " nets with shown connections");
    }

    // Preparation for a step, outside any count. The events are processed here so that what the
    // selection posted is not charged to the step that follows.
    bool SelectAll()
    {
        Command(qencmd::kSelectAll);
        QApplication::processEvents();
        return tool->selection.GetCount() == board.components;
    }

    // Most commands here act on the current selection, so each group starts from a fresh
    // SelectAll. The undos inside this method bring the components back to their loaded places,
    // which the checks of later steps compare against.
    bool Placement()
    {
        if (!SelectAll())
            return Failed("Select All");
        if (!Step("deselect all", [&] { Command(qencmd::kDeselectAll); }, [&] { return Selected(0); }))
            return false;
        // Fix and free work on one selection: nothing is selected again between them, and the flip
        // that follows uses it as well. Free comes second so that the components are movable again
        // for the flip, the arrange and the align.
        if (!SelectAll() ||
            !Step("fix all", [&] { Command(qencmd::kFix); },
                  [&] { return Failing("free", [](CompInstance& i) { return i.GetFixedState() != DrawObj::kFree; }); }) ||
            !Step("free all", [&] { Command(qencmd::kUnfix); },
                  [&] { return Failing("fixed", [](CompInstance& i) { return i.GetFixedState() == DrawObj::kFree; }); }))
            return false;
        // The check of the undo asks for the loaded location and for an unflipped component, so a
        // flip that was only partly taken back is caught.
        if (!Step("flip all", [&] { Command(qencmd::kSideBottom); },
                  [&] { return Failing("on the top", [](CompInstance& i) { return i.IsFlipped(); }); }) ||
            !Step("undo flip", [&] { Command(qencmd::kUndo); }, [&] { return AtPlaces(false); }))
            return false;
        if (!SelectAll() ||
            !Step("light nets of all", [&] { Command(qencmd::kHighlightSelection); }, [&] { return PadsLit(true); }) ||
            !Step("put out nets of all", [&] { Command(qencmd::kUnhighlightSelection); },
                  [&] { return PadsLit(false); }))
            return false;
        // The step before put the highlights out, so they are lit again here, outside the count.
        // Without this the clear would find nothing to clear and its check would pass for no work.
        Command(qencmd::kHighlightSelection);
        if (!Step("clear highlights", [&] { Command(qencmd::kClearHighlights); }, [&] { return PadsLit(false); }))
            return false;
        Command(qencmd::kDeselectAll);
        // The number wanted is taken from the components' own singleSided flags before the command
        // runs, so the check does not depend on how many such parts the generated design has. The
        // selection was emptied first, so that only the command's own picks are counted.
        int singleSided = 0;
        for (const std::string& name : refDes)
            singleSided += Instance(name) && Instance(name)->singleSided ? 1 : 0;
        if (!Step("select single sided", [&] { Command(qencmd::kSelectSingleSided); },
                  [&] { return Selected(singleSided); }))
            return false;
        // Arrange and Align both work on the selection, and each undoes its own change before it
        // returns, so Align starts from the loaded places. Everything is selected again between
        // the two.
        if (!SelectAll() || !Arrange() || !SelectAll() || !Align())
            return false;
        QenViewOverlay* overlay = QenViewOverlay::Get();
        // The view is painted into an image inside the counted work, so the figure includes
        // drawing the overlay and not just switching it on.
        if (!Step("room overlay", [&] {
                view.OnCommand(qencmd::kRoomOverlay);
                QImage painted;
                view.QtWindow().PaintWindow(&painted, win::RECT{0, 0, view.GetClientSize().cx, view.GetClientSize().cy});
            },
                  [&] {
                      return overlay && overlay->IsPainterOn(QenViewOverlay::kRooms) ? std::string()
                                                                                            : "the overlay is off";
                  }))
            return false;
        // The command is treated as a toggle: the one inside the step turned the overlay on, and
        // this one, outside the count, is its counterpart, so that later steps do not pay for
        // drawing rooms.
        view.OnCommand(qencmd::kRoomOverlay);
        Command(qencmd::kDeselectAll);
        return true;
    }

    // Arrange by reference designator: the command, then a click where the rows start; the
    // components stand in rows in the designators' natural order.
    bool Arrange()
    {
        // The rows start near the workspace's top left corner and run right and down.
        const GenRect& workspace = design.GetLayerMgr()->GetWorkspaceExtent();
        // One sixteenth of the workspace in from the left and down from the top. World y grows
        // upwards, so the top is y2: a workspace from 0 to 16,000 on both axes gives the point
        // (1000, 15000). It is then turned into device pixels, which the mouse calls below take.
        GenPoint at(workspace.x1 + (workspace.x2 - workspace.x1) / 16, workspace.y2 - (workspace.y2 - workspace.y1) / 16);
        view.Mapping().WorldToDevice(&at);
        if (!Step("arrange all by designator", [&] {
                Command(qencmd::kArrangeByRefDes);
                view.OnMouseMove(at.x, at.y);
                view.OnLButtonDown(at.x, at.y);
                // A release where the press was would take the arrangement back.
                view.OnMouseMove(at.x + 4, at.y + 4);
                view.OnLButtonUp(at.x + 4, at.y + 4);
            },
                  [&] { return InRows(); }))
            return false;
        // Back where they were for the steps that follow.
        Command(qencmd::kUndo);
        // The undo is not counted. What it posted is run here, before the places are checked and
        // before the next step starts counting.
        QApplication::processEvents();
        const std::string back = AtPlaces(false);
        // Failed returns false, so this is true when the check found nothing wrong, and otherwise
        // prints the reason and returns false.
        return back.empty() || Failed("the undo of the arrange: " + back);
    }

    // Align from the dialog: with no reference point set the one choice is the grid, and
    // the components are snapped to it; the undo puts every one back.
    bool Align()
    {
        // The answer has to be scripted before the command runs, because the dialog is modal and
        // the command does not return until it is closed. Enter accepts the dialog as it comes up.
        framework::ScriptedModalDriver driver;
        driver.Then([](framework::DialogInput& in) { in.PressEnter(); });
        if (!Step("align all to the grid", [&] { Command(qencmd::kAlign); },
                  [&] {
                      // At least one moved component is enough, since one that already stood on
                      // the grid rightly stays where it is. The number of runs must be exactly
                      // one, so a dialog that never came up or came up twice fails the step.
                      int moved = 0;
                      for (std::size_t i = 0; i < refDes.size(); ++i) {
                          const CompInstance* instance = Instance(refDes[i]);
                          moved += instance && instance->GetLocation() != places[i] ? 1 : 0;
                      }
                      return driver.Runs().size() == 1 && moved > 0 ? std::string()
                                                                     : "the dialog came up " +
                                                                           std::to_string(driver.Runs().size()) +
                                                                           " times and " + std::to_string(moved) +
                                                                           " components moved";
                  }))
            return false;
        Command(qencmd::kUndo);
        QApplication::processEvents();
        const std::string back = AtPlaces(false);
        return back.empty() || Failed("the undo of the align: " + back);
    }

    std::string InRows()
    {
        // Sorts a copy, so refDes keeps its pairing with places. Natural order compares the digits
        // as numbers: R2 comes before R10, where a plain string comparison would put R10 first.
        std::vector<std::string> order = refDes;
        std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
            return GenStrNaturalCompareNoCase(a.c_str(), b.c_str()) < 0;
        });
        int wrong = 0;
        int moved = 0;
        // Null until the first component is found, so that one has no neighbour to be compared
        // with. For example, after a box with x1 500 and y1 1000, a box at x1 700 passes as
        // further right, while one at x1 0 passes only when its y2 is at most 1001, which puts it
        // in a lower row.
        const CompInstance* previous = nullptr;
        for (const std::string& name : order) {
            const CompInstance* instance = Instance(name);
            if (!instance) {
                ++wrong;
                continue;
            }
            const std::size_t index = static_cast<std::size_t>(&name - order.data());
            // `order` is sorted and `places` is not, so the component's position in refDes is
            // looked up to find where it was loaded.
            moved += instance->GetLocation() != places[std::find(refDes.begin(), refDes.end(), name) - refDes.begin()]
                         ? 1
                         : 0;
            static_cast<void>(index);
            // The next one stands right of the one before it, or starts a lower row.
            if (previous && !(instance->box.x1 > previous->box.x1 || instance->box.y2 <= previous->box.y1 + 1))
                ++wrong;
            // A component that was not found is skipped before this point, so the next one is
            // compared with the last one that was found.
            previous = instance;
        }
        // Components that already stood in order would satisfy the row test without any work being
        // done, so an arrangement that moved nothing is a failure of its own.
        if (moved == 0)
            return "nothing moved";
        return wrong == 0 ? std::string() : std::to_string(wrong) + " components out of the designators' order";
    }

    // Whether every component stands where it was loaded (and unflipped when asked).
    std::string AtPlaces(bool)
    {
        // A component passes when it is found, stands exactly at its loaded location and is not
        // flipped. One that fails in several ways is still counted once.
        int wrong = 0;
        for (std::size_t i = 0; i < refDes.size(); ++i) {
            CompInstance* instance = Instance(refDes[i]);
            wrong += instance && instance->GetLocation() == places[i] && !instance->IsFlipped() ? 0 : 1;
        }
        return wrong == 0 ? std::string() : std::to_string(wrong) + " components off their places";
    }

    // Works through the panes' trees in turn: rooms, partitions, net classes, nets. Steps that act
    // on a tree's selection have it set up beforehand, outside the count. On success, every
    // component is in the new partition and every net is in CLASS1; Constraints, Reports and
    // RemoveFromClass start from that.
    bool DesignManager()
    {
        DesignManagerView& pane = *frame->GetDesignManagerView();
        QenTreeCtrl& rooms = pane.GetRoomsTree();
        // ROOM1, and CLASS1 further down, are names the generated design has to contain; without
        // them the run stops here with a message.
        Room* room = design.GetRoomMgr() ? design.GetRoomMgr()->FindRoomByName(AString("ROOM1")) : nullptr;
        if (!room)
            return Failed("no room ROOM1");
        std::vector<AString> all;
        for (const std::string& name : refDes)
            all.emplace_back(name.c_str());
        Item roomItem = nullptr;
        // Rooms sit two levels down, under an item for each side, so each side's children are
        // searched. If several sides had a ROOM1, the last one would be used.
        for (Item side : Children(rooms, rooms.GetRootItem()))
            if (Item found = Child(rooms, side, "ROOM1"))
                roomItem = found;
        if (!roomItem)
            return Failed("no item of ROOM1 in the rooms tree");
        rooms.ClearSelection();
        // The check compares the room's own list and the items under it in the tree, so a change
        // that reached the model but not the pane fails too. Both must equal the full component
        // count, which also rules out an entry added twice.
        if (!Step("add all to a room", [&] { pane.AddComponentsToRoom(roomItem, all); },
                  [&] {
                      const int count = static_cast<int>(room->GetComponentList()->size());
                      const int shown = rooms.GetChildCount(roomItem);
                      return count == board.components && shown == board.components
                                 ? std::string()
                                 : std::to_string(count) + " in the room, " + std::to_string(shown) + " shown";
                  }))
            return false;
        rooms.ClearSelection();
        // The command removes what is selected in the tree. The items under the room are the ones
        // the step before has just added.
        rooms.SelectItems(Children(rooms, roomItem));
        if (!Step("remove all from the room", [&] { pane.OnCommand(qencmd::kRemoveFromRooms); },
                  [&] {
                      const int count = static_cast<int>(room->GetComponentList()->size());
                      return count == 0 && rooms.GetChildCount(roomItem) == 0 ? std::string()
                                                                              : std::to_string(count) + " left in the room";
                  }))
            return false;

        QenTreeCtrl& partitions = pane.GetPartitionsTree();
        // Creating the partition leaves messages posted to the pane. They are dispatched before
        // the tree is read, so that the new item is there.
        pane.OnCommand(qencmd::kNewPartition);
        pane.DispatchPostedMessages();
        // The first top item holds the components without a partition and the second is taken as
        // the new partition, so there have to be at least two.
        const std::vector<Item> tops = Children(partitions, partitions.GetRootItem());
        if (tops.size() < 2)
            return Failed("no new partition");
        // The program picks the new partition's name, so it is read from the tree and then used to
        // find the partition in the model. The name also serves to find the item again after
        // moves.
        const std::string partitionName = partitions.GetItemText(tops[1]);
        Partition* partition = design.GetPartitionMgr().FindByName(partitionName.c_str());
        if (!partition)
            return Failed("no partition " + partitionName);
        partitions.ClearSelection();
        partitions.SelectItems(Children(partitions, tops[0]));
        // The names come from the tree's selected items, as they would for a user dropping them.
        // All components must be among them, or the check after the move falls short of
        // board.components.
        std::vector<AString> unassigned;
        for (Item item : partitions.GetSelectedItems())
            unassigned.emplace_back(partitions.GetItemText(item).c_str());
        // The pane's posted messages are dispatched inside the work, so the tree update they bring
        // is part of the figure.
        if (!Step("move all to a partition", [&] {
                pane.MoveComponentsToPartition(tops[1], unassigned);
                pane.DispatchPostedMessages();
            },
                  [&] {
                      const int count = static_cast<int>(partition->GetMembers().size());
                      return count == board.components ? std::string()
                                                       : std::to_string(count) + " in the partition";
                  }))
            return false;
        // The item is looked up again by name instead of reusing tops[1], so nothing here depends
        // on the old items surviving the move.
        Item partitionItem = Child(partitions, partitions.GetRootItem(), partitionName);
        partitions.ClearSelection();
        partitions.SelectItems(Children(partitions, partitionItem));
        if (!Step("remove all from the partition", [&] {
                pane.OnCommand(qencmd::kRemoveFromPartition);
                pane.DispatchPostedMessages();
            },
                  [&] {
                      const int count = static_cast<int>(partition->GetMembers().size());
                      // The first top item is fetched afresh after the removal. Its children must
                      // number all the components, which shows that they came back as unassigned
                      // and did not just leave the partition.
                      const int shown = partitions.GetChildCount(Children(partitions, partitions.GetRootItem())[0]);
                      return count == 0 && shown == board.components
                                 ? std::string()
                                 : std::to_string(count) + " left in the partition, " + std::to_string(shown) +
                                       " unassigned";
                  }))
            return false;

        // All of them in it again, for the partitions report.
        partitions.ClearSelection();
        // The list of names gathered for the first move is used again, since the same components
        // have returned to the unassigned item. This second move is not counted, but its result is
        // checked below.
        partitions.SelectItems(Children(partitions, Children(partitions, partitions.GetRootItem())[0]));
        pane.MoveComponentsToPartition(Child(partitions, partitions.GetRootItem(), partitionName), unassigned);
        pane.DispatchPostedMessages();
        if (static_cast<int>(partition->GetMembers().size()) != board.components)
            return Failed("the components did not go back to the partition");

        QenTreeCtrl& classes = pane.GetNetClassesTree();
        NetClass* class1 = design.GetNetClassMgr() ? design.GetNetClassMgr()->FindByName("CLASS1") : nullptr;
        const std::vector<Item> classTops = Children(classes, classes.GetRootItem());
        Item class1Item = Child(classes, classes.GetRootItem(), "CLASS1");
        if (!class1 || classTops.empty() || !class1Item)
            return Failed("no net class CLASS1");
        // Every net of every other class and of none, as a user selects them all and drops
        // them on the class.
        std::vector<Item> others;
        // Nets already in CLASS1 are left out and those of the other top items, the classless ones
        // included, are gathered.
        for (Item top : classTops)
            if (top != class1Item)
                for (Item net : Children(classes, top))
                    others.push_back(net);
        classes.ClearSelection();
        classes.SelectItems(others);
        std::vector<AString> moved;
        for (Item item : classes.GetSelectedItems())
            moved.emplace_back(classes.GetItemText(item).c_str());
        // The class must end with every net, not just the ones moved. If CLASS1 began with 50 of
        // 2,000 nets, 1,950 are moved and both the class and its tree item must show 2,000. The
        // item is looked up again by name, as the move may have changed the tree.
        if (!Step("move all nets to a class", [&] { pane.MoveNetsToNetClass(class1Item, moved); },
                  [&] {
                      const int count = class1->GetNetCount();
                      Item shown = Child(classes, classes.GetRootItem(), "CLASS1");
                      const int listed = shown ? classes.GetChildCount(shown) : 0;
                      const int wanted = static_cast<int>(netNames.size());
                      return count == wanted && listed == wanted ? std::string()
                                                                 : std::to_string(count) + " nets in the class, " +
                                                                       std::to_string(listed) + " shown";
                  }))
            return false;

        // The messages below carry this list's address in their LPARAM, so it has to stay alive
        // while they are handled; it lives until the method returns. NameList is declared further
        // down in the class, which works because member function bodies see the whole class.
        NameList allNets;
        for (const std::string& name : netNames)
            allNets.emplace_back(name.c_str());
        if (!Step("light all nets", [&] { frame->SendMessage(qen::QM_HIGHLIGHT_NETS, 0, reinterpret_cast<win::LPARAM>(&allNets)); },
                  [&] { return PadsLit(true); }) ||
            !Step("put out all nets",
                  [&] { frame->SendMessage(qen::QM_UNHIGHLIGHT_NETS, 0, reinterpret_cast<win::LPARAM>(&allNets)); },
                  [&] { return PadsLit(false); }))
            return false;
        if (!Step("show all connections",
                  [&] { frame->SendMessage(qen::QM_SHOW_CONNECTIONS, 0, reinterpret_cast<win::LPARAM>(&allNets)); },
                  [&] { return std::string(); }) ||
            !Step("hide all connections",
                  [&] { frame->SendMessage(qen::QM_HIDE_CONNECTIONS, 0, reinterpret_cast<win::LPARAM>(&allNets)); },
                  [&] { return std::string(); }))
            return false;
        // The same from the nets tree, the root alone selected: the tree's net items and
        // the class trees' show the nets' new state.
        QenTreeCtrl& netsTree = pane.GetNetsTree();
        // The tree's own root is only the parent of the top items. The item selected here is its
        // first child, and the commands below act on the nets under it.
        Item netsRoot = netsTree.GetChildItem(netsTree.GetRootItem());
        netsTree.ClearSelection();
        netsTree.SelectItem(netsRoot, true);
        if (!Step("show all connections from the nets tree", [&] { pane.OnCommand(qencmd::kNetsShowConnections); },
                  [&] { return ConnectionsShown(true); }) ||
            !Step("hide all connections from the nets tree", [&] { pane.OnCommand(qencmd::kNetsHideConnections); },
                  [&] { return ConnectionsShown(false); }))
            return false;
        netsTree.ClearSelection();
        NameList allComponents;
        for (const std::string& name : refDes)
            allComponents.emplace_back(name.c_str());
        // The selection is emptied first, so that the count afterwards comes from the message
        // alone.
        Command(qencmd::kDeselectAll);
        if (!Step("select all by name",
                  [&] { frame->SendMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&allComponents)); },
                  [&] { return Selected(board.components); }))
            return false;
        Command(qencmd::kDeselectAll);

        // Select by Net: the dialog lists every net; the user picks the last.
        std::string chosen;
        framework::ScriptedModalDriver driver;
        // The lambda runs while the dialog is open, inside the counted command, and writes to
        // `chosen` and `listed` by reference. The check reads them afterwards: an empty list
        // leaves `chosen` empty, which fails the step.
        driver.Then([&](framework::DialogInput& in) {
            const int count = in.Dialog().ComboGetCount(QenNetNameDlg::kNameCombo);
            // Combo entries are numbered from 0, so count - 1 is the last. The buffer's size is
            // passed along with it, and a failed read leaves `chosen` empty.
            char name[256] = "";
            if (count > 0 && in.Dialog().ComboGetLBText(QenNetNameDlg::kNameCombo, count - 1, name, sizeof name))
                chosen = name;
            listed = count;
            in.Type(QenNetNameDlg::kNameCombo, chosen.c_str());
            in.PressEnter();
        });
        if (!Step("select by net", [&] { Command(qencmd::kSelectByNet); },
                  [&] {
                      return driver.Runs().size() == 1 && listed == static_cast<int>(netNames.size()) && !chosen.empty()
                                 ? std::string()
                                 : "the dialog listed " + std::to_string(listed) + " nets";
                  }))
            return false;

        // CLASS1 holds every net since the move above, so lighting that one class must light each
        // pad that has a net. That is why PadsLit can be used here over all components.
        NameList largeClass{CString("CLASS1")};
        if (!Step("light a large class",
                  [&] { frame->SendMessage(qen::QM_HIGHLIGHT_NET_CLASSES, 0, reinterpret_cast<win::LPARAM>(&largeClass)); },
                  [&] { return PadsLit(true); }) ||
            !Step("put out a large class",
                  [&] { frame->SendMessage(qen::QM_UNHIGHLIGHT_NET_CLASSES, 0, reinterpret_cast<win::LPARAM>(&largeClass)); },
                  [&] { return PadsLit(false); }))
            return false;
        return true;
    }

    // Every net of the large class taken out of it from the design manager.
    bool RemoveFromClass()
    {
        // Relies on DesignManager having put every net in CLASS1: the selection is the class's
        // children, and afterwards the first top item, the one for nets without a class, must list
        // them all.
        DesignManagerView& pane = *frame->GetDesignManagerView();
        QenTreeCtrl& classes = pane.GetNetClassesTree();
        NetClass* class1 = design.GetNetClassMgr()->FindByName("CLASS1");
        Item class1Item = Child(classes, classes.GetRootItem(), "CLASS1");
        if (!class1 || !class1Item)
            return Failed("no net class CLASS1");
        classes.ClearSelection();
        classes.SelectItems(Children(classes, class1Item));
        return Step("remove all nets from the class", [&] { pane.OnCommand(qencmd::kRemoveFromClass); },
                    [&] {
                        const int count = class1->GetNetCount();
                        const std::vector<Item> tops = Children(classes, classes.GetRootItem());
                        const int classless = tops.empty() ? 0 : classes.GetChildCount(tops[0]);
                        return count == 0 && classless == static_cast<int>(netNames.size())
                                   ? std::string()
                                   : std::to_string(count) + " nets left in the class, " +
                                         std::to_string(classless) + " without one";
                    });
    }

    using NameList = std::vector<CString>;

    // The three steps build on one another: a plain value, then a formula in its place, then a
    // change to the value the formula reads. Each check reads the class's Width from the model and
    // not from the grid.
    bool Constraints()
    {
        ConstraintPrecedenceView& editor = *frame->GetConstraintEditorView();
        NetClass* class1 = design.GetNetClassMgr()->FindByName("CLASS1");
        // ShowRule brings the rule up in the editor and gives its grid row, with 0 meaning that it
        // was not found. The row belongs to what the editor shows at that moment, so it is used
        // before the next ShowRule.
        const int width = qenbench::ShowRule(editor, {"Net Classes", "CLASS1"}, "Width");
        if (width == 0)
            return Failed("no Width rule of CLASS1 in the editor");
        if (!Step("change a rule of a large class", [&] {
                editor.GetGrid().EditCell(width, 1, "12mil");
                editor.DispatchPostedMessages();
            },
                  [&] {
                      // The value may read back as typed or in the form with one decimal; both are
                      // accepted.
                      const std::string value = qenbench::ValueOf(class1->GetAttrs().FindByName("Width"));
                      return value == "12mil" || value == "12.0mil" ? std::string() : "the class's width is " + value;
                  }))
            return false;
        if (!Step("give the class rule a formula", [&] {
                // Column 3 takes the formula, where column 1 took the value. The check expects
                // 16.0mil, twice a design clearance of 8 mil, so the result depends on the
                // clearance that the generated design starts with.
                editor.GetGrid().EditCell(width, 3, "Design.Clearance * 2");
                editor.DispatchPostedMessages();
            },
                  [&] {
                      const std::string value = qenbench::ValueOf(class1->GetAttrs().FindByName("Width"));
                      return value == "16.0mil" ? std::string() : "the class's width is " + value;
                  }))
            return false;
        const int clearance = qenbench::ShowRule(editor, {"Design", "Design"}, "Clearance");
        if (clearance == 0)
            return Failed("no Clearance rule of the design in the editor");
        // Only the design's clearance is edited, yet the check reads the class's width: 10 mil
        // times 2 must give 20.0mil. This shows that the change reached the rule whose formula
        // uses it.
        if (!Step("change the design's clearance", [&] {
                editor.GetGrid().EditCell(clearance, 1, "10mil");
                editor.DispatchPostedMessages();
            },
                  [&] {
                      const std::string value = qenbench::ValueOf(class1->GetAttrs().FindByName("Width"));
                      return value == "20.0mil" ? std::string() : "the class's width followed to " + value;
                  }))
            return false;
        return true;
    }

    bool Reports()
    {
        struct Report {
            const char* name;
            int button;
            const char* suffix;
        };
        // Each entry pairs the dialog's button for a report with the ending of the file that it
        // writes. A wrong suffix makes the check read a different file from the one produced.
        const Report reports[] = {
            {"class-to-class report", QenReportsDlg::kClassToClass, "_c2c.rpt"},
            {"net classes report", QenReportsDlg::kNetClasses, "_netclasses.rpt"},
            {"partitions report", QenReportsDlg::kPartitions, "_partitions.rpt"},
            {"precedence levels report", QenReportsDlg::kPrecedenceLevels, "_levels.rpt"},
            {"constraint domains report", QenReportsDlg::kConstraintDomains, "_domains.rpt"},
        };
        // Every report gets a base name of its own, report1 to report5, so a file left by an
        // earlier pass cannot satisfy a later check.
        int number = 0;
        for (const Report& report : reports) {
            const std::string base = folder + "/report" + std::to_string(++number);
            PathChooser chooser({platform::ToWindowsPath(base + ".rpt")});
            framework::ScriptedModalDriver driver;
            driver.Then([&](framework::DialogInput& in) {
                // Clicking a button flips it, so only those whose state differs from the wanted
                // one are clicked. If class-to-class is ticked and net classes is wanted, those
                // two are clicked and the others left alone, whatever state the dialog opened in.
                for (const Report& other : reports)
                    if ((in.Dialog().IsButtonChecked(other.button) == 1) != (other.button == report.button))
                        in.Click(other.button);
                in.Click(QenReportsDlg::kFileOnly);
                in.Click(QenReportsDlg::kTextForm);
                // Browse brings up the file choice that `chooser` answers with the scripted path,
                // so it has to come before Generate, which writes to that path.
                in.Click(QenReportsDlg::kBrowse);
                in.Click(QenReportsDlg::kGenerate);
                in.PressEnter();
            });
            if (!Step(report.name, [&] { frame->SendMessage(win::WM_COMMAND, qencmd::kConstraintReports, 0); },
                      [&] {
                          // The chosen path has the plain .rpt ending and the report's suffix
                          // takes its place: report1.rpt is chosen and report1_c2c.rpt is read.
                          // More than 100 bytes are wanted, so a missing or nearly empty report
                          // fails.
                          const std::string text = qenbench::FileText(base + report.suffix);
                          return driver.Runs().size() == 1 && text.size() > 100 ? std::string()
                                                                                 : "the report has " +
                                                                                       std::to_string(text.size()) +
                                                                                       " bytes";
                      }))
                return false;
        }
        return true;
    }

    bool Windows()
    {
        // The number of views is taken before the step, and the check wants exactly one more,
        // however many the design already had.
        const int before = static_cast<int>(design.GetViews().size());
        if (!Step("new window", [&] { Command(qencmd::kWindowNew); },
                  [&] {
                      const int now = static_cast<int>(design.GetViews().size());
                      return now == before + 1 ? std::string() : std::to_string(now) + " views";
                  }))
            return false;
        // The changes are not kept: the close asks whether to write them and is told no.
        struct Declining : platform::MessageBoxPresenter {
            // Any message box that comes up during the close gets No and is counted. The check
            // wants exactly one, so a second question or none at all fails the step.
            platform::MessageBoxChoice Present(const platform::MessageBoxRequest&) override
            {
                ++asked;
                return platform::MessageBoxChoice::No;
            }
            int asked = 0;
        } declining;
        // The presenter in place belongs to the board, which prints the boxes. It is kept so that
        // it can be put back.
        platform::MessageBoxPresenter* previous = platform::SetMessageBoxPresenter(&declining);
        const bool closed =
            Step("close the design", [&] { Command(qencmd::kCloseDesign); },
                 [&] {
                     // The design may be gone by now, so the check asks for the active design and
                     // does not touch the `design` reference.
                     return Design::GetActiveDesign() == nullptr && declining.asked == 1
                                ? std::string()
                                : "the design is still open or the question came " + std::to_string(declining.asked) +
                                      " times";
                 });
        // Done whether the step passed or not, which is why its result is held in `closed`:
        // `declining` is a local and must not stay installed after this method returns.
        platform::SetMessageBoxPresenter(previous);
        return closed;
    }

    // For failures outside a counted step. It always returns false, so callers can return its
    // result directly.
    bool Failed(const std::string& what)
    {
        std::fprintf(stderr, "%s: %d components: %s; no figure to report\n", kProgram, board.components, what.c_str());
        return false;
    }

    // Owned by CountRun, as are the design, the view and the nets reached through it; the board
    // has to outlive this object.
    qenbench::GeneratedBoard& board;
    QenDesign& design;
    QenView& view;
    NetMgr& nets;
    std::string folder;
    QenMainFrame* frame = nullptr;
    QenSelectTool* tool = nullptr;
    std::vector<std::string> refDes;
    std::vector<AppPoint> places;
    std::vector<std::string> netNames;
    // The number of nets in the Select by Net dialog, stored by the scripted answer and read by
    // that step's check.
    int listed = 0;
};

std::vector<std::string> Counts(int components)
{
    // The order is the one GeneratedBoard expects: components, nets, items. It compares the first
    // of them with what was loaded.
    return {std::to_string(components), std::to_string(std::min(components, kMostNets)), std::to_string(components)};
}

// The counting run of one size: 0 when every step was right.
int CountRun(int components)
{
    const testsupport::PrivateUserFolders folders;
    qenbench::GeneratedBoard board(kProgram, Counts(components));
    if (!board.Loaded())
        return 1;
    Operations operations(board, folders.File("reports"));
    // The reports are written into this folder, so it must exist before Run. Operations only
    // stores the path until then.
    std::filesystem::create_directories(folders.File("reports"));
    if (!operations.Ready()) {
        std::fprintf(stderr, "%s: no select tool, main frame or panes in the loaded design\n", kProgram);
        return 1;
    }
    return operations.Run() ? 0 : 1;
}

}  // namespace

// Without --count or --check, this process only directs: it starts the program again with --count
// for each size, collects the counted stretches and prints the table. It returns 0 on success, 1
// when a run or check fails and 2 for wrong arguments.
int main(int argc, char** argv)
{
    const qenbench::QuietOffscreenPlugin quiet;
    // A counting run, or a check: the same steps, counted only under callgrind.
    if (argc == 3 && (std::strcmp(argv[1], "--count") == 0 || std::strcmp(argv[1], "--check") == 0)) {
        // Count gives a negative number for an argument it does not accept, which becomes the exit
        // code for wrong usage. Sizes from 1 are taken here, while the comparing run below starts
        // at 200.
        const int components = qenbench::Count(argv[2], 1, 100000);
        return components < 0 ? 2 : CountRun(components);
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const int size = qenbench::Count(argv[i], 200, 100000);
        if (size < 0) {
            std::fprintf(stderr, "usage: %s [COMPONENTS COMPONENTS COMPONENTS] (200 to 100,000 each)\n", kProgram);
            return 2;
        }
        sizes.push_back(size);
    }
    if (sizes.empty())
        sizes = {2000, 4000, 8000};
    // The table and the exponent index exactly three sizes, so any other number of them is
    // refused.
    if (sizes.size() != 3) {
        std::fprintf(stderr, "usage: %s [COMPONENTS COMPONENTS COMPONENTS]\n", kProgram);
        return 2;
    }
    // The runs start this same program again, so its path is made absolute and does not depend on
    // the directory they start in.
    const std::string self = std::filesystem::absolute(argv[0]).string();
    std::vector<std::vector<testsupport::CountedStretch>> counted;
    for (int size : sizes) {
        const auto stretches = testsupport::CountStretches(self, {"--count", std::to_string(size)});
        if (!stretches) {
            // A failure at the first size may just mean that valgrind is not there, so the steps
            // are still checked once in this process. After one size has been counted, valgrind is
            // known to work and a failure ends the benchmark with 1.
            if (counted.empty()) {
                // No valgrind: the steps are run and checked once, uncounted.
                std::printf("no instructions counted (valgrind is missing or the run failed); checking the steps once\n");
                return CountRun(sizes.front());
            }
            std::fprintf(stderr, "%s: the counting run of %d components failed\n", kProgram, size);
            return 1;
        }
        counted.push_back(*stretches);
    }
    // The stretches are paired by position below and named after the first run, so the three runs
    // must have counted the same number of them, and at least one.
    if (counted[0].size() != counted[1].size() || counted[1].size() != counted[2].size() || counted[0].empty()) {
        std::fprintf(stderr, "%s: the runs counted different steps\n", kProgram);
        return 1;
    }
    std::printf("%-34s %14d %14d %14d  exponent %d->%d\n", "instructions, components:", sizes[0], sizes[1], sizes[2],
                sizes[1], sizes[2]);
    for (std::size_t i = 0; i < counted[0].size(); ++i) {
        // At least 1, so that a stretch with no instructions counted leads neither to a division
        // by zero nor to the logarithm of zero.
        const double low = static_cast<double>(std::max<std::uint64_t>(counted[1][i].instructions, 1));
        const double high = static_cast<double>(std::max<std::uint64_t>(counted[2][i].instructions, 1));
        // The logarithm of the growth in instructions over that of the growth in components. From
        // 4,000 to 8,000 components, 100 million instructions becoming 200 million gives log 2 /
        // log 2 = 1.00, and becoming 400 million gives 2.00. The smallest size is printed but
        // takes no part, so fixed costs weigh less.
        const double exponent = std::log(high / low) / std::log(static_cast<double>(sizes[2]) / sizes[1]);
        std::printf("%-34s %14llu %14llu %14llu  %.2f\n", counted[0][i].name.c_str(),
                    static_cast<unsigned long long>(counted[0][i].instructions),
                    static_cast<unsigned long long>(counted[1][i].instructions),
                    static_cast<unsigned long long>(counted[2][i].instructions), exponent);
    }
    return 0;
}
