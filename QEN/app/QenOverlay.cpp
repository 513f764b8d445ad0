/*
 * Works out where a dragged component instance may be placed and keeps the switches that choose
 * which rules take part. RecomputePlacementOverlay gets the instance from the select tool, has a
 * PlacementArea cut and intersect a region of allowed centre positions in device units, and passes
 * the view world rectangles that the view then owns. The switches and the dirty flag share one
 * g_switches; toggling a rule overlay invalidates the board area, which marks the result stale.
 * The view reaches the same functions through the interface from GetViewOverlayLink. A computation
 * stopped by the interrupt poll leaves the dirty flag set.
 */
#include "QEN/app/QenOverlay.h"

#include "QEN/app/QenView.h"
#include "QEN/app/QenViewOverlay.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetConnectivityGraph.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "QEN/constraints/Constraint.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/document/Design.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "gen/GenAssert.h"
#include "gen/GenRegion.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using gen::Region;
using DeviceRect = Region::Rect;

// Rule attributes the overlay reads (registered name ids).
constexpr int kBoardEdgeRule = 14708;
constexpr int kComponentClearanceRule = 14709;
// Looked up first wherever a pad clearance is read from attributes; the fallback id counts only
// when this one is absent from the same set.
constexpr int kPadClearanceRule = 14554;
constexpr int kPadClearanceFallbackRule = 14550;
constexpr int kNetDistanceRule = 14576;
constexpr int kComponentHeightRule = 14533;
constexpr int kHeightLimitRule = 14712;

// The region work runs at about this many application units per device unit, and never
// on more device units than this per axis.
constexpr int kUnitsPerDeviceUnit = 1000;
constexpr int kMaxDeviceUnits = 32768;
// The interrupt is polled at every index that is a multiple of this.
constexpr int kPollEvery = 50;

struct Switches {
    bool clearance = false;
    bool netDistance = false;
    bool rooms = false;
    bool aux[8] = {};
    bool markA = false;
    bool markB = false;
    bool markC = false;
    // Set when the board area is invalidated and at the start of each recomputation; cleared when
    // a computation runs to its end without being interrupted.
    bool dirty = false;
    // The separate placement engine runs; this program never starts one.
    bool engineActive = false;
};

Switches g_switches;

// The function-local static is constructed on first use, so a poll can be installed at any point
// of program start without depending on initialization order.
std::function<bool()>& InterruptPoll()
{
    static std::function<bool()> poll;
    return poll;
}

// An installed poll replaces PollRedrawInterrupt entirely; installing an empty function brings the
// default back.
bool Interrupted()
{
    const std::function<bool()>& poll = InterruptPoll();
    return poll ? poll() : PollRedrawInterrupt();
}

void InvalidateActiveBoardArea()
{
    hostlink::PlacementDesign* placement = hostlink::PlacementDesign::Current();
    if (GEN_CHECK(placement != nullptr))
        InvalidateBoardArea(*placement);
}

GenRect Widened(const GenRect& r, int by)
{
    return GenRect(r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by);
}

GenRect Reordered(const GenRect& r)
{
    return GenRect(std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2));
}

DeviceRect Widened(const DeviceRect& r, int dx, int dy)
{
    return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

DeviceRect Reordered(const DeviceRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Even-odd test of a point against a closed polygon.
bool InsidePolygon(const std::vector<GenPoint>& polygon, double x, double y)
{
    // The result flips at each polygon edge that a ray from the point towards larger x crosses, so
    // an odd number of crossings means inside. For the square 0..10 and the point (4.5, 4.5), the
    // edge at x = 10 flips it once and the edge at x = 0 does not, which gives true.
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i by one and starts at the last vertex, so the closing edge is tested too. For an
    // empty polygon n - 1 wraps around, but the loop body never runs and the result is false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const GenPoint& a = polygon[i];
        const GenPoint& b = polygon[j];
        // The strict comparison on one end only counts a vertex shared by two edges once, and it
        // skips horizontal edges, which keeps the division below from dividing by zero.
        if ((a.y > y) != (b.y > y)) {
            const double crossX = a.x + (y - a.y) * static_cast<double>(b.x - a.x) / (b.y - a.y);
            if (x < crossX)
                inside = !inside;
        }
    }
    return inside;
}

// Gives null both for a null pad and for a pad whose owner is not a component instance, so callers
// need a single test.
CompInstance* OwnerOf(const QenPad* pad)
{
    return pad ? dynamic_cast<CompInstance*>(pad->owner) : nullptr;
}

// The pads of a net that belong to a component instance.
template <typename Visit>
void ForEachComponentPad(Net& net, Visit visit)
{
    for (DrawObj* member = net.GetFirstMember(); member; member = member->nextInNet) {
        if (!member->IsNetNode())
            continue;
        auto* pad = dynamic_cast<QenPad*>(member);
        if (pad && OwnerOf(pad))
            visit(pad);
    }
}

// Pad clearances by pad, looked up once per computation.
class PadClearanceMap {
public:
    PadClearanceMap(Design& design, int layerId) : design(design), layerId(layerId)
    {
        if (LayerMgr* layers = design.GetLayerMgr())
            layerName = layers->GetLayerNameStringById(layerId).GetString();
    }

    // Three passes write into the same map and a later one overwrites an earlier one: net class
    // rules first, then rules of single nets, then class-to-class rules. With 10 from the class, 8
    // from the net and 12 from a class pair, a pad ends with 12; a pair value of 5 would win as
    // well, since no maximum is taken. Changing the order of the passes changes which rule wins.
    void Build()
    {
        NetMgr* nets = design.GetNetMgr();
        NetClassMgr* classes = design.GetNetClassMgr();
        if (!nets)
            return;
        // Collected once up front, because both the class pass and the class-to-class pass need
        // the nets of a class. Class id 0 counts as having no class.
        std::unordered_map<int, std::vector<Net*>> netsOfClass;
        std::size_t padCount = 0;
        for (SetObj* set = nets->GetFirst(); set; set = nets->GetNext()) {
            auto* net = static_cast<Net*>(set);
            padCount += static_cast<std::size_t>(std::max(net->GetNodeCount(), 0));
            if (net->GetNetClassId() != 0)
                netsOfClass[net->GetNetClassId()].push_back(net);
        }
        values.reserve(padCount);
        if (classes) {
            for (SetObj* set = classes->GetFirst(); set; set = classes->GetNext()) {
                auto* netClass = static_cast<NetClass*>(set);
                AddClassClearances(netsOfClass[netClass->id], RuleSet(&netClass->GetLayerRules(),
                                                                      &netClass->GetAttrs()));
            }
        }
        for (SetObj* set = nets->GetFirst(); set; set = nets->GetNext()) {
            auto* net = static_cast<Net*>(set);
            if (const Attr* rule = ClearanceIn(RuleSet(net->GetLayerRules(), net->GetAttrMgr())))
                Store(*net, ValueOf(*rule));
        }
        if (classes) {
            for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
                ClassToClassRule& pair = classes->GetClassToClassAt(i);
                const AttrMgr* set = RuleSet(pair.layerRules.get(), pair.attributes.get());
                // The value of a pair goes to the nets of both classes, whichever class the other
                // pad belongs to. A class id without nets yields an empty list here and stores
                // nothing.
                for (const int classId : {pair.firstId, pair.secondId}) {
                    GEN_CHECK(classes->GetById(static_cast<short>(classId)) != nullptr);
                    AddClassClearances(netsOfClass[classId], set);
                }
            }
        }
    }

    // The value of the pad, or -1 when the map holds none.
    int Find(const QenPad* pad) const
    {
        const auto found = values.find(pad);
        return found == values.end() ? -1 : found->second;
    }
    const std::unordered_map<const QenPad*, int>& Values() const { return values; }

private:
    static bool HoldsClearance(const AttrMgr* set)
    {
        return set && (set->FindByNameId(kPadClearanceRule) || set->FindByNameId(kPadClearanceFallbackRule));
    }

    // The layer's rule set when it holds a pad clearance, else the owner's attributes.
    const AttrMgr* RuleSet(const LayerRulesMgr* layerRules, const AttrMgr* own) const
    {
        // A layer rule set that exists but holds neither clearance id must not hide the owner's
        // own attributes, so it takes over only when it really holds one.
        const AttrMgr* layerSet = layerRules ? layerRules->GetLayerRules(layerName.c_str()) : nullptr;
        return HoldsClearance(layerSet) ? layerSet : own;
    }

    static const Attr* ClearanceIn(const AttrMgr* set)
    {
        if (!set)
            return nullptr;
        if (const Attr* rule = set->FindByNameId(kPadClearanceRule))
            return rule;
        return set->FindByNameId(kPadClearanceFallbackRule);
    }

    // Mils when no unit is written; 0 for a text that is no length.
    static int ValueOf(const Attr& rule)
    {
        AString text;
        rule.GetValueString(&text);
        int value = 0;
        if (!ParseLength(text.GetString(), &value, kUnitMil))
            value = 0;
        return value;
    }

    void AddClassClearances(const std::vector<Net*>& members, const AttrMgr* set)
    {
        const Attr* rule = ClearanceIn(set);
        if (!rule)
            return;
        const int value = ValueOf(*rule);
        for (Net* net : members)
            Store(*net, value);
    }

    void Store(Net& net, int value)
    {
        // Pads of a single-sided component that lie on the outer layer opposite the computed one
        // cannot collide there and get no entry. Pads of other components are stored whatever
        // their layer.
        ForEachComponentPad(net, [&](QenPad* pad) {
            const CompInstance* owner = OwnerOf(pad);
            if (owner->singleSided && OnOtherOuterLayer(pad->layerId))
                return;
            values[pad] = value;
        });
    }

    bool OnOtherOuterLayer(int padLayer) const
    {
        return (padLayer == QenLayerMgr::kTopLayer && layerId == QenLayerMgr::kBottomLayer) ||
               (padLayer == QenLayerMgr::kBottomLayer && layerId == QenLayerMgr::kTopLayer);
    }

    Design& design;
    int layerId;
    std::string layerName;
    // A missing pad and a pad with clearance 0 are different: Find reports -1 for the first and 0
    // for the second.
    std::unordered_map<const QenPad*, int> values;
};

// One computation of the area of a moving instance.
class PlacementArea {
public:
    PlacementArea(Design& design, hostlink::PlacementDesign& placement, QenRulesMgr& rules, CompInstance& moving)
        : design(design), placement(placement), rules(rules), moving(moving), layer(moving.layerId),
          port(nullptr, 1)
    {
    }

    // Fills out with newly allocated VaskoPoly rectangles that the caller must free. Returns false
    // when interrupted, in which case nothing has been added. Meant for one call per object,
    // because the outline is appended to and not cleared first.
    bool Compute(const GenRect& worldWindow, VaskoSList* out);

private:
    void SetUpMapping(const GenRect& window);
    DeviceRect ToDevice(const GenRect& world);
    GenPoint ToWorld(int x, int y);
    bool IsOnOppositeSide(const CompInstance& other) const;
    bool SubtractBoardEdges(int clearance);
    bool SubtractOutside();
    void SubtractComponentBodies(const std::vector<CompInstance*>& obstacles, bool ownFound, int own);
    void SubtractPads(const std::vector<CompInstance*>& obstacles, int own);
    void IntersectNetDistances();
    void ApplyRooms();
    std::vector<CompInstance*> Obstacles();

    Design& design;
    hostlink::PlacementDesign& placement;
    QenRulesMgr& rules;
    CompInstance& moving;
    int layer;
    APort port;
    // Half the width and height of the moving instance in device units. Growing an obstacle by
    // these lets the instance be treated as a single point, its centre.
    int dx = 0;
    int dy = 0;
    // The allowed positions of the instance's centre, not of its body; the steps of Compute start
    // from the board's box and only ever make it smaller.
    Region area;
    // Board vertices in device units. Stays empty when the board has fewer than three vertices,
    // and Compute uses its size to decide whether edges can be subtracted again with a clearance.
    std::vector<GenPoint> outline;
};

void PlacementArea::SetUpMapping(const GenRect& window)
{
    port.SetMappingValid(true);
    port.SetWorldWindow(&window, false);
    // The halves make the device rectangle symmetric about zero. A window 10,000,000 units wide
    // gives 10,000 device units, so the rectangle runs from -5000 to 5000. Above 32,768,000 units
    // the cap applies and each device unit covers more than 1000 units.
    const int width = std::min((window.x2 - window.x1) / kUnitsPerDeviceUnit, kMaxDeviceUnits) / 2;
    const int height = std::min((window.y2 - window.y1) / kUnitsPerDeviceUnit, kMaxDeviceUnits) / 2;
    const platform::DcRect device{-width, -height, width, height};
    port.SetDeviceRect(&device);
}

DeviceRect PlacementArea::ToDevice(const GenRect& world)
{
    GenPoint a(world.x1, world.y1);
    GenPoint b(world.x2, world.y2);
    const bool converted = port.WorldToDevice(&a) && port.WorldToDevice(&b);
    GEN_CHECK(converted);
    // The mapping may reverse an axis, so the converted corners are sorted again; the region code
    // and the widening rely on left <= right and top <= bottom.
    return Reordered(DeviceRect{a.x, a.y, b.x, b.y});
}

GenPoint PlacementArea::ToWorld(int x, int y)
{
    GenPoint p(x, y);
    port.DeviceToWorld(&p);
    return p;
}

bool PlacementArea::IsOnOppositeSide(const CompInstance& other) const
{
    // A component that is not single-sided occupies both sides, so it is an obstacle for
    // everything and everything is an obstacle for it.
    if (!moving.singleSided || !other.singleSided)
        return false;
    return (other.layerId == QenLayerMgr::kTopLayer && layer == QenLayerMgr::kBottomLayer) ||
           (other.layerId == QenLayerMgr::kBottomLayer && layer == QenLayerMgr::kTopLayer);
}

std::vector<CompInstance*> PlacementArea::Obstacles()
{
    std::vector<CompInstance*> obstacles;
    NetMgr* nets = design.GetNetMgr();
    const AString refDes = moving.GetRefDes();
    std::unique_ptr<NetMgr::ObjectIterator> walk = nets->CreateObjectIterator();
    for (DrawObj* obj = walk->Next(); obj; obj = walk->Next()) {
        auto* instance = dynamic_cast<CompInstance*>(obj);
        if (!GEN_CHECK(instance != nullptr))
            continue;
        // Compares reference designators and not pointers, so another object that carries the
        // designator of the moving instance is no obstacle to it. Instances off the board are left
        // out, which makes the result depend on an up-to-date onBoard flag.
        if (instance->onBoard && std::strcmp(instance->refDes.GetString(), refDes.GetString()) != 0)
            obstacles.push_back(instance);
    }
    return obstacles;
}

// Removes the bounding rectangle of each outline edge, grown by the clearance and by half the
// instance. For a slanted edge that is the whole box around it, so more is taken away than the
// line itself needs. Returns false when interrupted and then leaves the area as it was.
bool PlacementArea::SubtractBoardEdges(int clearance)
{
    std::vector<DeviceRect> edges;
    edges.reserve(outline.size());
    const std::span<const GenPoint> points = placement.GetBoardOutline().Vertices();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i % kPollEvery == 0 && Interrupted())
            return false;
        const GenPoint& a = points[i];
        // The modulo joins the last vertex to the first and so closes the outline.
        const GenPoint& b = points[(i + 1) % points.size()];
        GenRect spanned = Reordered(GenRect(a.x, a.y, b.x, b.y));
        if (clearance > 0)
            spanned = Widened(spanned, clearance);
        edges.push_back(Widened(ToDevice(spanned), dx, dy));
    }
    area = area.Subtract(Region::UnionOf(std::move(edges)));
    return true;
}

// Has to run after SubtractBoardEdges: once the boxes around the edges are gone, no edge runs
// through a remaining rectangle, so testing its centre decides for the whole of it. Before that, a
// rectangle could lie partly inside and partly outside the board.
bool PlacementArea::SubtractOutside()
{
    const DeviceRect box = ToDevice(placement.GetBoardOutline().GetBox());
    std::vector<DeviceRect> outside;
    const std::vector<DeviceRect>& rects = area.Rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i % kPollEvery == 0 && Interrupted())
            return false;
        const DeviceRect& r = rects[i];
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        const bool inBox = cx >= box.left && cx < box.right && cy >= box.top && cy < box.bottom;
        // A device cell belongs to the outline's region when its centre lies inside.
        if (inBox && !InsidePolygon(outline, cx + 0.5, cy + 0.5))
            outside.push_back(r);
    }
    // The rectangles are collected first and subtracted after the loop, because rects refers to
    // the area's own list and assigning to the area inside the loop would change what is being
    // walked.
    if (!outside.empty())
        area = area.Subtract(Region::UnionOf(std::move(outside)));
    return true;
}

void PlacementArea::SubtractComponentBodies(const std::vector<CompInstance*>& obstacles, bool ownFound, int own)
{
    std::vector<DeviceRect> bodies;
    for (CompInstance* other : obstacles) {
        if (IsOnOppositeSide(*other))
            continue;
        int theirs = 0;
        const bool theirsFound = rules.GetComponentRule(kComponentClearanceRule, other, layer, theirs,
                                                        QenRulesMgr::kDisplayUnit);
        // With no clearance rule on either side the body is not removed here; SubtractPads still
        // removes the bare body of the same obstacle.
        if (!ownFound && !theirsFound)
            continue;
        // The stricter of the two clearances wins: 10 for the moving instance and 25 for the other
        // one keep 25 between the bodies.
        const int clearance = std::max(own, theirsFound ? theirs : 0);
        GenRect body = other->box;
        if (clearance > 0)
            body = Widened(body, clearance);
        bodies.push_back(Widened(ToDevice(body), dx, dy));
    }
    if (!bodies.empty())
        area = area.Subtract(Region::UnionOf(std::move(bodies)));
}

void PlacementArea::SubtractPads(const std::vector<CompInstance*>& obstacles, int own)
{
    PadClearanceMap map(design, layer);
    map.Build();
    const std::vector<QenPad*> ownPads = moving.GetPads();
    int largestOwn = 0;
    // Find gives -1 for a pad without a rule, and starting from 0 keeps that from becoming a
    // negative clearance.
    for (const QenPad* pad : ownPads)
        largestOwn = std::max(largestOwn, map.Find(pad));
    int general = own;
    int layerValue = 0;
    // A layer rule replaces the component clearance even when it is smaller; the moving instance's
    // own pads can then only raise the result. With own 10, a layer value of 6 and a largest own
    // pad value of 8, general becomes 8.
    if (rules.GetLayerRule(kPadClearanceRule, layer, layerValue, QenRulesMgr::kDisplayUnit))
        general = layerValue;
    general = std::max(general, largestOwn);

    std::vector<DeviceRect> pads;
    for (CompInstance* other : obstacles) {
        if (IsOnOppositeSide(*other))
            continue;
        // One rectangle per obstacle covers all its pads plus the general clearance, joined with
        // its body, which is not grown. Pads spanning 0..40 with clearance 8 give -8..48; with a
        // body of -2..60 the obstacle spans -8..60.
        GenRect extent = Reordered(Widened(other->padsRect, general));
        const GenRect& body = other->box;
        extent = GenRect(std::min(extent.x1, body.x1), std::min(extent.y1, body.y1), std::max(extent.x2, body.x2),
                         std::max(extent.y2, body.y2));
        pads.push_back(Widened(ToDevice(extent), dx, dy));
    }
    for (const auto& [pad, value] : map.Values()) {
        // Pads that ask for no more than the general clearance are covered by the rectangles
        // above. Pads with a larger one get their own rectangle, and pads of the moving instance
        // are skipped so that it does not block itself.
        if (value <= general || std::find(ownPads.begin(), ownPads.end(), pad) != ownPads.end())
            continue;
        pads.push_back(Widened(ToDevice(Widened(pad->box, value)), dx, dy));
    }
    if (!pads.empty())
        area = area.Subtract(Region::UnionOf(std::move(pads)));
}

// Every pad of the instance that has a net distance rule contributes an area, and the areas are
// intersected, so one position must satisfy all of these pads at once.
void PlacementArea::IntersectNetDistances()
{
    NetMgr* nets = design.GetNetMgr();
    const GenRect& box = moving.box;
    Region reach;
    bool anySquare = false;
    bool first = true;
    for (QenPad* pad : moving.GetPads()) {
        // Net id 0 means the pad is on no net, so no distance rule can apply to it.
        if (!GEN_CHECK(pad != nullptr) || pad->netId == 0)
            continue;
        auto* net = dynamic_cast<QenNet*>(nets->GetNetById(static_cast<short>(pad->netId)));
        if (!GEN_CHECK(net != nullptr))
            continue;
        int distance = 0;
        if (!rules.GetNetRule(kNetDistanceRule, pad->netId, 0, distance, QenRulesMgr::kDisplayUnit) || distance <= 0)
            continue;
        // The offsets from the pad to the four sides of the body turn a limit on the pad into a
        // limit on the whole instance.
        const int left = pad->location.x - box.x1;
        const int below = pad->location.y - box.y1;
        const int right = box.x2 - pad->location.x;
        const int above = box.y2 - pad->location.y;
        // Where the whole instance may lie with this pad within the distance of the partner.
        const auto square = [&](const QenPad& partner) {
            const GenPoint& at = partner.location;
            // With the pad 30 from the left side and 70 from the right, distance 100 and a partner
            // at x = 1000, the body may span 870..1170. Taking off half the width of 50 leaves
            // centres 920..1120, which puts the pad at 900..1100, exactly the allowed distance on
            // both sides. The distance is kept per axis, so the limit is a square and not a
            // circle.
            const GenRect reachable = Reordered(GenRect(at.x - distance - left, at.y - distance - below,
                                                        at.x + distance + right, at.y + distance + above));
            const DeviceRect device = ToDevice(reachable);
            return Reordered(DeviceRect{device.left + dx, device.top + dy, device.right - dx, device.bottom - dy});
        };
        // A partner that moves with the instance cannot hold it anywhere.
        const auto isPartner = [&](const QenPad* other) {
            const CompInstance* owner = OwnerOf(other);
            return other != pad && owner && owner->onBoard && owner != &moving &&
                   std::strcmp(owner->refDes.GetString(), moving.refDes.GetString()) != 0;
        };
        Region padArea;
        if (net->IsWithinConnectivityLimit()) {
            std::vector<DeviceRect> squares;
            // The squares are united here, so being near any one partner pad of the net is enough.
            ForEachComponentPad(*net, [&](QenPad* other) {
                if (isPartner(other))
                    squares.push_back(square(*other));
            });
            anySquare = anySquare || !squares.empty();
            padArea = Region::UnionOf(std::move(squares));
        } else {
            std::vector<DrawObj*> connected;
            // In this branch only pads joined to this one by a connection count, and their squares
            // are intersected, so the pad must stay within the distance of each of them.
            if (QenNetConnectivityGraph* graph = net->GetGraph())
                graph->AppendConnected(pad, connected);
            bool firstSquare = true;
            for (DrawObj* obj : connected) {
                auto* line = dynamic_cast<QenFromTo*>(obj);
                QenPad* ends[2] = {nullptr, nullptr};
                if (!line || !net->GetConnectionEnds(line, &ends[0], &ends[1]))
                    continue;
                // A connection may name its pads in either order; the end that is not this pad is
                // the partner.
                QenPad* other = ends[0] == pad ? ends[1] : ends[0];
                if (!isPartner(other))
                    continue;
                const Region one(square(*other));
                // An empty region intersected with anything stays empty, so the first square has
                // to be assigned and not intersected. The same holds for reach and its first flag
                // below.
                padArea = firstSquare ? one : padArea.Intersect(one);
                firstSquare = false;
                anySquare = true;
            }
        }
        reach = first ? padArea : reach.Intersect(padArea);
        first = false;
    }
    // When no partner was found for any pad, reach holds nothing, and intersecting with it would
    // remove every position; the area then stays as it is.
    if (anySquare)
        area = area.Intersect(reach);
}

void PlacementArea::ApplyRooms()
{
    RoomMgr* roomMgr = design.GetRoomMgr();
    const std::vector<Room*> rooms = roomMgr->GetRoomsOfComponent(moving.GetRefDes());
    int height = 0;
    if (!rules.GetComponentRule(kComponentHeightRule, &moving, 0, height, QenRulesMgr::kDisplayUnit))
        height = 0;
    int layerLimit = 0;
    // An instance higher than the layer's limit fits nowhere on that layer. The later steps only
    // shrink the area, so it stays empty.
    if (rules.GetLayerRule(kHeightLimitRule, layer, layerLimit, QenRulesMgr::kDisplayUnit) && height > layerLimit)
        area = Region();
    // An instance that is assigned to no room is not restricted by rooms.
    if (rooms.empty())
        return;
    std::vector<DeviceRect> inside;
    std::vector<DeviceRect> unsuitable;
    const GenRect& box = moving.box;
    for (Room* room : rooms) {
        // A room spanning 0..100 in device units with dx = 20 allows centres 20..80, so the body
        // stays entirely within the room.
        const DeviceRect device = ToDevice(room->box);
        // A room narrower than the instance holds no place for it.
        inside.push_back(DeviceRect{device.left + dx, device.top + dy, device.right - dx, device.bottom - dy});
        int roomLimit = 0;
        const bool tooHigh =
            rules.GetRoomRule(kHeightLimitRule, room, 0, roomLimit, QenRulesMgr::kDisplayUnit) && height > roomLimit;
        const bool tooLarge = (box.x2 - box.x1) > (room->box.x2 - room->box.x1) ||
                              (box.y2 - box.y1) > (room->box.y2 - room->box.y1);
        // Side 1 accepts the top layer, 2 the bottom layer and 3 both; any other value makes the
        // room unsuitable.
        const int side = room->GetPlacementSide();
        const bool sideFits = side == 3 || (side == 1 && layer == QenLayerMgr::kTopLayer) ||
                              (side == 2 && layer == QenLayerMgr::kBottomLayer);
        // Here the room is grown instead of shrunk: a room spanning 0..100 with dx = 20 blocks
        // centres -20..120, so the body may not even overlap it from a neighbouring room.
        if (tooHigh || tooLarge || !sideFits)
            unsuitable.push_back(Widened(device, dx, dy));
    }
    area = area.Intersect(Region::UnionOf(std::move(inside)));
    if (!unsuitable.empty())
        area = area.Subtract(Region::UnionOf(std::move(unsuitable)));
}

bool PlacementArea::Compute(const GenRect& worldWindow, VaskoSList* out)
{
    SetUpMapping(worldWindow);
    // The half sizes must be known before any subtraction, because all the steps below grow or
    // shrink their rectangles by them.
    const DeviceRect body = ToDevice(moving.box);
    dx = (body.right - body.left) / 2;
    dy = (body.bottom - body.top) / 2;
    const AppPoly& board = placement.GetBoardOutline();
    area = Region(ToDevice(board.GetBox()));
    const std::vector<CompInstance*> obstacles = Obstacles();
    // Without a closed outline the area stays the outline's box.
    if (GEN_CHECK(board.GetCount() >= 3)) {
        for (const GenPoint& p : board.Vertices()) {
            GenPoint device = p;
            port.WorldToDevice(&device);
            outline.push_back(device);
        }
        // The pass with clearance 0 runs whatever the switches say, so the instance stays within
        // the board even when only net distances or rooms are shown. The clearance switch later
        // subtracts the edges again with the rule's value.
        if (!SubtractBoardEdges(0) || !SubtractOutside())
            return false;
    }

    if (g_switches.clearance) {
        int edge = 0;
        if (moving.singleSided) {
            rules.GetLayerRule(kBoardEdgeRule, layer, edge, QenRulesMgr::kDisplayUnit);
        } else {
            int top = 0;
            int bottom = 0;
            rules.GetLayerRule(kBoardEdgeRule, QenLayerMgr::kTopLayer, top, QenRulesMgr::kDisplayUnit);
            rules.GetLayerRule(kBoardEdgeRule, QenLayerMgr::kBottomLayer, bottom, QenRulesMgr::kDisplayUnit);
            // An instance that is not single-sided touches both outer layers and has to keep the
            // larger of their edge clearances.
            edge = std::max(top, bottom);
        }
        if (outline.size() >= 3 && !SubtractBoardEdges(edge))
            return false;
        int own = 0;
        const bool ownFound =
            rules.GetComponentRule(kComponentClearanceRule, &moving, layer, own, QenRulesMgr::kDisplayUnit);
        if (!ownFound)
            own = 0;
        SubtractComponentBodies(obstacles, ownFound, own);
        SubtractPads(obstacles, own);
    }
    if (g_switches.netDistance)
        IntersectNetDistances();
    if (g_switches.rooms)
        ApplyRooms();

    // Growing by dx and dy turns centre positions back into the surface the body may cover:
    // centres 20..80 with dx = 20 show as 0..100. The grown rectangles can therefore overlap one
    // another.
    for (const DeviceRect& r : area.Rects()) {
        const DeviceRect shown = Widened(r, dx, dy);
        const GenPoint a = ToWorld(shown.left, shown.bottom);
        const GenPoint b = ToWorld(shown.right, shown.top);
        auto* rect = new VaskoPoly();
        rect->SetRectangle(&a, &b);
        out->Add(rect);
    }
    return true;
}

// The rules the overlay shows, by the domains it shows them for.
enum DomainBits : unsigned {
    kDesignDomain = 1u << 0,
    kLayerDomain = 1u << 1,
    kRoomDomain = 1u << 2,
    kComponentDomain = 1u << 3,
    kNetClassDomain = 1u << 4,
    kNetDomain = 1u << 5,
    kClassToClassDomain = 1u << 6,
};

struct DisplayedRule {
    int nameId;
    unsigned domains;
};

// An id may occur in more than one row, as 14533 does; the rows are tried one by one, so their
// domains add up. A row with domain 0 matches no constraint.
constexpr DisplayedRule kDisplayedRules[] = {
    {14708, kDesignDomain},
    {14554, kDesignDomain | kLayerDomain | kNetClassDomain | kNetDomain | kClassToClassDomain},
    {14550, kDesignDomain | kLayerDomain | kNetClassDomain | kNetDomain | kClassToClassDomain},
    {14709, kDesignDomain | kLayerDomain | kComponentDomain},
    {14712, kDesignDomain | kLayerDomain | kRoomDomain},
    {14533, kDesignDomain | kLayerDomain | kRoomDomain},
    {14576, kDesignDomain | kNetClassDomain | kNetDomain},
    {14540, kNetDomain},
    {14577, 0},
    {14710, 0},
    {14533, kComponentDomain},
};

// The first matching test decides, and a constraint of none of these domains gives 0, which no row
// of the table accepts.
unsigned DomainOf(const Constraint& constraint)
{
    if (constraint.IsDomain21088())
        return kDesignDomain;
    if (constraint.IsDomain21089())
        return kLayerDomain;
    if (constraint.IsDomain21090())
        return kRoomDomain;
    if (constraint.IsDomain21091())
        return kComponentDomain;
    if (constraint.IsDomain21092())
        return kNetClassDomain;
    if (constraint.IsDomain21093())
        return kNetDomain;
    if (constraint.IsDomain21094())
        return kClassToClassDomain;
    return 0;
}

}  // namespace

bool IsClearanceOverlayOn()
{
    return g_switches.clearance;
}

bool IsNetDistanceOverlayOn()
{
    return g_switches.netDistance;
}

bool IsRoomOverlayOn()
{
    return g_switches.rooms;
}

bool AnyPlacementOverlayOn()
{
    return g_switches.clearance || g_switches.netDistance || g_switches.rooms;
}

// Writes through all three pointers without testing them, so each must point to a bool.
void GetPlacementOverlaySwitches(bool* clearance, bool* netDistance, bool* rooms)
{
    *clearance = g_switches.clearance;
    *netDistance = g_switches.netDistance;
    *rooms = g_switches.rooms;
}

// Stores the values without invalidating the board area or setting the dirty flag; a caller that
// wants the change to show must see to the redraw.
void SetPlacementOverlaySwitches(bool clearance, bool netDistance, bool rooms)
{
    g_switches.clearance = clearance;
    g_switches.netDistance = netDistance;
    g_switches.rooms = rooms;
}

void ToggleClearanceOverlay()
{
    g_switches.clearance = !g_switches.clearance;
    InvalidateActiveBoardArea();
}

void ToggleNetDistanceOverlay()
{
    g_switches.netDistance = !g_switches.netDistance;
    InvalidateActiveBoardArea();
}

void ToggleRoomOverlay()
{
    g_switches.rooms = !g_switches.rooms;
    InvalidateActiveBoardArea();
}

// Positions 2..7 stand for switches 1..6, so position 2 reads aux[1]. A null pointer skips its
// position, and switches 0 and 7 are not passed at all.
void GetAuxOverlaySwitches(bool* const (&out)[kAuxSwitchPositions])
{
    for (int position = 2; position <= 7; ++position) {
        if (out[position])
            *out[position] = g_switches.aux[position - 1];
    }
}

// Uses the same shift as the getter: position 7 goes to aux[6]. Switches 0 and 7 keep their state,
// and nothing is invalidated.
void SetAuxOverlaySwitches(const bool (&values)[kAuxSwitchPositions])
{
    for (int position = 2; position <= 7; ++position)
        g_switches.aux[position - 1] = values[position];
}

// Returns the new state and, unlike the toggles of switches 1 to 7, does not invalidate the board
// area.
bool ToggleAuxOverlay0()
{
    g_switches.aux[0] = !g_switches.aux[0];
    return g_switches.aux[0];
}

bool IsAuxOverlayOn(int index)
{
    // The range test comes first, so an index outside 0..7 gives false without reading the array.
    return GEN_CHECK(index >= 0 && index <= 7) && g_switches.aux[index];
}

namespace {

void ToggleAux(int index)
{
    g_switches.aux[index] = !g_switches.aux[index];
    InvalidateActiveBoardArea();
}

}  // namespace

void ToggleAuxOverlay1()
{
    ToggleAux(1);
}

void ToggleAuxOverlay2()
{
    ToggleAux(2);
}

void ToggleAuxOverlay3()
{
    ToggleAux(3);
}

void ToggleAuxOverlay4()
{
    ToggleAux(4);
}

void ToggleAuxOverlay5()
{
    ToggleAux(5);
}

void ToggleAuxOverlay6()
{
    ToggleAux(6);
}

void ToggleAuxOverlay7()
{
    ToggleAux(7);
}

bool AnyAuxOverlayOn()
{
    // Only switches 2 to 7 count; 0 and 1 may be on while this returns false.
    return std::any_of(std::begin(g_switches.aux) + 2, std::end(g_switches.aux), [](bool on) { return on; });
}

bool ToggleMarkModeA()
{
    return g_switches.markA = !g_switches.markA;
}

bool ToggleMarkModeB()
{
    return g_switches.markB = !g_switches.markB;
}

bool ToggleMarkModeC()
{
    return g_switches.markC = !g_switches.markC;
}

bool IsMarkModeAOn()
{
    return g_switches.markA;
}

bool IsMarkModeBOn()
{
    return g_switches.markB;
}

bool IsPlacementEngineActive()
{
    return g_switches.engineActive;
}

void SetPlacementEngineActive(bool active)
{
    g_switches.engineActive = active;
}

bool QueryOverlayDrawFlag(DrawObj* obj)
{
    // Tested before the pointer, so an active engine gives true even for a null object.
    if (g_switches.engineActive)
        return true;
    if (!GEN_CHECK(obj != nullptr))
        return false;
    return obj->ReservedOp1(0);
}

bool IsPlacementOverlayDirty()
{
    return g_switches.dirty;
}

// Marks the overlay stale only at its very end: without an active view, or when a corner cannot be
// converted, it returns early and the dirty flag keeps its value.
void InvalidateBoardArea(hostlink::PlacementDesign& design)
{
    AView* view = AView::GetActive();
    if (!GEN_CHECK(view != nullptr))
        return;
    AppPoly outline;
    design.GetBoardOutline().CopyTo(&outline);
    const GenRect& box = outline.GetBox();
    GenPoint a(box.x1, box.y1);
    GenPoint b(box.x2, box.y2);
    if (!GEN_CHECK(view->Mapping().WorldToDevice(&a) && view->Mapping().WorldToDevice(&b)))
        return;
    win::RECT device;
    // The corners may come out swapped after the conversion, so each side takes the minimum or
    // maximum. The extra unit all round also covers what is drawn right on the border.
    device.left = std::min(a.x, b.x) - 1;
    device.right = std::max(a.x, b.x) + 1;
    device.top = std::min(a.y, b.y) - 1;
    device.bottom = std::max(a.y, b.y) + 1;
    view->InvalidateView(&device, false);
    g_switches.dirty = true;
}

namespace {

// The placement area of the moving instance in the view's world window, computed over the
// design that shows it in the view.
bool ComputePlacementAreaIn(AView& view, Design& design, CompInstance* moving, VaskoSList* out)
{
    auto* placement = dynamic_cast<hostlink::PlacementDesign*>(&design);
    // A failed check returns true with nothing added, so the caller takes the empty result as
    // finished. False is reserved for an interrupted computation.
    if (!GEN_CHECK(moving != nullptr) || !GEN_CHECK(out != nullptr) || !GEN_CHECK(placement != nullptr))
        return true;
    auto* rules = dynamic_cast<QenRulesMgr*>(design.GetRulesMgr());
    if (!GEN_CHECK(rules != nullptr) || !GEN_CHECK(design.GetNetMgr() != nullptr) ||
        !GEN_CHECK(design.GetLayerMgr() != nullptr) || !GEN_CHECK(design.GetRoomMgr() != nullptr))
        return true;
    PlacementArea area(design, *placement, *rules, *moving);
    VaskoSList made;
    if (!area.Compute(view.Mapping().GetWorldWindow(), &made)) {
        made.DeleteAll<VaskoPoly>();
        return false;
    }
    // Moves the rectangles, and with them the duty to free them, to the caller's list only after a
    // complete computation.
    for (void* item = made.Pop(); item; item = made.Pop())
        out->Add(item);
    return true;
}

}  // namespace

void RecomputePlacementOverlay(QenView& view, Design& design)
{
    // Set before any work, so the flag also stays set when no instance is being dragged or when
    // all three overlays are off.
    g_switches.dirty = true;
    VaskoSList rects;
    auto* dragSource = dynamic_cast<PlacementDragSource*>(design.GetSelectTool());
    CompInstance* moving = dragSource ? dragSource->GetDraggedInstance() : nullptr;
    if (moving && AnyPlacementOverlayOn()) {
        if (ComputePlacementAreaIn(view, design, moving, &rects))
            g_switches.dirty = false;
        else
            rects.DeleteAll<VaskoPoly>();
    }
    // The list holds untyped pointers; wrapping each in a unique_ptr gives it an owner before the
    // hand-over. The view gets an empty vector when there is nothing to show, which replaces its
    // previous rectangles.
    std::vector<std::unique_ptr<VaskoPoly>> owned;
    for (void* item = rects.Pop(); item; item = rects.Pop())
        owned.emplace_back(static_cast<VaskoPoly*>(item));
    view.SetPlacementAreaRects(std::move(owned));
}

// The change may affect any obstacle or partner pad, so the whole board area is invalidated
// whichever instance it was.
void OnCompInstanceChanged(CompInstance* instance)
{
    (void)instance;
    if (AnyPlacementOverlayOn())
        InvalidateActiveBoardArea();
}

// Refreshes the flag that Obstacles and the partner test read. Returns the stored 1 or 0, and 0
// for a null instance.
int UpdateCompOnBoardFlag(CompInstance* instance)
{
    if (!GEN_CHECK(instance != nullptr))
        return 0;
    instance->onBoard = instance->OverlapsBoardOutline() ? 1 : 0;
    return instance->onBoard;
}

bool IsDisplayedRuleConstraint(const Constraint& constraint)
{
    const std::string name = constraint.GetAttrName();
    const unsigned domain = DomainOf(constraint);
    for (const DisplayedRule& rule : kDisplayedRules) {
        const std::string* text = platform::FindString(rule.nameId);
        // Compares by the registered name's text, since the constraint supplies its attribute name
        // as a string. An id without text in the table is passed over.
        if (text && *text == name && (rule.domains & domain) != 0)
            return true;
    }
    return false;
}

namespace {

// The switches in the placement view's terms: painters by number, auxiliary switches 0..7.
class ViewOverlayLink : public QenViewOverlay {
public:
    bool IsPainterOn(Painter painter) override
    {
        switch (painter) {
        case kClearance: return IsClearanceOverlayOn();
        case kNetDistance: return IsNetDistanceOverlayOn();
        case kRooms: return IsRoomOverlayOn();
        case kPainterCount: break;
        }
        return false;
    }
    void TogglePainter(Painter painter) override
    {
        switch (painter) {
        case kClearance: ToggleClearanceOverlay(); break;
        case kNetDistance: ToggleNetDistanceOverlay(); break;
        case kRooms: ToggleRoomOverlay(); break;
        case kPainterCount: GEN_CHECK(false); break;
        }
    }
    void GetPainterSwitches(bool* clearance, bool* netDistance, bool* rooms) override
    {
        GetPlacementOverlaySwitches(clearance, netDistance, rooms);
    }
    void SetPainterSwitches(bool clearance, bool netDistance, bool rooms) override
    {
        SetPlacementOverlaySwitches(clearance, netDistance, rooms);
    }
    bool IsAuxOn(int index) override { return IsAuxOverlayOn(index); }
    bool ToggleAux(int index) override
    {
        static void (*const kToggles[])() = {nullptr,           ToggleAuxOverlay1, ToggleAuxOverlay2, ToggleAuxOverlay3,
                                             ToggleAuxOverlay4, ToggleAuxOverlay5, ToggleAuxOverlay6, ToggleAuxOverlay7};
        if (!GEN_CHECK(index >= 0 && index < kAuxCount))
            return false;
        // Switch 0 has to be handled before the table is used, because its entry there is null.
        if (index == 0)
            return ToggleAuxOverlay0();
        kToggles[index]();
        return IsAuxOverlayOn(index);
    }
    // Switch i travels in position i + 1 of the eleven.
    void GetAuxSwitches(bool on[kAuxCount]) override
    {
        bool* positions[kAuxSwitchPositions] = {};
        // Only on[1] to on[6] are written; a caller that reads the other elements must have set
        // them itself.
        for (int i = 1; i <= 6; ++i)
            positions[i + 1] = &on[i];
        GetAuxOverlaySwitches(positions);
    }
    void SetAuxSwitches(const bool on[kAuxCount]) override
    {
        bool positions[kAuxSwitchPositions] = {};
        for (int i = 1; i <= 6; ++i)
            positions[i + 1] = on[i];
        SetAuxOverlaySwitches(positions);
    }
    bool IsDirty() override { return IsPlacementOverlayDirty(); }
    void Recompute(QenView& view, Design& design) override { RecomputePlacementOverlay(view, design); }
};

}  // namespace

QenViewOverlay& GetViewOverlayLink()
{
    // The object has no state of its own and lives until the program ends, so the view may keep
    // the reference.
    static ViewOverlayLink link;
    return link;
}

bool OnGridChanged()
{
    return true;
}

namespace overlay {

void SetInterruptPoll(std::function<bool()> poll)
{
    InterruptPoll() = std::move(poll);
}

void ResetSwitches()
{
    // Also clears the dirty flag and the engine flag. The interrupt poll is kept apart from the
    // switches and stays installed.
    g_switches = Switches();
}

}  // namespace overlay
