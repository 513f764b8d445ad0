// What a person or a partner does while QEN writes to the host reaches nothing: the write's
// progress box lets the program's events through while it waits, and a key binding, a
// toolbar button, a view's keys and mouse, a partner's posted message or highlight that
// come meanwhile neither start another write nor change the design under this one. A key
// held through the write does not repeat into another write.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/WriteSession.h"
#include "cmn/core/TopicObj.h"
#include "cmn/framework/AToolBar.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/framework/WorkGate.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <string>

namespace {

class QenWorkGateTest : public qenapptest::LoadedBoardTest {
protected:
    std::string BoardFile() const override
    {
        return std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // QEN's own bindings (the test's key file holds none): Ctrl+S writes to the host.
        ASSERT_NE(GetKeybdMgr(), nullptr);
        frame->InstallDefaultKeyBindings(*GetKeybdMgr());
        FocusView();
        // U1 turned by key: the design holds an edit to write, and an undo step.
        u1 = Instance("U1");
        ASSERT_NE(u1, nullptr);
        Click(Device(BodyPoint(u1)));
        Press(Qt::Key_R);
        u1 = Instance("U1");
        ASSERT_TRUE(design->IsModified());
        turned = Placed();
    }

    // U1's place and turn, the selection's size and whether undo is offered.
    struct Placement {
        GenPoint location;
        int rotation = 0;
        int selected = 0;
        bool undoable = false;
        bool operator==(const Placement&) const = default;
    };
    Placement Placed()
    {
        CompInstance* now = Instance("U1");
        auto* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
        return {now->location, now->rotation, tool ? tool->selection.GetCount() : -1, AMainFrame::DesignCanUndo()};
    }

    QWidget* ViewWidget() { return view->QtWindow().GetWidget(); }
    // A key as the window system delivers it, with or without its release; `repeat` marks
    // a press the display's key repeat made.
    void Key(int key, Qt::KeyboardModifiers modifiers, QEvent::Type type, bool repeat = false,
             QWidget* target = nullptr, quint64 at = 0)
    {
        // The text a key carries: a control character with Ctrl.
        const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
        const QString text = !letter ? QString()
                             : (modifiers & Qt::ControlModifier) ? QString(QChar(key - Qt::Key_A + 1))
                                                                  : QString(QChar(key - Qt::Key_A + 'a'));
        QKeyEvent event(type, key, modifiers, text, repeat);
        // The display's clock: each event a millisecond after the one before, unless given.
        event.setTimestamp(at != 0 ? at : ++now);
        QApplication::sendEvent(target ? target : ViewWidget(), &event);
    }
    void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        const QPointF local(at);
        QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // A click on the command toolbar's button of `commandId`.
    void ClickButton(int commandId)
    {
        QAction* action = frame->GetPcbToolbar().FindButton(commandId);
        ASSERT_NE(action, nullptr);
        QWidget* button = frame->GetPcbToolbar().GetToolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        const QPoint middle = button->rect().center();
        Mouse(button, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        Mouse(button, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    }
    // A drag of U1 by the middle of its box, 40 pixels to the right.
    void DragU1()
    {
        const GenRect& box = Instance("U1")->box;
        const GenPoint from = Device(GenPoint((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2));
        Mouse(ViewWidget(), QEvent::MouseMove, QPoint(from.x, from.y), Qt::NoButton);
        Mouse(ViewWidget(), QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            Mouse(ViewWidget(), QEvent::MouseMove, QPoint(from.x + 10 * step, from.y), Qt::LeftButton);
        Mouse(ViewWidget(), QEvent::MouseButtonRelease, QPoint(from.x + 40, from.y), Qt::NoButton);
    }
    // `during` runs once the write lets events through, with its progress box up.
    void WriteWith(std::function<void()> during)
    {
        QTimer::singleShot(0, frame->GetFrameWidget(), [this, during] {
            boxWasUp = hostlink::GetProgressDialog() != nullptr;
            during();
        });
        EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
        EXPECT_TRUE(boxWasUp) << "the input came while the write ran";
    }
    std::string StatusText()
    {
        std::string text;
        if (StatusLine* line = StatusLine::Get())
            line->GetText(&text);
        return text;
    }
    void Settle()
    {
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
    }

    QenMainFrame* frame = nullptr;
    CompInstance* u1 = nullptr;
    Placement turned;
    bool boxWasUp = false;
    quint64 now = 1000;
};

// A key binding (Ctrl+S, R), a toolbar button (Undo) and a drag in the view while the
// write runs: none of them runs, the write goes through once and whole, and the status line
// says what it wrote.
TEST_F(QenWorkGateTest, KeysButtonsAndTheViewsMouseWhileAWriteRunsReachNothing)
{
    testsupport::ScriptedMessageBox none;
    Placement during;
    bool running = false;
    WriteWith([&] {
        running = framework::IsWorkRunning();
        Key(Qt::Key_Control, Qt::ControlModifier, QEvent::KeyPress);
        Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyPress);
        Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyRelease);
        Key(Qt::Key_Control, Qt::NoModifier, QEvent::KeyRelease);
        Key(Qt::Key_R, Qt::NoModifier, QEvent::KeyPress);
        Key(Qt::Key_R, Qt::NoModifier, QEvent::KeyRelease);
        ClickButton(qencmd::kUndo);
        DragU1();
        during = Placed();
    });
    EXPECT_TRUE(running);
    EXPECT_EQ(during, turned) << "the design changed under the write";
    EXPECT_EQ(Placed(), turned);
    EXPECT_FALSE(design->IsModified()) << "the write went whole";
    EXPECT_EQ(StatusText(), hostlink::WrittenText({1, 0, 0}));
    EXPECT_TRUE(none.Boxes().empty());
    EXPECT_TRUE(testsupport::TakeAsserts().empty());
    EXPECT_FALSE(framework::IsWorkRunning());

}

// A partner's message posted while the write runs waits for its end, and then runs once;
// a partner's highlight poked meanwhile is refused, and taken again after.
TEST_F(QenWorkGateTest, APartnersMessageWaitsForTheWriteAndItsPokeIsRefused)
{
    CompInstance* other = nullptr;
    for (DrawObj* obj = design->GetNetMgr()->GetFirstObject(); obj; obj = design->GetNetMgr()->GetNextObject())
        if (auto* instance = dynamic_cast<CompInstance*>(obj);
            instance && std::string(instance->GetRefDes().GetString()) != "U1")
            other = instance;
    ASSERT_NE(other, nullptr);
    static qen::NameList names;
    names.clear();
    names.push_back(CString(other->GetRefDes().GetString()));
    // A topic that takes every poke.
    class TakingTopic : public TopicObj {
    public:
        TakingTopic() { SetNames("GATE_TEST", "GATE_PARTNER"); }
        bool OnData(const char*, const void*, int) override { return ++taken > 0; }
        bool OnRequest(const char*, void**, int*) override { return false; }
        int taken = 0;
    } topic;
    ASSERT_TRUE(app.GetTopicMgr().AddTopic(&topic));
    platform::DdeCall poke(platform::DdeEvent::Poke);
    poke.topic = "GATE_TEST";
    poke.item = "NET";
    poke.data = "GND";

    testsupport::ScriptedMessageBox none;
    Placement during;
    bool pokeTaken = true;
    WriteWith([&] {
        frame->PostMessage(qen::QM_SELECT_COMPONENTS, 0, reinterpret_cast<win::LPARAM>(&names));
        Settle();
        pokeTaken = app.GetTopicMgr().DdeCallback(poke).accepted;
        during = Placed();
    });
    EXPECT_EQ(during, turned) << "the partner's message ran under the write";
    EXPECT_FALSE(pokeTaken);
    EXPECT_FALSE(design->IsModified());
    EXPECT_TRUE(testsupport::TakeAsserts().empty());

    Settle();
    EXPECT_TRUE(other->IsSelected()) << "the message ran once the write had ended";
    EXPECT_EQ(topic.taken, 0);
    EXPECT_TRUE(app.GetTopicMgr().DdeCallback(poke).accepted);
    EXPECT_EQ(topic.taken, 1);
    app.GetTopicMgr().RemoveTopic(&topic);
    EXPECT_TRUE(none.Boxes().empty());
}

// Ctrl+S held down: the presses its repeat makes while the write runs, and those after it,
// start no other write; let go and pressed again, it writes again.
TEST_F(QenWorkGateTest, AHeldCtrlSWritesOnceUntilItIsLetGo)
{
    testsupport::ScriptedMessageBox none;
    QWidget* window = frame->GetFrameWidget();
    WriteWith([&, window] {
        Key(Qt::Key_Control, Qt::ControlModifier, QEvent::KeyPress, false, window);
        Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyPress, false, window);
        Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyPress, true, window);
    });
    const std::string written = hostlink::WrittenText({1, 0, 0});
    EXPECT_EQ(StatusText(), written);
    EXPECT_TRUE(testsupport::TakeAsserts().empty());

    // The key still held repeats after the write: nothing is written again.
    for (int repeat = 0; repeat < 3; ++repeat) {
        Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyRelease, true, window);
        Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyPress, true, window);
        Settle();
    }
    // A repeat may come unmarked, as a release and a press at one time.
    const quint64 pair = now + 100;
    Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyRelease, false, window, pair);
    Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyPress, false, window, pair);
    Settle();
    EXPECT_EQ(StatusText(), written) << "a repeat wrote again";
    now = pair;

    // Let go and pressed again: a write of the unchanged design says so.
    Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyRelease, false, window);
    Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyPress, false, window);
    Key(Qt::Key_S, Qt::ControlModifier, QEvent::KeyRelease, false, window);
    Key(Qt::Key_Control, Qt::NoModifier, QEvent::KeyRelease, false, window);
    Settle();
    EXPECT_EQ(StatusText(), hostlink::WrittenText({}));
    EXPECT_TRUE(none.Boxes().empty());
    EXPECT_TRUE(testsupport::TakeAsserts().empty());
}

}  // namespace
