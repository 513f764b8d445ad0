#include "cmn/document/DesignViewSite.h"

#include "cmn/core/WinUtil.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/tests/FakeFrameDesign.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/tools/Tool.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class Layers : public LayerMgr {
public:
    Layers() : LayerMgr(GenRect(0, 0, 25400000, 25400000)) {}
    ~Layers() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    Layer* AddLayer(int id)
    {
        auto* layer = new PlainLayer(id);
        layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
        initialised = true;
        return layer;
    }

private:
    class PlainLayer : public Layer {
    public:
        explicit PlainLayer(int id) : Layer(id, 0) {}
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
};

class DrawTool : public Tool {
public:
    DrawTool() : Tool(kLineTool) {}
    bool IsActive() const override { return active; }
    int GetState() const override { return 0; }
    void Reset() override {}
    void StopBeingCurrent() override {}
    bool OnLButtonDown(const GenPoint& p, bool inside) override
    {
        clicks.push_back(p);
        insides.push_back(inside);
        return false;
    }
    std::vector<GenPoint> clicks;
    std::vector<bool> insides;
    bool active = false;
};

// The select tool as the model knows it.
class SelectorTool : public DrawTool, public model::SelectionLinks {
public:
    int GetKind() const override { return kSelectTool; }
    void SetObjectSelected(DrawObj*, bool, bool) override {}
    int GetSelectionCount() override { return 0; }
    void ClearSelection() override {}
    bool IsAligning() override { return false; }
};

// The design, with a side for the main frame the test points at its site.
class FramedDesign : public modeltest::TestDesign, public frametest::FrameSideHolder {};

class DesignViewSiteTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        design->UseLayerMgr(&layers);
        static_cast<GridMngr*>(design->GetGridLinks())->CreateDefaultGrids(true);
        design->SetCurrentTool(&tool, 200);
        view.SetDesign(&site);
        ASSERT_EQ(view.OnCreate(), 0);
        view.OnSize(0, 100, 100);
        // 254000 units (100 mil) a pixel: the default grid's step.
        view.Mapping().SetWorldWindow(GenRect(0, 0, 25400000, 25400000), false);
    }
    void TearDown() override { testsupport::SetActiveView(nullptr); }

    testsupport::StrokeFontFolder fonts;
    Layers layers;
    // The design needs the stroke fonts when it is made.
    std::unique_ptr<FramedDesign> design{(fonts.UseFontFolder(), std::make_unique<FramedDesign>())};
    DesignViewSite site{*design};
    DrawTool tool;
    testsupport::FakeKeyState keys;
    AView view;
};

TEST_F(DesignViewSiteTest, ClicksReachTheDesignsCurrentToolOnItsGrid)
{
    ASSERT_TRUE(design->GetGridLinks() != nullptr);
    view.OnLButtonDown(10, 90);
    ASSERT_EQ(tool.clicks.size(), 1u);
    EXPECT_EQ(tool.clicks[0], GenPoint(2540000, 2540000));
    EXPECT_TRUE(tool.insides[0]);

    // The drawing cursor's style lives in the design.
    ACursor::SetCursorStyle(7, &view);
    EXPECT_EQ(design->GetCursorStyle(), 7);
    ACursor::SetCursorStyle(12, &view);
    EXPECT_EQ(design->GetSavedCursorStyle(), 7);
}

TEST_F(DesignViewSiteTest, ClosingAnotherDesignSetsTheActiveViewsCursorStyleBack)
{
    testsupport::SetActiveView(&view);
    design->SetCursorStyle(7);
    ASSERT_FALSE(view.IsCursorEnabled());
    ASSERT_NE(view.GetViewCursorStyle(), 7);

    // A second design whose last view goes: it closes and deletes itself.
    auto* other = new modeltest::TestDesign;
    other->SetAutoDelete(true);
    platform::DocumentView otherView;
    other->AddView(&otherView);
    other->RemoveView(&otherView);
    EXPECT_EQ(otherView.GetDocument(), nullptr);

    // The active view keeps its design's style and shows it.
    EXPECT_EQ(design->GetCursorStyle(), 7);
    EXPECT_EQ(view.GetViewCursorStyle(), 7);
}

TEST_F(DesignViewSiteTest, TheFrameSwitchesTheDesignsToolsThroughIt)
{
    design->frameSide = &site;
    AMainFrame frame('p');
    auto* next = new DrawTool();
    // The design has no select tool: the switch is refused and reported.
    EXPECT_ASSERTS(1, EXPECT_FALSE(frame.SetTool(next, 201)));
    SelectorTool select;
    design->UseSelectTool(&select);
    design->SetCurrentTool(&select, 199);
    EXPECT_TRUE(frame.SetTool(next, 201));
    EXPECT_EQ(design->GetCurrentTool(), next);
    EXPECT_EQ(design->GetCurrentToolId(), 201);
    EXPECT_TRUE(frame.SetTool(&select, 202));  // the replaced tool is deleted
    EXPECT_EQ(design->GetCurrentTool(), &select);
    design->SetCurrentTool(&tool, 200);
    design->UseSelectTool(nullptr);
    design->frameSide = nullptr;
}

// A port whose only trait is how many world units a pixel spans.
class ScaledPort : public model::DrawPort {
public:
    explicit ScaledPort(int worldPerPixel) : worldPerPixel(worldPerPixel) {}
    void Message(int) override {}
    int ScaleHeightToWorld(int pixels) override { return pixels * worldPerPixel; }
    int worldPerPixel;
};

TEST_F(DesignViewSiteTest, HandlesArePickedOnTheToolsPortNotTheActiveOne)
{
    ScaledPort active(1000);
    auto toolPort = std::make_unique<ScaledPort>(10);
    testsupport::SetActiveDesign(design.get());
    testsupport::SetActivePort(&active);
    site.SetToolPort(toolPort.get());
    EditHandles& handles = *design->GetEditHandles();
    handles.list = std::make_unique<std::vector<Handle>>(1, Handle(0, 0));
    handles.owner = 1;

    const int half = (std::max(1, GetCaptionHeight() / 2 - 1) * 10) >> 1;
    EXPECT_EQ(ActiveEditHandleAt(GenPoint(half, -half)), 1);
    // Inside the square the active port would give, outside the tools' one.
    EXPECT_EQ(ActiveEditHandleAt(GenPoint(half + 1, 0)), 0);

    // Once the tools' port is gone the square keeps its pixel size, which is reported.
    toolPort.reset();
    EXPECT_EQ(handles.port.Get(), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(ActiveEditHandleAt(GenPoint(half, 0)), 0));

    EXPECT_TRUE(ReleaseEditHandles(&handles));
    testsupport::SetActivePort(nullptr);
    testsupport::SetActiveDesign(nullptr);
}

// The application's net manager enters placed objects into the table of named objects.
class PlacingNetMgr : public NetMgr {
public:
    PlacingNetMgr() : NetMgr(std::make_unique<UndoMgr>()) { Init(kNetBuckets, false); }
    bool AddObject(DrawObj* obj, int, int) override { return GetObjectHash().Add(obj); }
};

// The select tool's selection as the editing links answer it.
class Selection : public model::SelectToolLinks {
public:
    std::vector<DrawObj*> GetSelection(::SelectTool* tool) override
    {
        asked.push_back(tool);
        return selected;
    }
    bool IsSelected(const DrawObj*) override { return false; }
    GenPoint GetAnchorPoint() override { return {}; }
    bool AllSelectedHaveLayer() override { return true; }
    bool ApplyToSelection(const DrawObj*) override { return false; }

    std::vector<DrawObj*> selected;
    std::vector<::SelectTool*> asked;
};

class DesignQueriesTest : public DesignViewSiteTest {
protected:
    void SetUp() override
    {
        DesignViewSiteTest::SetUp();
        design->frameSide = &site;
    }
    void TearDown() override
    {
        design->frameSide = nullptr;
        model::Editing().selectTool = nullptr;
        design->UseNetMgr(nullptr);
        design->UseEcoMgr(nullptr);
        design->UseSelectTool(nullptr);
        for (platform::DocumentView* shown : std::vector<platform::DocumentView*>(design->GetViews()))
            design->RemoveView(shown);
        DesignViewSiteTest::TearDown();
    }
};

TEST_F(DesignQueriesTest, UndoNetsNamedObjectsAndEcoEventsComeFromTheDesignsManagers)
{
    // Without the managers every query says no.
    EXPECT_FALSE(AMainFrame::DesignCanUndo() || AMainFrame::DesignCanRedo() || AMainFrame::DesignHasNets() ||
                 AMainFrame::DesignHasNamedObjects() || AMainFrame::DesignHasEcoEvents());

    PlacingNetMgr nets;
    design->UseNetMgr(&nets);
    // The undo steps replay ECO events too; this one records none yet.
    testsupport::FixedAnswerEcoMgr eco(true);
    design->UseEcoMgr(&eco);
    EXPECT_FALSE(AMainFrame::DesignCanUndo() || AMainFrame::DesignCanRedo() || AMainFrame::DesignHasNets() ||
                 AMainFrame::DesignHasEcoEvents());

    // One undoable step that adds a net.
    ASSERT_TRUE(nets.BeginUndoStep());
    auto* net = new Net(nets.GetFreeId());
    net->SetName("GND");
    ASSERT_TRUE(nets.Add(net));
    ASSERT_TRUE(nets.RecordUndoNet(0, net));
    nets.EndUndoStep(false);
    EXPECT_TRUE(AMainFrame::DesignCanUndo());
    EXPECT_FALSE(AMainFrame::DesignCanRedo());
    EXPECT_TRUE(AMainFrame::DesignHasNets());

    // Undone: the net is gone and the step can be redone.
    static_cast<UndoMgr*>(nets.GetUndoRecorder())->Undo(model::DrawPort::Current());
    EXPECT_FALSE(AMainFrame::DesignCanUndo());
    EXPECT_TRUE(AMainFrame::DesignCanRedo());
    EXPECT_FALSE(AMainFrame::DesignHasNets());

    // A walk of the nets in progress keeps its place while the frame asks.
    static_cast<UndoMgr*>(nets.GetUndoRecorder())->Redo(model::DrawPort::Current());
    for (const char* name : {"VCC", "CLK"}) {
        auto* more = new Net(nets.GetFreeId());
        more->SetName(name);
        ASSERT_TRUE(nets.Add(more));
    }
    ASSERT_EQ(nets.GetFirst(), net);
    ASSERT_EQ(nets.GetNext(), nets.FindByName("VCC"));
    EXPECT_TRUE(AMainFrame::DesignHasNets());
    EXPECT_EQ(nets.GetNext(), nets.FindByName("CLK"));

    modeltest::BoxObj u1(GenRect(0, 0, 10, 10), VaskoObj::kCompInstance);
    EXPECT_FALSE(AMainFrame::DesignHasNamedObjects());
    ASSERT_TRUE(nets.AddObject(&u1, 1, 1));
    EXPECT_TRUE(AMainFrame::DesignHasNamedObjects());

    eco.EnableChangeEvents(true);
    eco.SetRecording(true, false);
    ASSERT_TRUE(eco.RecordNetAdd("N1", false));
    EXPECT_TRUE(AMainFrame::DesignHasEcoEvents());
    design->UseEcoMgr(nullptr);
}

TEST_F(DesignQueriesTest, TheSelectionIsTheDesignsSelectTools)
{
    Selection selection;
    model::Editing().selectTool = &selection;
    SelectorTool select;
    modeltest::BoxObj instance(GenRect(0, 0, 10, 10), VaskoObj::kCompInstance);
    modeltest::BoxObj table(GenRect(0, 0, 10, 10), VaskoObj::kDrawTable);
    selection.selected = {&instance, &table};

    // No select tool: nothing is selected, so nothing but tables and diagrams.
    EXPECT_FALSE(AMainFrame::HasSelection());
    EXPECT_TRUE(AMainFrame::SelectionIsOnlyTablesAndDiagrams());

    design->UseSelectTool(&select);
    EXPECT_FALSE(AMainFrame::IsSelectToolCurrent());
    EXPECT_FALSE(AMainFrame::SelectionIsOnlyTablesAndDiagrams());
    design->SetCurrentTool(&select, 199);
    EXPECT_TRUE(AMainFrame::IsSelectToolCurrent());
    EXPECT_TRUE(AMainFrame::HasSelection());
    EXPECT_TRUE(AMainFrame::CanStartEdit());
    EXPECT_FALSE(AMainFrame::SelectionIsOnlyKinds19And35());
    // The design's own select tool is asked for.
    EXPECT_EQ(selection.asked.back(), nullptr);

    selection.selected = {&instance};
    EXPECT_TRUE(AMainFrame::SelectionIsOnlyKinds19And35());
    select.active = true;
    EXPECT_TRUE(AMainFrame::IsToolBusy());
    EXPECT_FALSE(AMainFrame::IsSelectToolIdle());
    EXPECT_FALSE(AMainFrame::SelectionIsOnlyKinds19And35());
    select.active = false;

    // A select tool without the selection service is reported.
    model::Editing().selectTool = nullptr;
    bool answer = true;
    EXPECT_ASSERTS(1, answer = AMainFrame::HasSelection());
    EXPECT_FALSE(answer);
    design->SetCurrentTool(&tool, 200);
}

TEST_F(DesignQueriesTest, LayersAndViewsOfTheDesign)
{
    EXPECT_FALSE(AMainFrame::DesignHasTablesOrDiagrams());
    Layer* top = layers.AddLayer(1);
    layers.AddLayer(2);
    EXPECT_FALSE(AMainFrame::DesignHasTablesOrDiagrams());
    ASSERT_TRUE(top->locator->Insert(new modeltest::BoxObj(GenRect(10, 10, 20, 20), VaskoObj::kDiagram)));
    EXPECT_TRUE(AMainFrame::DesignHasTablesOrDiagrams());

    // The fixture's view is active; a second view of the design comes first in its list.
    ASSERT_TRUE(ContextMgr::SetActiveView(&view));
    AView other;
    design->AddView(&other);
    design->AddView(&view);
    ASSERT_TRUE(layers.SetCurrentLayer(2, 0));
    EXPECT_TRUE(AMainFrame::IsLayerShownElsewhere(2));
    EXPECT_FALSE(AMainFrame::IsLayerShownElsewhere(1));
    design->RemoveView(&other);
    EXPECT_FALSE(AMainFrame::IsLayerShownElsewhere(2));

    // Without a workspace (no layer manager) the query is reported.
    design->UseLayerMgr(nullptr);
    bool answer = true;
    EXPECT_ASSERTS(1, answer = AMainFrame::IsLayerShownElsewhere(2));
    EXPECT_FALSE(answer);
    design->UseLayerMgr(&layers);
}

}  // namespace
