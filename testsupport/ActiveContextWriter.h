#pragma once

#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/ActiveContext.h"

class AView;
class DesignContext;

namespace testsupport {

// Sets the active view, port and design directly, for tests that build a design, a port
// or a view by hand instead of opening a document and activating its view. Writes the
// same record the context manager writes, without any of its calls to the views and
// designs; the active view brings the framework's view links with it, as it does there.
class ActiveContextWriter {
public:
    static void SetDesign(DesignContext* design) { model::ActiveRecord::SetDesign(design); }
    static void SetPort(model::DrawPort* port) { model::ActiveRecord::SetPort(port); }
    // Only for tests that link the framework.
    static void SetView(AView* view) { ContextMgr::WriteView(view); }
    static void Clear()
    {
        model::ActiveRecord::SetView(nullptr);
        model::ActiveRecord::SetPort(nullptr);
        model::ActiveRecord::SetDesign(nullptr);
    }
};

inline void SetActiveDesign(DesignContext* design) { ActiveContextWriter::SetDesign(design); }
inline void SetActivePort(model::DrawPort* port) { ActiveContextWriter::SetPort(port); }
inline void SetActiveView(AView* view) { ActiveContextWriter::SetView(view); }

// Makes a design (and optionally a port) active for the scope's life and puts back the
// design and port that were active before.
class ActiveDesignScope {
public:
    explicit ActiveDesignScope(DesignContext* design, model::DrawPort* port = nullptr)
        : previousDesign(model::ActiveRecord::Design()), previousPort(model::ActiveRecord::Port()),
          setsPort(port != nullptr)
    {
        SetActiveDesign(design);
        if (setsPort)
            SetActivePort(port);
    }
    ~ActiveDesignScope()
    {
        SetActiveDesign(previousDesign);
        if (setsPort)
            SetActivePort(previousPort);
    }
    ActiveDesignScope(const ActiveDesignScope&) = delete;
    ActiveDesignScope& operator=(const ActiveDesignScope&) = delete;

private:
    DesignContext* previousDesign;
    model::DrawPort* previousPort;
    bool setsPort;
};

}  // namespace testsupport
