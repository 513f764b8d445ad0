/*
 * Answers a view's clicks and keys on behalf of the program: grid clicks go to the design's grid
 * manager, others to the event recorder, and keys to the key bindings. Each hook looks its target
 * up at the call and answers false when there is none.
 */
#include "cmn/framework/AView.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/KeyBindings.h"

namespace framework {

namespace {

GridMngr* GridOf(AView& view)
{
    framework::ViewDesign* design = view.GetDesign();
    return design ? dynamic_cast<GridMngr*>(design->GetGrid()) : nullptr;
}

}  // namespace

bool ProgramViewHooks::GridClickHook(GridClick kind, const GenPoint& point)
{
    GridMngr* grids = GridOf(view);
    if (!grids)
        return false;
    switch (kind) {
    case kGridLeftDown:
        return grids->OriginPickPress(point);
    case kGridLeftUp:
    case kGridRightUp:
        return grids->OriginPickRelease();
    // A right press merely asks whether a pick is running; the release after it is what reaches
    // the pick.
    case kGridRightDown:
        return grids->IsPickingOrigin();
    }
    return false;
}

bool ProgramViewHooks::RecorderClickHook(const GenPoint& point)
{
    EventRecordMgr* recorder = GetEventRecordMgr();
    return recorder && recorder->SetOriginAndResume(point);
}

bool ProgramViewHooks::HandleKey(const KeyEvent& event)
{
    KeybdMgr* keys = GetKeybdMgr();
    return keys && keys->HandleKey(event);
}

bool ProgramViewHooks::PrimaryIsShift()
{
    // The size is checked first because the switch list may be too short to hold this index.
    const ConfigMgr* config = GetConfigMgr();
    return config && static_cast<int>(config->switches.size()) > ConfigMgr::kShiftPrimarySwitch &&
           config->switches[ConfigMgr::kShiftPrimarySwitch] != 0;
}

}  // namespace framework
