#include "cmn/framework/WorkGate.h"

#include "cmn/framework/PostedMessageQueue.h"
#include "platform/ApplicationKeyState.h"
#include "platform/KeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// A window that notes the keys and clicks it gets.
class NotingWindow : public QWidget {
public:
    std::vector<std::string> heard;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        heard.push_back((event->isAutoRepeat() ? "repeat " : "key ") + std::to_string(event->key()));
    }
    void mousePressEvent(QMouseEvent*) override { heard.push_back("click"); }
};

class NotingDialog : public QDialog {
public:
    std::vector<std::string> heard;

protected:
    void keyPressEvent(QKeyEvent* event) override { heard.push_back("key " + std::to_string(event->key())); }
    void mousePressEvent(QMouseEvent*) override { heard.push_back("click"); }
};

// A key event at the next millisecond of the display's clock.
void Key(QWidget& widget, QEvent::Type type, int key, bool repeat = false)
{
    static quint64 now = 1000;
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    event.setTimestamp(++now);
    QApplication::sendEvent(&widget, &event);
}

void Click(QWidget& widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The keys a test holds down.
class HeldKeys : public platform::KeyStateSource {
public:
    bool IsKeyDown(int virtualKey) override { return virtualKey == down; }
    int down = 0;
};

class WorkGateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
    WorkGateTest()
    {
        platform::SetKeyStateSource(&keys);
        window.resize(40, 40);
        window.show();
    }
    ~WorkGateTest() override { platform::SetKeyStateSource(nullptr); }

    HeldKeys keys;
    NotingWindow window;
};

// A window that stood when the work began hears no key and no click until it has ended;
// a dialog the work brings up hears them as ever.
TEST_F(WorkGateTest, InputReachesOnlyTheWindowsTheWorkBringsUp)
{
    {
        const framework::WorkScope work;
        EXPECT_TRUE(framework::IsWorkRunning());
        NotingDialog question;
        question.show();
        Key(window, QEvent::KeyPress, Qt::Key_R);
        Click(window);
        Key(question, QEvent::KeyPress, Qt::Key_Return);
        Click(question);
        EXPECT_TRUE(window.heard.empty());
        EXPECT_EQ(question.heard, (std::vector<std::string>{"key " + std::to_string(Qt::Key_Return), "click"}));
        {
            // Work inside work: the outermost one counts.
            const framework::WorkScope inner;
        }
        EXPECT_TRUE(framework::IsWorkRunning());
        Key(window, QEvent::KeyRelease, Qt::Key_R);
    }
    EXPECT_FALSE(framework::IsWorkRunning());
    Key(window, QEvent::KeyPress, Qt::Key_R);
    Click(window);
    EXPECT_EQ(window.heard, (std::vector<std::string>{"key " + std::to_string(Qt::Key_R), "click"}));
}

// A key down when the work began, or kept from a window while it ran, does not repeat
// into the windows after it: its repeats go nowhere until it is let go, or pressed anew.
TEST_F(WorkGateTest, AHeldKeyRepeatsIntoNothingUntilItIsLetGo)
{
    const std::string s = std::to_string(Qt::Key_S);
    const std::string t = std::to_string(Qt::Key_T);
    keys.down = 'S';
    {
        const framework::WorkScope work;
        keys.down = 0;
        Key(window, QEvent::KeyPress, Qt::Key_T);
    }
    Key(window, QEvent::KeyPress, Qt::Key_S, true);
    Key(window, QEvent::KeyPress, Qt::Key_T, true);
    EXPECT_TRUE(window.heard.empty());
    EXPECT_TRUE(window.heard.empty());
    // S let go, then held again: its repeats are heard. T pressed anew is heard at once.
    Key(window, QEvent::KeyRelease, Qt::Key_S);
    Key(window, QEvent::KeyPress, Qt::Key_S);
    Key(window, QEvent::KeyPress, Qt::Key_S, true);
    Key(window, QEvent::KeyPress, Qt::Key_T);
    EXPECT_EQ(window.heard, (std::vector<std::string>{"key " + s, "repeat " + s, "key " + t}));
}

// Key events the program makes carry no time (an event player's, a dialog driven by a
// script): a key kept from a window while the work ran and let go is heard when pressed
// anew after it, though its release and the new press both say 0.
TEST_F(WorkGateTest, AKeyWithoutATimePressedAnewAfterTheWorkIsHeard)
{
    const auto untimed = [this](QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        event.setTimestamp(0);
        QApplication::sendEvent(&window, &event);
    };
    {
        const framework::WorkScope work;
        untimed(QEvent::KeyPress, Qt::Key_Escape);
        untimed(QEvent::KeyRelease, Qt::Key_Escape);
    }
    EXPECT_TRUE(window.heard.empty());
    untimed(QEvent::KeyPress, Qt::Key_Escape);
    untimed(QEvent::KeyRelease, Qt::Key_Escape);
    untimed(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(window.heard, (std::vector<std::string>(2, "key " + std::to_string(Qt::Key_Escape))));
}

// What was posted while work ran is delivered once it has ended, in order, with what runs
// after the work.
TEST_F(WorkGateTest, PostedMessagesAndAfterWorkWaitForTheWorksEnd)
{
    struct Note : framework::PostedMessageQueue::Message {
        Note(std::vector<std::string>& out, std::string text) : out(out), text(std::move(text)) {}
        void Deliver() override { out.push_back(text); }
        std::vector<std::string>& out;
        std::string text;
    };
    std::vector<std::string> heard;
    framework::PostedMessageQueue queue;
    {
        const framework::WorkScope work;
        queue.Post(std::make_unique<Note>(heard, "first"));
        framework::AfterWork([&] { heard.push_back("after"); });
        queue.Post(std::make_unique<Note>(heard, "second"));
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
        EXPECT_TRUE(heard.empty());
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"after"}));
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"after", "first", "second"}));
    framework::AfterWork([&] { heard.push_back("now"); });
    EXPECT_EQ(heard.back(), "now");
}

}  // namespace
