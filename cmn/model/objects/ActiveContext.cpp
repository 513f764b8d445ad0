/*
 * Holds the process-wide active state in two function-local statics, one for the services and one
 * for the view, port and design. Getters and setters share the same record, so a change shows at
 * once in DesignContext::GetActive and DrawPort::Current.
 */
#include "cmn/model/objects/ActiveContext.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"

namespace model {

namespace {

struct Record {
    platform::DocumentView* view = nullptr;
    DrawPort* port = nullptr;
    DesignContext* design = nullptr;
};

Record& TheRecord()
{
    // Built on first use, so start-up code in other units can call it.
    static Record record;
    return record;
}

}  // namespace

ActiveContext& Active()
{
    static ActiveContext context;
    return context;
}

platform::DocumentView* ActiveRecord::View() { return TheRecord().view; }
DrawPort* ActiveRecord::Port() { return TheRecord().port; }
DesignContext* ActiveRecord::Design() { return TheRecord().design; }

void ActiveRecord::SetView(platform::DocumentView* view) { TheRecord().view = view; }
void ActiveRecord::SetPort(DrawPort* port) { TheRecord().port = port; }
void ActiveRecord::SetDesign(DesignContext* design) { TheRecord().design = design; }

DrawPort* DrawPort::Current()
{
    return ActiveRecord::Port();
}

}  // namespace model

DesignContext* DesignContext::GetActive()
{
    return model::ActiveRecord::Design();
}
