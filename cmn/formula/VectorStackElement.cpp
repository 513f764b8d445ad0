/*
 * Holds a list of counted elements and computes sum, minimum and maximum over it. Append takes a
 * reference and ReleaseElements gives it back, and the other methods change the list only through
 * these two. Sum and SelectBy first combine elements as they are, and on a TypeMismatch promote
 * one side and try again. Their results are separate copies, so the vector's own elements stay
 * untouched.
 */
#include "cmn/formula/VectorStackElement.h"

#include "cmn/formula/BooleanStackElement.h"
#include "cmn/formula/ClassRegistry.h"
#include "cmn/formula/FloatStackElement.h"
#include "cmn/formula/FormulaException.h"
#include "cmn/formula/IntegerStackElement.h"
#include "cmn/formula/QuantityStackElement.h"
#include "cmn/formula/UnitStackElement.h"
#include "gen/GenAssert.h"

#include <cstdio>
#include <memory>

namespace {

using Owned = std::unique_ptr<FormulaStackElement>;

bool CanClone(const FormulaStackElement& element)
{
    // typeid on the reference yields the element's dynamic type, whose registry tag is then
    // matched against the five kinds listed below.
    const char* tag = ClassRegistry::Find(typeid(element));
    for (const auto& type : {std::cref(typeid(IntegerStackElement)), std::cref(typeid(FloatStackElement)),
                             std::cref(typeid(BooleanStackElement)), std::cref(typeid(UnitStackElement)),
                             std::cref(typeid(QuantityStackElement))}) {
        if (ClassRegistry::TagEquals(tag, ClassRegistry::Find(type.get())))
            return true;
    }
    return false;
}

// A count-0 copy the caller owns; a kind without copies is refused under `name`.
FormulaStackElement* CloneResult(const FormulaStackElement& element, const char* name)
{
    // Tested before cloning, so an unsupported kind ends in an exception naming the operation, not
    // in a null result.
    if (!CanClone(element))
        throw TypeMismatch(name);
    return element.Clone();
}

}  // namespace

VectorStackElement::~VectorStackElement()
{
    ReleaseElements();
}

void VectorStackElement::ReleaseElements()
{
    for (FormulaStackElement* element : elements_) {
        // Gives back the reference taken in Append.
        if (GEN_CHECK(element != nullptr))
            element->Release(true);
    }
    elements_.clear();
}

void VectorStackElement::Append(FormulaStackElement* element)
{
    if (!GEN_CHECK(element != nullptr))
        return;
    element->AddRef();
    elements_.push_back(element);
}

void VectorStackElement::CopyElements(const VectorStackElement& source)
{
    // Copying a vector onto itself would otherwise release the very elements about to be cloned.
    if (&source == this)
        return;
    ReleaseElements();
    for (const FormulaStackElement* element : source.elements_) {
        if (!GEN_CHECK(element != nullptr))
            continue;
        // A kind without copies reports and is left out; no reference is taken on nothing.
        if (FormulaStackElement* copy = element->Clone())
            Append(copy);
    }
}

std::string VectorStackElement::AsString() const
{
    std::string text;
    for (const FormulaStackElement* element : elements_) {
        if (!GEN_CHECK(element != nullptr))
            continue;
        char buffer[40];
        // Only the number is printed, without its unit, and to six significant digits: 1, 2.5 and
        // 1234567 give "1,2.5,1.23457e+06".
        std::snprintf(buffer, sizeof buffer, "%g", element->GetFloat());
        if (!text.empty())
            text += ',';
        text += buffer;
    }
    return text;
}

FormulaStackElement* VectorStackElement::GetVector(int index) const
{
    // The index counts from 0 and must be below Size(); it is not checked. No reference is taken
    // for the caller.
    return elements_[static_cast<std::size_t>(index)];
}

FormulaStackElement* VectorStackElement::Assign(const FormulaStackElement& source)
{
    if (const auto* vector = dynamic_cast<const VectorStackElement*>(&source)) {
        CopyElements(*vector);
        return this;
    }
    // A one-element vector prints as its element, so its text reads back as that element.
    FormulaStackElement* copy = CloneResult(source, "vector");
    // Released only after the clone exists: a refused source leaves the vector unchanged, and the
    // source may itself be an element of this vector.
    ReleaseElements();
    Append(copy);
    return this;
}

FormulaStackElement* VectorStackElement::Sum() const
{
    if (elements_.empty())
        return nullptr;
    if (!GEN_CHECK(elements_[0] != nullptr))
        return nullptr;
    // The running total starts as a copy, since adding the first element to a zero would need a
    // zero of matching kind and unit.
    Owned sum(CloneResult(*elements_[0], "sum"));
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const FormulaStackElement* element = elements_[i];
        if (!GEN_CHECK(element != nullptr))
            continue;
        try {
            // Add builds the new total before reset deletes the old one, so when it throws, the
            // total is still there for the promotion below.
            sum.reset(sum->Add(*element));
            continue;
        } catch (const TypeMismatch&) {
        }
        // The total is promoted first, and the element only if the total has no promotion. These
        // additions lie outside the try, so a second mismatch reaches the caller.
        if (Owned promoted{sum->Promote()}) {
            sum.reset(promoted->Add(*element));
        } else if (Owned promotedElement{element->Promote()}) {
            sum.reset(sum->Add(*promotedElement));
        } else {
            throw TypeMismatch("sum");
        }
    }
    return sum.release();
}

FormulaStackElement* VectorStackElement::Min() const
{
    return SelectBy(&FormulaStackElement::Less, "min");
}

FormulaStackElement* VectorStackElement::Max() const
{
    return SelectBy(&FormulaStackElement::Greater, "max");
}

FormulaStackElement* VectorStackElement::SelectBy(BinaryOperationFn comparison, const char* name) const
{
    if (elements_.empty())
        return nullptr;
    if (!GEN_CHECK(elements_[0] != nullptr))
        return nullptr;
    const auto holds = [comparison](const FormulaStackElement& left, const FormulaStackElement& right) {
        // The comparison returns a new element, owned here so that it is freed once its truth
        // value is read.
        const Owned result((left.*comparison)(right));
        return result->GetBoolean();
    };
    // The best so far is an element of the vector, or a promoted copy owned here.
    const FormulaStackElement* best = elements_[0];
    // Whenever best points to a promoted copy, this owns it, so the two must change together.
    Owned promotedBest;
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const FormulaStackElement* element = elements_[i];
        if (!GEN_CHECK(element != nullptr))
            continue;
        try {
            // The best stays only while the comparison holds, so on a tie the later element wins.
            // Min over 3, 1, 2: 3 < 1 fails and 1 takes over, then 1 < 2 holds and 1 stays.
            if (!holds(*best, *element)) {
                best = element;
                promotedBest.reset();
            }
            continue;
        } catch (const TypeMismatch&) {
        }
        if (Owned promoted{best->Promote()}) {
            if (holds(*promoted, *element)) {
                // The promoted form is kept for later rounds, so the result can be of a different
                // kind from the element it came from.
                promotedBest = std::move(promoted);
                best = promotedBest.get();
            } else {
                best = element;
                promotedBest.reset();
            }
        } else if (Owned promotedElement{element->Promote()}) {
            if (!holds(*best, *promotedElement)) {
                promotedBest = std::move(promotedElement);
                best = promotedBest.get();
            }
        } else {
            throw TypeMismatch(name);
        }
    }
    // Copied because best points either into the vector or to promotedBest, which is destroyed on
    // return.
    return CloneResult(*best, name);
}
