#pragma once

// A small design for the select tool's scenarios, driven through a view offscreen: two
// layers with their locators over a 10000 x 10000 workspace, a net manager that enters
// objects into the locators and records them for undo, a 100-unit grid, the observer
// manager with a listener, and a 100 x 100 pixel view showing 1000 x 1000 world units
// (10 units a pixel).

#include "cmn/core/Environment.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/UndoMgr.h"
#include "platform/KeyState.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace seltest {

// A rectangle that moves with the drag; its own rectangle test is its box.
class Block : public DrawObj {
public:
    Block(std::string name, const GenRect& rect, int layer = 1) : label(std::move(name))
    {
        box = rect;
        layerId = static_cast<std::int16_t>(layer);
    }
    Block(const Block& other) : DrawObj(other), label(other.label), netless(other.netless) {}
    ~Block() override { ++Deletions(); }

    static int& Deletions()
    {
        static int count = 0;
        return count;
    }

    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
    void ComputeBoundingBox() override {}
    bool IntersectsRect(const GenRect* r) override
    {
        return r && box.x1 <= r->x2 && box.x2 >= r->x1 && box.y1 <= r->y2 && box.y2 >= r->y1;
    }
    bool HitTest(const GenPoint* p) override { return p && box.Contains(*p); }
    DrawObj* Clone() override { return new Block(*this); }
    DrawObj* CloneWithoutNet() override
    {
        auto* copy = new Block(*this);
        copy->netId = 0;
        copy->netless = true;
        return copy;
    }
    void Draw(int, std::uint32_t) override {}
    void Erase() override {}
    bool BeginPlace(const GenPoint*) override { return true; }
    bool TrackPlace(const GenPoint*) override { return true; }
    bool EndPlace(const GenPoint*) override { return true; }
    bool BeginMove(const GenPoint*, int, int) override
    {
        SetDragging(true);
        return true;
    }
    bool TrackMove(int, const GenPoint* offset, const GenRect*) override { return Shift(offset); }
    bool EndMove(int, const GenPoint* offset, const GenRect*) override
    {
        SetDragging(false);
        return Shift(offset);
    }
    bool CommitMove(int, const GenPoint* offset, const GenRect*) override
    {
        SetDragging(false);
        return Shift(offset);
    }
    bool MoveBy(const GenPoint* offset, const GenRect*) override { return Shift(offset); }
    bool Rotate(int, const GenPoint*, const GenRect*) override { return true; }
    bool Rotate90(const GenPoint*, const GenRect*) override { return true; }
    bool GetSnapPoint(GenPoint*) override { return false; }
    bool HitHandle(const GenPoint* pt) override { return handle && pt && *pt == *handle; }

    std::string label;
    bool netless = false;
    // The one point where the block shows a handle; none when null.
    const GenPoint* handle = nullptr;

private:
    bool Shift(const GenPoint* offset)
    {
        if (offset)
            box = GenRect(box.x1 + offset->x, box.y1 + offset->y, box.x2 + offset->x, box.y2 + offset->y);
        return true;
    }
};

class Layers : public LayerMgr {
public:
    explicit Layers(const GenRect& extent) : LayerMgr(extent) { initialised = true; }
    ~Layers() override
    {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            delete *it;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    Layer* AddLayer(int id)
    {
        auto* layer = new PlainLayer(id);
        layer->CreateLocator(&workspaceExtent);
        layers.push_back(layer);
        return layer;
    }

private:
    class PlainLayer : public Layer {
    public:
        explicit PlainLayer(int id) : Layer(id, 1) {}
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
};

// Enters objects into their layer's locator, recording them while an undo step is open;
// refuses to add an object whose label is in `refused`.
class Nets : public NetMgr {
public:
    explicit Nets(Layers& layers) : NetMgr(std::make_unique<UndoMgr>()), layers(layers) { Init(kNetBuckets, false); }

    bool AddObject(DrawObj* obj, int, int) override
    {
        const auto* block = static_cast<const Block*>(obj);
        if (std::find(refused.begin(), refused.end(), block->label) != refused.end())
            return false;
        if (!ReinsertObject(obj))
            return false;
        if (IsRecordingUndo())
            RecordUndoObject(0, obj);
        return true;
    }
    bool RemoveObject(DrawObj* obj, int, int, int lastOfSelection, int record) override
    {
        lastFlags.push_back(lastOfSelection);
        if (!WithdrawObject(obj, 0, 0, 0))
            return false;
        if (record && IsRecordingUndo())
            RecordUndoObject(1, obj);
        return true;
    }
    bool ReinsertObject(DrawObj* obj) override
    {
        Layer* layer = layers.GetLayerById(obj->layerId);
        return layer && layer->locator->Insert(obj);
    }
    bool WithdrawObject(DrawObj* obj, int, int, int) override
    {
        Layer* layer = layers.GetLayerById(obj->layerId);
        return layer && layer->locator->Remove(obj);
    }

    UndoMgr& Undo() { return *static_cast<UndoMgr*>(GetUndoRecorder()); }

    Layers& layers;
    std::vector<std::string> refused;
    std::vector<int> lastFlags;
};

// A grid of 100 units from (0, 0).
class Grid : public model::GridLinks {
public:
    static int Snap(int v) { return v < 0 ? 0 : (v + 50) / 100 * 100; }
    bool IsOnGrid(const GenPoint* p) override { return p->x % 100 == 0 && p->y % 100 == 0; }
    void SnapToGrid(GenPoint* p, int) override { *p = GenPoint(Snap(p->x), Snap(p->y)); }
    void StepPoint(GenPoint*, int, int, int) override {}
    int GridPeriod(int) override { return 100; }
    GenPoint GetOrigin() override { return GenPoint(0, 0); }
    bool IsOriginOff() override { return true; }
    GenPoint* SnapAlong(GenPoint* p, int, int, int) override
    {
        SnapToGrid(p, -1);
        return p;
    }
};

class SelectionListener : public Observer {
public:
    void OnObjectSelectionChanged(DrawObj* obj) override { changed.push_back(obj); }
    void OnAllObjectSelectionChanged(bool selected) override { all.push_back(selected); }

    std::vector<DrawObj*> changed;
    std::vector<bool> all;
};

class Design : public testsupport::FakeDesign {
public:
    Design() = default;
};

class SelToolTest : public testing::Test {
protected:
    // The view shows the whole workspace.
    static constexpr int kWorkspace = 1000;

    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetEnvironment(&environment);
        for (int kind = 0; kind < SelectionMask::kKindCount; ++kind)
            environment.selectionMask.modes[kind] = 2;
        std::fill(std::begin(environment.selectionMask.layerSelectable),
                  std::end(environment.selectionMask.layerSelectable), std::uint8_t{1});
        DisplayMgr::SetInstance(&display);

        layers.AddLayer(1);
        layers.AddLayer(2);
        layers.SetCurrentLayer(1, 0);
        design.layers = &layers;
        design.nets = &nets;
        design.grid = &grid;
        design.workspace = &layers.GetWorkspaceExtent();
        design.observerMgr = &observers;
        design.ecoMgr = &eco;
        observers.AddObserver(&listener);
        DesignContext::SetActive(&design);

        viewDesign.tool = &tool;
        viewDesign.grid = &grid;
        viewDesign.workspace = GenRect(0, 0, kWorkspace, kWorkspace);
        view.SetDesign(&viewDesign);
        ASSERT_EQ(view.OnCreate(), 0);
        view.OnSize(0, 100, 100);
        view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);
        AView::SetActive(&view);
        model::DrawPort::SetCurrent(view.GetPort());
        tool.ShowIdlePrompt();
        Block::Deletions() = 0;
    }

    void TearDown() override
    {
        tool.AbortAction();
        tool.Deselect(false, true, nullptr);
        CheckInvariants();
        model::DrawPort::SetCurrent(nullptr);
        AView::SetActive(nullptr);
        DesignContext::SetActive(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
        while (ACursor::GetBusyDepth() > 0)
            ACursor::EndWaitCursor();
    }

    // A block entered in the design (outside any undo step); the layer's locator owns it.
    Block* Place(const char* name, const GenRect& rect, int layer = 1)
    {
        auto* block = new Block(name, rect, layer);
        EXPECT_TRUE(nets.ReinsertObject(block));
        return block;
    }

    // Device points of world points (10 units a pixel, y upwards).
    static int DevX(int worldX) { return worldX / 10; }
    static int DevY(int worldY) { return 100 - worldY / 10; }

    void Press(int x, int y)
    {
        keys.Press(platform::kVkLeftButton);
        view.OnMouseMove(DevX(x), DevY(y));
        view.OnLButtonDown(DevX(x), DevY(y));
    }
    void MoveTo(int x, int y) { view.OnMouseMove(DevX(x), DevY(y)); }
    void Release(int x, int y)
    {
        keys.Release(platform::kVkLeftButton);
        view.OnLButtonUp(DevX(x), DevY(y));
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    void Drag(int x1, int y1, int x2, int y2)
    {
        Press(x1, y1);
        MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
        MoveTo(x2, y2);
        Release(x2, y2);
    }

    std::vector<DrawObj*> Selected()
    {
        std::vector<DrawObj*> out = tool.selection.GetMembers();
        return out;
    }
    // The object of the design whose label is `name` (found in the locators); null when
    // there is none, and reported as a failure when there are several.
    Block* Find(const std::string& name)
    {
        std::vector<Block*> found;
        for (Layer* layer = layers.First(); layer; layer = layers.Next())
            layer->locator->AnyObject([&](const DrawObj& obj) {
                if (static_cast<const Block&>(obj).label == name)
                    found.push_back(const_cast<Block*>(static_cast<const Block*>(&obj)));
                return false;
            });
        EXPECT_LE(found.size(), 1u) << name;
        return found.empty() ? nullptr : found.front();
    }
    int ObjectCount()
    {
        int count = 0;
        for (Layer* layer = layers.First(); layer; layer = layers.Next())
            layer->locator->AnyObject([&](const DrawObj&) {
                ++count;
                return false;
            });
        return count;
    }

    // What must hold whenever the tool is idle.
    void CheckInvariants()
    {
        EXPECT_EQ(tool.GetState(), 0);
        EXPECT_TRUE(tool.movingList.IsEmpty());
        EXPECT_TRUE(tool.heldBackList.IsEmpty());
        for (DrawObj* obj : tool.selection.GetMembers())
            EXPECT_TRUE(obj->IsSelected());
        EXPECT_FALSE(view.IsCursorClipped());
        model::DrawPort* port = model::DrawPort::Current();
        EXPECT_TRUE(!port || !port->IsDrawing());
    }

    testsupport::FakeKeyState keys;
    testsupport::ScriptedMessageBox boxes;
    Environment environment;
    DisplayMgr display;
    Layers layers{GenRect(0, 0, kWorkspace, kWorkspace)};
    Nets nets{layers};
    Grid grid;
    SelectionListener listener;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    Design design;
    FakeViewDesign viewDesign;
    AView view;
    SelectTool tool;
};

}  // namespace seltest
