/*
 * Carries clearance rules between the layers of the active design and the items of a technology
 * template, opens the dialog for rules items and sets the buttons for a selected clearance entry.
 * Applying and storing both find the layer by the item's name and walk the values in the same
 * index order, so what one writes the other can read back. Storing a whole section starts from the
 * design's layer names instead. Functions that alter the design set designChanged; a refused or
 * failed apply leaves it alone.
 */
#include "QEN/app/QenTechTemplateDlg.h"

#include "QEN/app/DTPRulesItemPropDlg.h"
#include "QEN/app/HostKind.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/TemplateKinds.h"
#include "gen/GenAssert.h"
#include "platform/CString.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace templates;

constexpr int kMissingLayerApplyWarning = 5909;
constexpr int kMissingLayerStoreWarning = 5911;
constexpr int kClearanceSectionCaption = 19043;

LayerMgr* ActiveLayers()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    LayerMgr* layers = design->GetLayerMgr();
    GEN_CHECK(layers != nullptr);
    return layers;
}

QenLayer* FindLayer(LayerMgr& layers, const std::string& name)
{
    // The result is null both when no layer has the name and when the layer found is not a
    // QenLayer; callers report either case as a missing layer.
    return dynamic_cast<QenLayer*>(layers.FindLayerByName(name.c_str()));
}

// Layer work only touches designs of the PCB editor.
bool LayersApply()
{
    return !IsSchematicHost();
}

}  // namespace

QenTechTemplateDlg::QenTechTemplateDlg(platform::WindowHandle parent)
    : TechTemplateDlg(parent, std::make_unique<TechnologyTemplate>())
{
    GEN_CHECK(GetTemplate() != nullptr);
}

QenTechTemplateDlg::~QenTechTemplateDlg() = default;

bool QenTechTemplateDlg::ApplyLayerClearances(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemLayerRules*>(entry);
    if (!GEN_CHECK(item != nullptr && item->GetKind() == kLayerClearanceItem))
        return false;
    // The item's kind is checked before the host, so a wrong item fails even where layer work is
    // skipped.
    if (!LayersApply())
        return true;
    LayerMgr* layers = ActiveLayers();
    if (!layers)
        return false;
    const std::string name = item->GetName();
    QenLayer* layer = FindLayer(*layers, name);
    if (!layer)
        return ReportWarning(kMissingLayerApplyWarning, name);
    // Declining the overwrite counts as success: the layer stays as it is and designChanged is not
    // set.
    if (!ConfirmOverwriteDesignItem(name, kLayerClearanceItem))
        return true;
    // The values are read as a set before the first one is written, so an unreadable item leaves
    // the layer's rules untouched.
    const std::optional<TechnologyItemLayerRules::Clearances> values = item->ReadClearances();
    if (!values)
        return ReportTemplateError(name);
    // Value i belongs to rule kFirstRuleId + i, so value 0 sets kFirstRuleId itself.
    // StoreClearances relies on the same mapping.
    for (int i = 0; i < TechnologyItemLayerRules::kValueCount; ++i)
        layer->SetLayerRule(QenLayer::kFirstRuleId + i, (*values)[static_cast<std::size_t>(i)]);
    designChanged = true;
    return true;
}

void QenTechTemplateDlg::EditRules(TechnologyItemRules* item)
{
    if (!GEN_CHECK(item != nullptr))
        return;
    item->Read();
    const std::string name = item->GetName();
    if (name.empty()) {
        ReportTemplateError(name);
        return;
    }
    // The dialog gets plain pointers to the item's own attributes and layer rules. The item keeps
    // ownership and must outlive the dialog.
    DTPRulesItemPropDlg dialog(name.c_str(), item->GetKind(), item->attributes.get(), item->layerRules.get(), readOnly,
                               GetHandle());
    dialog.RunModal();
    if (!readOnly && dialog.IsChanged() && !item->Write())
        ReportTemplateError(name);
}

bool QenTechTemplateDlg::StoreClearanceSection(TechnologyTemplateEntry* section)
{
    if (!GEN_CHECK(section != nullptr && section->GetKind() == kLayerClearanceSection))
        return false;
    if (!LayersApply())
        return true;
    LayerMgr* layers = ActiveLayers();
    if (!layers)
        return false;
    std::vector<std::string> names;
    // A layer manager of another type leaves the list empty, so the section stores nothing and
    // still succeeds.
    if (auto* qenLayers = dynamic_cast<QenLayerMgr*>(layers))
        qenLayers->GetSignalAndPlaneLayerNames(names);
    bool stored = true;
    for (const std::string& name : names) {
        // A failed store ends the loop with false. A kStop answer also ends it, but the result of
        // the last store is what the caller gets.
        if (!stored || overwriteAnswer == kStop)
            break;
        // A layer without a name has no item to store under.
        if (!name.empty())
            stored = StoreNamedItem(section, name, kLayerClearanceItem, false, name);
    }
    return stored;
}

bool QenTechTemplateDlg::StoreClearances(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemLayerRules*>(entry);
    if (!GEN_CHECK(item != nullptr))
        return false;
    if (!LayersApply())
        return true;
    LayerMgr* layers = ActiveLayers();
    if (!layers)
        return false;
    const std::string name = item->GetName();
    const QenLayer* layer = FindLayer(*layers, name);
    if (!layer)
        return ReportWarning(kMissingLayerStoreWarning, name);
    TechnologyItemLayerRules::Clearances values{};
    for (int i = 0; i < TechnologyItemLayerRules::kValueCount; ++i)
        values[static_cast<std::size_t>(i)] = layer->GetLayerRule(QenLayer::kFirstRuleId + i);
    if (!item->WriteClearances(values))
        return ReportTemplateError(name);
    return true;
}

bool QenTechTemplateDlg::UpdateControls()
{
    // The base class goes first; true from it means the buttons are already set for the selection.
    if (TechTemplateDlg::UpdateControls())
        return true;
    std::string path;
    int kind = kNoTemplateKind;
    if (!GetSelectedItemPath(&path, &kind))
        return false;
    const bool editable = !readOnly;
    // Store and Apply need layers, so they depend on the host. With a schematic design and an
    // editable template both are off, while New and Delete of a section stay on.
    const bool pcb = !IsSchematicHost();
    if (kind == kLayerClearanceSection) {
        EnableItem(kStore, pcb && editable);
        EnableItem(kApply, pcb);
        EnableItem(kEdit, false);
        EnableItem(kNew, editable);
        SetItemTextId(kNew, kClearanceSectionCaption);
        EnableItem(kRename, false);
        EnableItem(kDelete, editable);
        EnableItem(kStatistics, false);
        EnableItem(kMerge, false);
        EnableItem(kReplace, false);
        return true;
    }
    if (kind == kLayerClearanceItem) {
        EnableItem(kStore, pcb && editable);
        EnableItem(kApply, pcb);
        // Edit stays on for a read-only template, because EditRules hands readOnly to the dialog
        // and then skips the write.
        EnableItem(kEdit, true);
        EnableItem(kNew, false);
        EnableItem(kRename, editable);
        EnableItem(kDelete, editable);
        EnableItem(kStatistics, true);
        EnableItem(kMerge, false);
        EnableItem(kReplace, false);
        return true;
    }
    return false;
}

void QenTechTemplateDlg::ApplyLayerRules(LayerRulesMgr* target, LayerRulesMgr* source)
{
    // A null source means there is nothing to copy and is accepted quietly, while a null target
    // fails the check.
    if (!GEN_CHECK(target != nullptr) || !source)
        return;
    std::vector<CString> layers;
    source->GetLayerNames(layers);
    for (const CString& layer : layers) {
        const char* name = layer.GetString();
        const AttrMgr* rules = source->GetLayerRules(name);
        if (!rules)
            continue;
        if (mergeMode == kReplaceMode) {
            // The old set goes first, then the target receives a clone, so the source keeps its
            // own rules.
            target->RemoveLayer(name);
            target->SetLayerRules(name, rules->Clone());
        } else if (mergeMode == kMergeMode) {
            // Rules are cloned one by one, and the layer is not removed first as it is in replace
            // mode.
            for (Attr* rule : rules->Items()) {
                auto* copy = static_cast<Attr*>(rule->Clone());
                if (GEN_CHECK(copy != nullptr))
                    target->AddRule(name, copy);
            }
        } else {
            GEN_FAIL();
            return;
        }
        // Layers skipped for want of rules do not reach this line and so do not mark the design as
        // changed.
        designChanged = true;
    }
}
