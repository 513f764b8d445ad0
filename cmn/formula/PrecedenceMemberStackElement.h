#pragma once

#include "cmn/formula/FormulaStackElement.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// Hash and equality of scope names in any letter case: ASCII letters fold, other bytes
// compare exactly. A lookup needs no upper-cased copy of the name.
struct ScopeNameHash {
    std::size_t operator()(std::string_view name) const noexcept;
};
struct ScopeNameEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};
template <typename Value>
using ScopeMap = std::unordered_map<std::string, Value, ScopeNameHash, ScopeNameEqual>;

// A scope of formula names: upper-cased name -> value. Each entry holds one
// reference to its value. As a formula value it answers every operation as the root.
class PrecedenceMemberStackElement : public FormulaStackElement {
public:
    PrecedenceMemberStackElement() = default;
    ~PrecedenceMemberStackElement() override { Clear(); }

    // Enters `value` under the upper-cased `name`, taking a reference; an earlier
    // entry of that name is released.
    void SetAt(const std::string& name, FormulaStackElement* value);
    // The value of `name` in any letter case, or null.
    FormulaStackElement* Lookup(const std::string& name) const;
    // Takes the entry of `name` out and hands its reference to the caller; null when absent.
    FormulaStackElement* RemoveEntry(const std::string& name);
    // Releases every value once and empties the map.
    void Clear();
    int GetCount() const { return static_cast<int>(map_.size()); }

private:
    ScopeMap<FormulaStackElement*> map_;
};

// Upper-cases ASCII letters, the form of every scope key.
std::string ScopeKey(const std::string& name);
