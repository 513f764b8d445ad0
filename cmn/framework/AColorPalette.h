#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class ADialog;
class QKeyEvent;
class QWidget;

// A grid of colour cells inside a dialog, in place of one of its controls: the user
// selects a cell with the mouse or the arrow keys, steps its colour through the palette
// with keypad plus and minus, and opens the colour chooser on it (space, double click,
// right click released inside the selected cell).
class APaletteCtrl : public QObject {
public:
    // Virtual-key codes the control handles, with the keypad's platform::kVkAdd and
    // platform::kVkSubtract.
    static constexpr int kVkSpace = 0x20;
    static constexpr int kVkPrior = 0x21;
    static constexpr int kVkNext = 0x22;
    static constexpr int kVkEnd = 0x23;
    static constexpr int kVkHome = 0x24;
    static constexpr int kVkLeft = 0x25;
    static constexpr int kVkUp = 0x26;
    static constexpr int kVkRight = 0x27;
    static constexpr int kVkDown = 0x28;
    static constexpr int kVkExecute = 0x2B;
    static constexpr int kVkInsert = 0x2D;
    // The code above of a key press, whether or not on the numeric pad, except that plus
    // and minus count only from the pad; 0 for any other key.
    static int KeyOf(const QKeyEvent* event);
    // The Qt colour of a colour value (red in the low byte).
    static QColor ToQColor(std::uint32_t colour);

    struct CellRect {
        int left, top, right, bottom;
        bool operator==(const CellRect&) const = default;
    };

    // columns and rows are both above 0; `buddyScrollBar` is the id of a scroll bar whose
    // messages the paging keys send, or 0.
    APaletteCtrl(int columns, int rows, int selected, int buddyScrollBar = 0);
    // A single swatch (1 x 1), framed unless read-only.
    explicit APaletteCtrl(bool readOnly);
    ~APaletteCtrl() override;

    // The dialog's control `controlId` becomes the palette's window; the cells take the
    // first columns x rows colours (null: all black).
    bool Attach(const std::uint32_t* colours, int controlId, ADialog* dialog);
    void SetColors(const std::uint32_t* colours);
    void GetColors(std::uint32_t* buffer) const;
    void SetColor(int index, std::uint32_t colour);
    std::uint32_t GetColor(int index) const;
    void Select(int index);
    int GetSelected() const { return selected; }
    void SetSelectedColor(std::uint32_t colour) { SetColor(selected, colour); }
    // Opens the chooser on the selected cell at the cell's upper-right corner and keeps its answer.
    void ChooseColor();
    bool IsModified() const { return modified; }
    QWidget* GetWindow() const;

    // The cell's rectangle in the control (cell size = client size / columns, rows; edges
    // rounded half up); an index outside the cells is reported and taken as 0.
    CellRect GetCellRect(int index) const;
    // The cell under a client point (truncating); -1 outside.
    int CellAt(int x, int y) const;

    // The window's input, as its messages bring it; true when handled.
    bool OnKeyDown(int virtualKey);
    void OnLButtonDown(int x, int y);
    void OnLButtonDblClk();
    void OnRButtonDown(int x, int y);
    void OnRButtonUp(int x, int y);
    void OnCaptureLost() { captured = false; }
    bool HasCapture() const { return captured; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CheckedIndex(int index) const;
    bool Reacts() const;
    void Paint();
    void SendScroll(int code);

    int columns = 1;
    int rows = 1;
    int cells = 1;
    int selected = 0;
    int buddyId = 0;
    bool framed = true;
    bool modified = false;
    bool captured = false;
    double cellWidth = 0;
    double cellHeight = 0;
    std::vector<std::uint32_t> colours;
    ADialog* dialog = nullptr;
    int controlId = 0;
    QPointer<QWidget> window;
};
