/*
 * Runs the text property dialog by comparing three things: the controls, a `reference` text
 * recording what the controls last stood for, and the working copies drawn on screen. OnControl
 * sends a live change to ApplyChange, which gives the copies just those properties whose control
 * differs from `reference`, so texts with differing values keep them. An accepted change makes the
 * controls the new reference; a refused one puts the earlier copies back and shows the old
 * reference again. Confirm reads the controls into the pattern rather than using the copies, and
 * hands the tool a clone. ModifyTextEditing creates the live and the modal dialog.
 */
#include "cmn/docs/ModifyTextDlg.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/docs/CurTextDlg.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <string>

namespace docs {

namespace {

using styledlg::Text;

constexpr int kLiveTitle = 2010;
constexpr int kDefaultsTitle = 2011;
constexpr int kMarkerTitle = 2377;
constexpr int kMarkerTextKind = 60;
constexpr int kHiddenControl = 1999;
// A full turn of 3600 makes the unit a tenth of a degree, so the default step of 450 is 45
// degrees.
constexpr int kFullTurn = 3600;
constexpr int kDefaultRotationStep = 450;
constexpr int kSelChange = 1;
constexpr int kSelectToolKinds[] = {1, 35};

int DisplayUnit()
{
    const ConfigMgr* config = GetConfigMgr();
    return config ? config->displayUnit : 0;
}

StyleMgr* Styles()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetTextStyleMgr() : nullptr;
}

}  // namespace

ModifyTextDlg::ModifyTextDlg(VaskoText* pattern, bool live, Tool* owner, platform::WindowHandle parent)
    : TextDialog(pattern, live, owner, parent)
{
    if (const IniFile* ini = GetIniFile())
        SharedTextLayouts().Read(*ini);
}

// The tool is detached here only while it still points at this dialog. After CancelDialog `owner`
// is already null, so that step is skipped.
ModifyTextDlg::~ModifyTextDlg()
{
    copies.clear();
    backup.clear();
    texts.clear();
    if (owner && owner->GetAttachedDialog() == this)
        owner->SetAttachedDialog(nullptr);
    owner = nullptr;
    ACursor::SetCursorEngaged(false);
}

void ModifyTextDlg::SetTexts(std::vector<VaskoText*> handed)
{
    // Null entries are left out of all three lists together, so an index means the same text in
    // each; the mirror step of ApplyChange relies on this when it pairs copies[i] with texts[i].
    for (VaskoText* handedText : handed) {
        if (!handedText)
            continue;
        texts.emplace_back(handedText);
        copies.emplace_back(static_cast<VaskoText*>(handedText->Clone()));
        backup.emplace_back(static_cast<VaskoText*>(handedText->Clone()));
    }
}

SelectTool* ModifyTextDlg::OwnerSelectTool() const
{
    return dynamic_cast<SelectTool*>(owner);
}

bool ModifyTextDlg::OnInit()
{
    if (!GEN_CHECK(text != nullptr))
        return false;
    MakeComboSorted(kStyleCombo);
    SetItemText(1, Text(kOkCaption).c_str());
    SetItemText(2, Text(kCancelCaption).c_str());
    SetRotateCaption();

    const std::string string = text->HasText() ? text->TextData() : "";
    SetItemText(kTextBox, string.c_str());
    reference.SetText(string.c_str());
    SetItemFocus(kTextBox);
    EditLimitText(kTextBox, kTextLimit);
    EditSetSel(kTextBox, 0, -1, false);

    const int coordinates[] = {text->position.x, text->position.y};
    const int fields[] = {kPositionX, kPositionY};
    // -1 marks a coordinate that differs between the texts. Its field stays blank, as it does when
    // formatting fails, and `shown` keeps -1. A pattern at (1200, -1) thus shows an X, leaves Y
    // empty and sets `position` to (1200, -1).
    int shown[] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        char buffer[64] = {};
        if (coordinates[i] != -1 && FormatLength(coordinates[i], buffer, sizeof buffer, DisplayUnit(), false))
            shown[i] = coordinates[i];
        else
            buffer[0] = '\0';
        SetItemText(fields[i], buffer);
    }
    position = GenPoint(shown[0], shown[1]);
    reference.position = position;

    const int mirror = text->GetMirrored();
    SetButtonCheck(kMirror, mirror);
    reference.SetMirrorState(mirror);

    rotation = text->rotation;
    ShowRotation(rotation);
    reference.rotation = rotation;

    FillStyleCombo();
    // On success the id is read back from the combo, so pattern and reference agree with what it
    // has selected. Otherwise the reference is marked mixed, and its bounding box is not computed
    // below.
    if (SelectStyle(text->styleId)) {
        const int id = SelectedStyleId();
        text->styleId = id;
        reference.styleId = id;
    } else {
        reference.styleId = VaskoText::kMixed;
    }

    CheckJustificationRadio(text->justification);
    reference.SetJustification(text->justification, true);
    if (reference.styleId != VaskoText::kMixed)
        reference.ComputeBoundingBox();

    if (text->kind == kMarkerTextKind)
        SetTitle(Text(kMarkerTitle).c_str());
    else
        SetTitle(Text(live ? kLiveTitle : kDefaultsTitle).c_str());

    // Pending layouts have to be computed before TakeRect picks one of their rectangles, and
    // `readOnly` has to be known before ApplyControlSet uses it.
    TextDialogLayouts& layouts = SharedTextLayouts();
    if (layouts.anchorPending)
        ComputeLayouts();
    SelectTool* tool = OwnerSelectTool();
    readOnly = tool && tool->selection.GetEntryCount() > 0;
    TakeRect(layouts.modifyExpanded ? layouts.expanded : layouts.compact);
    ApplyControlSet(layouts.modifyExpanded);
    SetMoreLessCaption(layouts.modifyExpanded);

    // This follows ApplyControlSet, which may just have enabled these same controls.
    if (!live) {
        EnableItem(1, true);
        for (const int id : {static_cast<int>(kStyleButton), static_cast<int>(kPositionX),
                             static_cast<int>(kPositionY), static_cast<int>(kMirror), static_cast<int>(kRotate)})
            EnableItem(id, false);
    } else if (owner) {
        owner->SetState(17);
    }
    // Reading the controls back makes the reference equal to what they return, not to the
    // pattern's exact values. A coordinate shown with fewer digits than it has would otherwise
    // look like a user's change at the first ApplyChange.
    TakeControls();
    ShowItem(kHiddenControl, false);
    KeepOnScreen();
    return false;
}

// Can be run again at each switch between the two sizes. The text box follows `readOnly` in both;
// the style controls do so in the expanded size and are disabled in the compact one.
void ModifyTextDlg::ApplyControlSet(bool expanded)
{
    EnableItem(2, true);
    ShowItem(2, true);
    EnableItem(1, true);
    EnableItem(kMoreLess, true);
    EnableItem(kTextBox, !readOnly);
    if (expanded) {
        for (int id = kCompactEdge; id <= kLastJustification; ++id)
            EnableItem(id, true);
        for (const int id : {static_cast<int>(kExpandedGroup), static_cast<int>(kStyleCombo),
                             static_cast<int>(kStyleButton)})
            EnableItem(id, !readOnly);
        for (const int id : {static_cast<int>(kExpandedEdge), static_cast<int>(kPositionX),
                             static_cast<int>(kPositionY), static_cast<int>(kMirror), static_cast<int>(kRotate),
                             static_cast<int>(kRotation)})
            EnableItem(id, true);
        // Has to come last in this branch, because the loops above enable these controls without
        // regard to the defaults mode.
        if (!live)
            for (const int id : {static_cast<int>(kStyleButton), static_cast<int>(kPositionX),
                                 static_cast<int>(kPositionY), static_cast<int>(kMirror), static_cast<int>(kRotate)})
                EnableItem(id, false);
    } else {
        for (const int id : {static_cast<int>(kExpandedGroup), static_cast<int>(kStyleCombo),
                             static_cast<int>(kStyleButton)})
            EnableItem(id, false);
    }
}

// Rotation is taken from the member, which the rotate button advances, and not parsed from a
// control. A negative mirror answer counts as not mirrored.
void ModifyTextDlg::TakeControls()
{
    const std::string string = GetItemTextString(kTextBox);
    reference.SetText(string.substr(0, VaskoText::kMaxTextLength).c_str());
    reference.styleId = SelectedStyleId();
    reference.position = GenPoint(ReadCoordinate(kPositionX), ReadCoordinate(kPositionY));
    const int mirror = IsButtonChecked(kMirror);
    reference.SetMirrorState(mirror < 0 ? 0 : mirror);
    reference.rotation = rotation;
    reference.SetJustification(ReadJustification(), true);
    if (reference.styleId != VaskoText::kMixed)
        reference.ComputeBoundingBox();
}

void ModifyTextDlg::ShowReference()
{
    SetItemText(kTextBox, reference.HasText() ? reference.TextData() : "");
    const int coordinates[] = {reference.position.x, reference.position.y};
    const int fields[] = {kPositionX, kPositionY};
    for (int i = 0; i < 2; ++i) {
        char buffer[64] = {};
        if (coordinates[i] == -1 || !FormatLength(coordinates[i], buffer, sizeof buffer, DisplayUnit(), false))
            buffer[0] = '\0';
        SetItemText(fields[i], buffer);
    }
    SetButtonCheck(kMirror, reference.GetMirrored());
    ShowRotation(reference.rotation);
    FillStyleCombo();
    SelectStyle(reference.styleId);
    CheckJustificationRadio(reference.justification);
}

void ModifyTextDlg::EraseWorkingTexts()
{
    for (const auto& copy : copies)
        EraseText(copy.get());
}

void ModifyTextDlg::DrawWorkingTexts()
{
    for (const auto& copy : copies)
        DrawText(copy.get());
}

bool ModifyTextDlg::EraseText(DrawObj* obj)
{
    return TextDialog::EraseText(obj);
}

bool ModifyTextDlg::DrawText(DrawObj* obj)
{
    return TextDialog::DrawText(obj);
}

// Works as a transaction on all copies: erase, back up, apply the differences, test the boxes,
// then keep or restore, and draw again in either case.
void ModifyTextDlg::ApplyChange(Source source)
{
    if (!live || !owner)
        return;
    // Erasing comes first, while the copies still have the geometry they were drawn with.
    EraseWorkingTexts();
    // The backup is taken from the current copies, not from the original texts, so a refusal
    // undoes this one change and keeps those accepted earlier.
    backup.clear();
    for (const auto& copy : copies)
        backup.emplace_back(static_cast<VaskoText*>(copy->Clone()));

    // The string.
    const std::string string = GetItemTextString(kTextBox).substr(0, VaskoText::kMaxTextLength);
    // A reference without text compares as an empty string. Texts with different strings therefore
    // keep their own as long as the box stays empty.
    const std::string shown = reference.HasText() ? reference.TextData() : "";
    if (string != shown)
        for (const auto& copy : copies)
            copy->SetText(string.c_str());

    // The style.
    int styleId = SelectedStyleId();
    // The combo's style is made current before the modal dialog runs. After a result of 1 the
    // combo is refilled, since the list may have changed, and the current style is selected. With
    // any other result the reference's id is used, so the test below finds no change.
    if (source == Source::kStyleButton) {
        StyleMgr* styles = Styles();
        const std::string name = ComboSelectedText(kStyleCombo);
        if (styles && !name.empty())
            styles->SetCurrentStyleByName(name.c_str());
        CurTextDlg dialog(GetHandle());
        if (dialog.RunModal() == 1 && styles) {
            FillStyleCombo();
            SelectStyle(styles->currentStyleId);
            styleId = styles->currentStyleId;
        } else {
            styleId = reference.styleId;
        }
    }
    if (styleId != VaskoText::kMixed && styleId != reference.styleId)
        for (const auto& copy : copies)
            copy->SetStyleId(styleId);

    // The justification.
    const int justification = ReadJustification();
    if (justification != reference.justification && justification != VaskoText::kMixed)
        for (const auto& copy : copies)
            copy->SetJustification(justification, false);

    // The position.
    const int x = ReadCoordinate(kPositionX);
    // Each axis is compared and written on its own. If X changes to 200 for copies at (100, 50)
    // and (300, 80), they move to (200, 50) and (200, 80).
    if (x != reference.position.x)
        for (const auto& copy : copies)
            copy->position.x = x;
    const int y = ReadCoordinate(kPositionY);
    if (y != reference.position.y)
        for (const auto& copy : copies)
            copy->position.y = y;

    // The mirror state.
    const int mirror = IsButtonChecked(kMirror);
    if (mirror != reference.GetMirrored()) {
        // Flip toggles, so it is called just for copies in the wrong state. State 2 means mixed
        // and returns each copy to its original's state. With originals unmirrored and mirrored,
        // checking the button flips the first copy; going on to state 2 flips that one back and
        // leaves the second alone.
        for (std::size_t i = 0; i < copies.size(); ++i) {
            VaskoText& copy = *copies[i];
            if (mirror == 2) {
                if ((copy.GetMirrored() != 0) != (texts[i]->GetMirrored() != 0))
                    copy.Flip(nullptr, 0);
            } else if ((copy.GetMirrored() != 0) != (mirror != 0)) {
                copy.Flip(nullptr, 0);
            }
        }
    }

    // The rotation.
    if (rotation != reference.rotation && rotation >= 0)
        for (const auto& copy : copies)
            copy->rotation = rotation;

    // One copy outside refuses the change for all of them, and so does having no workspace to test
    // against. The loop runs on after a failure, and each box is recomputed before its test
    // because the edits above may have moved or resized the text.
    bool inside = true;
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    for (const auto& copy : copies) {
        copy->ComputeBoundingBox();
        if (!workspace || !BoxInside(copy->box, *workspace))
            inside = false;
    }
    if (inside) {
        backup.clear();
        // The accepted control values become the base for the next comparison.
        TakeControls();
    } else {
        copies = std::move(backup);
        backup.clear();
        ShowReference();
        if (source == Source::kTextBox) {
            ErrorBox(kButtonsOk, kLeavesWorkspace, GetHandle());
        } else {
            SoundBeep();
        }
    }
    DrawWorkingTexts();
}

// Formats `shown` again and compares the result with the field's string, so the format arguments
// must match those used to fill the field. With a mixed coordinate (-1) or a failed format the
// field is parsed instead.
int ModifyTextDlg::ReadShownCoordinate(int id, int shown)
{
    char formatted[64] = {};
    if (shown != -1 && FormatLength(shown, formatted, sizeof formatted, DisplayUnit(), false) &&
        GetItemTextString(id) == formatted)
        return shown;
    return ReadCoordinate(id);
}

// The layout in use takes the whole window rectangle; the other two take its left, top and right
// but keep their own height. With the window at (100, 50, 400, 350), a layout 120 high becomes
// (100, 50, 400, 170).
void ModifyTextDlg::RememberPosition()
{
    win::RECT rect;
    if (!GetWindow() || !GetDialogRect(&rect))
        return;
    TextDialogLayouts& layouts = SharedTextLayouts();
    win::RECT* used = layouts.modifyExpanded ? &layouts.expanded : &layouts.compact;
    *used = rect;
    for (win::RECT* other : {&layouts.textOnly, &layouts.expanded, &layouts.compact}) {
        if (other == used)
            continue;
        const int height = other->bottom - other->top;
        *other = {rect.left, rect.top, rect.right, rect.top + height};
    }
}

void ModifyTextDlg::SaveLayouts()
{
    if (IniFile* ini = GetIniFile())
        SharedTextLayouts().Write(*ini);
}

// Writes the controls into the pattern. An empty text box leaves the pattern's string as it was,
// and a mirror button in its third state stays recorded as 2.
void ModifyTextDlg::Confirm()
{
    SelectTool* tool = OwnerSelectTool();
    bool toolOwner = false;
    if (live && owner)
        for (const int kind : kSelectToolKinds)
            toolOwner = toolOwner || owner->GetKind() == kind;
    if (live && toolOwner) {
        ClearPreview(true);
        backup.clear();
    }
    text->styleId = SelectedStyleId();
    const std::string string = GetItemTextString(kTextBox);
    if (!string.empty())
        text->SetText(string.substr(0, VaskoText::kMaxTextLength).c_str());
    // A field left as it was shown keeps the coordinate it showed: the display unit may
    // show fewer digits than the position has.
    const GenPoint shownPosition = text->position;
    const int x = ReadShownCoordinate(kPositionX, shownPosition.x);
    const int y = ReadShownCoordinate(kPositionY, shownPosition.y);
    text->position = GenPoint(x, y);
    position = text->position;
    const int mirror = IsButtonChecked(kMirror);
    text->SetMirrorState(mirror == 2 ? 2 : (mirror == 1 ? 1 : 0));
    text->rotation = rotation;
    const int justification = ReadJustification();
    // A pattern that started with one justification must still have a button checked. If none is,
    // the dialog stays open and nothing is handed over.
    if (justification == VaskoText::kMixed && text->justification != VaskoText::kMixed) {
        GEN_FAIL();
        return;
    }
    text->justification = justification;
    if (text->styleId != VaskoText::kMixed)
        text->ComputeBoundingBox();

    if (live) {
        // The copies are needed for erasing, so they are cleared afterwards. The tool gets a clone
        // because the live dialog owns the pattern and deletes it with itself.
        EraseWorkingTexts();
        copies.clear();
        if (tool && toolOwner) {
            tool->ReplaceSelectedObject(text->Clone());
            tool->SetState(0);
        }
        // Has to run while the window still exists, since it reads the window's rectangle.
        RememberPosition();
        ACursor::SetCursorEngaged(false);
        SaveLayouts();
        // Closing deletes the dialog.
        Close(true);
        return;
    }
    ACursor::SetCursorEngaged(false);
    EndDialog(1);
}

// The live branch erases the copies before dropping them and stores the window position before
// destroying the window. Clearing `owner` keeps the destructor from touching the tool again.
void ModifyTextDlg::CancelDialog()
{
    if (live && owner) {
        EraseWorkingTexts();
        owner->ReleaseDialogObjects();
        copies.clear();
        backup.clear();
        RememberPosition();
        owner->SetState(0);
        owner->SetAttachedDialog(nullptr);
        owner = nullptr;
        SaveLayouts();
        ACursor::SetCursorEngaged(false);
        DestroyModeless();
        return;
    }
    ACursor::SetCursorEngaged(false);
    EndDialog(0);
}

bool ModifyTextDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    // A live dialog may be deleted when Confirm returns, so no member may be used after the call.
    case 1:
        Confirm();
        return true;
    case 2:
        CancelDialog();
        return true;
    case kTextBox:
        if (live && owner && IsEditModified(kTextBox)) {
            // The mark is cleared before the change is applied, so a notification arriving while
            // ApplyChange shows its error box does not apply the same text twice.
            SetEditModified(kTextBox, false);
            ApplyChange(Source::kTextBox);
        }
        return true;
    case kMirror:
        if (live && owner)
            ApplyChange(Source::kOther);
        return true;
    case kStyleCombo:
        if (live && owner && code == kSelChange)
            ApplyChange(Source::kOther);
        return true;
    case kStyleButton:
        if (live && owner)
            ApplyChange(Source::kStyleButton);
        return true;
    case kRotate: {
        if (!live)
            return true;
        const ConfigMgr* config = GetConfigMgr();
        const int step = config ? config->GetRotationStep() : kDefaultRotationStep;
        // The first press on a mixed rotation (-1) gives 0; later presses add the step and wrap,
        // so 3150 with a step of 450 returns to 0. The member has to be set before ApplyChange,
        // which compares it with the reference.
        rotation = rotation == -1 ? 0 : (rotation + step) % kFullTurn;
        ShowRotation(rotation);
        if (owner)
            ApplyChange(Source::kOther);
        return true;
    }
    // Typing a coordinate changes nothing at once. The field is read by the next ApplyChange that
    // another control causes, or by Confirm.
    case kPositionX:
    case kPositionY:
        return true;
    case kMoreLess: {
        // Must come before the flag is toggled, because the flag decides which layout receives the
        // current rectangle.
        RememberPosition();
        TextDialogLayouts& layouts = SharedTextLayouts();
        layouts.modifyExpanded = !layouts.modifyExpanded;
        TakeRect(layouts.modifyExpanded ? layouts.expanded : layouts.compact);
        ApplyControlSet(layouts.modifyExpanded);
        SetMoreLessCaption(layouts.modifyExpanded);
        return true;
    }
    default:
        if (controlId >= kFirstJustification && controlId <= kLastJustification) {
            if (live && owner)
                ApplyChange(Source::kOther);
            return true;
        }
        return false;
    }
}

// --- the text objects' property editing ---

std::vector<DrawObj*> ModifyTextEditing::GetSelection(SelectTool* tool)
{
    return tool ? tool->selection.GetMembers() : std::vector<DrawObj*>();
}

// False means that the tool has no dialog attached or one of another type.
bool ModifyTextEditing::RaiseTextDialog(SelectTool* tool)
{
    auto* dialog = tool ? dynamic_cast<ModifyTextDlg*>(tool->GetAttachedDialog()) : nullptr;
    if (!dialog)
        return false;
    if (dialog->GetWindow())
        dialog->SetItemFocus(TextDialog::kTextBox);
    return true;
}

// The dialog takes ownership of the pattern and the copies before its window is created, so
// deleting it after a failed creation frees them too. The tool is detached first and keeps no
// dangling pointer.
void ModifyTextEditing::ShowTextDialog(VaskoText* pattern, std::vector<VaskoText*> copies, SelectTool* tool)
{
    auto* dialog = new ModifyTextDlg(pattern, true, tool, nullptr);
    dialog->SetTexts(std::move(copies));
    dialog->TakeOwnershipOfPattern(pattern);
    if (tool)
        tool->SetAttachedDialog(dialog);
    if (!dialog->CreateModeless(true)) {
        if (tool)
            tool->SetAttachedDialog(nullptr);
        delete dialog;
    }
}

// Ownership of the pattern is not passed on here: the caller keeps it and finds the edits in it
// after a result of 1.
int ModifyTextEditing::RunTextDialog(VaskoText* pattern)
{
    ModifyTextDlg dialog(pattern, false, nullptr, nullptr);
    return dialog.RunModal();
}

void ModifyTextEditing::Install()
{
    // A static instance, so the pointer stored in the context stays valid after this call, and a
    // repeated call stores the same one.
    static ModifyTextEditing editing;
    model::Active().textEditing = &editing;
}

}  // namespace docs
