/*
 * Takes flock locks that never wait and ties each one to the descriptor it was taken on, so
 * closing that descriptor is the unlock. Acquire opens by name, locks, then checks that the name
 * still leads to the locked file, and starts over if it does not. AdoptDescriptor shares the
 * locking step but makes no check of a name. Either way the object keeps a descriptor only while
 * it holds the lock.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Times a name is locked again when its file keeps being replaced under the lock.
constexpr int kReplacedRetries = 16;

// Device and inode together identify a file. A name that no longer exists also answers false, so
// Acquire tries again and its next open decides.
bool SameFile(int descriptor, const std::string& posixPath)
{
    struct stat open {};
    struct stat named {};
    return fstat(descriptor, &open) == 0 && stat(posixPath.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

FileLockResult Lock(int descriptor, bool exclusive)
{
    int result = 0;
    do {
        result = flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return FileLockResult::Locked;
    return errno == EWOULDBLOCK ? FileLockResult::InUse : FileLockResult::Failed;
}

}  // namespace

FileLock::~FileLock()
{
    Release();
}

// Leaving -1 behind keeps the source's destructor from closing the descriptor moved here.
FileLock::FileLock(FileLock&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FileLockResult FileLock::Acquire(const std::string& posixPath, bool exclusive)
{
    // The old lock goes first: flock treats two opens of one file as separate holders, so a lock
    // kept here could make this call report InUse against itself. It stays released even when the
    // call fails.
    Release();
    for (int attempt = 0; attempt < kReplacedRetries; ++attempt) {
        // Not blocking: the name may stand for a pipe, whose open would wait for a writer.
        const int descriptor = open(posixPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0)
            return FileLockResult::Failed;
        const FileLockResult result = Lock(descriptor, exclusive);
        if (result != FileLockResult::Locked) {
            close(descriptor);
            return result;
        }
        if (SameFile(descriptor, posixPath)) {
            m_descriptor = descriptor;
            return FileLockResult::Locked;
        }
        close(descriptor);
    }
    return FileLockResult::InUse;
}

FileLockResult FileLock::AdoptDescriptor(int descriptor, bool exclusive)
{
    Release();
    if (descriptor < 0)
        return FileLockResult::Failed;
    const FileLockResult result = Lock(descriptor, exclusive);
    if (result == FileLockResult::Locked)
        m_descriptor = descriptor;
    else
        close(descriptor);
    return result;
}

void FileLock::Release()
{
    if (m_descriptor >= 0) {
        // Closing the last descriptor of the open file ends its lock.
        close(m_descriptor);
        m_descriptor = -1;
    }
}

}  // namespace platform
