/*
 * Runs the keyboard mapping and mouse pages inside a real modal property sheet and checks what
 * they show and what they leave in KeybdMgr, the key file and ConfigMgr. Each test prepares the
 * data, queues a script on ScriptedModalDriver, then calls RunModal, during which the script works
 * the controls and ends the sheet. Numeric control ids address the fields directly. Key
 * assignments reach KeybdMgr at once and survive Escape, while the mouse settings are stored only
 * on OK.
 */
#include "cmn/framework/KeyboardPages.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/VaskoPropertySheet.h"
#include "cmn/framework/tests/DialogResources.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QWidget>


namespace {

using platform::MessageBoxChoice;

// The test resources' sheet (tab strip 998, page area 999).
constexpr unsigned kSheet = 9010;

// A command's position here is the index a binding stores, and the name at the same position
// belongs to it: index 2 is command 102 with name 14502. The name tables carry one extra entry,
// the closing 0.
constexpr int kMenuCommands[] = {100, 101, 102};
constexpr int kMenuNames[] = {14500, 14501, 14502, 0};
constexpr int kShortcutCommands[] = {200};
constexpr int kShortcutNames[] = {14503, 0};
// The Windows virtual key code, which is what the page and KeybdMgr work with; the tests send
// Qt::Key_F2 and expect this number back.
constexpr int kF2 = 113;

// Supplies a single default, Ctrl+N on menu command 0, so that a reset leaves a binding the test
// can recognise.
class Defaults : public KeyBindingFrame {
public:
    void SendCommand(int) override {}
    void InstallDefaultKeyBindings(KeybdMgr& keys) override { keys.SetBinding('N', 1, kKeyMenuCommand, 0); }
};

// A sheet with one page. The page needs its host when it is constructed, so the sheet calls make
// with itself; make is a plain function pointer, so the lambdas passed in cannot capture and get
// their data through context.
class OneSheet : public VaskoPropertySheet {
public:
    OneSheet(unsigned pageTemplate, VaskoPropertyPage* (*make)(ADialog*, void*), void* context)
        : VaskoPropertySheet(kSheet, nullptr)
    {
        CreateTabs(kTabControlId, kPageAreaId);
        page = make(this, context);
        AddPage(pageTemplate, page);
    }
    bool OnInit() override
    {
        AddTabText("Page");
        return VaskoPropertySheet::OnInit();
    }
    VaskoPropertyPage* page = nullptr;
};

class KeyboardPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        LoadDialogTestResources();
    }
    testsupport::TempDir folder;
};

TEST_F(KeyboardPagesTest, KeysPressedInTheFieldAreShownAndAssigned)
{
    Defaults frame;
    KeybdMgr keys(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, &frame);
    // Gives the manager its file name, which the page shows in 1331 and the bindings are later
    // written to.
    keys.LoadKeyFile(folder.File("page.key").c_str());
    keys.SetBinding('B', 0, kKeyMenuCommand, 2);
    testsupport::FakeKeyState keyState;
    testsupport::ScriptedMessageBox boxes;
    // Queued before the sheet runs, because the question comes up in the middle of the script,
    // when Reset is clicked.
    boxes.Answer(MessageBoxChoice::Ok);
    {
        OneSheet sheet(KeyboardMappingPage::kTemplate,
                       [](ADialog* host, void* context) -> VaskoPropertyPage* {
                           return new KeyboardMappingPage(host, *static_cast<KeybdMgr*>(context));
                       },
                       &keys);
        auto& page = static_cast<KeyboardMappingPage&>(*sheet.page);
        framework::ScriptedModalDriver driver;
        driver.Then([&](framework::DialogInput& input) {
            EXPECT_EQ(sheet.ListGetCount(1113), 3);
            EXPECT_EQ(sheet.GetItemTextString(1328), "Menu commands:");
            EXPECT_EQ(sheet.GetItemTextString(1331), folder.File("page.key"));
            input.Choose(1113, 1);

            // 0x11 and 0x10 are the virtual key codes of Ctrl and Shift. They are held in the fake
            // key state as well as named in the Qt event, so both sources agree.
            keyState.Press(0x11);
            keyState.Press(0x10);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
            QCoreApplication::sendEvent(sheet.GetControl(1048), &press);
            // Released before the checks: the page must have recorded the combination when F2
            // arrived, not read the modifiers again later.
            keyState.Release(0x11);
            keyState.Release(0x10);
            EXPECT_EQ(sheet.GetItemTextString(1048), "Ctrl+Shift+F2");
            EXPECT_TRUE(sheet.IsItemEnabled(1166));
            // 1330 names the command a key is already bound to, so it stays hidden for a free
            // combination.
            EXPECT_FALSE(sheet.GetControl(1330)->isVisibleTo(sheet.GetWindow()));

            // A key without a name changes nothing.
            page.OnKeyFieldKey(108);
            EXPECT_EQ(page.PendingKey(), kF2);
            // Ctrl counts 1 and Shift 2, so Ctrl+Shift gives 3.
            EXPECT_EQ(page.PendingState(), 3);

            input.Click(1166);
            EXPECT_EQ(keys.GetBindingKind(kF2, 3), kKeyMenuCommand);
            // Index 1 is the row chosen at the start of the script; here rows and command indexes
            // coincide.
            EXPECT_EQ(keys.GetBindingIndex(kF2, 3), 1);
            EXPECT_EQ(sheet.ListGetCount(1114), 1);

            // A bound key shows what it is bound to.
            QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
            QCoreApplication::sendEvent(sheet.GetControl(1048), &b);
            EXPECT_EQ(sheet.GetItemTextString(1330), "Net");
            EXPECT_TRUE(sheet.GetControl(1330)->isVisibleTo(sheet.GetWindow()));
            EXPECT_EQ(sheet.GetItemTextString(1048), "B");

            // Reset asks, then installs the defaults.
            input.Click(1167);
            // The reset drops the binding just assigned as well as bringing in Ctrl+N.
            EXPECT_EQ(keys.GetBindingKind(kF2, 3), kKeyUnbound);
            EXPECT_EQ(keys.GetBindingKind('N', 1), kKeyMenuCommand);

            // Leaving the page gives the key field back its own typing.
            EXPECT_TRUE(page.IsCapturingKeys());
            EXPECT_TRUE(page.OnValidate());
            EXPECT_FALSE(page.IsCapturingKeys());
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            // With capturing off, F2 must not reach the page, so the pending key is still the B
            // from before.
            QCoreApplication::sendEvent(sheet.GetControl(1048), &f2);
            EXPECT_EQ(page.PendingKey(), 'B');
            page.OnInitPage();
            EXPECT_TRUE(page.IsCapturingKeys());

            input.Click(1247);
            EXPECT_EQ(page.ShownKind(), kKeyShortcutCommand);
            // The list now holds the shortcut commands, and that table has one entry.
            EXPECT_EQ(sheet.ListGetCount(1113), 1);
            input.PressEscape();
        });
        sheet.RunModal();
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Warning 5134");
    // The page wrote the bindings when it went.
    EXPECT_FALSE(keys.IsChanged());
    // Ctrl+N exists only since the reset, so finding it shows the file was written after that,
    // even though Escape ended the sheet.
    EXPECT_NE(testsupport::ReadFileBytes(folder.File("page.key")).find("\"Ctrl+N\""), std::string::npos);
}

// Two commands of one name are one row, which stands for the first: the one a binding by
// that name reaches.
TEST_F(KeyboardPagesTest, ANameTwoCommandsShareIsListedOnce)
{
    constexpr int kSharedCommands[] = {100, 101, 102};
    constexpr int kSharedNames[] = {14500, 14500, 14502, 0};
    Defaults frame;
    KeybdMgr keys(kSharedCommands, kSharedNames, kShortcutCommands, kShortcutNames, &frame);
    keys.LoadKeyFile(folder.File("page.key").c_str());
    keys.SetBinding('B', 0, kKeyMenuCommand, 2);
    {
        OneSheet sheet(KeyboardMappingPage::kTemplate,
                       [](ADialog* host, void* context) -> VaskoPropertyPage* {
                           return new KeyboardMappingPage(host, *static_cast<KeybdMgr*>(context));
                       },
                       &keys);
        framework::ScriptedModalDriver driver;
        driver.Then([&](framework::DialogInput& input) {
            // Three commands but two rows, since 14500 occurs twice. From here on a row number is
            // no longer a command index: row 1 stands for index 2, the one B is bound to.
            ASSERT_EQ(sheet.ListGetCount(1113), 2);
            std::string name;
            ASSERT_TRUE(sheet.ListGetTextString(1113, 0, name));
            EXPECT_EQ(name, "Any Object");
            // The second row is the third command, with its key.
            input.Choose(1113, 1);
            ASSERT_EQ(sheet.ListGetCount(1114), 1);
            ASSERT_TRUE(sheet.ListGetTextString(1114, 0, name));
            EXPECT_EQ(name, "B");
            input.PressEscape();
        });
        sheet.RunModal();
    }
}

TEST_F(KeyboardPagesTest, AKeyFileChosenInTheFileDialogIsLoadedUnderItsOwnName)
{
    Defaults frame;
    KeybdMgr keys(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, &frame);
    keys.LoadKeyFile(folder.File("page.key").c_str());
    // A name outside ASCII: "cl\xE9.key" in the suite's code page.
    const std::string chosen = folder.File("cl\xE9.key");
    std::string shownTitle;
    {
        OneSheet sheet(KeyboardMappingPage::kTemplate,
                       [](ADialog* host, void* context) -> VaskoPropertyPage* {
                           return new KeyboardMappingPage(host, *static_cast<KeybdMgr*>(context));
                       },
                       &keys);
        framework::ScriptedModalDriver driver;
        driver.Then([&](framework::DialogInput& input) {
            // Has to be queued before the click, which does not return until the file dialog
            // closes. The zero timer fires in the dialog's own event loop, when it is already on
            // screen.
            QTimer::singleShot(0, [&] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                        shownTitle = platform::FromQString(dialog->windowTitle());
                        dialog->selectFile(platform::ToQString(chosen));
                        // QFileDialog::accept is protected while QDialog's is public; the call is
                        // virtual, so the file dialog's own version still runs.
                        static_cast<QDialog*>(dialog)->accept();
                    }
            });
            input.Click(1168);
            EXPECT_EQ(sheet.GetItemTextString(1331), chosen);
            input.PressEscape();
        });
        sheet.RunModal();
    }
    EXPECT_EQ(shownTitle, *platform::FindString(19069));
    // The file did not exist: the current bindings were written into it.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(platform::ToUtf8(chosen))));
}

TEST_F(KeyboardPagesTest, MousePageAppliesOnOkAndCancelKeepsTheSettings)
{
    ConfigMgr config;
    ASSERT_TRUE(config.InitTables());
    config.switches[1] = 0;  // "CtrlAddsToSelection" (7386)
    config.switches[2] = 1;  // 7387
    config.integers[1] = 3;  // 7390
    // Cleared after the setup so that a later true can only come from the page.
    config.changed = false;
    // The page is given no settings by its constructor and works on this shared manager, which is
    // unset again before config goes out of scope.
    SetConfigMgr(&config);
    const auto make = [](ADialog* host, void*) -> VaskoPropertyPage* { return new MousePage(host); };
    // Cancel has to come first: it leaves the settings alone, so the second pass opens with the
    // same values and the same opening checks hold.
    for (const int ending : {win::IDCANCEL, win::IDOK}) {
        OneSheet sheet(MousePage::kTemplate, make, nullptr);
        framework::ScriptedModalDriver driver;
        driver.Then([&](framework::DialogInput& input) {
            // Switch 1 picks between two buttons: 0 checks 1258, and choosing 1259 stores 1.
            EXPECT_EQ(sheet.IsButtonChecked(1258), 1);
            EXPECT_EQ(sheet.IsButtonChecked(1433), 1);
            EXPECT_EQ(sheet.GetItemTextString(1066), "3");
            input.Click(1259);
            input.Click(1259);
            EXPECT_EQ(sheet.IsButtonChecked(1259), 1) << "a second click keeps the choice";
            EXPECT_EQ(sheet.IsButtonChecked(1258), 0) << "one choice at a time";
            input.Click(1433);
            // The typed text replaces the 3 in the field, and the sign is kept: OK stores -7.
            input.Type(1066, "-7");
            if (ending == win::IDOK)
                input.Click(win::IDOK);
            else
                input.PressEscape();
        });
        sheet.RunModal();
        if (ending == win::IDCANCEL) {
            EXPECT_FALSE(config.changed);
            EXPECT_EQ(config.switches[1], 0);
            EXPECT_EQ(config.integers[1], 3);
        }
    }
    // The cancel pass has already been checked to change nothing, so these values come from the OK
    // pass.
    EXPECT_TRUE(config.changed);
    EXPECT_EQ(config.switches[1], 1);
    EXPECT_EQ(config.switches[2], 0);
    EXPECT_EQ(config.integers[1], -7);
    SetConfigMgr(nullptr);
}

}  // namespace
