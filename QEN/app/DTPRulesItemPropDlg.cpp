/*
 * Runs a dialog that shows the attributes and the per-layer rules of one rules item in two lists
 * and opens editors on them. The lists are plain text built from the attribute objects, so an edit
 * finds its attribute by line position and the list is rebuilt after each change. Single
 * attributes are edited in the item's own objects, while rules of whole layers go through a
 * working copy that is then merged back layer by layer. A flag records that something was changed,
 * whichever way the dialog is closed.
 */
#include "QEN/app/DTPRulesItemPropDlg.h"

#include "QEN/hostlink/QenLayerMgr.h"

#include "cmn/core/AString.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/rules/EditNetLayerAttrsDlg.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CString.h"

#include <algorithm>
#include <memory>

namespace {

// The three marker texts of attribute values: differing between objects, how a differing
// value is shown here, and the request to remove the attribute.
constexpr int kMixedValuesText = 2037;
constexpr int kMixedShownText = 55804;
constexpr int kDeleteText = 2027;
constexpr int kAddAttributesTitle = 8485;
constexpr int kLayerRulesTitle = 13502;
// The per-layer rules editor's title for class-to-class and net-class items.
constexpr int kPairLayerRulesTitle = 55805;
constexpr int kClassLayerRulesTitle = 55807;
constexpr int kPairItem = 16;
constexpr int kClassItem = 20;
constexpr int kTabStops[2] = {0, 10};

// A resource text as a std::string; a null string from the resource becomes an empty one, since
// std::string must not be built from null.
std::string Text(int id)
{
    const AString text(id);
    return text.GetString() ? text.GetString() : "";
}

// A title text another area may own: empty when it is missing (the sheet then keeps its own).
std::string OptionalText(int id)
{
    char text[256] = "";
    return LoadResourceString(id, text, sizeof text) ? text : "";
}

// The value as the lists show it.
std::string Shown(const Attr& attr)
{
    const std::string value = rules::AttrValue(attr);
    return value == Text(kMixedValuesText) ? Text(kMixedShownText) : value;
}

// Zero stands for a kind without a label; the constructor tests for it and then leaves the label
// empty.
int LabelIdOf(int kind)
{
    switch (kind) {
    case 16:
        return 2129;
    case 20:
        return 2115;
    case 21:
        return 2097;
    default:
        return 0;
    }
}

// `format` with its first "%s" replaced by `argument`; a text without one is kept as it is.
std::string WithArgument(const std::string& format, const std::string& argument)
{
    // A plain search instead of printf formatting, so other percent signs stay literal. With "Edit
    // %s now" and "net", the find gives 5, and the rest is taken from position 7: "Edit net now".
    // A second "%s" would stay.
    const std::size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

// Null tells the attribute sheet that no title is given. The pointer belongs to `title`, which
// must outlive the call that uses it.
const char* TitleOrNull(const std::string& title)
{
    return title.empty() ? nullptr : title.c_str();
}

// The whole name of the list's attribute at index, which a "name=value" line shows:
// the line's text is no key, as a name may hold '='. False (reported) past the list.
bool NameAt(const AttrMgr& list, int index, std::string* name)
{
    if (!GEN_CHECK(index >= 0 && index < static_cast<int>(list.Items().size())))
        return false;
    *name = rules::AttrName(*list.Items()[static_cast<std::size_t>(index)]);
    return true;
}

}  // namespace

// The attribute list and the layer rules are kept as passed and edited in place, so both must stay
// valid while the dialog runs. A null name becomes an empty one.
DTPRulesItemPropDlg::DTPRulesItemPropDlg(const char* name, int kind_, AttrMgr* attributes_, LayerRulesMgr* layerRules_,
                                         bool readOnly_, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent), itemName(name ? name : ""), kind(kind_),
      kindLabel(LabelIdOf(kind_) ? Text(LabelIdOf(kind_)) : std::string()), attributes(attributes_),
      layerRules(layerRules_), readOnly(readOnly_)
{
}

bool DTPRulesItemPropDlg::OnInit()
{
    char title[256] = "";
    GetTitle(title, sizeof title);
    // The title and the captions below serve as their own formats: the text is read from the
    // dialog, its "%s" is filled with the kind's label, and the result is written back.
    SetTitle(WithArgument(title, kindLabel).c_str());
    std::string item = kindLabel;
    if (kind == 16)
        item += " :\n" + itemName;
    else if (kind == 20 || kind == 21)
        item += " : " + itemName;
    SetItemText(kItemText, item.c_str());
    for (const int id : {kAttributesCaption, kLayerRulesCaption})
        SetItemText(id, WithArgument(GetItemTextString(id), kindLabel).c_str());
    ListSetHorizontalExtent(kAttributeList, kListExtent);
    ListSetHorizontalExtent(kLayerRuleList, kListExtent);
    EnableItem(kAddAttributes, !readOnly);
    EnableItem(kLayerRulesButton, !readOnly);
    FillAttributeList();
    FillLayerRuleList();
    ListSetTabStops(kLayerRuleList, 2, kTabStops);
    return true;
}

void DTPRulesItemPropDlg::FillAttributeList()
{
    ListResetContent(kAttributeList);
    if (!GEN_CHECK(attributes != nullptr))
        return;
    // One line per attribute in the order of Items(): EditAttributeLine uses the line's index as
    // the attribute's index, so leaving out or reordering lines here would open the wrong
    // attribute.
    for (const Attr* attr : attributes->Items())
        ListAddString(kAttributeList, (rules::AttrName(*attr) + "=" + Shown(*attr)).c_str());
}

void DTPRulesItemPropDlg::FillLayerRuleList()
{
    ListResetContent(kLayerRuleList);
    if (!GEN_CHECK(layerRules != nullptr))
        return;
    std::vector<CString> layers;
    layerRules->GetLayerNames(layers);
    // Sorting gives the layers a fixed order in the list, whatever order the manager returns them
    // in.
    std::sort(layers.begin(), layers.end());
    for (const CString& layer : layers) {
        // Layer lines have no tab and rule lines start with one. EditLayerRuleLine tells them
        // apart by that alone, and counts rule lines from the layer line, so the rules must follow
        // directly in Items() order.
        ListAddString(kLayerRuleList, layer.GetString());
        const AttrMgr* rules = layerRules->GetLayerRules(layer.GetString());
        if (!rules)
            continue;
        for (const Attr* rule : rules->Items())
            ListAddString(kLayerRuleList, ("\t" + rules::AttrName(*rule) + "=" + Shown(*rule)).c_str());
    }
}

bool DTPRulesItemPropDlg::OnControl(int controlId, int code, LPARAM)
{
    if (controlId == win::IDOK || controlId == win::IDCANCEL) {
        // OK and Cancel end the dialog alike: edits have already been made in the item's objects,
        // so there is nothing left to commit or to roll back here.
        EndDialog(1);
        return true;
    }
    const bool doubleClick = code == win::LBN_DBLCLK;
    const bool ours = controlId == kAddAttributes || controlId == kLayerRulesButton ||
                      (doubleClick && (controlId == kAttributeList || controlId == kLayerRuleList));
    if (!ours)
        return false;
    // A read-only dialog still reports its own controls as handled. The buttons are disabled in
    // OnInit, but a double click on a list still arrives here.
    if (readOnly)
        return true;
    if (controlId == kAddAttributes) {
        const std::string title = OptionalText(kAddAttributesTitle);
        if (GEN_CHECK(attributes != nullptr) && attributes->EditInSheet(GetHandle(), TitleOrNull(title), 0, 0, 0, 0, 0) != 0) {
            FillAttributeList();
            changed = true;
        }
    } else if (controlId == kLayerRulesButton) {
        EditLayerRulesOfChosenLayers();
    } else if (controlId == kAttributeList) {
        EditAttributeLine();
    } else if (controlId == kLayerRuleList) {
        EditLayerRuleLine();
    }
    return true;
}

void DTPRulesItemPropDlg::EditAttributeLine()
{
    std::string name;
    if (!GEN_CHECK(attributes != nullptr) || !ListHasCurSel(kAttributeList) ||
        !NameAt(*attributes, ListCaretIndex(kAttributeList), &name))
        return;
    // The name is a copy taken before the editor opens, so it does not depend on the attribute or
    // the list line surviving the edit.
    if (attributes->EditAttrDialog(GetHandle(), name.c_str(), 0, 0)) {
        FillAttributeList();
        changed = true;
    }
}

void DTPRulesItemPropDlg::EditLayerRuleLine()
{
    if (!GEN_CHECK(layerRules != nullptr))
        return;
    const int caret = ListCaretIndex(kLayerRuleList);
    std::string line;
    if (caret < 0 || !ListGetTextString(kLayerRuleList, caret, line))
        return;
    // A line without a tab is a layer's own line, and its text is the layer's name: all rules of
    // that layer are edited together.
    if (line.find('\t') == std::string::npos) {
        EditLayerRules(line);
        return;
    }
    // The rule's layer: the nearest line above without a tab; the rule: the layer's rule
    // of the line's place under it.
    std::string layer;
    int ruleIndex = -1;
    for (int i = caret - 1; i >= 0; --i) {
        std::string above;
        if (ListGetTextString(kLayerRuleList, i, above) && above.find('\t') == std::string::npos) {
            layer = above;
            ruleIndex = caret - i - 1;
            break;
        }
    }
    AttrMgr* rules = layerRules->GetLayerRules(layer.c_str());
    std::string name;
    if (!GEN_CHECK(rules != nullptr) || !NameAt(*rules, ruleIndex, &name))
        return;
    if (rules->EditAttrDialog(GetHandle(), name.c_str(), 0, 0)) {
        changed = true;
        FillLayerRuleList();
    }
}

// The names offered in the layer editor, without empty ones. The list is empty when there is no
// active design or its layer manager is not a QenLayerMgr.
std::vector<std::string> DTPRulesItemPropDlg::SignalLayerNames()
{
    std::vector<std::string> names;
    DesignContext* design = DesignContext::GetActive();
    auto* layers = design ? dynamic_cast<QenLayerMgr*>(design->GetLayerMgr()) : nullptr;
    if (!layers)
        return names;
    layers->GetSignalAndPlaneLayerNames(names);
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    return names;
}

void DTPRulesItemPropDlg::EditLayerRulesOfChosenLayers()
{
    if (!GEN_CHECK(layerRules != nullptr))
        return;
    const std::vector<std::string> names = SignalLayerNames();
    // Other kinds get an empty title, which TitleOrNull later turns into null for the sheet.
    const std::string title = kind == kPairItem    ? Text(kPairLayerRulesTitle)
                              : kind == kClassItem ? Text(kClassLayerRulesTitle)
                                                   : std::string();
    EditNetLayerAttrsDlg editor(layerRules, &names, title.c_str(), EditNetLayerAttrsDlg::kTemplate, GetHandle());
    // Only OK goes round again: an editor that could not run must not loop.
    while (editor.RunModal() == 1) {
        const std::vector<std::string>& chosen = editor.GetChosenLayers();
        const std::vector<CString> layers(chosen.begin(), chosen.end());
        // A fresh working list on each round, so that nothing from the layers chosen before is
        // carried into the next choice.
        AttrMgr working;
        layerRules->GetCommonRules(layers, &working);
        // Deletions come back marked, so that they reach every chosen layer.
        constexpr int kMarkDeletions = 1;
        if (working.EditInSheet(GetHandle(), TitleOrNull(title), 0, 0, kMarkDeletions, 0, 0) != 0) {
            ApplyCommonRules(*layerRules, layers, working);
            changed = true;
            FillLayerRuleList();
        }
        // The editor works on its own rules, so they are brought up to date before it opens again,
        // with the same layers chosen as before.
        layerRules->CopyTo(&editor.GetWorkingRules());
        editor.SetPreselectLayers(chosen);
    }
}

// Needs a non-null layerRules, which EditLayerRuleLine has checked before it calls this.
void DTPRulesItemPropDlg::EditLayerRules(const std::string& layer)
{
    const std::vector<CString> layers{CString(layer)};
    AttrMgr working;
    layerRules->GetCommonRules(layers, &working);
    const std::string title = layer + " " + Text(kLayerRulesTitle);
    if (working.EditInSheet(GetHandle(), title.c_str(), 0, 0, 0, 0, 0) == 0)
        return;
    ApplyCommonRules(*layerRules, layers, working);
    changed = true;
    FillLayerRuleList();
}

// Merges the edited list into each of the layers by rule name. A rule that `edited` does not name
// is left alone, so a removal has to arrive as the delete marker. For a rule that is 5 on one
// layer and 8 on another, an edited value of 8 changes only the first, and the mixed marker leaves
// both as they are.
void DTPRulesItemPropDlg::ApplyCommonRules(LayerRulesMgr& rules, const std::vector<CString>& layers,
                                           const AttrMgr& edited)
{
    const std::string deleteText = Text(kDeleteText);
    const std::string mixedText = Text(kMixedValuesText);
    for (const CString& layer : layers) {
        const char* name = layer.GetString();
        // AddRule below needs a rule set to add to. A set that is still empty at the end is
        // dropped again by RemoveEmptyLayers.
        if (!rules.GetLayerRules(name))
            rules.SetLayerRules(name, new AttrMgr());
        for (const Attr* attr : edited.Items()) {
            const std::string ruleName = rules::AttrName(*attr);
            const std::string value = rules::AttrValue(*attr);
            Attr* existing = rules.FindRuleByName(name, ruleName.c_str());
            if (existing) {
                // RemoveRule only detaches the rule and hands it back, so it is deleted here. The
                // comparisons ignore ASCII case, so a value that differs only in case counts as
                // unchanged.
                if (platform::AsciiEqualNoCase(value, deleteText))
                    delete rules.RemoveRule(name, existing);
                else if (!platform::AsciiEqualNoCase(value, mixedText) &&
                         !platform::AsciiEqualNoCase(value, rules::AttrValue(*existing)))
                    existing->SetValue(value.c_str());
            } else if (!platform::AsciiEqualNoCase(value, deleteText)) {
                // Each layer needs a copy of its own, because the edited list keeps its
                // attributes. The copy is released only once AddRule has accepted it; otherwise
                // the unique_ptr frees it.
                std::unique_ptr<DrawObj> copy(const_cast<Attr*>(attr)->Clone());
                if (GEN_CHECK(copy != nullptr) && rules.AddRule(name, static_cast<Attr*>(copy.get())))
                    (void)copy.release();
            }
        }
    }
    // Only after all layers are merged, since deletions may have emptied sets that held rules
    // before.
    rules.RemoveEmptyLayers();
}
