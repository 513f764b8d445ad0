#pragma once

#include "cmn/framework/FrameworkHooks.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <string>
#include <vector>

class GridMngr;

namespace framework {

// The bar's controls by id, as the dialog bar's window holds them. A combo's text is the
// text of its edit field. Setting a text clears the field's modified flag, as typing sets it.
class StatusLineControls {
public:
    virtual ~StatusLineControls() = default;
    virtual bool IsVisible() = 0;
    virtual bool Exists(int id) = 0;
    virtual std::string GetText(int id) = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    // The edit field (of a combo: its edit child) was changed by the user.
    virtual bool IsModified(int id) = 0;
    virtual void SetModified(int id, bool modified) = 0;
    // The combo has an edit field.
    virtual bool HasEditField(int id) = 0;
    virtual bool Enable(int id, bool enable) = 0;
    // The keyboard focus is in one of the bar's controls.
    virtual bool FocusInBar() = 0;
    virtual bool HasFocus(int id) = 0;
    virtual void FocusAndSelectAll(int id) = 0;
    virtual void ComboReset(int id) = 0;
    virtual void ComboInsert(int id, int index, const std::string& text) = 0;
    virtual int ComboCount(int id) = 0;
    virtual std::string ComboItem(int id, int index) = 0;
    // -1 clears the selection.
    virtual void ComboSelect(int id, int index) = 0;
    virtual void PaintIndicator(int id, std::uint32_t colour) = 0;
    virtual void Invalidate(int id) = 0;
};

// What the bar reaches of the program: the main frame's messages, the active design, the
// environment's grids and the active view's focus.
class StatusLineSite {
public:
    virtual ~StatusLineSite() = default;
    virtual bool HasMainFrame() = 0;
    // Sent messages carry data the sender owns for the call.
    virtual void SendToFrame(unsigned message, const void* data) = 0;
    virtual void PostToFrame(unsigned message, std::intptr_t value) = 0;
    virtual void FocusActiveView() = 0;
    virtual void Beep() = 0;
    virtual bool HasActiveDesign() = 0;
    virtual GenPoint GetCursorLocation() = 0;
    // Null without a workspace.
    virtual const GenRect* GetWorkspaceExtent() = 0;
    // Null without grids.
    virtual GridMngr* GetGridMngr() = 0;
    virtual int GetEnvironmentGrid() = 0;
    virtual std::vector<std::int32_t> GetEnvironmentGrids() = 0;
    // The configured decimals of metric lengths.
    virtual int GetMetricDecimals() = 0;
};

}  // namespace framework

// The docked bar along the bottom of the main window: the cursor position in the display
// unit, the active grid with its toggle, the recorders' indicator and the tools' message.
// Positions and grids typed into it become requests to the main frame on Enter.
class StatusLine : public RecorderIndicator {
public:
    enum Control {
        kEnter = 1,
        kEscape = 2,
        kCursorX = 1000,
        kCursorY = 1001,
        kGridToggle = 1002,
        kGridCombo = 1003,
        kFrameButton = 1004,
        kHookCombo = 1005,
        kSpin = 1006,
        kEnvironmentGridCombo = 1007,
        kMessage = 1008,
        kHookControl = 1009,
        kRecorderIndicator = 1010,
        kGridIndicator = 1011,
    };
    enum Message : unsigned {
        kGotoPosition = 2261,
        kToggleGrid = 2262,
        kSetGridText = 2263,
        kSelectGrid = 2264,
        kFrameButtonMessage = 2265,
        kSetEnvironmentGrid = 2271,
        kSelectEnvironmentGrid = 2272,
    };
    static constexpr int kAbsoluteCaption = 4001;
    static constexpr int kRelativeCaption = 4002;
    static constexpr int kToggleKeyword = 7034;
    static constexpr int kSpinDownKeyword = 7037;
    static constexpr int kSpinUpKeyword = 7038;
    static constexpr int kMaxTypedText = 128;

    StatusLine(framework::StatusLineControls* controls, framework::StatusLineSite* site);
    ~StatusLine() override = default;
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // The program's status line (the main frame's); null when none.
    static StatusLine* Get() { return instance; }
    static void SetInstance(StatusLine* line) { instance = line; }

    void ShowText(const std::string& text);
    void ShowTextId(int stringId);
    void ClearText() { ShowText(std::string()); }
    void GetText(std::string* out) const { *out = messageText; }
    void FocusCommandField();
    void SetRecorderIndicator(int state) override { recorderState = state; }
    int GetRecorderIndicator() const { return recorderState; }
    bool GetTypedPosition(GenPoint* out);
    bool EnableField(int id, bool enable);
    bool PlayMacroCommand(const char* keyword);

    virtual void PaintIndicators();
    // Whether the position and grid fields (1000 to 1003) may be used now: while not,
    // the idle pass disables them and leaves their texts alone. The base lets them follow
    // the main frame.
    virtual bool PositionFieldsUsable() { return true; }
    // Whether the idle pass paints the grid and recorder indicators (1011, 1010) when
    // their state changes; a program that paints none answers false.
    virtual bool PaintsIndicators() { return true; }
    virtual void FillEnvironmentGridCombo();
    virtual void OnHookComboFocus(int combo) { (void)combo; }
    virtual void OnHookComboSelect(int index, const std::string& text)
    {
        (void)index;
        (void)text;
    }
    virtual void OnHookInteger(int value) { (void)value; }
    virtual void OnHookClick() {}
    virtual void OnSpinUp() {}
    virtual void OnSpinDown() {}
    virtual void UpdateHookCombo(int combo) { (void)combo; }
    virtual void UpdateHookControl(int control) { (void)control; }
    virtual void OnEnvironmentGridSelected(int index);

    // The idle pass: every control's update.
    void IdleUpdate();
    // The user's actions.
    void OnEnter();
    void OnEscape();
    void OnGridToggle();
    void OnFrameButton();
    void OnGridComboDropDown();
    // index -1: the list closed without a choice.
    void OnGridComboSelect(int index);
    void OnEnvironmentGridComboDropDown() { FillEnvironmentGridCombo(); }
    // Answers true: the up-down control keeps its position.
    bool OnSpin(int delta);
    void OnHookComboFocusGained();
    void OnHookComboSelected(int index);
    void OnHookControlClicked();
    void OnPaint() { PaintIndicators(); }

protected:
    framework::StatusLineControls* controls;
    framework::StatusLineSite* site;

private:
    void UpdateCursorFields();
    void UpdateGridButton();
    void UpdateGridIndicator();
    void UpdateRecorderIndicator();
    void UpdateGridCombo();
    void UpdateEnvironmentGridCombo();
    void UpdateComboText(int id, const std::string& text);
    std::string ActiveGridText();
    std::string FormatEnvironmentGrid(int length);
    bool FormatCoordinate(int value, std::string* out);
    void PaintGridIndicator();
    void PaintRecorderIndicator();

    std::string messageText;
    std::string lastX = "0.0";
    std::string lastY = "0.0";
    int gridState = 1;
    int paintedGridState = 2;
    int recorderState = 0;
    int paintedRecorderState = -1;
    bool gridSelectionGuard = false;
    bool environmentGridSelectionGuard = false;
    static inline StatusLine* instance = nullptr;
};
