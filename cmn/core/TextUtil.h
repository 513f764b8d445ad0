#pragma once

#include "platform/CString.h"

// Small text services: comparisons and copies against string-table texts, the
// validity rules of the names users type, escaping, digit strings, alphanumeric
// counters, alphabetic indexes ('A' ... 'ZZZ') with indexed names, and angle text.

// String-table texts take part with at most 254 characters; a missing text is
// reported and takes part as an empty text (DupResString reports nothing).
int CompareResString(int id, const char* text);
int CompareResStringNoCase(int id, const char* text);
// 0 when `text` begins with the table text, ignoring case.
int HasResStringPrefix(int id, const char* text);
int CompareResStringN(int id, const char* text, int n);
char* AppendResString(char* dst, int id);
char* AppendResStringN(char* dst, int id, int n);
// A heap copy (delete[]) of the table text, or null when the text is missing.
char* DupResString(int id);
int GetResStringLength(int id);

// Name kinds 0..13 select one rule each; a kind above 13 is reported and answers true.
bool IsValidName(int kind, const char* name);
// Every character that is not a letter, a digit, '$', '-' or '_' becomes '_'.
void MakeIdentifier(CString& text);

// Writes backslash, double quote, newline, CR, tab and form feed as backslash escapes
// (\\, \", \n, \r, \t, \f) into `buffer`, cut to size - 1 (reported when cut).
// Answers the buffer, or null for a null text or buffer.
char* EscapeString(const char* text, char* buffer, int size);
CString EscapeCString(const CString& text);
// '0.50' becomes '.50'; answers the new length.
int StripLeadingZeros(char* digits);
// For a number with a decimal point: '12.500' becomes '12.5', '12.000' and '12.' become '12'.
int StripTrailingZeros(char* number);
// The leading run of digits and points when it holds a digit ('12.5mm' gives '12.5').
CString LeadingNumber(const CString& text);
// The next plain or overbarred segment of an overbar text (see GenStrNextTildeSegment).
const char* NextTildeSegment(const char* text, char* segment, int size, char* overbar);

// Steps '0'-'9', 'A'-'Z' or 'a'-'z' to the next character; answers the carry when
// it wraps. Any other character becomes 'a' without carry.
bool IncrementAlnumChar(char* c);
void IncrementDecimalString(CString& digits);

// 0 for an empty text; a text of digits gives its value; letters are upper-cased in
// place and give their alphabetic index (INT_MAX beyond three letters); any other
// text gives INT_MIN.
int ParseAlphaIndex(char* text);
// An empty text for an index of 0 or less; otherwise letters ('A' = 1 ... 'ZZZ' = 18278,
// larger indexes wrap in the first letter) or the decimal value. `size` must be at least 5.
void FormatAlphaIndex(int index, bool letters, char* out, int size);
// The trimmed name (trimmed in place too), then ':' and the index when it is above 0.
void FormatIndexedName(char* name, int index, char* out, int size, bool letters);
// The trimmed name, the number when above 0, then ':' and the index when above 0.
void FormatDesignatorName(char* name, int number, int index, char* out, int size, bool letters);
// Cuts an index suffix (':B', ':2') after the first character and answers it; 0 when none.
int SplitIndexSuffix(char* text);
// 'U012:B' gives name 'U', number 12, index 2. False for more than 9 significant digits.
bool SplitDesignatorName(const char* text, char* name, int size, int* number, int* index);
void SplitNameParts(const CString& text, CString* prefix, CString* digits, CString* suffix);

// Reads a leading number of degrees (0 to 360) as tenths of a degree, 0 to 3599.
bool ParseAngle(const char* text, int* tenths);
// Tenths as degrees with one decimal ('90.0'), with the degree text when `withUnit`.
bool FormatAngle(char* buffer, int tenths, int size, bool withUnit);
