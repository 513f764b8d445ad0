#pragma once

#include "cmn/formula/ParserKit.h"

// The lexer of the number-with-units grammar: token 2 Float, 3 Integer, 4-50 the unit words.
class NumberUnitsLex : public SSLex {
public:
    static constexpr int kFloat = 2;
    static constexpr int kInteger = 3;
    static constexpr int kFirstUnitWord = 4;

    const char* TokenName(int token) const override;
};
