/*
 * Stores, measures, compares, moves and exports one piece of text placed in a design. The style id
 * leads through GetStyle and GetDisplayFont to a font, ComputeTextBox measures the text upright at
 * its anchor, and UpdateBoundingBox turns and then mirrors the result into the cached box. Hit
 * tests, clearance shapes and rectangle tests read that cache, so code that changes text, style,
 * rotation or mirror state has to refresh it, while MoveBy shifts it along with the anchor.
 * Placing and moving run as begin, track and end calls, tied together by the dragging bit in the
 * display flags.
 */
#include "cmn/model/objects/VaskoText.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/TextFont.h"
#include "gen/Dbcs.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "gen/GeomMath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFullTurn = 3600;
constexpr int kExportPieceLength = 250;

bool HasLineBreak(const char* text)
{
    // CR and LF lie below the range of double-byte trail bytes, so a plain byte search finds no
    // false match.
    return std::strchr(text, '\r') || std::strchr(text, '\n');
}

bool HasTilde(const char* text)
{
    // In some double-byte code pages the byte of '~' can also be the second half of a character,
    // hence the double-byte search.
    return DbcsStrChr(text, '~') != nullptr;
}

// A copy of the text, or null when there is none or it is too long.
std::unique_ptr<char[]> CopyText(const char* source)
{
    const std::size_t length = std::strlen(source);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), source, length + 1);
    return copy;
}

GenRect BoundsOfTurned(const GenRect& r, const GenPoint& centre, int angle)
{
    AppPoly poly;
    if (!AppRect(r).ToRotatedPolygon(&centre, angle, &poly))
        return r;
    return poly.GetBox();
}

void MirrorRectAbout(GenRect* r, int axisX)
{
    // Mirroring swaps the sides, so the old right edge supplies the new left one and x1 stays
    // below x2. Edges 10 and 40 about an axis at 20 become 0 and 30.
    const int left = gen::Mirror(r->x2, axisX);
    const int right = gen::Mirror(r->x1, axisX);
    r->x1 = left;
    r->x2 = right;
}

}  // namespace

bool VaskoText::IsValidJustification(int code)
{
    // Codes 3 and 7 pass the range test but have a horizontal part of 3, which stands for nothing,
    // so they are refused; 6 splits into 2 and 1, middle right.
    return code >= 0 && code <= kTopRight && HorizontalPart(code) != 3 && VerticalPart(code) != 3;
}

VaskoText::VaskoText() : VaskoText(0) {}

VaskoText::VaskoText(int style) : styleId(style)
{
    kind = kVaskoText;
}

VaskoText::VaskoText(const VaskoText& other)
    : DrawObj(other),
      rotation(other.rotation),
      position(other.position),
      justification(other.justification),
      styleId(other.styleId),
      rightReading(other.rightReading),
      text(other.text ? CopyText(other.text.get()) : nullptr)
{
}

VaskoText::~VaskoText() = default;

// Record ---------------------------------------------------------------------------------

bool VaskoText::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0);
    if (store->recordType != kRecordText)
        return false;

    char buffer[kTextBufferSize];
    short rot = 0;
    short just = 0;
    short style = 0;
    char reserved = 0;
    if (store->ReadString(buffer, sizeof buffer) < 0 || !store->ReadShort(&rot) || !store->ReadShort(&just) ||
        !store->ReadShort(&style) || !store->ReadByte(&reserved))
        return false;
    char reading = 0;
    // The right-reading byte is optional: a record that ends before it reads as 0. The mask keeps
    // the two bits that hold off, on and mixed.
    rightReading = store->ReadByte(&reading) ? static_cast<std::uint8_t>(reading) & 3 : 0;
    rotation = rot;
    justification = just;
    styleId = style;

    AppPoint anchor;
    if (!store->ReadRecord(AppPoint::kRecordType) || !anchor.Read(store))
        return false;
    position = anchor;
    if (!store->ReadRecord(kRecordDrawObj) || !DrawObj::Read(store))
        return false;
    // The text is replaced last, once the anchor and base records have been read; until then the
    // object keeps its old string.
    text = CopyText(buffer);
    return true;
}

bool VaskoText::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The field order has to match Read exactly, with the zero byte filling the reserved slot.
    if (!store->BeginRecord(kRecordText) || !store->WriteString(text ? text.get() : "") ||
        !store->WriteShort(rotation) || !store->WriteShort(justification) || !store->WriteShort(styleId) ||
        !store->WriteByte(0) || !store->WriteByte(static_cast<char>(rightReading)) || !store->EndRecord())
        return false;
    return AppPoint(position).Write(store) && DrawObj::Write(store);
}

// Text and style -------------------------------------------------------------------------

bool VaskoText::SetText(const char* source)
{
    // A longer text would come back cut from the record; it is refused, and the text
    // the object has stays.
    if (!GEN_CHECK(source) || !GEN_CHECK(std::strlen(source) <= kMaxTextLength))
        return false;
    text = CopyText(source);
    RecomputeBoxIfStyled();
    return true;
}

int VaskoText::GetText(char* buffer, int length) const
{
    if (!GEN_CHECK(buffer) || !GEN_CHECK(length >= 1))
        return 0;
    // The count is taken from the copy, not the stored text: "RESISTOR" into a buffer of 5 gives
    // "RESI" and 4.
    GenStrCopy(buffer, text ? text.get() : "", length);
    return static_cast<int>(std::strlen(buffer));
}

void VaskoText::GetTextString(AString* out) const
{
    *out = AString(text ? text.get() : "");
}

std::string VaskoText::GetTextString() const
{
    return text ? std::string(text.get()) : std::string();
}

bool VaskoText::SetStyleId(int id)
{
    if (id == kMixed) {
        styleId = id;
        return true;
    }
    if (!GEN_CHECK(id >= 0))
        return true;
    styleId = id;
    ComputeBoundingBox();
    return true;
}

model::TextFontStyle* VaskoText::GetStyle() const
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design))
        return nullptr;
    const short id = static_cast<short>(styleId);
    // The first manager that knows the id as a text style wins. An entry of another type under
    // that id counts as not found, and the search goes on.
    for (StyleMgr* manager : {design->GetTextStyleMgr(), design->GetSecondStyleMgr()}) {
        if (!manager)
            continue;
        if (auto* style = dynamic_cast<model::TextFontStyle*>(manager->GetById(id)))
            return style;
    }
    StyleMgr* manager = design->GetTextStyleMgr();
    // An id that neither manager resolves falls back to the current text style, so the text can
    // still be measured and drawn.
    auto* current = manager ? dynamic_cast<model::TextFontStyle*>(manager->GetCurrentStyle()) : nullptr;
    GEN_CHECK(current);
    return current;
}

model::TextFont* VaskoText::GetDisplayFont(const model::TextFontStyle* style) const
{
    if (!style)
        style = GetStyle();
    if (!GEN_CHECK(style))
        return nullptr;
    model::TextFont* stroke = style->GetStrokeFont();
    if (!GEN_CHECK(stroke))
        return nullptr;
    if (!style->IsTrueTypeUsed())
        return stroke;
    model::TextFont* trueType = style->GetTrueTypeFont();
    if (IsWindowsNT()) {
        GEN_CHECK(trueType);
        return trueType;
    }
    // Outside Windows NT a mirrored text falls back to the stroke font, which is why that font is
    // demanded above even for TrueType styles.
    return IsMirrored() ? stroke : trueType;
}

void VaskoText::RecomputeBoxIfStyled()
{
    // With a mixed style GetStyle could fall back to the current style and yield a box that
    // belongs to no particular text, so the old box is kept.
    if (styleId != kMixed)
        ComputeBoundingBox();
}

void VaskoText::SetRightReading(int state)
{
    rightReading = state == kMixed ? kRightReadingMixed : (state != 0 ? 1 : 0);
}

int VaskoText::GetRightReading() const
{
    return rightReading == kRightReadingMixed ? kMixed : rightReading;
}

void VaskoText::SetMirrorState(int value)
{
    // The mirror state shares its byte with the selected and dragging bits, so the mask leaves
    // those untouched. The box is not refreshed here; that is up to the caller.
    displayFlags = static_cast<std::uint8_t>((displayFlags & ~kMirroredMask) | ((value & 3) << kMirroredShift));
}

void VaskoText::ApplyPlacement(const Placement& placement)
{
    position = placement.point;
    rotation = placement.rotation;
    justification = placement.justification;
    // The fields are written directly and the box is measured once afterwards, with the whole
    // placement in effect.
    SetMirrorState(placement.mirror == kMirrorMixedByte ? 2 : (placement.mirror != 0 ? 1 : 0));
    RecomputeBoxIfStyled();
}

bool VaskoText::CopyTo(VaskoText* target) const
{
    if (!GEN_CHECK(target) || !GEN_CHECK(target != this))
        return true;
    target->CopyBaseFrom(this);
    target->rotation = rotation;
    target->position = position;
    target->justification = justification;
    target->styleId = styleId;
    target->rightReading = rightReading;
    // The target gets its own buffer, so the two texts can change or be destroyed independently. A
    // source without text leaves the target without one.
    target->text.reset();
    if (text) {
        GEN_CHECK(std::strlen(text.get()) <= kMaxTextLength);
        target->text = CopyText(text.get());
    }
    return true;
}

// Layout ---------------------------------------------------------------------------------

char* VaskoText::ConvertForDisplay(const char* source, char* buffer, int size)
{
    if (!GEN_CHECK(source && buffer && size > 0))
        return buffer;
    return GenStrRemoveTildes(source, buffer, size);
}

void VaskoText::ConvertStringForDisplay(std::string* io)
{
    if (!GEN_CHECK(io))
        return;
    // Removing markers cannot lengthen the text, so its own length plus the terminator is enough.
    std::vector<char> buffer(io->size() + 1);
    ConvertForDisplay(io->c_str(), buffer.data(), static_cast<int>(buffer.size()));
    *io = buffer.data();
}

// Measures the text, shifts its lower-left corner by the justification and pads the result for the
// stroke. With height 160, stroke 16 and a measured size of 800 by 176, a middle-centred text at
// (1000, 1000) has xoff -400 and yoff 88, so x1 is 1000 - 400 - 10 - 8 = 582 and y1 is 894. Adding
// the size plus 20 + 16 gives x2 1418 and y2 1106.
void VaskoText::ComputeTextBox(GenRect* out, const model::TextFontStyle* style) const
{
    if (!GEN_CHECK(out) || !text || !text[0])
        return;
    if (!GEN_CHECK(style))
        return;
    model::TextFont* font = GetDisplayFont(style);
    if (!font)
        return;
    const int h = font->GetHeight();
    const int stroke = font->GetStrokeWidth();
    const model::TextFont::LineGapScope gapScope(font);
    const bool lineBreak = HasLineBreak(text.get());

    char display[kDisplayBufferSize];
    ConvertForDisplay(text.get(), display, sizeof display);
    font->SetLineGap(lineBreak ? h / 4 : h / 8);
    GenPoint first;
    font->MeasureText(display, &first);
    const int xoff = -HorizontalPart(justification) * (first.x / 2);
    const int yoff = VerticalPart(justification) * (first.y / 2);

    // A tilde widens the gap for the extent alone. The offsets were taken earlier, so an overbar
    // marker can change the size of the box without moving its lower-left corner.
    if (HasTilde(text.get()) || lineBreak)
        font->SetLineGap(h / 4);
    GenPoint extent;
    font->MeasureText(display, &extent);

    // A text placed at the edge of the coordinate range keeps its box inside it.
    out->x1 = gen::Saturate(std::int64_t {position.x} + xoff - h / 16 - stroke / 2);
    out->y1 = gen::Saturate(std::int64_t {position.y} - yoff - h / 16 - stroke / 2);
    out->x2 = gen::Saturate(std::int64_t {out->x1} + extent.x + h / 8 + stroke);
    out->y2 = gen::Saturate(std::int64_t {out->y1} + extent.y + h / 8 + stroke);
}

void VaskoText::UpdateBoundingBox(const model::TextFontStyle* style)
{
    if (!GEN_CHECK(style) || !text || !text[0])
        return;
    GenRect r = box;
    ComputeTextBox(&r, style);
    // Turning comes before mirroring, as in GetPolygon. Swapped, a mirrored text at 300 would get
    // the box of one turned the other way.
    if (rotation != 0)
        r = BoundsOfTurned(r, position, rotation);
    if (IsMirrored())
        MirrorRectAbout(&r, position.x);
    box = r;
}

void VaskoText::GetTextBox(GenRect* out) const
{
    if (!GEN_CHECK(out))
        return;
    const model::TextFontStyle* style = GetStyle();
    if (!GEN_CHECK(style))
        return;
    GenRect r = *out;
    ComputeTextBox(&r, style);
    *out = r;
}

void VaskoText::ComputeBoundingBox()
{
    const model::TextFontStyle* style = GetStyle();
    if (!GEN_CHECK(style))
        return;
    UpdateBoundingBox(style);
}

// With keepAnchor false the anchor is worked back from the centre of the cached box, so the box
// has to be current on entry. The text does not move, so it needs no refresh afterwards.
void VaskoText::SetJustification(int code, bool keepAnchor)
{
    const bool valid = code == kMixed || IsValidJustification(code);
    GEN_CHECK(valid);
    if (code == justification)
        return;
    justification = code;
    if (code == kMixed || keepAnchor)
        return;

    // The sums are taken in 64 bits because two large coordinates can overflow an int.
    const GenPoint centre(static_cast<int>((static_cast<long long>(box.x1) + box.x2) >> 1),
                          static_cast<int>((static_cast<long long>(box.y1) + box.y2) >> 1));
    GenPoint anchor;
    if (!GEN_CHECK(valid)) {
        anchor.Set(0, 0);
    } else {
        const model::TextFontStyle* style = GetStyle();
        model::TextFont* font = style ? GetDisplayFont(style) : nullptr;
        if (!GEN_CHECK(font))
            return;
        GenRect r;
        ComputeTextBox(&r, style);
        // The margin is the padding ComputeTextBox added, so the half sizes span the measured
        // text. In the example there, 836 less 36 gives halfW 400; bottom left then puts the
        // anchor at (600, 912), from which ComputeTextBox arrives at 582 and 894 again.
        const int margin = font->GetHeight() / 8 + font->GetStrokeWidth();
        const int halfW = (r.x2 - r.x1 - margin) / 2;
        const int halfH = (r.y2 - r.y1 - margin) / 2;
        anchor.x = centre.x + (HorizontalPart(code) - 1) * halfW;
        anchor.y = centre.y + (VerticalPart(code) - 1) * halfH;
    }
    // The corner was found for upright text. Turning and then mirroring it about the centre takes
    // it to where that corner is drawn.
    if (rotation != 0)
        anchor.Rotate(rotation, centre);
    if (IsMirrored())
        anchor.x = 2 * centre.x - anchor.x;
    position = anchor;
}

// Comparison and patterns ----------------------------------------------------------------

bool VaskoText::IsEqual(const DrawObj* other) const
{
    if (!GEN_CHECK(other) || other->kind != kind)
        return false;
    const auto* o = static_cast<const VaskoText*>(other);
    const char* mine = text ? text.get() : "";
    const char* theirs = o->text ? o->text.get() : "";
    // Case is ignored in the text. Rotation, mirroring and right reading take no part, so texts
    // that differ in those alone count as equal.
    return GenStrCompareNoCase(mine, theirs) == 0 && justification == o->justification && styleId == o->styleId &&
           position == o->position;
}

void VaskoText::SelectIfMatching(const DrawObj* pattern)
{
    if (!pattern || pattern->kind != kVaskoText)
        return;
    const auto* p = static_cast<const VaskoText*>(pattern);
    // An empty or missing pattern text matches whatever this text holds, but a given one is
    // compared with case, unlike in IsEqual. A text that does not match keeps the selection state
    // it had.
    const bool patternHasText = p->text && p->text[0];
    if (patternHasText && (!text || std::strcmp(text.get(), p->text.get()) != 0))
        return;
    if (p->styleId != kMixed && p->styleId != styleId)
        return;
    if (p->justification != kMixed && p->justification != justification)
        return;
    displayFlags |= kSelected;
}

void VaskoText::SetSelected(bool selected)
{
    if (selected)
        displayFlags |= kSelected;
    else
        displayFlags &= static_cast<std::uint8_t>(~kSelected);
}

// The state given is ignored, so this call cannot make a text fixed.
void VaskoText::SetFixed(std::int8_t) {}

bool VaskoText::UsesStyle(const StyleObj* style) const
{
    return style && style->kind == kTextStyle && style->id == styleId;
}

void VaskoText::ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle)
{
    if (UsesStyle(oldStyle) && GEN_CHECK(newStyle))
        SetStyleId(newStyle->id);
}

bool VaskoText::CheckStyle(const StyleObj* style)
{
    if (!GEN_CHECK(kind == kVaskoText || kind == kAttr || kind == kField || kind == kTextOther))
        return true;
    const auto* textStyle = dynamic_cast<const model::TextFontStyle*>(style);
    if (!UsesStyle(style) || !textStyle)
        return true;
    // UsesStyle compares ids, so the style passed in may differ from the one the design holds
    // under that id. The box is measured with it and noted, then measured again with the design's
    // style, so the trial size does not stay in the text.
    UpdateBoundingBox(textStyle);
    const GenRect noted = box;
    ComputeBoundingBox();
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    if (!GEN_CHECK(workspace))
        return true;
    // The comparisons are strict: a text that just touches the workspace edge already fails.
    return noted.x1 > workspace->x1 && noted.y1 > workspace->y1 && noted.x2 < workspace->x2 &&
           noted.y2 < workspace->y2;
}

bool VaskoText::ApplyProperties(const DrawObj* pattern)
{
    if (!pattern || pattern->kind != kVaskoText)
        return false;
    const auto* p = static_cast<const VaskoText*>(pattern);
    if (p->text)
        SetText(p->text.get());
    if (p->rotation != kMixed)
        rotation = p->rotation;
    if (p->GetMirrored() != 2)
        SetMirrorState(p->GetMirrored() != 0 ? 1 : 0);
    if (p->styleId != kMixed)
        SetStyleId(p->styleId);
    if (p->justification != kMixed) {
        const GenPoint anchor = position;
        SetJustification(p->justification, true);
        position = anchor;
    }
    if (p->position.x != kMixed)
        position.x = p->position.x;
    if (p->position.y != kMixed)
        position.y = p->position.y;
    // Rotation, mirror state and position were written without measuring, and the boxes made by
    // SetText and SetStyleId predate some of them.
    ComputeBoundingBox();
    return true;
}

// Geometry -------------------------------------------------------------------------------

bool VaskoText::GetPolygon(AppPoly* out, int, int expand, int) const
{
    if (!GEN_CHECK(out))
        return false;
    // A text that holds no string succeeds and leaves the polygon as it came in.
    if (!text)
        return true;
    const model::TextFontStyle* style = GetStyle();
    if (!GEN_CHECK(style))
        return false;
    GenRect r;
    ComputeTextBox(&r, style);
    // The margin is added before turning, so it follows the sides of the slanted text.
    r.x1 -= expand;
    r.y1 -= expand;
    r.x2 += expand;
    r.y2 += expand;
    r.Normalize();
    if (!AppRect(r).ToRotatedPolygon(&position, rotation, out))
        return false;
    if (IsMirrored()) {
        // Mirroring reverses the direction in which the vertices run; reversing the list restores
        // the winding of an unmirrored text.
        out->MirrorX(&position);
        std::vector<AppPoint> points;
        out->ToPointVector(&points);
        std::reverse(points.begin(), points.end());
        out->SetFromPointVector(points);
    }
    return true;
}

Shape* VaskoText::CreateShape(int layer, int clearance, int mode)
{
    GEN_CHECK(layer != 0);
    GEN_CHECK(clearance >= 0);
    if (layer != layerId)
        return nullptr;
    if (rotation % 900 != 0) {
        // No routine supplies the outline of a text turned off the axes: the shape
        // stays an empty polygon.
        GEN_CHECK(false);
        return new AbstractPolygon();
    }
    if (mode == 1)
        return new AbstractRectangle(
            GenRect(box.x1 - clearance, box.y1 - clearance, box.x2 + clearance, box.y2 + clearance));
    // The box grows by the clearance on each side: 100 by 40 with clearance 5 becomes 110 by 50.
    const GenPoint lowerLeft(box.x1 - clearance, box.y1 - clearance);
    const int width = box.x2 - box.x1 + 2 * clearance;
    const int height = box.y2 - box.y1 + 2 * clearance;
    return new Abstract45Octagon(lowerLeft, width, height, clearance, clearance);
}

bool VaskoText::IntersectsRect(const GenRect* rect)
{
    if (!GEN_CHECK(rect))
        return false;
    // The cached box rejects distant rectangles cheaply. The outline decides the rest, since the
    // box of a slanted text has corners the text does not reach.
    if (box.x2 < rect->x1 || rect->x2 < box.x1 || box.y2 < rect->y1 || rect->y2 < box.y1)
        return false;
    AppPoly outline;
    return GetPolygon(&outline, 0, 0, 0) && outline.IntersectsRect(rect);
}

bool VaskoText::HitTest(const GenPoint* pt)
{
    return GEN_CHECK(pt) && pt->x >= box.x1 && pt->x <= box.x2 && pt->y >= box.y1 && pt->y <= box.y2;
}

DrawObj* VaskoText::Clone()
{
    auto clone = std::make_unique<VaskoText>(styleId);
    if (!CopyTo(clone.get()))
        return nullptr;
    return clone.release();
}

bool VaskoText::MoveBy(const GenPoint* offset, const GenRect*)
{
    if (!GEN_CHECK(offset))
        return false;
    // A shift changes neither size nor orientation, so the box moves along with the anchor and
    // nothing is measured. The limit rectangle is not consulted.
    position.x += offset->x;
    position.y += offset->y;
    box.x1 += offset->x;
    box.y1 += offset->y;
    box.x2 += offset->x;
    box.y2 += offset->y;
    return true;
}

bool VaskoText::BeginPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    GEN_CHECK(!IsDragging());
    // The bit has to be set before Draw, because Paint reads it to choose XOR output, which the
    // next Erase can cancel.
    displayFlags |= kDragging;
    const GenPoint offset = *pt - position;
    MoveBy(&offset, nullptr);
    Draw(port, 0, 0);
    return true;
}

bool VaskoText::TrackPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    GEN_CHECK(IsDragging());
    // Erasing repeats the XOR drawing at the old spot, so it has to come before the move;
    // otherwise the old image would stay on screen.
    Erase(port);
    const GenPoint offset = *pt - position;
    MoveBy(&offset, nullptr);
    Draw(port, 0, 0);
    return true;
}

bool VaskoText::EndPlace(model::DrawPort* port, const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    GEN_CHECK(IsDragging());
    // The last XOR image is removed while the dragging bit is still set; without it, Erase would
    // paint in the background colour. The text is not drawn in its final form here.
    Erase(port);
    const GenPoint offset = *pt - position;
    MoveBy(&offset, nullptr);
    displayFlags &= static_cast<std::uint8_t>(~kDragging);
    return true;
}

bool VaskoText::BeginMove(const GenPoint*, DrawObj*, const GenRect*)
{
    GEN_CHECK(!IsDragging());
    displayFlags |= kDragging;
    return true;
}

bool VaskoText::TrackMove(int, const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(IsDragging());
    // Offsets add up from call to call: (10, 0) followed by (5, 0) leaves the text 15 to the right
    // of its start.
    return MoveBy(offset, limit);
}

bool VaskoText::EndMove(int, const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(IsDragging());
    const bool moved = MoveBy(offset, limit);
    displayFlags &= static_cast<std::uint8_t>(~kDragging);
    return moved;
}

bool VaskoText::Rotate(int angle, const GenPoint* centre, const GenRect*)
{
    // Without a centre the anchor stays and the text turns in place.
    if (centre)
        position.Rotate(angle, *centre);
    // Mirroring is applied after rotation, so a mirrored text counts the angle backwards to turn
    // the same way on screen. A quarter turn takes 2700 to 0, or to 1800 when mirrored. Adding a
    // full turn first keeps the mirrored result from going negative for angles up to 3600.
    rotation = IsMirrored() ? (rotation + kFullTurn - angle) % kFullTurn : (rotation + angle) % kFullTurn;
    GEN_CHECK(rotation >= 0);
    ComputeBoundingBox();
    return true;
}

bool VaskoText::Rotate90(const GenPoint* centre, const GenRect* limit)
{
    return Rotate(900, centre, limit);
}

bool VaskoText::Flip(const GenPoint* axis, int)
{
    // The anchor is reflected across the vertical line through axis; with no axis the text flips
    // about its own anchor. The rotation stays as it is because the mirror is applied after it.
    if (axis)
        position.x = 2 * axis->x - position.x;
    SetMirrorState(GetMirrored() == 0 ? 1 : 0);
    ComputeBoundingBox();
    return true;
}

bool VaskoText::GetSnapPoint(GenPoint* io)
{
    if (!GEN_CHECK(io))
        return false;
    *io = position;
    return true;
}

bool VaskoText::UnpackFromExchange()
{
    return true;
}

// Export ---------------------------------------------------------------------------------

void VaskoText::SplitForExport(const char* source, std::vector<std::string>* out)
{
    if (!GEN_CHECK(source && out))
        return;
    std::string joined;
    for (const char* p = source; *p; ++p) {
        // With CR dropped and LF turned into the mark, a CR LF pair yields a single \P.
        if (*p == '\r')
            continue;
        if (*p == '\n')
            joined += "\\P";
        else
            joined += *p;
    }
    // The marks are already in, so they count towards the piece length. A result of 600 characters
    // gives pieces of 250, 250 and 100; an empty text gives none.
    for (std::size_t at = 0; at < joined.size(); at += kExportPieceLength)
        out->push_back(joined.substr(at, kExportPieceLength));
}
