#pragma once

#include <string>

// Natural order: runs of digits compare as numbers (file2 < file10), blanks inside a
// run are ignored, and where that finds no difference the plain comparison decides.
// The result is -1, 0 or 1.
int CompareNatural(const std::string& a, const std::string& b, bool caseSensitive);
// The natural part alone: 0 for texts that differ only in blanks or leading zeros.
int CompareNaturalCore(const std::string& a, const std::string& b, bool caseSensitive);

// Splits off the text before the first delimiter into `head`, leaving what follows it;
// without a delimiter `head` takes the whole text and the text becomes empty.
void SplitAtDelimiter(std::string& text, const std::string& delimiter, std::string& head);
void SplitAtDelimiterW(std::u16string& text, const std::u16string& delimiter, std::u16string& head);

// The file name, without folder, of the module that holds the runtime's code.
std::string GetModuleBaseName();
