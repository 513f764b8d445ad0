#pragma once

#include <string>

// The design-file or report name of a run: `inputPath` with its extension replaced by
// `extension` (".pcb", ".log"). The extension is the text from the last "." after the
// last folder separator ("/", "\" or ":"); without one, `extension` is appended.
std::string PadsOutputName(const std::string& inputPath, const std::string& extension);

// Exit statuses of a run.
namespace PadsExit {
// Both outputs written, no error reported; a summary line is on standard error.
constexpr int Written = 0;
// Nothing usable written: the input could not be read or is not a PADS file, a path
// is too long or would replace the input, or an output could not be written in full.
constexpr int Failed = 1;
// Both outputs written, but the report holds errors: data that could not be read or
// translated was left out of the design file.
constexpr int Incomplete = 2;
}  // namespace PadsExit

// One complete run on the PADS file `inputPath`. Answers the program's exit status
// (PadsExit) and writes the reason of a failure, or the one-line summary of the
// report ("2 errors, 5 warnings, see board.log"), to standard error.
int TranslatePadsFile(const std::string& inputPath);

// The program: `PadsToZorp BOARD.asc` translates; without an argument, or with
// "--help" or "-h", it writes a short usage to standard error and answers 0.
int PadsToZorpMain(int argc, const char* const* argv);
