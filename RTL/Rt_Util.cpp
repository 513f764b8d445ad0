/*
 * Supplies the runtime's folders, preference location, language ids, message dialogs, PDF help and
 * modifier key queries. Paths build on one another: the program file gives the program folder,
 * which gives the system, resources and help folders. The results of slower lookups are kept in
 * one shared state object, which StartRt_Util and StopRt_Util reset in part. A program that sets
 * its own file name has to do so before the first path or preference query, as cached answers do
 * not follow a later change.
 */
#include "RTL/Rt_Util.h"

#include "RTL/ClientProcs.h"
#include "RTL/EntryPoints.h"
#include "RTL/rt_StrUtils.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/TextLines.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* kDefaultLocation = "Norvane2004";
constexpr std::size_t kMaxRegistryText = 1024;

// Once found is set the text is final, even when it is just the default. The text starts with a
// backslash so that it can be appended to a folder or key.
struct PreferenceCache {
    bool found = false;
    std::string text;
};

// The target stays text, but LoadLanguageMappings stores it only if it parses as an integer, and
// GetMappedLanguageId relies on that when it dereferences the result.
struct LanguageMapping {
    std::string target;
    std::int32_t source;
};

struct RtUtilState {
    PreferenceCache application;
    std::optional<std::string> programFileName;
    std::unique_ptr<std::vector<LanguageMapping>> mappings;
    bool mappingsTried = false;
    MessageDialogPresenter presenter = nullptr;
    ModifierKeysQuery modifierKeys = nullptr;
    // The order matters: ClientCursorEntryPoint takes cell 0 as begin and cell 1 as end.
    rtl::EntryPointTable<2> cursorProcs{{"ClientAPI_BeginCursor", "ClientAPI_EndCursor"}};
};

RtUtilState& State()
{
    static RtUtilState state;
    return state;
}

bool DirectoryExists(const std::string& path)
{
    platform::FileStatus status;
    return platform::GetFileStatus(path, &status) && status.isDirectory;
}

// The plus sign is dropped because from_chars does not accept one. Empty text, trailing characters
// as in "12x" and numbers beyond 32 bits give no value.
std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    std::int32_t value = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Erases what it finds and searches again from the same place, so adjacent matches go too. The
// searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view what)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// Removes a switch standing as a word of its own; a path that holds the same
// characters ("/usr/...") is left alone.
void RemoveSwitch(std::string& text, std::string_view word)
{
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        // Blanks or the ends of the text must enclose the word: "view /u" loses the switch,
        // "/usr/view" keeps its start. The blanks around a removed word remain.
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) {
            text.erase(at, word.size());
            if (at == text.size())
                break;
        }
    }
}

int ConsoleDialog(const std::string& caption, const std::string& message, TMsgDlgType, TMsgDlgButtons buttons)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
    constexpr std::pair<TMsgDlgBtn, TModalResult> kResults[] = {
        {mbYes, mrYes},       {mbNo, mrNo},         {mbOK, mrOk},       {mbCancel, mrCancel},
        {mbAbort, mrAbort},   {mbRetry, mrRetry},   {mbIgnore, mrIgnore}, {mbAll, mrAll},
        {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll},
    };
    // Nobody is asked: the answer is the first button of the table that the caller offers, so Yes
    // and No together give Yes, and OK with Cancel gives OK.
    for (const auto& [button, result] : kResults)
        if (buttons & button)
            return result;
    return mrNone;
}

}  // namespace

bool FileExists(const std::string& path)
{
    platform::FileStatus status;
    return platform::GetFileStatus(path, &status) && status.isRegular;
}

bool TextEquals(std::string_view a, std::string_view b)
{
    return platform::AsciiEqualNoCase(a, b);
}

void ClearIOResult()
{
    errno = 0;
}

platform::ModuleHandle GetMainModuleHandle()
{
    return platform::MainModule();
}

std::string ProgramFileName()
{
    const RtUtilState& state = State();
    return state.programFileName ? *state.programFileName : platform::ModuleFileName();
}

void SetProgramFileName(const std::string& path)
{
    State().programFileName = path;
}

// The registry is asked first, then the ini file, then the default is taken. Each outcome sets
// found, so the sources are not read again until the cache is reset. A registry value "Team" gives
// "\Team", and one that is present but empty gives the default.
std::string GetPreferenceLocation(bool& found, std::string& cached, const std::string& valueName)
{
    if (found)
        return cached;
    std::string value;
    if (platform::RegQueryString(platform::RegistryRoot::CurrentUser, "Software\\Norvane2004\\Preference Location",
                                 valueName, &value, kMaxRegistryText)) {
        found = true;
        cached = "\\" + (value.empty() ? std::string(kDefaultLocation) : value);
        return cached;
    }
    cached.clear();
    if (ReadPrefFolderIni(valueName, cached)) {
        found = true;
        return cached;
    }
    found = true;
    cached = std::string("\\") + kDefaultLocation;
    return cached;
}

bool ReadPrefFolderIni(const std::string& valueName, std::string& text)
{
    const std::string path = GetSystemFolder() + "PrefFolder.ini";
    if (!FileExists(path))
        return false;
    // A marker no value holds tells a missing key from one that is present.
    constexpr const char* kMissing = "\x01";
    char buffer[1024];
    platform::GetPrivateProfileString("Preference Location", valueName.c_str(), kMissing, buffer, sizeof buffer,
                                      path);
    if (std::string_view(buffer) == kMissing)
        return false;
    // A key that is present but empty still counts as an answer and selects the default location.
    text = "\\" + (buffer[0] ? std::string(buffer) : std::string(kDefaultLocation));
    return true;
}

std::string GetApplicationPreferenceLocation()
{
    PreferenceCache& cache = State().application;
    return GetPreferenceLocation(cache.found, cache.text, "Application");
}

std::string GetPreferenceRegistryKey()
{
    // No separator is needed, since the location brings its own: "\Team" gives "Software\Team".
    return "Software" + GetApplicationPreferenceLocation();
}

std::string GetPlatformRegistryKey()
{
    return GetPreferenceRegistryKey() + "\\Ferrowind";
}

std::string GetSpecialFolder(int csidl)
{
    if (csidl != CSIDL_APPDATA)
        return {};
    std::string folder;
    // XDG_CONFIG_HOME counts only as an absolute path; otherwise ".config" under HOME is used. If
    // the chosen folder does not exist the result is empty, with no second try at the other one.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    if (folder.empty() || !DirectoryExists(folder))
        return {};
    return platform::ToWindowsPath(folder);
}

// The folder is created when missing, on any call. The result has no closing backslash, unlike
// GetProgramFolder and the folders built on it, so callers add one.
std::string GetAppDataPreferenceFolder()
{
    const std::string folder = GetSpecialFolder(CSIDL_APPDATA) + GetApplicationPreferenceLocation();
    if (!DirectoryExists(folder))
        platform::CreateDir(folder);
    return folder;
}

std::string GetProgramFolder()
{
    // Case is kept: on a case-sensitive file system an upper-cased folder is another folder.
    const std::string program = ProgramFileName();
    // Either kind of slash ends the folder: "C:\App\prog.exe" gives "C:\App\".
    const std::size_t slash = program.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash);
    return folder + "\\";
}

std::string GetSystemFolder()
{
    return GetProgramFolder() + "System\\";
}

std::string GetResourcesFolder()
{
    return GetSystemFolder() + "Resources\\";
}

std::string GetProgramHelpFolder()
{
    return GetProgramFolder() + "Help\\";
}

std::string GetLocalizedSystemFolder()
{
    if (!ClientAPI_GetUseSystemLocaleLanguage())
        return GetSystemFolder();
    // The folder of the mapped language is used if it exists. The neutral one is returned without
    // a check, so callers must expect a folder that may be missing.
    const std::string mapped = GetResourcesFolder() + std::to_string(GetMappedLanguageId()) + "\\";
    if (DirectoryExists(mapped))
        return mapped;
    return GetResourcesFolder() + std::to_string(GetNeutralLanguageId()) + "\\";
}

std::string GetHelpFolder()
{
    return GetLocalizedSystemFolder() + "Help\\";
}

bool LoadLanguageMappings()
{
    const std::string path = GetResourcesFolder() + "LanguageMappings.dat";
    if (!FileExists(path))
        return false;
    // The new table is built aside and installed at the end, so a failed read leaves the state as
    // it was. A file without usable lines still installs an empty table and counts as loaded.
    auto mappings = std::make_unique<std::vector<LanguageMapping>>();
    std::vector<std::string> lines;
    if (!platform::ReadTextLines(path, &lines))
        return false;
    // The line is a copy because SplitAtDelimiter changes it; what remains in it becomes the
    // target.
    for (std::string line : lines) {
        std::string source;
        SplitAtDelimiter(line, "=", source);
        const std::optional<std::int32_t> sourceId = ParseInteger(source);
        if (sourceId && ParseInteger(line))
            mappings->push_back({line, *sourceId});
    }
    State().mappings = std::move(mappings);
    return true;
}

std::uint32_t GetMappedLanguageId()
{
    RtUtilState& state = State();
    const std::uint32_t lcid = platform::SystemDefaultLcid();
    if (!state.mappings) {
        if (state.mappingsTried)
            return lcid;
        // Set before loading, so a missing file is not looked for again until StopRt_Util clears
        // the mark. Without a table or a match the system's own id is the answer, and the first
        // match wins.
        state.mappingsTried = true;
        if (!LoadLanguageMappings())
            return lcid;
    }
    for (const LanguageMapping& mapping : *state.mappings)
        if (static_cast<std::uint32_t>(mapping.source) == lcid)
            return static_cast<std::uint32_t>(*ParseInteger(mapping.target));
    return lcid;
}

std::uint32_t GetNeutralLanguageId()
{
    // Clears bits 10 to 15, which hold the sublanguage, and leaves the primary language: 0x0407
    // becomes 7.
    return platform::SystemDefaultLcid() & ~std::uint32_t{0xFC00};
}

bool IsTestMode()
{
    return platform::RegKeyExists(platform::RegistryRoot::LocalMachine, "Software\\Norvane\\TestMode");
}

void TerminateWithExitCode(int exitCode)
{
    // _Exit runs no exit handlers or static destructors and need not flush streams, so printed
    // text could be lost without this call. Anything saved by a destructor is not saved on this
    // path.
    std::fflush(stdout);
    std::_Exit(exitCode);
}

void SetMessageDialogPresenter(MessageDialogPresenter presenter)
{
    State().presenter = presenter;
}

int ShowDialogWithCaption(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons)
{
    // In test mode the text is printed and the program ends with code 1, so no presenter is
    // reached and nothing waits for an answer.
    if (IsTestMode()) {
        std::printf("ShowDialogWithCaption with%s %s\n", caption.c_str(), message.c_str());
        TerminateWithExitCode(1);
    }
    const MessageDialogPresenter presenter = State().presenter ? State().presenter : ConsoleDialog;
    return presenter(caption, message, type, buttons);
}

void ShowErrorMessage(const std::string& message, const std::string& caption)
{
    ShowDialogWithCaption(caption.empty() ? "Error" : caption, message, TMsgDlgType::mtError, mbOK);
}

std::string GetAcrobatCommand()
{
    using platform::RegistryRoot;
    std::string command;
    if (!platform::RegQueryString(RegistryRoot::ClassesRoot, "acrobat\\Shell\\Open\\Command", "", &command,
                                  kMaxRegistryText)) {
        std::string className;
        command.clear();
        // The default value of the ".PDF" key names a class, and that class then gives the open
        // command. If both ways fail the command stays empty and OpenPdfHelp returns false.
        if (platform::RegQueryString(RegistryRoot::ClassesRoot, ".PDF", "", &className, kMaxRegistryText))
            platform::RegQueryString(RegistryRoot::ClassesRoot, className + "\\Shell\\Open\\Command", "", &command,
                                     kMaxRegistryText);
    }
    // The quoted placeholder goes first; removing the bare one before it would leave an empty pair
    // of quotes that could be split into an argument of its own.
    ReplaceAll(command, "\"%1\"");
    ReplaceAll(command, "%1");
    RemoveSwitch(command, "/u");
    return command;
}

bool OpenPdfHelp(const std::string& fileName, int page)
{
    std::string file = fileName;
    if (!FileExists(file)) {
        // If the path as given does not exist, just its file name is tried in the program's help
        // folder.
        file = GetProgramHelpFolder() + FileNameOf(fileName);
        if (!FileExists(file))
            return false;
    }
    // The viewer is started with an argument vector: the file name stays one argument
    // whatever it holds, and the page reaches the viewer on its command line.
    std::vector<std::string> argv = platform::SplitCommandLine(GetAcrobatCommand());
    if (argv.empty())
        return false;
    argv.push_back("/a");
    argv.push_back("pagemode=bookmarks&page=" + std::to_string(page));
    argv.push_back(platform::ToPosixPath(file));
    // Results up to 31 count as failure, the convention of WinExec.
    return platform::StartProgram(argv) > 31;
}

bool HasFolder(const std::string& fileName)
{
    return fileName.find_first_of("\\/:") != std::string::npos;
}

std::string FileNameOf(const std::string& path)
{
    // A colon also ends the folder part, so "C:guide.chm" gives "guide.chm". A path that ends in a
    // slash gives an empty name.
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The localized help folder comes before the program's own. The last path is returned even if no
// such file exists, so a caller that needs the file must check, as the alias lookup in the help
// code does.
std::string FindHelpFile(const std::string& fileName)
{
    if (HasFolder(fileName))
        return fileName;
    const std::string inHelp = GetHelpFolder() + fileName;
    if (FileExists(inHelp))
        return inHelp;
    return GetProgramHelpFolder() + fileName;
}

void SetModifierKeysQuery(ModifierKeysQuery query)
{
    State().modifierKeys = query;
}

namespace {

bool IsKeyDown(int virtualKey)
{
    const ModifierKeysQuery query = State().modifierKeys;
    // Until a query is set, keys are reported as up.
    return query && query(virtualKey);
}

}  // namespace

bool IsCtrlDown()
{
    return IsKeyDown(17);
}

bool IsShiftDown()
{
    return IsKeyDown(16);
}

bool IsAltDown()
{
    return IsKeyDown(18);
}

void BindClientCursorProcs()
{
    State().cursorProcs.Bind();
}

void* ClientCursorEntryPoint(bool begin)
{
    return State().cursorProcs.Cell(begin ? 0 : 1);
}

void StartRt_Util()
{
    // Drops a location cached before start-up, so the next query reads the registry or ini file
    // again.
    State().application = PreferenceCache{};
    BindClientCursorProcs();
}

void StopRt_Util()
{
    // The program file name, the dialog presenter and the key query stay set. The mappings and the
    // location are looked up afresh if they are needed after this.
    RtUtilState& state = State();
    state.mappings.reset();
    state.mappingsTried = false;
    state.application = PreferenceCache{};
    state.cursorProcs.Clear();
}
