// The select tool's replacement of its selection by a template that a dialog edited on
// its own (the text-modify dialog), rather than one the property editor handed back.

#include "cmn/core/MessageBox.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <memory>

bool SelectTool::ReplaceSelectedObject(DrawObj* pattern)
{
    std::unique_ptr<DrawObj> held(pattern);
    if (!GEN_CHECK(pattern != nullptr))
        return false;
    if (selection.IsEmpty() || mixedKinds) {
        SoundBeep();
        return true;
    }
    GEN_CHECK(movingList.IsEmpty());
    DrawObj* first = selection.GetFirst();
    DrawObj* owner = selection.FindAssociated(first);
    if (owner && !owner->AllowsPartEdit(first)) {
        SoundBeep();
        return false;
    }
    ResetPickCycle();
    return ReplaceSelectedObjects(first, owner, held.release(), false);
}
