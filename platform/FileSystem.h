#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The file system as the suite sees it. Paths are the suite's 8-bit text in the active
// code page and may be given in Windows form ('C:\dir\file.ext', either separator);
// they are mapped onto POSIX paths with UTF-8 names here.
//
// Drives: a drive letter names a folder. $TIRVO_DRIVE_<LETTER> (for example
// TIRVO_DRIVE_D=/srv/boards) maps that letter; C: is the file-system root "/" unless
// $TIRVO_DRIVE_C says otherwise; every other letter is unmapped ("no root directory").
// A path without a drive is a POSIX path with its backslashes made slashes, so
// '\tmp\x' is /tmp/x and relative paths follow the current directory. A POSIX path read
// back in Windows form takes the letter of the mapped drive whose folder holds it most
// closely (longest prefix), so the current drive is the drive of the current directory.
//
// Nothing here follows a symbolic link unless it says so: a link is an entry of its own.
namespace platform {

// Drive types of the system's drive query.
enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4 };

// The folder of drive `letter` (either case), empty when the letter is unmapped.
std::string DriveRoot(char letter);
// Every mapped drive is a fixed drive whose folder exists; the rest have no root.
DriveType GetDriveType(char letter);
// The letter of the drive that holds the current directory; 0 when none does.
char CurrentDrive();

// The POSIX path (UTF-8) of a Windows-form path; empty for a drive that is not mapped.
std::string ToPosixPath(const std::string& windowsPath);
// The Windows form (8-bit text) of a POSIX path; absolute paths gain their drive letter.
std::string ToWindowsPath(const std::string& posixPath);

// A path of this machine as messages name it: its POSIX form (8-bit text, like every
// text shown), whatever form it was kept in; the path as given when it names no file
// here (a drive that is not mapped).
std::string ShownPath(const std::string& path);

// A folder (POSIX form) this process may create files in.
bool IsWritableFolder(const std::string& posixPath);
// Where to propose a file whose own folder takes none: the current folder if this process
// may create files in it and it is not the root folder, else the home folder ($HOME), else
// the root folder where it may be written; empty when none does (POSIX form, UTF-8).
std::string WritableWorkFolder();

// The process's current directory (POSIX form, 8-bit text); false when it cannot be read.
bool GetCurrentDirectory(std::string& path);
bool ChangeDirectory(const char* path);
// Selects drive `drive` (1 = A): true when it is mapped; the current directory moves to
// the drive's folder unless it already lies on that drive.
bool ChangeDrive(int drive);
// The absolute Windows form of the path, '.' and '..' resolved; empty when it cannot be made.
std::string FullPath(const std::string& path);
// The running program's full path in Windows form.
std::string ModuleFileName();
// The folder of the running program in Windows form, without a trailing separator.
std::string ModuleDirectory();

// The file status bits the suite reads (following links).
struct FileStatus {
    bool isRegular = false;
    bool isDirectory = false;
    bool ownerRead = false;
    bool ownerWrite = false;
    bool ownerExecute = false;
    std::int64_t size = 0;
};
// Status of the path (a bare drive 'C:' examines its folder); false when it cannot be examined.
bool GetFileStatus(const std::string& path, FileStatus* status);
// The read-only attribute: the owner lacks write permission.
bool IsReadOnly(const std::string& path);

// The size of the file (following links), or -1 when its status cannot be read.
std::int64_t FileSize(const char* path);
// stdio on the path; the text flag 't' of a mode is accepted and ignored.
std::FILE* OpenFile(const char* path, const char* mode);
// The whole file's bytes, read privately; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes);

// True for a directory itself, not for a link to one.
bool IsDirectory(const char* path);

struct DirectoryEntry {
    std::string name;
    bool isDirectory;  // a real directory; a link to one is not
    bool readOnly;     // the owner may not write it
};

// The entries of a directory other than "." and "..", sorted by name.
bool ListDirectory(const char* path, std::vector<DirectoryEntry>& entries);
// Entries of a directory whose names match the wildcard pattern's last component
// ('*' any run, '?' one character, letters of either case), '.' and '..' included,
// in the order the system lists them. False when the directory cannot be read.
bool FindFiles(const std::string& pattern, std::vector<std::string>* names);

enum class CreateDirResult { Created, AlreadyExists, PathNotFound, Failed };
CreateDirResult CreateDir(const std::string& path);
// Removes a file or a link (never what the link points to).
bool RemoveFile(const char* path);
// Removes an empty directory.
bool RemoveDirectory(const char* path);

// Sizes of the file system of the current directory, in bytes; 0 when unknown.
std::uint64_t DiskSize();
std::uint64_t DiskFreeBytes();
// Memory a program may still take (free memory and swap), in bytes.
std::uint64_t AvailablePageFile();

}  // namespace platform
