#include "cmn/formula/PrecedenceLevelStackElement.h"

#include "gen/GenAssert.h"

void PrecedenceLevelStackElement::SetAt(const std::string& name, PrecedenceMemberStackElement* member)
{
    if (!GEN_CHECK(member != nullptr))
        return;
    member->AddRef();
    PrecedenceMemberStackElement*& slot = map_[ScopeKey(name)];
    if (slot != nullptr)
        slot->Release(true);
    slot = member;
}

PrecedenceMemberStackElement* PrecedenceLevelStackElement::Lookup(const std::string& name) const
{
    const auto found = map_.find(ScopeKey(name));
    return found == map_.end() ? nullptr : found->second;
}

void PrecedenceLevelStackElement::Clear()
{
    for (auto& [name, member] : map_) {
        if (!GEN_CHECK(member != nullptr))
            continue;
        member->Clear();
        member->Release(true);
    }
    map_.clear();
}
