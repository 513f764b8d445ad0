/*
 * Keeps one editing state, built at the first call of Edit.
 */
#include "cmn/model/objects/EditState.h"

#include "cmn/model/objects/Line.h"

namespace model {

EditState::EditState() = default;

// Defined here because deleting the rubber lines needs the complete Line type.
EditState::~EditState() = default;

void EditState::Reset()
{
    grabbedEnd = 0;
    orthoMode = 0;
    arcFirstPoint = GenPoint();
    arcCurrentPoint = GenPoint();
    rubberLine1.reset();
    rubberLine2.reset();
    arcDragMode = 0;
    arcDragPoint = GenPoint();
}

EditState& Edit()
{
    static EditState state;
    return state;
}

}  // namespace model
