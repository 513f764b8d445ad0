#pragma once

#include <ctime>
#include <string>

// Routines over zero-terminated 8-bit texts (single-byte or Shift-JIS).
// Case-insensitive routines fold ASCII letters only.

// Copies at most `size` bytes as strncpy does, then terminates at size - 1.
// Null (nothing written) when either pointer is null or size is below 1.
char* GenStrCopy(char* destination, const char* source, int size);

// Case-insensitive three-way compare; a null pointer counts as the empty text.
int GenStrCompareNoCase(const char* a, const char* b);

// The first place in `text` where `pattern` matches case-insensitively, or null.
const char* GenStrFindNoCase(const char* text, const char* pattern);

// Non-empty, digits and at most one '.', nothing else ("." alone passes).
bool GenStrIsDecimal(const char* text);

// Blanks, at most one sign, blanks, one run of digits, blanks. A text of blanks only,
// or a lone sign, passes too: callers scan the number afterwards and check that scan.
bool GenStrIsInteger(const char* text);

// A heap copy the caller frees with delete[].
char* GenStrDup(const char* text);

// A heap copy (caller frees with delete[]) without the surrounding double quotes and
// with every backslash escape resolved to the byte after the backslash.
char* GenStrUnquote(const char* quoted);

char* GenStrToUpper(char* text);
char* GenStrToLower(char* text);

// The first byte of `text` that is not in `set`.
const char* GenStrSkipChars(const char* text, const char* set);

// Removes leading and trailing blanks, tabs, CR and LF in place.
char* GenStrTrim(char* text);

// Removes a trailing, then a leading double quote in place, each on its own.
char* GenStrStripQuotes(char* text);

int GenStrLength(const char* text);

// Natural order: digit runs compare by their decimal value, other runs by bytes.
// Only the sign of the result is meaningful.
int GenStrNaturalCompareN(const char* a, int lengthA, const char* b, int lengthB);
int GenStrNaturalCompare(const char* a, const char* b);
// The natural order of the upper-cased texts, without copying them.
int GenStrNaturalCompareNoCase(const char* a, const char* b);

// Parses 'm/d[/y]' or 'Month d[, y]', optionally followed by 'h:m[:s]' and an AM or
// PM marker, as local time. False (output unchanged) when the text does not parse.
bool GenStrParseDateTime(const char* text, std::time_t& result);

// Overbar toggles: a '~' switches an overbar on or off, "~~" is one literal '~',
// CR or LF ends an overbar. Copies `source` without its toggles.
char* GenStrRemoveTildes(const char* source, char* destination, int size);
void GenStrRemoveTildesCString(std::string& text);

// Splits off the next plain or overbarred segment of `text` into `segment`. Answers
// the position behind the consumed part, or null when no segment is left.
const char* GenStrNextTildeSegment(const char* text, char* segment, int size, bool& overbar);
