/*
 * Drives the status line prompt with a recording pane and scripted Escape polls, then with posted
 * Qt events and the real pane widget. A text set as a prompt reaches the pane at once, while one
 * passed to ShowText waits for the idle update. Busy prompts also start the wait cursor, and each
 * of them needs its own EndBusy. The prompt keeps its text apart from what the pane shows, so
 * other text in the pane does not lose it.
 */
#include "cmn/framework/Prompt.h"
#include "cmn/framework/PromptWidget.h"

#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class Pane : public framework::PromptPane {
public:
    void SetPaneText(const std::string& t) override { text = t; }
    void RepaintNow() override { ++repaints; }
    std::string text;
    int repaints = 0;
};

// The callbacks capture this, so a rig must stay at the address where it was built.
struct PromptRig {
    PromptRig()
    {
        prompt.SetPane(&pane);
        prompt.SetWaitCursor([this](bool begin) { waitDepth += begin ? 1 : -1; });
        // The poll answers true while there is no Escape, hence the inverted script value. Past
        // the end of the script it still counts the poll and reports no Escape.
        prompt.SetEscapePoll([this] { return polls < int(escapeAt.size()) ? !escapeAt[polls++] : (++polls, true); });
    }
    Pane pane;
    Prompt prompt;
    int waitDepth = 0;
    int polls = 0;
    // Whether Escape is seen at each poll.
    std::vector<bool> escapeAt;
};

std::string Text(int id)
{
    // The id must be in the string table, because the result is dereferenced directly.
    return *platform::FindString(id);
}

TEST(PromptTest, BusyModesPrefixTheTextAndNestTheWaitCursor)
{
    struct Case {
        int busy;
        std::string prefix;
        int waitDepth;
    };
    const Case cases[] = {{0, "", 0}, {1, Text(Prompt::kBusyPrefix), 1}, {2, Text(Prompt::kOtherBusyPrefix), 1}};
    for (const Case& c : cases) {
        PromptRig rig;
        rig.prompt.SetPromptId(3021, c.busy);
        EXPECT_EQ(rig.pane.text, c.prefix + Text(3021)) << c.busy;
        EXPECT_EQ(rig.pane.repaints, 1) << "shown at once";
        EXPECT_EQ(rig.waitDepth, c.waitDepth) << c.busy;
        EXPECT_EQ(rig.prompt.GetBusyMode(), c.busy);
    }
    PromptRig rig;
    // Two busy prompts raise the depth to 2, so the first EndBusy leaves the cursor waiting at 1
    // and the second brings it to 0.
    rig.prompt.SetPromptText("Copying", 1);
    rig.prompt.SetPromptText("Copying more", 1);
    rig.prompt.EndBusy();
    EXPECT_EQ(rig.waitDepth, 1);
    rig.prompt.EndBusy();
    EXPECT_EQ(rig.waitDepth, 0);
    EXPECT_EQ(rig.pane.text, Text(3060) + "Copying more") << "EndBusy keeps the text";
}

TEST(PromptTest, OneEscapeStopsEveryLaterCheckUntilTheNextPrompt)
{
    PromptRig rig;
    // The second check meets the Escape. The next two answer true although the script has no other
    // Escape, so the interrupt is remembered until a new prompt is set.
    rig.escapeAt = {false, true, false, false};
    rig.prompt.SetPromptId(3020, 1);
    EXPECT_FALSE(rig.prompt.CheckInterrupt());
    EXPECT_TRUE(rig.prompt.CheckInterrupt());
    EXPECT_TRUE(rig.prompt.CheckInterrupt());
    EXPECT_TRUE(rig.prompt.CheckInterrupt());
    rig.prompt.EndBusy();
    rig.prompt.SetPromptText("next", 0);
    EXPECT_FALSE(rig.prompt.CheckInterrupt());
}

TEST(PromptTest, TheFrameworksReadyTextGivesWayToThePrompt)
{
    PromptRig rig;
    rig.prompt.SetPromptId(3022, 0);
    // The current prompt is shown in place of READY. The other text below does reach the pane, but
    // the stored prompt stays 3022.
    EXPECT_EQ(rig.prompt.OnSetWindowText("READY"), 0);
    EXPECT_EQ(rig.pane.text, Text(3022));
    rig.prompt.OnSetWindowText("Opening the design");
    EXPECT_EQ(rig.pane.text, "Opening the design");
    EXPECT_EQ(rig.prompt.GetPaneText(), "Opening the design");
    char saved[256];
    rig.prompt.GetPromptText(saved, sizeof saved);
    EXPECT_EQ(std::string(saved), Text(3022));
    // A buffer too small for the prompt gets its start, terminated.
    char small[4];
    rig.prompt.GetPromptText(small, sizeof small);
    EXPECT_EQ(std::string(small), Text(3022).substr(0, 3));
}

TEST(PromptTest, TextsSetWithoutNowWaitForTheIdleUpdate)
{
    PromptRig rig;
    rig.prompt.ShowText("Select objects");
    EXPECT_EQ(rig.pane.text, "");
    rig.prompt.OnUpdatePane();
    EXPECT_EQ(rig.pane.text, "Select objects");
    EXPECT_EQ(rig.pane.repaints, 0);
    // An id without a text is reported once and empties the pane, so the old prompt does not
    // linger.
    EXPECT_ASSERTS(1, rig.prompt.SetPromptId(999999, 0));
    EXPECT_EQ(rig.pane.text, "");
}

class ClickCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(PromptTest, AClickDuringABusyOperationIsLostNotDeliveredLater)
{
    testsupport::EnsureQtApplication();
    ClickCounter target;
    target.resize(50, 50);
    target.show();
    Prompt prompt;
    prompt.SetWaitCursor([](bool) {});
    prompt.SetPromptText("Working", 1);
    // No escape poll is installed here, so CheckInterrupt looks into Qt's own queue. It removes
    // the waiting press without taking it for an Escape, and processEvents then has no press to
    // deliver. Qt owns a posted event, so the test does not delete it.
    QCoreApplication::postEvent(&target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(prompt.CheckInterrupt());
    prompt.EndBusy();
    QCoreApplication::processEvents();
    EXPECT_EQ(target.presses, 0);

    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(prompt.CheckInterrupt());
}

}  // namespace

namespace {

TEST(PromptWidgetTest, ThePaneShowsThePromptAtOnce)
{
    testsupport::EnsureQtApplication();
    QWidget frame;
    PromptWidget widget(&frame);
    Prompt prompt;
    prompt.SetPane(&widget);
    // The byte E9 is an e with acute accent in the Western single-byte code page; C3 A9 is the
    // same character in UTF-8.
    prompt.SetPromptText("Pick a point \xE9", 0);
    const QLabel* label = widget.Bar()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("Pick a point \xC3\xA9"));
}

}  // namespace
