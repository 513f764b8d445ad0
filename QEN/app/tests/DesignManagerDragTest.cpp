/*
 * Tests dragging out of the design manager pane and dropping into its trees, without a real system
 * drag. A replaced drag runner records what the pane offers and then, still inside the pane's
 * OnBeginDrag call, runs a callback in which the test plays the user and sends Qt drag events to a
 * tree. The drop is therefore over when OnBeginDrag returns, and the tests read the trees straight
 * after it. Scrolling near a tree's edge depends on a clock that the tests advance by hand.
 */
#include "QEN/app/tests/DesignManagerFixture.h"

#include "QEN/app/QenDragComponents.h"
#include "cmn/framework/DragDrop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeWidget>

namespace {

using namespace dmtest;

// One drag the pane ran: its format, names and allowed effects.
struct Dragged {
    std::string format;
    Texts names;
    // The framework::kDropEffect bits, joined with or, just as the pane passed them to the runner.
    int effects = 0;
};

// A test sets whileDragging before it calls OnBeginDrag. Left empty, the drag ends with
// kDropEffectNone, and OnBeginDrag still returns true, because its result tells that a drag ran
// and not that something was dropped.
class DesignManagerDragTest : public DesignManagerCommandsTest {
protected:
    void SetUp() override
    {
        DesignManagerCommandsTest::SetUp();
        // The lambda captures this, so it must not stay installed once the fixture is gone. It
        // decodes the bytes at once, so a payload that can't be read back fails the test that
        // started the drag.
        previous = framework::SetDragRunner([this](const char* format, const std::string& bytes, int effects) {
            Dragged drag{format, {}, effects};
            EXPECT_TRUE(qen::ReadDraggedComponents(bytes, &drag.names));
            drags.push_back(drag);
            // The user's moves and drop, while the drag runs.
            return whileDragging ? whileDragging(format, bytes) : framework::kDropEffectNone;
        });
        // The view exists only after the base SetUp. Its ticks now come from the field, so a wait
        // lasts as long as the test says and not as long as the machine takes.
        view->SetTickSource([this] { return now; });
        QWidget* window = view->GetWindow();
        // A shown window of a known size gives the rows real rectangles, from which the tests work
        // out their mouse points.
        window->resize(300, 400);
        window->show();
    }
    void TearDown() override
    {
        // The runner goes back first, while the fixture that its lambda points to is still whole.
        framework::SetDragRunner(previous);
        DesignManagerCommandsTest::TearDown();
    }
    static QTreeWidget* Window(QenTreeCtrl& tree) { return qobject_cast<QTreeWidget*>(tree.GetWindow()); }
    // The centre of the item's row in the tree's client area.
    static QPoint RowOf(QenTreeCtrl& tree, QenTreeCtrl::Item item)
    {
        // The order matters: an item in a collapsed branch or scrolled out of view has no usable
        // rectangle, so it is made visible and the pending layout events run before the row is
        // measured.
        tree.EnsureItemVisible(item);
        QApplication::processEvents();
        return Window(tree)->visualItemRect(item).center();
    }
    // Moves over the point and drops there, as the window system delivers it; the action
    // the tree accepted (IgnoreAction when refused).
    static Qt::DropAction DropAt(QenTreeCtrl& tree, const char* format, const std::string& bytes, QPoint at)
    {
        QMimeData data;
        // The size is passed explicitly because the bytes may hold zeros, which would end a plain
        // C string early.
        data.setData(format, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        QWidget* target = Window(tree)->viewport();
        // Both actions are offered, so the one returned is the tree's own choice: copy for rooms,
        // move for partitions and net classes.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter ends the sequence before any move or drop is sent, and a refused move
        // ends it before the drop. A test that gets IgnoreAction can't tell from it which stage
        // refused.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    std::vector<Dragged> drags;
    // Runs inside OnBeginDrag with the format and bytes of that drag. What it returns is the drop
    // effect reported to the pane, so it should agree with what the callback did to the tree.
    std::function<int(const char*, const std::string&)> whileDragging;
    framework::DragRunner previous;
    // The tick count the view reads. It stands still until a test adds to it.
    unsigned now = 1000;
};

TEST_F(DesignManagerDragTest, DragsStartOnlyFromWhatMayBeDragged)
{
    using DMV = DesignManagerView;
    // The list's selected rows, for the placement view.
    view->GetComponentList().SetSelected(0, true);
    // Row 0 is C1 and row 3 is R10, since the rows run C1, R1, R2, R10, U1 with numbers compared
    // by value. In plain text order R10 would come before R2, and row 3 would be R2.
    view->GetComponentList().SetSelected(3, true);
    EXPECT_TRUE(view->OnBeginDrag(DMV::kListTab));
    EXPECT_EQ(view->GetDragSource(), DMV::kDragFromList);
    // Room components, copied or moved; partition members; class nets, moved only.
    Select(view->GetRoomsTree(), {{"Top Side", "ROOMB", "R2"}, {"All Components", "U1"}});
    EXPECT_TRUE(view->OnBeginDrag(DMV::kRoomsTab));
    EXPECT_EQ(view->GetDragSource(), DMV::kDragFromRooms);
    Select(view->GetNetClassesTree(), {{"PWR", "VCC"}});
    EXPECT_TRUE(view->OnBeginDrag(DMV::kNetClassesTab));
    EXPECT_EQ(view->GetDragSource(), DMV::kDragFromNetClasses);
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_EQ(drags[0].format, "QEN Components");
    EXPECT_EQ(drags[0].names, (Texts{"C1", "R10"}));
    EXPECT_EQ(drags[0].effects, framework::kDropEffectCopy | framework::kDropEffectMove);
    // The names don't follow the order of selection: R2 was selected first, yet U1 comes first in
    // the payload.
    EXPECT_EQ(drags[1].names, (Texts{"U1", "R2"}));
    EXPECT_EQ(drags[2].format, "QEN Nets");
    EXPECT_EQ(drags[2].names, (Texts{"VCC"}));
    EXPECT_EQ(drags[2].effects, framework::kDropEffectMove);

    // Groups are not dragged, nor rooms of a schematic design.
    Select(view->GetPartitionsTree(), {{"P1"}, {"P1", "R1"}});
    // R1 alone could be dragged, but one group in the selection, here P1 itself, refuses the whole
    // drag. The source is then kNoDrag and no longer the net classes tab of the drag before.
    EXPECT_FALSE(view->OnBeginDrag(DMV::kPartitionsTab));
    EXPECT_EQ(view->GetDragSource(), DMV::kNoDrag);
    // The same R2 was dragged from this tree a moment ago under "PCB", so the host kind alone
    // makes the difference. The base TearDown sets it back.
    SetHostKind("SCH");
    Select(view->GetRoomsTree(), {{"Top Side", "ROOMB", "R2"}});
    EXPECT_FALSE(view->OnBeginDrag(DMV::kRoomsTab));
    EXPECT_FALSE(view->OnBeginDrag(DMV::kNetsTab));
    // Still three: a refused drag never reaches the runner.
    EXPECT_EQ(drags.size(), 3u);
}

// This test doesn't call OnBeginDrag itself. The recorded drag shows that mouse events on the
// table lead there by way of the list control.
TEST_F(DesignManagerDragTest, PressingOnSelectedRowsAndMovingDragsThemFromTheList)
{
    // As the user does it: press on a selected row and move the mouse with the button down.
    view->GetTabWindow().ActivateTab(DesignManagerView::kListTab);
    auto* table = qobject_cast<QTableView*>(view->GetComponentList().GetWindow());
    ASSERT_NE(table, nullptr);
    QApplication::processEvents();
    // The row is selected beforehand, because a drag takes the selected rows and the press has to
    // land on one of them.
    view->GetComponentList().SetSelected(1, true);
    const QPoint at = table->visualRect(table->model()->index(1, 0)).center();
    QWidget* viewport = table->viewport();
    auto send = [viewport](QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(point), QPointF(viewport->mapToGlobal(point)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Both moves lie beyond Qt's start distance: with a distance of 10 pixels they are 15 and 30
    // from the press. Two are sent because a Qt item view enters its dragging state on one move
    // and starts the drag on a later one.
    const int step = QApplication::startDragDistance() + 5;
    send(QEvent::MouseMove, at + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(2 * step, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(2 * step, 0), Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(drags.size(), 1u) << "the list's rows start no drag";
    EXPECT_EQ(drags[0].format, "QEN Components");
    // The expected name is read from the row data, so this check doesn't depend on how the list is
    // sorted.
    EXPECT_EQ(drags[0].names, Texts{view->GetRows()[1]->at(0).GetString()});
    EXPECT_EQ(view->GetDragSource(), DesignManagerView::kDragFromList);
}

TEST_F(DesignManagerDragTest, RoomDropsCopyAndPartitionDropsMove)
{
    QenTreeCtrl& rooms = view->GetRoomsTree();
    view->GetTabWindow().ActivateTab(DesignManagerView::kRoomsTab);
    Select(rooms, {{"Top Side", "ROOMA", "C1"}});
    Qt::DropAction action = Qt::IgnoreAction;
    // The lambda may capture locals by reference because it runs before OnBeginDrag returns.
    whileDragging = [&](const char* format, const std::string& bytes) {
        action = DropAt(rooms, format, bytes, RowOf(rooms, Path(rooms, {"Bottom Side", "ROOMC"})));
        return framework::kDropEffectCopy;
    };
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kRoomsTab));
    EXPECT_EQ(action, Qt::CopyAction);
    // C1 was added after U1 but is listed before it, so the tree places a dropped name in order
    // instead of appending it. ROOMA keeps its C1, which is what makes this a copy.
    EXPECT_EQ(rooms.GetChildTexts(Path(rooms, {"Bottom Side", "ROOMC"})), (Texts{"C1", "U1"}));
    EXPECT_EQ(rooms.GetChildTexts(Path(rooms, {"Top Side", "ROOMA"})), (Texts{"C1", "R1"}));
    EXPECT_EQ(rooms.GetDropHighlight(), nullptr);

    // Onto the room they come from: nothing changes.
    Select(rooms, {{"Top Side", "ROOMA", "C1"}});
    whileDragging = [&](const char* format, const std::string& bytes) {
        DropAt(rooms, format, bytes, RowOf(rooms, Path(rooms, {"Top Side", "ROOMA"})));
        return framework::kDropEffectNone;
    };
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kRoomsTab));
    // A drop on the source room must not list C1 a second time.
    EXPECT_EQ(rooms.GetChildTexts(Path(rooms, {"Top Side", "ROOMA"})), (Texts{"C1", "R1"}));

    QenTreeCtrl& partitions = view->GetPartitionsTree();
    view->GetTabWindow().ActivateTab(DesignManagerView::kPartitionsTab);
    Select(partitions, {{"P1", "R1"}});
    whileDragging = [&](const char* format, const std::string& bytes) {
        // The drop point is the row of the member C1, not of P2. A drop on a member counts for the
        // group that holds it, so R1 ends up in P2.
        action = DropAt(partitions, format, bytes, RowOf(partitions, Path(partitions, {"P2", "C1"})));
        return framework::kDropEffectMove;
    };
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kPartitionsTab));
    EXPECT_EQ(action, Qt::MoveAction);
    EXPECT_EQ(partitions.GetChildTexts(Path(partitions, {"P1"})), (Texts{"R2"}));
    EXPECT_EQ(partitions.GetChildTexts(Path(partitions, {"P2"})), (Texts{"C1", "R1"}));
    // The tree alone could be right while the design is not, so the partition object is asked as
    // well.
    EXPECT_TRUE(design->GetPartitionMgr().FindByName("P2")->HasComponent("R1"));
}

TEST_F(DesignManagerDragTest, NetsMoveToAClassAndForeignDataIsRefused)
{
    QenTreeCtrl& classes = view->GetNetClassesTree();
    view->GetTabWindow().ActivateTab(DesignManagerView::kNetClassesTab);
    // N3 stands under "No Class" because the fixture puts it in no net class.
    Select(classes, {{"No Class", "N3"}});
    Qt::DropAction action = Qt::IgnoreAction;
    whileDragging = [&](const char* format, const std::string& bytes) {
        action = DropAt(classes, format, bytes, RowOf(classes, Path(classes, {"SIG"})));
        return framework::kDropEffectMove;
    };
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kNetClassesTab));
    EXPECT_EQ(action, Qt::MoveAction);
    EXPECT_EQ(classes.GetChildTexts(Path(classes, {"SIG"})), (Texts{"CLK", "N3"}));
    // The "No Class" node stays in the tree when its last net leaves; Path would fail here if it
    // were gone.
    EXPECT_EQ(classes.GetChildTexts(Path(classes, {"No Class"})), Texts{});

    // Bytes that are not a name array, or a drag of components from the list, change
    // nothing and drop nothing.
    Select(classes, {{"SIG", "N3"}});
    whileDragging = [&](const char* format, const std::string&) {
        // The format is the right one and only the payload is bad. The length 3 is needed because
        // the second byte is zero; without it the string would hold a single byte.
        action = DropAt(classes, format, std::string("\x05\x00\xFF", 3), RowOf(classes, Path(classes, {"PWR"})));
        return framework::kDropEffectNone;
    };
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kNetClassesTab));
    EXPECT_EQ(action, Qt::IgnoreAction);
    EXPECT_EQ(classes.GetChildTexts(Path(classes, {"SIG"})), (Texts{"CLK", "N3"}));

    view->GetComponentList().SetSelected(0, true);
    whileDragging = [&](const char* format, const std::string& bytes) {
        // Here the payload is sound but its format is "QEN Components", which the net classes tree
        // doesn't take.
        action = DropAt(classes, format, bytes, RowOf(classes, Path(classes, {"PWR"})));
        return framework::kDropEffectNone;
    };
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kListTab));
    EXPECT_EQ(action, Qt::IgnoreAction);
    EXPECT_EQ(view->GetRoomsTree().GetDropHighlight(), nullptr);
}

TEST_F(DesignManagerDragTest, WaitingInTheMarginScrollsAfterTheDelay)
{
    // Enough rooms for the rooms tree to scroll in a small window.
    for (int i = 0; i < 40; ++i)
        AddRoom(("R" + std::to_string(100 + i)).c_str(), 3, {});
    // The pane was filled in SetUp, before these forty rooms existed, so it is emptied and given
    // the design again to list them.
    view->Clear();
    view->SetDesign(design.get());
    QenTreeCtrl& rooms = view->GetRoomsTree();
    view->GetTabWindow().ActivateTab(DesignManagerView::kRoomsTab);
    rooms.Expand(Path(rooms, {"Both Sides"}), true);
    view->GetWindow()->resize(200, 150);
    QApplication::processEvents();
    Select(rooms, {{"Top Side", "ROOMA", "C1"}});
    // No callback is set, so the drag is over at once. The view still remembers the rooms as its
    // drag source, and the OnDragScroll calls below depend on that.
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kRoomsTab));

    const win::RECT client = rooms.GetClientRect();
    // Five pixels above the lower edge lies within the scrolling margin, while half the height
    // lies outside it.
    const win::POINT nearBottom{client.right / 2, client.bottom - 5};
    const win::POINT inside{client.right / 2, client.bottom / 2};
    const int top = rooms.GetTopRowIndex();
    const unsigned scroll = DesignManagerView::kDropScroll;
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, nearBottom), scroll);  // the wait starts
    // The wait began at tick 1000. At 1199 no row has moved, although the scroll effect is already
    // returned.
    now += 199;
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, nearBottom), scroll);
    EXPECT_EQ(rooms.GetTopRowIndex(), top);
    // At 1250 the delay has passed. Each of the two calls scrolls one row, although the clock
    // doesn't move between them, so the wait is not repeated for each row.
    now += 51;
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, nearBottom), scroll);
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, nearBottom), scroll);
    EXPECT_EQ(rooms.GetTopRowIndex(), top + 2);
    // Back inside: the normal effect, and the wait starts again next time.
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, inside), unsigned{DesignManagerView::kDropCopy});
    // At 2250 the first wait would be long over. The top row stays at top + 2 because the visit
    // inside dropped the old start time.
    now += 1000;
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, nearBottom), scroll);
    EXPECT_EQ(rooms.GetTopRowIndex(), top + 2);
    // A drag from the list scrolls nothing.
    view->GetComponentList().SetSelected(0, true);
    ASSERT_TRUE(view->OnBeginDrag(DesignManagerView::kListTab));
    EXPECT_EQ(view->OnDragScroll(DesignManagerView::kRoomsTab, nearBottom), 0u);
}

}  // namespace
