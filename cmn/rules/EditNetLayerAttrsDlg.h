#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/model/objects/LayerRulesMgr.h"

#include <string>
#include <vector>

// Chooses the layers whose per-layer rules are edited together, for a net, a net class,
// a class pair or a technology rule item. Every layer is a row (column 1 marks with "*"
// the layers that have rules); a second list shows the rules all selected layers share.
// The dialog changes no rules: it works on its own copy of the caller's. The caller runs
// it again and again with the same object, refreshing that copy and the preselection in
// between, and reads the chosen layers after each OK.
class EditNetLayerAttrsDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 355;
    static constexpr int kLayerList = 1957;
    static constexpr int kRuleList = 1975;
    static constexpr int kSelectByAttrButton = 1979;

    EditNetLayerAttrsDlg(const LayerRulesMgr* rules, const std::vector<std::string>* layerNames, const char* title,
                         unsigned templateId, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    virtual void FillLayerList();
    virtual bool CollectSelection();
    virtual void SelectByAttribute();
    void FillRuleList();
    void SelectPreselectedLayers();
    void SetupColumns();

    // After OK: the chosen layers in row order.
    const std::vector<std::string>& GetChosenLayers() const { return chosenLayers; }
    void SetPreselectLayers(std::vector<std::string> layers) { preselectLayers = std::move(layers); }
    const std::vector<std::string>& GetPreselectLayers() const { return preselectLayers; }
    LayerRulesMgr& GetWorkingRules() { return workingRules; }

private:
    std::vector<std::string> SelectedNames();

    std::vector<std::string> chosenLayers;
    std::vector<std::string> allLayers;
    std::vector<std::string> preselectLayers;
    std::string title;
    LayerRulesMgr workingRules;
};
