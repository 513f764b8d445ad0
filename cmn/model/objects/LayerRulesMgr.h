#pragma once

#include "platform/CString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Attr;
class AttrMgr;
class FileObj;
class RptWritr;
class VaskoCollection;

// The per-layer rules of one rule owner (a net, a net class, a class-to-class pair, a
// technology rule item): for each layer that has rules, a list of rule attributes.
// Layers are keyed by their name in upper case, so every lookup ignores the case of
// the name it is given; an empty name is never stored. The manager owns its lists and
// each list owns its attributes.
//
// Inside its owner's records the manager is one block: a start record (type 0x91),
// then per layer a header record (0x92, the name) followed by the layer's attribute
// list, then an empty record.
class LayerRulesMgr {
public:
    static constexpr int kBlockStartRecord = 0x91;
    static constexpr int kLayerHeaderRecord = 0x92;

    LayerRulesMgr();
    LayerRulesMgr(const LayerRulesMgr& source);
    LayerRulesMgr& operator=(const LayerRulesMgr&) = delete;
    ~LayerRulesMgr();

    // The stored layer names (upper case); `out` is emptied first.
    void GetLayerNames(std::vector<CString>& out) const;
    // Number of stored layers.
    int GetCount() const { return static_cast<int>(m_layers.size()); }

    // Replaces the layer's rule of the same name (deleting it) by `rule`, which the
    // layer's list owns from then on; creates the list when the layer has none.
    bool AddRule(const char* layerName, Attr* rule);
    // Takes `rule` out without deleting it (the caller owns it again); a list left
    // empty is removed. Null when the layer or the rule is not there.
    Attr* RemoveRule(const char* layerName, Attr* rule);
    Attr* FindRuleByName(const char* layerName, const char* attrName) const;
    Attr* FindRuleByTypeCode(const char* layerName, int valueType) const;
    Attr* FindRuleByNameId(const char* layerName, int nameId) const;
    int GetRuleCount(const char* layerName) const;
    AttrMgr* GetLayerRules(const char* layerName) const;
    // Stores `rules` (owned from then on) in place of the layer's list, which is deleted.
    bool SetLayerRules(const char* layerName, AttrMgr* rules);
    void RemoveLayer(const char* layerName);
    void RemoveAll();
    void RemoveEmptyLayers();
    // Adds the layer's rules (still owned here) to `out`; false when the layer has none.
    bool CollectLayerRules(const char* layerName, VaskoCollection* out) const;
    // Fills `out` (expected empty) with copies of the rules every given layer has; a
    // rule whose values differ between the layers (ignoring case) gets the text that
    // marks mixed values.
    void GetCommonRules(const std::vector<CString>& layers, AttrMgr* out) const;

    LayerRulesMgr& Copy(const LayerRulesMgr& source);
    bool CopyTo(LayerRulesMgr* destination) const;
    LayerRulesMgr* Clone() const;

    // Read expects the block-start record just loaded.
    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    bool WriteReport(RptWritr* writer, int) const;

private:
    static std::string KeyOf(const char* layerName);
    AttrMgr* Find(const char* layerName) const;

    std::map<std::string, std::unique_ptr<AttrMgr>> m_layers;
};
