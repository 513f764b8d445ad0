/*
 * Holds a design's variants in one list and answers every by-name call through Find, which
 * compares ignoring case and gives the first match. Adding and renaming look for the name before
 * storing it, which is what keeps names unique; edits to a single variant are passed on to the
 * Variant that was found. Renaming and replacing take an entry out and append it, so an index does
 * not outlive such a call. The observer methods carry component deletions, renamings and attribute
 * deletions from the design into each variant, while Read and Write store a count followed by the
 * variants themselves.
 */
#include "cmn/variants/VariantsMgr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/RptWritr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/variants/ChangeVariantComponentList.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <optional>
#include <string>

namespace {

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Counts are stored as 16-bit integers.
constexpr std::size_t kMaxStoredCount = 32767;

}  // namespace

VariantsMgr::VariantsMgr() = default;

// The base classes are not named in an initializer list, so they start out default constructed and
// only the variants are copied.
VariantsMgr::VariantsMgr(const VariantsMgr& other)
{
    for (const auto& variant : other.m_variants) {
        if (GEN_CHECK(variant != nullptr))
            m_variants.push_back(std::make_unique<Variant>(*variant));
    }
    // A null entry is left out of the copy; the sizes then differ and the loss is reported a
    // second time here.
    GEN_CHECK(m_variants.size() == other.m_variants.size());
}

VariantsMgr::~VariantsMgr() = default;

// The design knows its manager only as the VariantEdits interface. The cast answers null for
// another implementation, and also when the design has no edits object at all.
VariantsMgr* VariantsMgr::GetActive()
{
    rules::VariantsDesign* design = rules::VariantsDesign::GetActive();
    return design ? dynamic_cast<VariantsMgr*>(design->GetVariantEdits()) : nullptr;
}

void VariantsMgr::GetDesignComponents(VariantComponentList*)
{
    // Only a manager that knows the design's components can list them.
    GEN_FAIL();
}

// Without an active design, or for an empty name, the answer is false: "cannot tell" counts as
// "still there", so OnCompDelete then leaves the variants as they are.
bool VariantsMgr::IsComponentGone(const char* componentName)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* objects = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(objects != nullptr) || !GEN_CHECK(!IsEmpty(componentName)))
        return false;
    return objects->FindPlacedObject(componentName) == nullptr;
}

// Only the last underscore splits the name: "U1_A_3" renames "U1_A", and "R1", having none, is
// used whole. A name such as "_2" leaves an empty base, which is reported and renames nothing.
void VariantsMgr::OnSuffixedWasIs(const char* oldName, const char* newName)
{
    if (!GEN_CHECK(oldName != nullptr))
        return;
    const std::string name(oldName);
    const std::size_t underscore = name.rfind('_');
    const std::string base = underscore == std::string::npos ? name : name.substr(0, underscore);
    if (!GEN_CHECK(!base.empty()) || !GEN_CHECK(!IsEmpty(newName)))
        return;
    OnWasIs(base.c_str(), newName);
}

Variant* VariantsMgr::GetVariant(int index) const
{
    if (!GEN_CHECK(index >= 0 && index < GetVariantCount()))
        return nullptr;
    return m_variants[index].get();
}

int VariantsMgr::IndexOf(const Variant* variant) const
{
    for (std::size_t i = 0; i < m_variants.size(); ++i) {
        if (m_variants[i].get() == variant)
            return static_cast<int>(i);
    }
    return -1;
}

// An empty or null name gives -1 without a report, which lets IsNameFree test raw input quietly.
// The public look-ups check for it themselves where they want it reported.
int VariantsMgr::Find(const char* name) const
{
    if (IsEmpty(name))
        return -1;
    for (std::size_t i = 0; i < m_variants.size(); ++i) {
        if (GenStrCompareNoCase(m_variants[i]->GetName().GetString(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer refers to the manager's own object and stays good until that variant is deleted or
// replaced, or the list is set anew or cleared.
Variant* VariantsMgr::FindVariant(const char* name) const
{
    if (!GEN_CHECK(!IsEmpty(name)))
        return nullptr;
    const int index = Find(name);
    return index < 0 ? nullptr : m_variants[index].get();
}

bool VariantsMgr::HasVariant(const char* name) const { return FindVariant(name) != nullptr; }

// The emptiness test is needed beside Find, which answers -1 for an empty name as well and would
// make it look free.
bool VariantsMgr::IsNameFree(const char* name) const { return !IsEmpty(name) && Find(name) < 0; }

AString VariantsMgr::MakeUniqueName() const
{
    // At most count names are taken, so one of the first count + 1 texts is free unless
    // the format ignores its number.
    for (int n = 1; n <= GetVariantCount() + 1; ++n) {
        const std::optional<std::string> text = FormatResourceString(kUniqueNameFormatId, n);
        if (!text)
            return AString();  // the formatter has said why
        // A name is cut to 255 bytes.
        const std::string name = text->substr(0, 255);
        // The shortened text is the one tested and returned. Texts that differ only after byte 255
        // therefore count as one name, and the loop can run out on them too.
        if (IsNameFree(name.c_str()))
            return AString(name.c_str());
    }
    GEN_FAIL();
    return AString();
}

std::vector<Variant*> VariantsMgr::GetVariants() const
{
    std::vector<Variant*> variants;
    for (const auto& variant : m_variants)
        variants.push_back(variant.get());
    return variants;
}

// Nothing is checked here: the caller must hand over variants that are not null and whose names
// are unique, because the other methods use each entry without a test. Pointers obtained earlier
// to the old variants become invalid.
void VariantsMgr::SetVariants(VariantList variants) { m_variants = std::move(variants); }

// The output is appended to, not cleared. A variant without a name is reported and its empty name
// is still added, so the entries keep matching the list positions of the variants when the output
// began empty.
void VariantsMgr::GetVariantNames(std::vector<AString>* out) const
{
    if (!GEN_CHECK(out != nullptr))
        return;
    for (const auto& variant : m_variants) {
        GEN_CHECK(!variant->GetName().IsEmpty());
        out->push_back(variant->GetName());
    }
}

// A name already in use is an ordinary refusal and gives a plain false; only an empty name is
// reported.
bool VariantsMgr::AddVariant(const char* name)
{
    if (!GEN_CHECK(!IsEmpty(name)) || Find(name) >= 0)
        return false;
    m_variants.push_back(std::make_unique<Variant>(name));
    return true;
}

void VariantsMgr::AddVariantObject(std::unique_ptr<Variant> variant)
{
    if (!GEN_CHECK(variant != nullptr) || !GEN_CHECK(!variant->GetName().IsEmpty()) ||
        !GEN_CHECK(Find(variant->GetName().GetString()) < 0))
        return;
    m_variants.push_back(std::move(variant));
}

bool VariantsMgr::DeleteVariant(const char* name)
{
    if (!GEN_CHECK(!IsEmpty(name)))
        return false;
    const int index = Find(name);
    if (index < 0)
        return false;
    m_variants.erase(m_variants.begin() + index);
    return true;
}

bool VariantsMgr::RenameVariant(const char* oldName, const char* newName)
{
    if (!GEN_CHECK(!IsEmpty(oldName)) || !GEN_CHECK(!IsEmpty(newName)))
        return false;
    const int index = Find(oldName);
    if (index < 0)
        return false;
    // Two variants of one name could no longer be told apart.
    const int holder = Find(newName);
    // Finding the variant itself under the new name is allowed, so changing "lite" to "Lite"
    // passes this test; the variant moves to the end in that case too.
    if (holder >= 0 && holder != index)
        return false;
    // Moving the pointer out before the erase keeps the object alive, so pointers to the variant
    // stay valid. In a list A, B, C, renaming A to D gives B, C, D, and the indices of B and C
    // drop by one.
    std::unique_ptr<Variant> variant = std::move(m_variants[index]);
    m_variants.erase(m_variants.begin() + index);
    variant->SetName(newName);
    m_variants.push_back(std::move(variant));
    return true;
}

bool VariantsMgr::ReplaceVariant(std::unique_ptr<Variant> variant)
{
    if (!GEN_CHECK(variant != nullptr) || !GEN_CHECK(!variant->GetName().IsEmpty()))
        return false;
    const int index = Find(variant->GetName().GetString());
    if (index < 0)
        return false;
    // The old object is destroyed here, so unlike after a renaming, pointers to it must not be
    // used any more.
    m_variants.erase(m_variants.begin() + index);
    m_variants.push_back(std::move(variant));
    return true;
}

bool VariantsMgr::SetVariantDescription(const char* name, const char* description)
{
    // An empty description is refused like an empty name, so this call cannot clear a description.
    if (!GEN_CHECK(!IsEmpty(name)) || !GEN_CHECK(!IsEmpty(description)))
        return false;
    Variant* variant = FindVariant(name);
    if (!variant)
        return false;
    variant->SetDescription(description);
    return true;
}

bool VariantsMgr::IncludeComponent(const char* variantName, const char* componentName)
{
    if (!GEN_CHECK(!IsEmpty(variantName)) || !GEN_CHECK(!IsEmpty(componentName)))
        return false;
    Variant* variant = FindVariant(variantName);
    return variant && variant->IncludeComponent(componentName);
}

bool VariantsMgr::ExcludeComponent(const char* variantName, const char* componentName)
{
    if (!GEN_CHECK(!IsEmpty(variantName)) || !GEN_CHECK(!IsEmpty(componentName)))
        return false;
    Variant* variant = FindVariant(variantName);
    return variant && variant->ExcludeComponent(componentName);
}

bool VariantsMgr::SetComponentAttribute(const char* variantName, const char* componentName, const char* attrName,
                                        const char* value)
{
    if (!GEN_CHECK(!IsEmpty(variantName) && !IsEmpty(componentName) && !IsEmpty(attrName) && !IsEmpty(value)))
        return false;
    Variant* variant = FindVariant(variantName);
    if (!variant || variant->IsExcluded(componentName))
        return false;
    // The resolved component joins the design's attributes with the values the variant already
    // has. It is a temporary of this call, which is why the attribute taken from it is cloned
    // below.
    std::unique_ptr<VariantComponent> resolved = variant->GetResolvedComponent(componentName);
    if (!resolved)
        return false;
    const Attr* attr = resolved->FindAttr(attrName);
    // The component must carry the attribute: a variant only overrides design values.
    if (!GEN_CHECK(attr != nullptr))
        return false;
    std::unique_ptr<Attr> clone(static_cast<Attr*>(const_cast<Attr*>(attr)->Clone()));
    clone->SetValue(value);
    // The component is added only after every check has passed, so a refused call leaves no entry
    // without values behind in the variant.
    if (!variant->HasComponent(componentName))
        variant->AddComponent(componentName);
    variant->SetComponentValue(componentName, std::move(clone));
    return true;
}

void VariantsMgr::DeleteAllVariants() { m_variants.clear(); }

// Each path returns the variant, whether or not anything was recorded, so a caller can wrap the
// call around the variant it is about to change.
Variant* VariantsMgr::RecordVariantUndo(Variant* variant)
{
    if (!GEN_CHECK(variant != nullptr) || !GEN_CHECK(!variant->GetName().IsEmpty()))
        return variant;
    DesignContext* design = DesignContext::GetActive();
    NetMgr* objects = design ? design->GetNetMgr() : nullptr;
    // A missing object table is reported, but not recording is a normal state and ends the call
    // quietly.
    if (!GEN_CHECK(objects != nullptr) || !objects->IsRecordingUndo())
        return variant;
    auto* history = dynamic_cast<UndoMgr*>(objects->GetUndoRecorder());
    if (!GEN_CHECK(history != nullptr))
        return variant;
    rules::RulesDesign* rulesDesign = rules::RulesDesign::GetActive();
    EcoMgr* eco = rulesDesign ? rulesDesign->GetEcoMgr() : nullptr;
    // Change events are off while the undo event is recorded. The earlier state is remembered and
    // put back afterwards, so events that were off before stay off.
    const bool eventsOn = eco && eco->AreChangeEventsEnabled();
    if (eco)
        eco->EnableChangeEvents(false);
    // The event owns a deep copy; the live variant's later changes do not reach it.
    history->RecordEvent(
        std::make_unique<UndoMgr::ChangeVariantComponentList>(std::make_unique<Variant>(*variant)));
    if (eco)
        eco->EnableChangeEvents(eventsOn);
    return variant;
}

void VariantsMgr::OnComponentChanged(const char* componentName)
{
    for (const auto& variant : m_variants) {
        if (variant->IsExcluded(componentName) || variant->HasComponent(componentName))
            RecordVariantUndo(variant.get());
    }
}

bool VariantsMgr::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    // A list that is not empty is only reported; reading goes on and appends to it.
    GEN_CHECK(m_variants.empty());
    int count = 0;
    if (!file->ReadShortAsInt(&count))
        return false;
    for (int i = 0; i < count; ++i) {
        auto variant = std::make_unique<Variant>();
        // Each variant is read in full even if it is dropped afterwards, because the next one's
        // data follows it in the file. On failure the variants read before it stay in the list.
        if (!variant->Read(file))
            return false;
        // A variant without a name or with the name of an earlier one is dropped: the
        // file's fault, not the program's.
        if (variant->GetName().IsEmpty() || Find(variant->GetName().GetString()) >= 0)
            continue;
        AddVariantObject(std::move(variant));
    }
    return true;
}

bool VariantsMgr::Write(FileObj* file) const
{
    // The limit is the largest signed 16-bit number: 32767 variants can be written, 32768 are
    // refused before the first record is begun.
    if (!GEN_CHECK(file != nullptr) || m_variants.size() > kMaxStoredCount)
        return false;
    if (!file->BeginRecord(kRecordType) || !file->WriteShort(GetVariantCount()) || !file->EndRecord())
        return false;
    for (const auto& variant : m_variants) {
        if (!variant->Write(file))
            return false;
    }
    return true;
}

bool VariantsMgr::WriteAscii(RptWritr* writer) const
{
    for (const auto& variant : m_variants) {
        if (!variant->WriteAscii(writer))
            return false;
    }
    return true;
}

// A new component needs no entry: variants store only exclusions and overriding values, so it is
// included everywhere with the design's values.
void VariantsMgr::OnCompAdd(const char*, const char*, const char*) {}

void VariantsMgr::OnCompDelete(const char* refDes)
{
    // The variants are touched only once the design no longer holds an object of this name;
    // otherwise its exclusions and values are still in use.
    if (!GEN_CHECK(!IsEmpty(refDes)) || !IsComponentGone(refDes))
        return;
    for (const auto& variant : m_variants) {
        // The name can stand in the excluded list or among the components with values, so both
        // places are cleared.
        variant->IncludeComponent(refDes);
        variant->RemoveComponent(refDes);
    }
}

void VariantsMgr::OnCompReplace(const char*, const char*, const char*) {}

void VariantsMgr::OnWasIs(const char* oldRefDes, const char* newRefDes)
{
    if (!GEN_CHECK(!IsEmpty(oldRefDes)) || !GEN_CHECK(!IsEmpty(newRefDes)))
        return;
    for (const auto& variant : m_variants)
        variant->RenameComponent(oldRefDes, newRefDes);
}

void VariantsMgr::OnCompAttrAdd(const char*, const Attr&) {}

void VariantsMgr::OnCompAttrModify(const char*, const Attr&) {}

void VariantsMgr::OnCompAttrDelete(const char* componentName, const char* attrName)
{
    for (const auto& variant : m_variants) {
        VariantComponent* component = variant->FindComponent(componentName);
        // The order of the conditions matters: only a removal that really took place and left no
        // value drops the component. The pointer is not used after that.
        if (component && component->RemoveAttr(attrName) && component->GetCount() == 0)
            variant->RemoveComponent(componentName);
    }
}
