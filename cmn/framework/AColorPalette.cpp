/*
 * Turns a dialog control into a grid of colour cells by filtering its events. Attach has to come
 * first: it installs the filter, sizes the cells and loads the colours. From then on eventFilter
 * paints the grid in the control's place and passes keys and mouse buttons to the handlers, which
 * change the state through Select and SetColor; those two also ask for the repaint. Drawing, hit
 * testing and input share the colour array, the selected index and the cell size. With a buddy
 * scroll bar set, vertical moves past the grid's edge and the paging keys become scroll messages
 * to the dialog.
 */
#include "cmn/framework/AColorPalette.h"

#include "cmn/framework/AColor.h"
#include "cmn/framework/ADialog.h"
#include "cmn/framework/ColorChooser.h"
#include "gen/GenAssert.h"
#include "platform/KeyState.h"
#include "platform/QtWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <cmath>

namespace {

int RoundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

}  // namespace

// Red sits in the low byte, the reverse of the usual RRGGBB notation: 0xFF0080 gives red 128,
// green 0 and blue 255.
QColor APaletteCtrl::ToQColor(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Plus and minus on the main keyboard answer 0, so eventFilter leaves them to the control like any
// unknown key.
int APaletteCtrl::KeyOf(const QKeyEvent* event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space: return APaletteCtrl::kVkSpace;
    case Qt::Key_PageUp: return APaletteCtrl::kVkPrior;
    case Qt::Key_PageDown: return APaletteCtrl::kVkNext;
    case Qt::Key_End: return APaletteCtrl::kVkEnd;
    case Qt::Key_Home: return APaletteCtrl::kVkHome;
    case Qt::Key_Left: return APaletteCtrl::kVkLeft;
    case Qt::Key_Up: return APaletteCtrl::kVkUp;
    case Qt::Key_Right: return APaletteCtrl::kVkRight;
    case Qt::Key_Down: return APaletteCtrl::kVkDown;
    case Qt::Key_Execute: return APaletteCtrl::kVkExecute;
    case Qt::Key_Insert: return APaletteCtrl::kVkInsert;
    case Qt::Key_Plus: return keypad ? platform::kVkAdd : 0;
    case Qt::Key_Minus: return keypad ? platform::kVkSubtract : 0;
    default: return 0;
    }
}

APaletteCtrl::APaletteCtrl(int columns_, int rows_, int selected_, int buddyScrollBar)
    : columns(columns_ > 0 ? columns_ : 1), rows(rows_ > 0 ? rows_ : 1), buddyId(buddyScrollBar)
{
    // The initialisers have already replaced a count of zero or less by 1, so after a failed check
    // the grid still has at least one cell and the later divisions by columns and rows hold.
    GEN_CHECK(columns_ > 0 && rows_ > 0);
    cells = columns * rows;
    selected = CheckedIndex(selected_);
}

// The field defaults already describe one selected cell without a buddy. The flag decides both the
// drawn edges and, in Attach, whether the control gets a focus policy.
APaletteCtrl::APaletteCtrl(bool readOnly) : framed(!readOnly)
{
}

APaletteCtrl::~APaletteCtrl()
{
    // The pointer is a QPointer and turns null by itself when the dialog destroys the control
    // first.
    if (window)
        window->removeEventFilter(this);
}

int APaletteCtrl::CheckedIndex(int index) const
{
    if (!GEN_CHECK(index >= 0 && index < cells))
        return 0;
    return index;
}

bool APaletteCtrl::Attach(const std::uint32_t* given, int id, ADialog* owner)
{
    if (!GEN_CHECK(owner != nullptr))
        return false;
    QWidget* control = owner->GetControl(id);
    if (!GEN_CHECK(control != nullptr))
        return false;
    // A palette may be attached again to another control; the former one must stop sending its
    // events here.
    if (window)
        window->removeEventFilter(this);
    dialog = owner;
    controlId = id;
    window = control;
    // Templates have no tab-stop flag: a palette that takes input takes the focus on Tab.
    if (framed)
        window->setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    // Starts from black, because SetColors leaves the cells as they are when it is given null.
    colours.assign(static_cast<std::size_t>(cells), 0);
    cellWidth = static_cast<double>(window->width()) / columns;
    cellHeight = static_cast<double>(window->height()) / rows;
    SetColors(given);
    return true;
}

// Loading a whole set does not mark the palette as modified; a change through SetColor does. The
// array given must hold a colour for each cell.
void APaletteCtrl::SetColors(const std::uint32_t* given)
{
    colours.resize(static_cast<std::size_t>(cells), 0);
    if (given)
        std::copy(given, given + cells, colours.begin());
    if (window)
        window->update();
}

void APaletteCtrl::GetColors(std::uint32_t* buffer) const
{
    // Before Attach or a first colour is set the array is empty, and the caller's buffer stays
    // untouched.
    if (buffer && !colours.empty())
        std::copy(colours.begin(), colours.end(), buffer);
}

void APaletteCtrl::SetColor(int index, std::uint32_t colour)
{
    index = CheckedIndex(index);
    colours.resize(static_cast<std::size_t>(cells), 0);
    if (colours[index] != colour)
        modified = true;
    colours[index] = colour;
    if (window)
        window->update();
}

std::uint32_t APaletteCtrl::GetColor(int index) const
{
    index = CheckedIndex(index);
    return static_cast<std::size_t>(index) < colours.size() ? colours[index] : 0;
}

void APaletteCtrl::Select(int index)
{
    index = CheckedIndex(index);
    if (index == selected)
        return;
    const int old = selected;
    selected = index;
    if (window) {
        // Both cells need a repaint: the old one loses the pressed look and the new one gains it.
        for (const int cell : {old, selected}) {
            const CellRect r = GetCellRect(cell);
            window->update(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }
}

APaletteCtrl::CellRect APaletteCtrl::GetCellRect(int index) const
{
    index = CheckedIndex(index);
    const int row = index / columns;
    const int column = index % columns;
    // A cell's right edge and its neighbour's left edge come from the same product, so rounding
    // leaves no gap or overlap. A width of 100 with 3 columns gives the edges 0, 33, 67 and 100.
    return {RoundHalfUp(column * cellWidth), RoundHalfUp(row * cellHeight), RoundHalfUp((column + 1) * cellWidth),
            RoundHalfUp((row + 1) * cellHeight)};
}

int APaletteCtrl::CellAt(int x, int y) const
{
    // Negative points are refused before the division, since truncation toward zero would put x =
    // -3 into column 0. The cell size is 0 until Attach.
    if (cellWidth <= 0 || cellHeight <= 0 || x < 0 || y < 0)
        return -1;
    const int column = static_cast<int>(x / cellWidth);
    const int row = static_cast<int>(y / cellHeight);
    if (column >= columns || row >= rows)
        return -1;
    // Cells are numbered row by row: with 4 columns, column 2 of row 1 is cell 6, which
    // GetCellRect splits again into 6 / 4 and 6 % 4.
    return row * columns + column;
}

QWidget* APaletteCtrl::GetWindow() const
{
    return window;
}

void APaletteCtrl::ChooseColor()
{
    if (!window || !dialog)
        return;
    const CellRect r = GetCellRect(selected);
    // The chooser is placed in screen coordinates, while the cell's rectangle is relative to the
    // control.
    const QPoint corner = window->mapToGlobal(QPoint(r.right, r.top));
    SolidColorDlg chooser(GetColor(selected), corner.x(), corner.y(), dialog->GetHandle());
    const int result = chooser.RunModal();
    // -1: the chooser could not be shown; no colour has that value.
    if (result != -1)
        SetColor(selected, static_cast<std::uint32_t>(result));
}

bool APaletteCtrl::Reacts() const
{
    // The tab-focus bit stands for taking input. Attach sets it for a framed palette; a read-only
    // one keeps the policy its control came with.
    return window && (window->focusPolicy() & Qt::TabFocus);
}

// Uses the dialog without a test, so callers first make sure that a buddy id and a dialog are set.
// A buddy that is not a QScrollBar is reported at position 0.
void APaletteCtrl::SendScroll(int code)
{
    QWidget* buddy = dialog->GetControl(buddyId);
    auto* bar = qobject_cast<QScrollBar*>(buddy);
    const int position = bar ? bar->value() : 0;
    dialog->WindowProc(win::WM_VSCROLL, win::MakeWParam(code, position),
                       reinterpret_cast<win::LPARAM>(platform::HandleOf(buddy)));
}

bool APaletteCtrl::OnKeyDown(int virtualKey)
{
    const int row = selected / columns;
    const int column = selected % columns;
    const bool buddy = buddyId != 0 && dialog;
    switch (virtualKey) {
    case kVkSpace:
        ChooseColor();
        return true;
    case kVkLeft:
        if (column > 0)
            Select(selected - 1);
        // The key counts as handled even at the edge of the row, so the selection neither wraps
        // nor does the control see the arrow.
        return true;
    case kVkRight:
        if (column < columns - 1)
            Select(selected + 1);
        return true;
    case kVkUp:
        // Moving by a whole row keeps the column: with 4 columns, cell 6 goes to cell 2. From the
        // top row the dialog is asked to scroll instead, and the selection stays.
        if (row > 0)
            Select(selected - columns);
        else if (buddy)
            SendScroll(win::SB_LINEUP);
        return true;
    case kVkDown:
        if (row < rows - 1)
            Select(selected + columns);
        else if (buddy)
            SendScroll(win::SB_LINEDOWN);
        return true;
    case platform::kVkAdd:
    case kVkExecute: {
        std::uint32_t colour = GetColor(selected);
        AColor::NextColor(colour);
        SetColor(selected, colour);
        return true;
    }
    case platform::kVkSubtract:
    case kVkInsert: {
        std::uint32_t colour = GetColor(selected);
        AColor::PreviousColor(colour);
        SetColor(selected, colour);
        return true;
    }
    case kVkPrior:
    case kVkNext:
    case kVkHome:
    case kVkEnd:
        // Without a buddy the key is reported as unhandled and reaches the control itself.
        if (!buddy)
            return false;
        SendScroll(virtualKey == kVkPrior  ? win::SB_PAGEUP
                   : virtualKey == kVkNext ? win::SB_PAGEDOWN
                   : virtualKey == kVkHome ? win::SB_TOP
                                           : win::SB_BOTTOM);
        return true;
    default:
        return false;
    }
}

void APaletteCtrl::OnLButtonDown(int x, int y)
{
    if (window)
        window->setFocus(Qt::MouseFocusReason);
    // A single swatch has its one cell selected already, so there is nothing to hit.
    if (cells > 1) {
        const int cell = CellAt(x, y);
        if (cell >= 0)
            Select(cell);
    }
}

void APaletteCtrl::OnLButtonDblClk()
{
    ChooseColor();
}

void APaletteCtrl::OnRButtonDown(int x, int y)
{
    // Selects the cell under the pointer first, because the release is compared with the selected
    // cell. Grabbing the mouse brings that release here even when it happens outside the control.
    OnLButtonDown(x, y);
    if (window)
        window->grabMouse();
    captured = true;
}

void APaletteCtrl::OnRButtonUp(int x, int y)
{
    if (!captured)
        return;
    // Cleared before the grab is released, so an ungrab event arriving from that call finds the
    // state already settled.
    captured = false;
    if (window)
        window->releaseMouse();
    const CellRect r = GetCellRect(selected);
    // Right and bottom are exclusive, as those pixels belong to the next cell.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
        ChooseColor();
}

void APaletteCtrl::Paint()
{
    // A painter on a widget works during its paint event, so this must be called from
    // eventFilter's paint branch and not directly; elsewhere ask for an update.
    QPainter painter(window);
    const bool focused = window->hasFocus();
    for (int i = 0; i < cells; ++i) {
        const CellRect r = GetCellRect(i);
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        painter.fillRect(rect, ToQColor(colours[i]));
        if (!framed)
            continue;
        // Raised upper-left edges and sunken lower-right ones, the other way round for
        // the selected cell while the control has the focus.
        const bool pressed = i == selected && focused;
        const QColor light = pressed ? QColor(128, 128, 128) : Qt::white;
        const QColor dark = pressed ? Qt::white : QColor(128, 128, 128);
        painter.setPen(light);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
}

bool APaletteCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window)
        return false;
    if (event->type() == QEvent::Paint) {
        Paint();
        // Stops the event here; otherwise the control would draw its own look over the cells.
        return true;
    }
    if (event->type() == QEvent::Resize) {
        // Rectangles and hit testing both derive from these sizes, so they must follow the
        // control. The event goes on for the control's own handling.
        cellWidth = static_cast<double>(window->width()) / columns;
        cellHeight = static_cast<double>(window->height()) / rows;
        return false;
    }
    if (event->type() == QEvent::FocusIn && !Reacts()) {
        // Without the tab-stop style the control hands the focus back.
        if (QWidget* previous = QApplication::focusWidget(); previous && previous != window)
            previous->setFocus();
        else
            window->clearFocus();
        return true;
    }
    // Everything below is for palettes that take input; a read-only swatch passes it on to its
    // control.
    if (!Reacts())
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The selected cell's edges depend on the focus, so gaining or losing it redraws that
        // cell.
        const CellRect r = GetCellRect(selected);
        window->update(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return false;
    }
    case QEvent::KeyPress: {
        const int key = KeyOf(static_cast<QKeyEvent*>(event));
        return key != 0 && OnKeyDown(key);
    }
    case QEvent::MouseButtonPress:
    // Qt delivers a plain press before the double click, so the cell under the pointer is already
    // selected when the chooser opens. A right double click is treated as another right press.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        if (mouse->button() == Qt::RightButton)
            OnRButtonDown(p.x(), p.y());
        else if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonDblClick)
            OnLButtonDblClk();
        else if (mouse->button() == Qt::LeftButton)
            OnLButtonDown(p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint p = mouse->position().toPoint();
            OnRButtonUp(p.x(), p.y());
        }
        return true;
    }
    // When the grab is lost in another way, the pending right click is dropped and a later release
    // opens nothing.
    case QEvent::UngrabMouse:
        OnCaptureLost();
        return false;
    default:
        return false;
    }
}
