#pragma once

#include "platform/AsciiCase.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Small shared functions of the translator. Texts are cut at 255 characters.

double MaxFloat(double a, double b);
// The text between double quotes.
std::string Quoted(const std::string& text);
// The text with its ASCII letters in upper case.
std::string Upper(std::string_view text);
// The text with its ASCII letters in lower case, for names compared without regard to case.
std::string Folded(std::string_view text);
// Appends the exact bits of a number (minus zero counted as zero) to a key that tells
// equal values apart.
void AddNumber(std::string& key, double value);
// Doubles every backslash and puts a backslash before every double quote.
std::string EscapeQuotes(const std::string& s);
// Replaces every byte below 32 or above 126 by "_"; answers whether anything was replaced.
bool ReplaceNonPrintable(std::string& s);
void ReplaceChar(char c, std::string& s);
void ReplaceDashes(std::string& s);
// The place in the table `words` of the word that `token` is, in any letter case; -1 for
// none. `text` gives an entry's word; no word is in a table twice.
template <typename Entry, std::size_t N, typename Text = std::identity>
int WordIndex(std::string_view token, const Entry (&words)[N], Text text = {})
{
    for (std::size_t i = 0; i < N; ++i) {
        if (platform::AsciiEqualNoCase(token, std::invoke(text, words[i])))
            return static_cast<int>(i);
    }
    return -1;
}
double DistanceBetween(double x1, double y1, double x2, double y2);
// Direction from (x1, y1) to (x2, y2) in tenths of a degree, 0 <= result < 3600.
double LineAngle(double x1, double y1, double x2, double y2);
