/*
 * Keeps a map from upper-case layer names to lists of rule attributes and offers lookup, editing,
 * copying, comparison, storage and reporting on it. Nearly every call turns the layer name into
 * its key with KeyOf and then works on the AttrMgr found there. Attributes handed in belong to the
 * lists from then on, and replacing or erasing a map entry deletes its list. Read and Write use
 * the same record order, so a change to one needs the matching change in the other.
 */
#include "cmn/model/objects/LayerRulesMgr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <new>

namespace {

constexpr int kMixedValuesTextId = 2037;
constexpr int kReportLayerId = 10169;
// Names are compared whole, values over the first 255 characters.
constexpr int kValueBufferSize = 256;
constexpr int kTextBufferSize = 2001;
constexpr int kReportIndentStep = 2;

std::string NameOf(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

std::string ValueOf(const Attr& attr)
{
    char value[kValueBufferSize] = "";
    attr.GetValue(value, sizeof value);
    return value;
}

}  // namespace

LayerRulesMgr::LayerRulesMgr() = default;

LayerRulesMgr::LayerRulesMgr(const LayerRulesMgr& source)
{
    Copy(source);
}

LayerRulesMgr::~LayerRulesMgr() = default;

std::string LayerRulesMgr::KeyOf(const char* layerName)
{
    // A null name becomes the empty key, which is never stored, so lookups with it simply find
    // nothing.
    std::string key(layerName ? layerName : "");
    GenStrToUpper(key.data());
    return key;
}

AttrMgr* LayerRulesMgr::Find(const char* layerName) const
{
    const auto found = m_layers.find(KeyOf(layerName));
    return found == m_layers.end() ? nullptr : found->second.get();
}

void LayerRulesMgr::GetLayerNames(std::vector<CString>& out) const
{
    out.clear();
    for (const auto& [name, rules] : m_layers) {
        GEN_CHECK(!name.empty());
        GEN_CHECK(rules != nullptr);
        out.emplace_back(name);
    }
}

bool LayerRulesMgr::AddRule(const char* layerName, Attr* rule)
{
    const std::string key = KeyOf(layerName);
    if (!GEN_CHECK(!key.empty()) || !GEN_CHECK(rule != nullptr))
        return false;
    // The reference creates the map entry when the layer is new, which is why the key is checked
    // before this point.
    std::unique_ptr<AttrMgr>& rules = m_layers[key];
    if (!rules)
        rules = std::make_unique<AttrMgr>();
    Attr* previous = rules->FindLike(rule);
    // A rule handed in again is already owned here: listing it twice would delete it twice.
    if (previous == rule)
        return true;
    // Remove only takes the old rule out of the list and hands it back; deleting it is left to
    // this line.
    if (previous)
        delete rules->Remove(previous);
    return rules->Add(rule);
}

Attr* LayerRulesMgr::RemoveRule(const char* layerName, Attr* rule)
{
    const auto found = m_layers.find(KeyOf(layerName));
    if (found == m_layers.end())
        return nullptr;
    Attr* removed = found->second->Remove(rule);
    // Erasing the entry deletes the list as well, so a pointer obtained earlier from GetLayerRules
    // is no longer valid after the last rule goes.
    if (found->second->GetCount() == 0)
        m_layers.erase(found);
    return removed;
}

Attr* LayerRulesMgr::FindRuleByName(const char* layerName, const char* attrName) const
{
    AttrMgr* rules = Find(layerName);
    return rules ? rules->FindByName(attrName) : nullptr;
}

Attr* LayerRulesMgr::FindRuleByTypeCode(const char* layerName, int valueType) const
{
    AttrMgr* rules = Find(layerName);
    if (!rules)
        return nullptr;
    for (Attr* rule = rules->GetFirst(); rule; rule = rules->GetNext()) {
        if (rule->valueType == valueType)
            return rule;
    }
    return nullptr;
}

Attr* LayerRulesMgr::FindRuleByNameId(const char* layerName, int nameId) const
{
    AttrMgr* rules = Find(layerName);
    return rules ? rules->FindByNameId(nameId) : nullptr;
}

int LayerRulesMgr::GetRuleCount(const char* layerName) const
{
    AttrMgr* rules = Find(layerName);
    return rules ? rules->GetCount() : 0;
}

AttrMgr* LayerRulesMgr::GetLayerRules(const char* layerName) const
{
    return Find(layerName);
}

bool LayerRulesMgr::SetLayerRules(const char* layerName, AttrMgr* rules)
{
    const std::string key = KeyOf(layerName);
    if (!GEN_CHECK(!key.empty()))
        return false;
    // A null list is reported and the stored one stays; the answer is still true, as false is kept
    // for a missing layer name.
    if (!GEN_CHECK(rules != nullptr))
        return true;
    m_layers[key].reset(rules);
    return true;
}

void LayerRulesMgr::RemoveLayer(const char* layerName)
{
    m_layers.erase(KeyOf(layerName));
}

void LayerRulesMgr::RemoveAll()
{
    m_layers.clear();
}

void LayerRulesMgr::RemoveEmptyLayers()
{
    std::erase_if(m_layers, [](const auto& layer) { return !layer.second || layer.second->GetCount() < 1; });
}

bool LayerRulesMgr::CollectLayerRules(const char* layerName, VaskoCollection* out) const
{
    AttrMgr* rules = Find(layerName);
    if (!rules)
        return false;
    // The answer tells whether the layer has a list, so it stays true even when there is nowhere
    // to put the rules.
    if (!GEN_CHECK(out != nullptr))
        return true;
    for (Attr* rule = rules->GetFirst(); rule; rule = rules->GetNext())
        out->Add(rule);
    return true;
}

void LayerRulesMgr::GetCommonRules(const std::vector<CString>& layers, AttrMgr* out) const
{
    if (!GEN_CHECK(out != nullptr))
        return;
    char mixed[kTextBufferSize] = "";
    LoadResourceString(kMixedValuesTextId, mixed, sizeof mixed);
    if (layers.empty())
        return;
    // Copies of the first layer's rules are the starting set; the other layers can only remove
    // rules from it or mark them, never add one.
    AttrMgr* first = Find(layers.front().GetString());
    if (!first || !first->CopyTo(out))
        return;

    for (std::size_t i = 1; i < layers.size(); ++i) {
        AttrMgr* rules = Find(layers[i].GetString());
        if (!rules) {
            // A layer without rules has nothing in common with the others, so the whole result is
            // emptied.
            out->RemoveAll(true);
            return;
        }
        // Rules to drop are gathered first and removed after the walk, so the list does not change
        // while GetNext is moving through it.
        std::vector<Attr*> dropped;
        for (Attr* common = out->GetFirst(); common; common = out->GetNext()) {
            const Attr* other = rules->FindByName(NameOf(*common).c_str());
            if (!other)
                dropped.push_back(common);
            else if (GenStrCompareNoCase(ValueOf(*common).c_str(), ValueOf(*other).c_str()) != 0)
                common->SetValue(mixed);
        }
        for (Attr* rule : dropped)
            delete out->Remove(rule);
    }
}

LayerRulesMgr& LayerRulesMgr::Copy(const LayerRulesMgr& source)
{
    // Without this test RemoveAll would empty the source before it was copied.
    if (&source == this)
        return *this;
    RemoveAll();
    for (const auto& [name, rules] : source.m_layers) {
        if (!GEN_CHECK(rules != nullptr))
            continue;
        // The names are keys already and need no KeyOf. A list that cannot be cloned leaves its
        // layer out of the copy.
        if (AttrMgr* copy = rules->Clone())
            m_layers[name].reset(copy);
    }
    return *this;
}

bool LayerRulesMgr::CopyTo(LayerRulesMgr* destination) const
{
    if (GEN_CHECK(destination != nullptr))
        destination->Copy(*this);
    return true;
}

LayerRulesMgr* LayerRulesMgr::Clone() const
{
    return new (std::nothrow) LayerRulesMgr(*this);
}

bool LayerRulesMgr::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(file->readPosition == 0);
    GEN_CHECK(m_layers.empty());
    if (file->recordType != kBlockStartRecord)
        return false;
    // The block's start record holds no field this version knows.
    file->SkipRestOfRecord();

    // Peeking leaves the first record that is not a layer header unread, so the check after the
    // loop can load it as the end of the block.
    while (file->PeekRecordType() == kLayerHeaderRecord) {
        CString name;
        if (!file->ReadRecord(kLayerHeaderRecord) || !file->ReadCString(name) || name.IsEmpty())
            return false;
        file->SkipRestOfRecord();
        if (!file->ReadRecord(VaskoObj::kRecordAttrList))
            return false;
        // The list is filled apart and stored only when complete; after a failure the layers read
        // before it remain in the map.
        auto rules = std::make_unique<AttrMgr>();
        if (!rules->Read(file))
            return false;
        // Folding the name here means that two headers differing only in case share one entry, and
        // the later list replaces the earlier.
        m_layers[KeyOf(name.GetString())] = std::move(rules);
    }
    if (!file->ReadRecord(FileObj::kAnyRecord) || file->recordType != FileObj::kEndOfList)
        return false;
    file->SkipRestOfRecord();
    return true;
}

bool LayerRulesMgr::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(!m_layers.empty());
    if (!file->BeginRecord(kBlockStartRecord) || !file->EndRecord())
        return false;
    for (const auto& [name, rules] : m_layers) {
        // A missing list or an empty name stops the writing, since Read refuses a header with an
        // empty name.
        if (!rules || name.empty())
            return false;
        if (!file->BeginRecord(kLayerHeaderRecord) || !file->WriteString(name.c_str()) || !file->EndRecord())
            return false;
        if (!rules->Write(file))
            return false;
    }
    return file->WriteEmptyRecord();
}

bool LayerRulesMgr::WriteReport(RptWritr* writer, int) const
{
    if (!GEN_CHECK(writer != nullptr))
        return true;
    for (const auto& [name, rules] : m_layers) {
        if (!GEN_CHECK(rules != nullptr) || rules->GetCount() < 1)
            continue;
        writer->WriteString(kReportLayerId);
        writer->Write(("\"" + name + "\" \n").c_str());
        writer->indent += kReportIndentStep;
        const bool reported = rules->WriteReport(writer, nullptr);
        // The indent is restored before the result is looked at, so leaving the loop early does
        // not shift what the writer prints next.
        writer->indent -= kReportIndentStep;
        if (!reported)
            break;
        writer->Write(")\n");
    }
    return true;
}
