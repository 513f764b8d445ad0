#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Path and file routines over Windows-form paths ('C:\dir\board.pcb'; the splitter
// accepts '/' too). Splitting and joining are text only; the file system is reached
// through the platform layer. Output buffers take their size: at least 256 bytes
// (3 for the drive), emptied first, filled with at most size - 1 characters.

char* GenFileAddBackslash(char* path);
char* GenFileRemoveBackslash(char* path);

// The current directory; null when it cannot be read. The buffer must hold 260 bytes.
char* GenFileGetCurrentDir(char* buffer, int size);
// Changes the directory, then the drive named by the path's first letter.
bool GenFileChangeDir(const char* path);
// The file's size, -1 when its status cannot be read.
std::int64_t GenFileGetSize(const char* path);
// The number of LF bytes in the file, -1 when it cannot be opened.
long GenFileCountLines(const char* path);

bool GenFileIsAscii(const char* text);
// Shorter than 256 characters, none of " * / : < > ? \ |.
bool GenFileIsValidName(const char* text);
// 1 to 255 characters, a leading '.', then none of " * . / : < > ? \ |.
bool GenFileIsValidExt(const char* text);
// The name and extension of the text are valid (an extension is required).
bool GenFileIsValidFileName(const char* text);

// Parts of a path into a buffer; null (buffer emptied) when the part is missing or
// holds a wildcard.
char* GenFileGetName(const char* path, char* buffer, int size);
// The directory without the drive and its trailing separator ('\' for the root).
char* GenFileGetDir(const char* path, char* buffer, int size);
char* GenFileGetDrive(const char* path, char* buffer, int size);
char* GenFileGetExt(const char* path, char* buffer, int size);
char* GenFileGetNameExt(const char* path, char* buffer, int size);
// Within the final component: the text after the marker's first occurrence, or from
// the first '.' on when the marker is empty or null.
char* GenFileGetSuffix(const char* path, const char* marker, char* buffer, int size);

bool GenFileHasDrive(const char* path);
bool GenFileHasDir(const char* path);
bool GenFileHasName(const char* path);
bool GenFileHasExt(const char* path);
bool GenFileHasAllParts(const char* path);
// Non-empty and not starting with a wildcard.
bool GenFileStartsPlain(const char* text);

// Replace a part of the path in place; an invalid argument or a result that does not
// fit is reported and leaves the path unchanged.
char* GenFileReplaceName(char* path, int size, const char* name);
char* GenFileReplaceExt(char* path, int size, const char* extension);
char* GenFileReplaceNameExt(char* path, int size, const char* nameWithExtension);

// Deletes the tree of the directory in `directories` (a work list the routine owns).
// Stops at the first entry it cannot delete, a read-only one included, and names it
// in `failedPath`. Links are deleted as entries; what they point to is never touched.
bool GenFileDeleteTree(std::vector<std::string> directories, std::string& failedPath);
