#pragma once

#include "cmn/formula/FormulaStackElement.h"

// The value of a formula that failed: its message says why.
class ErrorStackElement : public FormulaStackElement {
public:
    explicit ErrorStackElement(std::string message) : FormulaStackElement(ValueKind::kError), message_(std::move(message)) {}

    std::string AsString() const override { return message_; }
    FormulaStackElement* Assign(const FormulaStackElement& source) override;

private:
    std::string message_;
};
