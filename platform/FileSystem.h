#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The file system as the suite sees it: Windows-form paths ('C:\dir\file.ext', either
// separator) mapped onto POSIX paths at this boundary.
//
// Drives: a drive letter names a folder. $TIRVO_DRIVE_<LETTER> (for example
// TIRVO_DRIVE_D=/srv/boards) maps that letter; C: is the file-system root "/" unless
// $TIRVO_DRIVE_C says otherwise; every other letter is unmapped ("no root directory").
// A path without a drive is a POSIX path with its backslashes made slashes, so
// '\tmp\x' is /tmp/x and relative paths follow the current directory. A POSIX path read
// back in Windows form takes the letter of the mapped drive whose folder holds it most
// closely (longest prefix), so the current drive is the drive of the current directory.
namespace platform {

// Drive types of the system's drive query.
enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4 };

// The folder of drive `letter` (either case), empty when the letter is unmapped.
std::string DriveRoot(char letter);
// Every mapped drive is a fixed drive whose folder exists; the rest have no root.
DriveType GetDriveType(char letter);

// The POSIX path of a Windows-form path; empty for a drive that is not mapped.
std::string ToPosixPath(const std::string& windowsPath);
// The Windows form of a POSIX path (absolute paths gain their drive letter).
std::string ToWindowsPath(const std::string& posixPath);

// The file status bits the suite reads.
struct FileStatus {
    bool isRegular = false;
    bool isDirectory = false;
    bool ownerRead = false;
    bool ownerWrite = false;
    bool ownerExecute = false;
    std::int64_t size = 0;
};
// Status of the path (a bare drive 'C:' examines its folder); false when it cannot be examined.
bool GetFileStatus(const std::string& windowsPath, FileStatus* status);
// The read-only attribute: the owner lacks write permission.
bool IsReadOnly(const std::string& windowsPath);

// The current directory in Windows form; empty when it cannot be read.
std::string GetCurrentDir();
bool ChangeDir(const std::string& windowsPath);
// Makes drive `number` (1 = A:) current: true when it is mapped; the current directory
// moves to the drive's folder unless it already lies on that drive.
bool ChangeDrive(int number);
// The absolute Windows form of the path, '.' and '..' resolved; empty when it cannot be made.
std::string FullPath(const std::string& windowsPath);
// The running program's full path in Windows form.
std::string ModuleFileName();

// Entries of a directory whose names match the wildcard pattern's last component
// ('*' any run, '?' one character, letters of either case), '.' and '..' included,
// in the order the system lists them. False when the directory cannot be read.
bool FindFiles(const std::string& windowsPattern, std::vector<std::string>* names);

enum class CreateDirResult { Created, AlreadyExists, PathNotFound, Failed };
CreateDirResult CreateDir(const std::string& windowsPath);
bool DeleteFile(const std::string& windowsPath);
bool RemoveDir(const std::string& windowsPath);
// True for a symbolic link (not followed): tree deletion never descends through one.
bool IsSymbolicLink(const std::string& windowsPath);

// stdio on a Windows-form path; the text flag 't' of a mode is accepted and ignored.
std::FILE* OpenFile(const std::string& windowsPath, const char* mode);

// Sizes of the file system of the current directory, in bytes; 0 when unknown.
std::uint64_t DiskSize();
std::uint64_t DiskFreeBytes();
// Memory a program may still take (free memory and swap), in bytes.
std::uint64_t AvailablePageFile();

}  // namespace platform
