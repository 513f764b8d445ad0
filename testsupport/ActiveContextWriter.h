#pragma once

#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"

class AView;
class DesignContext;

namespace testsupport {

void SetActiveDesign(DesignContext* design);
void SetActivePort(model::DrawPort* port);
void SetActiveView(AView* view);
void ClearActive();

// Sets the active view, port and design directly, for tests that build a design, a port
// or a view by hand instead of opening a document and activating its view. Writes the
// same record the context manager writes, without any of its calls to the views and
// designs; the active view brings the framework's view links with it, as it does there.
// Tests use the free functions; this class only holds the access they need.
class ActiveContextWriter {
    friend void SetActiveDesign(DesignContext* design);
    friend void SetActivePort(model::DrawPort* port);
    friend void SetActiveView(AView* view);
    friend void ClearActive();

    static void SetDesign(DesignContext* design) { model::ActiveRecord::SetDesign(design); }
    static void SetPort(model::DrawPort* port) { model::ActiveRecord::SetPort(port); }
    static void SetView(AView* view) { ContextMgr::WriteView(view); }
    static void Clear()
    {
        model::ActiveRecord::SetView(nullptr);
        model::ActiveRecord::SetPort(nullptr);
        model::ActiveRecord::SetDesign(nullptr);
    }
};

// A design made active here also becomes the design of the net and net-class managers it
// holds that belong to none yet, as the application's design gives the managers it makes
// itself.
inline void SetActiveDesign(DesignContext* design)
{
    if (design) {
        if (NetMgr* nets = design->GetNetMgr(); nets && !nets->GetDesign())
            nets->SetDesign(design);
        if (NetClassMgr* classes = design->GetNetClassMgr(); classes && !classes->GetDesign())
            classes->SetDesign(design);
    }
    ActiveContextWriter::SetDesign(design);
}
inline void SetActivePort(model::DrawPort* port) { ActiveContextWriter::SetPort(port); }
// Only for tests that link the framework.
inline void SetActiveView(AView* view) { ActiveContextWriter::SetView(view); }
inline void ClearActive() { ActiveContextWriter::Clear(); }

}  // namespace testsupport
