#include "cmn/model/objects/ActiveContext.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"

namespace model {

ActiveContext& Active()
{
    static ActiveContext context;
    return context;
}

}  // namespace model

DesignContext* DesignContext::GetActive()
{
    return model::Active().design;
}

void DesignContext::SetActive(DesignContext* context)
{
    model::Active().design = context;
}

namespace model {

DrawPort* DrawPort::Current()
{
    return Active().port;
}

void DrawPort::SetCurrent(DrawPort* port)
{
    Active().port = port;
}

}  // namespace model
