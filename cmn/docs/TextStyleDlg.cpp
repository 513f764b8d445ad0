/*
 * Runs three dialogs: one edits a text style's fonts, one renames a style and one merges styles
 * into another. The style editor works on a copy made in OnInit. Control events change the copy's
 * flags and TrueType font at once, while the stroke fields and the TrueType height are read when
 * OK is pressed, before the copy goes to ApplyChanges. Renaming goes through the manager by name
 * and hands the new name back in the caller's buffer. Merging reads names back out of its list
 * boxes, so SkipMarks must be able to turn an entry into the exact style name.
 */
#include "cmn/docs/TextStyleDlg.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace docs::styledlg;

// Controls of the style dialog.
constexpr int kNameText = 1400;
constexpr int kStrokeHeight = 1080;
constexpr int kStrokeWidth = 1082;
constexpr int kStrokeFace = 1020;
// Belongs to the stroke section because it must stay usable while TrueType is not allowed.
constexpr int kAllowTrueType = 1584;
constexpr int kUseStroke = 1274;
constexpr int kUseTrueType = 1275;
constexpr int kTrueTypeFace = 1399;
constexpr int kTrueTypeWeight = 1401;
constexpr int kTrueTypeItalic = 1447;
constexpr int kTrueTypeHeight = 1081;
constexpr int kChooseTrueType = 1201;
constexpr int kUseGroup = 1585;
// The stroke section, enabled unless the style is the default one.
constexpr std::array<int, 8> kStrokeSection = {1587, 1588, kStrokeHeight, 1589, kStrokeWidth, 1590, kStrokeFace,
                                               kAllowTrueType};
// The TrueType section, enabled while TrueType is allowed (and the style is not the default one).
constexpr std::array<int, 8> kTrueTypeSection = {1586, 1591, kTrueTypeFace, 1592, kTrueTypeWeight, 1593,
                                                 kTrueTypeHeight, kChooseTrueType};

// Controls of the rename and merge dialogs.
constexpr int kNewName = 1074;
constexpr int kSourceList = 2020;
constexpr int kTargetList = 2022;

// Texts and messages.
constexpr int kNormalWeightText = 8401;
constexpr int kBoldWeightText = 8402;
constexpr int kNotALengthMessage = 5025;
constexpr int kHeightRangeMessage = 5051;
constexpr int kStrokeWidthRangeMessage = 5052;
constexpr int kStyleRefusedMessage = 5142;
constexpr int kEmptyNameMessage = 5041;
constexpr int kRenameRefusedMessage = 5064;
constexpr int kMergeQuestion = 5140;

constexpr int kBoldWeight = 700;
constexpr int kShownNameLength = 50;
// Longer input is cut to this before parsing, which keeps it below kLengthBufferSize.
constexpr int kMaxLengthText = 123;
constexpr int kLengthBufferSize = 128;
constexpr int kMaxNewNameLength = 21;
// Heights and stroke widths lie within 1 mil and 1 inch.
constexpr int kMinLength = 2540;
// 1000 times kMinLength, as an inch is 1000 mils.
constexpr int kMaxLength = 2540000;
// Parenthesized styles the merge lists put on top, and the one they leave out.
constexpr int kMaxTopStyles = 5;
// Compared exactly, including letter case and parentheses.
constexpr char kPortStyleName[] = "(PortStyle)";
// Put before each name in the merge lists; SkipMarks takes it off again when an entry is read
// back.
constexpr char kEntryPrefix[] = "  ";

std::string FormatShownLength(int value)
{
    char text[kLengthBufferSize] = {};
    FormatLength(value, text, sizeof text, GetDisplayUnit(), true);
    return text;
}

// The name in a list entry or a typed name: without a leading run of '*' and blanks.
std::string SkipMarks(const std::string& text)
{
    // Strips '*' and blanks in any mix, so "* *Notes" gives "Notes", but a tab ends the run. Text
    // made of marks alone gives an empty string.
    const std::size_t start = text.find_first_not_of("* ");
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string Trim(const std::string& text)
{
    const char* const kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Without this return, substr would throw for a text of blanks, because npos lies beyond its
    // end.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

}  // namespace

// --- the style dialog ---

TextStyleDlg::TextStyleDlg(TextStyle* style_, platform::WindowHandle parent) : ADialog(kTemplateId, parent), style(style_)
{
    // The check only reports; construction goes on, and OnInit tests for null again before it uses
    // the style.
    GEN_CHECK(style != nullptr && style->kind == VaskoObj::kTextStyle);
}

TextStyleDlg::~TextStyleDlg() = default;

bool TextStyleDlg::OnInit()
{
    if (!GEN_CHECK(style != nullptr) || !GEN_CHECK(copy == nullptr))
        return true;
    GEN_CHECK(docs::GetFontServices().finder != nullptr);
    // The copy carries the same id as the style. From here on the controls show and change the
    // copy, so Cancel has nothing to restore.
    copy = std::make_unique<TextStyle>(style->id);
    if (!style->CopyTo(copy.get())) {
        copy.reset();
        // A failed copy closes the dialog with -1, distinct from 0 for Cancel and 1 for OK. With
        // `copy` reset, OnControl ignores everything except Cancel.
        EndDialog(-1);
        return true;
    }
    SetItemText(kNameText, Cut(NameOf(copy.get()), kShownNameLength).c_str());
    const bool hasTrueType = copy->GetTrueTypeFont() != nullptr;
    // Both flags count only together with a TrueType font. A style flagged as using TrueType but
    // lacking the font is shown as allowing and using stroke only.
    CheckButton(kAllowTrueType, hasTrueType && copy->IsTrueTypeAllowed());
    CheckRadio(hasTrueType && copy->IsTrueTypeUsed() ? kUseTrueType : kUseStroke, kUseStroke, kUseTrueType);
    FillStrokeSection();
    FillTrueTypeSection();
    if (readOnly) {
        for (const int id : kStrokeSection)
            EnableItem(id, false);
        for (const int id : kTrueTypeSection)
            EnableItem(id, false);
        for (const int id : {kUseGroup, kUseStroke, kUseTrueType, kTrueTypeItalic})
            EnableItem(id, false);
        EnableItem(win::IDOK, true);
        EnableItem(win::IDCANCEL, true);
    } else {
        EnableControls();
    }
    return true;
}

void TextStyleDlg::FillStrokeSection()
{
    const VaskoFont* font = copy->GetStrokeFont();
    if (!GEN_CHECK(font != nullptr && font->technology == VaskoFont::kStrokeFont))
        return;
    // The shown values come from clones, and nothing is filled in when the fonts cannot be cloned.
    FontsCopy clones;
    if (!copy->CloneFonts(&clones))
        return;
    SetItemText(kStrokeHeight, FormatShownLength(clones.strokeFont->height).c_str());
    SetItemText(kStrokeWidth, FormatShownLength(clones.strokeFont->GetStrokeWidth()).c_str());
    ComboResetContent(kStrokeFace);
    if (FontFndr* finder = docs::GetFontServices().finder) {
        FontEntry entry{};
        // The finder lists fonts of several technologies; the combo takes the stroke ones only,
        // since the chosen face goes into the stroke font.
        for (bool more = finder->GetFirst(&entry); more; more = finder->GetNext(&entry))
            if (entry.technology == VaskoFont::kStrokeFont)
                ComboAddString(kStrokeFace, entry.face);
    }
    ComboSelectString(kStrokeFace, 0, clones.strokeFont->faceName);
}

void TextStyleDlg::FillTrueTypeSection()
{
    const VaskoFont* font = copy->GetTrueTypeFont();
    if (!font || !GEN_CHECK(font->technology == VaskoFont::kTrueTypeFont))
        return;
    SetItemText(kTrueTypeFace, font->faceName);
    // Weights without a name of their own are shown as a number: 700 gives the bold text, 600
    // gives "600".
    std::string weight = std::to_string(font->weight);
    if (font->weight == VaskoFont::kNormalWeight)
        weight = Text(kNormalWeightText);
    else if (font->weight == kBoldWeight)
        weight = Text(kBoldWeightText);
    SetItemText(kTrueTypeWeight, weight.c_str());
    CheckButton(kTrueTypeItalic, font->italic != 0);
    SetItemText(kTrueTypeHeight, FormatShownLength(font->height).c_str());
}

void TextStyleDlg::EnableControls()
{
    // An allowed flag without a font counts as no TrueType, so the TrueType controls stay disabled
    // if the font could not be made.
    const bool trueType = copy->GetTrueTypeFont() != nullptr && copy->IsTrueTypeAllowed();
    const bool isDefault = copy->IsDefaultStyle();
    for (const int id : kStrokeSection)
        EnableItem(id, !isDefault);
    for (const int id : kTrueTypeSection)
        EnableItem(id, trueType && !isDefault);
    // Italic is display only here; it changes through the font chooser, after which
    // FillTrueTypeSection shows it again.
    EnableItem(kTrueTypeItalic, false);
    // The default style's fonts cannot be edited, but with TrueType allowed the user may still
    // switch between stroke and TrueType. Without TrueType nothing is left to change, so OK is
    // disabled.
    EnableItem(win::IDOK, trueType || !isDefault);
    for (const int id : {kUseGroup, kUseStroke, kUseTrueType})
        EnableItem(id, trueType);
    EnableItem(win::IDCANCEL, true);
}

void TextStyleDlg::AllowTrueType(bool allow)
{
    copy->SetAllowTrueType(allow);
    if (!allow) {
        // Disallowing must also end the use, or the copy would use a font it does not allow. The
        // font itself is kept, so allowing TrueType again finds it with its settings.
        copy->SetUseTrueType(false);
        CheckRadio(kUseStroke, kUseStroke, kUseTrueType);
    } else if (!copy->GetTrueTypeFont()) {
        // The sections were filled in OnInit without a TrueType font, so the new font's values
        // have to be shown now.
        if (GEN_CHECK(copy->EnsureTrueTypeFont()))
            FillTrueTypeSection();
    }
    EnableControls();
}

void TextStyleDlg::ChooseTrueTypeFont()
{
    // The delay is recorded before the chooser opens, while control is still here.
    if (EventRecordMgr* recorder = GetEventRecordMgr(); recorder && recorder->IsRecording())
        recorder->RecordDelay();
    auto* font = dynamic_cast<TTFont*>(copy->GetTrueTypeFont());
    // The chooser changes the copy's font directly. The fields are refreshed only when it reports
    // success, and cancelling the style dialog still drops the choice.
    if (GEN_CHECK(font != nullptr) && font->ChooseFont(GetHandle()))
        FillTrueTypeSection();
}

bool TextStyleDlg::OnControl(int controlId, int, LPARAM)
{
    // Control events can arrive before OnInit has made the copy or after making it failed. The
    // handlers below dereference it, so only Cancel is answered until then.
    if (!copy) {
        if (controlId == win::IDCANCEL)
            EndDialog(0);
        return true;
    }
    switch (controlId) {
    case kAllowTrueType:
        AllowTrueType(IsButtonChecked(kAllowTrueType) == 1);
        return true;
    case kUseStroke:
        copy->SetUseTrueType(false);
        return true;
    case kUseTrueType:
        GEN_CHECK(copy->GetTrueTypeFont() != nullptr);
        copy->SetUseTrueType(true);
        return true;
    case kChooseTrueType:
        ChooseTrueTypeFont();
        return true;
    case win::IDOK:
        Confirm();
        return true;
    case win::IDCANCEL:
        EndDialog(0);
        return true;
    default:
        return true;
    }
}

void TextStyleDlg::Confirm()
{
    bool applied = false;
    {
        ACursor::WaitScope wait;
        // A refused field leaves the dialog open. Fields taken before it are already in the copy,
        // which does no harm because the style changes in ApplyChanges and not before.
        if (!TakeStrokeSection() || !TakeTrueTypeSection())
            return;
        // The wait cursor's scope ends right after this call, so the refusal message below appears
        // without it.
        applied = style->ApplyChanges(copy.get());
    }
    if (applied)
        EndDialog(1);
    else
        ErrorBox(kButtonsOk, kStyleRefusedMessage, GetHandle());
}

bool TextStyleDlg::ReadLength(int editId, int rangeMessage, int* value)
{
    // Zero in `message` means the text passed. With the limits 2540 and 2540000, a text that
    // parses to 1270 (half a mil) gets the caller's range message, and one that does not parse
    // gets the general message. `*value` is written only on success.
    const std::string text = Cut(GetItemTextString(editId), kMaxLengthText);
    int length = 0;
    int message = 0;
    if (!ParseLength(text.c_str(), &length, GetDisplayUnit()))
        message = kNotALengthMessage;
    else if (length < kMinLength || length > kMaxLength)
        message = rangeMessage;
    if (message != 0) {
        ErrorBox(kButtonsOk, message, GetHandle());
        SetItemFocus(editId);
        return false;
    }
    *value = length;
    return true;
}

bool TextStyleDlg::TakeStrokeSection()
{
    VaskoFont* font = copy->GetStrokeFont();
    if (!GEN_CHECK(font != nullptr && font->technology == VaskoFont::kStrokeFont))
        return false;
    int value = 0;
    // An untouched edit is skipped, so the font keeps its exact height instead of one parsed back
    // from the formatted text.
    if (IsEditModified(kStrokeHeight)) {
        if (!ReadLength(kStrokeHeight, kHeightRangeMessage, &value))
            return false;
        font->height = value;
    }
    if (IsEditModified(kStrokeWidth)) {
        if (!ReadLength(kStrokeWidth, kStrokeWidthRangeMessage, &value))
            return false;
        font->SetStrokeWidth(value);
    }
    // An empty selection, for instance when no font finder filled the combo, leaves the face as it
    // is.
    const std::string face = ComboSelectedText(kStrokeFace);
    if (!face.empty())
        font->SetFaceName(face.c_str());
    return true;
}

bool TextStyleDlg::TakeTrueTypeSection()
{
    VaskoFont* font = copy->GetTrueTypeFont();
    // Having no TrueType font is valid: there is nothing to take and OK goes on.
    if (!font)
        return true;
    if (!GEN_CHECK(font->technology == VaskoFont::kTrueTypeFont))
        return false;
    int value = 0;
    // Unlike the stroke fields, the height is checked even when untouched; it is stored only when
    // the user edited it.
    if (!ReadLength(kTrueTypeHeight, kHeightRangeMessage, &value))
        return false;
    if (IsEditModified(kTrueTypeHeight))
        font->height = value;
    return true;
}

// --- the rename dialog ---

RenameStyleDlg::RenameStyleDlg(StyleMgr* styles_, char* name_, int nameSize_, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), styles(styles_), name(name_), nameSize(nameSize_)
{
    GEN_CHECK(styles != nullptr);
    GEN_CHECK(name != nullptr);
    GEN_CHECK(nameSize >= 1);
    if (!name)
        return;
    GEN_CHECK(std::strlen(name) < sizeof oldName);
    // `oldName` is zero-filled and at most 21 of its 22 bytes are copied, so it stays terminated
    // even when a longer name was reported above.
    std::strncpy(oldName, name, sizeof oldName - 1);
    GEN_CHECK(styles == nullptr || styles->FindByName(oldName) != nullptr);
}

bool RenameStyleDlg::OnInit()
{
    EditLimitText(kNewName, StyleObj::kMaxNameLength);
    SetItemText(kNewName, oldName);
    SetItemFocus(kNewName);
    // False tells the dialog that the focus has been set here, as with Win32's WM_INITDIALOG.
    return false;
}

bool RenameStyleDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        Confirm();
        return true;
    }
    if (controlId == win::IDCANCEL) {
        EndDialog(0);
        return true;
    }
    return false;
}

bool RenameStyleDlg::Rename(const std::string& newName)
{
    if (!styles || static_cast<int>(newName.size()) > StyleObj::kMaxNameLength)
        return false;
    // The search ignores case and also finds the style being renamed, so "Notes" to "NOTES" is
    // refused here unless `allowExisting` is set; then the manager decides.
    if (!allowExisting && styles->FindByNameNoCase(newName.c_str()))
        return false;
    // The manager keeps its built-in style's name.
    const SetObj* style = styles->FindByName(oldName);
    if (!style || style->id == StyleMgr::kBuiltInStyleId)
        return false;
    return styles->RenameStyle(oldName, newName.c_str());
}

void RenameStyleDlg::Confirm()
{
    // The order matters: the cut comes first, so leading blanks use up some of the 21 characters,
    // and marks are skipped after trimming. " *Notes " becomes "Notes", and "* " becomes empty and
    // is refused below.
    const std::string newName = SkipMarks(Trim(Cut(GetItemTextString(kNewName), kMaxNewNameLength)));
    if (newName.empty()) {
        ErrorBox(kButtonsOk, kEmptyNameMessage, GetHandle());
        SetItemFocus(kNewName);
        return;
    }
    if (!Rename(newName)) {
        ErrorBox(kButtonsOk, kRenameRefusedMessage, GetHandle(), newName.c_str());
        SetItemFocus(kNewName);
        return;
    }
    // Strictly less, to leave room for the terminator: a 21-character name needs a buffer of at
    // least 22.
    if (name && GEN_CHECK(static_cast<int>(newName.size()) < nameSize))
        std::strcpy(name, newName.c_str());
    EndDialog(1);
}

// --- the merge dialog ---

MergeStylesDlg::MergeStylesDlg(StyleMgr* styles_, int styleKind_, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), styles(styles_), styleKind(styleKind_)
{
    GEN_CHECK(styles != nullptr);
}

void MergeStylesDlg::AddToBoth(const std::string& entry)
{
    ListAddString(kSourceList, entry.c_str());
    ListAddString(kTargetList, entry.c_str());
}

void MergeStylesDlg::InsertInBoth(int index, const std::string& entry)
{
    ListInsertString(kSourceList, index, entry.c_str());
    ListInsertString(kTargetList, index, entry.c_str());
}

void MergeStylesDlg::FillTextStyles()
{
    int onTop = 0;
    for (SetObj* style = styles->GetFirst(); style; style = styles->GetNext()) {
        const std::string styleName = NameOf(style);
        // Parenthesized styles take the first rows in the manager's order while fewer than five
        // are there. "(A)", "(PortStyle)", "(B)" puts "(A)" at 0 and "(B)" at 1, as the port style
        // is skipped without using a row. Once the five rows are taken, further ones are added
        // like ordinary styles.
        if (IsParenthesized(styleName) && onTop < kMaxTopStyles) {
            if (styleName != kPortStyleName)
                InsertInBoth(onTop++, kEntryPrefix + styleName);
            continue;
        }
        AddToBoth(kEntryPrefix + styleName);
    }
}

void MergeStylesDlg::FillOtherStyles()
{
    const StyleObj* builtIn = styles->GetBuiltInStyle();
    for (SetObj* style = styles->GetFirst(); style; style = styles->GetNext())
        if (style != builtIn)
            AddToBoth(kEntryPrefix + NameOf(style));
    // Inserted last, at index 0, so that no later sorted addition can land above it.
    if (builtIn)
        InsertInBoth(0, kEntryPrefix + NameOf(builtIn));
}

bool MergeStylesDlg::OnInit()
{
    if (!GEN_CHECK(styles != nullptr))
        return true;
    for (const int id : {kSourceList, kTargetList}) {
        ListResetContent(id);
        MakeListSorted(id);
    }
    // A kind outside 0 to 2 is reported and leaves both lists empty.
    if (styleKind == kTextStyles)
        FillTextStyles();
    else if (GEN_CHECK(styleKind == 1 || styleKind == 2))
        FillOtherStyles();
    // The source list allows several selections and the target list one, hence the two different
    // calls.
    ListSetSel(kSourceList, true, 0);
    ListSetCurSel(kTargetList, 0);
    return true;
}

void MergeStylesDlg::Merge()
{
    if (WarningBox(kButtonsOkCancel, kMergeQuestion, GetHandle()) != kAnswerOkYes)
        return;
    ACursor::WaitScope wait;
    const std::string target = SkipMarks(ListCaretText(kTargetList));
    // The target is checked before anything is merged, so a name the manager does not know changes
    // nothing.
    if (!GEN_CHECK(styles->FindByName(target.c_str()) != nullptr))
        return;
    // Sized for the case that every row is selected, then shrunk to the number of rows returned. A
    // negative count from the list is taken as 0.
    std::vector<int> selected(static_cast<std::size_t>(std::max(0, ListGetCount(kSourceList))));
    if (!selected.empty()) {
        const int count = ListGetSelItems(kSourceList, static_cast<int>(selected.size()), selected.data());
        selected.resize(static_cast<std::size_t>(count));
    }
    for (const int index : selected) {
        std::string entry;
        ListGetTextString(kSourceList, index, entry);
        const std::string source = SkipMarks(entry);
        // A style selected on both sides is skipped, since it cannot be merged into itself.
        if (source != target)
            styles->MergeStyle(source.c_str(), target.c_str());
    }
    if (DesignContext* design = DesignContext::GetActive(); GEN_CHECK(design != nullptr)) {
        // Done once after the whole loop, as the merges cannot be undone.
        design->ClearUndoHistory();
        design->SetModified();
    }
}

bool MergeStylesDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        Merge();
        return true;
    }
    if (controlId == win::IDCANCEL) {
        EndDialog(1);
        return true;
    }
    return false;
}
