#pragma once

#include "cmn/formula/PrecedenceMemberStackElement.h"

#include <string>

// A level of scopes: upper-cased object name -> that object's member scope. Each
// entry holds one reference to its member.
class PrecedenceLevelStackElement : public FormulaStackElement {
public:
    PrecedenceLevelStackElement() = default;
    ~PrecedenceLevelStackElement() override { Clear(); }

    void SetAt(const std::string& name, PrecedenceMemberStackElement* member);
    PrecedenceMemberStackElement* Lookup(const std::string& name) const;
    // The member of `name` in any letter case; throws UnknownIdentifier with the name when absent.
    PrecedenceMemberStackElement* FindMember(const std::string& name) const;
    // Takes the member of `name` out and hands its reference to the caller; null when absent.
    PrecedenceMemberStackElement* RemoveMember(const std::string& name);
    // Clears each member, releases it once and empties the map.
    void Clear();
    int GetCount() const { return static_cast<int>(map_.size()); }

private:
    ScopeMap<PrecedenceMemberStackElement*> map_;
};
