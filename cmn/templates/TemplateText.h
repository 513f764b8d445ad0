#pragma once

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

}  // namespace templates
