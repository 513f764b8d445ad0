// A net's connections shown and hidden from the design manager: the placement view shows
// the change at once, without waiting for a redraw of its own.
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "cmn/framework/ViewQtWindow.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>

#include <cstdint>

namespace {

// Counts the paints of a window.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

class QenConnectionsShownTest : public qenapptest::LoadedBoardTest {
protected:
    // The pixels of the view's window in the connections' colour.
    int ConnectionPixels()
    {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        const std::uint32_t colour = hostlink::PlacementDisplay::Get()->GetConnectionColor();
        const QRgb wanted = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb();
        // What the window shows, as the window system has it painted.
        const QImage image = static_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget())->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == wanted;
        return count;
    }
    void Send(unsigned message, const char* net)
    {
        qen::NameList names{CString(net)};
        app.GetMainFrame()->SendMessage(message, 0, reinterpret_cast<win::LPARAM>(&names));
    }
};

TEST_F(QenConnectionsShownTest, ShownConnectionsAppearAtOnceAndHiddenOnesGo)
{
    FocusView();
    QWidget* window = static_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget())->viewport();
    ASSERT_EQ(ConnectionPixels(), 0);
    PaintCounter counter;
    window->installEventFilter(&counter);
    // The lines are drawn on the view's image; the window must be painted to show them.
    Send(qen::QM_SHOW_CONNECTIONS, "GND");
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the window shows what was drawn";
    EXPECT_GT(ConnectionPixels(), 0) << "GND's connections show";
    counter.paints = 0;
    Send(qen::QM_HIDE_CONNECTIONS, "GND");
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(ConnectionPixels(), 0) << "and go again";
    window->removeEventFilter(&counter);
}

}  // namespace
