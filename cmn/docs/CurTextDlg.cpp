/*
 * Shows the design's text styles in a list and turns the user's choices into calls on the active
 * design's StyleMgr. The two sides are linked by name: FillTextStyleList writes entries with a
 * two-character mark, SelectedEntryNames strips it, and the manager looks the name up again, so no
 * style pointer is kept between actions. Adding, deleting, renaming and purging end in Refresh,
 * which reads the current style anew, refills the list and sets the buttons. AddTextDlg uses the
 * same list functions and tells its caller by the result whether a refresh is needed.
 */
#include "cmn/docs/CurTextDlg.h"

#include "cmn/core/MessageBox.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/TextStyleDlg.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/tools/AttrPropertyDlg.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace docs::styledlg;

// Controls of the current-text-style dialog.
constexpr int kStyleList = CurTextDlg::kStyleList;
constexpr int kCurrentName = 1308;
constexpr int kAdd = 1145;
constexpr int kDelete = 1146;
constexpr int kEdit = 1147;
constexpr int kRename = 1148;
constexpr int kUseStroke = 1582;
constexpr int kUseTrueType = 1583;
constexpr int kSelectAll = 1594;
constexpr int kSelectNone = 1595;
constexpr int kPurge = 1945;
constexpr int kMerge = 2023;
// The name edit of the add dialog.
constexpr int kNewName = 1032;

// Messages.
constexpr int kNoModelMessage = 5040;
constexpr int kEmptyNameMessage = 5041;
constexpr int kNotAddedMessage = 5042;
constexpr int kDeleteQuestion = 5043;
constexpr int kNotDeletedMessage = 5044;
constexpr int kStyleRefusedMessage = 5142;
constexpr int kPurgeQuestion = 5401;

// The macro command and its arguments.
constexpr int kMacroTextStyles = 7140;
constexpr int kMacroNewStyle = 7143;
constexpr int kMacroModelStyle = 7144;
constexpr int kMacroCurrent = 7145;
constexpr int kMacroDelete = 7146;

constexpr char kCurrentMark[] = "* ";
constexpr char kOtherMark[] = "  ";
// Both marks must have this length, because it is cut off an entry without looking at which mark
// it has.
constexpr std::size_t kMarkLength = 2;
// Names of this length just fit the dialogs' 21-byte currentName buffers with their terminator.
constexpr std::size_t kMaxListedName = 20;
constexpr int kMaxRenamedName = 21;
// The design's default styles listed first.
constexpr std::size_t kListedDefaults = 2;
// The kind of the text tools.
constexpr int kTextToolKind = 10;

// Null, after an assertion, when no design is active or it has no style manager; callers must test
// the result.
StyleMgr* DesignStyles()
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = GEN_CHECK(design != nullptr) ? design->GetTextStyleMgr() : nullptr;
    GEN_CHECK(styles != nullptr);
    return styles;
}

void MarkDesignModified()
{
    if (DesignContext* design = DesignContext::GetActive(); GEN_CHECK(design != nullptr))
        design->SetModified();
}

// The kind is checked before the cast, so null or a style of another kind gives null and not a
// wrongly typed pointer.
TextStyle* AsTextStyle(StyleObj* style)
{
    return style && style->kind == VaskoObj::kTextStyle ? static_cast<TextStyle*>(style) : nullptr;
}

// Writes one macro command with its arguments in the given order. When MacroBeginCommand returns
// false nothing is written, and MacroEndCommand is not called either.
void RecordCommand(std::initializer_list<std::pair<int, std::string>> arguments)
{
    if (!MacroBeginCommand(Text(kMacroTextStyles).c_str()))
        return;
    for (const auto& [nameId, value] : arguments)
        MacroWriteArgument(Text(nameId).c_str(), value.c_str());
    MacroEndCommand();
}

// The names of the selected entries of a style list, without their marks.
std::vector<std::string> SelectedEntryNames(ADialog& dialog)
{
    const int count = dialog.ListGetCount(kStyleList);
    if (count <= 0)
        return {};
    // Room for every entry, as all may be selected; the vector is then cut to the number really
    // returned.
    std::vector<int> items(static_cast<std::size_t>(count));
    items.resize(static_cast<std::size_t>(dialog.ListGetSelItems(kStyleList, count, items.data())));
    std::vector<std::string> names;
    for (const int index : items) {
        std::string entry;
        if (dialog.ListGetTextString(kStyleList, index, entry) && entry.size() >= kMarkLength)
            names.push_back(entry.substr(kMarkLength));
    }
    return names;
}

// The typed name of a new style: at most 20 characters, trimmed, without leading '*'
// and blanks.
std::string CleanName(std::string text)
{
    // The cut comes before the trimming, so leading blanks and stars count towards the 20. "*
    // Title " becomes "* Title" and then "Title"; a text of only stars or blanks becomes empty,
    // which AddTextDlg::Confirm reports.
    if (text.size() > kMaxListedName)
        text.resize(kMaxListedName);
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    text.resize(last == std::string::npos ? 0 : last + 1);
    const std::size_t first = text.find_first_not_of("* \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first);
}

void CopyName(const SetObj* obj, char* buffer, std::size_t size)
{
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    // The size must be at least 1.
    std::strncpy(buffer, NameOf(obj).c_str(), size - 1);
    buffer[size - 1] = '\0';
}

}  // namespace

void FillTextStyleList(ADialog* dialog, const char* currentName)
{
    if (!GEN_CHECK(dialog != nullptr) || !GEN_CHECK(currentName != nullptr))
        return;
    dialog->MakeListSorted(kStyleList);
    dialog->ListResetContent(kStyleList);
    StyleMgr* styles = DesignStyles();
    if (!styles)
        return;
    std::vector<std::string> defaults;
    // GetNext takes no position, so the manager itself remembers where the walk stands; nothing
    // inside the loop may start another one.
    for (SetObj* obj = styles->GetFirst(); obj; obj = styles->GetNext()) {
        std::string name = NameOf(obj);
        // The cut must come before the comparison: currentName was cut to 20 characters as well,
        // and an uncut name of 25 would never equal it.
        if (name.size() > kMaxListedName)
            name.resize(kMaxListedName);
        const std::string entry = (name == currentName ? kCurrentMark : kOtherMark) + name;
        const TextStyle* style = AsTextStyle(static_cast<StyleObj*>(obj));
        // Up to two default styles are held back here; further ones are sorted in among the
        // others.
        if (style && style->IsDefaultStyle() && defaults.size() < kListedDefaults)
            defaults.push_back(entry);
        else
            dialog->ListAddString(kStyleList, entry.c_str());
    }
    // Inserted by position once the rest is in the list, so they stand at rows 0 and 1 in the
    // manager's order whatever their names.
    for (std::size_t i = 0; i < defaults.size(); ++i)
        dialog->ListInsertString(kStyleList, static_cast<int>(i), defaults[i].c_str());

    int index = 0;
    // The mark is part of the searched text, so only the entry marked as current can match.
    if (!dialog->ListFindString(kStyleList, -1, (std::string(kCurrentMark) + currentName).c_str(), &index))
        index = 0;
    // ListSetSel serves lists with multiple selection; where it reports failure, the entry is
    // chosen as in a single-selection list.
    if (!dialog->ListSetSel(kStyleList, true, index))
        dialog->ListSetCurSel(kStyleList, index);
}

// --- the current-text-style dialog ---

CurTextDlg::CurTextDlg(platform::WindowHandle parent) : TextDlg(kTemplateId, parent)
{
    // Without a manager or a current style the name stays empty, and then no entry gets the
    // current mark unless its own name is empty.
    if (StyleMgr* styles = DesignStyles())
        if (const StyleObj* current = styles->GetCurrentStyle())
            CopyName(current, currentName, sizeof currentName);
}

bool CurTextDlg::RunWithoutParent()
{
    CurTextDlg dialog(nullptr);
    return dialog.RunModal() == win::IDOK;
}

void CurTextDlg::InstallForAttrDialog()
{
    AttrPropertyDlg::SetStyleDialogRunner(&CurTextDlg::RunWithoutParent);
}

StyleMgr* CurTextDlg::Styles() const
{
    return DesignStyles();
}

std::vector<std::string> CurTextDlg::SelectedNames()
{
    return SelectedEntryNames(*this);
}

// Null unless exactly one entry is selected and its name still leads to a text style.
TextStyle* CurTextDlg::SelectedStyle()
{
    const std::vector<std::string> names = SelectedNames();
    StyleMgr* styles = Styles();
    if (names.size() != 1 || !styles)
        return nullptr;
    return AsTextStyle(static_cast<StyleObj*>(styles->FindByName(names.front().c_str())));
}

bool CurTextDlg::OnInit()
{
    // The list has to be filled first, because UpdateButtons reads its selection.
    FillTextStyleList(this, currentName);
    UpdateButtons();
    SetItemText(kCurrentName, currentName);
    return true;
}

// The list and the current style's name as the manager has them now.
void CurTextDlg::Refresh()
{
    if (StyleMgr* styles = Styles())
        if (const StyleObj* current = styles->GetCurrentStyle())
            CopyName(current, currentName, sizeof currentName);
    FillTextStyleList(this, currentName);
    SetItemText(kCurrentName, currentName);
    UpdateButtons();
}

bool CurTextDlg::TextEditingBlocksDelete() const
{
    // Either condition is enough to block. A missing select tool or editing state counts as not
    // blocking.
    if (model::SelectToolLinks* selectTool = model::Editing().selectTool) {
        const std::vector<DrawObj*> selection = selectTool->GetSelection(nullptr);
        if (std::any_of(selection.begin(), selection.end(),
                        [](const DrawObj* obj) { return obj && obj->kind == VaskoObj::kVaskoText; }))
            return true;
    }
    AttrPropertyDlg::EditingState* state = AttrPropertyDlg::GetEditingState();
    return state && state->CurrentToolKind() == kTextToolKind;
}

void CurTextDlg::UpdateButtons()
{
    const TextStyle* selected = SelectedStyle();
    const bool one = SelectedNames().size() == 1;
    // A style with a parenthesized name can be edited but neither renamed nor deleted. Purge skips
    // such names too, which is why its button does not depend on the selection.
    const bool removable = one && !(selected && selected->HasParenthesizedName());
    const bool blocked = TextEditingBlocksDelete();
    EnableItem(kAdd, true);
    EnableItem(kEdit, one);
    EnableItem(kDelete, removable && !blocked);
    EnableItem(kRename, removable);
    EnableItem(kUseStroke, true);
    EnableItem(kUseTrueType, true);
    EnableItem(kMerge, false);
    EnableItem(kPurge, !blocked);
}

bool CurTextDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK: Confirm(); return true;
    case win::IDCANCEL: EndDialog(win::IDCANCEL); return true;
    case kStyleList:
        if (code == win::LBN_SELCHANGE)
            UpdateButtons();
        else if (code == win::LBN_DBLCLK && SelectedNames().size() == 1)
            Confirm();
        return true;
    case kAdd: AddStyle(); return true;
    case kDelete: DeleteStyle(); return true;
    case kEdit: EditStyle(); return true;
    case kRename: RenameStyle(); return true;
    case kUseStroke: SetTrueTypeUse(false); return true;
    case kUseTrueType: SetTrueTypeUse(true); return true;
    case kSelectAll:
    case kSelectNone:
        // Index -1 addresses all entries at once. Setting the selection from code sends no
        // LBN_SELCHANGE in Win32, so the buttons are updated by hand.
        ListSetSel(kStyleList, controlId == kSelectAll, -1);
        UpdateButtons();
        return true;
    case kPurge: Purge(); return true;
    default: return false;
    }
}

// Makes a single selected style current; with none or several selected the current style stays,
// and the dialog still ends with OK. currentName holds the old name at this point, so the design
// is marked modified only when the choice differs from it, ignoring case. The macro command is
// recorded in both cases.
void CurTextDlg::Confirm()
{
    const std::vector<std::string> names = SelectedNames();
    StyleMgr* styles = Styles();
    if (names.size() == 1 && styles && styles->SetCurrentStyleByName(names.front().c_str())) {
        if (GenStrCompareNoCase(names.front().c_str(), currentName) != 0)
            MarkDesignModified();
        RecordCommand({{kMacroCurrent, names.front()}});
    }
    EndDialog(win::IDOK);
}

void CurTextDlg::AddStyle()
{
    AddTextDlg dialog(this);
    // After Cancel no style was added, so the list and its selection can stay as they are.
    if (dialog.RunModal() == win::IDOK)
        Refresh();
}

void CurTextDlg::DeleteStyle()
{
    const std::vector<std::string> names = SelectedNames();
    StyleMgr* styles = Styles();
    if (names.size() != 1 || !styles)
        return;
    const std::string& name = names.front();
    if (WarningBox(kButtonsYesNo, kDeleteQuestion, GetHandle(), name.c_str()) != kAnswerOkYes)
        return;
    // Recording and marking the design modified wait for success, so a refused deletion leaves
    // neither a macro command nor a changed design.
    if (!styles->DeleteStyle(name.c_str())) {
        ErrorBox(kButtonsOk, kNotDeletedMessage, GetHandle());
        return;
    }
    RecordCommand({{kMacroDelete, name}});
    Refresh();
    MarkDesignModified();
}

void CurTextDlg::EditStyle()
{
    if (TextStyle* style = SelectedStyle())
        style->EditWithDialog(GetHandle());
}

void CurTextDlg::RenameStyle()
{
    const std::vector<std::string> names = SelectedNames();
    StyleMgr* styles = Styles();
    if (names.size() != 1 || !styles)
        return;
    // The buffer is zeroed and at most 21 of its 22 bytes are copied, so it stays terminated.
    char name[kMaxRenamedName + 1] = {};
    std::strncpy(name, names.front().c_str(), kMaxRenamedName);
    int index = 0;
    // The row is noted before the rename, because Refresh rebuilds the list and selects the
    // current style instead.
    ListGetSelItems(kStyleList, 1, &index);
    RenameStyleDlg dialog(styles, name, sizeof name, GetHandle());
    if (dialog.RunModal() != 1)
        return;
    Refresh();
    // Drops the selection Refresh made; otherwise the current style would stay selected next to
    // the noted row.
    ListSetSel(kStyleList, false, -1);
    if (!ListSetSel(kStyleList, true, index))
        ListSetCurSel(kStyleList, index);
    UpdateButtons();
}

// Switches the selected styles one by one, skipping those that already stand as wanted and, when
// turning TrueType on, those that do not allow it. A refusal by ApplyChanges ends the loop with a
// message; styles switched before it keep their change.
void CurTextDlg::SetTrueTypeUse(bool use)
{
    StyleMgr* styles = Styles();
    if (!styles)
        return;
    ACursor::WaitScope wait;
    for (const std::string& name : SelectedNames()) {
        TextStyle* style = AsTextStyle(static_cast<StyleObj*>(styles->FindByName(name.c_str())));
        if (!style || (use && !style->IsTrueTypeAllowed()) || style->IsTrueTypeUsed() == use)
            continue;
        // The change is made on a copy with the same id and handed over through ApplyChanges, so a
        // refused change has not touched the style through this code.
        TextStyle changed(style->id);
        if (!style->CopyTo(&changed))
            continue;
        changed.SetUseTrueType(use);
        if (!style->ApplyChanges(&changed)) {
            ErrorBox(kButtonsOk, kStyleRefusedMessage, GetHandle());
            break;
        }
    }
}

void CurTextDlg::Purge()
{
    StyleMgr* styles = Styles();
    if (!styles || WarningBox(kButtonsYesNo, kPurgeQuestion, GetHandle()) != kAnswerOkYes)
        return;
    // Takes every entry of the list, selected or not. The names are collected before the first
    // deletion, so the loop below does not depend on the list.
    std::vector<std::string> names;
    for (int i = 0; i < ListGetCount(kStyleList); ++i) {
        std::string entry;
        if (ListGetTextString(kStyleList, i, entry) && entry.size() >= kMarkLength)
            names.push_back(entry.substr(kMarkLength));
    }
    for (const std::string& name : names) {
        if (!IsParenthesized(name))
            styles->DeleteStyle(name.c_str());
    }
    // Reads the styles back from the manager, so any it did not delete are listed again.
    Refresh();
    MarkDesignModified();
}

// --- the add dialog ---

AddTextDlg::AddTextDlg(CurTextDlg* parent_)
    : TextDlg(kTemplateId, parent_ ? parent_->GetHandle() : nullptr), parent(parent_)
{
    // Without a parent the name stays empty, and the list then opens on its first entry unless a
    // style has an empty name.
    if (GEN_CHECK(parent != nullptr))
        GenStrCopy(currentName, parent->GetCurrentName(), sizeof currentName);
}

bool AddTextDlg::OnInit()
{
    EditLimitText(kNewName, kMaxRenamedName);
    // Both dialog templates use the same id for their list, so the shared fill and selection
    // functions work here unchanged.
    FillTextStyleList(this, currentName);
    return true;
}

bool AddTextDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        Confirm();
        return true;
    }
    if (controlId == win::IDCANCEL) {
        EndDialog(win::IDCANCEL);
        return true;
    }
    return false;
}

// Checks the typed name, then the model, then builds the style. Each failure shows its message and
// returns without ending the dialog, so the user can correct the input.
void AddTextDlg::Confirm()
{
    const std::string name = CleanName(GetItemTextString(kNewName));
    if (name.empty()) {
        ErrorBox(kButtonsOk, kEmptyNameMessage, GetHandle());
        SetItemFocus(kNewName);
        return;
    }
    StyleMgr* styles = DesignStyles();
    const std::vector<std::string> models = SelectedEntryNames(*this);
    TextStyle* model = models.size() == 1 && styles
                           ? AsTextStyle(static_cast<StyleObj*>(styles->FindByName(models.front().c_str())))
                           : nullptr;
    // The model is also null when there is no style manager, so this test covers the use of styles
    // below.
    if (!model) {
        ErrorBox(kButtonsOk, kNoModelMessage, GetHandle());
        return;
    }
    auto* style = new TextStyle(styles->GetFreeId());
    // AddStyleUnique gets the address of this pointer and may exchange the object, so the code
    // after the call works with added and no longer with style.
    StyleObj* added = style;
    // The steps run in this order and stop at the first failure. Until the last one succeeds the
    // new object belongs to this method, which therefore deletes it.
    if (!model->CopyTo(style) || !style->SetName(name.c_str()) || !styles->AddStyleUnique(&added)) {
        delete added;
        ErrorBox(kButtonsOk, kNotAddedMessage, GetHandle());
        return;
    }
    // From here on currentName is the model's name, which the macro command needs and GetModelName
    // returns.
    CopyName(model, currentName, sizeof currentName);
    RecordCommand({{kMacroNewStyle, name}, {kMacroModelStyle, currentName}});
    // The result of the style's own dialog is not looked at: the style is already in the manager
    // and stays there however that dialog ends.
    if (TextStyle* shown = AsTextStyle(added))
        shown->EditWithDialog(GetHandle());
    EndDialog(win::IDOK);
}
