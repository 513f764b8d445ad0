/*
 * Records commands as text statements into a macro file and starts the play of such files. One
 * shared recorder holds the state, which decides whether a call writes, is refused or does
 * nothing. While recording, a statement is built by MacroBeginCommand, then any MacroWriteArgument
 * calls, then MacroEndCommand, all writing to the same stream. PlayMacro hands a file to a
 * MacroPlayer, which finds its handlers through FindMacroCommand, so the command table must be
 * registered before a play. The macro folder must likewise be initialised before it is read or
 * listed.
 */
#include "cmn/framework/Macro.h"

#include "cmn/core/Files.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/FrameworkHooks.h"
#include "cmn/framework/MacroPlayer.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kOverwriteMacro = 5014;
constexpr const char* kDefaultMacro = "_default";
constexpr const char* kMacroDirectoryKey = "MacroDirectory";
constexpr int kPathSize = 260;

// The language's keywords; a bare word that is one of them does not read back as a value.
constexpr std::array<std::string_view, 13> kKeywords = {
    "BatchOff", "BatchOn", "Beep", "Call", "Cancel", "End", "Key",
    "Macro", "Menu", "Message", "Ok", "Print", "Shortcut"};

// The single recording of the program; its fields other than the state matter only between
// StartRecording and StopRecording.
struct Recorder {
    int state = kMacroIdle;
    // The macro file is written beside its name and takes its place when the recording stops.
    platform::ReplacementFile replacement;
    std::string name;
    // Comes from the replacement's stream and is not closed here; it is set from the start of a
    // recording to its stop, pauses included.
    std::FILE* file = nullptr;
    // True between MacroBeginCommand and MacroEndCommand, when arguments may be written.
    bool commandOpen = false;
};

Recorder g_recorder;
// Kept as a pointer to the registered table, which must therefore stay alive as long as commands
// are looked up.
const MacroCommand* g_commands = nullptr;
std::string g_macroDirectory;

// State changes go through here, so that the indicator stays in step with the stored state.
void SetState(int state)
{
    g_recorder.state = state;
    ShowRecorderIndicator(state);
}

// Callers must have made sure that a recording is open, because the stream is used without a test.
void WriteText(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), g_recorder.file);
}

// Tests ASCII ranges whatever the locale: an accented letter makes a value quoted and becomes "_"
// in a macro name.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameCharacter(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

bool IsIdentifier(std::string_view text)
{
    return !text.empty() && IsLetter(text.front()) && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

bool IsKeyword(std::string_view text)
{
    return std::any_of(kKeywords.begin(), kKeywords.end(),
                       [text](std::string_view keyword) { return platform::AsciiEqualNoCase(keyword, text); });
}

// An identifier the scanner does not take for a keyword.
bool IsPlainIdentifier(std::string_view text)
{
    return IsIdentifier(text) && !IsKeyword(text);
}

// One leading dot is allowed and not judged: ".Width" is tested as "Width", while "." and
// "..Width" are refused.
bool IsArgumentName(std::string_view name)
{
    if (!name.empty() && name.front() == '.')
        name.remove_prefix(1);
    return IsPlainIdentifier(name);
}

// A plain identifier stands as it is; anything else is quoted, with a backslash
// before quotes and backslashes. Empty when the value cannot be written.
std::string ArgumentValueText(std::string_view value)
{
    if (IsPlainIdentifier(value))
        return std::string(value);
    // Even an empty value yields two quotes, so an empty result can stand for failure alone.
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '\r' || c == '\n')
            return {};
        // MacroPlayer::Unquote undoes this: a"b is written as "a\"b" and read back as a"b.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The header names the macro after the file: no folder, no extension, no leading
// "_", and made an identifier so that the file reads back.
std::string MacroNameOf(std::string_view fileName)
{
    // For example, "C:\jobs\_my-board.mac" is cut to "_my-board.mac", then "_my-board", then
    // "my-board", and ends as "my_board".
    const std::size_t folder = fileName.find_last_of("\\/:");
    if (folder != std::string_view::npos)
        fileName.remove_prefix(folder + 1);
    const std::size_t dot = fileName.rfind('.');
    // A dot in first place does not start an extension, so a name such as ".mac" is not cut down
    // to nothing.
    if (dot != std::string_view::npos && dot > 0)
        fileName = fileName.substr(0, dot);
    if (!fileName.empty() && fileName.front() == '_')
        fileName.remove_prefix(1);
    std::string name(fileName);
    std::replace_if(name.begin(), name.end(), [](char c) { return !IsNameCharacter(c); }, '_');
    // The prefix rescues names that are empty, begin with a digit or match a keyword: "7.mac"
    // gives "Macro_7" and "print.mac" gives "Macro_print".
    return IsPlainIdentifier(name) ? name : "Macro_" + name;
}

}  // namespace

bool StartRecording(const char* name)
{
    if (!GEN_CHECK(g_recorder.state == kMacroIdle && !g_recorder.file))
        return false;
    if (!name || std::strlen(name) > kMaxMacroNameLength)
        return false;
    // The question comes before the replacement is created, so a refusal leaves the recorder idle
    // and the existing file untouched.
    if (name[0] != '_' && platform::FileSize(name) >= 0 &&
        ErrorBox(kButtonsOkCancel, kOverwriteMacro, nullptr, platform::ShownPath(name).c_str()) != kAnswerOkYes)
        return false;
    if (!g_recorder.replacement.Create(name))
        return false;
    g_recorder.file = g_recorder.replacement.Stream();
    g_recorder.name = name;
    g_recorder.commandOpen = false;
    WriteText("Macro  " + MacroNameOf(name) + "\r\n");
    SetState(kMacroRecording);
    return true;
}

void StopRecording()
{
    if (!GEN_CHECK((g_recorder.state == kMacroRecording || g_recorder.state == kMacroPaused) && g_recorder.file))
        return;
    WriteText("End\r\n");
    // Dropped before the commit, so that no later write can reach a stream the replacement has
    // finished with.
    g_recorder.file = nullptr;
    // A failed commit is reported, but the recorder still returns to idle and a new recording can
    // start.
    if (!g_recorder.replacement.Commit())
        ErrorBox(kButtonsOk, kFileErrorWrite, nullptr, g_recorder.name.c_str(),
                 g_recorder.replacement.Reason().c_str());
    g_recorder.commandOpen = false;
    SetState(kMacroIdle);
}

void PauseRecording()
{
    if (GEN_CHECK(g_recorder.state == kMacroRecording))
        SetState(kMacroPaused);
}

void ResumeRecording()
{
    if (GEN_CHECK(g_recorder.state == kMacroPaused))
        SetState(kMacroRecording);
}

// A paused recording is stopped, not resumed, and during a play the call does nothing.
void ToggleRecording()
{
    switch (g_recorder.state) {
    case kMacroIdle:
        StartRecording(kDefaultMacro);
        break;
    case kMacroRecording:
    case kMacroPaused:
        StopRecording();
        break;
    default:
        break;
    }
}

int GetMacroRecorderState()
{
    return g_recorder.state;
}

// Answers false while paused too, so commands run during a pause leave no trace in the file.
bool MacroBeginCommand(const char* keyword)
{
    if (g_recorder.state != kMacroRecording)
        return false;
    if (!GEN_CHECK(keyword))
        return false;
    GEN_CHECK(!g_recorder.commandOpen);
    WriteText(keyword);
    g_recorder.commandOpen = true;
    return true;
}

bool MacroWriteArgument(const char* name, const char* value)
{
    // With no statement open there is nothing to write, which counts as success; callers need not
    // test the state before each argument.
    if (g_recorder.state != kMacroRecording || !g_recorder.commandOpen)
        return true;
    if (!GEN_CHECK(value))
        return false;
    if (name && !IsArgumentName(name))
        return false;
    const std::string valueText = ArgumentValueText(value);
    // The limit covers the written form with its quotes and backslashes: 98 characters that
    // include a blank make a token of 100 and pass, 99 do not. Checking before the first write
    // keeps a refused argument from leaving half its text behind.
    if (valueText.empty() || valueText.size() > MacroPlayer::kMaxTokenLength)
        return false;
    WriteText(" ");
    if (name) {
        WriteText(name);
        WriteText("=");
    }
    WriteText(valueText);
    return true;
}

bool MacroEndCommand()
{
    if (g_recorder.state != kMacroRecording)
        return false;
    if (!GEN_CHECK(g_recorder.commandOpen))
        return false;
    WriteText(";\r\n");
    g_recorder.commandOpen = false;
    return true;
}

void PlayMacro(const char* name)
{
    if (!GEN_CHECK(name && *name) || !GEN_CHECK(HasActiveDesign()))
        return;
    if (IsActiveToolBusy()) {
        SoundBeep();
        return;
    }
    MacroPlayer player;
    if (!player.Open(name))
        return;
    // Only a play begun from idle owns the playing state. A nested play leaves it to the outer
    // one, and a recording must keep its own state or the played commands would not be recorded.
    const bool setPlaying = g_recorder.state == kMacroIdle;
    if (setPlaying)
        SetState(kMacroPlaying);
    // The tables must exist before the run, because AddArgument discards arguments without them.
    InitMacroArguments();
    // While recording, the played commands record themselves. The play itself is not
    // recorded as a Call: a called file holds statements only, so the Call of a
    // macro file would not read back.
    player.Run();
    if (setPlaying && g_recorder.state == kMacroPlaying)
        SetState(kMacroIdle);
}

void PlayDefaultMacro()
{
    PlayMacro(kDefaultMacro);
}

bool MacroFileExists(const char* name)
{
    if (!name || std::strlen(name) > kMaxMacroNameLength)
        return false;
    platform::FileStatus status;
    return platform::GetFileStatus(name, &status) && status.isRegular && status.ownerRead;
}

// Takes one table for the whole run; a second registration is refused and the first stays in
// force.
void RegisterMacroCommands(const MacroCommand* table)
{
    if (GEN_CHECK(table) && GEN_CHECK(!g_commands))
        g_commands = table;
}

MacroHandler FindMacroCommand(const char* keyword)
{
    if (!g_commands || !keyword)
        return nullptr;
    // Ids whose text is not found are passed over, and of two entries with the same text, compared
    // without regard to case, the first wins.
    for (const MacroCommand* entry = g_commands; entry->keywordId != 0; ++entry) {
        const std::string* text = platform::FindString(entry->keywordId);
        if (text && platform::AsciiEqualNoCase(*text, keyword))
            return entry->handler;
    }
    return nullptr;
}

void InitMacroDirectory()
{
    char value[kPathSize] = "";
    if (const IniFile* ini = GetIniFile())
        ini->GetString(kMacroDirectoryKey, value, sizeof value, "");
    std::string directory = *value ? value : platform::ModuleDirectory();
    // Removes a trailing backslash before the folder test, because one is appended at the end:
    // "D:\macros" and "D:\macros\" both end as "D:\macros\".
    if (directory.size() > 1 && directory.back() == '\\')
        directory.pop_back();
    if (!platform::IsDirectory(directory.c_str()))
        directory = platform::ModuleDirectory();
    g_macroDirectory = directory + '\\';
}

int GetMacroDirectory(char* buffer, int size)
{
    const int length = static_cast<int>(g_macroDirectory.size());
    // The size must exceed the length to leave room for the terminating null; a buffer too small
    // is left untouched and 0 is returned.
    if (!GEN_CHECK(buffer && size > length))
        return 0;
    std::memcpy(buffer, g_macroDirectory.c_str(), g_macroDirectory.size() + 1);
    return length;
}

int ListMacros(std::vector<std::string>& list)
{
    std::vector<std::string> names;
    if (!platform::FindFiles(g_macroDirectory + "*.mac", &names))
        return 0;
    int found = 0;
    for (const std::string& fileName : names) {
        const std::size_t dot = fileName.rfind('.');
        if (dot == std::string::npos || dot == 0)
            continue;
        ++found;
        const std::string name = fileName.substr(0, dot);
        // The binary search relies on the list being in ascending string order on entry, and
        // inserting at the found place keeps it so. A name already present still adds to the
        // count.
        const auto at = std::lower_bound(list.begin(), list.end(), name);
        if (at == list.end() || *at != name)
            list.insert(at, name);
    }
    return found;
}
