/*
 * Runs the modal dialogs around ECO files: choosing a file to import, naming a file to save
 * together with a note, viewing or exporting the recorded changes, and an on/off choice. Each
 * dialog fills its controls in OnInit, reacts to them in OnControl and ends with 1 for acceptance
 * or 0 for cancel, which the runner turns into a bool. Paths, notes and the flag go straight into
 * storage owned by the caller, so that storage must outlive the dialog. The active design supplies
 * the ECO manager and, through its type, the file kind offered when browsing.
 */
#include "cmn/rules/EcoDialogs.h"

#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/rules/RulesDesign.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <cstring>

namespace {

// These ids are shared between templates: the path field and Browse serve both import and save,
// and View serves both import and export.
constexpr int kPathField = 1314;
constexpr int kBrowse = 1156;
constexpr int kView = 1157;
constexpr int kImportOption = 1485;
constexpr int kNoteField = 1040;
constexpr int kExport = 1158;
constexpr int kOn = 1231;
constexpr int kOff = 1232;

constexpr int kNoFileText = 8092;
constexpr int kBrowseTitle = 2376;
constexpr int kNoPathError = 5032;
constexpr int kNoFileError = 5380;
constexpr int kPathTooLongError = 5405;
constexpr int kMaxNote = 2000;
// One set of flags serves opening and saving; the overwrite prompt matters only to a save dialog.
constexpr unsigned kBrowseFlags = framework::kOfnOverwritePrompt | framework::kOfnHideReadOnly;

// The import dialog shows this text in place of a path and later compares the field with it, so
// both uses must take it from here.
std::string NoFileText()
{
    const std::string* text = platform::FindString(kNoFileText);
    GEN_CHECK(text != nullptr);
    return text ? *text : std::string();
}

// Null when no design is active, so callers test the result before using it.
EcoMgr* ActiveEcoMgr()
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    return design ? design->GetEcoMgr() : nullptr;
}

// Copies a path into a caller's buffer; a path that does not fit is refused with a
// message instead of being cut to another file's name.
bool StorePath(ADialog& dialog, const std::string& text, char* buffer, int size)
{
    // The size counts the terminator: a buffer of 260 takes at most 259 characters, and a text of
    // 260 is refused.
    if (static_cast<int>(text.size()) >= size) {
        ErrorBox(kButtonsOk, kPathTooLongError, dialog.GetHandle(), text.c_str());
        dialog.SetItemFocus(kPathField);
        return false;
    }
    GenStrCopy(buffer, text.c_str(), size);
    return true;
}

// Runs the file dialog of the active design's change files; false when it was
// cancelled or the design type has no change files.
bool BrowseForChangeFile(bool open, const std::string& name, std::string* chosen)
{
    DesignContext* design = DesignContext::GetActive();
    std::string ext;
    std::string filter;
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(rules::EcoFileKind(design->GetDesignType(), &ext, &filter)))
        return false;
    // The caller's string is written only after OK, so a cancelled dialog leaves it as it was.
    AFileDialog dialog(open, ext.c_str(), name.c_str(), filter.c_str(), kBrowseTitle, kBrowseFlags, 1, nullptr);
    if (dialog.DoModal() != framework::kFileDialogOk)
        return false;
    *chosen = dialog.GetPathName();
    return true;
}

}  // namespace

namespace rules {

bool EcoFileKind(int designType, std::string* defaultExt, std::string* filter)
{
    // Both outputs are set only for types 0 and 1; on false the caller's strings keep their old
    // contents.
    switch (designType) {
    case 0:
        *defaultExt = "eco";
        *filter = "ECO Files (*.ECO)|*.eco||";
        return true;
    case 1:
        *defaultExt = "was";
        *filter = "WasIs Files (*.WAS)|*.was||";
        return true;
    default:
        return false;
    }
}

bool EcoDialogRunner::RunSaveDialog(EcoMgr&, char* path, int pathSize, char* note, int noteSize)
{
    // The manager argument goes unused in these three methods, because a dialog that needs the
    // manager looks it up through the active design.
    EcoSaveDlg dialog(path, pathSize, note, noteSize, nullptr);
    return dialog.RunModal() == 1;
}

bool EcoDialogRunner::RunExportDialog(EcoMgr&)
{
    EcoExportDlg dialog(nullptr);
    return dialog.RunModal() == 1;
}

bool EcoDialogRunner::RunImportDialog(EcoMgr&, char* path, int pathSize)
{
    EcoImportDlg dialog(path, pathSize, nullptr);
    return dialog.RunModal() == 1;
}

}  // namespace rules

// --- EcoImportDlg ---

EcoImportDlg::EcoImportDlg(char* path_, int pathSize_, platform::WindowHandle parent)
    : ADialog(kTemplate, parent), path(path_), pathSize(pathSize_)
{
    GEN_CHECK(path != nullptr && pathSize >= 1);
}

bool EcoImportDlg::OnInit()
{
    if (!GEN_CHECK(path != nullptr))
        return true;
    SubclassPathStatic(kPathField);
    // A path handed in is only a suggestion: it is shown when the file exists, otherwise the
    // placeholder takes its place and View is disabled.
    const bool exists = *path && FileExists(path, true);
    SetItemText(kPathField, exists ? path : NoFileText().c_str());
    EnableItem(kView, exists);
    EcoMgr* manager = ActiveEcoMgr();
    // The option starts from false each time the dialog opens, so a choice made for an earlier
    // import does not carry over.
    if (manager)
        manager->SetImportOption(false);
    if (!manager || !manager->IsImportOptionAvailable())
        EnableItem(kImportOption, false);
    return true;
}

bool EcoImportDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case win::IDOK: {
        const std::string text = GetItemTextString(kPathField);
        if (text.empty()) {
            ErrorBox(kButtonsOk, kNoPathError, GetHandle());
            SetItemFocus(kPathField);
            break;
        }
        // The placeholder is text in the field but not a path; without this test it would be
        // returned as a file name.
        if (platform::AsciiEqualNoCase(text, NoFileText())) {
            ErrorBox(kButtonsOk, kNoFileError, GetHandle(), text.c_str());
            SetItemFocus(kPathField);
            break;
        }
        if (!StorePath(*this, text, path, pathSize))
            break;
        // The check box counts only on OK and while the option is available; otherwise the false
        // set by OnInit stands.
        if (EcoMgr* manager = ActiveEcoMgr(); manager && manager->IsImportOptionAvailable())
            manager->SetImportOption(IsButtonChecked(kImportOption) == 1);
        EndDialog(1);
        break;
    }
    case win::IDCANCEL:
        EndDialog(0);
        break;
    case kBrowse:
        Browse();
        break;
    case kView:
        // The viewer takes the field's text, since the caller's buffer is not filled before OK.
        RunViewer(GetItemTextString(kPathField).c_str());
        break;
    default:
        break;
    }
    return true;
}

void EcoImportDlg::Browse()
{
    std::string name = GetItemTextString(kPathField);
    // The placeholder must not reach the file dialog as a suggested name.
    if (platform::AsciiEqualNoCase(name, NoFileText()))
        name.clear();
    std::string chosen;
    if (!BrowseForChangeFile(true, name, &chosen))
        return;
    SetItemText(kPathField, chosen.c_str());
    EnableItem(kView, FileExists(chosen.c_str(), true));
}

// --- EcoSaveDlg ---

EcoSaveDlg::EcoSaveDlg(char* path_, int pathSize_, char* note_, int noteSize_, platform::WindowHandle parent)
    : ADialog(kTemplate, parent), path(path_), pathSize(pathSize_), note(note_), noteSize(noteSize_)
{
    GEN_CHECK(path != nullptr && pathSize >= 1);
    GEN_CHECK(note != nullptr && noteSize >= 1);
}

bool EcoSaveDlg::OnInit()
{
    SubclassPathStatic(kPathField);
    if (GEN_CHECK(path != nullptr && *path))
        SetItemText(kPathField, path);
    // Emptied before the user types, so a cancelled dialog leaves the caller an empty note instead
    // of old text.
    if (note)
        *note = '\0';
    SetItemText(kNoteField, "");
    SetItemFocus(kNoteField);
    // This limits typing only; the copy on OK is bounded separately by noteSize.
    EditLimitText(kNoteField, kMaxNote);
    return true;
}

bool EcoSaveDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case win::IDOK: {
        const std::string text = GetItemTextString(kPathField);
        if (text.empty()) {
            ErrorBox(kButtonsOk, kNoPathError, GetHandle());
            SetItemFocus(kPathField);
            break;
        }
        // The path is stored before the note, so a path that is refused leaves the note empty and
        // the dialog open.
        if (!StorePath(*this, text, path, pathSize))
            break;
        GenStrCopy(note, GetItemTextString(kNoteField).c_str(), noteSize);
        EndDialog(1);
        break;
    }
    case win::IDCANCEL:
        EndDialog(0);
        break;
    case kBrowse:
        Browse();
        break;
    default:
        break;
    }
    return true;
}

void EcoSaveDlg::Browse()
{
    const std::string current = GetItemTextString(kPathField);
    // Only an existing file is suggested to the file dialog; a name not yet on disk starts it
    // blank.
    const std::string name = !current.empty() && FileExists(current.c_str(), true) ? current : std::string();
    std::string chosen;
    if (BrowseForChangeFile(false, name, &chosen))
        SetItemText(kPathField, chosen.c_str());
}

// --- EcoExportDlg ---

EcoExportDlg::EcoExportDlg(platform::WindowHandle parent) : ADialog(kTemplate, parent) {}

bool EcoExportDlg::OnInit()
{
    GEN_CHECK(DesignContext::GetActive() != nullptr);
    EcoMgr* manager = ActiveEcoMgr();
    // With no recorded events there is nothing to view, so the button is disabled.
    EnableItem(kView, GEN_CHECK(manager != nullptr) && manager->HasEvents());
    return true;
}

bool EcoExportDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case win::IDCANCEL:
        EndDialog(0);
        break;
    case kView: {
        EcoMgr* manager = ActiveEcoMgr();
        if (GEN_CHECK(manager != nullptr && manager->HasEvents()))
            manager->WriteToFileAndOpen(nullptr);
        break;
    }
    case kExport:
        // Nothing is written here; the result 1 tells the caller to go on with the export.
        EndDialog(1);
        break;
    default:
        // OK (Enter) included: only Export and Cancel close the dialog.
        break;
    }
    return true;
}

// --- EcoOnOffDlg ---

EcoOnOffDlg::EcoOnOffDlg(bool* flag_, platform::WindowHandle parent) : ADialog(kTemplate, parent), flag(flag_)
{
    GEN_CHECK(flag != nullptr);
}

bool EcoOnOffDlg::OnInit()
{
    // A null flag is shown as off.
    CheckRadio(flag && *flag ? kOn : kOff, kOn, kOff);
    return true;
}

bool EcoOnOffDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        // The caller's flag changes only here, on OK; cancelling leaves it alone.
        if (IsButtonChecked(kOn) == 1) {
            GEN_CHECK(IsButtonChecked(kOff) == 0);
            if (flag)
                *flag = true;
        } else if (IsButtonChecked(kOff) == 1) {
            if (flag)
                *flag = false;
        } else {
            GEN_CHECK(false);
        }
        EndDialog(1);
    } else if (controlId == win::IDCANCEL) {
        EndDialog(0);
    } else if (controlId == kOn || controlId == kOff) {
        // A click only moves the mark between the two buttons.
        CheckRadio(controlId, kOn, kOff);
    }
    return true;
}
