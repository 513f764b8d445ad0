#include "cmn/framework/DlgPages.h"

#include "cmn/framework/ADialog.h"
#include "cmn/framework/ResourceLibrary.h"

#include <QWidget>

namespace {

void Notify(DlgPageSet& set, int code, int key)
{
    set.dialog->WindowProc(win::WM_COMMAND, win::MakeWParam(set.commandId, code), key);
}

void DestroyControls(DlgPageEntry& page)
{
    for (QWidget* control : page.controls) {
        if (!control)
            continue;
        control->hide();
        control->deleteLater();
        // Gone at once for control lookups, whatever Qt still has queued.
        control->setParent(nullptr);
    }
    page.controls.clear();
    page.hasControls = false;
}

bool MakeControls(DlgPageSet& set, DlgPageEntry& page)
{
    const resources::DialogTemplate* pageTemplate =
        resources::FindDialogTemplate(static_cast<int>(page.templateId & 0xFFFF));
    QWidget* frame = set.dialog->GetControl(set.frameControlId);
    if (!pageTemplate || !frame)
        return false;
    const QPoint origin = frame->geometry().topLeft();
    const std::vector<QWidget*> made = set.dialog->CreateTemplateControls(*pageTemplate, origin.x(), origin.y(), true);
    page.controls.assign(made.begin(), made.end());
    page.hasControls = true;
    return true;
}

void ApplyKeepLimits(DlgPageSet& set)
{
    if (set.keepCount <= 0 || set.keepThreshold < set.keepCount)
        return;
    int withControls = 0;
    for (const DlgPageEntry& page : set.pages)
        withControls += page.hasControls ? 1 : 0;
    if (withControls <= set.keepThreshold)
        return;
    for (int i = 0; i < static_cast<int>(set.pages.size()) && withControls > set.keepCount; ++i) {
        DlgPageEntry& page = set.pages[static_cast<std::size_t>(i)];
        if (i == set.current || !page.hasControls || !(page.flags & kDlgPageDiscardable))
            continue;
        Notify(set, 2, page.key);
        DestroyControls(page);
        --withControls;
    }
}

// The index of the page `key` (the last of that key); -1 when none.
int IndexOf(const DlgPageSet& set, int key)
{
    int index = -1;
    for (int i = 0; i < static_cast<int>(set.pages.size()); ++i)
        if (set.pages[static_cast<std::size_t>(i)].key == key)
            index = i;
    return index;
}

}  // namespace

bool DlgPagesInit(DlgPageSet* set, int commandId, ADialog* dialog, int frameControlId, int flags)
{
    // Sheets set up their pages before their window exists: the window is looked up
    // when a page is shown.
    if (!set || !dialog || (dialog->GetWindow() && !dialog->GetControl(frameControlId)))
        return false;
    *set = DlgPageSet{};
    set->commandId = commandId;
    set->dialog = dialog;
    set->frameControlId = frameControlId;
    set->flags = flags;
    return true;
}

int DlgPagesAdd(DlgPageSet* set, unsigned templateId, int key, int flags)
{
    if (!set || !set->dialog || templateId == 0 || !resources::FindDialogTemplate(static_cast<int>(templateId & 0xFFFF)))
        return 0;
    DlgPageEntry page;
    page.key = key;
    page.templateId = templateId;
    page.flags = flags;
    if (flags & kDlgPageCreateNow) {
        if (!MakeControls(*set, page))
            return 0;
        set->pages.push_back(page);
        Notify(*set, 1, key);
        ApplyKeepLimits(*set);
        return static_cast<int>(set->pages.size());
    }
    set->pages.push_back(page);
    return static_cast<int>(set->pages.size());
}

bool DlgPagesSelect(DlgPageSet* set, int key)
{
    if (!set)
        return false;
    int index = IndexOf(*set, key);
    if (index < 0)
        return false;
    if (index == set->current)
        return true;
    if (set->current >= 0) {
        for (QWidget* control : set->pages[static_cast<std::size_t>(set->current)].controls)
            if (control)
                control->hide();
    }
    set->current = index;
    DlgPageEntry& page = set->pages[static_cast<std::size_t>(index)];
    if (!page.hasControls && MakeControls(*set, page)) {
        Notify(*set, 1, key);
        ApplyKeepLimits(*set);
    }
    // The notifications may have changed the table, or freed it with the dialog's end:
    // look the page up again.
    index = IndexOf(*set, key);
    if (index < 0)
        return true;
    for (QWidget* control : set->pages[static_cast<std::size_t>(index)].controls)
        if (control)
            control->show();
    Notify(*set, 1, key);
    if (QWidget* window = set->dialog->GetWindow())
        window->update();
    return true;
}

int DlgPagesSetCacheLimit(DlgPageSet* set, int keepCount, int threshold)
{
    if (!set)
        return 0;
    set->keepCount = keepCount;
    set->keepThreshold = threshold;
    ApplyKeepLimits(*set);
    return 1;
}

int DlgPagesRemove(DlgPageSet* set, int key)
{
    if (!set)
        return -1;
    const int index = IndexOf(*set, key);
    if (index < 0)
        return -1;
    if (index == set->current)
        set->current = -1;
    else if (index < set->current)
        --set->current;
    DestroyControls(set->pages[static_cast<std::size_t>(index)]);
    set->pages.erase(set->pages.begin() + index);
    return static_cast<int>(set->pages.size());
}

int DlgPagesGetCurrent(const DlgPageSet* set)
{
    if (!set || set->current < 0 || set->current >= static_cast<int>(set->pages.size()))
        return -1;
    return set->pages[static_cast<std::size_t>(set->current)].key;
}

int DlgPagesGetCount(const DlgPageSet* set)
{
    return set ? static_cast<int>(set->pages.size()) : -1;
}

DlgPageEntry* DlgPagesGetEntries(DlgPageSet* set)
{
    return set && !set->pages.empty() ? set->pages.data() : nullptr;
}

void DlgPagesFree(DlgPageSet* set)
{
    if (!set)
        return;
    for (DlgPageEntry& page : set->pages)
        DestroyControls(page);
    set->pages.clear();
    set->current = -1;
}
