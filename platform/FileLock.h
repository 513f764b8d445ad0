#pragma once

#include <string>

// Advisory whole-file locks between openers of one file, in this process or another:
// several shared holders, or one exclusive holder. A lock belongs to the file, not to
// its name: a file replaced by a rename keeps its lock on the old file, so a holder that
// replaces a file it holds locks the new file before the rename (AdoptDescriptor).
namespace platform {

enum class FileLockResult { Locked, InUse, Failed };

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file at the POSIX path without waiting. InUse when another holder's lock
    // conflicts; Failed when the file cannot be opened. A file that another holder
    // replaced between the open and the lock is locked again under its name, so the
    // lock held is that of the file the name now gives. A lock held before is released.
    FileLockResult Acquire(const std::string& posixPath, bool exclusive);
    // Locks the file open on `descriptor`, which the lock takes over (and closes when it
    // is released, locked or not).
    FileLockResult AdoptDescriptor(int descriptor, bool exclusive);
    bool IsHeld() const { return m_descriptor >= 0; }
    void Release();

private:
    int m_descriptor = -1;
};

}  // namespace platform
