/*
 * Holds the named values of one scope and supplies the key, hash and equality for scope names that
 * ignore ASCII case. Entries are stored under the upper-cased name, while lookups pass the name as
 * given. Lookup lends a value, RemoveEntry hands over the map's reference, and Clear releases what
 * remains.
 */
#include "cmn/formula/PrecedenceMemberStackElement.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

std::string ScopeKey(const std::string& name)
{
    return platform::AsciiUpper(name);
}

std::size_t ScopeNameHash::operator()(std::string_view name) const noexcept
{
    // FNV-1a over the upper-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : name) {
        // Must agree with ScopeNameEqual: "abc" and "ABC" compare equal, so they need the same
        // hash. The unsigned cast keeps bytes above 127 from being sign-extended.
        hash ^= static_cast<unsigned char>(platform::AsciiToUpper(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool ScopeNameEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    return platform::AsciiEqualNoCase(a, b);
}

void PrecedenceMemberStackElement::SetAt(const std::string& name, FormulaStackElement* value)
{
    if (!GEN_CHECK(value != nullptr))
        return;
    // Taking the new reference first keeps a value alive when it replaces itself.
    value->AddRef();
    FormulaStackElement*& slot = map_[ScopeKey(name)];
    if (slot != nullptr)
        slot->Release(true);
    slot = value;
}

FormulaStackElement* PrecedenceMemberStackElement::Lookup(const std::string& name) const
{
    const auto found = map_.find(name);
    return found == map_.end() ? nullptr : found->second;
}

FormulaStackElement* PrecedenceMemberStackElement::RemoveEntry(const std::string& name)
{
    const auto found = map_.find(name);
    if (found == map_.end())
        return nullptr;
    FormulaStackElement* value = found->second;
    // Erasing the entry does not release the value, so the caller now owes that release.
    map_.erase(found);
    return value;
}

void PrecedenceMemberStackElement::Clear()
{
    for (auto& [name, value] : map_) {
        if (GEN_CHECK(value != nullptr))
            value->Release(true);
    }
    map_.clear();
}
