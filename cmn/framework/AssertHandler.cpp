#include "cmn/framework/AssertHandler.h"

#include "cmn/core/ActiveDesignInfo.h"
#include "cmn/core/Environment.h"
#include "cmn/core/MessageBox.h"
#include "gen/FormatChecked.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kFileLineControl = 1288;
constexpr int kGoOnButton = 2;
constexpr int kMaxFileLineText = 511;
constexpr std::size_t kMaxPath = 260;
constexpr int kTitleStringVersion = 2401;

framework::AssertLogSystem& LogSystem()
{
    static framework::AssertLogSystem system = framework::AssertLogSystem::Default();
    return system;
}

}  // namespace

AssertDlg::AssertDlg(const char* fileName, int line, platform::WindowHandle parent)
    : ADialog(202, parent), fileName(fileName ? fileName : ""), line(line)
{
}

bool AssertDlg::OnInit()
{
    std::string text = gen::FormatChecked("%s (%d).", fileName.c_str(), line).value_or("");
    if (text.size() > kMaxFileLineText)
        text.resize(kMaxFileLineText);
    SetItemText(kFileLineControl, text.c_str());
    // Going on is the answer a stray Return gives: ending the program takes a choice.
    SetItemFocus(kGoOnButton);
    return false;
}

bool AssertDlg::OnControl(int controlId, int /*code*/, LPARAM /*extra*/)
{
    if (controlId == 1) {
        EndDialog(1);
        return true;
    }
    if (controlId == 2) {
        EndDialog(0);
        return true;
    }
    return false;
}

namespace framework {

AssertLogSystem AssertLogSystem::Default()
{
    AssertLogSystem system;
    system.now = [] { return std::time(nullptr); };
    system.programDirectory = [] { return platform::ToPosixPath(platform::ModuleDirectory()); };
    return system;
}

AssertLogSystem SetAssertLogSystem(AssertLogSystem system)
{
    std::swap(LogSystem(), system);
    return system;
}

std::string AssertLogLine(const std::string& title, const std::string& version, const std::string& designPath,
                          const char* fileName, int line, std::time_t when)
{
    char stamp[64] = {};
    if (!ctime_r(&when, stamp))
        return {};
    const char* file = fileName ? fileName : "";
    const std::optional<std::string> text =
        designPath.empty()
            ? gen::FormatChecked("%s(v%s): %s (%d) at %s", title.c_str(), version.c_str(), file, line, stamp)
            : gen::FormatChecked("%s(v%s) '%s': %s (%d) at %s", title.c_str(), version.c_str(),
                                       designPath.c_str(), file, line, stamp);
    return text.value_or("");
}

void LogAssertion(const char* fileName, int line)
{
    Environment* environment = GetEnvironment();
    if (!environment || !IsDesignActive())
        return;
    const AssertLogSystem& system = LogSystem();
    const std::time_t now = system.now ? system.now() : std::time(nullptr);
    const std::string directory = system.programDirectory ? system.programDirectory() : std::string();
    if (directory.empty() || directory.size() > kMaxPath)
        return;
    std::string designPath = GetActiveDesignInfo() ? GetActiveDesignInfo()->GetPathName() : std::string();
    if (designPath.size() > kMaxPath)
        designPath.resize(kMaxPath);
    const std::string* version = platform::FindString(kTitleStringVersion);
    const std::string text = AssertLogLine(environment->GetTitle().GetString(), version ? *version : std::string(),
                                           designPath, fileName, line, now);
    if (text.empty())
        return;
    // The line is appended to a copy of the log that then takes its place, so a full
    // disk never leaves a cut line and a link at the log's name is never written through.
    platform::ReplacementFile log;
    if (!log.CreateForPosixPath(directory + "/tirvo_uc.log") || !log.CopyTarget())
        return;
    std::fputs(text.c_str(), log.Stream());
    log.Commit();
}

void AssertHandler(const char* path, int line)
{
    if (!path)
        return;
    std::string fileName = path;
    const std::size_t slash = fileName.find_last_of("/\\:");
    if (slash != std::string::npos)
        fileName.erase(0, slash + 1);
    LogAssertion(fileName.c_str(), line);
    SoundBeep();
    AssertDlg dialog(fileName.c_str(), line, nullptr);
    // A box that could not be shown (-1) lets the program go on like Cancel.
    if (dialog.RunModal() == 1) {
        // The user chose OK: nothing more of the program may run, not even the
        // destructors of static objects that the failed state may have broken.
        _exit(7);
    }
}

}  // namespace framework
