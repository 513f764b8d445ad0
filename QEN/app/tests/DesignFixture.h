/*
 * Gives a test an empty, initialised and active design together with the main frame, fonts and
 * attribute registry it needs. The constructor prepares the surroundings before it initialises the
 * design, and the helpers then create objects, register them with the design's managers and return
 * plain pointers to them. The order of the data members matters: they are destroyed from last to
 * first, so the design goes before the rooms, fonts and frame it may still refer to.
 */
#pragma once

#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/QenRoom.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace qenapptest {

// An empty QEN design, set up as a load leaves it and active, with helpers that add
// nets, net classes, rooms and component instances to it.
class DesignFixture : public ::testing::Test {
protected:
    static constexpr int kTopLayer = 1;
    static constexpr int kBoardLayer = 3;

    DesignFixture()
    {
        testsupport::EnsureQtApplication();
        fonts.UseFontFolder();
        AttrReg::Initialize();
        testsupport::SetActiveDesign(&design);
        // EXPECT is used because a gtest ASSERT returns from the function on failure, which a
        // constructor does not allow. A test body therefore still runs after a failed
        // initialisation.
        EXPECT_TRUE(design.InitDesign(qencmd::kSelectTool));
    }
    ~DesignFixture() override { AttrReg::Shutdown(); }

    // The result is null when the object found is not a QenLayer, so callers should check it
    // before use.
    QenLayer* Layer(int id) { return dynamic_cast<QenLayer*>(design.GetLayerMgr()->GetLayerById(id)); }

    Net* AddNet(const char* name)
    {
        NetMgr* nets = design.GetNetMgr();
        auto* net = new QenNet(nets->GetFreeId());
        // The helpers return a value, and ASSERT works only in void functions. After a failed
        // check the pointer is still returned, so the first reported failure is the one to look
        // at.
        EXPECT_TRUE(net->SetName(name));
        EXPECT_TRUE(nets->Add(net));
        return net;
    }

    NetClass* AddClass(const char* name)
    {
        NetClassMgr* classes = design.GetNetClassMgr();
        auto* netClass = new NetClass(classes->GetFreeId());
        EXPECT_TRUE(netClass->SetName(name));
        EXPECT_TRUE(classes->Add(netClass));
        return netClass;
    }

    Room* AddRoom(const char* name)
    {
        // The fixture keeps the room alive. Growing the vector moves the unique_ptr and not the
        // room, so pointers returned earlier stay valid.
        rooms.push_back(
            std::make_unique<QenRoom>(0, 0, 1000, 1000, name, kTopLayer, Room::kOutline, Room::kSideBoth, 0));
        EXPECT_TRUE(design.GetRoomMgr()->AddRoom(rooms.back().get()));
        return rooms.back().get();
    }

    // An instance on the top layer whose pads lie in the given nets (0: none); the design
    // owns it.
    CompInstance* AddInstance(const char* refDes, const std::vector<int>& padNets = {})
    {
        auto instance = std::make_unique<CompInstance>(design);
        instance->refDes = refDes;
        instance->layerId = kTopLayer;
        instance->box = GenRect(0, 0, 0, 1000, 1000);
        if (!padNets.empty()) {
            const int style = PadStyle();
            auto graphics = std::make_unique<QenPatternGraphics>();
            graphics->name = "MAIN";
            int number = 0;
            for (int netId : padNets) {
                // The number goes up before it is used, so pads count from 1. Pad 1 lies at (100,
                // 100) with a box from 50 to 150 both ways, and pad 2 at (200, 100) with a box
                // from 150 to 250 in x.
                const GenPoint at(100 * ++number, 100);
                auto* pad = new QenPad(&design, at, 0, style, number);
                pad->box = GenRect(0, at.x - 50, at.y - 50, at.x + 50, at.y + 50);
                pad->netId = netId;
                graphics->AddPad(pad);
            }
            EXPECT_TRUE(instance->AddGraphics(std::move(graphics)));
            // Must equal the name given to the graphics above. An instance without pads gets no
            // graphics and leaves this name alone.
            instance->currentGraphicsName = "MAIN";
        }
        EXPECT_TRUE(design.GetNetMgr()->AddObject(instance.get(), 1, 1));
        return instance.release();
    }

    // A pad style without shapes: its pads have nothing to draw.
    int PadStyle()
    {
        // The style is made on first use and then shared by later pads; -1 means that it does not
        // exist yet.
        if (padStyleId < 0) {
            auto* style = new QenPadStyle(design.GetPadStyleSet().GetFreeId());
            style->SetValues("PLAIN", "", 0, 100, 100, 0, -1, -1, -1, false);
            EXPECT_TRUE(design.GetPadStyleSet().Add(style));
            padStyleId = style->id;
        }
        return padStyleId;
    }

    void ClearModified()
    {
        // The design carries two separate marks of change, and a test that wants a clean start
        // needs both reset.
        design.SetModifiedFlag(false);
        design.SetChanged(false);
    }

    // The design asks for the frame until it is gone.
    struct FrameSetting {
        explicit FrameSetting(QenMainFrame& frame) { AMainFrame::Set(&frame); }
        ~FrameSetting() { AMainFrame::Set(nullptr); }
    };
    QenMainFrame frame;
    // Declared after the frame and before the design, so the frame is set before the design is
    // built and is cleared only after the design has been destroyed.
    FrameSetting frameSetting{frame};
    testsupport::StrokeFontFolder fonts;
    // The room manager only lists its rooms.
    std::vector<std::unique_ptr<QenRoom>> rooms;
    QenDesign design;
    int padStyleId = -1;
};

}  // namespace qenapptest
