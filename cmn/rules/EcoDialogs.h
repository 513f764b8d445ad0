#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/rules/EcoMgr.h"

#include <string>

// The user's side of the ECO commands: the dialogs collect a path, a note or a choice;
// the ECO manager does the importing, writing and clearing. Paths are taken whole: a
// path that does not fit the caller's buffer is refused, never cut.

// Chooses the ECO or Was/Is file to import.
class EcoImportDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 225;

    EcoImportDlg(char* path, int pathSize, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void Browse();

    char* path;
    int pathSize;
};

// Chooses the path of the ECO file to write and takes a note for its header.
class EcoSaveDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 259;

    EcoSaveDlg(char* path, int pathSize, char* note, int noteSize, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void Browse();

    char* path;
    int pathSize;
    char* note;
    int noteSize;
};

// Shows the recorded ECO records or goes on to export them. Enter does nothing: only
// Export and Cancel close it.
class EcoExportDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 221;

    explicit EcoExportDlg(platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
};

// A choice between on and off, written into the caller's flag on OK.
class EcoOnOffDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 220;

    EcoOnOffDlg(bool* flag, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    bool* flag;
};

namespace rules {

// The ECO manager's save and export dialogs as the application installs them.
class EcoDialogRunner : public EcoDialogs {
public:
    bool RunSaveDialog(EcoMgr& manager, char* path, int pathSize, char* note, int noteSize) override;
    bool RunExportDialog(EcoMgr& manager) override;
    bool RunImportDialog(EcoMgr& manager, char* path, int pathSize) override;
};

// The default extension and the filter of the change files of a design type: 0 ECO
// files, 1 Was/Is files; false for any other type.
bool EcoFileKind(int designType, std::string* defaultExt, std::string* filter);

}  // namespace rules
