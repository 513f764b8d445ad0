#pragma once

#include "platform/Module.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The runtime's common services: where the user's preferences live, the program's
// folders, the mapping of the system language to a localized resources folder, the
// test mode with its message dialogs, PDF help and help files, and the modifier keys.
// Folder names are Windows-form paths ending with a backslash.

// True when the texts have the same length and the same characters, ASCII letters
// compared without regard to case; no locale rules.
bool TextEquals(std::string_view a, std::string_view b);

// True when the path names an existing regular file.
bool FileExists(const std::string& path);

// Reads and discards the pending input/output error code of the last file operation.
void ClearIOResult();

platform::ModuleHandle GetMainModuleHandle();

// The program's own path (its parameter 0); the running executable unless set.
std::string ProgramFileName();
void SetProgramFileName(const std::string& path);

// Preference location of a value name, starting with a backslash: the registry's
// HKEY_CURRENT_USER "Software\Norvane2004\Preference Location" value, else
// "PrefFolder.ini" in the System folder, else "\Norvane2004". The answer is cached
// in the found flag and text the caller keeps.
std::string GetPreferenceLocation(bool& found, std::string& cached, const std::string& valueName);
// "\" + the value of `valueName` in section "Preference Location" of "PrefFolder.ini".
bool ReadPrefFolderIni(const std::string& valueName, std::string& text);
std::string GetApplicationPreferenceLocation();
std::string GetPreferenceRegistryKey();
std::string GetPlatformRegistryKey();

// Shell folder identifiers the runtime asks for.
constexpr int CSIDL_APPDATA = 26;
// The shell folder without a trailing backslash; empty when it does not exist.
std::string GetSpecialFolder(int csidl);
// The per-user preference folder, created (one level) when missing.
std::string GetAppDataPreferenceFolder();

std::string GetProgramFolder();
std::string GetSystemFolder();
std::string GetResourcesFolder();
std::string GetProgramHelpFolder();
std::string GetLocalizedSystemFolder();
std::string GetHelpFolder();

// Reads "LanguageMappings.dat" of the Resources folder ("source=target" lines of
// language identifiers); at most once per process.
bool LoadLanguageMappings();
// The language whose resources serve the system's language.
std::uint32_t GetMappedLanguageId();
// The system's language without its sub-language.
std::uint32_t GetNeutralLanguageId();

// Test mode: the key HKEY_LOCAL_MACHINE "Software\Norvane\TestMode" exists in the
// registry of the configuration folder. Every dialog then prints one line and ends the
// process with exit code 1.
bool IsTestMode();
// Flushes standard output and ends the process at once: nothing is shut down.
[[noreturn]] void TerminateWithExitCode(int exitCode);

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

// Shows a message dialog; the GUI programs install one centred on the screen.
using MessageDialogPresenter = int (*)(const std::string& caption, const std::string& message,
                                       TMsgDlgType type, TMsgDlgButtons buttons);
// Null restores the console form: the caption and the message on standard error,
// answered with the first button of the set.
void SetMessageDialogPresenter(MessageDialogPresenter presenter);
int ShowDialogWithCaption(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons);
void ShowErrorMessage(const std::string& message, const std::string& caption);

// Opens the PDF help file at a page (counted from 1) in the registered PDF viewer.
bool OpenPdfHelp(const std::string& fileName, int page);
// The registered viewer's command, its file placeholders and "/u" removed.
std::string GetAcrobatCommand();

// True when the file name names a folder or drive ("\\", "/" or ":" in it).
bool HasFolder(const std::string& fileName);
// The name after the last folder or drive separator.
std::string FileNameOf(const std::string& path);
// A bare name is looked for in the help folder, else in the program help folder.
std::string FindHelpFile(const std::string& fileName);

// The state of the modifier keys; a console program has none down.
using ModifierKeysQuery = bool (*)(int virtualKey);
void SetModifierKeysQuery(ModifierKeysQuery query);
bool IsCtrlDown();
bool IsShiftDown();
bool IsAltDown();

// Binds "ClientAPI_BeginCursor" and "ClientAPI_EndCursor", which only the host's
// own code calls.
void BindClientCursorProcs();
void* ClientCursorEntryPoint(bool begin);

// Start-up and shut-down of the unit.
void StartRt_Util();
void StopRt_Util();

inline constexpr std::array<const char*, 6> kMeasurementUnits = {"mil", "mm", "in", "cm", "wem", "m"};
inline constexpr std::array<const char*, 4> kColorModes = {"FullColor", "GrayScale", "Monochrome",
                                                           "MonochromeBackground"};
