#pragma once

#include "cmn/core/VaskoSList.h"
#include "platform/CString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// Reads a text file line by line and hands out keywords, numbers, plain tokens and
// quoted strings. Keywords are matched without regard to ASCII case; a keyword that is
// one punctuation character also splits the tokens it touches. A quoted text may run
// over several lines. Lines may end with CR LF, LF or CR.
class FileTok {
public:
    struct KeywordEntry {
        CString text;
        std::int32_t id;
    };

    static constexpr int kResourceTextSize = 256;
    static constexpr int kMaxPunctuationKeys = 100;

    FileTok() = default;
    FileTok(const FileTok&) = delete;
    FileTok& operator=(const FileTok&) = delete;
    ~FileTok();

    // Null delimiters or blanks mean blank, tab and newline. The file stays the caller's.
    bool Open(std::FILE* file, const char* delimiters, const char* blanks, char commentChar, char quoteChar,
              int lineBufferSize, int keywordCount);
    // Keywords are the string-table texts of `ids` (ending with 0); a keyword's id is its result.
    bool OpenWithKeywordIds(std::FILE* file, const int* ids, char commentChar, const char* delimiters,
                            const char* blanks, char quoteChar, int lineBufferSize);
    bool OpenWithKeywordRange(std::FILE* file, int firstId, int lastId, char commentChar, const char* delimiters,
                              const char* blanks, char quoteChar, int lineBufferSize);
    // Keywords are `texts` (ending with null); a keyword's result is its position.
    bool OpenWithKeywordTexts(std::FILE* file, const char* const* texts, char commentChar, const char* delimiters,
                              const char* blanks, char quoteChar, int lineBufferSize);
    void Close();

    // Each read answers false at the end of the file, and when the next token is not
    // what was asked for; the token then stays pending for another kind of read.
    bool ReadKeyword(unsigned* id);
    bool ReadInt(int* value);
    bool ReadLong(long* value);
    bool ReadDouble(double* value);
    bool ReadToken(char* buffer, int size);
    bool ReadTokenUntil(char* buffer, int size, const char* stopSet);
    bool ReadQuotedString(char* buffer, int size);
    bool IsAtEnd();
    bool HasNoPendingTokens() const;
    double GetProgressPercent() const;

    int GetLineNumber() const { return lineNumber; }

private:
    bool Prepare(std::FILE* file, const char* delimitersIn, const char* blanksIn, char commentCharIn,
                 char quoteCharIn, int lineBufferSizeIn);
    bool AddKeyword(const char* text, int id);
    void FinishKeywords();
    bool ReadLine();
    void SplitLine();
    char* ScanQuote(char* at);
    char* FirstToken();
    // Replaces the first pending token by `rest`, or drops it when `rest` is empty.
    void ReplaceFirstToken(char* rest);
    bool IsPunctuationKey(char c) const;
    static constexpr int kMaxNumberLength = 99;
    bool NumberRun(const char* characters, char (&number)[kMaxNumberLength + 1], char** rest);
    bool ParseInteger(long* value, char** rest);
    void ClearTokens();

    std::vector<KeywordEntry> keywords;
    std::int32_t keywordCount = 0;
    // Tokens of the current line not yet consumed, in line order; they point into lineBuffer.
    VaskoSList pendingTokens;
    std::FILE* file = nullptr;
    CString delimiters;
    CString blanks;
    std::unique_ptr<char[]> lineBuffer;
    std::int32_t lineBufferSize = 0;
    char commentChar = 0;
    char quoteChar = 0;
    CString punctuationKeys;
    bool inQuote = false;
    std::int32_t lineNumber = 0;
};
