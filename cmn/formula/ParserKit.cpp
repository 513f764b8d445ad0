/*
 * Keeps a parser's elements alive on a counted stack and runs its reduce actions. ReduceProduction
 * makes one production's elements readable by index while Reduce runs, then pushes the result, so
 * intermediate results live until the stack is released.
 */
#include "cmn/formula/ParserKit.h"

const char* SSLex::TokenName(int) const
{
    return "SSLexTokenNotFound";
}

SSYaccStackElement* SSYacc::Push(SSYaccStackElement* element)
{
    element->AddRef();
    stack_.push_back(element);
    return element;
}

void SSYacc::ReleaseStack()
{
    std::vector<SSYaccStackElement*> held;
    // The elements are moved out first, so a push made while one is being destroyed goes to a
    // fresh stack and not into the vector being walked.
    held.swap(stack_);
    for (SSYaccStackElement* element : held)
        element->Release(true);
    // The emptied stack is kept for the next parse, unless a release pushed anew.
    if (stack_.empty()) {
        held.clear();
        stack_.swap(held);
    }
}

SSYaccStackElement* SSYacc::ReduceProduction(int production, std::initializer_list<SSYaccStackElement*> elements)
{
    production_.assign(elements);
    SSYaccStackElement* result = Reduce(production, static_cast<int>(elements.size()));
    // From here on ElementFromProduction throws for any index and FirstElementOfProduction answers
    // null.
    production_.clear();
    return Push(result);
}

SSYaccStackElement* SSYacc::ReduceProduction(int production, const std::vector<SSYaccStackElement*>& elements)
{
    production_ = elements;
    SSYaccStackElement* result = Reduce(production, static_cast<int>(elements.size()));
    production_.clear();
    return Push(result);
}

SSYaccStackElement* SSYacc::ElementFromProduction(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= production_.size())
        throw SSException("SSYacc0108e: Invalid index on elementFromProduction, " + std::to_string(index));
    return production_[static_cast<std::size_t>(index)];
}

SSYaccStackElement* SSYacc::FirstElementOfProduction() const
{
    return production_.empty() ? nullptr : production_.front();
}
