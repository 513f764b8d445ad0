/*
 * Turns lines of an id and a quoted text into a map and answers lookups by id. The embedded
 * sources are parsed once, on first use, into a table that lasts as long as the process; lines
 * that cannot be used are gathered as problems instead of stopping the parse. Lookups go to an
 * installed table while there is one and to the embedded table otherwise, without falling back
 * from the first to the second for a missing id.
 */
#include "platform/StringTable.h"

#include "platform/Assert.h"
#include "platform/CodePage.h"

#include <cstring>
#include <limits>

namespace platform {
namespace {

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

constexpr int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits `bytes` into lines ended by CR LF, LF or CR.
std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF counts as one line end; taken as two, it would add an empty line and put the
        // reported line numbers out of step. Empty lines proper are kept for the same reason.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, but a line end at the very end adds no empty
    // line.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// Reads one entry line; answers an empty text on success, else what is wrong.
std::string ParseEntry(std::string_view line, int& id, std::string& text)
{
    std::size_t pos = 0;
    long long value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        value = value * 10 + (line[pos] - '0');
        // Checked after each digit, so value stays far below the limit of long long however many
        // digits follow.
        if (value > std::numeric_limits<int>::max())
            return "id out of range";
        ++pos;
    }
    // Leading zeros are accepted, so "007" is id 7, while "0" and "000" are refused.
    if (pos == 0 || value == 0)
        return "expected an id from 1 up";
    id = static_cast<int>(value);
    const std::size_t afterId = pos;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos == afterId || pos >= line.size() || line[pos] != '"')
        return "expected blanks and a quoted text after the id";
    ++pos;
    // UTF-8 runs are converted to the suite's code page; \xHH bytes are kept as given.
    std::string utf8Run;
    bool exact = true;
    // Converts the run collected so far and appends it. A UTF-8 character may span several bytes
    // that arrive one at a time, so conversion waits for the end of the run. One inexact run marks
    // the whole entry.
    const auto flushRun = [&] {
        bool runExact = true;
        text += FromUtf8(utf8Run, CodePage::Windows1252, &runExact);
        exact = exact && runExact;
        utf8Run.clear();
    };
    for (;;) {
        if (pos >= line.size())
            return "text without its closing quote";
        const char c = line[pos++];
        if (c == '"')
            break;
        if (c != '\\') {
            utf8Run += c;
            continue;
        }
        if (pos >= line.size())
            return "text without its closing quote";
        const char escaped = line[pos++];
        switch (escaped) {
        case '\\': utf8Run += '\\'; break;
        case '"': utf8Run += '"'; break;
        case 'n': utf8Run += '\n'; break;
        case 'r': utf8Run += '\r'; break;
        case 't': utf8Run += '\t'; break;
        case 'x': {
            // Both digits must lie within the line; if either is missing, both values become -1
            // and the escape is refused.
            const int high = pos + 1 < line.size() ? HexValue(line[pos]) : -1;
            const int low = pos + 1 < line.size() ? HexValue(line[pos + 1]) : -1;
            if (high < 0 || low < 0 || (high == 0 && low == 0))
                return "\\x needs two hex digits naming a byte other than 0";
            // The pending run comes before this byte in the text, so it must be appended first.
            // The byte itself bypasses the conversion: \x41 adds 4 * 16 + 1 = 65, an 'A'.
            flushRun();
            text += static_cast<char>(high * 16 + low);
            pos += 2;
            break;
        }
        default: return "unknown escape";
        }
    }
    flushRun();
    // Reported only after the whole text has been read, so a syntax error in the same text is
    // named first.
    if (!exact)
        return "text has characters outside Windows-1252";
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // Only blanks may follow the closing quote; a '#' remark there makes the entry a problem.
    if (pos != line.size())
        return "unexpected text after the closing quote";
    return {};
}

struct Table {
    StringTableMap texts;
    std::vector<std::string> problems;
};

const Table& EmbeddedTable()
{
    // Initialised by the first caller, with other threads waiting until it is done; it does not
    // change afterwards, so references into it stay valid.
    static const Table table = [] {
        Table built;
        for (std::size_t i = 0; i < kStringTableSourceCount; ++i) {
            const StringTableSource& source = kStringTableSources[i];
            ParseStringTableFile(source.name,
                                 std::string_view(reinterpret_cast<const char*>(source.bytes), source.size),
                                 built.texts, built.problems);
        }
        return built;
    }();
    return table;
}

}  // namespace

void ParseStringTableFile(std::string_view name, std::string_view bytes, StringTableMap& table,
                          std::vector<std::string>& problems)
{
    int lineNumber = 0;
    for (std::string_view line : SplitLines(bytes)) {
        // Counted before blank and '#' lines are skipped, so that the number in a problem matches
        // the file.
        ++lineNumber;
        std::size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        if (first == line.size() || line[first] == '#')
            continue;
        int id = 0;
        std::string text;
        std::string problem = ParseEntry(line.substr(first), id, text);
        if (problem.empty()) {
            // The first text for an id stays. Repeating the same text is accepted silently; a
            // different one is reported and not stored. As the map is shared between calls, this
            // also holds across files.
            const auto [entry, added] = table.emplace(id, text);
            if (!added && entry->second != text)
                problem = "id " + std::to_string(id) + " already has another text";
        }
        if (!problem.empty())
            problems.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " + problem);
    }
}

const StringTableMap& EmbeddedStringTable()
{
    return EmbeddedTable().texts;
}

// Borrowed, not owned: an installed table must live until another one, or null for the embedded
// table, is installed.
static const StringTableMap* installedTable = nullptr;

void InstallStringTable(const StringTableMap* table)
{
    installedTable = table;
}

// The result points into the table in use, so it lasts only as long as that table keeps the entry;
// null means the id is unknown.
const std::string* FindString(int id)
{
    const StringTableMap& texts = installedTable ? *installedTable : EmbeddedTable().texts;
    const auto found = texts.find(id);
    return found == texts.end() ? nullptr : &found->second;
}

// These concern the embedded table alone, whatever table is installed.
const std::vector<std::string>& StringTableProblems()
{
    return EmbeddedTable().problems;
}

bool LoadString(int id, char* buffer, int size)
{
    if (!GEN_CHECK(buffer != nullptr && size > 0))
        return false;
    const std::string* text = FindString(id);
    if (!text)
        return false;
    // A text that is too long is cut, and the call still succeeds: "Hello" with a size of 5 copies
    // "Hell" and the terminator. The check above keeps size - 1 from being negative.
    const std::size_t length = std::min(text->size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return true;
}

}  // namespace platform
