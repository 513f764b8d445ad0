#pragma once

#include "cmn/core/PropertyValue.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

// A named, typed attribute of a component as its property pages show it: a property id
// (a string id whose text names it), a value and a read-only flag. Ids 18201 and 18202
// carry names of their own (18202 is a user attribute).
class Property {
public:
    static constexpr int kNamedId = 18201;
    static constexpr int kUserAttributeId = 18202;

    // Takes over `value` (the caller's pointer is cleared).
    Property(int id, const CString& name, PropertyValue*& value);
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    virtual ~Property() = default;

    int GetId() const { return m_id; }
    CString GetName() const;
    const PropertyValue* GetValue() const { return m_value.get(); }
    void SetValue(PropertyValue*& value);
    bool IsReadOnly() const { return m_readOnly != 0; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly ? 1 : 0; }

    virtual Property* Clone() const;
    bool HasSameIdentity(const Property& other) const;

    // False when the identities differ; two value-less properties are equal.
    virtual bool operator==(const Property& other) const;
    virtual bool operator<=(const Property& other) const;
    virtual bool operator<(const Property& other) const;
    virtual bool operator>(const Property& other) const;
    virtual bool operator>=(const Property& other) const;
    virtual bool operator!=(const Property& other) const { return !(*this == other); }
    virtual bool Match(const Property& pattern) const;
    virtual bool NotMatch(const Property& pattern) const { return !Match(pattern); }

private:
    bool HasOwnName() const { return m_id == kNamedId || m_id == kUserAttributeId; }

    std::int32_t m_id;
    CString m_name;
    std::unique_ptr<PropertyValue> m_value;
    std::uint8_t m_readOnly = 1;
};

// A component's properties; the list owns them.
class PropertyList {
public:
    PropertyList() = default;
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    Property* GetAt(int index) const;

    // Each takes over `property` (the caller's pointer is cleared).
    void Add(Property*& property);
    void InsertAt(int index, Property*& property);
    Property* Find(const Property& key) const;
    Property* FindByName(const CString& name) const;
    Property* FindByNameId(int nameId) const;
    // Takes the first property of the key's identity out of the list (the caller owns
    // it); any others of that identity stay. Null when there is none.
    Property* Remove(const Property& key);
    Property* RemoveByName(const CString& name);
    PropertyList* Clone() const;
    // Into this empty list: a value-less property for every identity whose value differs
    // between `a` and `b` or that only one of them has.
    void BuildDifference(const PropertyList& a, const PropertyList& b);

private:
    std::vector<std::unique_ptr<Property>> m_items;
};

struct PropertyInfo {
    std::int32_t propertyId;
    std::int32_t valueType;
    std::uint8_t readOnly;
};

// The standard component properties with their value types and read-only flags.
class PropertyInfoList {
public:
    static constexpr int kCount = 47;

    PropertyInfoList(const PropertyInfo* table, int count) : m_table(table), m_count(count) {}

    PropertyInfo* GetAt(PropertyInfo* out, int index) const;
    bool HasId(int propertyId) const;
    bool HasName(const CString& name) const;
    bool FindByName(const CString& name, PropertyInfo* out) const;
    // True when no descriptor matches.
    bool IsReadOnlyById(int propertyId) const;
    bool IsReadOnlyByName(const CString& name) const;
    static CString GetNameOf(int propertyId);

private:
    const PropertyInfo* Lookup(const CString& name) const;

    const PropertyInfo* m_table;
    int m_count;
};

// The process-wide list over the standard table.
const PropertyInfoList& GetPropertyInfoList();
