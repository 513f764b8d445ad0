#include "cmn/framework/DlgPages.h"

#include "cmn/framework/ADialog.h"

#include <QPointer>
#include <QWidget>

namespace {

// The notification codes: the high word of WM_COMMAND's wParam.
constexpr int kControlsShown = 1;
constexpr int kControlsDiscarding = 2;

// Sent synchronously: the host may add, remove or free pages before it returns, so
// callers look their entries up again afterwards.
void Notify(DlgPageSet& set, int code, int key)
{
    set.dialog->WindowProc(win::WM_COMMAND, win::MakeWParam(set.commandId, code), key);
}

DlgPageEntry* Find(DlgPageSet& set, int key)
{
    for (DlgPageEntry& entry : set.entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Discardable pages other than the current one lose their controls, in table order,
// until `keep` pages have them; only once more than `trigger` pages have them.
void TrimCache(DlgPageSet& set)
{
    if (set.keep <= 0 || set.keep > set.trigger || set.trigger >= set.created)
        return;
    for (std::size_t i = 0; i < set.entries.size() && set.created > set.keep; ++i) {
        const DlgPageEntry& entry = set.entries[i];
        if (entry.key == set.current || !(entry.flags & kDlgPageDiscardable) || !entry.pageTemplate.hasControls)
            continue;
        const int key = entry.key;
        Notify(set, kControlsDiscarding, key);
        DlgPageEntry* still = Find(set, key);
        if (still && still->pageTemplate.hasControls) {
            DlgTemplateDestroyControls(&still->pageTemplate);
            --set.created;
        }
    }
}

// Makes the controls of a page that has none, hidden, at the frame control; then
// announces them and trims the cache. `pageTemplate` may not be used after a true
// answer: the host's handler may have changed the table.
bool MakeControls(DlgPageSet& set, DlgTemplate& pageTemplate, int key)
{
    if (!DlgTemplateCreateControls(&pageTemplate, set.dialog, set.frameId)) {
        // Controls made before the one that failed go too.
        DlgTemplateDestroyControls(&pageTemplate);
        return false;
    }
    ++set.created;
    Notify(set, kControlsShown, key);
    TrimCache(set);
    return true;
}

// The frame control's rectangle in the dialog's client coordinates; empty without one.
QRect FrameRect(const DlgPageSet& set)
{
    const QWidget* frame = set.dialog->GetControl(set.frameId);
    return frame ? frame->geometry() : QRect();
}

}  // namespace

int DlgPagesInit(DlgPageSet* set, int commandId, ADialog* dialog, int frameId, int flags)
{
    if (!set || !dialog || (dialog->GetWindow() && !dialog->GetControl(frameId)))
        return 0;
    *set = DlgPageSet{};
    set->commandId = commandId;
    set->dialog = dialog;
    set->frameId = frameId;
    set->flags = flags;
    return 1;
}

int DlgPagesAdd(DlgPageSet* set, const void* module, int templateId, int key, int flags, int extra)
{
    if (!set || !set->dialog || !module || templateId == 0)
        return 0;
    DlgPageEntry entry;
    entry.key = key;
    entry.flags = flags;
    entry.pageTemplate.module = module;
    entry.pageTemplate.templateId = templateId;
    entry.pageTemplate.extra = extra;
    if (!DlgTemplateLoad(&entry.pageTemplate))
        return 0;
    if ((flags & kDlgPageCreateNow) && !MakeControls(*set, entry.pageTemplate, key)) {
        DlgTemplateRelease(&entry.pageTemplate);
        return 0;
    }
    set->entries.push_back(std::move(entry));
    return static_cast<int>(set->entries.size());
}

int DlgPagesSelect(DlgPageSet* set, int key)
{
    if (!set || !set->dialog)
        return 0;
    if (key == set->current)
        return 1;
    // The host's handlers may end the dialog and destroy its window.
    const QPointer<QWidget> window = set->dialog->GetWindow();
    const bool visible = window && window->isVisible();
    bool changed = false;
    // A current key without a page (one selected while missing) has nothing to hide.
    if (DlgPageEntry* shown = Find(*set, set->current)) {
        if (visible)
            window->setUpdatesEnabled(false);
        changed = DlgTemplateShowControls(&shown->pageTemplate, false);
        if (visible)
            window->setUpdatesEnabled(true);
    }
    set->current = key;
    DlgPageEntry* entry = Find(*set, key);
    bool selected = entry != nullptr;
    if (entry && !entry->pageTemplate.hasControls) {
        selected = MakeControls(*set, entry->pageTemplate, key);
        entry = Find(*set, key);
    }
    if (selected && entry && set->current == key) {
        if (visible)
            window->setUpdatesEnabled(false);
        changed = DlgTemplateShowControls(&entry->pageTemplate, true) || changed;
        Notify(*set, kControlsShown, key);
        if (visible && window)
            window->setUpdatesEnabled(true);
    }
    if (visible && changed && window && set->dialog->GetWindow() == window)
        window->update(FrameRect(*set));
    return selected ? 1 : 0;
}

int DlgPagesSetCacheLimit(DlgPageSet* set, int keep, int trigger)
{
    if (!set)
        return 0;
    set->keep = keep;
    set->trigger = trigger;
    if (set->dialog)
        TrimCache(*set);
    return 1;
}

int DlgPagesRemove(DlgPageSet* set, int key)
{
    if (!set)
        return -1;
    for (auto it = set->entries.begin(); it != set->entries.end(); ++it) {
        if (it->key != key)
            continue;
        if (key == set->current)
            set->current = -1;
        if (it->pageTemplate.hasControls)
            --set->created;
        DlgTemplateRelease(&it->pageTemplate);
        set->entries.erase(it);
        return static_cast<int>(set->entries.size());
    }
    return -1;
}

int DlgPagesFree(DlgPageSet* set)
{
    if (!set)
        return 0;
    for (DlgPageEntry& entry : set->entries)
        DlgTemplateRelease(&entry.pageTemplate);
    set->entries.clear();
    set->created = 0;
    set->current = -1;
    return 1;
}

int DlgPagesGetCurrent(const DlgPageSet* set)
{
    return set ? set->current : -1;
}

int DlgPagesGetCount(const DlgPageSet* set)
{
    return set ? static_cast<int>(set->entries.size()) : -1;
}

DlgPageEntry* DlgPagesGetEntries(DlgPageSet* set)
{
    return set && !set->entries.empty() ? set->entries.data() : nullptr;
}
