#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewOverlay.h"
#include "QEN/app/tests/ComponentPlacement.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AToolBar.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/tools/MeasureTool.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The loaded board worked with the mouse in its placement view, as a user does: the
// press, the held moves and the release reach the view's own entry points.
class QenViewDragTest : public qenapptest::LoadedBoardTest {
protected:
    static QRgb BackgroundPixel()
    {
        const std::uint32_t colour = DisplayMgr::Get()->GetBackgroundColor();
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb();
    }
    QenSelectTool* SelectToolOf() { return dynamic_cast<QenSelectTool*>(design->GetSelectTool()); }
    // A point of the instance's body away from its pads, in device units.
    GenPoint BodyPoint(CompInstance* instance) { return Device(LoadedBoardTest::BodyPoint(instance)); }
    // Presses at from, moves there in steps with the button held, releases at the end.
    void Drag(GenPoint from, GenPoint to)
    {
        view->OnMouseMove(from.x, from.y);
        view->OnLButtonDown(from.x, from.y);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i)
            view->OnMouseMove(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
        view->OnLButtonUp(to.x, to.y);
    }
};

TEST_F(QenViewDragTest, ADraggedComponentMovesOneUndoPutsItBackAndTheHostGetsItsNewPlace)
{
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    QenSelectTool* tool = SelectToolOf();
    ASSERT_NE(tool, nullptr);
    const GenPoint grab = Device(GenPoint(u1->GetPads()[1]->location));
    Click(grab);
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), u1);

    const AppPoint before = u1->GetLocation();
    const GenRect boxBefore = u1->box;
    const std::vector<QenPad*> padsBefore = u1->GetPads();
    ASSERT_FALSE(padsBefore.empty());
    const GenPoint padBefore = padsBefore.front()->location;
    // A drag of 20 mm right and 10 mm down, past the board grid's coarse steps.
    const GenPoint grabWorld = u1->GetPads()[1]->location;
    Drag(grab, Device(GenPoint(grabWorld.x + 2000000, grabWorld.y - 1000000)));
    EXPECT_EQ(tool->GetState(), SelectTool::kIdle);

    // The moved instance is the one placed under its name now.
    CompInstance* moved = Instance("U1");
    ASSERT_NE(moved, nullptr);
    const AppPoint after = moved->GetLocation();
    const GenPoint step(after.x - before.x, after.y - before.y);
    EXPECT_GT(step.x, 0) << "the component follows the mouse to the right";
    EXPECT_NE(step.y, 0) << "and down";
    EXPECT_EQ(moved->box.x1, boxBefore.x1 + step.x);
    EXPECT_EQ(moved->box.y2, boxBefore.y2 + step.y);
    ASSERT_FALSE(moved->GetPads().empty());
    EXPECT_EQ(GenPoint(moved->GetPads().front()->location), GenPoint(padBefore.x + step.x, padBefore.y + step.y))
        << "its pads travel with it";
    EXPECT_TRUE(design->IsModified());
    // What the window shows, through its own paint: the pad at its new place and the
    // background where it was.
    QImage image;
    view->QtWindow().PaintWindow(&image, win::RECT{0, 0, view->GetClientSize().cx, view->GetClientSize().cy});
    const QRgb background = BackgroundPixel();
    const GenPoint oldPad = Device(padBefore);
    const GenPoint newPad = Device(GenPoint(moved->GetPads().front()->location));
    EXPECT_EQ(image.pixel(oldPad.x, oldPad.y), background) << "nothing is left where the component was";
    EXPECT_NE(image.pixel(newPad.x, newPad.y), background) << "the component is drawn where it went";

    // One undo step puts it back.
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsCommandEnabled(qencmd::kUndo));
    EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
    CompInstance* restored = Instance("U1");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetLocation(), before);
    EXPECT_EQ(restored->box, boxBefore);

    // The placement commands still work after a drag: C1 turns and one undo turns it back.
    CompInstance* c1 = Instance("C1");
    ASSERT_NE(c1, nullptr);
    Click(BodyPoint(c1));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), c1);
    EXPECT_TRUE(frame->OnCommand(qencmd::kRotateTo90));
    EXPECT_EQ(Instance("C1")->rotation, 900);
    EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
    EXPECT_EQ(Instance("C1")->rotation, 0);
    EXPECT_EQ(Instance("U1")->GetLocation(), before);

    // Drag it again and write the design back: a fresh load finds it where it was left.
    const GenPoint againWorld = LoadedBoardTest::BodyPoint(Instance("U1"));
    const GenPoint again = Device(againWorld);
    Click(again);
    Drag(again, Device(GenPoint(againWorld.x + 2000000, againWorld.y - 1000000)));
    const AppPoint placed = Instance("U1")->GetLocation();
    ASSERT_NE(placed, before);
    ASSERT_TRUE(design->DoSave(nullptr));
    EXPECT_FALSE(design->IsModified());
    Load();
    CompInstance* reloaded = Instance("U1");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetLocation(), placed);
}

// The select tool's key R turns the selected component a quarter, one undo step; U1,
// which keeps a graphics for the quarter turn, turns once and stays in the workspace.
TEST_F(QenViewDragTest, TheKeyRAndTheRotateCommandTurnTheSelectedComponentOnce)
{
    QenSelectTool* tool = SelectToolOf();
    ASSERT_NE(tool, nullptr);
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CompInstance* c1 = Instance("C1");
    ASSERT_NE(c1, nullptr);
    Click(BodyPoint(c1));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    const AppPoint at = c1->GetLocation();

    EXPECT_TRUE(view->OnKeyDown('R', 1, 0));
    EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
    EXPECT_EQ(Instance("C1")->rotation, 900);
    ASSERT_TRUE(frame->IsCommandEnabled(qencmd::kUndo));
    EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
    EXPECT_EQ(Instance("C1")->rotation, 0);
    EXPECT_EQ(Instance("C1")->GetLocation(), at);

    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    Click(BodyPoint(u1));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    ASSERT_EQ(tool->selection.GetFirst(), u1);
    const AppPoint u1At = u1->GetLocation();
    EXPECT_TRUE(frame->OnCommand(qencmd::kRotateTo90));
    CompInstance* turned = Instance("U1");
    EXPECT_EQ(turned->rotation, 900);
    EXPECT_EQ(std::string(turned->GetCurrentGraphicsName().GetString()), "Rotated");
    EXPECT_EQ(turned->GetLocation(), u1At);
    EXPECT_GT(turned->box.x1, 0) << "the turned component stays on the board";
}

}  // namespace

namespace {

// The measure command puts the measure tool into the view: a drag there reads out the
// distance in the status line and changes nothing; the select command takes it away.
TEST_F(QenViewDragTest, TheMeasureCommandMeasuresInTheViewAndChangesNothing)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    const AppPoint before = u1->GetLocation();
    ASSERT_TRUE(frame->OnCommand(qencmd::kMeasure));
    Tool* tool = dynamic_cast<Tool*>(design->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetKind(), Tool::kMeasureTool);
    const GenPoint from = Device(GenPoint(before.x, before.y));
    Drag(from, GenPoint(from.x + 30, from.y));
    const std::string readout = tool->GetStatusText().GetString();
    EXPECT_EQ(readout.rfind("x=", 0), 0u) << readout;
    EXPECT_NE(readout.find(" t="), std::string::npos) << readout;
    EXPECT_EQ(Instance("U1"), u1);
    EXPECT_EQ(u1->GetLocation(), before);
    EXPECT_FALSE(design->IsModified());
    EXPECT_TRUE(frame->OnCommand(qencmd::kSelectTool));
    ASSERT_NE(design->GetCurrentTool(), nullptr);
    EXPECT_EQ(design->GetCurrentTool()->GetKind(), ViewTool::kSelectTool);
}

// A measure tool that says when it is cancelled and deleted, and whether its design still
// had its view then.
class RecordingMeasureTool : public MeasureTool {
public:
    RecordingMeasureTool(qenapptest::Log& log, QenDesign& design) : log(log), design(design) {}
    ~RecordingMeasureTool() override
    {
        log.push_back(design.GetViews().empty() ? "deleted without a view" : "deleted with the view");
    }
    void Cancel() override
    {
        log.push_back("cancelled");
        MeasureTool::Cancel();
    }
    qenapptest::Log& log;
    QenDesign& design;
};

// The tool the user chose goes with the design it works in, whether the design is closed
// or a new load replaces it: cancelled, then deleted while the view it draws in stands.
TEST_F(QenViewDragTest, TheCurrentToolGoesWithItsDesign)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    for (const bool load : {false, true}) {
        qenapptest::Log tool;
        ASSERT_TRUE(frame->SetTool(new RecordingMeasureTool(tool, *design), qencmd::kMeasure));
        if (load) {
            ASSERT_NO_FATAL_FAILURE(Load());
        } else {
            EXPECT_TRUE(frame->OnCommand(qencmd::kCloseDesign));
            design = nullptr;
            view = nullptr;
            EXPECT_EQ(Design::GetActiveDesign(), nullptr);
        }
        EXPECT_EQ(tool, (qenapptest::Log{"cancelled", "deleted with the view"})) << (load ? "load" : "close");
        if (!load) {
            ASSERT_NO_FATAL_FAILURE(Load());
        }
        ASSERT_NE(design->GetCurrentTool(), nullptr);
        EXPECT_EQ(design->GetCurrentTool()->GetKind(), ViewTool::kSelectTool);
    }
}

}  // namespace

namespace {

using qenapptest::Placement;
using qenapptest::PlacementOf;

// What the user does to the selected components.
enum class Act { kTurn, kFlip, kDrag, kAlign };

const char* NameOf(Act act)
{
    switch (act) {
    case Act::kTurn: return "R";
    case Act::kFlip: return "F";
    case Act::kDrag: return "drag";
    case Act::kAlign: return "Align";
    }
    return "";
}


// R turns the selected components a quarter turn and F puts them on the other side, each
// one undo step; a drag moves them and Align puts them in a row. The components, which
// have nets, stay selected after each, so the next key acts on them again: R twice is a
// half turn, F twice brings them back. Undo takes the acts back one by one and empties
// the selection.
TEST_F(QenViewDragTest, TheSelectedComponentsStaySelectedWhileTheyAreTurnedFlippedAndMoved)
{
    QenSelectTool* tool = SelectToolOf();
    ASSERT_NE(tool, nullptr);
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    struct Case {
        std::vector<std::string> picked;
        std::vector<Act> acts;
    };
    const Case cases[] = {
        {{"C1"}, {Act::kTurn, Act::kTurn}},
        {{"C1"}, {Act::kFlip, Act::kFlip}},
        {{"C1"}, {Act::kDrag, Act::kTurn, Act::kFlip}},
        {{"C1"}, {Act::kTurn, Act::kDrag, Act::kTurn}},
        {{"U1", "C1"}, {Act::kTurn, Act::kFlip, Act::kAlign, Act::kTurn}},
    };
    const auto placementsOf = [this](const std::vector<std::string>& names) {
        std::vector<Placement> placements;
        for (const std::string& name : names) {
            CompInstance* instance = Instance(name.c_str());
            placements.push_back(instance ? PlacementOf(*instance) : Placement{});
        }
        return placements;
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& name : c.picked)
            what += name + " ";
        for (const Act act : c.acts)
            what += std::string(NameOf(act)) + " ";
        SCOPED_TRACE(what);
        tool->ClearSelection();
        for (const std::string& name : c.picked) {
            CompInstance* instance = Instance(name.c_str());
            ASSERT_NE(instance, nullptr);
            const std::vector<QenPad*> pads = instance->GetPads();
            ASSERT_TRUE(
                std::any_of(pads.begin(), pads.end(), [](const QenPad* pad) { return pad && pad->netId != 0; }))
                << name << " has nets";
            if (c.picked.size() == 1)
                Click(BodyPoint(instance));
            else
                tool->SetObjectSelected(instance, true, true);
        }
        tool->UpdateSelectionState();
        ASSERT_EQ(tool->selection.GetCount(), static_cast<int>(c.picked.size()));

        std::vector<std::vector<Placement>> placements{placementsOf(c.picked)};
        for (const Act act : c.acts) {
            SCOPED_TRACE(NameOf(act));
            const std::vector<Placement> before = placements.back();
            switch (act) {
            case Act::kTurn:
                EXPECT_TRUE(view->OnKeyDown('R', 1, 0));
                break;
            case Act::kFlip:
                EXPECT_TRUE(view->OnKeyDown('F', 1, 0));
                break;
            case Act::kDrag: {
                // 20 mm right and 10 mm down, past the board grid's coarse steps.
                const GenPoint world = LoadedBoardTest::BodyPoint(Instance(c.picked.front().c_str()));
                Drag(Device(world), Device(GenPoint(world.x + 2000000, world.y - 1000000)));
                break;
            }
            case Act::kAlign: {
                framework::ScriptedModalDriver driver;
                driver.Then([](framework::DialogInput& in) { in.PressEnter(); });
                EXPECT_TRUE(frame->OnCommand(qencmd::kAlign));
                QApplication::processEvents();
                break;
            }
            }
            EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
            const std::vector<Placement> after = placementsOf(c.picked);
            for (std::size_t i = 0; i < after.size(); ++i) {
                SCOPED_TRACE(c.picked[i]);
                switch (act) {
                case Act::kTurn: {
                    // A quarter turn; on the bottom side it may count the other way.
                    const int turned = (after[i].rotation - before[i].rotation + 3600) % 3600;
                    EXPECT_TRUE(turned == 900 || (before[i].side != 0 && turned == 2700)) << turned;
                    EXPECT_EQ(after[i].side, before[i].side);
                    break;
                }
                case Act::kFlip:
                    EXPECT_EQ(after[i].side, 1 - before[i].side);
                    break;
                case Act::kDrag:
                    EXPECT_FALSE(after[i].location == before[i].location);
                    [[fallthrough]];
                case Act::kAlign:
                    EXPECT_EQ(after[i].rotation, before[i].rotation);
                    EXPECT_EQ(after[i].side, before[i].side);
                    break;
                }
            }
            std::set<DrawObj*> expected;
            for (const std::string& name : c.picked)
                expected.insert(Instance(name.c_str()));
            const std::vector<DrawObj*> selected = tool->selection.GetMembers();
            EXPECT_EQ(std::set<DrawObj*>(selected.begin(), selected.end()), expected) << "they stay selected";
            placements.push_back(after);
        }
        if (c.acts == std::vector<Act>{Act::kFlip, Act::kFlip}) {
            EXPECT_EQ(placements.back(), placements.front()) << "F twice brings it back";
        }

        // Undo takes each act back, newest first; what it changed is no longer selected.
        for (std::size_t step = c.acts.size(); step > 0; --step) {
            ASSERT_TRUE(frame->IsCommandEnabled(qencmd::kUndo));
            EXPECT_TRUE(frame->OnCommand(qencmd::kUndo));
            EXPECT_EQ(placementsOf(c.picked), placements[step - 1]) << "undo " << c.acts.size() - step + 1;
            EXPECT_EQ(tool->selection.GetCount(), 0);
            EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
        }
    }
    // Picked again, the component turns from where the undos left it.
    CompInstance* c1 = Instance("C1");
    ASSERT_NE(c1, nullptr);
    const int rotation = c1->rotation;
    Click(BodyPoint(c1));
    ASSERT_EQ(tool->selection.GetCount(), 1);
    EXPECT_TRUE(view->OnKeyDown('R', 1, 0));
    EXPECT_EQ(Instance("C1")->rotation, (rotation + 900) % 3600);
}

}  // namespace

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// What the select tool draws while the user drags reaches the window: each step of the
// drag has the view painted, so the dragged component is seen following the mouse.
TEST_F(QenViewDragTest, TheDraggedComponentIsShownOnTheScreenWhileItMoves)
{
    FocusView();
    QWidget* viewport = static_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget())->viewport();
    ASSERT_TRUE(viewport->isVisible());
    CompInstance* u1 = Instance("U1");
    ASSERT_NE(u1, nullptr);
    const GenPoint grab = Device(GenPoint(u1->GetPads()[1]->location));
    Click(grab);
    ASSERT_EQ(SelectToolOf()->selection.GetCount(), 1);
    view->OnMouseMove(grab.x, grab.y);
    view->OnLButtonDown(grab.x, grab.y);
    view->OnMouseMove(grab.x + 4, grab.y + 2);
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();

    PaintCounter counter;
    viewport->installEventFilter(&counter);
    for (int step = 1; step <= 4; ++step) {
        counter.paints = 0;
        view->OnMouseMove(grab.x + 4 + 10 * step, grab.y + 2 + 6 * step);
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
        EXPECT_GT(counter.paints, 0) << "step " << step;
    }
    viewport->removeEventFilter(&counter);
    view->OnLButtonUp(grab.x + 44, grab.y + 26);
    EXPECT_EQ(SelectToolOf()->GetState(), SelectTool::kIdle);
}

}  // namespace

namespace {

// The buttons of the placement view's own bar run their commands, as the menu's items do.
TEST_F(QenViewDragTest, TheViewBarsButtonsRunTheirCommands)
{
    QenChildFrame* child = app.GetChildFrame(design);
    ASSERT_NE(child, nullptr);
    QAction* cursorButton = child->GetLayoutViewOptionsBar().FindButton(qencmd::kToggleViewCursor);
    ASSERT_NE(cursorButton, nullptr);
    const bool before = ACursor::IsViewCursorEnabled();
    cursorButton->trigger();
    EXPECT_NE(ACursor::IsViewCursorEnabled(), before);
    cursorButton->trigger();
    EXPECT_EQ(ACursor::IsViewCursorEnabled(), before);

    // Zoom in: the button starts the mode, the next click in the view zooms there.
    QAction* zoomIn = child->GetLayoutViewOptionsBar().FindButton(qencmd::kZoomInMode);
    ASSERT_NE(zoomIn, nullptr);
    const GenRect window = view->Mapping().GetWorldWindow();
    zoomIn->trigger();
    const GenPoint centre = Device(GenPoint((window.x1 + window.x2) / 2, (window.y1 + window.y2) / 2));
    Click(centre);
    const GenRect zoomed = view->Mapping().GetWorldWindow();
    EXPECT_LT(zoomed.x2 - zoomed.x1, window.x2 - window.x1);
}

}  // namespace

namespace {

// The Components menu names its commands for what they do: the item of the command that
// clears every highlight says so, and the measure command's item says measure.
TEST_F(QenViewDragTest, TheMenuItemsOfUnhighlightAllAndMeasureSayWhatTheyDo)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetCurrentMenu(), nullptr);
    EXPECT_EQ(frame->GetCurrentMenu()->GetItemText(qencmd::kClearHighlights), "Unhighlight A&ll");
    EXPECT_EQ(frame->GetCurrentMenu()->GetItemText(qencmd::kMeasure), "&Measure");
    EXPECT_EQ(std::string(AString(14231).GetString()), "Unhighlight All");
    EXPECT_EQ(std::string(AString(14234).GetString()), "Measure");
}

}  // namespace

namespace {

// The View menu reaches the placement-area overlay's three switches.
TEST_F(QenViewDragTest, TheViewMenuSwitchesThePlacementAreaOverlays)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    AMenuBar* menu = frame->GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    QenViewOverlay* overlay = QenViewOverlay::Get();
    ASSERT_NE(overlay, nullptr);
    const std::pair<int, QenViewOverlay::Painter> kSwitches[] = {
        {qencmd::kClearanceOverlay, QenViewOverlay::kClearance},
        {qencmd::kNetDistanceOverlay, QenViewOverlay::kNetDistance},
        {qencmd::kRoomOverlay, QenViewOverlay::kRooms}};
    for (const auto& [command, painter] : kSwitches) {
        EXPECT_FALSE(menu->GetItemText(command).empty()) << command;
        const bool before = overlay->IsPainterOn(painter);
        EXPECT_TRUE(frame->OnCommand(command)) << command;
        EXPECT_NE(overlay->IsPainterOn(painter), before) << command;
        EXPECT_EQ(frame->GetCommandState(command).checked, !before) << "the item shows the switch, " << command;
        EXPECT_TRUE(frame->OnCommand(command)) << command;
        EXPECT_EQ(overlay->IsPainterOn(painter), before) << command;
        EXPECT_EQ(frame->GetCommandState(command).checked, before) << command;
    }
}

}  // namespace
