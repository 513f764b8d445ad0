/*
 * Keeps a sheet's frame: a border rectangle, an optional strip of labelled zones along its edges,
 * and an optional title block. Drawing first turns the sizes, zone settings and text style into
 * lines and texts held in two collections, one for the border and one for the zones, and then
 * draws whichever is switched on. The drawing and report paths share one walk over the frame, so
 * they agree on geometry and labels. Zone references for points use the same label rules. Saving
 * and loading depend on one fixed field order, with the title block following as a record of its
 * own.
 */
#include "cmn/docs/TitleSheet.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/docs/DocObjectsDesign.h"
#include "cmn/docs/Field.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/StyleObj.h"
#include "cmn/model/objects/TextFont.h"
#include "cmn/model/objects/VaskoText.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace docs {

namespace {

// Gap left between the workspace edge and a new sheet's frame on each side.
constexpr int kInsetMils = 500;

constexpr unsigned kReportSheet = 10308;
constexpr unsigned kReportOpen = 10567;
constexpr unsigned kReportClose = 10566;
constexpr unsigned kReportVisible = 10164;
constexpr unsigned kReportTrue = 10474;
constexpr unsigned kReportFalse = 10381;
constexpr unsigned kReportAt = 10200;
constexpr unsigned kReportBorder = 20584;
constexpr unsigned kReportHeight = 10141;
constexpr unsigned kReportWidth = 10329;
constexpr unsigned kReportZones = 20585;
constexpr unsigned kReportStyle = 10302;
constexpr unsigned kReportXZones = 20586;
constexpr unsigned kReportYZones = 20587;
constexpr unsigned kReportOrder = 20588;
constexpr unsigned kReportAscending = 20589;
constexpr unsigned kReportDescending = 20590;
constexpr unsigned kReportNumbering = 10199;
constexpr unsigned kReportLetters = 10335;
constexpr unsigned kReportNumbers = 10417;
constexpr int kMaxReportStyleName = 16;

bool RaiseIndent(RptWritr* writer)
{
    // Refuses a step that would reach the writer's width: with a width of 80, an indent of 77
    // becomes 79 but 78 is refused. A refusal makes the report fail.
    if (writer->indent + 2 >= writer->width)
        return false;
    writer->indent += 2;
    return true;
}

void LowerIndent(RptWritr* writer)
{
    // Never goes below 1, so an indent of 2 drops to 1 rather than 0.
    writer->indent = std::max(1, writer->indent - 2);
}

bool WriteLength(RptWritr* writer, int value)
{
    // Must hold the formatted number with its terminator; when formatting fails, nothing is
    // written.
    char text[16];
    return FormatLengthTrimmed(value, text, sizeof text, false, true) && writer->Write(text);
}

// Style and order are stored as 0 for the first value (letters, order 1), 1 otherwise.
int StoredChoice(int value)
{
    // Together with ReadChoice, 1 is stored as 0 and read back as 1, and 2 is stored as 1 and read
    // back as 2. The two functions must change together.
    return value == 1 ? 0 : 1;
}

int ReadChoice(short stored)
{
    return stored == 0 ? 1 : 2;
}

// Calls `line` for each segment of the frame that BuildBorder makes, and `label` for
// each zone label with its position.
struct FrameShape {
    std::function<void(int, int, int, int)> line;
    // The position is the middle of the label's cell in the strip, not a corner of the text.
    std::function<void(const CString&, int, int)> label;
};

}  // namespace

// A new sheet has a hidden border that leaves the inset free on both sides: a workspace 10000 mils
// wide gives a width of 9000. Without a design the extents are 0 and both sizes come out negative,
// which is reported and then treated as having no frame.
TitleSheet::TitleSheet()
{
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    const int inset = MilsToAppUnits(kInsetMils);
    const int workspaceWidth = workspace ? workspace->x2 - workspace->x1 : 0;
    const int workspaceHeight = workspace ? workspace->y2 - workspace->y1 : 0;
    SetFrame(false, workspaceHeight - 2 * inset, workspaceWidth - 2 * inset, GenPoint(inset, inset));
}

TitleSheet::~TitleSheet() = default;

void TitleSheet::SetFrame(bool show, int frameHeight, int frameWidth, const GenPoint& frameOrigin)
{
    SetShowBorder(show);
    SetHeight(frameHeight);
    SetWidth(frameWidth);
    SetOrigin(frameOrigin);
}

void TitleSheet::SetHeight(int value)
{
    // The check reports a negative value but does not stop it. Code that uses the size tests for a
    // positive one first.
    GEN_CHECK(value >= 0);
    height = value;
}

void TitleSheet::SetWidth(int value)
{
    GEN_CHECK(value >= 0);
    width = value;
}

void TitleSheet::SetOrigin(const GenPoint& point)
{
    // Each coordinate is taken on its own and a negative one means "leave as it is": (-1, 300)
    // changes y only.
    if (point.x >= 0)
        origin.x = point.x;
    if (point.y >= 0)
        origin.y = point.y;
}

void TitleSheet::SetAnchor(const GenPoint& point)
{
    if (point.x >= 0)
        anchor.x = point.x;
    if (point.y >= 0)
        anchor.y = point.y;
}

void TitleSheet::SetXZones(const Zones& z)
{
    // -1 leaves the count alone, because 0 is a real value that means no zones. Style and order
    // start at 1, so for them 0 serves as "unchanged".
    if (z.count != -1)
        xZoneCount = z.count;
    if (z.style != 0)
        xZoneStyle = z.style;
    if (z.order != 0)
        xZoneOrder = z.order;
}

void TitleSheet::SetYZones(const Zones& z)
{
    if (z.count != -1)
        yZoneCount = z.count;
    if (z.style != 0)
        yZoneStyle = z.style;
    if (z.order != 0)
        yZoneOrder = z.order;
}

// Copies the settings but not the `border` and `zones` members, which BuildBorder makes again from
// these settings when the sheet is drawn.
void TitleSheet::CopyFrom(const TitleSheet& other)
{
    name = other.name;
    // The block is cloned because each sheet owns and deletes its own. If the other sheet has
    // none, this sheet's block is dropped.
    titleBlock.reset(other.titleBlock ? static_cast<DrawCollection*>(other.titleBlock->Clone()) : nullptr);
    scale = other.scale;
    lineWidth = other.lineWidth;
    xZoneCount = other.xZoneCount;
    xZoneStyle = other.xZoneStyle;
    xZoneOrder = other.xZoneOrder;
    yZoneCount = other.yZoneCount;
    yZoneStyle = other.yZoneStyle;
    yZoneOrder = other.yZoneOrder;
    showZones = other.showZones;
    textStyleId = other.textStyleId;
    height = other.height;
    width = other.width;
    origin = other.origin;
    showBorder = other.showBorder;
    anchor = other.anchor;
}

std::uint32_t TitleSheet::GetColour() const
{
    return 0;
}

// The strip is twice the height of the font the labels use, so a height of 100 gives a strip of
// 200. Drawing, the title block corner and reports depend on the same value. Without a usable
// style or font it is 0.
int TitleSheet::ZoneStripWidth() const
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    SetObj* found = styles ? styles->GetById(textStyleId) : nullptr;
    // If the style of that id is gone, the style with id 0 stands in.
    if (!found && styles)
        found = styles->GetById(0);
    auto* style = dynamic_cast<model::TextFontStyle*>(found);
    if (!GEN_CHECK(style))
        return 0;
    // Follows the style's own choice of font, so switching a style to TrueType can change the
    // strip width.
    model::TextFont* font = style->IsTrueTypeUsed() ? style->GetTrueTypeFont() : style->GetStrokeFont();
    if (!GEN_CHECK(font))
        return 0;
    return 2 * font->GetHeight();
}

// `index` counts zones from 0 and labels count from 1. With 4 zones, index 0 in numbers is "1" in
// order 1 and "4" in order 2, because 4 - 0 - 1 is 3 and 1 is added. An unknown order or style
// gives an empty label.
CString TitleSheet::FormatZoneLabel(int index, int style, int order, int count)
{
    int n = 0;
    if (order == 1)
        n = index;
    else if (order == 2)
        n = count - index - 1;
    else
        return CString();
    if (style == kNumbers) {
        CString text;
        text.Format("%d", n + 1);
        return text;
    }
    if (style == kLetters) {
        char text[16];
        FormatAlphaIndex(n + 1, true, text, sizeof text);
        return CString(text);
    }
    return CString();
}

namespace {

// The frame's lines and labels in BuildBorder's order; zones only when asked.
void WalkFrame(int x0, int y0, int w, int h, int s, int xCount, int yCount, bool withZones,
               const std::function<CString(int)>& xLabel, const std::function<CString(int)>& yLabel,
               const FrameShape& shape, bool withBorder)
{
    // With `withZones` set, both counts must be above 0, since the frame is divided by them; the
    // callers check this.
    const int x1 = x0 + w;
    const int y1 = y0 + h;
    if (withBorder) {
        shape.line(x0, y0, x0, y1);
        shape.line(x0, y1, x1, y1);
        shape.line(x1, y1, x1, y0);
        shape.line(x1, y0, x0, y0);
    }
    // Returning before the divisions lets a caller that wants just the border pass zero counts and
    // empty label functions.
    if (!withZones)
        return;
    // The inner rectangle, `s` inside the border, closes the strip that holds the labels.
    shape.line(x0 + s, y0 + s, x0 + s, y1 - s);
    shape.line(x0 + s, y1 - s, x1 - s, y1 - s);
    shape.line(x1 - s, y1 - s, x1 - s, y0 + s);
    shape.line(x1 - s, y0 + s, x0 + s, y0 + s);
    // Integer division, so the last zone takes the remainder. A height of 1000 with 3 zones gives
    // 333 each: labels at 166, 499 and 832, separators at 333 and 666, and a last zone of 334.
    const int ey = h / yCount;
    for (int i = 0; i < yCount; ++i) {
        const CString label = yLabel(i);
        const int y = y0 + i * ey + ey / 2;
        // Each label appears twice, in the strips on opposite sides, centred across the strip.
        shape.label(label, x0 + s / 2, y);
        shape.label(label, x1 - s / 2, y);
        // The last zone ends at the frame itself, so there is one separator fewer than there are
        // zones.
        if (i + 1 < yCount) {
            const int sy = y0 + (i + 1) * ey;
            shape.line(x0, sy, x0 + s, sy);
            shape.line(x1 - s, sy, x1, sy);
        }
    }
    // The same scheme along x, with labels and separators in the two strips that run along x.
    const int ex = w / xCount;
    for (int i = 0; i < xCount; ++i) {
        const CString label = xLabel(i);
        const int x = x0 + i * ex + ex / 2;
        shape.label(label, x, y1 - s / 2);
        shape.label(label, x, y0 + s / 2);
        if (i + 1 < xCount) {
            const int sx = x0 + (i + 1) * ex;
            shape.line(sx, y1, sx, y1 - s);
            shape.line(sx, y0, sx, y0 + s);
        }
    }
}

}  // namespace

void TitleSheet::BuildBorder()
{
    // A frame without a positive size has nothing to build.
    if (height < 1 || width < 1)
        return;
    border.DeleteMembers();
    const int x0 = origin.x;
    const int y0 = origin.y;
    auto addLine = [this](DrawCollection& to, int ax, int ay, int bx, int by) {
        // The line is destroyed when this lambda ends, so the code relies on AddMember not keeping
        // the pointer it is given. The text built on the stack further down relies on the same.
        std::unique_ptr<Line> line(Line::LineFromCoords(ax, ay, bx, by, lineWidth, Line::kContinuous));
        if (GEN_CHECK(line))
            to.AddMember(line.get(), false);
    };
    // Border and zone lines go into separate collections so that DrawBorder can show one without
    // the other.
    FrameShape outer{[&](int ax, int ay, int bx, int by) { addLine(border, ax, ay, bx, by); },
                     [](const CString&, int, int) {}};
    // This pass asks for no zones, so the zero strip width, zero counts and empty label functions
    // are never used.
    WalkFrame(x0, y0, width, height, 0, 0, 0, false, {}, {}, outer, true);
    if (xZoneCount <= 0 || yZoneCount <= 0)
        return;
    zones.DeleteMembers();
    // Looked up on each build, so a changed text style height takes effect at the next drawing.
    const int s = ZoneStripWidth();
    FrameShape inner{[&](int ax, int ay, int bx, int by) { addLine(zones, ax, ay, bx, by); },
                     [&](const CString& label, int x, int y) {
                         VaskoText text(textStyleId);
                         // Centred both ways because WalkFrame gives the middle of the cell as the
                         // position.
                         text.SetJustification(VaskoText::kMiddleCentre, true);
                         text.SetText(label.GetString());
                         text.SetPosition(x, y);
                         // Comes after the text and position are set, so that the box is computed
                         // from their final values.
                         text.ComputeBoundingBox();
                         zones.AddMember(&text, false);
                     }};
    WalkFrame(
        x0, y0, width, height, s, xZoneCount, yZoneCount, true,
        [&](int i) { return FormatZoneLabel(i, xZoneStyle, xZoneOrder, xZoneCount); },
        [&](int i) { return FormatZoneLabel(i, yZoneStyle, YLabelOrder(), yZoneCount); }, inner, false);
}

void TitleSheet::DrawBorder(model::DrawPort* port, std::uint32_t colour)
{
    // The two switches are independent: zones can be drawn without the border and the border
    // without zones.
    if (showBorder) {
        for (DrawObj* member : border.GetMembers()) {
            if (GEN_CHECK(member && member->kind == VaskoObj::kLine))
                member->Draw(port, true, colour);
        }
    }
    if (showZones) {
        for (DrawObj* member : zones.GetMembers()) {
            if (GEN_CHECK(member && (member->kind == VaskoObj::kLine || member->kind == VaskoObj::kVaskoText)))
                member->Draw(port, true, colour);
        }
    }
}

void TitleSheet::Draw(model::DrawPort* port, std::uint32_t colour)
{
    // Rebuilt on each drawing, so the setters only store values and need not refresh the members.
    BuildBorder();
    DrawBorder(port, colour);
}

void TitleSheet::DrawWithVariant(model::DrawPort* port, Variant* variant)
{
    const std::uint32_t colour = GetColour();
    Draw(port, colour);
    if (!titleBlock)
        return;
    if (!GEN_CHECK(port))
        return;
    // Brackets the drawing of the title block alone; the frame has been drawn by then. The bracket
    // ends when the function returns.
    model::DrawingBracket drawing(port);
    titleBlock->DrawWithFields(port, true, colour, variant);
}

void TitleSheet::DrawWithVariant(model::DrawPort* port)
{
    const std::uint32_t colour = GetColour();
    Draw(port, colour);
    if (titleBlock)
        titleBlock->Draw(port, true, colour);
}

// Gives the frame corner at the largest x and smallest y, moved inside the zone strip when zones
// are shown. With origin (100, 100), width 1000 and a strip of 20 it is (1080, 120) instead of
// (1100, 100). Without a frame it is (0, 0) and the answer is false.
bool TitleSheet::GetTitleBlockCorner(GenPoint* out) const
{
    if (!GEN_CHECK(out))
        return false;
    if (height <= 0 || width <= 0) {
        out->Set(0, 0);
        return false;
    }
    out->Set(origin.x + width, origin.y);
    if (showZones && xZoneCount > 0 && yZoneCount > 0) {
        const int s = ZoneStripWidth();
        out->Set(out->x - s, out->y + s);
    }
    return true;
}

CString TitleSheet::FormatZoneReference(const GenPoint& point) const
{
    if (height <= 0 || width <= 0)
        return "[?]";
    CString x = "?";
    // Subtracted in 64 bits, since the difference of two distant int coordinates can overflow an
    // int.
    const std::int64_t dx = static_cast<std::int64_t>(point.x) - origin.x;
    // The last test avoids dividing by zero when there are more zones than units: a width of 3
    // with 5 zones gives 0 and x stays "?". Otherwise, with a width of 1000 and 4 zones, a dx of
    // 600 is index 600 / 250 = 2, which is "3" in ascending numbers.
    if (xZoneCount > 0 && dx >= 0 && dx <= width && width / xZoneCount > 0)
        x = FormatZoneLabel(static_cast<int>(dx / (width / xZoneCount)), xZoneStyle, xZoneOrder, xZoneCount);
    // The axes are resolved separately, so a point beside the frame in y alone still gets its x
    // label, as in "[3?]".
    CString y = "?";
    const std::int64_t dy = static_cast<std::int64_t>(point.y) - origin.y;
    if (yZoneCount > 0 && dy >= 0 && dy <= height && height / yZoneCount > 0)
        y = FormatZoneLabel(static_cast<int>(dy / (height / yZoneCount)), yZoneStyle, YLabelOrder(), yZoneCount);
    CString text = "[";
    text += x;
    text += y;
    text += "]";
    return text;
}

bool TitleSheet::LoadTitleBlock(const char* blockName, int argument)
{
    if (!blockName || !*blockName)
        return false;
    DocObjectsDesign* design = DocObjectsDesign::GetActive();
    if (!design)
        return false;
    DrawCollection* block = nullptr;
    const int status = design->GetTitleBlock(blockName, argument, &block);
    // On failure the block that may have been handed over is deleted here, and the sheet keeps its
    // present name and title block.
    if (status != 0) {
        delete block;
        return false;
    }
    if (!GEN_CHECK(block))
        return false;
    name = blockName;
    // The sheet takes ownership of the block; the previous one is deleted.
    titleBlock.reset(block);
    return true;
}

void TitleSheet::UpdateFields(const Field* changed)
{
    if (!titleBlock)
        return;
    // Without a changed field the name stays unused and every field of the block is updated;
    // otherwise only the fields of the same name are.
    const AString changedName = changed ? AString(changed->GetFieldName().GetString()) : AString();
    for (DrawObj* member : titleBlock->GetMembers()) {
        // The kind test is what makes the static_cast to Field below valid.
        if (!member || member->kind != VaskoObj::kField)
            continue;
        auto* field = static_cast<Field*>(member);
        if (!changed || AString(field->GetFieldName().GetString()) == changedName)
            field->UpdateValue();
    }
}

bool TitleSheet::UsesStyle(const StyleObj* style) const
{
    if (!style)
        return false;
    return style->id == textStyleId || (titleBlock && titleBlock->UsesStyle(style));
}

void TitleSheet::ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle)
{
    if (!oldStyle || !newStyle)
        return;
    // The kind is tested as well as the id, so that a style of another kind with the same number
    // does not replace the label style.
    if (oldStyle->kind == VaskoObj::kTextStyle && oldStyle->id == textStyleId)
        textStyleId = static_cast<std::int16_t>(newStyle->id);
    // The title block may use the old style whether or not the labels do, so it is handled
    // separately.
    if (titleBlock && titleBlock->UsesStyle(oldStyle))
        titleBlock->ReplaceStyle(oldStyle, newStyle);
}

bool TitleSheet::Write(FileObj* store) const
{
    if (!GEN_CHECK(store))
        return false;
    // The field order is the file format and must match Read. The zone values go in the order
    // style, order, count, with the y zones before the x zones.
    if (!store->BeginRecord(kRecordType) || !store->WriteString(name.GetString()) || !store->WriteDouble(scale) ||
        !store->WriteShort(showZones) || !store->WriteLong(height) || !store->WriteLong(width) ||
        !store->WriteLong(origin.x) || !store->WriteLong(origin.y) || !store->WriteShort(showBorder) ||
        !store->WriteShort(textStyleId) || !store->WriteShort(StoredChoice(yZoneStyle)) ||
        !store->WriteShort(StoredChoice(yZoneOrder)) || !store->WriteShort(yZoneCount) ||
        !store->WriteShort(StoredChoice(xZoneStyle)) || !store->WriteShort(StoredChoice(xZoneOrder)) ||
        !store->WriteShort(xZoneCount) || !store->WriteLong(anchor.x) || !store->WriteLong(anchor.y) ||
        !store->EndRecord())
        return false;
    // Written after the sheet's record has ended, as a record of its own. A sheet without a title
    // block writes nothing here, and Read finds that out by peeking at the next type.
    return !titleBlock || titleBlock->Write(store);
}

bool TitleSheet::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || store->recordType != kRecordType)
        return false;
    char buffer[kNameBufferSize];
    double readScale = 0;
    short zonesShown = 0;
    int readHeight = 0;
    int readWidth = 0;
    int ox = 0;
    int oy = 0;
    short borderShown = 0;
    short style = 0;
    // The y style, order and count, then the same three for x, as Write puts them.
    short values[6] = {};
    int ax = 0;
    int ay = 0;
    if (store->ReadString(buffer, sizeof buffer) < 0 || !store->ReadDouble(&readScale) ||
        !store->ReadShort(&zonesShown) || !store->ReadLong(&readHeight) || !store->ReadLong(&readWidth) ||
        !store->ReadLong(&ox) || !store->ReadLong(&oy) || !store->ReadShort(&borderShown) || !store->ReadShort(&style))
        return false;
    for (short& value : values) {
        if (!store->ReadShort(&value))
            return false;
    }
    if (!store->ReadLong(&ax) || !store->ReadLong(&ay))
        return false;
    // The fields were read into locals first, so a record that breaks off earlier leaves the sheet
    // unchanged.
    name = buffer;
    scale = readScale;
    // Any nonzero stored value counts as on and is kept as 1.
    showZones = zonesShown != 0 ? 1 : 0;
    height = readHeight;
    width = readWidth;
    origin.Set(ox, oy);
    showBorder = borderShown != 0 ? 1 : 0;
    textStyleId = style;
    yZoneStyle = ReadChoice(values[0]);
    yZoneOrder = ReadChoice(values[1]);
    yZoneCount = values[2];
    xZoneStyle = ReadChoice(values[3]);
    xZoneOrder = ReadChoice(values[4]);
    xZoneCount = values[5];
    anchor.Set(ax, ay);
    if (store->PeekRecordType() != DrawCollection::kRecordType)
        return true;
    // Held in a local until it has been read completely, so a block that fails halfway is never
    // installed. By then the sheet's own fields have already been replaced.
    auto block = std::make_unique<DrawCollection>();
    if (!store->ReadRecord(DrawCollection::kRecordType) || !block->Read(store))
        return false;
    titleBlock = std::move(block);
    return true;
}

bool TitleSheet::WriteReport(RptWritr* writer, int units, const char* prefix, bool flag, int value)
{
    if (!GEN_CHECK(writer && prefix))
        return false;
    if (height > 0 && width > 0) {
        // Reports temporary lines and texts made on the spot instead of the `border` and `zones`
        // members, so it does not depend on the sheet having been drawn.
        auto writeLine = [&](int ax, int ay, int bx, int by) {
            std::unique_ptr<Line> line(Line::LineFromCoords(ax, ay, bx, by, lineWidth, Line::kContinuous));
            if (line)
                line->WriteReport(writer, units, prefix, flag, value);
        };
        auto writeLabel = [&](const CString& label, int x, int y) {
            VaskoText text(textStyleId);
            text.SetText(label.GetString());
            text.SetPosition(x, y);
            text.WriteReport(writer, units, prefix, flag, value);
        };
        // With zones hidden or a count of 0, WalkFrame stops after the border, so the strip width
        // is not needed and stays 0.
        const bool withZones = showZones && xZoneCount > 0 && yZoneCount > 0;
        const int s = withZones ? ZoneStripWidth() : 0;
        WalkFrame(
            origin.x, origin.y, width, height, s, xZoneCount, yZoneCount, withZones,
            [&](int i) { return FormatZoneLabel(i, xZoneStyle, xZoneOrder, xZoneCount); },
            [&](int i) { return FormatZoneLabel(i, yZoneStyle, YLabelOrder(), yZoneCount); },
            FrameShape{writeLine, writeLabel}, showBorder != 0);
    }
    if (titleBlock)
        titleBlock->WriteReport(writer, units, prefix, flag, value);
    return true;
}

bool TitleSheet::WriteReportRecord(RptWritr* writer, bool visible)
{
    if (!GEN_CHECK(writer) || !GEN_CHECK(DesignContext::GetActive()))
        return false;
    auto yesNo = [](bool on) { return on ? kReportTrue : kReportFalse; };
    // Once a write fails, `ok` stays false and the later steps are skipped. Each RaiseIndent in
    // the chain is paired with a LowerIndent before the closing parenthesis of its group.
    bool ok = writer->WriteString(kReportSheet) && RaiseIndent(writer) && writer->Write("\n") &&
              writer->Printf(" \"%s\"", EscapeCString(name).GetString()) && writer->WriteString(kReportOpen);
    ok = ok && writer->Printf("%.4lf ", scale) && writer->WriteString(kReportOpen);
    // This is the visibility passed in by the caller for the whole sheet; the border and the zones
    // report their own flags further down.
    ok = ok && writer->WriteString(kReportVisible) && writer->WriteString(yesNo(visible)) && writer->Write(")\n");
    ok = ok && writer->WriteString(kReportAt) && WriteLength(writer, anchor.x) && writer->Write(" ") &&
         WriteLength(writer, anchor.y) && writer->Write(")\n");
    // Border.
    ok = ok && writer->WriteString(kReportBorder) && writer->WriteString(kReportOpen) && RaiseIndent(writer);
    ok = ok && writer->WriteString(kReportVisible) && writer->WriteString(yesNo(showBorder != 0)) &&
         writer->Write(")\n");
    ok = ok && writer->WriteString(kReportHeight) && WriteLength(writer, height) && writer->Write(")") &&
         writer->WriteString(kReportOpen);
    ok = ok && writer->WriteString(kReportWidth) && WriteLength(writer, width) && writer->Write(")") &&
         writer->WriteString(kReportOpen);
    ok = ok && writer->WriteString(kReportAt) && WriteLength(writer, origin.x) && writer->Write(" ") &&
         WriteLength(writer, origin.y) && writer->Write(")\n");
    if (ok) {
        LowerIndent(writer);
        ok = writer->Write(")\n");
    }
    // Zones.
    char styleName[kMaxReportStyleName + 1] = {};
    if (DesignContext* design = DesignContext::GetActive(); design && design->GetTextStyleMgr())
        design->GetTextStyleMgr()->GetNameById(textStyleId, styleName, sizeof styleName);
    ok = ok && writer->WriteString(kReportZones) && writer->WriteString(kReportOpen) && RaiseIndent(writer);
    ok = ok && writer->WriteString(kReportVisible) && writer->WriteString(yesNo(showZones != 0)) &&
         writer->Write(") \n");
    // The name is escaped because it is written between quotes.
    ok = ok && writer->WriteString(kReportStyle) && writer->Write("\"") &&
         writer->WriteCString(EscapeCString(CString(styleName))) && writer->Write("\") ") &&
         writer->WriteString(kReportOpen);
    // Shared by the x and y groups. Any order other than 1 is reported as descending, and any
    // style other than letters as numbers.
    auto zoneDetails = [&](int order, int style) {
        return writer->WriteString(kReportOrder) && writer->Write(" ") &&
               writer->WriteString(order == 1 ? kReportAscending : kReportDescending) &&
               writer->WriteString(kReportClose) && writer->WriteString(kReportNumbering) &&
               writer->WriteString(style == kLetters ? kReportLetters : kReportNumbers) &&
               writer->WriteString(kReportClose);
    };
    ok = ok && writer->WriteString(kReportXZones) && writer->Printf(" %d", xZoneCount) &&
         writer->WriteString(kReportOpen) && RaiseIndent(writer) && zoneDetails(xZoneOrder, xZoneStyle);
    if (ok) {
        LowerIndent(writer);
        ok = writer->WriteString(kReportClose);
    }
    // Reports the stored y order itself, whereas the drawn labels take theirs from YLabelOrder().
    ok = ok && writer->WriteString(kReportYZones) && writer->Printf(" %d ", yZoneCount) && RaiseIndent(writer) &&
         writer->WriteString(kReportOpen) && zoneDetails(yZoneOrder, yZoneStyle);
    if (ok) {
        LowerIndent(writer);
        ok = writer->Write(") \n");
    }
    // Closes the zones group; the x and y groups inside it are already closed.
    if (ok) {
        LowerIndent(writer);
        ok = writer->Write(") \n");
    }
    // Written before the last parenthesis, so the title block is nested inside the sheet's group.
    if (ok && titleBlock)
        ok = titleBlock->WriteReportRecord(writer, nullptr);
    if (ok) {
        LowerIndent(writer);
        ok = writer->Write(")\n");
    }
    return ok;
}

}  // namespace docs
