#pragma once

#include "platform/Window.h"

#include <functional>
#include <string>

namespace framework {

// The file-open dialog: asks for a file to open, or, with `mayCreate`, the name of one
// that need not exist yet (its folder must). `filter` is "Description|*.ext|...";
// `defaultExtension` is added to a name typed without one. True on OK, with the path
// (code-page bytes) in `*path`.
struct FileOpenRequest {
    platform::WindowHandle owner = nullptr;
    std::string title;
    std::string filter;
    std::string defaultExtension;
    bool mayCreate = false;
};

using FileOpenChooser = std::function<bool(const FileOpenRequest& request, std::string* path)>;

bool ChooseFileToOpen(const FileOpenRequest& request, std::string* path);
// Installs a chooser in place of the dialog (tests, scripts); an empty one restores the
// dialog. Answers the one it replaces.
FileOpenChooser SetFileOpenChooser(FileOpenChooser chooser);

}  // namespace framework
