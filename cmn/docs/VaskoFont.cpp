/*
 * Holds what the font kinds share: the fields, the cut face name, the stored record and the text
 * report. Read takes the record's fields in the order Write puts them and passes them to the
 * virtual Define, so the concrete kind sets itself up. Write and WriteReport take the stroke width
 * through the virtual GetStrokeWidth, while height and face come straight from the fields. Their
 * output calls are chained with &&, so the first failure stops the rest and comes back as false.
 */
#include "cmn/docs/VaskoFont.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>

namespace {

// Report keywords (string ids).
constexpr int kReportFont = 10125;
constexpr int kReportFace = 10126;
constexpr int kReportFamily = 10127;
constexpr int kReportHeight = 10128;
constexpr int kReportTechnology = 10129;
constexpr int kReportStrokeWidth = 10292;

struct Keyword {
    int code;
    int stringId;
};
constexpr Keyword kTechnologyKeywords[] = {{VaskoFont::kStrokeFont, 10460}, {VaskoFont::kWindowsFont, 10461}};
constexpr Keyword kFamilyKeywords[] = {
    {VaskoFont::kFamilyModern, 10495}, {VaskoFont::kFamilyRoman, 10442}, {VaskoFont::kFamilySwiss, 10441}};

constexpr int kReportTextSize = 60;
constexpr int kNestStep = 2;

// Searches the table in order and returns 0 for a code it does not hold; kTrueTypeFont (4), for
// one, has no entry among the technologies.
template <std::size_t N>
int FindKeyword(const Keyword (&table)[N], int code)
{
    for (const Keyword& keyword : table) {
        if (keyword.code == code)
            return keyword.stringId;
    }
    return 0;
}

}  // namespace

bool VaskoFont::WriteKeywordLine(RptWritr* writer, int keyId, int valueId)
{
    return writer->WriteString(static_cast<unsigned>(keyId)) && writer->WriteString(static_cast<unsigned>(valueId)) &&
           writer->Write(")\n");
}

bool VaskoFont::WriteLengthLine(RptWritr* writer, int keyId, int length)
{
    char text[kReportTextSize];
    return writer->WriteString(static_cast<unsigned>(keyId)) &&
           FormatLengthTrimmed(length, text, sizeof text, false, true) && writer->Write(text) && writer->Write(")\n");
}

VaskoFont::VaskoFont()
{
    GEN_FAIL();
}

VaskoFont::VaskoFont(int cellHeight, int penWidth, int kind, int family, const char* face, int gap, int fontWeight,
                     char isItalic)
    : technology(kind),
      fontType(family),
      height(cellHeight),
      strokeWidth(penWidth),
      lineGap(gap),
      weight(static_cast<std::int16_t>(fontWeight)),
      italic(isItalic)
{
    StoreFaceName(face);
}

void VaskoFont::StoreFaceName(const char* face)
{
    // Terminated first, so a null face leaves an empty name rather than the earlier one.
    faceName[0] = '\0';
    if (face)
        GenStrCopy(faceName, face, kFaceSize);
}

int VaskoFont::GetFaceName(char* buffer, int size) const
{
    // A buffer of size 1 is accepted: it receives just the terminator, and the count is 0.
    if (!GEN_CHECK(buffer && size >= 1))
        return 0;
    GenStrCopy(buffer, faceName, size);
    return static_cast<int>(std::strlen(buffer));
}

int VaskoFont::GetStrokeWidth() const
{
    return strokeWidth;
}

void VaskoFont::SetStrokeWidth(int width)
{
    strokeWidth = width;
}

bool VaskoFont::Read(FileObj* store)
{
    short storedTechnology = 0;
    short family = 0;
    char face[kFaceSize];
    int cellHeight = 0;
    int penWidth = 0;
    if (!store->ReadShort(&storedTechnology) || !store->ReadShort(&family) || store->ReadString(face, sizeof face) < 0 ||
        !store->ReadLong(&cellHeight) || !store->ReadLong(&penWidth))
        return false;
    // The record holds neither weight nor slant, so a font read back gets weight 400 and no
    // italic, whatever it had when written.
    return Define(face, family, cellHeight, penWidth, kNormalWeight, 0);
}

bool VaskoFont::Write(FileObj* store)
{
    return store->BeginRecord(GetRecordType()) && store->WriteShort(technology) && store->WriteShort(fontType) &&
           store->WriteString(faceName) && store->WriteLong(height) && store->WriteLong(GetStrokeWidth()) &&
           store->EndRecord();
}

bool VaskoFont::WriteReport(RptWritr* writer, int)
{
    if (!writer->WriteString(kReportFont) || !writer->Write("\n"))
        return false;
    // Tested before the indent grows: with a width of 80 the block is refused from an indent of 78
    // on.
    if (writer->indent + kNestStep >= writer->width)
        return false;
    writer->indent += kNestStep;

    char face[kReportTextSize + 1];
    const bool written = WriteKeywordLine(writer, kReportTechnology, FindKeyword(kTechnologyKeywords, technology)) &&
                         WriteKeywordLine(writer, kReportFamily, FindKeyword(kFamilyKeywords, fontType)) &&
                         writer->WriteString(kReportFace) && writer->Write("\"") &&
                         EscapeString(faceName, face, sizeof face) && writer->Write(face) && writer->Write("\")\n") &&
                         WriteLengthLine(writer, kReportHeight, height) &&
                         WriteLengthLine(writer, kReportStrokeWidth, GetStrokeWidth());
    // Restored before the result is looked at, so a failed line still leaves the writer's indent
    // as it was.
    writer->indent -= kNestStep;
    return written && writer->Write(")\n");
}
