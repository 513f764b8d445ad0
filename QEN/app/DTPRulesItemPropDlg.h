#pragma once

#include "cmn/framework/ADialog.h"

#include <string>
#include <vector>

class AttrMgr;
class CString;
class LayerRulesMgr;

// Shows and edits one rules item of a technology template (class-to-class rules 16,
// net-class rules 20, net rules 21, design rules 24): its attribute list (list 1959) and
// its rules per layer (list 1968). The caller owns both lists and writes the item back
// when the dialog reports a change. Read-only, it only shows them.
class DTPRulesItemPropDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 360;
    static constexpr int kItemText = 1994;
    static constexpr int kAttributesCaption = 1983;
    static constexpr int kLayerRulesCaption = 1969;
    static constexpr int kAttributeList = 1959;
    static constexpr int kLayerRuleList = 1968;
    static constexpr int kAddAttributes = 1159;
    static constexpr int kLayerRulesButton = 1988;
    static constexpr int kListExtent = 3030;

    DTPRulesItemPropDlg(const char* itemName, int kind, AttrMgr* attributes, LayerRulesMgr* layerRules,
                        bool readOnly, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // Whether an edit changed the item.
    bool IsChanged() const { return changed; }
    const std::string& GetKindLabel() const { return kindLabel; }

    // Applies an edited list of common rules to each of `layers`: the delete text removes
    // a layer's rule, the mixed-values text leaves it, another value replaces it or is
    // added. Layers left without rules are dropped.
    static void ApplyCommonRules(LayerRulesMgr& rules, const std::vector<CString>& layers, const AttrMgr& edited);
    // The names of the active design's layers other than the non-signal ones, in the
    // layer manager's order; layers without a name are left out.
    static std::vector<std::string> SignalLayerNames();

private:
    void FillAttributeList();
    void FillLayerRuleList();
    void EditAttributeLine();
    void EditLayerRuleLine();
    void EditLayerRules(const std::string& layer);
    // Button 1988: the per-layer rules editor chooses layers, the sheet edits the rules
    // they share, again and again until the editor is cancelled.
    void EditLayerRulesOfChosenLayers();

    std::string itemName;
    int kind;
    std::string kindLabel;
    AttrMgr* attributes;
    LayerRulesMgr* layerRules;
    bool readOnly;
    bool changed = false;
};
