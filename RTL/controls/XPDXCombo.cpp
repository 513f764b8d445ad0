/*
 * Draws the classic button of an in-place combo box editor and works out where its drop-down list
 * goes and how large it is. Item strings and the sorted flag are handed to the popup list, which
 * DropDownGeometry later measures. DrawButton takes its pixels from ComputeClassicComboArrow,
 * which needs no painter.
 */
#include "RTL/controls/XPDXCombo.h"

#include "platform/CodePage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <qdrawutil.h>

namespace {

constexpr int kMaxDropDownWidth = 400;
// SM_CXBORDER and SM_CYBORDER, SM_CYEDGE.
constexpr int kBorder = 1;
constexpr int kEdge = 2;

}  // namespace

// A client of 17 by 20 at the origin gives an inner face from (2, 1) to (15, 18). The arrow is
// then 7 wide, from (5, 8) to (11, 8), with its tip at (8, 11).
ClassicComboArrow ComputeClassicComboArrow(const QRect& client, bool pressed)
{
    // Windows-style edges: right and bottom exclusive.
    int left = client.left() + 1;  // past the face-coloured column
    int top = client.top();
    int right = client.left() + client.width();
    int bottom = client.top() + client.height();
    // The one-pixel edge, raised or sunken, is taken off every side.
    ++left;
    ++top;
    --right;
    --bottom;
    const QRect inner(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // The inner face is already fixed, so a pressed button moves the arrow alone, one pixel right
    // and down.
    if (pressed) {
        ++left;
        ++right;
        ++top;
        ++bottom;
    }
    int w = (right - left) / 2;
    // An odd width gives the triangle a middle column for its tip.
    if (w % 2 == 0)
        ++w;
    const int x = (left + right - w) / 2;
    const int y = (top + bottom - w / 2) / 2 - ((bottom - top) % 2);
    return {inner, QPoint(x, y), QPoint(x + w - 1, y), QPoint(x + w / 2, y + w / 2)};
}

TXPDXCustomComboBox::TXPDXCustomComboBox(QWidget* parent) : TXPDXInplaceEdit<TXPCustomComboBox>(parent)
{
    SizeButtons();
    UpdateButtonVisibility();
}

TXPDXCustomComboBox::~TXPDXCustomComboBox()
{
    SetDroppedDown(false);
}

int TXPDXCustomComboBox::DropButtonWidth() const
{
    return XPColors.ScrollButtonSize;
}

void TXPDXCustomComboBox::SetItems(const std::vector<std::string>& items)
{
    PopupList().SetItems(items);
}

void TXPDXCustomComboBox::SetSorted(bool sorted)
{
    PopupList().SetSorted(sorted);
}

QPoint TXPDXCustomComboBox::DropDownCorner() const
{
    // The list starts 3 pixels above the control's bottom edge and so overlaps it.
    return mapToGlobal(QPoint(0, height())) - QPoint(0, kEdge + 1);
}

QRect TXPDXCustomComboBox::DropDownGeometry(const QPoint& corner)
{
    TXPPopupListBox& list = PopupList();
    list.setFont(font());
    list.SetFrameWidth(kBorder);
    const int count = list.Items().Count();
    int width = this->width();
    if (AutoWidth()) {
        const QFontMetrics metrics(list.font());
        int widest = 0;
        for (int i = 0; i < count; ++i) {
            const std::string& text = list.Items().Strings(i);
            if (!text.empty())
                widest = std::max(widest, metrics.horizontalAdvance(platform::ToQString(text)));
        }
        if (count > DropDownCount())
            widest += XPColors.ScrollButtonSize;
        widest += 2 * (kBorder + 2);
        // The cap holds for the measured text, not for a wider control, and the 8 pixels come on
        // top: 150 in a control of 100 gives 158, and 500 gives 408.
        width = std::max(std::min(widest, kMaxDropDownWidth), this->width()) + 8;
    }
    // An empty list still gets one row. With 20 items, a DropDownCount of 8 and rows of 16, the
    // height asked for is 8 * 16 + 2 = 130.
    const int height = list.RowHeight() * std::max(std::min(DropDownCount(), count), 1) + 2 * kBorder;
    return OntoMonitor(QRect(corner, QSize(width, list.FitHeight(width, height))));
}

bool TXPDXCustomComboBox::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt+Up and Alt+Down of a closed editor click the list; the in-place editor base
    // never sees them.
    if (!ReadOnly() && !DroppedDown() && (key == Qt::Key_Up || key == Qt::Key_Down) &&
        (modifiers & Qt::AltModifier)) {
        ListClicked();
        SelectAll();
        return true;
    }
    return TXPDXInplaceEdit<TXPCustomComboBox>::KeyDown(key, modifiers);
}

void TXPDXCustomComboBox::DrawButton(QPainter& painter, TXPEditButton& button)
{
    const QRect client = button.rect();
    const bool pressed = button.isDown();
    painter.fillRect(QRect(client.left(), client.top(), 1, client.height()), ToQColor(clBtnFace));
    const ClassicComboArrow arrow = ComputeClassicComboArrow(client, pressed);
    const QRect edge = arrow.inner.adjusted(-1, -1, 1, 1);
    painter.fillRect(edge, ToQColor(clBtnFace));
    // The shade rectangle draws the edge lines alone, so the face has to be filled before it.
    qDrawShadeRect(&painter, edge, button.palette(), pressed, 1);
    QPolygon triangle;
    triangle << arrow.left << arrow.right << arrow.tip;
    painter.save();
    painter.setPen(ToQColor(clBtnText));
    painter.setBrush(ToQColor(clBtnText));
    painter.drawPolygon(triangle);
    painter.restore();
}
