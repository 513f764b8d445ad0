/*
 * Writes a replacement for a file through a temporary one beside it. Creation checks the target,
 * opens the temporary file and wraps its descriptor in a custom stream whose callbacks work on a
 * Sink; what the caller writes passes through SinkWrite, which notes the first error there. Commit
 * then flushes, syncs, closes and renames, while Discard closes and removes. The stream owns the
 * Sink and frees it on closing, so the object's pointer to it must be cleared whenever the stream
 * is closed. The fault set for tests is shared by the whole process and guarded by a mutex.
 */
#include "platform/ReplacementFile.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The file descriptor under the stream, with the write fault it meets.
struct Sink {
    int fd = -1;
    // Counts the bytes written over the stream's whole life, not the file's size: seeking back and
    // overwriting adds to it again.
    std::int64_t written = 0;
    std::int64_t bytesBeforeFull = -1;
    int error = 0;  // the first write error
};

namespace {

// Guards g_fault and the fault it points to. FaultFor copies the fault while holding it, so a
// ScopedWriteFault that ends on another thread cannot free the fault during the copy.
std::mutex g_faultLock;
const WriteFault* g_fault = nullptr;

// The fault a replacement of `target` meets; an empty one when none is set.
WriteFault FaultFor(const std::string& target)
{
    const std::lock_guard<std::mutex> lock(g_faultLock);
    if (!g_fault)
        return {};
    const std::string& name = g_fault->targetName;
    // The comparison is by characters, not by path component: "a.pcb" matches "/x/a.pcb" and
    // "/x/data.pcb" alike.
    if (name.size() > target.size() || target.compare(target.size() - name.size(), name.size(), name) != 0)
        return {};
    return *g_fault;
}

ssize_t SinkWrite(void* cookie, const char* data, std::size_t size)
{
    Sink* sink = static_cast<Sink*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (sink->bytesBeforeFull >= 0) {
            // With a limit of 10, 8 bytes written and 5 more to write, the room is 2: those two
            // reach the file, and the next round finds no room and stops with ENOSPC.
            const std::int64_t room = std::max<std::int64_t>(sink->bytesBeforeFull - sink->written, 0);
            if (room == 0) {
                errno = ENOSPC;
                break;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(room));
        }
        const ssize_t n = ::write(sink->fd, data + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without failing sets no errno, so one is supplied;
            // otherwise the loop would have no reason to record.
            if (n == 0)
                errno = EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
        sink->written += n;
    }
    // Only the first error is kept, since later ones are often mere consequences of it.
    if (done < size && sink->error == 0)
        sink->error = errno;
    return done == 0 && size > 0 ? -1 : static_cast<ssize_t>(done);
}

int SinkSeek(void* cookie, off64_t* offset, int whence)
{
    const off64_t at = ::lseek64(static_cast<Sink*>(cookie)->fd, *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

// Runs when the stream is closed and frees the Sink, so anything wanted from it must be read
// before fclose.
int SinkClose(void* cookie)
{
    Sink* sink = static_cast<Sink*>(cookie);
    const int result = ::close(sink->fd);
    delete sink;
    return result;
}

// The permissions a file created here would get: 0666 less the process's mask, which
// the system shows without changing it.
mode_t NewFileMode()
{
    // The usual mask, used when the status file cannot be opened or has no such line.
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // The mask is printed in octal: "0022" is read as 022, and 0666 less that gives 0644.
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0)
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        std::fclose(status);
    }
    return 0666 & ~mask;
}

}  // namespace

std::string ErrorText(int error)
{
    char buffer[256];
    // The GNU form of strerror_r may return a fixed text and leave the buffer unused, so its
    // result is taken and not the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

ScopedWriteFault::ScopedWriteFault(WriteFault fault) : m_fault(std::move(fault))
{
    const std::lock_guard<std::mutex> lock(g_faultLock);
    // Faults nest as a stack through these pointers, so the objects must end in the reverse order
    // of their creation.
    m_previous = g_fault;
    g_fault = &m_fault;
}

ScopedWriteFault::~ScopedWriteFault()
{
    const std::lock_guard<std::mutex> lock(g_faultLock);
    g_fault = m_previous;
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Fail(int error)
{
    // The first failure stays the reported one, and a failure without a number becomes EIO, so
    // that Error() is not 0 after a failed step.
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    return false;
}

int ReplacementFile::Error() const
{
    // A failed write shows here as soon as the stream has passed it to the Sink, even before
    // Commit has recorded it in m_error.
    return m_error != 0 ? m_error : m_sink ? m_sink->error : 0;
}

std::string ReplacementFile::Reason() const
{
    const int error = Error();
    return error != 0 ? ErrorText(error) : std::string();
}

bool ReplacementFile::Create(const char* targetPath)
{
    Discard();
    m_error = 0;
    if (!targetPath || !*targetPath)
        return Fail(ENOENT);
    const std::string target = ToPosixPath(targetPath);
    if (target.empty())
        return Fail(ENOENT);
    return CreateForPosixPath(target);
}

bool ReplacementFile::CreateForPosixPath(const std::string& target)
{
    Discard();
    m_error = 0;
    const std::size_t slash = target.find_last_of('/');
    // The folder keeps its slash: "/a/b.txt" gives "/a/" and "b.txt", while a bare "b.txt" gives
    // an empty folder and so a temporary file in the current directory.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return Fail(EISDIR);
    struct stat old {};
    // lstat looks at a link itself, not at what it points to. If it fails for whatever reason, the
    // target counts as missing, and a folder that cannot be used is reported when the temporary
    // file is created.
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    // A device, pipe or socket is never replaced by a plain file.
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return Fail(EINVAL);
    const WriteFault fault = FaultFor(target);
    if (fault.createError != 0)
        return Fail(fault.createError);
    // For "/a/b.txt" the pattern is "/a/.b.txt.XXXXXX"; mkostemp fills in the X's in place, so
    // afterwards the string holds the real name.
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    // The new file takes the permissions the old one had, as far as the owner may set
    // them; in place of a link or of nothing it gets those of a newly created file.
    (void)::fchmod(fd, exists && S_ISREG(old.st_mode) ? old.st_mode & 07777 : NewFileMode());
    Sink* sink = new Sink;
    sink->fd = fd;
    sink->bytesBeforeFull = fault.bytesBeforeFull;
    m_stream = ::fopencookie(sink, "wb", cookie_io_functions_t{nullptr, SinkWrite, SinkSeek, SinkClose});
    if (!m_stream) {
        // Saved first because the clean-up calls may change errno. There is no stream to own the
        // Sink and the descriptor yet, so both are released by hand.
        const int error = errno;
        delete sink;
        ::close(fd);
        ::unlink(pattern.c_str());
        return Fail(error);
    }
    m_sink = sink;
    m_fd = fd;
    m_tempPath = pattern;
    m_targetPath = target;
    return true;
}

bool ReplacementFile::CopyTarget()
{
    if (!m_stream)
        return Fail(EBADF);
    const int fd = ::open(m_targetPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // O_NOFOLLOW makes a symbolic link fail with ELOOP; like a missing target, it gives an empty
    // start.
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? true : Fail(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return true;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Fail(error);
        }
        if (n == 0)
            break;
        // The stream buffers, so a full disk may go unnoticed here and show only when Commit
        // flushes.
        if (std::fwrite(chunk, 1, static_cast<std::size_t>(n), m_stream) != static_cast<std::size_t>(n)) {
            ::close(fd);
            return Fail(m_sink->error);
        }
    }
    ::close(fd);
    return true;
}

bool ReplacementFile::Commit()
{
    if (!m_stream)
        return Fail(EBADF);
    // ferror also catches a write that failed earlier, even if this last flush succeeds.
    bool ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    if (!ok)
        Fail(m_sink->error);
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on a file whose content was never stored.
    if (ok && ::fsync(m_fd) != 0)
        ok = Fail(errno);
    // The stream is closed even after a failure, which also frees the Sink and closes the
    // descriptor; an error found earlier is kept.
    if (std::fclose(m_stream) != 0 && ok)
        ok = Fail(errno);
    m_stream = nullptr;
    m_sink = nullptr;
    m_fd = -1;
    if (ok && ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        ok = Fail(errno);
    // After a successful rename the temporary name is gone, so only a failure leaves something to
    // remove.
    if (!ok)
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_targetPath.clear();
    return ok;
}

void ReplacementFile::Discard()
{
    // The result of closing does not matter, as the file is removed next. Without an open file the
    // whole method does nothing, so it may be called repeatedly.
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    m_sink = nullptr;
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_targetPath.clear();
}

}  // namespace platform
