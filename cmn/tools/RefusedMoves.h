#pragma once

#include "platform/Window.h"

#include <string>
#include <vector>

class DrawObj;

// What the select tool and the commands that move objects say when a move or turn is
// refused: they name the objects that kept it from happening.
namespace tools {

// The objects' names, each once: the first few of them, then how many more (objects
// without a name are counted there); empty when none has a name.
std::string NamedObjects(const std::vector<DrawObj*>& objects);

// The line that names what a refused move or turn would take out of the workspace: the
// objects' names, and for objects without one the net they belong to or the layer they lie
// on; empty when nothing is leaving.
std::string LeavingWorkspaceLine(const std::vector<DrawObj*>& leaving);

// Error 5142, that the result would leave the workspace, followed by the line above.
void ShowLeavingWorkspace(const std::vector<DrawObj*>& leaving, platform::WindowHandle owner);

// The prompt when nothing moves because the objects are fixed: which ones, and how to free
// them.
std::string FixedObjectsPrompt(const std::vector<DrawObj*>& fixed);

}  // namespace tools
