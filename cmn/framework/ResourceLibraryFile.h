#pragma once

#include "cmn/framework/ResourceLibrary.h"
#include "platform/StringTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The outside resource library: one file of data (never code) beside the program that
// holds every text, dialog template, menu, toolbar, cursor and picture the program shows. Once
// installed, every lookup by id goes to it alone.
//
// The file is our own bundle of the areas' resource files:
//
//     TIRVO RESOURCE LIBRARY 1<CR LF>
//     FILE <name> <byte count><CR LF>
//     <that many bytes><CR LF>
//     ... more FILE members ...
//
// A member named "*.str" is read as a string table (platform/StringTable.h), "*.dlg" as
// dialog templates, menus, toolbars, pictures and cursors (ResourceLibrary.h), and
// "<id>.png" or "<id>.bmp" as the bitmap of that id where no picture statement gives one.
// Other members are refused.
namespace resources {

inline constexpr std::string_view kBundleHeader = "TIRVO RESOURCE LIBRARY 1";

struct ResourceModule {
    platform::StringTableMap strings;
    Library library;
    // Image bytes (PNG or BMP) by resource id.
    std::map<int, std::string> images;
    // What was wrong with the members, as the resource readers report it.
    std::vector<std::string> problems;
};

// Reads a bundle's bytes; false with `error` set when they are not a bundle (wrong
// header, a member running past the end, an unknown member kind). Problems inside a
// member's text are kept in the module's problems and do not refuse it.
bool ReadResourceBundle(std::string_view bytes, ResourceModule& module, std::string& error);

// Reads the bundle at `path` (POSIX form); null when it is no regular file, cannot be
// read or is no bundle.
std::unique_ptr<ResourceModule> LoadResourceModule(const std::string& path);

// Makes `module` the source of every string, template, menu, cursor and image lookup;
// null returns to the built-in tables. The module must outlive its installation.
void InstallResourceModule(const ResourceModule* module);
const ResourceModule* InstalledResourceModule();

// The image bytes of `id` in the installed module; null without one.
const std::string* FindImage(int id);

// What the library search reads from the system; System() reads WIN.INI, the locale of
// messages and the program's folder.
struct ResourceSearchEnvironment {
    // The profile (WIN.INI) value of section, key; empty when missing.
    std::function<std::string(const std::string& section, const std::string& key)> profileString;
    std::uint32_t lcid = 0x0409;
    // Bare file names are looked up here (POSIX form).
    std::string programDirectory;

    static ResourceSearchEnvironment System();
};

// The files tried, in order: the profile's "<base>-RSCDLL" value (when a section is
// given and the value is not empty), "<base><LNG>.dll", "<base>rsc.dll". A Windows path
// in the profile is mapped; bare names lie in the program's folder.
std::vector<std::string> ResourceLibraryCandidates(const char* section, const char* baseName,
                                                   const ResourceSearchEnvironment& system);

// Loads the first candidate that reads as a bundle; null when none does. `loadedPath`
// gets the file that was taken.
std::unique_ptr<ResourceModule> FindResourceLibrary(const char* section, const char* baseName,
                                                    const ResourceSearchEnvironment& system,
                                                    std::string* loadedPath = nullptr);

}  // namespace resources
