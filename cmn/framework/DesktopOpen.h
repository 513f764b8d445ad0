#pragma once

#include <functional>
#include <string>

// Opening a document, a folder or an address with the desktop's default handler, the way
// a user double-clicks it: no shell and no command line, so no text of the target can
// become a command or a further argument.
namespace framework {

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // True when the desktop took the target.
    virtual bool Open(const std::string& target) = 0;
};

// Installs `opener` for every later open (null: the desktop's own); answers the previous one.
DesktopOpener* SetDesktopOpener(DesktopOpener* opener);

// Told, once the desktop's opener (xdg-open) has ended with an error, its exit status.
using DesktopFailed = std::function<void(int status)>;

// Opens `target`: an address with a scheme ("https://...", "mailto:...") as it is, anything
// else as a file path (Windows or POSIX form). False for an empty target, for a program
// (an executable file or a launcher), for a "file:" address and when the desktop's opener
// cannot be started. The opener runs on its own; `failed` is told when it ends with an
// error, and the ended opener is reaped either way.
bool OpenWithDesktop(const std::string& target, DesktopFailed failed = {});

// Told, once the desktop's opener has ended, its exit status: 0 when it showed the target.
using DesktopEnded = std::function<void(int status)>;
// OpenWithDesktop, with `ended` told however the opener ends (at once, with 0, when an
// installed opener took the target), so that a caller can tell when all its openers ended.
bool OpenWithDesktopWatched(const std::string& target, DesktopEnded ended);

}  // namespace framework
