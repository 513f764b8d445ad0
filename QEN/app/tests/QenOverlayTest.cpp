/*
 * Checks the placement overlay by building a small board in memory, dragging one instance over it
 * and comparing the area left in the view with an area worked out by hand. The fixture sets up
 * frame, design, tool and view; a test then adds nets, instances, rooms and rules, turns painters
 * on, and calls Compute, which runs the recomputation and reads the view's rectangles back as a
 * region. Switches, dirty flag, interrupt poll, active design and active view live outside the
 * fixture, so its constructor and destructor have to set and reset them. The last test stands
 * apart: it needs no board and checks which rules count as displayed in which domain.
 */
#include "QEN/app/QenOverlay.h"

#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewOverlay.h"
#include "QEN/app/tests/OverlayDragTool.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetConnectivityGraph.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/QenRoom.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/tools/Tool.h"
#include "gen/GenRegion.h"
#include "platform/StringTable.h"
#include "QEN/constraints/Constraint.h"
#include "testsupport/ActiveContextWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using gen::Region;

// Rule ids.
constexpr int kEdge = 14708;
constexpr int kComponentClearance = 14709;
constexpr int kPadClearance = 14554;
constexpr int kNetDistance = 14576;
constexpr int kHeight = 14533;
constexpr int kHeightLimit = 14712;

// World units in a millimetre. An overlay cell of 1000 units is thus 0.01 mm, and a rule of "1mm"
// moves an edge by 100 cells.
constexpr int kMm = 100000;

using overlaytest::DragTool;

class OverlayDesign : public QenDesign {
public:
    // The tool put here is a member of the fixture and not a heap object, so the pointer is
    // cleared before the base class is torn down and could reach the tool through it.
    ~OverlayDesign() override { selectTool = nullptr; }
    // The test's tool takes the place of the select tool the design made.
    void UseSelectTool(Tool* tool)
    {
        // The design's own tool is a heap object that nothing refers to once the pointer is
        // overwritten, so it goes first.
        delete selectTool;
        selectTool = tool;
        // Changing the pointer does not change the current tool; this makes the design work with
        // the replacement under the select tool's command id.
        SetCurrentTool(tool, qencmd::kSelectTool);
    }
};

// A placement view that records the areas it is told to repaint.
class OverlayView : public QenView {
public:
    // Stores a copy of the rectangle and does not pass the call on, so the tests see the request
    // itself. The rectangle must not be null.
    void InvalidateView(const win::RECT* rect, bool updateNow) override
    {
        invalidated.push_back(*rect);
        updatedAtOnce = updatedAtOnce || updateNow;
    }
    // The pointers are borrowed: the view received the polygons as unique_ptrs, so nothing is
    // deleted here.
    int HeldCount() const
    {
        std::vector<VaskoPoly*> rects;
        GetPlacementAreaRects(&rects);
        return static_cast<int>(rects.size());
    }

    // In device units, in the order of the requests. A test that checks several repaints in turn
    // has to clear it in between.
    std::vector<win::RECT> invalidated;
    // Sticky: one request for an immediate update keeps it true for the rest of the test.
    bool updatedAtOnce = false;
};

// A pad for Place, with its box in world units. Without a net it gets net id 0, and without a
// layer it lies on layer 1.
struct PadSpec {
    GenRect box;
    QenNet* net = nullptr;
    int layer = 1;
};

// A board of 100 by 60 mm with its lower left corner at the origin, in a view whose window
// runs from -10 mm to 110 mm: the overlay then works at exactly 1000 units (0.01 mm) per
// device unit. The dragged instance U1 is 10 by 5 mm.
class OverlayTest : public ::testing::Test {
protected:
    // The order counts: the design becomes the active one before InitDesign, and the tool is
    // exchanged after it, because InitDesign makes the tool that is replaced. U1 is placed last,
    // when outline and view are ready.
    OverlayTest()
    {
        AttrReg::Initialize();
        testsupport::SetActiveDesign(&design);
        EXPECT_TRUE(design.InitDesign(qencmd::kSelectTool));
        design.UseSelectTool(&tool);
        SetOutline({{0, 0}, {100 * kMm, 0}, {100 * kMm, 60 * kMm}, {0, 60 * kMm}});
        view.Mapping().SetDeviceRect(GenRect(0, 0, 1200, 1200));
        // 120 mm are 12,000,000 units on 1200 device units, so the view itself shows 10,000 units
        // per device unit, ten times coarser than the overlay's cells.
        view.Mapping().SetWorldWindow(GenRect(-10 * kMm, -10 * kMm, 110 * kMm, 110 * kMm), false);
        testsupport::SetActiveView(&view);
        overlay::ResetSwitches();
        // Never asks for a stop, so a computation runs to its end unless a test installs a poll of
        // its own.
        overlay::SetInterruptPoll([] { return false; });
        // The pads are centred at (16, 10) and (24, 10) mm, 1 mm in from the left and right edges
        // of the body and 8 mm apart. The net distance tests build their expected areas on these
        // offsets.
        moving = Place("U1", Mm(15, 7.5, 25, 12.5), {{Mm(15.5, 9.5, 16.5, 10.5)}, {Mm(23.5, 9.5, 24.5, 10.5)}});
    }

    // Runs while all members are still alive. The instances are declared after the design and so
    // are freed before it; nets and net manager must therefore let go of pads and instances here,
    // or the design would be torn down holding pointers to freed objects.
    ~OverlayTest() override
    {
        overlay::SetInterruptPoll(nullptr);
        overlay::ResetSwitches();
        testsupport::SetActiveView(nullptr);
        for (SetObj* set = nets().GetFirst(); set; set = nets().GetNext()) {
            auto* net = static_cast<QenNet*>(set);
            while (DrawObj* member = net->GetFirstMember()) {
                // The qualified calls run Net's own versions, passing by whatever QenNet
                // overrides. Each call has to take the member off the net, since the loop asks for
                // the first member again until there is none.
                if (member->IsNetNode())
                    net->Net::RemoveNode(member, 0, 1);
                else
                    net->Net::RemoveConnection(member, 0);
            }
        }
        // The objects are still valid here, as the vector frees them only after this body has
        // ended.
        for (auto& instance : instances)
            nets().RemoveObject(instance.get(), 0, 0, 0, 0);
    }

    // The cast cuts towards zero. The halves used in these tests, such as 7.5 or 28.5, are exact
    // in binary and lose nothing; a fraction that is not exact could end up one unit short.
    static GenRect Mm(double x1, double y1, double x2, double y2)
    {
        return GenRect(static_cast<int>(x1 * kMm), static_cast<int>(y1 * kMm), static_cast<int>(x2 * kMm),
                       static_cast<int>(y2 * kMm));
    }

    QenNetMgr& nets() { return *static_cast<QenNetMgr*>(design.GetNetMgr()); }

    // Replaces the points in place, in world units. The corners are given in order and the first
    // is not repeated at the end, so a rectangle takes four points.
    void SetOutline(const std::vector<GenPoint>& points)
    {
        AppPoly& outline = design.GetBoardOutline();
        while (outline.GetCount() > 0)
            outline.RemoveLastPoint();
        for (const GenPoint& p : points)
            outline.AddPoint(&p);
    }

    QenNet* AddNet(const char* name)
    {
        // The id comes from the manager, so a net is added before the next id is asked for.
        auto* net = new QenNet(static_cast<short>(nets().GetFreeId()));
        net->SetName(name);
        EXPECT_TRUE(nets().Add(net));
        return net;
    }

    // An instance with the body and pads given, entered in the design on its layer.
    CompInstance* Place(const char* refDes, const GenRect& body, const std::vector<PadSpec>& pads, int layer = 1,
                        bool singleSided = false)
    {
        // Held by pointer so that the address stays the same when the vector grows: the pads'
        // owner, the design's lists and the tests' own pointers all refer to it.
        instances.push_back(std::make_unique<CompInstance>(design));
        CompInstance* instance = instances.back().get();
        instance->refDes = refDes;
        instance->layerId = static_cast<std::int16_t>(layer);
        instance->rotation = 0;
        instance->location = AppPoint((body.x1 + body.x2) / 2, (body.y1 + body.y2) / 2);
        auto graphics = std::make_unique<QenPatternGraphics>();
        graphics->name = "STD";
        // Starts from the first pad and not from an empty rectangle, which would pull the origin
        // into the union. The body is not part of it unless there are no pads.
        GenRect extent = pads.empty() ? body : pads.front().box;
        int number = 0;
        for (const PadSpec& spec : pads) {
            auto* pad = new QenPad(&design, GenPoint(0, 0), 0, 0, ++number);
            pad->owner = instance;
            // These pads carry their net from the start, before the instance enters the design. U1
            // is placed without nets, so tests join its pads later with AddNode.
            pad->netId = spec.net ? spec.net->id : 0;
            pad->layerId = static_cast<std::int16_t>(spec.layer);
            graphics->AddPad(pad);
            extent.Union(spec.box);
        }
        instance->AddGraphics(std::move(graphics));
        instance->currentGraphicsName = "STD";
        // Boxes and locations are filled in by index, which relies on GetPads answering the pads
        // of the graphics named above in the order they were added.
        const std::vector<QenPad*> made = instance->GetPads();
        for (std::size_t i = 0; i < pads.size(); ++i) {
            made[i]->box = pads[i].box;
            made[i]->location = GenPoint((pads[i].box.x1 + pads[i].box.x2) / 2, (pads[i].box.y1 + pads[i].box.y2) / 2);
        }
        instance->box = body;
        instance->padsRect = extent;
        instance->singleSided = singleSided ? 1 : 0;
        // Entered once box, pads and layer are final. A test that changes the box or the layer
        // later puts it back before the destructor takes the instance out.
        EXPECT_TRUE(nets().AddObject(instance, 1, 1)) << refDes;
        // A body must lie on the board at this point, so a test that wants an instance off the
        // board clears the flag afterwards.
        EXPECT_EQ(UpdateCompOnBoardFlag(instance), 1) << refDes;
        return instance;
    }

    // The value is text with its unit, as in "2mm". The attribute is a new heap object meant to be
    // handed straight to an attribute manager.
    static Attr* Rule(int id, const char* value)
    {
        auto* attr = new Attr;
        attr->SetNameById(id);
        attr->SetValue(value);
        return attr;
    }
    void DesignRule(int id, const char* value) { design.GetAttrMgr()->Add(Rule(id, value)); }
    void LayerRule(int layer, int id, const char* value)
    {
        static_cast<QenLayer*>(design.GetLayerMgr()->GetLayerById(layer))->GetAttrs().Add(Rule(id, value));
    }

    // The rectangles the view holds.
    std::vector<GenRect> Shown() const { return overlaytest::Shown(view); }
    // The union of the rectangles the view holds, in units of 1000 (0.01 mm).
    Region AreaShown() const
    {
        std::vector<Region::Rect> cells;
        for (const GenRect& r : Shown()) {
            // The division below would drop a remainder and could make a slightly shifted area
            // look equal, so off-grid coordinates fail here first.
            EXPECT_TRUE(r.x1 % 1000 == 0 && r.y1 % 1000 == 0 && r.x2 % 1000 == 0 && r.y2 % 1000 == 0);
            cells.push_back({r.x1 / 1000, r.y1 / 1000, r.x2 / 1000, r.y2 / 1000});
        }
        // Uniting the cells lets the tests compare areas, however the overlay cut them into
        // rectangles.
        return Region::UnionOf(cells);
    }
    static Region Cells(const GenRect& r) { return Region({r.x1 / 1000, r.y1 / 1000, r.x2 / 1000, r.y2 / 1000}); }

    // The area the view gets while U1 is dragged, computed as its redraw computes it.
    Region Compute()
    {
        // Stays set after the call, so a test can call RecomputePlacementOverlay directly
        // afterwards and still have U1 dragged.
        tool.dragged = moving;
        RecomputePlacementOverlay(view, design);
        EXPECT_FALSE(IsPlacementOverlayDirty()) << "the computation ran to its end";
        return AreaShown();
    }

    // 0..10000 by 0..6000 in cells. It does not follow SetOutline; a test with another outline
    // subtracts the difference itself.
    const Region board = Cells(Mm(0, 0, 100, 60));

    // The program around the design, there before it and gone after it.
    struct Program {
        // Members are built in the order of declaration and destroyed in reverse, so this struct
        // must stay above the design and the view.
        Program()
        {
            AMainFrame::Set(&frame);
            fonts.UseFontFolder();
            config.SetDefaults();
            // Entry 3 is the limit on the number of partners that the net distance test lowers
            // from 20 to 1.
            config.integers = {0, 3, 1, 20, 3};
            SetConfigMgr(&config);
        }
        ~Program()
        {
            SetConfigMgr(nullptr);
            AMainFrame::Set(nullptr);
        }
        testsupport::StrokeFontFolder fonts;
        QenMainFrame frame;
        ConfigMgr config;
    } program;
    ConfigMgr& config = program.config;
    // Declared before the design so that it outlives it: the design holds a plain pointer to this
    // tool.
    DragTool tool;
    OverlayDesign design;
    OverlayView view;
    std::vector<std::unique_ptr<CompInstance>> instances;
    CompInstance* moving = nullptr;
};

TEST_F(OverlayTest, WithoutRulesTheWholeBoardIsFreeAndAnEdgeClearanceLeavesABand)
{
    // The clearance painter without rules leaves the whole board.
    SetPlacementOverlaySwitches(true, false, false);
    // U1 itself stands at 15..25 by 7.5..12.5 mm, so an equal area also shows that the dragged
    // instance is no obstacle to itself.
    EXPECT_EQ(Compute(), board);

    DesignRule(kEdge, "1mm");
    EXPECT_EQ(Compute(), Cells(Mm(1, 1, 99, 59)));
    // A single-sided instance takes its own layer's value; the others the larger of both.
    LayerRule(2, kEdge, "3mm");
    // U1 is not single-sided here: layer 2 gives 3 mm, layer 1 has no value and falls back on the
    // design's 1 mm, and the larger one counts.
    EXPECT_EQ(Compute(), Cells(Mm(3, 3, 97, 57)));
    moving->singleSided = 1;
    EXPECT_EQ(Compute(), Cells(Mm(1, 1, 99, 59)));
}

TEST_F(OverlayTest, TheClearancePainterKeepsOutOtherBodiesAndTheirPads)
{
    // U2's pads stick out of its body to the left and right.
    Place("U2", Mm(60, 30, 70, 40), {{Mm(58, 34, 60, 36)}, {Mm(70, 34, 72, 36)}});
    // Off the board: no obstacle.
    CompInstance* off = Place("U3", Mm(40, 20, 45, 25), {});
    off->onBoard = 0;
    SetPlacementOverlaySwitches(true, false, false);
    // The obstacle is the box around body and pads: 60..70 by 30..40 joined with 58..72 by 34..36
    // gives 58..72 by 30..40, including the corners that neither covers.
    EXPECT_EQ(Compute(), board.Subtract(Cells(Mm(58, 30, 72, 40))));

    // A component clearance widens the body, a layer pad clearance the pads.
    design.GetAttrMgr()->Add(Rule(kComponentClearance, "2mm"));
    LayerRule(1, kPadClearance, "3mm");
    // Two rectangles come off. The body alone grows by 2 mm to 58..72 by 28..42. The pads grow by
    // 3 mm to 55..75 by 31..39 and are then boxed with the plain body, which gives 55..75 by
    // 30..40.
    EXPECT_EQ(Compute(), board.Subtract(Cells(Mm(58, 28, 72, 42))).Subtract(Cells(Mm(55, 30, 75, 40))));
}

TEST_F(OverlayTest, SingleSidedInstancesOnOppositeOuterLayersDoNotKeepEachOtherOut)
{
    struct Case {
        bool movingSingle;
        bool otherSingle;
        int otherLayer;
        bool keptOut;
    };
    // U1 stays on layer 1 throughout. The first row is the free one: both single-sided, on
    // different layers. The second puts them on the same layer, and in the last two one of them is
    // not single-sided and so blocks both sides.
    const Case kCases[] = {
        {true, true, 2, false},
        {true, true, 1, true},
        {false, true, 2, true},
        {true, false, 2, true},
    };
    CompInstance* other = Place("U2", Mm(60, 30, 70, 40), {{Mm(62, 34, 64, 36)}});
    SetPlacementOverlaySwitches(true, false, false);
    for (const Case& c : kCases) {
        moving->singleSided = c.movingSingle;
        other->singleSided = c.otherSingle;
        // Set in the object alone, without entering it anew in the design, which is why it is put
        // back after the loop.
        other->layerId = static_cast<std::int16_t>(c.otherLayer);
        const Region expected = c.keptOut ? board.Subtract(Cells(Mm(60, 30, 70, 40))) : board;
        EXPECT_EQ(Compute(), expected) << c.movingSingle << c.otherSingle << c.otherLayer;
    }
    // Back on the layer whose index holds it.
    other->layerId = 1;
}

TEST_F(OverlayTest, PadClearancesOfNetsWidenTheirPadsOnlyOnTheirSide)
{
    QenNet* power = AddNet("PWR");
    power->GetAttrMgr()->Add(Rule(kPadClearance, "2mm"));
    Place("U2", Mm(60, 30, 70, 40), {{Mm(62, 34, 64, 36), power}});
    // A single-sided instance on the bottom: its pad is left out on the top layer.
    Place("U3", Mm(20, 40, 30, 50), {{Mm(28.5, 44, 29.5, 46), power, 2}}, 2, true);
    SetPlacementOverlaySwitches(true, false, false);
    const Region bodies = Cells(Mm(60, 30, 70, 40)).Union(Cells(Mm(20, 40, 30, 50)));
    // U2's pad grows to 60..66 by 32..38, still within its body. U3's pad would grow to 26.5..31.5
    // by 42..48 and stick out 1.5 mm to the right of its body, so the comparison fails if it is
    // not left out.
    EXPECT_EQ(Compute(), board.Subtract(bodies).Subtract(Cells(Mm(60, 32, 66, 38))));

    // A net class value is overridden by the net's own.
    NetClass* netClass = new NetClass(1);
    netClass->SetName("POWER");
    ASSERT_TRUE(design.GetNetClassMgr()->Add(netClass));
    netClass->GetAttrs().Add(Rule(kPadClearance, "4mm"));
    ASSERT_TRUE(netClass->AddNet(power));
    // The class's 4 mm would widen U2's pad to 58..68 and cut 2 mm more to the left of the body;
    // the unchanged area shows that the net's 2 mm won.
    EXPECT_EQ(Compute(), board.Subtract(bodies).Subtract(Cells(Mm(60, 32, 66, 38))));
}

TEST_F(OverlayTest, NetDistanceUnitesPartnersWithinTheLimitAndIntersectsConnectionsBeyondIt)
{
    QenNet* signal = AddNet("SIG");
    signal->GetAttrMgr()->Add(Rule(kNetDistance, "5mm"));
    // U1's first pad (1 mm square centred 1 mm right of its left edge) joins the net.
    QenPad* own = moving->GetPads()[0];
    // Puts U1's left pad on the net; A1 and B1 bring the partners, centred at (80, 30) and (86,
    // 30) mm.
    ASSERT_TRUE(signal->AddNode(own));
    CompInstance* a = Place("A1", Mm(77, 28, 83, 32), {{Mm(79.5, 29.5, 80.5, 30.5), signal}});
    CompInstance* b = Place("B1", Mm(83, 28, 89, 32), {{Mm(85.5, 29.5, 86.5, 30.5), signal}});
    SetPlacementOverlaySwitches(false, true, false);
    // With U1's pad within 5 mm of a partner at (x, 30), U1 spans x - 6 .. x + 14 and
    // 30 - 7.5 .. 30 + 7.5 at most.
    const Region nearA = Cells(Mm(80 - 6, 22.5, 80 + 14, 37.5));
    const Region nearB = Cells(Mm(86 - 6, 22.5, 86 + 14, 37.5));
    // Either partner will do, so the areas are united: 74..94 and 80..100 give 74..100 mm.
    EXPECT_EQ(Compute(), nearA.Union(nearB).Intersect(board));
    // U1's other pad (centred 1 mm left of its right edge) on the net must reach a partner
    // too; the two pads move together, so neither is the other's partner.
    ASSERT_TRUE(signal->AddNode(moving->GetPads()[1]));
    // For the right pad the body reaches 14 mm to the left and 6 mm to the right of a partner:
    // 66..86 and 72..92, united 66..92. Both pads must be satisfied, so this is intersected with
    // the left pad's 74..100, leaving 74..92.
    EXPECT_EQ(Compute(), Cells(Mm(74, 22.5, 92, 37.5)));
    ASSERT_TRUE(signal->RemoveNode(moving->GetPads()[1], 0, 1));

    // Beyond the limit only the connections count, and all of them.
    config.integers[3] = 1;
    // The two partners now exceed the limit of 1. The connections run from pad centre to pad
    // centre and carry the net's id, which lets the net's graph tie them to the pads.
    auto* toA = new QenFromTo(own->location, a->GetPads()[0]->location, signal->id);
    auto* toB = new QenFromTo(own->location, b->GetPads()[0]->location, signal->id);
    ASSERT_TRUE(nets().AddObject(toA, 1, 1));
    ASSERT_TRUE(nets().AddObject(toB, 1, 1));
    std::vector<DrawObj*> connected;
    signal->GetGraph()->AppendConnected(own, connected);
    // Makes sure the graph sees both connections, so that a wrong area below points at the overlay
    // and not at the setup.
    ASSERT_EQ(connected.size(), 2u);
    // Each connected partner must be within reach, so 74..94 and 80..100 leave 80..94 mm.
    EXPECT_EQ(Compute(), nearA.Intersect(nearB).Intersect(board));
}

TEST_F(OverlayTest, PadsOfTheMovingComponentAreNoPartnersOfEachOther)
{
    // Both pads on one net and no other pad there: nothing to reach, no limit.
    QenNet* loop = AddNet("LOOP");
    loop->GetAttrMgr()->Add(Rule(kNetDistance, "5mm"));
    ASSERT_TRUE(loop->AddNode(moving->GetPads()[0]));
    ASSERT_TRUE(loop->AddNode(moving->GetPads()[1]));
    SetPlacementOverlaySwitches(false, true, false);
    // Compare the next test: a net that holds a single pad of U1 and nothing else empties the
    // area, while one that holds two pads of U1 sets no limit.
    EXPECT_EQ(Compute(), board);
}

TEST_F(OverlayTest, APadWithADistanceButNoPartnerEmptiesTheArea)
{
    QenNet* signal = AddNet("SIG");
    QenNet* lonely = AddNet("LONELY");
    signal->GetAttrMgr()->Add(Rule(kNetDistance, "5mm"));
    lonely->GetAttrMgr()->Add(Rule(kNetDistance, "5mm"));
    QenPad* first = moving->GetPads()[0];
    QenPad* second = moving->GetPads()[1];
    ASSERT_TRUE(signal->AddNode(first));
    ASSERT_TRUE(lonely->AddNode(second));
    Place("A1", Mm(77, 28, 83, 32), {{Mm(79.5, 29.5, 80.5, 30.5), signal}});
    SetPlacementOverlaySwitches(false, true, false);
    // SIG alone would leave an area around A1; LONELY's pad has nothing to reach, and intersecting
    // with its empty area leaves nothing.
    EXPECT_TRUE(Compute().IsEmpty());
    // Without a distance the lonely pad is skipped.
    delete lonely->GetAttrMgr()->Remove(lonely->GetAttrMgr()->FindByNameId(kNetDistance));
    EXPECT_FALSE(Compute().IsEmpty());
}

TEST_F(OverlayTest, RoomsHoldTheirComponentsAndHeightLimitsShutThemOut)
{
    SetPlacementOverlaySwitches(false, false, true);
    // In no room and no height: not limited.
    EXPECT_EQ(Compute(), board);

    const auto makeRoom = [this](int side) {
        // The component joins by its reference designator, so the name must match the one U1 was
        // placed with. The side is a constructor argument, which is why the loop below makes a new
        // room for each case.
        auto* made = new QenRoom(10 * kMm, 5 * kMm, 50 * kMm, 35 * kMm, "R1", 3, 0, side, 1);
        EXPECT_TRUE(design.GetRoomMgr()->AddRoom(made));
        EXPECT_TRUE(made->AddComponent("U1"));
        return made;
    };
    QenRoom* room = makeRoom(Room::kSideTop);
    EXPECT_EQ(Compute(), Cells(Mm(10, 5, 50, 35)));

    struct Case {
        int side;
        const char* roomLimit;
        const char* layerLimit;
        bool empty;
    };
    // U1 is on layer 1 and 2 mm high. A room on the bottom side does not admit it, a limit of 1 mm
    // on the room or on U1's layer shuts it out, and 3 mm leaves it enough height.
    const Case kCases[] = {
        {Room::kSideBottom, nullptr, nullptr, true},
        {Room::kSideBoth, nullptr, nullptr, false},
        {Room::kSideBoth, "1mm", nullptr, true},
        {Room::kSideBoth, "3mm", nullptr, false},
        {Room::kSideBoth, nullptr, "1mm", true},
    };
    moving->AddAttribute(Rule(kHeight, "2mm"));
    for (const Case& c : kCases) {
        // The layer outlives the cases, so its limit must be cleared or it would carry over into
        // the next one.
        room->GetAttributes()->RemoveAll(true);
        QenLayer* top = static_cast<QenLayer*>(design.GetLayerMgr()->GetLayerById(1));
        top->GetAttrs().RemoveAll(true);
        // The manager gives the room up before it is deleted, and before the next room with the
        // same name is added.
        ASSERT_TRUE(design.GetRoomMgr()->RemoveRoom(room));
        delete room;
        room = makeRoom(c.side);
        if (c.roomLimit)
            room->GetAttributes()->Add(Rule(kHeightLimit, c.roomLimit));
        if (c.layerLimit)
            top->GetAttrs().Add(Rule(kHeightLimit, c.layerLimit));
        EXPECT_EQ(Compute().IsEmpty(), c.empty) << c.side << " " << (c.roomLimit ? c.roomLimit : "-") << " "
                                                << (c.layerLimit ? c.layerLimit : "-");
    }
    ASSERT_TRUE(design.GetRoomMgr()->RemoveRoom(room));
    delete room;
}

TEST_F(OverlayTest, TheOutsideOfAConcaveOutlineIsRemovedByWholeRectangles)
{
    // A U open at the top: the notch between the arms is outside.
    SetOutline({{0, 0},
                {100 * kMm, 0},
                {100 * kMm, 60 * kMm},
                {70 * kMm, 60 * kMm},
                {70 * kMm, 30 * kMm},
                {30 * kMm, 30 * kMm},
                {30 * kMm, 60 * kMm},
                {0, 60 * kMm}});
    SetPlacementOverlaySwitches(true, false, false);
    // The outline has the same extent as the board, so the notch, 30..70 by 30..60 mm, is the
    // whole difference; both arms must stay free.
    EXPECT_EQ(Compute(), board.Subtract(Cells(Mm(30, 30, 70, 60))));
}

TEST_F(OverlayTest, TheInterruptIsPolledAtEveryFiftiethEdgeAndStopsTheComputation)
{
    // 120 points: the lower edge in 117 pieces.
    std::vector<GenPoint> points;
    // Multiplying before dividing puts the last point exactly at 100 mm. The largest product, 117
    // * 100 * 100000 = 1,170,000,000, still fits a 32-bit int.
    for (int i = 0; i <= 117; ++i)
        points.emplace_back(i * 100 * kMm / 117, 0);
    points.emplace_back(100 * kMm, 60 * kMm);
    points.emplace_back(0, 60 * kMm);
    SetOutline(points);
    // The room painter: no rooms, so no polls but the outline's and the area's.
    SetPlacementOverlaySwitches(false, false, true);
    int polls = 0;
    // The count never gets below zero, so this poll counts the calls and always answers no.
    overlay::SetInterruptPoll([&polls] { return ++polls < 0; });
    EXPECT_EQ(Compute(), board);
    // Edges 0, 50 and 100, then the first rectangle of the area.
    EXPECT_EQ(polls, 4);

    // Stops at each of the three outline polls in turn. The view still held the finished area from
    // above, so finding it empty shows that a stopped run leaves no old rectangles behind.
    for (int stopAt : {1, 2, 3}) {
        int calls = 0;
        // The poll refers to a local of this pass, so it must be replaced before anything polls
        // again; the next pass or the fixture's destructor does that.
        overlay::SetInterruptPoll([&calls, stopAt] { return ++calls == stopAt; });
        RecomputePlacementOverlay(view, design);
        EXPECT_TRUE(IsPlacementOverlayDirty()) << stopAt;
        EXPECT_TRUE(Shown().empty()) << stopAt;
    }
}

TEST_F(OverlayTest, TheViewGetsTheAreaOnlyWhileAComponentIsDraggedWithAPainterOn)
{
    struct Case {
        bool dragging;
        bool painterOn;
        bool interrupted;
        bool shown;
        bool dirtyAfter;
    };
    // A run clears the dirty flag when it finishes with a dragged component and a painter on.
    // Without either, or when stopped, the old area goes and the flag stays set. The last row
    // follows a finished run, so it also shows the flag being set anew.
    const Case kCases[] = {
        {false, true, false, false, true},
        {true, false, false, false, true},
        {true, true, false, true, false},
        {true, true, true, false, true},
    };
    for (const Case& c : kCases) {
        tool.dragged = c.dragging ? moving : nullptr;
        SetPlacementOverlaySwitches(false, c.painterOn, false);
        overlay::SetInterruptPoll([&c] { return c.interrupted; });
        // Something to replace.
        std::vector<std::unique_ptr<VaskoPoly>> stale;
        // One polygon is in the view before each run, so a count of zero means that the run
        // removed it.
        stale.push_back(std::make_unique<VaskoPoly>());
        view.SetPlacementAreaRects(std::move(stale));
        RecomputePlacementOverlay(view, design);
        EXPECT_EQ(view.HeldCount() > 0, c.shown) << c.dragging << c.painterOn << c.interrupted;
        EXPECT_EQ(IsPlacementOverlayDirty(), c.dirtyAfter) << c.dragging << c.painterOn << c.interrupted;
    }
}

TEST_F(OverlayTest, TogglesRepaintTheBoardAreaExceptAuxiliarySwitchZero)
{
    // The board in the view: x 100..1100, y 500..1100 (1200 device units for 120 mm).
    const auto expectOneRepaint = [this](const char* what) {
        // Leaves the lambda on failure, before front() would be called on an empty list.
        ASSERT_EQ(view.invalidated.size(), 1u) << what;
        const win::RECT& r = view.invalidated.front();
        // World y points up and device y down: the board's top at 60 mm lands at (110 - 60) * 10 =
        // 500. The repainted rectangle is one device unit larger on each side.
        EXPECT_EQ(r.left, 99) << what;
        EXPECT_EQ(r.top, 499) << what;
        EXPECT_EQ(r.right, 1101) << what;
        EXPECT_EQ(r.bottom, 1101) << what;
        EXPECT_FALSE(view.updatedAtOnce) << what;
        EXPECT_TRUE(IsPlacementOverlayDirty()) << what;
        view.invalidated.clear();
        // Turns the switch off and clears the dirty flag, so that the next toggle has to set it
        // itself.
        overlay::ResetSwitches();
    };
    const struct {
        const char* name;
        void (*toggle)();
    } kRepainting[] = {
        {"clearance", ToggleClearanceOverlay}, {"net distance", ToggleNetDistanceOverlay},
        {"rooms", ToggleRoomOverlay},          {"aux 1", ToggleAuxOverlay1},
        {"aux 2", ToggleAuxOverlay2},          {"aux 3", ToggleAuxOverlay3},
        {"aux 4", ToggleAuxOverlay4},          {"aux 5", ToggleAuxOverlay5},
        {"aux 6", ToggleAuxOverlay6},          {"aux 7", ToggleAuxOverlay7},
    };
    for (const auto& toggle : kRepainting) {
        toggle.toggle();
        expectOneRepaint(toggle.name);
    }
    // These three answer their new state, on, but neither ask for a repaint nor mark the area
    // dirty.
    EXPECT_TRUE(ToggleAuxOverlay0());
    EXPECT_TRUE(ToggleMarkModeA());
    EXPECT_TRUE(ToggleMarkModeB());
    EXPECT_TRUE(view.invalidated.empty());
    EXPECT_FALSE(IsPlacementOverlayDirty());
}

TEST_F(OverlayTest, AuxiliarySwitchesTravelInPositionsTwoToSeven)
{
    // Switch n travels at position n + 1, so position 2 sets switch 1 and position 7 sets switch
    // 6.
    bool values[kAuxSwitchPositions] = {true, true, true, false, false, false, false, true, true, true, true};
    SetAuxOverlaySwitches(values);
    // Position 1 (switch 0) and 8..10 are ignored; switch 1 does not count for "any".
    EXPECT_FALSE(IsAuxOverlayOn(0));
    EXPECT_TRUE(IsAuxOverlayOn(1));
    EXPECT_TRUE(IsAuxOverlayOn(6));
    EXPECT_FALSE(IsAuxOverlayOn(7));
    EXPECT_TRUE(AnyAuxOverlayOn());
    // Switch 6 was the one that counted; switch 1 is still on, yet the answer turns to no.
    values[7] = false;
    SetAuxOverlaySwitches(values);
    EXPECT_FALSE(AnyAuxOverlayOn());

    bool out[kAuxSwitchPositions] = {};
    bool* pointers[kAuxSwitchPositions] = {};
    for (int i = 0; i < kAuxSwitchPositions; ++i)
        pointers[i] = &out[i];
    // A null pointer is accepted at position 0, as nothing is delivered there.
    pointers[0] = nullptr;
    GetAuxOverlaySwitches(pointers);
    // Position 2 carries switch 1, the one still on among those that travel. Position 7 is false
    // since it was cleared above.
    EXPECT_TRUE(out[2]);
    for (int i : {1, 3, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_FALSE(out[i]) << i;
}

TEST_F(OverlayTest, TheAreaKeepsItsPlaceWhateverTheZoom)
{
    Place("U2", Mm(60, 30, 70, 40), {{Mm(62, 34, 64, 36)}});
    SetPlacementOverlaySwitches(true, false, false);
    const Region exact = board.Subtract(Cells(Mm(60, 30, 70, 40)));
    // About 1000 units a device unit whether the view shows 120 or 30 mm; a window too
    // wide for 32768 device units gets a coarser grid (here 0.12 mm), not a larger space.
    struct Case {
        GenRect window;
        bool sameCells;
    };
    // The second window shows neither the whole board nor U2, yet the full area is expected: the
    // result is not cut to the window. The third spans 400,000,000 units, which over 32768 device
    // units makes about 12,207 units each.
    const Case kCases[] = {
        {Mm(-10, -10, 110, 110), true},
        {Mm(10, 0, 40, 20), true},
        {Mm(-2000, -2000, 2000, 2000), false},
    };
    for (const Case& c : kCases) {
        view.Mapping().SetWorldWindow(c.window, false);
        tool.dragged = moving;
        RecomputePlacementOverlay(view, design);
        ASSERT_FALSE(IsPlacementOverlayDirty());
        const std::vector<GenRect> area = Shown();
        // Every millimetre point at least 0.5 mm from an edge lies in the area exactly when
        // it lies in the exact answer.
        for (int x = 1; x < 100; ++x) {
            for (int y = 1; y < 60; ++y) {
                // Skips the points on and next to the border of U2's body, where a coarser grid
                // may round either way, but keeps those inside it, 61..69 by 31..39.
                if ((x >= 59 && x <= 71 && y >= 29 && y <= 41) && !(x > 60 && x < 70 && y > 30 && y < 40))
                    continue;
                const GenPoint p(x * kMm, y * kMm);
                const bool inArea = std::any_of(area.begin(), area.end(), [&p](const GenRect& r) {
                    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2;
                });
                // Millimetres become cells of 0.01 mm here, hence the factor 100.
                ASSERT_EQ(inArea, exact.Contains(x * 100, y * 100)) << x << ", " << y << " window " << c.window.x2;
            }
        }
        if (c.sameCells) {
            // The coarse grid is left out because AreaShown insists on multiples of 1000 units.
            EXPECT_EQ(Compute(), exact);
        }
    }
}

TEST_F(OverlayTest, AChangedInstanceRepaintsOnlyWhileAPainterIsOn)
{
    OnCompInstanceChanged(moving);
    EXPECT_TRUE(view.invalidated.empty());
    // Setting the switches directly asks for no repaint, so the single request counted below comes
    // from the change notice.
    SetPlacementOverlaySwitches(false, false, true);
    OnCompInstanceChanged(moving);
    EXPECT_EQ(view.invalidated.size(), 1u);
    // The design's own notice goes the same way.
    design.OnCompInstanceChanged(*moving, nullptr);
    EXPECT_EQ(view.invalidated.size(), 2u);

    // Off the board (and back, where the layer's index keeps it).
    const GenRect box = moving->box;
    // Wholly beyond the 100 by 60 mm outline. The update both stores the flag in the instance and
    // answers it.
    moving->box = Mm(120, 80, 130, 85);
    EXPECT_EQ(UpdateCompOnBoardFlag(moving), 0);
    EXPECT_EQ(moving->onBoard, 0);
    moving->box = box;
}

TEST_F(OverlayTest, TheViewReachesTheSwitchesInItsOwnTerms)
{
    QenViewOverlay& link = GetViewOverlayLink();
    link.TogglePainter(QenViewOverlay::kRooms);
    EXPECT_TRUE(IsRoomOverlayOn());
    EXPECT_TRUE(link.IsPainterOn(QenViewOverlay::kRooms));
    EXPECT_EQ(view.invalidated.size(), 1u);
    // Switch 0 asks for no repaint and switch 7 does, so the count goes from 1 to 2.
    EXPECT_TRUE(link.ToggleAux(0));
    EXPECT_TRUE(link.ToggleAux(7));
    EXPECT_EQ(view.invalidated.size(), 2u);

    // Switches 1..6 travel; 0 and 7 stay with their owners.
    const bool on[QenViewOverlay::kAuxCount] = {false, true, false, true, false, false, true, false};
    link.SetAuxSwitches(on);
    bool back[QenViewOverlay::kAuxCount] = {};
    link.GetAuxSwitches(back);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(back[i], on[i]) << i;
    EXPECT_TRUE(link.IsAuxOn(0));
    EXPECT_TRUE(link.IsAuxOn(7));
    EXPECT_TRUE(link.IsAuxOn(6));
    EXPECT_FALSE(link.IsAuxOn(2));

    tool.dragged = moving;
    EXPECT_TRUE(link.IsDirty());
    link.Recompute(view, design);
    EXPECT_FALSE(link.IsDirty());
    // The room painter is still on from the first toggle, and U1 belongs to no room, so there is
    // an area to hold.
    EXPECT_GT(view.HeldCount(), 0);
}

TEST(DisplayedRuleConstraint, TheRulesTheOverlayShowsByDomain)
{
    enum Domain { kDesign, kLayer, kRoom, kComponent, kNetClass, kNet, kClassToClass };
    struct Case {
        int nameId;
        Domain domain;
        bool shown;
    };
    // The answer depends on rule and domain together: 14712 is shown for a room but not for a
    // component, 14533 for a component, a layer and a room but not for a net. 14577 and 14710 are
    // shown in none of the domains tried.
    const Case kCases[] = {
        {14708, kDesign, true},        {14708, kLayer, false},      {14554, kClassToClass, true},
        {14554, kComponent, false},    {14550, kNetClass, true},    {14550, kRoom, false},
        {14709, kComponent, true},     {14709, kNet, false},        {14712, kRoom, true},
        {14712, kComponent, false},    {14533, kComponent, true},   {14533, kLayer, true},
        {14533, kNet, false},          {14576, kNetClass, true},    {14576, kLayer, false},
        {14540, kNet, true},           {14540, kNetClass, false},   {14577, kDesign, false},
        {14577, kNet, false},          {14710, kComponent, false},  {14710, kDesign, false},   {14710, kLayer, false},
        {14533, kRoom, true},        {14540, kDesign, false},
    };
    for (const Case& c : kCases) {
        Constraint constraint;
        // The attribute gets its name from the string table under the same id; a missing string
        // ends the test here, before the pointer is used.
        const std::string* name = platform::FindString(c.nameId);
        ASSERT_NE(name, nullptr) << c.nameId;
        constraint.Attribute().SetName(c.nameId, *name);
        // Each domain has a setter of its own, so the switch turns the table's value into the
        // matching call. The constraint is new in each pass, so no domain carries over.
        switch (c.domain) {
        case kDesign: constraint.SetDomain21088(); break;
        case kLayer: constraint.SetDomain21089(); break;
        case kRoom: constraint.SetDomain21090(); break;
        case kComponent: constraint.SetDomain21091(); break;
        case kNetClass: constraint.SetDomain21092(); break;
        case kNet: constraint.SetDomain21093(); break;
        case kClassToClass: constraint.SetDomain21094(); break;
        }
        EXPECT_EQ(IsDisplayedRuleConstraint(constraint), c.shown) << c.nameId << " " << c.domain;
    }
}

}  // namespace
