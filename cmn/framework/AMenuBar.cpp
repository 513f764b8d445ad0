#include "cmn/framework/AMenuBar.h"

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/KeyBindings.h"
#include "platform/CodePage.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace {

// The keys bound to the menu command, as its item shows them after its text: "Ctrl+Z, U".
std::string BoundKeysText(int commandId)
{
    const KeybdMgr* keys = GetKeybdMgr();
    if (keys == nullptr)
        return {};
    std::vector<std::string> texts;
    for (int index = 0; index < keys->GetCount(kKeyMenuCommand); ++index) {
        if (keys->GetCommand(kKeyMenuCommand, index) == commandId)
            keys->ListKeysFor(kKeyMenuCommand, index, texts);
    }
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

// An item's text with its keys in the menu's key column (the part after a tab).
QString ShownItemText(const std::string& text, int commandId)
{
    const std::string keys = BoundKeysText(commandId);
    return platform::ToQString(keys.empty() ? text : text + "\t" + keys);
}

}  // namespace

AMenuBar::AMenuBar() = default;

QMenuBar* AMenuBar::Bar() const
{
    return bar.As<QMenuBar>();
}

AMenuBar::~AMenuBar()
{
    // Its items call this menu: the bar goes with it.
    delete Bar();
}

bool AMenuBar::LoadMenu(int id)
{
    const resources::MenuTemplate* menu = resources::FindMenu(id);
    if (!menu)
        return false;
    entries = menu->entries;
    resourceId = id;
    states.clear();
    if (IsShown())
        Build();
    return true;
}

bool AMenuBar::ShowIn(AMainFrame& frame)
{
    auto* window = qobject_cast<QMainWindow*>(frame.GetFrameWidget());
    if (!window || entries.empty())
        return false;
    if (bar && window->menuWidget() == Bar())
        return true;
    // The window keeps one menu bar and deletes the one it showed before once control
    // returns to the event loop (a command of that menu may be running now); that menu
    // makes its bar again when it is shown next.
    bar.Reset(new QMenuBar(window));
    frameWindow.Reset(window);
    window->setMenuBar(Bar());
    // A bar put into a window that shows would show only once the event loop runs again;
    // until then a maximised document window takes the window as having no menu bar and
    // keeps its caption (and the caption's modified mark) out of the window's title.
    Bar()->show();
    Build();
    return true;
}

bool AMenuBar::IsShown() const
{
    return bar && frameWindow && frameWindow.As<QMainWindow>()->menuWidget() == Bar();
}

void AMenuBar::Build()
{
    Bar()->clear();
    for (const resources::MenuEntry& entry : entries) {
        if (entry.separator)
            continue;
        if (entry.isPopup) {
            QMenu* menu = Bar()->addMenu(platform::ToQString(entry.text));
            BuildPopup(entry.popup, menu);
            continue;
        }
        QAction* action = Bar()->addAction(platform::ToQString(entry.text));
        action->setData(entry.commandId);
        const int commandId = entry.commandId;
        QObject::connect(action, &QAction::triggered, Bar(), [this, commandId] { TriggerItem(commandId); });
    }
}

QMenu* AMenuBar::BuildPopup(const std::vector<resources::MenuEntry>& items, QMenu* into)
{
    for (const resources::MenuEntry& entry : items) {
        if (entry.separator) {
            into->addSeparator();
            continue;
        }
        if (entry.isPopup) {
            BuildPopup(entry.popup, into->addMenu(platform::ToQString(entry.text)));
            continue;
        }
        // The text after a tab is the key's name, shown but never bound: the key
        // bindings own the keys.
        QAction* action = into->addAction(ShownItemText(entry.text, entry.commandId));
        action->setShortcut(QKeySequence());
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setData(entry.commandId);
        const int commandId = entry.commandId;
        QObject::connect(action, &QAction::triggered, into, [this, commandId] { TriggerItem(commandId); });
    }
    QObject::connect(into, &QMenu::aboutToShow, into, [this] { UpdateItems(); });
    return into;
}

const resources::MenuEntry* AMenuBar::Find(const std::vector<resources::MenuEntry>& items, int commandId)
{
    for (const resources::MenuEntry& entry : items) {
        if (entry.isPopup) {
            if (const resources::MenuEntry* found = Find(entry.popup, commandId))
                return found;
        } else if (!entry.separator && entry.commandId == commandId) {
            return &entry;
        }
    }
    return nullptr;
}

resources::MenuEntry* AMenuBar::Find(std::vector<resources::MenuEntry>& items, int commandId)
{
    return const_cast<resources::MenuEntry*>(Find(std::as_const(items), commandId));
}

bool AMenuBar::Remove(std::vector<resources::MenuEntry>& items, int commandId)
{
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->isPopup) {
            if (Remove(it->popup, commandId))
                return true;
        } else if (!it->separator && it->commandId == commandId) {
            items.erase(it);
            return true;
        }
    }
    return false;
}

QAction* AMenuBar::FindAction(int commandId) const
{
    if (!IsShown())
        return nullptr;
    for (QAction* action : Bar()->findChildren<QAction*>()) {
        if (!action->menu() && !action->isSeparator() && action->data().isValid() &&
            action->data().toInt() == commandId)
            return action;
    }
    return nullptr;
}

bool AMenuBar::HasItem(int commandId) const
{
    return Find(entries, commandId) != nullptr;
}

std::string AMenuBar::GetItemText(int commandId) const
{
    const resources::MenuEntry* entry = Find(entries, commandId);
    return entry ? entry->text : std::string();
}

bool AMenuBar::SetItemText(int commandId, const std::string& text)
{
    resources::MenuEntry* entry = Find(entries, commandId);
    if (!entry)
        return false;
    entry->text = text;
    if (QAction* action = FindAction(commandId))
        action->setText(ShownItemText(text, commandId));
    return true;
}

bool AMenuBar::RemoveItem(int commandId)
{
    if (!Remove(entries, commandId))
        return false;
    if (QAction* action = FindAction(commandId))
        delete action;
    states.erase(commandId);
    return true;
}

namespace {

void CollectIds(const std::vector<resources::MenuEntry>& items, std::vector<int>& ids)
{
    for (const resources::MenuEntry& entry : items) {
        if (entry.isPopup)
            CollectIds(entry.popup, ids);
        else if (!entry.separator)
            ids.push_back(entry.commandId);
    }
}

}  // namespace

std::vector<int> AMenuBar::GetCommandIds() const
{
    std::vector<int> ids;
    CollectIds(entries, ids);
    return ids;
}

std::vector<std::string> AMenuBar::GetTopLevelTitles() const
{
    std::vector<std::string> titles;
    for (const resources::MenuEntry& entry : entries)
        if (!entry.separator)
            titles.push_back(entry.text);
    return titles;
}

void AMenuBar::UpdateItems()
{
    if (!updateHandler)
        return;
    // A handler may remove items: walk a copy of the ids.
    for (const int commandId : GetCommandIds()) {
        if (!HasItem(commandId))
            continue;
        const framework::CommandState state = updateHandler(commandId);
        states[commandId] = state;
        if (QAction* action = FindAction(commandId)) {
            // The bindings may have changed since the menu was last shown.
            action->setText(ShownItemText(GetItemText(commandId), commandId));
            action->setEnabled(state.enabled);
            action->setCheckable(state.checked);
            action->setChecked(state.checked);
        }
    }
}

bool AMenuBar::IsItemEnabled(int commandId) const
{
    const auto found = states.find(commandId);
    return HasItem(commandId) && (found == states.end() || found->second.enabled);
}

bool AMenuBar::IsItemChecked(int commandId) const
{
    const auto found = states.find(commandId);
    return HasItem(commandId) && found != states.end() && found->second.checked;
}

bool AMenuBar::TriggerItem(int commandId)
{
    if (!HasItem(commandId))
        return false;
    // The state is asked again: the item may have gone stale since the menu opened.
    if (updateHandler) {
        const framework::CommandState state = updateHandler(commandId);
        states[commandId] = state;
        if (!state.enabled)
            return false;
    }
    if (commandHandler)
        commandHandler(commandId);
    return true;
}
