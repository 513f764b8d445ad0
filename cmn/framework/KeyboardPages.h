#pragma once

#include "cmn/framework/VaskoPropertyPage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KeybdMgr;
class QObject;

// Asks the user for a key-binding file to load (an existing one or a new name);
// false when the user cancelled.
using KeyFileChooser = std::function<bool(std::string* path)>;
// Installs the chooser of the keyboard page; null restores the file dialog.
void SetKeyFileChooser(KeyFileChooser chooser);

// The options sheet's page that binds keys to menu commands, shortcut commands and
// record files. Bindings take effect when assigned; the file is written when the
// page goes.
class KeyboardMappingPage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplate = 622;

    KeyboardMappingPage(ADialog* host, KeybdMgr& keys);
    ~KeyboardMappingPage() override;

    bool OnInitPage() override;
    bool OnCommand(int controlId, int code, LPARAM extra) override;
    // Leaving the page: the key field types keys again instead of capturing them.
    bool OnValidate() override;
    bool IsCapturingKeys() const { return m_keyField != nullptr; }

    // A key pressed in the key field, with the live modifier state.
    void OnKeyFieldKey(int virtualKey);
    int PendingKey() const { return m_pendingKey; }
    int PendingState() const { return m_pendingState; }
    int ShownKind() const { return m_kind; }

private:
    void RefillBoundKeys();
    void ResetKeyEditor();

    KeybdMgr& m_keys;
    int m_kind = 1;
    int m_pendingKey = 0;
    int m_pendingState = 0;
    // The item of the kind that is chosen, and the item each row of the list stands for: a
    // name two commands share is listed once, for the first, which a binding by it reaches.
    int m_selected = 0;
    std::vector<int> m_rows;
    std::unique_ptr<QObject> m_keyField;
};

// The options sheet's page of three mouse settings of the configuration.
class MousePage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplate = 246;

    explicit MousePage(ADialog* host);

    bool OnInitPage() override;
    bool OnValidate() override;
    bool OnCommand(int controlId, int code, LPARAM extra) override;

    bool ctrlAddsToSelection = false;
    bool switch2 = true;
    int integer1 = 3;
};
