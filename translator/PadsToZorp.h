#pragma once

#include <string>

// The design-file or report name of a run: `inputPath` with its extension replaced by
// `extension` (".pcb", ".log"). The extension is the text from the last "." after the
// last folder separator ("/", "\" or ":"); without one, `extension` is appended.
std::string PadsOutputName(const std::string& inputPath, const std::string& extension);

// One complete run on the PADS file `inputPath`. Answers the program's exit status:
// 0 when the input was read and every output was written, 1 otherwise (with the reason
// on standard error).
int TranslatePadsFile(const std::string& inputPath);
