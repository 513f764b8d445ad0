#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The string table: every user-visible text, report keyword and most INI key names
// of the suite, by numeric id.
//
// Each area keeps its own texts in files "<area>/resources/*.str"; the build embeds
// every such file into the program, so an area adds ids without touching another
// area's file. A file is UTF-8 text, one entry a line (CR LF, LF or CR):
//
//     # a comment; blank lines are ignored too
//     5001 "Error %d"
//     8501 "VASKO_HIGHLIGHT"
//
// An entry is a decimal id (1 to 2147483647), blanks, and the text in double quotes,
// where \\ \" \n \r \t stand for themselves and \xHH for the byte HH. The text is
// stored in Windows-1252 (\xHH bytes are taken as they are). An id may be given more
// than once only with the same text.
namespace platform {

// Copies the text of `id` into `buffer` as the Windows string loader does: at most
// size - 1 bytes, always terminated. An unknown id answers false and leaves the
// buffer untouched; a null buffer or a size below 1 is a failed check (false).
bool LoadString(int id, char* buffer, int size);

// The text of `id`, or null when the table has none.
const std::string* FindString(int id);

// What was wrong with the embedded files, one line each ("<file>:<line>: <what>");
// empty when every entry was read.
const std::vector<std::string>& StringTableProblems();

using StringTableMap = std::unordered_map<int, std::string>;

// The texts of the embedded files, read once on first use; what an installed table
// does not change.
const StringTableMap& EmbeddedStringTable();

// Makes `table` the one source of every later lookup (a program's loaded resource
// library); null returns to the embedded table. The table must outlive its use.
void InstallStringTable(const StringTableMap* table);

// Reads one file's bytes into `table`, appending what is wrong to `problems`.
void ParseStringTableFile(std::string_view name, std::string_view bytes, StringTableMap& table,
                          std::vector<std::string>& problems);

// One embedded file; the build generates the list of them.
struct StringTableSource {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

extern const StringTableSource kStringTableSources[];
extern const std::size_t kStringTableSourceCount;

}  // namespace platform
