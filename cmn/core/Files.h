#pragma once

#include "platform/CString.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

class VaskoArray;

// File-system services on Windows-form paths (see platform/FileSystem.h for how drive
// letters map to folders): tests of files and directories, listing, directory trees,
// why a file could not be opened, the external viewer, and where programs and their
// companion files are.

// File error ids.
enum FileError {
    kFileErrorNone = 0,
    kFileErrorBadName = 5380,
    kFileErrorNoDir = 5381,
    kFileErrorBadDrive = 5382,
    kFileErrorAccessWritable = 5384,
    kFileErrorMissing = 5385,
    kFileErrorReadOnly = 5386,
    kFileErrorDriveReadOnly = 5388,
    kFileErrorRemovableReadOnly = 5389,
    kFileErrorAccessDenied = 5390,
    kFileErrorNoMemory = 5392,
    kFileErrorTooManyFiles = 5393,
    kFileErrorOpen = 5394,
    kFileErrorMustExist = 5395,
    kFileErrorWrite = 5396,
    kFileErrorClose = 5397,
    kFileErrorRead = 5239,
};

// The error of the latest diagnosis (0 = none).
int GetLastFileError();

// Size the buffers of the design path functions must have.
constexpr int kDesignPathBufferSize = 260;
// The active design's file name with extension: what follows the path's last separator
// (backslash, slash or colon). 0 and an empty buffer when the design has no path.
int GetDesignFileName(char* buf, int size);
// The active design's path up to, not including, its last separator; 0 and an empty
// buffer when it has no path or no separator.
int GetDesignDirectory(char* buf, int size);

bool IsReadableFile(const char* path, bool quiet);
bool IsWritableFile(const char* path, bool quiet);
bool FileExists(const char* path, bool quiet);
bool IsReadableDir(const char* path, bool quiet);
bool IsSearchableDir(const char* path, bool quiet);
bool DirExists(const char* path, bool quiet);
// 1 for "\" and for a bare drive of a known type; 0 for a bare drive without a root;
// -1 for anything else.
int CheckDriveSpec(const char* path);

bool CreateDirectoryTree(const char* path);
// Matching entries as heap strings (drive, directory, '\', name), '.' and '..'
// included; null without a drive or an existing, plain directory. The caller owns
// the array and its strings (DeleteStringArray).
VaskoArray* ListFiles(const char* pattern);
void DeleteStringArray(VaskoArray* strings);
bool IsComponentLibraryText(const char* path);
// The sources (a null-terminated list) appended to a new target.
bool ConcatenateFiles(const char* target, const char* source1, ...);
// Viewers started together (the reports of one run): what they could not show is said in
// one message, naming each file, once the last of them has ended. Whoever starts them holds
// the group (Hold) until all are started, so that an early end is not said alone.
class ViewerGroup {
public:
    // What one viewer did not show: the whole message when it is the only one, its line in
    // a list under `heading` when there are more.
    struct Failure {
        std::string alone;
        std::string line;
        std::string heading;
        int messageId = 0;
    };

    // One more viewer runs.
    void Started() { ++running; }
    // One ended, with its failure or without (null).
    void Ended(const Failure* failure);

    // Holds the group open for its lifetime.
    class Hold {
    public:
        explicit Hold(std::shared_ptr<ViewerGroup> group);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::shared_ptr<ViewerGroup> group;
    };

    // A viewer that could not be started has been said at once.
    bool failureSaid = false;

private:
    int running = 0;
    std::vector<Failure> failures;
};
// Starts the configured viewer on the file: the viewer's words, then the file, as the
// program's arguments (never through a shell). A viewer that ends with an error is said
// once it has ended, with the file's path (once for its group, when it has one).
bool RunViewer(const char* file, std::shared_ptr<ViewerGroup> group = nullptr);

void DiagnoseOpenFailure(const char* path, bool show, platform::WindowHandle owner, bool existingFile);
void DiagnoseWriteFailure(const char* path, bool show, platform::WindowHandle owner);
void DiagnoseCloseFailure(const char* path, bool show, platform::WindowHandle owner);
void DiagnoseReadFailure(const char* path, bool show, platform::WindowHandle owner, bool mustExist);
int ShowFileError(const char* path, platform::WindowHandle owner);

CString LocateProgramFile(const CString& vendorSection, const CString& appName, const CString& fileName);
bool RegQueryStringById(int keyId, int valueId, CString* out, platform::RegistryRoot root);
bool GetHostProgramDir(CString* out);
bool GetHostSystemDir(CString* out);
bool IsHostProgramRegistered();
