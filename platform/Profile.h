#pragma once

#include <string>
#include <vector>

// Profile (INI) files with the system profile calls' own rules, which hand-edited
// settings files rely on:
// - sections and keys match ignoring ASCII case; the first matching section and key win;
// - values lose their leading and trailing blanks, then one pair of surrounding quotes
//   (double or single, both ends alike);
// - a read copies at most size - 1 characters and answers the count copied, size - 1
//   when the value was cut; a null key lists the section's keys, a null section the
//   section names, each terminated and the list ended by a second terminator, answering
//   size - 2 when the list was cut;
// - a missing file, section or key gives the default (trailing blanks removed);
// - a write creates file and section as needed; a null value deletes the key, a null key
//   the whole section; a file with the read-only attribute is never written.
// Lines read may end in CR LF, LF or CR; lines written end in CR LF. Paths are Windows
// form (see platform/FileSystem.h).
namespace platform {

unsigned GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, unsigned size, const std::string& path);
// Nonzero on success.
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const std::string& path);

// A line the profile rules read as no value: text before the first section, a line
// without "=", or a section header without its "]".
struct UnusableProfileLine {
    int line;  // from 1
    std::string text;
};
// The unusable lines of the file into `unusable`; false, with errno the system's reason,
// when the file cannot be read.
bool UnusableProfileLines(const std::string& path, std::vector<UnusableProfileLine>* unusable);
// The line (from 1) of the key in the first section of that name; 0 when it is not there.
int ProfileKeyLine(const char* section, const char* key, const std::string& path);

// The user's WIN.INI: "WIN.INI" in the configuration folder (platform/Folders.h), which
// $TIRVO_CONFIG_DIR moves.
std::string WinIniPath();
unsigned GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          unsigned size);
int WriteProfileString(const char* section, const char* key, const char* value);

}  // namespace platform
