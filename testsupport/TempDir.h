#pragma once

#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of `name` inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Configuration and runtime folders of this process's own (TIRVO_CONFIG_DIR and
// TIRVO_RUNTIME_DIR, mode 0700), set in the environment for the lifetime of the object, so
// that programs run side by side never meet: hosts the process starts inherit them.
class PrivateUserFolders {
public:
    PrivateUserFolders();
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

    std::string File(const std::string& name) const { return folder.File(name); }

private:
    TempDir folder;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class EnvOverride {
public:
    EnvOverride(const char* name, const std::string& value);
    ~EnvOverride();
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes `bytes` to a file, replacing it; answers success.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testsupport
