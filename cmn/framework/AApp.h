#pragma once

#include "cmn/framework/ResourceLibraryFile.h"

#include <memory>
#include <string>

// The application base of the editor: owns the outside resource library and registers
// the main window's class. A program derives its application object from it.
class AApp {
public:
    AApp() = default;
    virtual ~AApp();
    AApp(const AApp&) = delete;
    AApp& operator=(const AApp&) = delete;

    // Searches the resource library (ResourceLibraryCandidates) and installs the first that
    // loads as the source of every later resource lookup; false when none loads.
    bool LoadResourceLibrary(const char* section, const char* baseName);
    // Frees the resource library when one was loaded, then answers the framework's exit code.
    virtual int ExitInstance();

    bool HasResourceLibrary() const { return resourceLibrary != nullptr; }
    const std::string& GetResourceLibraryPath() const { return resourceLibraryPath; }
    // The exit code the framework's exit answers (0 unless set).
    void SetExitCode(int code) { exitCode = code; }

protected:
    // What the search reads of the system; tests replace it.
    virtual resources::ResourceSearchEnvironment SearchEnvironment() const;

private:
    std::unique_ptr<resources::ResourceModule> resourceLibrary;
    std::string resourceLibraryPath;
    int exitCode = 0;
};

// The window class of a frame: styles CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS and the icon
// of the program file. The frame looks its class up by name when it creates its window.
struct FrameWindowClass {
    std::string name;
    unsigned style = 0;
    int iconId = 0;
};

// Registers the main frame's window class `name` (style 11, icon 128); true when it is
// registered, also when it already was. An empty or null name is refused.
bool RegisterFrameWindowClass(const char* name);
// The registered class of that name; null when none is.
const FrameWindowClass* FindFrameWindowClass(const char* name);
