/*
 * Assignment and equality for text values, where both comparisons ignore ASCII letter case and
 * differ only in the negation.
 */
#include "cmn/formula/StringStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "platform/AsciiCase.h"

FormulaStackElement* StringStackElement::Assign(const FormulaStackElement& source)
{
    // A source of another kind is ignored without an exception, and the old text stays.
    if (ClassRegistry::IsKind<StringStackElement>(source))
        text_ = source.AsString();
    return this;
}

FormulaStackElement* StringStackElement::Equal(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(platform::AsciiEqualNoCase(text_, right.AsString()));
}

FormulaStackElement* StringStackElement::NotEqual(const FormulaStackElement& right) const
{
    return MakeResult<BooleanStackElement>(!platform::AsciiEqualNoCase(text_, right.AsString()));
}
