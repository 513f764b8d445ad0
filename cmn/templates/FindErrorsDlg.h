#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/ErrorFinder.h"
#include "cmn/framework/FrameWindow.h"
#include "gen/GenPoint.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DesignContext;
class InfoPoint;

// The error finder: a modeless, resizable window that walks the rule-check messages
// (information points) of the active design one at a time by their numbers. It filters
// by category, by the marked state and by selection, flips the current message between
// marked and unmarked as one undo step, and goes to the message in the view.
//
// The owner creates the finder once with its mode (category list B and the word of
// status texts for true, list A for false); the window is made on demand and the
// finder, with the window's last placement, outlives it.
class FindErrorsDlg : public ADialog, public framework::ErrorFinder {
public:
    static constexpr unsigned kTemplateId = 268;
    static constexpr int kCategoryBox = 1936;
    static constexpr int kNumberEdit = 1830;
    static constexpr int kSpin = 1831;
    static constexpr int kShowButton = 1832;
    static constexpr int kGoToButton = 1823;
    static constexpr int kMarkedCheck = 1898;
    static constexpr int kShowMarkedCheck = 1899;
    static constexpr int kSelectedOnlyCheck = 1935;
    static constexpr int kTextEdit = 1083;
    static constexpr int kCloseButton = 1202;
    static constexpr unsigned kPlacementKey = 6055;

    // Statuses of a number: found, no messages, outside the numbers, no message of that
    // number, filtered out.
    enum Status { kFound = 0, kEmpty = 1, kOutside = 2, kNoMessage = 3, kHidden = 4 };

    // What the finder asks of the views and tools of its owner.
    class Host {
    public:
        virtual ~Host() = default;
        // Centres the active view on the point, moves the cursor there and activates
        // the view.
        virtual void CentreViewOn(const GenPoint& point) = 0;
        // The select tool is the current tool and no placement tool is active.
        virtual bool CanSelectFromFinder() = 0;
    };

    // Reads the stored placement when the INI file is open.
    FindErrorsDlg(bool mode, platform::WindowHandle parent, Host* host = nullptr);
    ~FindErrorsDlg() override;

    // The placement stored under key 6055; false when it is missing, empty or does not
    // give all ten numbers (the placement is then left as it was).
    bool LoadPlacement(framework::WindowPlacement* out);
    // Writes the placement kept under key 6055.
    void SavePlacement();
    const framework::WindowPlacement& GetPlacement() const { return placement; }

    // The error finder as the main frame offers it.
    void SetCurrent(int number) override { current = number; }
    bool ActivateWindow() override;
    // Makes the window from template 268, at the kept placement when there is one.
    bool CreateModeless() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    bool HandleNcActivate(bool active) override;
    bool HandleSize(int sizeType, int cx, int cy) override;
    bool HandleGetMinMaxInfo(win::MINMAXINFO* info) override;

    // The walk over the collected messages.
    int GetError(std::int64_t number, InfoPoint** out) const;
    // The next (previous) visible message from k, wrapping; its number in *number (0
    // when none).
    int FindNext(std::int64_t k, int* number) const;
    int FindPrevious(std::int64_t k, int* number) const;
    void CollectErrors();
    void Refresh(bool keepCurrent);
    void ShowError(int number);
    void ShowStatus(int status);
    void Step(int direction);
    void UpdateControls();
    void ApplyFilter();

    int GetCurrent() const { return current; }
    const std::string& GetDescription() const { return description; }

private:
    bool IsVisible(const InfoPoint* error) const;
    std::string StatusText(int status);
    void ReadControls();
    void WriteControls();
    void FillCategoryBox();
    void ShowTyped();
    void GoToCurrent();
    void FlipCurrent();
    void CloseWindow();
    void ApplyPlacement();

    bool mode;
    Host* host;
    int categoryIndex = 0;
    int current = 0;
    std::string description;
    int currentIsType3 = 0;
    int showType3 = 0;
    int selectedOnly = 0;
    int categoryCode = 0;
    // The messages by number; the numbers run from 0 to slotCount - 1, gaps empty.
    std::map<int, InfoPoint*> errors;
    std::int64_t slotCount = 0;
    DesignContext* design = nullptr;
    std::vector<int> categoryCodes;
    framework::WindowPlacement placement;
    int lastClientWidth = 0;
    int lastClientHeight = 0;
    win::POINT minTrackSize{0, 0};
};
