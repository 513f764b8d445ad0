/*
 * Implements a drawable object made of one closed polygon: its storage, drawing, picking,
 * transformation, reporting and the grown or shrunk outlines derived from it. Outline queries fill
 * a caller's polygon and work either by offsetting the whole ring at once or by combining it, edge
 * by edge, with the outlines of thin lines. Edit handles sit in a single list held by the active
 * design, stamped with the serial number of the object that filled it. During interactive
 * placement the last vertex is a rubber-band point, and each placement step repaints the old image
 * before it changes the vertices. Transformations and whole-polygon setters refresh the cached
 * box; the single-vertex edits do not.
 */
#include "cmn/model/objects/VPolyObj.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/model/geometry/AbstractPolygonUtils.h"
#include "cmn/model/geometry/GeomEntry.h"
#include "cmn/model/geometry/Ortho45PolygonUtils.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/ExchangeWriter.h"
#include "cmn/model/objects/Line.h"
#include "gen/GenAssert.h"
#include "gen/GeomOffset.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The data of the record 11 of older files: a byte and a string of up to 256 characters.
constexpr int kLegacyTextSize = 257;
// Corners turning outwards by more than this are rounded; no turn is ever below it.
constexpr int kRoundEveryCorner = 1800;
// One tenth of a degree short of a full turn, the upper end of the range GetMitredPolygon checks
// its limit against.
constexpr int kMaxCornerLimit = 3599;
// Tolerance of the clean-up of outlines built from the edges' outlines.
constexpr int kEdgeOutlineTolerance = 5;
constexpr int kReportKeywordPolygon = 10254;
constexpr int kReportKeywordNet = 10191;
// Includes the terminator. The escaped copy gets twice this size, so a name of 31 characters that
// all double still fits: 62 characters and the terminator in 64 bytes.
constexpr int kNetNameSize = 32;
constexpr int kKeepoutKind = 21;
// Equals the TRANSPARENT background mode of Windows GDI, in which the gaps of a hatch brush leave
// the pixels beneath untouched.
constexpr int kTransparentBackground = 1;
using model::kWhite;
// Exchange item fields: the header's and a vertex's tag.
constexpr int kExchangeHeader = 1;
constexpr int kExchangeVertex = 2;

// Gives null when no design is active, so CreateVertexHandles and HitVertexHandle test the result;
// HitHandle relies on OwnsHandles instead.
EditHandles* ActiveHandles()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design))
        return nullptr;
    return design->GetEditHandles();
}

// An outline is asked for by queries with no port at hand: what it says goes to the
// active view's context.
void PortMessage(int id)
{
    // Without a current port the message is dropped silently; the caller still learns of the
    // failure from the return value of the outline method.
    if (model::DrawPort* port = model::DrawPort::Current())
        port->Message(id);
}

void DrawOutline(model::DrawPort* port, const AppPoly& poly)
{
    const auto v = poly.Vertices();
    port->Polyline(v.data(), static_cast<int>(v.size()), true);
}

}  // namespace

// A function-local static handed out by reference, so whoever starts or ends a drag assigns
// through it. While it is 0 or more, Rotate refuses, and Rotate90 and Flip answer true without
// touching the polygon.
int& VPolyObj::DragIndex()
{
    static int index = -1;
    return index;
}

// The static pointer owns the saved polygon: storing a new backup frees the previous one, and it
// is null until a first backup is stored.
std::unique_ptr<AppPoly>& VPolyObj::DragBackup()
{
    static std::unique_ptr<AppPoly> backup;
    return backup;
}

GenPoint& VPolyObj::DragPointer()
{
    static GenPoint pointer;
    return pointer;
}

VPolyObj::VPolyObj() = default;

VPolyObj::VPolyObj(const VPolyObj& src) : DrawObj(src), polygon(src.polygon)
{
    // The base copy has already run at this point, so this drops whatever links it brought over
    // and the copy starts with none.
    ClearDimensionLinks();
}

VPolyObj::~VPolyObj() = default;

// The base fields are copied first and the answer is that of the polygon copy, so after a failure
// there dst already carries this object's base fields.
bool VPolyObj::CopyTo(VPolyObj* dst) const
{
    if (!GEN_CHECK(dst))
        return false;
    dst->CopyBaseFrom(this);
    return polygon.CopyTo(&dst->polygon);
}

bool VPolyObj::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0);
    if (store->recordType != kRecordPolyObj)
        return false;
    // Write leaves this record empty, so data here means an older file. Both values go into locals
    // and are dropped; they have no counterpart in the object.
    if (store->MoreInRecord()) {
        char flag = 0;
        char text[kLegacyTextSize];
        store->ReadByte(&flag);
        store->ReadString(text, sizeof text);
    }
    // The order mirrors Write and must change together with it. The chain stops at the first
    // failure, so after a false answer the object may be partly loaded.
    return store->ReadRecord(kRecordPoly) && polygon.Read(store) && store->ReadRecord(kRecordDrawObj) &&
           DrawObj::Read(store);
}

bool VPolyObj::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The first record is opened and closed with no content; it only marks the object type, which
    // Read compares before anything else.
    return store->BeginRecord(kRecordPolyObj) && store->EndRecord() && polygon.Write(store) && DrawObj::Write(store);
}

// The cast also accepts subclasses, so the comparison of kinds is what keeps, say, a keepout from
// equalling a plain polygon of the same shape. Net and layer are not compared here.
bool VPolyObj::IsEqual(const DrawObj* other) const
{
    if (!GEN_CHECK(other))
        return false;
    const auto* poly = dynamic_cast<const VPolyObj*>(other);
    return poly && other->kind == kind && polygon.Equals(&poly->polygon);
}

void VPolyObj::SelectIfMatching(const DrawObj*)
{
    displayFlags |= kSelected;
}

void VPolyObj::SetSelected(bool selected)
{
    displayFlags = static_cast<std::uint8_t>(selected ? displayFlags | kSelected : displayFlags & ~kSelected);
}

// The box is a copy and does not follow the polygon, so this has to run after vertices change and
// before the box is used for output or picking.
void VPolyObj::ComputeBoundingBox()
{
    box = polygon.GetBox();
}

// Chooses between three ways to an outline: a plain copy, a normalised copy when expand is 0, or
// an offset whose method depends on the design's round-corner option. An active design is needed
// only for the offset. Modes 0 to 3 are treated alike.
bool VPolyObj::GetPolygon(AppPoly* out, int expand, int option, int mode) const
{
    if (!GEN_CHECK(out))
        return false;
    // These modes ignore expand and return before the checks below, so the copy keeps its
    // orientation and may have fewer than three vertices.
    if (mode == 4 || mode == 5)
        return CopyPolygonTo(out);
    if (!GEN_CHECK(mode >= 0 && mode <= kMaxOutlineMode))
        return false;
    // Because the result is emptied before the polygon is read, out must not point at this
    // object's own polygon.
    out->Clear();
    if (expand != 0) {
        DesignContext* design = DesignContext::GetActive();
        if (!GEN_CHECK(design))
            return false;
        if (!design->GetRoundCornerOption())
            return OffsetByEdgeOutlines(out, expand, option);
        return OffsetOutline(out, expand, kRoundEveryCorner);
    }
    *out = polygon;
    // One or two vertices enclose no area. The answer is false, although out then still holds the
    // copied points.
    if (out->GetCount() <= 2)
        return false;
    out->MakeCounterClockwise();
    return true;
}

// Offsets the whole ring in one call and translates the outcome into an answer. The signed
// distance and the orientation of the copy go together: expand 10 uses a counter-clockwise copy,
// expand -10 a clockwise one. A false answer can still leave points in out, because the outline is
// stored before the outcome is examined.
bool VPolyObj::OffsetOutline(AppPoly* out, int expand, int cornerLimit) const
{
    const bool shrink = expand < 0;
    // A copy of the polygon takes the orientation that puts its inside on the side the
    // edges move away from; the object's own polygon stays as it is.
    AppPoly oriented(polygon);
    if (shrink)
        oriented.MakeClockwise();
    else
        oriented.MakeCounterClockwise();
    GenPoly outline;
    const gen::OffsetOutcome outcome = gen::BuildOffsetOutline(oriented.AsGenPoly(), expand, cornerLimit, outline);
    out->SetFromGenPoly(outline);
    if (outcome == gen::OffsetOutcome::Abandoned)
        return false;
    // A shrink whose corner repair leaves a sliver of two or fewer vertices is taken
    // as it is.
    if (shrink && outcome == gen::OffsetOutcome::Done && out->GetCount() <= 2)
        return true;
    // Reached with so few vertices when growing, or when a shrink ended in an outcome other than
    // Done; both count as failures.
    if (out->GetCount() <= 2)
        return false;
    out->MakeCounterClockwise();
    // Orientation is settled before this test, so out is counter-clockwise even when overlapping
    // loops make the answer false.
    if (outcome == gen::OffsetOutcome::LoopsOverlap) {
        PortMessage(kTooSmallMessage);
        return false;
    }
    return true;
}

// Unlike GetPolygon, this never consults the round-corner option and needs no active design:
// growing and shrinking both go straight to OffsetOutline with the caller's corner limit.
bool VPolyObj::GetMitredPolygon(AppPoly* out, int expand, int, int mode, int cornerLimit) const
{
    if (!GEN_CHECK(out))
        return false;
    GEN_CHECK(cornerLimit >= kRoundEveryCorner && cornerLimit <= kMaxCornerLimit);
    if (mode == 4 || mode == 5)
        return CopyPolygonTo(out);
    if (!GEN_CHECK(mode >= 0 && mode <= kMaxOutlineMode))
        return false;
    out->Clear();
    if (expand != 0)
        return OffsetOutline(out, expand, cornerLimit);
    *out = polygon;
    if (out->GetCount() <= 2)
        return false;
    out->MakeCounterClockwise();
    return true;
}

// Starts from a copy of the polygon and folds in one edge at a time. With expand 20 the outline of
// each edge, grown by 20, is united with the result; with expand -20 the same outline is cut away
// from it. The edges are read from the object's own polygon, so changes to out do not disturb the
// loop. On failure out keeps the state after the last edge that worked.
bool VPolyObj::OffsetByEdgeOutlines(AppPoly* out, int expand, int option) const
{
    if (!GEN_CHECK(out))
        return false;
    GEN_CHECK(expand != 0);
    *out = polygon;
    const auto v = polygon.Vertices();
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo supplies the closing edge: in a square, i = 3 joins vertex 3 to vertex 0. The
        // line is a temporary freed at the end of each pass.
        std::unique_ptr<Line> edge(Line::LineFromPoints(&v[i], &v[(i + 1) % n], 1, Line::kContinuous));
        AppPoly tmp;
        // A line's outline is requested with a positive distance; the sign of expand decides below
        // whether it is added or removed.
        if (!edge || !edge->GetPolygon(&tmp, std::abs(expand), option, Line::kRoundEnds))
            return false;
        tmp.MakeCounterClockwise();
        // A separate result keeps the operation from overwriting an operand that it is still
        // reading.
        AppPoly result;
        const bool combined = expand >= 1 ? UnitePolygons(tmp, *out, &result) : SubtractPolygon(*out, tmp, &result);
        if (!combined)
            return false;
        *out = result;
    }
    // Clean-up waits until all edges are combined, since each pass can bring new vertices into the
    // outline.
    RemoveRedundantVertices(out, kEdgeOutlineTolerance);
    RemoveSpikes(out);
    out->MakeCounterClockwise();
    return true;
}

bool VPolyObj::OwnsHandles() const
{
    return ShowsEditHandlesOf(serialNumber);
}

// Builds the handles in the order vertex, following edge midpoint, so a triangle yields six. An
// existing list makes the call fail: the previous owner must release its handles first, as there
// is one list per design.
bool VPolyObj::CreateVertexHandles()
{
    EditHandles* handles = ActiveHandles();
    if (!GEN_CHECK(handles) || !GEN_CHECK(!handles->list))
        return false;
    const auto v = polygon.Vertices();
    const std::size_t n = v.size();
    auto list = std::make_unique<std::vector<Handle>>();
    list->reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const GenPoint& a = v[i];
        const GenPoint& b = v[(i + 1) % n];
        list->emplace_back(a.x, a.y);
        // Arithmetic shift: midpoints round toward minus infinity.
        list->emplace_back((a.x + b.x) >> 1, (a.y + b.y) >> 1);
    }
    // The complete list is handed over before the owner is stamped. Owner 0 is expected here and
    // stands for no object.
    handles->list = std::move(list);
    GEN_CHECK(handles->owner == 0);
    handles->owner = serialNumber;
    return true;
}

bool VPolyObj::DeleteVertexHandles() { return ReleaseEditHandles(ActiveHandles()); }

bool VPolyObj::ShowHandles(bool show)
{
    // Objects that are not free show no handles, and that is not an error. The test comes before
    // both showing and hiding.
    if (GetFixedState() != kFree)
        return true;
    return show ? CreateVertexHandles() : DeleteVertexHandles();
}

void VPolyObj::DrawHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

// Erasing repeats the drawing call, so it depends on handles being painted in a way that cancels
// when done twice.
void VPolyObj::EraseHandles(model::DrawPort* port)
{
    DrawHandles(port);
}

bool VPolyObj::HitHandle(const GenPoint* pt)
{
    if (!OwnsHandles())
        return false;
    // The unchecked dereferences here and in the loop rely on OwnsHandles having just answered
    // true.
    const EditHandles& handles = *ActiveHandles();
    for (const Handle& handle : *handles.list)
        if (handle.Contains(handles.port.Get(), pt))
            return true;
    return false;
}

bool VPolyObj::HitVertexHandle(const GenPoint* pt, GenPoint* outPt, int* outIndex, bool* outIsVertex)
{
    EditHandles* handles = ActiveHandles();
    if (!handles || !handles->list)
        return false;
    const std::vector<Handle>& list = *handles->list;
    // List order decides when pick squares overlap: the first match wins, so vertex i is found
    // before the midpoint that follows it.
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!list[k].Contains(handles->port.Get(), pt))
            continue;
        list[k].GetPoint(outPt);
        // Positions 4 and 5 both give index 2; the first is vertex 2 itself, the second the
        // midpoint of the edge that starts there.
        if (outIndex)
            *outIndex = static_cast<int>(k >> 1);
        if (outIsVertex)
            *outIsVertex = k % 2 == 0;
        return true;
    }
    return false;
}

bool VPolyObj::IntersectsRect(const GenRect* rect)
{
    return polygon.GetCount() > 0 && GEN_CHECK(rect) && polygon.IntersectsRect(rect);
}

bool VPolyObj::HitTest(const GenPoint* pt)
{
    if (polygon.GetCount() == 0 || !GEN_CHECK(pt))
        return false;
    // Handle squares reach beyond the outline, so a point outside the polygon can still hit the
    // object while it shows its handles.
    return polygon.IsPointInsideOrOn(pt) || HitHandle(pt);
}

void VPolyObj::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    model::DisplayLinks* display = model::Active().display;
    // Everything needed is checked before the port is touched, so an early return leaves its
    // drawing state unchanged.
    if (!GEN_CHECK(port) || !GEN_CHECK(display) || !GEN_CHECK(DesignContext::GetActive()))
        return;
    const int previousRop = port->rop;
    const Pen pen = ChoosePen(*display, mode != 0, colour, kAreaPen);
    // A raster operation of 0 in the chosen pen means no preference, and the port's current one
    // stays in force.
    const int rop = pen.rop != 0 ? pen.rop : previousRop;
    port->SetROP2(rop);
    // The fill takes the object's colour too: a keepout is hatched over what lies under
    // it, every other polygon filled solid. Left to the port, the fill would be whatever
    // brush the object drawn before it chose.
    const bool keepout = kind == kKeepoutKind;
    port->SelectPen(0, 1, pen.colour);
    port->UsePen(pen.colour, keepout);
    // Here 0 doubles as the mark for nothing to restore, which is the case for every kind but the
    // keepout.
    const int previousBkMode = keepout ? port->SetBkMode(kTransparentBackground) : 0;
    DrawPolygon(*port);
    if (previousBkMode != 0)
        port->SetBkMode(previousBkMode);
    // Handles follow the polygon so that its fill does not cover them.
    if (OwnsHandles())
        DrawHandles(port);
    if (rop != previousRop)
        port->SetROP2(previousRop);
}

// A placement in progress may hold as few as two vertices and is drawn as lines only; outside a
// drag at least three are expected and the polygon is normally filled.
void VPolyObj::DrawPolygon(model::DrawPort& port)
{
    const auto v = polygon.Vertices();
    const int n = static_cast<int>(v.size());
    if (IsDragging()) {
        GEN_CHECK(n >= 2);
        // Right after the second vertex is committed the ring reads A, B, B. A closed outline
        // would run over the same line there and back, which can cancel out under an inverting
        // raster operation, so a single line is drawn.
        if (n == 2 || (n == 3 && v[1] == v[2])) {
            port.MoveTo(v[0]);
            port.LineTo(v[1]);
            return;
        }
        DrawOutline(&port, polygon);
        return;
    }
    GEN_CHECK(n >= 3);
    model::DisplayLinks* display = model::Active().display;
    // Without display links the polygon is filled, the same as when outline display is off.
    if (display && display->OutlineOnly())
        DrawOutline(&port, polygon);
    else
        port.Polygon(v.data(), n);
}

void VPolyObj::Erase(model::DrawPort* port)
{
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(port && port->IsDrawing()) || !GEN_CHECK(display))
        return;
    const int previousRop = port->rop;
    if (IsDragging()) {
        // Exclusive-or drawing undoes itself: the same line drawn twice in one colour gives the
        // old pixels back. The polygon must therefore still have the vertices it was last drawn
        // with.
        port->SetROP2(model::DrawPort::kRopXorPen);
        port->SelectPen(0, 1, kWhite);
    } else {
        // Handles are removed before the background pen and brush are selected, so they are
        // redrawn with the port's state as it was on entry.
        if (OwnsHandles())
            EraseHandles(port);
        // The inside goes back to the background too: left to the port, the fill would be
        // whatever brush the object drawn last chose, and the erase would paint it.
        const COLORREF background = display->GetBackgroundColor();
        port->SelectPen(0, 1, background);
        port->UsePen(background, false);
    }
    DrawPolygon(*port);
    port->SetROP2(previousRop);
}

// Works inward in two steps of half the pen width. With a pen of 10, the stroke's centre line lies
// 5 inside the outline and the fill's edge 10 inside, so the pen covers the band from 0 to 10 and
// its outer edge meets the outline. Failures are reported through the port, since there is no
// return value.
void VPolyObj::Render(model::DrawPort* port)
{
    if (!GEN_CHECK(port && port->IsDrawing()))
        return;
    int style = 0;
    int width = 0;
    COLORREF colour = 0;
    port->GetPen(&style, &width, &colour);
    AppPoly copy;
    if (!CopyPolygonTo(&copy)) {
        port->Message(kOutlineFailedMessage);
        return;
    }
    if (IsTooSmallForPen(&copy, width, false, *port))
        return;
    AppPoly stroke;
    if (!GetPolygon(&stroke, -width / 2, 0, 0)) {
        port->Message(kOutlineFailedMessage);
        return;
    }
    // A polygon 15 wide passes the first test with a pen of 10, but its stroke path is only 5
    // wide. Then the fill is left out and the stroke alone is drawn.
    if (!IsTooSmallForPen(&stroke, width, false, *port)) {
        // A temporary clone takes the stroke path as its polygon, so the second shrink can go
        // through the same virtual GetPolygon without altering this object.
        std::unique_ptr<DrawObj> clone(Clone());
        auto* inner = dynamic_cast<VPolyObj*>(clone.get());
        AppPoly fill;
        if (!inner || !inner->SetPolygon(&stroke, true) || !inner->GetPolygon(&fill, -width / 2, 0, 0)) {
            port->Message(kOutlineFailedMessage);
            return;
        }
        const auto v = fill.Vertices();
        port->Polygon(v.data(), static_cast<int>(v.size()));
    }
    // The stroke comes last and covers the border of the fill.
    DrawOutline(port, stroke);
}

bool VPolyObj::IsTooSmallForPen(const AppPoly* poly, int penWidth, bool checkEdges, model::DrawPort& port)
{
    if (!GEN_CHECK(poly))
        return true;
    const GenRect& b = poly->GetBox();
    // Equality counts as too small: a box 10 wide is refused with a pen of 10 and accepted with
    // one of 9, provided its height allows it.
    if (penWidth >= b.x2 - b.x1 || penWidth >= b.y2 - b.y1) {
        port.Message(kTooSmallMessage);
        return true;
    }
    if (!checkEdges)
        return false;
    const auto v = poly->Vertices();
    for (std::size_t i = 0; i < v.size(); ++i)
        if (PointDistance(v[i], v[(i + 1) % v.size()]) <= penWidth) {
            port.Message(kTooSmallMessage);
            return true;
        }
    return false;
}

bool VPolyObj::WriteReport(RptWritr* writer, int units, const char* prefix, bool outline, int)
{
    AppPoly copy;
    return CopyPolygonTo(&copy) && copy.WriteReport(writer, units, prefix, outline);
}

bool VPolyObj::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    DesignContext* design = DesignContext::GetActive();
    model::NetLinks* nets = design ? design->GetNetLinks() : nullptr;
    GEN_CHECK(nets);
    if (!writer->WriteString(kReportKeywordPolygon))
        return false;
    writer->indent += 2;
    bool ok = true;
    // The test uses the nested indent. With a width of 10 and an indent of 8 on entry, the
    // vertices are skipped at 10, while the closing bracket at the end is tested with 8 and
    // written.
    if (writer->indent < writer->width)
        ok = writer->Write("\n") && polygon.WriteReportShort(writer, origin);
    if (ok && netId != 0) {
        char name[kNetNameSize] = "";
        // The lower 16 bits select the name, so 0x10005 looks up net 5. Without net links the name
        // stays empty.
        if (nets)
            nets->GetNetName(netId & 0xFFFF, name, sizeof name);
        char escaped[2 * kNetNameSize];
        EscapeString(name, escaped, sizeof escaped);
        ok = writer->WriteString(kReportKeywordNet) && writer->Write("\"") && writer->Write(escaped) &&
             writer->Write("\"") && writer->Write(")\n");
    }
    // Restored even after a failed write, so that the caller's indentation stays balanced.
    writer->indent -= 2;
    if (ok && writer->indent < writer->width)
        ok = writer->Write(")\n");
    return ok;
}

bool VPolyObj::MoveBy(const GenPoint* offset, const GenRect*)
{
    if (polygon.GetCount() == 0 || !GEN_CHECK(offset))
        return false;
    polygon.Offset(offset->x, offset->y);
    ComputeBoundingBox();
    return true;
}

bool VPolyObj::Rotate(int angle, const GenPoint* centre, const GenRect*)
{
    if (DragIndex() >= 0)
        return false;
    if (!GEN_CHECK(centre) || polygon.GetCount() == 0)
        return false;
    // The angle is in tenths of a degree; Rotate90 passes 900 for a quarter turn.
    polygon.Rotate(centre, angle);
    ComputeBoundingBox();
    return true;
}

bool VPolyObj::Rotate90(const GenPoint* centre, const GenRect* limit)
{
    // Tested before the call because Rotate answers false during a drag, while here a drag counts
    // as success with nothing done.
    if (DragIndex() >= 0)
        return true;
    const bool turned = Rotate(900, centre, limit);
    ComputeBoundingBox();
    return turned;
}

bool VPolyObj::Flip(const GenPoint* axis, int)
{
    if (DragIndex() >= 0)
        return true;
    if (!GEN_CHECK(axis))
        return false;
    const bool mirrored = polygon.MirrorX(axis);
    // Mirroring reverses the running direction: (0,0), (2,0), (0,2) becomes (0,0), (-2,0), (0,2),
    // which is clockwise. This restores the order the other methods keep.
    polygon.MakeCounterClockwise();
    ComputeBoundingBox();
    return mirrored;
}

bool VPolyObj::UnpackFromExchange()
{
    return true;
}

bool VPolyObj::PackToExchange(int, int endTag)
{
    DesignContext* design = DesignContext::GetActive();
    ExchangeWriter* writer = design ? design->GetExchangeWriter() : nullptr;
    if (!GEN_CHECK(writer))
        return false;
    // Layer and net go out one higher than stored, so layer 0 is written as 1. The extents come
    // from the cached box, which must be current.
    const int header[] = {kExchangeHeader, 0, layerId + 1, netId + 1, 0, box.x1, box.y1, box.x2, box.y2};
    if (!writer->BeginItem(kExchangeItemKind))
        return false;
    for (int value : header)
        if (!writer->WriteInt(value))
            return false;
    if (!writer->EndItem(endTag))
        return false;
    const auto v = polygon.Vertices();
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) {
        // Vertices are numbered from 1 and the last number is negated to mark the end of the ring:
        // a triangle sends 1, 2, -3.
        const int number = i == n - 1 ? -(i + 1) : i + 1;
        const GenPoint& p = v[static_cast<std::size_t>(i)];
        if (!writer->BeginItem(kExchangeItemKind) || !writer->WriteInt(kExchangeVertex) || !writer->WriteInt(number) ||
            !writer->WriteInt(p.x) || !writer->WriteInt(p.y) || !writer->EndItem(endTag))
            return false;
    }
    return true;
}

bool VPolyObj::SetPolygon(const AppPoly* src, bool normalise)
{
    if (!GEN_CHECK(src) || !src->CopyTo(&polygon))
        return false;
    // Taking the box before normalising is fine, because reversing the order of the vertices does
    // not change the extents.
    ComputeBoundingBox();
    if (normalise)
        polygon.MakeCounterClockwise();
    return true;
}

bool VPolyObj::AddVertex(const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    const auto v = polygon.Vertices();
    // A repeat of the last vertex would make an edge of no length, and a repeat of the first would
    // do the same to the implicit closing edge.
    if (!v.empty() && (*pt == v.back() || *pt == v.front()))
        return true;
    return polygon.AddPoint(pt);
}

// Expects the committed vertices followed by the rubber-band point at n - 1. With A, B, r and a
// click at C, r moves to C and C is appended, giving A, B, C, C: the new end is the next
// rubber-band point.
bool VPolyObj::AddPlacementVertex(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt) || !GEN_CHECK(IsDragging()) || !GEN_CHECK(polygon.GetCount() >= 2))
        return false;
    const int n = polygon.GetCount();
    const GenPoint first = polygon.Vertices()[0];
    const GenPoint committed = polygon.Vertices()[static_cast<std::size_t>(n - 2)];
    if (*pt == committed || *pt == first) {
        // A click on the first vertex pulls the rubber-band point back onto the last committed
        // one: A, B, C, r becomes A, B, C, C. Nothing is repainted on this path.
        if (*pt == first)
            polygon.SetPoint(&committed, n - 1);
        return true;
    }
    // The first call goes over the image on screen and the second paints the new one. The pair
    // relies on an inverting raster operation, and the vertices must not change before the first
    // call.
    Draw(port, 0, 0);
    polygon.SetPoint(pt, n - 1);
    const bool added = polygon.AddPoint(pt);
    Draw(port, 0, 0);
    return added;
}

// Two vertices mean one committed point and the rubber-band point, so there is nothing to take
// back. Otherwise A, B, C, C loses its last point and the new end moves onto B, giving A, B, B.
bool VPolyObj::RemovePlacementVertex(model::DrawPort* port)
{
    GEN_CHECK(IsDragging());
    const int n = polygon.GetCount();
    if (n < 3)
        return false;
    Erase(port);
    const auto v = polygon.Vertices();
    if (GEN_CHECK(v[static_cast<std::size_t>(n - 1)] == v[static_cast<std::size_t>(n - 2)])) {
        polygon.RemoveLastPoint();
        // The vertices are fetched again because the earlier view describes the ring before the
        // removal.
        const GenPoint before = polygon.Vertices()[static_cast<std::size_t>(n - 3)];
        polygon.SetPoint(&before, n - 2);
    }
    Draw(port, 0, 0);
    return true;
}

bool VPolyObj::SetRectangle(const GenPoint* p1, const GenPoint* p2)
{
    if (!GEN_CHECK(p1) || !GEN_CHECK(p2))
        return false;
    polygon.SetRectangle(p1, p2);
    ComputeBoundingBox();
    return true;
}

bool VPolyObj::CopyPolygonTo(AppPoly* out) const
{
    return GEN_CHECK(out) && polygon.CopyTo(out);
}

void VPolyObj::SetVertex(const GenPoint* pt, int index)
{
    if (!GEN_CHECK(pt))
        return;
    // The box keeps its old extent, so ComputeBoundingBox has to follow before the box is used.
    GEN_CHECK(polygon.SetPoint(pt, index));
}

long double VPolyObj::ComputeArea() const
{
    const auto v = polygon.Vertices();
    const std::size_t n = v.size();
    if (n < 3)
        return 0.0L;
    long double twice = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
        const GenPoint& a = v[i];
        const GenPoint& b = v[(i + 1) % n];
        // The casts come before the products, which would overflow a 32-bit integer for large
        // coordinates. A square of side 10 sums to 200 in either direction, and the absolute half
        // is 100.
        twice += static_cast<long double>(a.x) * b.y - static_cast<long double>(a.y) * b.x;
    }
    return std::fabs(twice) / 2.0L;
}

bool VPolyObj::IsSelfIntersecting() const
{
    GenPoly ring = polygon.AsGenPoly();
    int n = ring.GetCount();
    // Drops a doubled end point, as placement leaves it, from the copy. Its zero-length edge would
    // otherwise make neighbouring vertices look like contacts.
    if (n >= 2 && ring.Vertices()[static_cast<std::size_t>(n - 1)] == ring.Vertices()[static_cast<std::size_t>(n - 2)]) {
        ring.RemoveAt(n - 1);
        --n;
    }
    const auto v = ring.Vertices();
    // Indices run past the end and wrap: with n = 4 and i = 3, e + 1 reaches 6, which is vertex 2.
    auto at = [&](int k) -> const GenPoint& { return v[static_cast<std::size_t>(k % n)]; };
    if (n > 2) {
        // A vertex against every edge that does not end in it.
        for (int i = 0; i < n; ++i)
            for (int e = i + 1; e <= i + n - 2; ++e)
                if (GeomPointNearSegment(at(e), at(e + 1), at(i), 1))
                    return true;
    }
    // Neighbouring edges share a vertex and are skipped, including the pair of first and last
    // edge. With four vertices, the pairs 0-2 and 1-3 remain; a triangle has none.
    if (n > 3) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < n; ++j)
                if (!(i == 0 && j == n - 1) && ring.EdgesIntersect(i, j))
                    return true;
    }
    return false;
}

bool VPolyObj::IsDegenerate() const
{
    const auto v = polygon.Vertices();
    const std::size_t n = v.size();
    if (n < 3)
        return true;
    // Neighbouring edges always meet in their shared vertex, so only the answer 3, a collinear
    // overlap, counts. The points (0,0), (10,0), (5,0) give it, because the second edge runs back
    // over the first.
    for (std::size_t i = 0; i < n; ++i)
        if (IntersectSegments(v[i], v[(i + 1) % n], v[(i + 1) % n], v[(i + 2) % n]) == 3)
            return true;
    return false;
}
