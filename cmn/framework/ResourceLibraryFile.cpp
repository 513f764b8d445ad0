/*
 * Turns a bundle file into a ResourceModule and makes it the source of later lookups.
 * FindResourceLibrary hands each path from ResourceLibraryCandidates to LoadResourceModule, which
 * reads the file whole and lets ReadResourceBundle sort its members by name ending. Lookups change
 * only when InstallResourceModule is called: it sets the shared pointer FindImage reads and passes
 * the module's strings and templates on by address.
 */
#include "cmn/framework/ResourceLibraryFile.h"

#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/Profile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace resources {
namespace {

// Borrowed, not owned; null means that no module is installed.
const ResourceModule* installedModule = nullptr;

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The id of an image member "<id>.png" / "<id>.bmp" (the folder part ignored); 0 when
// the name is not one.
int ImageId(std::string_view name)
{
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (!EndsWith(name, ".png") && !EndsWith(name, ".bmp"))
        return 0;
    const std::string_view stem = name.substr(0, name.size() - 4);
    int id = 0;
    const auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
    // The number must fill the whole stem: "icons/597.png" gives 597, while "12a.png" stops at the
    // a and gives 0. A number too large for an int fails through ec. An id of 0 is refused because
    // 0 means no image.
    if (ec != std::errc() || end != stem.data() + stem.size() || id <= 0)
        return 0;
    return id;
}

// Reads one line ended by CR LF at `pos`; false when there is no CR LF.
bool ReadLine(std::string_view bytes, std::size_t& pos, std::string_view& line)
{
    // When no CR LF follows, pos and line stay as they were.
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string_view::npos)
        return false;
    line = bytes.substr(pos, end - pos);
    pos = end + 2;
    return true;
}

}  // namespace

bool ReadResourceBundle(std::string_view bytes, ResourceModule& module, std::string& error)
{
    std::size_t pos = 0;
    std::string_view line;
    if (!ReadLine(bytes, pos, line) || line != kBundleHeader) {
        error = "not a resource library";
        return false;
    }
    // A bundle of the header alone passes. Members are stored as they are met, so after a false
    // return the module may already hold those before the bad one.
    while (pos < bytes.size()) {
        if (!ReadLine(bytes, pos, line) || line.substr(0, 5) != "FILE ") {
            error = "a member does not start with FILE <name> <size>";
            return false;
        }
        line.remove_prefix(5);
        // The last blank splits name from size, so a name may hold blanks: "a b.str 12" gives "a
        // b.str" and 12.
        const std::size_t blank = line.rfind(' ');
        std::size_t size = 0;
        if (blank == std::string_view::npos || blank == 0) {
            error = "a member does not start with FILE <name> <size>";
            return false;
        }
        const std::string_view sizeText = line.substr(blank + 1);
        const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        if (ec != std::errc() || end != sizeText.data() + sizeText.size()) {
            error = "a member's size is not a number";
            return false;
        }
        const std::string_view name = line.substr(0, blank);
        // The size is compared with the bytes left before it is subtracted, as the unsigned
        // difference would otherwise wrap round to a huge number. With 11 bytes left, a size of 10
        // fails the second test: one byte cannot hold the CR LF.
        if (size > bytes.size() - pos || bytes.size() - pos - size < 2 || bytes.substr(pos + size, 2) != "\r\n") {
            error = "member " + std::string(name) + " runs past the end of the library";
            return false;
        }
        const std::string_view member = bytes.substr(pos, size);
        pos += size + 2;
        if (EndsWith(name, ".str")) {
            platform::ParseStringTableFile(name, member, module.strings, module.problems);
        } else if (EndsWith(name, ".dlg")) {
            ParseResourceFile(name, member, module.library, module.problems);
        } else if (const int id = ImageId(name)) {
            // Copied, because the member is only a view into the caller's bytes. A later image of
            // the same id replaces the earlier one, .png or .bmp alike.
            module.images[id] = std::string(member);
        } else {
            error = "member " + std::string(name) + " is of no known kind";
            return false;
        }
    }
    return true;
}

std::unique_ptr<ResourceModule> LoadResourceModule(const std::string& path)
{
    // Only a regular file is read: a device or pipe named in the profile is never opened.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto module = std::make_unique<ResourceModule>();
    std::string error;
    if (!ReadResourceBundle(bytes, *module, error))
        return nullptr;
    return module;
}

void InstallResourceModule(const ResourceModule* module)
{
    installedModule = module;
    platform::InstallStringTable(module ? &module->strings : nullptr);
    InstallLibrary(module ? &module->library : nullptr);
}

const ResourceModule* InstalledResourceModule()
{
    return installedModule;
}

const std::string* FindImage(int id)
{
    // Images have no built-in table to fall back on. A pointer returned below points into the
    // module's own map.
    if (!installedModule)
        return nullptr;
    const auto found = installedModule->images.find(id);
    return found == installedModule->images.end() ? nullptr : &found->second;
}

ResourceSearchEnvironment ResourceSearchEnvironment::System()
{
    ResourceSearchEnvironment system;
    // Room for 259 characters and the final null. The profile is read anew at each call, the
    // locale and folder below just once.
    system.profileString = [](const std::string& section, const std::string& key) {
        char buffer[260] = {};
        platform::GetProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer);
        return std::string(buffer);
    };
    system.lcid = platform::SystemDefaultLcid();
    system.programDirectory = platform::ToPosixPath(platform::ModuleDirectory());
    return system;
}

std::vector<std::string> ResourceLibraryCandidates(const char* section, const char* baseName,
                                                   const ResourceSearchEnvironment& system)
{
    std::vector<std::string> candidates;
    const std::string base = baseName ? baseName : "";
    // Calling an empty std::function would throw, so a missing reader skips the profile as a
    // missing section does.
    if (section && *section && system.profileString) {
        std::string value = system.profileString(section, base + "-RSCDLL");
        if (value.size() > 259)
            value.resize(259);
        if (!value.empty()) {
            // A Windows path (drive letter or backslashes) is mapped; a bare name lies beside the program.
            const bool windowsForm = value.find('\\') != std::string::npos ||
                                     (value.size() >= 2 && value[1] == ':');
            // "C:\X\A.DLL" is mapped, "/opt/a.dll" is used as it stands, and "a.dll" gets the
            // program's folder in front.
            std::string path = windowsForm ? platform::ToPosixPath(value) : value;
            if (!path.empty() && path.find('/') == std::string::npos)
                path = system.programDirectory + "/" + path;
            candidates.push_back(path);
        }
    }
    std::string language = platform::AbbreviatedLanguageName(system.lcid).substr(0, 3);
    candidates.push_back(system.programDirectory + "/" + base + language + ".dll");
    candidates.push_back(system.programDirectory + "/" + base + "rsc.dll");
    return candidates;
}

std::unique_ptr<ResourceModule> FindResourceLibrary(const char* section, const char* baseName,
                                                    const ResourceSearchEnvironment& system,
                                                    std::string* loadedPath)
{
    // A file that exists but is no bundle is passed over like a missing one. Without a hit
    // loadedPath keeps its old value.
    for (const std::string& candidate : ResourceLibraryCandidates(section, baseName, system)) {
        if (auto module = LoadResourceModule(candidate)) {
            if (loadedPath)
                *loadedPath = candidate;
            return module;
        }
    }
    return nullptr;
}

}  // namespace resources
