/*
 * Places two child widgets side by side in a parent and lays them out again at each resize event,
 * including one sent by hand while the window is hidden.
 */
#include "cmn/framework/PaneSplitWindow.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

namespace framework {

namespace {

class SplitWindow : public QWidget {
public:
    // A share of zero or less becomes 1, which keeps the division in resizeEvent valid and gives
    // the left child the full width.
    SplitWindow(QWidget* left, QWidget* right, int share, std::function<void(int, int)> onSize)
        : left(left), right(right), share(share > 0 ? share : 1), onSize(std::move(onSize))
    {
        left->setParent(this);
        right->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int width = event->size().width();
        const int height = event->size().height();
        const int leftWidth = width / share;
        left->setGeometry(0, 0, leftWidth, height);
        // The right child takes the remainder, so no pixel is lost: width 301 with share 3 gives
        // 100 and 201.
        right->setGeometry(leftWidth, 0, width - leftWidth, height);
        if (onSize)
            onSize(width, height);
    }

private:
    QWidget* left;
    QWidget* right;
    int share;
    std::function<void(int, int)> onSize;
};

}  // namespace

QWidget* MakePaneSplitWindow(QWidget* left, QWidget* right, int leftShare, std::function<void(int, int)> onSize)
{
    // Tested before either child is reparented, so on null the caller still holds the other one.
    if (!left || !right)
        return nullptr;
    return new SplitWindow(left, right, leftShare, std::move(onSize));
}

void ResizePaneWindow(QWidget* window, int width, int height)
{
    if (!window)
        return;
    window->resize(width, height);
    // Qt holds back the resize event of a hidden widget until it is shown, so one is sent directly
    // to lay out the children now.
    if (!window->isVisible()) {
        QResizeEvent event(QSize(width, height), window->size());
        QCoreApplication::sendEvent(window, &event);
    }
}

void GetChildGeometry(QWidget* child, int& x, int& y, int& width, int& height)
{
    // A null child gives zero for all four values.
    const QRect rect = child ? child->geometry() : QRect();
    x = rect.x();
    y = rect.y();
    width = rect.width();
    height = rect.height();
}

}  // namespace framework
