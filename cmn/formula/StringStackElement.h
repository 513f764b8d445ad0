#pragma once

#include "cmn/formula/FormulaStackElement.h"

class StringStackElement : public FormulaStackElement {
public:
    explicit StringStackElement(std::string text) : text_(std::move(text)) {}
    StringStackElement(const StringStackElement& other) : FormulaStackElement(), text_(other.text_) {}

    std::string AsString() const override { return text_; }
    CompoundUnit GetUnit() const override { return DimensionlessUnit; }
    FormulaStackElement* Assign(const FormulaStackElement& source) override;
    // Texts compare ignoring ASCII letter case.
    FormulaStackElement* Equal(const FormulaStackElement& right) const override;
    FormulaStackElement* NotEqual(const FormulaStackElement& right) const override;

    // Extends the text in place, as a name written in several words is joined.
    void AppendText(const std::string& more) { text_ += more; }

private:
    std::string text_;
};
