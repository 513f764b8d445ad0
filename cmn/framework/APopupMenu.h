#pragma once

#include "cmn/framework/AMainFrame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The context menu of design objects and the select tool: items given as string ids
// (-1 a separator, 0 ends the list), each with a main-frame callback that receives the
// item's string id. Item command ids are 1024 + the item's position; only the first 20
// items reach their callbacks, later ones reach the main frame as plain commands.
class APopupMenu {
public:
    using Callback = AMainFrame::MenuCallback;
    static constexpr int kFirstItemCommand = 1024;
    static constexpr int kMaxCallbacks = 20;

    struct Entry {
        int commandId = 0;
        std::string text;
        bool separator = false;
        bool popup = false;
        bool enabled = true;
        std::vector<Entry> subEntries;
    };

    // Chooses a command of a tracked menu: the user with Qt's menu, or a test's script.
    class Tracker {
    public:
        virtual ~Tracker() = default;
        // The chosen command id; 0 when the menu was dismissed.
        virtual int Track(const std::vector<Entry>& entries, win::POINT screen) = 0;
    };
    // Installs `tracker` for later menus; null restores Qt's menu. Answers the one replaced.
    static Tracker* SetTracker(Tracker* tracker);
    // Tracks `entries` at a screen point with the installed tracker (else Qt's menu) for an
    // owner that handles the chosen command itself; the chosen command id, 0 when none.
    static int TrackEntries(const std::vector<Entry>& entries, win::POINT screen);
    // The entries of a menu resource as tracked menus hold them; false when it is missing.
    static bool LoadResourceEntries(unsigned menuId, std::vector<Entry>& entries);

    // The hidden child window of the main frame that receives the menu's commands.
    class MessageHandler {
    public:
        explicit MessageHandler(AMainFrame* frame);
        void SetLists(const std::vector<int>& stringIds, const std::vector<Callback>& callbacks);
        // WM_COMMAND from the menu; always handled.
        bool OnCommand(int commandId);

    private:
        AMainFrame* frame;
        std::vector<int> stringIds;
        std::vector<Callback> callbacks;
        int entryCount = 0;
    };

    APopupMenu();
    ~APopupMenu();
    APopupMenu(const APopupMenu&) = delete;
    APopupMenu& operator=(const APopupMenu&) = delete;

    // `stringIds` ends with 0; `callbacks` holds one callback per entry.
    void SetItems(const int* stringIds, const Callback* callbacks);
    // Shows the menu at a client point of the active view; the chosen item's command goes
    // to the handler. Non-zero when the menu was shown.
    int Track(int x, int y);
    bool AppendResourceMenu(unsigned menuId);
    // Context menus of panes: shows the first popup of the menu resource at the cursor,
    // its command items offered to `enabled` first (a disabled item is left out), and
    // answers the chosen command id; 0 when the menu is missing or was dismissed.
    static int TrackResourceMenu(unsigned menuId, const std::function<bool(int)>& enabled);
    bool InsertResourceMenu(unsigned menuId, int position);
    // Appends the menu resource as one sub-menu titled with the string id's text, after a
    // separator when asked; false (nothing appended) when the resource is missing.
    bool AppendResourcePopup(unsigned menuId, int titleStringId, bool separatorBefore);
    void AppendSeparator();
    // Greys (or enables again) the item at `position`; false when there is none.
    bool SetItemEnabled(int position, bool enabled);
    const std::vector<Entry>& Entries() const { return entries; }
    MessageHandler* GetHandler() const { return handler.get(); }

private:
    std::vector<Entry> entries;
    std::vector<int> stringIds;
    std::vector<Callback> callbacks;
    std::unique_ptr<MessageHandler> handler;
};
