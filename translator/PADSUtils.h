#pragma once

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
double DistanceBetween(double x1, double y1, double x2, double y2);
// Direction from (x1, y1) to (x2, y2) in tenths of a degree, 0 <= result < 3600.
double LineAngle(double x1, double y1, double x2, double y2);
