#pragma once

#include <string>
#include <vector>

// Macros: user commands recorded as text statements into a macro file, and macro
// files played back by an interpreter that runs each statement as soon as it is read.
// Besides a few built-in statements (Message, Print, Ok, Cancel, Beep, BatchOn,
// BatchOff, Call), every statement is a command looked up by its keyword in the table
// the program registers.
//
// A macro file holds macros of the form
//
//     Macro  name
//     ZoomAll;
//     ReportSettings Header="Board A", PageLength=66;
//     End
//
// Arguments are values (positional) or name=value pairs, separated by blanks or
// commas; a value is a quoted string, an identifier, an integer or a word.

enum MacroRecorderState { kMacroIdle = 0, kMacroRecording = 1, kMacroPlaying = 2, kMacroPaused = 3 };

constexpr int kMaxMacroArguments = 200;
constexpr int kMaxMacroNameLength = 256;

// A command handler gets its keyword as written, the argument count and the argument
// names and values in order; the name of a positional argument is null.
using MacroHandler = bool (*)(const char* keyword, int count, const char* const* names,
                              const char* const* values);

// One entry of the program's command table; the table ends with keyword id 0.
struct MacroCommand {
    int keywordId;
    MacroHandler handler;
};

// Recording. The file is the name itself; a name that does not begin with "_" is
// not overwritten without the user's consent.
bool StartRecording(const char* name);
void StopRecording();
void PauseRecording();
void ResumeRecording();
void ToggleRecording();
int GetMacroRecorderState();

// Commands record themselves: when MacroBeginCommand answers true the caller may add
// arguments and must end the command. A macro played while recording records the
// commands it runs.
bool MacroBeginCommand(const char* keyword);
// False when the argument cannot be written so that it reads back (a name that is
// not an identifier or a dotted name, a value with a line break, an over-long token);
// nothing is written then.
bool MacroWriteArgument(const char* name, const char* value);
bool MacroEndCommand();

// Error 5021 with the text, the name of the macro file being played and the line.
void MacroReportError(const char* text);

// Playing.
void PlayMacro(const char* name);
void PlayDefaultMacro();
bool MacroFileExists(const char* name);
void RegisterMacroCommands(const MacroCommand* table);
MacroHandler FindMacroCommand(const char* keyword);
bool InitMacroArguments();
void FreeMacroArguments();

// The folder of macro files: INI value "MacroDirectory", else the program's folder,
// always with a trailing backslash.
void InitMacroDirectory();
int GetMacroDirectory(char* buffer, int size);
// Adds the names (without extension) of the folder's "*.mac" files to the sorted
// list, skipping those it holds already; answers the number of files found.
int ListMacros(std::vector<std::string>& list);
