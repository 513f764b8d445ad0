/*
 * Runs a file open or save dialog, either through Qt or through an installed FileChooser that
 * stands in for the user. The constructors resolve their texts and resource ids and meet in Init;
 * DoModal then picks the route, leaves the chosen path in pathName and answers OK or cancel. Both
 * routes share the filter helpers, which read one string of description and pattern pairs
 * separated by bars, numbered from 1. When saving, they also share the rule that keeps the name's
 * extension in step with the chosen type.
 */
#include "cmn/framework/AFileDialog.h"

#include "cmn/core/ResourceString.h"
#include "cmn/framework/ADialog.h"
#include "cmn/framework/DialogControls.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>


namespace framework {

namespace {

constexpr int kOpenTitle = 61440;
constexpr int kSaveTitle = 61441;

// Null means that Qt's dialog is used. The pointer is borrowed: nothing here deletes the chooser,
// so it must stay alive while installed.
FileChooser* g_chooser = nullptr;

// The filter's texts in order: description, pattern, description, pattern ...
std::vector<std::string> FilterTexts(const std::string& filter)
{
    // "Text|*.txt|All|*.*" gives four texts. A single bar at the end adds nothing, because start
    // then equals the size and the loop stops.
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t bar = filter.find('|', start);
        const size_t end = bar == std::string::npos ? filter.size() : bar;
        if (end == start)
            break;  // "||" ends the filter
        texts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

// Where the extension of the name's last component starts; npos when it has none.
size_t ExtensionStart(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a directory: "dir.v1/name" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

std::string ExtensionOf(const std::string& name)
{
    const size_t dot = ExtensionStart(name);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsAnyFilterPattern(const std::string& ext, const std::string& filter)
{
    // Without this test a name with no extension would match a pattern that is empty once its star
    // is stripped.
    if (ext.empty())
        return false;
    for (int i = 1; i <= FileFilterCount(filter); ++i) {
        if (platform::AsciiEqualNoCase(ext, FileFilterPattern(filter, i)))
            return true;
    }
    return false;
}

std::string ReplaceExtension(const std::string& name, const std::string& ext)
{
    // The new extension brings its own dot: "a.txt" with ".log" becomes "a.log", and a name
    // without an extension just gets it appended.
    const size_t dot = ExtensionStart(name);
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

// Stands in for the dialog's name field and type list while a FileChooser runs. It holds a
// reference to the dialog, so it must not outlive the DoModal call that creates it; DoModal reads
// the final name back from it.
class ScriptSession : public FileDialogSession {
public:
    ScriptSession(AFileDialog& dialog, std::string name) : m_dialog(dialog), m_name(std::move(name)) {}
    std::string GetNameField() const override { return m_name; }
    void TypeName(const std::string& name) override { m_name = name; }
    void ChooseFilter(int index) override
    {
        // The index is stored for both kinds of dialog, but just a save dialog adapts the name to
        // the new type.
        m_dialog.SetFilterIndex(index);
        if (!m_dialog.IsOpen())
            m_name = SyncExtensionOnTypeChange(m_name, m_dialog.GetFilter(), index);
    }

private:
    AFileDialog& m_dialog;
    std::string m_name;
};

}  // namespace

FileChooser* SetFileChooser(FileChooser* chooser)
{
    FileChooser* previous = g_chooser;
    g_chooser = chooser;
    return previous;
}

int FileFilterCount(const std::string& filter)
{
    // Integer division drops a last description that has no pattern: five texts count as two
    // filters.
    return static_cast<int>(FilterTexts(filter).size() / 2);
}

std::string FileFilterPattern(const std::string& filter, int index)
{
    const std::vector<std::string> texts = FilterTexts(filter);
    // Index 2 needs four texts and reads texts[3]. An index below 1 or past the last pair yields
    // an empty string without reaching the check below, and callers take that as "no pattern".
    if (index < 1 || static_cast<size_t>(index) * 2 > texts.size())
        return std::string();
    const std::string& pattern = texts[static_cast<size_t>(index) * 2 - 1];
    // Strips the leading star so that the result compares directly with an extension: "*.txt"
    // gives ".txt" and "*.*" gives ".*".
    const size_t start = pattern.find_first_not_of("\t *");
    const std::string stripped = start == std::string::npos ? std::string() : pattern.substr(start);
    GEN_CHECK(!stripped.empty());
    return stripped;
}

std::string SyncExtensionOnInit(const std::string& name, const std::string& filter, int index)
{
    const std::string current = FileFilterPattern(filter, index);
    // An empty name stays empty rather than becoming a bare extension, and "all files"
    // takes whatever the user named.
    if (name.empty() || current.empty() || current == ".*")
        return name;
    // With "Text|*.txt|Log|*.log" and index 2, "a.txt" becomes "a.log", while "a.LOG" stays as
    // typed. An extension that is none of the filter's is taken as part of the name, so "a.b"
    // becomes "a.b.log".
    const std::string ext = ExtensionOf(name);
    if (IsAnyFilterPattern(ext, filter))
        return platform::AsciiEqualNoCase(ext, current) ? name : ReplaceExtension(name, current);
    return name + current;
}

std::string SyncExtensionOnTypeChange(const std::string& name, const std::string& filter, int index)
{
    // A change of type keeps the name in step by the same rule as the opening does.
    return SyncExtensionOnInit(name, filter, index);
}

}  // namespace framework

AFileDialog::AFileDialog(bool open, const char* defaultExt, const char* fileName, const char* filter,
                         const char* title, unsigned flags, int filterIndex, platform::WindowHandle parent)
{
    Init(open, defaultExt ? defaultExt : "", fileName, filter ? filter : "", title ? title : "", flags, filterIndex,
         parent);
}

AFileDialog::AFileDialog(bool open, const char* defaultExt, const char* fileName, const char* filter, int titleId,
                         unsigned flags, int filterIndex, platform::WindowHandle parent)
{
    // A titleId of 0 passes an empty title, for which Init loads the standard one.
    Init(open, defaultExt ? defaultExt : "", fileName, filter ? filter : "",
         titleId ? LoadedText(titleId) : std::string(), flags, filterIndex, parent);
}

AFileDialog::AFileDialog(bool open, const char* defaultExt, const char* fileName, int filterId, int titleId,
                         unsigned flags, int filterIndex, platform::WindowHandle parent)
{
    Init(open, defaultExt ? defaultExt : "", fileName, LoadedText(filterId),
         titleId ? LoadedText(titleId) : std::string(), flags, filterIndex, parent);
}

AFileDialog::AFileDialog(bool open, int defaultExtId, const char* fileName, int filterId, int titleId,
                         unsigned flags, int filterIndex, platform::WindowHandle parent)
{
    Init(open, LoadedText(defaultExtId), fileName, LoadedText(filterId),
         titleId ? LoadedText(titleId) : std::string(), flags, filterIndex, parent);
}

void AFileDialog::Init(bool isOpen, const std::string& ext, const char* name, const std::string& filterText,
                       const std::string& titleText, unsigned dialogFlags, int index, platform::WindowHandle owner)
{
    open = isOpen;
    defaultExt = ext;
    fileName = name ? name : "";
    filter = filterText;
    flags = dialogFlags | (open ? framework::kOfnFileMustExist : framework::kOfnPathMustExist);
    parent = owner;
    // The standard title is chosen here alone, so a later SetTitle with a null text leaves the
    // title empty.
    title = titleText.empty() ? LoadedText(open ? framework::kOpenTitle : framework::kSaveTitle)
                              : titleText;
    filterIndex = index;
}

void AFileDialog::SetTitle(const char* text)
{
    title = text ? text : "";
}

void AFileDialog::SetTitle(int stringId)
{
    title = LoadedText(stringId);
}

void AFileDialog::SetDefExt(const char* text)
{
    defaultExt = text ? text : "";
}

void AFileDialog::SetDefExt(int stringId)
{
    defaultExt = LoadedText(stringId);
}

void AFileDialog::SetOverwritePrompt(bool on)
{
    flags = on ? flags | framework::kOfnOverwritePrompt : flags & ~framework::kOfnOverwritePrompt;
}

void AFileDialog::SetAllowMultiSelect(bool on)
{
    flags = on ? flags | framework::kOfnAllowMultiSelect : flags & ~framework::kOfnAllowMultiSelect;
}

std::string AFileDialog::GetInitialName() const
{
    // An open dialog starts with an empty name buffer.
    if (open)
        return std::string();
    return framework::SyncExtensionOnInit(fileName, filter, filterIndex);
}

int AFileDialog::DoModal()
{
    framework::InputReplay* replay = framework::GetInputReplay();
    // The hold has to be set before the dialog starts, since the calls below return only once it
    // has ended. It is not set while the replay's delay countdown runs.
    if (replay && replay->IsPlaying() && !replay->IsDelayRunning())
        replay->SetModalHold(true);

    int result = framework::kFileDialogCancel;
    // Cleared first so that a cancelled run does not leave the path of an earlier one.
    pathName.clear();
    if (framework::FileChooser* chooser = framework::g_chooser) {
        framework::ScriptSession session(*this, GetInitialName());
        // An empty name counts as cancel even when the chooser accepts.
        if (chooser->Choose(*this, session) && !session.GetNameField().empty()) {
            pathName = session.GetNameField();
            // As the platform's dialog does: a name without extension takes the default one.
            if (!defaultExt.empty() && framework::ExtensionStart(pathName) == std::string::npos)
                pathName += "." + defaultExt;
            result = framework::kFileDialogOk;
        }
    } else {
        result = RunPlatformDialog();
    }

    // Tests the flag itself rather than whether this call set it, and leaves it alone while the
    // countdown runs.
    if (replay && replay->GetModalHold() && !replay->IsDelayRunning())
        replay->SetModalHold(false);
    return result;
}

int AFileDialog::RunPlatformDialog()
{
    QFileDialog dialog(nullptr, platform::ToQString(title));
    framework::PrepareFileDialog(dialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open)
        dialog.setFileMode((flags & framework::kOfnAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                     : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the flag: it is switched on when no overwrite prompt is
    // wanted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags & framework::kOfnOverwritePrompt) == 0);
    if (!initialDir.empty())
        dialog.setDirectory(platform::ToQString(initialDir));
    if (!defaultExt.empty())
        dialog.setDefaultSuffix(platform::ToQString(defaultExt));

    QStringList filters;
    const std::vector<std::string> texts = framework::FilterTexts(filter);
    // Stepping by pairs skips a description without a pattern. Qt separates patterns by spaces, so
    // "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)".
    for (size_t i = 0; i + 1 < texts.size(); i += 2) {
        QString patterns = platform::ToQString(texts[i + 1]);
        patterns.replace(';', ' ');
        filters << platform::ToQString(texts[i]) + " (" + patterns + ")";
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1 and the list from 0; an index out of range leaves the
        // selection to Qt.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    const std::string initialName = GetInitialName();
    if (!initialName.empty())
        dialog.selectFile(platform::ToQString(initialName));
    if (!open) {
        // Connected after the initial filter and name are set, so that the setup cannot trigger
        // it. It captures locals by reference, which are alive while exec runs.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
            // A filter that is not in the list gives -1 + 1 = 0, for which the pattern is empty
            // and the name stays unchanged.
            filterIndex = static_cast<int>(filters.indexOf(chosen)) + 1;
            // The field is looked up by the object name it has in Qt's own widget dialog; when
            // there is no such child, just the index is updated.
            if (auto* field = dialog.findChild<QLineEdit*>("fileNameEdit")) {
                const std::string name = platform::FromQString(field->text());
                field->setText(platform::ToQString(framework::SyncExtensionOnTypeChange(name, filter, filterIndex)));
            }
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return framework::kFileDialogCancel;
    pathName = platform::FromQString(dialog.selectedFiles().front());
    return framework::kFileDialogOk;
}
