/*
 * Reads ECO and Was/Is text files from an open C stream, one record per call, and leaves the
 * meaning of the words to the caller. Both readers fetch physical lines through one helper and
 * advance the caller's line counter for each, so after a record that spans lines it stands at the
 * record's last line. A false result means that the stream gave no more text; blank and semicolon
 * lines come back as comments. The pin reference functions split "component-pin" text and test
 * whether names survive that split.
 */
#include "cmn/rules/EcoRecordReader.h"

#include <cstring>
#include <string_view>

namespace rules {

namespace {

// One physical line with its line feed, if it has one; false at the end of the file.
bool ReadPhysicalLine(std::FILE* file, std::string* line)
{
    line->clear();
    // An int keeps EOF distinct from a data byte of 0xFF.
    int c = 0;
    while ((c = std::getc(file)) != EOF) {
        line->push_back(static_cast<char>(c));
        if (c == '\n')
            return true;
    }
    // A last line without a line feed still counts; only an empty read ends the file.
    return !line->empty();
}

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

}  // namespace

bool ReadEcoRecord(std::FILE* file, EcoRecordText* record, int* lineNo)
{
    record->raw.clear();
    record->tokens.clear();
    record->isComment = false;
    record->eofInQuote = false;

    std::string line;
    if (!ReadPhysicalLine(file, &line))
        return false;
    ++*lineNo;
    record->raw = line;
    std::string text = Trimmed(line);
    if (text.empty() || text[0] == ';') {
        record->isComment = true;
        return true;
    }

    // The keyword runs to the first blank. After it only quoted text becomes tokens, so NET "A" x
    // "B" gives NET, A and B.
    const std::size_t blank = text.find(' ');
    record->tokens.push_back(text.substr(0, blank));
    if (blank == std::string::npos)
        return true;

    std::size_t at = blank + 1;
    for (;;) {
        const std::size_t open = text.find('"', at);
        if (open == std::string::npos)
            return true;
        const std::size_t start = open + 1;
        std::size_t close = text.find('"', start);
        if (close == std::string::npos) {
            // The argument goes on in the next lines, which are taken as they stand.
            text += "\r\n";
            while (close == std::string::npos) {
                if (!ReadPhysicalLine(file, &line)) {
                    // The unfinished argument is not added to the tokens; the flag is the only
                    // sign of it, since the result stays true.
                    record->eofInQuote = true;
                    return true;
                }
                ++*lineNo;
                record->raw += line;
                // The earlier text is known to hold no closing quote, so only the new line is
                // searched.
                const std::size_t searchFrom = text.size();
                text += line;
                close = text.find('"', searchFrom);
            }
        }
        record->tokens.push_back(text.substr(start, close - start));
        at = close + 1;
    }
}

bool SplitPinReference(const std::string& reference, std::string* component, std::string* pin)
{
    // Leading dashes belong to the component: "-U1-3" splits at index 3 into "-U1" and "3". Later
    // dashes stay in the pin, which ends at a blank.
    std::size_t dash = reference.find_first_not_of('-');
    dash = dash == std::string::npos ? std::string::npos : reference.find('-', dash);
    if (dash == std::string::npos) {
        *component = reference;
        pin->clear();
        return false;
    }
    *component = reference.substr(0, dash);
    const std::size_t end = reference.find(' ', dash + 1);
    *pin = reference.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
    return !component->empty() && !pin->empty();
}

bool IsPinReferenceComponent(const char* component)
{
    if (!component)
        return false;
    const std::string_view name(component);
    const std::size_t body = name.find_first_not_of('-');
    // A dash inside the name would move the split point, and a quote would end the argument early.
    return body != std::string_view::npos && name.find('-', body) == std::string_view::npos &&
           name.find('"') == std::string_view::npos;
}

bool IsPinReferencePin(const char* pin)
{
    return pin && *pin && std::strpbrk(pin, " \"") == nullptr;
}

bool ReadWasIsLine(std::FILE* file, WasIsLine* line, int* lineNo)
{
    line->isComment = false;
    line->oldName.clear();
    line->newName.clear();
    std::string text;
    if (!ReadPhysicalLine(file, &text))
        return false;
    ++*lineNo;
    for (char& c : text) {
        // Unsigned, so that bytes above 0x7F do not compare as negative and turn into blanks.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    text = Trimmed(text);
    if (text.empty() || text[0] == ';') {
        line->isComment = true;
        return true;
    }
    std::string* words[] = {&line->oldName, &line->newName};
    std::size_t at = 0;
    for (std::string* word : words) {
        at = text.find_first_not_of(' ', at);
        // A missing word stays empty and the line still succeeds; words after the second are
        // ignored.
        if (at == std::string::npos)
            break;
        const std::size_t end = text.find(' ', at);
        *word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end;
    }
    return true;
}

}  // namespace rules
