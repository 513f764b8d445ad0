/*
 * Keeps what one variant changes against the design: a list of excluded names and, per component,
 * the attribute values that override the design's. The design's own components stay outside;
 * GetIncludedComponents and GetResolvedComponents fetch them from the active variants manager and
 * lay these differences over them. A value that replaces an override is dropped when it equals the
 * design's. Reading and writing follow the same order of fields, counts and nested records, so the
 * two sides must change together.
 */
#include "cmn/variants/Variant.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/variants/VariantsMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

namespace {

// Keywords of the ASCII design file.
constexpr unsigned kAsciiExcluded = 20371;
constexpr unsigned kAsciiVariant = 20372;
constexpr unsigned kAsciiVariantName = 20373;
constexpr unsigned kAsciiDescription = 20374;
constexpr unsigned kAsciiComponent = 20375;
constexpr unsigned kAsciiComponentName = 20376;

// Attribute records hold their value by this name id.
constexpr int kValue14528 = 14528;

bool SameName(const char* a, const char* b) { return GenStrCompareNoCase(a, b) == 0; }

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

AString NameOf(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name;
}

AString ValueOf(const Attr& attr)
{
    AString value;
    attr.GetValueString(&value);
    return value;
}

// Counts are stored as 16-bit integers: a longer list cannot be stored.
constexpr std::size_t kMaxStoredCount = 32767;

std::unique_ptr<Attr> CloneAttr(const Attr& attr)
{
    // Cloning does not change the attribute; DrawObj's Clone is not const.
    return std::unique_ptr<Attr>(static_cast<Attr*>(const_cast<Attr&>(attr).Clone()));
}

// Nested blocks of the ASCII form: the indent may not reach the writer's line width.
bool RaiseIndent(RptWritr* writer)
{
    // With a width of 80, an indent of 76 rises to 78, while 78 is refused because 80 would reach
    // the width. A refusal leaves the indent as it was.
    if (writer->indent + 2 >= writer->width)
        return false;
    writer->indent += 2;
    return true;
}

bool LowerIndent(RptWritr* writer)
{
    // The result has to lie from 1 to width - 1: 3 goes back to 1, while 2 would give 0 and is
    // refused.
    if (writer->indent - 2 >= writer->width || writer->indent - 2 < 1)
        return false;
    writer->indent -= 2;
    return true;
}

// The keyword, then the escaped text in double quotes, a closing parenthesis and a line
// break. Written in pieces: a formatted line would cut a long text.
bool WriteEscapedValue(RptWritr* writer, unsigned keyword, const AString& text)
{
    return writer->WriteString(keyword) && writer->Write("\"") && writer->Write(EscapeCString(text).GetString()) &&
           writer->Write("\")\n");
}

bool ReadString(FileObj* file, AString* out)
{
    CString text;
    if (!file->ReadCString(text))
        return false;
    *out = text;
    return true;
}

}  // namespace

// VariantComponent.

VariantComponent::VariantComponent() = default;

VariantComponent::VariantComponent(const char* name)
{
    GEN_CHECK(!IsEmpty(name));
    m_name = name ? name : "";
}

VariantComponent::VariantComponent(const VariantComponent& other) : m_name(other.m_name)
{
    for (const auto& value : other.m_values)
        m_values.push_back(CloneAttr(*value));
}

VariantComponent& VariantComponent::operator=(const VariantComponent& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    VariantAttrList values;
    for (const auto& value : other.m_values)
        values.push_back(CloneAttr(*value));
    m_values = std::move(values);
    return *this;
}

VariantComponent::~VariantComponent() = default;

void VariantComponent::SetName(const char* name)
{
    if (m_name != name)
        m_name = name;
}

void VariantComponent::AddAttr(std::unique_ptr<Attr> attr)
{
    if (!GEN_CHECK(attr != nullptr))
        return;
    // An existing value of the same name is not looked for here. Keeping at most one value per
    // name is up to the caller; SetComponentValue calls this after HasAttr has found none.
    m_values.push_back(std::move(attr));
}

void VariantComponent::SetAttributes(const std::vector<const Attr*>& attrs)
{
    GEN_CHECK(!attrs.empty());
    // The attributes passed in may belong to m_values itself, as when MergeValues hands a
    // component its own values back. The old list must therefore live until the clones are made;
    // clearing it first would leave those pointers dangling.
    VariantAttrList values;
    for (const Attr* attr : attrs) {
        if (GEN_CHECK(attr != nullptr))
            values.push_back(CloneAttr(*attr));
    }
    m_values = std::move(values);
}

int VariantComponent::IndexOf(const char* attrName) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (SameName(NameOf(*m_values[i]).GetString(), attrName))
            return static_cast<int>(i);
    }
    return -1;
}

Attr* VariantComponent::FindAttr(const char* attrName) const
{
    const int index = IndexOf(attrName);
    return index < 0 ? nullptr : m_values[index].get();
}

bool VariantComponent::HasAttr(const Attr* attr) const
{
    return GEN_CHECK(attr != nullptr) && IndexOf(NameOf(*attr).GetString()) >= 0;
}

bool VariantComponent::RemoveAttr(const char* attrName)
{
    const int index = IndexOf(attrName);
    if (index < 0)
        return false;
    m_values.erase(m_values.begin() + index);
    return true;
}

bool VariantComponent::RemoveAttr(const Attr* attr)
{
    return GEN_CHECK(attr != nullptr) && RemoveAttr(NameOf(*attr).GetString());
}

void VariantComponent::ReplaceAttr(const Attr& attr)
{
    const AString name = NameOf(attr);
    // From here on the old value of this name is destroyed, so attr must not be that very object:
    // its value is still read below. Without an old value nothing is added.
    if (!RemoveAttr(name.GetString()))
        return;
    // An override equal to the design's value, ignoring case, is not kept. With 10K in the design,
    // replacing 22K by 10k leaves no entry, while 47K is appended.
    if (ValueOf(attr).CompareNoCase(GetDesignValue(name.GetString()).GetString()) != 0)
        m_values.push_back(CloneAttr(attr));
}

void VariantComponent::SetAttrValue(const char* attrName, const char* value)
{
    if (!GEN_CHECK(!IsEmpty(attrName) && !IsEmpty(value)))
        return;
    const int index = IndexOf(attrName);
    if (index < 0)
        return;
    // The new entry starts as a clone of the old one and differs in its value text alone; it has
    // to be made before the erase destroys the old object.
    std::unique_ptr<Attr> clone = CloneAttr(*m_values[index]);
    clone->SetValue(value);
    m_values.erase(m_values.begin() + index);
    if (GetDesignValue(attrName).CompareNoCase(value) != 0)
        m_values.push_back(std::move(clone));
}

std::unique_ptr<Attr> VariantComponent::ApplyValueTo(const Attr& attr) const
{
    const Attr* value = FindAttr(NameOf(attr).GetString());
    if (!value)
        return nullptr;
    std::unique_ptr<Attr> applied = CloneAttr(attr);
    applied->SetValue(ValueOf(*value).GetString());
    return applied;
}

// Looks the component up by name in the active design at each call, so the answer follows the
// design's present state. When no net manager or placed object is found the result is empty, which
// differs from any non-empty value, so ReplaceAttr and SetAttrValue then keep such a value as an
// override.
AString VariantComponent::GetDesignValue(const char* attrName) const
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* objects = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(objects != nullptr))
        return AString();
    DrawObj* component = objects->FindPlacedObject(m_name.GetString());
    if (!GEN_CHECK(component != nullptr))
        return AString();
    // The object's display string of an attribute: the text handed in names the
    // attribute, the object answers its value in its place.
    AString value(attrName);
    component->GetDisplayString(&value);
    return value;
}

AString VariantComponent::GetValue14528() const
{
    for (const auto& value : m_values) {
        if (value->NameIdEquals(kValue14528))
            return ValueOf(*value);
    }
    return AString();
}

bool VariantComponent::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    // Values read below are appended, so the object should be fresh; Variant::Read makes a new one
    // for each component.
    GEN_CHECK(m_values.empty());
    AString name;
    int count = 0;
    if (!file->ReadRecord(kRecordType) || !ReadString(file, &name) || !file->ReadShortAsInt(&count))
        return false;
    m_name = name;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Attr> attr(Attr::AttrWithStyle(0));
        if (!attr || !file->ReadRecord(VaskoObj::kRecordAttr) || !attr->Read(file))
            return false;
        m_values.push_back(std::move(attr));
    }
    return true;
}

bool VariantComponent::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr) || m_values.size() > kMaxStoredCount)
        return false;
    // The component's own record ends before its attributes: Read expects each of them under an
    // attribute record of its own, as many as the count stored here.
    if (!file->BeginRecord(kRecordType) || !file->WriteString(m_name.GetString()) ||
        !file->WriteShort(GetCount()) || !file->EndRecord())
        return false;
    for (const auto& value : m_values) {
        if (!value->Write(file))
            return false;
    }
    return true;
}

bool VariantComponent::WriteAscii(RptWritr* writer) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    if (!writer->WriteString(kAsciiComponent) || !writer->Write("\n") || !RaiseIndent(writer))
        return false;
    bool written = WriteEscapedValue(writer, kAsciiComponentName, m_name);
    for (std::size_t i = 0; written && i < m_values.size(); ++i)
        written = m_values[i]->WriteReportRecord(writer, nullptr);
    // The indent goes back also after a failed write, so the writer stays usable.
    const bool lowered = LowerIndent(writer);
    return written && lowered && writer->Write(")\n");
}

// Variant.

Variant::Variant() = default;

Variant::Variant(const char* name, const char* description)
{
    GEN_CHECK(!IsEmpty(name));
    m_name = name ? name : "";
    m_description = description ? description : "";
}

Variant::Variant(const Variant& other)
    : m_name(other.m_name), m_description(other.m_description), m_excluded(other.m_excluded)
{
    for (const auto& component : other.m_components)
        m_components.push_back(std::make_unique<VariantComponent>(*component));
}

Variant& Variant::operator=(const Variant& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_description = other.m_description;
    m_excluded = other.m_excluded;
    VariantComponentList components;
    for (const auto& component : other.m_components)
        components.push_back(std::make_unique<VariantComponent>(*component));
    m_components = std::move(components);
    return *this;
}

Variant::~Variant() = default;

void Variant::SetName(const char* name)
{
    if (m_name != name)
        m_name = name;
}

void Variant::SetDescription(const char* description)
{
    if (m_description != description)
        m_description = description;
}

std::vector<AString> Variant::GetComponentNames() const
{
    std::vector<AString> names;
    for (const auto& component : m_components)
        names.push_back(component->GetName());
    return names;
}

void Variant::SetComponents(const std::vector<const VariantComponent*>& components)
{
    // The given pointers may refer to components this variant already holds, so they are cloned
    // before the old list is released. Null entries are left out, which the size check at the end
    // reports.
    VariantComponentList list;
    for (const VariantComponent* component : components) {
        if (GEN_CHECK(component != nullptr))
            list.push_back(std::make_unique<VariantComponent>(*component));
    }
    m_components = std::move(list);
    GEN_CHECK(m_components.size() == components.size());
}

void Variant::SetExcludedComponents(const std::vector<AString>& names)
{
    // Empty names are dropped. Unlike ExcludeComponent, this leaves m_components alone, so the
    // caller must see to it that no name here also has a component entry.
    std::vector<AString> excluded;
    for (const AString& name : names) {
        if (GEN_CHECK(!name.IsEmpty()))
            excluded.push_back(name);
    }
    m_excluded = std::move(excluded);
}

bool Variant::IsExcluded(const char* name) const
{
    return std::any_of(m_excluded.begin(), m_excluded.end(),
                       [name](const AString& excluded) { return SameName(excluded.GetString(), name); });
}

bool Variant::HasComponent(const char* name) const { return FindComponent(name) != nullptr; }

VariantComponent* Variant::FindComponent(const char* name) const
{
    for (const auto& component : m_components) {
        if (SameName(component->GetName().GetString(), name))
            return component.get();
    }
    return nullptr;
}

bool Variant::ExcludeComponent(const char* name)
{
    if (!GEN_CHECK(!IsEmpty(name)) || IsExcluded(name))
        return false;
    m_excluded.emplace_back(name);
    // An excluded component may not keep values, so its entry goes too. The result is ignored,
    // since a component without overrides may have no entry to remove.
    RemoveComponent(name);
    return true;
}

bool Variant::IncludeComponent(const char* name)
{
    if (!GEN_CHECK(!IsEmpty(name)))
        return false;
    for (auto it = m_excluded.begin(); it != m_excluded.end(); ++it) {
        if (SameName(it->GetString(), name)) {
            // The erase invalidates the iterator, so the walk has to end here; the first match
            // alone is removed.
            m_excluded.erase(it);
            return true;
        }
    }
    return false;
}

bool Variant::AddComponent(const char* name)
{
    // The excluded list is not consulted: to keep a name out of both lists, the caller has to
    // include an excluded component before adding it here.
    if (!GEN_CHECK(!IsEmpty(name)) || HasComponent(name))
        return false;
    m_components.push_back(std::make_unique<VariantComponent>(name));
    return true;
}

bool Variant::RemoveComponent(const char* name)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (SameName((*it)->GetName().GetString(), name)) {
            m_components.erase(it);
            return true;
        }
    }
    return false;
}

void Variant::SetComponentValue(const char* name, std::unique_ptr<Attr> attr)
{
    VariantComponent* component = FindComponent(name);
    if (!GEN_CHECK(component != nullptr) || !GEN_CHECK(attr != nullptr))
        return;
    if (component->HasAttr(attr.get())) {
        // ReplaceAttr drops a value that equals the design's. If that was the last one, the empty
        // entry goes as well and component is no longer valid: a sole override of 22K set back to
        // the design's 10K makes HasComponent false.
        component->ReplaceAttr(*attr);
        if (component->GetCount() == 0)
            RemoveComponent(name);
        return;
    }
    component->AddAttr(std::move(attr));
}

void Variant::RenameComponent(const char* oldName, const char* newName)
{
    if (!GEN_CHECK(!IsEmpty(oldName) && !IsEmpty(newName)))
        return;
    // The entry that moves up into a removed place is not examined. The walk stops
    // before the entries it appended: with a new name equal to the old one it would
    // otherwise meet its own entry again at the end and never finish.
    std::size_t end = m_excluded.size();
    // Renaming R1 to R9 in the list R1, C2 erases index 0 and appends R9, giving C2, R9 with end
    // lowered from 2 to 1; i is then 1 and the loop stops before R9.
    for (std::size_t i = 0; i < end; ++i) {
        if (SameName(m_excluded[i].GetString(), oldName)) {
            m_excluded.erase(m_excluded.begin() + static_cast<std::ptrdiff_t>(i));
            m_excluded.emplace_back(newName);
            --end;
        }
    }
    for (const auto& component : m_components) {
        if (SameName(component->GetName().GetString(), oldName))
            component->SetName(newName);
    }
}

void Variant::GetIncludedComponents(VariantComponentList* out) const
{
    if (!GEN_CHECK(out != nullptr))
        return;
    out->clear();
    VariantsMgr* manager = VariantsMgr::GetActive();
    if (!GEN_CHECK(manager != nullptr))
        return;
    manager->GetDesignComponents(out);
    const std::size_t designCount = out->size();
    for (const AString& name : m_excluded) {
        auto found = std::find_if(out->begin(), out->end(), [&name](const std::unique_ptr<VariantComponent>& c) {
            return SameName(c->GetName().GetString(), name.GetString());
        });
        if (found != out->end())
            out->erase(found);
    }
    // Holds when each excluded name removed one design component: 10 components and 2 names leave
    // 8. If the design lacks one of the names, 9 remain and 2 + 9 is not 10, so the check reports
    // it; out still holds the list.
    GEN_CHECK(m_excluded.size() + out->size() == designCount);
}

void Variant::MergeValues(VariantComponent* out) const
{
    const VariantComponent* own = FindComponent(out->GetName().GetString());
    if (!own)
        return;
    // Pointers are collected, not clones: out's attributes without the names overridden here, then
    // the variant's own values. Design values A=1, B=2 and an override A=5 give B=2, A=5. Nothing
    // may change either component before SetAttributes has made its clones.
    std::vector<const Attr*> merged;
    for (const auto& attr : out->GetAttributes())
        merged.push_back(attr.get());
    for (const auto& value : own->GetAttributes()) {
        const AString name = NameOf(*value);
        auto found = std::find_if(merged.begin(), merged.end(), [&name](const Attr* attr) { return NameOf(*attr) == name; });
        if (found != merged.end())
            merged.erase(found);
    }
    // A separate pass, so that the search above meets out's attributes alone and never a value of
    // this variant.
    for (const auto& value : own->GetAttributes())
        merged.push_back(value.get());
    out->SetAttributes(merged);
}

void Variant::GetResolvedComponents(VariantComponentList* out) const
{
    GetIncludedComponents(out);
    if (!out)
        return;
    for (const auto& component : *out)
        MergeValues(component.get());
}

std::unique_ptr<VariantComponent> Variant::GetResolvedComponent(const char* name) const
{
    VariantsMgr* manager = VariantsMgr::GetActive();
    if (!GEN_CHECK(manager != nullptr))
        return nullptr;
    // The excluded list plays no part here, so a component this variant leaves out is returned as
    // well.
    std::unique_ptr<VariantComponent> component = manager->CreateDesignComponent(name);
    if (component)
        MergeValues(component.get());
    return component;
}

bool Variant::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    AString name;
    AString description;
    int excludedCount = 0;
    if (!file->ReadRecord(kRecordType) || !ReadString(file, &name))
        return false;
    // Members are set as their fields arrive, and excluded names are appended to the list as it
    // stands. The object should therefore be fresh, and after a false result it may hold only a
    // part of the record.
    m_name = name;
    if (!ReadString(file, &description))
        return false;
    m_description = description;
    if (!file->ReadShortAsInt(&excludedCount))
        return false;
    for (int i = 0; i < excludedCount; ++i) {
        AString excluded;
        if (!ReadString(file, &excluded))
            return false;
        // An empty entry would break the excluded list's invariant: the file is damaged.
        if (excluded.IsEmpty())
            return false;
        m_excluded.push_back(excluded);
    }
    GEN_CHECK(m_components.empty());
    int componentCount = 0;
    if (!file->ReadShortAsInt(&componentCount))
        return false;
    for (int i = 0; i < componentCount; ++i) {
        auto component = std::make_unique<VariantComponent>();
        if (!component->Read(file))
            return false;
        m_components.push_back(std::move(component));
    }
    return true;
}

bool Variant::Write(FileObj* file) const
{
    // Tested before BeginRecord, so a list of 32768 entries is refused with nothing written for
    // this variant. The value counts inside the components are tested later, when earlier records
    // are already out.
    if (!GEN_CHECK(file != nullptr) || m_excluded.size() > kMaxStoredCount ||
        m_components.size() > kMaxStoredCount)
        return false;
    if (!file->BeginRecord(kRecordType) || !file->WriteString(m_name.GetString()) ||
        !file->WriteString(m_description.GetString()) || !file->WriteShort(GetExcludedCount()))
        return false;
    for (const AString& excluded : m_excluded) {
        if (!file->WriteString(excluded.GetString()))
            return false;
    }
    // The component count is the last field of the variant's own record and the components follow
    // as separate records, while the excluded names lie inside it. Read depends on this order.
    if (!file->WriteShort(static_cast<int>(m_components.size())) || !file->EndRecord())
        return false;
    for (const auto& component : m_components) {
        if (!component->Write(file))
            return false;
    }
    return true;
}

bool Variant::WriteAscii(RptWritr* writer) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    if (!writer->WriteString(kAsciiVariant) || !writer->Write("\n") || !RaiseIndent(writer))
        return false;
    // The description is outside text like the name: escaped, so that a quote, a
    // backslash or a line break cannot end the value early.
    bool written = WriteEscapedValue(writer, kAsciiVariantName, m_name) &&
                   WriteEscapedValue(writer, kAsciiDescription, m_description);
    for (std::size_t i = 0; written && i < m_excluded.size(); ++i)
        written = WriteEscapedValue(writer, kAsciiExcluded, m_excluded[i]);
    // Each component raises the indent by 2 more and lowers it again before returning, so the
    // LowerIndent below takes back this block's raise alone.
    for (std::size_t i = 0; written && i < m_components.size(); ++i)
        written = m_components[i]->WriteAscii(writer);
    const bool lowered = LowerIndent(writer);
    return written && lowered && writer->Write(")\n");
}
