/*
 * Fetches the formula engine's texts by string-table id and puts a name in place of the first
 * "%s".
 */
#include "cmn/formula/FormulaTexts.h"

#include "cmn/core/AString.h"

namespace formulatext {

std::string Text(unsigned id)
{
    return AString(static_cast<int>(id)).str();
}

std::string Format(unsigned id, const std::string& name)
{
    std::string text = Text(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

}  // namespace formulatext
