#pragma once

#include "cmn/core/AString.h"

#include <memory>
#include <vector>

class Attr;
class FileObj;
class RptWritr;
class VariantComponent;

// Lists of variant components and attribute values; each object belongs to exactly one
// list at a time, since every copy is deep.
using VariantComponentList = std::vector<std::unique_ptr<VariantComponent>>;
using VariantAttrList = std::vector<std::unique_ptr<Attr>>;

// The values that one variant gives one component in place of the design's values:
// at most one value per attribute name, in the order they were set.
class VariantComponent {
public:
    // Design-file record of a variant component.
    static constexpr int kRecordType = -94;

    VariantComponent();
    // name must not be empty.
    explicit VariantComponent(const char* name);
    // Deep: every value is cloned.
    VariantComponent(const VariantComponent& other);
    VariantComponent& operator=(const VariantComponent& other);
    virtual ~VariantComponent();

    AString GetName() const { return m_name; }
    // Assigns only when the text differs by AString's comparison, so a change of case
    // alone is ignored while the case switch is off.
    void SetName(const char* name);

    const VariantAttrList& GetAttributes() const { return m_values; }
    int GetCount() const { return static_cast<int>(m_values.size()); }
    // Appends the value itself.
    void AddAttr(std::unique_ptr<Attr> attr);
    // The values become clones of the given attributes (at least one).
    void SetAttributes(const std::vector<const Attr*>& attrs);
    // The first value of that attribute name; null when none.
    Attr* FindAttr(const char* attrName) const;
    // A value of the same attribute name exists.
    bool HasAttr(const Attr* attr) const;
    // Removes the first value of that name; false when none.
    bool RemoveAttr(const char* attrName);
    bool RemoveAttr(const Attr* attr);
    // When a value of attr's name exists it leaves the list, and a clone of attr takes
    // its place at the end unless attr's value equals the design's value.
    void ReplaceAttr(const Attr& attr);
    // The same for the value text of an existing value of that name.
    void SetAttrValue(const char* attrName, const char* value);
    // A clone of attr carrying this component's value of the same name; null when the
    // component has no value of that name.
    std::unique_ptr<Attr> ApplyValueTo(const Attr& attr) const;
    // The active design's value of that attribute on the component of this name.
    AString GetDesignValue(const char* attrName) const;
    // The value text of the first value whose name id is 14528; empty when none.
    AString GetValue14528() const;

    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    bool WriteAscii(RptWritr* writer) const;

private:
    // Index of the first value of that name; -1 when none.
    int IndexOf(const char* attrName) const;

    AString m_name;
    VariantAttrList m_values;
};

// One named alternative build of a design: the components it leaves out (by reference
// name) and the attribute values it gives the components that stay in. A name is never
// both excluded and the name of one of its variant components. Names are compared
// ignoring ASCII case.
class Variant {
public:
    // Design-file record of a variant.
    static constexpr int kRecordType = -95;

    Variant();
    // name must not be empty.
    explicit Variant(const char* name, const char* description = "");
    // Deep: every variant component is cloned.
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    virtual ~Variant();

    AString GetName() const { return m_name; }
    AString GetDescription() const { return m_description; }
    // Both assign only when the text differs by AString's comparison.
    void SetName(const char* name);
    void SetDescription(const char* description);

    const VariantComponentList& GetComponents() const { return m_components; }
    const std::vector<AString>& GetExcludedComponents() const { return m_excluded; }
    int GetExcludedCount() const { return static_cast<int>(m_excluded.size()); }
    std::vector<AString> GetComponentNames() const;
    // The list becomes clones of the given components.
    void SetComponents(const std::vector<const VariantComponent*>& components);
    // Each name must be non-empty.
    void SetExcludedComponents(const std::vector<AString>& names);

    bool IsExcluded(const char* name) const;
    bool HasComponent(const char* name) const;
    VariantComponent* FindComponent(const char* name) const;
    // Appends the name and drops the component's values; false when already excluded.
    bool ExcludeComponent(const char* name);
    // Removes the name (values are not restored); false when it was not excluded.
    bool IncludeComponent(const char* name);
    // False when a variant component of that name exists.
    bool AddComponent(const char* name);
    bool RemoveComponent(const char* name);
    // The variant component of that name must exist. A value of attr's name is
    // replaced (ReplaceAttr, and the component goes when left without values);
    // otherwise attr itself is appended.
    void SetComponentValue(const char* name, std::unique_ptr<Attr> attr);
    // An excluded entry of oldName moves to the end as newName; variant components of
    // oldName take newName.
    void RenameComponent(const char* oldName, const char* newName);

    // The design's components that this variant does not exclude, as the active
    // design's variants manager gives them.
    void GetIncludedComponents(VariantComponentList* out) const;
    // The same with this variant's values in place of the design's.
    void GetResolvedComponents(VariantComponentList* out) const;
    // The design component of that name with this variant's values; null when the
    // design has none of that name.
    std::unique_ptr<VariantComponent> GetResolvedComponent(const char* name) const;

    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    bool WriteAscii(RptWritr* writer) const;

private:
    // Replaces out's values of the names this variant's component carries by clones
    // of its values, appended in its order.
    void MergeValues(VariantComponent* out) const;

    AString m_name;
    AString m_description;
    VariantComponentList m_components;
    std::vector<AString> m_excluded;
};
