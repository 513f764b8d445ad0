#pragma once

#include <string>

// The per-user folders of the suite. Each comes from one environment variable when
// it is set, so tests and parallel runs keep their own.
namespace platform {

// The configuration folder (WIN.INI and the suite's other per-user settings):
// $TIRVO_CONFIG_DIR, else $XDG_CONFIG_HOME/tirvo, else ~/.config/tirvo. Created if missing.
std::string ConfigFolder();

// The runtime folder of the exchange sockets, private to the user (mode 0700):
// $TIRVO_RUNTIME_DIR, else $XDG_RUNTIME_DIR/tirvo, else /tmp/tirvo-<uid>. Created if
// missing; an existing folder owned by another user or open to others is refused
// with an empty answer. A folder is made and checked at its first use in the process,
// and taken again without a check while the environment names the same folder.
std::string RuntimeFolder();
// Why the runtime folder is refused, in one line that names it and what to do; empty
// when RuntimeFolder can use it.
std::string RuntimeFolderProblem();

}  // namespace platform
