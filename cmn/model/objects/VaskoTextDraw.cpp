/*
 * Draws and erases texts, writes them to reports and the exchange stream, feeds their property
 * dialog and breaks a multi-line text into single ones. Draw and Erase pick a font and colour and
 * hand over to Paint, which sets the port's pen and raster mode around DrawLayout. DrawLayout
 * reduces small text to a box; otherwise it finds the unturned origin and passes runs to DrawRun,
 * which turns and mirrors them. The dragging bit decides the mode throughout: a dragged text is
 * drawn in XOR, so drawing it again in the same place removes it.
 */
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/TextFont.h"
#include "cmn/model/objects/VaskoText.h"
#include "gen/Dbcs.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

// Drawing, reports, exchange, the property dialog and the line split of texts.

namespace {

using model::kWhite;
constexpr int kNoThinLinePortKind = 3;
constexpr int kGreekingPixels = 6;

// Text the drawing code is drawing; texts are drawn one at a time.
model::TextFont* s_currentFont = nullptr;

// Report string ids.
constexpr unsigned kReportText = 10300;
constexpr unsigned kReportStyle = 10302;
constexpr unsigned kReportRotation = 10276;
constexpr unsigned kReportMirror = 10158;
constexpr unsigned kReportMirrored = 10474;
constexpr unsigned kReportJustification = 10168;
constexpr unsigned kReportSize = 10119;

struct JustificationName {
    int code;
    unsigned stringId;
};
// Bottom left is absent because it is the default, which reports leave out.
constexpr std::array<JustificationName, 8> kJustificationNames = {{
    {VaskoText::kBottomCentre, 10405},
    {VaskoText::kBottomRight, 10407},
    {VaskoText::kMiddleLeft, 10404},
    {VaskoText::kMiddleCentre, 10351},
    {VaskoText::kMiddleRight, 10439},
    {VaskoText::kTopLeft, 10478},
    {VaskoText::kTopCentre, 10477},
    {VaskoText::kTopRight, 10479},
}};

constexpr int kExchangeItemText = 31;

// The result depends on the line gap the font has at that moment, so the gap has to be set before
// measuring.
GenPoint Measure(model::TextFont* font, const char* text)
{
    GenPoint extent;
    font->MeasureText(text, &extent);
    return extent;
}

// Turns first and mirrors second, the order used for the text box, with about as the fixed point
// of both steps.
GenPoint Turned(GenPoint p, int angle, bool mirrored, const GenPoint& about)
{
    if (angle != 0)
        p.Rotate(angle, about);
    if (mirrored)
        p.x = 2 * about.x - p.x;
    return p;
}

// The lines of a text, split at CR, LF or CR LF.
std::vector<std::string> SplitLines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            // CR LF counts as one break. Empty lines are kept: A, CR LF, CR LF, B gives three
            // lines, the second one empty, and an empty text gives one empty line.
            if (*p == '\r' && p[1] == '\n')
                ++p;
            lines.emplace_back();
        } else {
            lines.back() += *p;
        }
    }
    return lines;
}

}  // namespace

unsigned VaskoText::JustificationNameId(int code)
{
    for (const JustificationName& entry : kJustificationNames)
        if (entry.code == code)
            return entry.stringId;
    return 0;
}

// Drawing --------------------------------------------------------------------------------

void VaskoText::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    if (!TextData() || styleId == kMixed || position.x == kMixed || position.y == kMixed)
        return;
    model::TextFont* font = GetDisplayFont(nullptr);
    if (!font)
        return;
    // In mode 0 the display settings override the colour passed in, tested in the order selected,
    // highlighted, fixed, layer; a text both selected and highlighted shows the selection colour.
    // Another mode keeps the caller's colour, and a dragged text gets its colour in Paint.
    if (!mode && !IsDragging()) {
        model::DisplayLinks* display = model::Active().display;
        if (IsSelected() && display)
            colour = display->GetSelectionColor();
        else if (highlight != 0 && display)
            colour = display->PaletteColor(GetHighlight(0));
        else if (GetFixedState() != 0 && display && display->UseFixedColor())
            colour = display->GetFixedColor();
        else if (display)
            colour = display->GetLayerColor(layerId, 4);
    }
    if (port)
        Paint(*port, font, colour, false);
}

void VaskoText::Erase(model::DrawPort* port)
{
    if (!TextData())
        return;
    model::TextFont* font = GetDisplayFont(nullptr);
    if (!GEN_CHECK(font))
        return;
    std::uint32_t colour = 0;
    // A dragged text is erased by repeating its XOR drawing, for which Paint supplies the colour.
    // Otherwise the text is painted over in the background colour, which needs the display
    // settings and a port that is drawing.
    if (!IsDragging()) {
        model::DisplayLinks* display = model::Active().display;
        if (!GEN_CHECK(port && port->IsDrawing()) || !GEN_CHECK(display))
            return;
        colour = display->GetBackgroundColor();
    }
    if (port)
        Paint(*port, font, colour, true);
}

void VaskoText::Paint(model::DrawPort& port, model::TextFont* font, std::uint32_t colour, bool)
{
    s_currentFont = font;
    port.currentFont = font;
    // Kept so that the raster mode can be put back at the end; otherwise later drawing on this
    // port would go on in XOR after a drag.
    const int savedRop = port.rop;
    if (IsDragging()) {
        // White under XOR flips the colour bits beneath it, and flipping twice restores the
        // picture, which lets Erase share this path.
        colour = kWhite;
        port.SelectPen(0, 1, colour);
        port.SetROP2(model::DrawPort::kRopXorPen);
    } else {
        model::DisplayLinks* display = model::Active().display;
        // Thin lines replace the font's stroke width with 1, except on a port of kind 3, which
        // keeps the real width whatever the display setting.
        const bool thin = port.kind != kNoThinLinePortKind && display && display->ThinLines();
        port.SetROP2(model::DrawPort::kRopCopyPen);
        port.SelectPen(0, thin ? 1 : font->GetStrokeWidth(), colour);
    }
    const model::TextFontStyle* style = GetStyle();
    if (style)
        DrawLayout(&port, font, style, colour);
    port.SetROP2(savedRop);
    port.currentFont = nullptr;
    s_currentFont = nullptr;
}

void VaskoText::DrawGreeked(model::DrawPort* port, const model::TextFontStyle* style)
{
    GenRect r;
    ComputeTextBox(&r, style);
    const bool mirrored = IsMirrored();
    if (rotation == 0 && !mirrored) {
        port->Rectangle(r);
        return;
    }
    // Quarter turns keep the sides parallel to the axes, so a rectangle still does. Other angles,
    // and mirrored text that is not turned, go through the polygon below.
    if (rotation == 900 || rotation == 1800 || rotation == 2700) {
        r.Rotate(position, rotation);
        if (mirrored)
            r.FlipX(position);
        port->Rectangle(r);
        return;
    }
    AppPoly poly;
    if (!AppRect(r).ToRotatedPolygon(&position, rotation, &poly))
        return;
    if (mirrored)
        poly.MirrorX(&position);
    const auto points = poly.Vertices();
    port->Polygon(points.data(), static_cast<int>(points.size()));
}

void VaskoText::DrawLayout(model::DrawPort* port, model::TextFont* font, const model::TextFontStyle* style, std::uint32_t colour)
{
    const int fontHeight = font->GetHeight();
    // The limit is six pixels, converted to design units. If one pixel covers 50, it is 300: a
    // font height of 299 is drawn as a box, 300 as letters.
    if (fontHeight < kGreekingPixels * port->ScaleLengthToWorld(1)) {
        DrawGreeked(port, style);
        return;
    }
    int just = justification;
    int angle = rotation;
    // At 180 or 270 degrees a right-reading text is drawn at 0 or 90 instead, with the
    // justification swapped to the opposite side so that it covers the same area. Bottom left, 0,
    // becomes 2 | (2 << 2) = 10, top right, while middle centre, 5, stays 5. The stored fields are
    // not changed.
    if (rightReading != 0 && (angle == 1800 || angle == 2700)) {
        just = (2 - HorizontalPart(just)) | ((2 - VerticalPart(just)) << 2);
        angle = angle == 1800 ? 0 : 900;
    }

    const char* source = TextData();
    const bool hasTilde = DbcsStrChr(source, '~') != nullptr;
    const bool hasReturn = std::strchr(source, '\r') != nullptr;
    const model::TextFont::LineGapScope gapScope(font);
    char display[kDisplayBufferSize];
    ConvertForDisplay(source, display, sizeof display);
    font->SetLineGap(hasReturn ? fontHeight / 4 : fontHeight / 8);
    // This size fixes the origin, so it is taken before a tilde widens the gap. ComputeTextBox
    // measures in the same order, and the two have to stay in step or an overbarred text would
    // shift against its box.
    const GenPoint size = Measure(font, display);
    if (hasTilde || hasReturn)
        font->SetLineGap(fontHeight / 4);

    const bool mirrored = IsMirrored();
    GenPoint origin = position;
    // Mirrored text runs to the left, so the shift changes sign: a centred text 800 wide starts
    // 400 left of the anchor, or 400 right of it when mirrored.
    const int shift = HorizontalPart(just) * (size.x / 2);
    origin.x += mirrored ? shift : -shift;
    origin.y -= VerticalPart(just) * (size.y / 2);

    if (!hasTilde) {
        DrawRun(port, font, display, origin, false, angle, colour);
        return;
    }
    // The source is split, not the display text, because the tildes are still needed to find the
    // overbarred stretches.
    const std::vector<std::string> lines = SplitLines(source);
    std::string firstDisplay = lines.front();
    ConvertStringForDisplay(&firstDisplay);
    GenPoint lineOrigin = origin;
    // The origin is the bottom of the whole block, while drawing starts with the top line. In a
    // block 400 high whose first line measures 180, that line starts 220 above the origin.
    lineOrigin.y += size.y - Measure(font, firstDisplay.c_str()).y;
    for (const std::string& line : lines) {
        GenPoint at = lineOrigin;
        std::vector<char> run(line.size() + 1);
        // Reset for each line, so an overbar left open on one line does not run into the next.
        bool overbar = false;
        const char* rest = line.c_str();
        while (*rest && (rest = GenStrNextTildeSegment(rest, run.data(), static_cast<int>(run.size()), overbar))) {
            DrawRun(port, font, run.data(), at, overbar, angle, colour);
            // The next run starts where this one ends, to the left in mirrored text. The steps
            // follow the unturned line; DrawRun does the turning.
            const int width = Measure(font, run.data()).x;
            at.x += mirrored ? -width : width;
        }
        std::string lineDisplay = line;
        ConvertStringForDisplay(&lineDisplay);
        lineOrigin.y -= Measure(font, lineDisplay.c_str()).y;
    }
}

void VaskoText::DrawRun(model::DrawPort* port, model::TextFont* font, const char* run, GenPoint origin, bool overbar, int angle,
                        std::uint32_t colour)
{
    const bool mirrored = IsMirrored();
    // The origin arrives laid out in the mirrored direction but not turned. Mirroring reverses the
    // sense of rotation, so the negative angle leads to the same point as turning first and
    // mirroring afterwards.
    origin.Rotate(mirrored ? -angle : angle, position);
    const GenPoint size = Measure(font, run);
    const GenRect runBox(origin.x, origin.y, origin.x + size.x, origin.y + size.y);
    // While dragging, an outline stands in for the letters. It is turned about the run's own
    // origin, which the rotation above has already put in place.
    if (IsDragging()) {
        AppPoly outline;
        if (!AppRect(runBox).ToRotatedPolygon(&origin, angle, &outline))
            return;
        if (mirrored)
            outline.MirrorX(&origin);
        port->SelectPen(0, 1, kWhite);
        const auto points = outline.Vertices();
        port->Polyline(points.data(), static_cast<int>(points.size()), true);
        return;
    }
    font->DrawText(port, run, &runBox, colour, angle, mirrored, true);
    if (!overbar)
        return;

    // The smaller gap serves to place the bar and is then put back, because DrawLayout goes on
    // measuring line heights with the gap it set itself.
    const int savedGap = font->GetLineGap();
    font->SetLineGap(font->GetHeight() / 8);
    const int top = origin.y + Measure(font, run).y;
    font->SetLineGap(savedGap);
    // The bar is laid along the top of the unturned run, then both ends are turned and mirrored
    // about the run's origin like the letters.
    const GenPoint from = Turned(GenPoint(origin.x, top), angle, mirrored, origin);
    const GenPoint to = Turned(GenPoint(origin.x + size.x, top), angle, mirrored, origin);
    model::DisplayLinks* display = model::Active().display;
    if (display && display->WideStrokes() && !display->ThinLines()) {
        int penStyle = 0;
        int width = 1;
        std::uint32_t penColour = colour;
        // The bar takes its width and colour from the port's current pen, so it matches the
        // strokes in use.
        port->GetPen(&penStyle, &width, &penColour);
        port->DrawWideSegment(from, to, width, penColour, 0);
        return;
    }
    port->MoveTo(from);
    port->LineTo(to);
}

// Reports --------------------------------------------------------------------------------

bool VaskoText::WriteReport(RptWritr*, int, const char*, bool, int)
{
    // Succeeds without writing anything; the entry of a text comes from WriteReportRecord.
    return true;
}

bool VaskoText::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    const char* source = TextData() ? TextData() : "";
    if (!writer->WriteString(kReportText) || !AppPoint(position).WriteReport(writer, origin) || !writer->Write("\""))
        return false;

    // Room for each character to become two when escaped, plus the terminator.
    std::vector<char> escaped(2 * std::strlen(source) + 1);
    EscapeString(source, escaped.data(), static_cast<int>(escaped.size()));
    const int savedIndent = writer->indent;
    // The indent is 1 just while the text body is written. It is restored before the result is
    // tested, so a failed write does not leave it changed.
    writer->indent = 1;
    const bool wrote = writer->Write(escaped.data());
    writer->indent = savedIndent;
    if (!wrote || !writer->Write("\" "))
        return false;

    char name[100] = {};
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    if (!styles || styles->GetNameById(static_cast<short>(styleId), name, sizeof name) == 0)
        return false;
    char escapedName[2 * sizeof name + 1];
    EscapeString(name, escapedName, sizeof escapedName);
    if (!writer->WriteString(kReportStyle) || !writer->Write("\"") || !writer->Write(escapedName) ||
        !writer->Write("\") "))
        return false;

    // Rotation is stored in tenths of a degree, so 450 is written as 45.0. Rotation, mirroring and
    // justification are left out when they have their defaults.
    if (rotation != 0 && (!writer->WriteString(kReportRotation) || !writer->Printf("%.1lf) ", rotation / 10.0)))
        return false;
    if (IsMirrored() &&
        (!writer->WriteString(kReportMirror) || !writer->WriteString(kReportMirrored) || !writer->Write(") ")))
        return false;
    if (justification != kBottomLeft) {
        const unsigned nameId = JustificationNameId(justification);
        GEN_CHECK(nameId != 0);
        if (!writer->WriteString(kReportJustification) || (nameId && !writer->WriteString(nameId)) ||
            !writer->Write(") "))
            return false;
    }

    GenRect r;
    // This is the upright box, so width and height do not swap for a text turned by 90 degrees.
    GetTextBox(&r);
    char width[100];
    char height[100];
    FormatLengthTrimmed(r.x2 - r.x1, width, sizeof width, false, true);
    FormatLengthTrimmed(r.y2 - r.y1, height, sizeof height, false, true);
    return writer->WriteString(kReportSize) && writer->Write(width) && writer->Write(" ") && writer->Write(height) &&
           writer->Write(") ") && writer->Write(")\n");
}

// Exchange -------------------------------------------------------------------------------

bool VaskoText::PackToExchange(int, int arg)
{
    DesignContext* design = DesignContext::GetActive();
    model::ExchangeStream* stream = design ? design->GetExchangeStream() : nullptr;
    if (!GEN_CHECK(stream))
        return false;
    model::TextFont* font = GetDisplayFont(nullptr);
    if (!GEN_CHECK(font))
        return false;
    if (!stream->BeginItem(kExchangeItemText))
        return false;
    // The stream gets the cached box and the stroke width, not the characters. The values go out
    // without names, so their order carries the meaning; the layer is sent one higher than
    // layerId.
    const int values[] = {2, 1, layerId + 1, box.x1, box.y1, box.x2, box.y2, 0, 0, font->GetStrokeWidth()};
    for (const int value : values) {
        if (!stream->Put(value))
            return false;
    }
    return stream->EndItem(arg);
}

// Property dialog ------------------------------------------------------------------------

DrawObj* VaskoText::EditProperties(bool multiple, SelectTool* tool, int flag)
{
    GEN_CHECK(kind == kVaskoText);
    // For several texts, a clone of the first becomes the pattern, and a field in which another
    // text differs turns mixed. Rotations 0, 900 and 0 give -1 at the second text, and the third,
    // unlike -1, leaves it there. The dialog receives its data directly, so this branch answers
    // null.
    if (multiple) {
        GEN_CHECK(flag == 0);
        model::TextEditing* editing = model::Active().textEditing;
        if (!GEN_CHECK(tool) || !GEN_CHECK(editing))
            return nullptr;
        const std::vector<DrawObj*> selection = editing->GetSelection(tool);
        if (selection.empty() || selection.front()->kind != kVaskoText)
            return nullptr;
        const auto* first = static_cast<VaskoText*>(selection.front());
        std::unique_ptr<VaskoText> pattern(static_cast<VaskoText*>(selection.front()->Clone()));
        if (!pattern)
            return nullptr;
        std::vector<std::unique_ptr<VaskoText>> copies;
        copies.emplace_back(static_cast<VaskoText*>(selection.front()->Clone()));
        for (std::size_t i = 1; i < selection.size(); ++i) {
            if (selection[i]->kind != kVaskoText)
                return nullptr;
            const auto* other = static_cast<VaskoText*>(selection[i]);
            GEN_CHECK(other->HasText());
            if (pattern->HasText() && (!other->HasText() || std::strcmp(pattern->TextData(), other->TextData()) != 0))
                pattern->ClearText();
            if (other->rotation != pattern->rotation)
                pattern->rotation = kMixed;
            if (other->justification != pattern->justification)
                pattern->justification = kMixed;
            if (other->styleId != pattern->styleId)
                pattern->styleId = kMixed;
            if (other->position.x != pattern->position.x)
                pattern->position.x = kMixed;
            if (other->position.y != pattern->position.y)
                pattern->position.y = kMixed;
            // Compared with the first text rather than the pattern, whose state may already be 2.
            if (other->GetMirrored() != first->GetMirrored())
                pattern->SetMirrorState(2);
            copies.emplace_back(static_cast<VaskoText*>(selection[i]->Clone()));
        }
        // An open dialog keeps editing the selection it has; the new pattern and copies
        // are not needed then.
        if (editing->RaiseTextDialog(tool))
            return nullptr;
        // Ownership passes on here: clones and pattern are released to the dialog. On the earlier
        // returns the unique_ptrs free them.
        std::vector<VaskoText*> handed;
        for (auto& copy : copies) {
            if (copy)
                handed.push_back(copy.release());
        }
        editing->ShowTextDialog(pattern.release(), std::move(handed), tool);
        return nullptr;
    }

    model::DefaultObjects* defaults = model::Active().defaults;
    model::TextEditing* editing = model::Active().textEditing;
    if (!GEN_CHECK(defaults))
        return nullptr;
    // Without multiple, the dialog runs on the default text object, which is made and registered
    // if there is none. Its position, rotation and mirror state start mixed, so ApplyProperties
    // leaves those fields of a target alone until they are filled in. The caller gets that
    // registered object, not a copy.
    auto* pattern = dynamic_cast<VaskoText*>(defaults->GetDefaultObject(kVaskoText));
    if (!pattern) {
        DesignContext* design = DesignContext::GetActive();
        StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
        pattern = new VaskoText(styles ? styles->currentStyleId : 0);
        pattern->position.Set(kMixed, kMixed);
        pattern->rotation = kMixed;
        pattern->SetMirrorState(2);
        defaults->SetDefaultObject(pattern);
    }
    if (GEN_CHECK(editing))
        editing->RunTextDialog(pattern);
    return pattern;
}

// Line split -----------------------------------------------------------------------------

VaskoArray* VaskoText::ExplodeLines() const
{
    auto lines = std::make_unique<VaskoArray>(4);
    std::unique_ptr<VaskoText> work(static_cast<VaskoText*>(const_cast<VaskoText*>(this)->Clone()));
    if (!GEN_CHECK(work))
        return nullptr;
    const bool mirrored = IsMirrored();
    // Moves the clone's anchor to the top left corner while the text stays put. Flip and Rotate
    // get no axis or centre and leave the anchor there, so start is the corner the lines hang
    // from.
    work->SetJustification(kTopLeft, false);
    if (mirrored)
        work->Flip(nullptr, 0);
    work->Rotate(3600 - rotation, nullptr, nullptr);
    const GenPoint start = work->position;
    const model::TextFontStyle* style = GetStyle();
    model::TextFont* font = style ? GetDisplayFont(style) : nullptr;
    // Without a font the caller gets an empty array rather than null.
    if (!GEN_CHECK(font))
        return lines.release();
    // Text height plus a gap of a quarter of it, so 200 for a height of 160.
    const int pitch = font->GetHeight() * 5 / 4;

    const std::vector<std::string> parts = SplitLines(TextData() ? TextData() : "");
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // Empty lines produce no text but still count in k, so the lines after them keep their
        // place.
        if (parts[k].empty())
            continue;
        auto line = std::make_unique<VaskoText>(styleId);
        if (!GEN_CHECK(line->SetText(parts[k].c_str())))
            continue;
        line->justification = kTopLeft;
        // The line is set straight below start, then turned and mirrored about it like the whole
        // text. With start (1000, 1000) and pitch 200, the line with k = 2 lies at (1000, 600)
        // before turning.
        line->position.Set(start.x, start.y - static_cast<int>(k) * pitch);
        line->position.Rotate(rotation, start);
        line->rotation = rotation;
        if (mirrored) {
            line->position.x = 2 * start.x - line->position.x;
            line->SetMirrorState(1);
        }
        // SetText measured a box before position, rotation and mirror state were set, so the box
        // is measured again.
        line->UpdateBoundingBox(style);
        // The unique_ptr lets go once Add has succeeded; otherwise it deletes the text.
        if (GEN_CHECK(lines->Add(line.get())))
            line.release();
    }
    return lines.release();
}

// Export origin --------------------------------------------------------------------------

void VaskoText::GetExportOrigin(int unit, double* x, double* y) const
{
    if (!GEN_CHECK(x && y))
        return;
    int shiftedX = position.x;
    // Only x is shifted, by an amount taken from the cached box, which has to be current. At 90
    // and 270 degrees the width of that box spans the text's height, so the vertical part of the
    // justification decides there.
    if (rightReading != 0) {
        const int w = box.x2 - box.x1;
        const int h = HorizontalPart(justification);
        const int v = VerticalPart(justification);
        int shift = 0;
        switch (rotation) {
        case 0:
        case 3600:
            shift = h == 1 ? -(w / 2) : -w;
            break;
        case 1800:
            break;
        case 2700:
            shift = v == 1 ? -(w / 2) : -w;
            break;
        case 900:
            shift = v == 1 ? (-(w / 2)) / 2 : -w;
            break;
        default:
            GEN_CHECK(false);
            shift = w;
            break;
        }
        shiftedX += shift;
    }
    *x = AppUnitsToUnit(unit, shiftedX);
    *y = AppUnitsToUnit(unit, position.y);
}
