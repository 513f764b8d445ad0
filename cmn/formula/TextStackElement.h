#pragma once

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/FormulaStackElement.h"
#include "platform/AsciiCase.h"

#include <string>
#include <utility>

// A text element; `Kind` is the element class, the only kind an assignment takes a
// text from.
template <typename Kind>
class TextStackElement : public FormulaStackElement {
public:
    explicit TextStackElement(std::string text) : text_(std::move(text)) {}
    TextStackElement(const TextStackElement& other) : FormulaStackElement(), text_(other.text_) {}

    std::string AsString() const override { return text_; }
    CompoundUnit GetUnit() const override { return DimensionlessUnit; }
    FormulaStackElement* Assign(const FormulaStackElement& source) override
    {
        if (ClassRegistry::IsKind<Kind>(source))
            text_ = source.AsString();
        return this;
    }
    // Texts compare ignoring ASCII letter case.
    FormulaStackElement* Equal(const FormulaStackElement& right) const override
    {
        return MakeResult<BooleanStackElement>(platform::AsciiEqualNoCase(text_, right.AsString()));
    }
    FormulaStackElement* NotEqual(const FormulaStackElement& right) const override
    {
        return MakeResult<BooleanStackElement>(!platform::AsciiEqualNoCase(text_, right.AsString()));
    }

    // Extends the text in place, as a name written in several words is joined.
    void AppendText(const std::string& more) { text_ += more; }

private:
    std::string text_;
};
