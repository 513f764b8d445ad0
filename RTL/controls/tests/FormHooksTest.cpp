/*
 * Checks where message boxes and file dialogs are placed, first as plain arithmetic on rectangles
 * and then on real Qt dialogs with the hooks installed. The hooks are global state, so the tests
 * that install them remove them again at the end. The last test answers a modal dialog from a
 * timer.
 */
#include "RTL/controls/FormHooks.h"

#include "testsupport/ScriptedMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

TEST(FormHooks, PositionsOnAMonitor)
{
    struct Case {
        QRect monitor;
        QSize size;
        QPoint centred;
        QPoint dialog;
    };
    // The expected values fit (left + right - width) / 2 across and (top + bottom - height) / 2
    // down, with a third instead of a half down for dialogs. In the last case (-1280 + 0 - 401) /
    // 2 is -840.5, which becomes -840, and 703 / 3 becomes 234.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QSize(400, 300), QPoint(760, 390), QPoint(760, 260)},
        // A secondary monitor to the right of the primary one.
        {QRect(1920, 0, 1280, 1024), QSize(400, 300), QPoint(2360, 362), QPoint(2360, 241)},
        // Left of the primary one: division truncates towards zero.
        {QRect(-1280, -10, 1280, 1024), QSize(401, 301), QPoint(-840, 351), QPoint(-840, 234)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CenteredOnMonitor(c.monitor, c.size), c.centred);
        EXPECT_EQ(DialogPositionOnMonitor(c.monitor, c.size), c.dialog);
    }
}

TEST(FormHooks, MessageAndFileDialogsArePlacedWhenShown)
{
    testsupport::EnsureQtApplication();
    InstallFormHooks();
    ASSERT_TRUE(FormHooksInstalled());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    QMessageBox box(QMessageBox::Critical, "Error", "Error Parsing Pads File!");
    box.move(3, 4);
    box.show();
    EXPECT_EQ(box.pos(), CenteredOnMonitor(screen, box.size()));
    const QSize shown = box.size();
    box.hide();
    EXPECT_EQ(box.size(), shown);  // its size is left alone

    QFileDialog dialog;
    // Qt's own dialog is needed, since its widget position is what gets checked.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    EXPECT_EQ(dialog.pos(), DialogPositionOnMonitor(screen, dialog.frameGeometry().size()));
    dialog.hide();

    RemoveFormHooks();
    EXPECT_FALSE(FormHooksInstalled());
    box.move(3, 4);
    box.show();
    EXPECT_EQ(box.pos(), QPoint(3, 4));
    box.hide();
}

TEST(FormHooks, RuntimeDialogsShowOnQtAndAnswerTheButton)
{
    testsupport::EnsureQtApplication();
    InstallFormHooks();
    // The call below blocks in a modal loop, so the answer is queued first and runs inside that
    // loop.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Confirm");
        EXPECT_EQ(box->text(), "Replace the file?");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ShowDialogWithCaption("Confirm", "Replace the file?", TMsgDlgType::mtConfirmation, mbYes | mbNo),
              mrNo);
    RemoveFormHooks();
}
