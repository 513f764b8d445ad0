/*
 * Runs real ADialog windows and compares what reaches their overridable hooks, what their control
 * helpers answer and where their windows end up. Most tests queue a step on a ScriptedModalDriver
 * and then call RunModal; the step runs inside that call, while the window and its controls exist,
 * and has to close the dialog itself. RecordingDialog logs the OnControl calls, and the other
 * dialog classes derive from it to observe one more hook each. Some tests skip the modal run: they
 * open the dialog modeless and destroy it again, or hand a message straight to WindowProc or
 * OnCommand without a window. The fixture prepares the Qt application and the templates before
 * each test.
 */
#include "cmn/framework/ADialog.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/tests/DialogResources.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"
#include "platform/QtWindow.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The tests address the controls of this template by number: buttons 1 and 2, edit 100, combo box
// 101, list box 102, list view 103, static 104 and check box 105. Renumbering one in the template
// breaks them.
constexpr unsigned kTestDialog = 9001;
// Has no Cancel button, which changes what Escape passes to OnControl.
constexpr unsigned kBareDialog = 9002;

// One OnControl call as the tests compare it. The extra argument is reduced to zero or not zero,
// because a window handle differs from run to run while its presence does not.
struct Call {
    int id;
    int code;
    bool withWindow;
    bool operator==(const Call&) const = default;
};

// Records every OnControl call and answers false unless told to handle an id.
class RecordingDialog : public ADialog {
public:
    // Both defaults together give an ownerless dialog on the full test template, which is what
    // most tests need.
    explicit RecordingDialog(unsigned templateId = kTestDialog, platform::WindowHandle owner = nullptr)
        : ADialog(templateId, owner)
    {
    }

    bool OnInit() override
    {
        ++inits;
        return true;
    }
    // The call is logged before the answer is worked out, so a handled call shows up in the log
    // just like a declined one.
    bool OnControl(int controlId, int code, LPARAM extra) override
    {
        calls.push_back({controlId, code, extra != 0});
        return controlId == handledId;
    }
    // WindowProc turns this answer round for WM_NCACTIVATE: false here gives 1 there, true gives
    // 0.
    bool HandleNcActivate(bool) override { return ncActivateHandled; }

    std::vector<Call> calls;
    // -100 is no control id in these tests, so by default each call is declined and the dialog
    // goes on with its own handling. A test sets a real id to have that control's calls answered
    // with true.
    int handledId = -100;
    int inits = 0;
    bool ncActivateHandled = false;
};

class DialogTest : public testing::Test {
protected:
    // The application comes first because Qt widgets cannot be made without one. The templates are
    // loaded once per program, so repeating the call for each test costs nothing.
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        LoadDialogTestResources();
    }
};

// The result of the run is the id of the button that ended it: 2 for Escape, 1 for Enter.
// Declining both cancel calls is what lets Escape close the dialog here.
TEST_F(DialogTest, EscapeReachesOnControlTwiceAndEnterOnce)
{
    struct Case {
        const char* name;
        unsigned templateId;
        bool escape;
        std::vector<Call> calls;
        int result;
    };
    const Case kCases[] = {
        // IsDialogMessage sends IDCANCEL with the Cancel button as the control; OnCancel asks again.
        {"escape", kTestDialog, true, {{2, 0, true}, {2, 0, false}}, 2},
        {"escape without a Cancel button", kBareDialog, true, {{2, 0, false}, {2, 0, false}}, 2},
        // IDOK never reaches OnControl through OnCommand, only through OnOK.
        {"enter", kTestDialog, false, {{1, 0, false}}, 1},
    };
    for (const Case& c : kCases) {
        framework::ScriptedModalDriver driver;
        const bool escape = c.escape;
        // Only queues the step; it runs when RunModal is called below, so the driver has to exist
        // before the run starts.
        driver.Then([escape](framework::DialogInput& input) { escape ? input.PressEscape() : input.PressEnter(); });
        RecordingDialog dialog(c.templateId);
        EXPECT_EQ(dialog.RunModal(), c.result) << c.name;
        EXPECT_EQ(dialog.calls, c.calls) << c.name;
        // One run calls OnInit once, and the mode is back to kNotRunning as soon as RunModal
        // returns.
        EXPECT_EQ(dialog.inits, 1) << c.name;
        EXPECT_EQ(dialog.GetMode(), ADialog::kNotRunning) << c.name;
    }
}

TEST_F(DialogTest, OpensCentredOnItsOwnerInsideTheScreenAtItsTemplatesSize)
{
    // The available geometry leaves out task bars and the like, so a dialog hidden behind one
    // would fail the test.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint ownerAt;
    };
    // The owner is 300 by 200. Moved back by (150, 100) from the middle, its centre falls on the
    // screen's centre; the second case leaves about 40 by 30 pixels of it on the screen, the third
    // 50 by 20.
    const Case kCases[] = {
        {"owner in the middle", screen.center() - QPoint(150, 100)},
        {"owner at the bottom right corner", screen.bottomRight() - QPoint(40, 30)},
        {"owner above and left of the screen", screen.topLeft() - QPoint(250, 180)},
    };
    for (const Case& c : kCases) {
        QWidget owner;
        owner.setGeometry(QRect(c.ownerAt, QSize(300, 200)));
        owner.show();
        // Filled in during the run, because the dialog's window no longer exists once RunModal has
        // returned.
        QRect placed;
        framework::ScriptedModalDriver driver;
        RecordingDialog dialog(kTestDialog, platform::HandleOf(&owner));
        driver.Then([&](framework::DialogInput& input) {
            placed = dialog.GetWindow()->frameGeometry();
            // Its controls stand where the template puts them, so it cannot be resized.
            EXPECT_EQ(dialog.GetWindow()->minimumSize(), dialog.GetWindow()->maximumSize());
            input.PressEnter();
        });
        dialog.RunModal();
        EXPECT_TRUE(screen.contains(placed)) << c.name << " " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height() << " in " << screen.width() << "x" << screen.height();
        // Centring can be demanded only for an owner wholly on the screen. In the other cases the
        // dialog has to move away from the owner's centre to stay visible.
        if (screen.contains(owner.frameGeometry())) {
            // Halving odd sizes may shift the centre by a pixel on each axis, hence a total of 2.
            EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2) << c.name;
        }
    }
}

// Logs the system commands it hears and takes over the minimise command only.
class SystemMenuDialog : public RecordingDialog {
public:
    // Set in the constructor and so before the window is made; the created window then carries the
    // minimise and maximise buttons.
    SystemMenuDialog() { minMaxCommands = true; }
    // True means the command is taken over and the window keeps its state; false leaves the window
    // to carry it out. The command is logged either way.
    bool HandleSysCommand(unsigned command) override
    {
        commands.push_back(command);
        return command == win::SC_MINIMIZE;
    }
    std::vector<unsigned> commands;
};

TEST_F(DialogTest, MinimiseMaximiseAndRestoreReachTheDialogAsSystemCommands)
{
    SystemMenuDialog dialog;
    // With false the dialog does not delete itself, which a dialog on the stack requires; the test
    // destroys its window explicitly at the end.
    ASSERT_TRUE(dialog.CreateModeless(false));
    QWidget* window = dialog.GetWindow();
    EXPECT_TRUE(window->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint));
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(window->windowState(), Qt::WindowNoState) << "taken over: the window stays as it was";
    window->setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized)) << "left to the window";
    window->setWindowState(Qt::WindowNoState);
    // The minimise command is in the log although the window did not follow it. Returning to the
    // normal state counts as a restore command.
    EXPECT_EQ(dialog.commands, (std::vector<unsigned>{win::SC_MINIMIZE, win::SC_MAXIMIZE, win::SC_RESTORE}));

    // The counterpart: without minMaxCommands the window gets no minimise button.
    RecordingDialog plain;
    ASSERT_TRUE(plain.CreateModeless(false));
    EXPECT_FALSE(plain.GetWindow()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    plain.DestroyModeless();
    dialog.DestroyModeless();
    // Objects released with deleteLater go away when their DeferredDelete event is delivered. No
    // event loop runs in this test, so the events are delivered by hand before the next test
    // begins.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DialogTest, ADialogWithNeitherTopCornerOnAScreenIsCentredOnTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless(false));
    QWidget* window = dialog.GetWindow();
    const QSize size = window->frameGeometry().size();
    // On a work area 1920 wide starting at 0, a frame 300 wide gets its left edge at (1920 - 300)
    // / 2 = 810. The frame size is used, so the title bar counts towards the height.
    const QPoint centred(area.left() + (area.width() - size.width()) / 2,
                         area.top() + (area.height() - size.height()) / 2);
    // The window is moved to "at", and "kept" is where its top left corner must be after
    // KeepOnScreen.
    struct Case {
        const char* name;
        QPoint at;
        QPoint kept;
    };
    // One visible top corner is enough to avoid centring. In the third case just the rightmost 10
    // pixels are visible, so the dialog slides right to the edge of the area and keeps its height
    // on the screen; a dialog already wholly visible is not moved.
    const Case cases[] = {
        {"far above and left", area.topLeft() - QPoint(5000, 5000), centred},
        {"below the screen", QPoint(area.left() + 10, area.bottom() + 50), centred},
        {"only its top right corner on the screen", QPoint(area.left() - size.width() + 10, area.top() + 10),
         QPoint(area.left(), area.top() + 10)},
        {"wholly on the screen", area.topLeft() + QPoint(3, 4), area.topLeft() + QPoint(3, 4)},
    };
    for (const Case& c : cases) {
        window->move(c.at);
        dialog.KeepOnScreen();
        EXPECT_EQ(window->frameGeometry().topLeft(), c.kept) << c.name;
    }

    // The program sizes the dialog; the user still cannot.
    dialog.MoveDialogFrame({area.left() + 10, area.top() + 20, area.left() + 110, area.top() + 70});
    win::RECT rect;
    // The rectangle must read back edge for edge: from left + 10 to left + 110 it is 100 wide,
    // from top + 20 to top + 70 it is 50 high.
    ASSERT_TRUE(dialog.GetDialogRect(&rect));
    EXPECT_EQ(rect, (win::RECT{area.left() + 10, area.top() + 20, area.left() + 110, area.top() + 70}));
    // Equal minimum and maximum sizes are what keep the user from resizing, so both have to follow
    // the size the program sets.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    dialog.DestroyModeless();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DialogTest, HandledCancelKeepsTheDialogOpen)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    // OnControl now answers true for Cancel. That ends the handling after the first call, so the
    // second one, without a window, is missing from the expected log.
    dialog.handledId = 2;
    driver.Then([&dialog](framework::DialogInput& input) {
        input.PressEscape();
        EXPECT_EQ(dialog.GetMode(), ADialog::kModal);
        // Declining again lets the rest of the script run with the default handling; the click on
        // button 1 then ends the run with 1.
        dialog.handledId = -100;
        input.Click(1);
    });
    EXPECT_EQ(dialog.RunModal(), 1);
    // The button click goes to OnOK without an OnCommand call for IDOK.
    EXPECT_EQ(dialog.calls, (std::vector<Call>{{2, 0, true}, {1, 0, false}}));
}

TEST_F(DialogTest, ScriptedControlsSendTheirNotifications)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        dialog.ComboAddStrings(101, {"alpha", "beta"});
        dialog.SetComboUppercase(101, true);
        // Drops whatever the preparation may have logged, so that the expected list below starts
        // with the typing.
        dialog.calls.clear();
        // Typing two characters yields a single call in the expected log: the script reports the
        // finished text, not each key.
        input.Type(100, "12");
        input.Choose(101, 1);
        input.Type(101, "low");
        input.Click(105);
        EXPECT_EQ(dialog.GetItemInt(100, nullptr, true), 12u);
        EXPECT_TRUE(dialog.IsEditModified(100));
        // The typed "low" reads back in capitals because the combo box was set to uppercase above.
        EXPECT_EQ(dialog.GetItemTextString(101), "LOW");
        EXPECT_EQ(dialog.IsButtonChecked(105), 1);
        input.PressEnter();
    });
    EXPECT_EQ(dialog.RunModal(), 1);
    // One entry for each scripted action, in order: typing into the edit, choosing in the combo
    // box, typing into the combo box, clicking the check box, and Enter. Enter comes through OnOK
    // and so carries no window.
    const std::vector<Call> expected = {
        {100, 0x300, true}, {101, 1, true}, {101, 5, true}, {105, 0, true}, {1, 0, false}};
    EXPECT_EQ(dialog.calls, expected);
}

// A clicked radio button is checked and stays checked when clicked again, and the other
// buttons of its group are cleared: the buttons one after another in the template, up to
// another control or a button that starts a group of its own.
TEST_F(DialogTest, AClickedRadioButtonClearsOnlyTheOthersOfItsGroup)
{
    // Three groups: 400 to 402, 410 and 411, 420 and 421. The position in this array is the
    // position of the digit in the expected strings.
    constexpr int kRadios[] = {400, 401, 402, 410, 411, 420, 421};
    struct Case {
        int clicked;
        const char* checked;  // one digit a button of kRadios, in that order
    };
    // The clicks build on each other in one dialog, so the order of the rows matters. After 401,
    // 410 and 420 the string is "0101010"; the click on 411 then clears 410 alone and gives
    // "0100110". The repeated 401 shows that a second click does not uncheck.
    const Case kCases[] = {
        {400, "1000000"}, {401, "0100000"}, {401, "0100000"}, {410, "0101000"},
        {420, "0101010"}, {411, "0100110"}, {421, "0100101"}, {402, "0010101"},
    };
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog(9050);
    driver.Then([&](framework::DialogInput& input) {
        for (const Case& c : kCases) {
            dialog.calls.clear();
            input.Click(c.clicked);
            std::string checked;
            for (const int id : kRadios)
                checked += dialog.IsButtonChecked(id) ? '1' : '0';
            EXPECT_EQ(checked, c.checked) << "after a click on " << c.clicked;
            // One call for each click, even on a button that is already checked; the buttons
            // cleared along with it send nothing.
            EXPECT_EQ(dialog.calls, std::vector<Call>({{c.clicked, 0, true}})) << c.clicked;
        }
        // The program still checks a button of its own choice.
        EXPECT_TRUE(dialog.CheckRadio(400, 400, 402));
        // The last click left 402 checked, so CheckRadio has to clear that button as well as check
        // 400.
        EXPECT_EQ(dialog.IsButtonChecked(400), 1);
        EXPECT_EQ(dialog.IsButtonChecked(402), 0);
        input.PressEnter();
    });
    EXPECT_EQ(dialog.RunModal(), 1);
}

// The detailed list of a file dialog shows the size, type and date of a file whole,
// whatever widths the toolkit gave its columns (it makes them for a short date, or takes
// those the user's last dialog left).
TEST_F(DialogTest, AFileDialogsColumnsShowTheirTextsWhole)
{
    testsupport::TempDir folder;
    std::ofstream(folder.File("board.dtp")) << "template";
    QFileDialog dialog(nullptr, "Open");
    // Qt's own dialog is built from widgets that findChild can reach; a native one would have no
    // "treeView" to look at.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    QHeaderView* header = details->header();
    // Starts at 1 here and in the checks below: column 0, the file name, is left out.
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        // 20 pixels are too narrow for the texts, so a column that fits later was widened by what
        // PrepareFileDialog set up. The narrowing therefore has to come before that call.
        header->resizeSection(column, 20);
    }
    framework::PrepareFileDialog(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(QString::fromStdString(folder.Path()));
    auto* files = qobject_cast<QFileSystemModel*>(details->model());
    ASSERT_NE(files, nullptr);
    bool loaded = false;
    // Connecting after setDirectory is still in time, because the answer arrives as an event and
    // none is processed between the two.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog, [&loaded] { loaded = true; });
    dialog.resize(624, 412);
    dialog.show();
    // The folder is read on the model's own thread; its answer comes as an event. A pass of
    // the events returns at once when none is pending, so the looks are spaced in time.
    constexpr int kTenSeconds = 200;
    testsupport::WaitUntil(
        [&loaded] {
            QApplication::processEvents();
            return loaded;
        },
        kTenSeconds);
    // Without the folder the index below could not be valid, so the test stops here rather than
    // report misleading widths.
    ASSERT_TRUE(loaded);
    QApplication::processEvents();
    const QModelIndex file = files->index(QString::fromStdString(folder.File("board.dtp")));
    ASSERT_TRUE(file.isValid());
    // The room a cell keeps on each side of its text.
    const int margin = details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
    // The larger of what the cell's text and the column's title need. A text of 60 pixels with a
    // margin of 3 asks for 66; a title that needs 80 raises that to 80.
    const auto wanted = [&](int column) {
        const QString shown = files->data(file.siblingAtColumn(column)).toString();
        return std::max(details->fontMetrics().horizontalAdvance(shown) + 2 * margin, header->sectionSizeHint(column));
    };
    const auto allFit = [&] {
        for (int column = 1; column < header->count(); ++column)
            if (header->sectionSize(column) < wanted(column))
                return false;
        return true;
    };
    // The file's size, type and date come from the model's own thread after the folder, and
    // the header fits its columns on a later event: wait until it has, or give up and say
    // which column stayed short.
    testsupport::WaitUntil(
        [&allFit] {
            QApplication::processEvents();
            return allFit();
        },
        kTenSeconds);
    for (int column = 1; column < header->count(); ++column) {
        const QString shown = files->data(file.siblingAtColumn(column)).toString();
        // Text and title are checked apart, so a failure tells which of the two is cut.
        EXPECT_GE(header->sectionSize(column), details->fontMetrics().horizontalAdvance(shown) + 2 * margin)
            << "column " << column << ": " << shown.toStdString();
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "the title of column " << column;
    }
    dialog.hide();
}

// A text limit stops typing only: what the program puts into the box stays whole, and
// typing never makes the text longer than the limit or that text.
TEST_F(DialogTest, AnEditsTextLimitStopsTypingButNeverCutsTheProgramsText)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        dialog.SetItemText(100, "held before");
        // The 11 characters already in the box exceed the limit of 5 and must survive setting it.
        ASSERT_TRUE(dialog.EditLimitText(100, 5));
        EXPECT_EQ(dialog.GetItemTextString(100), "held before");
        dialog.SetItemText(100, "a longer text");
        EXPECT_EQ(dialog.GetItemTextString(100), "a longer text");
        // "a longer text" has 13 characters, more than the limit of 5, so typing may go as far as
        // 13: the 17 digits stop after the 13th.
        input.Type(100, "12345678901234567");
        EXPECT_EQ(dialog.GetItemTextString(100), "1234567890123");
        // Two characters are below the limit, so 5 counts again and the eight typed letters end at
        // "abcde". The 13 of the earlier text must not linger.
        dialog.SetItemText(100, "xy");
        input.Type(100, "abcdefgh");
        EXPECT_EQ(dialog.GetItemTextString(100), "abcde");
        input.PressEnter();
    });
    EXPECT_EQ(dialog.RunModal(), 1);
}

TEST_F(DialogTest, ScriptThatLeavesTheDialogOpenEndsItWithMinusOne)
{
    framework::ScriptedModalDriver driver;
    // The step does nothing, so the script runs out with the dialog still open.
    driver.Then([](framework::DialogInput&) {});
    RecordingDialog dialog;
    EXPECT_ASSERTS(1, EXPECT_EQ(dialog.RunModal(), -1));
    // Stops the test if no run was recorded, since the next line reads the first one.
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_TRUE(driver.Runs()[0].leftOpen);
}

TEST_F(DialogTest, MissingTemplateAnswersMinusOne)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog(8999);
    EXPECT_ASSERTS(1, EXPECT_EQ(dialog.RunModal(), -1));
    // The run fails before OnInit, so a dialog without a template is not initialised at all.
    EXPECT_EQ(dialog.inits, 0);
}

TEST_F(DialogTest, SortedBoxesInsertInNaturalOrderIgnoringCase)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        dialog.MakeComboSorted(101);
        dialog.MakeListSorted(102);
        // Added out of order on purpose. Natural order compares digits as numbers, so item2 stands
        // before Item10, where a plain text comparison would put it after.
        for (const char* text : {"Item10", "item2", "Item1"}) {
            dialog.ComboAddString(101, text);
            dialog.ListAddString(102, text);
        }
        int at = -1;
        // An equal text (ignoring case) goes before the item it equals.
        ASSERT_TRUE(dialog.ListAddString(102, "ITEM2", &at));
        // With Item1, item2 and Item10 in the list, the equal text takes index 1 and moves item2
        // to 2.
        EXPECT_EQ(at, 1);
        ASSERT_TRUE(dialog.ListViewAddItem(103, "b", &at, true));
        // For the list view the last argument asks for the sorted place: "a" goes in front of "b"
        // and reports index 0.
        ASSERT_TRUE(dialog.ListViewAddItem(103, "a", &at, true));
        EXPECT_EQ(at, 0);

        std::vector<std::string> combo, list;
        // The combo box is read through a character buffer and the list through a string, so both
        // ways of reading are exercised.
        for (int i = 0; i < dialog.ComboGetCount(101); ++i) {
            char buffer[256];
            dialog.ComboGetLBText(101, i, buffer, sizeof buffer);
            combo.push_back(buffer);
        }
        for (int i = 0; i < dialog.ListGetCount(102); ++i) {
            std::string text;
            dialog.ListGetTextString(102, i, text);
            list.push_back(text);
        }
        EXPECT_EQ(combo, (std::vector<std::string>{"Item1", "item2", "Item10"}));
        EXPECT_EQ(list, (std::vector<std::string>{"Item1", "ITEM2", "item2", "Item10"}));
        // Only a combo box (or list box) can be made sorted.
        EXPECT_ASSERTS(1, dialog.MakeComboSorted(102));
        input.PressEscape();
    });
    dialog.RunModal();
}

TEST_F(DialogTest, FindStringSearchesAfterStartAndWraps)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        dialog.ComboAddStrings(101, {"apple", "Apricot", "banana", "APPLE"});
        struct Case {
            int start;
            const char* text;
            bool exact;
            int expected;  // -1: not found
        };
        // The search begins at start + 1, so -1 begins with the first item. After 0, "ap" finds
        // Apricot at 1; after 1, "AP" passes banana and finds APPLE at 3; after 3 it wraps round
        // to 0. An exact search needs the whole text, so "appl" finds nothing.
        const Case kCases[] = {
            {-1, "ap", false, 0}, {0, "ap", false, 1}, {1, "AP", false, 3},
            {3, "ap", false, 0},  {-1, "apple", true, 0}, {0, "apple", true, 3},
            {-1, "appl", true, -1}, {-1, "cherry", false, -1},
        };
        for (const Case& c : kCases) {
            int index = -1;
            const bool found = c.exact ? dialog.ComboFindStringExact(101, c.start, c.text, &index)
                                       : dialog.ComboFindString(101, c.start, c.text, &index);
            EXPECT_EQ(found ? index : -1, c.expected) << c.start << " " << c.text;
        }
        int selected = -1;
        // Case is ignored when searching, but the selected text reads back as it was added,
        // "banana".
        EXPECT_TRUE(dialog.ComboSelectStringExact(101, -1, "BANANA", &selected));
        EXPECT_EQ(dialog.ComboCurSel(101), 2);
        EXPECT_EQ(dialog.ComboSelectedText(101), "banana");
        input.PressEscape();
    });
    dialog.RunModal();
}

// The left edge of the last run of ink in the first row of a list's picture.
int LastFieldStart(QListWidget* list)
{
    // Lays the items out at once; otherwise the picture could show them as they were before the
    // tab stops changed.
    list->doItemsLayout();
    const QImage picture = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(list->item(0));
    // Taken near the right end of the row, so the text must not reach that far and the row needs a
    // plain background.
    const QRgb background = picture.pixel(row.right() - 1, row.center().y());
    int start = -1;
    bool inked = false;
    // A field starts where an inked pixel column follows a blank one, and a later start replaces
    // an earlier one. A letter with a vertical gap in it would count twice; A and B have none. A
    // row without ink gives -1.
    for (int x = row.left(); x < row.right(); ++x) {
        bool column = false;
        for (int y = row.top(); y <= row.bottom() && !column; ++y)
            column = picture.pixel(x, y) != background;
        if (column && !inked)
            start = x;
        inked = column;
    }
    return start;
}

TEST_F(DialogTest, TabStopsPlaceTheFieldsOfListItems)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        auto* list = dynamic_cast<QListWidget*>(dialog.GetControl(102));
        ASSERT_NE(list, nullptr);
        dialog.ListAddString(102, "A\tB");
        // Measured before any stops are set; the later comparisons rely on this value.
        const int byDefault = LastFieldStart(list);
        const int near[] = {8};
        const int far[] = {48};
        ASSERT_TRUE(dialog.ListSetTabStops(102, 1, near));
        const int nearStart = LastFieldStart(list);
        ASSERT_TRUE(dialog.ListSetTabStops(102, 1, far));
        const int farStart = LastFieldStart(list);
        // 40 dialog units are ten average characters.
        const int averageWidth = list->fontMetrics().horizontalAdvance(
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
        // The stops are 48 - 8 = 40 units apart, and four units make one average character. The 2
        // pixels allow for rounding.
        EXPECT_NEAR(farStart - nearStart, 10 * averageWidth, 2);
        // Until the program sets stops, and with one stop, they repeat: every 32 units by default.
        const int every32[] = {32};
        ASSERT_TRUE(dialog.ListSetTabStops(102, 1, every32));
        EXPECT_EQ(LastFieldStart(list), byDefault);
        const int two[] = {32, 64};
        // A second stop at 64 changes nothing for "A\tB", whose single tab goes to the first stop
        // at 32.
        ASSERT_TRUE(dialog.ListSetTabStops(102, 2, two));
        EXPECT_EQ(LastFieldStart(list), byDefault);
        const int every16[] = {16};
        ASSERT_TRUE(dialog.ListSetTabStops(102, 1, every16));
        // Moving the stop from 32 to 16 units shifts B left by 16 units, which is four average
        // characters.
        EXPECT_NEAR(byDefault - LastFieldStart(list), 4 * averageWidth, 2);
        // Stops have to rise from left to right; a falling list is refused with an assertion and
        // the answer false.
        const int unsorted[] = {20, 10};
        EXPECT_ASSERTS(1, EXPECT_FALSE(dialog.ListSetTabStops(102, 2, unsorted)));
        input.PressEscape();
    });
    dialog.RunModal();
}

TEST_F(DialogTest, AListWithTabStopsScrollsSidewaysOnlyForFieldsPastItsWidth)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        auto* list = dynamic_cast<QListWidget*>(dialog.GetControl(102));
        ASSERT_NE(list, nullptr);
        dialog.GetWindow()->show();
        // The scroll bar's maximum is 0 as long as all fields fit, and otherwise the distance the
        // list can scroll. The layout is redone first so that the answer belongs to the current
        // stops.
        const auto reach = [list] {
            list->doItemsLayout();
            return list->horizontalScrollBar()->maximum();
        };
        // Three short fields a few units apart lie well inside the list.
        const int near[] = {8, 16};
        ASSERT_TRUE(dialog.ListSetTabStops(102, 2, near));
        dialog.ListAddString(102, "A\tB\tC");
        EXPECT_EQ(reach(), 0);
        // A stop past the list's right edge puts the last field out of sight: the list scrolls to it.
        const int far[] = {8, 200};
        ASSERT_TRUE(dialog.ListSetTabStops(102, 2, far));
        // The item added for the narrow stops is still there; only the second stop moved, from 16
        // to 200 units, and C went with it.
        EXPECT_GT(reach(), 0);
        input.PressEscape();
    });
    dialog.RunModal();
}

TEST_F(DialogTest, ListViewCellsAndRanges)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        const std::string longText(600, 'w');
        int index = -1;
        ASSERT_TRUE(dialog.ListViewAddItem(103, longText.c_str(), &index, false));
        EXPECT_EQ(dialog.ListViewItemText(103, index, 0), longText);
        // The plain read is cut to its buffer.
        char small[10];
        // Nine characters and the terminating zero fill the ten bytes; the answer does not count
        // the zero.
        EXPECT_EQ(dialog.ListViewGetItemText(103, index, 0, small, sizeof small), 9);

        ASSERT_TRUE(dialog.ListViewAddItem(103, "two", nullptr, false));
        ASSERT_TRUE(dialog.ListViewAddItem(103, "three", nullptr, false));
        // A range whose end lies before its start selects nothing and answers 0.
        EXPECT_EQ(dialog.ListViewSelectRange(103, true, 2, 1), 0);
        EXPECT_EQ(dialog.ListViewGetSelectedCount(103), 0);
        // The 1 stands for success, not for a count: items 1 and 2 are both selected by this call.
        EXPECT_EQ(dialog.ListViewSelectRange(103, true, 1, 2), 1);
        EXPECT_TRUE(dialog.ListViewIsItemSelected(103, 2));
        EXPECT_FALSE(dialog.ListViewIsItemSelected(103, 0));
        // One place for two selected items, so the read is refused as a whole and answers 0
        // instead of filling what fits.
        int items[1];
        // The array must hold every selected item.
        EXPECT_ASSERTS(1, EXPECT_EQ(dialog.ListViewGetSelectedItems(103, 1, items), 0));
        // The last argument asks for the whole text. As a beginning, "TH" matches "three" at 2 but
        // not "two"; as a whole text it matches nothing.
        EXPECT_TRUE(dialog.ListViewFindItem(103, -1, "TH", &index, false));
        EXPECT_EQ(index, 2);
        EXPECT_FALSE(dialog.ListViewFindItem(103, -1, "TH", &index, true));
        input.PressEscape();
    });
    dialog.RunModal();
}

TEST_F(DialogTest, ListViewChangeReachesOnControlOnlyWithAFocusedItem)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        dialog.ListViewAddItem(103, "one", nullptr, false);
        dialog.ListViewAddItem(103, "two", nullptr, false);
        // Adding the items may have logged calls; the check after the selection needs an empty
        // log.
        dialog.calls.clear();
        dialog.ListViewSelectItem(103, true, 0);  // selected, nothing focused
        EXPECT_TRUE(dialog.calls.empty());
        // Choosing as a user does also focuses the item, unlike the selection made by the program
        // above.
        input.Choose(103, 1);
        EXPECT_EQ(dialog.ListViewFocusedItem(103), 1);
        input.DoubleClick(103, 1);
        input.PressEscape();
    });
    dialog.RunModal();
    ASSERT_GE(dialog.calls.size(), 2u);
    // The first entry comes from Choose, which confirms that the program's own selection logged
    // nothing before it.
    EXPECT_EQ(dialog.calls[0], (Call{103, -101, false}));
    // Searched for instead of compared at a set place, because Escape and possibly other changes
    // add calls of their own.
    EXPECT_TRUE(std::find(dialog.calls.begin(), dialog.calls.end(), Call{103, -114, false}) != dialog.calls.end());
}

TEST_F(DialogTest, ToolTipShowsTheTextOnlyWhenItIsCut)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        ASSERT_TRUE(dialog.AddItemToolTip(104));
        QWidget* label = dialog.GetControl(104);
        // Sets the text, then sends the event a resting mouse would cause. sendEvent returns after
        // the event is handled, so the tip can be read at once. Control 104 has to be a QLabel for
        // the cast.
        auto tipOf = [label](const char* text) {
            static_cast<QLabel*>(label)->setText(text);
            QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(label, &help);
            return label->toolTip().toStdString();
        };
        EXPECT_EQ(tipOf("ok"), "");
        const std::string longText = "a text far too long for a static of sixty pixels";
        EXPECT_EQ(tipOf(longText.c_str()), longText);
        input.PressEscape();
    });
    dialog.RunModal();
}

TEST_F(DialogTest, SpinNotificationsReachOnlyRegisteredSpins)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        // Ties spin 300 to edit 100; from here on FindSpin knows it, until RemoveSpin.
        dialog.AttachSpin(100, 300, 0);
        ASSERT_NE(dialog.FindSpin(300), nullptr);
        dialog.calls.clear();
        input.Spin(300, -1);
        input.Spin(300, 1);
        // A step of -1 arrives as code 0 and a step of +1 as code 1, both without a window.
        EXPECT_EQ(dialog.calls, (std::vector<Call>{{300, 0, false}, {300, 1, false}}));
        // A spin the dialog did not attach gets the default handling.
        win::NMUPDOWN foreign;
        foreign.hdr = {nullptr, 301, win::UDN_DELTAPOS};
        EXPECT_EQ(dialog.WindowProc(win::WM_NOTIFY, 301, reinterpret_cast<win::LPARAM>(&foreign.hdr)), 0);
        dialog.RemoveSpin(300);
        EXPECT_EQ(dialog.FindSpin(300), nullptr);
        input.PressEscape();
    });
    dialog.RunModal();
}

// The ink of each row of a picture's rows top … bottom: pixels darker than half grey.
std::vector<int> InkPerRow(const QImage& picture, int top, int bottom)
{
    std::vector<int> counts;
    // The row at bottom is not counted, so the two halves of a picture share no row.
    for (int y = top; y < bottom; ++y) {
        int count = 0;
        for (int x = 0; x < picture.width(); ++x)
            count += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        counts.push_back(count);
    }
    return counts;
}

// Whether the ink of the rows grows from the first inked row to the last (an arrow pointing
// up) or shrinks (pointing down): +1, -1, or 0 without ink.
int ArrowDirection(const std::vector<int>& counts)
{
    // Only the first and last inked rows are compared: {0, 1, 3, 5, 0} gives 1 and {5, 3, 1} gives
    // -1. Rows of equal ink at both ends also give 0.
    const auto first = std::find_if(counts.begin(), counts.end(), [](int c) { return c > 0; });
    const auto last = std::find_if(counts.rbegin(), counts.rend(), [](int c) { return c > 0; });
    // Has to come before the comparison: without ink both searches end past the counts, and there
    // is nothing to read there.
    if (first == counts.end())
        return 0;
    return *last > *first ? 1 : *last < *first ? -1 : 0;
}

TEST_F(DialogTest, ASpinShowsAnUpArrowOverADownArrow)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        dialog.AttachSpin(100, 300, 0);
        QWidget* spin = dialog.FindSpin(300);
        ASSERT_NE(spin, nullptr);
        // Leaves each half at least six rows, enough for an arrow whose rows differ in width.
        ASSERT_GE(spin->height(), 12);
        const QImage picture = spin->grab().toImage();
        // With an odd height the lower half gets the extra row.
        const int half = picture.height() / 2;
        EXPECT_EQ(ArrowDirection(InkPerRow(picture, 0, half)), 1);
        EXPECT_EQ(ArrowDirection(InkPerRow(picture, half, picture.height())), -1);
        input.PressEscape();
    });
    dialog.RunModal();
}

TEST_F(DialogTest, NcActivateAnswersTheOppositeOfTheHook)
{
    RecordingDialog dialog;
    // No window is created: WindowProc answers this message on a dialog that was not run.
    EXPECT_EQ(dialog.WindowProc(win::WM_NCACTIVATE, 1, 0), 1);
    dialog.ncActivateHandled = true;
    EXPECT_EQ(dialog.WindowProc(win::WM_NCACTIVATE, 1, 0), 0);
}

// Records the hooks behind the notifications a dialog routes itself.
class RoutingDialog : public RecordingDialog {
public:
    // The 7 is a recognisable value: it shows that what the hook stores becomes the answer of
    // WindowProc.
    void HandleTreeSelChanged(int controlId, win::NMHDR*, LRESULT* result) override
    {
        trees.push_back(controlId);
        *result = 7;
    }
    void HandleControlRange(int controlId) override { ranges.push_back(controlId); }

    std::vector<int> trees;
    std::vector<int> ranges;
};

TEST_F(DialogTest, NotificationsAndRangeCommandsReachTheirHooks)
{
    struct Case {
        const char* name;
        int id;
        int code;
        win::LRESULT result;
        std::vector<Call> calls;
        std::vector<int> trees;
    };
    // An activated item goes to OnControl with its code and answers 1. A tree selection goes to
    // its own hook instead, so it logs no OnControl call. For an id outside the range neither hook
    // is called and the answer is 0.
    const Case kCases[] = {
        {"item activated", 103, win::LVN_ITEMACTIVATE, 1, {{103, win::LVN_ITEMACTIVATE, false}}, {}},
        {"tree selection", 105, win::TVN_SELCHANGED, 7, {}, {105}},
        {"highest id", 65534, win::LVN_ITEMACTIVATE, 1, {{65534, win::LVN_ITEMACTIVATE, false}}, {}},
        // Only control ids 1..65534 are routed.
        {"id 0", 0, win::LVN_ITEMACTIVATE, 0, {}, {}},
        {"id 65535", 65535, win::TVN_SELCHANGED, 0, {}, {}},
    };
    for (const Case& c : kCases) {
        // A new dialog for each case, so the logs hold the calls of that case alone.
        RoutingDialog dialog;
        // The id is given twice, in the header and as the message's first parameter, as the
        // platform does for WM_NOTIFY.
        win::NMHDR header{nullptr, static_cast<std::uintptr_t>(c.id), c.code};
        EXPECT_EQ(dialog.WindowProc(win::WM_NOTIFY, static_cast<win::WPARAM>(c.id),
                                    reinterpret_cast<win::LPARAM>(&header)),
                  c.result)
            << c.name;
        EXPECT_EQ(dialog.calls, c.calls) << c.name;
        EXPECT_EQ(dialog.trees, c.trees) << c.name;
    }

    // Notification code 40 goes to the range hook once OnControl has declined it.
    RoutingDialog dialog;
    EXPECT_TRUE(dialog.OnCommand(win::MakeWParam(106, 40), 0));
    EXPECT_EQ(dialog.calls, (std::vector<Call>{{106, 40, false}}));
    EXPECT_EQ(dialog.ranges, std::vector<int>{106});
    dialog.handledId = 106;
    // OnControl accepts the command this time, so the range hook is not asked again and its list
    // keeps the single entry.
    EXPECT_TRUE(dialog.OnCommand(win::MakeWParam(106, 40), 0));
    EXPECT_EQ(dialog.ranges, std::vector<int>{106});
    dialog.handledId = -100;
    // Code 41, declined by OnControl, has no range hook to go to and the command stays unhandled.
    EXPECT_FALSE(dialog.OnCommand(win::MakeWParam(106, 41), 0));
    EXPECT_EQ(dialog.ranges, std::vector<int>{106});
}

// The event recorder as a modal run sees it.
class Replay : public framework::InputReplay {
public:
    // Registers itself for as long as it lives; the destructor takes the pointer back so that
    // later runs do not reach a dead object. Two at a time would not work, since the first to go
    // also removes the other.
    Replay() { framework::SetInputReplay(this); }
    ~Replay() override { framework::SetInputReplay(nullptr); }
    bool IsPlaying() override { return playing; }
    bool IsDelayRunning() override { return delay; }
    bool GetModalHold() override { return hold; }
    void SetModalHold(bool h) override { hold = h; }

    bool playing = true;
    bool delay = false;
    bool hold = false;
};

TEST_F(DialogTest, ModalRunHoldsReplayUntilTheDialogWaitsForInput)
{
    Replay replay;
    struct Case {
        const char* name;
        bool playing, delay, holdBefore, idle;
        bool holdDuring, holdAfterIdle, holdAfter;
    };
    // In the first row the run sets the hold, the idle message clears it, and it stays clear. In
    // the second it lasts until RunModal returns. In the third it was set beforehand and is the
    // same at all three looks.
    const Case kCases[] = {
        // Playback waits while the dialog comes up; it resumes once the dialog idles.
        {"playing, idle", true, false, false, true, true, false, false},
        // Without an idle message the end of the run lets playback go on.
        {"playing, no idle", true, false, false, false, true, true, false},
        // A running delay of the player owns the hold: the run neither sets nor clears it.
        {"delay running", true, true, true, true, true, true, true},
        {"not playing", false, false, false, false, false, false, false},
    };
    for (const Case& c : kCases) {
        // One Replay serves all cases, so its three values are set anew for each; a hold left by
        // the previous row would spoil the next.
        replay.playing = c.playing;
        replay.delay = c.delay;
        replay.hold = c.holdBefore;
        bool during = false, afterIdle = false;
        framework::ScriptedModalDriver driver;
        RecordingDialog dialog;
        const bool idle = c.idle;
        driver.Then([&](framework::DialogInput& input) {
            during = replay.hold;
            if (idle) {
                // This message tells the dialog that it now waits for input, and it is the moment
                // the hold is released.
                EXPECT_EQ(dialog.WindowProc(win::WM_ENTERIDLE, 0, 0), 0);
            }
            afterIdle = replay.hold;
            input.PressEnter();
        });
        EXPECT_EQ(dialog.RunModal(), 1) << c.name;
        EXPECT_EQ(during, c.holdDuring) << c.name;
        EXPECT_EQ(afterIdle, c.holdAfterIdle) << c.name;
        EXPECT_EQ(replay.hold, c.holdAfter) << c.name;
    }
}

// A dialog that limits its tracking size.
class SizedDialog : public RecordingDialog {
public:
    bool HandleGetMinMaxInfo(win::MINMAXINFO* info) override
    {
        // Notes what the caller had filled in before the hook changes the record, which proves
        // that the hook sees the real values.
        seen = info->ptMaxTrackSize.x;
        info->ptMinTrackSize = {200, 100};
        return true;
    }
    long seen = -1;
};

TEST_F(DialogTest, MinMaxInfoReachesTheHookWithTheFilledRecord)
{
    SizedDialog dialog;
    win::MINMAXINFO info;
    info.ptMaxTrackSize = {1600, 1200};
    EXPECT_EQ(dialog.WindowProc(win::WM_GETMINMAXINFO, 0, reinterpret_cast<ADialog::LPARAM>(&info)), 0);
    EXPECT_EQ(dialog.seen, 1600);
    EXPECT_EQ(info.ptMinTrackSize.x, 200);
    EXPECT_EQ(info.ptMinTrackSize.y, 100);
    // The hook writes into the caller's own record, and a field it leaves alone keeps its value.
    EXPECT_EQ(info.ptMaxTrackSize.x, 1600);
}

class SelfDeletingDialog : public RecordingDialog {
public:
    // The flag belongs to the test and has to outlive the dialog, because the destructor writes to
    // it.
    explicit SelfDeletingDialog(bool* deleted) : m_deleted(deleted) {}
    ~SelfDeletingDialog() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST_F(DialogTest, ModelessDialogDeletesItselfOnlyWhenAsked)
{
    bool deleted = false;
    auto* owned = new SelfDeletingDialog(&deleted);
    // With true the dialog owns itself: it must come from new, and the test neither deletes it nor
    // touches it after its window is destroyed.
    ASSERT_TRUE(owned->CreateModeless(true));
    EXPECT_EQ(owned->GetMode(), ADialog::kModeless);
    // DialogInput also works directly on a modeless dialog, without a driver. The click deletes
    // the dialog before it returns, so the pointer is dead from the next line on.
    framework::DialogInput(*owned).Click(2);  // Cancel destroys the window
    EXPECT_TRUE(deleted);

    bool kept = false;
    SelfDeletingDialog survivor(&kept);
    // The object is on the stack, so it must be created with false; deleting itself would release
    // memory that did not come from new.
    ASSERT_TRUE(survivor.CreateModeless(false));
    EXPECT_TRUE(survivor.DestroyModeless());
    EXPECT_FALSE(kept);
    EXPECT_EQ(survivor.GetMode(), ADialog::kNotRunning);
    // A second call finds no window left and answers false.
    EXPECT_FALSE(survivor.DestroyModeless());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DialogTest, HelpersReportMissingControls)
{
    framework::ScriptedModalDriver driver;
    RecordingDialog dialog;
    driver.Then([&dialog](framework::DialogInput& input) {
        // The template has no control 555. The helper reports an assertion and answers false, and
        // the run goes on.
        EXPECT_ASSERTS(1, EXPECT_FALSE(dialog.SetItemText(555, "x")));
        EXPECT_ASSERTS(1, EXPECT_EQ(dialog.ComboCurSel(101), -1));  // nothing selected
        // A control of the wrong kind is treated like a missing one: 100 exists but is an edit.
        EXPECT_ASSERTS(1, EXPECT_FALSE(dialog.ComboAddString(100, "an edit is no combo box")));
        EXPECT_EQ(dialog.GetItemTextLength(555), 0);
        input.PressEscape();
    });
    dialog.RunModal();
    // After the run the window and its controls are gone.
    EXPECT_ASSERTS(1, EXPECT_FALSE(dialog.EnableItem(100, true)));
}

}  // namespace
