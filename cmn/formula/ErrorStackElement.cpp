/*
 * Lets an error value take over another value's text as its message.
 */
#include "cmn/formula/ErrorStackElement.h"

FormulaStackElement* ErrorStackElement::Assign(const FormulaStackElement& source)
{
    message_ = source.AsString();
    return this;
}
