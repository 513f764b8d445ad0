// The key bindings from every pane of the main frame: a key the focused control does not
// use itself runs its binding, wherever the focus is; the keys a control moves, types or
// edits with stay the control's.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenStatusLine.h"
#include "QEN/app/tests/ConstraintEditorInput.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "cmn/framework/AMenuBar.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/ReportListCtrl.h"
#include "cmn/framework/ViewQtWindow.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using qenapptest::LoadedBoardTest;
using qenapptest::RowOf;
using qenapptest::SelectInTree;

// Records the commands the keys reach instead of running them.
class CommandLog : public KeyBindingFrame {
public:
    void SendCommand(int commandId) override { commands.push_back(commandId); }
    void InstallDefaultKeyBindings(KeybdMgr&) override {}
    std::vector<int> commands;
};

// The frame's item lists as its own manager holds them, each ending with 0.
struct ItemTables {
    explicit ItemTables(const KeybdMgr& keys)
    {
        for (int kind : {kKeyMenuCommand, kKeyShortcutCommand}) {
            std::vector<int>& commands = kind == kKeyMenuCommand ? menuCommands : shortcutCommands;
            std::vector<int>& names = kind == kKeyMenuCommand ? menuNames : shortcutNames;
            for (int i = 0; i < keys.GetCount(kind); ++i) {
                commands.push_back(keys.GetCommand(kind, i));
                names.push_back(keys.GetItem(kind, i));
            }
            commands.push_back(0);
            names.push_back(0);
        }
    }
    std::vector<int> menuCommands, menuNames, shortcutCommands, shortcutNames;
};

// The text a key press carries on the window system: the character it types, a control
// character with Ctrl, nothing for the keys that type none.
QString TextOf(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(ctrl ? key - Qt::Key_A + 1 : (shift ? key : key - Qt::Key_A + 'a'));
    switch (key) {
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Escape: return QChar(0x1B);
    case Qt::Key_Plus: return QStringLiteral("+");
    case Qt::Key_Minus: return QStringLiteral("-");
    case Qt::Key_Delete: return QChar(0x7F);
    default: return {};
    }
}

// The panes the user types in, in the columns' order below.
enum Pane { kView, kNetsTree, kComponentList, kConstraintTree, kGrid, kEditedCell, kCommandField, kPaneCount };
const char* const kPaneNames[kPaneCount] = {"placement view", "design manager's nets tree", "component list",
                                            "constraint tree", "constraint grid", "grid cell being edited",
                                            "status line's command field"};

// A binding and, per pane, whether the key reaches it ('R') or the control keeps it ('K').
struct Binding {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
    const char* reaches;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// QEN's default bindings, and two the test adds (Ctrl+C and Delete) for keys that text
// fields, lists and the grid use. In the placement view the select tool takes Esc, Ctrl+C
// and Delete before the bindings; the trees and the list copy nothing, the grid copies a cell.
const Binding kBindings[] = {
    // name            key                modifiers command  view, nets, list, ctree, grid, cell, field
    {"Ctrl+S", Qt::Key_S, kCtrl, 32771, "RRRRRRR"},
    {"Ctrl+Z", Qt::Key_Z, kCtrl, 32786, "RRRRRKK"},
    {"U", Qt::Key_U, kNone, 32786, "RKKKKKK"},
    {"Shift+U", Qt::Key_U, kShift, 33131, "RKKKKKK"},
    {"S", Qt::Key_S, kNone, 32785, "RKKKKKK"},
    {"Shift+F", Qt::Key_F, kShift, 32778, "RKKKKKK"},
    {"Ctrl+F", Qt::Key_F, kCtrl, 32779, "RRRRRRR"},
    {"Shift+F5", Qt::Key_F5, kShift, 57650, "RRRRRRR"},
    {"Shift+F4", Qt::Key_F4, kShift, 57651, "RRRRRRR"},
    {"F1", Qt::Key_F1, kNone, 32821, "RRRRRRR"},
    {"J", Qt::Key_J, kNone, 32838, "RKKKKKK"},
    {"A", Qt::Key_A, kNone, 32839, "RKKKKKK"},
    {"G", Qt::Key_G, kNone, 32840, "RKKKKKK"},
    {"Shift+G", Qt::Key_G, kShift, 32841, "RKKKKKK"},
    {"L", Qt::Key_L, kNone, 32842, "RKKKKKK"},
    {"Up", Qt::Key_Up, kNone, 32844, "RKKKKKK"},
    {"Ctrl+Up", Qt::Key_Up, kCtrl, 32845, "RKKKKKK"},
    {"Down", Qt::Key_Down, kNone, 32846, "RKKKKKK"},
    {"Ctrl+Left", Qt::Key_Left, kCtrl, 32849, "RKKKKKK"},
    {"Right", Qt::Key_Right, kNone, 32850, "RKKKKKK"},
    {"Page Up", Qt::Key_PageUp, kNone, 32852, "RKKKKKK"},
    {"Ctrl+Page Down", Qt::Key_PageDown, kCtrl, 32855, "RKKKKKK"},
    {"Space", Qt::Key_Space, kNone, 32856, "RKKKKKK"},
    {"Esc", Qt::Key_Escape, kNone, 32857, "KRRRRKK"},
    {"numeric-pad +", Qt::Key_Plus, kPad, 32858, "RKKKKKK"},
    {"numeric-pad -", Qt::Key_Minus, kPad, 32859, "RKKKKKK"},
    {"C", Qt::Key_C, kNone, 32860, "RKKKKKK"},
    {"Z", Qt::Key_Z, kNone, 32861, "RKKKKKK"},
    {"Q", Qt::Key_Q, kNone, 32862, "RKKKKKK"},
    {"X", Qt::Key_X, kNone, 32863, "RKKKKKK"},
    {"Ctrl+C (added)", Qt::Key_C, kCtrl, 32783, "KRRRKKK"},
    {"Delete (added)", Qt::Key_Delete, kNone, 32783, "KRRRKKK"},
};

class PaneKeysTest : public LoadedBoardTest {
protected:
    QenMainFrame& Frame() { return *app.GetMainFrame(); }
    ConstraintPrecedenceView& Editor() { return *Frame().GetConstraintEditorView(); }
    QTableWidget* Table() { return qobject_cast<QTableWidget*>(Editor().GetGrid().GetWindow()); }

    // Gives the pane the keyboard as a click in it would; answers the focused widget.
    QWidget* FocusPane(Pane pane)
    {
        Frame().GetFrameWidget()->activateWindow();
        // A cell left open for typing is closed as a click elsewhere closes it.
        if (Table())
            Table()->setCurrentCell(-1, -1);
        QWidget* target = nullptr;
        switch (pane) {
        case kView: target = view->QtWindow().GetWidget(); break;
        case kNetsTree:
            Frame().GetDesignManagerView()->GetTabWindow().ActivateTab(DesignManagerView::kNetsTab);
            target = Frame().GetDesignManagerView()->GetNetsTree().GetWindow();
            break;
        case kComponentList: {
            Frame().GetDesignManagerView()->GetTabWindow().ActivateTab(DesignManagerView::kListTab);
            // With a row clicked: a list without a current row has nothing to copy.
            framework::ReportListCtrl& list = Frame().GetDesignManagerView()->GetComponentList();
            list.SelectOnly(0);
            target = list.GetWindow();
            break;
        }
        case kConstraintTree: target = Editor().GetTree().GetTreeCtrl().GetWindow(); break;
        case kGrid: target = Table(); break;
        case kEditedCell: {
            // The grid's comment cell of the first row, open for typing; the grid shown
            // afresh, as keys typed in it before may have emptied cells.
            SelectInTree(Editor(), {"Nets", "GND"});
            Editor().DispatchPostedMessages();
            Table()->setFocus();
            Table()->setCurrentCell(0, 3);
            Table()->editItem(Table()->item(0, 3));
            break;
        }
        case kCommandField: Frame().GetStatusLine()->FocusCommandField(); break;
        case kPaneCount: break;
        }
        if (target)
            target->setFocus();
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        return QApplication::focusWidget();
    }

    // A key as the window system delivers it: to the focused widget, with its text.
    static void Type(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, TextOf(key, modifiers));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, TextOf(key, modifiers));
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : focus, &release);
        // The modifiers are let go as well, so that no later test finds them held.
        for (const auto& [modifier, modifierKey] : {std::pair{Qt::ControlModifier, Qt::Key_Control},
                                                    std::pair{Qt::ShiftModifier, Qt::Key_Shift},
                                                    std::pair{Qt::AltModifier, Qt::Key_Alt}}) {
            if (!(modifiers & modifier))
                continue;
            QKeyEvent letGo(QEvent::KeyRelease, modifierKey, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : focus, &letGo);
        }
    }
};

TEST_F(PaneKeysTest, EveryBindingReachesTheFrameFromEveryPaneUnlessTheControlUsesTheKey)
{
    // The frame's own manager, copied into one that records the commands it reaches.
    KeybdMgr* own = GetKeybdMgr();
    ASSERT_NE(own, nullptr);
    const ItemTables tables(*own);
    CommandLog log;
    auto recording = std::make_unique<KeybdMgr>(tables.menuCommands.data(), tables.menuNames.data(),
                                                tables.shortcutCommands.data(), tables.shortcutNames.data(), &log);
    recording->LoadKeyFile(folder.temp.File("pane-keys.KEY").c_str());
    Frame().InstallDefaultKeyBindings(*recording);
    ASSERT_TRUE(recording->BindKeyByName('C', kKeyStateCtrl, kKeyMenuCommand, "Unhighlight All"));
    ASSERT_TRUE(recording->BindKeyByName(46, 0, kKeyMenuCommand, "Unhighlight All"));
    SetKeybdMgr(recording.get());

    SelectInTree(Editor(), {"Nets", "GND"});
    ASSERT_GT(Editor().GetGrid().GetRowCount(), 0);

    for (int pane = 0; pane < kPaneCount; ++pane) {
        for (const Binding& binding : kBindings) {
            QWidget* focus = FocusPane(static_cast<Pane>(pane));
            ASSERT_NE(focus, nullptr) << kPaneNames[pane];
            if (pane == kEditedCell) {
                ASSERT_NE(qobject_cast<QLineEdit*>(focus), nullptr) << "the cell is open for typing";
            }
            log.commands.clear();
            Type(binding.key, binding.modifiers);
            const bool reaches = binding.reaches[pane] == 'R';
            const std::vector<int> expected = reaches ? std::vector<int>{binding.command} : std::vector<int>{};
            EXPECT_EQ(log.commands, expected)
                << binding.name << " in the " << kPaneNames[pane] << (reaches ? " runs its binding" : " stays there");
        }
    }
    SetKeybdMgr(own);
}

TEST_F(PaneKeysTest, CtrlSWritesBackWithTheConstraintGridFocused)
{
    Frame().InstallDefaultKeyBindings(*GetKeybdMgr());
    SelectInTree(Editor(), {"Nets", "GND"});
    const int width = RowOf(Editor(), "Width");
    ASSERT_NE(width, 0);
    Editor().GetGrid().EditCell(width, 1, "30mil");
    Editor().DispatchPostedMessages();
    ASSERT_TRUE(design->IsModified());
    ASSERT_EQ(FocusPane(kGrid), Table());
    Type(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(design->IsModified()) << "the design was written back to the host";
}

// A menu item shows the keys bound to its command after its text, and follows a change of
// the bindings the next time its menu opens.
TEST_F(PaneKeysTest, MenuItemsShowTheirBoundKeys)
{
    // QEN's own bindings (the test's key file holds none).
    KeybdMgr* keys = GetKeybdMgr();
    ASSERT_NE(keys, nullptr);
    Frame().InstallDefaultKeyBindings(*keys);
    AMenuBar* menu = Frame().GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    auto* window = qobject_cast<QMainWindow*>(Frame().GetFrameWidget());
    ASSERT_NE(window, nullptr);
    const auto actionText = [&](int commandId) {
        menu->UpdateItems();
        for (QAction* action : window->menuBar()->findChildren<QAction*>())
            if (!action->menu() && action->data().isValid() && action->data().toInt() == commandId)
                return action->text().toStdString();
        return std::string("<no item>");
    };
    EXPECT_EQ(actionText(32771), "&Write to Host\tCtrl+S");
    EXPECT_EQ(actionText(32786), "&Undo\tCtrl+Z, U");
    EXPECT_EQ(actionText(32785), "&Select Tool\tS");
    EXPECT_EQ(actionText(32787), "Select &All") << "no key is bound to it";

    ASSERT_TRUE(keys->BindKeyByName(118, 0, kKeyMenuCommand, "Select All"));
    EXPECT_EQ(actionText(32787), "Select &All\tF7");
    keys->ClearBinding(118, 0);
    EXPECT_EQ(actionText(32787), "Select &All");
}

}  // namespace
