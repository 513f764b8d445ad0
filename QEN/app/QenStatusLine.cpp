#include "QEN/app/QenStatusLine.h"

#include "QEN/app/HostKind.h"

bool QenStatusLine::PositionFieldsUsable()
{
    return site->HasActiveDesign() && !IsSchematicHost();
}
