/*
 * Names the number grammar's tokens, taking the unit words from the shared table.
 */
#include "cmn/formula/NumberUnitsLex.h"

#include "cmn/formula/UnitWords.h"

const char* NumberUnitsLex::TokenName(int token) const
{
    switch (token) {
    case -2:
        return "%error";
    case -1:
        return "eof";
    case kFloat:
        return "Float";
    case kInteger:
        return "Integer";
    default:
        break;
    }
    // Token 4 is entry 0 of the table; numbers past its end get the base lexer's fallback name.
    const int word = token - kFirstUnitWord;
    if (word >= 0 && word < unitwords::kUnitWordCount)
        return unitwords::kUnitWords[word].word;
    return SSLex::TokenName(token);
}
