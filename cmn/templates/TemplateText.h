#pragma once

#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <string>

// Small text helpers of the template editor's commands and dialogs.
namespace templates {

// The text of a string id; empty when there is none.
inline std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

inline std::string ToUpper(std::string text)
{
    for (char& c : text)
        c = platform::AsciiToUpper(c);
    return text;
}

}  // namespace templates
