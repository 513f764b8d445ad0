/*
 * Translates between the words of a formula and the parser's token numbers, in both directions
 * over the same tables. A token number is the first number of its table plus the position of the
 * word, so the order of the entries is part of the grammar.
 */
#include "cmn/formula/FormulaLex.h"

#include "cmn/formula/UnitWords.h"

namespace {

// Token numbers 2-26, then the keywords from 27 on.
constexpr const char* kFixedTokens[] = {
    "+", "-", "/", "*", "%", "^", "!", "(", ")", "[", "]", "{", "}", ".", ",", "<", ">", "<=", ">=", "=", "!=",
    "QuotedStart", "Name", "Float", "Integer",
};
constexpr int kFirstFixedToken = 2;

// Position gives the number: "abs" at index 2 is token 27 + 2 = 29. Moving an entry renumbers it
// and its neighbours.
constexpr const char* kKeywords[] = {
    "postfix", "neg", "abs", "acos", "asin", "atan", "cos", "cosh", "exp", "int", "ln", "log", "max", "min",
    "sin", "sinh", "sqrt", "sum", "tan", "tanh", "e", "pi", "for", "while", "size", "if", "then", "else",
    "yes", "no", "true", "false", "and", "or", "not", "Default", "Design", "Layer", "NetClass", "Net",
    "Room", "Component", "ClassToClass",
};
constexpr int kKeywordCount = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);
// Catches a changed number of keywords, but not a changed order.
static_assert(FormulaLex::kFirstKeyword + kKeywordCount == FormulaLex::kFirstUnitWord);

constexpr int kQuoted = 117;
constexpr int kQuotedEnd = 118;
constexpr const char* kApplicationUnitWord = "app";

}  // namespace

const char* FormulaLex::TokenName(int token) const
{
    if (token == -2)
        return "%error";
    if (token == -1)
        return "eof";
    if (token == kQuoted)
        return "Quoted";
    if (token == kQuotedEnd)
        return "QuotedEnd";
    if (token == kApplicationUnit)
        return kApplicationUnitWord;
    if (token >= kFirstFixedToken && token < kFirstKeyword)
        return kFixedTokens[token - kFirstFixedToken];
    if (token >= kFirstKeyword && token < kFirstUnitWord)
        return kKeywords[token - kFirstKeyword];
    if (token >= kFirstUnitWord && token < kFirstUnitWord + unitwords::kUnitWordCount)
        return unitwords::kUnitWords[token - kFirstUnitWord].word;
    return SSLex::TokenName(token);
}

int FormulaLex::WordToken(std::string_view word)
{
    // Keywords are tried before unit words, so a keyword wins over a unit spelled alike. The match
    // is exact in case: "Net" is a keyword, "NET" is not.
    for (int i = 0; i < kKeywordCount; ++i) {
        if (word == kKeywords[i])
            return kFirstKeyword + i;
    }
    const int unit = unitwords::Find(word);
    if (unit >= 0)
        return kFirstUnitWord + unit;
    if (word == kApplicationUnitWord)
        return kApplicationUnit;
    return kName;
}
