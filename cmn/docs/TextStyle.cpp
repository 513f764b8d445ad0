/*
 * Implements a text style that pairs a stroke font, which a usable style must have, with an
 * optional TrueType font and two flags saying whether TrueType is allowed and used. Init and Read
 * build the pair, and Write stores it as a run of records in the order Read expects. Edits go
 * through a scratch copy: ApplyChanges fills one with CopyTo, tests it against the active design's
 * objects and then moves its contents in with TakeOver. IsUsed and ReplaceInDesign walk the same
 * design, layer by layer. WriteMacro and PlayMacro form a pair that must agree on argument names,
 * order and units.
 */
#include "cmn/docs/TextStyle.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TextStyleDesign.h"
#include "cmn/docs/TextStyleDlg.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/docs/WinFont.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Report keywords (string ids).
constexpr int kReportTextStyle = 10301;
constexpr int kReportAllowTrueType = 10575;
constexpr int kReportUseTrueType = 10576;
constexpr int kReportTrue = 10474;
constexpr int kReportFalse = 10381;
constexpr int kReportCloseItem = 10566;
constexpr char kUnnamedReportName[] = "TIRVOText";
// The escaped copy in WriteReport gets twice this size, 120 bytes, so 59 characters that each grow
// to two still fit with the terminator.
constexpr int kReportNameSize = 60;
constexpr int kNestStep = 2;

// The mark in the name of the design's default style.
constexpr int kDefaultStyleMark = 2373;
constexpr int kMessageStyleRefused = 5142;

// The macro command and its arguments (string ids).
constexpr int kMacroTextStyle = 7170;
constexpr int kMacroName = 7090;
constexpr int kMacroHeight = 7171;
constexpr int kMacroStrokeWidth = 7172;
constexpr int kMacroArguments = 3;

// An id that the table lacks gives an empty string, so callers can use c_str() without a null
// test.
std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// The record of the framework's TrueType font.
constexpr int kTrueTypeRecord = 89;

// Texts copied out of a style in CopyTo.
constexpr int kCopyNameSize = 40;
// CopyTo refuses a length of size minus one or more, so the longest texts that pass are 38
// characters for a name and 254 for a description.
constexpr int kCopyDescriptionSize = 256;

// Null in gives null out. A null result therefore means a failed clone only when the source was
// not null, and callers have to test both.
std::unique_ptr<VaskoFont> CloneOf(const VaskoFont* font)
{
    return std::unique_ptr<VaskoFont>(font ? font->Clone() : nullptr);
}

std::unique_ptr<VaskoFont> MakeTrueTypeFont()
{
    auto make = docs::GetFontServices().makeTrueTypeFont;
    if (!GEN_CHECK(make))
        return nullptr;
    return std::unique_ptr<VaskoFont>(make());
}

// The TrueType font of a style that allows TrueType without one.
std::unique_ptr<VaskoFont> MakeDefaultTrueTypeFont()
{
    std::unique_ptr<VaskoFont> font = MakeTrueTypeFont();
    if (!font || !font->Define(TextStyle::kTrueTypeFace, VaskoFont::kFamilyModern, TextStyle::kTrueTypeHeight,
                               TextStyle::kTrueTypeStrokeWidth, VaskoFont::kNormalWeight, 0))
        return nullptr;
    return font;
}

// Any type other than the two stroke records yields a TrueType font, so the caller must have
// rejected foreign record types first. The result may be null.
std::unique_ptr<VaskoFont> MakeFontForRecord(int recordType)
{
    switch (recordType) {
    case Vasko3Font::kRecordType: return std::unique_ptr<VaskoFont>(new (std::nothrow) Vasko3Font);
    case WinFont::kRecordType: return std::unique_ptr<VaskoFont>(new (std::nothrow) WinFont);
    default: return MakeTrueTypeFont();
    }
}

}  // namespace

TextStyle::TextStyle() : StyleObj(0)
{
    kind = kTextStyle;
    GEN_FAIL();
}

// The new style has no fonts yet; Init, Read or TakeOver must supply them before it is written or
// reported.
TextStyle::TextStyle(short styleId) : StyleObj(styleId)
{
    kind = kTextStyle;
}

TextStyle::~TextStyle() = default;

// The fonts may come in either order, since each is sorted by its technology; of two with the same
// technology, b wins. The style stores clones, so the caller keeps ownership of a and b.
bool TextStyle::Init(const char* name, const char* description, const VaskoFont* a, const VaskoFont* b,
                     bool allow, bool use)
{
    const VaskoFont* givenStroke = nullptr;
    const VaskoFont* givenTrueType = nullptr;
    for (const VaskoFont* font : {a, b}) {
        if (!font)
            continue;
        (font->technology == VaskoFont::kTrueTypeFont ? givenTrueType : givenStroke) = font;
    }
    // Using TrueType implies allowing it, so use without allow still gets a default TrueType font
    // below.
    if (use)
        allow = true;

    // Missing fonts are made before the name is set, so a failure here leaves the style as it was.
    std::unique_ptr<VaskoFont> madeStroke;
    if (!givenStroke) {
        madeStroke.reset(docs::CreateDefaultFont());
        if (!madeStroke)
            return false;
    }
    std::unique_ptr<VaskoFont> madeTrueType;
    if (!givenTrueType && allow) {
        madeTrueType = MakeDefaultTrueTypeFont();
        if (!madeTrueType)
            return false;
    }
    if (!SetName(name) || !GEN_CHECK(description) || !SetDescription(description))
        return false;

    // Both clones exist before the old fonts are replaced, so a and b may even be this style's own
    // fonts.
    std::unique_ptr<VaskoFont> stroke = madeStroke ? std::move(madeStroke) : CloneOf(givenStroke);
    std::unique_ptr<VaskoFont> trueType = givenTrueType ? CloneOf(givenTrueType) : std::move(madeTrueType);
    // A null TrueType font is an error only when one was given to clone; otherwise it means that
    // the style has none.
    if (!stroke || (givenTrueType && !trueType))
        return false;
    // A TrueType style that came without a stroke font uses TrueType.
    if (!givenStroke && givenTrueType)
        allow = use = true;
    // Fonts and flags change together and only after every step that can fail, so a false result
    // leaves the old ones in place.
    strokeFont = std::move(stroke);
    trueTypeFont = std::move(trueType);
    allowTrueType = allow;
    useTrueType = use;
    return true;
}

// The id is not copied: the target keeps its own. The kind test must come before the cast to
// TextStyle below.
bool TextStyle::CopyTo(StyleObj* target) const
{
    if (!GEN_CHECK(target) || target->kind != kTextStyle)
        return false;
    char name[kCopyNameSize];
    char description[kCopyDescriptionSize];
    const int nameLength = CopyTextOut(GetNameText(), name, sizeof name);
    const int descriptionLength = GetDescription(description, sizeof description);
    // A text that fills its buffer may have been cut.
    if (nameLength >= kCopyNameSize - 1 || descriptionLength >= kCopyDescriptionSize - 1)
        return false;
    return static_cast<TextStyle*>(target)->Init(name, description, strokeFont.get(), trueTypeFont.get(),
                                                 allowTrueType, useTrueType);
}

// Takes the id and texts and moves the fonts, leaving the source without fonts or texts and fit
// only to be discarded. The source must be another object, because this style's own texts are
// freed before the source's are read.
void TextStyle::TakeOver(TextStyle* from)
{
    if (!GEN_CHECK(from))
        return;
    FreeName();
    FreeDescription();
    id = from->id;
    if (from->HasName())
        SetName(from->GetNameText());
    if (from->HasDescription())
        SetDescription(from->GetDescriptionText());
    strokeFont = std::move(from->strokeFont);
    trueTypeFont = std::move(from->trueTypeFont);
    allowTrueType = from->allowTrueType;
    useTrueType = from->useTrueType;
    from->FreeName();
    from->FreeDescription();
}

// The caller must already have read the style's opening record. After its flags come font records
// in any order, and the base class record ends the run.
bool TextStyle::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || store->recordType != kRecordType)
        return false;
    allowTrueType = false;
    useTrueType = false;
    char flag = 0;
    // Each flag is optional: a record that ends early leaves the remaining flags false.
    if (store->MoreInRecord() && store->ReadByte(&flag))
        allowTrueType = flag != 0;
    if (store->MoreInRecord() && store->ReadByte(&flag))
        useTrueType = flag != 0;
    strokeFont.reset();
    trueTypeFont.reset();

    while (true) {
        if (!store->ReadRecord(FileObj::kAnyRecord))
            return false;
        const int type = store->recordType;
        if (type == StyleObj::kRecordType)
            break;
        // Only fonts come before the style's own record; anything else is damage.
        if (type != Vasko3Font::kRecordType && type != WinFont::kRecordType && type != kTrueTypeRecord)
            return false;
        // A later font of the same sort replaces the earlier one, so both stroke record types
        // compete for the one stroke slot.
        std::unique_ptr<VaskoFont> font = MakeFontForRecord(type);
        if (!font || !font->Read(store))
            return false;
        (type == kTrueTypeRecord ? trueTypeFont : strokeFont) = std::move(font);
    }

    // A style without any font is damage.
    if (!strokeFont) {
        if (!trueTypeFont)
            return false;
        // With only a TrueType font present, TrueType is switched on whatever the stored flags
        // say, and a default stroke font is added because Write, IsEqual and the size getters need
        // one.
        allowTrueType = useTrueType = true;
        strokeFont.reset(docs::CreateDefaultFont());
        if (!strokeFont)
            return false;
    }
    // Without a TrueType font the stored flags have nothing to act on, so they are cleared.
    if (!trueTypeFont)
        allowTrueType = useTrueType = false;
    // The loop stopped with the base class record current, and its contents are read here.
    return StyleObj::Read(store);
}

bool TextStyle::Write(FileObj* store)
{
    if (!GEN_CHECK(store) || !GEN_CHECK(strokeFont))
        return false;
    // The chain stops at the first failure, so the flags record is closed before the stroke font
    // opens its own.
    bool ok = store->BeginRecord(kRecordType) && store->WriteByte(allowTrueType ? 1 : 0) &&
              store->WriteByte(useTrueType ? 1 : 0) && store->EndRecord() && strokeFont->Write(store);
    if (!ok)
        return false;
    // The style's own records follow even when its TrueType font could not be written.
    const bool trueTypeWritten = !trueTypeFont || trueTypeFont->Write(store);
    // The base class write stands first in the condition so that it runs even after a TrueType
    // failure; that failure still makes the result false.
    return StyleObj::Write(store) && trueTypeWritten;
}

bool TextStyle::WriteReport(RptWritr* writer, int level)
{
    if (!GEN_CHECK(writer) || !GEN_CHECK(strokeFont))
        return false;
    char name[kReportNameSize];
    CopyTextOut(GetNameText(), name, sizeof name);
    char escaped[2 * kReportNameSize];
    if (!writer->WriteString(kReportTextStyle) || !writer->Write("\"") ||
        !EscapeString(*name ? name : kUnnamedReportName, escaped, sizeof escaped) || !writer->Write(escaped) ||
        !writer->Write("\"\n"))
        return false;
    // Nesting needs room left on the line: with a width of 80, an indent of 77 passes, while 78
    // gives 80 and is refused.
    if (writer->indent + kNestStep >= writer->width)
        return false;
    writer->indent += kNestStep;
    const bool hasTrueType = trueTypeFont != nullptr;
    const bool written =
        strokeFont->WriteReport(writer, level) && (!hasTrueType || trueTypeFont->WriteReport(writer, level)) &&
        writer->WriteString(kReportAllowTrueType) &&
        writer->WriteString(hasTrueType && allowTrueType ? kReportTrue : kReportFalse) &&
        writer->WriteString(kReportCloseItem) && writer->WriteString(kReportUseTrueType) &&
        writer->WriteString(hasTrueType && useTrueType ? kReportTrue : kReportFalse) &&
        writer->WriteString(kReportCloseItem);
    // The indent is restored even when a nested write failed, so the writer stays usable for the
    // caller.
    writer->indent -= kNestStep;
    return written && writer->Write(")\n");
}

// Only the fonts are compared; names, ids and the two flags play no part. Two styles match when
// both have equal stroke fonts and either equal TrueType fonts or none.
bool TextStyle::IsEqual(const StyleObj* other) const
{
    if (!GEN_CHECK(other && other->kind == kTextStyle))
        return false;
    const auto* style = static_cast<const TextStyle*>(other);
    if (!strokeFont || !style->strokeFont)
        return false;
    if (!trueTypeFont && !style->trueTypeFont)
        return strokeFont->IsEqual(style->strokeFont.get());
    if (!trueTypeFont || !style->trueTypeFont)
        return false;
    return strokeFont->IsEqual(style->strokeFont.get()) && trueTypeFont->IsEqual(style->trueTypeFont.get());
}

// Looks at the prototype for new texts, the title sheet, and then each layer's title sheet and
// objects, stopping at the first user. Without an active design nothing counts as a user.
bool TextStyle::IsUsed() const
{
    docs::TextStyleDesign* design = docs::TextStyleDesign::GetActive();
    if (!design)
        return false;
    if (DrawObj* prototype = design->GetDefaultTextObject()) {
        // The prototype of new texts is a free text; anything else is taken as a user.
        if (!GEN_CHECK(prototype->kind == kVaskoText) || prototype->UsesStyle(this))
            return true;
    }
    if (DrawObj* sheet = design->GetTitleSheet(); sheet && sheet->UsesStyle(this))
        return true;
    for (int layer = 0; layer < design->GetLayerCount(); ++layer) {
        if (DrawObj* sheet = design->GetLayerTitleSheet(layer); sheet && sheet->UsesStyle(this))
            return true;
        for (DrawObj* obj : design->GetLayerObjects(layer)) {
            if (obj->UsesStyle(this))
                return true;
        }
    }
    return false;
}

bool TextStyle::AllUsersAccept() const
{
    docs::TextStyleDesign* design = docs::TextStyleDesign::GetActive();
    if (!design)
        return true;
    for (int layer = 0; layer < design->GetLayerCount(); ++layer) {
        for (DrawObj* obj : design->GetLayerObjects(layer)) {
            if (!obj->CheckStyle(this))
                return false;
        }
    }
    return true;
}

void TextStyle::ReplaceUses(StyleObj* replacement)
{
    if (GEN_CHECK(replacement && replacement->kind == kTextStyle))
        ReplaceInDesign(static_cast<TextStyle*>(replacement));
}

void TextStyle::ReplaceInDesign(TextStyle* replacement)
{
    docs::TextStyleDesign* design = docs::TextStyleDesign::GetActive();
    if (!GEN_CHECK(design) || !GEN_CHECK(replacement))
        return;
    design->ClearSelection();
    if (DrawObj* sheet = design->GetTitleSheet(); sheet && sheet->UsesStyle(this))
        sheet->ReplaceStyle(this, replacement);
    for (int layer = 0; layer < design->GetLayerCount(); ++layer) {
        if (DrawObj* sheet = design->GetLayerTitleSheet(layer); sheet && sheet->UsesStyle(this))
            sheet->ReplaceStyle(this, replacement);
        // Users are gathered before any is changed, so the walk over the layer's objects is
        // finished when they start leaving and re-entering the index.
        std::vector<DrawObj*> users;
        for (DrawObj* obj : design->GetLayerObjects(layer)) {
            if (obj->UsesStyle(this))
                users.push_back(obj);
        }
        bool refused = false;
        for (DrawObj* obj : users) {
            // The object leaves the index while its old extent still holds and returns only after
            // its box is recomputed; otherwise the index would be working with an outdated box.
            GEN_CHECK(design->RemoveFromIndex(obj));
            obj->ReplaceStyle(this, replacement);
            if (!obj->CheckStyle(replacement)) {
                // A refusal puts the old style back on this object only; the others keep the
                // replacement. Three refusals on one layer lead to a single message after the
                // loop.
                obj->ReplaceStyle(replacement, this);
                refused = true;
            }
            obj->ComputeBoundingBox();
            obj->Invalidate(false);
            GEN_CHECK(design->AddToIndex(obj));
        }
        if (refused)
            ErrorBox(0, kMessageStyleRefused, nullptr);
    }
}

// Works on a scratch copy with this style's id, so a failed copy or a refusal by the design leaves
// the style unchanged. The edited object itself is only read.
bool TextStyle::ApplyChanges(TextStyle* edited)
{
    if (!GEN_CHECK(edited))
        return false;
    auto copy = std::make_unique<TextStyle>(id);
    if (!edited->CopyTo(copy.get()))
        return false;
    // An unused style skips the acceptance test and also the index rebuild and redraw below.
    const bool used = IsUsed();
    if (used && !copy->AllUsersAccept())
        return false;
    TakeOver(copy.get());
    copy.reset();
    // Recorded after the takeover so that the macro carries the new name and sizes.
    WriteMacro();

    docs::TextStyleDesign* design = docs::TextStyleDesign::GetActive();
    if (used && design) {
        design->ClearSelection();
        // A changed font can alter the extent of texts on any layer, so all layer indexes are
        // rebuilt before the views are redrawn.
        for (int layer = 0; layer < design->GetLayerCount(); ++layer)
            GEN_CHECK(design->RebuildLayerIndex(layer));
        design->RegenerateDocumentObjects();
        design->RedrawAllViews();
    }
    if (DesignContext* active = DesignContext::GetActive())
        active->SetModified();
    return true;
}

bool TextStyle::IsDefaultStyle() const
{
    char name[kMaxNameLength + 1];
    CopyTextOut(GetNameText(), name, sizeof name);
    const std::string* mark = platform::FindString(kDefaultStyleMark);
    return HasParenthesizedName() && mark && std::strstr(name, mark->c_str());
}

// A lone "(" fails, because with length 1 the first and last character are the same one. An empty
// name is stopped by the length test before it is indexed.
bool TextStyle::HasParenthesizedName() const
{
    char name[kMaxNameLength + 1];
    const int length = CopyTextOut(GetNameText(), name, sizeof name);
    return length >= 1 && name[0] == '(' && name[length - 1] == ')';
}

// The receiver's old fonts are released first, so on false it may hold only part of the pair. A
// missing TrueType font is a failure only if this style has one.
bool TextStyle::CloneFonts(FontsCopy* out) const
{
    if (!GEN_CHECK(out))
        return false;
    out->strokeFont.reset();
    out->trueTypeFont.reset();
    out->strokeFont = CloneOf(strokeFont.get());
    out->trueTypeFont = CloneOf(trueTypeFont.get());
    out->allowTrueType = allowTrueType;
    out->useTrueType = useTrueType;
    return out->strokeFont && (!trueTypeFont || out->trueTypeFont);
}

// Makes the default font on first need and leaves the two flags alone, so having the font does not
// switch TrueType on.
bool TextStyle::EnsureTrueTypeFont()
{
    if (!trueTypeFont)
        trueTypeFont = MakeDefaultTrueTypeFont();
    return trueTypeFont != nullptr;
}

void TextStyle::ShowDialog(platform::WindowHandle parent)
{
    TextStyleDlg dialog(this, parent);
    dialog.SetReadOnly(true);
    dialog.RunModal();
}

// Any result but -1 counts as success, so true does not tell whether the user accepted the
// changes.
bool TextStyle::EditWithDialog(platform::WindowHandle parent)
{
    TextStyleDlg dialog(this, parent);
    return dialog.RunModal() != -1;
}

int TextStyle::GetHeight() const
{
    return GEN_CHECK(strokeFont) ? strokeFont->height : 0;
}

int TextStyle::GetStrokeWidth() const
{
    return GEN_CHECK(strokeFont) ? strokeFont->GetStrokeWidth() : 0;
}

// Both fonts get the height, which keeps them in step; GetHeight reads the stroke font alone.
// SetStrokeWidth, in contrast, touches only the stroke font.
void TextStyle::SetHeight(int height)
{
    if (GEN_CHECK(strokeFont))
        strokeFont->height = height;
    if (trueTypeFont)
        trueTypeFont->height = height;
}

void TextStyle::SetStrokeWidth(int width)
{
    if (GEN_CHECK(strokeFont))
        strokeFont->SetStrokeWidth(width);
}

// Heights and widths are written as bare integers, which PlayMacro parses with kUnitApp as the
// default unit. The argument order must match its expectedNames.
void TextStyle::WriteMacro() const
{
    if (!MacroBeginCommand(Text(kMacroTextStyle).c_str()))
        return;
    char name[kMaxNameLength + 1];
    CopyTextOut(GetNameText(), name, sizeof name);
    MacroWriteArgument(Text(kMacroName).c_str(), name);
    MacroWriteArgument(Text(kMacroHeight).c_str(), std::to_string(GetHeight()).c_str());
    MacroWriteArgument(Text(kMacroStrokeWidth).c_str(), std::to_string(GetStrokeWidth()).c_str());
    MacroEndCommand();
}

// False means another command's keyword, or a style that could not be found or added. Malformed
// arguments are reported but return true, so true alone does not prove that a style was made.
bool TextStyle::PlayMacro(const char* keyword, int count, const char* const* names, const char* const* values)
{
    if (!keyword || CompareResStringNoCase(kMacroTextStyle, keyword) != 0)
        return false;
    const int expectedNames[kMacroArguments] = {kMacroName, kMacroHeight, kMacroStrokeWidth};
    // Extra arguments are tolerated: with a count of 4 the first three are checked and the fourth
    // is ignored.
    bool wellFormed = count >= kMacroArguments && names && values;
    for (int i = 0; wellFormed && i < kMacroArguments; ++i)
        wellFormed = names[i] && values[i] && CompareResStringNoCase(expectedNames[i], names[i]) == 0;
    int height = 0;
    int width = 0;
    // The test of wellFormed must come first, as it guards the reads of values[1] and values[2].
    if (!wellFormed || !ParseLength(values[1], &height, kUnitApp) || !ParseLength(values[2], &width, kUnitApp)) {
        MacroReportError(keyword);
        return true;
    }

    docs::TextStyleDesign* design = docs::TextStyleDesign::GetActive();
    StyleMgr* styles = design ? design->GetStyleMgr() : nullptr;
    StyleObj* found = styles ? styles->FindByNameNoCase(values[0]) : nullptr;
    if (!found || found->kind != kTextStyle || !static_cast<TextStyle*>(found)->strokeFont) {
        MacroReportError(values[0]);
        return false;
    }
    const auto* named = static_cast<TextStyle*>(found);
    // The sizes go onto a clone, so the named style and the texts using it stay as they are.
    std::unique_ptr<VaskoFont> font(named->strokeFont->Clone());
    if (!font) {
        MacroReportError(values[0]);
        return false;
    }
    font->height = height;
    font->SetStrokeWidth(width);
    std::unique_ptr<TextStyle> resized(new (std::nothrow) TextStyle(0));
    StyleObj* added = resized.get();
    // The new style takes over the name and description but only the stroke font. With no TrueType
    // font and both flags false, Init leaves it a pure stroke style.
    if (!resized || !resized->Init(named->GetNameText(), named->HasDescription() ? named->GetDescriptionText() : "",
                                   font.get(), nullptr, false, false) ||
        !styles->AddStyleUnique(&added)) {
        MacroReportError(values[0]);
        return false;
    }
    // The manager owns what it added, or deleted the new style for an equal one.
    (void)resized.release();
    return true;
}
