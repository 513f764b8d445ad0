#pragma once

#include "platform/CString.h"

// The suite's string: the framework's byte string with construction from a string
// id, a name hash, a wildcard match, a word wrap, and comparison operators governed
// by two process-wide switches.
class AString : public CString {
public:
    // When false, every comparison ignores the case of ASCII letters. On at start.
    static inline bool CaseSensitive = true;
    // When true, the ordering operators compare digit runs by their numeric value
    // (equality is not affected). Off at start.
    static inline bool NaturalOrder = false;

    AString() = default;
    AString(const char* text) : CString(text) {}  // NOLINT: texts convert freely, as in the framework
    AString(const CString& text) : CString(text) {}  // NOLINT
    AString(std::string text) : CString(std::move(text)) {}  // NOLINT
    // The string-table text of `id`; a missing text is reported and leaves the string empty.
    explicit AString(int id);

    // A name hash in 0..buckets-1 that ignores ASCII case; 0 for the empty text.
    unsigned Hash(unsigned buckets) const;

    bool operator==(const AString& other) const { return operator==(other.GetString()); }
    bool operator==(const char* text) const;
    bool operator!=(const AString& other) const { return !operator==(other); }
    bool operator!=(const char* text) const { return !operator==(text); }
    bool operator<(const AString& other) const { return Order(other.GetString()) < 0; }
    bool operator<(const char* text) const { return Order(text) < 0; }
    bool operator>(const AString& other) const { return Order(other.GetString()) > 0; }
    bool operator>(const char* text) const { return Order(text) > 0; }
    bool operator<=(const AString& other) const { return Order(other.GetString()) <= 0; }
    bool operator<=(const char* text) const { return Order(text) <= 0; }
    bool operator>=(const AString& other) const { return Order(other.GetString()) >= 0; }
    bool operator>=(const char* text) const { return Order(text) >= 0; }

    // Natural order ignoring case, whatever the switches say.
    bool NaturalLess(const AString& other) const;

    // True when `pattern` matches the whole text: '*' any run (also none), '?' one
    // character, '\' makes the next pattern character literal. Ignores ASCII case
    // when CaseSensitive is off.
    bool MatchWildcard(const AString& pattern) const;

    // The text cut into lines of at most `width` characters, joined by "\n": at a
    // newline, else after the last blank of the window, else after `width` characters.
    AString WordWrap(int width) const;

private:
    // The three-way comparison the switches choose.
    int Order(const char* text) const;
};
