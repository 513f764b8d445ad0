/*
 * Implements a straight drawable line with a width: building and copying it, storing, reporting
 * and exchanging it, and turning it into outlines and shapes for picking and overlap tests. The
 * end points and the width define its geometry, and the setters that change them finish by
 * recomputing the bounding box. Overlap tests treat horizontal, vertical and 45-degree lines apart
 * from the others, which go through a polygon. GetPolygon chooses between round ends, plain ends
 * and grid outlines, the last built by local helpers that move points step by step over the active
 * grid. Reports, exchange and route queries look up the active design.
 */
#include "cmn/model/objects/Line.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/OctagonUtils.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/ExchangeWriter.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenPoly.h"
#include "gen/Geom.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

// Report formats and texts of the string table.
constexpr unsigned kFormatSingleLine = 2335;
constexpr unsigned kFormatPolyline = 2338;
constexpr unsigned kFormatVertex = 2339;
constexpr unsigned kTextSequenceEnd = 2340;
constexpr unsigned kFormatDisc = 2341;
constexpr unsigned kFormatWideLine = 2349;
constexpr unsigned kKeywordFixed = 10157;
constexpr unsigned kKeywordLine = 10182;
constexpr unsigned kKeywordNet = 10191;
constexpr unsigned kKeywordStyle = 10293;
constexpr unsigned kKeywordWidth = 10329;
constexpr unsigned kKeywordTrue = 10474;
constexpr unsigned kKeywordCap = 10492;
constexpr unsigned kKeywordDimension = 20620;

// Lines of 254 units or less have no visible width of their own in the report's disc
// form; they get a hairline disc.
constexpr int kHairlineWidth = 254;
constexpr double kHairlineDisc = 0.0001;
constexpr int kNameSize = 60;

const char* StyleName(int style)
{
    // Any style other than continuous and dashed comes out as T_DOT, the mixed style included.
    if (style == Line::kContinuous)
        return "CONTINUOUS";
    return style == Line::kDashed ? "T_DASH" : "T_DOT";
}

// The record texts of the caps and styles that have one; 0 for the others.
unsigned CapText(int cap)
{
    switch (cap) {
    case 3: return 10489;
    case 4: return 10490;
    case 5: return 10491;
    default: return 0;
    }
}

unsigned StyleText(int style)
{
    if (style == Line::kDashed)
        return 10363;
    return style == Line::kDotted ? 10375 : 0;
}

// The fixed state as a tri-state: 0 free, 1 fixed, 2 mixed.
int TriState(int fixedState)
{
    // Nonzero states other than kMixed are folded into kFixed, so SelectIfMatching has just three
    // values to compare.
    return fixedState == DrawObj::kMixed ? DrawObj::kMixed : (fixedState != 0 ? DrawObj::kFixed : DrawObj::kFree);
}

bool ValidWidth(int width)
{
    // A width of -1 is let through because a pattern line uses it in SelectIfMatching to match any
    // width.
    return width >= 0 || width == -1;
}

}  // namespace

Line::Line(int lineWidth, int style) : width(lineWidth)
{
    kind = kLine;
    GEN_CHECK(lineWidth >= 0);
    GEN_CHECK(style >= kContinuous && style <= kDotted);
    // The rest of the word stays 0, so both caps start at 0. The end points are not known yet and
    // no box is computed; LineFromCoords and Set do that.
    styleWord = static_cast<std::uint16_t>(style & kStyleMask);
}

Line* Line::LineFromCoords(int x1, int y1, int x2, int y2, int lineWidth, int style)
{
    // Width and style are filled in afterwards, so values that the constructor would report, such
    // as a width of -1 or the mixed style, can be given here.
    auto* line = new (std::nothrow) Line(0, kContinuous);
    if (line == nullptr)
        return nullptr;
    line->width = lineWidth;
    line->SetLineStyle(style);
    line->first = GenPoint(x1, y1);
    line->second = GenPoint(x2, y2);
    line->ComputeBoundingBox();
    return line;
}

Line* Line::LineFromPoints(const GenPoint* a, const GenPoint* b, int lineWidth, int style)
{
    if (!GEN_CHECK(a && b))
        return nullptr;
    return LineFromCoords(a->x, a->y, b->x, b->y, lineWidth, style);
}

Line* Line::LineCopy(const Line* src)
{
    if (!GEN_CHECK(src))
        return nullptr;
    auto* line = new (std::nothrow) Line(0, kContinuous);
    if (line == nullptr)
        return nullptr;
    line->CopyBaseFrom(src);
    line->styleWord = src->styleWord;
    line->width = src->width;
    line->first = src->first;
    line->second = src->second;
    return line;
}

void Line::Set(int x1, int y1, int x2, int y2, int lineWidth, int style)
{
    GEN_CHECK(ValidWidth(lineWidth));
    // Only the style bits are replaced and both caps survive. A style out of range is reported and
    // the old one stays, while the points and the width are still taken over.
    if (GEN_CHECK(style >= kContinuous && style <= kDotted))
        styleWord = static_cast<std::uint16_t>((styleWord & ~kStyleMask) | style);
    first = GenPoint(x1, y1);
    second = GenPoint(x2, y2);
    width = lineWidth;
    kind = kLine;
    ComputeBoundingBox();
}

void Line::SetWidth(int newWidth)
{
    GEN_CHECK(ValidWidth(newWidth));
    width = newWidth;
    ComputeBoundingBox();
}

// A style or cap outside its range is reported and leaves the style word as it was.
void Line::SetLineStyle(int style)
{
    if (GEN_CHECK(style >= kContinuous && style <= kMixedStyle))
        styleWord = static_cast<std::uint16_t>((styleWord & ~kStyleMask) | style);
}

void Line::SetStartCap(int cap)
{
    // Both limits are tested separately so that each can report. A cap of -1 passes the upper
    // limit below and is stopped by notNegative; shifted into the word it would overwrite other
    // fields.
    const bool notNegative = GEN_CHECK(cap >= 0);
    if (GEN_CHECK(cap <= kMaxCap) && notNegative)
        styleWord = static_cast<std::uint16_t>((styleWord & ~(0xF << kStartCapShift)) | (cap << kStartCapShift));
}

void Line::SetEndCap(int cap)
{
    const bool notNegative = GEN_CHECK(cap >= 0);
    if (GEN_CHECK(cap <= kMaxCap) && notNegative)
        styleWord = static_cast<std::uint16_t>((styleWord & ~(0xF << kEndCapShift)) | (cap << kEndCapShift));
}

void Line::SetCoordinates(int x1, int y1, int x2, int y2, int newWidth)
{
    first = GenPoint(x1, y1);
    second = GenPoint(x2, y2);
    // Zero or a negative width means "keep the present one", so unlike SetWidth this call cannot
    // set 0 or -1.
    if (newWidth > 0)
        width = newWidth;
    ComputeBoundingBox();
}

void Line::SetEndpoints(const GenPoint* a, const GenPoint* b, int newWidth)
{
    if (GEN_CHECK(a && b))
        SetCoordinates(a->x, a->y, b->x, b->y, newWidth);
}

void Line::GetEndpoints(GenPoint* a, GenPoint* b) const
{
    if (a)
        *a = first;
    if (b)
        *b = second;
}

double Line::GetLength() const
{
    return AsGenLine().Length();
}

bool Line::StretchEndpointsInRect(const GenPoint* offset, const GenRect* rect)
{
    // The move is made on a temporary GenLine and both ends are read back from it. A null offset
    // is reported and moves nothing, yet the call still answers true.
    if (GEN_CHECK(offset)) {
        GenLine line = AsGenLine();
        line.MoveBy(*offset, rect);
        line.GetPoints(&first, &second);
    }
    ComputeBoundingBox();
    return true;
}

void Line::ComputeBoundingBox()
{
    AsGenLine().GetBoundingRect(&box);
}

bool Line::IsOrthoOr45()
{
    // The difference of two 32-bit coordinates may not fit in 32 bits, so it is taken in 64. From
    // (0,0) to (300,-300) both distances are 300 and the line counts as 45 degrees; a line of
    // length zero passes too.
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(second.x) - first.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(second.y) - first.y);
    return dx == 0 || dy == 0 || dx == dy;
}

bool Line::IsVisible() const
{
    return GetVisibility() == 1;
}

void Line::SetSelected(bool selected)
{
    displayFlags = static_cast<std::uint8_t>(selected ? displayFlags | kSelected : displayFlags & ~kSelected);
}

bool Line::HasSameEndpoints(const Line* other) const
{
    if (!GEN_CHECK(other))
        return false;
    // The direction in which a line was drawn does not matter: A to B equals B to A.
    return (other->first == first && other->second == second) || (other->second == first && other->first == second);
}

bool Line::IsEqual(const DrawObj* other) const
{
    if (!GEN_CHECK(other))
        return false;
    // Kind, width and end points decide; style, caps, layer and net may differ between equal
    // lines.
    const auto* line = dynamic_cast<const Line*>(other);
    return line && line->kind == kind && line->width == width && HasSameEndpoints(line);
}

void Line::SelectIfMatching(const DrawObj* pattern)
{
    const auto* line = dynamic_cast<const Line*>(pattern);
    if (!GEN_CHECK(line && line->kind == kLine))
        return;
    // In the pattern -1 stands for any width; another value must match exactly.
    if (line->width != -1 && line->width != width)
        return;
    const int wanted = TriState(line->GetFixedState());
    const int own = TriState(GetFixedState());
    // A mixed pattern accepts every fixed state, but a line whose own state is mixed is accepted
    // by no other pattern. Lines that do not match keep the selection they had, since nothing is
    // deselected here.
    if (wanted == kMixed || (own != kMixed && own == wanted))
        SetSelected(true);
}

bool Line::CopyTo(Line* dst) const
{
    if (!GEN_CHECK(dst))
        return false;
    dst->CopyBaseFrom(this);
    dst->styleWord = styleWord;
    dst->width = width;
    dst->first = first;
    dst->second = second;
    // The dimension links are copied last, and their result is the answer: on false the other
    // values of dst have already been replaced.
    return CopyDimensionLinksTo(dst);
}

DrawObj* Line::Clone()
{
    // The width given here is only a start value that CopyTo overwrites. The smart pointer deletes
    // the half-made copy when CopyTo fails.
    std::unique_ptr<Line> copy(new (std::nothrow) Line(1, kContinuous));
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

bool Line::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0);
    int storedWidth = 0;
    // The caller has already loaded the line record. The first point, the second point and the
    // DrawObj part follow as records of their own, in the order in which Write puts them out.
    if (store->recordType != kRecordLine || !store->ReadLong(&storedWidth))
        return false;
    width = storedWidth;
    // Older records end after the width.
    unsigned short storedStyle = 0;
    // Without a stored style word both caps become 0 as well, since they share that word with the
    // style.
    styleWord = store->ReadUShort(&storedStyle) ? storedStyle : 0;
    AppPoint point;
    if (!store->ReadRecord(kRecordPoint) || !point.Read(store))
        return false;
    first = point;
    if (!store->ReadRecord(kRecordPoint) || !point.Read(store))
        return false;
    second = point;
    return store->ReadRecord(kRecordDrawObj) && DrawObj::Read(store);
}

bool Line::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The line record is closed before the points and the base part start theirs. The chain stops
    // at the first failure, leaving the records already written in the store.
    return store->BeginRecord(kRecordLine) && store->WriteLong(width) && store->WriteShort(styleWord) &&
           store->EndRecord() && AppPoint(first).Write(store) && AppPoint(second).Write(store) &&
           DrawObj::Write(store);
}

bool Line::WriteReport(RptWritr* writer, int units, const char* prefix, bool single, int reportWidth)
{
    if (!GEN_CHECK(writer))
        return false;
    const char* layer = prefix ? prefix : "0";
    const char* style = StyleName(GetLineStyle());
    const double x1 = AppUnitsToUnit(units, first.x);
    const double y1 = AppUnitsToUnit(units, first.y);
    const double x2 = AppUnitsToUnit(units, second.x);
    const double y2 = AppUnitsToUnit(units, second.y);
    // The forms are tried in a fixed order: a nonzero reportWidth wins over single, and the discs
    // with a polyline are used only when neither asks for a simpler form.
    if (reportWidth != 0) {
        const double c = AppUnitsToUnit(units, reportWidth);
        return writer->PrintfId(kFormatWideLine, layer, style, x1, y1, c, x2, y2, c);
    }
    if (single)
        return writer->PrintfId(kFormatSingleLine, layer, style, x1, y1, x2, y2);
    // A wide line as two discs at its ends joined by a polyline of the line's width.
    const double w = width <= kHairlineWidth ? kHairlineDisc : AppUnitsToUnit(units, width);
    // The polyline is a sequence: its header must come before the two vertices and the end text
    // after them. A failed write cuts the chain short.
    return writer->PrintfId(kFormatDisc, layer, "UNIT_DISC", x1, y1, w, w, w, 0, 0) &&
           writer->PrintfId(kFormatDisc, layer, "UNIT_DISC", x2, y2, w, w, w, 0, 0) &&
           writer->PrintfId(kFormatPolyline, layer, style, 0, w, w) &&
           writer->PrintfId(kFormatVertex, layer, x1, y1, 0.0, 0) &&
           writer->PrintfId(kFormatVertex, layer, x2, y2, 0.0, 0) &&
           writer->WriteString(kTextSequenceEnd);
}

// A cap without a record text (1 and 2) is reported and leaves out its whole clause,
// so the record stays readable.
bool Line::WriteCap(RptWritr* writer, int cap) const
{
    if (cap == 0)
        return true;
    const unsigned text = CapText(cap);
    // Skipping the clause answers true, because false would make WriteReportRecord give up the
    // entire record.
    if (!GEN_CHECK(text != 0))
        return true;
    return writer->WriteString(kKeywordCap) && writer->WriteString(text) && writer->Write(") ");
}

bool Line::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    DesignContext* design = DesignContext::GetActive();
    model::NetLinks* nets = design ? design->GetNetLinks() : nullptr;
    // A missing net table is only reported; the record is still written, with an empty net name if
    // the line has a net.
    GEN_CHECK(nets);
    // Each cap follows directly after the point it belongs to, so the order of these calls carries
    // the meaning.
    if (!writer->WriteString(kKeywordLine) || !AppPoint(first).WriteReport(writer, origin) ||
        !WriteCap(writer, GetStartCap()) || !AppPoint(second).WriteReport(writer, origin) ||
        !WriteCap(writer, GetEndCap()))
        return false;
    char text[kNameSize];
    FormatLengthTrimmed(width, text, sizeof text, false, true);
    if (!writer->WriteString(kKeywordWidth) || !writer->Write(text) || !writer->Write(") "))
        return false;
    if (GetLineStyle() != kContinuous) {
        const unsigned styleText = StyleText(GetLineStyle());
        // The mixed style has no record text; it is reported and its clause is left out, while the
        // rest of the record goes on.
        if (GEN_CHECK(styleText != 0) &&
            (!writer->WriteString(kKeywordStyle) || !writer->WriteString(styleText) || !writer->Write(") ")))
            return false;
    }
    // Net 0 means that the line has no net, and the clause is omitted.
    if (netId != 0) {
        char name[kNameSize] = "";
        if (nets)
            nets->GetNetName(netId & 0xFFFF, name, sizeof name);
        // Twice the name size leaves room for every character of a name to turn into two: 59
        // characters make at most 118, plus the terminator.
        char escaped[2 * kNameSize];
        EscapeString(name, escaped, sizeof escaped);
        if (!writer->WriteString(kKeywordNet) || !writer->Write("\"") || !writer->Write(escaped) ||
            !writer->Write("\"") || !writer->Write(") "))
            return false;
    }
    for (unsigned i = 0; i < GetDimensionLinkCount(); ++i) {
        int id = 0;
        int anchor = 0;
        GetDimensionLinkId(i, &id);
        GetDimensionLinkAnchor(i, &anchor);
        if (!writer->WriteString(kKeywordDimension) || !writer->Printf(" %d", id) || !writer->Printf(" %d", anchor) ||
            !writer->Write(") "))
            return false;
    }
    // A mixed state is written as fixed too, since only kFree leaves the clause out.
    if (GetFixedState() != kFree &&
        (!writer->WriteString(kKeywordFixed) || !writer->WriteString(kKeywordTrue) || !writer->Write(") ")))
        return false;
    return writer->Write(")\n");
}

namespace {

ExchangeWriter* ActiveExchange()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetExchangeWriter() : nullptr;
}

}  // namespace

bool Line::PackToExchange(int forceFlag, int endTag)
{
    ExchangeWriter* exchange = ActiveExchange();
    if (!GEN_CHECK(exchange))
        return false;
    if (!exchange->BeginItem(kExchangeItemKind))
        return false;
    // UnpackFromExchange picks these seven values by position, so the order must be the same
    // there. Layer and net are sent one higher and lowered again on reading: net 0 travels as 1.
    for (int value : {first.x, first.y, second.x, second.y, width, layerId + 1, netId + 1})
        if (!exchange->WriteInt(value))
            return false;
    bool locked = forceFlag != 0;
    if (netId != 0) {
        DesignContext* design = DesignContext::GetActive();
        // ActiveExchange got its writer from the active design, so the design is not null here.
        model::NetLinks* nets = design->GetNetLinks();
        if (GEN_CHECK(nets && nets->HasNet(netId))) {
            int ripup = nets->GetRipupSetting(netId);
            // A setting other than 0 or 1 defers to the design's default. With forceFlag 0, a
            // setting of 2 and a default of 0 the line goes out locked; with a default of 1 it
            // does not.
            if (ripup != 0 && ripup != 1)
                ripup = design->GetDefaultRipup();
            locked = locked || ripup == 0;
        } else {
            // A net that the table does not know clears the lock, even one asked for by forceFlag.
            locked = false;
        }
    }
    return exchange->WriteBool(locked) && exchange->WriteBool(false) && exchange->EndItem(endTag);
}

bool Line::UnpackFromExchange()
{
    ExchangeWriter* exchange = ActiveExchange();
    if (!GEN_CHECK(exchange))
        return false;
    // The numbers are all read before the first member changes, so a failure among them leaves the
    // line as it was. A failure at the flags further down comes after the geometry, layer and net
    // have been replaced.
    int v[kExchangeValueCount] = {};
    for (int& value : v)
        if (!exchange->ReadInt(&value))
            return false;
    first = GenPoint(v[0], v[1]);
    second = GenPoint(v[2], v[3]);
    width = v[4];
    SetLayerId(static_cast<std::int16_t>(v[5] - 1));
    SetNetId(v[6] - 1);
    ComputeBoundingBox();
    unsigned flags = 0;
    unsigned unused = 0;
    if (!exchange->ReadFlags(&flags) || !exchange->ReadFlags(&unused))
        return false;
    constexpr std::uint8_t kFromExchange = 0x02;
    // Only this one mark follows bit 0x08 of the first flags; the other connectivity marks are
    // kept.
    if (flags & 0x08)
        connectivityMarks |= kFromExchange;
    else
        connectivityMarks &= static_cast<std::uint8_t>(~kFromExchange);
    return true;
}

bool Line::UpdateFromExchange(model::DrawPort* port, bool draw)
{
    ExchangeWriter* exchange = ActiveExchange();
    if (!GEN_CHECK(exchange))
        return false;
    GEN_CHECK(exchange->GetSize() / 4 == kExchangeValueCount);
    // The layout differs from the one in UnpackFromExchange: there the width comes before the
    // layer, here the layer is fifth and the width sixth, and no net is read.
    int v[6] = {};
    for (int& value : v)
        if (!exchange->ReadInt(&value))
            return false;
    width = v[5];
    // Width 0 ends the update successfully: the line takes over the zero width, but its points and
    // layer stay and nothing is drawn or erased.
    if (width == 0)
        return true;
    first = GenPoint(v[0], v[1]);
    second = GenPoint(v[2], v[3]);
    SetLayerId(static_cast<std::int16_t>(v[4] - 1));
    if (draw)
        Draw(port, false, 0);
    else
        Erase(port);
    return true;
}

bool Line::GetPolygon(AppPoly* out, int expand, int, int mode) const
{
    if (!GEN_CHECK(out))
        return false;
    // The division drops a remainder, so a width of 2001 with an expand of 10 gives 1010.
    const int half = width / 2 + expand;
    if (mode == kRoundEnds)
        return GetRoundOutline(out, half);
    if (mode == kGridOutline || mode == kGridOctagon)
        return GetGridOutline(out, half, mode == kGridOctagon);
    GenPoly outline;
    // A mode outside this range leaves the outline empty, and the answer is still true.
    if (mode >= kSquareEnds && mode <= 3)
        AsGenLine().ToPolygon(&outline, expand, 0, mode);
    out->SetFromGenPoly(outline);
    return true;
}

// Each end closed by half of a 16-sided polygon whose edges touch the circle of radius
// half around the end point.
bool Line::GetRoundOutline(AppPoly* out, int half) const
{
    const double pi = gen::Pi();
    // The corners must lie farther out than half for the edges to touch the circle. With half 1000
    // the corner radius is 1000 / cos(11.25 degrees), about 1019.6.
    const double radius = half / std::cos(11.25 * pi / 180.0);
    AppPoly cap;
    for (int k = 0; k < 8; ++k) {
        // The eight corners run from -78.75 to +78.75 degrees, so the cap faces along positive x.
        // With half 1000 the first is about (199,-1000) and the last about (199,1000), which puts
        // the long sides exactly half away from the line.
        const double a = (281.25 + 22.5 * k) * pi / 180.0;
        const GenPoint p(gen::ToInt(GeomRound(std::cos(a) * radius)), gen::ToInt(GeomRound(std::sin(a) * radius)));
        cap.AddPoint(&p);
    }
    const double theta = GeomAngleRadians(first, second);
    AppPoly firstCap(cap);
    // The cap at the first point gets half a turn more, so that it faces away from the second
    // point.
    firstCap.Offset(first.x, first.y).RotateRadians(&first, theta + pi);
    AppPoly secondCap(cap);
    secondCap.Offset(second.x, second.y).RotateRadians(&second, theta);
    // Putting the caps one after the other is enough: the last corner of one and the first corner
    // of the next lie on the same side of the line, and the edge between them is the long side.
    out->Clear();
    return out->AppendPointsOf(&firstCap, 0, -1) && out->AppendPointsOf(&secondCap, 0, -1);
}

namespace {

// Sides of grid outlines stay inside the workspace.
constexpr int kWorkspaceLimit = 152400000;

// Moves p onto the grid and then, one grid step at a time along one axis, outward
// until that coordinate lies at or beyond `limit`. Stops at the workspace bounds and
// where the grid cannot step further.
GenPoint SnapOutward(model::GridLinks& grid, GenPoint p, bool alongX, bool toLarger, int limit)
{
    // Snapping goes to the nearest grid point and may land short of the limit. With a grid of 100
    // from (0,0) and a limit of 1030 toward larger values, p snaps to 1000 and one step takes it
    // to 1100.
    grid.SnapToGrid(&p, model::GridLinks::kActiveGrid);
    const int direction = toLarger ? model::GridLinks::kLarger : model::GridLinks::kSmaller;
    for (;;) {
        const int value = alongX ? p.x : p.y;
        if (toLarger ? (value >= limit || value >= kWorkspaceLimit) : (value <= limit || value <= 0))
            return p;
        const GenPoint before = p;
        grid.StepPoint(&p, alongX ? direction : 0, alongX ? 0 : direction, model::GridLinks::kActiveGrid);
        // When a step changes nothing the limit is out of reach; without this test the loop would
        // not end.
        if (p == before)
            return p;
    }
}

// Fits the cut of a corner to the grid: both cut points on grid lines and the cut at
// 45 degrees. dirX and dirY are the directions in which the cut points move back
// toward the corner. Answers the fitted cut.
int FitCornerCut(model::GridLinks& grid, int d, const GenPoint& corner, int dirX, int dirY)
{
    // A corner off the grid cannot be joined to grid points at 45 degrees, so the cut is answered
    // unfitted.
    if (d <= 0 || !grid.IsOnGrid(&corner) || dirX == 0 || dirY == 0)
        return d;
    // The directions point toward the corner, so the cut points start on the opposite side: for a
    // corner reached by going larger in x, p lies d to its left.
    GenPoint p(dirX == model::GridLinks::kLarger ? corner.x - d : corner.x + d, corner.y);
    GenPoint q(corner.x, dirY == model::GridLinks::kLarger ? corner.y - d : corner.y + d);
    grid.SnapToGrid(&p, model::GridLinks::kActiveGrid);
    // Snapping may have made the cut longer than allowed. With a grid of 100, a corner at 1000 and
    // d 270, p goes from 730 to 700, which is 300 away, and is stepped back to 800 for a cut of
    // 200.
    if (std::abs(p.x - corner.x) > d)
        grid.StepPoint(&p, dirX, 0, model::GridLinks::kActiveGrid);
    grid.SnapToGrid(&q, model::GridLinks::kActiveGrid);
    if (std::abs(q.y - corner.y) > d)
        grid.StepPoint(&q, 0, dirY, model::GridLinks::kActiveGrid);
    // The longer leg is shortened step by step until both are equal, so fitting never lengthens a
    // leg; the two can differ when the steps along the axes are not alike.
    while (std::abs(p.x - corner.x) != std::abs(q.y - corner.y)) {
        const bool moveP = std::abs(q.y - corner.y) < std::abs(p.x - corner.x);
        GenPoint& moving = moveP ? p : q;
        const GenPoint before = moving;
        grid.StepPoint(&moving, moveP ? dirX : 0, moveP ? 0 : dirY, model::GridLinks::kActiveGrid);
        if (moving == before)
            break;
    }
    return std::abs(p.x - corner.x);
}

// The largest cut of a corner whose 45-degree edge keeps the distance half from the
// end point e.
int CornerCut(const GenPoint& corner, const GenPoint& e, int half)
{
    // A cut of c on both legs leaves the slanted edge (legs - c) / sqrt 2 away from e, and solving
    // for a distance of half gives the line below. Legs of 200 and 200 with half 130 give 400 -
    // 183.8, rounded to 216. A result of 0 or less means that there is no room for a cut.
    const double legs = std::fabs(static_cast<double>(corner.x) - e.x) + std::fabs(static_cast<double>(corner.y) - e.y);
    return gen::ToInt(GeomRound(legs - half * std::sqrt(2.0)));
}

// The ring without a point equal to the one before it, nor a last point equal to the
// first.
bool SetRing(AppPoly* out, const std::vector<GenPoint>& points)
{
    out->Clear();
    // The callers list both points of each corner even when it is not cut; such a pair coincides
    // and is merged into one here.
    for (const GenPoint& p : points) {
        if (out->GetCount() > 0 && out->Vertices().back() == p)
            continue;
        if (!out->AddPoint(&p)) {
            out->Clear();
            return false;
        }
    }
    if (out->GetCount() > 1 && out->Vertices().back() == out->Vertices().front())
        out->RemoveLastPoint();
    return true;
}


// One grid step of p; false when the grid could not move it.
bool StepOnGrid(model::GridLinks& grid, GenPoint& p, int dx, int dy)
{
    // Comparing with the old position is how callers notice the workspace bounds and avoid endless
    // loops.
    const GenPoint before = p;
    grid.StepPoint(&p, dx, dy, model::GridLinks::kActiveGrid);
    return p != before;
}

// Moves one of the two points a grid step so that the side p-q comes nearer to 45
// degrees; false, with nothing moved, when it is at 45 degrees already.
bool StepDiagonalPair(model::GridLinks& grid, GenPoint& p, GenPoint& q, bool flag)
{
    using G = model::GridLinks;
    const std::int64_t dx = static_cast<std::int64_t>(q.x) - p.x;
    const std::int64_t dy = static_cast<std::int64_t>(q.y) - p.y;
    // The height is compared with its sign, so q is expected above p; the callers pass their sides
    // in that order.
    if (std::llabs(dx) == dy)
        return false;
    // The longer leg is the one shortened: a flat side moves a point in x, a steep one in y. With
    // a grid of 100, p (0,0), q (300,200) and the flag false, p moves to (100,0) and the side is
    // at 45 degrees.
    const bool flat = dy < std::llabs(dx);
    if (dx >= 1) {
        // The flag selects which end moves. With the flags that DiagonalGridOutline passes, that
        // move leads away from the line, so straightening a side does not bring it nearer.
        if (flag)
            flat ? StepOnGrid(grid, q, G::kSmaller, 0) : StepOnGrid(grid, p, 0, G::kLarger);
        else
            flat ? StepOnGrid(grid, p, G::kLarger, 0) : StepOnGrid(grid, q, 0, G::kSmaller);
    } else {
        if (flag)
            flat ? StepOnGrid(grid, p, G::kSmaller, 0) : StepOnGrid(grid, q, 0, G::kSmaller);
        else
            flat ? StepOnGrid(grid, q, G::kLarger, 0) : StepOnGrid(grid, p, 0, G::kLarger);
    }
    return true;
}

// One side of a 45-degree line's grid outline: its two points, the flag of
// StepDiagonalPair, each point's offset from the line, the widening step and the
// bounds within which it may widen.
struct DiagonalSide {
    GenPoint* p;
    GenPoint* q;
    bool flag;
    std::function<std::int64_t()> offset;
    // Answers false as soon as one of the two points could not move, which ends the widening.
    std::function<bool()> widen;
    std::function<bool()> mayWiden;
};

// Moves the side outward until both its points lie at least half from the line (an
// offset times sqrt 2 / 2 is a distance), then brings it back to 45 degrees.
void WidenSide(model::GridLinks& grid, const DiagonalSide& side, int half)
{
    // Offsets are differences of x + y or y - x, sqrt 2 times the true distance. For half 1000 an
    // offset of 1400 is about 990 away and widens again, while 1500 is about 1061 and is enough.
    const double toDistance = std::sqrt(2.0) * 0.5;
    while (side.offset() * toDistance < half && side.mayWiden())
        if (!side.widen())
            break;
    // The widening may have moved the two points by unequal grid steps, so the slope is corrected
    // once more.
    StepDiagonalPair(grid, *side.p, *side.q, side.flag);
}

// The two points of a 45-degree cut of corner k between its horizontal side (ending at
// horizontal) and its vertical side (ending at vertical), as far as the cut keeps the
// distance half from the end point e.
void CutDiagonalCorner(model::GridLinks& grid, const GenPoint& k, const GenPoint& e, const GenPoint& horizontal,
                       const GenPoint& vertical, int half, GenPoint* x, GenPoint* y)
{
    using G = model::GridLinks;
    *x = *y = k;
    // The side points already line up, so there is no corner between them to cut; x and y both
    // stay on k.
    if (horizontal.x == vertical.x || horizontal.y == vertical.y)
        return;
    const double sqrt2 = std::sqrt(2.0);
    // The cut grows from the corner k along both sides, toward the point where each of them ends.
    const int awayX = horizontal.x > k.x ? G::kLarger : G::kSmaller;
    const int awayY = vertical.y > k.y ? G::kLarger : G::kSmaller;
    // For a corner equally far from e in x and y this is its distance from e, and a cut of c takes
    // c / sqrt 2 off it. With 1500 in x and half 1000 the start is 2121; a cut of 1500 leaves
    // 1061, a cut of 1600 only 990.
    const double a = std::fabs(static_cast<double>(k.x) - e.x) * sqrt2;
    // The grid stops the cut at the workspace bounds.
    while (a - std::fabs(static_cast<double>(x->x) - k.x) / sqrt2 >= half) {
        const bool moved = StepOnGrid(grid, *x, awayX, 0);
        StepOnGrid(grid, *y, 0, awayY);
        if (!moved)
            break;
    }
    // The loop stops one step after the last cut that kept the distance, so both points go back by
    // one. The sum of the two direction values minus one of them is the opposite direction.
    StepOnGrid(grid, *x, G::kLarger + G::kSmaller - awayX, 0);
    StepOnGrid(grid, *y, 0, G::kLarger + G::kSmaller - awayY);
    // A point that has run past the end of its side is put on that end, which keeps the ring from
    // crossing itself.
    if (x->x < std::min(k.x, horizontal.x) || x->x > std::max(k.x, horizontal.x))
        x->x = horizontal.x;
    if (y->y < std::min(k.y, vertical.y) || y->y > std::max(k.y, vertical.y))
        y->y = vertical.y;
}

// The grid outline of a 45-degree line from its four side points: two sides parallel
// to the line, each at least half from it, and the two other corners cut.
bool DiagonalGridOutline(model::GridLinks& grid, const GenPoint& d, const GenPoint& u, int half, GenPoint pb,
                         GenPoint pt, GenPoint pr, GenPoint pl, AppPoly* out)
{
    using G = model::GridLinks;
    const bool rising = d.x < u.x;
    // y - x is constant along a rising 45-degree line and x + y along a falling one, so their
    // differences measure how far a point lies to the side.
    auto diff = [](const GenPoint& p) { return static_cast<std::int64_t>(p.y) - p.x; };
    auto sum = [](const GenPoint& p) { return static_cast<std::int64_t>(p.x) + p.y; };
    auto both = [&](GenPoint& a, int ax, int ay, GenPoint& b, int bx, int by) {
        // Both steps are made before the results are combined, so the second point also moves when
        // the first is blocked.
        const bool movedA = StepOnGrid(grid, a, ax, ay);
        const bool movedB = StepOnGrid(grid, b, bx, by);
        return movedA && movedB;
    };
    DiagonalSide first;
    DiagonalSide second;
    if (rising) {
        // The lower right side of a rising line: pb slides right and pr down, so the box around
        // the outline does not grow. With the low end at (5000,5000), half 1000 and a grid of 100,
        // pb starts at (5000,4000) with offset 1000 and is far enough out at (5500,4000) with
        // offset 1500.
        first = {&pb, &pr, false, [&] { return std::min(diff(d) - diff(pb), diff(u) - diff(pr)); },
                 [&] { return both(pb, G::kLarger, 0, pr, 0, G::kSmaller); },
                 [&] { return pb.x < kWorkspaceLimit && pb.x < pr.x && pr.y > 0 && pr.y > pb.y; }};
        // The upper left side: pt slides left and pl up, until the offset is enough or the two
        // would pass each other.
        second = {&pl, &pt, true, [&] { return std::min(diff(pl) - diff(d), diff(pt) - diff(u)); },
                  [&] { return both(pt, G::kSmaller, 0, pl, 0, G::kLarger); },
                  [&] { return pt.x > 0 && pt.x > pl.x && pl.y < kWorkspaceLimit && pl.y < pt.y; }};
    } else {
        // For a falling line the sides lie at the lower left and the upper right, so the points
        // pair up differently and the offsets use x + y.
        first = {&pb, &pl, true, [&] { return std::min(sum(d) - sum(pb), sum(u) - sum(pl)); },
                 [&] { return both(pb, G::kSmaller, 0, pl, 0, G::kSmaller); },
                 [&] { return pb.x > 0 && pb.x > pl.x && pl.y > 0 && pl.y > pb.y; }};
        second = {&pr, &pt, false, [&] { return std::min(sum(pt) - sum(u), sum(pr) - sum(d)); },
                  [&] { return both(pt, G::kLarger, 0, pr, 0, G::kLarger); },
                  [&] { return pt.x < kWorkspaceLimit && pt.x < pr.x && pr.y < kWorkspaceLimit && pr.y < pt.y; }};
    }
    // The sides are straightened before they are widened, so that the offsets are measured on
    // sides nearer to 45 degrees.
    StepDiagonalPair(grid, *first.p, *first.q, first.flag);
    StepDiagonalPair(grid, *second.p, *second.q, second.flag);
    WidenSide(grid, first, half);
    WidenSide(grid, second, half);

    auto parallel = [&](const DiagonalSide& side) {
        const std::int64_t dx = static_cast<std::int64_t>(side.q->x) - side.p->x;
        const std::int64_t dy = static_cast<std::int64_t>(side.q->y) - side.p->y;
        return rising ? dx == dy : dx == -dy;
    };
    // The low end of a rising line lies to the left, that of a falling line to the right; this
    // picks the side point that shares the box corner with each end.
    GenPoint& nearLow = rising ? pl : pr;
    GenPoint& nearHigh = rising ? pr : pl;
    const GenPoint k1(nearLow.x, pb.y);
    const GenPoint k2(nearHigh.x, pt.y);
    // Uncut corners start as two equal points, which SetRing merges.
    GenPoint x1 = k1, y1 = k1, x2 = k2, y2 = k2;
    // Corners are cut only when both sides came out truly parallel to the line; otherwise they
    // stay square.
    if (parallel(first) && parallel(second)) {
        CutDiagonalCorner(grid, k1, d, pb, nearLow, half, &x1, &y1);
        CutDiagonalCorner(grid, k2, u, pt, nearHigh, half, &x2, &y2);
    }
    // When pb stands straight below one of the side points a slanted side has shrunk to nothing,
    // and the plain rectangle is used.
    if (pb.x == pl.x || pb.x == pr.x)
        return SetRing(out, {{pl.x, pb.y}, {pr.x, pb.y}, {pr.x, pt.y}, {pl.x, pt.y}});
    // Both orders run around the outline with x to the right and y up in the counterclockwise
    // sense, as the rectangles do.
    if (rising)
        return SetRing(out, {y1, x1, pb, pr, y2, x2, pt, pl});
    return SetRing(out, {x1, y1, pr, pt, x2, y2, pl, pb});
}
}  // namespace

// The outline moved outward onto the active grid. An orthogonal line gets the grid
// rectangle around it, with corners cut at 45 degrees between grid points when asked;
// a 45-degree line grid sides parallel to it; any other line the grid rectangle around
// its four side points.
bool Line::GetGridOutline(AppPoly* out, int half, bool cutCorners) const
{
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    out->Clear();
    if (!GEN_CHECK(grid))
        return false;
    const int l = std::min(first.x, second.x);
    const int m = std::max(first.x, second.x);
    const int d = std::min(first.y, second.y);
    const int u = std::max(first.y, second.y);
    if (IsHorizontal() || IsVertical()) {
        // With a grid of 100, half 130 and a line from (1000,1000) to (3000,1000), the limits 870
        // and 3130 in x move out to 800 and 3200, and those in y to 800 and 1200.
        const int left = SnapOutward(*grid, GenPoint(l - half, d), true, false, l - half).x;
        const int right = SnapOutward(*grid, GenPoint(m + half, d), true, true, m + half).x;
        const int bottom = SnapOutward(*grid, GenPoint(l, d - half), false, false, d - half).y;
        const int top = SnapOutward(*grid, GenPoint(l, u + half), false, true, u + half).y;
        const GenPoint br(right, bottom), tr(right, top), tl(left, top), bl(left, bottom);
        if (!cutCorners)
            return SetRing(out, {br, tr, tl, bl});
        // The end point nearest each corner: of a horizontal line the end on the
        // corner's side in x, of a vertical line the end on its side in y.
        using G = model::GridLinks;
        // In that example each corner allows a cut of 216, which is fitted to the grid as 200.
        int dBR = CornerCut(br, GenPoint(m, d), half);
        dBR = dBR > 0 ? FitCornerCut(*grid, dBR, br, G::kLarger, G::kSmaller) : dBR;
        // The cuts are found one after the other, each limited to what the previous one left of
        // their common side, so two cuts cannot overlap. Here the side is 400 high and 200 is
        // taken, which leaves 200.
        int dTR = std::min(CornerCut(tr, GenPoint(m, u), half), (top - bottom) - dBR);
        dTR = dTR > 0 ? FitCornerCut(*grid, dTR, tr, G::kLarger, G::kLarger) : dTR;
        int dTL = std::min(CornerCut(tl, GenPoint(l, u), half), (right - left) - dTR);
        dTL = dTL > 0 ? FitCornerCut(*grid, dTL, tl, G::kSmaller, G::kLarger) : dTL;
        // The last corner borders on two cuts made before it and has to respect both.
        int dBL = std::min({CornerCut(bl, GenPoint(l, d), half), (top - bottom) - dTL, (right - dBR) - left});
        dBL = dBL > 0 ? FitCornerCut(*grid, dBL, bl, G::kSmaller, G::kSmaller) : dBL;
        // A negative cut means that the corner stays square. In the example the cuts of 200 meet
        // at y 1000 on both short sides, and SetRing reduces the eight points to six.
        auto cut = [](int c) { return c > 0 ? c : 0; };
        return SetRing(out, {{right - cut(dBR), bottom}, {right, bottom + cut(dBR)}, {right, top - cut(dTR)},
                             {right - cut(dTR), top}, {left + cut(dTL), top}, {left, top - cut(dTL)},
                             {left, bottom + cut(dBL)}, {left + cut(dBL), bottom}});
    }
    // Horizontal and vertical lines have been dealt with above, so neither coordinate ties and
    // low, high, left and right are clear.
    const GenPoint& lowEnd = first.y < second.y ? first : second;
    const GenPoint& highEnd = first.y < second.y ? second : first;
    const GenPoint& rightEnd = first.x > second.x ? first : second;
    const GenPoint& leftEnd = first.x > second.x ? second : first;
    // The four side points start straight below, above, right and left of the outermost ends, at
    // the distance half, and are then moved out to the grid.
    const GenPoint pb = SnapOutward(*grid, GenPoint(lowEnd.x, lowEnd.y - half), false, false, lowEnd.y - half);
    const GenPoint pt = SnapOutward(*grid, GenPoint(highEnd.x, highEnd.y + half), false, true, highEnd.y + half);
    const GenPoint pr = SnapOutward(*grid, GenPoint(rightEnd.x + half, rightEnd.y), true, true, rightEnd.x + half);
    const GenPoint pl = SnapOutward(*grid, GenPoint(leftEnd.x - half, leftEnd.y), true, false, leftEnd.x - half);
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(second.x) - first.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(second.y) - first.y);
    if (dx == dy)
        return DiagonalGridOutline(*grid, lowEnd, highEnd, half, pb, pt, pr, pl, out);
    // Both branches give the same rectangle and differ only in the corner at which the ring
    // starts.
    if (lowEnd.x < highEnd.x)
        return SetRing(out, {{pl.x, pb.y}, {pr.x, pb.y}, {pr.x, pt.y}, {pl.x, pt.y}});
    return SetRing(out, {{pr.x, pb.y}, {pr.x, pt.y}, {pl.x, pt.y}, {pl.x, pb.y}});
}

Shape* Line::CreateShape(int layer, int clearance, int mode)
{
    GEN_CHECK(layer != 0);
    GEN_CHECK(clearance >= 0);
    // A line on layer 0 or on the centre line layer gives a shape for whatever layer is asked; any
    // other line answers null except for its own layer.
    if (layerId != layer && layerId != 0 && layerId != kCentreLineLayer)
        return nullptr;
    const int w = (kind == 20 || layerId == kCentreLineLayer) ? 0 : width;
    if ((IsHorizontal() || IsVertical()) && mode == kOctagonalEnds) {
        // Growing is done in 64 bits and the corners are then limited to the 32-bit range, so a
        // line near its edge does not wrap around. Width 200 with clearance 50 grows by 150.
        const std::int64_t grow = static_cast<std::int64_t>(w / 2) + clearance;
        const GenRect rect(gen::Saturate(std::min(first.x, second.x) - grow),
                           gen::Saturate(std::min(first.y, second.y) - grow),
                           gen::Saturate(std::max(first.x, second.x) + grow),
                           gen::Saturate(std::max(first.y, second.y) + grow));
        return new (std::nothrow) AbstractRectangle(rect);
    }
    if (IsOrthoOr45() && mode == kSquareEnds) {
        auto* octagon = new (std::nothrow) Abstract45Octagon();
        // The octagon is made from a full width, so the clearance counts twice: width 200 with
        // clearance 50 gives 300.
        if (octagon)
            OctagonFromLine(Abstract45Line(first, second), w + 2 * clearance, octagon);
        return octagon;
    }
    // Any other line is its octagonal-ended outline grown by the clearance.
    GenPoly outline;
    GenLine(first, second, w).ToPolygon(&outline, clearance, 0, kOctagonalEnds);
    auto shape = std::make_unique<AbstractPolygon>();
    shape->SetFromGenPoly(outline);
    return shape.release();
}

bool Line::OverlapsPolygonOnLayer(int clearance, int passedOn, const DrawObj* other)
{
    if (!GEN_CHECK(other))
        return false;
    // The other object's shape test leaves the object itself unchanged.
    auto* target = const_cast<DrawObj*>(other);
    if (IsOrthoOr45()) {
        Abstract45Line centre(first, second);
        // The bare centre line is passed and half of the width is moved into the clearance: width
        // 200 with clearance 50 asks for a distance of 150.
        return target->IntersectsShapeOnLayer(clearance + width / 2, passedOn, &centre);
    }
    AbstractPolygon outline;
    if (!GetPolygon(&outline, clearance, 0, kOctagonalEnds))
        return false;
    // The outline has already been grown by the clearance, so 0 is passed on; passing the
    // clearance again would count it twice.
    return target->IntersectsShapeOnLayer(0, passedOn, &outline);
}

bool Line::IntersectsShapeOnLayer(int clearance, int, Shape* shape)
{
    if (!GEN_CHECK(shape))
        return false;
    if (IsOrthoOr45()) {
        Abstract45Octagon octagon;
        // Objects of a kind other than kLine are tested by their centre line and the clearance
        // alone.
        OctagonFromLine(Abstract45Line(first, second), (kind == kLine ? width : 0) + 2 * clearance, &octagon);
        return shape->OverlapsOctagon(octagon);
    }
    AbstractPolygon outline;
    return GetPolygon(&outline, clearance, 0, kOctagonalEnds) && shape->OverlapsPolygon(outline);
}

bool Line::ContainsPointOnLayer(int clearance, int, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    if (IsOrthoOr45()) {
        Abstract45Octagon octagon;
        OctagonFromLine(Abstract45Line(first, second), (kind == kLine ? width : 0) + 2 * clearance, &octagon);
        return octagon.ContainsPoint(*pt);
    }
    AppPoly outline;
    return GetPolygon(&outline, clearance, 0, kOctagonalEnds) && outline.ContainsPoint(pt);
}

bool Line::IntersectsRect(const GenRect* rect)
{
    if (!GEN_CHECK(rect))
        return false;
    // A cheap test of the boxes comes first. The comparisons are strict, so boxes that only touch
    // go on to the exact test.
    if (std::max(box.x1, rect->x1) > std::min(box.x2, rect->x2) || std::max(box.y1, rect->y1) > std::min(box.y2, rect->y2))
        return false;
    return AsGenLine().IntersectsRect(*rect);
}

bool Line::HitTest(const GenPoint* pt)
{
    // A point outside the box is rejected at once, so a handle can only be hit where it lies
    // within the box.
    if (!GEN_CHECK(pt) || !box.Contains(*pt))
        return false;
    return AsGenLine().HitTest(*pt) || (DesignContext::GetActive() && HitHandle(pt));
}

bool Line::SnapToEndpoint(const GenPoint* pick, GenPoint* out) const
{
    if (!GEN_CHECK(pick && out))
        return false;
    // The first end is tried first and wins when the point is within reach of both, as on a line
    // shorter than its width.
    for (const GenPoint& end : {first, second}) {
        if (GeomLength(pick->x, pick->y, end.x, end.y) <= width / 2) {
            *out = end;
            return true;
        }
    }
    return false;
}

bool Line::HasOddCoordinate() const
{
    // The lowest bit of the combined value is set as soon as one coordinate is odd: 4, 6, 8 and 3
    // combine to 15. This holds for negative coordinates too.
    return ((first.x | first.y | second.x | second.y) & 1) != 0;
}

bool Line::IsRouteSegment()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design))
        return false;
    LayerMgr* layers = design->GetLayerMgr();
    if (!GEN_CHECK(layers))
        return false;
    // A line without a net, or one at another angle, is not a route segment whatever its layer
    // says.
    if (netId == 0 || !IsOrthoOr45())
        return false;
    return layers->IsOctilinearLayer(layerId);
}

bool Line::IsEditableRouteSegment()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design) || !GEN_CHECK(design->GetLayerMgr()))
        return false;
    if (HasOddCoordinate())
        return false;
    // Anything but a plainly free line is turned down, so a mixed fixed state counts as fixed
    // here.
    return GetFixedState() == kFree && (state & kStateFlag) == 0 && IsRouteSegment();
}

bool Line::CheckRoute()
{
    return CheckRouteState();
}

bool Line::CheckRouteState()
{
    return IsEditableRouteSegment();
}

bool Line::IsOrthoOr45OnRoutingLayer()
{
    return IsRouteSegment();
}

bool Line::EndpointsOnGrid()
{
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    if (!GEN_CHECK(grid))
        return false;
    // Both ends are held against the grid origin as the grid manager applies it; points between
    // the ends are not looked at.
    return grid->IsOnGrid(&first) && grid->IsOnGrid(&second);
}

