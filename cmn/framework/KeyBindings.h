#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MacroPlayer;
struct KeyEvent;

// Key bindings: a key (Windows virtual-key code 0 to 254) with a modifier state
// (0 none, 1 Ctrl, 2 Shift, 3 Ctrl+Shift) bound to a menu command, a shortcut command
// (one without a menu entry) or a named record file, kept in a key-binding file of
// the form
//
//     # comment
//     menu       "Ctrl+S"                "Save"
//     shortcut   "F5", "Redraw";
//     macro      "Shift+F2"              "setup"
//
// Keywords (Menu, Shortcut, Macro, Key = Macro) in any letter case; the comma and
// the semicolon are optional. The file shares the macro language's scanner.

enum KeyBindingKind { kKeyUnbound = 0, kKeyMenuCommand = 1, kKeyShortcutCommand = 2, kKeyMacro = 3 };

constexpr int kKeyCodeCount = 255;
constexpr int kKeyStateCount = 4;
constexpr int kKeyStateCtrl = 1;
constexpr int kKeyStateShift = 2;
// Key texts and item names hold at most 49 characters.
constexpr int kKeyTextSize = 50;

// "Ctrl+" and "Shift+" as the state says, then the key's name; empty (0) for a key
// without a name. Copies at most size - 1 characters; answers the length copied.
int KeyText(int key, int state, char* buffer, int size);
// The inverse; the Ctrl prefix only before the Shift prefix. A single lower-case
// letter reads as its letter key, and F1 to F24 all read back.
bool ParseKeyText(const char* text, int* key, int* state);
bool KeyTextToString(int key, int state, std::string* out);
bool ParseKeyTextString(const std::string& text, int* key, int* state);
// The name of the bare key; empty when it has none.
std::string KeyName(int key);

// The modifier state of a key event (Ctrl bit 0, Shift bit 1) and of the live keyboard.
int ModifierStateOf(const KeyEvent& event);
int GetLiveModifierState();

class KeybdMgr;

// What the key manager needs of the main frame.
class KeyBindingFrame {
public:
    virtual ~KeyBindingFrame() = default;
    // Runs the command as if chosen from the menu.
    virtual void SendCommand(int commandId) = 0;
    virtual void InstallDefaultKeyBindings(KeybdMgr& manager) = 0;
};

class KeybdMgr {
public:
    // Each list of ids ends with 0 in the name list; the command and name lists of a
    // kind run in parallel.
    KeybdMgr(const int* menuCommandIds, const int* menuNameIds, const int* shortcutCommandIds,
             const int* shortcutNameIds, KeyBindingFrame* frame);
    ~KeybdMgr();
    KeybdMgr(const KeybdMgr&) = delete;
    KeybdMgr& operator=(const KeybdMgr&) = delete;

    // Finds the key file (the configured one, else the default name in the per-user
    // configuration folder) and reads it; an unreadable file gives the frame's defaults,
    // written to it at the next save.
    void LoadBindings(const char* defaultFileName);
    // False only when the file cannot be opened; bad entries are reported and skipped.
    bool ReadKeyFile();
    // Writes the file when the bindings changed since the last read or save.
    bool SaveBindings();
    void LoadKeyFile(const char* path);
    void GetFileName(char* buffer, int size) const;
    const std::string& FileName() const { return m_path; }

    int GetCount(int kind) const;
    int GetItem(int kind, int index) const;
    int GetCommand(int kind, int index) const;

    void SetBinding(int key, int state, int kind, int index);
    void ClearBinding(int key, int state);
    void BindKeyToId(int key, int state, int kind, int nameId);
    bool BindKeyByName(int key, int state, int kind, const char* name);
    void ClearBindings();
    int GetBindingKind(int key, int state) const;
    int GetBindingIndex(int key, int state) const;
    bool IsChanged() const { return m_changed; }

    // Key texts of every key bound to the item (kind 1 or 2), sorted and unique.
    int ListKeysFor(int kind, int index, std::vector<std::string>& list) const;
    int ListKeysForMacro(const char* name, std::vector<std::string>& list) const;
    int GetBindingText(int key, int state, char* buffer, int size) const;
    void ClearMacroBindings(const char* name);
    void RebindMacro(const char* oldName, const char* newName);
    void RemoveMenuCommand(int commandId);
    void RemoveShortcutCommand(int commandId);

    KeyBindingFrame* Frame() const { return m_frame; }

    // A key the current tool did not consume: runs its binding.
    bool HandleKey(const KeyEvent& event);

    // The key-file parser's side.
    void ReadEntry(int kind, const std::string& keyText, const std::string& item, MacroPlayer& player);

private:
    struct Cell {
        std::int32_t kind = kKeyUnbound;
        std::uint8_t index = 0;
    };
    struct ItemList {
        std::vector<int> commandIds;
        std::vector<int> nameIds;
    };

    bool CheckCell(int key, int state) const;
    Cell& At(int key, int state) { return m_cells[static_cast<std::size_t>(key * kKeyStateCount + state)]; }
    const Cell& At(int key, int state) const
    {
        return m_cells[static_cast<std::size_t>(key * kKeyStateCount + state)];
    }
    const ItemList* Items(int kind) const;
    int FindMacro(const char* name) const;
    void RemoveCommand(int kind, int commandId);

    std::vector<Cell> m_cells;
    ItemList m_menu;
    ItemList m_shortcuts;
    std::vector<std::string> m_macros;
    bool m_changed = false;
    std::string m_path;
    KeyBindingFrame* m_frame;
};

// The program's key manager (created by the main frame); null before.
KeybdMgr* GetKeybdMgr();
void SetKeybdMgr(KeybdMgr* manager);
