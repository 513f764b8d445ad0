#include "QEN/app/QenStatusLine.h"

#include "QEN/app/HostKind.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/LayerMgr.h"
#include "platform/StringTable.h"

namespace {

constexpr int kTopLayer = 1;
constexpr int kBottomLayer = 2;

}  // namespace

bool QenStatusLine::PositionFieldsUsable()
{
    return site->HasActiveDesign() && !IsSchematicHost();
}

void QenStatusLine::UpdateHookControl(int control)
{
    const std::string text = site->HasActiveDesign() ? ActiveSideText() : std::string();
    if (controls->GetText(control) != text)
        controls->SetText(control, text);
}

std::string QenStatusLine::ActiveSideText()
{
    Design* design = Design::GetActiveDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!layers || IsSchematicHost())
        return {};
    const int current = layers->GetCurrentLayerId();
    const int id = current == kTopLayer ? kTopSideText : current == kBottomLayer ? kBottomSideText : 0;
    const std::string* text = id != 0 ? platform::FindString(id) : nullptr;
    return text ? *text : std::string();
}
