/*
 * Builds context menus as lists of entries, either from string ids with main-frame callbacks or
 * from menu resources, and hands them to a tracker that answers the chosen command id, 0 for none.
 * One tracker pointer is shared by the whole process; while it is null, a tracker built on Qt's
 * menu takes its place. For items given by string id, the command id encodes the position, and
 * Track hands the id and callback lists to the handler before showing the menu, so that the
 * handler can turn the command back into a callback. Commands outside that range of positions are
 * sent on to the main frame as WM_COMMAND.
 */
#include "cmn/framework/APopupMenu.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ViewQtWindow.h"
#include "gen/GenAssert.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

// Borrowed: nothing here deletes it, so whoever installs a tracker keeps it alive until another
// one, or null, replaces it.
APopupMenu::Tracker* g_tracker = nullptr;

void Fill(QMenu& menu, const std::vector<APopupMenu::Entry>& entries)
{
    for (const APopupMenu::Entry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
        } else if (entry.popup) {
            Fill(*menu.addMenu(platform::ToQString(entry.text)), entry.subEntries);
        } else {
            QAction* action = menu.addAction(platform::ToQString(entry.text));
            // The command id travels in the action's data, so Track can read it back from the
            // chosen action without a table of its own.
            action->setData(entry.commandId);
            action->setEnabled(entry.enabled);
        }
    }
}

// The user chooses with Qt's menu.
class QtTracker : public APopupMenu::Tracker {
public:
    int Track(const std::vector<APopupMenu::Entry>& entries, win::POINT screen) override
    {
        QMenu menu;
        Fill(menu, entries);
        const QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
        // No action means the menu was dismissed. The 0 can't be mistaken for a command: SetItems
        // numbers from 1024, and CopyEntries turns a resource entry with id 0 into a separator.
        return chosen ? chosen->data().toInt() : 0;
    }
};

// Copies the entries of a menu resource: sub-menus as popups, separators as separators,
// command 1 left out.
std::vector<APopupMenu::Entry> CopyEntries(const std::vector<resources::MenuEntry>& source)
{
    std::vector<APopupMenu::Entry> copied;
    for (const resources::MenuEntry& entry : source) {
        APopupMenu::Entry e;
        if (entry.isPopup) {
            e.popup = true;
            e.text = entry.text;
            e.subEntries = CopyEntries(entry.popup);
        } else if (entry.separator || entry.commandId == 0) {
            e.separator = true;
        } else if (entry.commandId == 1) {
            continue;
        } else {
            e.commandId = entry.commandId;
            e.text = entry.text;
        }
        copied.push_back(std::move(e));
    }
    return copied;
}

}  // namespace

// Answers the replaced tracker so that a caller can put it back afterwards. The pointer is read
// again for each menu, so a change takes effect with the next one shown.
APopupMenu::Tracker* APopupMenu::SetTracker(Tracker* tracker)
{
    Tracker* previous = g_tracker;
    g_tracker = tracker;
    return previous;
}

int APopupMenu::TrackEntries(const std::vector<Entry>& entries, win::POINT screen)
{
    static QtTracker qtTracker;
    Tracker& tracker = g_tracker ? *g_tracker : static_cast<Tracker&>(qtTracker);
    return tracker.Track(entries, screen);
}

bool APopupMenu::LoadResourceEntries(unsigned menuId, std::vector<Entry>& loaded)
{
    const resources::MenuTemplate* menu = resources::FindMenu(static_cast<int>(menuId));
    if (!menu)
        return false;
    // Replaces whatever the caller's list held; when the resource is missing the list stays as it
    // was.
    loaded = CopyEntries(menu->entries);
    return true;
}

APopupMenu::MessageHandler::MessageHandler(AMainFrame* frame_) : frame(frame_) {}

void APopupMenu::MessageHandler::SetLists(const std::vector<int>& ids, const std::vector<Callback>& calls)
{
    stringIds = ids;
    callbacks = calls;
    GEN_CHECK(!stringIds.empty() && stringIds.back() == 0);
    GEN_CHECK(!callbacks.empty() && callbacks.back() == nullptr);
    // Counts the ids before the terminating 0, separators included: {101, -1, 205, 0} gives 3.
    entryCount = 0;
    while (entryCount < static_cast<int>(stringIds.size()) && stringIds[static_cast<std::size_t>(entryCount)] != 0)
        ++entryCount;
}

// Undoes the numbering of SetItems: 1026 is position 2. Commands below 1024 or from 1044 up are
// not positions and go to the main frame unchanged, which is how resource entries mixed into the
// menu get carried out.
bool APopupMenu::MessageHandler::OnCommand(int commandId)
{
    AMainFrame* mainFrame = AMainFrame::Get();
    if (commandId < kFirstItemCommand || commandId >= kFirstItemCommand + kMaxCallbacks) {
        if (mainFrame)
            mainFrame->SendMessage(win::WM_COMMAND, static_cast<win::WPARAM>(commandId), 0);
        return true;
    }
    const int index = commandId - kFirstItemCommand;
    const bool lists = !stringIds.empty() && !callbacks.empty();
    // The terminator's position still passes this test; its null callback and its id 0 are caught
    // by the two checks further down. The size comparisons keep both lookups inside their lists.
    const bool inRange = index <= entryCount && index < static_cast<int>(stringIds.size()) &&
                         index < static_cast<int>(callbacks.size());
    // The checks run one by one instead of in a single condition, so one failure doesn't keep the
    // later ones from being tested. The lookups depend on the range check alone.
    const bool frameOk = GEN_CHECK(mainFrame != nullptr);
    const bool listsOk = GEN_CHECK(lists);
    const bool rangeOk = GEN_CHECK(inRange);
    const bool callbackOk = rangeOk && GEN_CHECK(callbacks[static_cast<std::size_t>(index)] != nullptr);
    const int stringId = rangeOk ? stringIds[static_cast<std::size_t>(index)] : 0;
    const bool idOk = rangeOk && GEN_CHECK(stringId != 0 && stringId != -1);
    if (frameOk && listsOk && rangeOk && callbackOk && idOk)
        (mainFrame->*callbacks[static_cast<std::size_t>(index)])(stringId);
    return true;
}

APopupMenu::APopupMenu()
{
    // The main frame has to exist before a menu is built, as its pointer is handed to the handler
    // here. The check doesn't stop the construction.
    GEN_CHECK(AMainFrame::Get() != nullptr);
    handler = std::make_unique<MessageHandler>(AMainFrame::Get());
}

APopupMenu::~APopupMenu() = default;

// Fills three lists in step, one element per position. A separator takes a position too, so
// `calls` needs an element there, and numbering skips over it: ids {101, -1, 205, 0} give the
// commands 1024 and 1026. Earlier contents are dropped first, even when an argument is null.
void APopupMenu::SetItems(const int* ids, const Callback* calls)
{
    entries.clear();
    stringIds.clear();
    callbacks.clear();
    if (!GEN_CHECK(ids != nullptr) || !GEN_CHECK(calls != nullptr))
        return;
    int position = 0;
    for (; ids[position] != 0; ++position) {
        Entry entry;
        if (ids[position] == -1) {
            entry.separator = true;
        } else {
            const std::string* text = platform::FindString(ids[position]);
            // An id without a string still makes an item, with empty text, so that the positions
            // after it stay aligned with the callbacks.
            entry.text = text ? *text : std::string();
            entry.commandId = kFirstItemCommand + position;
        }
        entries.push_back(std::move(entry));
        stringIds.push_back(ids[position]);
        callbacks.push_back(calls[position]);
    }
    // Both lists end with a terminator, which SetLists checks for.
    stringIds.push_back(0);
    callbacks.push_back(nullptr);
}

int APopupMenu::Track(int x, int y)
{
    AView* view = AView::GetActive();
    if (!GEN_CHECK(view != nullptr) || !GEN_CHECK(handler != nullptr))
        return 0;
    win::POINT screen{x, y};
    // Trackers expect a screen point, so the client point is converted through the view's widget.
    // Without a widget the point is passed on unchanged.
    if (QWidget* widget = view->QtWindow().GetWidget()) {
        const QPoint global = widget->mapToGlobal(QPoint(x, y));
        screen = {global.x(), global.y()};
    }
    // Has to come before tracking ends, because OnCommand looks the choice up in the handler's
    // copies and not in this menu's lists.
    handler->SetLists(stringIds, callbacks);
    static QtTracker qtTracker;
    Tracker& tracker = g_tracker ? *g_tracker : static_cast<Tracker&>(qtTracker);
    const int chosen = tracker.Track(entries, screen);
    if (chosen != 0)
        handler->OnCommand(chosen);
    // Also 1 when the user dismissed the menu: the answer says that it was shown, not that
    // something was chosen.
    return 1;
}

bool APopupMenu::AppendResourceMenu(unsigned menuId)
{
    const resources::MenuTemplate* menu = resources::FindMenu(static_cast<int>(menuId));
    if (!menu)
        return false;
    GEN_CHECK(!menu->entries.empty());
    // These entries get no string id or callback. They keep their resource command ids, which must
    // lie outside 1024 to 1043 to reach the main frame as plain commands.
    for (Entry& entry : CopyEntries(menu->entries))
        entries.push_back(std::move(entry));
    return true;
}

bool APopupMenu::AppendResourcePopup(unsigned menuId, int titleStringId, bool separatorBefore)
{
    const resources::MenuTemplate* menu = resources::FindMenu(static_cast<int>(menuId));
    if (!menu)
        return false;
    // Placed after the lookup, so a missing resource doesn't leave a stray separator behind.
    if (separatorBefore)
        AppendSeparator();
    Entry popup;
    popup.popup = true;
    const std::string* title = platform::FindString(titleStringId);
    popup.text = title ? *title : std::string();
    popup.subEntries = CopyEntries(menu->entries);
    entries.push_back(std::move(popup));
    return true;
}

void APopupMenu::AppendSeparator()
{
    Entry separator;
    separator.separator = true;
    entries.push_back(std::move(separator));
}

bool APopupMenu::InsertResourceMenu(unsigned menuId, int position)
{
    const resources::MenuTemplate* menu = resources::FindMenu(static_cast<int>(menuId));
    if (!menu)
        return false;
    GEN_CHECK(!menu->entries.empty());
    std::vector<Entry> copied = CopyEntries(menu->entries);
    // A position outside the list is moved to its nearest end: with 4 entries, -1 inserts at the
    // front and 9 at the back. Items from SetItems keep their callbacks when shifted, since their
    // command ids were fixed earlier, but positions given to SetItemEnabled shift with them.
    const auto at = entries.begin() + std::clamp(position, 0, static_cast<int>(entries.size()));
    entries.insert(at, std::make_move_iterator(copied.begin()), std::make_move_iterator(copied.end()));
    return true;
}

// Pane context menus.

namespace {

// The entries that stay when the disabled command items go; a sub-menu left empty goes too.
std::vector<APopupMenu::Entry> EnabledEntries(const std::vector<APopupMenu::Entry>& entries,
                                              const std::function<bool(int)>& enabled)
{
    std::vector<APopupMenu::Entry> kept;
    for (const APopupMenu::Entry& entry : entries) {
        if (entry.popup) {
            APopupMenu::Entry popup = entry;
            // Filtered from the inside out, so a sub-menu whose own sub-menus all went is empty by
            // now and goes as well. An empty `enabled` function keeps all commands.
            popup.subEntries = EnabledEntries(entry.subEntries, enabled);
            if (!popup.subEntries.empty())
                kept.push_back(std::move(popup));
        } else if (entry.separator || !enabled || enabled(entry.commandId)) {
            kept.push_back(entry);
        }
    }
    return kept;
}

}  // namespace

int APopupMenu::TrackResourceMenu(unsigned menuId, const std::function<bool(int)>& enabled)
{
    const QPoint cursor = QCursor::pos();
    const win::POINT screen{cursor.x(), cursor.y()};
    const resources::MenuTemplate* menu = resources::FindMenu(static_cast<int>(menuId));
    if (!menu || menu->entries.empty())
        return 0;
    std::vector<Entry> all = CopyEntries(menu->entries);
    // The menu's first popup is the context menu.
    const auto popup = std::find_if(all.begin(), all.end(), [](const Entry& e) { return e.popup; });
    // A resource without a popup is offered as a whole. Nothing left after filtering counts as no
    // choice, and no menu is shown.
    const std::vector<Entry> entries = EnabledEntries(popup != all.end() ? popup->subEntries : all, enabled);
    if (entries.empty())
        return 0;
    static QtTracker qtTracker;
    Tracker& tracker = g_tracker ? *g_tracker : static_cast<Tracker&>(qtTracker);
    return tracker.Track(entries, screen);
}

bool APopupMenu::SetItemEnabled(int position, bool enabled)
{
    // The position counts all top-level entries, separators and resource entries included, so it
    // isn't always the command id less 1024.
    if (position < 0 || position >= static_cast<int>(entries.size()))
        return false;
    entries[static_cast<std::size_t>(position)].enabled = enabled;
    return true;
}
