/*
 * Gives access to the string table's texts by id, as a cut copy in a caller's buffer, an optional
 * whole string, or a plain string.
 */
#include "cmn/core/ResourceString.h"

#include "gen/GenAssert.h"
#include "platform/StringTable.h"

bool LoadResourceString(int id, char* buf, int size)
{
    return platform::LoadString(id, buf, size);
}

std::optional<std::string> LoadedFormat(int formatId)
{
    const std::string* format = platform::FindString(formatId);
    if (!GEN_CHECK(format != nullptr))
        return std::nullopt;
    return *format;
}

std::string LoadedText(int id)
{
    return LoadedFormat(id).value_or(std::string());
}
