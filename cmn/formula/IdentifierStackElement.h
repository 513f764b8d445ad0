/*
 * Gives identifiers a type of their own on the text element's constructors.
 */
#pragma once

#include "cmn/formula/TextStackElement.h"

class IdentifierStackElement : public TextStackElement<IdentifierStackElement> {
public:
    using TextStackElement::TextStackElement;
};
