#pragma once

#include "QEN/app/QenCommandIds.h"
#include "cmn/framework/AChildFrame.h"
#include "cmn/framework/AToolBar.h"

#include <memory>

class AView;

// The window of one design view: the view with two toolbars docked at its top, the
// layout view options toolbar (shown for a design from the PCB editor) and the VCA
// toolbar directly to its right. The frame owns its view.
class QenChildFrame : public AChildFrame {
public:
    // The toolbars' resources; a bar's id is the command that shows or hides it.
    static constexpr int kLayoutViewOptionsResource = 132;
    static constexpr int kVcaResource = 135;
    // Sent to every window of the main frame when its placement-engine switch runs.
    static constexpr unsigned kToggleLayoutBarMessage = 2274;

    QenChildFrame();
    ~QenChildFrame() override;

    // WM_CREATE: makes and docks the two bars; -1 when a bar cannot be made.
    int OnCreate();
    // The frame shows and owns the view.
    void TakeView(std::unique_ptr<AView> view);

    // The bars' commands: show or hide the bar of that id; false for other ids.
    bool OnCommand(int commandId);
    // The menu items of the bars' commands are checked while the bar shows.
    bool IsCommandChecked(int commandId) const;
    void OnToggleLayoutBar();
    // A message sent to the frame's windows; false when none of them handles it.
    bool OnFrameMessage(unsigned message);
    // Sends the message to every child frame and the windows inside it.
    static void SendToAllFrames(unsigned message);

    // The frame that shows the view; null when none does.
    static QenChildFrame* FindFrameOf(const AView* view);

    AToolBar& GetLayoutViewOptionsBar() { return layoutBar; }
    AToolBar& GetVcaBar() { return vcaBar; }

private:
    bool MakeBar(AToolBar& bar, unsigned style, int id, int resourceId, const char* text);

    AToolBar layoutBar;
    AToolBar vcaBar;
    std::unique_ptr<AView> ownedView;
};
