#pragma once

#include "cmn/framework/ResourceLibrary.h"

#include "cmn/framework/WidgetRef.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class AMainFrame;
class QAction;
class QMenu;
class QMainWindow;
class QMenuBar;

namespace framework {

// What the command-update pass decides for one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};

}  // namespace framework

// A frame's menu, made from a menu resource of the resource library. The frame shows one
// menu at a time; items are found by their command id and a chosen item hands its command
// id to the command handler. Items carry no keyboard shortcuts: keys belong to the key
// bindings.
class AMenuBar {
public:
    AMenuBar();
    ~AMenuBar();
    AMenuBar(const AMenuBar&) = delete;
    AMenuBar& operator=(const AMenuBar&) = delete;

    // Takes the items of menu resource `resourceId`; false (the menu unchanged) when the
    // resource is missing.
    bool LoadMenu(int resourceId);
    bool IsLoaded() const { return resourceId != 0; }
    int GetResourceId() const { return resourceId; }

    // Makes this the menu bar of the frame's window; false without a window or items.
    bool ShowIn(AMainFrame& frame);
    bool IsShown() const;

    // The first item of that command (sub-menus included).
    bool HasItem(int commandId) const;
    std::string GetItemText(int commandId) const;
    bool SetItemText(int commandId, const std::string& text);
    // Takes the item out of the menu that holds it.
    bool RemoveItem(int commandId);
    // Every command id of the menu, in menu order.
    std::vector<int> GetCommandIds() const;
    // The titles of the top-level entries, in order.
    std::vector<std::string> GetTopLevelTitles() const;

    void SetCommandHandler(std::function<void(int commandId)> handler) { commandHandler = std::move(handler); }
    // Asked for every item when its menu opens and on UpdateItems.
    void SetUpdateHandler(std::function<framework::CommandState(int commandId)> handler)
    {
        updateHandler = std::move(handler);
    }
    void UpdateItems();
    // The item's state from the last update; false for a missing item.
    bool IsItemEnabled(int commandId) const;
    bool IsItemChecked(int commandId) const;
    // Chooses the item as the user would; false for a missing or disabled item.
    bool TriggerItem(int commandId);

private:
    void Build();
    QMenu* BuildPopup(const std::vector<resources::MenuEntry>& entries, QMenu* into);
    static resources::MenuEntry* Find(std::vector<resources::MenuEntry>& entries, int commandId);
    static const resources::MenuEntry* Find(const std::vector<resources::MenuEntry>& entries, int commandId);
    static bool Remove(std::vector<resources::MenuEntry>& entries, int commandId);
    QAction* FindAction(int commandId) const;

    int resourceId = 0;
    std::vector<resources::MenuEntry> entries;
    std::map<int, framework::CommandState> states;
    QMenuBar* Bar() const;

    framework::WidgetRef bar;
    framework::WidgetRef frameWindow;
    std::function<void(int)> commandHandler;
    std::function<framework::CommandState(int)> updateHandler;
};
