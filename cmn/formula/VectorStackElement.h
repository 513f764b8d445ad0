#pragma once

#include "cmn/formula/FormulaStackElement.h"

#include <vector>

// A vector of values; it holds one reference to each element.
class VectorStackElement : public FormulaStackElement {
public:
    VectorStackElement() : FormulaStackElement(ValueKind::kVector) {}
    ~VectorStackElement() override;

    // Appends `element` and takes one reference to it.
    void Append(FormulaStackElement* element);
    // Releases every element, then appends a counted clone of each element of `source`.
    void CopyElements(const VectorStackElement& source);

    std::string AsString() const override;
    FormulaStackElement* GetVector(int index) const override;
    // From a vector, its elements' clones; any other source becomes the one element.
    FormulaStackElement* Assign(const FormulaStackElement& source) override;
    int Size() const override { return static_cast<int>(elements_.size()); }

    // The sum, minimum and maximum as new values with count 0, which the caller
    // takes; none (null) for an empty vector.
    FormulaStackElement* Sum() const;
    FormulaStackElement* Min() const;
    FormulaStackElement* Max() const;
    FormulaStackElement* SelectBy(BinaryOperationFn comparison, const char* name) const;

private:
    void ReleaseElements();

    std::vector<FormulaStackElement*> elements_;
};
