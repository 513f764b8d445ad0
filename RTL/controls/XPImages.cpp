// The program's own images for the emulated look, drawn once on first use in the cell
// layouts the controls cut them by, and kept in the compressed alpha format like any
// other picture resource.
#include "RTL/controls/AlphaImage.h"
#include "RTL/controls/XPUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>
#include <mutex>

namespace {

// The cell tones by state: normal, hot, pressed, disabled, focused.
const QColor kFace[] = {QColor(236, 240, 250), QColor(253, 250, 232), QColor(196, 210, 240), QColor(244, 243, 238),
                        QColor(236, 240, 250)};
// The order of states is that of kFace. Faces 0 and 4 are equal, so a focused cell differs from a
// normal one by this border alone.
const QColor kBorder[] = {QColor(127, 157, 185), QColor(232, 164, 52), QColor(49, 106, 197), QColor(201, 199, 186),
                          QColor(49, 106, 197)};
// Four entries only, so a cell that takes its glyph tone from here must not be in state 4. Index 3
// also serves the right half of EnabledDisabled and the grey check mark.
const QColor kGlyph[] = {QColor(77, 97, 133), QColor(77, 97, 133), QColor(33, 53, 89), QColor(170, 170, 160)};

const QColor kMagenta(255, 0, 255);

// A new QImage holds undefined pixels, so the fill is needed even for a transparent image: several
// of the drawers below leave part of their cells untouched.
QImage Blank(int width, int height, const QColor& fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// A framed, lightly shaded button cell.
void ButtonCell(QPainter& p, const QRect& cell, int state, int radius = 2)
{
    // The gradient spans this cell's own top and bottom, so each cell of a stacked image gets the
    // full run from lighter to darker.
    QLinearGradient shade(cell.topLeft(), cell.bottomLeft());
    shade.setColorAt(0, kFace[state].lighter(106));
    shade.setColorAt(1, kFace[state].darker(106));
    p.setPen(kBorder[state]);
    p.setBrush(shade);
    // The half-pixel inset puts the one-pixel pen on pixel centres: a cell 16 wide is outlined
    // from 0.5 to 15.5, and nothing spills into the cell of the next state.
    p.drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// An arrow pointing in `direction` (0 up, 1 down, 2 left, 3 right) filling `cell`.
void Arrow(QPainter& p, const QRect& cell, int direction, const QColor& colour)
{
    // One pixel stays free on each side, so a 7 x 6 cell gives a triangle 5 wide and 4 high.
    const QRectF r = QRectF(cell).adjusted(1, 1, -1, -1);
    QPainterPath path;
    const QPointF c = r.center();
    switch (direction) {
    case 0: path.moveTo(r.left(), r.bottom()); path.lineTo(c.x(), r.top()); path.lineTo(r.right(), r.bottom()); break;
    case 1: path.moveTo(r.left(), r.top()); path.lineTo(c.x(), r.bottom()); path.lineTo(r.right(), r.top()); break;
    case 2: path.moveTo(r.right(), r.top()); path.lineTo(r.left(), c.y()); path.lineTo(r.right(), r.bottom()); break;
    default: path.moveTo(r.left(), r.top()); path.lineTo(r.right(), c.y()); path.lineTo(r.left(), r.bottom()); break;
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Cells of `width` x `height` stacked vertically, one per state.
QImage StateCells(int width, int height, int states, const std::function<void(QPainter&, const QRect&, int)>& cell,
                  const QColor& background = Qt::transparent)
{
    // Cell n starts at row n * height, so a control that cuts the image must use the same cell
    // size and the same state order.
    QImage image = Blank(width, height * states, background);
    QPainter p(&image);
    for (int state = 0; state < states; ++state)
        cell(p, QRect(0, state * height, width, height), state);
    return image;
}

// Two cells side by side, enabled left and disabled right, on a magenta key colour.
QImage EnabledDisabled(int width, int height, const std::function<void(QPainter&, const QRect&, const QColor&)>& cell)
{
    // The width covers both cells: 20 makes two cells of 10 pixels. It should be even, as an odd
    // one would leave the last column in the key colour.
    QImage image = Blank(width, height, kMagenta);
    QPainter p(&image);
    cell(p, QRect(0, 0, width / 2, height), kGlyph[0]);
    cell(p, QRect(width / 2, 0, width / 2, height), kGlyph[3]);
    return image;
}

// Cell number is 4 * mark + state, the formula by which the list box's DrawCheckBox cuts its cell.
// Twelve cells hold all three marks, eight leave out the grey one. Cell 6, for example, is 6 % 4 =
// 2, pressed, and 6 / 4 = 1, checked.
QImage CheckBoxes(int cellSize, int cells, bool round)
{
    return StateCells(cellSize, cellSize, cells, [round](QPainter& p, const QRect& cell, int index) {
        const int state = index % 4;
        p.setPen(kBorder[0]);
        p.setBrush(kFace[state]);
        if (round)
            p.drawEllipse(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5));
        else
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        const int mark = index / 4;  // unchecked, checked, grey
        if (mark == 0)
            return;
        p.setPen(Qt::NoPen);
        // A grey mark keeps the disabled tone in all four states, while a checked one follows the
        // state.
        p.setBrush(mark == 1 ? kGlyph[state] : kGlyph[3]);
        if (round)
            p.drawEllipse(QRectF(cell).adjusted(4, 4, -4, -4));
        else
            p.drawRect(cell.adjusted(3, 3, -3, -3));
    });
}

QImage Pattern()
{
    // A checker of the system's highlight and face greys.
    QImage image = Blank(8, 8);
    // Neighbours differ in both directions, and as the size is even the pattern can be tiled
    // without a seam.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xFFC0C0C0 : 0xFFFFFFFF);
    return image;
}

QImage ScrollGlyphs()
{
    // Up, down, left, right, each in the four states; the key colour is pixel (0, 0).
    QImage image = Blank(9, 9 * 16, kMagenta);
    QPainter p(&image);
    // Left and hot, for example, is cell 2 * 4 + 1 = 9 and starts at row 81. The inset keeps the
    // arrows off the cell edges, so pixel (0, 0) stays in the key colour.
    for (int direction = 0; direction < 4; ++direction)
        for (int state = 0; state < 4; ++state)
            Arrow(p, QRect(0, (direction * 4 + state) * 9, 9, 9).adjusted(1, 2, -1, -2), direction, kGlyph[state]);
    return image;
}

QImage StdArrows()
{
    // Rows down, up, right, left; column 0 enabled, column 1 disabled.
    const int directions[] = {1, 0, 3, 2};
    QImage image = Blank(16, 32, kMagenta);
    QPainter p(&image);
    // The disabled right arrow, row 2 and column 1, has its 8 x 8 cell at (8, 16).
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            Arrow(p, QRect(column * 8, row * 8, 8, 8).adjusted(1, 2, -1, -2), directions[row],
                  column ? QColor(128, 128, 128) : QColor(0, 0, 0));
    return image;
}

QImage Grippers()
{
    QImage image = Blank(8, 32, kMagenta);
    QPainter p(&image);
    // Each state takes eight rows, with lines on its odd ones: state 1 draws at rows 9, 11, 13 and
    // 15. Columns 0 and 7 stay in the key colour.
    for (int state = 0; state < 4; ++state)
        for (int line = 0; line < 4; ++line) {
            p.setPen(kGlyph[state]);
            p.drawLine(1, state * 8 + 1 + 2 * line, 6, state * 8 + 1 + 2 * line);
        }
    return image;
}

QImage TabItems()
{
    // Five states: normal, hot, selected, disabled, focused; 17 x 17 cells.
    return StateCells(17, 17, 5, [](QPainter& p, const QRect& cell, int state) {
        p.setPen(kBorder[state]);
        p.setBrush(state == 2 ? QColor(252, 252, 254) : kFace[state]);
        // The height is not reduced, so the bottom edge falls one row below the cell. There the
        // next state's top edge paints over it, or it drops off the image, and the tab stays open
        // towards its page. This relies on the cells being drawn from top to bottom.
        p.drawRect(cell.adjusted(0, 0, -1, 0));
        if (state == 1)
            p.fillRect(QRect(cell.left() + 1, cell.top(), cell.width() - 2, 2), QColor(255, 200, 60));
    });
}

// Draws the image for a resource name. Names are compared exactly, and an unknown one gives a null
// image, which FindImageResource turns into a null pointer.
QImage Make(const std::string& name)
{
    // Capping the state at 4 keeps it inside the five-entry tone tables of ButtonCell.
    const auto buttons = [](int width, int height, int states) {
        return StateCells(width, height, states,
                          [](QPainter& p, const QRect& cell, int state) { ButtonCell(p, cell, std::min(state, 4)); });
    };
    if (name == "XPCHECKBOX")
        return CheckBoxes(13, 12, false);
    if (name == "XPRADIOBUTTON")
        return CheckBoxes(13, 8, true);
    if (name == "XPPUSHBUTTON")
        return buttons(20, 23, 5);
    if (name == "XPSPEEDBTN" || name == "XPSPEEDDROPDOWN" || name == "XPSPEEDSPLIT")
        return buttons(16, 16, 4);
    if (name == "XPSPINBTNUP" || name == "XPSPINBTNDOWN" || name == "XPSPINBTNLEFT" || name == "XPSPINBTNRIGHT" ||
        name == "XPCOMBOBUTTON")
        return buttons(15, 16, 4);
    if (name == "XPSPINGLYPHUP")
        return StateCells(7, 6, 4, [](QPainter& p, const QRect& c, int s) { Arrow(p, c, 0, kGlyph[s]); });
    if (name == "XPSPINGLYPHDOWN")
        return StateCells(7, 6, 4, [](QPainter& p, const QRect& c, int s) { Arrow(p, c, 1, kGlyph[s]); });
    if (name == "XPSPINGLYPHLEFT")
        return StateCells(6, 7, 4, [](QPainter& p, const QRect& c, int s) { Arrow(p, c, 2, kGlyph[s]); });
    if (name == "XPSPINGLYPHRIGHT")
        return StateCells(6, 7, 4, [](QPainter& p, const QRect& c, int s) { Arrow(p, c, 3, kGlyph[s]); });
    if (name == "XPPROGRESSBARHORZ" || name == "XPPROGRESSBARVERT")
        return buttons(16, 16, 1);
    if (name == "XPPROGRESSCHUNKHORZ" || name == "XPPROGRESSCHUNKVERT")
        return Blank(8, 8, QColor(49, 211, 66));
    if (name == "TABBACKGROUND")
        return Blank(16, 16, QColor(252, 252, 254));
    if (name == "TABITEMTOP" || name == "TABITEMTOPBOTH" || name == "TABITEMTOPLEFT" || name == "TABITEMTOPRIGHT")
        return TabItems();
    if (name == "TABPANEEDGE") {
        QImage image = Blank(45, 45, QColor(252, 252, 254));
        QPainter p(&image);
        p.setPen(QColor(145, 155, 156));
        // An outlined rectangle covers one pixel more than its size, so 44 reaches the last row
        // and column of the 45.
        p.drawRect(0, 0, 44, 44);
        return image;
    }
    if (name == "STDSCROLLPATTERN")
        return Pattern();
    if (name == "XPCOMBO")
        return EnabledDisabled(20, 7, [](QPainter& p, const QRect& c, const QColor& g) { Arrow(p, c, 1, g); });
    if (name == "STDCOMBO")
        return EnabledDisabled(18, 5, [](QPainter& p, const QRect& c, const QColor& g) { Arrow(p, c, 1, g); });
    if (name == "XPELLIPSIS")
        return EnabledDisabled(20, 4, [](QPainter& p, const QRect& c, const QColor& g) {
            // Two-pixel dots with a gap of one take columns 1-2, 4-5 and 7-8 of a ten-pixel cell.
            for (int dot = 0; dot < 3; ++dot)
                p.fillRect(c.left() + 1 + dot * 3, c.top() + 1, 2, 2, g);
        });
    if (name == "STDARROWS")
        return StdArrows();
    if (name == "SCROLLARROWS" || name == "SCROLLSHAFTHORIZONTAL" || name == "SCROLLSHAFTVERTICAL")
        return buttons(17, 17, 4);
    if (name == "SCROLLARROWGLYPHS")
        return ScrollGlyphs();
    if (name == "SCROLLTHUMBHORIZONTAL")
        return buttons(22, 15, 4);
    if (name == "SCROLLTHUMBVERTICAL")
        return buttons(15, 22, 4);
    if (name == "SCROLLTHUMBGRIPPERHORIZONTAL" || name == "SCROLLTHUMBGRIPPERVERTICAL")
        return Grippers();
    return QImage();
}

}  // namespace

// Returns the encoded image, or null for an unknown name. The pointer stays valid for the life of
// the map: entries are never removed, and a std::map does not move its nodes when others are
// added.
const std::vector<std::uint8_t>* FindImageResource(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, std::vector<std::uint8_t>> made;
    // Held through the drawing as well, so two threads asking for the same name cannot both make
    // it.
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = made.find(name);
    if (found != made.end())
        return &found->second;
    const QImage image = Make(name);
    // A miss is not stored, so an unknown name runs through Make again at each call.
    if (image.isNull())
        return nullptr;
    return &made.emplace(name, EncodeAlphaImage(image)).first->second;
}
