/*
 * Keeps the lines of a design configuration file in memory, adds numbered entries, looks values up
 * by keyword and merges the lines back into the file. Load and AddEntry both store through
 * AddLine, and the lookups and Save walk that same list by index. Each kind has its own cursor,
 * shared by its FindFirst and FindNext, so walks over the two kinds do not disturb each other.
 */
#include "cmn/core/RuxodCfg.h"

#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kKeywordA = 11567;
constexpr int kKeywordB = 11568;
constexpr int kKeywordValue = 11571;
constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kEntryScan = 64;
constexpr std::size_t kValueScan = 310;

std::string Keyword(int id)
{
    char keyword[32] = "";
    GEN_CHECK(platform::LoadString(id, keyword, sizeof keyword));
    return keyword;
}

// Splits at blanks only, so a tab stays inside a word, and a run of blanks gives no empty words:
// "a  1 b" yields "a", "1" and "b".
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && platform::AsciiEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// All or nothing: a value of 8 characters needs a size of 9 for its terminator, and one that does
// not fit leaves the buffer as it was.
bool CopyValue(const std::string& value, char* buffer, int size)
{
    if (static_cast<int>(value.size()) >= size)
        return false;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return true;
}

bool ReadLines(const char* path, std::vector<std::string>* lines)
{
    if (!platform::ReadTextLines(path, lines))
        return false;
    for (std::string& line : *lines)
        if (line.size() > kMaxLine)
            line.resize(kMaxLine);
    return true;
}

}  // namespace

// The mode matters only to Save: 1 makes it replace the lines of kKeywordA, any other value those
// of kKeywordB.
RuxodCfg::RuxodCfg(int mode) : VaskoArray(4), m_mode(mode) {}

RuxodCfg::~RuxodCfg()
{
    DeleteAll<char>();
}

bool RuxodCfg::AddLine(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* line = new char[length + 1];
    std::memcpy(line, text, length + 1);
    // The list takes over the copy only when Add succeeds; otherwise it must be freed here.
    if (Add(line))
        return true;
    delete[] line;
    return false;
}

bool RuxodCfg::Load(const char* path)
{
    if (!GEN_CHECK(path))
        return false;
    char nameExt[260];
    if (!GenFileGetNameExt(path, nameExt, sizeof nameExt) || !platform::AsciiEqualNoCase(nameExt, "design.cfg"))
        return false;
    std::vector<std::string> lines;
    if (!ReadLines(path, &lines))
        return false;
    // The list holds C strings: a line with a NUL byte is no line of this text file, like
    // one without a blank.
    for (const std::string& line : lines) {
        // One unusable line fails the whole load and empties the list, so no half-read file stays
        // behind. An empty line is unusable too, since it holds no blank.
        if (line.find(' ') == std::string::npos || line.find('\0') != std::string::npos || !AddLine(line.c_str())) {
            DeleteAll<char>();
            return false;
        }
    }
    return true;
}

bool RuxodCfg::Save(const char* path)
{
    if (!GEN_CHECK(path))
        return false;
    // The file gets this list's lines, then the previous file's lines of the other kinds
    // that the list does not hold already (a list loaded from the file holds them).
    std::vector<std::string> output;
    for (int i = 0; i < GetCount(); ++i) {
        void* line = nullptr;
        if (GetAt(&line, i) && GEN_CHECK(line))
            output.emplace_back(static_cast<const char*>(line));
    }
    std::vector<std::string> previous;
    if (platform::FileSize(path) >= 0 && ReadLines(path, &previous)) {
        const std::string replaced = Keyword(m_mode == 1 ? kKeywordA : kKeywordB);
        // Only the list's own lines count for the duplicate test, so lines that repeat within the
        // previous file are not merged with each other. The iterators are formed afresh each time
        // because push_back may move the storage.
        const std::size_t own = output.size();
        for (const std::string& line : previous) {
            if (!StartsWithNoCase(line, replaced) &&
                std::find(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(own), line) ==
                    output.begin() + static_cast<std::ptrdiff_t>(own))
                output.push_back(line);
        }
    }
    platform::ReplacementFile file;
    if (!file.Create(path))
        return false;
    // Whole, so that the other kinds' lines keep every byte they had.
    for (const std::string& line : output) {
        std::fwrite(line.data(), 1, line.size(), file.Stream());
        std::fwrite("\r\n", 1, 2, file.Stream());
    }
    return file.Commit();
}

bool RuxodCfg::AddEntry(int keywordId, std::int16_t* counter, const char* path)
{
    if (!GEN_CHECK(path))
        return false;
    char name[260] = "";
    GenFileGetName(path, name, sizeof name);
    // With the counter at 3 and the name "main" the line is the keyword, "3" and "main", parted by
    // single blanks; FindEntry relies on this order when it takes the third word.
    const std::string line = Keyword(keywordId) + " " + std::to_string(*counter) + " " + name;
    if (!AddLine(line.c_str()))
        return false;
    // Moved only after the line is stored, so a failed add uses up no number.
    ++*counter;
    return true;
}

bool RuxodCfg::AddEntryA(const char* path)
{
    return AddEntry(kKeywordA, &m_counterA, path);
}

bool RuxodCfg::AddEntryB(const char* path)
{
    return AddEntry(kKeywordB, &m_counterB, path);
}

// The cursor is the index of the next line to examine: a hit at index 4 stores 5, and the
// following call resumes there. When nothing matches, the cursor is not moved on and the buffer
// holds an empty text.
bool RuxodCfg::FindEntry(int keywordId, std::int16_t* cursor, bool first, char* buffer, int size)
{
    if (!GEN_CHECK(buffer && size > 0))
        return false;
    buffer[0] = '\0';
    if (first)
        *cursor = 0;
    const std::string keyword = Keyword(keywordId);
    for (int i = *cursor; i < GetCount(); ++i) {
        void* line = nullptr;
        if (!GetAt(&line, i) || !GEN_CHECK(line))
            continue;
        const std::string_view text(static_cast<const char*>(line));
        const std::vector<std::string> words = Words(text.substr(0, kEntryScan));
        if (words.size() < 3 || !platform::AsciiEqualNoCase(words[0], keyword))
            continue;
        // A value too long for the buffer ends the search before the cursor moves, so a FindNext
        // call with a larger buffer meets the same entry again.
        if (!CopyValue(words[2], buffer, size))
            return false;
        *cursor = static_cast<std::int16_t>(i + 1);
        return true;
    }
    return false;
}

bool RuxodCfg::FindFirstA(char* buffer, int size)
{
    return FindEntry(kKeywordA, &m_cursorA, true, buffer, size);
}

bool RuxodCfg::FindNextA(char* buffer, int size)
{
    return FindEntry(kKeywordA, &m_cursorA, false, buffer, size);
}

bool RuxodCfg::FindFirstB(char* buffer, int size)
{
    return FindEntry(kKeywordB, &m_cursorB, true, buffer, size);
}

bool RuxodCfg::FindNextB(char* buffer, int size)
{
    return FindEntry(kKeywordB, &m_cursorB, false, buffer, size);
}

// Works without a cursor: the first line with the keyword and a second word decides, even when its
// value does not fit and the answer is false.
bool RuxodCfg::FindValue(char* buffer, int size)
{
    if (!GEN_CHECK(buffer && size > 0))
        return false;
    buffer[0] = '\0';
    const std::string keyword = Keyword(kKeywordValue);
    for (int i = 0; i < GetCount(); ++i) {
        void* line = nullptr;
        if (!GetAt(&line, i) || !GEN_CHECK(line))
            continue;
        const std::vector<std::string> words = Words(std::string_view(static_cast<const char*>(line)).substr(0, kValueScan));
        if (words.size() >= 2 && platform::AsciiEqualNoCase(words[0], keyword))
            return CopyValue(words[1], buffer, size);
    }
    return false;
}
