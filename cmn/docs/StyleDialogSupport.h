#pragma once

#include "cmn/framework/ACursor.h"
#include "cmn/model/objects/SetObj.h"
#include "platform/StringTable.h"

#include <string>

// What the text-style dialogs share: their texts, style names and the wait cursor.
namespace docs::styledlg {

// The string of the id, empty when the table has none.
inline std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// The style's name, empty for a null style or one without a name.
inline std::string NameOf(const SetObj* obj)
{
    return obj && obj->GetNameText() ? obj->GetNameText() : std::string();
}

// A name in parentheses: one of the styles the program keeps for itself.
inline bool IsParenthesized(const std::string& name)
{
    return !name.empty() && name.front() == '(' && name.back() == ')';
}


}  // namespace docs::styledlg
