/*
 * Gives tests scratch folders, temporary environment values and whole-file byte access. TempDir
 * creates its folder on construction and deletes it on destruction; EnvOverride likewise saves a
 * variable and puts it back. PrivateUserFolders builds on a TempDir, making two folders inside it
 * and pointing environment variables at them.
 */
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tirvo-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Read-only entries inside would stop remove_all: give the owner write access first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Changing permissions follows a symlink, which would alter its target, possibly outside
        // this folder.
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

EnvOverride::EnvOverride(const char* name, const std::string& value) : m_name(name)
{
    const char* old = std::getenv(name);
    // An empty old value still counts as set and comes back empty; an absent variable is unset
    // again.
    m_hadOld = old != nullptr;
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (old)
        m_old = old;
    setenv(name, value.c_str(), 1);
}

EnvOverride::~EnvOverride()
{
    if (m_hadOld)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

PrivateUserFolders::PrivateUserFolders()
{
    const std::string config = folder.File("config");
    const std::string runtime = folder.File("runtime");
    std::filesystem::create_directory(config);
    std::filesystem::create_directory(runtime);
    // Replaces the whole mode, giving 0700 whatever the umask left.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("TIRVO_CONFIG_DIR", config.c_str(), 1);
    setenv("TIRVO_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace testsupport
