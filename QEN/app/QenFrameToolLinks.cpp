/*
 * Carries out what the main frame's messages ask by forwarding each call to the object that does
 * the work at that moment. Nothing is cached: the active design, its select tool, the active port
 * and the view manager are looked up anew in each call, so a switch of design or view between two
 * calls needs no notice. Where a lookup is checked and finds nothing, GEN_CHECK reports it and the
 * call does nothing or returns an empty value.
 */
#include "QEN/app/QenFrameToolLinks.h"

#include "QEN/app/QenCrossProbeTopic.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewMgr.h"
#include "gen/GenAssert.h"

namespace {

// Null both without an active design and for a design of another type, so callers need just one
// test.
QenDesign* ActiveDesign() { return dynamic_cast<QenDesign*>(Design::GetActiveDesign()); }

// The active design's select tool; null (reported) without one.
QenSelectTool* ActiveSelectTool()
{
    QenDesign* design = ActiveDesign();
    auto* tool = design ? dynamic_cast<QenSelectTool*>(design->GetSelectTool()) : nullptr;
    GEN_CHECK(tool != nullptr);
    return tool;
}

// A null topic is how the highlight tool is told to leave the host editors out.
HighlightTopicObj* TopicFor(bool crossProbe) { return crossProbe ? QenHighlightTopicObj::Current() : nullptr; }

// The frame's messages come with no view at hand: they light objects on the active view's
// port.
QenHighLightTool ActiveHighlighter() { return QenHighLightTool(ContextMgr::GetActivePort()); }

}  // namespace

void QenFrameToolLinks::UpdateSelectionState()
{
    if (QenSelectTool* tool = ActiveSelectTool())
        tool->UpdateSelectionState();
}

void QenFrameToolLinks::StartArrange(int mode)
{
    if (QenSelectTool* tool = ActiveSelectTool())
        tool->StartArrange(mode);
}

void QenFrameToolLinks::StartDragAt(const GenPoint& location)
{
    if (QenSelectTool* tool = ActiveSelectTool())
        tool->StartDragAt(location);
}

void QenFrameToolLinks::HighlightObject(DrawObj* object, bool crossProbe)
{
    // The highlighter is a temporary made for this one call, so it works on the port that is
    // active now.
    ActiveHighlighter().HighlightObject(object, TopicFor(crossProbe));
}

void QenFrameToolLinks::UnhighlightObject(DrawObj* object, bool crossProbe)
{
    ActiveHighlighter().UnhighlightObject(object, TopicFor(crossProbe));
}

// Unlike HighlightObject there is no choice here: the topic is handed over on each call.
void QenFrameToolLinks::HighlightDeep(Net* net) { ActiveHighlighter().HighlightDeep(net, TopicFor(true)); }

void QenFrameToolLinks::UnhighlightDeep(Net* net) { ActiveHighlighter().UnhighlightDeep(net, TopicFor(true)); }

void QenFrameToolLinks::HighlightComponentNets(CompInstance* instance)
{
    // No topic is passed, so this method itself asks for no cross-probe.
    ActiveHighlighter().HighlightComponentNets(instance);
}

void QenFrameToolLinks::UnhighlightComponentNets(CompInstance* instance)
{
    ActiveHighlighter().UnhighlightComponentNets(instance);
}

void QenFrameToolLinks::PlaceSelectionAction() { frame.PlaceSelectionAction(); }

void QenFrameToolLinks::StartPathToolOnNet(const char* netName) { frame.StartPathToolOnNet(netName); }

// The leading `::` picks the overlay's free function; without it the method would call itself
// without end.
void QenFrameToolLinks::OnGridChanged() { ::OnGridChanged(); }

GenRect QenFrameToolLinks::GetWorldWindow()
{
    AView* view = AView::GetActive();
    model::DrawPort* port = view ? view->GetPort() : nullptr;
    // GEN_CHECK also yields the condition's value, so one line both reports the missing port and
    // leads to the empty rectangle.
    if (!GEN_CHECK(port != nullptr))
        return {};
    return port->GetWorldWindow();
}

void QenFrameToolLinks::CenterAt(const GenPoint& point)
{
    // The pointer is set in the `if` and then tested by the check, so the call is skipped when
    // there is no view manager.
    if (ViewMgr* views = ViewMgr::Get(); GEN_CHECK(views != nullptr))
        views->CenterAt(point, 2);
}

void QenFrameToolLinks::ZoomToRectCentered(const GenRect& rect)
{
    if (ViewMgr* views = ViewMgr::Get(); GEN_CHECK(views != nullptr))
        views->ZoomToRectCentered(rect);
}

void QenFrameToolLinks::JumpCursorTo(const GenPoint& point) { ACursor::JumpCursorTo(&point); }

void QenFrameToolLinks::RequestRedraw()
{
    if (ViewMgr* views = ViewMgr::Get(); GEN_CHECK(views != nullptr))
        views->RequestRedraw();
}

void QenFrameToolLinks::UpdateAllViews(int hint)
{
    // A design that is not a QenDesign counts as missing here, since ActiveDesign casts.
    if (QenDesign* design = ActiveDesign(); GEN_CHECK(design != nullptr))
        design->UpdateAllViews(hint);
}

void QenFrameToolLinks::InvalidateBoardArea()
{
    if (QenDesign* design = ActiveDesign(); GEN_CHECK(design != nullptr))
        design->InvalidateBoardArea();
}
