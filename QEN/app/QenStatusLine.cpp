/*
 * Fills the status line's side field with the name of the active design's current placement side,
 * and tells whether the position fields are usable.
 */
#include "QEN/app/QenStatusLine.h"

#include "QEN/app/HostKind.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/LayerMgr.h"
#include "platform/StringTable.h"

bool QenStatusLine::PositionFieldsUsable()
{
    return site->HasActiveDesign() && !IsSchematicHost();
}

void QenStatusLine::UpdateHookControl(int control)
{
    const std::string text = site->HasActiveDesign() ? ActiveSideText() : std::string();
    // The control is written only when its text differs, so repeated updates leave it untouched.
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
    // A current layer that is neither side gives id 0, and with it an empty field.
    const int id = current == QenLayerMgr::kTopLayer      ? kTopSideText
                   : current == QenLayerMgr::kBottomLayer ? kBottomSideText
                                                          : 0;
    const std::string* text = id != 0 ? platform::FindString(id) : nullptr;
    return text ? *text : std::string();
}
