// The select tool's replacement of its selection by a template that a dialog edited on
// its own (the text-modify dialog), rather than one the property editor handed back.

#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <memory>
#include <optional>

bool SelectTool::ReplaceSelectedObject(DrawObj* pattern)
{
    std::unique_ptr<DrawObj> held(pattern);
    if (!GEN_CHECK(pattern != nullptr))
        return false;
    DrawObj* first = nullptr;
    DrawObj* owner = nullptr;
    if (const std::optional<bool> refused = RefuseSelectionEdit(first, owner))
        return *refused;
    return ReplaceSelectedObjects(first, owner, held.release(), false);
}
