#pragma once

#include "gen/GenPoint.h"

class AView;
class IniFile;

// The drawing cursor of the active view: a snapped world location in the design, a style
// (0-14), a software cursor image and cross-hair lines that the view draws over its
// contents, the busy state and the settings entry. Everything works on the active view,
// design and port.

namespace ACursor {

// The system cursor's display counter: shown while it is not negative. Answers the new count.
int ShowCursor(bool show);
int GetCursorShowCount();

void DrawCrosshairLines(AView* view, int x, int y, bool show);
void DrawCursorImage(bool show, const GenPoint* world);
void SetCursorLocation(int devX, int devY, const GenPoint* world, bool buttonDown);
void GetCursorLocation(GenPoint* out);
int SetCursorStyle(int style, AView* view);
int GetCursorStyle();
void CycleCursorStyle();
void ShowDrawingCursor();
void HideDrawingCursor();
void SetCursorEngaged(bool engaged);
void JumpCursorTo(const GenPoint* world);
void JumpCursorToSnapped(const GenPoint* world);
void WriteCursorStyleSetting(IniFile* ini);
void ReadCursorStyleSetting(IniFile* ini);
void BeginWaitCursor();
void EndWaitCursor();
bool EnableViewCursor(bool on);
bool IsViewCursorEnabled();
bool SuspendCursorTracking(bool show);
void PushCursorHide();
void PopCursorHide();
// The nesting depths of the busy state and of PushCursorHide.
int GetBusyDepth();
int GetHideDepth();

// The wait cursor for as long as the scope lasts.
class WaitScope {
public:
    WaitScope() { BeginWaitCursor(); }
    ~WaitScope() { EndWaitCursor(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

}  // namespace ACursor
