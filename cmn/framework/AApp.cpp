/*
 * Loads an outside resource library, makes it the process-wide source of resources, and withdraws
 * it before its memory goes. The installed module is a plain pointer into what AApp owns, so
 * uninstalling has to come before freeing. Separately, it keeps a registry of frame window classes
 * by name.
 */
#include "cmn/framework/AApp.h"

#include <map>
#include <string_view>

AApp::~AApp()
{
    // Only this object's own module is withdrawn; one installed by somebody else stays.
    if (resourceLibrary && resources::InstalledResourceModule() == resourceLibrary.get())
        resources::InstallResourceModule(nullptr);
}

resources::ResourceSearchEnvironment AApp::SearchEnvironment() const
{
    return resources::ResourceSearchEnvironment::System();
}

bool AApp::LoadResourceLibrary(const char* section, const char* baseName)
{
    std::string path;
    auto module = resources::FindResourceLibrary(section, baseName, SearchEnvironment(), &path);
    // A failed search leaves the earlier library installed.
    if (!module)
        return false;
    // Has to precede the assignment below, which frees the old module.
    if (resourceLibrary && resources::InstalledResourceModule() == resourceLibrary.get())
        resources::InstallResourceModule(nullptr);
    resourceLibrary = std::move(module);
    resourceLibraryPath = path;
    resources::InstallResourceModule(resourceLibrary.get());
    return true;
}

int AApp::ExitInstance()
{
    if (resourceLibrary) {
        if (resources::InstalledResourceModule() == resourceLibrary.get())
            resources::InstallResourceModule(nullptr);
        resourceLibrary.reset();
        resourceLibraryPath.clear();
    }
    return exitCode;
}

namespace {

// Together 1 + 2 + 8 = 11.
constexpr unsigned kCsVRedraw = 0x0001;
constexpr unsigned kCsHRedraw = 0x0002;
constexpr unsigned kCsDblClks = 0x0008;
constexpr int kProgramIcon = 128;

// Keyed by name; a map's entries stay where they are as others are added, so the
// pointers FindFrameWindowClass answers stay valid.
std::map<std::string, FrameWindowClass, std::less<>>& Registered()
{
    static std::map<std::string, FrameWindowClass, std::less<>> classes;
    return classes;
}

}  // namespace

bool RegisterFrameWindowClass(const char* name)
{
    if (!name || !*name)
        return false;
    // try_emplace leaves an existing entry untouched, so registering a name twice is harmless.
    Registered().try_emplace(name, FrameWindowClass{name, kCsVRedraw | kCsHRedraw | kCsDblClks, kProgramIcon});
    return true;
}

const FrameWindowClass* FindFrameWindowClass(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = Registered().find(std::string_view(name));
    return found == Registered().end() ? nullptr : &found->second;
}
