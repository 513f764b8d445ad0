/*
 * Lets the user pick a colour by hovering, clicking or using keys, and returns it as the result of
 * the modal run. The state is the colour itself: the current cell is found again from it whenever
 * needed, so a colour outside the palette simply has no cell. An event filter on the dialog and
 * its children routes keys and cell painting here. The current cell's outline is drawn in two
 * parts, the inner by the cell and the outer by the dialog.
 */
#include "cmn/framework/ColorChooser.h"

#include "cmn/framework/AColor.h"
#include "cmn/framework/AColorPalette.h"

#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

SolidColorDlg::SystemColorDialog& SystemDialog()
{
    static SolidColorDlg::SystemColorDialog dialog;
    return dialog;
}

bool RunQColorDialog(std::uint32_t& colour, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(APaletteCtrl::ToQColor(colour), parent);
    if (!chosen.isValid())
        return false;
    // Red goes in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. A
    // dismissed dialog returns earlier and leaves the colour untouched.
    colour = static_cast<std::uint32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    return true;
}

}  // namespace

// The chooser's cells paint their colours and its keys reach OnKeyDown before the focused button.
class SolidColorDlg::Input : public QObject {
public:
    explicit Input(SolidColorDlg& dialog) : m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = APaletteCtrl::KeyOf(static_cast<QKeyEvent*>(event));
            // Keys the chooser does not use answer false and go on to the focused widget.
            return key != 0 && m_dialog.OnKeyDown(key);
        }
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            for (int i = 0; i < kCellCount; ++i)
                if (m_dialog.GetControl(kFirstCell + i) == widget) {
                    m_dialog.PaintCell(widget, i);
                    // Stops the event here, otherwise the control would paint itself over the
                    // colour.
                    return true;
                }
        }
        return false;
    }

private:
    SolidColorDlg& m_dialog;
};

void SolidColorDlg::SetSystemColorDialog(SystemColorDialog dialog)
{
    SystemDialog() = std::move(dialog);
}

SolidColorDlg::SolidColorDlg(std::uint32_t colour, int x, int y, platform::WindowHandle parent)
    : ADialog(272, parent), initial(colour), current(colour), x(x), y(y)
{
    centreOnInit = false;
}

int SolidColorDlg::GetCurrentCell() const
{
    // If the palette holds a colour twice, the first of its cells counts as current.
    for (int i = 0; i < kCellCount; ++i)
        if (AColor::PaletteColor(i) == current)
            return i;
    return -1;
}

bool SolidColorDlg::OnInit()
{
    QWidget* window = GetWindow();
    if (x > 0 && y > 0)
        window->move(x, y);
    input = new Input(*this);
    // The window owns the filter and deletes it with itself.
    input->setParent(window);
    // Without tracking, Qt reports moves only while a button is held, and hovering could not
    // select a cell.
    window->setMouseTracking(true);
    window->installEventFilter(input);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        child->installEventFilter(input);
        child->setMouseTracking(true);
    }
    return true;
}

bool SolidColorDlg::OnControl(int controlId, int /*code*/, LPARAM /*extra*/)
{
    switch (controlId) {
    case 1:
        EndDialog(static_cast<int>(current));
        return true;
    case 2:
        // Hovering may have changed the current colour by now, so the initial one is returned
        // explicitly.
        EndDialog(static_cast<int>(initial));
        return true;
    case kOtherButton: {
        // The system dialog works on a copy; if it is dismissed, the current colour is kept and
        // the chooser stays open.
        std::uint32_t colour = current;
        const SystemColorDialog& system = SystemDialog();
        if (system ? system(colour, GetWindow()) : RunQColorDialog(colour, GetWindow())) {
            current = colour;
            EndDialog(static_cast<int>(current));
        }
        return true;
    }
    default:
        return false;
    }
}

int SolidColorDlg::CellAt(int px, int py)
{
    for (int i = 0; i < kCellCount; ++i) {
        QWidget* cell = GetControl(kFirstCell + i);
        if (cell && cell->geometry().contains(px, py))
            return i;
    }
    return -1;
}

void SolidColorDlg::MakeCurrent(int cell)
{
    // Has to be read before the colour changes, because it is derived from it.
    const int previous = GetCurrentCell();
    current = AColor::PaletteColor(cell);
    if (QWidget* window = GetWindow()) {
        for (const int index : {previous, cell}) {
            if (index < 0)
                continue;
            // The 3 pixel margin covers the outline, which reaches 2 pixels outside the cell; a
            // smaller update could leave traces of the old one.
            if (QWidget* control = GetControl(kFirstCell + index))
                window->update(control->geometry().adjusted(-3, -3, 3, 3));
        }
    }
}

bool SolidColorDlg::HandleMouseMove(unsigned /*flags*/, int px, int py)
{
    const int cell = CellAt(px, py);
    // Between cells the last colour stays current, and moving within one cell repaints nothing.
    if (cell >= 0 && cell != GetCurrentCell())
        MakeCurrent(cell);
    return true;
}

bool SolidColorDlg::HandleLButtonDown(unsigned /*flags*/, int px, int py)
{
    const int cell = CellAt(px, py);
    // A click outside the cells closes the chooser too, with the colour that was current.
    if (cell >= 0)
        current = AColor::PaletteColor(cell);
    EndDialog(static_cast<int>(current));
    return true;
}

bool SolidColorDlg::HandleRButtonDown(unsigned /*flags*/, int, int)
{
    EndDialog(static_cast<int>(current));
    return true;
}

bool SolidColorDlg::OnKeyDown(int virtualKey)
{
    int step = 0;
    switch (virtualKey) {
    case APaletteCtrl::kVkSpace:
        EndDialog(static_cast<int>(current));
        return true;
    case APaletteCtrl::kVkLeft: step = -1; break;
    case APaletteCtrl::kVkRight: step = 1; break;
    case APaletteCtrl::kVkUp: step = -4; break;
    case APaletteCtrl::kVkDown: step = 4; break;
    default: return false;
    }
    // The count is added before the remainder because C++ keeps the sign: up from cell 1 gives (1
    // - 4 + 20) % 20 = 17, and right from cell 19 gives 0.
    const int from = GetCurrentCell();
    // A colour off the palette starts from the first cell.
    const int cell = ((from < 0 ? 0 : from) + step + kCellCount) % kCellCount;
    if (QWidget* control = GetControl(kFirstCell + cell)) {
        // Takes the same path as the mouse by pretending it moved to the cell's centre.
        const QPoint centre = control->geometry().center();
        HandleMouseMove(0, centre.x(), centre.y());
    } else {
        MakeCurrent(cell);
    }
    return true;
}

void SolidColorDlg::PaintCell(QWidget* cell, int index)
{
    QPainter painter(cell);
    painter.fillRect(cell->rect(), APaletteCtrl::ToQColor(AColor::PaletteColor(index)));
    if (index != GetCurrentCell())
        return;
    // The current cell: black on its edge, white 1 pixel and black 2 pixels outside (the
    // outer two drawn by the dialog's paint).
    painter.setPen(Qt::black);
    // A one pixel pen draws one pixel past the given width, so a 16 pixel cell needs a 15 pixel
    // rectangle to keep its right and bottom edges visible.
    painter.drawRect(cell->rect().adjusted(0, 0, -1, -1));
}

bool SolidColorDlg::HandlePaint()
{
    const int cell = GetCurrentCell();
    QWidget* control = cell >= 0 ? GetControl(kFirstCell + cell) : nullptr;
    if (!control)
        return false;
    QPainter painter(GetWindow());
    const QRect edge = control->geometry();
    painter.setPen(Qt::white);
    // For a cell covering pixels 10 to 25, the white line runs from 9 to 26 and the black one
    // below from 8 to 27.
    painter.drawRect(edge.adjusted(-1, -1, 0, 0));
    painter.setPen(Qt::black);
    painter.drawRect(edge.adjusted(-2, -2, 1, 1));
    return true;
}
