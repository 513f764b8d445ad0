/*
 * Reads values out of "name=value|name=value" texts. GetParameterValue parses a text into a list
 * held in one shared cache and searches that list. A call with an equal text goes straight to the
 * search, and a different text replaces the cached one.
 */
#include "RTL/Rt_Param.h"

#include "platform/AsciiCase.h"

#include <optional>
#include <string_view>

namespace {

// The text is unset before the first parse and after FreeParameterCache, which forces the next
// lookup to parse. The count is not reset by freeing.
struct ParameterCache {
    std::optional<std::string> text;
    TParameterList list;
    int parseCount = 0;
};

ParameterCache& Cache()
{
    static ParameterCache cache;
    return cache;
}

bool IsBlankOrControl(char c)
{
    // Without the cast a byte above 127 would be negative where char is signed, and letters
    // outside ASCII would be trimmed.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

// Cuts control characters from both ends; a text of nothing else keeps its last one.
std::string_view CutControls(std::string_view text)
{
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < ' '; };
    while (text.size() > 1 && isControl(text.front()))
        text.remove_prefix(1);
    while (text.size() > 1 && isControl(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool GetParameterValue(const char* text, const std::string& name, std::string* value)
{
    value->clear();
    if (!text || !*text)
        return false;
    ParameterCache& cache = Cache();
    // The contents are compared, not the pointer, so a buffer refilled with other text is parsed
    // anew. Two texts used in turn are parsed again at each switch.
    if (!cache.text || *cache.text != text) {
        cache.text = text;
        ClearParameters(cache.list);
        ParseParameters(cache.list, *cache.text);
        ++cache.parseCount;
    }
    const TParameter* parameter = FindParameter(cache.list, name);
    if (!parameter)
        return false;
    *value = parameter->Value;
    return true;
}

void ParseParameters(TParameterList& list, const std::string& text)
{
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        // With no bar left, substr takes the whole rest. "a=1|b|c=x=y" adds a with "1" and c with
        // "x=y".
        const std::string_view pair = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = Trim(pair.substr(0, equals));
        if (!name.empty())
            AddParameter(list, std::string(name), std::string(Trim(pair.substr(equals + 1))));
    }
}

// The result stays owned by the list and dies when the list is cleared. Adding parameters does not
// move it, since the list holds pointers.
TParameter* FindParameter(const TParameterList& list, const std::string& name)
{
    for (const std::unique_ptr<TParameter>& parameter : list)
        if (SameParameterName(parameter->Name, name))
            return parameter.get();
    return nullptr;
}

bool SameParameterName(const std::string& a, const std::string& b)
{
    // Blanks are not cut here, so a search for " Zoom" misses the stored name "Zoom".
    return platform::AsciiEqualNoCase(CutControls(a), CutControls(b));
}

void AddParameter(TParameterList& list, const std::string& name, const std::string& value)
{
    list.push_back(std::make_unique<TParameter>(TParameter{name, value}));
}

void ClearParameters(TParameterList& list)
{
    list.clear();
}

int ParameterCacheParseCount()
{
    return Cache().parseCount;
}

void FreeParameterCache()
{
    ParameterCache& cache = Cache();
    ClearParameters(cache.list);
    cache.text.reset();
}
