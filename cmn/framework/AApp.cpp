#include "cmn/framework/AApp.h"

#include <vector>

AApp::~AApp()
{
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
    if (!module)
        return false;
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

constexpr unsigned kCsVRedraw = 0x0001;
constexpr unsigned kCsHRedraw = 0x0002;
constexpr unsigned kCsDblClks = 0x0008;
constexpr int kProgramIcon = 128;

std::vector<FrameWindowClass>& Registered()
{
    static std::vector<FrameWindowClass> classes;
    return classes;
}

}  // namespace

bool RegisterFrameWindowClass(const char* name)
{
    if (!name || !*name)
        return false;
    if (FindFrameWindowClass(name))
        return true;
    Registered().push_back({name, kCsVRedraw | kCsHRedraw | kCsDblClks, kProgramIcon});
    return true;
}

const FrameWindowClass* FindFrameWindowClass(const char* name)
{
    if (!name)
        return nullptr;
    for (const FrameWindowClass& registered : Registered())
        if (registered.name == name)
            return &registered;
    return nullptr;
}
