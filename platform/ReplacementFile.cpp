#include "platform/ReplacementFile.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Create(const char* targetPath)
{
    Discard();
    if (!targetPath || !*targetPath)
        return false;
    const std::string target = ToPosixPath(targetPath);
    if (target.empty())
        return false;
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return false;
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // The new file takes the permissions the old one had, as far as the owner may set them.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    m_tempPath = pattern;
    m_targetPath = target;
    return true;
}

bool ReplacementFile::Commit()
{
    if (!m_stream)
        return false;
    bool ok = std::fflush(m_stream) == 0 && ::fsync(::fileno(m_stream)) == 0;
    ok = std::fclose(m_stream) == 0 && ok;
    m_stream = nullptr;
    ok = ok && ::rename(m_tempPath.c_str(), m_targetPath.c_str()) == 0;
    if (!ok)
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_targetPath.clear();
    return ok;
}

void ReplacementFile::Discard()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_targetPath.clear();
}

}  // namespace platform
