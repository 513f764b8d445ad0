#pragma once

#include "cmn/framework/ADialog.h"

#include <ctime>
#include <functional>
#include <string>

// The editor's handler of failed checks: each is appended to the log "tirvo_uc.log" in
// the program's folder, announced with a beep and shown in dialog 202, whose OK ends the
// program at once (exit code 7) and whose Cancel, the default button, lets it go on.
class AssertDlg : public ADialog {
public:
    AssertDlg(const char* fileName, int line, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    std::string fileName;
    int line = 0;
};

namespace framework {

// What the log reads of the system; tests replace it.
struct AssertLogSystem {
    std::function<std::time_t()> now;
    // The program's folder (POSIX form).
    std::function<std::string()> programDirectory;

    static AssertLogSystem Default();
};
// Installs `system` for every later log line; answers the one it replaces.
AssertLogSystem SetAssertLogSystem(AssertLogSystem system);

// The log line of a failed check, ending with ctime's line break: with a design path
// "<title>(v<version>) '<path>': <file> (<line>) at <time>", else without the quoted path.
std::string AssertLogLine(const std::string& title, const std::string& version, const std::string& designPath,
                          const char* fileName, int line, std::time_t when);

// Appends one line for a failed check at `fileName`, `line`; nothing unless the
// environment exists and a design is active, and nothing when the log cannot be opened.
void LogAssertion(const char* fileName, int line);

// The handler installed with SetAssertHandler: logs, beeps and asks the user. OK ends
// the process with code 7 without running exit handlers or destructors.
void AssertHandler(const char* path, int line);

}  // namespace framework
