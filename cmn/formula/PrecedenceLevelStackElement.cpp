/*
 * Maps object names to their member scopes and manages the reference held for each entry. SetAt
 * takes the reference, RemoveMember passes it to the caller, and Clear gives up those that are
 * left. Lookup and FindMember lend the pointer without counting it.
 */
#include "cmn/formula/PrecedenceLevelStackElement.h"

#include "cmn/formula/FormulaException.h"
#include "gen/GenAssert.h"

void PrecedenceLevelStackElement::SetAt(const std::string& name, PrecedenceMemberStackElement* member)
{
    if (!GEN_CHECK(member != nullptr))
        return;
    // Counted before the old entry is released: if the same member is set again and the map holds
    // its last reference, releasing first would destroy it.
    member->AddRef();
    PrecedenceMemberStackElement*& slot = map_[ScopeKey(name)];
    if (slot != nullptr)
        slot->Release(true);
    slot = member;
}

PrecedenceMemberStackElement* PrecedenceLevelStackElement::Lookup(const std::string& name) const
{
    const auto found = map_.find(name);
    return found == map_.end() ? nullptr : found->second;
}

PrecedenceMemberStackElement* PrecedenceLevelStackElement::FindMember(const std::string& name) const
{
    PrecedenceMemberStackElement* member = Lookup(name);
    if (member == nullptr)
        throw UnknownIdentifier(name);
    return member;
}

PrecedenceMemberStackElement* PrecedenceLevelStackElement::RemoveMember(const std::string& name)
{
    const auto found = map_.find(name);
    if (found == map_.end())
        return nullptr;
    PrecedenceMemberStackElement* member = found->second;
    map_.erase(found);
    return member;
}

void PrecedenceLevelStackElement::Clear()
{
    for (auto& [name, member] : map_) {
        if (!GEN_CHECK(member != nullptr))
            continue;
        // Empties the member even when someone else still holds a reference, in which case the
        // release alone would leave its contents in place.
        member->Clear();
        member->Release(true);
    }
    map_.clear();
}
