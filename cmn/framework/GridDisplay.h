#pragma once

#include "gen/GenRect.h"

#include <cstdint>

namespace model {
class DrawPort;
}

namespace framework {

// What the grid drawing and the origin pick ask of the program: the active port and
// design, the display colours of the grid, a repaint of the active view, the prompt and
// the drawing cursor. ActiveGridDisplay answers from the active context; tests install
// their own.
class GridDisplaySite {
public:
    virtual ~GridDisplaySite() = default;
    virtual model::DrawPort* GetPort() = 0;
    // The active design's workspace extent; null without one.
    virtual const GenRect* GetWorkspaceExtent() = 0;
    virtual std::uint32_t GridColour() = 0;
    virtual std::uint32_t CoarseGridColour() = 0;
    virtual void RepaintActiveView() = 0;
    virtual void SetPromptId(int stringId) = 0;
    virtual void ClearPrompt() = 0;
    virtual bool IsViewCursorEnabled() = 0;
    // Answers the previous state.
    virtual bool EnableViewCursor(bool on) = 0;
    virtual int GetCursorStyle() = 0;
    virtual void SetCursorStyle(int style) = 0;
    // The redraw interrupt poll: true when the redraw should stop.
    virtual bool PollInterrupt() = 0;
};

// The program's site: the context manager's active port and design, the view manager,
// the prompt bar and the drawing cursor. The colours are the display settings' grid
// colours, set by the program when it loads them.
class ActiveGridDisplay : public GridDisplaySite {
public:
    model::DrawPort* GetPort() override;
    const GenRect* GetWorkspaceExtent() override;
    std::uint32_t GridColour() override { return gridColour; }
    std::uint32_t CoarseGridColour() override { return coarseGridColour; }
    void RepaintActiveView() override;
    void SetPromptId(int stringId) override;
    void ClearPrompt() override;
    bool IsViewCursorEnabled() override;
    bool EnableViewCursor(bool on) override;
    int GetCursorStyle() override;
    void SetCursorStyle(int style) override;
    bool PollInterrupt() override;

    std::uint32_t gridColour = 0xFFFFFF;
    std::uint32_t coarseGridColour = 0x00FF00;
};

// The site the grid managers use; ActiveGridDisplay's instance unless one is installed.
GridDisplaySite& GetGridDisplaySite();
// Null restores the program's site.
void SetGridDisplaySite(GridDisplaySite* site);

}  // namespace framework
