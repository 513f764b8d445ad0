/*
 * Runs the layer name dialog modally with no user present. A script queued in the driver acts on
 * the open dialog, by clicks, keys and choices, and the test then compares the modal result, the
 * chosen name or what was seen on screen. The script has to be queued before RunModal, and it must
 * end the dialog itself. What exists only while the dialog is open, such as its title, rows and
 * tips, is copied out from within the script.
 */
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/SelectLayerNameDlg.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Input = framework::DialogInput;
// Being at namespace scope, it can be used in the scripts below without a capture.
constexpr int kList = SelectLayerNameDlg::kList;

TEST(SelectLayerNameDlg, OkOrADoubleClickTakesTheCaretNameAndOnlyANonEmptyOneEndsTheDialog)
{
    testsupport::EnsureQtApplication();
    // 300 characters, which is 45 more than the dialog hands back.
    const std::string longName(300, 'L');
    // The result is 1 for OK, Enter and a double-click, and 2 for Cancel and Escape.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        framework::ScriptedModalDriver::Script script;
        int result;
        std::string chosen;
    };
    // A script that presses OK and then Cancel shows, by a Cancel result, that OK kept the
    // dialog open.
    const Case kCases[] = {
        {"OK at once: the first name, in the order given", {"Zeta", "Alpha"}, [](Input& in) { in.Click(1); }, 1, "Zeta"},
        {"a name chosen", {"Top", "Bottom"}, [](Input& in) { in.Choose(kList, 1); in.Click(1); }, 1, "Bottom"},
        {"Enter", {"Top", "Bottom"}, [](Input& in) { in.Choose(kList, 1); in.PressEnter(); }, 1, "Bottom"},
        {"double-click", {"Inner 1", "Inner 2"}, [](Input& in) { in.DoubleClick(kList, 1); }, 1, "Inner 2"},
        {"Cancel after a choice", {"Top", "Bottom"}, [](Input& in) { in.Choose(kList, 1); in.Click(2); }, 2, ""},
        {"Escape", {"Top"}, [](Input& in) { in.PressEscape(); }, 2, ""},
        {"OK on an empty list", {}, [](Input& in) { in.Click(1); in.Click(2); }, 2, ""},
        {"OK on an empty name, then a name",
         {"", "Top"},
         [](Input& in) {
             // The caret starts on row 0, whose name is empty, so this OK leaves the dialog open.
             // The OK after row 1 is chosen ends it with 1.
             in.Click(1);
             in.Choose(kList, 1);
             in.Click(1);
         },
         1, "Top"},
        {"a name cut at 255 characters", {longName}, [](Input& in) { in.Click(1); }, 1, longName.substr(0, 255)},
    };
    for (const Case& c : kCases) {
        framework::ScriptedModalDriver driver;
        driver.Then(c.script);
        SelectLayerNameDlg dialog(c.names);
        EXPECT_EQ(dialog.RunModal(), c.result) << c.what;
        // After Cancel or Escape the name stays empty, even where a row had been chosen before.
        EXPECT_EQ(dialog.GetLayerName(), c.chosen) << c.what;
        ASSERT_EQ(driver.Runs().size(), 1u);
        // A dialog that its script did not finish would show here, even if the result happened to
        // match.
        EXPECT_FALSE(driver.Runs()[0].leftOpen) << c.what;
    }
}

TEST(SelectLayerNameDlg, ShowsTheNamesUnderTheTitleGiven)
{
    testsupport::EnsureQtApplication();
    struct Case {
        std::string title;
        std::string shown;
    };
    // An empty title falls back to "Select Layer".
    const Case kCases[] = {{"Choose a layer", "Choose a layer"}, {"", "Select Layer"}};
    for (const Case& c : kCases) {
        framework::ScriptedModalDriver driver;
        std::string title;
        std::vector<std::string> items;
        SelectLayerNameDlg dialog({"Top", "Inner 1", "Bottom"}, c.title);
        // The script refers to the dialog, so the dialog is declared first and the script is
        // queued after it, still ahead of RunModal.
        driver.Then([&](Input& in) {
            title = in.Dialog().GetWindow()->windowTitle().toStdString();
            for (int i = 0; i < dialog.ListGetCount(kList); ++i) {
                std::string item;
                dialog.ListGetTextString(kList, i, item);
                items.push_back(item);
            }
            in.PressEscape();
        });
        dialog.RunModal();
        EXPECT_EQ(title, c.shown);
        EXPECT_EQ(items, (std::vector<std::string>{"Top", "Inner 1", "Bottom"}));
    }
}

TEST(SelectLayerNameDlg, ANameTooWideForTheListShowsItsTitleTip)
{
    testsupport::EnsureQtApplication();
    const std::string longName = "Inner signal layer with a name far wider than the list can show";
    framework::ScriptedModalDriver driver;
    std::vector<std::string> tips;
    driver.Then([&](Input& in) {
        QWidget* window = in.Dialog().GetWindow();
        // activateWindow is a request to the window system, while setActiveWindow changes Qt's own
        // idea of the active window at once.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        auto* list = qobject_cast<QListWidget*>(in.Dialog().GetControl(kList));
        ASSERT_NE(list, nullptr);
        // "Top" fits the list and must bring up no tip. It comes first, so a tip left over from
        // the long name cannot be taken for its own.
        for (int row : {0, 1}) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            // The move goes to the viewport, which receives a list's mouse events, and
            // visualItemRect is given in the viewport's coordinates.
            QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &move);
            std::string shown;
            // The test has no handle to the tip, so it looks for a visible label that is a window
            // of its own. With none, shown stays empty.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* label = qobject_cast<QLabel*>(top); label && label->isVisible())
                    shown = label->text().toStdString();
            tips.push_back(shown);
        }
        in.PressEscape();
    });
    SelectLayerNameDlg dialog({"Top", longName});
    dialog.RunModal();
    EXPECT_EQ(tips, (std::vector<std::string>{"", longName}));
}

}  // namespace
