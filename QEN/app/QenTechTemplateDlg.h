#pragma once

#include "cmn/templates/TechTemplateDlg.h"

// QEN's technology-template editor: the six clearance rules of the signal layers (items
// of the layer-clearance section), the rules items through the rules item dialog, and the
// per-layer rules of design objects. Every other kind is left alone. Layer work needs a
// design of the PCB editor; with another host it succeeds without doing anything.
class QenTechTemplateDlg : public TechTemplateDlg {
public:
    explicit QenTechTemplateDlg(platform::WindowHandle parent);
    ~QenTechTemplateDlg() override;

    bool ApplyLayerClearances(TechnologyTemplateItem* item) override;

    void EditRules(TechnologyItemRules* item) override;

    bool StoreClearanceSection(TechnologyTemplateEntry* section) override;
    bool StoreClearances(TechnologyTemplateItem* item) override;

    bool UpdateControls() override;
    // Copies the layers of `source` into `target`: in replace mode each layer's set takes
    // the place of the target's, in merge mode each rule replaces one of its name.
    void ApplyLayerRules(LayerRulesMgr* target, LayerRulesMgr* source) override;
};
