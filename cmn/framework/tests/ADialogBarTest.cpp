/*
 * Checks where a dialog bar sends a command it does not handle itself: to its owner, or to its
 * parent when it has no owner. The result tells who answered: 1 is the bar's own default
 * procedure, 7 a recording window, 0 nobody.
 */
#include "cmn/framework/ADialogBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Window : public framework::MessageWindow {
public:
    win::LRESULT SendMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam) override
    {
        received.push_back({message, wParam, lParam});
        return 7;
    }
    struct Message {
        unsigned message;
        win::WPARAM wParam;
        win::LPARAM lParam;
    };
    std::vector<Message> received;
};

class Bar : public ADialogBar {
public:
    using ADialogBar::ADialogBar;
    int handledId = -1;

protected:
    win::LRESULT DefaultWindowProc(unsigned message, win::WPARAM wParam, win::LPARAM) override
    {
        // The low 16 bits of wParam carry the command id. A non-zero result counts as handled and
        // keeps the command from being passed on.
        return message == win::WM_COMMAND && static_cast<int>(wParam & 0xFFFF) == handledId ? 1 : 0;
    }
};

TEST(ADialogBar, UnhandledCommandsGoToTheOwnerElseTheParent)
{
    Window owner;
    Window parent;
    Bar bar(&owner, &parent);
    bar.handledId = 1000;

    EXPECT_EQ(bar.WindowProc(win::WM_COMMAND, 1000, 0), 1);  // the bar's own
    EXPECT_TRUE(owner.received.empty());
    EXPECT_EQ(bar.WindowProc(win::WM_COMMAND, 32800, 5), 7);
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].wParam, 32800u);
    EXPECT_EQ(owner.received[0].lParam, 5);
    EXPECT_TRUE(parent.received.empty());

    // Other messages never leave the bar.
    EXPECT_EQ(bar.WindowProc(win::WM_TIMER, 1, 0), 0);
    EXPECT_EQ(owner.received.size(), 1u);

    // With the owner gone the same kind of command reaches the parent, which had received nothing
    // until now.
    bar.SetOwner(nullptr);
    EXPECT_EQ(bar.WindowProc(win::WM_COMMAND, 32801, 0), 7);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].wParam, 32801u);
}

}  // namespace
