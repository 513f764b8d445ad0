/*
 * Reads and edits INI files as a list of parsed lines. Each call loads the file anew and keeps
 * nothing between calls, so a read sees what the last write saved. Lookups find the section header
 * first, then search for the key up to the next header. A write changes the list and saves all of
 * it through a replacement file, with the raw text of untouched lines carried over. The file
 * helpers report the reason of a failure in errno, which their callers test or pass on.
 */
#include "platform/Profile.h"

#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/ReplacementFile.h"
#include "platform/TextLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Removes a single pair only, so a doubly quoted text keeps its inner quotes. The length test
// keeps a lone quote character from counting as both ends.
std::string_view StripQuotes(std::string_view text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// One line of the file as the profile reads it.
struct ProfileLine {
    std::string raw;
    bool isSection = false;
    bool isEntry = false;  // a key, with or without '='
    std::string name;      // section name or key
    std::string value;     // trimmed, quotes removed
};

// Blank lines and lines starting with ';' get neither flag, so lookups pass over them while their
// raw text is kept for saving.
ProfileLine ParseLine(std::string raw)
{
    ProfileLine line;
    const std::string_view text = Trim(raw);
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        line.isSection = true;
        // The text starts at '[', so the name's length is close - 1: in "[ab]" the bracket closes
        // at 3 and the name has 2 characters. Without a ']' the rest of the line is the name.
        line.name = Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!text.empty() && text.front() != ';') {
        const std::size_t equals = text.find('=');
        line.isEntry = true;
        // Without '=' the position is npos and the whole text becomes the key, with an empty
        // value.
        line.name = Trim(text.substr(0, equals));
        if (equals != std::string_view::npos)
            line.value = StripQuotes(Trim(text.substr(equals + 1)));
    }
    // Moved last, because the text parsed above is a view into this string.
    line.raw = std::move(raw);
    return line;
}

// The file's lines, those read before a failure included; false when the file cannot be
// read, with errno the system's reason.
bool ReadLines(const std::string& path, std::vector<ProfileLine>* lines)
{
    std::vector<std::string> raw;
    errno = 0;
    const bool read = ReadTextLines(path, &raw);
    // Kept aside because the allocations while parsing may change errno before the caller looks at
    // it.
    const int reason = errno;
    lines->clear();
    lines->reserve(raw.size());
    for (std::string& line : raw)
        lines->push_back(ParseLine(std::move(line)));
    errno = reason;
    return read;
}

std::vector<ProfileLine> LoadLines(const std::string& path, bool* readable = nullptr)
{
    std::vector<ProfileLine> lines;
    const bool read = ReadLines(path, &lines);
    // A missing file counts as readable, with no lines, so that a write can create it.
    if (readable)
        *readable = read || errno == ENOENT;
    return lines;
}

// Writes the lines into a new file that then replaces the old one, so that a failed
// write leaves the old file whole. On failure errno holds the system's reason.
bool SaveLines(const std::string& path, const std::vector<ProfileLine>& lines)
{
    if (IsReadOnly(path)) {
        errno = EACCES;
        return false;
    }
    ReplacementFile file;
    if (!file.Create(path.c_str())) {
        errno = file.Error();
        return false;
    }
    for (const ProfileLine& line : lines) {
        // The raw text is written, not the parsed name and value, so comments, spacing and quotes
        // survive.
        std::fwrite(line.raw.data(), 1, line.raw.size(), file.Stream());
        std::fwrite("\r\n", 1, 2, file.Stream());
    }
    if (file.Commit())
        return true;
    errno = file.Error();
    return false;
}

// The index of the first section header named `section`.
std::optional<std::size_t> FindSection(const std::vector<ProfileLine>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].isSection && AsciiEqualNoCase(lines[i].name, section))
            return i;
    return std::nullopt;
}

// One past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const std::vector<ProfileLine>& lines, std::size_t header)
{
    std::size_t end = header + 1;
    while (end < lines.size() && !lines[end].isSection)
        ++end;
    return end;
}

// Stops at the next header, so a key that stands only in a second section of the same name is not
// found.
std::optional<std::size_t> FindKey(const std::vector<ProfileLine>& lines, std::size_t header, std::string_view key)
{
    const std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines[i].isEntry && AsciiEqualNoCase(lines[i].name, key))
            return i;
    return std::nullopt;
}

// With size 4, "abc" is copied whole and answers 3, and "abcd" becomes "abc" and also answers 3:
// size - 1 can mean an exact fit as well as a cut.
unsigned CopyValue(std::string_view value, char* buffer, unsigned size)
{
    if (size == 0)
        return 0;
    const std::size_t count = value.size() < size ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<unsigned>(count);
}

// Copies the names as a list of terminated texts ended by a second terminator.
unsigned CopyList(const std::vector<std::string>& names, char* buffer, unsigned size)
{
    if (size == 0)
        return 0;
    // Handled apart because size - 2 below would wrap round to a huge unsigned number.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t used = 0;
    for (const std::string& name : names) {
        // The last byte is kept for the list's own terminator. With size 8 and the names "ab" and
        // "cdef", "ab" uses 3 bytes; 3 + 4 + 1 = 8 exceeds 7, so room is 3, "cde" is copied, bytes
        // 6 and 7 become terminators and the answer is 6.
        if (used + name.size() + 1 > size - 1) {
            // A list that filled the buffer to its last byte leaves no room for the cut name.
            const std::size_t room = used < size - 2 ? size - 2 - used : 0;
            std::memcpy(buffer + used, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
    }
    // Ends the list; an empty list is this one terminator and answers 0.
    buffer[used] = '\0';
    return static_cast<unsigned>(used);
}

}  // namespace

unsigned GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, unsigned size, const std::string& path)
{
    if (!buffer)
        return 0;
    const std::vector<ProfileLine> lines = LoadLines(path);
    std::vector<std::string> names;
    if (!section) {
        for (const ProfileLine& line : lines)
            if (line.isSection)
                names.push_back(line.name);
        return CopyList(names, buffer, size);
    }
    const std::optional<std::size_t> header = FindSection(lines, section);
    if (!key) {
        // For a missing section both bounds are 0, which gives an empty list.
        const std::size_t end = header ? SectionEnd(lines, *header) : 0;
        for (std::size_t i = header ? *header + 1 : 0; i < end; ++i)
            if (lines[i].isEntry)
                names.push_back(lines[i].name);
        return CopyList(names, buffer, size);
    }
    // A key that is there with an empty value answers the empty value; the default is only for a
    // missing section or key.
    if (header)
        if (const std::optional<std::size_t> entry = FindKey(lines, *header, key))
            return CopyValue(lines[*entry].value, buffer, size);
    // Only trailing blanks go: leading blanks and quotes of the default stay, unlike those of a
    // value read from the file.
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back()))
        fallback.remove_suffix(1);
    return CopyValue(fallback, buffer, size);
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const std::string& path)
{
    if (!section)
        return 1;
    // A file that is there but cannot be read is never replaced by the one key written.
    bool readable = true;
    std::vector<ProfileLine> lines = LoadLines(path, &readable);
    if (!readable)
        return 0;
    const std::optional<std::size_t> header = FindSection(lines, section);
    // Deleting a section removes all its lines up to the next header, comments and blank lines
    // too. Deleting something that is not there succeeds without writing the file.
    if (!key) {
        if (!header)
            return 1;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*header),
                    lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, *header)));
        return SaveLines(path, lines) ? 1 : 0;
    }
    const std::optional<std::size_t> entry = header ? FindKey(lines, *header, key) : std::nullopt;
    if (!value) {
        if (!entry)
            return 1;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*entry));
        return SaveLines(path, lines) ? 1 : 0;
    }
    if (entry) {
        // Keeps the key's spelling from the file but rebuilds the line, so blanks around the old
        // '=' are lost. The value goes in as given, quotes included.
        lines[*entry] = ParseLine(lines[*entry].name + "=" + value);
    } else if (header) {
        // After the section's last non-blank line, so blank lines between sections stay.
        std::size_t at = SectionEnd(lines, *header);
        // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the place
        // moves from 3 to 2, right after the key. The bound keeps it below the header.
        while (at > *header + 1 && Trim(lines[at - 1].raw).empty())
            --at;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::string(key) + "=" + value));
    } else {
        // Sets a new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines.empty() && !Trim(lines.back().raw).empty())
            lines.push_back(ParseLine(""));
        lines.push_back(ParseLine("[" + std::string(section) + "]"));
        lines.push_back(ParseLine(std::string(key) + "=" + value));
    }
    return SaveLines(path, lines) ? 1 : 0;
}

// Blank lines and comments count as usable. A header without its ']' is reported but still opens a
// section, so the entries under it are not reported for lack of one.
bool UnusableProfileLines(const std::string& path, std::vector<UnusableProfileLine>* unusable)
{
    unusable->clear();
    std::vector<ProfileLine> lines;
    if (!ReadLines(path, &lines))
        return false;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        const std::string_view text = Trim(line.raw);
        bool usable = true;
        if (line.isSection) {
            usable = text.find(']') != std::string_view::npos;
            inSection = true;
        } else if (line.isEntry) {
            usable = inSection && text.find('=') != std::string_view::npos;
        }
        if (!usable)
            unusable->push_back({static_cast<int>(i + 1), line.raw});
    }
    return true;
}

int ProfileKeyLine(const char* section, const char* key, const std::string& path)
{
    if (!section || !key)
        return 0;
    const std::vector<ProfileLine> lines = LoadLines(path);
    const std::optional<std::size_t> header = FindSection(lines, section);
    const std::optional<std::size_t> entry = header ? FindKey(lines, *header, key) : std::nullopt;
    // The index starts at 0 and the line number at 1, which leaves 0 free to mean not found.
    return entry ? static_cast<int>(*entry + 1) : 0;
}

std::string WinIniPath()
{
    return ConfigFolder() + "/WIN.INI";
}

unsigned GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          unsigned size)
{
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, WinIniPath());
}

int WriteProfileString(const char* section, const char* key, const char* value)
{
    return WritePrivateProfileString(section, key, value, WinIniPath());
}

}  // namespace platform
