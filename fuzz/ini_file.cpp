// Reads the input as a settings (INI) file: every section, every key and value with its
// line, the lines that are no settings, then a write into it, which must keep it readable.
#include "cmn/core/IniFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of a terminated list: each ends in a terminator, the list in a second one.
std::vector<std::string> Names(const char* list, unsigned length)
{
    std::vector<std::string> names;
    for (unsigned at = 0; at < length && list[at] != '\0';) {
        names.emplace_back(list + at);
        at += static_cast<unsigned>(names.back().size()) + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("SETTINGS.INI", data, size);
    static char buffer[4096];
    const unsigned sections = platform::GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, path);
    const std::vector<std::string> sectionNames = Names(buffer, sections);
    for (const std::string& section : sectionNames) {
        const unsigned keys = platform::GetPrivateProfileString(section.c_str(), nullptr, "", buffer, sizeof buffer, path);
        for (const std::string& key : Names(buffer, keys)) {
            char value[256];
            platform::GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, path);
            platform::ProfileKeyLine(section.c_str(), key.c_str(), path);
        }
    }
    std::vector<platform::UnusableProfileLine> unusable;
    platform::UnusableProfileLines(path, &unusable);

    IniFile ini;
    if (!sectionNames.empty() && ini.Init(path.c_str(), sectionNames.front().c_str(), "Fuzz")) {
        std::string key;
        std::string value;
        for (bool more = ini.FirstKeyValue(&key, &value); more; more = ini.NextKeyValue(&key, &value)) {
        }
        // What is written reads back, whatever the section held before. A listed name is
        // read without its end blanks; one that has them was cut at a NUL of the file's
        // name, and names no section the profile reads.
        const std::string& section = sectionNames.front();
        const bool named = section.empty() || (section.front() != ' ' && section.front() != '\t' &&
                                               section.back() != ' ' && section.back() != '\t');
        ini.WriteString("Added", "value");
        char back[16];
        ini.GetString("Added", back, sizeof back, "");
        if (named && std::strcmp(back, "value") != 0)
            std::abort();
    }
    return 0;
}
