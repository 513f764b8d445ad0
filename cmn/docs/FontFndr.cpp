/*
 * Resolves face names to "<face>.chr" paths in two directories, checks at start-up that the
 * required faces exist, and builds the face list that GetFirst and GetNext walk.
 * CheckRequiredFonts alone sets the font directory, so it has to run before the first GetFirst:
 * the list is made once and kept, and would otherwise lack that directory's faces. An empty
 * directory string stands for no directory.
 */
#include "cmn/docs/FontFndr.h"

#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/VaskoArray.h"
#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "gen/GenStr.h"
#include "platform/FileSystem.h"

#include <cstring>

namespace {

constexpr char kExtension[] = ".chr";
constexpr int kMessageQualityMissing = 5046;
constexpr int kMessageFontMissing = 5045;
constexpr int kPathSize = 260;

// Required faces, in the order they are checked; the first one is indispensable.
constexpr const char* kRequiredFaces[] = {"QUALITY", "BASIC", "LCOM"};

bool EndsWithSeparator(const std::string& directory)
{
    return !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
}

std::string WithoutTrailingSeparator(std::string directory)
{
    // A lone separator stays, so the root directory does not turn into an empty string.
    while (directory.size() > 1 && EndsWithSeparator(directory))
        directory.pop_back();
    return directory;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    // The separator is kept: "C:\app\x.exe" gives "C:\app\"; a bare file name gives an empty
    // string, which GetFontPath takes as no directory.
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

FontFndr::FontFndr(platform::WindowHandle ownerWindow)
    : programDirectory(DirectoryOf(platform::ModuleFileName())), owner(ownerWindow)
{
}

void FontFndr::SetProgramDirectory(const char* directory)
{
    programDirectory = directory ? directory : "";
}

int FontFndr::GetFontPath(char* buffer, int size, const char* face, bool programDir) const
{
    if (!GEN_CHECK(buffer && size >= 1))
        return 0;
    // Emptied before the other checks, so callers can test the first character even when no path
    // is made.
    buffer[0] = '\0';
    if (!GEN_CHECK(face))
        return 0;
    const std::string& directory = programDir ? programDirectory : fontDirectory;
    if (directory.empty())
        return 0;
    std::string path = directory;
    if (!EndsWithSeparator(path))
        path += '\\';
    path += face;
    path += kExtension;
    GenStrCopy(buffer, path.c_str(), size);
    return static_cast<int>(std::strlen(buffer));
}

bool FontFndr::CheckRequiredFonts(const char* fontDir)
{
    fontDirectory = fontDir ? fontDir : "";
    for (const char* face : kRequiredFaces) {
        char path[kPathSize];
        GetFontPath(path, sizeof path, face, false);
        if (*path && FileExists(path, true))
            continue;
        // This overwrites the first path, so the messages below name the place in the program's
        // directory.
        GetFontPath(path, sizeof path, face, true);
        if (*path && FileExists(path, true))
            continue;
        // Comparing pointers is enough, because face is copied from the array itself. Returning
        // here leaves the remaining faces unchecked.
        if (face == kRequiredFaces[0]) {
            ErrorBox(0, kMessageQualityMissing, owner, platform::ShownPath(path).c_str());
            return false;
        }
        WarningBox(0, kMessageFontMissing, owner, platform::ShownPath(path).c_str());
    }
    return true;
}

bool FontFndr::ListFacesIn(const std::string& directory)
{
    // Listing needs the full form of the folder, with its drive.
    std::string pattern = platform::FullPath(directory);
    if (!EndsWithSeparator(pattern))
        pattern += '\\';
    pattern += '*';
    pattern += kExtension;
    VaskoArray* files = ListFiles(pattern.c_str());
    if (!files)
        return false;
    void* item = nullptr;
    for (bool more = files->MoveFirst(&item); more; more = files->MoveNext(&item)) {
        const char* path = static_cast<const char*>(item);
        char name[256];
        if (platform::IsDirectory(path) || !GenFileGetName(path, name, sizeof name))
            continue;
        FontEntry entry{3, 1, {}};
        GenStrCopy(entry.face, name, sizeof entry.face);
        entries.push_back(entry);
    }
    // The strings are freed before the array that holds them; the names were already copied into
    // entries.
    DeleteStringArray(files);
    delete files;
    return true;
}

void FontFndr::ListFaces()
{
    FontEntry windowsVectorFont{1, 1, {}};
    GenStrCopy(windowsVectorFont.face, "Modern", sizeof windowsVectorFont.face);
    entries.push_back(windowsVectorFont);
    // Set before the scan, so a directory that fails to list is not tried again by a later
    // GetFirst.
    listed = true;
    // A directory that cannot be listed ends the scan.
    if (!fontDirectory.empty() && !ListFacesIn(fontDirectory))
        return;
    // The program's directory is often the font directory itself: list its faces once.
    if (!programDirectory.empty() &&
        GenStrCompareNoCase(WithoutTrailingSeparator(platform::FullPath(programDirectory)).c_str(),
                            WithoutTrailingSeparator(platform::FullPath(fontDirectory)).c_str()) != 0)
        ListFacesIn(programDirectory);
}

bool FontFndr::GetFirst(FontEntry* out)
{
    if (!listed)
        ListFaces();
    next = 0;
    return GetNext(out);
}

bool FontFndr::GetNext(FontEntry* out)
{
    // A null out is refused without using up an entry.
    if (!GEN_CHECK(out) || next >= entries.size())
        return false;
    *out = entries[next++];
    return true;
}
