#pragma once

#include "platform/Window.h"

#include <string>

class AFileDialog;

namespace framework {

// The flags of a file dialog (the values of the system's OPENFILENAME flags).
constexpr unsigned kOfnReadOnly = 0x1;
constexpr unsigned kOfnOverwritePrompt = 0x2;
constexpr unsigned kOfnHideReadOnly = 0x4;
constexpr unsigned kOfnAllowMultiSelect = 0x200;
constexpr unsigned kOfnPathMustExist = 0x800;
constexpr unsigned kOfnFileMustExist = 0x1000;

// The file dialog's results.
constexpr int kFileDialogOk = 1;
constexpr int kFileDialogCancel = 2;

// What the user does in a shown file dialog: types into the name field, chooses a
// filter type (the dialog keeps the name's extension in step), and ends it.
class FileDialogSession {
public:
    virtual ~FileDialogSession() = default;
    virtual std::string GetNameField() const = 0;
    virtual void TypeName(const std::string& name) = 0;
    // Filter index counted from 1.
    virtual void ChooseFilter(int index) = 0;
};

// Stands in for the user of every file dialog while installed: it sees the dialog's
// settings, works the session and answers whether the user confirmed. A confirmed
// dialog's path is the name field's text (relative names are taken as they stand).
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual bool Choose(AFileDialog& dialog, FileDialogSession& session) = 0;
};

// Installs `chooser` for later file dialogs (null: the platform's own dialog); answers
// the one it replaces.
FileChooser* SetFileChooser(FileChooser* chooser);

// The extension pattern of filter `index` (from 1) of a filter text "desc|pattern|...||":
// the pattern stripped of leading tabs, blanks and "*" ("*.eco" gives ".eco", "*.*"
// gives ".*"); empty when there is no such filter.
std::string FileFilterPattern(const std::string& filter, int index);
// The number of description and pattern pairs of a filter text.
int FileFilterCount(const std::string& filter);
// The name as a save dialog shows it when it opens with filter `index` current.
std::string SyncExtensionOnInit(const std::string& name, const std::string& filter, int index);
// The name field after the user chose filter `index`.
std::string SyncExtensionOnTypeChange(const std::string& name, const std::string& filter, int index);

}  // namespace framework

// The system's file open and save dialog. Texts may be given as text or as string ids.
// An open dialog insists that the file exists, a save dialog that its folder does; a
// save dialog keeps the extension of the typed name in step with the chosen filter.
// Playback of recorded input waits while the dialog is shown. Paths are never cut.
class AFileDialog {
public:
    // Variant 1: every text as text.
    AFileDialog(bool open, const char* defaultExt, const char* fileName, const char* filter, const char* title,
                unsigned flags, int filterIndex, platform::WindowHandle parent);
    // Variant 2: the title by string id.
    AFileDialog(bool open, const char* defaultExt, const char* fileName, const char* filter, int titleId,
                unsigned flags, int filterIndex, platform::WindowHandle parent);
    // Variant 3: filter and title by string id (title 0: none).
    AFileDialog(bool open, const char* defaultExt, const char* fileName, int filterId, int titleId, unsigned flags,
                int filterIndex, platform::WindowHandle parent);
    // Variant 4: default extension, filter and title by string id.
    AFileDialog(bool open, int defaultExtId, const char* fileName, int filterId, int titleId, unsigned flags,
                int filterIndex, platform::WindowHandle parent);

    // kFileDialogOk or kFileDialogCancel.
    int DoModal();

    void SetTitle(const char* text);
    void SetTitle(int stringId);
    void SetDefExt(const char* text);
    void SetDefExt(int stringId);
    void SetInitialDir(const char* directory) { initialDir = directory ? directory : ""; }
    void SetFilterIndex(int index) { filterIndex = index; }
    int GetFilterIndex() const { return filterIndex; }
    void SetOverwritePrompt(bool on);
    void SetAllowMultiSelect(bool on);

    bool IsOpen() const { return open; }
    unsigned GetFlags() const { return flags; }
    const std::string& GetTitle() const { return title; }
    const std::string& GetDefExt() const { return defaultExt; }
    const std::string& GetFilter() const { return filter; }
    const std::string& GetInitialDir() const { return initialDir; }
    // The name the dialog starts with: empty for an open dialog, the given name with its
    // extension in step with the filter for a save dialog.
    std::string GetInitialName() const;
    // The chosen path after OK, whole.
    const std::string& GetPathName() const { return pathName; }

private:
    void Init(bool open, const std::string& defaultExt, const char* fileName, const std::string& filter,
              const std::string& title, unsigned flags, int filterIndex, platform::WindowHandle parent);
    int RunPlatformDialog();

    bool open = true;
    std::string title;
    std::string initialDir;
    std::string defaultExt;
    std::string fileName;
    std::string filter;
    unsigned flags = 0;
    int filterIndex = 1;
    platform::WindowHandle parent = nullptr;
    std::string pathName;
};
