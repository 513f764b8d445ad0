#pragma once

#include "cmn/framework/ADialog.h"

#include <cstdint>
#include <functional>

// The small pop-up colour chooser (template 272): the 20 palette colours in 5 rows of 4
// cells (controls 1490 to 1509) and a button (1567) for the system's full colour dialog.
// The modal run answers the chosen colour; Cancel answers the initial one.
class SolidColorDlg : public ADialog {
public:
    static constexpr int kFirstCell = 1490;
    static constexpr int kCellCount = 20;
    static constexpr int kOtherButton = 1567;

    // Opens at (x, y) on the screen when both are above 0, else where the template puts it.
    SolidColorDlg(std::uint32_t colour, int x, int y, platform::WindowHandle parent);

    // The system colour dialog, fully opened at a colour: true with the colour confirmed.
    using SystemColorDialog = std::function<bool(std::uint32_t& colour, QWidget* parent)>;
    // Replaces it for every later chooser (tests); an empty function restores QColorDialog.
    static void SetSystemColorDialog(SystemColorDialog dialog);

    std::uint32_t GetCurrentColor() const { return current; }
    int GetCurrentCell() const;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    bool HandlePaint() override;
    bool HandleMouseMove(unsigned flags, int x, int y) override;
    bool HandleLButtonDown(unsigned flags, int x, int y) override;
    bool HandleRButtonDown(unsigned flags, int x, int y) override;
    // Arrow keys move the current cell (left and right by one, up and down by four,
    // wrapping over the 20 cells); space closes with the current colour.
    bool OnKeyDown(int virtualKey);

private:
    class Input;

    int CellAt(int x, int y);
    void MakeCurrent(int cell);
    void PaintCell(QWidget* cell, int index);

    std::uint32_t initial;
    std::uint32_t current;
    int x;
    int y;
    Input* input = nullptr;
};
