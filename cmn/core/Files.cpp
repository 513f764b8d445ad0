/*
 * Answers questions about files, directories and drives, and carries out small jobs around them:
 * making a directory tree, listing and joining files, starting a viewer, finding the host
 * program's directory and cutting up the active design's path. When a file operation fails, a
 * Diagnose function works out the likeliest cause from the drive, the path and the file's status,
 * stores it in g_lastFileError and may show it through ShowFileError. The open, write and close
 * diagnoses start from errno, so they must be called before anything else can change it. Viewers
 * report their end later, through a ViewerGroup that gathers the failures into one message.
 */
#include "cmn/core/Files.h"

#include "cmn/core/AFilenameString.h"
#include "cmn/core/ActiveDesignInfo.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/VaskoArray.h"
#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ReplacementFile.h"
#include "platform/SplitPath.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kMsgViewerNotFound = 5251;
constexpr int kMsgViewerNoMemory = 5252;
constexpr int kMsgViewerFailed = 5253;
constexpr int kMsgViewerEndedWithError = 5254;
constexpr int kMsgViewerDidNotShow = 5255;
constexpr int kMsgViewerFileWithStatus = 5256;
// Selects the configuration string that holds the viewer's command line, which may carry arguments
// of its own.
constexpr int kViewerString = 1;
constexpr const char* kHostCommandKey = "VarnelDesignFile\\Shell\\Open\\Command";

// Set by each diagnosis, shown or not, and kept until the next one; a file operation that succeeds
// does not reset it here.
int g_lastFileError = kFileErrorNone;
// The system's error number behind a failed write, shown with it.
int g_lastWriteErrno = 0;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool Status(const std::string& path, platform::FileStatus* status)
{
    return platform::GetFileStatus(path, status);
}

// The drive letter of the path, or of the current directory when it has none.
char DriveOf(const std::string& path)
{
    // isalpha is undefined for negative values, hence the cast for characters above 127.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return path[0];
    return platform::CurrentDrive();
}

// A drive of another type makes the diagnoses answer kFileErrorBadDrive before they look at the
// path.
bool IsUsableDrive(char letter)
{
    const platform::DriveType type = platform::GetDriveType(letter);
    return type == platform::DriveType::Removable || type == platform::DriveType::Fixed ||
           type == platform::DriveType::Remote;
}

// The id of a drive that refuses writing, 0 when it does not (or cannot be examined).
int DriveWriteError(char letter)
{
    platform::FileStatus status;
    if (!Status(std::string(1, letter) + ":", &status) || status.ownerWrite)
        return kFileErrorNone;
    return platform::GetDriveType(letter) == platform::DriveType::Removable ? kFileErrorRemovableReadOnly
                                                                            : kFileErrorDriveReadOnly;
}

int ByErrorNumber(int error)
{
    switch (error) {
    case EACCES:
        return kFileErrorAccessDenied;
    case ENOMEM:
        return kFileErrorNoMemory;
    case EMFILE:
        return kFileErrorTooManyFiles;
    default:
        return kFileErrorOpen;
    }
}

// The tests go from the widest cause to the narrowest: drive, directory, name, write protection of
// the drive, then the file itself. A missing directory would also make the file's status fail, so
// a later test put first would hide the real cause. The error number decides when none of the
// tests settles it.
int OpenFailure(const std::string& path, bool existingFile, int error)
{
    if (!IsUsableDrive(DriveOf(path)))
        return kFileErrorBadDrive;
    const platform::PathParts parts = platform::SplitPath(path);
    const std::string directory = parts.drive + parts.directory;
    platform::FileStatus status;
    // A path without a directory part skips this test.
    if (!parts.directory.empty() && (!Status(directory, &status) || !status.isDirectory))
        return kFileErrorNoDir;
    // The extension comes with its dot, which is taken off before the check: ".txt" is tested as
    // "txt".
    const std::string extension = parts.extension.empty() ? std::string() : parts.extension.substr(1);
    if (!GenFileIsValidName(parts.name.c_str()) || !GenFileIsValidName(extension.c_str()))
        return kFileErrorBadName;
    if (const int driveError = DriveWriteError(DriveOf(path)))
        return driveError;
    const bool examined = Status(path, &status);
    if (existingFile && examined) {
        if (!status.ownerWrite)
            return kFileErrorReadOnly;
        if (error == EACCES)
            return kFileErrorAccessWritable;
    } else if (!existingFile && !examined) {
        return kFileErrorMissing;
    }
    return ByErrorNumber(error);
}

// Like OpenFailure, but without the tests of directory and name. `otherwise` is the caller's own
// error, used when neither the drive nor the file explains the failure.
int WriteFailure(const std::string& path, int error, int otherwise)
{
    if (!IsUsableDrive(DriveOf(path)))
        return kFileErrorBadDrive;
    if (const int driveError = DriveWriteError(DriveOf(path)))
        return driveError;
    platform::FileStatus status;
    if (Status(path, &status)) {
        if (!status.ownerWrite)
            return kFileErrorReadOnly;
        // The owner may write the file and yet access was refused, which gets an id of its own,
        // apart from a read-only file. When the file cannot be examined, the plain access error is
        // used below.
        if (error == EACCES)
            return kFileErrorAccessWritable;
    } else if (error == EACCES) {
        return kFileErrorAccessDenied;
    }
    return otherwise;
}

void Diagnosed(int fileError, const char* path, bool show, platform::WindowHandle owner)
{
    // Stored before the box is shown, because ShowFileError takes the error from here and not as
    // an argument.
    g_lastFileError = fileError;
    if (show)
        ShowFileError(path, owner);
}

std::string LoadText(int id)
{
    char text[256] = "";
    GEN_CHECK(platform::LoadString(id, text, sizeof text));
    return text;
}

bool ExistsIn(const std::string& directory, const std::string& nameExt, std::string* found)
{
    // An empty directory finds nothing. It would otherwise stand for the root once the backslash
    // is added, and back() is not allowed on an empty string.
    if (directory.empty())
        return false;
    std::string candidate = directory;
    if (!IsSeparator(candidate.back()))
        candidate += '\\';
    candidate += nameExt;
    if (!FileExists(candidate.c_str(), true))
        return false;
    *found = candidate;
    return true;
}

}  // namespace

int GetLastFileError()
{
    return g_lastFileError;
}

// Judges by the owner's permission bit and does not try to open the file, so opening it can still
// fail. The unnamed second argument has no effect, here and in the other file and directory tests.
bool IsReadableFile(const char* path, bool)
{
    platform::FileStatus status;
    return GEN_CHECK(path) && Status(path, &status) && status.isRegular && status.ownerRead;
}

bool IsWritableFile(const char* path, bool)
{
    platform::FileStatus status;
    return GEN_CHECK(path) && Status(path, &status) && status.isRegular && status.ownerWrite;
}

bool FileExists(const char* path, bool)
{
    platform::FileStatus status;
    return GEN_CHECK(path) && Status(path, &status) && status.isRegular;
}

// Three answers: -1 when the text is no drive spec, 1 when the drive is there, 0 when it is not.
// "C:" and "C:\" are drive specs and so is a lone "\", which gives 1 without a look at any drive;
// "C:\data" gives -1.
int CheckDriveSpec(const char* path)
{
    if (!GEN_CHECK(path))
        return -1;
    const std::string text = path;
    if (text == "\\")
        return 1;
    const bool bareDrive = (text.size() == 2 || (text.size() == 3 && text[2] == '\\')) && text[1] == ':' &&
                           std::isalpha(static_cast<unsigned char>(text[0]));
    if (!bareDrive)
        return -1;
    const platform::DriveType type = platform::GetDriveType(text[0]);
    return type != platform::DriveType::Unknown && type != platform::DriveType::NoRootDir ? 1 : 0;
}

namespace {

// The directory tests: a drive spec answers by itself; anything else is examined
// without one trailing backslash.
template <typename Test>
bool TestDirectory(const char* path, Test test)
{
    // For a drive spec `test` is not called: being there is enough to count as readable or
    // searchable.
    const int drive = CheckDriveSpec(path);
    if (drive >= 0)
        return drive == 1;
    std::string examined = path;
    if (!examined.empty() && examined.back() == '\\')
        examined.pop_back();
    platform::FileStatus status;
    return Status(examined, &status) && status.isDirectory && test(status);
}

}  // namespace

bool IsReadableDir(const char* path, bool)
{
    return TestDirectory(path, [](const platform::FileStatus& status) { return status.ownerRead; });
}

bool IsSearchableDir(const char* path, bool)
{
    return TestDirectory(path, [](const platform::FileStatus& status) { return status.ownerExecute; });
}

bool DirExists(const char* path, bool)
{
    return TestDirectory(path, [](const platform::FileStatus&) { return true; });
}

// Makes the directory and whatever parents it lacks. For "a\b\c" with nothing there, the first
// loop tries "a\b\c", then "a\b", then makes "a"; the second loop goes forward and makes "a\b" and
// "a\b\c". Directories made before a failure are left in place.
bool CreateDirectoryTree(const char* path)
{
    if (!path || !*path)
        return false;
    std::string full = path;
    // The closing separator makes the last directory end like the others, so the forward loop
    // finds a separator for each step up to `last`.
    if (!IsSeparator(full.back()))
        full += '\\';
    const std::size_t last = full.size() - 1;
    // Going back until a directory exists or is made, then forward to the end.
    std::size_t k = last;
    for (;;) {
        const platform::CreateDirResult result = platform::CreateDir(full.substr(0, k));
        if (result == platform::CreateDirResult::Created)
            break;
        if (result == platform::CreateDirResult::AlreadyExists) {
            // The name may belong to a file, and nothing can be made below that.
            if (!DirExists(full.substr(0, k).c_str(), true))
                return false;
            break;
        }
        // Going further back helps only against a missing parent; other failures end the attempt.
        if (result != platform::CreateDirResult::PathNotFound)
            return false;
        // At k == 0, k - 1 would wrap to the largest size_t and search the whole path again, so
        // the loop would not end there.
        const std::size_t previous = k == 0 ? std::string::npos : full.find_last_of("\\/", k - 1);
        if (previous == std::string::npos) {
            k = 0;
            break;
        }
        k = previous;
    }
    while (k < last) {
        k = full.find_first_of("\\/", k + 1);
        const platform::CreateDirResult result = platform::CreateDir(full.substr(0, k));
        // A directory that turns up between the two loops is accepted here, as long as it is one.
        if (result != platform::CreateDirResult::Created &&
            !(result == platform::CreateDirResult::AlreadyExists && DirExists(full.substr(0, k).c_str(), true)))
            return false;
    }
    return true;
}

// The answer is null when the pattern cannot be split, its directory is missing or the search
// fails. Otherwise the caller owns the array and its strings, which are full paths: the directory
// of the pattern is put before each name found. DeleteStringArray releases the strings.
VaskoArray* ListFiles(const char* pattern)
{
    if (!GEN_CHECK(pattern))
        return nullptr;
    char drive[4];
    char directory[260];
    if (!GenFileGetDrive(pattern, drive, sizeof drive) || !GenFileGetDir(pattern, directory, sizeof directory))
        return nullptr;
    const std::string folder = std::string(drive) + directory;
    if (!DirExists(folder.c_str(), true))
        return nullptr;
    std::vector<std::string> names;
    if (!platform::FindFiles(pattern, &names))
        return nullptr;
    auto* list = new VaskoArray();
    const std::string prefix = IsSeparator(folder.back()) ? folder : folder + "\\";
    for (const std::string& name : names) {
        const std::string entry = prefix + name;
        char* copy = new char[entry.size() + 1];
        std::memcpy(copy, entry.c_str(), entry.size() + 1);
        list->Add(copy);
    }
    return list;
}

// The items must come from new char[], as those of ListFiles do. The array is emptied but not
// deleted; it stays the caller's.
void DeleteStringArray(VaskoArray* strings)
{
    if (!strings)
        return;
    while (strings->GetCount() > 0)
        delete[] static_cast<char*>(strings->RemoveAt(0, true));
}

// True when the first character that counts is "{" and a later word begins with "COMPONENT" in
// either case. Space and text from "%" to the line's end are passed over. A file with "% parts" on
// one line and "{ Components" on the next passes, since the first nine letters of the word match.
// The search runs on through the file until such a word is met.
bool IsComponentLibraryText(const char* path)
{
    if (!GEN_CHECK(path))
        return false;
    std::FILE* file = platform::OpenFile(path, "rt");
    if (!file)
        return false;
    bool inComment = false;
    bool afterBrace = false;
    bool answer = false;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (inComment) {
            inComment = c != '\n' && c != '\r';
            continue;
        }
        if (std::isspace(c))
            continue;
        if (c == '%') {
            inComment = true;
            continue;
        }
        if (!afterBrace) {
            // The loop is left with break rather than return throughout, so that the file is
            // closed below.
            if (c != '{')
                break;
            afterBrace = true;
            continue;
        }
        // A word: its first character whatever it is, then letters.
        std::string word(1, static_cast<char>(c));
        int next = std::fgetc(file);
        while (next != EOF && std::isalpha(next) && GEN_CHECK(word.size() < 50)) {
            word += static_cast<char>(next);
            next = std::fgetc(file);
        }
        if (word.size() >= 9 && platform::AsciiEqualNoCase(word.substr(0, 9), "COMPONENT")) {
            answer = true;
            break;
        }
        if (next == EOF)
            break;
        // The character that ended the word may be "%" or the first of the next word, so the main
        // loop must see it again.
        std::ungetc(next, file);
    }
    std::fclose(file);
    return answer;
}

// The sources must end with a null pointer of pointer type; a plain 0 would be passed as an int
// and read back as a pointer. A source that cannot be opened is skipped and does not make the
// result false.
bool ConcatenateFiles(const char* target, const char* source1, ...)
{
    if (!GEN_CHECK(target) || !source1)
        return false;
    platform::FileStatus status;
    // Tested on the target itself before any joining starts, so a target its owner may not write
    // is left as it is.
    if (Status(target, &status) && !status.ownerWrite)
        return false;
    // The joined file takes the target's place only when whole.
    platform::ReplacementFile joined;
    if (!joined.Create(target))
        return false;
    std::FILE* out = joined.Stream();
    va_list sources;
    va_start(sources, source1);
    for (const char* source = source1; source; source = va_arg(sources, const char*)) {
        std::FILE* in = platform::OpenFile(source, "rb");
        if (!in)
            continue;
        char piece[512];
        for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, in)) > 0;)
            std::fwrite(piece, 1, got, out);
        std::fclose(in);
    }
    va_end(sources);
    if (joined.Commit())
        return true;
    // Puts the cause where DiagnoseWriteFailure looks for it, so a caller can go straight on to
    // that.
    errno = joined.Error();
    return false;
}

// Each Started needs one Ended, with null for a viewer that ended well. Failures are kept until
// the count falls to 0 and then shown in one box: if two of three viewers fail, the box appears
// when the last one ends, with the first failure's heading and one line for each of the two. A
// single failure shows its fuller text instead.
void ViewerGroup::Ended(const Failure* failure)
{
    if (failure != nullptr)
        failures.push_back(*failure);
    if (--running > 0 || failures.empty())
        return;
    // Taken out of the member before the box opens, so that an end reported while the box is up
    // starts from an empty list and does not repeat these.
    const std::vector<Failure> said = std::move(failures);
    failures.clear();
    std::string text = said.front().alone;
    if (said.size() > 1) {
        text = said.front().heading;
        for (const Failure& each : said)
            text += "\n" + each.line;
    }
    ErrorBoxText(kButtonsOk, said.front().messageId, text.c_str(), nullptr);
}

// Counts as one more running viewer for as long as it lives. A caller that starts several viewers
// holds one meanwhile; without it, a first viewer that fails at once would bring the count to 0
// and get a box of its own. A null group is allowed. The body uses the member `group`, as `held`
// has been moved from.
ViewerGroup::Hold::Hold(std::shared_ptr<ViewerGroup> held) : group(std::move(held))
{
    if (group)
        group->Started();
}

// May open the box itself, when the viewers have already ended and one of them failed.
ViewerGroup::Hold::~Hold()
{
    if (group)
        group->Ended(nullptr);
}

// Starts the configured viewer with the file as its last argument. True means that it was started;
// a viewer that later ends with an error is reported through the group. A failure to start is
// shown here at once.
bool RunViewer(const char* file, std::shared_ptr<ViewerGroup> group)
{
    if (!GEN_CHECK(file))
        return false;
    const ConfigMgr* config = GetConfigMgr();
    char viewer[256] = "";
    if (GEN_CHECK(config))
        config->GetString(kViewerString, viewer, sizeof viewer);
    std::vector<std::string> argv = platform::SplitCommandLine(viewer);
    // A lone viewer gets a group of its own, so that its end takes the same way as that of many.
    if (!group)
        group = std::make_shared<ViewerGroup>();
    // Without a viewer program the file itself would be started: that is "not found".
    int result = platform::kStartFileNotFound;
    if (!argv.empty()) {
        const std::string path = platform::ToPosixPath(file);
        argv.push_back(path);
        const std::string program = argv[0];
        // Counted before the start, so that the Ended of the callback has its Started whenever it
        // comes.
        group->Started();
        // The callback holds its own reference to the group and copies of both texts, because it
        // can run after this function has returned and the caller has let go of the group.
        result = platform::StartProgram(argv, [group, program, path](int status) {
            if (status == 0) {
                group->Ended(nullptr);
                return;
            }
            ViewerGroup::Failure failure;
            // Which text is needed is not known yet: this one serves if the failure stays the only
            // one of the group, the heading and line below if there are more.
            failure.alone = FormattedText(kMsgViewerEndedWithError, program.c_str(), status, path.c_str());
            failure.heading = FormattedText(kMsgViewerDidNotShow, program.c_str());
            failure.line = FormattedText(kMsgViewerFileWithStatus, path.c_str(), status);
            failure.messageId = kMsgViewerEndedWithError;
            group->Ended(&failure);
        });
        // Nothing runs that could report its end, so the count taken before the start is given
        // back here. Results from 32 up mean that the program was started.
        if (result < 32)
            group->Ended(nullptr);
    }
    if (result >= 32)
        return true;
    // Notes in the group that a failure has been shown already; a failed start is not put into the
    // group's list.
    group->failureSaid = true;
    if (result == platform::kStartFileNotFound || result == platform::kStartPathNotFound)
        ErrorBox(kButtonsOk, kMsgViewerNotFound, nullptr, viewer);
    else if (result == platform::kStartOutOfMemory)
        ErrorBox(kButtonsOk, kMsgViewerNoMemory, nullptr);
    else
        ErrorBox(kButtonsOk, kMsgViewerFailed, nullptr, viewer);
    return false;
}

void DiagnoseOpenFailure(const char* path, bool show, platform::WindowHandle owner, bool existingFile)
{
    // Saved first, because the status queries that follow may change errno themselves.
    const int error = errno;
    if (!GEN_CHECK(path))
        return;
    Diagnosed(OpenFailure(path, existingFile, error), path, show, owner);
}

void DiagnoseWriteFailure(const char* path, bool show, platform::WindowHandle owner)
{
    const int error = errno;
    if (!GEN_CHECK(path))
        return;
    // Kept for the error text in ShowFileError. An errno of 0 would read there as success, so EIO
    // stands in for it; the diagnosis itself still gets the number as found.
    g_lastWriteErrno = error != 0 ? error : EIO;
    Diagnosed(WriteFailure(path, error, kFileErrorWrite), path, show, owner);
}

void DiagnoseCloseFailure(const char* path, bool show, platform::WindowHandle owner)
{
    const int error = errno;
    if (!GEN_CHECK(path))
        return;
    Diagnosed(WriteFailure(path, error, kFileErrorClose), path, show, owner);
}

// Does not use errno: the cause comes from the drive and from the owner's read permission on the
// drive and the file. mustExist just picks the error used when those explain nothing.
void DiagnoseReadFailure(const char* path, bool show, platform::WindowHandle owner, bool mustExist)
{
    if (!GEN_CHECK(path))
        return;
    int fileError = mustExist ? kFileErrorMustExist : kFileErrorRead;
    const char drive = DriveOf(path);
    platform::FileStatus status;
    if (!IsUsableDrive(drive))
        fileError = kFileErrorBadDrive;
    else if ((Status(std::string(1, drive) + ":", &status) && !status.ownerRead) ||
             (Status(path, &status) && !status.ownerRead))
        fileError = kFileErrorAccessWritable;
    Diagnosed(fileError, path, show, owner);
}

// Shows the stored error with the arguments its message takes. Without an owner window nothing is
// shown, so a diagnosis asked to show but given no owner merely stores the error. The answer is
// then 0, as it is when no error is stored.
int ShowFileError(const char* path, platform::WindowHandle owner)
{
    if (g_lastFileError == kFileErrorNone || !owner || !GEN_CHECK(path))
        return 0;
    const platform::PathParts parts = platform::SplitPath(path);
    const std::string whole = platform::ShownPath(path);
    switch (g_lastFileError) {
    case kFileErrorBadName: {
        const std::string extension = parts.extension.empty() ? std::string() : parts.extension.substr(1);
        // Names the file without its directory, "C:\a\b.c" as "b.c". If the name or the extension
        // is empty, the whole path is shown.
        const std::string name = parts.name.empty() || extension.empty() ? whole : parts.name + "." + extension;
        return ErrorBox(kButtonsOk, g_lastFileError, owner, name.c_str());
    }
    case kFileErrorNoDir: {
        // The message takes two texts, the directory with its drive and without. If the path lacks
        // either part, both become the whole path.
        const bool useWhole = parts.drive.empty() || parts.directory.empty();
        const std::string driveDir = useWhole ? whole : platform::ShownPath(parts.drive + parts.directory);
        const std::string directory = useWhole ? whole : platform::ShownPath(parts.directory);
        return ErrorBox(kButtonsOk, g_lastFileError, owner, driveDir.c_str(), directory.c_str());
    }
    case kFileErrorBadDrive:
    case kFileErrorDriveReadOnly:
    case kFileErrorRemovableReadOnly: {
        const std::string drive = parts.drive.empty() ? whole : parts.drive;
        return ErrorBox(kButtonsOk, g_lastFileError, owner, drive.c_str());
    }
    case kFileErrorAccessWritable:
    case kFileErrorMissing:
    case kFileErrorReadOnly:
    case kFileErrorAccessDenied:
    case kFileErrorNoMemory:
    case kFileErrorTooManyFiles:
    case kFileErrorOpen:
    case kFileErrorMustExist:
    case kFileErrorWrite:
        return ErrorBox(kButtonsOk, g_lastFileError, owner, path, platform::ErrorText(g_lastWriteErrno).c_str());
    case kFileErrorClose:
    case kFileErrorRead:
        return ErrorBox(kButtonsOk, g_lastFileError, owner, whole.c_str());
    default:
        // An error id added to the diagnoses needs a case above, or it ends up here and no box
        // appears.
        GEN_FAIL();
        return 0;
    }
}

// Looks for the bare name, without the directory that fileName may carry, in three places in turn:
// the directory set in the profile, the current directory and the program's own. For appName "Foo"
// the profile key is "Foo-PATH". If none has the file, fileName comes back unchanged, so a result
// does not prove that the file exists.
CString LocateProgramFile(const CString& vendorSection, const CString& appName, const CString& fileName)
{
    const platform::PathParts parts = platform::SplitPath(fileName.view());
    const std::string nameExt = parts.name + parts.extension;
    const std::string key = appName.str() + "-PATH";
    char directory[260] = "";
    platform::GetProfileString(vendorSection.GetString(), key.c_str(), "", directory, sizeof directory);
    std::string found;
    std::string current;
    platform::GetCurrentDirectory(current);
    const std::string programDir = platform::ModuleDirectory();
    if (ExistsIn(directory, nameExt, &found) || ExistsIn(current, nameExt, &found) ||
        ExistsIn(programDir, nameExt, &found))
        return CString(found);
    return fileName;
}

// Both ids name string-table texts, which give the registry key and the value's name. `out` is
// left alone when the query fails.
bool RegQueryStringById(int keyId, int valueId, CString* out, platform::RegistryRoot root)
{
    if (!GEN_CHECK(out))
        return false;
    const std::string key = LoadText(keyId);
    const std::string value = LoadText(valueId);
    std::string text;
    if (!platform::RegQueryString(root, key, value, &text, 256))
        return false;
    *out = CString(text);
    return true;
}

// Takes the program from the command registered for opening a design file and answers its
// directory. The registration alone is not enough: the program file must exist as well.
bool GetHostProgramDir(CString* out)
{
    if (!GEN_CHECK(out))
        return false;
    std::string command;
    if (!platform::RegQueryString(platform::RegistryRoot::ClassesRoot, kHostCommandKey, "", &command, 1024))
        return false;
    // Just a quoted program is accepted. Without quotes a path containing spaces could not be told
    // from the arguments.
    if (command.empty() || command[0] != '"')
        return false;
    const std::size_t close = command.find('"', 1);
    // For "C:\V\v.exe" in quotes followed by arguments, the closing quote is at 11 and the 10
    // characters from 1 are the program. Without a closing quote the rest of the command is taken.
    const std::string program = command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (!FileExists(program.c_str(), true))
        return false;
    *out = AFilenameString(program.c_str()).GetDriveDir();
    return true;
}

bool GetHostSystemDir(CString* out)
{
    if (!GetHostProgramDir(out))
        return false;
    *out += "system/";
    // The name was appended without a separator, so this relies on the program directory ending
    // with one. Whether the system directory exists is not tested.
    return true;
}

bool IsHostProgramRegistered()
{
    CString directory;
    return GetHostProgramDir(&directory);
}

namespace {

// The active design's path; false after a failed check of the design and the buffer
// (the buffer is then emptied when it can be).
bool DesignPathFor(char* buf, int size, std::string* path)
{
    if (!GEN_CHECK(buf != nullptr) || !GEN_CHECK(size >= kDesignPathBufferSize))
        return false;
    *buf = '\0';
    // Comes after the buffer is emptied, so a caller without an active design gets an empty text
    // besides the 0.
    if (!GEN_CHECK(IsDesignActive()))
        return false;
    *path = GetActiveDesignInfo()->GetPathName();
    return true;
}

int CopyPathPart(const std::string& part, char* buf, int size)
{
    // A part that is too long is cut to leave room for the terminator. With a size of 0, size - 1
    // would turn into a huge length; the size check in DesignPathFor comes before each call.
    const std::size_t length = std::min(part.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, part.data(), length);
    buf[length] = '\0';
    return static_cast<int>(length);
}

// The colon counts as well, so a path with a drive but no directory, such as "C:x", still gives
// the file name "x".
constexpr char kPathSeparators[] = "\\/:";

}  // namespace

int GetDesignFileName(char* buf, int size)
{
    std::string path;
    if (!DesignPathFor(buf, size, &path))
        return 0;
    const std::size_t separator = path.find_last_of(kPathSeparators);
    // A path without a separator is a file name as it stands.
    return CopyPathPart(separator == std::string::npos ? path : path.substr(separator + 1), buf, size);
}

int GetDesignDirectory(char* buf, int size)
{
    std::string path;
    if (!DesignPathFor(buf, size, &path))
        return 0;
    const std::size_t separator = path.find_last_of(kPathSeparators);
    // No directory part: the answer is 0 and the buffer is already empty from DesignPathFor.
    if (separator == std::string::npos)
        return 0;
    // The separator itself is left out: "C:\d\x" gives "C:\d".
    return CopyPathPart(path.substr(0, separator), buf, size);
}
