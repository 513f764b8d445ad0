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
#include "cmn/tools/TextDialog.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "cmn/tools/tests/ToolViewSetup.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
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

class Design : public testsupport::FakeDesign {
public:
    Design() = default;
};

class SelToolTest : public testing::Test, public ViewMouse {
protected:
    // The view shows the whole workspace.
    static constexpr int kWorkspace = 1000;

    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetEnvironment(&environment);
        SelectEverything(environment);
        DisplayMgr::SetInstance(&display);

        layers.AddLayer(1);
        layers.AddLayer(2);
        HandParts(design, layers, nets, grid, observers, eco);
        observers.AddObserver(&listener);
        testsupport::SetActiveDesign(&design);

        ASSERT_TRUE(ShowSquareWorkspace(view, viewDesign, &tool, &grid, kWorkspace));
        // 10 units a pixel.
        DriveMouse(view, keys, 10);
        tool.ShowIdlePrompt();
        Block::Deletions() = 0;
    }

    void TearDown() override
    {
        tool.AbortAction();
        tool.Deselect(false, true, nullptr);
        CheckInvariants();
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveView(nullptr);
        testsupport::SetActiveDesign(nullptr);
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
