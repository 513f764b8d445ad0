/*
 * Gives a layer its name and keeps its clearance rules as text attributes. A rule is written by
 * turning a length into text and read by parsing that text again, so each read costs a lookup and
 * a parse. A layer without its own attribute answers with the design's general clearance.
 * CreateLocatorAndName is the one step that sets the name, so GetNameString is meaningful only
 * after it has succeeded.
 */
#include "QEN/hostlink/QenLayer.h"

#include "cmn/core/Units.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"

#include <array>
#include <memory>
#include <new>
#include <string>

namespace {

// Indexed by layer id, so the order is fixed: entry 1 must stay Top and entry 2 Bottom, the ids
// the layer manager uses.
constexpr std::array<const char*, QenLayer::kBuiltInNameCount> kBuiltInNames = {
    "Multi",    "Top",       "Bottom",    "Board",    "Top Mask", "Bot Mask",
    "Top Silk", "Bot Silk", "Top Paste", "Bot Paste", "Top Assy", "Bot Assy",
};

}  // namespace

QenLayer::QenLayer(int layerType, bool systemFlag, int layerId)
    : Layer(layerId, systemFlag ? 1 : 0), layerType(layerType)
{
    kind = kQenLayer;
}

QenLayer::~QenLayer() = default;

const char* QenLayer::BuiltInName(int layerId)
{
    if (layerId < 0 || layerId >= kBuiltInNameCount)
        return nullptr;
    return kBuiltInNames[static_cast<std::size_t>(layerId)];
}

AString* QenLayer::GetNameString(AString* out)
{
    *out = layerName;
    return out;
}

bool QenLayer::CreateLocatorAndName(const GenRect* extent, const char* name, DesignContext* owner)
{
    if (!GEN_CHECK(!locatorCreated))
        return false;
    const char* builtIn = BuiltInName(id);
    const char* chosen = builtIn ? builtIn : name;
    const bool created = CreateLocator(extent, owner);
    if (created)
        layerName = chosen ? chosen : "";
    return created;
}

int QenLayer::GetLayerRule(int ruleId) const
{
    const Attr* rule = layerAttrs.FindByNameId(ruleId);
    if (!rule) {
        AttrMgr* designAttrs = design ? design->GetAttrMgr() : nullptr;
        rule = designAttrs ? designAttrs->FindByNameId(kDesignClearanceId) : nullptr;
    }
    if (!GEN_CHECK(rule != nullptr))
        return 0;
    AString text;
    rule->GetValueString(&text);
    int value = 0;
    ParseLength(text.GetString(), &value, GetDisplayUnit());
    return value;
}

void QenLayer::SetCheckedRule(int ruleId, int value)
{
    if (!GEN_CHECK(value >= 0))
        return;
    SetLayerRule(ruleId, value);
}

void QenLayer::SetLayerRule(int ruleId, int value)
{
    const std::string text = LengthToString(value, kUnitDisplay, true);
    if (text.empty())
        return;
    Attr* rule = layerAttrs.FindByNameId(ruleId);
    if (rule) {
        // Taken out but kept alive: the same attribute gets its new text and is added again below.
        layerAttrs.Remove(rule);
    } else {
        rule = new (std::nothrow) Attr();
        if (!GEN_CHECK(rule != nullptr))
            return;
        if (!rule->SetNameById(ruleId)) {
            // Not yet in the list, so nothing else would free it.
            delete rule;
            return;
        }
    }
    rule->SetValue(text.c_str());
    layerAttrs.Add(rule);
}
