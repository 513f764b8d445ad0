/*
 * Drives the dialogs through Qt as a user would, with key events, button clicks and an action
 * trigger, then checks visibility, result and the text read. Each test builds its own dialog on
 * the single application object from App(), which must exist before the first widget. Controls are
 * looked up by object name, so the tests depend on those ids and not on private members.
 */
#include "zubtest/ZubTestDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// QApplication keeps references to argc and argv, so both are static and outlive the call. The
// object is created on the first call and is not deleted, so later tests share it.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "zubtest_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(ZubTestDialogTest, StartsWithAnEmptyListAndTestKeepsItOpen)
{
    App();
    ZubTestDialog dialog;
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>("id1000");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(dialog.windowTitle(), "ZubTest");

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is 0, also the result of a dialog that has not finished, so this only rules out an
    // accept; the visibility check rules out a close.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.LastText(), "");
}

TEST(ZubTestDialogTest, TestReadsTheListsCurrentText)
{
    App();
    ZubTestDialog dialog;
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>("id1000");
    ASSERT_NE(list, nullptr);
    list->addItem("Zeta");
    list->addItem("Alpha");
    ASSERT_EQ(list->count(), 2);
    // Alpha is appended at row 1, then the rowsInserted handler sorts it to row 0, so rows are
    // looked up by text below.
    EXPECT_EQ(list->itemText(0), "Alpha");  // the list is sorted
    EXPECT_EQ(list->itemText(1), "Zeta");

    // Enter goes to the default button "&Test", which reads the text and leaves the dialog open.
    list->setCurrentIndex(list->findText("Zeta"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(dialog.LastText(), "Zeta");
    EXPECT_TRUE(dialog.isVisible());

    list->setCurrentIndex(list->findText("Alpha"));
    dialog.findChild<QPushButton*>("id1")->click();
    EXPECT_EQ(dialog.LastText(), "Alpha");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ZubTestDialogTest, EscapeAndExitEndTheDialog)
{
    App();
    {
        ZubTestDialog dialog;
        dialog.show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        ZubTestDialog dialog;
        dialog.show();
        dialog.findChild<QPushButton*>("id2")->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST(ZubTestDialogTest, SystemCommandSixteenShowsTheAboutBox)
{
    App();
    ZubTestDialog dialog;
    int shown = 0;
    dialog.SetAboutRunner([&] { ++shown; });
    // 16 | 0x7 is 0x17, and masking with 0xFFF0 gives 0x10, a match. 0xF060 is unchanged by the
    // mask, so the runner is not called and the count stays 2.
    EXPECT_TRUE(dialog.OnSysCommand(16));
    EXPECT_TRUE(dialog.OnSysCommand(16 | 0x7));  // low four bits masked
    EXPECT_FALSE(dialog.OnSysCommand(0xF060));
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(dialog.actions().size(), 1);
    EXPECT_EQ(dialog.actions()[0]->text(), "&About ZubTest...");
    dialog.actions()[0]->trigger();
    EXPECT_EQ(shown, 3);
}

// Neither box is sized by the user, so a window manager draws no resize handle under it;
// each shows its controls whole.
TEST(ZubTestDialogTest, TheBoxesHaveAFixedSizeThatShowsTheirControls)
{
    App();
    ZubTestDialog dialog;
    ZubTestAboutDialog about;
    for (QDialog* box : {static_cast<QDialog*>(&dialog), static_cast<QDialog*>(&about)}) {
        SCOPED_TRACE(box->windowTitle().toStdString());
        box->show();
        // Lets pending layout and resize events run before sizes are measured.
        QApplication::processEvents();
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        EXPECT_EQ(box->size(), box->minimumSize());
        for (QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Geometry is relative to the parent, so only direct children compare with the box's
            // rect; hidden widgets and separate windows take no room in it.
            if (!control->isVisible() || control->isWindow())
                continue;
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->metaObject()->className();
            EXPECT_TRUE(box->rect().contains(control->geometry())) << control->metaObject()->className();
        }
    }
}

}  // namespace
