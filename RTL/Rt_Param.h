#pragma once

#include <memory>
#include <string>
#include <vector>

// Parameter texts that the host's processes exchange: "name=value|name=value". A
// name ends at its pair's first "=" (further "=" belong to the value); a pair without
// "=" or with an empty name is ignored; names and values lose blanks and control
// characters at both ends.

struct TParameter {
    std::string Name;
    std::string Value;
};

// Owns its parameters, in the order of the text.
using TParameterList = std::vector<std::unique_ptr<TParameter>>;

// The value of the named parameter of `text`. The last text parsed is cached, so
// repeated lookups in one text parse it once.
bool GetParameterValue(const char* text, const std::string& name, std::string* value);
void ParseParameters(TParameterList& list, const std::string& text);
// The first parameter whose name matches, or null.
TParameter* FindParameter(const TParameterList& list, const std::string& name);
// Names match after control characters are cut from both ends, ASCII letters folded.
bool SameParameterName(const std::string& a, const std::string& b);
void AddParameter(TParameterList& list, const std::string& name, const std::string& value);
void ClearParameters(TParameterList& list);

// How many times the cached text was parsed; the cache is only observable this way.
int ParameterCacheParseCount();
// Shut-down: frees the cached list and its text.
void FreeParameterCache();
