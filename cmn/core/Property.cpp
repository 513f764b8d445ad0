/*
 * Implements component properties, the lists that own them and the table of standard property ids.
 * A property's name comes from the string table through its id, except for the two ids that store
 * their own text; identity means equal ids and, for those two, equal names apart from ASCII case.
 * Searches return the first match in list order, and comparisons pass through one helper that
 * checks identity before handing the values to PropertyValue. A pointer passed by reference
 * changes owner, and the caller's pointer is nulled once it is taken.
 */
#include "cmn/core/Property.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

// The array length is fixed by kCount, so a new row needs kCount raised with it. Too many rows
// would not compile, while too few would leave zero-filled rows at the end that the lookups would
// still visit.
constexpr PropertyInfo kStandardProperties[PropertyInfoList::kCount] = {
    {18205, 18005, 1}, {18216, 18005, 1}, {18207, 18011, 1}, {18208, 18002, 1}, {18209, 18002, 1},
    {18210, 18002, 1}, {18211, 18003, 1}, {18206, 18003, 1}, {18212, 18003, 1}, {18213, 18003, 1},
    {18214, 18005, 0}, {18215, 18005, 1}, {18218, 18008, 1}, {18219, 18008, 1}, {18220, 18008, 1},
    {18202, 18005, 0}, {18012, 18005, 1}, {18013, 18005, 1}, {18014, 18006, 1}, {18015, 18006, 1},
    {18016, 18006, 1}, {18017, 18005, 1}, {18018, 18002, 1}, {18019, 18006, 1}, {18020, 18006, 1},
    {18021, 18005, 1}, {18022, 18005, 1}, {18023, 18006, 1}, {18024, 18006, 1}, {18025, 18002, 1},
    {18026, 18003, 1}, {18027, 18005, 1}, {18028, 18005, 1}, {18029, 18005, 0}, {18030, 18005, 1},
    {18031, 18005, 1}, {18032, 18005, 1}, {18033, 18005, 1}, {18034, 18005, 1}, {18035, 18005, 1},
    {18036, 18002, 1}, {18038, 18005, 1}, {18039, 18005, 1}, {18040, 18005, 1}, {18041, 18005, 1},
    {18042, 18005, 1}, {18043, 18005, 1},
};

CString TextOf(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? CString(*text) : CString();
}

bool EqualNoCase(const CString& a, const CString& b)
{
    return platform::AsciiEqualNoCase(a.view(), b.view());
}

// A value-less property of the identity of `model`.
Property* Identity(const Property& model)
{
    PropertyValue* none = nullptr;
    // Only the two ids that store a name may be given one, as the constructor checks that the name
    // is empty for the others.
    const bool named = model.GetId() == Property::kNamedId || model.GetId() == Property::kUserAttributeId;
    return new Property(model.GetId(), named ? model.GetName() : CString(), none);
}

}  // namespace

Property::Property(int id, const CString& name, PropertyValue*& value) : m_id(id), m_value(value)
{
    // m_value already owns the object here, so clearing the caller's pointer leaves a single
    // owner.
    value = nullptr;
    if (HasOwnName())
        m_name = name;
    else
        GEN_CHECK(name.IsEmpty());
}

CString Property::GetName() const
{
    return HasOwnName() ? m_name : TextOf(m_id);
}

void Property::SetValue(PropertyValue*& value)
{
    m_value.reset(value);
    value = nullptr;
}

Property* Property::Clone() const
{
    // The copy gets a value of its own, so changing one property leaves the other alone. The
    // read-only flag is not a constructor argument and would fall back to 1 if it were not copied
    // below.
    PropertyValue* value = m_value ? m_value->Clone() : nullptr;
    auto* copy = new Property(m_id, m_name, value);
    copy->m_readOnly = m_readOnly;
    return copy;
}

bool Property::HasSameIdentity(const Property& other) const
{
    // Two properties with id 18201 named "Height" and "HEIGHT" share an identity; two with id
    // 18210 do so whatever their values are.
    return m_id == other.m_id && (!HasOwnName() || EqualNoCase(m_name, other.m_name));
}

namespace {

// The comparison of two properties' values: `absent` when neither has one, false when
// only one has or the identities differ.
template <typename Test>
bool CompareValues(const Property& a, const Property& b, bool absent, Test test)
{
    if (!a.HasSameIdentity(b))
        return false;
    // With both values missing the result is `absent`, so ==, <=, >= and Match give true while <
    // and > give false. With just one missing, each of them gives false.
    if (!a.GetValue() || !b.GetValue())
        return !a.GetValue() && !b.GetValue() && absent;
    return test(*a.GetValue(), *b.GetValue());
}

}  // namespace

bool Property::operator==(const Property& other) const
{
    return CompareValues(*this, other, true, [](const PropertyValue& a, const PropertyValue& b) { return a == b; });
}

bool Property::operator<=(const Property& other) const
{
    return CompareValues(*this, other, true, [](const PropertyValue& a, const PropertyValue& b) { return a <= b; });
}

bool Property::operator>=(const Property& other) const
{
    return CompareValues(*this, other, true, [](const PropertyValue& a, const PropertyValue& b) { return a >= b; });
}

bool Property::operator<(const Property& other) const
{
    return CompareValues(*this, other, false, [](const PropertyValue& a, const PropertyValue& b) { return a < b; });
}

bool Property::operator>(const Property& other) const
{
    return CompareValues(*this, other, false, [](const PropertyValue& a, const PropertyValue& b) { return a > b; });
}

bool Property::Match(const Property& pattern) const
{
    return CompareValues(*this, pattern, true,
                         [](const PropertyValue& a, const PropertyValue& b) { return a.Match(b); });
}

Property* PropertyList::GetAt(int index) const
{
    if (!GEN_CHECK(index >= 0 && index < GetSize()))
        return nullptr;
    // The list keeps ownership, so the pointer is good only while the property stays in it.
    return m_items[static_cast<std::size_t>(index)].get();
}

void PropertyList::Add(Property*& property)
{
    if (!GEN_CHECK(property))
        return;
    // On a refused null nothing changes; otherwise the new unique_ptr becomes the owner before the
    // caller's pointer is cleared.
    m_items.emplace_back(property);
    property = nullptr;
}

void PropertyList::InsertAt(int index, Property*& property)
{
    if (!GEN_CHECK(property) || !GEN_CHECK(index >= 0))
        return;
    // An index past the end appends: index 10 in a list of 3 inserts at 3. A negative index was
    // refused above, and the caller still owns the property then.
    const std::size_t at = std::min(static_cast<std::size_t>(index), m_items.size());
    m_items.emplace(m_items.begin() + static_cast<std::ptrdiff_t>(at), property);
    property = nullptr;
}

Property* PropertyList::Find(const Property& key) const
{
    for (const std::unique_ptr<Property>& item : m_items)
        if (item->HasSameIdentity(key))
            return item.get();
    return nullptr;
}

Property* PropertyList::FindByName(const CString& name) const
{
    for (const std::unique_ptr<Property>& item : m_items)
        if (EqualNoCase(item->GetName(), name))
            return item.get();
    return nullptr;
}

Property* PropertyList::FindByNameId(int nameId) const
{
    // The id is turned into its text first, so this can also find a property that stores that same
    // text as its own name.
    return FindByName(TextOf(nameId));
}

Property* PropertyList::Remove(const Property& key)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const std::unique_ptr<Property>& item) { return item->HasSameIdentity(key); });
    if (found == m_items.end())
        return nullptr;
    // Ownership has to leave the unique_ptr before the erase, which would otherwise delete the
    // property being returned.
    Property* taken = found->release();
    m_items.erase(found);
    return taken;
}

Property* PropertyList::RemoveByName(const CString& name)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const std::unique_ptr<Property>& item) { return EqualNoCase(item->GetName(), name); });
    if (found == m_items.end())
        return nullptr;
    Property* taken = found->release();
    m_items.erase(found);
    return taken;
}

PropertyList* PropertyList::Clone() const
{
    auto* copy = new PropertyList();
    for (const std::unique_ptr<Property>& item : m_items) {
        Property* clone = item->Clone();
        if (GEN_CHECK(clone))
            copy->Add(clone);
    }
    return copy;
}

void PropertyList::BuildDifference(const PropertyList& a, const PropertyList& b)
{
    // The result must start empty because Find on it also serves as the record of identities
    // already reported. It must not be one of the sources, since adding to a list while walking it
    // would invalidate the loop.
    if (!GEN_CHECK(m_items.empty()) || !GEN_CHECK(this != &a && this != &b))
        return;
    for (const std::unique_ptr<Property>& p : a.m_items) {
        if (Find(*p))
            continue;
        const Property* inB = b.Find(*p);
        // With a holding X=1, Y=2 and b holding X=1, Y=3, Z=4, X is skipped here, Y is added by
        // this loop and Z by the next. Values that cannot be compared count as different, because
        // == is false for them.
        if (inB && *inB == *p)
            continue;
        Property* entry = Identity(*p);
        Add(entry);
    }
    for (const std::unique_ptr<Property>& p : b.m_items) {
        // Identities present in both lists were settled by the first loop, so only those missing
        // from `a` are left to add.
        if (Find(*p) || a.Find(*p))
            continue;
        Property* entry = Identity(*p);
        Add(entry);
    }
}

PropertyInfo* PropertyInfoList::GetAt(PropertyInfo* out, int index) const
{
    // On a bad index the caller's record is returned unchanged, so the return value does not tell
    // success from failure.
    if (!GEN_CHECK(out) || !GEN_CHECK(index >= 0 && index < m_count))
        return out;
    *out = m_table[index];
    return out;
}

bool PropertyInfoList::HasId(int propertyId) const
{
    return std::any_of(m_table, m_table + m_count, [&](const PropertyInfo& info) { return info.propertyId == propertyId; });
}

const PropertyInfo* PropertyInfoList::Lookup(const CString& name) const
{
    // Names are not stored in the table but resolved from the string table for each row, so a
    // lookup costs up to m_count text fetches.
    for (int i = 0; i < m_count; ++i)
        if (EqualNoCase(TextOf(m_table[i].propertyId), name))
            return &m_table[i];
    return nullptr;
}

bool PropertyInfoList::HasName(const CString& name) const
{
    return Lookup(name) != nullptr;
}

bool PropertyInfoList::FindByName(const CString& name, PropertyInfo* out) const
{
    const PropertyInfo* found = Lookup(name);
    // The output pointer is checked only after a match, so an unknown name answers false without
    // tripping the check.
    if (!found || !GEN_CHECK(out))
        return false;
    *out = *found;
    return true;
}

bool PropertyInfoList::IsReadOnlyById(int propertyId) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_table[i].propertyId == propertyId)
            return m_table[i].readOnly != 0;
    return true;
}

bool PropertyInfoList::IsReadOnlyByName(const CString& name) const
{
    const PropertyInfo* found = Lookup(name);
    return !found || found->readOnly != 0;
}

CString PropertyInfoList::GetNameOf(int propertyId)
{
    return TextOf(propertyId);
}

const PropertyInfoList& GetPropertyInfoList()
{
    // Built on the first call and shared from then on. It only points at the static table, so
    // nothing is copied.
    static const PropertyInfoList list(kStandardProperties, PropertyInfoList::kCount);
    return list;
}
