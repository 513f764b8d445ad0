// The main window with a design view, offscreen: clicks, a drag and typing reach the
// current tool through the real widgets.
#include "cmn/core/IniFile.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/GridLinks.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScreen>

#include <string>
#include <vector>

namespace {

// Drives a main frame and its design view with Qt events and checks what comes out the other end.
// In the first test a stub design supplies the grid, the extent and the current tool; mouse and
// key events sent to the widgets pass through the view's mapping and end up in the tool's recorded
// lists. The other tests check the size given to new document windows and the frame placement read
// from and written to the ini file. They share process-wide pointers to the ini file and the
// frame, which are set before the frame is created.
class Grid : public model::GridLinks {
public:
    // Rounds to the nearest hundred, halves upwards, and turns anything below zero into 0: 1049
    // gives 1000 and 1050 gives 1100.
    static int Snap(int v) { return v < 0 ? 0 : (v + 50) / 100 * 100; }
    bool IsOnGrid(const GenPoint*) override { return false; }
    void SnapToGrid(GenPoint* p, int) override { *p = GenPoint(Snap(p->x), Snap(p->y)); }
    void StepPoint(GenPoint*, int, int, int) override {}
    int GridPeriod(int) override { return 100; }
    GenPoint GetOrigin() override { return GenPoint(0, 0); }
    bool IsOriginOff() override { return true; }
    GenPoint* SnapAlong(GenPoint* p, int, int, int) override { return p; }
};

class Design : public FakeViewDesign {
public:
    // The grid pointer aims at this object's own member, so it holds only as long as this Design
    // does, and a copy would still point into the original.
    Design() { grid = &snapGrid; }
    bool GetContentsExtent(GenRect* extent) override
    {
        *extent = GenRect(1000, 1000, 3000, 2000);
        return true;
    }

private:
    Grid snapGrid;
};

// A tool that draws a line by a drag and takes letters as its width.
class LineTool : public ViewTool {
public:
    // Only a press inside starts a line. A press outside clears the flag, so the moves and the
    // release that follow record nothing.
    bool OnLButtonDown(const GenPoint& p, bool inside) override
    {
        if (inside)
            start = p;
        dragging = inside;
        return false;
    }
    // Moves count only between a press inside and the release, and only with the button reported
    // down, so plain hovering leaves the list empty.
    bool OnMouseMove(const GenPoint& p, bool button, bool) override
    {
        if (dragging && button)
            moves.push_back(p);
        return false;
    }
    bool OnLButtonUp(const GenPoint& p, bool) override
    {
        if (dragging)
            lines.push_back({start, p});
        dragging = false;
        return false;
    }
    bool OnKeyDown(const KeyEvent& event) override
    {
        // Codes above 127 may turn negative in a char, so an expected string has to be built with
        // the same cast.
        typed += static_cast<char>(event.virtualKey);
        return true;
    }

    GenPoint start;
    bool dragging = false;
    std::vector<GenPoint> moves;
    std::vector<std::pair<GenPoint, GenPoint>> lines;
    std::string typed;
};

// The buttons argument is the state after the event, so a release passes NoButton. Qt wants
// NoButton as the cause of a move, and the left button is named for the rest. sendEvent delivers
// before it returns, which lets the event live on the stack.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Type(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

TEST(MainWindow, ClicksDragsAndTypingReachTheToolThroughTheWidgets)
{
    testsupport::EnsureQtApplication();
    testsupport::TempDir temp;
    IniFile ini;
    ASSERT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
    // The pointer refers to a local. The ini file is declared before the frame so that it outlives
    // it, and the pointer is cleared at the end.
    SetIniFile(&ini);
    testsupport::FakeKeyState keys;

    AMainFrame frame('p');
    AMainFrame::Set(&frame);
    ASSERT_EQ(frame.OnCreate(), 0);
    frame.ShowFrame(framework::SW_SHOWNORMAL);
    ASSERT_NE(frame.GetFrameWidget(), nullptr);
    frame.GetFrameWidget()->resize(400, 300);

    Design design;
    LineTool tool;
    design.tool = &tool;
    AView view;
    view.SetDesign(&design);
    ASSERT_EQ(view.OnCreate(), 0);
    QWidget* child = frame.AddDocumentWindow(view.QtWindow().GetWidget());
    ASSERT_NE(child, nullptr);
    child->resize(220, 220);
    // A scroll area gets its mouse input through its viewport, so the mouse events go there, while
    // the keys go to the scroll area itself.
    QWidget* surface = static_cast<QAbstractScrollArea*>(view.QtWindow().GetWidget())->viewport();
    ASSERT_GT(view.GetClientSize().cx, 0);
    view.OnInitialUpdate();  // zooms to the contents with a margin
    const GenRect window = view.Mapping().GetWorldWindow();
    EXPECT_LE(window.x1, 1000);
    EXPECT_GE(window.x2, 3000);

    // Press, drag, release.
    GenPoint from(1000, 1000);
    GenPoint to(2000, 1500);
    // At least 2000 world units share about 220 pixels, so one pixel spans 9 units or more and a
    // point rarely survives the trip exactly. The ends are multiples of 100, so rounding to the
    // grid can restore them.
    view.Mapping().WorldToDevice(&from);
    view.Mapping().WorldToDevice(&to);
    const QPoint a(from.x, from.y);
    const QPoint b(to.x, to.y);
    Mouse(surface, QEvent::MouseMove, a, Qt::NoButton);
    // The fake key state changes before the matching event is sent, here and at the release, so
    // code that asks for the button during the event sees the same answer as the event gives.
    keys.Press(platform::kVkLeftButton);
    Mouse(surface, QEvent::MouseButtonPress, a, Qt::LeftButton);
    Mouse(surface, QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
    Mouse(surface, QEvent::MouseMove, b, Qt::LeftButton);
    keys.Release(platform::kVkLeftButton);
    Mouse(surface, QEvent::MouseButtonRelease, b, Qt::NoButton);
    ASSERT_EQ(tool.lines.size(), 1u);
    EXPECT_EQ(tool.lines[0].first, GenPoint(1000, 1000));
    EXPECT_EQ(tool.lines[0].second, GenPoint(2000, 1500));
    EXPECT_FALSE(tool.moves.empty());
    EXPECT_EQ(tool.moves.back(), GenPoint(2000, 1500));

    view.QtWindow().GetWidget()->setFocus();
    Type(view.QtWindow().GetWidget(), Qt::Key_W);
    Type(view.QtWindow().GetWidget(), Qt::Key_5);
    // The view names keys as the keyboard page does: the main + key and the pad's + differ.
    Type(view.QtWindow().GetWidget(), Qt::Key_Plus);
    Type(view.QtWindow().GetWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    // 187 does not fit a signed char and braces refuse narrowing, hence the casts.
    EXPECT_EQ(tool.typed, (std::string{'W', '5', static_cast<char>(187), static_cast<char>(107)}));

    EXPECT_FALSE(frame.GetFrameWidget()->grab().isNull());
    EXPECT_TRUE(frame.OnClose());
    SetIniFile(nullptr);
    testsupport::SetActiveView(nullptr);
}

TEST(MainWindow, ADocumentWindowOpensAtThreeQuartersOfTheWorkbook)
{
    testsupport::EnsureQtApplication();
    testsupport::TempDir temp;
    IniFile ini;
    ASSERT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
    SetIniFile(&ini);
    AMainFrame frame('p');
    AMainFrame::Set(&frame);
    ASSERT_EQ(frame.OnCreate(), 0);
    frame.ShowFrame(framework::SW_SHOWNORMAL);
    ASSERT_NE(frame.GetFrameWidget(), nullptr);
    frame.GetFrameWidget()->resize(1000, 700);
    // Pending layout work has to run first, or the workbook would be measured at its size before
    // the resize.
    QApplication::processEvents();
    auto* area = frame.GetFrameWidget()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QSize workbook = area->viewport()->size();
    // With more than 500 pixels, three quarters is at least 375, well over the small window's 100,
    // so the rule decides the width and not the contents.
    ASSERT_GT(workbook.width(), 500);

    // A window whose contents ask for little, and one that asks for more than the rule.
    QWidget small;
    small.resize(100, 80);
    QWidget* child = frame.AddDocumentWindow(&small);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->size(), QSize(workbook.width() * 3 / 4, workbook.height() * 3 / 4));
    QWidget large;
    // A minimum as large as the whole workbook cannot fit in three quarters of it, so the document
    // window has to grow beyond the rule.
    large.setMinimumSize(workbook.width(), workbook.height());
    QWidget* second = frame.AddDocumentWindow(&large);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->width(), workbook.width());

    EXPECT_TRUE(frame.OnClose());
    AMainFrame::Set(nullptr);
    SetIniFile(nullptr);
}

// The saved place is where the frame goes, kept inside the screen's work area; closing
// saves what the next start restores, unchanged.
TEST(MainWindow, TheSavedPlaceIsTheFramesAndStaysOnTheScreen)
{
    testsupport::EnsureQtApplication();
    testsupport::TempDir temp;
    IniFile ini;
    ASSERT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
    SetIniFile(&ini);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // The first case ends at 100 + 600 = 700 across and 80 + 400 = 480 down, so a smaller work
    // area could not hold it where it was saved.
    ASSERT_GE(area.width(), 700);
    ASSERT_GE(area.height(), 480);

    struct Case {
        const char* saved;
        QPoint frame;
        QSize client;
    };
    // The last four numbers are left, top, right and bottom: 100,80,700,480 is 600 by 400. The
    // second case has the same size, from -400 to 200 and -300 to 100. In a work area of 1000 by
    // 800 at the origin it would open at (200, 200).
    const Case kCases[] = {
        {"0,1,-1,-1,-1,-1,100,80,700,480", area.topLeft() + QPoint(100, 80), QSize(600, 400)},
        // A place above and left of the screen, as a title bar pushed off it leaves: the
        // middle of the work area.
        {"0,1,-1,-1,-1,-1,-400,-300,200,100",
         area.topLeft() + QPoint((area.width() - 600) / 2, (area.height() - 400) / 2), QSize(600, 400)},
    };
    for (const Case& c : kCases) {
        // The place is written before the frame exists, so each pass starts like a fresh run with
        // that entry already stored.
        ini.WriteString("WindowPlacement", c.saved);
        AMainFrame frame('p');
        AMainFrame::Set(&frame);
        ASSERT_EQ(frame.OnCreate(), 0);
        frame.ShowFrame(framework::SW_SHOWNORMAL);
        QWidget* window = frame.GetFrameWidget();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        // frameGeometry includes any window border and title bar while size leaves them out, so
        // the position is compared with the first and the size with the second.
        EXPECT_EQ(window->frameGeometry().topLeft(), c.frame) << c.saved;
        EXPECT_EQ(window->size(), c.client) << c.saved;
        EXPECT_TRUE(area.contains(window->frameGeometry())) << c.saved;
        EXPECT_TRUE(frame.OnClose());
        AMainFrame::Set(nullptr);
        char text[68] = {};
        ini.GetString("WindowPlacement", text, sizeof text, "");
        // The widget is read after OnClose, so this relies on closing the frame without destroying
        // its widget.
        const QPoint at = window->frameGeometry().topLeft();
        // The entry must hold the place really used. For the second case that is the centred one,
        // 200,200,800,600 in the example above, and not the negative numbers it started from.
        EXPECT_EQ(std::string(text), "0,1,-1,-1,-1,-1," + std::to_string(at.x()) + "," + std::to_string(at.y()) + "," +
                                         std::to_string(at.x() + c.client.width()) + "," +
                                         std::to_string(at.y() + c.client.height()))
            << c.saved;
    }
    SetIniFile(nullptr);
}

}  // namespace
