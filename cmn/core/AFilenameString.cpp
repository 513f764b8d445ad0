/*
 * Splits, rebuilds and shortens paths with backslash separators. Each part getter runs a GenFile
 * reader over a local buffer and gives an empty string when the reader refuses; the joined forms
 * are put together from those parts, so a refused part is simply missing from them. The in-place
 * changes work on a bounded copy and leave the path as it was when it is too long for that.
 * Shortening by characters and by pixels shares one loop and differs in the fit test. A self-test
 * at the end runs a table of paths and reports the first failure by number.
 */
#include "cmn/core/AFilenameString.h"

#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "platform/FileSystem.h"
#include "platform/SplitPath.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Counts the terminating zero, so the longest path the in-place changes accept has 259 characters.
constexpr int kPathSize = 260;

using PartReader = char* (*)(const char*, char*, int);

// `size` includes the terminating zero. A null from the reader becomes an empty string, so callers
// cannot tell a refused part from an absent one: GetExt is empty for both `file` and `file.ext*`.
CString ReadPart(const CString& path, PartReader reader, int size)
{
    std::string buffer(static_cast<std::size_t>(size), '\0');
    return reader(path.GetString(), buffer.data(), size) ? CString(buffer.c_str()) : CString();
}

bool IsDriveOnly(const CString& text)
{
    // `c:` counts but `c:\` does not, so the caller strips the backslash first. The length test
    // also keeps text[1] in range.
    return text.GetLength() == 2 && text[1] == ':';
}

// The abbreviation rule, with the fit test given: drops directory levels in front of
// the name until the candidate fits.
CString AbbreviateWith(const AFilenameString& path, const std::function<bool(const CString&)>& fits,
                       const CString& nameExt)
{
    // With a limit of 24, `c:\test1\test2\test3\file.ext` (29) first becomes
    // `c:\test1\test2\...\file.ext` (27), then `c:\test1\...\file.ext` (21), which fits.
    AFilenameString directory = path.GetDriveDir();
    do {
        // Without this the directory would still end in a backslash, GetDriveDir would give it
        // back whole, and the loop would never move up a level.
        directory.RemoveBackslash();
        // No level is left to drop. The bare name is returned without a fit test, so callers must
        // first deal with a name that reaches the limit by itself.
        if (directory.IsEmpty() || IsDriveOnly(directory))
            return nameExt;
        directory = directory.GetDriveDir();
    } while (!fits(directory + "...\\" + nameExt));
    return directory + "...\\" + nameExt;
}

}  // namespace

CString AFilenameString::GetDrive() const
{
    return ReadPart(*this, GenFileGetDrive, 4);
}

CString AFilenameString::GetDir() const
{
    // The closing backslash is added here, except to the root, which already is one. An empty
    // directory stays empty, or `c:file.ext` would turn into a path from the root.
    CString directory = ReadPart(*this, GenFileGetDir, 257);
    if (!directory.IsEmpty() && directory != "\\")
        directory += '\\';
    return directory;
}

CString AFilenameString::GetDriveDir() const
{
    return GetDrive() + GetDir();
}

CString AFilenameString::GetPathWithoutExt() const
{
    return GetDrive() + GetDir() + GetName();
}

CString AFilenameString::GetNameExt() const
{
    // A name that is only an extension, as in `c:\dir\.ext`, gives an empty string, and so does
    // one with a wildcard.
    return ReadPart(*this, GenFileGetNameExt, 257);
}

CString AFilenameString::GetName() const
{
    return ReadPart(*this, GenFileGetName, 257);
}

CString AFilenameString::GetExt() const
{
    // The dot belongs to the extension: `file.` gives `.` while `file` gives an empty string.
    return ReadPart(*this, GenFileGetExt, 258);
}

CString AFilenameString::GetShortPath() const
{
    platform::FileStatus status;
    return platform::GetFileStatus(str(), &status) ? CString(*this) : CString();
}

bool AFilenameString::CopyForChange(char* buffer) const
{
    if (!GEN_CHECK(GetLength() < kPathSize))
        return false;
    // The extra byte is the terminating zero; the check above guarantees room for it.
    std::memcpy(buffer, GetString(), static_cast<std::size_t>(GetLength()) + 1);
    return true;
}

void AFilenameString::MakeFullPath()
{
    char buffer[kPathSize];
    if (!CopyForChange(buffer))
        return;
    // A full path of 260 characters or more empties the string, whereas an input that is too long
    // to copy leaves it unchanged.
    const std::string full = platform::FullPath(buffer);
    *this = full.size() < kPathSize ? AFilenameString(full.c_str()) : AFilenameString();
}

void AFilenameString::SetNameExt(const char* nameExt)
{
    char buffer[kPathSize];
    if (CopyForChange(buffer))
        *this = GenFileReplaceNameExt(buffer, kPathSize, nameExt);
}

void AFilenameString::SetExt(const char* ext)
{
    char buffer[kPathSize];
    // Only the last extension is replaced: `file.middle.oldext` with `.newext` becomes
    // `file.middle.newext`.
    if (CopyForChange(buffer))
        *this = GenFileReplaceExt(buffer, kPathSize, ext);
}

void AFilenameString::AddBackslash()
{
    // One byte more than the other buffers: a 259-character path, the added backslash and the
    // terminating zero need 261.
    char buffer[kPathSize + 1];
    if (CopyForChange(buffer))
        *this = GenFileAddBackslash(buffer);
}

void AFilenameString::RemoveBackslash()
{
    char buffer[kPathSize];
    if (CopyForChange(buffer))
        *this = GenFileRemoveBackslash(buffer);
}

bool AFilenameString::HasValidFileName() const
{
    // Judges the name and extension alone; the directories are not checked.
    return GenFileIsValidFileName(GetNameExt().GetString());
}

CString AFilenameString::GetSanitizedPath() const
{
    if (HasValidFileName())
        return GetDriveDir() + GetNameExt();
    // GetNameExt is empty for a name with a wildcard, so the raw characters have to come from the
    // other splitter. A name `fi*le.ext` is then filtered to `file.ext`.
    const platform::PathParts parts = platform::SplitPath(view());
    std::string nameExt;
    for (const char c : parts.name + parts.extension)
        if (!std::strchr("\\/:*?\"<>", c))
            nameExt += c;
    return GetDriveDir() + CString(nameExt);
}

CString AFilenameString::Abbreviate(int maxLength) const
{
    if (GetLength() <= maxLength)
        return *this;
    const CString nameExt = GetNameExt();
    // Any candidate is longer than the name itself, so none could fit. The name is cut instead:
    // `long file name.ext` at 12 gives `long file na`.
    if (nameExt.GetLength() >= maxLength)
        return nameExt.Left(maxLength);
    return AbbreviateWith(
        *this, [&](const CString& candidate) { return candidate.GetLength() <= maxLength; }, nameExt);
}

CString AFilenameString::AbbreviateToWidth(int maxWidth, const platform::TextMeasure& measure) const
{
    const auto width = [&](const CString& text) { return measure.Width(text.view()); };
    if (width(*this) <= maxWidth)
        return *this;
    const CString nameExt = GetNameExt();
    // Unlike Abbreviate, this gives back the whole name, uncut, when it alone reaches the limit.
    if (width(nameExt) >= maxWidth)
        return nameExt;
    return AbbreviateWith(
        *this, [&](const CString& candidate) { return width(candidate) <= maxWidth; }, nameExt);
}

namespace {

enum class Op {
    Drive, DriveDir, Dir, NameExt, Name, Ext, FullPath, PathWithoutExt, SetNameExt, SetExt, AddBackslash,
    RemoveBackslash, Abbreviate
};

// One row of the table: `op` is applied to `path` and the result compared with `expected`. The
// number is what SelfTest returns on failure, so it must be unique and not 0.
struct SelfTestCase {
    int number;
    const char* path;
    Op op;
    const char* argument;  // the argument of a change; the length of Abbreviate
    const char* expected;  // null: the current directory, "\\" and the path
};

// The characters a file name may hold besides letters, digits, blanks and dots, and
// those it may not.
constexpr const char* kAllowed = "!#$%&'()+,-;=[]^_{}~@`";
// SelfTest numbers its checks by position in this text. The nine characters take 1302 to 1310 and
// then 1311 to 1319; a longer text would make the two ranges overlap.
constexpr const char* kForbidden = "<>:\"|/\\?*";

// The hundreds group the cases by operation. The 1300s are left out here because SelfTest uses
// them for the file name checks that follow the table.
const SelfTestCase kSelfTestCases[] = {
    {100, "c:\\dir\\file.ext", Op::Drive, nullptr, "c:"},
    {101, "\\dir\\file.ext", Op::Drive, nullptr, ""},
    {200, "c:\\dir\\file.ext", Op::DriveDir, nullptr, "c:\\dir\\"},
    {201, "\\dir\\file.ext", Op::DriveDir, nullptr, "\\dir\\"},
    {202, "c:file.ext", Op::DriveDir, nullptr, "c:"},
    {203, "file.ext", Op::DriveDir, nullptr, ""},
    {300, "c:\\dir\\file.ext", Op::Dir, nullptr, "\\dir\\"},
    {301, "c:\\file.ext", Op::Dir, nullptr, "\\"},
    {302, "c:file.ext", Op::Dir, nullptr, ""},
    {303, "c:\\dir*\\file.ext", Op::Dir, nullptr, ""},
    {304, "c:\\dir?\\file.ext", Op::Dir, nullptr, ""},
    {400, "c:\\dir\\file.ext", Op::NameExt, nullptr, "file.ext"},
    {401, "c:\\dir\\file.", Op::NameExt, nullptr, "file."},
    {402, "c:\\dir\\file", Op::NameExt, nullptr, "file"},
    {403, "c:\\dir\\.ext", Op::NameExt, nullptr, ""},
    {404, "c:\\dir\\file*.ext", Op::NameExt, nullptr, ""},
    {405, "c:\\dir\\file?.ext", Op::NameExt, nullptr, ""},
    {406, "c:\\dir\\file.ext*", Op::NameExt, nullptr, ""},
    {407, "c:\\dir\\file*.ext?", Op::NameExt, nullptr, ""},
    {500, "c:\\dir\\file.ext", Op::Name, nullptr, "file"},
    {501, "c:\\dir\\.ext", Op::Name, nullptr, ""},
    {502, "c:\\dir\\file*.ext", Op::Name, nullptr, ""},
    {503, "c:\\dir\\file?.ext", Op::Name, nullptr, ""},
    {600, "c:\\dir\\file.ext", Op::Ext, nullptr, ".ext"},
    {601, "c:\\dir\\file.", Op::Ext, nullptr, "."},
    {602, "c:\\dir\\file", Op::Ext, nullptr, ""},
    {603, "c:\\dir\\file.ext*", Op::Ext, nullptr, ""},
    {604, "c:\\dir\\file.ext?", Op::Ext, nullptr, ""},
    {700, "file.ext", Op::FullPath, nullptr, nullptr},
    {701, "c:\\dir\\file.ext", Op::FullPath, nullptr, "c:\\dir\\file.ext"},
    {800, "c:\\dir\\file.ext", Op::PathWithoutExt, nullptr, "c:\\dir\\file"},
    {801, "\\dir\\file.ext", Op::PathWithoutExt, nullptr, "\\dir\\file"},
    {802, "c:file.ext", Op::PathWithoutExt, nullptr, "c:file"},
    {803, "c:\\dir\\", Op::PathWithoutExt, nullptr, "c:\\dir\\"},
    {804, "file", Op::PathWithoutExt, nullptr, "file"},
    {900, "c:\\dir\\oldfile.ext", Op::SetNameExt, "newfile.ext", "c:\\dir\\newfile.ext"},
    {1000, "c:\\dir\\file.oldext", Op::SetExt, ".newext", "c:\\dir\\file.newext"},
    {1001, "c:\\dir\\file.middle.oldext", Op::SetExt, ".newext", "c:\\dir\\file.middle.newext"},
    {1100, "c:\\dir", Op::AddBackslash, nullptr, "c:\\dir\\"},
    {1101, "c:\\dir\\", Op::AddBackslash, nullptr, "c:\\dir\\"},
    {1200, "c:\\dir\\", Op::RemoveBackslash, nullptr, "c:\\dir"},
    {1201, "c:\\dir", Op::RemoveBackslash, nullptr, "c:\\dir"},
    {1400, "c:\\test1\\test2\\test3\\file.ext", Op::Abbreviate, "24", "c:\\test1\\...\\file.ext"},
    {1401, "c:\\test\\file.ext", Op::Abbreviate, "18", "c:\\test\\file.ext"},
    {1402, "c:\\test\\long file name.ext", Op::Abbreviate, "12", "long file na"},
    {1403, "c:\\test1\\test2\\test3\\file.ext", Op::Abbreviate, "10", "file.ext"},
    {1404, "\\test1\\test2\\test3\\file.ext", Op::Abbreviate, "10", "file.ext"},
};

// The getters return their part directly, while the changes alter the local path and return that.
// SetNameExt, SetExt and Abbreviate rows need a non-null argument.
CString Apply(const SelfTestCase& test)
{
    AFilenameString path(test.path);
    switch (test.op) {
    case Op::Drive:
        return path.GetDrive();
    case Op::DriveDir:
        return path.GetDriveDir();
    case Op::Dir:
        return path.GetDir();
    case Op::NameExt:
        return path.GetNameExt();
    case Op::Name:
        return path.GetName();
    case Op::Ext:
        return path.GetExt();
    case Op::FullPath:
        path.MakeFullPath();
        return path;
    case Op::PathWithoutExt:
        return path.GetPathWithoutExt();
    case Op::SetNameExt:
        path.SetNameExt(test.argument);
        return path;
    case Op::SetExt:
        path.SetExt(test.argument);
        return path;
    case Op::AddBackslash:
        path.AddBackslash();
        return path;
    case Op::RemoveBackslash:
        path.RemoveBackslash();
        return path;
    case Op::Abbreviate:
        return path.Abbreviate(std::atoi(test.argument));
    }
    return {};
}

// The current directory in the form the full-path routine gives.
CString CurrentDirectory()
{
    std::string current;
    return platform::GetCurrentDirectory(current) ? CString(platform::ToWindowsPath(current)) : CString();
}

}  // namespace

int AFilenameString::SelfTest()
{
    for (const SelfTestCase& test : kSelfTestCases) {
        const CString expected = test.expected ? CString(test.expected) : CurrentDirectory() + "\\" + test.path;
        // Case is ignored, so a drive letter or directory in another case does not fail the test.
        if (Apply(test).CompareNoCase(expected.GetString()) != 0)
            return test.number;
    }
    if (!AFilenameString((std::string("Az 09.") + kAllowed + ".ext").c_str()).HasValidFileName())
        return 1300;
    if (!AFilenameString((std::string("file.ext ") + kAllowed).c_str()).HasValidFileName())
        return 1301;
    for (int i = 0; kForbidden[i]; ++i) {
        if (AFilenameString((std::string("file") + kForbidden[i]).c_str()).HasValidFileName())
            return 1302 + i;
    }
    for (int i = 0; kForbidden[i]; ++i) {
        if (AFilenameString((std::string("file.ext") + kForbidden[i]).c_str()).HasValidFileName())
            return 1311 + i;
    }
    return 0;
}
