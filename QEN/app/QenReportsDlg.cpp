/*
 * Runs the dialog that chooses which constraint reports to write, in which form, and where they
 * go. Settings travel from the ini file and configuration into members, from there into the
 * controls, and back again before anything is saved or generated. TakeControlValues is the step
 * from controls to members, and OK, Browse and Generate each begin with it. Generate then makes
 * one generator per checked report and runs them in turn, all sharing one viewer group. The base
 * path is kept in two forms, the one shown in the field and the one given to the reports.
 */
#include "QEN/app/QenReportsDlg.h"

#include "QEN/app/ClassToClassReportGenerator.h"
#include "QEN/app/ConstraintDomainReportGenerator.h"
#include "QEN/app/NetClassesReportGenerator.h"
#include "QEN/app/PrecedenceLevelReportGenerator.h"
#include "QEN/app/QenReportsGenerator.h"
#include "QEN/constraints/ConstraintEngine.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/document/Design.h"
#include "gen/GenAssert.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kBrowseFilter = "Report Files (*.*)|*.*||";
constexpr int kTextSize = 512;

// The text as a whole decimal number; false for anything else.
bool ParseInt(const std::string& text, int* out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Trailing blanks are allowed, so "60 " gives 60 while "60x" fails. A number too large for
    // long is clamped by strtol to its limit and fails the range test, which also keeps the cast
    // to int from losing digits.
    if (!end || *end != '\0' || value < -1000000 || value > 1000000)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Where the reports of a design are proposed, in this system's form: the design's folder
// where it takes files here, else the current folder, else the home folder, with the
// design's file name. The host's name of the design may be a Windows path of another
// machine; only a folder that exists here is proposed.
std::string ProposedBasePath(const std::string& designPath)
{
    // Both separators count, so "C:\jobs\board.x" gives the name "board.x" on this system too.
    const std::size_t cut = designPath.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? designPath : designPath.substr(cut + 1);
    if (cut != std::string::npos) {
        const std::string local = platform::ToPosixPath(designPath);
        const std::size_t slash = local.rfind('/');
        // For a file directly in the root the slash is at 0 and the substring would be empty, so
        // "/" is tested instead.
        if (slash != std::string::npos && platform::IsWritableFolder(slash == 0 ? "/" : local.substr(0, slash)))
            return platform::FromUtf8(local);
    }
    const std::string folder = platform::WritableWorkFolder();
    if (folder.empty())
        return designPath;
    // The root folder is emptied before the slash is added: "/" and "board.x" give "/board.x", not
    // "//board.x".
    return platform::FromUtf8(folder == "/" ? std::string() : folder) + "/" + name;
}

// The default case serves the constraint domains, but also any control without a case of its own.
// A new report check therefore needs a case here, or it would produce the constraint domain
// report.
std::unique_ptr<QenReportsGenerator> MakeReport(int control)
{
    switch (control) {
    case QenReportsDlg::kClassToClass: return std::make_unique<ClassToClassReportGenerator>();
    case QenReportsDlg::kNetClasses: return std::make_unique<NetClassesReportGenerator>();
    case QenReportsDlg::kPartitions: return std::make_unique<PartitionsReportGenerator>();
    case QenReportsDlg::kPrecedenceLevels: return std::make_unique<PrecedenceLevelReportGenerator>();
    default: return std::make_unique<ConstraintDomainReportGenerator>();
    }
}

}  // namespace

QenReportsDlg::QenReportsDlg(platform::WindowHandle parent) : ADialog(kTemplateId, parent) {}

bool QenReportsDlg::OnInit()
{
    char text[kTextSize] = "";
    if (ConfigMgr* config = GetConfigMgr())
        config->GetString(kViewerOption, text, sizeof text);
    // The stored viewer is cut to the length that the edit field accepts.
    viewer = std::string(text).substr(0, kMaxViewerLength);
    EditLimitText(kViewer, kMaxViewerLength);
    EditLimitText(kFooterText, kMaxHeaderLength);
    EditLimitText(kHeaderText, kMaxHeaderLength);
    LoadSettings();
    // A base path that is already set is kept; a proposal is made only when there is none.
    if (basePath.empty()) {
        Design* design = Design::GetActiveDesign();
        GEN_CHECK(design != nullptr);
        std::string path = design ? design->GetPathNameString().GetString() : "";
        if (path.empty()) {
            const std::string untitled = QenReportsGenerator::Text(kUntitledId);
            path = untitled;
        }
        basePath = ProposedBasePath(path);
        // The field shows the path without its extension while basePath keeps it.
        // TakeControlValues compares the field with shownPath, so an untouched field leaves
        // basePath as it is.
        shownPath = QenReportsGenerator::WithoutExtension(basePath);
    }
    PutControlValues();
    UpdateControls();
    return true;
}

bool QenReportsDlg::IsChecked(int control)
{
    return IsButtonChecked(control) == 1;
}

bool QenReportsDlg::AnyReportChecked()
{
    for (int control : kReportChecks)
        if (IsChecked(control))
            return true;
    return false;
}

// Reads the stored settings over the members' present values, so a key that is missing leaves its
// member unchanged.
void QenReportsDlg::LoadSettings()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    char text[kTextSize] = "";
    if (ini->GetString(kHeaderKey, text, sizeof text, "") > 0)
        headerText = text;
    if (ini->GetString(kFooterKey, text, sizeof text, "") > 0)
        footerText = text;
    int value = 0;
    if (ini->GetInt(kPageLengthKey, &value))
        pageLength = value;
    // Tested even when no length was read, so pageLength is within its limits from here on.
    if (pageLength < kMinPageLength || pageLength > kMaxPageLength)
        pageLength = kDefaultPageLength;
    // A form or mode the dialog does not offer keeps the default, as a page length does.
    if (ini->GetInt(kFormKey, &value) && (value == 0 || value == 1))
        outputForm = value;
    if (ini->GetInt(kModeKey, &value) && value >= 0 && value <= 2)
        outputMode = value;
    // Any number is taken for a check; PutControlValues shows every value other than 0 as checked.
    for (int i = 0; i < kCheckCount; ++i)
        if (ini->GetInt(kChecks[i].key, &value))
            checks[i] = value;
}

// Runs on OK only, after the controls were taken into the members. Cancel writes nothing here,
// though an earlier Generate has already set the viewer option.
void QenReportsDlg::SaveSettings()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    // An empty text keeps the stored one.
    if (!headerText.empty())
        ini->WriteValue(kHeaderKey, headerText.c_str());
    if (!footerText.empty())
        ini->WriteValue(kFooterKey, footerText.c_str());
    ini->WriteInt(kPageLengthKey, pageLength);
    ini->WriteInt(kFormKey, outputForm);
    ini->WriteInt(kModeKey, outputMode);
    for (int i = 0; i < kCheckCount; ++i)
        ini->WriteInt(kChecks[i].key, checks[i]);
    if (ConfigMgr* config = GetConfigMgr(); GEN_CHECK(config != nullptr))
        config->SetString(kViewerOption, viewer.c_str());
}

void QenReportsDlg::PutControlValues()
{
    GEN_CHECK(outputForm == 0 || outputForm == 1);
    GEN_CHECK(outputMode >= 0 && outputMode <= 2);
    CheckRadio(outputForm == 0 ? kDataForm : kTextForm, kDataForm, kTextForm);
    // The mode is added to the first button's id, so the three ids must stay consecutive in the
    // order of the modes: 0 file and viewer, 1 file only, 2 printer. A mode out of range selects
    // the first.
    CheckRadio(kFileAndViewer + (outputMode >= 0 && outputMode <= 2 ? outputMode : 0), kFileAndViewer, kPrinter);
    for (int i = 0; i < kCheckCount; ++i)
        CheckButton(kChecks[i].control, checks[i] != 0);
    SetItemText(kHeaderText, headerText.c_str());
    SetItemText(kFooterText, footerText.c_str());
    SetItemInt(kPageLength, static_cast<unsigned>(pageLength), true);
    SetItemText(kBasePath, shownPath.c_str());
    SetItemText(kViewer, viewer.c_str());
}

// Copies the controls into the members and answers whether the page length was valid. The length
// comes last, so the other members are updated even when the answer is false. A bad length leaves
// the previous pageLength in place; with validate it also brings up a message and moves the focus
// to the field.
bool QenReportsDlg::TakeControlValues(bool validate)
{
    outputForm = IsChecked(kDataForm) ? 0 : 1;
    outputMode = IsChecked(kPrinter) ? 2 : IsChecked(kFileOnly) ? 1 : 0;
    for (int i = 0; i < kCheckCount; ++i)
        checks[i] = IsChecked(kChecks[i].control) ? 1 : 0;
    headerText = GetItemTextString(kHeaderText);
    footerText = GetItemTextString(kFooterText);
    viewer = GetItemTextString(kViewer);
    // A base name typed over the one shown is where the reports go.
    const std::string typed = GetItemTextString(kBasePath);
    if (typed != shownPath) {
        shownPath = typed;
        basePath = typed;
    }
    int length = 0;
    // The length must be valid even while its check box is off or the data form is chosen.
    const bool valid = ParseInt(GetItemTextString(kPageLength), &length) && length >= kMinPageLength
                       && length <= kMaxPageLength;
    if (valid) {
        pageLength = length;
        return true;
    }
    if (validate) {
        ErrorBox(kButtonsOk, kPageLengthRangeId, GetHandle());
        SetItemFocus(kPageLength);
    }
    return false;
}

// A text field needs both the text form and its own check box, so the data form disables it
// whatever the box says. Generate needs at least one checked report.
void QenReportsDlg::UpdateControls()
{
    const bool text = IsChecked(kTextForm);
    EnableItem(kFooterOn, text);
    EnableItem(kHeaderOn, text);
    EnableItem(kPageLengthOn, text);
    EnableItem(kDateOn, text);
    EnableItem(kFooterText, text && IsChecked(kFooterOn));
    EnableItem(kHeaderText, text && IsChecked(kHeaderOn));
    EnableItem(kPageLength, text && IsChecked(kPageLengthOn));
    EnableItem(kGenerate, AnyReportChecked());
}

bool QenReportsDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case kDataForm:
    case kTextForm:
        // The radio buttons are set before UpdateControls, which reads the form back from them.
        CheckRadio(controlId, kDataForm, kTextForm);
        UpdateControls();
        return true;
    case kFileAndViewer:
    case kFileOnly:
    case kPrinter:
        CheckRadio(controlId, kFileAndViewer, kPrinter);
        return true;
    case kClassToClass:
    case kNetClasses:
    case kPartitions:
    case kPrecedenceLevels:
    case kConstraintDomains:
        EnableItem(kGenerate, AnyReportChecked());
        return true;
    case kHeaderOn:
        // Testing the box alone is enough here, because it is enabled only in the text form; the
        // footer and page length boxes work the same way.
        EnableItem(kHeaderText, IsChecked(kHeaderOn));
        return true;
    case kFooterOn:
        EnableItem(kFooterText, IsChecked(kFooterOn));
        return true;
    case kPageLengthOn:
        EnableItem(kPageLength, IsChecked(kPageLengthOn));
        return true;
    case kBrowse:
        OnBrowse();
        return true;
    case kGenerate:
        OnGenerate();
        return true;
    case win::IDOK:
        // A bad page length keeps the dialog open with nothing saved. The command still counts as
        // handled.
        if (TakeControlValues(true)) {
            SaveSettings();
            EndDialog(win::IDOK);
        }
        return true;
    case win::IDCANCEL:
        EndDialog(win::IDCANCEL);
        return true;
    default:
        return false;
    }
}

void QenReportsDlg::OnBrowse()
{
    // Takes the user's edits into the members first, since PutControlValues below rewrites the
    // controls from them and would otherwise discard those edits. A bad page length passes
    // silently here and is replaced in the field by the last valid one.
    TakeControlValues(false);
    AFileDialog dialog(false, "", basePath.c_str(), kBrowseFilter, kBrowseTitleId,
                       framework::kOfnOverwritePrompt | framework::kOfnHideReadOnly | framework::kOfnPathMustExist, 1,
                       GetHandle());
    if (dialog.DoModal() == framework::kFileDialogOk) {
        const std::string chosen = dialog.GetPathName();
        GEN_CHECK(!chosen.empty());
        // The chosen name is shown in full, while the reports get it without its extension. Both
        // are set together, so the next comparison in TakeControlValues sees no edit.
        shownPath = chosen;
        basePath = QenReportsGenerator::WithoutExtension(chosen);
    }
    PutControlValues();
    UpdateControls();
}

// Writes the checked reports one after the other with the dialog's present values, leaving the
// dialog open. Of these values only the viewer is stored, in the configuration; the rest wait for
// OK.
void QenReportsDlg::OnGenerate()
{
    const constraints::WaitCursorScope wait;
    if (!TakeControlValues(true))
        return;
    // The reports show their files with the viewer of the dialog.
    if (ConfigMgr* config = GetConfigMgr(); GEN_CHECK(config != nullptr))
        config->SetString(kViewerOption, viewer.c_str());
    bool viewerFailed = false;
    // The viewers of this run end on their own; what they could not show is said in one
    // message once the last has ended, the run held open until every report is written.
    const auto viewers = std::make_shared<ViewerGroup>();
    // The hold is released on every way out, including the early return after a file that could
    // not be created.
    const ViewerGroup::Hold held(viewers);
    for (int control : kReportChecks) {
        if (!IsChecked(control))
            continue;
        std::unique_ptr<QenReportsGenerator> report = MakeReport(control);
        report->SetViewerGroup(viewers);
        // The mode of the dialog is set first so that the file-only mode below can replace it; in
        // the other order a failed viewer would be tried again.
        ApplyOutputMode(*report);
        // A viewer that failed has said so once: the next reports are written only.
        if (viewerFailed)
            report->SetOutputMode(QenReportsGenerator::kFileOnly);
        ApplyFormat(*report);
        // A report that fails does not keep the next from being written; one whose file
        // cannot be created has said so, and the others would fail the same way.
        if (!report->Run() && report->OpenFailed())
            return;
        // Once true this stays true for the rest of the run, so with three reports and a viewer
        // failing on the first, the second and third are written to files only.
        viewerFailed = viewerFailed || report->ViewerFailed();
    }
}

void QenReportsDlg::ApplyOutputMode(QenReportsGenerator& report)
{
    report.SetOutputMode(outputMode);
}

void QenReportsDlg::ApplyFormat(QenReportsGenerator& report)
{
    GEN_CHECK(outputForm == 0 || outputForm == 1);
    report.SetBasePath(basePath.c_str());
    // The data form ends here: page length, date, header and footer are passed on for the text
    // form alone.
    if (outputForm == 0) {
        report.UseDataFormat();
        return;
    }
    // With the box off the length is passed as 0, while the member keeps its number for saving and
    // for the next run.
    report.SetPageLength(IsChecked(kPageLengthOn) ? pageLength : 0);
    report.SetPrintDate(IsChecked(kDateOn));
    if (IsChecked(kFooterOn))
        report.SetFooterText(footerText.c_str());
    else
        report.NoFooter();
    // Header and footer are each either given a text or switched off explicitly, so a text kept in
    // the member has no effect while its box is off.
    if (IsChecked(kHeaderOn))
        report.SetHeaderText(headerText.c_str());
    else
        report.NoHeader();
}
