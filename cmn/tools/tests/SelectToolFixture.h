#pragma once

#include "cmn/framework/AView.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A small design for the select tool's tests: layers with spatial indexes over a
// workspace of 0..100000, a grid of 100, named nets, an observer that notes the
// selection notices, and a port on which one device unit is one world unit.
namespace picktest {

// A drawable object with a box of its own whose hit test is its box, and that notes
// what happens to its handles.
class PickObj : public modeltest::BoxObj {
public:
    PickObj(const GenRect& rect, std::int32_t kindCode, std::int16_t layer = 1) : BoxObj(rect, kindCode)
    {
        layerId = layer;
    }

    bool IntersectsRect(const GenRect* rect) override
    {
        return rect && std::max(box.x1, rect->x1) <= std::min(box.x2, rect->x2) &&
               std::max(box.y1, rect->y1) <= std::min(box.y2, rect->y2);
    }
    bool ShowHandles(bool show) override
    {
        handlesShown = show;
        return true;
    }
    void DrawHandles(model::DrawPort*) override { ++handleDraws; }
    void EraseHandles(model::DrawPort*) override { ++handleErases; }
    bool GetSnapPoint(GenPoint* io) override
    {
        if (!hasSnapPoint)
            return false;
        *io = snapPoint;
        return true;
    }

    bool handlesShown = false;
    int handleDraws = 0;
    int handleErases = 0;
    bool hasSnapPoint = false;
    GenPoint snapPoint;
};

// A table or a dimension: objects of the documentation layer that the selection asks
// for their table type or attachment.
class TraitObj : public PickObj, public tools::SelectionTraits {
public:
    TraitObj(const GenRect& rect, std::int32_t kindCode, std::int32_t tableTypeIn, std::int32_t attachmentIn = -1)
        : PickObj(rect, kindCode), tableType(tableTypeIn), attachment(attachmentIn)
    {
    }
    std::int32_t GetTableType() const override { return tableType; }
    std::int32_t GetAttachmentIndex() const override { return attachment; }

    std::int32_t tableType;
    std::int32_t attachment;
};

class TestLayer : public Layer {
public:
    TestLayer(int id, int type) : Layer(id, type) {}
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
};

class TestLayerMgr : public LayerMgr {
public:
    TestLayerMgr() : LayerMgr(GenRect(0, 0, 100000, 100000)) { initialised = true; }
    ~TestLayerMgr() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    Layer* AddLayer(int id, int type = 1)
    {
        auto* layer = new TestLayer(id, type);
        layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
        if (currentLayerId == 0)
            currentLayerId = id;
        return layer;
    }
    void SetCurrent(int id) { currentLayerId = id; }
};

// Snaps to multiples of 100.
class HundredGrid : public model::GridLinks {
public:
    GenPoint* SnapAlong(GenPoint* p, int, int, int) override
    {
        SnapToGrid(p, -1);
        return p;
    }
    bool IsOnGrid(const GenPoint* p) override { return p->x % 100 == 0 && p->y % 100 == 0; }
    void SnapToGrid(GenPoint* p, int) override
    {
        p->x = Round(p->x);
        p->y = Round(p->y);
    }
    void StepPoint(GenPoint*, int, int, int) override {}
    int GridPeriod(int) override { return 100; }
    GenPoint GetOrigin() override { return {}; }
    bool IsOriginOff() override { return false; }

private:
    static int Round(int v) { return (v + 50) / 100 * 100; }
};

class NamedNets : public modeltest::FakeNetMgr {
public:
    int GetNetName(std::int32_t id, char* buffer, int length) override
    {
        const auto found = names.find(id);
        const std::string name = found == names.end() ? std::string() : found->second;
        std::snprintf(buffer, static_cast<std::size_t>(length), "%s", name.c_str());
        return static_cast<int>(name.size());
    }
    std::map<std::int32_t, std::string> names;
};

// Notes the selection notices it hears.
class SelectionListener : public Observer {
public:
    void OnObjectSelectionChanged(DrawObj* obj) override { objects.push_back(obj); }
    void OnAllObjectSelectionChanged(bool selected) override { all.push_back(selected); }

    std::vector<DrawObj*> objects;
    std::vector<bool> all;
};

// A port without a device on which one device unit is one world unit.
class UnitPort : public model::DrawPort {
public:
    void Message(int) override {}
};

// The design, its managers and the select tool, active for the test's life.
class SelectToolTest : public testing::Test {
protected:
    SelectToolTest()
    {
        design.layers = &layers;
        design.grid = &grid;
        design.netLinks = &nets;
        design.observerMgr = &observers;
        design.selectTool = &tool;
        observers.AddObserver(&listener);
        testsupport::SetActiveDesign(&design);
        testsupport::SetActivePort(&port);
        testsupport::SetActiveView(&view);
        tool.ShowIdlePrompt();
        // Every test starts with a fresh pick cycle, whatever the test before left.
        tool.ResetPickCycle();
    }
    ~SelectToolTest() override
    {
        tool.selection.GetItems().Truncate(nullptr);
        tool.dragRect.reset();
        testsupport::SetActiveView(nullptr);
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveDesign(nullptr);
    }

    // An object on the layer, entered in its index (which owns it).
    PickObj* Add(const GenRect& box, int layerId = 1, std::int32_t kind = VaskoObj::kLine)
    {
        auto* obj = new PickObj(box, kind, static_cast<std::int16_t>(layerId));
        EXPECT_TRUE(layers.GetLayerById(layerId)->locator->Insert(obj));
        return obj;
    }

    // A press at the point (as the tool's button handler records it) and the pick on its
    // release.
    void ClickAt(const GenPoint& point, bool toggle = false, bool pickPart = false)
    {
        tool.prevPickPoint = tool.pickPoint;
        tool.pickPoint = point;
        tool.SelectAt(&point, toggle, pickPart, false);
    }

    std::vector<DrawObj*> Selected() { return tool.selection.GetMembers(); }

    testsupport::FakeDesign design;
    TestLayerMgr layers;
    HundredGrid grid;
    NamedNets nets;
    ObserverMgr observers;
    SelectionListener listener;
    UnitPort port;
    AView view;
    SelectTool tool;
};

}  // namespace picktest
