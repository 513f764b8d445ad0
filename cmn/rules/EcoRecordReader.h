#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The readers of ECO and Was/Is files. Both read lines of any length: a record the
// writer produced always reads back whole.
namespace rules {

// One record of an ECO file as it was read.
struct EcoRecordText {
    // The physical lines of the record as they were read, line ends included.
    std::string raw;
    // The keyword, then the arguments in file order. A comment has none.
    std::vector<std::string> tokens;
    // A blank line or one starting with ";".
    bool isComment = false;
    // The file ended inside an open quote; that argument is not among the tokens.
    bool eofInQuote = false;
};

// Reads the next record of an ECO file: the keyword up to the first blank, then each
// text between a pair of double quotes; an argument whose line ends inside its quotes
// goes on with the next lines, joined by CR LF. False at the end of the file; lineNo
// counts physical lines and ends on the record's last one.
bool ReadEcoRecord(std::FILE* file, EcoRecordText* record, int* lineNo);

// A pin reference split into component and pin: the component runs up to the first
// "-" after any leading ones, the pin from there to the next blank. False when either
// part is missing.
bool SplitPinReference(const std::string& reference, std::string* component, std::string* pin);

// Whether a component name can be written into a pin reference and read back as the
// same name, and the same for a pin name.
bool IsPinReferenceComponent(const char* component);
bool IsPinReferencePin(const char* pin);

// One line of a Was/Is file.
struct WasIsLine {
    // A blank line or one starting with ";".
    bool isComment = false;
    // The first two words; a missing one is empty.
    std::string oldName;
    std::string newName;
};

// Reads the next line of a Was/Is file, characters that are not printable taken as
// blanks. False at the end of the file; lineNo counts the lines.
bool ReadWasIsLine(std::FILE* file, WasIsLine* line, int* lineNo);

}  // namespace rules
