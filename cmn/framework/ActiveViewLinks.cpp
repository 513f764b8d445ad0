#include "cmn/framework/ActiveViewLinks.h"

#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/ActiveContext.h"

namespace framework {

namespace {

class ActiveViewCursorLink : public SoftwareCursor {
public:
    bool ShowSoftwareCursor(bool show) override
    {
        AView* view = AView::GetActive();
        return view ? view->ShowSoftwareCursor(show) : show;
    }
};

class ActiveViewLinksImpl : public model::ViewLinks {
public:
    void Invalidate(const GenRect& device, bool) override
    {
        // Only marked: the area is drawn at the next paint, after the change that asked
        // for it is complete, so an object taken out just after asking is not drawn back.
        if (AView* view = AView::GetActive()) {
            const win::RECT rect{device.x1, device.y1, device.x2, device.y2};
            view->InvalidateView(&rect, false);
        }
    }
    bool ShowSoftwareCursor(bool show) override
    {
        AView* view = AView::GetActive();
        return view ? view->ShowSoftwareCursor(show) : false;
    }
};

}  // namespace

SoftwareCursor& ActiveViewCursor()
{
    static ActiveViewCursorLink cursor;
    return cursor;
}

model::ViewLinks& ActiveViewLinks()
{
    static ActiveViewLinksImpl links;
    return links;
}

}  // namespace framework
