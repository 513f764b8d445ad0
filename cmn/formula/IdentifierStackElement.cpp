/*
 * Compares identifiers by their text without regard to ASCII letter case, so "Width" equals
 * "WIDTH", and takes new text only from another identifier.
 */
#include "cmn/formula/IdentifierStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "platform/AsciiCase.h"

FormulaStackElement* IdentifierStackElement::Assign(const FormulaStackElement& source)
{
    // A source of any other kind leaves the text unchanged and raises no error.
    if (ClassRegistry::IsKind<IdentifierStackElement>(source))
        text_ = source.AsString();
    return this;
}

FormulaStackElement* IdentifierStackElement::Equal(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(platform::AsciiEqualNoCase(text_, right.AsString()));
}

FormulaStackElement* IdentifierStackElement::NotEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(!platform::AsciiEqualNoCase(text_, right.AsString()));
}
