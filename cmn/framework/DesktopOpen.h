#pragma once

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

// Opens `target`: an address with a scheme ("https://...", "mailto:...") as it is, anything
// else as a file path (Windows or POSIX form). False for an empty target, for a program
// (an executable file or a launcher), for a "file:" address and when the desktop refuses
// it.
bool OpenWithDesktop(const std::string& target);

}  // namespace framework
