#pragma once

#include "cmn/formula/NumberUnitsStackElement.h"
#include "cmn/formula/ParserKit.h"

#include <string>

// Reads one number, optionally followed by one unit word ("5 mil", "2.5mm", "12").
// One parser reads one text: construct it, Parse, then read the results.
class NumberUnitsYacc : public SSYacc {
public:
    explicit NumberUnitsYacc(std::string text);

    // Throws SSException for a text that is not a number with an optional unit
    // word, and NotANumber from the number's conversion.
    void Parse();

    // The number read; each throws NotANumber when no number was read.
    std::int64_t GetInteger() const;
    double GetFloat() const;
    Unit GetUnit() const;

    // The element of a token, carrying its text.
    SSYaccStackElement* NewStackElement(const std::string& lexeme);

protected:
    SSYaccStackElement* Reduce(int production, int length) override;

private:
    const NumberUnitsStackElement& Result() const;
    const std::string& TokenText(int index) const;

    std::string text_;
    const NumberUnitsStackElement* result_ = nullptr;
};
