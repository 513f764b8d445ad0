// A selection that holds shown connection lines, moved, turned, flipped and deleted in the
// placement view and taken back and done again: each line follows the pads it joins and
// is never changed on its own, the rest of the selection goes on as without it, and no
// check of the program fails.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/ComponentPlacement.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "platform/MessageBox.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kSmallBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";

constexpr int kGnd = 1;

using qenapptest::Placement;
using qenapptest::PlacementOf;

// How the user picks what the tools act on.
enum class Pick { kComponentAndItsLine, kLineAlone, kComponentsAndLineByBand, kRoomWithMembersAndLines, kAll };

// What the user does to the selection.
enum class Act { kDrag, kTurn, kFlip, kDelete };

struct Case {
    const char* name;
    Pick pick;
    // The components the acts change; the others stay as they were.
    std::vector<std::string> changed;
    // Acts refused because the result would leave the workspace: each changes nothing and
    // says so with message 5142.
    std::vector<Act> refused = {};
};

// U1 and C1 lie in the room ANALOG and share GND with the fixed U2.
const Case kCases[] = {
    {"a component and its connection line", Pick::kComponentAndItsLine, {"U1"}},
    {"a connection line alone", Pick::kLineAlone, {}},
    {"two components boxed with the line between them", Pick::kComponentsAndLineByBand, {"U1", "C1"}},
    {"a room with its members and lines", Pick::kRoomWithMembersAndLines, {"U1", "C1"}},
    // Select-all takes what lies along the workspace's edge: a drag or a turn would take it
    // outside, a flip keeps it in.
    {"everything (Ctrl+A)", Pick::kAll, {"U1", "C1", "R1"}, {Act::kDrag, Act::kTurn}},
};

std::pair<int, int> Key(const GenPoint& point)
{
    return {point.x, point.y};
}

const char* NameOf(Act act)
{
    switch (act) {
    case Act::kDrag: return "drag";
    case Act::kTurn: return "R";
    case Act::kFlip: return "F";
    case Act::kDelete: return "Delete";
    }
    return "";
}

class QenConnectionLineSelectionTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override { return kSmallBoard; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        FocusView();
        tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
        ASSERT_NE(tool, nullptr);
        nets = dynamic_cast<QenNetMgr*>(design->GetNetMgr());
        ASSERT_NE(nets, nullptr);
        // Design manager, Nets, GND, Show Connections.
        qen::NameList names{CString("GND")};
        app.GetMainFrame()->SendMessage(qen::QM_SHOW_CONNECTIONS, 0, reinterpret_cast<win::LPARAM>(&names));
        Settle();
        ASSERT_EQ(GndLines().size(), 2u) << "a line from each of GND's three pads";
    }

    void Settle()
    {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }
    std::vector<QenFromTo*> GndLines() { return nets->GetQenNet(kGnd)->CollectFromTos(); }

    // The shown line of GND that ends on the pad of the component.
    QenFromTo* LineOf(const char* refDes)
    {
        CompInstance* instance = Instance(refDes);
        if (!instance)
            return nullptr;
        for (QenFromTo* line : GndLines())
            for (QenPad* pad : instance->GetPads())
                if (GenPoint(pad->location) == line->GetOneEndPoint() ||
                    GenPoint(pad->location) == line->GetOtherEndPoint())
                    return line;
        return nullptr;
    }

    std::map<std::string, Placement> Placements()
    {
        std::map<std::string, Placement> placements;
        for (const char* refDes : {"U1", "U2", "R1", "C1"})
            if (CompInstance* instance = Instance(refDes))
                placements[refDes] = PlacementOf(*instance);
        return placements;
    }

    // Every connection line the design holds is its net's, every line of a net is in the
    // design, and each joins two pads of its net where they are now; a net of n pads has
    // n - 1 lines.
    void ExpectLinesJoinTheirPads(const std::string& when)
    {
        SCOPED_TRACE(when);
        std::set<DrawObj*> inDesign;
        Layer* layer = design->GetLayerMgr()->GetLayerById(0);
        ASSERT_TRUE(layer && layer->locator);
        model::WalkObjectsIn(*layer->locator, design->GetLayerMgr()->GetWorkspaceExtent(), [&](DrawObj& obj) {
            if (obj.kind == VaskoObj::kQenFromTo)
                inDesign.insert(&obj);
            return true;
        });
        std::set<DrawObj*> ofNets;
        for (int id = 1; id <= 4; ++id) {
            QenNet* net = nets->GetQenNet(id);
            ASSERT_NE(net, nullptr);
            std::set<std::pair<int, int>> pads;
            for (DrawObj* member = net->GetFirstMember(); member; member = member->nextInNet)
                if (member->kind == VaskoObj::kQenPad)
                    pads.insert(Key(GenPoint(static_cast<QenPad*>(member)->location)));
            const std::vector<QenFromTo*> lines = net->CollectFromTos();
            EXPECT_EQ(lines.size() + 1, std::max<std::size_t>(net->GetNodeCount(), 1)) << "net " << id;
            for (QenFromTo* line : lines) {
                ofNets.insert(line);
                EXPECT_TRUE(pads.count(Key(line->GetOneEndPoint())) && pads.count(Key(line->GetOtherEndPoint())))
                    << "a line of net " << id << " ends away from its pads";
            }
        }
        EXPECT_EQ(inDesign, ofNets) << "the design holds exactly the nets' lines";
    }

    void Pick(::Pick pick)
    {
        EXPECT_TRUE(tool->AbortAction());
        tool->ClearSelection();
        switch (pick) {
        case Pick::kComponentAndItsLine:
            tool->SetObjectSelected(Instance("U1"), false, static_cast<DrawObj*>(nullptr));
            tool->SetObjectSelected(LineOf("U1"), false, static_cast<DrawObj*>(nullptr));
            break;
        case Pick::kLineAlone:
            tool->SetObjectSelected(LineOf("C1"), false, static_cast<DrawObj*>(nullptr));
            break;
        case Pick::kComponentsAndLineByBand: {
            GenRect box = Instance("U1")->box;
            box.Union(Instance("C1")->box);
            Band(box);
            break;
        }
        case Pick::kRoomWithMembersAndLines:
            // ANALOG, with a margin.
            Band(GenRect(200000, 200000, 2600000, 3600000));
            break;
        case Pick::kAll:
            EXPECT_TRUE(app.GetMainFrame()->OnCommand(qencmd::kSelectAll));
            break;
        }
        tool->UpdateSelectionState();
        Settle();
    }
    // A band from one corner of the world box to the other, a little outside it.
    void Band(GenRect box)
    {
        box.Normalize();
        const GenPoint a = Device(GenPoint(box.x1 - 50800, box.y1 - 50800));
        const GenPoint b = Device(GenPoint(box.x2 + 50800, box.y2 + 50800));
        Drag(a, b);
    }
    void Drag(GenPoint from, GenPoint to)
    {
        view->OnMouseMove(from.x, from.y);
        view->OnLButtonDown(from.x, from.y);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i)
            view->OnMouseMove(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
        view->OnLButtonUp(to.x, to.y);
    }
    // A point inside the selection's outline, where a press takes hold of the selection.
    GenPoint GrabPoint()
    {
        GenRect box;
        EXPECT_TRUE(tool->GetSelectionExtent(&box));
        return Device(GenPoint((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2));
    }
    void Do(Act act)
    {
        switch (act) {
        case Act::kDrag: {
            const GenPoint grab = GrabPoint();
            Drag(grab, GenPoint(grab.x + 40, grab.y + 24));
            break;
        }
        case Act::kTurn: Press(Qt::Key_R); break;
        case Act::kFlip: Press(Qt::Key_F); break;
        case Act::kDelete: Press(Qt::Key_Delete); break;
        }
        Settle();
    }

    QenSelectTool* tool = nullptr;
    QenNetMgr* nets = nullptr;
};

TEST_F(QenConnectionLineSelectionTest, TheLinesFollowTheirPadsAndTheRestIsMovedTurnedFlippedAndDeleted)
{
    QenMainFrame* frame = app.GetMainFrame();
    const std::map<std::string, Placement> loaded = Placements();
    ASSERT_EQ(loaded.size(), 4u);
    for (const Case& c : kCases) {
        for (const Act act : {Act::kDrag, Act::kTurn, Act::kFlip, Act::kDelete}) {
            const std::string what = std::string(c.name) + ", " + NameOf(act);
            SCOPED_TRACE(what);
            ASSERT_NO_FATAL_FAILURE(Pick(c.pick));
            ASSERT_FALSE(tool->selection.IsEmpty());
            const std::vector<DrawObj*> picked = tool->selection.GetMembers();
            const bool lineSelected = std::any_of(picked.begin(), picked.end(),
                                                  [](const DrawObj* obj) { return obj->kind == VaskoObj::kQenFromTo; });
            EXPECT_TRUE(lineSelected) << "the pick holds a connection line";

            const bool refused = std::find(c.refused.begin(), c.refused.end(), act) != c.refused.end();
            {
                testsupport::ScriptedMessageBox boxes;
                const bool said = refused;
                if (said)
                    boxes.Answer(platform::MessageBoxChoice::Ok);
                Do(act);
                ASSERT_EQ(boxes.Boxes().size(), said ? 1u : 0u);
                if (said) {
                    EXPECT_EQ(boxes.Boxes().front().request.caption, "Error 5142");
                }
            }
            EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
            ExpectLinesJoinTheirPads(what);
            const std::map<std::string, Placement> done = Placements();
            // QEN's select tool deletes nothing: components leave the design through the host.
            if (refused) {
                EXPECT_EQ(done, loaded);
                // The selection keeps what the act would have carried; the lines, left out
                // of every move, are not picked again.
                std::set<DrawObj*> carried;
                for (DrawObj* obj : picked)
                    if (obj->kind != VaskoObj::kQenFromTo)
                        carried.insert(obj);
                const std::vector<DrawObj*> kept = tool->selection.GetMembers();
                EXPECT_EQ(std::set<DrawObj*>(kept.begin(), kept.end()), carried) << "a refused act keeps the selection";
                continue;
            }
            if (act == Act::kDelete) {
                EXPECT_EQ(done, loaded);
                continue;
            }
            for (DrawObj* obj : tool->selection.GetMembers())
                EXPECT_NE(obj->kind, VaskoObj::kQenFromTo) << "the lines are left out of what was acted on";
            for (const auto& [refDes, placement] : loaded) {
                const bool changes = std::find(c.changed.begin(), c.changed.end(), refDes) != c.changed.end();
                ASSERT_TRUE(done.count(refDes)) << refDes;
                if (changes) {
                    EXPECT_FALSE(done.at(refDes) == placement) << refDes << " is changed";
                } else {
                    EXPECT_EQ(done.at(refDes), placement) << refDes << " stays as it was";
                }
            }
            if (c.changed.empty()) {
                EXPECT_EQ(done, loaded);
                continue;
            }
            // Ctrl+Z, Ctrl+Y, Ctrl+Z: back, done again, back.
            ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
            Settle();
            EXPECT_EQ(Placements(), loaded) << "undone";
            ExpectLinesJoinTheirPads(what + ", undone");
            ASSERT_TRUE(frame->OnCommand(qencmd::kRedo));
            Settle();
            EXPECT_EQ(Placements(), done) << "done again";
            ExpectLinesJoinTheirPads(what + ", done again");
            ASSERT_TRUE(frame->OnCommand(qencmd::kUndo));
            Settle();
            EXPECT_EQ(Placements(), loaded) << "undone again";
            ExpectLinesJoinTheirPads(what + ", undone again");
        }
    }
}

}  // namespace
