/*
 * Builds a design window's two toolbars, keeps their visibility in step with menu commands, and
 * tracks the live frames. Construction enters a frame in one shared list and destruction removes
 * it; view lookup and broadcast messages both walk that list. OnCreate makes both bars before
 * docking either, so a failed bar ends creation with nothing docked. Commands and the broadcast
 * toggle then flip the bars' visibility.
 */
#include "QEN/app/QenChildFrame.h"

#include "QEN/app/HostKind.h"
#include "QEN/app/QenMainFrame.h"
#include "cmn/framework/AView.h"
#include "gen/GenAssert.h"

namespace {

constexpr unsigned kBarStyles = AToolBar::kSizeDynamic | AToolBar::kToolTips | AToolBar::kFlyBy;
constexpr unsigned kDockedTop = AToolBar::kWindowChild | AToolBar::kAlignTop | AToolBar::kBorderBottom;

}  // namespace

#include <algorithm>
#include <vector>

namespace {

std::vector<QenChildFrame*>& Frames()
{
    // Built on the first call, so the list exists before the first frame registers.
    static std::vector<QenChildFrame*> frames;
    return frames;
}

}  // namespace

QenChildFrame::QenChildFrame()
{
    Frames().push_back(this);
}

QenChildFrame::~QenChildFrame()
{
    // Leaving the list first means nothing run by the view's destruction can find this frame
    // through FindFrameOf or SendToAllFrames.
    std::erase(Frames(), this);
    // The view goes before the window that shows it.
    ownedView.reset();
}

bool QenChildFrame::MakeBar(AToolBar& bar, unsigned style, int id, int resourceId, const char* text)
{
    if (!bar.Create(DockParent(), style, id) || !bar.LoadToolBar(resourceId))
        return false;
    bar.SetWindowText(text);
    // A button runs its command as the frame's menu does: the frame offers it to the
    // active view first.
    bar.SetCommandHandler([](int commandId) {
        // The main frame is looked up at each click; without a QenMainFrame the command is
        // dropped.
        if (auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get()))
            frame->SendCommand(commandId);
    });
    // Adds to the style bits the bar already has; assigning kBarStyles alone would clear them.
    bar.SetBarStyle(bar.GetBarStyle() | kBarStyles);
    bar.EnableDocking(AToolBar::kAlignAny);
    return true;
}

int QenChildFrame::OnCreate()
{
    if (!MakeBar(layoutBar, kDockedTop | AToolBar::kWindowVisible, qencmd::kLayoutViewOptionsBar,
                 kLayoutViewOptionsResource, "Layout View Options Toolbar"))
        return -1;
    if (!MakeBar(vcaBar, kDockedTop, qencmd::kVcaBar, kVcaResource, "VCA Toolbar"))
        return -1;
    framework::DockControlBar(DockWindow(), layoutBar, AToolBar::kAlignTop);
    // The layout bar must already be docked, because it is the reference for this bar's position.
    framework::DockControlBarNextTo(DockWindow(), vcaBar, layoutBar);
    layoutBar.ShowBar(!IsSchematicHost());
    vcaBar.ShowBar(true);
    return 0;
}

QenChildFrame* QenChildFrame::FindFrameOf(const AView* view)
{
    // A frame without a view holds null, so the null test stops a null argument from matching it.
    const auto found = std::find_if(Frames().begin(), Frames().end(),
                                    [view](const QenChildFrame* frame) { return view && frame->GetView() == view; });
    return found == Frames().end() ? nullptr : *found;
}

void QenChildFrame::TakeView(std::unique_ptr<AView> view)
{
    ownedView = std::move(view);
    SetView(ownedView.get());
}

bool QenChildFrame::OnCommand(int commandId)
{
    AToolBar* bar = commandId == qencmd::kLayoutViewOptionsBar ? &layoutBar
                    : commandId == qencmd::kVcaBar              ? &vcaBar
                                                                : nullptr;
    if (!bar)
        return false;
    bar->ShowBar(!bar->IsVisible());
    return true;
}

bool QenChildFrame::IsCommandChecked(int commandId) const
{
    if (commandId == qencmd::kLayoutViewOptionsBar)
        return layoutBar.IsVisible();
    // Unlike OnCommand, which returns false for other ids, this accepts only the two bar ids.
    GEN_CHECK(commandId == qencmd::kVcaBar);
    return vcaBar.IsVisible();
}

void QenChildFrame::OnToggleLayoutBar()
{
    layoutBar.ShowBar(!layoutBar.IsVisible());
}

bool QenChildFrame::OnFrameMessage(unsigned message)
{
    if (message != kToggleLayoutBarMessage)
        return false;
    OnToggleLayoutBar();
    return true;
}

void QenChildFrame::SendToAllFrames(unsigned message)
{
    // A frame's handler may not add or remove frames; a copy keeps the walk safe anyway.
    const std::vector<QenChildFrame*> frames(Frames().begin(), Frames().end());
    for (QenChildFrame* frame : frames)
        frame->OnFrameMessage(message);
}
