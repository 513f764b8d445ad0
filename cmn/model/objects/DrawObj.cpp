/*
 * Supplies the state and default behaviour that drawable objects share: record reading and
 * writing, pen choice, shape tests, repaint requests, and connection and dimension links. Many
 * methods are neutral defaults that answer false, null or "done" for classes without the feature.
 * The shape tests all rest on GetPolygon, so a class that supplies an outline gets them too. Links
 * and connections are allocated at first use, and readers treat a missing list as an empty one.
 * The active design, view, port and menu builder can each be null, and the code then goes on
 * without them.
 */
#include "cmn/model/objects/DrawObj.h"

#include "cmn/core/FileObj.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The outline mode the shape tests ask objects for.
constexpr int kShapeTestMode = 1;

void SetBits(std::uint8_t& byte, std::uint8_t mask, bool on)
{
    byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

// The value is masked after the shift, so bits that do not fit are dropped and neighbouring fields
// stay intact. With a mask of 0x0C and a shift of 2, value 5 becomes 0x14, of which 0x04 is kept:
// the field holds 1.
void SetField(std::uint8_t& byte, std::uint8_t mask, int shift, int value)
{
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

constexpr model::MenuItem kContextMenu[] = {
    {2163, model::MenuTarget::kCommandHandler},
    {2164, model::MenuTarget::kCommandHandler},
    {2040, model::MenuTarget::kCommandHandler},
    {2165, model::MenuTarget::kCommandHandler},
    {2039, model::MenuTarget::kCommandHandler},
    {2044, model::MenuTarget::kSelectToolFirst},
    {2045, model::MenuTarget::kSelectToolSecond},
    {2046, model::MenuTarget::kCommandHandler},
};

}  // namespace

DrawObj::DrawObj()
{
    kind = kDrawObj;
}

// Connections are not copied: they describe the original's place in its net's graph. Dimension
// links are copied into a list of their own, so a change to one object's links does not reach the
// other. Of the packed bytes, state keeps just the fixed state and the state flag, and
// connectivityMarks just the bits under kNetMarkMask.
DrawObj::DrawObj(const DrawObj& other)
    : VaskoObj(other),
      state(other.state & (kFixedMask | kStateFlag)),
      box(other.box),
      netId(other.netId),
      layerId(other.layerId),
      displayFlags(other.displayFlags),
      connectivityMarks(other.connectivityMarks & kNetMarkMask),
      highlight(other.highlight),
      nextInNet(other.nextInNet),
      prevInNet(other.prevInNet),
      netJoinStamp(other.netJoinStamp),
      netLeaveStamp(other.netLeaveStamp),
      dimensionLinks(other.dimensionLinks ? std::make_unique<DimensionLinks>(*other.dimensionLinks) : nullptr)
{
}

DrawObj::~DrawObj() = default;

bool DrawObj::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || store->recordType != kRecordDrawObj)
        return false;
    short net = 0;
    char legacyLayer = 0;
    char visibility = 0;
    char mirrored = 0;
    if (!store->ReadShort(&net) || !store->ReadByte(&legacyLayer) || !store->ReadByte(&visibility) ||
        !store->ReadByte(&mirrored))
        return false;
    netId = net;
    // The cast makes the byte signed whatever the platform's char is, so 0xFF gives layer -1 and
    // not 255.
    layerId = static_cast<std::int8_t>(legacyLayer);
    SetVisibility(static_cast<std::uint8_t>(visibility));
    SetMirrored(static_cast<std::uint8_t>(mirrored));
    // A record may end before its fixed byte; the object then counts as free.
    SetField(state, kFixedMask, 0, kFree);

    // Older versions ended the record after any of the fields that follow.
    std::optional<int> fileSerial;
    bool linksRead = false;
    if (store->MoreInRecord()) {
        int serial = 0;
        if (!store->ReadLong(&serial))
            return false;
        // Kept in an optional so that a stored serial of 0 is still entered in the map, while a
        // record without a serial enters nothing.
        fileSerial = serial;
    }
    if (store->MoreInRecord()) {
        char fixed = 0;
        if (!store->ReadByte(&fixed))
            return false;
        SetField(state, kFixedMask, 0, static_cast<std::uint8_t>(fixed));
    }
    if (store->MoreInRecord()) {
        if (!ReadLinks(store, &linksRead))
            return false;
    }
    if (store->MoreInRecord()) {
        short layer = 0;
        if (!store->ReadShort(&layer))
            return false;
        // Replaces the id from the one-byte field, which Write fills with 0; without this step
        // every newly written object would land on layer 0.
        layerId = layer;
    }
    // Whatever else the record holds is a later writer's and is passed over.

    AppRect rect;
    // The box is not a field of this record but follows it, as Write lays it out.
    if (!store->ReadRecord(kRecordRect) || !rect.Read(store))
        return false;
    box = rect;

    // Registered only once the object is whole: a caller that gets false deletes it. The
    // design being read is the active one: a design is installed as it opens, before its
    // file is read, and a collection reads its members through the active design too.
    DesignContext* design = DesignContext::GetActive();
    if (!design)
        return true;
    model::ReadSerialMap* serials = design->GetReadSerialMap();
    if (fileSerial && serials)
        serials->Enter(*fileSerial, this);
    model::DimensionLinks* dimensions = design->GetDimensionLinks();
    // Noting the object lets the manager re-attach its links later. linksRead stays false for a
    // link count of 0, so objects without links are not noted.
    if (linksRead && dimensions)
        dimensions->NoteMovedObject(this);
    return true;
}

bool DrawObj::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The field order must match Read: net id, a zero for the old layer byte, visibility,
    // mirrored, serial, fixed state, links, layer id. Read recognises shorter records by where
    // they end, so a new field can only go last. The first failed write stops the chain and leaves
    // the record unfinished.
    if (!store->BeginRecord(kRecordDrawObj) || !store->WriteShort(netId) || !store->WriteByte(0) ||
        !store->WriteByte(static_cast<char>(GetVisibility())) || !store->WriteByte(static_cast<char>(GetMirrored())) ||
        !store->WriteLong(serialNumber) || !store->WriteByte(static_cast<char>(GetFixedState())) ||
        !WriteLinks(store) || !store->WriteShort(layerId) || !store->EndRecord())
        return false;
    return AppRect(box).Write(store);
}

bool DrawObj::IsNetNode() const
{
    return false;
}

void DrawObj::SetNetId(int id)
{
    netId = id;
}

bool DrawObj::IsEqual(const DrawObj*) const
{
    // Every class whose objects are compared answers for itself.
    GEN_FAIL();
    return false;
}

bool DrawObj::ReservedOp1(int)
{
    return false;
}

bool DrawObj::IsVisible() const
{
    return true;
}

void DrawObj::SelectIfMatching(const DrawObj*) {}

void DrawObj::SetSelected(bool selected)
{
    SetBits(displayFlags, kSelected, selected);
}

int DrawObj::ReservedOp2(int, int)
{
    return 0;
}

void DrawObj::ReservedOp3(int) {}

void DrawObj::ReservedOp4(int) {}

bool DrawObj::ReservedOp5(int)
{
    return false;
}

bool DrawObj::ReservedOp6(int)
{
    return false;
}

bool DrawObj::ReservedOp7(int)
{
    return false;
}

bool DrawObj::ReservedOp8(int)
{
    return false;
}

int DrawObj::ReservedOp9(int, int, int)
{
    return 0;
}

AString* DrawObj::GetDisplayString(AString* out)
{
    *out = AString();
    return out;
}

const DrawObj::PenRules DrawObj::kStrokePen = {model::DrawPort::kRopMergePen, 2, true, true, false};
const DrawObj::PenRules DrawObj::kAreaPen = {model::DrawPort::kRopXorPen, 3, false, false, true};

// The first case that applies wins: dragging, a colour given by the caller, selection, highlight,
// fixed state, and last the layer's colour. A selected object that is also highlighted therefore
// shows the selection colour. The rules argument carries what differs between strokes and areas,
// so both follow the same order.
DrawObj::Pen DrawObj::ChoosePen(model::DisplayLinks& display, bool useColour, std::uint32_t colour,
                                const PenRules& rules) const
{
    // Dimming is tested first: when both options are on, the colour is dimmed and the switched
    // drawing mode still applies. With neither on, the colour passes through with mode 0.
    const auto switched = [&](std::uint32_t own) {
        if (display.UseDimmedColors())
            return Pen{display.DimColor(own), rules.switchRop};
        if (display.UseMergePen())
            return Pen{own, rules.switchRop};
        return Pen{own, 0};
    };
    // XOR drawing undoes itself when the same shape is drawn twice, so a dragged object can be
    // erased without repainting what lies beneath. That needs the same pen in both passes, which
    // is why selection and dimming play no part here.
    if (IsDragging())
        return {useColour && !rules.draggedGivenColourWhite ? colour : model::kWhite, model::DrawPort::kRopXorPen};
    if (useColour) {
        // Drawing in the background colour erases. Merged or XORed onto the screen, a black
        // background would change no pixel, so this case keeps mode 0.
        if (rules.backgroundKeepsRop && !display.UseDimmedColors() && colour == display.GetBackgroundColor())
            return {colour, 0};
        return switched(colour);
    }
    // Selection and highlight bypass the switch, so they stand out at full colour while other
    // objects are dimmed.
    if (IsSelected())
        return {display.GetSelectionColor(), 0};
    if (highlight != 0)
        return {display.PaletteColor(GetHighlight(0)), 0};
    // A mixed state also counts as fixed here, since only kFree is excluded.
    if (GetFixedState() != kFree && display.UseFixedColor()) {
        const std::uint32_t fixed = display.GetFixedColor();
        return rules.switchFixedColour ? switched(fixed) : Pen{fixed, 0};
    }
    // Nets have no colour of their own, so the net id plays no part here. The object may
    // belong to a design that is not the active one (its own window repaints while another
    // is active), so the active design's nets could not tell a good id from a bad one.
    return switched(display.GetLayerColor(layerId, rules.layerEntry));
}

std::uint8_t DrawObj::GetHighlight(int) const
{
    return highlight;
}

void DrawObj::SetHighlight(std::uint8_t colour)
{
    highlight = colour;
}

void DrawObj::SetDragging(bool dragging)
{
    SetBits(displayFlags, kDragging, dragging);
}

// -1 stores the mixed state and 0 the free one; any other value means fixed, so 1 and 7 are stored
// alike.
void DrawObj::SetFixed(std::int8_t fixed)
{
    const int value = fixed == -1 ? kMixed : fixed != 0 ? kFixed : kFree;
    SetField(state, kFixedMask, 0, value);
}

// Just the lowest bit of flag counts: 3 sets the state flag, 2 clears it.
void DrawObj::SetStateFlag(int flag)
{
    SetBits(state, kStateFlag, (flag & 1) != 0);
}

// Answering false means the object has no outline, and the three shape tests below then answer
// false as well.
bool DrawObj::GetPolygon(AppPoly*, int, int, int) const
{
    return false;
}

Shape* DrawObj::CreateShape(int, int, int)
{
    return nullptr;
}

bool DrawObj::ReservedOp10(int)
{
    return false;
}

void DrawObj::SetLayerId(std::int16_t id)
{
    layerId = id;
}

// These style defaults suit an object that has no style: it uses none, has nothing to replace and
// passes the check.
bool DrawObj::UsesStyle(const StyleObj*) const
{
    return false;
}

void DrawObj::ReplaceStyle(const StyleObj*, const StyleObj*) {}

bool DrawObj::CheckStyle(const StyleObj*)
{
    return true;
}

// Only this object's outline is requested for the given layer; the other's is requested with layer
// 0. If either has no outline, the answer is false and no geometry is compared.
bool DrawObj::OverlapsPolygonOnLayer(int layer, int, const DrawObj* other)
{
    if (!GEN_CHECK(other))
        return false;
    AppPoly outline;
    AppPoly otherOutline;
    return GetPolygon(&outline, layer, 0, kShapeTestMode) && other->GetPolygon(&otherOutline, 0, 0, kShapeTestMode) &&
           outline.EdgesMeetRegion(&otherOutline);
}

bool DrawObj::IntersectsShapeOnLayer(int layer, int, Shape* shape)
{
    if (!GEN_CHECK(shape))
        return false;
    AbstractPolygon outline;
    return GetPolygon(&outline, layer, 0, kShapeTestMode) && shape->OverlapsPolygon(outline);
}

bool DrawObj::ContainsPointOnLayer(int layer, int, const GenPoint* pt)
{
    AppPoly outline;
    return GEN_CHECK(pt) && GetPolygon(&outline, layer, 0, kShapeTestMode) && outline.ContainsPoint(pt);
}

bool DrawObj::CheckRoute()
{
    return false;
}

bool DrawObj::CheckRouteState()
{
    return false;
}

bool DrawObj::IsOrthoOr45()
{
    return false;
}

bool DrawObj::IsOrthoOr45OnRoutingLayer()
{
    return false;
}

bool DrawObj::EndpointsOnGrid()
{
    return false;
}

bool DrawObj::ShowHandles(bool)
{
    return true;
}

void DrawObj::DrawHandles(model::DrawPort*) {}

void DrawObj::EraseHandles(model::DrawPort*) {}

bool DrawObj::HitHandle(const GenPoint*)
{
    return false;
}

// The net id and the fixed state are reset on the copy; this object keeps both. The answer is null
// when Clone yields nothing.
DrawObj* DrawObj::CloneWithoutNet()
{
    DrawObj* clone = Clone();
    if (!clone)
        return nullptr;
    clone->SetNetId(0);
    clone->SetFixed(0);
    return clone;
}

void DrawObj::Render(model::DrawPort* port)
{
    Draw(port, 0, 0);
}

bool DrawObj::WriteReport(RptWritr*, int, const char*, bool, int)
{
    return true;
}

bool DrawObj::WriteReportRecord(RptWritr*, const GenPoint*)
{
    return true;
}

DrawObj* DrawObj::Invalidate(bool erase)
{
    // A repaint request of the active view, which its port maps; the objects ask it after a
    // change with no view at hand.
    model::DrawPort* port = model::DrawPort::Current();
    model::ViewLinks* view = model::Active().view;
    // The result is this object whether or not a repaint was requested, so callers cannot read
    // success from it.
    if (!port || !view)
        return this;
    GenRect device;
    GEN_CHECK(port->WorldToDevice(box, &device));
    // Widened after normalising: a port whose y axis points down hands back the box
    // upside down, and widening that first would shrink it instead.
    device.Normalize();
    // One pixel is added on each side. A flipped y range of 40 to 20 is normalised to 20 to 40 and
    // becomes 19 to 41 here; widened first, it would have become 39 to 21.
    device = GenRect(device.x1 - 1, device.y1 - 1, device.x2 + 1, device.y2 + 1);
    view->Invalidate(device, erase);
    return this;
}

// By default committing a move is the same as ending it, so a class that overrides only EndMove
// gets both.
bool DrawObj::CommitMove(int a, const GenPoint* offset, const GenRect* limit)
{
    return EndMove(a, offset, limit);
}

bool DrawObj::Flip(const GenPoint*, int)
{
    return true;
}

bool DrawObj::GetTrackingText(char*, int, int)
{
    return false;
}

bool DrawObj::ApplyProperties(const DrawObj*)
{
    return true;
}

APopupMenu* DrawObj::CreateContextMenu()
{
    model::PopupMenuBuilder* menus = model::Active().menus;
    return menus ? menus->Build(kContextMenu) : nullptr;
}

DrawObj* DrawObj::EditProperties(bool, SelectTool*, int)
{
    return NoPropertyDialog();
}

bool DrawObj::ReservedOp11(int*, int)
{
    return false;
}

void DrawObj::ReservedOp12() {}

bool DrawObj::GetSnapPoint(GenPoint*)
{
    return false;
}

void DrawObj::ClearDimensionLinks()
{
    dimensionLinks.reset();
}

bool DrawObj::UnpackFromExchange()
{
    return false;
}

bool DrawObj::PackToExchange(int, int)
{
    return false;
}

// The address with all bits set serves as a marker distinct from null. Callers may only compare
// against it; it must not be dereferenced or deleted.
DrawObj* DrawObj::NoPropertyDialog()
{
    return reinterpret_cast<DrawObj*>(~std::uintptr_t{0});
}

// Asks the pointer directly and not through GetConnectionList, so that counting does not allocate
// a record.
int DrawObj::GetConnectionCount() const
{
    return connections ? static_cast<int>(connections->GetCount()) : 0;
}

// The record is made at the first request and stays owned by this object. The non-throwing new
// means callers get null when memory runs out and have to test for it.
ConnectedObjects* DrawObj::GetConnectionList()
{
    if (!connections)
        connections.reset(new (std::nothrow) ConnectedObjects);
    return connections.get();
}

// Setting a mark creates the record even for an object with no connections. If that allocation
// fails, the mark is dropped without notice.
void DrawObj::SetConnectionMark(int mark)
{
    ConnectedObjects* list = GetConnectionList();
    if (list)
        list->mark = mark;
}

// Takes over the box, layer, net id, visibility, mirroring, fixed state and highlight. Selection
// and dragging bits, net chain pointers, connections and dimension links stay as they were;
// CopyDimensionLinksTo handles the last. src must not be null.
DrawObj* DrawObj::CopyBaseFrom(const DrawObj* src)
{
    box = src->box;
    layerId = src->layerId;
    netId = src->netId;
    SetVisibility(src->GetVisibility());
    SetMirrored(src->GetMirrored());
    SetField(state, kFixedMask, 0, src->GetFixedState());
    highlight = src->highlight;
    return this;
}

// Lets readers treat a missing list and an empty one alike. The static list is shared by all
// objects and must stay empty, so changes go through dimensionLinks itself.
const DrawObj::DimensionLinks& DrawObj::Links() const
{
    static const DimensionLinks none;
    return dimensionLinks ? *dimensionLinks : none;
}

// Without links of its own, this object leaves those of dst untouched; otherwise they are
// replaced. dst must be a different object, because the clearing step would empty the source
// before the loop reads it. After a false answer dst holds the links added so far.
bool DrawObj::CopyDimensionLinksTo(DrawObj* dst) const
{
    if (Links().empty())
        return true;
    dst->ClearDimensionLinks();
    for (const DimensionLink& link : Links()) {
        if (!dst->AddDimensionLink(link.id, link.anchor))
            return false;
    }
    return true;
}

bool DrawObj::AddDimensionLink(int dimensionId, int anchor)
{
    const DimensionLink link{dimensionId, anchor};
    // Adding a link that is already there counts as success and leaves the list unchanged.
    if (std::find(Links().begin(), Links().end(), link) != Links().end())
        return true;
    // Running out of memory becomes a false answer. The links already held survive it, and a list
    // left empty by a failed first insertion reads as no links.
    try {
        if (!dimensionLinks)
            dimensionLinks = std::make_unique<DimensionLinks>();
        dimensionLinks->push_back(link);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::size_t DrawObj::GetDimensionLinkCount() const
{
    return Links().size();
}

// The same index passed to GetDimensionLinkAnchor gives the anchor of this link. An index past the
// end leaves *out unchanged. Indices hold only until links are removed, since later ones move
// down.
bool DrawObj::GetDimensionLinkId(unsigned index, int* out) const
{
    if (!GEN_CHECK(index < Links().size()))
        return false;
    *out = Links()[index].id;
    return true;
}

bool DrawObj::GetDimensionLinkAnchor(unsigned index, int* out) const
{
    if (!GEN_CHECK(index < Links().size()))
        return false;
    *out = Links()[index].anchor;
    return true;
}

// Drops every link to the dimension, whatever its anchor, and answers true even when there was
// none.
bool DrawObj::RemoveDimensionLinks(int dimensionId)
{
    if (dimensionLinks)
        std::erase_if(*dimensionLinks, [dimensionId](const DimensionLink& link) { return link.id == dimensionId; });
    return true;
}

// The layout is a count, then all ids, then all anchors: two links are stored as 2, id, id,
// anchor, anchor.
bool DrawObj::ReadLinks(FileObj* store, bool* read)
{
    short count = 0;
    if (!store->ReadShort(&count))
        return false;
    // A count of zero or less is not an error: the object's links stay as they are and *read is
    // not set.
    if (count <= 0)
        return true;
    // The links are gathered in a local list, so a record that breaks off halfway leaves the
    // object's own list unchanged.
    DimensionLinks links(static_cast<std::size_t>(count));
    for (DimensionLink& link : links)
        if (!store->ReadShortAsInt(&link.id))
            return false;
    for (DimensionLink& link : links)
        if (!store->ReadShortAsInt(&link.anchor))
            return false;
    dimensionLinks = std::make_unique<DimensionLinks>(std::move(links));
    *read = true;
    return true;
}

bool DrawObj::WriteLinks(FileObj* store) const
{
    DesignContext* design = DesignContext::GetActive();
    const model::DimensionLinks* dimensions = design ? design->GetDimensionLinks() : nullptr;
    // The count is written even when links are switched off, because Read expects it ahead of the
    // layer id. Links the object still holds in memory are then absent from the file.
    if (!dimensions || !dimensions->LinksOn())
        return store->WriteShort(0);
    if (!store->WriteShort(static_cast<int>(Links().size())))
        return false;
    for (const DimensionLink& link : Links())
        if (!store->WriteShort(link.id))
            return false;
    // A second pass is needed because ReadLinks expects all ids before the first anchor.
    for (const DimensionLink& link : Links())
        if (!store->WriteShort(link.anchor))
            return false;
    return true;
}

void DrawObj::SetVisibility(int value)
{
    SetField(displayFlags, kVisibilityMask, kVisibilityShift, value);
}

void DrawObj::SetMirrored(int value)
{
    SetField(displayFlags, kMirroredMask, kMirroredShift, value);
}

// This method and those below it answer for an object without parts: none is found or replaced,
// and no part may be copied, deleted, edited or moved.
DrawObj* DrawObj::PartAt(const GenPoint&, int, int)
{
    return nullptr;
}

DrawObj* DrawObj::MakeReplacement(DrawObj*, DrawObj*)
{
    return nullptr;
}

void DrawObj::NotePartChanged(DrawObj*) {}

void DrawObj::DropPart(DrawObj*) {}

bool DrawObj::AllowsPartCopy(DrawObj*)
{
    return false;
}

bool DrawObj::AllowsPartDelete(DrawObj*)
{
    return false;
}

bool DrawObj::AllowsPartEdit(DrawObj*)
{
    return false;
}

bool DrawObj::MayMovePart(DrawObj*)
{
    return false;
}

DrawObj* DrawObj::OwnerForCopy(DrawObj*, DrawObj*)
{
    return nullptr;
}

// The list is emptied even though the answer is false, so a caller reusing it does not see the
// parts of an earlier object. The list owns its entries, so clearing destroys them. A null out is
// accepted.
bool DrawObj::GetParts(std::vector<std::unique_ptr<DrawObj>>* out)
{
    if (out)
        out->clear();
    return false;
}
