#pragma once

#include "cmn/core/AString.h"

// A rule value as the rules manager builds it from a rule attribute: a name and a value
// text. A design-level rule (AppRule) reads its value as a length, a layer rule
// (LayerRule) as the id of the layer it names. A reading the rule does not have, or a
// value that does not give one, throws a RuleException; the caller that reads a rule
// handles it, and the rule keeps its texts.
class Rule {
public:
    enum RuleException {
        kNoLayerReading = 1,
        kNoLengthReading = 2,
        kNoSuchLayer = 3,
    };

    Rule() = default;
    // Both texts must be non-empty (reported).
    Rule(const char* name, const char* value);
    Rule(const Rule&) = default;
    Rule& operator=(const Rule&) = default;
    virtual ~Rule() = default;

    virtual int GetLayerId() const;
    // In application units.
    virtual int GetLength() const;

    AString GetName() const { return name; }
    AString GetValue() const { return value; }
    // The text must be non-empty (reported; it is stored all the same).
    void SetName(const char* text);
    void SetValue(const char* text);

private:
    AString name;
    AString value;
};

class AppRule : public Rule {
public:
    using Rule::Rule;
    AppRule(const AppRule&) = default;
    AppRule& operator=(const AppRule&) = default;

    // The value as a length, a bare number in mil; throws kNoLengthReading when it is
    // not one.
    int GetLength() const override;
};

class LayerRule : public Rule {
public:
    using Rule::Rule;
    LayerRule(const LayerRule&) = default;
    LayerRule& operator=(const LayerRule&) = default;

    // The id of the active design's layer whose name equals the value ignoring case;
    // throws kNoSuchLayer for an empty value or a name no layer has. Needs an active
    // design with a layer manager (reported; throws kNoSuchLayer without one).
    int GetLayerId() const override;
};
