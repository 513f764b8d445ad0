/*
 * Places, draws and measures the text of a cell that has no editor open. Drawing and measuring
 * share the same rectangle, flags and shortened caption, so a measured height belongs to the text
 * that would be drawn.
 */
#include "RTL/controls/XPDXEdit.h"

#include <QFontMetrics>
#include <QPainter>

QRect CellTextRect(const QRect& cell, const TdxCellViewData& view)
{
    if (view.otherLayout)
        return cell.adjusted(2, 2, -2, -2);
    const int rightExtra = view.hAlign == haRight ? 1 : 0;
    // A cell of 100 by 20 with margins of 2 left, 1 top and 2 right leaves 94 by 17, or 93 by 17
    // when right-aligned.
    return cell.adjusted(1 + view.leftMargin, 1 + view.topMargin, -1 - view.rightMargin - rightExtra, -1);
}

int DrawCellText(QPainter* painter, const QFont& font, const QRect& cell, const std::u16string& text,
                 const TdxCellViewData& view)
{
    const QRect area = CellTextRect(cell, view);
    const QFontMetrics metrics(font);
    QString caption = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    int flags = view.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= view.hAlign == haRight ? Qt::AlignRight : view.hAlign == haCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= view.vAlign == vaBottom ? Qt::AlignBottom : view.vAlign == vaCenter ? Qt::AlignVCenter : Qt::AlignTop;
    if (view.endEllipsis && !view.wordWrap)
        caption = metrics.elidedText(caption, Qt::ElideRight, area.width());
    if (painter) {
        painter->save();
        painter->setFont(font);
        painter->setClipRect(area, Qt::IntersectClip);
        painter->drawText(area, flags, caption);
        painter->restore();
        return 0;
    }
    if (view.lineCount > 0)
        return metrics.height();
    // The width is kept at 1 or more for cells narrower than their margins. A height of 32 with a
    // top margin of 1 returns 29.
    const int needed = metrics.boundingRect(QRect(0, 0, std::max(area.width(), 1), 0), flags, caption).height();
    return view.otherLayout ? needed - 2 : needed - view.topMargin - 2;
}
