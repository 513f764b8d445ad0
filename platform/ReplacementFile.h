#pragma once

#include <cstdio>
#include <string>

namespace platform {

// A file written to take the place of another one. It is created exclusively, under a
// name nobody can predict, in the target's own folder, so that the final rename stays
// on one file system and replaces the target in one step: a reader sees the old file
// or the new one, never a missing or half-written one. Until Commit the target is not
// touched; a replacement that is not committed is removed.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Creates the new file beside targetPath (Windows or POSIX form); false when the
    // folder does not take it.
    bool Create(const char* targetPath);
    // The open stream of the new file; null before Create or after Commit.
    std::FILE* Stream() const { return m_stream; }
    // Flushes and closes the new file and renames it over the target. False, with
    // the target unchanged and the new file removed, when any step fails.
    bool Commit();
    // Closes and removes the new file; the target stays as it was.
    void Discard();

private:
    std::FILE* m_stream = nullptr;
    std::string m_tempPath;
    std::string m_targetPath;
};

}  // namespace platform
