#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <string>

namespace framework {

// A design as autosave writes it.
class AutosaveDocument {
public:
    virtual ~AutosaveDocument() = default;
    // Empty for an untitled design.
    virtual std::string GetPathName() = 0;
    virtual std::string GetTitle() = 0;
    // Writes the design to `path` as an autosave; false when it could not.
    virtual bool SaveAutosave(const std::string& path) = 0;
    virtual bool IsModifiedSinceAutosave() = 0;
    virtual void ClearModifiedSinceAutosave() = 0;
    virtual bool WasAutosavedThisRun() = 0;
    virtual void MarkAutosavedThisRun() = 0;
    // Seconds of the last autosave (or of the design's opening) on the frame's clock.
    virtual std::int64_t GetLastAutosaveTime() = 0;
    virtual void SetLastAutosaveTime(std::int64_t seconds) = 0;
    // An undo step is open or being replayed: no autosave now.
    virtual bool IsUndoBusy() = 0;
};

// The files of autosave, with the system's semantics: Move fails when the target exists.
class AutosaveFiles {
public:
    virtual ~AutosaveFiles() = default;
    virtual bool IsReadableWritableFile(const std::string& path) = 0;
    virtual bool IsWritableFile(const std::string& path) = 0;
    virtual bool IsWritableDir(const std::string& path) = 0;
    virtual bool Delete(const std::string& path) = 0;
    virtual bool Move(const std::string& from, const std::string& to) = 0;
    virtual std::string CurrentDirectory() = 0;
    // Empty when the variable is not set.
    virtual std::string Environment(const char* name) = 0;
};

// The file system; Move never replaces a file.
class SystemAutosaveFiles : public AutosaveFiles {
public:
    bool IsReadableWritableFile(const std::string& path) override;
    bool IsWritableFile(const std::string& path) override;
    bool IsWritableDir(const std::string& path) override;
    bool Delete(const std::string& path) override;
    bool Move(const std::string& from, const std::string& to) override;
    std::string CurrentDirectory() override;
    std::string Environment(const char* name) override;
};

// What autosave needs around the design: the prompt bar, the active design and the
// context lock that keeps the active view while the design is switched.
class AutosaveContext {
public:
    virtual ~AutosaveContext() = default;
    virtual bool HasPromptBar() = 0;
    virtual std::string GetPromptText() = 0;
    virtual void ShowPromptText(const std::string& text) = 0;
    // Makes the design active; answers the design that was.
    virtual AutosaveDocument* ActivateDesign(AutosaveDocument* design) = 0;
    virtual void LockContext() = 0;
    virtual void UnlockContext() = 0;
    // An active view, an active design and its workspace exist.
    virtual bool HasActiveWorkspace() = 0;
    // The frame's clock, in seconds.
    virtual std::int64_t Now() = 0;
    // The window at the top of the z-order, remembered before the autosave starts; null
    // when the program shows none. On Qt: the widget with the keyboard focus, else the
    // active window.
    virtual platform::WindowHandle GetTopWindow();
    // Gives the remembered window the keyboard focus back; a window closed meanwhile
    // (or null) is left alone.
    virtual void RestoreFocus(platform::WindowHandle window);
};

}  // namespace framework
