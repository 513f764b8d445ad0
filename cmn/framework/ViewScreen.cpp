/*
 * Moves a rectangle by the offset between screen and widget, making the view's widget if it has
 * none yet.
 */
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/ViewScreen.h"

#include "cmn/framework/AView.h"

#include <QPoint>
#include <QWidget>

namespace framework {

bool ScreenToViewClient(AView* view, win::RECT* rect)
{
    QWidget* widget = view && rect ? view->QtWindow().GetWidget() : nullptr;
    if (!widget)
        return false;
    // For a widget at screen (100, 50) this is (-100, -50).
    const QPoint origin = widget->mapFromGlobal(QPoint(0, 0));
    *rect = {rect->left + origin.x(), rect->top + origin.y(), rect->right + origin.x(), rect->bottom + origin.y()};
    return true;
}

}  // namespace framework
