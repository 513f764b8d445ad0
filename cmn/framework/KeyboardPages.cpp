/*
 * Runs two property pages that differ in when an edit takes effect. The keyboard page works
 * directly on the shared key manager: choosing an item lists its keys, a press in the key field
 * becomes the pending key, and Assign, Remove, Reset and Load change the manager at once, with the
 * file written when the page is destroyed. The mouse page edits its own copies of three
 * configuration values; validation moves the controls into those copies and OK moves the copies
 * into the configuration.
 */
#include "cmn/framework/KeyboardPages.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/KeyBindings.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/StringTable.h"
#include "platform/VirtualKeys.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int kItemList = 1113;
constexpr int kKeyList = 1114;
constexpr int kKeyField = 1048;
constexpr int kAssign = 1166;
constexpr int kReset = 1167;
constexpr int kLoad = 1168;
constexpr int kRemove = 1169;
// The three radio buttons have consecutive ids in the order of the binding kinds, so kind = id -
// 1246 + 1; 1247 is kind 2, the shortcut commands.
constexpr int kMenuRadio = 1246;
constexpr int kMacroRadio = 1248;
constexpr int kListCaption = 1328;
constexpr int kBoundCaption = 1329;
constexpr int kBoundText = 1330;
constexpr int kFilePath = 1331;
// Indexed by kind - 1, so the order must follow KeyBindingKind.
constexpr int kCaptionIds[] = {2295, 2296, 2297};
constexpr int kResetQuestion = 5134;
constexpr int kNotWritable = 5135;
constexpr int kLoadTitle = 19069;

constexpr int kMouseReplaces = 1258;
constexpr int kMouseAdds = 1259;
constexpr int kMouseSwitch2 = 1433;
constexpr int kMouseInteger = 1066;
// Their places in the configuration's tables (INI keys 7386, 7387 and 7390).
constexpr int kCtrlAddsSwitch = 1;
constexpr int kSwitch2 = 2;
constexpr int kInteger1 = 1;

// When set, supplies the path for Load in place of the file dialog; an empty one means the dialog.
KeyFileChooser g_chooser;

// On cancel answers false and leaves the path untouched.
bool ChooseWithDialog(std::string* path)
{
    const std::string* title = platform::FindString(kLoadTitle);
    QFileDialog dialog(nullptr, title ? platform::ToQString(*title) : QString());
    framework::PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet; the default suffix turns a typed "mine"
    // into "mine.key".
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("key");
    dialog.setNameFilters({"Key Files (*.key)", "All Files (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The suite's paths are code-page bytes, turned into the file system's form on use.
    *path = platform::FromQString(dialog.selectedFiles().front());
    return true;
}

// Takes the key field's key presses before the edit sees them.
class KeyFieldFilter : public QObject {
public:
    explicit KeyFieldFilter(KeyboardMappingPage& page) : m_page(page) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Answering true ends the event here, so the edit never inserts the character and
            // shows only the text the page sets.
            m_page.OnKeyFieldKey(VirtualKeyOf(*static_cast<QKeyEvent*>(event)));
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // The page owns its filter through m_keyField, so this reference stays valid for the filter's
    // lifetime.
    KeyboardMappingPage& m_page;
};

}  // namespace

void SetKeyFileChooser(KeyFileChooser chooser)
{
    g_chooser = std::move(chooser);
}

KeyboardMappingPage::KeyboardMappingPage(ADialog* host, KeybdMgr& keys) : VaskoPropertyPage(host), m_keys(keys) {}

KeyboardMappingPage::~KeyboardMappingPage()
{
    // Needs the manager to outlive the page. Nothing is written when the bindings have not changed
    // since the last read or save.
    m_keys.SaveBindings();
}

// Also run by OnCommand to rebuild the page after a change of kind, so it must bear being called
// repeatedly.
bool KeyboardMappingPage::OnInitPage()
{
    QWidget* field = GetHost() ? GetHost()->GetControl(kKeyField) : nullptr;
    // An existing filter is kept; a second one would handle each key press twice.
    if (field && !m_keyField) {
        m_keyField = std::make_unique<KeyFieldFilter>(*this);
        field->installEventFilter(m_keyField.get());
    }
    SubclassPathStatic(kFilePath);
    SetItemText(kFilePath, m_keys.FileName().c_str());
    CheckRadio(kMenuRadio + m_kind - 1, kMenuRadio, kMacroRadio);
    SetItemTextId(kListCaption, kCaptionIds[m_kind - 1]);

    ListResetContent(kItemList);
    // Maps a list row to its item index, so it must grow in step with the list box. Item names 10,
    // 20, 10, 30 give the rows {0, 1, 3}: row 2 stands for item 3.
    m_rows.clear();
    if (m_kind == kKeyMacro) {
        std::vector<std::string> names;
        if (EventRecordMgr* recorder = GetEventRecordMgr())
            recorder->ListRecordFiles(names);
        ListAddStrings(kItemList, names);
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            m_rows.push_back(i);
    } else {
        std::vector<int> listed;
        for (int i = 0; i < m_keys.GetCount(m_kind); ++i) {
            const int name = m_keys.GetItem(m_kind, i);
            // Several commands may share one name; the name is listed once, under the first index
            // that has it.
            if (std::find(listed.begin(), listed.end(), name) != listed.end())
                continue;
            listed.push_back(name);
            m_rows.push_back(i);
            ListAddStringId(kItemList, name);
        }
    }
    ListSetHorizontalExtent(kItemList, 500);
    // The selection is remembered as an item index and turned back into a row here; an index that
    // is not listed selects nothing.
    const auto row = std::find(m_rows.begin(), m_rows.end(), m_selected);
    if (row != m_rows.end()) {
        ListSetCurSel(kItemList, static_cast<int>(row - m_rows.begin()));
        RefillBoundKeys();
    }
    EnableItem(kAssign, false);
    EnableItem(kRemove, false);
    ResetKeyEditor();
    return true;
}

bool KeyboardMappingPage::OnValidate()
{
    if (QWidget* field = GetHost() ? GetHost()->GetControl(kKeyField) : nullptr; field && m_keyField)
        field->removeEventFilter(m_keyField.get());
    // Clearing the pointer, after the filter was taken off the field, lets the next OnInitPage
    // install a new one.
    m_keyField.reset();
    return true;
}

// Key 0 stands for no pending key, as OnKeyFieldKey never accepts it; Assign stays disabled until
// a key is accepted.
void KeyboardMappingPage::ResetKeyEditor()
{
    m_pendingKey = 0;
    m_pendingState = 0;
    SetItemText(kKeyField, "");
    ShowItem(kBoundCaption, false);
    ShowItem(kBoundText, false);
    EnableItem(kAssign, false);
}

void KeyboardMappingPage::RefillBoundKeys()
{
    ListResetContent(kKeyList);
    std::vector<std::string> keys;
    // Macros are looked up by the name in the list, because m_selected counts rows of the
    // recorder's listing and not entries of the manager's own macro list.
    if (m_kind == kKeyMacro)
        m_keys.ListKeysForMacro(ListCaretText(kItemList).c_str(), keys);
    else
        m_keys.ListKeysFor(m_kind, m_selected, keys);
    ListAddStrings(kKeyList, keys);
    EnableItem(kRemove, false);
}

// The modifier state comes from the live keyboard, not from the Qt event: S pressed with Ctrl down
// gives state 1 and the text "Ctrl+S".
void KeyboardMappingPage::OnKeyFieldKey(int virtualKey)
{
    const int state = GetLiveModifierState();
    char text[kKeyTextSize];
    // The range test comes first, so KeyText sees only 1 to 254. A key without a name is ignored
    // and an earlier pending key stays.
    if (virtualKey <= 0 || virtualKey >= kKeyCodeCount || KeyText(virtualKey, state, text, sizeof text) == 0)
        return;
    SetItemText(kKeyField, text);
    m_pendingKey = virtualKey;
    m_pendingState = state;
    EnableItem(kAssign, true);
    char bound[kKeyTextSize];
    // A key and state hold one binding, so the present one is shown before Assign replaces it.
    const bool isBound = m_keys.GetBindingKind(virtualKey, state) != kKeyUnbound;
    if (isBound) {
        m_keys.GetBindingText(virtualKey, state, bound, sizeof bound);
        SetItemText(kBoundText, bound);
    }
    ShowItem(kBoundCaption, isBound);
    ShowItem(kBoundText, isBound);
}

bool KeyboardMappingPage::OnCommand(int controlId, int code, LPARAM extra)
{
    switch (controlId) {
    case kItemList:
        if (code != win::LBN_SELCHANGE)
            return true;
        // Without a valid caret row the previous selection is kept.
        if (int index = 0; ListGetCaretIndex(kItemList, &index) && index >= 0 &&
                           index < static_cast<int>(m_rows.size()))
            m_selected = m_rows[static_cast<std::size_t>(index)];
        RefillBoundKeys();
        ResetKeyEditor();
        return true;
    case kKeyList:
        if (code == win::LBN_SELCHANGE)
            EnableItem(kRemove, true);
        return true;
    case kAssign:
        if (m_kind == kKeyMacro)
            m_keys.BindKeyByName(m_pendingKey, m_pendingState, kKeyMacro, ListCaretText(kItemList).c_str());
        else
            m_keys.SetBinding(m_pendingKey, m_pendingState, m_kind, m_selected);
        RefillBoundKeys();
        ResetKeyEditor();
        return true;
    case kReset:
        if (WarningBox(kButtonsOkCancel, kResetQuestion, nullptr) == kAnswerOkYes) {
            // Clearing first drops bindings that the defaults would not overwrite; without a frame
            // the table stays empty.
            m_keys.ClearBindings();
            if (m_keys.Frame())
                m_keys.Frame()->InstallDefaultKeyBindings(m_keys);
            RefillBoundKeys();
        }
        return true;
    case kLoad: {
        std::string path;
        const bool chosen = g_chooser ? g_chooser(&path) : ChooseWithDialog(&path);
        if (chosen) {
            m_keys.LoadKeyFile(path.c_str());
            SetItemText(kFilePath, path.c_str());
            // The key file is written to as well when the page is destroyed, so one that cannot be
            // written is reported at load; its bindings stay loaded all the same.
            if (!IsWritableFile(path.c_str(), true))
                WarningBox(kButtonsOk, kNotWritable, nullptr, platform::ShownPath(path).c_str());
        }
        RefillBoundKeys();
        ResetKeyEditor();
        return true;
    }
    case kRemove: {
        int key = 0;
        int state = 0;
        // The list holds only texts, so the key is recovered by parsing: "Shift+F2" gives key 113,
        // state 2. A text that does not parse clears nothing.
        if (GEN_CHECK(ParseKeyText(ListCaretText(kKeyList).c_str(), &key, &state)))
            m_keys.ClearBinding(key, state);
        RefillBoundKeys();
        ResetKeyEditor();
        return true;
    }
    case kMenuRadio:
    case kMenuRadio + 1:
    case kMacroRadio: {
        const int kind = controlId - kMenuRadio + 1;
        // Choosing the current kind again keeps the selection and the pending key. For another
        // kind the old index has no meaning, so the first item is taken.
        if (kind != m_kind) {
            m_kind = kind;
            m_selected = 0;
            OnInitPage();
        }
        return true;
    }
    default:
        return VaskoPropertyPage::OnCommand(controlId, code, extra);
    }
}

MousePage::MousePage(ADialog* host) : VaskoPropertyPage(host)
{
    // Both table sizes are tested before anything is read, so the three values are taken together
    // or all keep their initial values.
    if (const ConfigMgr* config = GetConfigMgr(); config && config->switches.size() > kSwitch2 &&
                                                  config->integers.size() > kInteger1) {
        ctrlAddsToSelection = config->switches[kCtrlAddsSwitch] != 0;
        switch2 = config->switches[kSwitch2] != 0;
        integer1 = config->integers[kInteger1];
    }
}

bool MousePage::OnInitPage()
{
    CheckRadio(ctrlAddsToSelection ? kMouseAdds : kMouseReplaces, kMouseReplaces, kMouseAdds);
    CheckButton(kMouseSwitch2, switch2);
    SetItemInt(kMouseInteger, static_cast<unsigned>(integer1), true);
    return true;
}

// Must run before OK is handled, since OnCommand stores the members and does not read the
// controls.
bool MousePage::OnValidate()
{
    ctrlAddsToSelection = IsButtonChecked(kMouseAdds) != 0;
    switch2 = IsButtonChecked(kMouseSwitch2) != 0;
    bool ok = false;
    const int value = static_cast<int>(GetItemInt(kMouseInteger, &ok, true));
    // A text that is not a number keeps the previous integer, and the page still validates.
    if (ok)
        integer1 = value;
    return true;
}

bool MousePage::OnCommand(int controlId, int code, LPARAM extra)
{
    if (controlId == win::IDOK) {
        ConfigMgr* config = GetConfigMgr();
        // The same size test as in the constructor; without a configuration or with short tables
        // OK is accepted but stores nothing.
        if (config && config->switches.size() > kSwitch2 && config->integers.size() > kInteger1) {
            config->switches[kCtrlAddsSwitch] = ctrlAddsToSelection;
            config->switches[kSwitch2] = switch2;
            config->integers[kInteger1] = integer1;
            config->changed = true;
        }
        return true;
    }
    // Cancel keeps the configuration as it was: the edited values are dropped.
    if (controlId == win::IDCANCEL)
        return true;
    if (controlId == 0 && code == 1)
        return true;
    (void)extra;
    // Other commands are answered as not handled, without asking the base class as the keyboard
    // page does.
    return false;
}
