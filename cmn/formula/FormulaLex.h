#pragma once

#include "cmn/formula/ParserKit.h"

#include <string_view>

// The lexer of the formula grammar. Its token numbers are those of the parser.
class FormulaLex : public SSLex {
public:
    static constexpr int kName = 24;
    static constexpr int kFirstKeyword = 27;
    static constexpr int kFirstUnitWord = 70;
    static constexpr int kApplicationUnit = 119;

    const char* TokenName(int token) const override;

    // The token of a word: a keyword, a unit word, or else a name.
    static int WordToken(std::string_view word);
};
