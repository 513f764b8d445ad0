#pragma once

#include "cmn/formula/ParserKit.h"
#include "cmn/formula/Unit.h"

#include <cstdint>
#include <string>

// An element of the number-with-units grammar: a unit word, or a number with its unit.
class NumberUnitsStackElement : public SSYaccStackElement {
public:
    explicit NumberUnitsStackElement(Unit unit = UnitNone) : unit_(unit) {}

    virtual NumberUnitsStackElement* Clone() const;
    virtual std::int64_t GetInteger() const;
    virtual double GetFloat() const;
    Unit GetUnit() const { return unit_; }
    const std::string& GetText() const { return GetLexemeText(); }

private:
    Unit unit_;
};

// An integer read from its text. The text must be the number exactly as it is
// written back in decimal (an optional fraction after it aside): "12" and "12.5"
// give 12; "007", "+5" and numbers beyond 64 bits throw NotANumber.
class IntNumberUnitsStackElement : public NumberUnitsStackElement {
public:
    explicit IntNumberUnitsStackElement(const std::string& text, Unit unit = UnitNone);

    NumberUnitsStackElement* Clone() const override;
    std::int64_t GetInteger() const override { return value_; }
    double GetFloat() const override { return static_cast<double>(value_); }

private:
    IntNumberUnitsStackElement(std::int64_t value, Unit unit) : NumberUnitsStackElement(unit), value_(value) {}

    std::int64_t value_;
};

// A floating value read from its text; one that is not finite throws NotANumber.
class FloatNumberUnitsStackElement : public NumberUnitsStackElement {
public:
    explicit FloatNumberUnitsStackElement(const std::string& text, Unit unit = UnitNone);

    NumberUnitsStackElement* Clone() const override;
    double GetFloat() const override { return value_; }

private:
    FloatNumberUnitsStackElement(double value, Unit unit) : NumberUnitsStackElement(unit), value_(value) {}

    double value_;
};
