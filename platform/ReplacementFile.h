#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// A file written to take the place of another one. It is created exclusively, under a
// name nobody can predict, in the target's own folder, so that the final rename stays
// on one file system and replaces the target in one step: a reader sees the old file
// or the new one, never a missing or half-written one. Until Commit the target is not
// touched; a replacement that is not committed is removed. A symbolic link at the
// target's name is replaced by the new file, never written through.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Creates the new file beside targetPath (Windows or POSIX form); false when the
    // folder does not take it or the target is a folder, a device, a pipe or a socket.
    bool Create(const char* targetPath);
    // The same for a POSIX path taken as it is (no drive letters, no code-page mapping).
    bool CreateForPosixPath(const std::string& targetPath);
    // Starts the new file with the target's present bytes, so that what is written
    // next is appended to them; a missing target, or one that is no plain file, gives
    // an empty start. False when the target cannot be read.
    bool CopyTarget();
    // The open stream of the new file; null before Create or after Commit.
    std::FILE* Stream() const { return m_stream; }
    // Flushes and closes the new file and renames it over the target. False, with
    // the target unchanged and the new file removed, when any step fails, a write
    // into the stream among them.
    bool Commit();
    // Closes and removes the new file; the target stays as it was.
    void Discard();

    // The system's error number of the first step that failed, a write into the
    // stream among them; 0 while none did.
    int Error() const;
    // The system's text of that error; empty while none.
    std::string Reason() const;

private:
    bool Fail(int error);

    std::FILE* m_stream = nullptr;
    struct Sink* m_sink = nullptr;  // owned by the stream while it is open
    int m_fd = -1;
    std::string m_tempPath;
    std::string m_targetPath;
    int m_error = 0;
};

// The system's text of an error number ("No space left on device").
std::string ErrorText(int error);

// What a test makes the file layer do in place of a folder or a disk that refuses:
// every ReplacementFile whose target's path ends with `targetName` (every one when it
// is empty) meets it.
struct WriteFault {
    std::string targetName;
    // Create fails with this error number (EACCES: a read-only folder); 0: it does not.
    int createError = 0;
    // Writes past this many bytes of one file fail with ENOSPC, as on a full disk; -1: never.
    std::int64_t bytesBeforeFull = -1;
};

// Sets a fault for the lifetime of the object, then restores the one before.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(WriteFault fault);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

private:
    WriteFault m_fault;
    const WriteFault* m_previous;
};

}  // namespace platform
