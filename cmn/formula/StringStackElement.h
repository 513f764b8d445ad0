/*
 * A text value that accepts assignments only from its own kind.
 */
#pragma once

#include "cmn/formula/TextStackElement.h"

class StringStackElement : public TextStackElement<StringStackElement> {
public:
    using TextStackElement::TextStackElement;
};
