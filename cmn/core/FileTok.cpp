/*
 * Splits a text file into tokens in place: the separators in one line buffer are overwritten with
 * NULs, and pendingTokens holds pointers to the pieces. The reads fetch their token through
 * FirstToken, which loads and splits another line when none is pending, so a token pointer is good
 * until the next line is loaded. A successful read hands what it did not use to ReplaceFirstToken,
 * so one token can serve several reads. An opening call must come first: it runs Prepare and, in
 * the keyword variants, fills and sorts the table that ReadKeyword searches.
 */
#include "cmn/core/FileTok.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr const char* kDefaultSeparators = " \t\n";

// The four ranges hold the printable ASCII characters other than space, digits and letters,
// whatever the C locale says.
bool IsAsciiPunctuation(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

// NUL is never a member of a set, so the loops that step over blanks stop at the terminator.
bool Contains(const CString& set, char c)
{
    return c != '\0' && set.view().find(c) != std::string_view::npos;
}

}  // namespace

FileTok::~FileTok()
{
    Close();
}

void FileTok::ClearTokens()
{
    pendingTokens.Truncate(nullptr);
}

// Forgets the FILE pointer without closing the stream. lineNumber is left as it is, so
// GetLineNumber still tells the last line read until Prepare sets it to 0. Prepare relies on this
// to reuse an object that was open before, and the opening calls use it to undo a half-filled
// keyword table.
void FileTok::Close()
{
    keywords.clear();
    keywordCount = 0;
    lineBuffer.reset();
    lineBufferSize = 0;
    delimiters.Empty();
    blanks.Empty();
    punctuationKeys.Empty();
    ClearTokens();
    file = nullptr;
    inQuote = false;
}

bool FileTok::Prepare(std::FILE* fileIn, const char* delimitersIn, const char* blanksIn, char commentCharIn,
                      char quoteCharIn, int lineBufferSizeIn)
{
    Close();
    if (!GEN_CHECK(fileIn && lineBufferSizeIn >= 1))
        return false;
    lineBuffer.reset(new (std::nothrow) char[static_cast<std::size_t>(lineBufferSizeIn)]);
    if (!lineBuffer)
        return false;
    lineBuffer[0] = '\0';
    lineBufferSize = lineBufferSizeIn;
    delimiters = delimitersIn ? delimitersIn : kDefaultSeparators;
    blanks = blanksIn ? blanksIn : kDefaultSeparators;
    commentChar = commentCharIn;
    quoteChar = quoteCharIn;
    lineNumber = 0;
    // Set last, so that after a failed Prepare the file is still null and the object behaves as
    // one at its end.
    file = fileIn;
    return true;
}

bool FileTok::Open(std::FILE* fileIn, const char* delimitersIn, const char* blanksIn, char commentCharIn,
                   char quoteCharIn, int lineBufferSizeIn, int keywordCountIn)
{
    if (!Prepare(fileIn, delimitersIn, blanksIn, commentCharIn, quoteCharIn, lineBufferSizeIn))
        return false;
    keywords.reserve(static_cast<std::size_t>(std::max(keywordCountIn, 0)));
    return true;
}

bool FileTok::AddKeyword(const char* text, int id)
{
    keywords.push_back({CString(text), id});
    keywordCount = static_cast<std::int32_t>(keywords.size());
    return true;
}

// Must follow the last AddKeyword: ReadKeyword searches by halves and needs this order, and the
// tokens are cut at the punctuation keys collected here.
void FileTok::FinishKeywords()
{
    // Stable, so of keywords that differ in case alone the one added first stays in front, where
    // lower_bound finds it: with the texts "End", "END" both spellings give 0.
    std::stable_sort(keywords.begin(), keywords.end(), [](const KeywordEntry& a, const KeywordEntry& b) {
        return platform::AsciiCompareNoCase(a.text.view(), b.text.view()) < 0;
    });
    for (const KeywordEntry& entry : keywords)
        if (entry.text.GetLength() == 1 && IsAsciiPunctuation(entry.text[0]) &&
            punctuationKeys.GetLength() < kMaxPunctuationKeys && !Contains(punctuationKeys, entry.text[0]))
            punctuationKeys += entry.text[0];
}

bool FileTok::OpenWithKeywordIds(std::FILE* fileIn, const int* ids, char commentCharIn, const char* delimitersIn,
                                 const char* blanksIn, char quoteCharIn, int lineBufferSizeIn)
{
    if (!GEN_CHECK(ids) || !Prepare(fileIn, delimitersIn, blanksIn, commentCharIn, quoteCharIn, lineBufferSizeIn))
        return false;
    // The id 0 ends the list, so it cannot serve as a keyword's id here.
    for (const int* id = ids; *id != 0; ++id) {
        char text[kResourceTextSize];
        // One text that cannot be loaded undoes the whole opening, rather than leaving a table
        // that lacks a keyword.
        if (!GEN_CHECK(platform::LoadString(*id, text, sizeof text))) {
            Close();
            return false;
        }
        AddKeyword(text, *id);
    }
    FinishKeywords();
    return true;
}

bool FileTok::OpenWithKeywordRange(std::FILE* fileIn, int firstId, int lastId, char commentCharIn,
                                   const char* delimitersIn, const char* blanksIn, char quoteCharIn,
                                   int lineBufferSizeIn)
{
    if (!GEN_CHECK(lastId >= firstId) ||
        !Prepare(fileIn, delimitersIn, blanksIn, commentCharIn, quoteCharIn, lineBufferSizeIn))
        return false;
    for (int id = firstId; id <= lastId; ++id) {
        char text[kResourceTextSize];
        if (!GEN_CHECK(platform::LoadString(id, text, sizeof text))) {
            Close();
            return false;
        }
        AddKeyword(text, id);
    }
    FinishKeywords();
    return true;
}

bool FileTok::OpenWithKeywordTexts(std::FILE* fileIn, const char* const* texts, char commentCharIn,
                                   const char* delimitersIn, const char* blanksIn, char quoteCharIn,
                                   int lineBufferSizeIn)
{
    if (!GEN_CHECK(texts) || !Prepare(fileIn, delimitersIn, blanksIn, commentCharIn, quoteCharIn, lineBufferSizeIn))
        return false;
    for (int position = 0; texts[position]; ++position)
        AddKeyword(texts[position], position);
    FinishKeywords();
    return true;
}

// Reads at most lineBufferSize - 1 characters up to and including the line end; a CR
// LF pair or a lone CR is taken as one newline.
bool FileTok::ReadLine()
{
    if (!file)
        return false;
    int length = 0;
    int c = EOF;
    while (length < lineBufferSize - 1 && (c = std::getc(file)) != EOF) {
        if (c == '\r') {
            // One character of look-ahead tells CR LF from a lone CR. Anything but LF is pushed
            // back, so "a\rb" gives the line "a" and then "b", and two CRs in a row give two line
            // ends.
            const int next = std::getc(file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, file);
            c = '\n';
        }
        lineBuffer[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lineBuffer[length] = '\0';
    if (length == 0)
        return false;
    ++lineNumber;
    return true;
}

// Scans a quoted text from `at` to its closing quote, which is stepped over and closes
// the quote, or to the line's end, where the quote stays open for the next line.
char* FileTok::ScanQuote(char* at)
{
    const char* lineStart = lineBuffer.get();
    while (*at != '\0' && *at != '\n') {
        // A quote character behind a backslash does not close the text. At the buffer's start
        // there is no character before it to look at, which happens when a quote is carried over
        // from the line before.
        if (*at == quoteChar && (at == lineStart || at[-1] != '\\')) {
            inQuote = false;
            return at + 1;
        }
        ++at;
    }
    return at;
}

// Cuts lineBuffer at the delimiters. Blanks are skipped in front of a token, while a delimiter
// that is not a blank ends one token each time: with delimiter "," and blank " ", the line "a,
// b,,c" gives "a", "b", "" and "c".
void FileTok::SplitLine()
{
    ClearTokens();
    char* at = lineBuffer.get();
    for (;;) {
        // Inside a quote carried over from the line before, leading blanks belong to the quoted
        // text and must stay.
        if (!inQuote)
            while (Contains(blanks, *at))
                ++at;
        if (*at == '\0')
            return;
        char* start = at;
        bool commentMet = false;
        while (*at != '\0' && (inQuote || !Contains(delimiters, *at))) {
            if (inQuote) {
                // If the quote is still open afterwards, the scan stands at the line's end and the
                // rest of the line is one token. A line end met there is overwritten below, so it
                // does not become part of the text.
                at = ScanQuote(at);
                if (inQuote)
                    break;
            } else if (*at == quoteChar) {
                inQuote = true;
                at = ScanQuote(at + 1);
                if (inQuote)
                    break;
            } else if (*at == '\\') {
                // A backslash takes the next character with it, so an escaped delimiter, quote or
                // comment character stays in the token, backslash included. At the line's end
                // there is nothing to take, and stepping by two would pass the terminator.
                if (at[1] == '\0' || at[1] == '\n') {
                    ++at;
                    break;
                }
                at += 2;
            } else if (*at == commentChar) {
                commentMet = true;
                break;
            } else {
                ++at;
            }
        }
        // Must be worked out before the NUL is written, since afterwards a cut delimiter looks the
        // same as the end of the line.
        const bool lineEnds = *at == '\0' || commentMet;
        if (*at != '\0')
            *at++ = '\0';
        // Text before a comment character is a token of its own.
        if (!commentMet || *start != '\0')
            pendingTokens.Add(start);
        if (lineEnds)
            return;
    }
}

char* FileTok::FirstToken()
{
    // A loop, because blank lines and lines holding just a comment give no token.
    while (!pendingTokens.GetHead()) {
        if (!ReadLine())
            return nullptr;
        SplitLine();
    }
    return static_cast<char*>(pendingTokens.GetHead()->item);
}

// Needs a pending token. A `rest` that is kept points into lineBuffer behind the part already
// used, so nothing is copied.
void FileTok::ReplaceFirstToken(char* rest)
{
    if (rest && *rest != '\0')
        pendingTokens.GetHead()->item = rest;
    else
        pendingTokens.Pop();
}

bool FileTok::IsPunctuationKey(char c) const
{
    return Contains(punctuationKeys, c);
}

bool FileTok::ReadKeyword(unsigned* id)
{
    if (!GEN_CHECK(id) || keywords.empty())
        return false;
    char* token = FirstToken();
    if (!token)
        return false;
    // A punctuation key is a candidate by itself; other text runs up to the next such key. With
    // the keywords "layer" and "(", the token "Layer(3" gives "layer", then "(", and leaves "3"
    // for a number read.
    std::size_t length = 1;
    if (!IsPunctuationKey(token[0])) {
        length = 0;
        while (token[length] != '\0' && !IsPunctuationKey(token[length]))
            ++length;
    }
    const std::string_view candidate(token, length);
    const auto found = std::lower_bound(keywords.begin(), keywords.end(), candidate,
                                        [](const KeywordEntry& entry, std::string_view text) {
                                            return platform::AsciiCompareNoCase(entry.text.view(), text) < 0;
                                        });
    // lower_bound gives the first entry not below the candidate, which may be a different word, so
    // equality is tested separately. The token is untouched on this way out.
    if (found == keywords.end() || !platform::AsciiEqualNoCase(found->text.view(), candidate))
        return false;
    *id = static_cast<unsigned>(found->id);
    ReplaceFirstToken(token + length);
    return true;
}

// The first token's leading run of `characters` (at most 99 of them) as a text.
bool FileTok::NumberRun(const char* characters, char (&number)[kMaxNumberLength + 1], char** rest)
{
    char* token = FirstToken();
    if (!token)
        return false;
    // The limit leaves room for the terminator in the caller's array. Characters beyond it stay in
    // `rest`.
    const std::size_t run = std::min<std::size_t>(std::strspn(token, characters), kMaxNumberLength);
    std::memcpy(number, token, run);
    number[run] = '\0';
    *rest = token + run;
    return run > 0;
}

bool FileTok::ParseInteger(long* value, char** rest)
{
    char number[kMaxNumberLength + 1];
    if (!NumberRun("0123456789-+", number, rest))
        return false;
    char* parsedEnd = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old ERANGE
    // would otherwise refuse a good number.
    errno = 0;
    *value = std::strtol(number, &parsedEnd, 10);
    return parsedEnd != number && errno != ERANGE;
}

bool FileTok::ReadLong(long* value)
{
    long parsed = 0;
    char* rest = nullptr;
    if (!GEN_CHECK(value) || !ParseInteger(&parsed, &rest))
        return false;
    *value = parsed;
    ReplaceFirstToken(rest);
    return true;
}

bool FileTok::ReadInt(int* value)
{
    long parsed = 0;
    char* rest = nullptr;
    // The range is tested before anything is consumed, so a number too large for int stays pending
    // and ReadLong can still take it where long is wider.
    if (!GEN_CHECK(value) || !ParseInteger(&parsed, &rest) || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    *value = static_cast<int>(parsed);
    ReplaceFirstToken(rest);
    return true;
}

bool FileTok::ReadDouble(double* value)
{
    char number[kMaxNumberLength + 1];
    char* rest = nullptr;
    // The character set keeps out forms that strtod itself would accept, such as "inf" or "0x10";
    // of the latter just the "0" is taken.
    if (!GEN_CHECK(value) || !NumberRun("0123456789-+.Ee", number, &rest))
        return false;
    char* parsedEnd = nullptr;
    const double parsed = std::strtod(number, &parsedEnd);
    if (parsedEnd == number)
        return false;
    *value = parsed;
    ReplaceFirstToken(rest);
    return true;
}

bool FileTok::ReadTokenUntil(char* buffer, int size, const char* stopSet)
{
    if (!GEN_CHECK(buffer && size >= 1))
        return false;
    buffer[0] = '\0';
    char* token = FirstToken();
    if (!token)
        return false;
    // The whole run is consumed even when the buffer holds less of it: "layer(3" with stop set "("
    // and size 4 copies "lay" and leaves "(3".
    const std::size_t length = stopSet ? std::strcspn(token, stopSet) : std::strlen(token);
    const std::size_t copied = std::min(length, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, token, copied);
    buffer[copied] = '\0';
    ReplaceFirstToken(token + length);
    // A token that begins with a stop character gives false and stays pending. Without a stop set
    // an empty token is a valid answer.
    return length > 0 || !stopSet;
}

bool FileTok::ReadToken(char* buffer, int size)
{
    // Stops at punctuation keys, so that a following ReadKeyword finds them.
    return ReadTokenUntil(buffer, size, punctuationKeys.IsEmpty() ? nullptr : punctuationKeys.GetString());
}

bool FileTok::ReadQuotedString(char* buffer, int size)
{
    if (!GEN_CHECK(buffer && size >= 1))
        return false;
    buffer[0] = '\0';
    char* token = FirstToken();
    if (!token)
        return false;
    if (*token != quoteChar)
        return false;
    int copied = 0;
    const char* at = token + 1;
    const char* textStart = token;
    for (;;) {
        // Uses the same closing rule as ScanQuote, so both agree on where the text ends.
        // Backslashes are copied as they stand, and characters that do not fit are passed over
        // without ending the scan.
        while (*at != '\0' && !(*at == quoteChar && (at == textStart || at[-1] != '\\'))) {
            if (copied < size - 1)
                buffer[copied++] = *at;
            ++at;
        }
        if (*at == quoteChar)
            break;
        // The quoted text goes on in the next token: the next line of a text spanning lines.
        pendingTokens.Pop();
        // Loads the next line over the old one, so `at` and textStart must be set anew from the
        // result.
        char* next = FirstToken();
        buffer[copied] = '\0';
        // The file ends inside the quotes: a text that is never closed.
        if (!next)
            return false;
        at = next;
        textStart = next;
    }
    buffer[copied] = '\0';
    ReplaceFirstToken(const_cast<char*>(at + 1));
    return true;
}

// May read on to the next line that has a token, which moves lineNumber, but consumes no token.
bool FileTok::IsAtEnd()
{
    return !file || !FirstToken();
}

// Unlike IsAtEnd this reads nothing: true means the current line is used up, though the file may
// go on.
bool FileTok::HasNoPendingTokens() const
{
    return !file || !pendingTokens.GetHead();
}

double FileTok::GetProgressPercent() const
{
    if (!GEN_CHECK(file))
        return 0;
    // The stream's position lies behind the whole line loaded last, including its tokens still
    // pending. Position 512 in a file of 2048 bytes gives 25.
    const long position = std::ftell(file);
    struct stat info {};
    if (position < 0 || fstat(fileno(file), &info) != 0 || info.st_size <= 0)
        return 0;
    return static_cast<double>(position) / static_cast<double>(info.st_size) * 100.0;
}
