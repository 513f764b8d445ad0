/*
 * Implements a TrueType font on top of a platform LogFont, which Define allocates and the other
 * operations require. MeasureText and MeasureLines work out a text's size from character width
 * tables taken at a 72-point size and scaled down, while DrawText selects a font fitted to the
 * port and leaves turned or mirrored text to DrawRotatedLines. Measuring and drawing share
 * cachedLogFont to decide whether their prepared fonts still apply, so temporary changes to
 * logFont must be undone before either returns. Write and Read store the font in a record whose
 * later fields are optional.
 */
#include "cmn/docs/TTFont.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/WinUtil.h"
#include "cmn/docs/FontText.h"
#include "cmn/framework/APort.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/FontDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

constexpr int kMessageNoMemory = 5139;
constexpr int kStrokeDivisor = 16;
constexpr int kPointsPerInch = 72;
constexpr int kAppUnitsPerInch = 2540000;
constexpr int kFullTurn = 3600;

// Report keywords (string ids).
constexpr int kReportFont = 10125;
constexpr int kReportFace = 10126;
constexpr int kReportFamily = 10127;
constexpr int kReportHeight = 10128;
constexpr int kReportTechnology = 10129;
constexpr int kReportStrokeWidth = 10292;
constexpr int kReportTrue = 10474;
constexpr int kReportItalic = 10493;
constexpr int kReportWeight = 10494;
constexpr int kReportTrueType = 10496;
constexpr int kReportOutPrecision = 10497;
constexpr int kReportClipPrecision = 10498;
constexpr int kReportQuality = 10499;
constexpr int kReportPitchAndFamily = 10500;
constexpr int kReportCharSet = 10502;
constexpr int kFamilyKeywords[] = {10495, 10442, 10441};  // font types 1, 2, 3
constexpr int kReportTextSize = 60;
constexpr int kNestStep = 2;
constexpr int kPlainNumberUnit = 4;

// Stops at the first failing step and closes the parenthesis of the entry itself.
bool WriteNumberLine(RptWritr* writer, int keyId, int value)
{
    char text[kReportTextSize];
    return writer->WriteString(static_cast<unsigned>(keyId)) &&
           FormatLength(value, text, sizeof text, kPlainNumberUnit, false) && writer->Write(text) &&
           writer->Write(")\n");
}

}  // namespace

// Sets only the base fields; logFont stays null until Define runs, and measuring, drawing, copying
// and writing all fail before that.
TTFont::TTFont()
    : VaskoFont(kDefaultHeight, kDefaultStrokeWidth, kTrueTypeFont, kFamilyModern, kDefaultFace, 0, kNormalWeight, 0)
{
}

TTFont::~TTFont() = default;

VaskoFont* TTFont::Make()
{
    return new (std::nothrow) TTFont;
}

// The divisor is the length of one point, a 72nd of an inch. At 2540000 units to the inch that is
// about 35278 units, so a height of 423336 comes out as about 12 points.
double TTFont::AppUnitsToPoints(int value)
{
    return value / static_cast<double>(InchesToAppUnits(1.0 / kPointsPerInch));
}

int TTFont::PointsToAppUnits(int points)
{
    return InchesToAppUnits(static_cast<double>(points) / kPointsPerInch);
}

void TTFont::SetFaceName(const char* face)
{
    if (!GEN_CHECK(face && *face))
        return;
    StoreFaceName(face);
}

// Derived from the height with integer division, so a height of 1000 gives 62. This is why Define
// ignores its stroke width argument and SetStrokeWidth only reports a call.
int TTFont::GetStrokeWidth() const
{
    return height / kStrokeDivisor;
}

void TTFont::SetStrokeWidth(int)
{
    GEN_FAIL();
}

// Converts the height to pixels by way of points: 12 points at 96 dpi give 12 * 96 / 72 = 16.
int TTFont::LogFontHeight(int dpiY) const
{
    return docs::RoundToInt(AppUnitsToPoints(height) * dpiY / kPointsPerInch);
}

void TTFont::BuildLogFont()
{
    int dpiY = 0;
    // A font is made with no view at hand: text is measured in the resolution of the active
    // view's port.
    if (model::DrawingBracket drawing(model::DrawPort::Current()); drawing.IsOpen())
        drawing.Port()->GetDpiY(&dpiY);
    // Zero means that no port could be opened or that it gave no resolution; the display's own is
    // used instead.
    if (dpiY == 0)
        dpiY = platform::CreateDisplayInfoDc()->DpiY();
    *logFont = platform::LogFont{};
    logFont->height = LogFontHeight(dpiY);
    logFont->weight = weight;
    logFont->italic = italic ? 1 : 0;
    logFont->outPrecision = kOutTrueTypeOnly;
    logFont->clipPrecision = kClipTrueTypeAlways;
    logFont->quality = kDraftQuality;
    logFont->pitchAndFamily = kPitchAndFamily;
    GenStrCopy(logFont->faceName, faceName, sizeof logFont->faceName);
}

// Can succeed only once per object, because an existing logFont is refused. The fields above that
// check are already overwritten by then, so callers should start from a fresh font, as Clone does.
bool TTFont::Define(const char* face, int type, int cellHeight, int, int fontWeight, char isItalic)
{
    SetFaceName(face);
    fontType = type;
    height = cellHeight;
    italic = isItalic;
    weight = static_cast<std::int16_t>(fontWeight);
    strokeWidth = cellHeight / kStrokeDivisor;
    if (!GEN_CHECK(!logFont))
        return false;
    logFont.reset(new (std::nothrow) platform::LogFont{});
    if (!logFont) {
        ErrorBox(kButtonsOk, kMessageNoMemory, platform::GetMainWindow());
        return false;
    }
    // Clearing the cached copy keeps the caches from being taken as valid for the font about to be
    // built.
    cachedLogFont = platform::LogFont{};
    BuildLogFont();
    return true;
}

// Returns null when memory runs out or the copy fails; the unique_ptr frees the half-made font in
// that case. The caller owns the result.
VaskoFont* TTFont::Clone() const
{
    std::unique_ptr<TTFont> copy(new (std::nothrow) TTFont);
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

bool TTFont::CopyTo(TTFont* target) const
{
    if (!GEN_CHECK(target && !target->logFont) || !GEN_CHECK(logFont))
        return false;
    // Define builds a logical font with default precisions and the current resolution, so the
    // whole structure is copied over it afterwards to carry over the source's own values.
    if (!target->Define(faceName, fontType, height, GetStrokeWidth(), weight, italic))
        return false;
    *target->logFont = *logFont;
    return true;
}

bool TTFont::IsEqual(const VaskoFont* other) const
{
    if (!GEN_CHECK(logFont))
        return false;
    const auto* font = dynamic_cast<const TTFont*>(other);
    if (!font || !font->logFont)
        return false;
    const platform::LogFont& mine = *logFont;
    const platform::LogFont& theirs = *font->logFont;
    // The logical height is left out because it depends on the resolution at the time it was
    // built; the height in application units is compared instead. Italic is compared as a flag,
    // since any nonzero value means italic, and the face name ignores case.
    return height == font->height && strokeWidth == font->strokeWidth && technology == font->technology &&
           fontType == font->fontType && weight == font->weight && (italic != 0) == (font->italic != 0) &&
           GenStrCompareNoCase(faceName, font->faceName) == 0 && mine.outPrecision == theirs.outPrecision &&
           mine.clipPrecision == theirs.clipPrecision && mine.quality == theirs.quality &&
           mine.pitchAndFamily == theirs.pitchAndFamily;
}

// Measuring.

bool TTFont::MeasureText(const char* text, GenPoint* extent)
{
    // Text is measured for its box, with no view at hand: in the active view's port.
    model::DrawPort* port = model::DrawPort::Current();
    if (!GEN_CHECK(text && extent) || !GEN_CHECK(port != nullptr))
        return false;
    int widthPixels = 0;
    int lineCount = 0;
    int dpiX = 0;
    // Keeps the port's drawing open for as long as its device context is used below.
    model::DrawingBracket drawing(port);
    platform::Dc* dc = port->GetDc();
    // MeasureLines refuses a metafile context, so the display stands in. The resolution must come
    // from the same context, as the width is converted with it below.
    if (dc && dc->Technology() == platform::kTechnologyMetafile) {
        const std::unique_ptr<platform::Dc> display = platform::CreateDisplayInfoDc();
        MeasureLines(*port, display.get(), text, static_cast<int>(std::strlen(text)), &widthPixels, &lineCount);
        dpiX = display->DpiX();
    } else {
        MeasureLines(*port, dc, text, static_cast<int>(std::strlen(text)), &widthPixels, &lineCount);
        dpiX = dc ? dc->DpiX() : 0;
    }
    // A missing device context ends here as well, since its resolution was set to 0.
    if (!GEN_CHECK(dpiX != 0))
        return false;
    // Pixels become application units: 48 pixels at 96 dpi are half an inch, or 1270000 units. The
    // height needs no pixels, being the font height times the number of lines.
    extent->x = docs::RoundToInt(static_cast<double>(kAppUnitsPerInch) / dpiX * widthPixels);
    extent->y = height * lineCount;
    return true;
}

// Finds the width of the widest line, in pixels at the font's real size, and the number of lines.
// There are two levels of reuse: the same text with an unchanged font, port kind and resolution
// returns the cached result, while a different text reuses only the font and the width tables.
bool TTFont::MeasureLines(model::DrawPort& port, platform::Dc* dc, const char* text, int length, int* widthPixels,
                          int* lineCount)
{
    if (!GEN_CHECK(dc && text && widthPixels && lineCount) || !GEN_CHECK(logFont))
        return false;
    if (!GEN_CHECK(dc->Technology() != platform::kTechnologyMetafile))
        return false;
    const std::string_view whole(text, static_cast<std::size_t>(length));
    // Empty text has no lines and leaves the caches as they are.
    if (whole.empty()) {
        *widthPixels = 0;
        *lineCount = 0;
        return true;
    }
    int dpiX = 0;
    int dpiY = 0;
    port.GetDpiX(&dpiX);
    port.GetDpiY(&dpiY);
    // The 60 bytes are zeroed wherever a logical font is made, so padding never differs.
    const bool fontsValid = std::memcmp(logFont.get(), &cachedLogFont, sizeof cachedLogFont) == 0 &&
                            port.kind == cachedPortKind && dpiX == cachedDpiX && dpiY == cachedDpiY &&
                            cachedWidth != 0 && cachedLineCount != 0 && hasMeasureFont && !charWidths.empty() &&
                            !abcWidths.empty();
    if (fontsValid && cachedText && *cachedText == whole) {
        *widthPixels = cachedWidth;
        *lineCount = cachedLineCount;
        return true;
    }

    // Measured at 72 points: a cell one inch high.
    logFont->height = dpiY;
    if (!fontsValid) {
        measureFont = *logFont;
        hasMeasureFont = true;
    }
    // From here to the restore below there is no early return, which matters because both the
    // selected font and logFont->height are changed for the time being.
    const platform::LogFont previous = dc->SelectFont(measureFont);
    platform::TextMetrics metrics;
    const bool haveMetrics = dc->GetTextMetrics(&metrics);
    GEN_CHECK(haveMetrics);
    int width = 0;
    int lines = 0;
    int totalPixelHeight = 0;
    if (haveMetrics && GEN_CHECK(metrics.lastChar >= metrics.firstChar)) {
        const int first = metrics.firstChar;
        const int count = metrics.lastChar - first + 1;
        if (!fontsValid) {
            charWidths.assign(static_cast<std::size_t>(count), 0);
            abcWidths.assign(static_cast<std::size_t>(count), platform::AbcWidth{});
            // If the ABC widths are not available, abcValid stays false and the plain character
            // widths are summed instead.
            abcValid = dc->GetCharAbcWidths(first, metrics.lastChar, abcWidths.data());
            GEN_CHECK(dc->GetCharWidths(first, metrics.lastChar, charWidths.data()));
        }
        // The tables of the first measurement serve every later one the same way, so a
        // text measures alike whether or not the tables were already there.
        for (const std::string_view line : docs::SplitTextLines(whole)) {
            ++lines;
            totalPixelHeight += metrics.height;
            int lineWidth = 0;
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Without the cast, characters above 127 would be negative where char is signed
                // and would fall outside the tables.
                const int code = static_cast<unsigned char>(line[i]);
                // Characters the font does not cover add no width. The size test also guards
                // against tables from an earlier measurement that are shorter than the present
                // metrics suggest.
                if (code < first || code > metrics.lastChar || code - first >= static_cast<int>(charWidths.size()))
                    continue;
                if (!abcValid) {
                    lineWidth += charWidths[code - first];
                    continue;
                }
                const platform::AbcWidth& abc = abcWidths[code - first];
                lineWidth += abc.a + abc.b + abc.c;
                // A negative a or c means that the glyph sticks out of its cell, so the overhang
                // is added back at both ends of the line. A single character with a = -2, b = 10,
                // c = -1 sums to 7 and is corrected to 10, its full inked width.
                if (i == 0 && abc.a < 0)
                    lineWidth -= abc.a;
                if (i + 1 == line.size() && abc.c < 0)
                    lineWidth -= abc.c;
            }
            width = std::max(width, lineWidth);
        }
    }
    dc->SelectFont(previous);

    // The real height has to be back before logFont is copied into the cache, or the next
    // comparison would not match and the tables would be rebuilt.
    logFont->height = LogFontHeight(dpiY);
    // Scales the 72-point width by the ratio of wanted to measured height. For 12 points at 96 dpi
    // and one line, the wanted height is 16 pixels; with a measured height of 96 and a width of
    // 300 this gives 16 * 300 / 96 = 50.
    width = totalPixelHeight != 0
                ? docs::RoundToInt(AppUnitsToPoints(height) * lines * dpiY / kPointsPerInch * width / totalPixelHeight)
                : 0;
    cachedLogFont = *logFont;
    cachedPortKind = port.kind;
    cachedDpiX = dpiX;
    cachedDpiY = dpiY;
    // A width or line count of 0 makes fontsValid false next time, so a failed measurement is
    // never reused.
    cachedWidth = width;
    cachedLineCount = lines;
    cachedText = std::make_unique<std::string>(whole);
    *widthPixels = width;
    *lineCount = lines;
    return true;
}

// Drawing.

bool TTFont::DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle,
                      bool mirror, bool transparent)
{
    if (!GEN_CHECK(port && text && box) || !GEN_CHECK(port->GetDc() != nullptr) || !GEN_CHECK(logFont))
        return false;
    platform::Dc* dc = port->GetDc();
    GenPoint corner(box->x1, box->y1);
    port->WorldToDevice(&corner);
    int w = box->x2 - box->x1;
    int h = box->y2 - box->y1;
    int fh = height;
    port->ScaleLengthToDevice(&w);
    port->ScaleHeightToDevice(&h);
    port->ScaleHeightToDevice(&fh);
    // The corner (x1, y1) becomes the lower left of the device rectangle, and the top lies h
    // pixels above it because device y grows downwards.
    const platform::DcRect rect{corner.x, corner.y - h, corner.x + w, corner.y};

    // Compared before logFont is altered below. cachedLogFont is filled by MeasureLines and
    // cleared by Define, so until the font has been measured the drawing font is prepared again
    // for each call.
    const bool reused = std::memcmp(logFont.get(), &cachedLogFont, sizeof cachedLogFont) == 0 &&
                        port->kind == cachedPortKind && hasDrawFont && fh - 1 == cachedDrawHeight &&
                        angle == cachedDrawAngle;
    const int savedHeight = logFont->height;
    logFont->height = fh - 1;
    logFont->escapement = angle;
    logFont->orientation = angle;
    if (!reused) {
        drawFont = *logFont;
        hasDrawFont = true;
    }

    const platform::LogFont previousFont = dc->SelectFont(drawFont);
    const int previousMode = dc->SetBkMode(transparent ? platform::kTransparent : platform::kOpaque);
    const platform::DcColour previousColour = dc->SetTextColour(colour);
    if (mirror) {
        if (!port->ReuseCurrentBrush(colour, false))
            port->UsePen(colour, false);
    }
    // A full turn counts as unturned. Metafiles also go line by line through DrawRotatedLines,
    // whatever the angle.
    const bool turned = (angle != 0 && angle != kFullTurn) || mirror ||
                        dc->Technology() == platform::kTechnologyMetafile;
    if (turned)
        DrawRotatedLines(*port, dc, text, -1, &rect, angle, mirror);
    else
        dc->DrawTextEx(text, rect, platform::kDtNoPrefix | platform::kDtNoClip | platform::kDtBottom);

    // Puts logFont back as it was before the call; a leftover angle or height would spoil the
    // cache comparison here and in MeasureLines. The device context likewise gets back its mode,
    // colour and font.
    logFont->height = savedHeight;
    logFont->escapement = 0;
    logFont->orientation = 0;
    dc->SetBkMode(previousMode);
    dc->SetTextColour(previousColour);
    dc->SelectFont(previousFont);
    cachedDrawHeight = fh - 1;
    cachedDrawAngle = angle;
    return true;
}

// Places each line by turning its starting point about the rectangle's lower left corner; the
// glyphs themselves are turned by the selected font. A negative length means up to the terminating
// zero, and text beyond kMaxRotatedChars is not drawn.
bool TTFont::DrawRotatedLines(model::DrawPort& port, platform::Dc* dc, const char* text, int length,
                              const platform::DcRect* rect, int angle, bool mirror)
{
    if (!GEN_CHECK(dc && text && rect))
        return false;
    std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    size = std::min<std::size_t>(size, kMaxRotatedChars);
    double c = 0;
    double s = 0;
    // Angles are in tenths of a degree. Quarter turns, also with one full turn added, get exact
    // values, so cos cannot leave a tiny remainder that shifts the rounding.
    if (angle == 900 || angle == 4500) {
        s = -1;
    } else if (angle == 2700 || angle == 6300) {
        s = 1;
    } else {
        const double theta = (kFullTurn - angle) * std::numbers::pi / 1800;
        c = std::cos(theta);
        s = std::sin(theta);
    }
    int step = height;
    port.ScaleHeightToDevice(&step);
    if (mirror)
        GEN_CHECK(IsWindowsNT());
    int y = rect->top;
    for (const std::string_view line : docs::SplitTextLines(std::string_view(text, size))) {
        // With left 100, top 180, bottom 200 and a step of 10, an angle of 900 puts the first line
        // at (80,200) and the second at (90,200). At angle 0 the lines start at (100,180) and
        // (100,190).
        const int x = docs::RoundToInt(rect->left + static_cast<double>(rect->bottom - y) * s);
        const int lineY = docs::RoundToInt(rect->bottom - static_cast<double>(rect->bottom - y) * c);
        if (mirror)
            dc->TextOutMirrored(x, lineY, line, rect->left);
        else
            dc->TextOut(x, lineY, line);
        y += step;
    }
    return true;
}

// The design file and the report.

bool TTFont::Write(FileObj* store)
{
    if (!GEN_CHECK(logFont))
        return false;
    // Read depends on exactly this order of fields. The stroke width written is the derived one.
    return store->BeginRecord(GetRecordType()) && store->WriteShort(technology) && store->WriteShort(fontType) &&
           store->WriteString(faceName) && store->WriteLong(height) && store->WriteLong(GetStrokeWidth()) &&
           store->WriteShort(weight) && store->WriteByte(italic ? 1 : 0) && store->WriteShort(logFont->outPrecision) &&
           store->WriteShort(logFont->clipPrecision) && store->WriteShort(logFont->quality) &&
           store->WriteShort(logFont->pitchAndFamily) && store->WriteByte(static_cast<char>(logFont->charSet)) &&
           store->EndRecord();
}

// Needs a font that has not been defined yet, as Define refuses a second call. The stored
// technology and stroke width are read to advance through the record but do not affect the font.
bool TTFont::Read(FileObj* store)
{
    short storedTechnology = 0;
    short type = 0;
    char face[kFaceSize] = {};
    int cellHeight = 0;
    int storedStrokeWidth = 0;
    if (!store->ReadShort(&storedTechnology) || !store->ReadShort(&type) || store->ReadString(face, sizeof face) < 0 ||
        !store->ReadLong(&cellHeight) || !store->ReadLong(&storedStrokeWidth))
        return false;
    short storedWeight = kNormalWeight;
    char storedItalic = 0;
    // A record may end after the stroke width; weight and italic then keep their defaults.
    if (store->MoreInRecord()) {
        if (!store->ReadShort(&storedWeight))
            storedWeight = kNormalWeight;
        if (!store->ReadByte(&storedItalic))
            storedItalic = 0;
    }
    // A font without a face name is a damaged record.
    if (face[0] == '\0')
        return false;
    // Must come before the remaining fields are read, because it creates logFont and fills in the
    // defaults that they overwrite.
    if (!Define(face, type, cellHeight, storedStrokeWidth, storedWeight, storedItalic))
        return false;
    if (store->MoreInRecord()) {
        std::uint8_t* bytes[] = {&logFont->outPrecision, &logFont->clipPrecision, &logFont->quality,
                                 &logFont->pitchAndFamily};
        // Each value is stored as a short but kept as a byte. One that cannot be read leaves the
        // default from BuildLogFont in place.
        for (std::uint8_t* byte : bytes) {
            short value = 0;
            if (store->ReadShort(&value))
                *byte = static_cast<std::uint8_t>(value & 0xFF);
        }
        char charSet = 0;
        if (store->MoreInRecord() && store->ReadByte(&charSet))
            logFont->charSet = static_cast<std::uint8_t>(charSet);
    }
    return true;
}

bool TTFont::WriteReport(RptWritr* writer, int)
{
    if (!writer->WriteString(kReportFont) || !writer->Write("\n"))
        return false;
    // Too little width left for another level fails before the indent is changed, so the writer's
    // indent is intact on return. Past this point the indent is lowered again whether or not
    // writing succeeded.
    if (writer->indent + kNestStep >= writer->width)
        return false;
    writer->indent += kNestStep;
    GEN_CHECK(technology == kTrueTypeFont);
    // The type is used as an index less one, so type 2 selects 10442. An unknown type is reported
    // and its keyword left out, but the entry is still closed.
    const bool knownType = fontType >= 1 && fontType <= 3;
    GEN_CHECK(knownType);
    char face[kReportTextSize + 1];
    bool written = WriteKeywordLine(writer, kReportTechnology, kReportTrueType) &&
                   writer->WriteString(kReportFamily) &&
                   (!knownType || writer->WriteString(static_cast<unsigned>(kFamilyKeywords[fontType - 1]))) &&
                   writer->Write(")\n") && writer->WriteString(kReportFace) && writer->Write("\"") &&
                   EscapeString(faceName, face, sizeof face) && writer->Write(face) && writer->Write("\")\n") &&
                   WriteLengthLine(writer, kReportHeight, height) &&
                   WriteLengthLine(writer, kReportStrokeWidth, GetStrokeWidth()) &&
                   WriteNumberLine(writer, kReportWeight, weight) &&
                   (!italic || WriteKeywordLine(writer, kReportItalic, kReportTrue));
    if (written && logFont) {
        written = WriteNumberLine(writer, kReportCharSet, logFont->charSet) &&
                  WriteNumberLine(writer, kReportOutPrecision, logFont->outPrecision) &&
                  WriteNumberLine(writer, kReportClipPrecision, logFont->clipPrecision) &&
                  WriteNumberLine(writer, kReportQuality, logFont->quality) &&
                  WriteNumberLine(writer, kReportPitchAndFamily, logFont->pitchAndFamily);
    }
    writer->indent -= kNestStep;
    return written && writer->Write(")\n");
}

// The font dialog.

bool TTFont::ReadChosenMetrics(platform::TextMetrics* metrics) const
{
    const std::unique_ptr<platform::Dc> display = platform::CreateDisplayInfoDc();
    display->SelectFont(*logFont);
    return display->GetTextMetrics(metrics);
}

// Lets the user edit logFont in place, then derives the font's own fields from the result. False
// from the dialog leaves those fields untouched.
bool TTFont::ChooseFont(platform::WindowHandle dialog)
{
    if (!GEN_CHECK(dialog != nullptr) || !GEN_CHECK(logFont))
        return false;
    const FontChooser choose = chooser ? chooser : platform::ChooseFontDialog;
    if (!choose(dialog, logFont.get()))
        return false;
    logFont->pitchAndFamily |= 4;
    SetFaceName(logFont->faceName);
    platform::TextMetrics metrics;
    // Must run while logFont still has the height the dialog returned, before its sign is changed
    // below.
    const bool measured = ReadChosenMetrics(&metrics);
    weight = static_cast<std::int16_t>(measured ? metrics.weight : kNormalWeight);
    italic = measured ? static_cast<char>(metrics.italic != 0) : 0;
    // Takes the character height without internal leading and rounds it to whole points: a height
    // of 20 with a leading of 4 at 96 dpi gives 16 * 72 / 96 = 12 points. Without metrics the
    // height becomes 0.
    height = measured ? PointsToAppUnits(static_cast<int>(std::lround(
                            static_cast<double>(metrics.height - metrics.internalLeading) * kPointsPerInch /
                            platform::CreateDisplayInfoDc()->DpiY())))
                      : 0;
    // The Windows font dialog gives a negative height for a character height; LogFontHeight yields
    // positive ones, so the sign is turned to match.
    logFont->height = -logFont->height;
    return true;
}
