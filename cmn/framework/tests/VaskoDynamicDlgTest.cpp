#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/VaskoDynamicDlg.h"
#include "cmn/framework/tests/DialogResources.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kDynamic = 9040;
// The upper area sends its notifications as 500; the lower one as its placeholder's id.
constexpr int kUpper = 500;
constexpr int kUpperFrame = 300;
constexpr int kLower = 301;
// Child templates and the control each one brings.
constexpr unsigned kEditChild = 9020;  // edit 200
constexpr unsigned kCheckChild = 9021;  // check box 210
constexpr unsigned kOtherEditChild = 9022;  // edit 220

// Sets up its two areas when its window exists and logs the areas' notifications.
class DynamicDlg : public VaskoDynamicDlg {
public:
    DynamicDlg() : VaskoDynamicDlg(kDynamic, nullptr) {}

    bool OnInit() override
    {
        upperAdded = AddArea(kUpper, kUpperFrame);
        lowerAdded = AddArea(kLower, kLower);
        missingAdded = AddArea(600, 999);
        upperKeys = {AddChildDialog(kUpper, kEditChild),
                     AddChildDialog(kUpper, 0x10000 | kCheckChild),  // the high word is not the template's
                     AddChildDialog(kUpper, 9999),  // no such template
                     AddChildDialog(kUpper, kOtherEditChild)};
        lowerKey = AddChildDialog(kLower, kOtherEditChild);
        missingKey = AddChildDialog(600, kEditChild);
        return true;
    }

    bool OnControl(int controlId, int code, LPARAM extra) override
    {
        if (controlId == kUpper || controlId == kLower || controlId == kUpperFrame)
            notified.push_back(std::to_string(controlId) + "/" + std::to_string(code) + "/" + std::to_string(extra));
        return false;
    }

    bool Visible(int controlId) const
    {
        QWidget* control = GetControl(controlId);
        return control && control->isVisible();
    }

    bool upperAdded = false;
    bool lowerAdded = false;
    bool missingAdded = true;
    std::vector<int> upperKeys;
    int lowerKey = 0;
    int missingKey = -1;
    std::vector<std::string> notified;
};

class VaskoDynamicDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        LoadDialogTestResources();
    }
    void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(VaskoDynamicDlgTest, ChildrenAreKeyedInOrderAndAreRefusedWithoutAreaOrTemplate)
{
    framework::ScriptedModalDriver driver;
    DynamicDlg dialog;
    driver.Then([](framework::DialogInput& input) { input.PressEscape(); });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);

    EXPECT_TRUE(dialog.upperAdded);
    EXPECT_TRUE(dialog.lowerAdded);
    // A placeholder the window lacks gives no area, so its children are refused.
    EXPECT_FALSE(dialog.missingAdded);
    EXPECT_EQ(dialog.missingKey, 0);
    // A refused template takes no key.
    EXPECT_EQ(dialog.upperKeys, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(dialog.lowerKey, 1);
    EXPECT_EQ(dialog.AddChildDialog(777, kEditChild), 0);
}

TEST_F(VaskoDynamicDlgTest, EachAreaShowsOneChildAndTheHelpFollowsTheChildShown)
{
    framework::ScriptedModalDriver driver;
    DynamicDlg dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        EXPECT_EQ(dialog.GetHelpId(), static_cast<int>(kDynamic));
        // Nothing is shown until asked.
        EXPECT_EQ(dialog.GetControl(200), nullptr);

        dialog.ShowChildDialog(kUpper, 1);
        EXPECT_TRUE(dialog.Visible(200));
        EXPECT_EQ(dialog.GetHelpId(), static_cast<int>(kEditChild));
        // The area speaks as its own id, naming the child.
        EXPECT_EQ(dialog.notified, (std::vector<std::string>{"500/1/1", "500/1/1"}));
        dialog.SetItemText(200, "kept while shown");

        // The second child replaces the first, whose controls go: one child keeps its controls.
        dialog.ShowChildDialog(kUpper, 2);
        EXPECT_TRUE(dialog.Visible(210));
        EXPECT_EQ(dialog.GetControl(200), nullptr);
        EXPECT_EQ(dialog.GetHelpId(), static_cast<int>(kCheckChild));

        // The lower area is independent of the upper one.
        dialog.ShowChildDialog(kLower, 1);
        EXPECT_TRUE(dialog.Visible(220));
        EXPECT_TRUE(dialog.Visible(210));
        EXPECT_EQ(dialog.GetHelpId(), static_cast<int>(kOtherEditChild));

        // No such area: nothing changes. No such child: the area shows none.
        dialog.notified.clear();
        dialog.ShowChildDialog(777, 1);
        EXPECT_TRUE(dialog.Visible(210));
        dialog.ShowChildDialog(kUpper, 9);
        EXPECT_EQ(dialog.GetHelpId(), static_cast<int>(kOtherEditChild));
        EXPECT_FALSE(dialog.Visible(210));
        EXPECT_TRUE(dialog.Visible(220));
        EXPECT_TRUE(dialog.notified.empty());

        // Shown again, the first child's controls are made afresh.
        dialog.ShowChildDialog(kUpper, 1);
        EXPECT_TRUE(dialog.Visible(200));
        EXPECT_EQ(dialog.GetItemTextString(200), "");
        EXPECT_EQ(dialog.GetControl(210), nullptr);
        input.PressEnter();
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
}

TEST_F(VaskoDynamicDlgTest, EndingTheDialogFreesItsAreas)
{
    framework::ScriptedModalDriver driver;
    DynamicDlg dialog;
    std::vector<QPointer<QWidget>> children;
    driver.Then([&](framework::DialogInput&) {
        dialog.ShowChildDialog(kUpper, 1);
        dialog.ShowChildDialog(kLower, 1);
        children = {dialog.GetControl(200), dialog.GetControl(220)};
        dialog.EndDialog(7);
        // The children's controls went with the areas, before the window.
        EXPECT_EQ(dialog.GetControl(200), nullptr);
        EXPECT_EQ(dialog.GetControl(220), nullptr);
    });
    EXPECT_EQ(dialog.RunModal(), 7);
    EXPECT_EQ(dialog.AddChildDialog(kUpper, kEditChild), 0);
    EXPECT_EQ(dialog.AddChildDialog(kLower, kEditChild), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget>& child : children)
        EXPECT_TRUE(child.isNull());
}

// Ends itself as soon as a child of the upper area has made its controls.
class EndingOnFirstChild : public DynamicDlg {
public:
    bool OnControl(int controlId, int code, LPARAM extra) override
    {
        DynamicDlg::OnControl(controlId, code, extra);
        if (controlId == kUpper && code == 1)
            EndDialog(5);
        return true;
    }
};

TEST_F(VaskoDynamicDlgTest, ADialogEndedByItsChildsNotificationShowsNothingMore)
{
    framework::ScriptedModalDriver driver;
    EndingOnFirstChild dialog;
    driver.Then([&dialog](framework::DialogInput&) { dialog.ShowChildDialog(kUpper, 1); });
    EXPECT_EQ(dialog.RunModal(), 5);
    // The areas went with the end: the showing stopped at the first notification.
    EXPECT_EQ(dialog.notified, (std::vector<std::string>{"500/1/1"}));
    EXPECT_EQ(dialog.AddChildDialog(kUpper, kEditChild), 0);
}

TEST_F(VaskoDynamicDlgTest, AModelessDialogFreesItsAreasWithItsWindow)
{
    DynamicDlg dialog;
    ASSERT_TRUE(dialog.CreateModeless(false));
    dialog.ShowChildDialog(kUpper, 1);
    EXPECT_TRUE(dialog.Visible(200));
    dialog.DestroyAreasAndWindow();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_EQ(dialog.GetMode(), ADialog::kNotRunning);
    EXPECT_EQ(dialog.AddChildDialog(kUpper, kEditChild), 0);
}

TEST_F(VaskoDynamicDlgTest, AModelessDialogClosedByTheUserOutlivesItsWindow)
{
    // Cancel destroys the window with the children's controls in it; the dialog object
    // and its areas stay until the owner deletes it, after the window is gone.
    auto dialog = std::make_unique<DynamicDlg>();
    ASSERT_TRUE(dialog->CreateModeless(false));
    dialog->ShowChildDialog(kUpper, 1);
    dialog->ShowChildDialog(kLower, 1);
    framework::DialogInput(*dialog).Click(win::IDCANCEL);
    EXPECT_EQ(dialog->GetWindow(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Switching children hides the shown one's controls, which went with the window.
    dialog->ShowChildDialog(kUpper, 2);
    EXPECT_EQ(dialog->GetHelpId(), static_cast<int>(kCheckChild));
    dialog.reset();
}

}  // namespace
