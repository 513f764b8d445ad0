#pragma once

#include "gen/FormatChecked.h"

#include <optional>
#include <string>

// Texts of the string table (or of the resource library that replaces it) by id.

// Copies the text `id` into `buf`, cut to `size` - 1 bytes; false, with `buf` left as it
// was, when the table lacks it.
bool LoadResourceString(int id, char* buf, int size);
// The string table's text `formatId`, whole; none (reported) when the table lacks it.
std::optional<std::string> LoadedFormat(int formatId);
// The string table's text `id`; empty (reported) when the table lacks it.
std::string LoadedText(int id);
// The string table's text `formatId` formatted with the arguments; none, and reported, when
// the table lacks it or its conversions do not take them (gen::FormatChecked).
template <typename... Args>
std::optional<std::string> FormatResourceString(int formatId, Args... args)
{
    const std::optional<std::string> format = LoadedFormat(formatId);
    return format ? gen::FormatChecked(format->c_str(), args...) : std::nullopt;
}
// FormatResourceString, empty when it has no text.
template <typename... Args>
std::string FormattedText(int formatId, Args... args)
{
    return FormatResourceString(formatId, args...).value_or(std::string());
}
